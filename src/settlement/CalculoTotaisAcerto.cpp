/*
 * Computes what a cattle settlement pays for a lot: the Funrural rate, the invoice subtotal, the
 * bonuses and the net total. LeFonteAliquotaFunrural gathers the facts for the rate and
 * DecideAliquotaFunrural picks it without touching the database; the caller then hands the rate in
 * with the other inputs. CalculaTotaisAcerto counts the items that share the ICMS, prices the
 * lots, works out the bonuses and feeds those results into a last query that assembles the totals.
 * Most of the arithmetic is in SQL texts built by nesting smaller ones, so a change to an inner
 * text reaches the subtotal and the bonus base alike. Nothing is kept between calls except what is
 * in the database.
 */
#include "settlement/CalculoTotaisAcerto.h"

#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::primeiroValor;

namespace {

// The placeholder takes Física or Jurídica, naming the company rate that has to be filled in.
const QString kMensagemAliquota =
    QStringLiteral("ATENÇÃO: Informar a Alíquota Funrural Pessoa %1 no cadastro de Parâmetro Compra de Gado.");

// A query without rows reads as 0, so callers can copy figures without testing for a result first.
// Only the row the query stands on is read, which makes the ORDER BY of the queries with several
// rows decide the figure.
double valor(const db::Query& q, const char* campo)
{
    return q.IsEmpty() ? 0 : q.FieldByName(QLatin1String(campo))->AsFloat();
}

// Price lines of the lots to price, per lot and invoice species, with what the subtotal
// needs of their order and state. :LOTES_ACERTO 1 takes the settlement's lots besides the lot.
const char* const kLinhasPreco = R"(SELECT P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO) AS ESPECIE,
       SUM(P.QUANTIDADE) AS QUANTIDADE_ABATIDA, SUM(P.QUANTIDADE_ACERTO) AS QUANTIDADE,
       SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
           / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA), '@', 15, 1)) AS VALOR,
       MAX(NVL(O.FUNRURAL_LIVRE, 0)) AS FUNRURAL_LIVRE,
       MAX(CASE WHEN TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(O.ID_ORDEM_COMPRA_GADO) <> 0
                THEN NVL(:ADIANTAMENTO_ICMS, 0) ELSE 0 END) AS ICMS,
       MAX((SELECT NVL(SUM(I.QUANTIDADE), 0) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I
              JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_NOTA_FISCAL_PRODUTOR = I.ID_NOTA_FISCAL_PRODUTOR
             WHERE N.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) AS ITENS_NFP,
       MAX(NVL(ES.CODIGO_REGIAO_UF, ' ')) AS REGIAO
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_MAT.ESTADO ES ON ES.UF = :UF
 WHERE P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M')
   AND P.PESO > 0
   AND (P.ID_LOTE_ABATE = :ID_LOTE_ABATE
        OR (:LOTES_ACERTO = 1 AND P.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL
                                                       WHERE AL.ID_ACERTO = :ID_ACERTO)))
 GROUP BY P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO))";

