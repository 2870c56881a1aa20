// The items of an NF-e's TX2 text (Q_TagsNFeItem): one row of the note's item view per item,
// with the item's share of what the note keeps for all its items, its taxes as the shared item
// tax SQL computes them, and, per item, its import declaration, export, indirect exports and
// fuel origins. Each of these sections is one statement per note whose rows name their item.
#include "edoc/ConsultasNFeComum.h"
#include "edoc/NFeTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QStringList>
#include <utility>
#include <vector>

namespace edoc {

namespace {

QString dinheiro(const QString& valor)
{
    return QStringLiteral("TO_CHAR(%1, 'FM999999999999990.00')").arg(valor);
}

// A money field left out when it rounds to nothing.
QString dinheiroSeHouver(const QString& valor)
{
    // The test rounds just as the format does, so an amount that would print as 0.00 becomes NULL:
    // 0.004 is dropped and 0.005 goes as 0.01. The expression lands in the SQL twice, once in the
    // test and once in the format.
    return QStringLiteral("CASE WHEN ROUND(NVL(%1, 0), 2) = 0 THEN NULL ELSE %2 END").arg(valor, dinheiro(valor));
}

// Four fixed decimals, so 2.5 becomes 2.5000. The mask has eleven places before the point; Oracle
// returns number signs instead of digits for a value that needs more.
QString quantidade(const QString& valor)
{
    return QStringLiteral("TO_CHAR(%1, 'FM99999999990.0000')").arg(valor);
}

// Four fixed decimals and at most three digits before the point, so 7.5 becomes 7.5000. From 1000
// on the value no longer fits the mask and Oracle gives number signs.
QString taxa(const QString& valor)
{
    return QStringLiteral("TO_CHAR(%1, 'FM990.0000')").arg(valor);
}

// The CASE has no ELSE, so the result is NULL both when the condition is false and when it is
// unknown because a column in it is NULL. The conditions below can therefore test nullable columns
// directly.
QString seEntao(const QString& condicao, const QString& valor)
{
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condicao, valor);
}

// The item's share of an amount the note keeps for all the items of its group (an entry note's
// discount, freight and expenses), by the items' values; the group's last item takes what the
// rounding left, so the shares add up to the note's amount.
QString parteDoRateio(const QString& valor)
{
    // First half of the apportionment: the plain rounded share. With 10.00 over three items of
    // 30.00, each gets 10.00 * 30 / 90 = 3.33. The test on TOTAL_GRUPO avoids a division by zero,
    // and a missing amount gives a share of 0 so the sums over the group stay numeric. The column
    // it creates, PARTE_ plus the amount's name, is the one restoDoRateio reads.
    return QStringLiteral("CASE WHEN X.%1 IS NULL OR X.TOTAL_GRUPO = 0 THEN 0 "
                          "ELSE ROUND(X.%1 * NVL(X.TOTAL_ITEM, 0) / X.TOTAL_GRUPO, 2) END AS PARTE_%1")
        .arg(valor);
}

// Second half, one stage later because it sums the PARTE_ columns over the group. The last item
// gets the amount less the other items' shares: 10.00 - 9.99 + 3.33 = 3.34. With 20.00 over the
// same three items the shares are 6.67 and the last gets 6.66. If the group's total is 0, the
// shares are 0 and the last item takes the whole amount. The amount is read from the last row
// itself, so the rows of a group must carry the same one.
QString restoDoRateio(const QString& valor)
{
    return QStringLiteral("CASE WHEN R.DE_TRAS = 1 THEN NVL(R.%1, 0) - SUM(R.PARTE_%1) OVER (PARTITION BY "
                          "R.GRUPO_RATEIO) + R.PARTE_%1 ELSE R.PARTE_%1 END")
        .arg(valor);
}

// One column of the item select: the TX2 field name, used as the alias, and the SQL expression
// that gives its text.
struct CampoItem
{
    const char* nome;
    QString valor;
};

// Builds the statement as a chain of stages, each needing columns of the one before: ITENS numbers
// and totals the items, PARTES works out the shares, RATEIO settles the remainders, TRIBUTOS adds
// the taxes and the final select names the fields. The note's values vary through bind parameters,
// so one text serves any note.
QString montaSqlTagsNFeItem()
{
    // A field with no source here stays in the list as a NULL column, which keeps its place among
    // the others.
    const QString nulo = QStringLiteral("NULL");
    // The three-digit situation means different things by regime: '102' is a CSOSN when the
    // company's regime is 1, while under another regime its first digit is the origin and T.CST
    // gives the tax situation.
    const QString situacao = QStringLiteral("T.SITUACAO_TRIBUTARIA_ICMS");
    // A Simples Nacional company's own situations (CSOSN) stand instead of the CST.
    const QString simples = QStringLiteral("(NF.REGIME_TRIBUTARIO = 1 AND %1 IN ('101', '102', '103', '201', "
                                           "'202', '203', '300', '400', '500', '900'))")
                                .arg(situacao);
    // Decides whether the item's own ICMS fields are filled. Under a CSOSN that happens for 900
    // alone; otherwise the CST decides through IcmsComBase. A company of regime 1 whose situation
    // is not in the CSOSN list takes the CST branch.
    const QString comIcms = QStringLiteral("((%1 AND %2 = '900') OR (NOT %1 AND %3))")
                                .arg(simples, situacao, IcmsComBase(QStringLiteral("T.CST")));
    // The modality alone switches the ST fields on, whether the item goes by CSOSN or by CST.
    const QString comSt = QStringLiteral("T.MODALIDADE_ICMS_ST IS NOT NULL");
    // A template left half filled on purpose. A single-argument arg replaces the lowest marker, so
    // this call fills %1 and leaves %2 for the list of situations each field passes later:
    // cst.arg("'60'") ends in T.CST IN ('60').
    const QString cst = QStringLiteral("(NOT %1 AND T.CST IN (%2))").arg(simples);
    // CRIA_TAG_O is computed once in the NF stage, so the IPI group is switched on or off for the
    // note as a whole, not item by item.
    const QString ipi = QStringLiteral("NF.CRIA_TAG_O = 'SIM'");
    // Base, rate and value of IPI need both the note's switch and the item's '07'. Another item of
    // such a note still gives its cEnq and its CST.
    const QString ipiTributado = QStringLiteral("(%1 AND T.TAG_O07_O08 = '07')").arg(ipi);
    // PIS and COFINS by rate for the taxed situations and every situation from 49 on; by quantity
    // for 03; the others only name their situation.
    const auto porAliquota = [](const char* coluna) {
        // The codes are compared as text, which works because they have two digits: '50' falls in
        // the range, while '03' and '06' do not. A NULL situation makes the test unknown and
        // leaves the fields NULL.
        return QStringLiteral("(T.%1 IN ('01', '02') OR T.%1 BETWEEN '49' AND '99')").arg(QLatin1String(coluna));
    };
    const QString combustivel = QStringLiteral("T.CODIGO_PRODUTO_ANP IS NOT NULL");
    // Two levels must agree: the note has a DIFAL amount and the item has its own base for the
    // destination state. On a note with DIFAL, an item without that base leaves the group's fields
    // NULL.
    const QString difal = QStringLiteral("(NF.DIFAL > 0 AND T.BASE_CALCULO_ICMS_UF_DESTINO IS NOT NULL)");
    // The bar code goes out only while the technical note is in force for the company and document
    // model. The last two arguments are bind names pasted into the SQL, so escreverItens must set
    // EMPRESA and MODELO_DOC before opening the query.
    const QString codigoBarra = seEntao(
        notaTecnicaEmVigor(QStringLiteral("2020.005"), QStringLiteral("1.00"), QStringLiteral(":EMPRESA"),
                           QStringLiteral(":MODELO_DOC")),
        QStringLiteral("T.CODIGO_BARRA_PROPRIO"));
    // A return of type V goes with a plain '0', not 0.0000. Any other item has its quantity in
    // four decimals, and a missing one counts as 0.0000. The commercial and taxable quantities
    // share this expression.
    const QString quantidadeItem =
        QStringLiteral("CASE WHEN T.TIPO_DEVOLUCAO = 'V' THEN '0' ELSE %1 END")
            .arg(quantidade(QStringLiteral("NVL(T.QUANTIDADE_NFE, 0)")));
    // At least two and at most ten decimals: 1.5 becomes 1.50 and 1.23456 stays 1.23456, as the
    // mask drops trailing zeros after the second decimal.
    const QString valorUnitario =
        QStringLiteral("TO_CHAR(NVL(T.VALOR_UNITARIO_NFE, 0), 'FM9999999999990.0099999999')");

    // The order here is the order of the select's columns. The expressions may use the final
    // select's aliases: T for the item with its taxes, NF for the note, PC for the customer's
    // product code and PE for the sales order. Two cases to trace: an item without product and
    // CFOP 5102 gets the code CFOP5102; situation '260' gives origin 2, while '960', a CSOSN or a
    // situation without three characters gives 0.
    const std::vector<CampoItem> campos{
        {"nItem_H02", QStringLiteral("T.N_ITEM")},
        // An item without a product goes by its nature, as in the text-file layout.
        {"cProd_I02", QStringLiteral("NVL(T.CODIGO_PRODUTO, 'CFOP' || TO_CHAR(TRUNC(T.CFOP)))")},
        {"cEAN_I03", QStringLiteral("NVL(T.CODIGO_EAN, ' ')")},
        {"cBarra_I03a", codigoBarra},
        {"xProd_I04",
         QStringLiteral("SUBSTR(CASE WHEN PC.CODIGO_PRODUTO_CLIENTE IS NOT NULL THEN "
                        "TRIM(PC.CODIGO_PRODUTO_CLIENTE) || ' - ' || T.DESCRICAO ELSE T.DESCRICAO END, 1, 120)")},
        {"NCM_I05", QStringLiteral("NVL(REPLACE(T.NCM, '.', ''), '00')")},
        {"CEST_I05c", QStringLiteral("T.CEST")},
        {"indEscala_I05d", nulo},
        {"CNPJFab_I05e", nulo},
        {"cBenef_I05f", nulo},
        {"EXTIPI_I06", nulo},
        {"CFOP_I08", QStringLiteral("TO_CHAR(TRUNC(T.CFOP))")},
        {"uCom_I09", QStringLiteral("T.UNIDADE_NFE")},
        {"qCom_I10", quantidadeItem},
        {"vUnCom_I10a", valorUnitario},
        // A manual note keeps the item's total net of its own discount; the product goes gross.
        {"vProd_I11",
         dinheiro(QStringLiteral("CASE WHEN NF.ORIGEM = 'A' AND T.DESCONTO_ITEM > 0 THEN T.VALOR_BRUTO "
                                 "ELSE NVL(T.TOTAL_ITEM, 0) END"))},
        {"cEANTrib_I12", QStringLiteral("NVL(T.CODIGO_EAN, ' ')")},
        {"cBarraTrib_I71", codigoBarra},
        {"uTrib_I13", QStringLiteral("T.UNIDADE_NFE")},
        {"qTrib_I14", quantidadeItem},
        {"vUnTrib_I14a", valorUnitario},
        {"vFrete_I15", dinheiroSeHouver(QStringLiteral("T.FRETE_TOTAL"))},
        {"vSeg_I16", nulo},
        {"vDesc_I17", dinheiroSeHouver(QStringLiteral("T.DESCONTO_TOTAL"))},
        {"vOutro_I17a", dinheiroSeHouver(QStringLiteral("T.OUTRAS_TOTAL"))},
        {"indTot_I17b", QStringLiteral("1")},
        {"infAdProd_V01", nulo},
        // The situation's first digit is the goods' origin; 9 goes as 0.
        {"orig_N11", QStringLiteral("CASE WHEN %1 OR NVL(LENGTH(%2), 0) <> 3 OR SUBSTR(%2, 1, 1) = '9' THEN '0' "
                                    "ELSE SUBSTR(%2, 1, 1) END")
                         .arg(simples, situacao)},
        {"CST_N12", QStringLiteral("CASE WHEN %1 THEN NULL ELSE T.CST END").arg(simples)},
        {"modBC_N13", seEntao(comIcms, QStringLiteral("T.modBC"))},
        {"vBC_N15", seEntao(comIcms, QStringLiteral("T.vBC"))},
        {"pICMS_N16", seEntao(comIcms, QStringLiteral("T.pICMS"))},
        {"vICMS_N17", seEntao(comIcms, QStringLiteral("T.vICMS"))},
        {"vBCFCP_N17a", nulo},
        {"pFCP_N17b", nulo},
        {"vFCP_N17c", nulo},
        {"vBCFCPST_N23a", nulo},
        {"pFCPST_N23b", nulo},
        {"vFCPST_N23d", nulo},
        {"pST_N26a",
         seEntao(cst.arg(QStringLiteral("'60'")), taxa(QStringLiteral("T.ALIQUOTA_ICMS_ST_RETIDO")))},
        {"vICMSSubstituto_N26b", nulo},
        {"vBCFCPSTRet_N27a", nulo},
        {"pFCPSTRet_N27b", nulo},
        {"vFCPSTRet_N27d", nulo},
        {"vICMSDeson_N28a", nulo},
        // Monophasic fuel: own ICMS (02, 15) on the quantity at the item's ad rem rate, retained
        // (15), deferred (53) and charged before (61), as the item keeps them.
        {"qBCMono_N37a",
         seEntao(cst.arg(QStringLiteral("'02', '15'")), quantidade(QStringLiteral("T.QUANTIDADE_NFE")))},
        {"adRemICMS_N38", seEntao(cst.arg(QStringLiteral("'02', '15'")), taxa(QStringLiteral("T.ADREMICMSRETEN")))},
        {"vICMSMono_N39", seEntao(cst.arg(QStringLiteral("'02', '15'")), dinheiro(QStringLiteral("T.VICMSMONOOP")))},
        {"modBCST_N18", seEntao(comSt, QStringLiteral("TRIM(T.modBCST)"))},
        {"pMVAST_N19", seEntao(comSt, QStringLiteral("TRIM(T.pMVast)"))},
        {"vBCST_N21", seEntao(comSt, QStringLiteral("TRIM(T.vBCST)"))},
        {"pICMSST_N22", seEntao(comSt, QStringLiteral("TRIM(T.pICMSST)"))},
        {"vICMSST_N23", seEntao(comSt, QStringLiteral("TRIM(T.vICMSST)"))},
        {"qBCMonoReten_N39a",
         seEntao(cst.arg(QStringLiteral("'15'")), quantidade(QStringLiteral("T.QBCMONORETEN")))},
        {"adRemICMSReten_N40", seEntao(cst.arg(QStringLiteral("'15'")), taxa(QStringLiteral("T.ADREMICMSRETEN")))},
        {"vICMSMonoReten_N41",
         seEntao(cst.arg(QStringLiteral("'15'")), dinheiro(QStringLiteral("T.VICMSMONORETEN")))},
        {"pRedAdRem_N47", nulo},
        {"motRedAdRem_N48", nulo},
        {"pRedBC_N14", seEntao(comIcms, QStringLiteral("TRIM(T.pRedBC)"))},
        {"pRedBCST_N20", seEntao(comSt, QStringLiteral("TRIM(T.pRedBCST)"))},
        {"motDesICMS_N28", nulo},
        {"VICMSOP_N16A", nulo},
        {"PDIF_N16B", nulo},
        {"VICMSDIF_N16C", nulo},
        {"vICMSMonoOP_N41a", seEntao(cst.arg(QStringLiteral("'53'")), dinheiro(QStringLiteral("T.VICMSMONOOP")))},
        {"pDif_n42", nulo},
        {"vICMSMonoDif_N43", seEntao(cst.arg(QStringLiteral("'53'")), dinheiro(QStringLiteral("T.VICMSMONODIF")))},
        {"vBCSTRet_N26",
         seEntao(cst.arg(QStringLiteral("'60'")), dinheiro(QStringLiteral("T.BASE_CALCULO_ICMS_ST_RETIDO")))},
        {"vICMSSTRet_N27",
         seEntao(cst.arg(QStringLiteral("'60'")), dinheiro(QStringLiteral("T.VALOR_ICMS_ST_RETIDO")))},
        {"vBCSTDest_N31", nulo},
        {"vICMSSTDest_N32", nulo},
        {"vICMSDeson_N27a", nulo},
        {"qBCMonoRet_N43a", seEntao(cst.arg(QStringLiteral("'61'")), quantidade(QStringLiteral("T.QBCMONORET")))},
        {"adRemICMSRet_N44", seEntao(cst.arg(QStringLiteral("'61'")), taxa(QStringLiteral("T.ADREMICMSRET")))},
        {"vICMSMonoRet_N45", seEntao(cst.arg(QStringLiteral("'61'")), dinheiro(QStringLiteral("T.VICMSMONORET")))},
        {"CSOSN_N12a", seEntao(simples, situacao)},
        {"pCredSN_N29", nulo},
        {"vCredICMSSN_N30", nulo},
        {"cEnq_O06", seEntao(ipi, QStringLiteral("T.cEnq"))},
        {"CST_O09", seEntao(ipi, QStringLiteral("T.CST_IPI"))},
        {"vBC_O10", seEntao(ipiTributado, QStringLiteral("TRIM(T.vBCIPI)"))},
        {"pIPI_O13", seEntao(ipiTributado, QStringLiteral("TRIM(T.pIPI)"))},
        {"vIPI_O14", seEntao(ipiTributado, QStringLiteral("TRIM(T.vIPI)"))},
        {"vBC_P02", nulo},
        {"vDespAdu_P03", nulo},
        {"vII_P04", nulo},
        {"vIOF_P05", nulo},
        {"CST_Q06", QStringLiteral("T.CST_PIS")},
        {"vBC_Q07", seEntao(porAliquota("CST_PIS"), QStringLiteral("TRIM(T.vBC_PIS)"))},
        {"pPis_Q08", seEntao(porAliquota("CST_PIS"), QStringLiteral("TRIM(T.pPIS)"))},
        {"vPIS_Q09", seEntao(porAliquota("CST_PIS"), QStringLiteral("TRIM(T.vPIS)"))},
        {"qBCProd_Q10", seEntao(QStringLiteral("T.CST_PIS = '03'"), QStringLiteral("TRIM(T.qBCProd)"))},
        {"vAliqProd_Q11", seEntao(QStringLiteral("T.CST_PIS = '03'"), QStringLiteral("TRIM(T.vAliqProd)"))},
        {"CST_S06", QStringLiteral("T.CST_CONFINS")},
        {"vBC_S07", seEntao(porAliquota("CST_CONFINS"), QStringLiteral("TRIM(T.vBC_COFINS)"))},
        {"pcofins_S08", seEntao(porAliquota("CST_CONFINS"), QStringLiteral("TRIM(T.pCOFINS)"))},
        {"vcofins_S11", seEntao(porAliquota("CST_CONFINS"), QStringLiteral("TRIM(T.vCOFINS)"))},
        {"qBCProd_S09",
         seEntao(QStringLiteral("T.CST_CONFINS = '03'"), QStringLiteral("TRIM(T.qBCProd_COFINS)"))},
        {"vAliqProd_S10",
         seEntao(QStringLiteral("T.CST_CONFINS = '03'"), QStringLiteral("TRIM(T.vAliqProd_COFINS)"))},
        {"cProdANP_L102", nulo},
        {"UFCons_L120", nulo},
        {"vTotTrib_M02", nulo},
        // Fuel is consumed where the recipient is, unless the item says otherwise.
        {"UFCons_LA06", seEntao(combustivel, QStringLiteral("NVL(T.UF_CONSUMO, NF.UF_DEST)"))},
        {"cProdANP_LA02", QStringLiteral("T.CODIGO_PRODUTO_ANP")},
        {"descANP_LA03", seEntao(combustivel, QStringLiteral("T.DESCRICAO_PRODUTO_ANP"))},
        {"pBio_LA17", seEntao(QStringLiteral("%1 AND NVL(T.PERCENTUAL_INDICE_MISTURA, 0) > 0").arg(combustivel),
                              taxa(QStringLiteral("T.PERCENTUAL_INDICE_MISTURA")))},
        {"nRECOPI_LB01", nulo},
        {"vBCUFDest_NA03", seEntao(difal, dinheiro(QStringLiteral("T.BASE_CALCULO_ICMS_UF_DESTINO")))},
        {"vBCFCPUfDest_NA04",
         seEntao(QStringLiteral("%1 AND NVL(T.PERCENTUAL_COMBATE_POBREZA, 0) > 0").arg(difal),
                 dinheiro(QStringLiteral("T.BASE_CALCULO_ICMS_UF_DESTINO")))},
        {"pFCPUFDest_NA05", seEntao(difal, taxa(QStringLiteral("NVL(T.PERCENTUAL_COMBATE_POBREZA, 0)")))},
        {"pICMSUFDest_NA07", seEntao(difal, taxa(QStringLiteral("NVL(T.ALIQ_ICMS_INTERNA_UF_DESTINO, 0)")))},
        {"pICMSInter_NA09",
         seEntao(difal, QStringLiteral("TO_CHAR(NVL(T.ALIQUOTA_ICMS_INTER, 0), 'FM990.00')"))},
        {"pICMSInterPart_NA11", seEntao(difal, taxa(QStringLiteral("NVL(T.PERCENTUAL_ICMS_INTER_PART, 100)")))},
        {"vFCPUFDest_NA13", seEntao(difal, dinheiro(QStringLiteral("NVL(T.VALOR_COMBATE_POBREZA, 0)")))},
        {"vICMSUFDest_NA15", seEntao(difal, dinheiro(QStringLiteral("NVL(T.VALOR_ICMS_INTER_UF_DESTINO, 0)")))},
        {"vICMSUFRemet_NA17", seEntao(difal, dinheiro(QStringLiteral("NVL(T.VALOR_ICMS_INTER_UF_REM, 0)")))},
        {"xPED_I30", QStringLiteral("TRIM(PE.PEDIDO_CLIENTE)")},
        {"nItemPed_I31", nulo},
        {"xPED_I60", nulo},
        {"nItemPed_I61", nulo},
    };
    QStringList colunas;
    // The alias is quoted because Oracle would turn an unquoted name into upper case, and these
    // names mix cases. Both markers are filled in one call, so the text of an expression is not
    // searched for markers again.
    for (const CampoItem& c : campos)
        colunas << QStringLiteral("%1 AS \"%2\"").arg(c.valor, QLatin1String(c.nome));
    // Chave - Não gera tag - Sempre deixar na ultima coluna
    colunas << QStringLiteral("T.ID_ITEM_NOTA AS \"id_item_nota\"");

    return QStringLiteral(R"(WITH NF AS (
  SELECT N.ID_NOTA_FISCAL, V.ORIGEM, V.CODIGO_CLIENTE, V.SEQUENCIAL_PEDIDO, V.UF_DEST,
         NVL(V.BASE_CALCULO_ICMS, 0) AS BASE_ICMS, NVL(V.VALOR_ICMS_UF_DEST, 0) AS DIFAL,
         NVL(E.REGIME_TRIBUTARIO, 3) AS REGIME_TRIBUTARIO, %1 AS CRIA_TAG_O
    FROM TARVO_NFE.NOTA_FISCAL N
    JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL
    JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
   WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal),
ITENS AS (
  SELECT I.*, ROW_NUMBER() OVER (ORDER BY I.ORDEM_GRUPO, I.ORDEM) AS N_ITEM,
         ROW_NUMBER() OVER (PARTITION BY I.GRUPO_RATEIO ORDER BY I.ORDEM_GRUPO DESC, I.ORDEM DESC) AS DE_TRAS,
         SUM(NVL(I.TOTAL_ITEM, 0)) OVER (PARTITION BY I.GRUPO_RATEIO) AS TOTAL_GRUPO
    FROM TARVO_NFE.VW_ITEM_NFE2 I
   WHERE I.ID_NOTA_FISCAL = :id_nota_fiscal),
PARTES AS (
  SELECT X.*, %2, %3, %4
    FROM ITENS X),
RATEIO AS (
  SELECT R.*, R.DESCONTO_ITEM + NVL(R.DESCONTO_RATEIO, 0) + %5 AS DESCONTO_TOTAL,
         NVL(R.FRETE_ITEM, 0) + %6 AS FRETE_TOTAL, NVL(R.OUTRAS_ITEM, 0) + %7 AS OUTRAS_TOTAL
    FROM PARTES R),
TRIBUTOS AS (
  SELECT I.*, %8
    FROM RATEIO I
   CROSS JOIN NF)
SELECT %9
  FROM TRIBUTOS T
 CROSS JOIN NF
  LEFT JOIN TARVO_VEN.PRODUTO_CLIENTE PC
    ON PC.CODIGO_CLIENTE = NF.CODIGO_CLIENTE AND PC.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO
 ORDER BY T.N_ITEM)")
        .arg(CriaTagO(), parteDoRateio(QStringLiteral("DESCONTO_NOTA")), parteDoRateio(QStringLiteral("FRETE_NOTA")),
             parteDoRateio(QStringLiteral("OUTRAS_NOTA")), restoDoRateio(QStringLiteral("DESCONTO_NOTA")),
             restoDoRateio(QStringLiteral("FRETE_NOTA")), restoDoRateio(QStringLiteral("OUTRAS_NOTA")),
             TributosItem(ReducaoSeHouver(QStringLiteral("I.REDUCAO_BASE_ICMS")),
                          ReducaoSeHouver(QStringLiteral("I.REDUCAO_BASE_ICMS_ST")),
                          QStringLiteral("I.QUANTIDADE_NFE")),
             colunas.join(QStringLiteral(",\n       ")));
}

