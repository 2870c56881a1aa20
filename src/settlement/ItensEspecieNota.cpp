/*
 * Works out the items of an entry invoice from the slaughter lots' price lines and stores them.
 * GravaItensNota chooses between two calculations: grouped by unit value, where one query gives
 * the finished items and the stored rows are replaced, or by species, where CalculaItensNota sums
 * the lots, takes off expenses and Funrural, adds the extra rows and shares the complement debit.
 * The calculations only query; writing is left to GravaItensNota and InsereItensNota, the latter
 * also regenerating taxes. The lots are those linked to the settlement plus the one named in
 * EntradaItensNota.
 */
#include "settlement/ItensEspecieNota.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QMap>
#include <map>
#include <utility>

using db::sqlite::functions::roundNumber;
using db::sqlite::functions::truncNumber;
using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::executa;
using ordem_compra_detalhe::primeiroValor;

namespace {

// The lots the invoice is made of: the settlement's and the lot being added.
const char* const kLotes = R"((P.ID_LOTE_ABATE = :ID_LOTE_ABATE
        OR P.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = :ID_ACERTO)))";

// Per lot and invoice species: the quantities slaughtered and settled in the invoice's unit and
// the value of the price lines.
QString sqlLinhasEspecie()
{
    // The order decides which price lines count: V when PESO_MORTO is 0, M otherwise. Subquery G
    // is grouped by lot and species before the join, so it adds no rows to the sums, and MAX
    // merely reads a value that is constant within the group. The same holds for the order's
    // columns, a lot having one order. VALOR divides by 15 when the purchase unit is '@', since
    // the price is then per 15 kg: 300 over 5000 kg gives 300 * 5000 / 15 = 100000.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO) AS ESPECIE,
       CASE WHEN :UNIDADE = 'KG'
            THEN SUM(P.PESO_LIQUIDO) - CASE WHEN MAX(NVL(O.PESO_MORTO, 0)) = 0 THEN MAX(NVL(G.GRAXA, 0)) ELSE 0 END
            ELSE SUM(CASE WHEN NVL(T.GRAXARIA, 0) = 1 THEN 0 ELSE P.QUANTIDADE END) END AS ABATIDA,
       CASE WHEN :UNIDADE = 'KG'
            THEN SUM(P.PESO_LIQUIDO) - CASE WHEN MAX(NVL(O.PESO_MORTO, 0)) = 0 THEN MAX(NVL(G.GRAXA, 0)) ELSE 0 END
            ELSE SUM(CASE WHEN NVL(T.GRAXARIA, 0) = 1 THEN 0 ELSE P.QUANTIDADE_ACERTO END) END AS ACERTADA,
       SUM(CASE WHEN NVL(T.GRAXARIA, 0) = 1 THEN 0 ELSE P.QUANTIDADE END) AS CABECAS_ABATIDAS,
       SUM(CASE WHEN NVL(T.GRAXARIA, 0) = 1 THEN 0 ELSE P.QUANTIDADE_ACERTO END) AS CABECAS_ACERTADAS,
       SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO
           / DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA), '@', 15, 1)) AS VALOR,
       MAX(NVL(O.FUNRURAL_LIVRE, 0)) AS FUNRURAL_LIVRE,
       MAX(TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(O.ID_ORDEM_COMPRA_GADO)) AS IMPRIME_DESPESAS,
       MAX((SELECT NVL(SUM(I.QUANTIDADE), 0) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I
              JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_NOTA_FISCAL_PRODUTOR = I.ID_NOTA_FISCAL_PRODUTOR
             WHERE N.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) AS ITENS_NFP
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
  LEFT JOIN (SELECT P2.ID_LOTE_ABATE, NVL(P2.ID_ESPECIE_GADO_NOTA, CP2.ID_ESPECIE_GADO) AS ESPECIE,
                    SUM(P2.QUANTIDADE_ACERTO) AS GRAXA
               FROM TARVO_PEC.LOTE_ABATE_PRECO P2
               JOIN TARVO_PEC.TIPIFICACAO_GADO T2 ON T2.ID_TIPIFICACAO_GADO = P2.ID_TIPIFICACAO_GADO
               LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP2 ON CP2.ID_CLASSIFICACAO_PESAGEM = P2.ID_CLASSIFICACAO_PESAGEM
              WHERE P2.TIPO_PESO = 'M' AND T2.GRAXARIA = 1
              GROUP BY P2.ID_LOTE_ABATE, NVL(P2.ID_ESPECIE_GADO_NOTA, CP2.ID_ESPECIE_GADO)) G
    ON G.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND G.ESPECIE = NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO)
 WHERE P.PESO > 0
   AND P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M')
   AND )") + QString::fromUtf8(kLotes) +
           QStringLiteral(R"(
 GROUP BY P.ID_LOTE_ABATE, NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO)
 ORDER BY 1, 2)");
}