// Each lot and species as the invoice prices it: a Funrural-free order grossed up and the heads on
// the invoice with their unit value.
QString cabecasNota()
{
    // SITUACAO 1 bills the settled heads, otherwise those still to settle. With 50 slaughtered, 30
    // settled and a value of 6000, that is 30 heads at 200 or 20 heads at 300. Grossing up makes
    // the value what remains after the Funrural: 9850 at 1.5 percent becomes 10000. Outside SP the
    // ICMS joins the base and is then taken off: 9800 with ICMS 50 gives 10000 - 50 = 9950. A
    // Funrural-free order without producer-invoice items yields NULL, which the sums further out
    // skip.
    return QStringLiteral(R"(SELECT A.*, DECODE(:SITUACAO, 1, A.QUANTIDADE, A.QUANTIDADE_ABATIDA - A.QUANTIDADE) AS CABECAS,
       CASE WHEN A.QUANTIDADE = 0 THEN 0
            WHEN :SITUACAO = 1 THEN A.SUBTOTAL_LOTE / A.QUANTIDADE
            WHEN A.QUANTIDADE_ABATIDA - A.QUANTIDADE <> 0 THEN A.SUBTOTAL_LOTE / (A.QUANTIDADE_ABATIDA - A.QUANTIDADE)
            ELSE 0 END AS UNITARIO
  FROM (SELECT X.*,
               CASE WHEN X.FUNRURAL_LIVRE = 1 THEN
                    CASE WHEN X.ITENS_NFP > 0 THEN
                         CASE WHEN :UF = 'SP' THEN X.VALOR / (100 - :ALIQUOTA_FUNRURAL) * 100
                              ELSE (X.VALOR + X.ICMS) / (100 - :ALIQUOTA_FUNRURAL) * 100 - X.ICMS END
                    END
                    ELSE X.VALOR END AS SUBTOTAL_LOTE
          FROM ()") +
           QString::fromUtf8(kLinhasPreco) + QStringLiteral(") X) A");
}

// ... with its share of the accessory expenses taken off (none when the lines are worth nothing).
QString linhasNota()
{
    // The same text goes in twice, once for the lines and once for their total, so both must come
    // from the same filter and parameters or the shares would not add up to the expense.
    const QString cabecas = cabecasNota();
    // The expense is split in proportion to line value: lines of 6000 and 4000 with an expense of
    // 500 lose 300 and 200, leaving 5700 and 3800. The test on TOTAL avoids a division by zero.
    return QStringLiteral(R"(SELECT C.*, C.LINHA - CASE WHEN T.TOTAL = 0 THEN 0 ELSE C.LINHA / T.TOTAL * :DESPESA END AS SUBTOTAL
  FROM (SELECT B.*, B.CABECAS * B.UNITARIO AS LINHA FROM ()") +
           cabecas + QStringLiteral(R"() B) C
 CROSS JOIN (SELECT NVL(SUM(B2.CABECAS * B2.UNITARIO), 0) AS TOTAL FROM ()") +
           cabecas + QStringLiteral(") B2) T");
}

// The settlement's returns, when they add to the invoice.
const char* const kDevolucoes = R"(SELECT NVL(SUM(D.QUANTIDADE * D.VALOR_UNITARIO), 0) AS SUBTOTAL_NOTA, 0 AS SUBTOTAL_SEM_ADIANTA,
       NVL(SUM(D.QUANTIDADE), 0) AS CABECAS_LOTE, NVL(SUM(D.QUANTIDADE), 0) AS CABECAS_NOTA, 0 AS FUNRURAL
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = D.ID_ACERTO
  JOIN TARVO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE D.ID_ACERTO = :ID_ACERTO
   AND NVL(A.ACERTO_PESSOA_JURIDICA, 0) = 0
   AND NVL(PA.SOMA_DEVOLUCAO_NOTA_ENTRADA, 0) = 1)";

// Three sources are added up: lines priced per lot and species, the returns, and lines grouped by
// unit value. RATEAR_ITENS_VALOR_UN is 0 for the first and 1 for the last, so the two pricings
// cannot both count the same lots. The incentive is added once, outside the union. The unit-value
// part has no ICMS share and ignores SITUACAO, so its two subtotals are equal.
QString sqlCalculaSubTotal()
{
    // Each line carries the whole ICMS amount, and dividing by QUANTIDADE_ITEM turns it into a
    // share. A line of 10000 with ICMS 200 over 2 items has a base of 10100; at 1.5 percent
    // SUBTOTAL_NOTA gets 9948.50, the subtotal without ICMS 9850.00, and the Funrural is 10100 -
    // 9948.50 = 151.50. Rounding is per species, so changing the grouping can move cents.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(T.SUBTOTAL_NOTA), 0) + NVL(:VALOR_INCENTIVO, 0) AS SUBTOTAL_NOTA,
       NVL(SUM(T.SUBTOTAL_SEM_ADIANTA), 0) + NVL(:VALOR_INCENTIVO, 0) AS "subtotalSemAdianta",
       NVL(SUM(T.CABECAS_LOTE), 0) AS QUANTIDADE_CABECAS_LOTE, NVL(SUM(T.CABECAS_NOTA), 0) AS QUANTIDADE_CABECAS_NOTA,
       NVL(SUM(T.FUNRURAL), 0) AS FUNRURAL
  FROM (SELECT SUM(E.SUBTOTAL_ESPECIE) AS SUBTOTAL_NOTA, SUM(E.SEM_ICMS) AS SUBTOTAL_SEM_ADIANTA,
               SUM(E.CABECAS_LOTE) AS CABECAS_LOTE, SUM(E.CABECAS_NOTA) AS CABECAS_NOTA,
               SUM(E.BRUTO) - SUM(E.SUBTOTAL_ESPECIE) AS FUNRURAL
          FROM (SELECT D.ESPECIE, ROUND(SUM(D.BASE - D.BASE * D.R / 100), 2) AS SUBTOTAL_ESPECIE,
                       ROUND(SUM(D.SUBTOTAL - D.SUBTOTAL * D.R / 100), 2) AS SEM_ICMS,
                       ROUND(SUM(D.BASE), 2) AS BRUTO, SUM(D.QUANTIDADE_ABATIDA) AS CABECAS_LOTE,
                       SUM(D.CABECAS) AS CABECAS_NOTA
                  FROM (SELECT N.*, N.SUBTOTAL + CASE WHEN N.REGIAO = 'DE' THEN 0 ELSE N.ICMS / :QUANTIDADE_ITEM END AS BASE,
                               CASE WHEN N.FUNRURAL_LIVRE = 0 THEN :ALIQUOTA_FUNRURAL ELSE 0 END AS R
                          FROM ()") +
           linhasNota() + QStringLiteral(R"() N
                         WHERE :RATEAR_ITENS_VALOR_UN = 0) D
                 GROUP BY D.ESPECIE) E
        UNION ALL
        )") + QString::fromUtf8(kDevolucoes) +
           QStringLiteral(R"(
        UNION ALL
        SELECT SUM(V.VALOR) - ROUND(SUM(V.FUNRURAL), 2), SUM(V.VALOR) - ROUND(SUM(V.FUNRURAL), 2),
               SUM(V.QUANTIDADE_ABATIDA), SUM(V.QUANTIDADE), ROUND(SUM(V.FUNRURAL), 2)
          FROM (SELECT U.ID_LOTE_ABATE, U.ESPECIE, SUM(U.VALOR) AS VALOR,
                       CASE WHEN MAX(U.FUNRURAL_LIVRE) = 1 THEN 0 ELSE :ALIQUOTA_FUNRURAL / 100 * SUM(U.VALOR) END AS FUNRURAL,
                       SUM(U.QUANTIDADE_ABATIDA) AS QUANTIDADE_ABATIDA, SUM(U.QUANTIDADE) AS QUANTIDADE
                  FROM (SELECT P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO) AS ESPECIE,
                               ROUND(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
                                         / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA),
                                                  '@', 15, 1)), 2) AS VALOR,
                               MAX(NVL(O.FUNRURAL_LIVRE, 0)) AS FUNRURAL_LIVRE,
                               SUM(P.QUANTIDADE) AS QUANTIDADE_ABATIDA, SUM(P.QUANTIDADE_ACERTO) AS QUANTIDADE
                          FROM TARVO_PEC.LOTE_ABATE_PRECO P
                          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
                          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP
                            ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
                         WHERE :RATEAR_ITENS_VALOR_UN = 1
                           AND P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M')
                           AND P.PESO > 0
                           AND (P.ID_LOTE_ABATE = :ID_LOTE_ABATE
                                OR P.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL
                                                        WHERE AL.ID_ACERTO = :ID_ACERTO))
                         GROUP BY P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO), P.VALOR_UNITARIO) U
                 GROUP BY U.ID_LOTE_ABATE, U.ESPECIE) V) T)");
}