// The manual items of the note, for the sections only they have.
const QString kItensManuais = QStringLiteral(R"(FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA)");
// Gives a manual item a key such as 'S1234'; invoiced products use 'P' and their own sequence, so
// equal numbers do not collide. The key must equal the ID_ITEM_NOTA of the item view, or the
// section's rows find no item to go with.
const QString kChaveItemManual = QStringLiteral("'S' || TO_CHAR(I.SEQUENCIAL_ITEM_NOTA_SERVICO)");
// The first import declaration of a manual item.
const QString kPrimeiraDI = QStringLiteral(R"(JOIN TARVO_MAT.ITEM_NOTA_SERVICO_DI D
    ON D.ID_ITEM_NOTA_SERVICO_DI = (SELECT MIN(X.ID_ITEM_NOTA_SERVICO_DI) FROM TARVO_MAT.ITEM_NOTA_SERVICO_DI X
                                     WHERE X.SEQUENCIAL_ITEM_NOTA_SERVICO = I.SEQUENCIAL_ITEM_NOTA_SERVICO))");

} // namespace

// The text is built on the first call and kept for the life of the program, so the reference stays
// valid. The other statement functions work the same way.
const QString& sqlTagsNFeItem()
{
    static const QString sql = montaSqlTagsNFeItem();
    return sql;
}