// Rows the invoice carries besides the priced species, each valued apart: returns, rendering
// animals and the dead and emergency-slaughtered animals of the pens.
QString sqlLinhasExtras()
{
    // Returns come in the invoice's unit with their value, and only when ACERTO_PESSOA_JURIDICA is
    // off and SOMA_DEVOLUCAO_NOTA_ENTRADA is 1. The other three parts come as CB with value zero.
    // For a KG invoice on live weight the rendering quantity loses half a head per DIFERENCAS, or
    // per GRAXARIA when there are none: 4 animals with 2 differences give 3. UNION ALL matters,
    // because two pens with the same species and count yield equal rows and both must be added.
    return QStringLiteral(R"(SELECT /*PRG# 3331*/ D.ID_ESPECIE_GADO AS ESPECIE, :UNIDADE AS UNIDADE, D.QUANTIDADE,
       D.QUANTIDADE * D.VALOR_UNITARIO AS SUBTOTAL
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = D.ID_ACERTO
  JOIN TARVO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE D.ID_ACERTO = :ID_ACERTO AND NVL(A.ACERTO_PESSOA_JURIDICA, 0) = 0
   AND NVL(PA.SOMA_DEVOLUCAO_NOTA_ENTRADA, 0) = 1
UNION ALL
SELECT G.ESPECIE, 'CB', G.QUANTIDADE
       - CASE WHEN :UNIDADE = 'KG' AND G.PESO_MORTO = 0
              THEN 0.5 * CASE WHEN G.DIFERENCAS > 0 THEN G.DIFERENCAS ELSE G.GRAXARIA END ELSE 0 END, 0
  FROM (SELECT X.ESPECIE, X.QUANTIDADE, NVL(O.PESO_MORTO, 0) AS PESO_MORTO,
               (SELECT COUNT(*) FROM TARVO_PEC.REGISTRO_ABATE R
                  JOIN TARVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
                 WHERE R.ID_LOTE_ABATE = X.ID_LOTE_ABATE AND R.ID_ESPECIE = X.ESPECIE
                   AND EXISTS (SELECT 1 FROM TARVO_PEC.REGISTRO_ABATE_DIF RD WHERE RD.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE)
                   AND (CASE WHEN C.SEQUENCIAL_CONTA_CORRENTE1 IS NULL THEN 0 ELSE 1 END
                        + CASE WHEN C.SEQUENCIAL_CONTA_CORRENTE2 IS NULL THEN 0 ELSE 1 END) = 1) AS DIFERENCAS,
               (SELECT COUNT(*) FROM TARVO_PEC.REGISTRO_ABATE R
                  JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = NVL(R.ID_TIPIFICACAO_B, R.ID_TIPIFICACAO)
                 WHERE R.ID_LOTE_ABATE = X.ID_LOTE_ABATE AND T.GRAXARIA = 1) AS GRAXARIA
          FROM (SELECT L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO, L.ID_ESPECIE_GRAXA_MACHO AS ESPECIE, L.QTDE_GRAXA_BOI AS QUANTIDADE
                  FROM TARVO_PEC.LOTE_ABATE L WHERE L.QTDE_GRAXA_BOI > 0
                UNION ALL
                SELECT L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO, L.ID_ESPECIE_GRAXA_FEMEA, L.QTDE_GRAXA_VACA
                  FROM TARVO_PEC.LOTE_ABATE L WHERE L.QTDE_GRAXA_VACA > 0) X
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = X.ID_ORDEM_COMPRA_GADO
         WHERE (X.ID_LOTE_ABATE = :ID_LOTE_ABATE
                OR X.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = :ID_ACERTO))) G
UNION ALL
SELECT I.ID_ESPECIE_GADO, 'CB', C.QUANTIDADE_MORTO, 0
  FROM TARVO_PEC.LOTE_ABATE_CURRAL C
  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
 WHERE C.QUANTIDADE_MORTO > 0
   AND (C.ID_LOTE_ABATE = :ID_LOTE_ABATE
        OR C.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = :ID_ACERTO))
