// Tax lines of invoices: TARVO_MAT.PKG_TRIBUTACAO_ENTRADA (entry invoices), TARVO_FIS.PKG_TRIBUTACAO_SAIDA
// and TARVO_MAT.PKG_NOTA_SAIDA (outgoing invoices), and the ICMS and nature functions the invoice
// queries read. Generated lines carry IMPOSTO_CALCULADO 1 and ORIGEM 'A'; lines typed by hand stay.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

// Raises error 20140 when no entry invoice has this key. The generators below call it before they
// delete or insert: with an unknown key their INSERT ... SELECT would find no row and end without
// an error, so the caller would take an ungenerated invoice for a generated one.
void exigeNota(Engine& engine, const QVariant& nota)
{
    if (scalar(
            engine,
            QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
            {{QStringLiteral("N"), nota}})
            .toInt() == 0)
        raise(20140, QStringLiteral("Nota de Entrada %1 não encontrada.").arg(nota.toLongLong()));
}

// Makes a generator repeatable: what an earlier run wrote goes before the new lines come in, so a
// second run does not double them. The IMPOSTO_CALCULADO = 1 filter is what spares the lines typed
// by hand. `tipos` is pasted into the IN list as SQL text, not bound, so it must be a
// comma-separated list of codes written in this code, such as "3, 4", never a caller's value.
void apagaGeradas(Engine& engine, const QVariant& nota, const QString& tipos)
{
    query(engine,
          QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                         "AND IMPOSTO_CALCULADO = 1 AND CODIGO_TIPO_IMPOSTO IN (%1)")
              .arg(tipos),
          {{QStringLiteral("N"), nota}});
}

// The ICMS line of an entry invoice (taxed when it has ICMS, else exempt), and with comFunrural the
// Funrural of the settlement whose invoice it is. The nature is the livestock setting for a producer
// inside or outside the company's state.
void geraTributacao(Engine& engine, const QVariant& nota, bool comFunrural)
{
    exigeNota(engine, nota);
    // The types deleted must be those inserted below. Without comFunrural type 7 is left out of
    // the list, so a Funrural line from an earlier full run stays as it was.
    apagaGeradas(engine, nota, comFunrural ? QStringLiteral("1, 7") : QStringLiteral("1"));
    // The LEFT JOINs keep the invoice's row when its company settings, rural property, CEP or city
    // is not found; inner joins would lose the whole ICMS line. A producer without a known state
    // takes the company's through NVL and so gets the inside-state nature. With VALOR_ICMS 120,
    // BASE_ICMS null and products of 1000, the line is kind 1 on base 1000 with 120 credited; with
    // VALOR_ICMS 0 or null it is kind 2 on 1000, rate 0 and credit 0.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO,
  ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, ORIGEM)
SELECT TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, NE.SEQUENCIAL_NOTA_ENTRADA, 1,
       CASE WHEN NVL(NE.VALOR_ICMS, 0) > 0 THEN 1 ELSE 2 END,
       CASE WHEN NVL(C.UF, E.UF) = E.UF THEN P.NATUREZA_DENTRO_ESTADO ELSE P.NATUREZA_FORA_ESTADO END,
       CASE WHEN NVL(NE.VALOR_ICMS, 0) > 0 THEN NVL(NE.BASE_ICMS, NE.TOTAL_PRODUTOS)
            ELSE NVL(NE.TOTAL_PRODUTOS, NVL(NE.VALOR_TOTAL, 0)) END,
       CASE WHEN NVL(NE.VALOR_ICMS, 0) > 0 THEN NVL(NE.ALIQUOTA_ICMS, 0) ELSE 0 END,
       NVL(NE.VALOR_ICMS, 0), 1, 'A'
  FROM TARVO_MAT.NOTA_ENTRADA NE
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N)"),
          {{QStringLiteral("N"), nota}});
    if (!comFunrural)
        return;
    // The tax is copied from the settlement, not worked out from base and rate. An invoice with no
    // settlement, a cancelled one or one without Funrural gets no line, and as the old type 7 line
    // is already deleted, running this again after a cancellation removes it. The nature is left
    // unset, so cfops, which filters on it, skips this line.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,
  IMPOSTO_CALCULADO, ORIGEM)
