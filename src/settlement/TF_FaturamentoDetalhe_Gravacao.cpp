// The settlement's save: after each post of Q_Acerto the settlement becomes its entry invoice,
// species items, tax lines, advances deducted, payment lines (whose payable titles the database
// creates) and the ICMS credited from the producer's invoices. Everything is one unit of work: the
// poster's transaction when one is open, else one of its own committed at the end.
#include "settlement/TF_FaturamentoDetalhe.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/CalculoTotaisAcerto.h"
#include "settlement/ItensEspecieNota.h"
#include "settlement/LotesAcerto.h"
#include "settlement/NumeracaoNotaAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QDateTime>
#include <memory>
#include <vector>

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::editandoOuInserindo;
using ordem_compra_detalhe::executa;
using ordem_compra_detalhe::primeiroValor;

namespace {

// A failed statement raised with its step's text (ending in a line break) before the database's message.
template <typename F>
void passo(const char* prefixo, F&& escreve)
{
    // Only DatabaseError gets the prefix, and its code is passed on so that callers can still tell
    // one database error from another. Abort and other exceptions go through untouched. The prefix
    // is converted from UTF-8 because the step texts carry accented letters in plain literals.
    try {
        escreve();
    } catch (const platform::DatabaseError& e) {
        throw platform::DatabaseError(QString::fromUtf8(prefixo) + e.message(), e.code());
    }
}

// Gives an amount read from a row a numeric value to bind: a null becomes 0.0 and not an untyped
// null.
QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0.0) : v;
}

// The IN-list key of the producer invoices a settlement names.
constexpr int kClausulaNotasProdutor = 27;

} // namespace

// Where the invoice's values come from, read once inside the unit of work.
struct ContextoGravacao
{
    double empresa = 0;
    double ordem = 0;
    double acerto = 0;
    // 0 when no category is typed; the new invoice then stores null.
    double categoria = 0;
    double financeiro = 1;          // gera_financeiro of the company and entry category
    // Taken off the invoice total and the products when an existing invoice is updated, but not
    // when the invoice is first inserted.
    double complementoDebito = 0;
    // Mode 1 adds the Funrural to the products and takes it back as a discount; mode 2 adds it to
    // the products and to the invoice total, with no discount. When deduzAdiantamento is set the
    // products start from the net value instead, and neither mode adds to them.
    int modoFunrural = 0;
    // True only when the accessory expenses are printed and the ICMS is not spread over the items,
    // so that the same ICMS does not go both ways.
    bool icmsDespesasAcessorias = false;
    double deduzAdiantamento = 0;   // CONFIG_TARVO.DEDUZ_ADIANTAMENTO_NOTA_GADO
    // METODO_C and METODO_F make a new invoice store the state of the rural property; with another
    // value its UF stays null.
    QString calculoFaturamento;
    QString ufEmpresa;
    QString ufPropriedade;
    // Taken from the settlement, or from the order when the settlement has none.
    QVariant propriedade;
    QVariantMap acertoLinha;        // the stored settlement, as the unit sees it
    QVariantMap ordemLinha;
    QVariantMap parametros;         // TARVO_PEC.PARAMETROS of the company
};

namespace {

// A column that is absent or null reads as 0, so a misspelt name raises no error and just yields a
// zero.
double num(const QVariantMap& m, const char* coluna)
{
    return m.value(QLatin1String(coluna)).toDouble();
}

// The ICMS rate the invoice shows: the lowest of the order's producer invoices (in the company's
// state every one of them, outside it those of this settlement when it has any).
QVariant aliquotaIcms(const ContextoGravacao& c)
{
    // The filter opens to the whole order in two cases: a property in the company's own state, or
    // a settlement id of 0. Rates of 12 and 7 give 7. When no invoice matches, MIN returns null
    // and the insert stores 0.
    const bool fora = c.ufPropriedade != c.ufEmpresa;
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ MIN(NF.ALIQUOTA_ICMS)
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NF
 WHERE NF.ID_ORDEM_COMPRA_GADO = :O
   AND (:FORA = 0 OR :A = 0 OR NF.ID_ACERTO = :A))"),
                         {{QStringLiteral("O"), c.ordem},
                          {QStringLiteral("FORA"), fora ? 1 : 0},
                          {QStringLiteral("A"), c.acerto}});
}

// The amounts of the invoice header. With deduzAdiantamento at 0 and no bonus, totalProdutos +
// despesasAcessorias - descontos equals valorTotal, for a new invoice and for an update alike; a
// change in valoresNota has to keep both sides in step.
struct ValoresNota
{
    double valorTotal = 0;
    double totalProdutos = 0;
    double descontos = 0;
    double despesasAcessorias = 0;
};

