/*
 * Returns pieces of Oracle SQL as text; nothing here touches the database. A caller pastes the
 * pieces into a larger statement, so they rely on the table aliases that statement declares, and
 * the column blocks that end in a comma need another column after them. Carrier data passes
 * through three stages: ColunasTransportadora with JuncaoTransportadora gives the raw rows,
 * TransporteUnido reduces them to one per invoice, and TransporteCabecalho fills the gaps. Text
 * that is missing mostly becomes one blank, because Oracle treats an empty string as null.
 */
#include "edoc/ConsultasNFeComum.h"

#include <QStringList>

QString Telefone(const QString& expressao)
{
    // Ten digits fill positions 2 to 11 and pass whole, while the first of eleven is cut:
    // 01133334444 gives 1133334444. Eight digits come back as eight once the padding is removed. A
    // null from SO_NUMERO ends as one blank.
    return QStringLiteral("NVL(REPLACE(SUBSTR(LPAD(TARVO.SO_NUMERO(%1), 11, ' '), 2, 10), ' ', ''), ' ')")
        .arg(expressao);
}

QString EmitenteCabecalho()
{
    return QStringLiteral(R"(
       TRIM(E.RAZAO_SOCIAL) AS xNome,
       NVL(TRIM(E.NOME_FANTASIA), ' ') AS xFant,
       NVL(TARVO.COMPLETAR_IE(E.INSCRICAO_ESTADUAL, E.UF, 'J'), ' ') AS IE,
       ' ' AS IEST,)");
}

QString EnderecoEmitente()
{
    return QStringLiteral(R"(
       LPAD(NVL(TARVO.SO_NUMERO(E.CGC), '0'), 14, '0') AS CNPJ,
       NVL(E.ENDERECO, ' ') AS xLgr,
       NVL(E.NUMERO, 'SN') AS nro,
       ' ' AS xCpl,
       NVL(E.BAIRRO, ' ') AS xBairro,
       TO_CHAR(CI.CODIGO_IBGE) AS cMun,
       INITCAP(CI.DESCRICAO) AS xMun,
       E.UF AS UF,
       REPLACE(E.CEP, '-', '') AS CEP,
       '1058' AS cPais,
       'BRASIL' AS xPais,
       %1 AS fone,)")
        .arg(Telefone(QStringLiteral("E.FONE")));
}

QString JuncoesEmpresa(const QString& aliasNota)
{
    // These are inner joins, so a company without a postal code, city or settings row removes its
    // invoice from the result without an error.
    return QStringLiteral(R"(
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = %1.CODIGO_EMPRESA
  JOIN TARVO_FIN.CEP CE ON CE.CEP = E.CEP
  JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = %1.CODIGO_EMPRESA)")
        .arg(aliasNota);
}

QString LocalEntregaVazio()
{
    return QStringLiteral(R"(
       NULL AS sequencial_local_entrega,
       ' ' AS CNPJentr,
       ' ' AS xLgrentr,
       ' ' AS nroentr,
       ' ' AS xCplentr,
       ' ' AS xBairroentr,
       ' ' AS cMunentr,
       ' ' AS xMunentr,
       ' ' AS UFentr,)");
}

QString CriaTagO()
{
    // MAX makes the subquery return exactly one row: over an empty table it is null and the CASE
    // falls to 'NAO'. With several rows the greatest RECUPERA_IPI decides.
    return QStringLiteral(
        "(SELECT CASE WHEN MAX(CT.RECUPERA_IPI) = 1 THEN 'SIM' ELSE 'NAO' END FROM TARVO.CONFIG_TARVO CT)");
}

