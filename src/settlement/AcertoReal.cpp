/*
 * Computes the amounts of a real settlement and writes the rows that depend on it. Lot values flow
 * from the price lines through CalculaLoteReal into the running totals of SomaLoteReal, from which
 * ValorBrutoReal picks the gross. Payment lines are first created by LancaFormasPagamentoReal with
 * both percentage and value, which lets TransfereAdiantamentosReal recompute the values later from
 * the percentage alone. The routines run several statements without starting or committing a
 * transaction, so the caller must hold one for them to stand or fall together.
 */
#include "settlement/AcertoReal.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <cmath>

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::executa;
using ordem_compra_detalhe::primeiroValor;

namespace {

double coluna(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->AsFloat();
}

} // namespace

// The unit decides the divisor: a price of 300 and a net weight of 1500 give 300 * 1500 / 15 =
// 30000 with '@', and 450000 with another unit. The cut applies to the sum, not to each line: two
// lines of 10.006 give 20.01. A lot without price lines gives 0.
ValoresLoteReal CalculaLoteReal(double lote, double empresa, double adiantamento)
{
    // Truncated, not rounded: the producer is paid the cents the price lines reach.
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3332*/ /*RULE+*/
       TRUNC(NVL(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
                     / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA), '@', 15, 1)), 0),
             2) AS VALOR
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
 WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE)"),
                  {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("ID_LOTE_ABATE"), lote}});
    ValoresLoteReal v;
    // The three amounts start equal; the advance is only carried along here, and SomaLoteReal
    // decides whether it lowers the net.
    v.valorBruto = v.subtotal = v.totalLiquido = coluna(*q, "VALOR");
    v.adiantamentos = adiantamento;
    return v;
}

TotaisReal SomaLoteReal(const TotaisReal& antes, const AdicaoLoteReal& a)
{
    // On a restart the earlier totals are ignored, so the result holds this lot alone.
    TotaisReal t = a.reinicia ? TotaisReal{} : antes;
    const ValoresLoteReal v = CalculaLoteReal(a.lote, a.empresa, a.adiantamentoParente);
    t.valor_bruto += v.valorBruto;
    t.subtotal += v.subtotal;
    // Assigned, not added: the figure comes from the list window and does not belong to the single
    // lot.
    t.adiantamento = v.adiantamentos;
    t.total_liquido += v.totalLiquido;
    // The ORDER BY makes the order's advance with the lowest ID decide for all of them. A value
    // that is absent converts to 0, which means no deduction.
    const QVariant deduz = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3332*/ NVL(DEDUZ_ACERTO_FINAL, 0)
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O ORDER BY ID_ADIANTAMENTO_COMPRA_GADO)"),
                                         {{QStringLiteral("O"), a.ordem}});
    if (deduz.toDouble() != 0)
        t.total_liquido -= t.adiantamento;
    // From zero totals, a lot of 10000 with an advance of 2000 to deduct and an expense of 150
    // ends with a net of 7850, while gross and subtotal stay at 10000.
    if (a.semLoteAoAbrir)
        t.total_liquido -= a.despesa;
    return t;
}

double ValorBrutoReal(const TotaisReal& t, const QString& tipoEntidade)
{
    // With a subtotal of 10000 and a net of 7850, type 'F' gets 10000 and the other types get
    // 7850.
    return tipoEntidade == QLatin1String("F") ? t.subtotal : t.total_liquido;
}

int LoteIntegralReal(double lote)
{
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3332*/ QUANTIDADE, QUANTIDADE_ACERTO
  FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L ORDER BY ID_LOTE_ABATE_PRECO)"),
                  {{QStringLiteral("L"), lote}});
    // Without this test a lot with no price line would be judged on fields of a row that does not
    // exist.
    if (q->IsEmpty())
        return 0;
    return coluna(*q, "QUANTIDADE") == coluna(*q, "QUANTIDADE_ACERTO") ? 1 : 0;
}

