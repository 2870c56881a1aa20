// The header of an NF-e's TX2 text (Q_TagsNFe): one row of the note's view row with the issuer,
// the company's e-document settings and its sales settings, in two branches by the layout
// version the installation sends.
#include "edoc/ConsultasNFeComum.h"
#include "edoc/NFeTX2.h"
#include "edoc/NFeTX2Sql.h"

#include <QStringList>
#include <vector>

namespace edoc {

// Gives a SQL expression, not a value: the note's own text first, then that of its entry or
// outgoing category. In Oracle TRIM turns a text of blanks into null, so such a text also falls
// through to the category. The surrounding statement must have the aliases NF and V.
QString naturezaOperacaoNFe()
{
    return QStringLiteral(
               "NVL(TRIM(NF.NATUREZA_OPERACAO), CASE WHEN V.TIPO_DOCUMENTO = 0 THEN %1 ELSE %2 END)")
        .arg(NaturezaOperacaoEntrada(QStringLiteral("NF.SEQUENCIAL_NOTA")),
             NaturezaOperacaoSaida(QStringLiteral("NF.SEQUENCIAL_NOTA")));
}

// Gives a SQL condition that is true from the day the function returns onwards; TRUNC drops the
// time of day, so that first day counts from midnight. A statement that uses it must also bind
// :AMBIENTE. If the function returns null, the condition is unknown and a CASE built on it takes
// its ELSE.
QString notaTecnicaEmVigor(const QString& codigo, const QString& versao, const QString& empresa,
                           const QString& modelo)
{
    // The markers do not appear in numeric order: the function takes code, company, model and
    // version, while arg receives code, version, company and model. The code is quoted, but the
    // version goes in bare, so 1.20 reaches the function as a number.
    return QStringLiteral("(TRUNC(SYSDATE) >= TARVO_PDV.DATAVIGENCIANOTATECNICA('%1', %3, %4, %2, :AMBIENTE))")
        .arg(codigo, versao, empresa, modelo);
}

// Drops dashes, blanks and dots and upper-cases the rest, so 'abc-1234' becomes 'ABC1234'. A null
// plate stays null.
QString placaSemMascara(const QString& coluna)
{
    return QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(%1, '-', ''), ' ', ''), '.', ''))").arg(coluna);
}

// The offset is appended to the clock time without converting it, so the column has to hold the
// local time of the state given in uf. For 14:07:09 the time part ends as 14:07:09-04:00 with 'MT'
// and as 14:07:09-03:00 with 'SP'; an unknown or null state also takes the last branch.
QString dataHoraNFe(const QString& coluna, const QString& uf)
{
    // Brazil keeps no daylight saving time: Acre five hours behind UTC, the western states four,
    // the rest three.
    return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD') || 'T' || TO_CHAR(%1, 'HH24:MI:SS') || "
                          "CASE WHEN %2 = 'AC' THEN '-05:00' WHEN %2 IN ('AM', 'RO', 'RR', 'MT', 'MS') "
                          "THEN '-04:00' "
                          "ELSE '-03:00' END")
        .arg(coluna, uf);
}

// Gives an amount as text with two decimals and a point: 1234.5 becomes 1234.50, and 0.5 becomes
// 0.50 because the 0 in the mask forces a digit before the point. FM removes the leading blanks. A
// null amount becomes '0', so a total written through this expression is present even when the
// column is empty.
QString totalNFe(const QString& coluna)
{
    return QStringLiteral("NVL(TO_CHAR(%1, 'FM9999999999990.00'), '0')").arg(coluna);
}

