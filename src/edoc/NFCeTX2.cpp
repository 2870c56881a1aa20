/*
 * Writes the TX2 text of one sales receipt, sent either as NFC-e or as NF-e, into the list of
 * lines of the given TNFCe. The first half builds the SQL statements once each from templates with
 * named markers, and their column aliases are the field names of the text. The second half binds
 * and opens them in turn: header, totals, a block per item, then payments and the intermediary.
 * The header's lines must already be in the list when payments are written, because that step
 * reads and may remove one of them. The result is stored after every step has succeeded, so an
 * exception leaves the target's previous text in place.
 */
#include "edoc/NFCeTX2.h"

#include "edoc/ConexaoPDV.h"
#include "edoc/NFeTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QRegularExpression>

namespace edoc {

namespace {

// Before this date the intermediary's technical note never counts as in force.
const QDate kInicioIntermediador(2021, 1, 1);

// The header's layout of the NFC-e kind and of NF-e 3.10 and 4.00.
const QString kModerno = QStringLiteral("(:PTIPO_ENVIO = 'NFCE' OR :PVERSAO_XML_NFE IN ('3.10', '4.00'))");

// The fragment refers to :EMPRESA and :MODELO_DOC, so a statement that embeds it must have both
// bound. A null model counts as '65', which is why an empty model is bound as null further down.
QString vigor(const char* versao)
{
    return notaTecnicaEmVigor(QStringLiteral("2020.006"), QLatin1String(versao), QStringLiteral(":EMPRESA"),
                              QStringLiteral("NVL(:MODELO_DOC, '65')"));
}

// The expression must not contain a marker such as %1, because the second arg call would fill it
// instead of the number of places. Named markers like %BASE pass through untouched and are
// replaced later. For example, I.QUANTIDADE with 4 places gives
// TARVO_PDV.FORMAT_VALOR_NFCE(I.QUANTIDADE, 4).
QString valor(const QString& expressao, int casas = 2)
{
    return QStringLiteral("TARVO_PDV.FORMAT_VALOR_NFCE(%1, %2)").arg(expressao).arg(casas);
}

// Yields eleven digits: ten digits 1234567890 are padded to 001234567890 and cut to 01234567890,
// while eleven digits 12345678901 come back unchanged. Beyond twelve, LPAD keeps the first twelve.
// A null number stays null.
QString fone(const QString& coluna)
{
    return QStringLiteral("SUBSTR(LPAD(TARVO_PDV.SO_NUMERO(%1), 12, '0'), 2, 11)").arg(coluna);
}

// The recipient's document: the rural property's CNPJ, else the receipt's CPF.
const QString kDocumento = QStringLiteral("TARVO_PDV.SO_NUMERO(NVL(PR.CNPJ_PROPRIEDADE, C.CPF))");

// Anonymous means a document of eleven zeros, or no document together with no client. A receipt
// that names a client but has no document is not anonymous.
QString anonimo()
{
    return QStringLiteral("(%1 = '00000000000' OR (%1 IS NULL AND C.CODIGO_CLIENTE IS NULL))").arg(kDocumento);
}

// A recipient column: the rural property's when the receipt has one, else the client's; null
// for the anonymous consumer.
QString destinatario(const QString& propriedade, const QString& cliente)
{
    // The choice depends on the property's id and not on the column, so an empty property column
    // stays empty and does not fall back to the client's. The three texts go in through one arg
    // call, so nothing inside them is taken for a marker.
    return QStringLiteral("CASE WHEN %1 THEN NULL WHEN PR.ID_PROPRIEDADE_RURAL IS NOT NULL THEN %2 ELSE %3 END")
        .arg(anonimo(), propriedade, cliente);
}

QString icmsEm(const char* lista)
{
    return QStringLiteral("I.ICMS_CST IN (%1)").arg(QLatin1String(lista));
}

// The item's ICMS situations by what they carry.
const char* const kComOrigem = "'000', '010', '020', '030', '040', '041', '050', '051', '060', '070', '090', '100', "
                               "'101', '102', '110', '120', '130', '140', '141', '150', '151', '160', '170', '190', "
                               "'200', '201', '202', '210', '220', '230', '240', '241', '250', '251', '260', '270', "
                               "'290', '500', '900'";
// An item with one of these codes sends it whole as CSOSN_N12A and leaves CST_N12 empty. Other
// codes in kComOrigem send their last two digits as CST_N12: 020 gives 20, while 102 stays 102.
const char* const kSimples = "'101', '102', '201', '202', '500', '900'";
// Decides both which items carry VBC_N15, PICMS_N16 and VICMS_N17 and which ones enter the VBC_W03
// and VICMS_W04 totals. The two statements must share the list, or the totals would count values
// that no item shows.
const char* const kBase = "'000', '010', '020', '051', '070', '090', '100', '110', '120', '151', '170', '190', "
                          "'200', '210', '220', '251', '270', '290', '900'";
// Used for the items' substitution fields and for the VBCST_W05, VST_W06 and VNF_W16 totals. Codes
// 201 and 202 are here but not in kBase, so those items carry substitution values without a
// VBC_N15.
const char* const kST = "'010', '030', '070', '110', '130', '170', '190', '201', '202', '210', '230', '270', "
                        "'290', '900'";
// Each code here is also in kBase, so a reduction percentage does not appear on an item without
// its base.
const char* const kReducao = "'020', '051', '070', '090', '120', '151', '170', '190', '220', '251', '270', '290', "
                             "'900'";
// Governs vICMSDeson_N28a alone, which also needs a value above zero. MOTDESICMS_N28 has
// conditions of its own in the item statement.
const char* const kDesoneracao = "'020', '030', '040', '041', '050', '070', '090', '120', '130', '140', '141', "
                                 "'150', '170', '190', '220', '230', '240', '241', '250', '270', '290'";

// Card brands by the operator's or administrator's name, the first pattern that matches.
const struct
{
    // The table's order is the matching order. HIPERCARD also fits %HIPER%, so its row must stay
    // before that one to give 07 and not 17; a new pattern that contains an existing one must go
    // above it.
    const char* padrao;
    const char* codigo;
} kBandeiras[] = {
    {"%VISA%", "01"},        {"%MASTERCARD%", "02"},  {"%AMERICAN%EXPRESS%", "03"}, {"%SOROCRED%", "04"},
    {"%DINERS%CLUB%", "05"}, {"%ELO%", "06"},         {"%HIPERCARD%", "07"},        {"%AURA%", "08"},
    {"%CABAL%", "09"},       {"%ALELO%", "10"},       {"%BANES CARD%", "11"},       {"%CALCARD%", "12"},
    {"%CREDZ%", "13"},       {"%DISCOVER%", "14"},    {"%GOODCARD%", "15"},         {"%GREENCARD%", "16"},
    {"%HIPER%", "17"},       {"%JCB%", "18"},         {"%MAIS%", "19"},             {"%MAXVAN%", "20"},
    {"%POLICARD%", "21"},    {"%REDECOMPRAS%", "22"}, {"%SODEXO%", "23"},           {"%VALECARD%", "24"},
    {"%VEROCHEQUE%", "25"},  {"%VR%", "26"},          {"%TICKET%", "27"},
};

QString bandeira(const QString& nome)
{
    QString sql = QStringLiteral("CASE");
    // Each row adds a branch such as WHEN name LIKE '%VISA%' THEN '01'. The name is compared as
    // given, and since the patterns are in capitals the caller passes an expression already in
    // upper case.
    for (const auto& b : kBandeiras)
        sql += QStringLiteral(" WHEN %1 LIKE '%2' THEN '%3'").arg(nome, QLatin1String(b.padrao), QLatin1String(b.codigo));
    // A null name matches no LIKE and so also ends as 99.
    return sql + QStringLiteral(" ELSE '99' END");
}

QString textoLinha(const db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsString().trimmed();
}

} // namespace

// Returns the header statement, one row per receipt. Parameters, company, client and rural
// property are left joined, so a missing one leaves empty columns and the row remains; an empty
// result therefore means that the receipt does not exist. NATOP_B04 takes the operation with the
// largest gross sum over the items, ties going to the lowest code: 80 under code 1 against 30 + 60
// under code 2 picks code 2.
const QString& sqlTagsNFCe()
{
    // Built on the first call and kept for the life of the program. NVL around the version binds
    // matters because Oracle treats an empty string as null: with no version set, a bare
    // comparison with '3.10' would be unknown and the field would be lost, while ' ' <> '3.10' is
    // true and sends it. The recipient's document goes to CNPJ_E02 when it has 14 digits and to
    // CPF_E03 when it is shorter. In environment 2 a recipient who is not anonymous gets the test
    // wording in place of the name.
    static const QString sql =
        QStringLiteral(R"(SELECT CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN 'NFCE' ELSE 'NFE' END || C.CHAVE_ACESSO AS "ID_A03",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN :PVERSAO_XML ELSE :PVERSAO_XML_NFE END AS "VERSAO_A02",
       SUBSTR(TO_CHAR(CIE.CODIGO_IBGE), 1, 2) AS "CUF_B02",
       NVL(TRIM(C.SENHA_CHAVE_ACESSO), TO_CHAR(C.ID_CUPOM)) AS "CNF_B03",
       (SELECT TO_CHAR(N.CODIGO_NATUREZA_OPERACAO) || ' ' || SUBSTR(N.DESCRICAO, 1, 60)
          FROM TARVO_MAT.NATUREZA_OPERACAO N
         WHERE N.CODIGO_NATUREZA_OPERACAO =
               (SELECT X.CODIGO_NATUREZA_OPERACAO FROM TARVO_PDV.CUPOM_ITEM X WHERE X.ID_CUPOM = C.ID_CUPOM
                 GROUP BY X.CODIGO_NATUREZA_OPERACAO
                 ORDER BY SUM(X.VALOR_BRUTO) DESC, X.CODIGO_NATUREZA_OPERACAO FETCH FIRST 1 ROWS ONLY)) AS "NATOP_B04",
       CASE WHEN :PVERSAO_XML_NFE = '3.10' THEN TARVO_PDV.RETORNA_FORMA_PGTO_NFCE(C.ID_CUPOM) END AS "INDPAG_B05",
       C.CODIGO_MODELO_DOCUMENTO AS "MOD_B06",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN C.SERIE ELSE C.SERIE_NFE END AS "SERIE_B07",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN C.NUMERO_CUPOM ELSE C.NUMERO_DOCUMENTO END AS "NNF_B08",
       CASE WHEN %MODERNO THEN TARVO_PDV.FORMAT_DATE_NFCE(C.DATA_EMISSAO) END AS "DHEMI_B09",
       CASE WHEN NOT %MODERNO THEN TO_CHAR(C.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' || TO_CHAR(C.DATA_EMISSAO, 'HH24:MI:SS') END
         AS "DEMI_B09",
       1 AS "TPNF_B11",
       CASE WHEN %MODERNO THEN 1 END AS "IDDEST_B11A",
       CIE.CODIGO_IBGE AS "CMUNFG_B12",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN 4 ELSE 1 END AS "TPIMP_B21",
       C.TIPO_EMISSAO_NFCE AS "TPEMIS_B22",
       SUBSTR(C.CHAVE_ACESSO, 44, 1) AS "CDV_B23",
       P.IDENTIFICACAO_AMBIENTE_NFCE AS "TPAMB_B24",
       '1' AS "FINNFE_B25",
       CASE WHEN %MODERNO THEN '1' END AS "INDFINAL_B25A",
       CASE WHEN %MODERNO THEN '1' END AS "INDPRES_B25B",
       CASE WHEN %VIGOR110 THEN NVL(CAT.UTILIZA_INTERMEDIADOR, 0) END AS "indIntermed_b25c",
       0 AS "PROCEMI_B26",
       0 AS "VERPROC_B27",
       LPAD(TARVO_PDV.SO_NUMERO(E.CGC), 14, '0') AS "CNPJ_C02",
       E.RAZAO_SOCIAL AS "XNOME_C03",
       E.NOME_FANTASIA AS "XFANT_C04",
       E.ENDERECO AS "XLGR_C06",
       NVL(TRIM(E.NUMERO), 'SN') AS "NRO_C07",
       CAST(NULL AS VARCHAR2(60)) AS "XCPL_C08",
       E.BAIRRO AS "XBAIRRO_C09",
       CIE.CODIGO_IBGE AS "CMUN_C10",
       E.CIDADE AS "XMUN_C11",
       E.UF AS "UF_C12",
       TARVO_PDV.SO_NUMERO(E.CEP) AS "CEP_C13",
       '1058' AS "CPAIS_C14",
       'BRASIL' AS "XPAIS_C15",
       %FONE_EMPRESA AS "FONE_C16",
       TARVO_PDV.SO_NUMERO(E.INSCRICAO_ESTADUAL) AS "IE_C17",
       E.REGIME_TRIBUTARIO AS "CRT_C21",
       CASE WHEN NOT %SEM_DOCUMENTO AND LENGTH(%DOCUMENTO) = 14 THEN %DOCUMENTO END AS "CNPJ_E02",
       CASE WHEN NOT %SEM_DOCUMENTO AND LENGTH(%DOCUMENTO) < 14 THEN %DOCUMENTO END AS "CPF_E03",
       CASE WHEN %ANONIMO THEN NULL
            WHEN P.IDENTIFICACAO_AMBIENTE_NFCE = 2 AND :PTIPO_ENVIO = 'NFCE'
              THEN 'NFC-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
            WHEN P.IDENTIFICACAO_AMBIENTE_NFCE = 2 THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
            ELSE NVL(CL.RAZAO_SOCIAL, CL.NOME) END AS "XNOME_E04",
       %XLGR AS "XLGR_E06",
       %NRO AS "NRO_E07",
       CAST(NULL AS VARCHAR2(60)) AS "XCPL_E08",
       %XBAIRRO AS "XBAIRRO_E09",
       %CMUN AS "CMUN_E10",
       %XMUN AS "XMUN_E11",
       %UF AS "UF_E12",
       %CEP AS "CEP_E13",
       CASE WHEN NOT %ANONIMO THEN '1058' END AS "CPAIS_E14",
       CASE WHEN NOT %ANONIMO THEN 'BRASIL' END AS "XPAIS_E15",
       %FONE AS "FONE_E16",
       CASE WHEN :PTIPO_ENVIO <> 'NFCE' AND NOT (%MODERNO AND UPPER(TRIM(NVL(C.INSCRICAO_ESTADUAL, CL.INSCRICAO_ESTADUAL)))
                                                 IN ('ISENTO', 'ISENTA'))
            THEN NVL(TARVO_PDV.SO_NUMERO(C.INSCRICAO_ESTADUAL), TARVO_PDV.SO_NUMERO(CL.INSCRICAO_ESTADUAL)) END AS "IE_E17",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' THEN CASE WHEN NVL(:PVERSAO_XML, ' ') <> '3.00' THEN '9' END
            WHEN :PVERSAO_XML_NFE IN ('3.10', '4.00') THEN
              CASE WHEN CL.TIPO_PESSOA IN ('E', 'F') THEN '9'
                   WHEN TRIM(NVL(C.INSCRICAO_ESTADUAL, CL.INSCRICAO_ESTADUAL)) IS NULL THEN '2' ELSE '1' END END
         AS "INDIEDEST_E16A",
       TRIM(CL.CODIGO_SUFRAMA) AS "ISUF_E18",
       C.OBSERVACOES AS "INFCPL_Z03",
       CASE WHEN :PTIPO_ENVIO = 'NFCE' AND NVL(:PVERSAO_XML, ' ') <> '3.10' THEN
         %DESONERACAO END AS "VICMSDESON_W04A",
       CASE WHEN NVL(:PVERSAO_XML, ' ') <> '3.10' THEN '0.00' END AS "VFCP_W04H",
       P.CNPJ_RESP_TECNICO AS "CNPJ_ZD02",
       P.NOME_RESP_TECNICO AS "XCONTATO_ZD04",
       P.EMAIL_RESP_TECNICO AS "EMAIL_ZD05",
       P.FONE_RESP_TECNICO AS "FONE_ZD06",
       C.ID_CUPOM
  FROM TARVO_PDV.CUPOM C
  LEFT JOIN TARVO_PDV.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_PDV.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CEP CEE ON CEE.CEP = E.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIE ON CIE.ID_CIDADE = CEE.ID_CIDADE
  LEFT JOIN TARVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.CEP CEC ON CEC.CEP = CL.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIC ON CIC.ID_CIDADE = CEC.ID_CIDADE
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIP ON CIP.ID_CIDADE = CEP.ID_CIDADE
 WHERE C.ID_CUPOM = :P_ID_CUPOM)")
            .replace(QStringLiteral("%MODERNO"), kModerno)
            .replace(QStringLiteral("%VIGOR110"), vigor("1.10"))
            .replace(QStringLiteral("%FONE_EMPRESA"), fone(QStringLiteral("E.FONE")))
            .replace(QStringLiteral("%SEM_DOCUMENTO"),
                     QStringLiteral("(%1 IS NULL OR %1 = '00000000000' OR NVL(CL.UF, ' ') = 'EX')").arg(kDocumento))
            .replace(QStringLiteral("%DOCUMENTO"), kDocumento)
            .replace(QStringLiteral("%ANONIMO"), anonimo())
            .replace(QStringLiteral("%XLGR"), destinatario(QStringLiteral("PR.ENDERECO"), QStringLiteral("CL.ENDERECO")))
            .replace(QStringLiteral("%NRO"), destinatario(QStringLiteral("NVL(TRIM(PR.NUMERO), 'S/N')"),
                                                          QStringLiteral("NVL(TRIM(CL.NUMERO), 'S/N')")))
            .replace(QStringLiteral("%XBAIRRO"), destinatario(QStringLiteral("PR.BAIRRO"), QStringLiteral("CL.BAIRRO")))
            .replace(QStringLiteral("%CMUN"), destinatario(QStringLiteral("CIP.CODIGO_IBGE"), QStringLiteral("CIC.CODIGO_IBGE")))
            .replace(QStringLiteral("%XMUN"), destinatario(QStringLiteral("INITCAP(CIP.DESCRICAO)"),
                                                           QStringLiteral("INITCAP(NVL(CIC.DESCRICAO, CL.CIDADE))")))
            .replace(QStringLiteral("%UF"), destinatario(QStringLiteral("CIP.UF"), QStringLiteral("NVL(CIC.UF, CL.UF)")))
            .replace(QStringLiteral("%CEP"), destinatario(QStringLiteral("REPLACE(PR.CEP, '-', '')"),
                                                          QStringLiteral("REPLACE(CL.CEP, '-', '')")))
            .replace(QStringLiteral("%FONE"), destinatario(fone(QStringLiteral("PR.TELEFONE")), fone(QStringLiteral("CL.FONE"))))
            .replace(QStringLiteral("%DESONERACAO"),
                     valor(QStringLiteral("NVL((SELECT SUM(X.VALOR_DESONERACAO_BENEFICIO) FROM TARVO_PDV.CUPOM_ITEM X "
                                          "WHERE X.ID_CUPOM = C.ID_CUPOM), 0)")));
    // The replacement order above matters for %FONE_EMPRESA, which must be filled before %FONE:
    // the shorter marker is a prefix of the longer and would leave a stray _EMPRESA in the
    // statement. A new marker that begins with an existing one needs the same care.
    return sql;
}

// Returns the totals statement. Items are left joined and the row is grouped by receipt, so a
// receipt without items still gives one row with zeros. VBC_W03 is 0.00 when the base sums to
// nothing, and also when the company's tax regime is 1 and :PEXISTECST900 is 0. VNF_W16 adds up
// per item: gross 100, discounts 5 and 3, substitution 12, surcharge 2 and IPI 4 give 110.
const QString& sqlTagsNFCeSomaTotais()
{
    // Filled in two stages. The first arg call takes nine texts for %1 to %9 and the second
    // supplies %10 to %12; Qt reads up to two digits in a marker, so %10 is not mistaken for %1
    // followed by a zero. %BASE and %ST are replaced afterwards because the inserted expressions
    // contain them too.
    static const QString sql =
        QStringLiteral(R"(SELECT CASE WHEN NVL(SUM(CASE WHEN %BASE THEN I.ICMS_BASE_CALCULO END), 0) = 0
                  OR (MAX(E.REGIME_TRIBUTARIO) = 1 AND :PEXISTECST900 = 0) THEN '0.00'
            ELSE %1 END AS "VBC_W03",
       %2 AS "VICMS_W04",
       %3 AS "VBCST_W05",
       %4 AS "VST_W06",
       CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') <> '3.10' THEN '0.00' END AS "VFCPST_W06A",
       CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') <> '3.10' THEN '0.00' END AS "VFCPSTRET_W06B",
       %5 AS "VPROD_W07",
       %6 AS "VII_W11",
       %6 AS "VIPI_W12",
       CASE WHEN NVL(:PVERSAO_XML_NFE, ' ') <> '3.10' THEN '0.00' END AS "VIPIDEVOL_W12A",
       %7 AS "VPIS_W13",
       %8 AS "VCOFINS_W14",
       %9 AS "VOUTRO_W15",
       %10 AS "VDESC_W10",
       %11 AS "VNF_W16",
       %12 AS "vTotTrib_W16a",
       '0.00' AS "vICMSDeson_W04a",
       '0.00' AS "VFCP_W04H",
       '0.00' AS "VFRETE_W08",
       '0.00' AS "VSEG_W09",
       9 AS "MODFRETE_X02",
       C.ID_CUPOM
  FROM TARVO_PDV.CUPOM C
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_PDV.CUPOM_ITEM I ON I.ID_CUPOM = C.ID_CUPOM
 WHERE C.ID_CUPOM = :P_ID_CUPOM
 GROUP BY C.ID_CUPOM)")
            .arg(valor(QStringLiteral("SUM(CASE WHEN %BASE THEN I.ICMS_BASE_CALCULO ELSE 0 END)")),
                 valor(QStringLiteral("NVL(SUM(CASE WHEN %BASE THEN I.ICMS_VALOR ELSE 0 END), 0)")),
                 valor(QStringLiteral("NVL(SUM(CASE WHEN %ST THEN I.ICMS_ST_BASE_CALCULO ELSE 0 END), 0)")),
                 valor(QStringLiteral("NVL(SUM(CASE WHEN %ST THEN I.ICMS_ST_VALOR ELSE 0 END), 0)")),
                 valor(QStringLiteral("NVL(SUM(I.VALOR_BRUTO), 0)")), valor(QStringLiteral("NVL(SUM(I.IPI_VALOR), 0)")),
                 valor(QStringLiteral("NVL(SUM(I.PIS_VALOR), 0)")), valor(QStringLiteral("NVL(SUM(I.COFINS_VALOR), 0)")),
                 valor(QStringLiteral("NVL(SUM(I.VALOR_ACRESCIMO + I.VALOR_ACRESCIMO_VENDA), 0)")))
            .arg(valor(QStringLiteral("NVL(SUM(I.VALOR_DESCONTO + I.VALOR_DESCONTO_VENDA), 0)")),
                 valor(QStringLiteral("NVL(SUM(I.VALOR_BRUTO - I.VALOR_DESCONTO - I.VALOR_DESCONTO_VENDA"
                                      " + CASE WHEN %ST THEN I.ICMS_ST_VALOR ELSE 0 END"
                                      " + I.VALOR_ACRESCIMO + I.VALOR_ACRESCIMO_VENDA + I.IPI_VALOR), 0)")),
                 valor(QStringLiteral("CASE WHEN NVL(SUM(I.VALOR_APROXIMADO_TRIBUTOS), 0) > 0 THEN "
                                      "SUM(I.VALOR_APROXIMADO_TRIBUTOS) ELSE NVL(SUM(I.VALOR_TOTAL_TRIBUTOS), 0) END")))
            .replace(QStringLiteral("%BASE"), icmsEm(kBase))
            .replace(QStringLiteral("%ST"), icmsEm(kST));
    // The approximate taxes take SUM(VALOR_APROXIMADO_TRIBUTOS) when it is above zero and
    // otherwise fall back to SUM(VALOR_TOTAL_TRIBUTOS). The item statement makes the same choice
    // row by row.
    return sql;
}

// Returns the item statement in order of insertion. The item number is a count of the receipt's
// rows up to this one, so SEQUENCIAL_INS values 3, 7 and 8 become 1, 2 and 3 with no gaps. When
// :AMBIENTE is 'H' the first item's description is replaced by the test wording and the others
// keep theirs. The receipt must belong to :EMPRESA, or no item is returned.
const QString& sqlTagsNFCeItem()
{
    // The layout test %L3 reads the version from TARVO_PDV.PARAMETROS according to the receipt's
    // TIPO_NOTA, and not from a bind as the header and totals do. IPI fields appear when TIPO_NOTA
    // is something other than NFCE, a null counting as NFCE. For PIS and COFINS, codes 01 and 02
    // and those outside the list, such as 49, carry base, rate and value; 03 carries quantity and
    // value; 04, 06, 07, 08 and 09 carry none of these.
    static const QString sql =
        QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM TARVO_PDV.CUPOM_ITEM X
          WHERE X.ID_CUPOM = I.ID_CUPOM AND X.SEQUENCIAL_INS <= I.SEQUENCIAL_INS) AS "NITEM_H02",
       CASE WHEN %L3 THEN ' ' ELSE I.CODIGO_BARRA END AS "CEAN_I03",
       PRO.CODIGO_PRODUTO AS "CPROD_I02",
       CASE WHEN :AMBIENTE = 'H' AND I.SEQUENCIAL_INS = (SELECT MIN(X.SEQUENCIAL_INS) FROM TARVO_PDV.CUPOM_ITEM X
                                                          WHERE X.ID_CUPOM = I.ID_CUPOM)
            THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE PRO.DESCRICAO END AS "XPROD_I04",
       CASE WHEN TRIM(CF.CODIGO_NCM) = '99' THEN '99' ELSE LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0') END AS "NCM_I05",
       LPAD(REPLACE(I.CODIGO_CEST, '.', ''), 7, '0') AS "CEST_I05c",
       CAST(NULL AS VARCHAR2(1)) AS "indEscala_I05d",
       CAST(NULL AS VARCHAR2(14)) AS "CNPJFab_I05e",
       CASE WHEN NOT %L3 THEN I.CODIGO_BENEFICIO_ICMS END AS "cBenef_I05f",
       CAST(NULL AS VARCHAR2(3)) AS "EXTIPI_I06",
       I.CODIGO_NATUREZA_OPERACAO AS "CFOP_I08",
       I.UNIDADE AS "UCOM_I09",
       %QTD AS "QCOM_I10",
       %UNIT AS "VUNCOM_I10A",
       %BRUTO AS "VPROD_I11",
       CASE WHEN NOT %L3 THEN I.CODIGO_BARRA END AS "cEANTrib_I12",
       I.UNIDADE AS "UTRIB_I13",
       %QTD AS "QTRIB_I14",
       %UNIT AS "VUNTRIB_I14A",
       CASE WHEN %ORIGEM THEN CASE WHEN I.ORIGEM = 9 THEN 0 ELSE I.ORIGEM END END AS "ORIG_N11",
       CASE WHEN %ORIGEM AND NOT %SIMPLES THEN SUBSTR(I.ICMS_CST, 2, 2) END AS "CST_N12",
       CASE WHEN %BASE THEN I.ORIGEM END AS "MODBC_N13",
       CASE WHEN %BASE THEN %V(I.ICMS_BASE_CALCULO) END AS "VBC_N15",
       CASE WHEN %BASE THEN %V(I.ICMS_ALIQUOTA) END AS "PICMS_N16",
       CASE WHEN %BASE THEN %V(I.ICMS_VALOR) END AS "VICMS_N17",
       CAST(NULL AS VARCHAR2(15)) AS "vBCFCP_N17a",
       CAST(NULL AS VARCHAR2(15)) AS "pFCP_N17b",
       CAST(NULL AS VARCHAR2(15)) AS "vFCP_N17c",
       CAST(NULL AS VARCHAR2(15)) AS "vBCFCPST_N23a",
       CAST(NULL AS VARCHAR2(15)) AS "pFCPST_N23b",
       CAST(NULL AS VARCHAR2(15)) AS "vFCPST_N23d",
       CAST(NULL AS VARCHAR2(15)) AS "pST_N26a",
       CAST(NULL AS VARCHAR2(15)) AS "vICMSSubstituto_N26b",
       CAST(NULL AS VARCHAR2(15)) AS "vBCFCPSTRet_N27a",
       CAST(NULL AS VARCHAR2(15)) AS "pFCPSTRet_N27b",
       CAST(NULL AS VARCHAR2(15)) AS "vFCPSTRet_N27d",
       CASE WHEN NOT %L3 AND I.VALOR_DESONERACAO_BENEFICIO > 0 AND %DESONERACAO THEN %V(I.VALOR_DESONERACAO_BENEFICIO) END
         AS "vICMSDeson_N28a",
       CASE WHEN NOT %L3 AND ((SUBSTR(I.ICMS_CST, 2, 2) IN ('30', '40', '41', '51')
                               AND SUBSTR(I.ICMS_CST, 1, 1) BETWEEN '0' AND '8'
                               AND I.VALOR_DESONERACAO_BENEFICIO IS NOT NULL)
                              OR (I.CODIGO_BENEFICIO_ICMS IS NOT NULL AND I.VALOR_DESONERACAO_BENEFICIO IS NOT NULL
                                  AND I.ICMS_MODALIDADE IS NOT NULL))
            THEN I.ICMS_MODALIDADE END AS "MOTDESICMS_N28",
       CASE WHEN %ST THEN I.ICMS_MODALIDADE END AS "MODBCST_N18",
       CASE WHEN I.ICMS_CST IN ('201', '202') THEN %V(I.ICMS_ST_MARGEM_LUCRO) END AS "PMVAST_N19",
       CASE WHEN %ST THEN %V(I.ICMS_ST_BASE_CALCULO) END AS "VBCST_N21",
       CASE WHEN %ST THEN %V(I.ICMS_ALIQUOTA) END AS "PICMSST_N22",
       CASE WHEN %ST THEN %V(I.ICMS_ST_VALOR) END AS "VICMSST_N23",
       CASE WHEN %REDUCAO AND NVL(I.ICMS_ALIQUOTA_REDUCAO, 0) <> 0 THEN %V(I.ICMS_ALIQUOTA_REDUCAO) END AS "PREDBC_N14",
       CASE WHEN %SIMPLES THEN I.ICMS_CST END AS "CSOSN_N12A",
       CASE WHEN I.ICMS_CST IN ('101', '201', '900') AND NVL(I.ICMS_ALIQUOTA, 0) <> 0 THEN %V(I.ICMS_ALIQUOTA) END
         AS "PCREDSN_N29",
       CASE WHEN I.ICMS_CST IN ('101', '201', '900') AND NVL(I.ICMS_VALOR, 0) <> 0 THEN %V(I.ICMS_VALOR) END
         AS "VCREDICMSSN_N30",
       CASE WHEN %IPI THEN '999' END AS "CENQ_O06",
       CASE WHEN %IPI AND I.IPI_VALOR > 0 THEN SUBSTR(I.IPI_CST, 2, 2) END AS "CST_O09",
       CASE WHEN %IPI THEN %V(I.IPI_BASE_CALCULO) END AS "vBC_O10",
       CASE WHEN %IPI THEN %V(I.IPI_ALIQUOTA) END AS "pIPI_O13",
       CASE WHEN %IPI THEN %V(I.IPI_VALOR) END AS "vIPI_O14",
       I.PIS_CST AS "CST_Q06",
       CASE WHEN %PIS_BASE THEN %V(I.PIS_BASE_CALCULO) END AS "VBC_Q07",
       CASE WHEN %PIS_BASE THEN %V(I.PIS_ALIQUOTA) END AS "PPIS_Q08",
       CASE WHEN %PIS_VALOR THEN %V(I.PIS_VALOR) END AS "VPIS_Q09",
       CASE WHEN I.PIS_CST = '03' THEN %QTD END AS "QBCPROD_Q10",
       CASE WHEN I.PIS_CST = '03' THEN %V(I.PIS_VALOR) END AS "VALIQPROD_Q11",
       I.COFINS_CST AS "CST_S06",
       CASE WHEN %COFINS_BASE THEN %V(I.COFINS_BASE_CALCULO) END AS "VBC_S07",
       CASE WHEN %COFINS_BASE THEN %V(I.COFINS_ALIQUOTA) END AS "PCOFINS_S08",
       CASE WHEN %COFINS_VALOR THEN %V(I.COFINS_VALOR) END AS "VCOFINS_S11",
       CASE WHEN I.COFINS_CST = '03' THEN %V(I.QUANTIDADE) END AS "QBCPROD_S09",
       CASE WHEN I.COFINS_CST = '03' THEN %V(I.COFINS_VALOR) END AS "VALIQPROD_S10",
       CASE WHEN NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_VENDA, 0) <> 0
            THEN %V(NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_VENDA, 0)) END AS "VDESC_I17",
       CASE WHEN NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0) <> 0
            THEN %V(NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_VENDA, 0)) END AS "VOUTRO_I17A",
       1 AS "INDTOT_I17B",
       %V(CASE WHEN I.VALOR_APROXIMADO_TRIBUTOS > 0 THEN I.VALOR_APROXIMADO_TRIBUTOS ELSE I.VALOR_TOTAL_TRIBUTOS END)
         AS "vTotTrib_M02",
       I.ID_CUPOM_ITEM
  FROM TARVO_PDV.CUPOM_ITEM I
  JOIN TARVO_PDV.CUPOM C ON C.ID_CUPOM = I.ID_CUPOM
  LEFT JOIN TARVO_PDV.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.PRODUTO PRO ON PRO.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PRO.ID_CLASSIFICACAO_FISCAL
 WHERE I.ID_CUPOM = :P_ID_CUPOM AND C.CODIGO_EMPRESA = :EMPRESA
 ORDER BY I.SEQUENCIAL_INS)")
            .replace(QStringLiteral("%L3"),
                     QStringLiteral("SUBSTR(CASE WHEN C.TIPO_NOTA = 'NFCE' THEN P.VERSAO_XML_NFCE ELSE P.VERSAO_XML END, 1, "
                                    "1) = '3'"))
            .replace(QStringLiteral("%QTD"), valor(QStringLiteral("I.QUANTIDADE"), 4))
            .replace(QStringLiteral("%UNIT"), valor(QStringLiteral("I.VALOR_UNITARIO")))
            .replace(QStringLiteral("%BRUTO"), valor(QStringLiteral("I.VALOR_BRUTO")))
            .replace(QStringLiteral("%ORIGEM"), icmsEm(kComOrigem))
            .replace(QStringLiteral("%SIMPLES"), icmsEm(kSimples))
            .replace(QStringLiteral("%BASE"), icmsEm(kBase))
            .replace(QStringLiteral("%ST"), icmsEm(kST))
            .replace(QStringLiteral("%REDUCAO"), icmsEm(kReducao))
            .replace(QStringLiteral("%DESONERACAO"), icmsEm(kDesoneracao))
            .replace(QStringLiteral("%IPI"), QStringLiteral("NVL(C.TIPO_NOTA, 'NFCE') <> 'NFCE'"))
            .replace(QStringLiteral("%PIS_BASE"),
                     QStringLiteral("(I.PIS_CST IN ('01', '02') OR I.PIS_CST NOT IN ('01', '02', '03', '04', '06', '07', "
                                    "'08', '09'))"))
            .replace(QStringLiteral("%PIS_VALOR"),
                     QStringLiteral("(I.PIS_CST IN ('01', '02', '03') OR I.PIS_CST NOT IN ('01', '02', '03', '04', '06', "
                                    "'07', '08', '09'))"))
            .replace(QStringLiteral("%COFINS_BASE"),
                     QStringLiteral("(I.COFINS_CST IN ('01', '02') OR I.COFINS_CST NOT IN ('01', '02', '03', '04', '06', "
                                    "'07', '08', '09'))"))
            .replace(QStringLiteral("%COFINS_VALOR"),
                     QStringLiteral("(I.COFINS_CST IN ('01', '02', '03') OR I.COFINS_CST NOT IN ('01', '02', '03', '04', "
                                    "'06', '07', '08', '09'))"))
            .replace(QRegularExpression(QStringLiteral("%V\\(([^()]*(\\([^()]*\\)[^()]*)*)\\)")),
                     QStringLiteral("TARVO_PDV.FORMAT_VALOR_NFCE(\\1, 2)"));
    // The regular expression turns %V(x) into the two-place format call and allows one level of
    // parentheses inside, as in %V(NVL(a, 0) + NVL(b, 0)). An argument nested two levels deep
    // would not match and the marker would stay in the SQL.
    return sql;
}