// The flag is read back from the price lines, so changes to QUANTIDADE_ACERTO must be in the
// database before this call. It is refreshed on removal too, since that can turn a whole lot into
// a partial one.
void GravaLoteReal(double acerto, double lote, bool removendo)
{
    executa(QStringLiteral("UPDATE /*PRG# 3332*/ TARVO_PEC.LOTE_ABATE SET INTEGRAL = :I WHERE ID_LOTE_ABATE = :L"),
            {{QStringLiteral("I"), LoteIntegralReal(lote)}, {QStringLiteral("L"), lote}});
    if (removendo)
        return;
    executa(QStringLiteral("INSERT /*PRG# 3332*/ INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "VALUES (:K, :A, :L)"),
            {{QStringLiteral("K"), ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_LOTE"))},
             {QStringLiteral("A"), acerto},
             {QStringLiteral("L"), lote}});
}

QDate DataFaturamentoReal(double empresa, const QVariant& dataAbate, const QDate& hoje)
{
    const QString forma = primeiroValor(QStringLiteral("SELECT /*PRG# 3323*/ FORMA_CALCULO_VENCIMENTO FROM "
                                                       "TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                        {{QStringLiteral("E"), empresa}})
                              .toString();
    // The slaughter date counts only when it is filled in; a missing one falls back to hoje even
    // under 'A'.
    if (forma == QLatin1String("A") && dataAbate.isValid() && !dataAbate.isNull())
        return dataAbate.toDate();
    return hoje;
}

int LancaFormasPagamentoReal(double acerto, double ordem, double valorLiquido, const QDate& faturamento)
{
    // Lines already present are left as they are, so repeating the call neither duplicates nor
    // overwrites them.
    if (primeiroValor(QStringLiteral("SELECT /*PRG# 3323*/ COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                     "WHERE ID_ACERTO = :A"),
                      {{QStringLiteral("A"), acerto}})
            .toInt() > 0)
        return 0;
    // Maturity is the billing day plus the form's days: 10 March with 30 days gives 9 April, and
    // empty days mature on the billing day itself. TRUNC drops any time of day.
    auto formas = abre(QStringLiteral(R"(SELECT /*PRG# 3323*/ F.CODIGO_FORMA_PAGAMENTO, F.PORCENTAGEM, FP.DIAS,
       TRUNC(:FATURAMENTO) + NVL(FP.DIAS, 0) AS VENCIMENTO
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
  JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO
 WHERE F.ID_ORDEM_COMPRA_GADO = :O
 ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"),
                       {{QStringLiteral("FATURAMENTO"), faturamento.startOfDay()}, {QStringLiteral("O"), ordem}});
    // This and the two configuration values do not depend on the payment form, so they are read
    // once before the loop.
    const QVariant especie = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3323*/ E.SEQUENCIAL_ESPECIE_TITULO
  FROM TARVO_FIN.ESPECIE_TITULO E
  JOIN TARVO_PEC.PARAMETROS P ON P.ESPECIE_NAO_CONTABILIZAR = E.SEQUENCIAL_ESPECIE_TITULO)"));
    const QVariant vista = BuscaValorConfig(QStringLiteral("EMPENHO_A_VISTA"));
    const QVariant prazo = BuscaValorConfig(QStringLiteral("EMPENHO_A_PRAZO"));
    int linhas = 0;
    for (formas->First(); !formas->Eof(); formas->Next()) {
        const double p = coluna(*formas, "PORCENTAGEM");
        // Empty days count as cash.
        const bool aVista = coluna(*formas, "DIAS") == 0;
        // A form with 40 percent of a net of 1000 is written with VALOR 400. The value is not
        // rounded here.
        executa(QStringLiteral(R"(INSERT /*PRG# 3323*/ INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO
       (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM,
        VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO)
VALUES (:K, :A, :F, :E, :D, :P, :V, :C, 'R'))"),
                {{QStringLiteral("K"), ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"))},
                 {QStringLiteral("A"), acerto},
                 {QStringLiteral("F"), formas->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->Value()},
                 {QStringLiteral("E"), especie},
                 {QStringLiteral("D"), formas->FieldByName(QStringLiteral("VENCIMENTO"))->Value()},
                 {QStringLiteral("P"), p},
                 {QStringLiteral("V"), p * valorLiquido / 100},
                 {QStringLiteral("C"), aVista ? vista : prazo}});
        ++linhas;
    }
    return linhas;
}

void TransfereAdiantamentosReal(double acerto, double ordem, double valorLiquido)
{
    // A staged key may stand for a payable title or for an advance. Rows of type 'FINANCEIRO' hold
    // a title; the others match the advance's title when it has one and its own ID when it has
    // not, and TITULO_PAGAR records which. NVL on TIPO keeps rows with an empty type in the second
    // half, as a plain <> would discard them. The key is compared as text, hence TO_CHAR.
    auto trabalho = abre(QStringLiteral(R"(SELECT /*PRG# 3323*/ T.ID_ADIANTAMENTO_COMPRA_GADO AS ADIANTAMENTO, T.CODIGO_EMPENHO,
       T.VALOR, 1 AS TITULO_PAGAR
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
 WHERE T.ID_ORDEM_COMPRA_GADO = :O AND T.TIPO = 'FINANCEIRO'
UNION ALL
SELECT T.ID_ADIANTAMENTO_COMPRA_GADO, T.CODIGO_EMPENHO, T.VALOR,
       CASE WHEN A.SEQUENCIAL_TITULO_PAGAR IS NULL THEN 0 ELSE 1 END
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
  JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
    ON TO_CHAR(NVL(A.SEQUENCIAL_TITULO_PAGAR, A.ID_ADIANTAMENTO_COMPRA_GADO)) = T.ID_ADIANTAMENTO_COMPRA_GADO
 WHERE T.ID_ORDEM_COMPRA_GADO = :O AND NVL(T.TIPO, ' ') <> 'FINANCEIRO')"),
                         {{QStringLiteral("O"), ordem}});
    for (trabalho->First(); !trabalho->Eof(); trabalho->Next()) {
        const QVariant chave = trabalho->FieldByName(QStringLiteral("ADIANTAMENTO"))->Value();
        const bool titulo = coluna(*trabalho, "TITULO_PAGAR") != 0;
        const QVariant empenho = trabalho->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
        // Exactly one of :T and :G receives the key and the other stays NULL. A CODIGO_EMPENHO of
        // 0 is stored as NULL, like an empty one.
        executa(QStringLiteral(R"(INSERT /*PRG# 3323*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
       (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_ACERTO, CODIGO_EMPENHO, VALOR,
        SEQUENCIAL_TITULO_PAGAR, ID_ADIANTAMENTO_COMPRA_GADO)
VALUES (:K, NULL, :A, :C, :V, :T, :G))"),
                {{QStringLiteral("K"), ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA"))},
                 {QStringLiteral("A"), acerto},
                 {QStringLiteral("C"), empenho.isNull() || empenho.toDouble() == 0 ? QVariant() : empenho},
                 {QStringLiteral("V"), trabalho->FieldByName(QStringLiteral("VALOR"))->Value()},
                 {QStringLiteral("T"), titulo ? chave : QVariant()},
                 {QStringLiteral("G"), titulo ? QVariant() : chave}});
    }
    // Must follow the loop, which reads its rows from this table. There is no filter by order.
    executa(QStringLiteral("DELETE /*PRG# 3323*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
    // Overwrites the value of each payment line: 40 percent of a net that has become 900 turns
    // into 360, whatever the line held before.
    executa(QStringLiteral("UPDATE /*PRG# 3323*/ TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = PERCENTAGEM * :L / 100 "
                           "WHERE ID_ACERTO = :A"),
            {{QStringLiteral("L"), valorLiquido}, {QStringLiteral("A"), acerto}});
}

bool TemAdiantamentosReal(double acerto)
{
    // Counts the rows that TransfereAdiantamentosReal wrote, so advances still in the staging
    // table do not count.
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3332*/ COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                                        "WHERE ID_ACERTO = :A"),
                         {{QStringLiteral("A"), acerto}})
               .toInt() > 0;
}

void ExcluiDependentesReal(double acerto)
{
    // A table name cannot be a bind variable, so it is put into the text from this fixed list. A
    // new table that hangs from the settlement by ID_ACERTO belongs here too. The settlement's own
    // row is left to the caller.
    for (const char* tabela : {"ACERTO_LOTE", "ACERTO_FORMA_PAGAMENTO", "OCORRENCIA_ACERTO", "ADIANTAMENTO_NOTA_ENTRADA"})
        executa(QStringLiteral("DELETE /*PRG# 3323*/ FROM TARVO_PEC.%1 WHERE ID_ACERTO = :A").arg(QLatin1String(tabela)),
                {{QStringLiteral("A"), acerto}});
}

double ValorLotesSemAdiantamentoReal(double acerto, double ordem, double empresa)
{
    // Differs from CalculaLoteReal in two ways: it rounds, so a sum of 1234.567 gives 1234.57
    // rather than 1234.56, and it takes only lines whose TIPO_PESO fits the order, 'V' when
    // PESO_MORTO is empty or 0 and 'M' otherwise. The order is joined just to supply that choice.
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3332*/ ROUND(NVL(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
         / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:E), '@', 15, 1)), 0), 2)
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :O
 WHERE AL.ID_ACERTO = :A
   AND P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M'))"),
                         {{QStringLiteral("E"), empresa}, {QStringLiteral("O"), ordem}, {QStringLiteral("A"), acerto}})
        .toDouble();
}

QString SqlEstadoReal()
{
    // EXISTS instead of a join keeps a property with several invoices to one row. The inner joins
    // mean that a property whose CEP or city is not registered gives no row.
    return QStringLiteral(R"(SELECT /*PRG# 3332*/ C.UF
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_FIN.CEP CP ON CP.CEP = P.CEP
  JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL))");
}

QString EstadoReal(const QVariant& propriedade)
{
    return primeiroValor(SqlEstadoReal(), {{QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade}}).toString().trimmed();
}