namespace {

// One field of the header: its expression in the current layout and, where it differs, in the
// old one (version 3).
struct Campo
{
    // Becomes the quoted column alias. The build looks some of these names up in the open header,
    // such as ID_A03 and serie_B07, so renaming one means changing its reader too.
    QString nome;
    // SQL text that may use the table aliases of the common FROM clause and the header's bound
    // parameters.
    QString atual;
    QString antigo; // empty: as in the current layout
};

// Assembles the header statement from text alone, without touching the database. Shared conditions
// are named first, then each field is described once with its expressions, and finally the list is
// turned into two SELECTs with the same columns, one for each layout. A condition changed at the
// top changes every field that uses it.
QString montaSqlTagsNFe()
{
    // A field that must stay out of the old layout needs this explicit NULL, because an empty
    // antigo means the current expression is used there as well.
    const auto nulo = [] { return QStringLiteral("NULL"); };
    // The length of this number picks the field: 14 characters go to CNPJ_E02, fewer go to
    // CPF_E03. A domestic recipient without number, like a foreign one, gets a single blank in
    // CNPJ_E02 and null in CPF_E03.
    const QString numeroDest = QStringLiteral("TARVO.SO_NUMERO(V.CNPJ_CPF_DEST)");
    // For a foreign recipient this swaps the address values: city code 9999999, city name
    // EXTERIOR, the country from the note, no CEP, and idDest_B11a 3. Otherwise the country is
    // 1058, BRASIL, and idDest_B11a is 1 within the issuer's state or 2 outside it.
    const QString exterior = QStringLiteral("V.UF_DEST = 'EX'");
    // The outer parentheses matter, since IE_E17 puts NOT in front of this text; without them NOT
    // would bind to the first test alone. The same condition makes the recipient a final consumer
    // in indFinal_B25a.
    const QString semInscricao =
        QStringLiteral("(V.INSCRICAO_ESTADUAL_DEST IS NULL OR V.INDICADOR_IE_DEST IN (9, 2))");
    // NVL makes a missing value count as zero instead of leaving the test unknown. The same test
    // decides the three interstate amounts, vFCPUFDest_W04c, vICMSUFDest_W04e and
    // vICMSUFRemet_W04g, so they are filled under one condition, and it also sets indFinal_B25a to
    // 1.
    const QString difal = QStringLiteral("NVL(V.VALOR_ICMS_UF_DEST, 0) > 0");
    // Wider than the name suggests: any purpose other than 2 and 3 passes, 4 included. Such a note
    // gets 9 in indPres_B25b, the others 0. The intermediary indicator is also tied to this
    // condition, and it stays null before its technical note is in force.
    const QString finalidadeNormal = QStringLiteral("V.FINALIDADE NOT IN (2, 3)");
    // ICMS totals stay out of a Simples Nacional company's note without CST 900 items and of a
    // note with monophasic items.
    const QString semIcms = QStringLiteral(
        "((NVL(E.REGIME_TRIBUTARIO, 3) = 1 AND :existeCST900 = 0) OR :existeCSTMonofasica = 1)");
    // With the flag at 0 the plates always go. With it at 1 they go only when recipient and issuer
    // share both state and city, so a delivery to another city of the same state leaves them out.
    // The outer parentheses keep the OR together where a field adds AND after this condition.
    const QString transporte = QStringLiteral("(:NAO_ENVIA_TRANSP = 0 OR (V.UF_DEST = E.UF AND "
                                              "V.CODIGO_MUNICIPIO_DEST = V.CODIGO_MUNICIPIO_EMIT))");
    // As with the recipient, the length picks the field: 14 characters fill CNPJ_X04 and fewer
    // fill CPF_X05, in both cases just for a carrier marked as not foreign.
    const QString numeroTransp = QStringLiteral("TARVO.SO_NUMERO(V.CPF_CNPJ_TRANS)");
    // Guards the carrier's name, registration, address, city and state together, so these fields
    // do not appear for a carrier that is neither numbered nor foreign.
    const QString comTransportadora =
        QStringLiteral("(%1 IS NOT NULL OR V.ESTRANGEIRA_TRANS = 1)").arg(numeroTransp);
    // A null emission form counts as 1, the normal one. Any other form fills both the date and the
    // justification of the contingency, dhCont_B28 and xJust_B29.
    const QString contingencia = QStringLiteral("NVL(NF.FORMA_EMISSAO, 1) <> 1");
    // Both the company's switch and the technical note's date must allow the hash. A company
    // without a settings row has a null switch, which makes the condition fail as well.
    const QString csrt = QStringLiteral("P.ENVIA_HASH_RESP_TECNICO = 1 AND %1")
                             .arg(notaTecnicaEmVigor(QStringLiteral("2020.005"), QStringLiteral("1.20")));
    // Besides the taxes, this picks the source of qVol_X27: an entry note takes VolumesEntrada,
    // with null read as 0, and an outgoing note takes the view's quantity as it is, null included.
    const QString eEntrada = QStringLiteral("V.TIPO_DOCUMENTO = 0");
    // Filled in two steps: this arg replaces %1, the lowest marker, and leaves %2 and %3. A later
    // tributo.arg(a, b) then fills those two in order, so the entry expression must be passed
    // first and the outgoing one second; swapping them would exchange the PIS and COFINS sources.
    const QString tributo = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(eEntrada);
    // This is a column reference, not a key value: the tax and volume expressions built with it
    // refer to the NF row of the statement they are placed in.
    const QString nota = QStringLiteral("NF.SEQUENCIAL_NOTA");

    // An entry holds the name, the current expression and the old one; empty braces repeat the
    // current expression in the old layout. The position in the list is the column position in
    // both layouts. A company without an environment setting counts as 2, both in tpAmb_B24 and in
    // the test behind xNome_E04, so its notes carry the fixed homologation name instead of the
    // recipient's; the two defaults must stay equal.
    const std::vector<Campo> campos{
        {QStringLiteral("versao_A02"), QStringLiteral("'4.00'"), QStringLiteral("'3.10'")},
        {QStringLiteral("ID_A03"), QStringLiteral("'NFe' || NF.CHAVE_ACESSO"), {}},
        {QStringLiteral("cUF_B02"), QStringLiteral("SUBSTR(NF.CHAVE_ACESSO, 1, 2)"), {}},
        {QStringLiteral("cNF_B03"),
         QStringLiteral("NVL(SUBSTR(NF.CHAVE_ACESSO, 36, 8), TO_CHAR(NF.ID_NOTA_FISCAL))"),
         {}},
        {QStringLiteral("natOp_B04"), naturezaOperacaoNFe(), {}},
        {QStringLiteral("indPag_B05"), QStringLiteral("V.FORMA_PAGAMENTO"), {}},
        {QStringLiteral("mod_B06"), QStringLiteral("NVL(M.CODIGO, '55')"), {}},
        {QStringLiteral("serie_B07"), QStringLiteral("V.SERIE"), {}},
        {QStringLiteral("nNF_B08"), QStringLiteral("V.NUMERO_DOCUMENTO"), {}},
        {QStringLiteral("dEmi_B09"), nulo(), {}},
        {QStringLiteral("dhEmi_B09"), dataHoraNFe(QStringLiteral("V.DATA_EMISSAO")), {}},
        {QStringLiteral("dSaiEnt_B10"), nulo(), {}},
        {QStringLiteral("dhSaiEnt_B10"),
         dataHoraNFe(QStringLiteral("TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD')")),
         {}},
        {QStringLiteral("hSaiEnt_B10a"), nulo(), {}},
        {QStringLiteral("tpNF_B11"), QStringLiteral("V.TIPO_DOCUMENTO"), {}},
        {QStringLiteral("cMunFG_B12"), QStringLiteral("TO_CHAR(V.CODIGO_MUNICIPIO_EMIT)"), {}},
        {QStringLiteral("tpImp_B21"), QStringLiteral("1"), {}},
        {QStringLiteral("tpEmis_B22"), QStringLiteral("NVL(NF.FORMA_EMISSAO, 1)"), {}},
        {QStringLiteral("cDV_B23"), QStringLiteral("SUBSTR(NF.CHAVE_ACESSO, 44, 1)"), {}},
        {QStringLiteral("tpAmb_B24"), QStringLiteral("NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2)"), {}},
        {QStringLiteral("finNFe_B25"), QStringLiteral("V.FINALIDADE"), {}},
        {QStringLiteral("indFinal_B25a"),
         QStringLiteral("CASE WHEN V.CONSUMIDOR_FINAL = 1 OR %1 OR %2 THEN 1 ELSE 0 END")
             .arg(difal, semInscricao),
         {}},
        {QStringLiteral("indPres_B25b"),
         QStringLiteral("CASE WHEN %1 THEN 9 ELSE 0 END").arg(finalidadeNormal),
         {}},
        {QStringLiteral("indIntermed_b25c"),
         QStringLiteral("CASE WHEN %1 AND %2 THEN CASE WHEN V.TIPO_DOCUMENTO = 1 THEN "
                        "V.UTILIZA_INTERMEDIADOR ELSE 0 END END")
             .arg(notaTecnicaEmVigor(QStringLiteral("2020.006"), QStringLiteral("1")), finalidadeNormal),
         nulo()},
        {QStringLiteral("procEmi_B26"), QStringLiteral("0"), {}},
        {QStringLiteral("verProc_B27"), QStringLiteral("TRIM(PV.VERSAO_PROCESSO_EMISSAO_NFE)"), {}},
        {QStringLiteral("dhCont_B28"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(contingencia, dataHoraNFe(QStringLiteral("NF.DATA_CONTINGENCIA"))),
         {}},
        {QStringLiteral("xJust_B29"),
         QStringLiteral("CASE WHEN %1 THEN TRIM(NF.JUSTIFICATIVA_CONTINGENCIA) END").arg(contingencia),
         {}},
        {QStringLiteral("CNPJ_C02"),
         QStringLiteral("CASE WHEN NVL(PV.TIPO_PESSOA, 'J') <> 'F' THEN TARVO.SO_NUMERO(E.CGC) END"),
         {}},
        {QStringLiteral("CPF_C02a"),
         QStringLiteral("CASE WHEN PV.TIPO_PESSOA = 'F' THEN TARVO.SO_NUMERO(E.CGC) END"),
         {}},
        {QStringLiteral("xNome_C03"), QStringLiteral("E.RAZAO_SOCIAL"), {}},
        {QStringLiteral("xFant_C04"), QStringLiteral("E.NOME_FANTASIA"), {}},
        {QStringLiteral("xLgr_C06"), QStringLiteral("E.ENDERECO"), {}},
        {QStringLiteral("nro_C07"), QStringLiteral("NVL(E.NUMERO, 'S/N')"), {}},
        {QStringLiteral("xCpl_C08"), nulo(), {}},
        {QStringLiteral("xBairro_C09"), QStringLiteral("E.BAIRRO"), {}},
        {QStringLiteral("cMun_C10"), QStringLiteral("TO_CHAR(V.CODIGO_MUNICIPIO_EMIT)"), {}},
        {QStringLiteral("xMun_C11"), QStringLiteral("E.CIDADE"), {}},
        {QStringLiteral("UF_C12"), QStringLiteral("E.UF"), {}},
        {QStringLiteral("CEP_C13"), QStringLiteral("TARVO.SO_NUMERO(E.CEP)"), {}},
        {QStringLiteral("cPais_C14"), QStringLiteral("'1058'"), {}},
        {QStringLiteral("xPais_C15"), QStringLiteral("'BRASIL'"), {}},
        {QStringLiteral("fone_C16"), Telefone(QStringLiteral("E.FONE")), {}},
        {QStringLiteral("IE_C17"), QStringLiteral("TARVO.SO_NUMERO(E.INSCRICAO_ESTADUAL)"), {}},
        {QStringLiteral("IEST_C18"), nulo(), {}},
        {QStringLiteral("CRT_C21"), QStringLiteral("NVL(E.REGIME_TRIBUTARIO, 3)"), {}},
        {QStringLiteral("CNPJ_E02"),
         QStringLiteral("CASE WHEN %1 IS NULL OR %2 THEN ' ' WHEN LENGTH(%1) = 14 THEN %1 END")
             .arg(numeroDest, exterior),
         {}},
        {QStringLiteral("CPF_E03"),
         QStringLiteral("CASE WHEN LENGTH(%1) < 14 AND NOT %2 THEN %1 END").arg(numeroDest, exterior),
         {}},
        {QStringLiteral("idEstrangeiro_E03a"),
         QStringLiteral("CASE WHEN %1 THEN V.ID_ESTRANGEIRO_DEST END").arg(exterior),
         {}},
        {QStringLiteral("xNome_E04"),
         QStringLiteral("CASE WHEN NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) = 2 THEN "
                        "'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.NOME_DEST END"),
         {}},
        {QStringLiteral("indIEDest_E16a"), QStringLiteral("V.INDICADOR_IE_DEST"), {}},
        {QStringLiteral("xLgr_E06"), QStringLiteral("V.LOGRADOURO_DEST"), {}},
        {QStringLiteral("nro_E07"), QStringLiteral("NVL(V.NUMERO_DEST, 'S/N')"), {}},
        {QStringLiteral("xCpl_E08"), nulo(), {}},
        {QStringLiteral("xBairro_E09"), QStringLiteral("V.BAIRRO_DEST"), {}},
        {QStringLiteral("cMun_E10"),
         QStringLiteral("CASE WHEN %1 THEN '9999999' ELSE TO_CHAR(V.CODIGO_MUNICIPIO_DEST) END")
             .arg(exterior),
         {}},
        {QStringLiteral("xMun_E11"),
         QStringLiteral("CASE WHEN %1 THEN 'EXTERIOR' ELSE V.MUNICIPIO_DEST END").arg(exterior),
         {}},
        {QStringLiteral("UF_E12"), QStringLiteral("V.UF_DEST"), {}},
        {QStringLiteral("CEP_E13"),
         QStringLiteral("CASE WHEN NOT %1 THEN TARVO.SO_NUMERO(V.CEP_DEST) END").arg(exterior),
         {}},
        {QStringLiteral("cPais_E14"),
         QStringLiteral("CASE WHEN %1 THEN TO_CHAR(V.CODIGO_PAIS_DEST) ELSE '1058' END").arg(exterior),
         {}},
        {QStringLiteral("xPais_E15"),
         QStringLiteral("CASE WHEN %1 THEN UPPER(V.PAIS_DEST) ELSE 'BRASIL' END").arg(exterior),
         {}},
        {QStringLiteral("fone_E16"), QStringLiteral("TARVO.SO_NUMERO(V.TELEFONE_DEST)"), {}},
        // Registrations are stored as typed, with dots and dashes; the layout takes digits.
        {QStringLiteral("IE_E17"),
         QStringLiteral("CASE WHEN NOT %1 THEN TARVO.SO_NUMERO(V.INSCRICAO_ESTADUAL_DEST) END")
             .arg(semInscricao),
         {}},
        {QStringLiteral("ISUF_E18"), QStringLiteral("TARVO.SO_NUMERO(V.SUFRAMA_DEST)"), {}},
        {QStringLiteral("email_E19"), QStringLiteral("SUBSTR(TRIM(V.EMAIL_DEST), 1, 60)"), {}},
        {QStringLiteral("vBC_W03"),
         QStringLiteral("CASE WHEN %1 THEN '0' ELSE %2 END")
             .arg(semIcms, totalNFe(QStringLiteral("V.BASE_CALCULO_ICMS"))),
         {}},
        {QStringLiteral("vICMS_W04"),
         QStringLiteral("CASE WHEN %1 THEN '0' ELSE %2 END")
             .arg(semIcms, totalNFe(QStringLiteral("V.VALOR_ICMS"))),
         {}},
        {QStringLiteral("vICMSDeson_W04a"), QStringLiteral("'0'"), {}},
        {QStringLiteral("vBCST_W05"), totalNFe(QStringLiteral("V.BASE_CALCULO_ICMS_ST")), {}},
        {QStringLiteral("vST_W06"), totalNFe(QStringLiteral("V.VALOR_ICMS_ST")), {}},
        {QStringLiteral("vFCPST_W06a"), nulo(), {}},
        {QStringLiteral("vFCPSTRet_W06b"), nulo(), {}},
        // Monophasic fuel ICMS: the note's ICMS base and value go here instead.
        {QStringLiteral("qBCMono_W06b1"),
         QStringLiteral("CASE WHEN :existeCSTMonofasica = 1 THEN %1 END")
             .arg(totalNFe(QStringLiteral("V.BASE_CALCULO_ICMS"))),
         nulo()},
        {QStringLiteral("vICMSMono_W06c"),
         QStringLiteral("CASE WHEN :existeCSTMonofasica = 1 THEN %1 END")
             .arg(totalNFe(QStringLiteral("V.VALOR_ICMS"))),
         nulo()},
        {QStringLiteral("qBCMonoReten_W06c1"), nulo(), {}},
        {QStringLiteral("vICMSMonoReten_W06d"), nulo(), {}},
        {QStringLiteral("qBCMonoRet_W06d1"), nulo(), {}},
        {QStringLiteral("vICMSMonoRet_W06e"), nulo(), {}},
        {QStringLiteral("vProd_W07"), totalNFe(QStringLiteral("V.TOTAL_PRODUTOS")), {}},
        {QStringLiteral("vFrete_W08"), totalNFe(QStringLiteral("V.VALOR_FRETE")), {}},
        {QStringLiteral("vSeg_W09"), totalNFe(QStringLiteral("V.VALOR_SEGURO")), {}},
        {QStringLiteral("vDesc_W10"), totalNFe(QStringLiteral("V.VALOR_DESCONTO")), {}},
        {QStringLiteral("vII_W11"), QStringLiteral("'0'"), {}},
        {QStringLiteral("vIPI_W12"), totalNFe(QStringLiteral("V.VALOR_IPI")), {}},
        {QStringLiteral("vIPIDevol_W12a"), nulo(), {}},
        {QStringLiteral("vPIS_W13"),
         totalNFe(tributo.arg(TributoEntrada(3, nota), TributoSaida(3, nota))),
         {}},
        {QStringLiteral("vCOFINS_W14"),
         totalNFe(tributo.arg(TributoEntrada(4, nota), TributoSaida(4, nota))),
         {}},
        {QStringLiteral("vOutro_W15"), totalNFe(QStringLiteral("V.DESPESAS_ACESSORIAS")), {}},
        {QStringLiteral("vNF_W16"), totalNFe(QStringLiteral("V.VALOR_TOTAL")), {}},
        {QStringLiteral("vTotTrib_W16a"), QStringLiteral("'0'"), {}},
        {QStringLiteral("modFrete_X02"), QStringLiteral("V.MODALIDADE_FRETE"), {}},
        // A foreign carrier goes without number; one without number and not foreign is left out.
        {QStringLiteral("CNPJ_X04"),
         QStringLiteral("CASE WHEN V.ESTRANGEIRA_TRANS = 0 AND LENGTH(%1) = 14 THEN %1 END")
             .arg(numeroTransp),
         {}},
        {QStringLiteral("CPF_X05"),
         QStringLiteral("CASE WHEN V.ESTRANGEIRA_TRANS = 0 AND LENGTH(%1) < 14 THEN %1 END")
             .arg(numeroTransp),
         {}},
        {QStringLiteral("xNome_X06"),
         QStringLiteral("CASE WHEN %1 THEN V.XNOME_TRANS END").arg(comTransportadora),
         {}},
        {QStringLiteral("IE_X07"),
         QStringLiteral("CASE WHEN %1 THEN TARVO.SO_NUMERO(V.IE_TRANS) END").arg(comTransportadora),
         {}},
        {QStringLiteral("xEnder_X08"),
         QStringLiteral("CASE WHEN %1 THEN V.XENDER_TRANS END").arg(comTransportadora),
         {}},
        {QStringLiteral("xMun_X09"),
         QStringLiteral("CASE WHEN %1 THEN V.XMUN_TRANS END").arg(comTransportadora),
         {}},
        {QStringLiteral("UF_X10"),
         QStringLiteral("CASE WHEN %1 THEN V.UF_TRANS END").arg(comTransportadora),
         {}},
        {QStringLiteral("placa_X19"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(transporte, placaSemMascara(QStringLiteral("V.PLACA"))),
         {}},
        {QStringLiteral("UF_X20"),
         QStringLiteral("CASE WHEN %1 AND V.PLACA IS NOT NULL THEN V.UF_PLACA END").arg(transporte),
         {}},
        {QStringLiteral("RNTC_X21"), nulo(), {}},
        {QStringLiteral("placa_X23"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(transporte, placaSemMascara(QStringLiteral("V.PLACA_REBOQUE"))),
         {}},
        {QStringLiteral("UF_X24"),
         QStringLiteral(
             "CASE WHEN %1 AND V.PLACA_REBOQUE IS NOT NULL THEN TARVO_FRO.PKG_EQUIPAMENTO.UF_PLACA(%2) END")
             .arg(transporte, placaSemMascara(QStringLiteral("V.PLACA_REBOQUE"))),
         {}},
        // An entry invoice's volumes are its heads, as in the text-file layout.
        {QStringLiteral("qVol_X27"),
         QStringLiteral("CASE WHEN %1 THEN NVL(%2, 0) ELSE V.QUANTIDADE_VOLUMES END")
             .arg(eEntrada, VolumesEntrada(nota)),
         {}},
        {QStringLiteral("esp_X28"), QStringLiteral("V.ESPECIE_VOLUMES"), {}},
        {QStringLiteral("marca_X29"), QStringLiteral("V.MARCA"), {}},
        // A weight nobody knows is left out rather than declared as nothing.
        {QStringLiteral("pesoL_X31"), QStringLiteral("TO_CHAR(V.PESO_LIQUIDO, 'FM9999999990.000')"), {}},
        {QStringLiteral("pesoB_X32"), QStringLiteral("TO_CHAR(V.PESO_BRUTO, 'FM9999999990.000')"), {}},
        {QStringLiteral("nLacre_X34"), nulo(), {}},
        {QStringLiteral("infCpl_Z03"), QStringLiteral("V.INFORMACOES_COMPLEMENTARES"), {}},
        {QStringLiteral("impressora"),
         QStringLiteral("CASE WHEN :impressora_edoc <> ' ' THEN :impressora_edoc END"),
         {}},
        {QStringLiteral("idDest_B11a"),
         QStringLiteral("CASE WHEN %1 THEN 3 WHEN V.UF_DEST = E.UF THEN 1 ELSE 2 END").arg(exterior),
         {}},
        {QStringLiteral("vFCPUFDest_W04c"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(difal, totalNFe(QStringLiteral("V.VALOR_FCP_UF_DEST"))),
         {}},
        {QStringLiteral("vICMSUFDest_W04e"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(difal, totalNFe(QStringLiteral("V.VALOR_ICMS_UF_DEST"))),
         {}},
        {QStringLiteral("vICMSUFRemet_W04g"),
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(difal, totalNFe(QStringLiteral("V.VALOR_ICMS_UF_REMET"))),
         {}},
        {QStringLiteral("vFCP_W04h"), nulo(), {}},
    };
    // A copy that can still grow, since campos is const. What is appended from here on lands after
    // vFCP_W04h, in the order of the calls.
    std::vector<Campo> todos = campos;
    // The transport ICMS retention goes only with a retained value, which no note keeps here.
    for (const char* campo :
         {"vServ_X12", "vBCRet_X13", "pICMSRet_X14", "vICMSRet_X15", "CFOP_X16", "cMunFG_X17"})
        todos.push_back({QLatin1String(campo), nulo(), {}});
    // The technical responsible and its hash: current layout only.
    todos.push_back(
        {QStringLiteral("CNPJ_ZD02"), QStringLiteral("TARVO.SO_NUMERO(P.CNPJ_RESP_TECNICO)"), nulo()});
    // The contact data of the technical responsible depends on the layout alone; neither the hash
    // switch nor the technical note's date holds it back.
    todos.push_back({QStringLiteral("XCONTATO_ZD04"), QStringLiteral("TRIM(P.NOME_RESP_TECNICO)"), nulo()});
    todos.push_back({QStringLiteral("EMAIL_ZD05"), QStringLiteral("TRIM(P.EMAIL_RESP_TECNICO)"), nulo()});
    todos.push_back(
        {QStringLiteral("FONE_ZD06"), QStringLiteral("TARVO.SO_NUMERO(P.FONE_RESP_TECNICO)"), nulo()});
    // The identifier and the hash below share the condition csrt, so a company that does not send
    // the hash does not send the identifier either.
    todos.push_back({QStringLiteral("idCSRT_ZD08"),
                     QStringLiteral("CASE WHEN %1 THEN P.ID_CSRT_RESP_TECNICO END").arg(csrt), nulo()});
    // The value cannot be computed inside this statement: the build reads the access key with the
    // parameter query, computes the hash and binds it before opening the header. It binds null for
    // a note without key.
    todos.push_back({QStringLiteral("hashCSRT_ZD09"),
                     QStringLiteral("CASE WHEN %1 THEN :hashCSRT END").arg(csrt), nulo()});

    // The two lists grow in step, one column each per field, because UNION ALL pairs the columns
    // of its branches by position and needs the same number on both sides.
    QStringList atual, antigo;
    for (const Campo& c : todos) {
        // The quotes keep the alias in its mixed case; Oracle would otherwise fold it to upper
        // case. Both replacements happen in one pass, so text inside the expression is not
        // searched for markers again.
        atual << QStringLiteral("%1 AS \"%2\"").arg(c.atual, c.nome);
        // An empty old expression falls back to the current one, as for natOp_B04. An old
        // expression of NULL is not empty, so indIntermed_b25c keeps its column there but carries
        // no value.
        antigo << QStringLiteral("%1 AS \"%2\"").arg(c.antigo.isEmpty() ? c.atual : c.antigo, c.nome);
    }
    // Chave - Não gera tag - Sempre deixar na ultima coluna
    atual << QStringLiteral("NF.ID_NOTA_FISCAL AS \"id_nota\"");
    // The old branch needs the key in the same last place, or its columns would no longer line up
    // with those of the current branch.
    antigo << QStringLiteral("NF.ID_NOTA_FISCAL AS \"id_nota\"");
    // The inner joins drop the note when its view row or its company is missing, and the build
    // then stops for lack of a key. The settings and the model are LEFT JOINs, so their absence
    // only leads to defaults or nulls. The text ends inside the WHERE clause so that each branch
    // can append its own AND.
    const QString origem = QStringLiteral(R"(
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
 WHERE NF.ID_NOTA_FISCAL = :id_nota AND V.VISUALIZAR = 1)");
    // A version such as 3.10 is reduced to its first character, 3. The NVL is what keeps the test
    // from being null: with a null, both the test and its NOT would be unknown, and a company
    // without a configured version would lose its row in both branches.
    const QString leiauteAntigo = QStringLiteral("SUBSTR(NVL(P.VERSAO_XML, '4'), 1, 1) = '3'");
    // The condition and its negation exclude each other, so a note's row comes from one branch
    // only and UNION ALL has no duplicates to remove. The current layout stands first, and in a
    // UNION the first branch names the columns of the result. %2 and %3 each occur twice, giving
    // both branches the same source and opposite tests.
    return QStringLiteral("SELECT %1%2\n   AND NOT %3\nUNION ALL\nSELECT %4%2\n   AND %3")
        .arg(atual.join(QStringLiteral(",\n       ")), origem, leiauteAntigo,
             antigo.join(QStringLiteral(",\n       ")));
}

} // namespace

const QString& sqlTagsNFe()
{
    // Assembled at the first call and kept until the program ends, so the returned reference stays
    // valid. The text depends on no note or company, since what varies is bound as a parameter or
    // read from the tables.
    static const QString sql = montaSqlTagsNFe();
    return sql;
}

} // namespace edoc