// B4 for a new invoice, C3 for an existing one: the update also takes off the complement debit and
// always the accessory-expense ICMS.
ValoresNota valoresNota(const ContextoGravacao& c, bool nova)
{
    const QVariantMap& a = c.acertoLinha;
    const double bruto = num(a, "VALOR_BRUTO");
    const double funrural = num(a, "VALOR_FUNRURAL");
    // The freight part is included here and in the icmsOrigem handed to the items, while the
    // VALOR_ICMS of the invoice takes ICMS_ORIGEM alone.
    const double icms = num(a, "ICMS_ORIGEM") + num(a, "ICMS_ORIGEM_FRETE");
    const double fidelidade = num(a, "VALOR_BONUS_FIDELIDADE");
    const double qualidade = num(a, "VALOR_BONUS_QUALIDADE");
    ValoresNota v;
    v.despesasAcessorias = c.icmsDespesasAcessorias ? icms : 0;
    v.valorTotal = bruto;
    // One positive bonus brings in both: 100 and -20 add 80, while 0 and -20 add nothing. They go
    // into the invoice total and are not added to totalProdutos.
    if (fidelidade > 0 || qualidade > 0)
        v.valorTotal += fidelidade + qualidade;
    if (!nova)
        v.valorTotal -= c.complementoDebito;
    // Example with a gross value of 1000, a Funrural of 15 and no advance deduction: mode 1 gives
    // total 1000, products 1015 and discount 15; mode 2 gives total 1015, products 1015 and
    // discount 0.
    if (c.modoFunrural == 2)
        v.valorTotal += funrural;
    if (c.deduzAdiantamento != 0) {
        v.totalProdutos = num(a, "VALOR_LIQUIDO");
    } else {
        v.totalProdutos = bruto;
        if (c.modoFunrural == 1 || c.modoFunrural == 2)
            v.totalProdutos += funrural;
    }
    // Example with gross 10000, complement debit 200, ICMS 120 as accessory expense and no
    // Funrural: a new invoice gets total 10000 and products 9880, an update total 9800 and
    // products 9680. With the advance deduction on and a net value of 9000, a new invoice keeps
    // products at 9000 and an update brings them to 8680.
    if (!nova) {
        v.totalProdutos -= c.complementoDebito;
        if (c.icmsDespesasAcessorias)
            v.totalProdutos -= icms;
    } else if (c.deduzAdiantamento == 0 && c.icmsDespesasAcessorias) {
        v.totalProdutos -= icms;
    }
    // Balances the Funrural that mode 1 added to the products. With the advance deduction on
    // nothing was added, so nothing is discounted.
    v.descontos = c.deduzAdiantamento == 0 && c.modoFunrural == 1 ? funrural : 0;
    return v;
}

} // namespace

// Runs GravaAcerto in one transaction and puts the window back as it was when that fails. A
// rollback does not touch situacao_acerto, nota_entrada, NumeroLote and gerando_acerto, which the
// save changes on its way, so they are copied first and restored by hand. The exception then goes
// on to whoever posted the row.
void TF_FaturamentoDetalhe::Q_AcertoAfterPost()
{
    // The row put back after a save of its own: nothing to save again.
    if (m_gravandoAcerto)
        return;
    // 1. A settlement stored only to link its producer invoices: its poster applies the row in
    //    its own unit of work, right after this post.
    if (situacao_acerto == QLatin1String("NFP") && Q_Acerto->UpdatesPending())
        return;

    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    const QString situacaoAntes = situacao_acerto;
    const double notaAntes = nota_entrada;
    const double loteAntes = NumeroLote;
    const bool gerandoAntes = gerando_acerto;
    // Has to be read before GravaAcerto, which applies an inserted row and marks it as committed;
    // after that the status no longer says Inserted.
    const bool inserida = Q_Acerto->UpdateStatus() == db::UpdateStatus::Inserted;
    QVariantList valoresUsuario;
    for (int i = 0; i < Q_Acerto->FieldCount(); ++i)
        valoresUsuario << Q_Acerto->Fields(i)->Value();

    // Only a transaction started here is committed here. When one is already open, the commit is
    // left to the poster.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    m_gravandoAcerto = true;
    try {
        GravaAcerto();
        if (propria)
            banco.Commit();
    } catch (...) {
        // This also covers the poster's transaction when that is the open one: whatever it wrote
        // before the post is undone too, and the exception is how it finds out.
        if (banco.InTransaction())
            banco.Rollback();
        situacao_acerto = situacaoAntes;
        nota_entrada = notaAntes;
        NumeroLote = loteAntes;
        gerando_acerto = gerandoAntes;
        // Puts the row back so that the user can correct it and post again. An error in here is
        // swallowed, so that the throw below still raises the reason why the save failed.
        try {
            if (inserida && Q_Acerto->UpdateStatus() != db::UpdateStatus::Inserted) {
                // The row's insert was applied and rolled back: it goes back to being typed.
                RedigitaAcerto(valoresUsuario);
            } else if (!editandoOuInserindo(Q_Acerto)) {
                // No applied insert was lost in this case: the row keeps what was typed and only
                // has to become editable again.
                Q_Acerto->Edit();
            }
        } catch (...) {
        }
        // Cleared only once the row is back, so that a post made meanwhile would not start another
        // save. It must be cleared on this path too, because with the flag left on, each later
        // post would return without saving.
        m_gravandoAcerto = false;
        throw;
    }
    m_gravandoAcerto = false;
    // The save may have deleted and rewritten the payment lines, so an item window that is showing
    // them reads them again.
    if (F_ItemFaturamentoDetalhe && F_ItemFaturamentoDetalhe->Q_FormaPagamento->Active())
        F_ItemFaturamentoDetalhe->AtivaFormaPagamento();
}

// Appends a row and copies the saved values by field position, so valores must come from the same
// Q_Acerto with its fields in the same order. Only fields of kind Data are set. The row is left in
// insert mode and not posted, which leaves the next post to the user.
void TF_FaturamentoDetalhe::RedigitaAcerto(const QVariantList& valores)
{
    Q_Acerto->Append();
    for (int i = 0; i < Q_Acerto->FieldCount() && i < valores.size(); ++i)
        if (Q_Acerto->Fields(i)->Kind() == db::FieldKind::Data)
            Q_Acerto->Fields(i)->Value = valores.at(i);
}