// Returns the payments statement, a union of two groups. Terminal payments need origin 'T' and a
// 'CRT' operation with no 'CNC' one; the others have origin 'M' or null. The card company's
// CNPJ_YA05 is the intermediary's when :ENVIOU_B25C is '1'; otherwise it is looked up by the
// payment's operator, then by network and administrator name, then by network alone. The union
// takes its column names from the first branch, so the second goes without aliases but must keep
// the same order.
const QString& sqlParteNFCe()
{
    // Card payments through the terminal first (a sale not cancelled there), then the others.
    static const QString sql =
        QStringLiteral(R"(SELECT X."tPag_YA02", X."xPag_YA02a", X."vPag_YA03", X."tpIntegra_YA04a", X."CNPJ_YA05",
       X."tBand_YA06", X."cAut_YA07", X."vTroco_YA09", X.ID_CUPOM_RECEBIMENTO
  FROM (SELECT 1 AS GRUPO, R.ID_CUPOM_RECEBIMENTO, %TPAG AS "tPag_YA02", %XPAG AS "xPag_YA02a", %VPAG AS "vPag_YA03",
               '1' AS "tpIntegra_YA04a",
               CASE WHEN %VIGOR110 THEN
                 CASE WHEN :ENVIOU_B25C = '1' THEN TARVO_PDV.SO_NUMERO(:CNPJ_INTERMED)
                      ELSE TARVO_PDV.SO_NUMERO(COALESCE(
                        (SELECT EN.CPF_CNPJ FROM TARVO_VEN.ENTIDADE EN WHERE EN.ID_ENTIDADE = OP.ID_ENTIDADE),
                        (SELECT EN.CPF_CNPJ FROM TARVO_VEN.ENTIDADE EN
                          WHERE EN.ID_ENTIDADE = (SELECT MAX(O.ID_ENTIDADE) FROM TARVO_PDV.OPERADORA_CARTAO O
                                                   WHERE O.REDE = T.REDE
                                                     AND UPPER(O.DESCRICAO) LIKE '%' || UPPER(TRIM(T.NOME_ADMINISTRADORA)) || '%')),
                        (SELECT EN.CPF_CNPJ FROM TARVO_VEN.ENTIDADE EN JOIN TARVO_PDV.OPERADORA_CARTAO O
                             ON O.ID_ENTIDADE = EN.ID_ENTIDADE
                          WHERE O.ID_OPERADORA_CARTAO = (SELECT MAX(O2.ID_OPERADORA_CARTAO)
                                                           FROM TARVO_PDV.OPERADORA_CARTAO O2 WHERE O2.REDE = T.REDE)))) END
               END AS "CNPJ_YA05",
               %BANDEIRA AS "tBand_YA06", T.PROTOCOLO_AUTORIZACAO AS "cAut_YA07", %VTROCO AS "vTroco_YA09"
          FROM TARVO_PDV.CUPOM_RECEBIMENTO R
          JOIN TARVO_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM
          JOIN TARVO_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO
          JOIN TARVO_PDV.TEF_OPERACAO T ON T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO = 'CRT'
          LEFT JOIN TARVO_PDV.OPERADORA_CARTAO OP ON OP.ID_OPERADORA_CARTAO = R.ID_OPERADORA_CARTAO
         WHERE R.ID_CUPOM = :P_ID_CUPOM AND R.ORIGEM = 'T'
           AND NOT EXISTS (SELECT 1 FROM TARVO_PDV.TEF_OPERACAO K
                            WHERE K.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND K.TIPO = 'CNC')
        UNION ALL
        SELECT 2 AS GRUPO, R.ID_CUPOM_RECEBIMENTO, %TPAG, %XPAG, %VPAG,
               CASE WHEN F.CODIGO_FORMA_PGTO_SEFAZ IN ('03', '04') THEN '2' END,
               CASE WHEN %VIGOR110 AND :ENVIOU_B25C = '1' THEN TARVO_PDV.SO_NUMERO(:CNPJ_INTERMED) END,
               CAST(NULL AS VARCHAR2(2)), CAST(NULL AS VARCHAR2(20)), %VTROCO
          FROM TARVO_PDV.CUPOM_RECEBIMENTO R
          JOIN TARVO_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM
          JOIN TARVO_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO
         WHERE R.ID_CUPOM = :P_ID_CUPOM AND NVL(R.ORIGEM, 'M') = 'M') X
 ORDER BY X.GRUPO, X.ID_CUPOM_RECEBIMENTO)")
            .replace(QStringLiteral("%TPAG"), QStringLiteral("F.CODIGO_FORMA_PGTO_SEFAZ"))
            .replace(QStringLiteral("%XPAG"),
                     QStringLiteral("CASE WHEN F.CODIGO_FORMA_PGTO_SEFAZ = '99' AND %1 THEN "
                                    "NVL(TRIM(C.DESC_MEIO_PAGAMENTO_SEFAZ), F.DESCRICAO) END")
                         .arg(vigor("1.20")))
            .replace(QStringLiteral("%VPAG"),
                     valor(QStringLiteral("R.VALOR + CASE WHEN F.CODIGO_FORMA_PGTO_SEFAZ = '01' AND "
                                          "SUBSTR(NVL(:PVERSAO_XML, ' '), 1, 1) <> '3' THEN NVL(C.VALOR_TROCO, 0) "
                                          "ELSE 0 END")))
            .replace(QStringLiteral("%VTROCO"),
                     QStringLiteral("CASE WHEN F.CODIGO_FORMA_PGTO_SEFAZ = '01' AND SUBSTR(NVL(:PVERSAO_XML, ' '), 1, 1) "
                                    "<> '3' THEN %1 END")
                         .arg(valor(QStringLiteral("NVL(C.VALOR_TROCO, 0)"))))
            .replace(QStringLiteral("%VIGOR110"), vigor("1.10"))
            .replace(QStringLiteral("%BANDEIRA"),
                     bandeira(QStringLiteral("UPPER(NVL(TRIM(OP.DESCRICAO), TRIM(T.NOME_ADMINISTRADORA)))")));
    // For payment code 01 and a version that does not start with 3, the change is added to the
    // amount and also sent apart: a stored 50 with change of 10 gives vPag 60.00 and vTroco 10.00.
    // The brand expression goes in last, so the percent signs of its patterns never pass through
    // another replacement.
    return sql;
}