// At most one declaration per manual item, the one with the lowest ID; an item without any gives
// no row. The bind is ID here, not id_nota_fiscal as in the item statement, and the item's key
// must stay the last column because partesPorItem takes it from there.
const QString& sqlItemDI()
{
    static const QString sql = QStringLiteral(R"(SELECT D.NUMERO_DI AS "nDI_I19", TO_CHAR(D.DATA_DI, 'YYYY-MM-DD') AS "dDI_I20",
       D.LOCAL_DESEMBARACO AS "xLocDesemb_I21", D.UF_DESEMBARACO AS "UFDesemb_I22",
       D.UF_TERCEIRO AS "ufTerceiro_I23e", TO_CHAR(D.DATA_DESEMBARACO, 'YYYY-MM-DD') AS "dDesemb_I23",
       TO_CHAR(D.VIA_TRANSPORTE) AS "tpViaTransp_I23a", %1 AS "vAFRMM_I23b",
       TO_CHAR(D.FORMA_INTERMEDIO) AS "tpIntermedio_I23c", TARVO.SO_NUMERO(D.CNPJ_ADQUIRENTE) AS "cnpj_I23d",
       D.CODIGO_EXPORTADOR AS "cExportador_I24", %2 AS "id_item_nota"
  %3
  %4
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO)")
                                  .arg(dinheiroSeHouver(QStringLiteral("D.VALOR_AFRMM")), kChaveItemManual,
                                       kItensManuais, kPrimeiraDI);
    return sql;
}