// Fills the context, stores the pending row if an invoice is to be generated, then creates the
// invoice (situacao_acerto "N") or updates it ("A"). Advances, payment lines, title correction and
// ICMS credit follow in that order, since the lines need the invoice's key and the correction
// needs the lines. Another situation skips the invoice step but still goes through the title
// correction and the ICMS credit.
void TF_FaturamentoDetalhe::GravaAcerto()
{
    db::Query& acerto = *Q_Acerto;
    ContextoGravacao c;
    c.empresa = Empresa();
    c.ordem = OrdemCompra();
    // 2.
    const double idLinha = acerto.FieldByName(QStringLiteral("ID_ACERTO"))->AsFloat();
    c.complementoDebito = ::ValorOcorrenciaNFComplementoDebito(idLinha);
    // 3.
    B_Bonus->SetEnabled(acerto.IsEmpty());
    // 4.
    if (F_ItemFaturamentoDetalhe)
        F_ItemFaturamentoDetalhe->PostaOcorrencia();
    // 6.
    c.ordemLinha = LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ TIPO_FRETE, CODIGO_INDICE,
       NVL(COMPRA_TRANSFERENCIA, 0) AS COMPRA_TRANSFERENCIA, DATA_ABATE, DATA_EMBARQUE, ID_PROPRIEDADE_RURAL
  FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)"),
                         {{QStringLiteral("O"), c.ordem}});
    // The settlement's own property wins, and the order's is used only when the field is null. The
    // choice decides ufPropriedade, the invoices searched for the ICMS rate and the producer
    // invoices credited at the end.
    c.propriedade = acerto.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value();
    if (c.propriedade.isNull())
        c.propriedade = c.ordemLinha.value(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    c.ufPropriedade = UfPropriedade(c.propriedade);
    c.ufEmpresa = UfEmpresa(c.empresa);
    // 7.
    c.categoria = edtCategoriaEntrada->IsEmpty() ? 0 : edtCategoriaEntrada->Value();
    const QVariant financeiro = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ GERA_FINANCEIRO
  FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO
 WHERE CODIGO_EMPRESA = :E AND SEQUENCIAL_CATEGORIA_ENTRADA = :C)"),
                                              {{QStringLiteral("E"), c.empresa}, {QStringLiteral("C"), c.categoria}});
    // A missing parameter row, or a null in it, counts as 1, so the advances and payment lines are
    // generated unless the setting says otherwise. An empty category is searched for as 0.
    c.financeiro = financeiro.isNull() ? 1 : financeiro.toDouble();
    // 8.
    id_acerto = idLinha;
    c.acerto = id_acerto;
    // 9. The producer issues the invoice: nothing to generate.
    if (CheckBox1->Checked())
        return;

    // A new or regenerated settlement's own change goes first: what follows hangs from the stored
    // row. Its poster applies it again in the same unit of work, which writes the same values.
    const bool gera = situacao_acerto == QLatin1String("N") || situacao_acerto == QLatin1String("A");
    if (gera && acerto.UpdatesPending()) {
        // Only an insert is marked as applied. The poster may repeat an update without changing
        // the result, but repeating an insert would try to store the same row twice.
        const bool inserida = acerto.UpdateStatus() == db::UpdateStatus::Inserted;
        acerto.ApplyUpdates();
        if (inserida)
            acerto.CommitUpdates();
    }

    // PKG_ACERTO is called inside this select, so a company without a PARAMETROS row reads 0 for
    // IMPRIME_DESPESAS_ACESSORIAS as well as for the other flags, whatever the order would give.
    c.parametros = LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(RATEAR_ICMS_ITENS, 0) AS RATEAR_ICMS_ITENS,
       FORMA_CALCULO_VENCIMENTO, ESPECIE_TRANSFERENCIA, EMPENHO_TRANSFERENCIA, NVL(GERA_ICMS_NFP, 0) AS GERA_ICMS_NFP,
       NVL(TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(:O), 0) AS IMPRIME_DESPESAS_ACESSORIAS
  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                         {{QStringLiteral("E"), c.empresa}, {QStringLiteral("O"), c.ordem}});
    c.icmsDespesasAcessorias =
        num(c.parametros, "IMPRIME_DESPESAS_ACESSORIAS") == 1 && num(c.parametros, "RATEAR_ICMS_ITENS") == 0;
    c.deduzAdiantamento = BuscaValorConfig(QStringLiteral("DEDUZ_ADIANTAMENTO_NOTA_GADO")).toDouble();
    // Trimmed because NovaNotaAcerto compares it with exact texts, which surrounding blanks would
    // make fail.
    c.calculoFaturamento = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    c.modoFunrural = VerificaDestacaFunrural();
    // Called before the invoice step, which takes its amounts from this row, and again after it,
    // because that step writes to ACERTO and the later steps work from the stored values.
    auto leAcerto = [&c] {
        c.acertoLinha = LinhaConsulta(QStringLiteral("SELECT /*PRG# 3321*/ * FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                              {{QStringLiteral("A"), c.acerto}});
    };
    leAcerto();

    // 10.
    if (situacao_acerto == QLatin1String("N")) {
        if (!NovaNotaAcerto(c))
            return;
    } else if (situacao_acerto == QLatin1String("A")) {
        AtualizaNotaAcerto(c);
    }
    leAcerto();
    // The advances and payment lines are rewritten only while gerando_acerto is set. An ordinary
    // save of an existing settlement goes straight on to the corrections and leaves its lines
    // standing.
    if (gerando_acerto && nota_entrada > 0)
        LancaAdiantamentosEFormas(c);
    CorrigeTitulos(c);
    CreditaIcmsProdutor(c);
    // F4.
    gerando_acerto = false;

    // The row shows its invoice, without counting as a change of the user's.
    if (acerto.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat() != nota_entrada && nota_entrada > 0) {
        // This Post fires Q_AcertoAfterPost once more; m_gravandoAcerto is still set, so that
        // inner call returns at once instead of saving again.
        acerto.Edit();
        acerto.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat = nota_entrada;
        acerto.Post();
    }
}

// Works in a fixed order: checks, key and number, header, items, taxes. It returns true or leaves
// by an exception. situacao_acerto turns to "A" only after the invoice and its faturamento taxes
// are in place, so that the next save updates this invoice and does not create a second one.
bool TF_FaturamentoDetalhe::NovaNotaAcerto(const ContextoGravacao& c)
{
    // B1. A refused category or payment means refuses the post: the settlement is never left
    //     without the invoice it should have.
    QString codigoSefaz;
    QString descricaoSefaz;
    // When no payment means is available both texts stay empty. They are validated all the same,
    // and stored as null if accepted.
    if (Q_CodSEFAZ->Active() && !Q_CodSEFAZ->IsEmpty()) {
        codigoSefaz = Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString();
        descricaoSefaz = Q_CodSEFAZ->FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"))->AsString();
    }
    // The payment means is not checked once the category has been refused. The Abort also takes
    // back the settlement row that GravaAcerto applied in the same transaction.
    if (!ValidaCategoriaEntrada() || !ValidaCodFormaPgtoSefaz(codigoSefaz, descricaoSefaz))
        throw platform::Abort();

    // B3.
    executa(QStringLiteral("LOCK TABLE TARVO_MAT.NOTA_SAIDA IN ROW SHARE MODE"));
    // B4.
    const double chave = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_ENTRADA"));
    // Set before the insert because the steps after it work with the member. If one of them fails,
    // Q_AcertoAfterPost restores the earlier value.
    nota_entrada = chave;
    const NumeroNotaAcerto numero =
        EscolheNumeroNotaAcerto(LeConfigNumeracaoNota(c.empresa, utiliza_nfe, tipo_ambiente, c.categoria), chave);
    const ValoresNota v = valoresNota(c, true);
    const QVariantMap& a = c.acertoLinha;
    const QDate emissao = cxDateEdit1->IsEmpty() ? QDate() : cxDateEdit1->Date();
    const QDate entrada = cxDateEdit2->IsEmpty() ? QDate() : cxDateEdit2->Date();
    // An empty date is bound as null, and a filled one as the start of its day.
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d.startOfDay()) : QVariant(); };
    const bool gravaUf = c.calculoFaturamento == QLatin1String("METODO_C") ||
                         c.calculoFaturamento == QLatin1String("METODO_F");
    passo("Problemas ao Incluir a Nota de Entrada (Acerto): \r", [&] {
        // The block inserts the header and links it to the settlement in one call, so neither is
        // stored without the other. DATA_LIVRO takes the issue date, null amounts become 0 through
        // NVL, and the ICMS bases and the IPI columns start at 0 before the tax procedures run.
        executa(QStringLiteral(R"(BEGIN
  INSERT /*PRG# 3321*/ INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_EMPRESA,
    NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_LIVRO, DATA_ENTRADA, DESPESAS_ACESSORIAS, VALOR_TOTAL,
    TOTAL_PRODUTOS, DESCONTOS, SENHA, NOTA_SAIDA, ORIGEM, CONFERIDA, BASE_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI,
    ALIQUOTA_IPI, VALOR_IPI, OUTRAS_IPI, FRETE, ALIQUOTA_ICMS, VALOR_ICMS, SITUACAO, TIPO_FRETE, FORMA_PGTO_SEFAZ,
    DESC_MEIO_PAGAMENTO_SEFAZ, SEQUENCIAL_CATEGORIA_ENTRADA, ID_PROPRIEDADE_RURAL, UF, CODIGO_INDICE,
    ID_ORDEM_COMPRA_GADO)
  VALUES (:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_FORNECEDOR, :CODIGO_EMPRESA, :NOTA_ENTRADA, :SERIE, :ESPECIE,
    TRUNC(:DATA_EMISSAO), TRUNC(:DATA_EMISSAO), TRUNC(:DATA_ENTRADA), NVL(:DESPESAS_ACESSORIAS, 0),
    NVL(:VALOR_TOTAL, 0), NVL(:TOTAL_PRODUTOS, 0), NVL(:DESCONTOS, 0), TARVO_MAT.SQ_SENHA_NOTA.NEXTVAL, 0, 'F',
    NVL(:CONFERIDA, 'N'), 0, 0, 0, 0, 0, 0, 0, 0, NVL(:ALIQUOTA_ICMS, 0), NVL(:VALOR_ICMS, 0), 'F', :TIPO_FRETE,
    :FORMA_PGTO_SEFAZ, :DESC_MEIO_PAGAMENTO_SEFAZ, :SEQUENCIAL_CATEGORIA_ENTRADA, :ID_PROPRIEDADE_RURAL, :UF,
    :CODIGO_INDICE, :ID_ORDEM_COMPRA_GADO);
  UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA WHERE ID_ACERTO = :ID_ACERTO;
END;)"),
                {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave},
                 {QStringLiteral("CODIGO_FORNECEDOR"), Q_Acerto->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()},
                 {QStringLiteral("CODIGO_EMPRESA"), c.empresa},
                 {QStringLiteral("NOTA_ENTRADA"), numero.numero},
                 {QStringLiteral("SERIE"), numero.serie},
                 {QStringLiteral("ESPECIE"), numero.especie},
                 {QStringLiteral("DATA_EMISSAO"), data(emissao)},
                 {QStringLiteral("DATA_ENTRADA"), data(entrada)},
                 {QStringLiteral("DESPESAS_ACESSORIAS"), v.despesasAcessorias},
                 {QStringLiteral("VALOR_TOTAL"), v.valorTotal},
                 {QStringLiteral("TOTAL_PRODUTOS"), v.totalProdutos},
                 {QStringLiteral("DESCONTOS"), v.descontos},
                 {QStringLiteral("CONFERIDA"), QStringLiteral("N")},
                 {QStringLiteral("ALIQUOTA_ICMS"), aliquotaIcms(c)},
                 {QStringLiteral("VALOR_ICMS"), zeroSeNulo(a.value(QStringLiteral("ICMS_ORIGEM")))},
                 {QStringLiteral("TIPO_FRETE"), c.ordemLinha.value(QStringLiteral("TIPO_FRETE"))},
                 {QStringLiteral("FORMA_PGTO_SEFAZ"), codigoSefaz.isEmpty() ? QVariant() : QVariant(codigoSefaz)},
                 {QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"),
                  descricaoSefaz.isEmpty() ? QVariant() : QVariant(descricaoSefaz)},
                 {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), c.categoria > 0 ? QVariant(c.categoria) : QVariant()},
                 {QStringLiteral("ID_PROPRIEDADE_RURAL"), c.propriedade},
                 {QStringLiteral("UF"), gravaUf ? QVariant(c.ufPropriedade) : QVariant()},
                 {QStringLiteral("CODIGO_INDICE"), c.ordemLinha.value(QStringLiteral("CODIGO_INDICE"))},
                 // The invoice keeps its order: the producers' invoices and the weighings follow it.
                 {QStringLiteral("ID_ORDEM_COMPRA_GADO"), c.ordem},
                 {QStringLiteral("ID_ACERTO"), c.acerto}});
    });
    // B5.
    GravaItensNota(nota_entrada, true, EntradaItens(c, NumeroLote, ValorCalculado));
    // B6.
    NumeroLote = 0;
    // B7, inside the same unit of work.
    passo("Erro ao vincular a Nota com o Acerto: \r", [&] {
        executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = :N WHERE ID_ACERTO = :A"),
                {{QStringLiteral("N"), nota_entrada}, {QStringLiteral("A"), c.acerto}});
    });
    // Called once the items are stored and the settlement is linked. An error here takes the
    // header and the items back with it, since they all belong to the same transaction.
    passo("Erro ao gerar a Tributação Nota de Entrada: \r", [&] {
        executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO("
                               ":N, :E); END;"),
                {{QStringLiteral("N"), nota_entrada}, {QStringLiteral("E"), c.empresa}});
    });
    // B8.
    situacao_acerto = QStringLiteral("A");
    // B9.
    executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.CALCULA_OUTROS_IMPOSTOS("
                           ":N); END;"),
            {{QStringLiteral("N"), nota_entrada}});
    return true;
}