UNION ALL
SELECT I.ID_ESPECIE_GADO, 'CB', C.QUANTIDADE_EMERGENCIA, 0
  FROM TARVO_PEC.LOTE_ABATE_CURRAL C
  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
 WHERE C.QUANTIDADE_EMERGENCIA > 0
   AND (C.ID_LOTE_ABATE = :ID_LOTE_ABATE
        OR C.ID_LOTE_ABATE IN (SELECT AL.ID_LOTE_ABATE FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = :ID_ACERTO)))");
}

// The initial values double as the answer for a company that has no parameters row.
struct Parametros
{
    QString unidade;
    int agrupar = 0;
    bool rateiaIcms = false;
    QString regiao;
    double devolucao = 0;
};

Parametros leParametros(const EntradaItensNota& e)
{
    Parametros p;
    // The region is a subquery and not a join, so a state that is not found gives an empty region
    // without losing the company's other parameters.
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ NVL(P.UNIDADE_MEDIDA_NOTA_ENTRADA, 'CB') AS UNIDADE,
       NVL(P.AGRUPAR_ITENS_VALOR_UNITARIO, 0) AS AGRUPAR, NVL(P.RATEAR_ICMS_ITENS, 0) AS RATEAR_ICMS,
       (SELECT ES.CODIGO_REGIAO_UF FROM TARVO_MAT.ESTADO ES WHERE ES.UF = :UF) AS REGIAO,
       TARVO_PEC.PKG_ACERTO.VALOR_DEVOLUCAO_ACERTO(:ID_ACERTO) AS DEVOLUCAO
  FROM TARVO_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                  {{QStringLiteral("UF"), e.uf},
                   {QStringLiteral("ID_ACERTO"), e.acerto},
                   {QStringLiteral("CODIGO_EMPRESA"), e.empresa}});
    // Only the unit needs setting here; the defaults mean no grouping, no ICMS added to the items,
    // an empty region and no return value to deduct.
    if (q->IsEmpty()) {
        p.unidade = QStringLiteral("CB");
        return p;
    }
    p.unidade = q->FieldByName(QStringLiteral("UNIDADE"))->AsString();
    p.agrupar = q->FieldByName(QStringLiteral("AGRUPAR"))->AsInteger();
    p.rateiaIcms = q->FieldByName(QStringLiteral("RATEAR_ICMS"))->AsFloat() == 1;
    p.regiao = q->FieldByName(QStringLiteral("REGIAO"))->AsString();
    p.devolucao = q->FieldByName(QStringLiteral("DEVOLUCAO"))->AsFloat();
    return p;
}

// Both row queries name these same four parameters, so one binding serves them; a parameter added
// to either query must be added here as well.
std::unique_ptr<db::Query> abreComLotes(const QString& sql, const EntradaItensNota& e, const QString& unidade)
{
    return abre(sql, {{QStringLiteral("ID_LOTE_ABATE"), e.lote},
                      {QStringLiteral("ID_ACERTO"), e.acerto},
                      {QStringLiteral("CODIGO_EMPRESA"), e.empresa},
                      {QStringLiteral("UNIDADE"), unidade}});
}

double campo(const db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->AsFloat();
}

} // namespace

