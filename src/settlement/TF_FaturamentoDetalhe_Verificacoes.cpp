// The checks before a settlement is saved, the services the settlement windows call, and the
// entry category and payment-means fields.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

// Shows the text and then throws, so no check that calls it runs its following lines. The same
// helper serves the save checks and validaDocumentos.
[[noreturn]] void recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

// The steps mix checks with assignments, and each refusal leaves by exception. A refusal in step 8
// or 9 therefore comes after the supplier, the copied invoice data and DEVOLUCAO_FINANCEIRA have
// been written to the row. The steps may not be reordered freely: step 8 depends on
// pessoaJuridica, read in step 5.
void TF_FaturamentoDetalhe::Q_AcertoBeforePost()
{
    auto campo = [this](const char* nome) { return Q_Acerto->FieldByName(QLatin1String(nome)); };
    // The supplier code is looked up from the entity only while inserting; saving an edit keeps
    // the code already in the row.
    const bool inserindo = Q_Acerto->State() == db::DataSetState::Insert;
    // 1.
    if (inserindo)
        campo("CODIGO_FORNECEDOR")->Value =
            primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ F.CODIGO_FORNECEDOR
  FROM TARVO_MAT.FORNECEDOR F
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"),
                          {{QStringLiteral("CODIGO_ENTIDADE"), campo("CODIGO_ENTIDADE")->Value()}});
    // 2, 3. The save books the payment lines on these cost heads.
    if (BuscaValorConfig(QStringLiteral("EMPENHO_A_VISTA")).isNull())
        recusa(QStringLiteral("Por favor parametrize no tarvo.config_tarvo o campo EMPENHO_A_VISTA! Processo "
                              "interrompido."));
    if (BuscaValorConfig(QStringLiteral("EMPENHO_A_PRAZO")).isNull())
        recusa(QStringLiteral("Por favor parametrize no tarvo.config_tarvo o campo EMPENHO_A_PRAZO! Processo "
                              "interrompido."));
    // 4.
    if (TituloBaixadoAcerto(campo("ID_ACERTO")->AsFloat, true))
        throw platform::Abort();
    // 5.
    const bool pessoaJuridica = campo("ACERTO_PESSOA_JURIDICA")->AsFloat != 0;
    // The invoice data typed in the item window goes into the row here, so it is stored by the
    // same save.
    if (campo("ACERTO_PESSOA_JURIDICA")->AsFloat == 1)
        CopiaNotaPessoaJuridica(ItemDetalhe());
    // 6.
    const bool somaDevolucao = !Q_Parametros->IsEmpty() &&
                               Q_Parametros->FieldByName(QStringLiteral("SOMA_DEVOLUCAO_NOTA_ENTRADA"))->AsFloat != 0;
    // Either condition is enough to let the settlement carry a financial return. When Q_Parametros
    // has no row, somaDevolucao is false and the legal-entity flag alone decides.
    if (pessoaJuridica || somaDevolucao) {
        // The default only fills a blank; a value chosen earlier stays.
        if (campo("DEVOLUCAO_FINANCEIRA")->IsNull())
            campo("DEVOLUCAO_FINANCEIRA")->Value = DevolucaoFinanceiraDefault;
    } else {
        // Here the value is overwritten whatever it was: a row holding OC is saved with SD once
        // both conditions are false.
        campo("DEVOLUCAO_FINANCEIRA")->AsString = QStringLiteral("SD");
    }
    // 7.
    if (situacao_acerto == QLatin1String("A") && nota_entrada == 0)
        nota_entrada = campo("SEQUENCIAL_NOTA_ENTRADA")->AsFloat;
    // 8. No invoice of the plant may be issued before one already issued.
    if (!cxDateEdit1->IsEmpty() && !pessoaJuridica) {
        // Reached only with a date filled in and a settlement that is not of a legal entity.
        const QDate emissao = cxDateEdit1->Date();
        // The server's date is the reference, not the workstation's. An issue date equal to it
        // skips the count.
        if (emissao != RetornaDataHoraServidor().date()) {
            // The limit is the last second of the chosen day, so notes of that same day do not
            // block the save. With 10 March chosen, a note issued on 10 March at 15:00 is not
            // counted, while one of 11 March at 00:00 is. Notes in situation C or R are left out.
            const double posteriores = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ COUNT(*)
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ORIGEM = 'F'
   AND SITUACAO NOT IN ('C', 'R')
   AND DATA_EMISSAO > :DATA_EMISSAO)"),
                                                     {{QStringLiteral("CODIGO_EMPRESA"), Empresa()},
                                                      {QStringLiteral("DATA_EMISSAO"), QDateTime(emissao, QTime(23, 59, 59))}})
                                           .toDouble();
            if (posteriores > 0)
                recusa(QStringLiteral("Data de Faturamento não permitida!  Já existem notas emitidas com data superior "
                                      "a ") +
                       emissao.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("!"));
        }
    }
    // 9. An advance above the gross value is deducted from the order's next lots.
    const double liquido = campo("VALOR_LIQUIDO")->AsFloat;
    const double adiant = campo("VALOR_ADIANTAMENTO")->AsFloat;
    const double despesas = campo("VALOR_DESPESAS")->AsFloat;
    const double bruto = campo("VALOR_BRUTO")->AsFloat;
    // Example: gross 10000, advance 9000 and expenses 1500 give 10000 - 10500 = -500, and with a
    // net value of zero or less the check goes on. Without an advance, expenses above the gross
    // value do not get here.
    if (liquido <= 0 && adiant > 0 && bruto - (adiant + despesas) < 0) {
        // Counts the order's lots in situation C that no settlement has taken yet, the ones that
        // could still absorb the rest of the advance.
        const int lotes = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ COUNT(*)
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.SITUACAO_LOTE = 'C'
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE))"),
                                        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), OrdemCompra()}})
                              .toInt();
        // The decision lies in the returned text: an empty one lets the save go on, any other
        // refuses it.
        const QString mensagem = MensagemAdiantamentoMaiorQueBruto(adiant, despesas, bruto, lotes);
        if (!mensagem.isEmpty())
            recusa(mensagem);
    }
}