SELECT TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, NE.SEQUENCIAL_NOTA_ENTRADA, 7, 1, NVL(NE.VALOR_TOTAL, 0),
       NVL(A.ALIQUOTA_FUNRURAL, 0), A.VALOR_FUNRURAL, 1, 'A'
  FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_PEC.ACERTO A ON A.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N AND NVL(A.VALOR_FUNRURAL, 0) > 0 AND NVL(A.CANCELADO, 0) = 0)"),
          {{QStringLiteral("N"), nota}});
}

// PIS and COFINS of the invoice's items, where the items carry them.
void calculaOutrosImpostos(Engine& engine, const QVariant& nota)
{
    exigeNota(engine, nota);
    apagaGeradas(engine, nota, QStringLiteral("3, 4"));
    // Both taxes have the same column names but for the PIS or COFINS part, so one statement
    // serves both: %1 takes the tax type and %2 the name inside each column.
    for (const auto& [tipo, prefixo] : {std::pair{3, "PIS"}, std::pair{4, "COFINS"}}) {
        // UNION ALL, not UNION: two items with equal base, rate and value are two amounts, and
        // UNION would merge them and lose one. With no GROUP BY the aggregates give a single row,
        // which HAVING drops when the items carry no tax. The tax is the sum of the items' own
        // values and the rate is the highest among them: items taxed 10 and 5 at the same rate
        // give one line with 15.
        const QString sql =
            QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,
  IMPOSTO_CALCULADO, ORIGEM)
SELECT TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, :N, %1, 1, SUM(NVL(BASE_CALCULO_%2, 0)),
       MAX(NVL(ALIQUOTA_PERCENTUAL_%2, 0)), SUM(NVL(VALOR_%2_NFE, 0)), 1, 'A'
  FROM (SELECT BASE_CALCULO_%2, ALIQUOTA_PERCENTUAL_%2, VALOR_%2_NFE FROM TARVO_PEC.ITEM_ESPECIE_NOTA
         WHERE SEQUENCIAL_NOTA_ENTRADA = :N
        UNION ALL
        SELECT BASE_CALCULO_%2, ALIQUOTA_PERCENTUAL_%2, VALOR_%2_NFE FROM TARVO_PEC.ITEM_DESCRICAO_NOTA
         WHERE SEQUENCIAL_NOTA_ENTRADA = :N)
HAVING SUM(NVL(VALOR_%2_NFE, 0)) > 0)")
                .arg(tipo)
                .arg(QLatin1String(prefixo));
        query(engine, sql, {{QStringLiteral("N"), nota}});
    }
}

// The taxes of the company's own country (INAC integration): one calculated line per entry tax
// type the country rates, on the invoice's products.
void geraTributacaoPais(Engine& engine, const QVariant& nota)
{
    exigeNota(engine, nota);
    // Shared by the DELETE and the INSERT below so that both pick the same tax types; a condition
    // changed for one alone would leave old lines behind or double them. Both statements rely on
    // its aliases NE and PT. Only a null rate leaves a type out: a rate of 0 still produces a
    // line, with tax 0.
    const QString taxasDoPais = QStringLiteral(R"(FROM TARVO_MAT.NOTA_ENTRADA NE
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
  JOIN TARVO_FIS.PAIS_TIPO_IMPOSTO PT ON PT.ID_PAIS = E.ID_PAIS
  JOIN TARVO_FIS.TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = PT.CODIGO_TIPO_IMPOSTO AND T.ENTRADA = 1
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N AND PT.ALIQUOTA IS NOT NULL)");
    // Clears calculated lines only for the types the country rates now. That includes lines
    // written by the other generators when the country rates their type, while calculated lines of
    // a type it does not rate stay.
    query(engine,
          QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                         "AND IMPOSTO_CALCULADO = 1 AND CODIGO_TIPO_IMPOSTO IN (SELECT PT.CODIGO_TIPO_IMPOSTO ") +
              taxasDoPais + QStringLiteral(")"),
          {{QStringLiteral("N"), nota}});
    // One row per rated type, all on the same base, the invoice's product total: products of 1000
    // at rate 22 give a tax of 220.00. A null total counts as 0, so the lines still appear, with
    // base and tax 0.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,
  IMPOSTO_CALCULADO, ORIGEM)
SELECT TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, NE.SEQUENCIAL_NOTA_ENTRADA, PT.CODIGO_TIPO_IMPOSTO, 1,
       NVL(NE.TOTAL_PRODUTOS, 0), PT.ALIQUOTA, ROUND(NVL(NE.TOTAL_PRODUTOS, 0) * PT.ALIQUOTA / 100, 2), 1, 'A'
)") + taxasDoPais,
          {{QStringLiteral("N"), nota}});
}