QString ColunasTransportadora()
{
    // Without a carrier the document stays null instead of becoming a bare prefix, because
    // TransporteUnido counts nulls and TransporteCabecalho supplies the default later. With one,
    // the prefix and the padding go together: 'X04|' with 14 digits for a legal entity, 'X05|'
    // with 11 for the others.
    return QStringLiteral(R"(
         TR.SEQUENCIAL_TRANSPORTADORA,
         CASE WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NULL THEN NULL
              WHEN TE.TIPO_ENTIDADE = 'J' THEN 'X04|' || LPAD(NVL(TARVO.SO_NUMERO(TR.CNPJ), '0'), 14, '0')
              ELSE 'X05|' || LPAD(NVL(TARVO.SO_NUMERO(TR.CNPJ), '0'), 11, '0') END AS CPF_CNPJ_TRANS,
         TRIM(TR.RAZAO_SOCIAL) AS XNOME_TRANS,
         CASE WHEN TE.TIPO_ENTIDADE = 'J' THEN TARVO.COMPLETAR_IE(TE.RG_INSCRICAO, TE.UF, 'J') END AS IE_TRANS,
         CASE WHEN TR.SEQUENCIAL_TRANSPORTADORA IS NOT NULL THEN TRIM(TE.ENDERECO) || ' ' || TE.NUMERO END AS XENDER_TRANS,
         CT.DESCRICAO AS XMUN_TRANS,
         TE.UF AS UF_TRANS,)");
}

QString JuncaoTransportadora()
{
    // Outer joins keep the row when there is no carrier; it still brings the payment indicator and
    // the plate.
    return QStringLiteral(R"(
    LEFT JOIN TARVO_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = TR.ID_ENTIDADE
    LEFT JOIN TARVO_FIN.CEP CET ON CET.CEP = TE.CEP
    LEFT JOIN TARVO_FIN.CIDADE CT ON CT.ID_CIDADE = CET.ID_CIDADE)");
}

QString TransporteUnido()
{
    // The text stops before FROM: the caller adds the source and GROUP BY SEQUENCIAL_NOTA, without
    // which the counts would run over all invoices.
    QStringList colunas{QStringLiteral("SELECT SEQUENCIAL_NOTA"),
                        QStringLiteral("CASE WHEN COUNT(*) = 1 THEN MAX(INDPAG) ELSE 2 END AS INDPAG")};
    // COUNT(*) = COUNT(column) rejects a group with a null and MIN = MAX one with different
    // values. Two rows with the same plate but different carriers keep the plate, lose the carrier
    // columns and get INDPAG 2.
    for (const char* coluna : {"SEQUENCIAL_TRANSPORTADORA", "CPF_CNPJ_TRANS", "XNOME_TRANS", "IE_TRANS", "XENDER_TRANS",
                               "XMUN_TRANS", "UF_TRANS", "PLACA", "UF_PLACA"})
        colunas << QStringLiteral("CASE WHEN COUNT(*) = COUNT(%1) AND MIN(%1) = MAX(%1) THEN MAX(%1) END AS %1")
                       .arg(QLatin1String(coluna));
    return colunas.join(QStringLiteral(",\n       "));
}

QString TransporteCabecalho()
{
    // The defaults also cover an invoice with no row in T, provided that the caller joins T as an
    // outer join.
    return QStringLiteral(R"(
       T.SEQUENCIAL_TRANSPORTADORA,
       NVL(T.CPF_CNPJ_TRANS, 'X05| ') AS CPF_CNPJ_TRANS,
       NVL(T.XNOME_TRANS, ' ') AS xNome_TRANS,
       NVL(T.IE_TRANS, ' ') AS IE_TRANS,
       NVL(T.XENDER_TRANS, ' ') AS xEnder_TRANS,
       NVL(T.XMUN_TRANS, ' ') AS xMun_TRANS,
       NVL(T.UF_TRANS, ' ') AS UF_TRANS,
       NVL(T.PLACA, ' ') AS placa,
       NVL(T.UF_PLACA, ' ') AS UF_placa,)");
}

QString CstIcms(const QString& situacao)
{
    // '060' gives '60'. Oracle returns null when the text has fewer than two characters, so that
    // case gets '40' too.
    return QStringLiteral("NVL(SUBSTR(%1, -2), '40')").arg(situacao);
}

QString IcmsComBase(const QString& cst)
{
    // The outer parentheses let a caller put NOT in front. It is a condition, not a value, so it
    // belongs in a CASE WHEN or WHERE.
    return QStringLiteral("(%1 IN ('00', '10', '20', '51', '70', '90'))").arg(cst);
}

namespace {

// PIS/COFINS group by situation: 01 and 02 by rate, 03 by quantity, 99 others, the rest untaxed.
QString GrupoContribuicao(const QString& situacao)
{
    // A null situation matches no pair and falls to '04', which agrees with the '07' that
    // TributosItem writes as the situation in that case.
    return QStringLiteral("DECODE(SUBSTR(%1, -2), '01', '02', '02', '02', '03', '03', '99', '05', '04')").arg(situacao);
}

} // namespace