// The lot alone, its Funrural rounded per lot and species (the ICMS share only in its base).
QString sqlCalculaSubTotalBonus()
{
    // With a subtotal of 10000, ICMS 200 over 2 items and a rate of 1.5, the result is 10000 -
    // 10100 * 1.5 / 100 = 9848.50. A lot already linked to the settlement is filtered out, which
    // leaves just the returns in the sum.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(T.SUBTOTAL_NOTA), 0) AS SUBTOTAL_NOTA
  FROM (SELECT SUM(ROUND(N.SUBTOTAL - (N.SUBTOTAL + CASE WHEN N.REGIAO = 'DE' THEN 0 ELSE N.ICMS / :QUANTIDADE_ITEM END)
                         * CASE WHEN N.FUNRURAL_LIVRE = 0 THEN :ALIQUOTA_FUNRURAL ELSE 0 END / 100, 2)) AS SUBTOTAL_NOTA
          FROM ()") +
           linhasNota() + QStringLiteral(R"() N
         WHERE NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                            WHERE AL.ID_ACERTO = :ID_ACERTO AND AL.ID_LOTE_ABATE = :ID_LOTE_ABATE)
        UNION ALL
        SELECT R.SUBTOTAL_NOTA FROM ()") +
           QString::fromUtf8(kDevolucoes) + QStringLiteral(R"() R) T)");
}

// Counts distinct pairs of lot and species: a lot with two species plus a settlement lot with one
// gives 3. The filter matches the one that prices the lots except that it omits PESO > 0, so
// whenever a line is priced the count is at least 1 and the ICMS division has a divisor. Keep the
// two filters in step.
const char* const kQuantidadeItens = R"(SELECT /*PRG# 3331*/ COUNT(*) AS QUANTIDADE_ITEM
  FROM (SELECT DISTINCT P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO) AS ESPECIE
          FROM TARVO_PEC.LOTE_ABATE_PRECO P
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
         WHERE P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M')
           AND (P.ID_LOTE_ABATE = :ID_LOTE_ABATE
                OR P.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL
                                        WHERE AL.ID_ACERTO = :ID_ACERTO))) X)";

// Each percentage is rounded to the cent before the amounts are added: on 10000, loyalty 1 percent
// and UE 0.5 percent give 100 + 50 when the lot has HABILITADO_UE. The subquery X carries over the
// bonuses already stored in the settlement if it holds another lot, even when this order is not in
// the programme. Its MAX returns one row also without a settlement, so the cross join does not
// drop the lot. Several bonus rows give several results, and the reader takes the first by id.
const char* const kBonus = R"(SELECT /*PRG# 3331*/
       CASE WHEN NVL(O.PARTICIPA_PROGRAMA_BONUS, 0) = 1
            THEN ROUND(:VALOR_BRUTO_NOTA * NVL(B.BONUS_FIDELIDADE, 0) / 100, 2)
                 + CASE WHEN NVL(L.HABILITADO_UE, 0) = 1 THEN ROUND(:VALOR_BRUTO_NOTA * NVL(BL.BONUS_UE, 0) / 100, 2)
                        ELSE 0 END
            ELSE 0 END + X.FIDELIDADE AS BONUS_FIDELIDADE,
       CASE WHEN NVL(O.PARTICIPA_PROGRAMA_BONUS, 0) = 1
            THEN ROUND(:VALOR_BRUTO_NOTA * NVL(BL.BONUS_PESO, 0) / 100, 2)
                 + ROUND(:VALOR_BRUTO_NOTA * NVL(BL.BONUS_ACABAMENTO, 0) / 100, 2)
                 + ROUND(:VALOR_BRUTO_NOTA * NVL(BL.BONUS_IDADE, 0) / 100, 2)
            ELSE 0 END + X.QUALIDADE AS BONUS_QUALIDADE,
       CASE WHEN NVL(O.PARTICIPA_PROGRAMA_BONUS, 0) = 1 THEN NVL(B.BONUS_FIDELIDADE, 0) + NVL(BL.BONUS_UE, 0)
            ELSE 0 END AS PERC_BONUS_FIDELIDADE,
       CASE WHEN NVL(O.PARTICIPA_PROGRAMA_BONUS, 0) = 1
            THEN NVL(BL.BONUS_PESO, 0) + NVL(BL.BONUS_ACABAMENTO, 0) + NVL(BL.BONUS_IDADE, 0)
            ELSE 0 END AS PERC_BONUS_QUALIDADE
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.BONUS_PECUARISTA B ON B.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.BONUS_PECUARISTA_LOTE BL ON BL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
 CROSS JOIN (SELECT NVL(MAX(CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                                               WHERE AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE <> :ID_LOTE_ABATE)
                                 THEN NVL(A.VALOR_BONUS_FIDELIDADE, 0) ELSE 0 END), 0) AS FIDELIDADE,
                    NVL(MAX(CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                                               WHERE AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE <> :ID_LOTE_ABATE)
                                 THEN NVL(A.VALOR_BONUS_QUALIDADE, 0) ELSE 0 END), 0) AS QUALIDADE
               FROM TARVO_PEC.ACERTO A WHERE A.ID_ACERTO = :ID_ACERTO) X
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE
 ORDER BY B.ID_BONUS_PECUARISTA, BL.ID_BONUS_PECUARISTA_LOTE)";