// Works in stages whose order matters: lines per lot are folded into species, the species totals
// carry the shares of ICMS and expenses, the extras join afterwards and so bear none of those, and
// the complement debit comes last, over the rounded totals.
QList<ItemEspecie> CalculaItensNota(const EntradaItensNota& e)
{
    const Parametros par = leParametros(e);
    // Lot and species: the invoice quantity and the value that goes with it.
    struct Especie
    {
        double quantidade = 0;
        double valor = 0; // Σ unit value × quantity
        double cabecas = 0;
    };
    // Ordered by species id, which gives the items their order further down; lots with the same
    // species meet in one entry.
    std::map<double, Especie> especies;
    bool imprimeDespesas = false;
    // The SQL compares with 'KG' in capitals, and another spelling would make it count heads. Only
    // the query gets the normalised text; the items keep the unit as the company stored it.
    auto linhas = abreComLotes(sqlLinhasEspecie(), e, par.unidade.toUpper() == QLatin1String("KG")
                                                          ? QStringLiteral("KG")
                                                          : par.unidade);
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        const double abatida = campo(*linhas, "ABATIDA");
        const double acertada = campo(*linhas, "ACERTADA");
        double valor = campo(*linhas, "VALOR");
        const bool imprime = campo(*linhas, "IMPRIME_DESPESAS") != 0;
        // One such lot is enough for the origin ICMS to be shared over all species. It is noted
        // before the skip below, so a line left out for lack of producer items still counts here.
        imprimeDespesas = imprimeDespesas || imprime;
        if (campo(*linhas, "FUNRURAL_LIVRE") == 1) {
            // Grossed up through the producer invoices' items: without them there is no value.
            if (campo(*linhas, "ITENS_NFP") <= 0)
                continue;
            const double icms = imprime ? e.icmsOrigem : 0;
            // Raises a net value so that the Funrural taken off later returns to it. At 1.5%, 985
            // becomes 985 * 100 / 98.5 = 1000. Outside SP the origin ICMS is part of the base: 970
            // with 15 of ICMS gives 985 * 100 / 98.5 - 15 = 985, and 1.5% of 985 + 15 brings it
            // back to 970. The rate must stay below 100, or the divisor reaches zero.
            if (e.uf == QLatin1String("SP"))
                valor = valor * 100 / (100 - e.aliquota);
            else
                valor = (valor + icms) * 100 / (100 - e.aliquota) - icms;
        }
        valor -= par.devolucao;
        double quantidade = 0;
        double unitario = 0;
        // The heads go with the kilograms: those settled, or those of the part still open.
        double cabecas = 0;
        // A lot settled whole goes in with its settled quantity, otherwise only the open part
        // does: 40 slaughtered and 15 settled leave 25. For KG the two columns are the same
        // expression, so this first branch is the one taken. Either way the line's whole value is
        // spread over the quantity chosen.
        if (e.loteIntegral == 1 || acertada == abatida) {
            quantidade = acertada;
            unitario = quantidade != 0 ? valor / quantidade : 0;
            cabecas = campo(*linhas, "CABECAS_ACERTADAS");
        } else {
            quantidade = abatida - acertada;
            unitario = quantidade != 0 ? valor / quantidade : 0;
            cabecas = campo(*linhas, "CABECAS_ABATIDAS") - campo(*linhas, "CABECAS_ACERTADAS");
        }
        // Without a quantity there is no unit value to carry the amount, so the line is dropped
        // together with its value.
        if (quantidade == 0)
            continue;
        Especie& s = especies[campo(*linhas, "ESPECIE")];
        s.quantidade += quantidade;
        s.valor += unitario * quantidade;
        s.cabecas += cabecas;
    }

    // Per species and unit, in species order.
    struct Grupo
    {
        double quantidade = 0;
        double subtotal = 0;
        double cabecas = 0;
    };
    std::map<std::pair<double, QString>, Grupo> grupos;
    double totalEspecies = 0;
    // Rounded before the total is summed, so that the shares below are taken from the same cents
    // they are divided by and add up to one.
    for (auto& [especie, s] : especies) {
        s.valor = roundNumber(s.valor, 2);
        totalEspecies += s.valor;
    }
    const double icmsOrigem = imprimeDespesas ? e.icmsOrigem : 0;
    for (const auto& [especie, s] : especies) {
        // With a zero total no species receives a share of the ICMS or of the expenses.
        const double parte = totalEspecies != 0 ? s.valor / totalEspecies : 0;
        const double icms = par.regiao == QLatin1String("DE") ? 0 : roundNumber(icmsOrigem * parte, 2);
        // Expenses come off first, then Funrural on what remains plus the ICMS share, even when
        // that share is not added to the item. For 3000 out of 4000 the share is 0.75; with
        // expenses of 200, ICMS of 100 and a rate of 1.5 this gives 3000 - 150 = 2850, less 2925 *
        // 1.5 / 100 = 43.875, so 2806.125, and 2881.125 once the ICMS of 75 is added.
        double subtotal = s.valor - parte * e.despesas;
        if (e.modoFunrural == 0)
            subtotal -= (subtotal + icms) * e.aliquota / 100;
        if (par.rateiaIcms)
            subtotal += icms;
        // The unit is part of the key: on a KG invoice the extras that come in CB stay a separate
        // item of the species, while on a CB invoice they add to its quantity.
        Grupo& g = grupos[{especie, par.unidade}];
        g.quantidade += s.quantidade;
        g.subtotal += subtotal;
        g.cabecas += s.cabecas;
    }
    auto extras = abreComLotes(sqlLinhasExtras(), e, par.unidade);
    for (extras->First(); !extras->Eof(); extras->Next()) {
        // An extra whose species has no price line opens a group here, starting from zero.
        Grupo& g = grupos[{campo(*extras, "ESPECIE"), extras->FieldByName(QStringLiteral("UNIDADE"))->AsString()}];
        g.quantidade += campo(*extras, "QUANTIDADE");
        g.subtotal += campo(*extras, "SUBTOTAL");
        // Returned, rendering, dead and emergency animals are counted by the head.
        g.cabecas += campo(*extras, "QUANTIDADE");
    }

    QList<ItemEspecie> itens;
    double quantidadeTotal = 0;
    // The map runs by species and then unit, which also settles which item is first and absorbs
    // the rounding of the complement debit.
    for (const auto& [chave, g] : grupos) {
        ItemEspecie item;
        item.especie = chave.first;
        item.unidade = chave.second;
        item.quantidade = g.quantidade;
        item.valorTotal = roundNumber(g.subtotal, 2);
        item.cabecas = g.cabecas;
        // Cut and not rounded, so that for positive amounts quantity times unit value does not
        // exceed the total: 100 / 3 gives 33.3333333333. A zero quantity gets a zero unit value
        // instead of a division by zero.
        item.valorUnitario = item.quantidade != 0 ? truncNumber(item.valorTotal / item.quantidade, 10) : 0;
        quantidadeTotal += item.quantidade;
        itens.append(item);
    }
    // The complement debit is shared by quantity; the first row takes what the rounding leaves.
    if (e.ocorrencia == 0) {
        // With no debit to share, the totals stay as they are at two decimals and the unit values
        // drop to six: 33.3333333333 becomes 33.333333.
        for (ItemEspecie& item : itens) {
            item.valorTotal = roundNumber(item.valorTotal, 6);
            item.valorUnitario = roundNumber(item.valorUnitario, 6);
        }
        return itens;
    }
    QList<double> partes;
    double outras = 0;
    for (int i = 0; i < itens.size(); ++i) {
        // The fractions have two decimals and need not add up to one. Three equal items get 0.33
        // each, so a debit of 100 gives 33 to the second and third, and the first takes 100 - 66 =
        // 34. With no quantity at all the fractions are zero and the first item bears the whole
        // debit.
        const double fracao = quantidadeTotal != 0 ? roundNumber(itens[i].quantidade / quantidadeTotal, 2) : 0;
        partes.append(e.ocorrencia * fracao);
        if (i > 0)
            outras += partes.last();
    }
    for (int i = 0; i < itens.size(); ++i) {
        // The first entry of partes only keeps the indexes aligned; its value is not used.
        const double parte = i == 0 ? e.ocorrencia - outras : partes[i];
        ItemEspecie& item = itens[i];
        item.valorTotal = item.valorTotal - parte;
        // Worked out again because the total has just changed, now at three decimals where the
        // path without a debit keeps six.
        item.valorUnitario = item.quantidade != 0 ? roundNumber(item.valorTotal / item.quantidade, 3) : 0;
    }
    return itens;
}

