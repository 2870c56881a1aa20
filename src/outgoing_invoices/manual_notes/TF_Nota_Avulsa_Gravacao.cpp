// The checks a manual note's header passes before it is saved, in their order, and what the save
// writes with the row.
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <utility>

namespace {

// Shows the refusal, focuses the field when there is one and stops the save.
[[noreturn]] void Recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError, ui::ControlBase* foco = nullptr)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    if (foco && foco->CanFocus())
        foco->SetFocus();
    throw platform::Abort();
}

bool Vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The days the authorities accept: an issue date up to 30 days old and never ahead of the
// server's day, an exit from the issue day to 30 days after it. Checked on a new note and on a
// date that was changed, so stored notes reopen as they are.
constexpr int kDiasEmissaoAtrasada = 30;
constexpr int kDiasSaidaAposEmissao = 30;

void VerificaDatasNota(db::Query& q, bool inserindo, TF_Nota_Avulsa_Detalhe& d)
{
    db::Field* emissao = q.FieldByName(QStringLiteral("DATA_EMISSAO"));
    db::Field* saida = q.FieldByName(QStringLiteral("DATA_SAIDA"));
    const bool mudou = inserindo || emissao->Value() != emissao->OldValue() || saida->Value() != saida->OldValue();
    if (!mudou)
        return;
    const QDate hoje = RetornaDataHoraServidor().date();
    const QDate e = emissao->AsDateTime().date();
    const QDate s = saida->AsDateTime().date();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    if (e > hoje || e < hoje.addDays(-kDiasEmissaoAtrasada))
        Recusa(QStringLiteral("A Data de Emissão %1 está fora do período permitido (de %2 a %3)! Por favor, verifique!")
                   .arg(e.toString(formato), hoje.addDays(-kDiasEmissaoAtrasada).toString(formato),
                        hoje.toString(formato)),
               ui::mtError, d.edtDataEmissao);
    if (s < e || s > e.addDays(kDiasSaidaAposEmissao))
        Recusa(QStringLiteral("A Data de Saída %1 está fora do período permitido (de %2 a %3)! Por favor, verifique!")
                   .arg(s.toString(formato), e.toString(formato), e.addDays(kDiasSaidaAposEmissao).toString(formato)),
               ui::mtError, d.edtDataSaida);
}

} // namespace