// Uses the same kPrimeiraDI join as sqlItemDI, so the additions belong to the very declaration
// that statement returns. Changing the choice in one place alone would put additions under another
// declaration. Two additions give two rows with the same item key, in the order they are to be
// written.
const QString& sqlItemDIAdicoes()
{
    static const QString sql =
        QStringLiteral(R"(SELECT TO_CHAR(A.NUMERO_ADICAO) AS "nAdicao_I26", TO_CHAR(A.SEQUENCIAL_ADICAO) AS "nSeqAdic_I27",
       A.CODIGO_FABRICANTE AS "cFabricante_I28", %1 AS "vDescDI_I29", TRIM(A.NUMERO_DRAWBACK) AS "nDraw_I29a",
       %2 AS "id_item_nota"
  %3
  %4
  JOIN TARVO_MAT.ITEM_NOTA_SERVICO_DI_ADICAO A ON A.ID_ITEM_NOTA_SERVICO_DI = D.ID_ITEM_NOTA_SERVICO_DI
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO, A.NUMERO_ADICAO, A.SEQUENCIAL_ADICAO)")
            .arg(dinheiroSeHouver(QStringLiteral("A.VALOR_DESCONTO")), kChaveItemManual, kItensManuais, kPrimeiraDI);
    return sql;
}