// The lot's gross value by species and weight type; in the company's state the producer invoices'
// ICMS of origin is added when the order prints accessory expenses (Q_CalculaAcerto), outside it
// the ICMS is already in the items (Q_ForaDoEstado).
QString sqlValorAcerto(bool foraDoEstado)
{
    const QString icms =
        foraDoEstado ? QStringLiteral("0") : QStringLiteral(R"(CASE WHEN :FORA_ESTADO = 1
                 AND TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(O.ID_ORDEM_COMPRA_GADO) <> 0
                THEN NVL(SUM(NF.VALOR_ICMS), 0) ELSE 0 END)");
    const QString frete =
        foraDoEstado ? QStringLiteral("0") : QStringLiteral(R"(CASE WHEN :FORA_ESTADO = 1
                 AND TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(O.ID_ORDEM_COMPRA_GADO) <> 0
                THEN NVL(SUM(NF.VALOR_ICMS_FRETE_REC_ORIGEM), 0) ELSE 0 END)");
    // The incentive is a term of its own in the in-state text and a literal 0 out of state, where
    // the parameter does not exist; the code that binds the parameters has to follow the same
    // split.
    const QString incentivo = foraDoEstado ? QStringLiteral("0") : QStringLiteral("NVL(:VALOR_INCENTIVO, 0)");
    // An ID_ACERTO of 0 works as a switch that takes the order's producer invoices whatever their
    // settlement; another value keeps just that settlement's.
    const QString notas = foraDoEstado
                              ? QStringLiteral("NF.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND (:ID_ACERTO = 0 "
                                               "OR NF.ID_ACERTO = :ID_ACERTO)")
                              : QStringLiteral("NF.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO");
    // The four texts are replaced in one pass, so a percent sign inside one is not expanded again.
    // The result has a row per ICMS rate of the producer invoices, lowest first, and none when no
    // producer invoice matches the join. Advances are listed but not deducted: a subtotal of 9850
    // with bonuses of 100 and 50 gives a Total Liquido of 10000.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ VB.VALOR + %1 AS "Valor Bruto", %2 AS "ICMS Origem",
       %3 AS "ICMS Frete", NF.ALIQUOTA_ICMS, TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(L.ID_LOTE_ABATE) AS NFP,
       :SUBTOTAL_NOTA + %1 AS "Subtotal_Nota", :SUBTOTAL_NOTA + %1 + %2 + %3 AS "Subtotal",
       :ADIANTAMENTO AS "Adiantamentos", :FUNRURAL AS "Desconto", :BONUS_FIDELIDADE AS BONUS_FIDELIDADE,
       :BONUS_QUALIDADE AS BONUS_QUALIDADE,
       :SUBTOTAL_NOTA + %1 + %2 + %3 + :BONUS_FIDELIDADE + :BONUS_QUALIDADE AS "Total Liquido"
  FROM TARVO_PEC.LOTE_ABATE L
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR NF ON %4
 CROSS JOIN (SELECT NVL(SUM(G.VALOR), 0) AS VALOR
               FROM (SELECT ROUND(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
                                      / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA),
                                               '@', 15, 1)), 2) AS VALOR
                       FROM TARVO_PEC.LOTE_ABATE_PRECO P
                       JOIN TARVO_PEC.LOTE_ABATE L2 ON L2.ID_LOTE_ABATE = P.ID_LOTE_ABATE
                       JOIN TARVO_PEC.ORDEM_COMPRA_GADO O2 ON O2.ID_ORDEM_COMPRA_GADO = L2.ID_ORDEM_COMPRA_GADO
                       LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP
                         ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
                      WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
                        AND P.TIPO_PESO = DECODE(NVL(O2.PESO_MORTO, 0), 0, 'V', 'M')
                      GROUP BY NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO), P.TIPO_PESO) G) VB
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE
 GROUP BY NF.ALIQUOTA_ICMS, VB.VALOR, O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE
 ORDER BY NF.ALIQUOTA_ICMS)")
        .arg(incentivo, icms, frete, notas);
}