QString TributosItem(const QString& reducao, const QString& reducaoSt, const QString& quantidade)
{
    // The markers do not follow the parameter order: %2 is the quantity and %5 the ST reduction.
    // One arg call fills all six, so text inside a value is not scanned for markers again. The
    // group comes from the situation, so '20' gives '04', and an unlisted '41' falls to '06'. The
    // ST amounts are blank unless the item has an ST modality. Column order matters as well, since
    // ItensEntrada unites this list by position with a list of literals.
    return QStringLiteral(R"(
       %6 AS CST,
       DECODE(%6, '00', '02', '10', '03', '20', '04', '30', '05',
              '40', '06', '51', '07', '60', '08', '70', '09', '90', '10', '06') AS TAG_N,
       '0' AS orig,
       NVL(TO_CHAR(I.MODALIDADE_ICMS), '3') AS modBC,
       %1 AS pRedBC,
       CASE WHEN NF.BASE_ICMS = 0 THEN '0.00' ELSE TO_CHAR(NVL(I.BASE_CALCULO_ICMS, 0), 'FM999999999999990.00') END AS vBC,
       TO_CHAR(NVL(I.ALIQUOTA_ICMS_NFE, 0), 'FM99990.00') AS pICMS,
       TO_CHAR(NVL(I.VALOR_ICMS_NFE, 0), 'FM999999999999990.00') AS vICMS,
       NVL(TO_CHAR(I.MODALIDADE_ICMS_ST), ' ') AS modBCST,
       ' ' AS pMVast,
       %5 AS pRedBCST,
       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' '
            ELSE TO_CHAR(NVL(I.BASE_CALCULO_ICMS_ST, 0), 'FM999999999999990.00') END AS vBCST,
       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' ' ELSE TO_CHAR(NVL(I.ALIQUOTA_ICMS_ST, 0), 'FM99990.00') END AS pICMSST,
       CASE WHEN I.MODALIDADE_ICMS_ST IS NULL THEN ' '
            ELSE TO_CHAR(NVL(I.VALOR_ICMS_ST, 0), 'FM999999999999990.00') END AS vICMSST,
       NF.CRIA_TAG_O,
       ' ' AS clEnq,
       ' ' AS CNPJProd,
       ' ' AS cSelo,
       ' ' AS qSelo,
       '999' AS cEnq,
       CASE WHEN SUBSTR(I.SITUACAO_TRIBUTARIA_IPI, -2) IN ('00', '49', '50', '99') THEN '07' ELSE '08' END AS TAG_O07_O08,
       NVL(SUBSTR(I.SITUACAO_TRIBUTARIA_IPI, -2), '52') AS CST_IPI,
       NVL(TO_CHAR(I.VALOR_IPI_NFE, 'FM999999999999990.00'), ' ') AS vIPI,
       NVL(TO_CHAR(I.BASE_CALCULO_IPI, 'FM999999999999990.00'), ' ') AS vBCIPI,
       NVL(TO_CHAR(I.ALIQUOTA_IPI_NFE, 'FM99990.00'), ' ') AS pIPI,
       %3 AS TAG_Q,
       NVL(SUBSTR(I.SITUACAO_TRIBUTARIA_PIS, -2), '07') AS CST_PIS,
       NVL(TO_CHAR(I.BASE_CALCULO_PIS, 'FM999999999999990.00'), ' ') AS vBC_PIS,
       NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_PIS, 'FM99990.00'), ' ') AS pPIS,
       NVL(TO_CHAR(I.VALOR_PIS_NFE, 'FM999999999999990.00'), ' ') AS vPIS,
       NVL(TO_CHAR(%2, 'FM999999999990.0000'), ' ') AS qBCProd,
       NVL(TO_CHAR(I.VALOR_PIS_NFE, 'FM999999999990.0000'), ' ') AS vAliqProd,
       %4 AS TAG_S,
       NVL(SUBSTR(I.SITUACAO_TRIBUTARIA_COFINS, -2), '07') AS CST_CONFINS,
       NVL(TO_CHAR(I.BASE_CALCULO_COFINS, 'FM999999999999990.00'), ' ') AS vBC_COFINS,
       NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_COFINS, 'FM99990.00'), ' ') AS pCOFINS,
       NVL(TO_CHAR(I.VALOR_COFINS_NFE, 'FM999999999999990.00'), ' ') AS vCOFINS,
       NVL(TO_CHAR(%2, 'FM999999999990.0000'), ' ') AS qBCProd_COFINS,
       NVL(TO_CHAR(I.VALOR_COFINS_NFE, 'FM999999999990.0000'), ' ') AS vAliqProd_COFINS)")
        .arg(reducao, quantidade, GrupoContribuicao(QStringLiteral("I.SITUACAO_TRIBUTARIA_PIS")),
             GrupoContribuicao(QStringLiteral("I.SITUACAO_TRIBUTARIA_COFINS")), reducaoSt,
             CstIcms(QStringLiteral("I.SITUACAO_TRIBUTARIA_ICMS")));
}