// Each invoiced product has at most one row, as MIN picks a single registration; a product whose
// boxes lead to none has no row. The access key comes from the entry invoice, or from its linked
// electronic note when that field is blank, since Oracle's TRIM of blanks is NULL. Without an
// entry invoice the row remains with a NULL key.
const QString& sqlItemExportacao()
{
    // An invoiced product's export registration: the first of its sales-order items' (by the boxes
    // it was invoiced with) and the entry invoice the goods were bought with.
    static const QString sql = QStringLiteral(R"(SELECT NULL AS "nDraw_I51", TRIM(X.NUMERO_RE) AS "nRE_I53",
       NVL(TRIM(NE.CHAVE_ACESSO_NFE), RF.CHAVE_ACESSO) AS "chNFe_I54", %1 AS "qExport_I55",
       'P' || TO_CHAR(P.SEQUENCIAL_ITEM_SAIDA_PRODUTO) AS "id_item_nota"
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO P ON P.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
  JOIN TARVO_VEN.ITEM_PEDIDO_EXPORTACAO X
    ON X.ID_ITEM_PEDIDO_EXPORTACAO = (SELECT MIN(E.ID_ITEM_PEDIDO_EXPORTACAO) FROM TARVO_VEN.ITEM_PEDIDO_EXPORTACAO E
                                       WHERE E.SEQUENCIAL_ITEM_PEDIDO IN
                                             (SELECT L.SEQUENCIAL_ITEM_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                                               WHERE L.ID_ITEM_SAIDA_PRODUTO = P.SEQUENCIAL_ITEM_SAIDA_PRODUTO))
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL RF ON RF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
 ORDER BY P.SEQUENCIAL_ITEM_SAIDA_PRODUTO)")
                                  .arg(quantidade(QStringLiteral("X.QUANTIDADE_EXPORTADA")));
    return sql;
}