// lotesAcerto: the settlement's lots priced with the lot, or the lot alone.
void parametrosSubtotal(db::Query& q, const EntradaSubtotal& e, bool rateiaValorUnitario, bool lotesAcerto = true)
{
    // The names set without a test occur in both the subtotal and the bonus text, so a parameter
    // removed from one of them needs a test like those below.
    auto p = [&q](const char* nome) { return q.ParamByName(QLatin1String(nome)); };
    p("ID_LOTE_ABATE")->AsFloat = e.lote;
    p("ALIQUOTA_FUNRURAL")->AsFloat = e.aliquota;
    p("SITUACAO")->AsInteger = e.situacao;
    p("DESPESA")->AsFloat = e.despesa;
    p("UF")->AsString = e.uf;
    p("ADIANTAMENTO_ICMS")->AsFloat = e.adiantamentoIcms;
    p("QUANTIDADE_ITEM")->AsFloat = e.quantidadeItem;
    p("ID_ACERTO")->AsFloat = e.acerto;
    p("CODIGO_EMPRESA")->AsFloat = e.empresa;
    // At 0 the per-species pricing is limited to the lot itself. The unit-value part of the
    // subtotal does not look at this switch and takes the settlement's lots too.
    p("LOTES_ACERTO")->AsInteger = lotesAcerto ? 1 : 0;
    // The bonus text has neither the incentive nor the unit-value switch, hence the lookup before
    // setting them.
    if (q.FindParam(QStringLiteral("VALOR_INCENTIVO")))
        p("VALOR_INCENTIVO")->AsFloat = e.incentivo;
    if (q.FindParam(QStringLiteral("RATEAR_ITENS_VALOR_UN")))
        p("RATEAR_ITENS_VALOR_UN")->AsInteger = rateiaValorUnitario ? 1 : 0;
}

// coluna is pasted into the statement because a column expression cannot be bound; callers pass
// fixed expressions such as an NVL around a column.
QVariant parametroCompra(double empresa, const char* coluna)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ %1 FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E")
                             .arg(QLatin1String(coluna)),
                         {{QStringLiteral("E"), empresa}});
}

} // namespace

// The tests run from strongest to weakest and the first that applies ends the search. The result
// is a rate in percent, 0 where none is due, or a refusal text; as a refusal leaves the rate
// untouched, recusa has to be read first.
AliquotaFunruralDecidida DecideAliquotaFunrural(const FonteAliquotaFunrural& f)
{
    AliquotaFunruralDecidida r;
    auto daEmpresa = [&r](const QVariant& taxa, const char* pessoa) {
        // An unset company rate is refused instead of read as 0, which would quietly settle
        // without Funrural.
        if (taxa.isNull())
            r.recusa = kMensagemAliquota.arg(QString::fromUtf8(pessoa));
        else
            r.aliquota = taxa.toDouble();
    };
    // Comes before the company's settings, so an order free of Funrural cannot be refused for a
    // missing rate.
    if (f.funruralLivre)
        return r;
    if (f.utilizaAliquotaDesconto) {
        // With the discount option on, an entity that has no producer record pays no Funrural.
        if (!f.pecuaristaEncontrado)
            return r;
        // An empty incidence counts the same as R: both use the company's rate for the kind of
        // person, and here a type other than F takes the Jurídica rate.
        if (f.incidencia.isEmpty() || f.incidencia == QLatin1String("R")) {
            if (f.tipoEntidade == QLatin1String("F"))
                daEmpresa(f.funruralPessoaFisica, "Física");
            else
                daEmpresa(f.funruralPessoaJuridica, "Jurídica");
        } else {
            // Other incidences use the producer's own rate. An unset one converts to 0 and, unlike
            // the company rates, raises no refusal.
            r.aliquota = f.aliquotaPecuarista.toDouble();
        }
        return r;
    }
    // Without the discount option only type F goes on; other types end with 0 and no refusal.
    if (f.tipoEntidade != QLatin1String("F"))
        return r;
    // An existing settlement keeps the rate it was stored with, so reopening it after a change of
    // the company's setting does not alter its figures.
    if (!f.acertoNovo) {
        r.aliquota = f.aliquotaAcerto;
        return r;
    }
    // This choice replaces the company rate with a fixed 2.3 percent, and therefore works even
    // when that rate is not set.
    if (f.utilizar23) {
        r.aliquota = 2.3;
        return r;
    }
    daEmpresa(f.funruralPessoaFisica, "Física");
    return r;
}