QString ReducaoSeHouver(const QString& coluna)
{
    // 33.3 gives '33.30'; the blank tells an absent reduction from a real one.
    return QStringLiteral("CASE WHEN NVL(%1, 0) = 0 THEN ' ' ELSE TO_CHAR(%1, 'FM99990.00') END").arg(coluna);
}

QString ColunasDestino()
{
    // The names label the columns of DEST by position, so a statement that fills DEST must select
    // its values in exactly this order.
    return QStringLiteral("SEQUENCIAL_NOTA, NOME, IE, ISUF, TAG, DOCUMENTO, LOGRADOURO, NUMERO, BAIRRO, CMUN, XMUN, UF, "
                          "CEP, CPAIS, XPAIS, FONE");
}

QString DestinatarioDest()
{
    // With DEST joined as an outer join, an invoice without a recipient row still yields a full
    // set of columns: blanks, '03' as the tag and 'SN' as the number.
    return QStringLiteral(R"(
       NVL(D.NOME, ' ') AS xNomedest,
       NVL(D.IE, ' ') AS IEdest,
       NVL(D.ISUF, ' ') AS ISUF,
       NVL(D.TAG, '03') AS TAG_E02_03,
       NVL(D.DOCUMENTO, ' ') AS CNPJdest,
       NVL(D.LOGRADOURO, ' ') AS xLgrdest,
       NVL(D.NUMERO, 'SN') AS nrodest,
       ' ' AS xCpldest,
       NVL(D.BAIRRO, ' ') AS xBairrodest,
       NVL(D.CMUN, ' ') AS cMundest,
       NVL(D.XMUN, ' ') AS xMundest,
       NVL(D.UF, ' ') AS UFdest,
       NVL(D.CEP, ' ') AS CEPdest,
       NVL(D.CPAIS, ' ') AS cPaisdest,
       NVL(D.XPAIS, ' ') AS xPaisdest,
       NVL(D.FONE, ' ') AS fonedest,)");
}

QString NaturezaOperacaoEntrada(const QString& nota)
{
    // TRUNC drops the decimals of the code, so 1101.2 is written as 1101. With several natures MAX
    // compares the whole text and keeps the greatest, so one line is returned whatever the number
    // of tax lines.
    return QStringLiteral(R"(NVL((SELECT MAX(TRUNC(TE.CODIGO_NATUREZA_OPERACAO) || ' ' || NOP.DESCRICAO)
              FROM TARVO_MAT.TRIBUTACAO_ENTRADA TE
              JOIN TARVO_MAT.NATUREZA_OPERACAO NOP ON NOP.CODIGO_NATUREZA_OPERACAO = TE.CODIGO_NATUREZA_OPERACAO
             WHERE TE.SEQUENCIAL_NOTA_ENTRADA = %1), ' '))")
        .arg(nota);
}

QString NaturezaOperacaoSaida(const QString& nota)
{
    return QStringLiteral("NVL(SUBSTR(TARVO_VEN.CONCATENA_CFOP_SAIDA(%1), 1, 60), ' ')").arg(nota);
}

QString VolumesEntrada(const QString& nota)
{
    // A KG item with 12 heads and a unit item of quantity 8 give 20. The second sum is used only
    // when the first is null, so a species total of 0 stays 0.
    return QStringLiteral(R"(NVL((SELECT SUM(CASE WHEN UPPER(IE.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN NVL(IE.QUANTIDADE_CABECAS, 0)
                                        ELSE IE.QUANTIDADE END)
                          FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
                         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = %1),
                       (SELECT SUM(ID.QUANTIDADE) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA ID
                         WHERE ID.SEQUENCIAL_NOTA_ENTRADA = %1)))")
        .arg(nota);
}