// ICMS lines of a return invoice from its items, per nature and rate; they replace every line.
void geraTributacaoSaida(Engine& engine, const QVariant& nota)
{
    // No filter on origin here, unlike the manual invoice below, so lines typed by hand go too.
    // There is no existence check either: an unknown invoice without items simply ends up with no
    // lines.
    query(engine, QStringLiteral("DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
          {{QStringLiteral("N"), nota}});
    // NVL inside the GROUP BY puts items with a null rate and those with rate 0 in one exempt
    // line. The tax is rounded once on the group's base, not per item: two items of 10.05 at 12
    // make a base of 20.10 and a tax of 2.41, where rounding each item would give 1.21 twice,
    // 2.42. An invoice without items is left with no lines.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA,
  SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA,
  IMPOSTO_DEBITADO)
SELECT TARVO_FIS.SQ_TRIBUTACAO_SAIDA.NEXTVAL, :N, 1, CASE WHEN ALIQUOTA > 0 THEN 1 ELSE 2 END, NATUREZA, BASE, ALIQUOTA,
       ROUND(BASE * ALIQUOTA / 100, 2)
  FROM (SELECT CODIGO_NATUREZA_OPERACAO NATUREZA, NVL(ICMS, 0) ALIQUOTA, SUM(NVL(VALOR_TOTAL, 0)) BASE
          FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N
         GROUP BY CODIGO_NATUREZA_OPERACAO, NVL(ICMS, 0)))"),
          {{QStringLiteral("N"), nota}});
}

// The generated ("A") tax lines of a manual outgoing invoice from its items, one per CFOP, rate and
// kind (taxed when the item carries the tax, else at rate 0 as its CST says, exempt by default):
// ICMS always, IPI, PIS, COFINS and ISS where the items carry them. Lines typed by hand stay. Each
// line's tax is its items' sum, so the lines add up to the items and, one rate a line, base x rate
// gives the tax.
void geraTributacaoNotaAvulsa(Engine& engine, const QVariant& nota)
{
    // Same purpose as exigeNota, for outgoing invoices: an unknown key raises 20141 rather than
    // passing as a run that generated nothing.
    if (scalar(engine,
               QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
               {{QStringLiteral("N"), nota}})
            .toInt() == 0)
        raise(20141, QStringLiteral("Nota de Saída %1 não encontrada.").arg(nota.toLongLong()));
    // Generated lines are told apart by ORIGEM = 'A' here, not by IMPOSTO_CALCULADO as on the
    // entry side. The INSERT below must therefore keep writing 'A', or the next run would not find
    // its own lines and would double them.
    query(engine,
          QStringLiteral("DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N AND ORIGEM = 'A'"),
          {{QStringLiteral("N"), nota}});
    // tax type, base, rate, value of one item; ICMS of an item without tax is booked on its total,
    // as exempt or other by its CST's kind.
    struct Imposto
    {
        // Besides filling the type column it steers the final filter: type 1 is kept even without
        // tax, the others only with a value above 0.
        int tipo;
        // This and the next three are SQL expressions over one item row, pasted into the statement
        // as text. They may use the item table's alias I.
        const char* base;
        const char* aliquota;
        // Also decides the kind: above 0 the item is taxed and keeps its rate, otherwise it takes
        // rate 0 and the kind from semImposto.
        const char* valor;
        // Kind given to an item without this tax, an SQL expression too. The default is enough for
        // the types other than ICMS, whose untaxed groups are filtered out anyway.
        const char* semImposto = "2";
    };
    // ICMS alone falls back to the item's total as base, because its untaxed items are booked as
    // well. Its CASE has no ELSE, so a CST whose kind is neither 2 nor 3, like one not found,
    // yields null and the outer NVL makes it 2.
    static const Imposto impostos[] = {
        {1, "CASE WHEN NVL(VALOR_ICMS_NFE, 0) > 0 THEN NVL(BASE_CALCULO_ICMS, 0) ELSE NVL(VALOR_TOTAL, 0) END",
         "NVL(ALIQUOTA_ICMS_NFE, NVL(ICMS, 0))", "NVL(VALOR_ICMS_NFE, 0)",
         "NVL((SELECT CASE WHEN S.CODIGO_TIPO_TRIBUTACAO IN (2, 3) THEN S.CODIGO_TIPO_TRIBUTACAO END "
         "FROM TARVO_FIS.SITUACAO_TRIBUTARIA S "
         "WHERE S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA), 2)"},
        {2, "NVL(BASE_CALCULO_IPI, 0)", "NVL(ALIQUOTA_IPI_NFE, NVL(IPI, 0))", "NVL(VALOR_IPI_NFE, NVL(IPI_VALOR, 0))"},
        {3, "NVL(BASE_CALCULO_PIS, 0)", "NVL(ALIQUOTA_PERCENTUAL_PIS, 0)", "NVL(VALOR_PIS_NFE, 0)"},
        {4, "NVL(BASE_CALCULO_COFINS, 0)", "NVL(ALIQUOTA_PERCENTUAL_COFINS, 0)", "NVL(VALOR_COFINS_NFE, 0)"},
        {11, "NVL(BASE_CALCULO_ISS, 0)", "NVL(ISS, 0)", "NVL(VALOR_ISS, 0)"},
    };
    for (const Imposto& i : impostos) {
        // The innermost SELECT settles kind and rate per item so that the next can group by them;
        // rounding comes after the sum. For ICMS, items of one CFOP with totals 100 and 200 at
        // rate 12, taxed 12 and 24, plus an untaxed one of 50, give two lines: base 300, rate 12,
        // tax 36, and base 50, rate 0, tax 0. The first arg fills %1; the second must list base,
        // rate, value and untaxed kind in that order, for %2 to %5.
        query(engine,
              QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA,
  SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA,
  IMPOSTO_DEBITADO, ORIGEM)
SELECT TARVO_FIS.SQ_TRIBUTACAO_SAIDA.NEXTVAL, :N, %1, TRIBUTACAO, NATUREZA, ROUND(BASE, 2), ALIQUOTA, ROUND(VALOR, 2),
       'A'
  FROM (SELECT NATUREZA, TRIBUTACAO, ALIQUOTA, SUM(BASE) BASE, SUM(VALOR) VALOR
          FROM (SELECT CODIGO_NATUREZA_OPERACAO NATUREZA, CASE WHEN %4 > 0 THEN 1 ELSE %5 END TRIBUTACAO,
                       CASE WHEN %4 > 0 THEN %3 ELSE 0 END ALIQUOTA, %2 BASE, %4 VALOR
                  FROM TARVO_MAT.ITEM_NOTA_SERVICO I WHERE SEQUENCIAL_NOTA_SAIDA = :N)
         GROUP BY NATUREZA, TRIBUTACAO, ALIQUOTA)
 WHERE %1 = 1 OR VALOR > 0)")
                  .arg(i.tipo)
                  .arg(QLatin1String(i.base), QLatin1String(i.aliquota), QLatin1String(i.valor),
                       QLatin1String(i.semImposto)),
              {{QStringLiteral("N"), nota}});
    }
}