void TF_Nota_Avulsa::Q_Nota_SaidaBeforePost()
{
    db::Query& q = *Q_Nota_Saida;
    TF_Nota_Avulsa_Detalhe& d = *F_Nota_Avulsa_Detalhe;
    auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    const bool inserindo = q.State() == db::DataSetState::Insert;
    const QVariant nota = campo("SEQUENCIAL_NOTA_SAIDA")->Value();
    const QVariant categoria = campo("SEQUENCIAL_CATEGORIA_PEDIDO")->Value();

    const std::pair<const char*, const char*> obrigatorios[] = {
        {"DATA_EMISSAO", "É necessário informar a Data de Emissão da Nota! Por favor, verifique!"},
        {"DATA_SAIDA", "É necessário informar a Data de Saída da Nota! Por favor, verifique!"},
        {"TOTAL_PRODUTOS", "É necessário informar o Total dos Produtos! Por favor, verifique!"},
        {"CODIGO_INDICE", "É necessário informar a Moeda! Por favor, verifique!"},
    };
    for (const auto& [nome, texto] : obrigatorios)
        if (campo(nome)->IsNull())
            Recusa(QString::fromUtf8(texto));
    VerificaDatasNota(q, inserindo, d);

    const QString serie = campo("SERIE")->AsString().trimmed();
    if (d.vCategoria == 1 && !serie.isEmpty()) {
        bool numero = false;
        const int n = serie.toInt(&numero);
        if (!numero || n < 920 || n > 969)
            Recusa(QStringLiteral("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, "
                                  "verifique configuração nos Parametros Comerciais, aba Faturamento!"),
                   ui::mtError, d.edtSerie);
    }

    if (!campo("NUMERO_CUPOM_FISCAL")->IsNull() && campo("NUMERO_CUPOM_FISCAL")->AsFloat == 0)
        campo("NUMERO_CUPOM_FISCAL")->Clear();

    // Another workstation may have numbered the note meanwhile: the stored number holds.
    auto guardada = ConsultaComParametros(QStringLiteral("SELECT /*PRG #4486*/ NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA "
                                        "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                         {{QStringLiteral("NOTA"), nota}});
    if (!guardada->IsEmpty())
        campo("NOTA_SAIDA")->Value = guardada->Fields(0)->Value();

    if ((inserindo || campo("SEQUENCIAL_CATEGORIA_PEDIDO")->OldValue() != categoria) &&
        !CategoriaPedidoAtiva(categoria.toDouble())) {
        if (d.edtCategoria->CanFocus())
            d.edtCategoria->SetFocus();
        throw platform::Abort();
    }

    if (d.pnlNotaReferenciada->Visible() && Vazio(campo("ID_NOTA_FISCAL_REFERENCIA")->Value())) {
        d.MostraCorpo();
        Recusa(QStringLiteral("Nota Referencia deve ser informada."), ui::mtInformation, d.edtNumeroReferenciada);
    }

    if (d.pnlCupomFiscal->Visible()) {
        d.MostraCorpo();
        if (Vazio(campo("SEQUENCIAL_PDV")->Value()))
            Recusa(QStringLiteral("ATENÇÃO: É necessário informar o Equipamento ECF. Por favor verifique!"),
                   ui::mtInformation, d.edtCodigoEcf);
        if (Vazio(campo("NUMERO_CUPOM_FISCAL")->Value()))
            Recusa(QStringLiteral("ATENÇÃO: É necessário informar o Número do Cupom Fiscal. Por favor verifique!"),
                   ui::mtError, d.edtNumeroCupom);
        const QString data = d.edtDataCupom->Text();
        if (data.trimmed().isEmpty() || data == QLatin1String("  /  /    "))
            Recusa(QStringLiteral("ATENÇÃO: É necessário informar a Data de Emissão do Cupom Fiscal. Por favor "
                                  "verifique!"),
                   ui::mtInformation, d.edtDataCupom);
    }

    auto cat = ConsultaComParametros(QStringLiteral(R"(SELECT OPERACAO, NVL(PERMITE_NOTA_AVULSA, 0), NVL(PERMISSAO_EMPRESA, 0)
  FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA)"),
                    {{QStringLiteral("CATEGORIA"), categoria}});
    const QString operacao = cat->IsEmpty() ? QString() : cat->Fields(0)->AsString();
    if (operacao == QLatin1String("V")) {
        // The latest block row decides; on one date the highest id.
        auto bloqueio = ConsultaComParametros(QStringLiteral(R"(SELECT TIPO FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE
 WHERE CODIGO_CLIENTE = :CLIENTE
 ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC
 FETCH FIRST 1 ROWS ONLY)"),
                             {{QStringLiteral("CLIENTE"), campo("CODIGO_CLIENTE")->Value()}});
        if (!bloqueio->IsEmpty() && bloqueio->Fields(0)->AsString() == QLatin1String("B")) {
            ui::MessageBox(QStringLiteral("Não é possível realizar esta operação com um cliente bloqueado."),
                           QStringLiteral("Cliente bloqueado"), ui::MB_OK | ui::MB_ICONERROR);
            throw platform::Abort();
        }
    }

    if (d.pnlNotaReferenciada->Visible()) {
        if (Vazio(campo("FINALIDADE_EMISSAO")->Value()))
            campo("FINALIDADE_EMISSAO")->AsString = QStringLiteral("2");
    } else {
        campo("FINALIDADE_EMISSAO")->AsString =
            d.NFE_transferencia_icms == 1 ? QStringLiteral("3") : QStringLiteral("1");
    }

    auto condicao = ConsultaComParametros(QStringLiteral("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TARVO_VEN.CONDICAO_PAGAMENTO "
                                        "WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"),
                         {{QStringLiteral("CODIGO"), campo("CODIGO_CONDICAO_PAGAMENTO")->Value()}});
    campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value = condicao->IsEmpty() ? QVariant() : condicao->Fields(0)->Value();

    if (!Vazio(campo("NUMERO_PEDIDO")->Value())) {
        auto pedido = ConsultaComParametros(QStringLiteral("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO FROM TARVO_VEN.PEDIDO "
                                          "WHERE NUMERO_PEDIDO = :NUMERO AND CODIGO_EMPRESA = :EMPRESA"),
                           {{QStringLiteral("NUMERO"), campo("NUMERO_PEDIDO")->Value()},
                            {QStringLiteral("EMPRESA"), campo("CODIGO_EMPRESA")->Value()}});
        if (pedido->IsEmpty())
            Recusa(QStringLiteral("Pedido inexistente!"));
        campo("SEQUENCIAL_PEDIDO")->Value = pedido->Fields(0)->Value();
        campo("SEQUENCIAL_ROMANEIO")->Value = pedido->Fields(1)->Value();
    } else {
        campo("SEQUENCIAL_PEDIDO")->Clear();
        campo("SEQUENCIAL_ROMANEIO")->Clear();
    }

    const QString calculo = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    if ((calculo == QLatin1String("METODO_C") || calculo == QLatin1String("METODO_F")) &&
        !Vazio(campo("ID_PROPRIEDADE_RURAL")->Value())) {
        auto uf = ConsultaComParametros(QStringLiteral(R"(SELECT CI.UF FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_FIN.CEP C ON C.CEP = P.CEP
  JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :PROPRIEDADE)"),
                       {{QStringLiteral("PROPRIEDADE"), campo("ID_PROPRIEDADE_RURAL")->Value()}});
        campo("UF")->Value = uf->IsEmpty() ? QVariant() : uf->Fields(0)->Value();
    }

    if (q.State() == db::DataSetState::Edit && campo("VALOR_TOTAL")->OldValue() != campo("VALOR_TOTAL")->Value()) {
        const QVariantMap chave{{QStringLiteral("NOTA"), nota}};
        if (!ConsultaComParametros(QStringLiteral("SELECT 1 FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA "
                                 "AND DATA_BAIXA IS NOT NULL"),
                  chave)
                 ->IsEmpty())
            Recusa(QStringLiteral("A Atualização do valor do Titulo não será permitida, pois existem títulos "
                                  "Baixados para esta Nota"));
        d.Q_Titulo_Receber->Close();
        d.Q_Titulo_Receber->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = nota;
        d.Q_Titulo_Receber->Open();
        for (d.Q_Titulo_Receber->First(); !d.Q_Titulo_Receber->Eof(); d.Q_Titulo_Receber->Next()) {
            const QVariantMap titulo{{QStringLiteral("TITULO"),
                                      d.Q_Titulo_Receber->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value()}};
            if (!ConsultaComParametros(QStringLiteral("SELECT 1 FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = "
                                     ":TITULO AND ORIGEM = 'M'"),
                      titulo)
                     ->IsEmpty())
                Recusa(QStringLiteral("A Atualização do valor do Titulo não será permitida, pois existem instruções "
                                      "cadastras para este Título"));
            ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                                   "AND ORIGEM = 'A'"),
                    titulo);
        }
        // They are generated again with the note's new value.
        ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER "
                               "IN (SELECT SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.TITULO_RECEBER "
                               "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)"),
                chave);
        ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"), chave);
    }

    const bool permiteAvulsa = !cat->IsEmpty() && cat->Fields(1)->AsInteger() == 1;
    if (!permiteAvulsa)
        Recusa(QStringLiteral("Categoria informada não permite fazer nota avulsa."));

    // Numbering waits for the other sessions until this save ends, whatever numbers the note: the
    // number proposed when the category was chosen is taken again under the lock, so that an
    // outgoing or entry note stored meanwhile by another workstation never shares it.
    if (inserindo) {
        m_avisoNumero.clear();
        TravaNumeracaoNotas(QStringLiteral("LOCK TABLE TARVO_MAT.NOTA_SAIDA, TARVO_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE"));
        db::Field* numero = campo("NOTA_SAIDA");
        if (!numero->IsNull()) {
            const double proposto = numero->AsFloat;
            const double livre = NumeroFiscalLivre(campo("CODIGO_EMPRESA")->Value(), campo("ESPECIE")->Value(),
                                                   campo("SERIE")->Value(), proposto, NotaPropria{nota, {}});
            if (livre != proposto) {
                numero->AsFloat = livre;
                m_avisoNumero = AvisoNumeroAlterado(proposto, livre);
            }
        }
    }

    const bool daEmpresa =
        cat->Fields(2)->AsInteger() == 0 ||
        !ConsultaComParametros(QStringLiteral("SELECT 1 FROM TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
                             ":CATEGORIA AND CODIGO_EMPRESA = :EMPRESA"),
              {{QStringLiteral("CATEGORIA"), categoria}, {QStringLiteral("EMPRESA"), campo("CODIGO_EMPRESA")->Value()}})
             ->IsEmpty();
    if (!daEmpresa)
        Recusa(QStringLiteral("Categoria não encontrada ou não permitida para a Empresa da Nota!"));

    if (d.pnlEmbarque->Visible() && campo("SEQUENCIAL_PORTO")->IsNull() &&
        campo("SITUACAO")->AsString() != QLatin1String("F"))
        Recusa(QStringLiteral("Categoria informada define que se trata de uma nota de Exportação, portanto é "
                              "obrigatório informar o Porto Embarque da aba transportes! Por favor verifique!"));

    const struct
    {
        const char* campo;
        const char* sql;
        const char* texto;
    } entidades[] = {
        {"CODIGO_CLIENTE", "SELECT ID_ENTIDADE FROM TARVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"SEQUENCIAL_TRANSPORTADORA",
         "SELECT ID_ENTIDADE FROM TARVO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO",
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const auto& e : entidades) {
        const double codigo = campo(e.campo)->AsFloat;
        if (codigo == 0)
            continue;
        auto entidade = ConsultaComParametros(QString::fromLatin1(e.sql), {{QStringLiteral("CODIGO"), codigo}});
        if (entidade->IsEmpty() || EntidadeAtiva(entidade->Fields(0)->AsFloat) != 1)
            Recusa(QString::fromUtf8(e.texto));
    }

    // A note printed by hand is issued: the state goes in with the row, in the save's one unit
    // of work, instead of a separate commit after it.
    if (campo("NOTA_MANUAL")->AsInteger() == 1) {
        campo("SITUACAO")->AsString = QStringLiteral("I");
        campo("SITUACAO_NOTA")->AsString = QStringLiteral("I");
    }
}

void TF_Nota_Avulsa::AvisaNumeroAlterado(bool gravada)
{
    const QString aviso = std::exchange(m_avisoNumero, QString());
    if (gravada && !aviso.isEmpty())
        ui::MessageDlg(aviso, ui::mtInformation, {ui::mbOK});
}

void TF_Nota_Avulsa::Q_Nota_SaidaUpdateError(const platform::DatabaseError& erro)
{
    db::Query& q = *Q_Nota_Saida;
    // The unique index is the last guard of the numbering: its refusal names the note's number.
    if (erro.code() == 1 && erro.message().contains(QLatin1String("UX_NOTA_SAIDA_NUMERO")))
        throw platform::Exception(MensagemNumeroRepetido(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->Value(),
                                                         q.FieldByName(QStringLiteral("ESPECIE"))->Value(),
                                                         q.FieldByName(QStringLiteral("SERIE"))->Value()));
    throw platform::Exception(erro.message());
}