QString TributoEntrada(int tipoImposto, const QString& nota)
{
    // The two arg calls run in sequence, so `nota` must not contain a % followed by a digit.
    return QStringLiteral("NVL((SELECT SUM(TE.IMPOSTO_CREDITADO) FROM TARVO_MAT.TRIBUTACAO_ENTRADA TE "
                          "WHERE TE.SEQUENCIAL_NOTA_ENTRADA = %1 AND TE.CODIGO_TIPO_IMPOSTO = %2), 0)")
        .arg(nota)
        .arg(tipoImposto);
}

QString TributoSaida(int tipoImposto, const QString& nota)
{
    return QStringLiteral("NVL((SELECT SUM(TS.IMPOSTO_DEBITADO) FROM TARVO_FIS.TRIBUTACAO_SAIDA TS "
                          "WHERE TS.SEQUENCIAL_NOTA_SAIDA = %1 AND TS.CODIGO_TIPO_IMPOSTO = %2), 0)")
        .arg(nota)
        .arg(tipoImposto);
}

QString ItensSimples(const QString& origem)
{
    // Items are renumbered from 1 in the order of ORDEM: keys 40 and 45 become 1 and 2. The fixed
    // tax values agree with the mappings of TributosItem: situation '40' with group '06', and '07'
    // with '04' for PIS and COFINS. The column names repeat those of the taxed items, so a new
    // column there is needed here too.
    return QStringLiteral(R"(
SELECT /*PRG8110*/
       ROW_NUMBER() OVER (ORDER BY O.ORDEM) AS nItem,
       ' ' AS infAdProd,
       NVL(O.CPROD, ' ') AS cProd,
       ' ' AS cEAN,
       NVL(SUBSTR(O.XPROD, 1, 120), ' ') AS xProd,
       NVL(O.NCM, ' ') AS NCM,
       ' ' AS EX_TIPI,
       ' ' AS genero,
       ' ' AS CFOP,
       NVL(O.UNIDADE, 'UN') AS uCom,
       TO_CHAR(NVL(O.QUANTIDADE, 0), 'FM999999999990.0000') AS qCom,
       TO_CHAR(NVL(O.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnCom,
       TO_CHAR(NVL(O.VALOR_TOTAL, 0), 'FM999999999999990.00') AS vProd,
       ' ' AS cEANtrib,
       NVL(O.UNIDADE, 'UN') AS uTrib,
       TO_CHAR(NVL(O.QUANTIDADE, 0), 'FM999999999990.0000') AS qTrib,
       TO_CHAR(NVL(O.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnTrib,
       ' ' AS vFrete, ' ' AS vSeg, ' ' AS vDesc,
       '40' AS CST, '06' AS TAG_N, '0' AS orig, '3' AS modBC, ' ' AS pRedBC, '0.00' AS vBC, '0.00' AS pICMS,
       '0.00' AS vICMS, ' ' AS modBCST, ' ' AS pMVast, ' ' AS pRedBCST, ' ' AS vBCST, ' ' AS pICMSST,
       ' ' AS vICMSST, %2 AS CRIA_TAG_O, ' ' AS clEnq, ' ' AS CNPJProd, ' ' AS cSelo, ' ' AS qSelo,
       '999' AS cEnq, '08' AS TAG_O07_O08, '52' AS CST_IPI, ' ' AS vIPI, ' ' AS vBCIPI, ' ' AS pIPI,
       '04' AS TAG_Q, '07' AS CST_PIS, ' ' AS vBC_PIS, ' ' AS pPIS, ' ' AS vPIS, ' ' AS qBCProd,
       ' ' AS vAliqProd, '04' AS TAG_S, '07' AS CST_CONFINS, ' ' AS vBC_COFINS, ' ' AS pCOFINS,
       ' ' AS vCOFINS, ' ' AS qBCProd_COFINS, ' ' AS vAliqProd_COFINS
  FROM (%1) O
 ORDER BY O.ORDEM)")
        .arg(origem, CriaTagO());
}