// A sum over the tax lines of an invoice: table, key column, tax type and the taxation kinds.
QVariant somaTributacao(Engine& engine, const QString& tabela, const QString& chave, const QString& coluna,
                        const QString& tributacao, const QVariant& nota)
{
    // Only the invoice key is bound. Table, columns and `tributacao`, which carries its own
    // operator as in "= 5", are pasted in as SQL text and must come from constants in this code.
    // Tax type 1 is fixed, so these sums cover ICMS alone.
    const QVariant v =
        scalar(engine,
               QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = :N AND CODIGO_TIPO_IMPOSTO = 1 "
                              "AND CODIGO_TIPO_TRIBUTACAO %4")
                   .arg(coluna, tabela, chave, tributacao),
               {{QStringLiteral("N"), nota}});
    // SUM over no rows is null, so an invoice without such lines reads as 0 and not as unknown.
    return v.isNull() ? QVariant(0) : v;
}

// The CFOPs (nature codes without the point) of an invoice's tax lines.
QVariant cfops(Engine& engine, const QString& tabela, const QString& chave, const QVariant& nota)
{
    // Gives one row per tax line that has a nature, ordered by tax type and then code, so 5.102
    // comes out as 5102. There is no DISTINCT: a nature used at two rates comes out of the query
    // twice.
    return juntar(query(engine,
                        QStringLiteral("SELECT REPLACE(TO_CHAR(CODIGO_NATUREZA_OPERACAO), '.', '') FROM %1 "
                                       " WHERE %2 = :N AND CODIGO_NATUREZA_OPERACAO IS NOT NULL "
                                       " ORDER BY CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO")
                            .arg(tabela, chave),
                        {{QStringLiteral("N"), nota}}),
                  QStringLiteral("/"));
}

} // namespace