// The unit values are those of the price lines and returns themselves: Funrural, expenses, ICMS
// and the complement debit from the input play no part here.
QList<ItemEspecie> CalculaItensNotaValorUnitario(const EntradaItensNota& e)
{
    const Parametros par = leParametros(e);
    // The lots' lines enter only when the unit is KG in whatever case and grouping is 1; the
    // returns need the grouping but not the unit, so for another unit they are the only rows.
    // Values are rounded after the sum, which keeps fractions of a cent from being lost line by
    // line: two lines of 10.004 give 20.01, not 20.00.
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ X.ESPECIE, X.VALOR_UNITARIO, :UNIDADE AS UNIDADE,
       ROUND(SUM(X.VALOR), 2) AS VALOR, SUM(X.QUANTIDADE) AS QUANTIDADE, SUM(X.CABECAS) AS CABECAS
  FROM (SELECT NVL(P.ID_ESPECIE_GADO_NOTA, CP.ID_ESPECIE_GADO) AS ESPECIE, P.VALOR_UNITARIO,
               P.VALOR_UNITARIO * P.PESO_LIQUIDO AS VALOR, P.PESO_LIQUIDO AS QUANTIDADE, P.QUANTIDADE AS CABECAS
          FROM TARVO_PEC.LOTE_ABATE_PRECO P
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM CP ON CP.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
         WHERE UPPER(:UNIDADE) = 'KG' AND :AGRUPAR = 1
           AND P.PESO > 0
           AND P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 0), 0, 'V', 'M')
           AND NVL(T.GRAXARIA, 0) = 0
           AND )") + QString::fromUtf8(kLotes) +
                      QStringLiteral(R"(
        UNION ALL
        SELECT D.ID_ESPECIE_GADO, D.VALOR_UNITARIO, D.QUANTIDADE * D.VALOR_UNITARIO, D.QUANTIDADE, 1
          FROM TARVO_PEC.ACERTO_DEVOLUCAO D
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = D.ID_ACERTO
          JOIN TARVO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = :CODIGO_EMPRESA
         WHERE :AGRUPAR = 1 AND D.ID_ACERTO = :ID_ACERTO AND NVL(A.ACERTO_PESSOA_JURIDICA, 0) = 0
           AND NVL(PA.SOMA_DEVOLUCAO_NOTA_ENTRADA, 0) = 1) X
 GROUP BY X.ESPECIE, X.VALOR_UNITARIO
 ORDER BY X.ESPECIE, X.VALOR_UNITARIO)"),
                  {{QStringLiteral("ID_LOTE_ABATE"), e.lote},
                   {QStringLiteral("ID_ACERTO"), e.acerto},
                   {QStringLiteral("CODIGO_EMPRESA"), e.empresa},
                   {QStringLiteral("UNIDADE"), par.unidade},
                   {QStringLiteral("AGRUPAR"), par.agrupar}});
    QList<ItemEspecie> itens;
    for (q->First(); !q->Eof(); q->Next()) {
        ItemEspecie item;
        item.especie = campo(*q, "ESPECIE");
        item.unidade = q->FieldByName(QStringLiteral("UNIDADE"))->AsString();
        item.valorUnitario = campo(*q, "VALOR_UNITARIO");
        item.valorTotal = campo(*q, "VALOR");
        item.quantidade = campo(*q, "QUANTIDADE");
        item.cabecas = campo(*q, "CABECAS");
        itens.append(item);
    }
    return itens;
}