// Fills what the database knows. Whether the settlement is new, its stored rate and the 2.3 choice
// are not set here, so the caller has to supply them before calling DecideAliquotaFunrural.
FonteAliquotaFunrural LeFonteAliquotaFunrural(double empresa, const QVariant& codigoEntidade, double ordem)
{
    FonteAliquotaFunrural f;
    auto parametros = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(UTILIZA_ALIQUOTA_DESCONTO, 0) AS UTILIZA,
       FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA
  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                           {{QStringLiteral("E"), empresa}});
    if (!parametros->IsEmpty()) {
        f.utilizaAliquotaDesconto = parametros->FieldByName(QStringLiteral("UTILIZA"))->AsFloat() != 0;
        // Kept as variants so that an unset rate reaches the decision as null and can be told from
        // a real 0.
        f.funruralPessoaFisica = parametros->FieldByName(QStringLiteral("FUNRURAL_PESSOA_FISICA"))->Value();
        f.funruralPessoaJuridica = parametros->FieldByName(QStringLiteral("FUNRURAL_PESSOA_JURIDICA"))->Value();
    }
    auto entidade = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ E.TIPO_ENTIDADE, PC.ID_ENTIDADE AS PECUARISTA,
       PC.INCIDENCIA_FUNRURAL, PC.ALIQUOTA_FUNRURAL
  FROM TARVO_VEN.ENTIDADE E
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :C)"),
                         {{QStringLiteral("C"), codigoEntidade}});
    if (!entidade->IsEmpty()) {
        f.tipoEntidade = entidade->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString();
        // The producer table is outer-joined, so a null id means that the entity exists without a
        // producer record.
        f.pecuaristaEncontrado = !entidade->FieldByName(QStringLiteral("PECUARISTA"))->IsNull();
        f.incidencia = entidade->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"))->AsString();
        f.aliquotaPecuarista = entidade->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->Value();
    }
    f.funruralLivre = primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ NVL(FUNRURAL_LIVRE, 0) FROM "
                                                   "TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O"),
                                    {{QStringLiteral("O"), ordem}})
                          .toDouble() == 1;
    return f;
}

// Gives out the same text that QuantidadeItens runs, so that a caller running it itself gets the
// same count.
QString SqlQuantidadeItens()
{
    return QString::fromUtf8(kQuantidadeItens);
}

// The count is the divisor for the ICMS share, so it has to be put into
// EntradaSubtotal::quantidadeItem before the subtotal or the bonus base is calculated.
double QuantidadeItens(double acerto, double lote)
{
    return primeiroValor(QString::fromUtf8(kQuantidadeItens),
                         {{QStringLiteral("ID_ACERTO"), acerto}, {QStringLiteral("ID_LOTE_ABATE"), lote}})
        .toDouble();
}

// The caller prepares e completely, quantidadeItem included; the one thing looked up here is the
// company's way of grouping items. The outer query is a plain aggregate and returns one row even
// when no lot is priced, giving the incentive alone as subtotal.
SubtotalNota CalculaSubTotal(const EntradaSubtotal& e)
{
    db::Query q;
    q.SQL = sqlCalculaSubTotal();
    // The per-item part runs where the company groups the invoice items by unit value.
    parametrosSubtotal(q, e, parametroCompra(e.empresa, "NVL(AGRUPAR_ITENS_VALOR_UNITARIO, 0)").toDouble() == 1);
    q.Open();
    SubtotalNota s;
    s.subtotal_nota = valor(q, "SUBTOTAL_NOTA");
    s.subtotalSemAdianta = valor(q, "subtotalSemAdianta");
    s.quantidade_cabecas_lote = valor(q, "QUANTIDADE_CABECAS_LOTE");
    s.quantidade_cabecas_nota = valor(q, "QUANTIDADE_CABECAS_NOTA");
    s.funrural = valor(q, "FUNRURAL");
    return s;
}

// The last false prices the lot without the settlement's other lots. The unit-value flag before it
// has no effect, since this text has no such parameter.
double SubTotalBonus(const EntradaSubtotal& e)
{
    db::Query q;
    q.SQL = sqlCalculaSubTotalBonus();
    parametrosSubtotal(q, e, false, false);
    q.Open();
    return valor(q, "SUBTOTAL_NOTA");
}

// valorBrutoNota is the base for the percentages; bonusDoLote passes the result of SubTotalBonus.
// An unknown lot gives encontrado false and zeros.
BonusLote CalculaBonus(double lote, double valorBrutoNota, double acerto)
{
    auto q = abre(QString::fromUtf8(kBonus), {{QStringLiteral("ID_LOTE_ABATE"), lote},
                                              {QStringLiteral("VALOR_BRUTO_NOTA"), valorBrutoNota},
                                              {QStringLiteral("ID_ACERTO"), acerto}});
    BonusLote b;
    b.encontrado = !q->IsEmpty();
    b.bonus_fidelidade = valor(*q, "BONUS_FIDELIDADE");
    b.bonus_qualidade = valor(*q, "BONUS_QUALIDADE");
    b.perc_bonus_fidelidade = valor(*q, "PERC_BONUS_FIDELIDADE");
    b.perc_bonus_qualidade = valor(*q, "PERC_BONUS_QUALIDADE");
    return b;
}