// Unlike sqlItemExportacao, an item may have several rows here, each becoming a detExport part of
// its own. The entry invoice is required, so a link without one gives no row, while the electronic
// note behind it is optional. The drawback act is not among these columns; it comes from
// sqlDrawBack.
const QString& sqlDetExportIndireta()
{
    // A manual item's links to the entry invoices it was bought with for export.
    static const QString sql = QStringLiteral(R"(SELECT TRIM(IE.NUMERO_RE) AS "nRE_I53",
       NVL(TRIM(NE.CHAVE_ACESSO_NFE), RF.CHAVE_ACESSO) AS "chNFe_I54", %1 AS "qExport_I55",
       %2 AS "id_item_nota"
  %3
  JOIN TARVO_MAT.ITEM_NOTA_EXPORTACAO IE ON IE.SEQUENCIAL_ITEM_NOTA_SERVICO = I.SEQUENCIAL_ITEM_NOTA_SERVICO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL RF ON RF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO, IE.ID_ITEM_NOTA_EXPORTACAO)")
                                  .arg(quantidade(QStringLiteral("IE.QUANTIDADE_EXPORTADA")), kChaveItemManual,
                                       kItensManuais);
    return sql;
}

// Blank acts are filtered out, because TRIM of blanks is NULL in Oracle. The columns are read by
// name into a hash, so neither their order nor the order of the rows matters, unlike in the other
// sections.
const QString& sqlDrawBack()
{
    static const QString sql = QStringLiteral(R"(SELECT TRIM(I.NUMERO_DRAWNBACK) AS NUMERO_DRAWNBACK, %1 AS ID_ITEM_NOTA
  %2
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND TRIM(I.NUMERO_DRAWNBACK) IS NOT NULL)")
                                  .arg(kChaveItemManual, kItensManuais);
    return sql;
}