// nota_entrada is taken from the stored row even when nothing is regenerated, because
// CreditaIcmsProdutor needs it on an ordinary save too. The amounts, items and taxes are rewritten
// only while gerando_acerto is set.
void TF_FaturamentoDetalhe::AtualizaNotaAcerto(const ContextoGravacao& c)
{
    // C1.
    nota_entrada = c.acertoLinha.value(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble();
    // C2.
    if (!gerando_acerto)
        return;
    // C3.
    const ValoresNota v = valoresNota(c, false);
    passo("Erro ao atualizar Nota Entrada: \r", [&] {
        // Only the supplier and the amounts change. The number, series, dates, category and ICMS
        // rate stay as NovaNotaAcerto stored them.
        executa(QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA
   SET CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, DESPESAS_ACESSORIAS = NVL(:DESPESAS_ACESSORIAS, 0),
       VALOR_TOTAL = NVL(:VALOR_TOTAL, 0), TOTAL_PRODUTOS = NVL(:TOTAL_PRODUTOS, 0),
       VALOR_ICMS = NVL(:VALOR_ICMS, 0), DESCONTOS = NVL(:DESCONTOS, 0)
 WHERE SEQUENCIAL_NOTA_ENTRADA = :N)"),
                {{QStringLiteral("CODIGO_FORNECEDOR"), Q_Acerto->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()},
                 {QStringLiteral("DESPESAS_ACESSORIAS"), v.despesasAcessorias},
                 {QStringLiteral("VALOR_TOTAL"), v.valorTotal},
                 {QStringLiteral("TOTAL_PRODUTOS"), v.totalProdutos},
                 {QStringLiteral("VALOR_ICMS"), c.acertoLinha.value(QStringLiteral("ICMS_ORIGEM"))},
                 {QStringLiteral("DESCONTOS"), v.descontos},
                 {QStringLiteral("N"), nota_entrada}});
    });
    // C4.
    executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.DESFAZ_CALCULO_IRRF_CSLL("
                           ":N); END;"),
            {{QStringLiteral("N"), nota_entrada}});
    // C5.
    GravaItensNota(nota_entrada, false,
                   EntradaItens(c, NumeroLote, c.acertoLinha.value(QStringLiteral("ALIQUOTA_FUNRURAL")).toDouble()));
    // C6.
    NumeroLote = 0;
    // C7.
    if (nota_entrada > 0)
        passo("Erro ao gerar a Tributação Faturamento da Nota Entrada: \r", [&] {
            // Repeated after the items have been saved again. A settlement with no invoice linked
            // has a key that reads as 0 and does not get here.
            executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO("
                                   ":N, :E); END;"),
                    {{QStringLiteral("N"), nota_entrada}, {QStringLiteral("E"), c.empresa}});
        });
}