// Writes straight into the fields of Q_Acerto, so the row must already be in insert or edit state,
// as it is when Q_AcertoBeforePost calls this.
void TF_FaturamentoDetalhe::CopiaNotaPessoaJuridica(const TF_ItemFaturamentoDetalhe& item)
{
    // Only what was typed: a blank edit leaves the row's value.
    auto copia = [this](const ui::Edit* edit, const char* coluna) {
        // An edit holding only spaces counts as blank too.
        if (edit->Text().trimmed().isEmpty())
            return;
        // A numeric edit hands over its number, so its displayed text is never parsed; the other
        // edits give their trimmed text.
        const auto* numero = dynamic_cast<const ui::NumericEdit*>(edit);
        Q_Acerto->FieldByName(QLatin1String(coluna))->Value =
            numero ? QVariant(numero->Value()) : QVariant(edit->Text().trimmed());
    };
    copia(item.edtNotaPJ, "NOTA_ENTRADA");
    copia(item.edtEspeciePJ, "ESPECIE_NOTA_ENTRADA");
    copia(item.edtSeriePJ, "SERIE_NOTA_ENTRADA");
    copia(item.edtValorNotaPJ, "VALOR_TOTAL_NOTA_ENTRADA");
    copia(item.edtValorComplemento, "VALOR_TOTAL_NOTA_COMPLEMENTO");
    // The complement's number, species and series are copied only with CheckBox2 ticked; its
    // value, just above, is copied either way.
    if (!item.CheckBox2->Checked())
        return;
    copia(item.edtNotaComplemento, "NOTA_ENTRADA_COMPLEMENTO");
    copia(item.edtEspecieComplemento, "ESPECIE_NOTA_COMPLEMENTO");
    copia(item.edtSerieComplemento, "SERIE_NOTA_COMPLEMENTO");
}

// --- services -------------------------------------------------------------------------------------

double TF_FaturamentoDetalhe::BuscaAliquotaFunrural()
{
    // The window supplies the plant and the settlement's entity, so callers need no arguments.
    return ::BuscaAliquotaFunrural(Empresa(), Acerto(QStringLiteral("CODIGO_ENTIDADE")));
}

int TF_FaturamentoDetalhe::VerificaDestacaFunrural()
{
    return ::VerificaDestacaFunrural(Empresa(), Acerto(QStringLiteral("CODIGO_ENTIDADE")));
}