// Starts from the item view instead of the manual items, so it takes the item's key straight from
// the view and needs no prefix. Origins hang on the product: two items of the same product each
// get the full set of rows.
const QString& sqlOrigemCombustivel()
{
    // The origins of a fuel item's product; an item without the fuel group has none.
    static const QString sql = QStringLiteral(R"(SELECT TO_CHAR(O.INDICADOR_IMPORTACAO) AS "indImport_LA19",
       TO_CHAR(O.CODIGO_UF_ORIGEM) AS "cUFOrig_LA20", %1 AS "pOrig_LA21", I.ID_ITEM_NOTA AS "id_item_nota"
  FROM TARVO_NFE.VW_ITEM_NFE2 I
  JOIN TARVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.ID_NOTA_FISCAL = :ID AND I.CODIGO_PRODUTO_ANP IS NOT NULL AND O.INDICADOR_IMPORTACAO IS NOT NULL
 ORDER BY I.ORDEM_GRUPO, I.ORDEM, O.INDICADOR_IMPORTACAO, O.CODIGO_UF_ORIGEM)")
                                  .arg(taxa(QStringLiteral("O.PERCENTUAL_ORIGEM")));
    return sql;
}

// Only assigns the SQL; nothing is bound or opened until escreverItens runs. That function closes
// and binds each query again, so one object can serve several notes in turn.
ConsultasItensNFe::ConsultasItensNFe()
{
    itens.SQL = sqlTagsNFeItem();
    di.SQL = sqlItemDI();
    adicoes.SQL = sqlItemDIAdicoes();
    exportacao.SQL = sqlItemExportacao();
    detExport.SQL = sqlDetExportIndireta();
    drawback.SQL = sqlDrawBack();
    origemCombustivel.SQL = sqlOrigemCombustivel();
}