// Gathers the input of GravaItensNota for both paths. The callers differ in the rate:
// ValorCalculado for a new invoice, the stored ALIQUOTA_FUNRURAL for an update. Both build it
// before setting NumeroLote to 0, since the lot would otherwise be lost.
EntradaItensNota TF_FaturamentoDetalhe::EntradaItens(const ContextoGravacao& c, double lote, double aliquota) const
{
    EntradaItensNota e;
    e.acerto = c.acerto;
    e.lote = lote;
    // Without a lot number there is nothing to look up, and the value is 1.
    e.loteIntegral = lote > 0 ? LoteIntegral(lote) : 1;
    e.aliquota = aliquota;
    e.modoFunrural = c.modoFunrural;
    e.despesas = c.acertoLinha.value(QStringLiteral("VALOR_DESPESAS")).toDouble();
    e.icmsOrigem = c.acertoLinha.value(QStringLiteral("ICMS_ORIGEM")).toDouble() +
                   c.acertoLinha.value(QStringLiteral("ICMS_ORIGEM_FRETE")).toDouble();
    e.ocorrencia = c.complementoDebito;
    e.uf = c.ufPropriedade;
    e.empresa = c.empresa;
    return e;
}

// Turns the staged advances into advances of the invoice, then replaces the settlement's payment
// lines. GravaAcerto clears gerando_acerto afterwards, so an ordinary save later on does not build
// them again.
void TF_FaturamentoDetalhe::LancaAdiantamentosEFormas(const ContextoGravacao& c)
{
    // D1. The advances the deduction dialog staged for the order.
    auto staged = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ T.CODIGO_EMPENHO, T.VALOR, T.TIPO,
       T.ID_ADIANTAMENTO_COMPRA_GADO,
       CASE WHEN T.TIPO = 'FINANCEIRO' OR NVL(T.TITULO_PAGAR, 0) = 1 THEN 1 ELSE 0 END AS TITULO_PAGAR,
       CASE WHEN T.TIPO = 'FINANCEIRO' OR NVL(T.TITULO_PAGAR, 0) = 1 THEN T.ID_ADIANTAMENTO_COMPRA_GADO END AS TITULO,
       CASE WHEN T.TIPO <> 'FINANCEIRO' AND NVL(T.TITULO_PAGAR, 0) = 0 THEN A.ID_ADIANTAMENTO_COMPRA_GADO END AS ADIANTAMENTO
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
  LEFT JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
    ON T.TIPO <> 'FINANCEIRO' AND NVL(T.TITULO_PAGAR, 0) = 0
   AND T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(A.ID_ADIANTAMENTO_COMPRA_GADO)
 WHERE T.ID_ORDEM_COMPRA_GADO = :O)"),
                       {{QStringLiteral("O"), c.ordem}});
    // D2.
    if (c.financeiro == 1) {
        // A staged row is a payable title when its TIPO is 'FINANCEIRO' or its TITULO_PAGAR is 1,
        // and otherwise a cattle advance. The query compares the staged id with the advance's id
        // as text, so an id that is not a number simply finds no match; the advance is then
        // recorded with a null reference.
        passo("Erro ao incluir Adiantamento Nota Entrada: \r", [&] {
            for (staged->First(); !staged->Eof(); staged->Next()) {
                auto coluna = [&staged](const char* nome) { return staged->FieldByName(QLatin1String(nome))->Value(); };
                const QVariant empenho = coluna("CODIGO_EMPENHO");
                // Used for titles only, where a CODIGO_EMPENHO of 0 is stored as null. The branch
                // for cattle advances keeps the staged value as it is.
                const QVariant semEmpenho = empenho.isNull() || empenho.toDouble() == 0 ? QVariant() : empenho;
                if (coluna("TITULO_PAGAR").toInt() == 1) {
                    executa(QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
  (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, SEQUENCIAL_TITULO_PAGAR)
VALUES (TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA.NEXTVAL, :N, :EMPENHO, :VALOR, :TITULO))"),
                            {{QStringLiteral("N"), nota_entrada},
                             {QStringLiteral("EMPENHO"), semEmpenho},
                             {QStringLiteral("VALOR"), coluna("VALOR")},
                             {QStringLiteral("TITULO"), coluna("TITULO")}});
                    // The title also receives the invoice's key, so the link can be followed from
                    // either side.
                    executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :N "
                                           "WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"),
                            {{QStringLiteral("N"), nota_entrada}, {QStringLiteral("TITULO"), coluna("TITULO")}});
                } else {
                    executa(QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
  (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ID_ADIANTAMENTO_COMPRA_GADO)
VALUES (TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA.NEXTVAL, :N, :EMPENHO, :VALOR, :ADIANTAMENTO))"),
                            {{QStringLiteral("N"), nota_entrada},
                             {QStringLiteral("EMPENHO"), empenho},
                             {QStringLiteral("VALOR"), coluna("VALOR")},
                             {QStringLiteral("ADIANTAMENTO"), coluna("ADIANTAMENTO")}});
                }
            }
        });
    }
    // D3. Only this order's staged rows: another order's stay for its own settlement.
    passo("Erro ao excluir ao Excluir o registro temporário Adiantamento Nota Entrada: \r", [&] {
        // Runs even when the company generates no financial entries and the loop above was
        // skipped, so a later generation for the same order does not find these advances again.
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA "
                               "WHERE ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("O"), c.ordem}});
    });

    // D4.
    const QString formaVencimento = c.parametros.value(QStringLiteral("FORMA_CALCULO_VENCIMENTO")).toString();
    QVariant faturamento;
    if (formaVencimento == QLatin1String("A"))
        faturamento = c.ordemLinha.value(QStringLiteral("DATA_ABATE"));
    else if (formaVencimento == QLatin1String("F"))
        faturamento = cxDateEdit1->IsEmpty() ? QVariant() : QVariant(cxDateEdit1->Date().startOfDay());
    else
        faturamento = c.ordemLinha.value(QStringLiteral("DATA_EMBARQUE"));
    auto formas = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ F.CODIGO_FORMA_PAGAMENTO, F.PORCENTAGEM,
       F.SEQUENCIAL_ESPECIE_TITULO, F.FORMA_PAGAMENTO, TRUNC(:FATURAMENTO) + NVL(FP.DIAS, 0) AS VENCIMENTO
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO
 WHERE F.ID_ORDEM_COMPRA_GADO = :O
 ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"),
                       {{QStringLiteral("FATURAMENTO"), faturamento}, {QStringLiteral("O"), c.ordem}});
    // D5.
    executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = :A "
                           "AND NVL(NOTA_OCORRENCIA_COMPLEMENTO, 0) = 0"),
            {{QStringLiteral("A"), c.acerto}});
    // D6.
    const double ocorrencia = ::ValorOcorrencia(c.acerto);
    // D7.
    const double liquido = num(c.acertoLinha, "VALOR_LIQUIDO");
    // The old lines are already deleted at this point. A net value of 0 or less, an order without
    // payment forms or a financeiro other than 1 therefore leaves only the lines marked with
    // NOTA_OCORRENCIA_COMPLEMENTO.
    if (!(liquido > 0 && !formas->IsEmpty() && c.financeiro == 1))
        return;
    const bool transferencia = num(c.ordemLinha, "COMPRA_TRANSFERENCIA") == 1;
    QVariant especieTransferencia = c.parametros.value(QStringLiteral("ESPECIE_TRANSFERENCIA"));
    QVariant empenhoTransferencia = c.parametros.value(QStringLiteral("EMPENHO_TRANSFERENCIA"));
    // A transfer purchase replaces the species and the EMPENHO of each line with the company's own
    // parameters, so both must be filled in. Null and 0 alike count as missing. The Abort undoes
    // the whole save, the invoice included, not just the payment lines.
    if (transferencia) {
        if (especieTransferencia.toDouble() == 0) {
            ui::MessageBox(QStringLiteral("ATENÇÃO: Informar a Espécie Transferência no cadastro de Parâmetro Compra "
                                          "de Gado, na aba geral "),
                           QStringLiteral("Erro"), ui::MB_OK | ui::MB_ICONERROR);
            throw platform::Abort();
        }
        if (empenhoTransferencia.toDouble() == 0) {
            ui::MessageBox(QStringLiteral("ATENÇÃO: Informar o Empenho Transferência no cadastro de Parâmetro Compra "
                                          "de Gado, na aba geral "),
                           QStringLiteral("Erro"), ui::MB_OK | ui::MB_ICONERROR);
            throw platform::Abort();
        }
    }
    const QVariant empenhoVista = BuscaValorConfig(QStringLiteral("EMPENHO_A_VISTA"));
    const QVariant empenhoPrazo = BuscaValorConfig(QStringLiteral("EMPENHO_A_PRAZO"));
    const double adiantamentoAcerto = num(c.acertoLinha, "VALOR_ADIANTAMENTO");
    passo("Erro ao Incluir A forma de pagamento do acerto: \r", [&] {
        for (formas->First(); !formas->Eof(); formas->Next()) {
            auto coluna = [&formas](const char* nome) { return formas->FieldByName(QLatin1String(nome))->Value(); };
            const double p = coluna("PORCENTAGEM").toDouble();
            // After the loop the member still holds the key of the last line inserted.
            acerto_forma_pagamento = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"));
            // A transfer overrides the payment form. Otherwise "VI" takes EMPENHO_A_VISTA, and
            // another value, null included, takes EMPENHO_A_PRAZO.
            const QVariant empenho = transferencia ? empenhoTransferencia
                                     : coluna("FORMA_PAGAMENTO").toString() == QLatin1String("VI") ? empenhoVista
                                                                                                    : empenhoPrazo;
            // With a net value of 10000, an occurrence of 200 and an advance of 1000, a line of 30
            // percent stores 3000, 60 and 300. The amounts are not rounded here; CorrigeTitulos
            // evens out what is left over. Situation 'C' is the one the cash check selects when
            // the settlement is closed, so the two have to change together.
            executa(QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO
  (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM, VALOR,
   VALOR_OCORRENCIA, VALOR_ADIANTAMENTO, CODIGO_EMPENHO, SITUACAO_PAGAMENTO, SEQUENCIAL_NOTA_ENTRADA)
VALUES (:ID, :A, :FORMA, :ESPECIE, :DATA, :P, :VALOR, :OCORRENCIA, :ADIANTAMENTO, :EMPENHO, 'C', :N))"),
                    {{QStringLiteral("ID"), acerto_forma_pagamento},
                     {QStringLiteral("A"), c.acerto},
                     {QStringLiteral("FORMA"), coluna("CODIGO_FORMA_PAGAMENTO")},
                     {QStringLiteral("ESPECIE"),
                      transferencia ? especieTransferencia : coluna("SEQUENCIAL_ESPECIE_TITULO")},
                     {QStringLiteral("DATA"), coluna("VENCIMENTO")},
                     {QStringLiteral("P"), p},
                     {QStringLiteral("VALOR"), p * liquido / 100},
                     {QStringLiteral("OCORRENCIA"), p * ocorrencia / 100},
                     {QStringLiteral("ADIANTAMENTO"), p * adiantamentoAcerto / 100},
                     {QStringLiteral("EMPENHO"), empenho},
                     {QStringLiteral("N"), nota_entrada}});
        }
    });
}