double TF_FaturamentoDetalhe::TotalNotasPessoaJuridica(double p_id_acerto)
{
    // The leading :: is required: without it the name finds this method itself, which would call
    // itself without end. The same holds for the other services here whose free function takes the
    // same arguments.
    return ::TotalNotasPessoaJuridica(p_id_acerto);
}

double TF_FaturamentoDetalhe::ValorOcorrencia(double ID_Acerto)
{
    return ::ValorOcorrencia(ID_Acerto);
}

bool TF_FaturamentoDetalhe::ValidaEmpenhoTransferencia(double CodigoEmpenho)
{
    return ::ValidaEmpenhoTransferencia(CodigoEmpenho);
}

double TF_FaturamentoDetalhe::Redonda(double VR, std::uint8_t casas)
{
    return ::Redonda(VR, casas);
}

bool TF_FaturamentoDetalhe::AcertoApuradoSigsif()
{
    // Answers for the settlement on the current row, unlike the services that are handed an id.
    return ::AcertoApuradoSigsif(Acerto(QStringLiteral("ID_ACERTO")).toDouble());
}

// Q_AcertoBeforePost passes true for Alertar and aborts with no text of its own when this returns
// true.
bool TF_FaturamentoDetalhe::TituloBaixadoAcerto(double ID_Acerto, bool Alertar)
{
    return ::TituloBaixadoAcerto(ID_Acerto, Alertar);
}

bool TF_FaturamentoDetalhe::ValidaCategoriaEntrada()
{
    // An empty field is checked as category 0.
    return ::ValidaCategoriaEntrada(edtCategoriaEntrada->IsEmpty() ? 0 : edtCategoriaEntrada->Value());
}

double TF_FaturamentoDetalhe::CategoriaEntradaContabiliza()
{
    return ::CategoriaEntradaContabiliza(edtCategoriaEntrada->Value());
}

bool TF_FaturamentoDetalhe::ValidaCodFormaPgtoSefaz(const QString& vCodPgto, const QString& vNomePgto)
{
    return ::ValidaCodFormaPgtoSefaz(vCodPgto, vNomePgto);
}