// The header, totals, items, payments, intermediary and change are all written through here, so a
// change to how a row becomes lines reaches every block of the text.
void escreverCamposTX2FD(QStringList& lista, const db::Query& query)
{
    adicionarCamposTX2(lista, query);
}

namespace {

// What the steps of one generation share. It is filled at the start of gerarTX2NFCe and handed
// read-only to the payments step.
struct Receipt
{
    double id = 0;
    int empresa = 0;
    // Empty when no model was found; it is then bound as null so that the statements' own default
    // of '65' applies.
    QString modelo;
    // Derived from ambiente and bound as :AMBIENTE, where 'H' selects the test wording. The label
    // itself is kept for the message shown to the user.
    QString letra;
    QString ambiente;
    // Both versions stay empty when the point-of-sale parameters are missing, closed or without
    // rows.
    QString versaoNFCe;
    QString versaoNFe;
};

// Sets connection and statement and stops there; each caller then binds its parameters and opens
// the query.
db::Query& preparaPDV(db::Query& q, const QString& sql)
{
    q.DatabaseName = conexaoPDV();
    q.SQL = sql;
    return q;
}

// The statement must have exactly the :ID parameter to bind. No row gives an invalid QVariant,
// which callers turn into 0 with toInt or into an empty text with toString.
QVariant primeiroValor(const QString& conexao, const QString& sql, double id)
{
    db::Query q;
    q.DatabaseName = conexao;
    q.SQL = sql;
    q.ParamByName(QStringLiteral("ID"))->AsFloat = id;
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

// The payments and the intermediary: the header's intermediary line stays only while the
// technical note is in force, and payment codes 16 to 19 stop the text before that date.
void gerarPagamentosNFCe(QStringList& lista, const Receipt& r, const OpcoesTX2NFCe& opcoes)
{
    // Finds the intermediary line that the header has just written. The comparison ignores case
    // because the header's alias ends in b25c while this name ends in B25c. Position and value are
    // both kept: the first to remove the line if need be, the second to tell the payments
    // statement whether it was sent.
    qsizetype linhaIntermediador = -1;
    QString enviou = QStringLiteral("0");
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& linha = lista.at(i);
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0 && linha.left(igual).compare(QLatin1String("indIntermed_B25c"), Qt::CaseInsensitive) == 0) {
            linhaIntermediador = i;
            if (linha.mid(igual + 1).trimmed() == QLatin1String("1"))
                enviou = QStringLiteral("1");
            break;
        }
    }
    const QDate vigencia =
        vigenciaNotaTecnicaNFCe(conexaoPDV(), QStringLiteral("2020.006"), r.modelo, r.letra, 1, r.empresa);
    // The server's date is used, so a wrong clock on the workstation does not change whether the
    // note is in force.
    const QDate hoje = RetornaDataHoraServidor().date();
    // The start day itself counts as in force. With no valid start date, or one not later than
    // kInicioIntermediador, the line is removed and the indicator goes back to 0. The index found
    // above is still right, since the list has not changed in between.
    if (!(vigencia.isValid() && vigencia > kInicioIntermediador && hoje >= vigencia)) {
        if (linhaIntermediador >= 0)
            lista.removeAt(linhaIntermediador);
        enviou = QStringLiteral("0");
    }