namespace {

// Holds the first row of the sqlValorAcerto query. Its fields stay 0 when that query returns
// nothing.
struct ValorDoAcerto
{
    double valorBruto = 0;
    double icmsOrigem = 0;
    double subtotalNota = 0;
    double subtotal = 0;
    // The Funrural passed into the query, returned as a column.
    double desconto = 0;
    double adiantamentos = 0;
    double totalLiquido = 0;
    double bonusFidelidade = 0;
    double bonusQualidade = 0;
};

// The subtotal, Funrural, advances and bonuses go in as parameters and come back in the same row
// as the values read from the tables. When that row is missing, these figures therefore read 0
// too, although they were known before the call.
ValorDoAcerto valorDoAcerto(const EntradaTotaisAcerto& e, bool foraDoEstado, double subtotalNota, double funrural,
                            const BonusLote& bonus)
{
    db::Query q;
    // The text chosen here decides which parameters exist, so the branch below has to test the
    // same flag.
    q.SQL = sqlValorAcerto(foraDoEstado);
    auto p = [&q](const char* nome) { return q.ParamByName(QLatin1String(nome)); };
    p("ID_LOTE_ABATE")->AsFloat = e.lote;
    p("CODIGO_EMPRESA")->AsFloat = e.empresa;
    p("SUBTOTAL_NOTA")->AsFloat = subtotalNota;
    p("FUNRURAL")->AsFloat = funrural;
    // The settlement's advance and the purchase advance travel as one sum from here on;
    // CalculaTotaisAcerto deducts that sum or nothing.
    p("ADIANTAMENTO")->AsFloat = e.adiantamento + e.adiantamentoCompra;
    p("BONUS_FIDELIDADE")->AsFloat = bonus.bonus_fidelidade;
    p("BONUS_QUALIDADE")->AsFloat = bonus.bonus_qualidade;
    if (foraDoEstado) {
        // The producer invoices are narrowed to this settlement only when the company has
        // GERA_ICMS_NFP at 1 and the settlement is not for a legal person; the 0 passed otherwise
        // takes those of the whole order.
        const bool notasDoAcerto =
            parametroCompra(e.empresa, "NVL(GERA_ICMS_NFP, 0)").toDouble() == 1 && !e.pessoaJuridica;
        p("ID_ACERTO")->AsFloat = notasDoAcerto ? e.acerto : 0;
    } else {
        // The incentive is already inside the subtotal that CalculaSubTotal returned, so passing
        // its amount here would count it twice.
        p("VALOR_INCENTIVO")->AsFloat = 0;
        p("FORA_ESTADO")->AsInteger = e.ufPropriedade != e.ufEmpresa ? 1 : 0;
    }
    q.Open();
    ValorDoAcerto v;
    v.valorBruto = valor(q, "Valor Bruto");
    v.icmsOrigem = valor(q, "ICMS Origem");
    v.subtotalNota = valor(q, "Subtotal_Nota");
    v.subtotal = valor(q, "Subtotal");
    v.desconto = valor(q, "Desconto");
    v.adiantamentos = valor(q, "Adiantamentos");
    v.totalLiquido = valor(q, "Total Liquido");
    v.bonusFidelidade = valor(q, "BONUS_FIDELIDADE");
    v.bonusQualidade = valor(q, "BONUS_QUALIDADE");
    return v;
}

// The bonuses of the lot where the company runs the bonus programme, on the lot's subtotal
// without the incentive; none elsewhere.
BonusLote bonusDoLote(const EntradaSubtotal& s)
{
    // A company without the programme leaves before the bonus query, so the bonuses stored in the
    // settlement are not carried over for it either.
    if (primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(PROGRAMA_BONUS, 0) FROM "
                                     "TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :E"),
                      {{QStringLiteral("E"), s.empresa}})
            .toDouble() != 1)
        return {};
    // Works on a copy, so the caller's input keeps its incentive.
    EntradaSubtotal semIncentivo = s;
    semIncentivo.incentivo = 0;
    return CalculaBonus(s.lote, SubTotalBonus(semIncentivo), s.acerto);
}

// The order's first advance by id decides for all of them; an order without advances gives false.
bool deduzAdiantamentoDaOrdem(double ordem)
{
    auto q = abre(QStringLiteral("SELECT /*PRG# 3331*/ NVL(DEDUZ_ACERTO_FINAL, 0) AS DEDUZ FROM "
                                 "TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O "
                                 "ORDER BY ID_ADIANTAMENTO_COMPRA_GADO"),
                  {{QStringLiteral("O"), ordem}});
    return !q->IsEmpty() && q->Fields(0)->AsFloat() != 0;
}

} // namespace