// Sums are read by ID_Acerto, but the situation and the net value come from the current row. The
// id passed must therefore be that row's own, as in validaDocumentos, or two settlements would be
// compared with each other.
bool TF_FaturamentoDetalhe::ValidaValorTitulosPagar(double ID_Acerto, bool Alertar)
{
    const QVariantMap acerto{{QStringLiteral("ID_ACERTO"), ID_Acerto}};
    // A settlement in situation C, or one without lots, has nothing to compare and passes.
    if (Acerto(QStringLiteral("SITUACAO")).toString() == QLatin1String("C") ||
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :ID_ACERTO"),
                      acerto)
                .toDouble() == 0)
        return true;
    const QVariant geraFinanceiro = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ GERA_FINANCEIRO
  FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA)"),
                                                  {{QStringLiteral("CODIGO_EMPRESA"), Empresa()},
                                                   {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), edtCategoriaEntrada->Value()}});
    // A SUM over no rows is NULL and becomes 0 here, so a settlement without returns or
    // occurrences still adds up.
    const auto soma = [&acerto](const char* sql) { return ::Redonda(primeiroValor(QString::fromUtf8(sql), acerto).toDouble(), 2); };
    // Three parts cover the net value: payment lines in situation C, occurrences of type D, and
    // returns.
    const double a = soma("SELECT /*PRG# 3321*/ SUM(VALOR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                          "WHERE ID_ACERTO = :ID_ACERTO AND SITUACAO_PAGAMENTO = 'C'");
    const double b = soma("SELECT /*PRG# 3321*/ SUM(OA.VALOR) FROM TARVO_PEC.OCORRENCIA_ACERTO OA "
                          "JOIN TARVO_PEC.OCORRENCIA O ON O.CODIGO_OCORRENCIA = OA.CODIGO_OCORRENCIA "
                          "WHERE OA.ID_ACERTO = :ID_ACERTO AND O.TIPO = 'D'");
    const double c = soma("SELECT /*PRG# 3321*/ SUM(VALOR_TOTAL) FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :ID_ACERTO");
    const double n = ::Redonda(Acerto(QStringLiteral("VALOR_LIQUIDO")).toDouble(), 2);
    // The total is rounded again because adding doubles can leave a residue that would make equal
    // amounts compare as smaller. With a net value of 1000.00, parts of 600, 150 and 250 pass,
    // while 600, 150 and 249.99 give 999.99 and fail. A category whose GERA_FINANCEIRO is filled
    // with something other than 1 passes whatever the sums; a null one stays subject to the
    // comparison.
    if (::Redonda(a + b + c, 2) >= n || (!geraFinanceiro.isNull() && geraFinanceiro.toDouble() != 1))
        return true;
    // With Alertar false the shortfall is final: a warning, then false. With true the user is
    // asked, and answering Yes makes the method return true.
    if (!Alertar) {
        ui::MessageBox(QStringLiteral("O Valor dos Títulos a Pagar está menor que o Valor Total da Nota!"),
                       QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        return false;
    }
    return ui::MessageBox(QStringLiteral("O Valor dos Títulos a Pagar está menor que o Valor Total da Nota!\rDeseja "
                                         "continuar?"),
                          QStringLiteral("Atenção"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// Not a pure check: it moves Q_Acerto to each settlement that fails and runs a button handler on
// it. After a failure the window may stand on a different settlement than before.
bool TF_FaturamentoDetalhe::VerificarAcertoPessoaJuridica()
{
    if (!Q_Acerto->Active() || Q_Acerto->IsEmpty())
        return true;
    // The order's settlements are walked in a query of their own, because the loop repositions
    // Q_Acerto.
    auto acertos = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ ID_ACERTO, ACERTO_PESSOA_JURIDICA
  FROM TARVO_PEC.ACERTO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND ACERTO_PESSOA_JURIDICA = 1
 ORDER BY ID_ACERTO)"),
                        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Acerto(QStringLiteral("ID_ORDEM_COMPRA_GADO"))}});
    bool resultado = true;
    for (acertos->First(); !acertos->Eof(); acertos->Next()) {
        const double id = acertos->Fields(0)->AsFloat();
        // Zero means there is no difference left for a complement to cover, so the settlement is
        // in order.
        if (vValorsugeridoNFComplemento(id) == 0)
            continue;
        // The row must be placed before the message and the handler below, so that both concern
        // the settlement that failed.
        Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), id);
        ui::MessageBox(QStringLiteral("Atenção! O Valor Bruto do Acerto está diferente da somatória do Valor das Notas "
                                      "de PJ/NFe lançadas no Acerto!"),
                       QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        SpeedButton4Click(SpeedButton5);
        // The loop goes on, so each failing settlement gets its own warning. The result stays
        // false even if the handler's work settles the difference; the caller has to ask again.
        resultado = false;
    }
    return resultado;
}

// A normal return means the documents may be issued; a refusal reaches the caller only as an
// exception. A settlement in situation C skips all the checks, the database's included.
void TF_FaturamentoDetalhe::validaDocumentos()
{
    if (Acerto(QStringLiteral("SITUACAO")).toString() == QLatin1String("C"))
        return;
    // 1, 2. Every advance of the order must have been deducted before documents are issued.
    Q_ValidacaoAdiantamentos->Close();
    Q_ValidacaoAdiantamentos->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = OrdemCompra();
    Q_ValidacaoAdiantamentos->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = Empresa();
    Q_ValidacaoAdiantamentos->Open();
    // Without a parameter row the deduction is not required, and the query's result is ignored.
    const bool obrigatorio = !Q_Parametros->IsEmpty() &&
                             Q_Parametros->FieldByName(QStringLiteral("OBRIGATORIO_DESC_ADIANTAMENTO"))->AsFloat == 1;
    if (obrigatorio && !Q_ValidacaoAdiantamentos->IsEmpty()) {
        const double v = ::Redonda(Q_ValidacaoAdiantamentos->FieldByName(QStringLiteral("VALOR"))->AsFloat, 2);
        const double u = ::Redonda(Q_ValidacaoAdiantamentos->FieldByName(QStringLiteral("VALOR_UTILIZADO"))->AsFloat, 2);
        if (!(u >= v && v <= 0) && ::Redonda(Acerto(QStringLiteral("VALOR_LIQUIDO")).toDouble(), 2) > 0)
            recusa(QStringLiteral("ATENÇÃO: Não é possível imprimir os documentos porque não foi descontado o valor "
                                  "total dos Adiantamentos no(s) acerto(s) desta Ordem de Compra!"));
    }
    // 3, 4.
    if (!ValidaValorTitulosPagar(Acerto(QStringLiteral("ID_ACERTO")).toDouble(), false))
        throw platform::Abort();
    // Both this check and the one before it have shown their own message, so a bare Abort is
    // enough. This one may move Q_Acerto to another settlement, so the title check, which reads
    // the current row, has to come first.
    if (!VerificarAcertoPessoaJuridica())
        throw platform::Abort();
    // 5. The database's own rule.
    executa(QStringLiteral("BEGIN  \ntarvo_pec.pkg_acerto.valida_acerto( :p_id_ordem_compra_gado); \nEND;  "),
            {{QStringLiteral("p_id_ordem_compra_gado"), OrdemCompra()}});
}