    // The order category and its intermediary are the main connection's.
    const QVariant categoria = primeiroValor(
        QStringLiteral("Data_Base"),
        QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID"), r.id);
    db::Query cat;
    cat.SQL = QStringLiteral("SELECT CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL FROM TARVO_PDV.CATEGORIA_PEDIDO "
                             "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA");
    // A receipt without a category leaves this value null. An equality with null matches no row,
    // so the intermediary's CNPJ and profile both end up empty.
    cat.ParamByName(QStringLiteral("CATEGORIA"))->Value = categoria;
    cat.Open();
    const QString cnpjIntermediador = cat.IsEmpty() ? QString() : textoLinha(cat, "CNPJ_INTERMEDIADOR");
    const QString perfil = cat.IsEmpty() ? QString() : textoLinha(cat, "IDENTIFICACAO_PERFIL");

    db::Query parte;
    preparaPDV(parte, sqlParteNFCe());
    parte.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = r.id;
    parte.ParamByName(QStringLiteral("PVERSAO_XML"))->AsString = r.versaoNFCe;
    // Must carry the value as corrected by the date check above; otherwise the payments would name
    // an intermediary whose header line has been removed.
    parte.ParamByName(QStringLiteral("ENVIOU_B25C"))->AsString = enviou;
    parte.ParamByName(QStringLiteral("CNPJ_INTERMED"))->AsString = cnpjIntermediador;
    parte.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = r.empresa;
    parte.ParamByName(QStringLiteral("MODELO_DOC"))->Value = r.modelo.isEmpty() ? QVariant() : QVariant(r.modelo);
    parte.ParamByName(QStringLiteral("AMBIENTE"))->AsString = r.letra;
    parte.Open();

    static const QStringList novos{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"),
                                   QStringLiteral("19")};
    // The stop needs a valid start date that is still ahead; without a registered date these codes
    // go through.
    if (!parte.IsEmpty() && novos.contains(textoLinha(parte, "tPag_YA02")) && vigencia.isValid() && hoje < vigencia) {
        // The log callback is optional, so without one the generation ends with no message from
        // here. Abort leaves before the caller stores the text, so the receipt keeps the one it
        // had.
        if (opcoes.log)
            opcoes.log(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a "
                                      "partir do dia ") +
                           vigencia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" para o ambiente de ") +
                           r.ambiente + QLatin1Char('.'),
                       Qt::red);
        throw platform::Abort();
    }

    // The intermediary's part is the NF-e's own statement.
    db::Query yb;
    // Only the text of the NF-e statement is taken; it is bound and opened on a query local to
    // this function, on the default connection and not the point of sale's.
    yb.SQL = ConsultasPagamentosNFe().parteYB.SQL.Text();
    yb.ParamByName(QStringLiteral("ENVIOU_B25C"))->AsString = enviou;
    yb.ParamByName(QStringLiteral("CNPJ_INTERMED"))->AsString = cnpjIntermediador;
    yb.ParamByName(QStringLiteral("ID_PERFIL"))->AsString = perfil;
    yb.Open();

    // Each payment becomes its own YA block, and its fields must fall between the opening and
    // closing lines.
    for (parte.First(); !parte.Eof(); parte.Next()) {
        lista << QStringLiteral("INCLUIRPARTE=YA");
        escreverCamposTX2FD(lista, parte);
        lista << QStringLiteral("SALVARPARTE=YA");
    }
    // One YB block at most, and only if the header's indicator is still 1 after the date check.
    if (enviou == QLatin1String("1") && !yb.IsEmpty()) {
        lista << QStringLiteral("INCLUIRPARTE=YB");
        escreverCamposTX2FD(lista, yb);
        lista << QStringLiteral("SALVARPARTE=YB");
    }
}