// The steps depend on each other: the lot's state and the item count feed the subtotal, and the
// subtotal, Funrural and bonuses feed the final query. The Funrural rate is taken from e as given
// and is not decided again here.
TotaisAcerto CalculaTotaisAcerto(const EntradaTotaisAcerto& e)
{
    TotaisAcerto t;
    t.incentivo = e.incentivo;
    auto situacao = abre(QStringLiteral("SELECT /*PRG# 3321*/ ID_LOTE_ABATE, INTEGRAL FROM TARVO_PEC.LOTE_ABATE "
                                        "WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                         {{QStringLiteral("ID_LOTE_ABATE"), e.lote}});
    // For an unknown lot the result carries the incentive and loteExiste false and nothing has
    // been calculated, so callers should test loteExiste before using the totals.
    t.loteExiste = !situacao->IsEmpty();
    if (!t.loteExiste)
        return t;

    EntradaSubtotal s;
    s.empresa = e.empresa;
    s.acerto = e.acerto;
    s.lote = e.lote;
    s.aliquota = e.aliquota;
    // Reduced to 1 or 0 because the pricing query knows two cases: bill the settled heads, or
    // those still to settle.
    s.situacao = situacao->FieldByName(QStringLiteral("INTEGRAL"))->AsFloat() == 1 ? 1 : 0;
    s.despesa = e.despesa;
    s.uf = e.ufPropriedade;
    s.adiantamentoIcms = e.adiantamento;
    s.quantidadeItem = QuantidadeItens(e.acerto, e.lote);
    s.incentivo = e.incentivo;
    const bool foraDoEstado = e.ufPropriedade != e.ufEmpresa;
    if (foraDoEstado) {
        auto icms = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(SUM(NPR.VALOR_ICMS), 0) AS ICMS_ORIGEM,
       NVL(SUM(NPR.VALOR_ICMS_FRETE_REC_ORIGEM), 0) AS ICMS_FRETE
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NPR WHERE NPR.ID_ACERTO = :ID_ACERTO)"),
                         {{QStringLiteral("ID_ACERTO"), e.acerto}});
        t.despesas_acessorias = valor(*icms, "ICMS_ORIGEM");
        t.icms_frete = valor(*icms, "ICMS_FRETE");
        // Out of state the ICMS to share among the items comes from the settlement's producer
        // invoices, goods plus freight, and replaces the amount set above. It has to be in place
        // before CalculaSubTotal runs.
        s.adiantamentoIcms = t.despesas_acessorias + t.icms_frete;
    }
    const SubtotalNota sub = CalculaSubTotal(s);

    const BonusLote bonus = bonusDoLote(s);

    // Out of state the subtotal with the ICMS share is used, because that query adds no ICMS of
    // its own. In the company's state the one without it goes in. For 10000 with ICMS 200 on one
    // item at 1.5 percent, that is 10047 against 9850.
    const ValorDoAcerto v = valorDoAcerto(e, foraDoEstado, foraDoEstado ? sub.subtotal_nota : sub.subtotalSemAdianta,
                                          sub.funrural, bonus);
    t.valor_bruto = v.valorBruto;
    t.subtotal_nota = v.subtotalNota;
    t.subtotal = v.subtotal;
    t.desconto = v.desconto;
    t.adiantamento = v.adiantamentos;
    if (!foraDoEstado)
        t.despesas_acessorias = v.icmsOrigem;
    t.aliquota_funrural = e.aliquota;
    // Either the order's advance or the caller's flag is enough to deduct, and both together still
    // deduct once: 10000 with advances of 3000 pays 7000. The advances are reported in
    // t.adiantamento in both cases.
    t.total_liquido = (deduzAdiantamentoDaOrdem(e.ordem) || e.deduzAdiantamento) ? v.totalLiquido - t.adiantamento
                                                                                   : v.totalLiquido;
    t.bonus_fidelidade = v.bonusFidelidade;
    t.bonus_qualidade = v.bonusQualidade;
    // The percentages are copied from the bonus result because the final query returns the amounts
    // alone.
    t.perc_bonus_fidelidade = bonus.perc_bonus_fidelidade;
    t.perc_bonus_qualidade = bonus.perc_bonus_qualidade;
    return t;
}

// Prices the lot again with the rate given in aliquotaAcerto instead of the one in e, and for the
// settled heads whatever the lot's INTEGRAL says. Neither the expense nor the ICMS advance is
// passed on, so e.despesa and e.adiantamento do not alter the Funrural returned.
ValorSemAdiantamentos RecalculaSemAdiantamentos(const EntradaTotaisAcerto& e, double aliquotaAcerto)
{
    EntradaSubtotal s;
    s.empresa = e.empresa;
    s.acerto = e.acerto;
    s.lote = e.lote;
    s.aliquota = aliquotaAcerto;
    s.situacao = 1;
    s.uf = e.ufPropriedade;
    s.quantidadeItem = QuantidadeItens(e.acerto, e.lote);
    s.incentivo = e.incentivo;
    const SubtotalNota sub = CalculaSubTotal(s);
    const BonusLote bonus = bonusDoLote(s);
    const ValorDoAcerto v = valorDoAcerto(e, e.ufPropriedade != e.ufEmpresa, sub.subtotal_nota, sub.funrural, bonus);
    return {v.valorBruto, sub.funrural};
}

// A lot with INTEGRAL 1 or unset counts while no live settlement holds it; a lot with INTEGRAL 0
// counts only if one already does, since it has heads left to settle. Cancelled settlements are
// ignored in both tests, so cancelling one frees a whole lot again.
LotesDisponiveis ContaLotes(const QVariant& propriedade, double ordem)
{
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ COUNT(*) AS QTDE, MIN(L.ID_LOTE_ABATE) AS ID_LOTE_ABATE
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.SITUACAO_LOTE = 'C'
   AND L.DATA_LIBERACAO_FAT IS NOT NULL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO R
                WHERE R.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                  AND R.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
   AND ((NVL(L.INTEGRAL, 1) = 1
         AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                           JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                          WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0))
     OR (L.INTEGRAL = 0
         AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                       JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                      WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0))))"),
                  {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                   {QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade}});
    // The id is the lowest among the lots counted, so it identifies the lot by itself only when
    // the count is 1.
    return {int(valor(*q, "QTDE")), valor(*q, "ID_LOTE_ABATE")};
}

// Compares the heads of the first price row by id: 40 with 40 settled gives 1, 40 with 25 gives 0.
// Unlike AtualizaAcertoPauta, which keeps the earlier state when more heads are settled than the
// row holds, this returns 0 for that case.
int LoteIntegral(double lote)
{
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ ID_LOTE_ABATE, QUANTIDADE, QUANTIDADE_ACERTO
  FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE ORDER BY ID_LOTE_ABATE_PRECO)"),
                  {{QStringLiteral("ID_LOTE_ABATE"), lote}});
    // A lot without price rows has nothing partly settled and counts as whole.
    if (q->IsEmpty())
        return 1;
    return valor(*q, "QUANTIDADE") == valor(*q, "QUANTIDADE_ACERTO") ? 1 : 0;
}