// --- entry category and payment means -------------------------------------------------------------

void TF_FaturamentoDetalhe::edtCategoriaEntradaExit()
{
    // Cleared first, so that an emptied field does not keep the previous category's description.
    lblDescricaoCategoria->SetCaption(QString());
    if (edtCategoriaEntrada->IsEmpty())
        return;
    // The showing names the category twice (its settlement's, then the window's): read once there.
    const qint64 categoria = qint64(edtCategoriaEntrada->Value());
    // The remembered description is reused only during the showing and only for the same category.
    // At other times each exit reads the database again, so a description changed there is picked
    // up.
    if (!m_mostrando || categoria != m_categoriaDescrita) {
        m_descricaoCategoria = BuscaCampo(QStringLiteral("TARVO_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                                          QStringLiteral("VISIBILIDADE = 'F'"), QString::number(categoria))
                                   .toString();
        m_categoriaDescrita = categoria;
    }
    lblDescricaoCategoria->SetCaption(m_descricaoCategoria);
    // The category also brings its payment means, but only while that field is enabled and its
    // query open; otherwise the stored code and description stay untouched.
    if (DBLKPgtoSEFAZ->Enabled() && Q_CodSEFAZ->Active()) {
        QString codigo, descricao;
        BuscaFormaPgtoSefazCategoria(edtCategoriaEntrada->Value(), codigo, descricao);
        // Fields cannot be assigned in browse state. A row already being inserted or edited is
        // left in its state.
        if (Q_CodSEFAZ->State() == db::DataSetState::Browse)
            Q_CodSEFAZ->Edit();
        Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString = codigo;
        Q_CodSEFAZ->FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"))->AsString = descricao;
        // Filling the fields from code is not leaving the control, so the rule for the description
        // field is applied by hand.
        DBLKPgtoSEFAZExit();
    }
}

void TF_FaturamentoDetalhe::edtCategoriaEntradaKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // F3 takes the same path as a click on the search button.
    if (Key == Qt::Key_F3)
        spbCategoriaEntrada->Click();
}

void TF_FaturamentoDetalhe::spbCategoriaEntradaClick()
{
    edtCategoriaEntrada->SetFocus();
    // The search window is created on first use and then kept, so its query, result field and
    // search mode are set again on each call.
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    F_PesquisaGlobal->Query->Close();
    // The search offers only categories that have IMPRIME_NOTA_DEVOLUCAO at 1. A code typed by
    // hand gets its description without that condition, see edtCategoriaEntradaExit.
    F_PesquisaGlobal->Query->SQL = QStringLiteral(R"(SELECT /*PRG# 3321*/ SEQUENCIAL_CATEGORIA_ENTRADA AS "Código", DESCRICAO AS "Descrição"
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA
 WHERE VISIBILIDADE = 'F'
   AND NVL(IMPRIME_NOTA_DEVOLUCAO, 0) = 1
   AND DESCRICAO LIKE :wordsearch
 ORDER BY DESCRICAO)");
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    // Closing the search without a choice leaves the category as it was.
    if (escolhido.isNull())
        return;
    edtCategoriaEntrada->SetValue(escolhido.toDouble());
    // The value was set from code, so the exit handler is run here to refresh the description and
    // the payment means.
    edtCategoriaEntradaExit();
}

// The free description can be edited only with payment code 99; any other code, or a closed query,
// locks it.
void TF_FaturamentoDetalhe::DBLKPgtoSEFAZExit()
{
    const bool outros = Q_CodSEFAZ->Active() &&
                        Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString() == QLatin1String("99");
    AjustaControleEdicaoBool(dbeDescricaoMeioPagamento, outros);
}