// Brings the sum of the payment lines to the net value plus the occurrence, separately for each
// group of titles. The inner join leaves out lines without a payable title, so a settlement that
// has no titles comes through unchanged. It has to follow LancaAdiantamentosEFormas, whose lines
// it corrects.
void TF_FaturamentoDetalhe::CorrigeTitulos(const ContextoGravacao& c)
{
    // E2. The lines whose payable titles belong to the entry invoice ('A') or to its complement ('C').
    auto grupos = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ G.TIPO, SUM(G.VALOR) AS VALOR, MIN(G.TITULO) AS TITULO
  FROM (SELECT CASE WHEN T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA THEN 'A' ELSE 'C' END AS TIPO,
               P.VALOR, P.SEQUENCIAL_TITULO_PAGAR AS TITULO
          FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = P.ID_ACERTO
          JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR
         WHERE P.ID_ACERTO = :A
           AND T.SEQUENCIAL_NOTA_ENTRADA IN (A.SEQUENCIAL_NOTA_ENTRADA, A.SEQUENCIAL_NOTA_COMPLEMENTO)) G
 GROUP BY G.TIPO
 ORDER BY G.TIPO)"),
                       {{QStringLiteral("A"), c.acerto}});
    if (c.financeiro != 1)
        return;
    const double liquido = num(c.acertoLinha, "VALOR_LIQUIDO");
    const double ocorrencia = ::ValorOcorrencia(c.acerto);
    // Example: three lines of 33.33 percent on a net value of 1000 hold 333.30 each, 999.90
    // together. The difference is 0.10, and the line with the lowest title goes to 333.40. With an
    // occurrence of 50 the difference would be 50.10.
    for (grupos->First(); !grupos->Eof(); grupos->Next()) {
        // E3. The whole difference goes on the line of the group's lowest title.
        const double diferenca =
            ::Redonda(liquido - grupos->FieldByName(QStringLiteral("VALOR"))->AsFloat() + ocorrencia, 2);
        // Comparing with exactly 0 works because Redonda has already brought the difference to two
        // decimals, which turns a floating-point residue such as 0.0000001 into 0.
        if (diferenca == 0)
            continue;
        // The difference is added to the stored value, so a negative one lowers the line. A later
        // save with the same amounts then finds no difference left.
        executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = VALOR + :D "
                               "WHERE ID_ACERTO = :A AND SEQUENCIAL_TITULO_PAGAR = :T"),
                {{QStringLiteral("D"), diferenca},
                 {QStringLiteral("A"), c.acerto},
                 {QStringLiteral("T"), grupos->FieldByName(QStringLiteral("TITULO"))->Value()}});
    }
}