namespace {

// The id is drawn from the sequence inside the statement, so the caller binds only the seven names
// that parametrosItem fills; the two must change together.
const char* const kInsereItem = R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,
       ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE_CABECAS)
VALUES (TARVO_PEC.SQ_ITEM_ESPECIE_NOTA.NEXTVAL, :SEQUENCIAL_NOTA_ENTRADA, :ID_ESPECIE_GADO, :QUANTIDADE,
       :VALOR_UNITARIO, :VALOR_TOTAL, :CODIGO_UNIDADE_MEDIDA, :QUANTIDADE_CABECAS))";

QVariantMap parametrosItem(double nota, const ItemEspecie& item, const QVariant& cabecas)
{
    return {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota},
            {QStringLiteral("ID_ESPECIE_GADO"), item.especie},
            {QStringLiteral("QUANTIDADE"), item.quantidade},
            {QStringLiteral("VALOR_UNITARIO"), item.valorUnitario},
            {QStringLiteral("VALOR_TOTAL"), item.valorTotal},
            {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), item.unidade},
            {QStringLiteral("QUANTIDADE_CABECAS"), cabecas}};
}

} // namespace

void InsereItensNota(double notaEntrada, const ItemEspecie& item, double empresa)
{
    executa(QString::fromUtf8(kInsereItem), parametrosItem(notaEntrada, item, item.cabecas));
    // Follows the insert so that the procedure finds the new item. It works on the invoice as a
    // whole and runs again for each item inserted this way.
    executa(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO(:NOTA, :EMPRESA); END;"),
            {{QStringLiteral("NOTA"), notaEntrada}, {QStringLiteral("EMPRESA"), empresa}});
}