QString ambienteNFCe(const OpcoesTX2NFCe& opcoes)
{
    // A label given by the caller wins and spares the request. With neither label nor manager the
    // result is an empty text.
    if (!opcoes.rotuloAmbiente.trimmed().isEmpty() || !opcoes.manager)
        return opcoes.rotuloAmbiente.trimmed();
    const QString resposta = opcoes.manager->Get(QStringLiteral("nfce/status"));
    // Errors reported by the manager are raised here first, so the check below deals with answers
    // that are no error but lack the environment.
    opcoes.manager->validaException(resposta);
    // The reply is parsed only once it is known to name the environment. The message quotes at
    // most 200 characters, with line breaks and runs of spaces collapsed to single spaces.
    if (!resposta.contains(QLatin1String("AMBIENTE=")))
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não informou o ambiente do NFC-e: %2")
                                      .arg(opcoes.manager->ServerURL, resposta.simplified().left(200)));
    return ValidarStatusNFCe(resposta).Ambiente;
}

} // namespace

// Generates the whole text for the receipt in nfce.id_NFCe. The order of the blocks is the order
// of the lines in the result, and nfce is written to at the very end. Failures come out as
// exceptions: a manager error, a receipt not found, or the Abort of the payments step.
void gerarTX2NFCe(TNFCe& nfce, const OpcoesTX2NFCe& opcoes)
{
    const bool nfe = nfce.TipoEnvio != teNFCE;
    Receipt r;
    r.id = nfce.id_NFCe;
    // May contact the manager, so an unreachable or faulty one ends the generation before the
    // receipt is read. The letter below is derived from this label.
    r.ambiente = ambienteNFCe(opcoes);
    r.letra = letraAmbiente(r.ambiente);
    // Closed or empty parameters are treated like absent ones, so that ajuste can read a column
    // without checking again and returns an empty text in those cases.
    const db::Query* pdv = opcoes.parametrosPDV && opcoes.parametrosPDV->Active() && !opcoes.parametrosPDV->IsEmpty()
                               ? opcoes.parametrosPDV
                               : nullptr;
    auto ajuste = [pdv](const char* coluna) { return pdv ? textoLinha(*pdv, coluna) : QString(); };
    r.versaoNFCe = ajuste("VERSAO_XML_NFCE");
    r.versaoNFe = ajuste("VERSAO_XML");

    QStringList texto{QStringLiteral("INCLUIR")};
    r.empresa = primeiroValor(conexaoPDV(), QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID"),
                              r.id)
                    .toInt();
    r.modelo = modeloDocumentoCupom(conexaoPDV(), r.id);
    // Feeds :PEXISTECST900 in the totals: for a company in tax regime 1, a single item with code
    // 900 is enough to let the calculated base through in place of 0.00.
    const bool existeCST900 =
        primeiroValor(conexaoPDV(),
                      QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.CUPOM_ITEM WHERE ID_CUPOM = :ID AND ICMS_CST = '900'"),
                      r.id)
            .toInt() > 0;
    const QVariant modelo = r.modelo.isEmpty() ? QVariant() : QVariant(r.modelo);

    db::Query cabecalho;
    preparaPDV(cabecalho, sqlTagsNFCe());
    cabecalho.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = r.id;
    cabecalho.ParamByName(QStringLiteral("PVERSAO_XML"))->AsString = r.versaoNFCe;
    cabecalho.ParamByName(QStringLiteral("PVERSAO_XML_NFE"))->AsString = r.versaoNFe;
    // The statement tests this bind for the word NFCE, so any send type other than teNFCE takes
    // the NF-e branches.
    cabecalho.ParamByName(QStringLiteral("PTIPO_ENVIO"))->AsString = nfe ? QStringLiteral("NFE") : QStringLiteral("NFCE");
    cabecalho.ParamByName(QStringLiteral("AMBIENTE"))->AsString = r.letra;
    cabecalho.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = r.empresa;
    cabecalho.ParamByName(QStringLiteral("MODELO_DOC"))->Value = modelo;
    cabecalho.Open();
    // The id is converted to an integer for the message because Qt formats a double with six
    // significant digits: 1234567 would read 1.23457e+06.
    if (cabecalho.IsEmpty())
        throw platform::Exception(QStringLiteral("Cupom %1 não encontrado.").arg(qint64(r.id)));

    db::Query totais;
    preparaPDV(totais, sqlTagsNFCeSomaTotais());
    totais.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = r.id;
    totais.ParamByName(QStringLiteral("PVERSAO_XML_NFE"))->AsString = r.versaoNFe;
    totais.ParamByName(QStringLiteral("PEXISTECST900"))->AsInteger = existeCST900 ? 1 : 0;
    totais.Open();

    // This layout has an extra line with the change. It is read here with the other data but
    // written after SALVAR, at the end.
    const bool versao310 = r.versaoNFe == QLatin1String("3.10");
    db::Query extra;
    if (versao310) {
        preparaPDV(extra, QStringLiteral(R"(SELECT TARVO_PDV.FORMAT_VALOR_NFCE(NVL(C.VALOR_TROCO, 0), 2) AS "ValorTroco", C.ID_CUPOM
  FROM TARVO_PDV.CUPOM C WHERE C.ID_CUPOM = :P_ID_CUPOM)"));
        extra.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = r.id;
        extra.Open();
    }

    // Header before totals, and both before the payments step, which looks for the intermediary
    // line among those already in the list.
    escreverCamposTX2FD(texto, cabecalho);
    escreverCamposTX2FD(texto, totais);

    db::Query itens;
    preparaPDV(itens, sqlTagsNFCeItem());
    itens.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = r.empresa;
    defineParametro(itens, QStringLiteral("MODELO_DOC"), modelo);
    itens.ParamByName(QStringLiteral("AMBIENTE"))->AsString = r.letra;
    itens.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = r.id;
    itens.Open();
    // Each item is enclosed by its own pair of marks; a receipt without items adds nothing here.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        texto << QStringLiteral("INCLUIRITEM");
        escreverCamposTX2FD(texto, itens);
        texto << QStringLiteral("SALVARITEM");
    }

    // An NFC-e has payments whatever its version, an NF-e only in 4.00. When the step is skipped,
    // the header's intermediary line stays exactly as the header statement produced it.
    if (!nfe || r.versaoNFe == QLatin1String("4.00"))
        gerarPagamentosNFCe(texto, r, opcoes);

    // The printer line needs three things: an NFC-e, printing form E and a printer name that is
    // not blank. Without the parameters ajuste returns empty texts and the line is left out.
    if (!nfe && ajuste("FORMA_IMPRESSAO") == QLatin1String("E") && !ajuste("NFCE_IMPRESSORA").isEmpty())
        texto << QStringLiteral("Impressora=") + ajuste("NFCE_IMPRESSORA");

    const QString email =
        primeiroValor(conexaoPDV(), QStringLiteral("SELECT EMAIL FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID"), r.id)
            .toString()
            .trimmed();
    // The subject, message and attachment lines depend on the address, so a receipt with a null or
    // blank e-mail gets none of the four.
    if (!email.isEmpty()) {
        texto << QStringLiteral("EmailDestinatario=") + email;
        texto << (nfe ? QStringLiteral("Assunto= Você recebeu uma NF-e!") : QStringLiteral("Assunto= Você recebeu uma NFC-e!"));
        texto << (nfe ? QStringLiteral("Texto=Segue em anexo o XML e o PDF da NF-e")
                      : QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e"));
        texto << QStringLiteral("AnexaPDF=1");
    }
    // Closes the INCLUIR block opened at the start; everything that belongs to the document must
    // be added before it.
    texto << QStringLiteral("SALVAR");
    if (versao310)
        escreverCamposTX2FD(texto, extra);
    // The single write to the caller's object. Assigning earlier would leave a half-built text
    // behind if a later step raised an exception.
    nfce.NFCe = texto;
}

} // namespace edoc