// Writes into ICMS_REC_ORIGEM the ICMS of the producer invoices' items plus the ICMS of their
// freight. The sum is worked out afresh and replaces the stored value, so repeated saves do not
// pile up.
void TF_FaturamentoDetalhe::CreditaIcmsProdutor(const ContextoGravacao& c)
{
    // F1. The producer invoices the settlement names are bound through the IN-list table.
    const QString nomeadas = c.acertoLinha.value(QStringLiteral("NOTA_FISCAL_PRODUTOR")).toString();
    // Kept apart from the list itself, because a field that names something without a valid number
    // must still restrict the search. For the items, "123, abc" credits invoice 123 alone, "abc"
    // credits none, and an empty field leaves the other conditions to decide.
    bool restringe = false;
    // Numbers left under this key by an earlier use would let invoices through that this
    // settlement does not name.
    LimpaClausulaIn(kClausulaNotasProdutor);
    for (const QString& parte : nomeadas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (parte.trimmed().isEmpty())
            continue;
        restringe = true;
        // A part that is no number names no invoice.
        bool numero = false;
        const double valor = parte.trimmed().toDouble(&numero);
        if (numero)
            InsereClausulaIn(kClausulaNotasProdutor, valor);
    }
    // With GERA_ICMS_NFP at 1 the items are limited to the producer invoices of this settlement.
    // Otherwise 0 is bound and the invoices of the whole order and property count. The freight sum
    // further down is limited to this settlement either way.
    const bool soDoAcerto = num(c.parametros, "GERA_ICMS_NFP") == 1;
    // An item counts only if its cattle species also appears in the entry invoice, so the
    // invoice's species items must be stored before this runs.
    const double icmsItens = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(I.VALOR_ICMS), 0)
  FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_NOTA_FISCAL_PRODUTOR = I.ID_NOTA_FISCAL_PRODUTOR
 WHERE N.ID_ORDEM_COMPRA_GADO = :O
   AND N.ID_PROPRIEDADE_RURAL = :P
   AND (:ACERTO = 0 OR N.ID_ACERTO = :ACERTO)
   AND I.ID_ESPECIE_GADO IN (SELECT E.ID_ESPECIE_GADO FROM TARVO_PEC.ITEM_ESPECIE_NOTA E
                              WHERE E.SEQUENCIAL_NOTA_ENTRADA = :N)
   AND (:RESTRINGE = 0 OR N.NUMERO_NOTA_FISCAL_PRODUTOR IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C
                                                             WHERE C.CHAVE = :CHAVE)))"),
                                           {{QStringLiteral("O"), c.ordem},
                                            {QStringLiteral("P"), c.propriedade},
                                            {QStringLiteral("ACERTO"), soDoAcerto ? c.acerto : 0.0},
                                            {QStringLiteral("N"), nota_entrada},
                                            {QStringLiteral("RESTRINGE"), restringe ? 1 : 0},
                                            {QStringLiteral("CHAVE"), kClausulaNotasProdutor}})
                                  .toDouble();
    // Only the query above needs the list. Emptying it at once keeps these numbers out of the next
    // use of the key.
    LimpaClausulaIn(kClausulaNotasProdutor);
    // F2.
    const double icmsFrete = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(VALOR_ICMS_FRETE_REC_ORIGEM), 0)
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR
 WHERE ID_ORDEM_COMPRA_GADO = :O AND ID_PROPRIEDADE_RURAL = :P AND ID_ACERTO = :A)"),
                                           {{QStringLiteral("O"), c.ordem},
                                            {QStringLiteral("P"), c.propriedade},
                                            {QStringLiteral("A"), c.acerto}})
                                  .toDouble();
    // F3. The mode is switched off again before any error goes on.
    executa(QStringLiteral(R"(BEGIN
  TARVO.PKG_RPL.ENABLE_REPLICATION_MODE;
  UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA SET ICMS_REC_ORIGEM = :ICMS WHERE SEQUENCIAL_NOTA_ENTRADA = :N;
  TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
EXCEPTION
  WHEN OTHERS THEN
    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
    RAISE;
END;)"),
            {{QStringLiteral("ICMS"), icmsItens + icmsFrete}, {QStringLiteral("N"), nota_entrada}});
}