void GravaItensNota(double notaEntrada, bool notaNova, const EntradaItensNota& e)
{
    try {
        const bool agrupa = primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ NVL(AGRUPAR_ITENS_VALOR_UNITARIO, 0) "
                                                         "FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                          {{QStringLiteral("E"), e.empresa}})
                                .toDouble() != 0;
        if (agrupa) {
            // A grouped item is known by its unit value, which may have changed since the last
            // writing, so there is no steady key to update by: the old rows go and the new ones
            // are inserted. A new invoice has none to remove.
            if (!notaNova)
                executa(QStringLiteral("DELETE FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                       "AND NVL(INCENTIVO_PRECOCE, 0) = 0"),
                        {{QStringLiteral("N"), notaEntrada}});
            // This path runs the insert alone; the tax procedure is called only through
            // InsereItensNota.
            for (const ItemEspecie& item : CalculaItensNotaValorUnitario(e))
                executa(QString::fromUtf8(kInsereItem), parametrosItem(notaEntrada, item, item.cabecas));
            return;
        }
        if (notaNova) {
            // A new invoice whose e.lote matches no lot is left without items and without an
            // error, whatever other lots the settlement has.
            if (primeiroValor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                              {{QStringLiteral("L"), e.lote}})
                    .toInt() == 0)
                return;
            for (const ItemEspecie& item : CalculaItensNota(e))
                InsereItensNota(notaEntrada, item, e.empresa);
            return;
        }
        for (const ItemEspecie& item : CalculaItensNota(e)) {
            // MIN yields one row even when nothing matches, and its null is what tells a species
            // still to be inserted from one already stored.
            const QVariant existente =
                primeiroValor(QStringLiteral("SELECT MIN(ID_ITEM_ESPECIE_NOTA) FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ID_ESPECIE_GADO = :E "
                                             "AND NVL(INCENTIVO_PRECOCE, 0) = 0"),
                              {{QStringLiteral("N"), notaEntrada}, {QStringLiteral("E"), item.especie}});
            // Updating in place keeps the id of the stored item. A species without a row is
            // inserted, taxes included, provided the invoice number is positive.
            if (!existente.isNull())
                executa(QStringLiteral("UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA SET QUANTIDADE = :Q, VALOR_UNITARIO = :U, "
                                       "VALOR_TOTAL = :T, QUANTIDADE_CABECAS = :C WHERE ID_ITEM_ESPECIE_NOTA = :ID"),
                        {{QStringLiteral("Q"), item.quantidade},
                         {QStringLiteral("U"), item.valorUnitario},
                         {QStringLiteral("T"), item.valorTotal},
                         {QStringLiteral("C"), item.cabecas},
                         {QStringLiteral("ID"), existente}});
            else if (notaEntrada > 0)
                InsereItensNota(notaEntrada, item, e.empresa);
        }
    } catch (const platform::DatabaseError& erro) {
        // The calculations run inside the same try, so a query that fails while reading carries
        // this prefix too; errors of other types pass through unchanged.
        throw platform::DatabaseError(QStringLiteral("Erro ao gerar o Item da Nota de Entrada: \r") + erro.message());
    }
}