// Ties the names that SQL calls to the helpers above. The names and argument counts are the
// contract with the callers, so changing one here breaks the statements that use it.
void RegisterTributacao(db::sqlite::PackageRegistry& registry)
{
    const QString entrada = QStringLiteral("TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.");
    // The third argument some callers pass (1) changes nothing here.
    registry.addProcedure(
        entrada + QStringLiteral("GERA_TRIBUTACAO_FATURAMENTO"),
        {ParamMode::In, ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraTributacao(engine, args.value(0), true); });
    // Rebuilds only the ICMS line. The second parameter is declared because callers pass it, but
    // it is not read.
    registry.addProcedure(
        entrada + QStringLiteral("GERA_TRIB_GADO_AVULSA"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraTributacao(engine, args.value(0), false); });
    // Removes every line of types 5 and 11, with no IMPOSTO_CALCULADO filter, so those typed by
    // hand go as well, together with the payable titles that hang on them.
    registry.addProcedure(
        entrada + QStringLiteral("DESFAZ_CALCULO_IRRF_CSLL"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            exigeNota(engine, args.value(0));
            // Their titles go first; a written-off one refuses (database hook).
            query(engine,
                  QStringLiteral(R"(DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA IN
  (SELECT SEQUENCIAL_TRIBUTACAO_ENTRADA FROM TARVO_MAT.TRIBUTACAO_ENTRADA
    WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_TIPO_IMPOSTO IN (5, 11)))"),
                  {{QStringLiteral("N"), args.value(0)}});
            // Must stay after the title deletion, which finds the titles through these lines: with
            // the lines gone first, the subquery would be empty and the titles would remain. Both
            // type lists have to match for the same reason.
            query(engine,
                  QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE "
                                 "SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_TIPO_IMPOSTO IN (5, 11)"),
                  {{QStringLiteral("N"), args.value(0)}});
        });
    registry.addProcedure(
        entrada + QStringLiteral("CALCULA_OUTROS_IMPOSTOS"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { calculaOutrosImpostos(engine, args.value(0)); });
    // Despite its name it tests for no particular country; the rates are those of whichever
    // country the invoice's company is registered in.
    registry.addProcedure(
        entrada + QStringLiteral("GERA_TRIBUTACAO_URUGUAI"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraTributacaoPais(engine, args.value(0)); });

    const QString saida = QStringLiteral("TARVO_FIS.PKG_TRIBUTACAO_SAIDA.");
    registry.addProcedure(
        saida + QStringLiteral("GERA_TRIBUTACAO_DEVOLUCAO_GADO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraTributacaoSaida(engine, args.value(0)); });
    registry.addProcedure(
        saida + QStringLiteral("GERA_TRIBUTACAO_NOTA_AVULSA"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraTributacaoNotaAvulsa(engine, args.value(0)); });
    // ATUALIZAR_ITEM_NOTA_SERVICO(1, note): item totals from quantity and unit value, and the note's total.
    registry.addProcedure(QStringLiteral("TARVO_MAT.PKG_NOTA_SAIDA.ATUALIZAR_ITEM_NOTA_SERVICO"),
                          {ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
                              // The invoice is the second argument; the first is not read. Both
                              // statements below bind the same map.
                              const QVariantMap n{{QStringLiteral("N"), args.value(1)}};
                              // Runs before the invoice's total, which sums what is written here.
                              // Items with a null or zero quantity keep the total they have, so an
                              // amount entered without a quantity is not wiped. A quantity of 3 at
                              // 1.114 gives 3.34.
                              query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.ITEM_NOTA_SERVICO
   SET VALOR_TOTAL = ROUND(QUANTIDADE * VALOR_UNITARIO, 2)
 WHERE SEQUENCIAL_NOTA_SAIDA = :N AND NVL(QUANTIDADE, 0) <> 0)"),
                                    n);
                              // NVL makes the total 0 for an invoice without items instead of
                              // null.
                              query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_SAIDA
   SET VALOR_TOTAL = (SELECT NVL(SUM(VALOR_TOTAL), 0) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N)
 WHERE SEQUENCIAL_NOTA_SAIDA = :N)"),
                                    n);
                          });

    // ICMS bases and values of the NF-e totals: taxed and substitution lines.
    struct Soma
    {
        const char* nome;
        const char* tabela;
        // Has to be the invoice key of the table in the same row: the outgoing and entry tables
        // name it differently.
        const char* chave;
        // The tax amount is IMPOSTO_DEBITADO on outgoing lines and IMPOSTO_CREDITADO on entry
        // lines; the base has the same name in both.
        const char* coluna;
        // Comparison pasted after the kind column, operator included: "= 1" for taxed lines, "= 5"
        // for substitution.
        const char* tributacao;
    };
    static const Soma somas[] = {
        {"TARVO_FIS.BASE_ICMS", "TARVO_FIS.TRIBUTACAO_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "BASE_CALCULO", "= 1"},
        {"TARVO_FIS.VALOR_ICMS", "TARVO_FIS.TRIBUTACAO_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "IMPOSTO_DEBITADO",
         "= 1"},
        {"TARVO_FIS.BASE_ICMS_SUBSTITUICAO", "TARVO_FIS.TRIBUTACAO_SAIDA", "SEQUENCIAL_NOTA_SAIDA",
         "BASE_CALCULO", "= 5"},
        {"TARVO_FIS.VALOR_ICMS_SUBSTITUICAO", "TARVO_FIS.TRIBUTACAO_SAIDA", "SEQUENCIAL_NOTA_SAIDA",
         "IMPOSTO_DEBITADO", "= 5"},
        {"TARVO_FIS.BASE_ICMS_SUBSTITUICAO_ENTR", "TARVO_MAT.TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA",
         "BASE_CALCULO", "= 5"},
        {"TARVO_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR", "TARVO_MAT.TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA",
         "IMPOSTO_CREDITADO", "= 5"},
        {"TARVO_MAT.F_BASE_ICMS", "TARVO_MAT.TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "BASE_CALCULO",
         "= 1"},
        {"TARVO_MAT.F_VALOR_ICMS", "TARVO_MAT.TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA",
         "IMPOSTO_CREDITADO", "= 1"},
    };
    // Each function captures its row by value. The copied pointers refer to string literals, which
    // last as long as the program, so the functions can run long after registration has returned.
    for (const Soma& s : somas)
        registry.addFunction(QLatin1String(s.nome), 1, 1, [s](Engine& engine, const QVector<QVariant>& args) {
            return somaTributacao(engine, QLatin1String(s.tabela), QLatin1String(s.chave),
                                  QLatin1String(s.coluna), QLatin1String(s.tributacao), args.value(0));
        });

    registry.addFunction(QStringLiteral("TARVO_MAT.CONCATENA_CFOP_ENTRADA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return cfops(engine, QStringLiteral("TARVO_MAT.TRIBUTACAO_ENTRADA"),
                                          QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), args.value(0));
                         });
    registry.addFunction(QStringLiteral("TARVO_VEN.CONCATENA_CFOP_SAIDA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return cfops(engine, QStringLiteral("TARVO_FIS.TRIBUTACAO_SAIDA"),
                                          QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), args.value(0));
                         });
    // Names of the natures of an entry invoice's tax lines.
    registry.addFunction(QStringLiteral("TARVO_MAT.F_NATUREZA_OPERACAO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // The inner join leaves out lines without a nature, such as Funrural.
                             // Within a tax type the order is that of the lines' sequence, not of
                             // the nature code as in cfops.
                             return juntar(query(engine, QStringLiteral(R"(SELECT N.DESCRICAO
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA T JOIN TARVO_MAT.NATUREZA_OPERACAO N
    ON N.CODIGO_NATUREZA_OPERACAO = T.CODIGO_NATUREZA_OPERACAO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY T.CODIGO_TIPO_IMPOSTO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA)"),
                                                 {{QStringLiteral("N"), args.value(0)}}),
                                           QStringLiteral(" / "));
                         });
    // The nature of an entry invoice's ICMS line (the first one).
    registry.addFunction(QStringLiteral("TARVO_MAT.NATUREZA_DEVOLUCAO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // When an invoice has several ICMS lines with a nature, the one with
                             // the lowest sequence number decides; lines without a nature are
                             // passed over rather than returned as null.
                             return scalar(engine, QStringLiteral(R"(SELECT CODIGO_NATUREZA_OPERACAO
  FROM TARVO_MAT.TRIBUTACAO_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_NATUREZA_OPERACAO IS NOT NULL
 ORDER BY SEQUENCIAL_TRIBUTACAO_ENTRADA FETCH FIRST 1 ROWS ONLY)"),
                                           {{QStringLiteral("N"), args.value(0)}});
                         });
}

} // namespace database::packages