namespace {

using PartesPorItem = QHash<QString, QList<QStringList>>;

// The rows of a section of the note, each as its field lines, by the item of its last column.
PartesPorItem partesPorItem(db::Query& q, double idNota)
{
    // Closing first lets the same query be used again for another note with a new ID.
    q.Close();
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    PartesPorItem partes;
    // The key's position is taken from the end, so columns can be added to a section as long as
    // the key stays last.
    const int chave = q.FieldCount() - 1;
    for (; !q.Eof(); q.Next()) {
        QStringList campos;
        adicionarCamposTX2(campos, q);
        // The first row of an item creates its list and later ones are appended, so the
        // statement's ORDER BY carries over within each item. Two additions of 'S12' end up as two
        // entries under that key.
        partes[q.Fields(chave)->AsString()] << campos;
    }
    return partes;
}

} // namespace

// Reads the sections of the whole note into hashes first and then walks the items once, looking up
// each by its key, so the number of statements does not grow with the items. The lines are
// appended to what texto already holds. Within an item the order is its fields, the declaration,
// the export data, the detExport parts and the fuel origins.
void escreverItens(QStringList& texto, ConsultasItensNFe& c, double idNota, const QString& modelo, int empresa)
{
    const PartesPorItem di = partesPorItem(c.di, idNota);
    const PartesPorItem adicoes = partesPorItem(c.adicoes, idNota);
    const PartesPorItem exportacao = partesPorItem(c.exportacao, idNota);
    const PartesPorItem detExport = partesPorItem(c.detExport, idNota);
    const PartesPorItem combustivel = partesPorItem(c.origemCombustivel, idNota);
    // Holds one act per item; inserting a key again replaces the earlier act.
    QHash<QString, QString> drawback;
    c.drawback.Close();
    c.drawback.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    for (c.drawback.Open(); !c.drawback.Eof(); c.drawback.Next())
        drawback.insert(c.drawback.FieldByName(QStringLiteral("ID_ITEM_NOTA"))->AsString(),
                        c.drawback.FieldByName(QStringLiteral("NUMERO_DRAWNBACK"))->AsString());

    db::Query& q = c.itens;
    q.Close();
    // The binds are set before Open. MODELO_DOC and EMPRESA feed the technical note test built
    // into the bar code fields.
    q.ParamByName(QStringLiteral("id_nota_fiscal"))->AsFloat = idNota;
    q.ParamByName(QStringLiteral("MODELO_DOC"))->AsString = modelo;
    // The items read the technical notes of production, whatever the note's environment.
    q.ParamByName(QStringLiteral("AMBIENTE"))->AsString = QStringLiteral("P");
    q.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = empresa;
    q.Open();
    const int chave = q.FieldCount() - 1;
    for (; !q.Eof(); q.Next()) {
        // The same text as the last column of the section statements; this is what ties their rows
        // to the item.
        const QString item = q.Fields(chave)->AsString();
        // Opens the item. What follows belongs to it until SALVARITEM.
        texto << QStringLiteral("INCLUIRITEM");
        adicionarCamposTX2(texto, q);
        // Only the first declaration, with its additions.
        if (di.contains(item)) {
            // DI is opened and closed by hand because its additions are parts nested inside it and
            // must be written before SALVARPARTE=DI. An item without a declaration writes no
            // additions either.
            texto << QStringLiteral("INCLUIRPARTE=DI") << di.value(item).first();
            for (const QStringList& adicao : adicoes.value(item))
                incluiParte(texto, QStringLiteral("ADI"), adicao);
            texto << QStringLiteral("SALVARPARTE=DI");
        }
        // The registration's fields go directly among the item's lines, with no part opened for
        // them.
        if (exportacao.contains(item))
            texto << exportacao.value(item).first();
        // value returns an empty string for an item without an act and adds nothing to the hash.
        const QString ato = drawback.value(item);
        const QList<QStringList> indiretas = detExport.value(item);
        // Each link gets a detExport of its own, and the item's act is repeated in each. An item
        // with one act and two links writes two parts, each with nDraw_I51 first and then its
        // ExportInd.
        for (const QStringList& indireta : indiretas) {
            texto << QStringLiteral("INCLUIRPARTE=detExport");
            if (!ato.isEmpty())
                texto << QStringLiteral("nDraw_I51=") + ato;
            incluiParte(texto, QStringLiteral("ExportInd"), indireta);
            texto << QStringLiteral("SALVARPARTE=detExport");
        }
        // An act without entry invoices still needs its detExport, here holding the act alone.
        // With neither act nor links, no part is written.
        if (indiretas.isEmpty() && !ato.isEmpty())
            incluiParte(texto, QStringLiteral("detExport"), {QStringLiteral("nDraw_I51=") + ato});
        // After each fuel origin the item's additions are not written again in an empty
        // declaration: the item's one declaration already carries them.
        for (const QStringList& origem : combustivel.value(item))
            incluiParte(texto, QStringLiteral("LA18"), origem);
        // Closes the item after its parts; a part added after this line would fall outside it.
        texto << QStringLiteral("SALVARITEM");
    }
}

// For a single note: creates the queries, looks up the note's model and company and drops the
// queries at the end. Code that writes many notes can keep one ConsultasItensNFe and call
// escreverItens itself.
void gerarItensTX2NFe(QStringList& texto, double idNota)
{
    ConsultasItensNFe c;
    escreverItens(texto, c, idNota, modeloDocumentoNota(idNota), retornaEmpresaNota(idNota));
}

} // namespace edoc
