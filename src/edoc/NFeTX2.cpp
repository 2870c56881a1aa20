#include "edoc/NFeTX2.h"

#include "edoc/ConsultasNFeComum.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QDate>

namespace edoc {

namespace {

// A money column as the text carries it: two decimals, "0" when null.
QString Total(const QString& coluna)
{
    return QStringLiteral("NVL(TO_CHAR(%1, 'FM9999999999990.00'), '0')").arg(coluna);
}

// Whether the old layout (version 3) is in use.
const char* const kLeiauteAntigo = "SUBSTR(NVL(P.VERSAO_XML, '4'), 1, 1) = '3'";

QString montaSqlTagsNFe()
{
    const QString antigo = QString::fromLatin1(kLeiauteAntigo);
    const QString transporte = QStringLiteral("(:NAO_ENVIA_TRANSP = 0 OR (V.UF_DEST = E.UF AND V.MUNICIPIO_DEST = E.CIDADE))");
    const QString semInscricao = QStringLiteral("(V.INSCRICAO_ESTADUAL_DEST IS NULL)");
    QStringList c;
    c << QStringLiteral("CASE WHEN %1 THEN '3.10' ELSE '4.00' END AS \"versao_A02\"").arg(antigo)
      << QStringLiteral("'NFe' || NF.CHAVE_ACESSO AS \"ID_A03\"")
      << QStringLiteral("SUBSTR(NF.CHAVE_ACESSO, 1, 2) AS \"cUF_B02\"")
      << QStringLiteral("NVL(SUBSTR(NF.CHAVE_ACESSO, 36, 8), TO_CHAR(NF.ID_NOTA_FISCAL)) AS \"cNF_B03\"")
      << QStringLiteral("NF.NATUREZA_OPERACAO AS \"natOp_B04\"")
      << QStringLiteral("V.FORMA_PAGAMENTO AS \"indPag_B05\"")
      << QStringLiteral("NVL(M.CODIGO, '55') AS \"mod_B06\"")
      << QStringLiteral("V.SERIE AS \"serie_B07\"")
      << QStringLiteral("V.NUMERO_DOCUMENTO AS \"nNF_B08\"")
      << QStringLiteral("NULL AS \"dEmi_B09\"")
      << QStringLiteral("TO_CHAR(V.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' || TO_CHAR(V.DATA_EMISSAO, 'HH24:MI:SS') AS \"dhEmi_B09\"")
      << QStringLiteral("NULL AS \"dSaiEnt_B10\"")
      << QStringLiteral("V.DATA_SAIDA_ENTRADA || 'T00:00:00' AS \"dhSaiEnt_B10\"")
      << QStringLiteral("NULL AS \"hSaiEnt_B10a\"")
      << QStringLiteral("V.TIPO_DOCUMENTO AS \"tpNF_B11\"")
      << QStringLiteral("NULL AS \"cMunFG_B12\"")
      << QStringLiteral("1 AS \"tpImp_B21\"")
      << QStringLiteral("NVL(NF.FORMA_EMISSAO, 1) AS \"tpEmis_B22\"")
      << QStringLiteral("SUBSTR(NF.CHAVE_ACESSO, 44, 1) AS \"cDV_B23\"")
      << QStringLiteral("P.IDENTIFICACAO_AMBIENTE_NFE AS \"tpAmb_B24\"")
      << QStringLiteral("1 AS \"finNFe_B25\"")
      << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS \"indFinal_B25a\"").arg(semInscricao)
      << QStringLiteral("9 AS \"indPres_B25b\"")
      << QStringLiteral("CASE WHEN :VIGENTE_2020006 = 1 THEN 0 END AS \"indIntermed_b25c\"")
      << QStringLiteral("0 AS \"procEmi_B26\"")
      << QStringLiteral("NULL AS \"verProc_B27\"")
      << QStringLiteral("NULL AS \"dhCont_B28\"")
      << QStringLiteral("NULL AS \"xJust_B29\"")
      << QStringLiteral("CASE WHEN NVL(PV.TIPO_PESSOA, 'J') <> 'F' THEN TARVO.SO_NUMERO(E.CGC) END AS \"CNPJ_C02\"")
      << QStringLiteral("CASE WHEN PV.TIPO_PESSOA = 'F' THEN TARVO.SO_NUMERO(E.CGC) END AS \"CPF_C02a\"")
      << QStringLiteral("E.RAZAO_SOCIAL AS \"xNome_C03\"")
      << QStringLiteral("E.NOME_FANTASIA AS \"xFant_C04\"")
      << QStringLiteral("E.ENDERECO AS \"xLgr_C06\"")
      << QStringLiteral("NVL(E.NUMERO, 'S/N') AS \"nro_C07\"")
      << QStringLiteral("NULL AS \"xCpl_C08\"")
      << QStringLiteral("E.BAIRRO AS \"xBairro_C09\"")
      << QStringLiteral("NULL AS \"cMun_C10\"")
      << QStringLiteral("E.CIDADE AS \"xMun_C11\"")
      << QStringLiteral("E.UF AS \"UF_C12\"")
      << QStringLiteral("TARVO.SO_NUMERO(E.CEP) AS \"CEP_C13\"")
      << QStringLiteral("'1058' AS \"cPais_C14\"")
      << QStringLiteral("'BRASIL' AS \"xPais_C15\"")
      << QStringLiteral("%1 AS \"fone_C16\"").arg(Telefone(QStringLiteral("E.FONE")))
      << QStringLiteral("TARVO.SO_NUMERO(E.INSCRICAO_ESTADUAL) AS \"IE_C17\"")
      << QStringLiteral("NULL AS \"IEST_C18\"")
      << QStringLiteral("3 AS \"CRT_C21\"")
      << QStringLiteral("CASE WHEN TARVO.SO_NUMERO(V.CNPJ_CPF_DEST) IS NULL OR V.UF_DEST = 'EX' THEN ' ' "
                        "WHEN LENGTH(TARVO.SO_NUMERO(V.CNPJ_CPF_DEST)) = 14 THEN TARVO.SO_NUMERO(V.CNPJ_CPF_DEST) END AS \"CNPJ_E02\"")
      << QStringLiteral("CASE WHEN LENGTH(TARVO.SO_NUMERO(V.CNPJ_CPF_DEST)) < 14 AND NVL(V.UF_DEST, ' ') <> 'EX' "
                        "THEN TARVO.SO_NUMERO(V.CNPJ_CPF_DEST) END AS \"CPF_E03\"")
      << QStringLiteral("NULL AS \"idEstrangeiro_E03a\"")
      << QStringLiteral("CASE WHEN P.IDENTIFICACAO_AMBIENTE_NFE = 2 THEN "
                        "'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.NOME_DEST END AS \"xNome_E04\"")
      << QStringLiteral("CASE WHEN %1 THEN 9 ELSE 1 END AS \"indIEDest_E16a\"").arg(semInscricao)
      << QStringLiteral("V.LOGRADOURO_DEST AS \"xLgr_E06\"")
      << QStringLiteral("NVL(V.NUMERO_DEST, 'S/N') AS \"nro_E07\"")
      << QStringLiteral("NULL AS \"xCpl_E08\"")
      << QStringLiteral("V.BAIRRO_DEST AS \"xBairro_E09\"")
      << QStringLiteral("NULL AS \"cMun_E10\"")
      << QStringLiteral("V.MUNICIPIO_DEST AS \"xMun_E11\"")
      << QStringLiteral("V.UF_DEST AS \"UF_E12\"")
      << QStringLiteral("TARVO.SO_NUMERO(V.CEP_DEST) AS \"CEP_E13\"")
      << QStringLiteral("'1058' AS \"cPais_E14\"")
      << QStringLiteral("'BRASIL' AS \"xPais_E15\"")
      << QStringLiteral("TARVO.SO_NUMERO(V.TELEFONE_DEST) AS \"fone_E16\"")
      // Clients' registrations are stored as typed, with dots and dashes; the layout takes digits.
      << QStringLiteral("CASE WHEN UPPER(TRIM(V.INSCRICAO_ESTADUAL_DEST)) = 'ISENTO' THEN 'ISENTO' "
                        "ELSE TARVO.SO_NUMERO(V.INSCRICAO_ESTADUAL_DEST) END AS \"IE_E17\"")
      << QStringLiteral("NULL AS \"ISUF_E18\"")
      << QStringLiteral("NULL AS \"email_E19\"");
    // ICMS totals stay out under Simples Nacional and monophasic items.
    const QString semIcms = QStringLiteral(":existeCSTMonofasica = 1");
    c << QStringLiteral("CASE WHEN %1 THEN '0' ELSE %2 END AS \"vBC_W03\"").arg(semIcms, Total(QStringLiteral("V.BASE_CALCULO_ICMS")))
      << QStringLiteral("CASE WHEN %1 THEN '0' ELSE %2 END AS \"vICMS_W04\"").arg(semIcms, Total(QStringLiteral("V.VALOR_ICMS")))
      << QStringLiteral("'0' AS \"vICMSDeson_W04a\"")
      << QStringLiteral("%1 AS \"vBCST_W05\"").arg(Total(QStringLiteral("V.BASE_CALCULO_ICMS_ST")))
      << QStringLiteral("%1 AS \"vST_W06\"").arg(Total(QStringLiteral("V.VALOR_ICMS_ST")))
      << QStringLiteral("NULL AS \"vFCPST_W06a\"")
      << QStringLiteral("NULL AS \"vFCPSTRet_W06b\"")
      << QStringLiteral("CASE WHEN %1 THEN %2 END AS \"qBCMono_W06b1\"").arg(semIcms, Total(QStringLiteral("V.BASE_CALCULO_ICMS")))
      << QStringLiteral("CASE WHEN %1 THEN %2 END AS \"vICMSMono_W06c\"").arg(semIcms, Total(QStringLiteral("V.VALOR_ICMS")))
      << QStringLiteral("NULL AS \"qBCMonoReten_W06c1\"")
      << QStringLiteral("NULL AS \"vICMSMonoReten_W06d\"")
      << QStringLiteral("NULL AS \"qBCMonoRet_W06d1\"")
      << QStringLiteral("NULL AS \"vICMSMonoRet_W06e\"")
      << QStringLiteral("%1 AS \"vProd_W07\"").arg(Total(QStringLiteral("V.TOTAL_PRODUTOS")))
      << QStringLiteral("%1 AS \"vFrete_W08\"").arg(Total(QStringLiteral("V.VALOR_FRETE")))
      << QStringLiteral("%1 AS \"vSeg_W09\"").arg(Total(QStringLiteral("V.VALOR_SEGURO")))
      << QStringLiteral("%1 AS \"vDesc_W10\"").arg(Total(QStringLiteral("V.VALOR_DESCONTO")))
      << QStringLiteral("'0' AS \"vII_W11\"")
      << QStringLiteral("%1 AS \"vIPI_W12\"").arg(Total(QStringLiteral("V.VALOR_IPI")))
      << QStringLiteral("NULL AS \"vIPIDevol_W12a\"")
      << QStringLiteral("'0' AS \"vPIS_W13\"")
      << QStringLiteral("'0' AS \"vCOFINS_W14\"")
      << QStringLiteral("%1 AS \"vOutro_W15\"").arg(Total(QStringLiteral("V.DESPESAS_ACESSORIAS")))
      << QStringLiteral("%1 AS \"vNF_W16\"").arg(Total(QStringLiteral("V.VALOR_TOTAL")))
      << QStringLiteral("'0' AS \"vTotTrib_W16a\"");
    // A carrier without a number is left out whole.
    const QString numeroTransp = QStringLiteral("TARVO.SO_NUMERO(V.CPF_CNPJ_TRANS)");
    c << QStringLiteral("V.MODALIDADE_FRETE AS \"modFrete_X02\"")
      << QStringLiteral("CASE WHEN LENGTH(%1) = 14 THEN %1 END AS \"CNPJ_X04\"").arg(numeroTransp)
      << QStringLiteral("CASE WHEN LENGTH(%1) < 14 THEN %1 END AS \"CPF_X05\"").arg(numeroTransp);
    for (const auto& [coluna, campo] : {std::pair{"V.XNOME_TRANS", "xNome_X06"}, std::pair{"V.IE_TRANS", "IE_X07"},
                                        std::pair{"V.XENDER_TRANS", "xEnder_X08"}, std::pair{"V.XMUN_TRANS", "xMun_X09"},
                                        std::pair{"CAST(NULL AS VARCHAR2(2))", "UF_X10"}})
        c << QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 END AS \"%3\"")
                 .arg(numeroTransp, QLatin1String(coluna), QLatin1String(campo));
    const QString placa = QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(V.PLACA, '-', ''), ' ', ''), '.', ''))");
    c << QStringLiteral("CASE WHEN %1 THEN %2 END AS \"placa_X19\"").arg(transporte, placa)
      << QStringLiteral("CASE WHEN %1 AND V.PLACA IS NOT NULL THEN V.UF_PLACA END AS \"UF_X20\"").arg(transporte)
      << QStringLiteral("NULL AS \"RNTC_X21\"")
      << QStringLiteral("NULL AS \"placa_X23\"")
      << QStringLiteral("NULL AS \"UF_X24\"")
      << QStringLiteral("V.QUANTIDADE_VOLUMES AS \"qVol_X27\"")
      << QStringLiteral("V.ESPECIE_VOLUMES AS \"esp_X28\"")
      << QStringLiteral("V.MARCA AS \"marca_X29\"")
      << QStringLiteral("TO_CHAR(NVL(V.PESO_LIQUIDO, 0), 'FM9999999990.000') AS \"pesoL_X31\"")
      << QStringLiteral("TO_CHAR(NVL(V.PESO_BRUTO, 0), 'FM9999999990.000') AS \"pesoB_X32\"")
      << QStringLiteral("NULL AS \"nLacre_X34\"")
      << QStringLiteral("V.INFORMACOES_COMPLEMENTARES AS \"infCpl_Z03\"")
      << QStringLiteral("CASE WHEN :impressora_edoc <> ' ' THEN :impressora_edoc END AS \"impressora\"")
      << QStringLiteral("CASE WHEN V.UF_DEST = 'EX' THEN 3 WHEN V.UF_DEST = E.UF THEN 1 ELSE 2 END AS \"idDest_B11a\"")
      << QStringLiteral("NULL AS \"vFCPUFDest_W04c\"")
      << QStringLiteral("NULL AS \"vICMSUFDest_W04e\"")
      << QStringLiteral("NULL AS \"vICMSUFRemet_W04g\"")
      << QStringLiteral("NULL AS \"vFCP_W04h\"");
    for (const char* campo : {"vServ_X12", "vBCRet_X13", "pICMSRet_X14", "vICMSRet_X15", "CFOP_X16", "cMunFG_X17",
                              "CNPJ_ZD02", "XCONTATO_ZD04", "EMAIL_ZD05", "FONE_ZD06"})
        c << QStringLiteral("NULL AS \"%1\"").arg(QLatin1String(campo));
    const QString csrt = QStringLiteral("NOT %1 AND P.ENVIA_HASH_RESP_TECNICO = 1 AND :VIGENTE_2020005 = 1").arg(antigo);
    c << QStringLiteral("CASE WHEN %1 THEN P.ID_CSRT_RESP_TECNICO END AS \"idCSRT_ZD08\"").arg(csrt)
      << QStringLiteral("CASE WHEN %1 THEN :hashCSRT END AS \"hashCSRT_ZD09\"").arg(csrt)
      << QStringLiteral("NF.ID_NOTA_FISCAL AS \"id_nota\"");
    return QStringLiteral("SELECT %1\n  FROM TARVO_NFE.NOTA_FISCAL NF\n"
                          "  JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL\n"
                          "  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
                          "  LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
                          "  LEFT JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
                          "  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD\n"
                          " WHERE NF.ID_NOTA_FISCAL = :id_nota AND NF.VISUALIZAR = 1")
        .arg(c.join(QStringLiteral(",\n       ")));
}

int contaItens(double idNota, const QString& situacoes)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM TARVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :ID "
                           "AND CST_ICMS IN (%1)) THEN 1 ELSE 0 END AS EXISTE FROM DUAL")
                .arg(situacoes);
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    return q.FieldByName(QStringLiteral("EXISTE"))->AsInteger();
}

QVariant valorDe(const QString& sql, double idNota, const QString& coluna)
{
    db::Query q;
    q.SQL = sql;
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    return q.IsEmpty() ? QVariant() : QVariant(q.FieldByName(coluna)->Value);
}

bool vigente(const QString& codigo, double versao, double idNota, const QString& ambiente)
{
    const QVariant empresa = valorDe(
        QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"), idNota,
        QStringLiteral("CODIGO_EMPRESA"));
    const QDate data = vigenciaNotaTecnica(codigo, modeloDocumentoNota(idNota), ambiente, versao, empresa.toDouble());
    return data.isValid() && data <= QDate::currentDate();
}

} // namespace

const QString& sqlTagsNFe()
{
    static const QString sql = montaSqlTagsNFe();
    return sql;
}

QString modeloDocumentoCupom(const QString& conexao, double idCupom)
{
    db::Query q;
    q.DatabaseName = conexao;
    q.SQL = QStringLiteral("SELECT M.CODIGO FROM TARVO_PDV.CUPOM C JOIN TARVO_PDV.MODELO_DOCUMENTO_EFD M "
                           "ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD WHERE C.ID_CUPOM = :ID");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idCupom;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CODIGO"))->AsString();
}

QString cnpjIntermediador(double idNota)
{
    return valorDe(QStringLiteral("SELECT C.CNPJ_INTERMEDIADOR FROM TARVO_NFE.NOTA_FISCAL NF "
                                  "JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA "
                                  "WHERE NF.ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("CNPJ_INTERMEDIADOR"))
        .toString();
}

QString perfilIntermediador(double idNota)
{
    return valorDe(QStringLiteral("SELECT C.IDENTIFICACAO_PERFIL FROM TARVO_NFE.NOTA_FISCAL NF "
                                  "JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA "
                                  "WHERE NF.ID_NOTA_FISCAL = :ID"),
                   idNota, QStringLiteral("IDENTIFICACAO_PERFIL"))
        .toString();
}

QString modeloDocumentoNota(double idNota)
{
    const QString codigo = valorDe(QStringLiteral("SELECT M.CODIGO FROM TARVO_NFE.NOTA_FISCAL NF "
                                                  "JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M "
                                                  "ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
                                                  "WHERE NF.ID_NOTA_FISCAL = :ID"),
                                   idNota, QStringLiteral("CODIGO"))
                               .toString();
    return codigo.isEmpty() ? QStringLiteral("55") : codigo;
}

void validarSeriePessoaFisica(int serie, bool pessoaFisica)
{
    if (pessoaFisica && (serie < 920 || serie > 969))
        throw platform::Exception(QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. Para "
                                                    "este tipo de emitente utilize série entre 920 e 969")
                                      .arg(serie));
}

void validarCategoriaEntrada(int tipoDocumento, double idNota, const LogNFe& log)
{
    if (tipoDocumento != 0)
        return;
    if (log)
        log(QStringLiteral("Validando Categoria da Nota de Entrada"));
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
  JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE'
   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N' AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL)");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    if (!q.IsEmpty())
        throw platform::Exception(
            QString::fromUtf8("Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de "
                              "Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: ") +
            q.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->AsString() + QLatin1Char('-') +
            q.FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    if (log)
        log(QStringLiteral("Categoria da Nota de Entrada Validada!!"));
}

void gerarCobrancaTX2NFe(QStringList& texto, double idNota, int ambiente)
{
    // The invoice is the note itself; its discount goes out in homologation, from 03/09/2018
    // on, or when there is one.
    db::Query fatura;
    fatura.SQL = QStringLiteral(R"(SELECT TO_CHAR(V.NUMERO_DOCUMENTO) AS "nFat_Y03",
       TO_CHAR(NVL(V.VALOR_TOTAL, 0) + NVL(V.VALOR_DESCONTO, 0), 'FM9999999999990.00') AS "vOrig_Y04",
       CASE WHEN :AMBIENTE = 2 OR TRUNC(SYSDATE) >= TO_DATE('03/09/2018', 'DD/MM/YYYY') OR NVL(V.VALOR_DESCONTO, 0) <> 0
            THEN TO_CHAR(NVL(V.VALOR_DESCONTO, 0), 'FM9999999999990.00') END AS "vDesc_Y05",
       TO_CHAR(NVL(V.VALOR_TOTAL, 0), 'FM9999999999990.00') AS "vLiq_Y06",
       V.ID_NOTA
  FROM TARVO_NFE.VW_NFE2 V
 WHERE V.ID_NOTA = :ID
   AND EXISTS (SELECT 1 FROM TARVO_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = V.ID_NOTA))");
    fatura.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    fatura.ParamByName(QStringLiteral("AMBIENTE"))->AsInteger = ambiente;
    fatura.Open();
    if (fatura.IsEmpty())
        return;
    texto << QStringLiteral("INCLUIRCOBRANCA");
    adicionarCamposTX2(texto, fatura);
    texto << QStringLiteral("SALVARCOBRANCA");
    db::Query duplicatas;
    duplicatas.SQL = QStringLiteral(R"(SELECT F.DVENC AS "dVenc_Y09", TO_CHAR(F.VDUP, 'FM9999999999990.00') AS "vDup_Y10",
       F.NDUP
  FROM TARVO_NFE.VW_FATURA2 F
 WHERE F.ID_NOTA_FISCAL = :ID AND ROUND(NVL(F.VDUP, 0), 2) > 0
 ORDER BY F.NDUP, F.DVENC, F.VDUP)");
    duplicatas.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    duplicatas.Open();
    // Numbered from "001" whatever the titles' own numbers.
    int numero = 0;
    for (; !duplicatas.Eof(); duplicatas.Next()) {
        texto << QStringLiteral("INCLUIRCOBRANCA") << QStringLiteral("nDup_Y08=%1").arg(++numero, 3, 10, QLatin1Char('0'));
        adicionarCamposTX2(texto, duplicatas);
        texto << QStringLiteral("SALVARCOBRANCA");
    }
}

void gerarReferenciasTX2NFe(QStringList& texto, double idNota, bool leiauteAntigo)
{
    // Documents of the outgoing note: a third party's key, or one of the system's notes, by key
    // once authorised, else by state, month, issuer, model, series and number.
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT CASE WHEN R.POR_CHAVE = 1 AND :ANTIGO = 1 THEN R.CHAVE END AS "refNFe_B13",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.CUF END AS "cUF_B15",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.AAMM END AS "AAMM_B16",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.CNPJ END AS "CNPJ_B17",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.MODELO END AS "mod_B18",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.SERIE END AS "serie_B19",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 1 THEN R.NUMERO END AS "nNF_B20",
       CASE WHEN R.POR_CHAVE = 1 AND :ANTIGO = 0 THEN R.CHAVE END AS "refNFe_BA02",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.CUF END AS "cUF_BA04",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.AAMM END AS "AAMM_BA05",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.CNPJ END AS "CNPJ_BA06",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.MODELO END AS "mod_BA07",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.SERIE END AS "serie_BA08",
       CASE WHEN R.POR_CHAVE = 0 AND :ANTIGO = 0 THEN R.NUMERO END AS "nNF_BA09",
       R.ID_NOTA_SAIDA_DOCUMENTOS
  FROM (SELECT D.ID_NOTA_SAIDA_DOCUMENTOS,
               CASE WHEN D.CHAVE_ACESSO IS NOT NULL
                      OR (RF.SITUACAO = 'A' AND LENGTH(RF.CHAVE_ACESSO) = 44) THEN 1 ELSE 0 END AS POR_CHAVE,
               NVL(TRIM(D.CHAVE_ACESSO), RF.CHAVE_ACESSO) AS CHAVE,
               TARVO.CODIGO_UF_IBGE(E.UF) AS CUF, TO_CHAR(RF.DATA_EMISSAO, 'YYMM') AS AAMM,
               TARVO.SO_NUMERO(E.CGC) AS CNPJ, NVL(M.CODIGO, '55') AS MODELO,
               NVL(RF.SERIE, '0') AS SERIE, NVL(RF.NUMERO_NOTA, RF.NUMERO_DOCUMENTO) AS NUMERO
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_MAT.NOTA_SAIDA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
          LEFT JOIN TARVO_NFE.NOTA_FISCAL RF ON RF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA
          LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = RF.CODIGO_EMPRESA
          LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = RF.ID_MODELO_DOCUMENTO_EFD
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
           AND (D.CHAVE_ACESSO IS NOT NULL OR RF.ID_NOTA_FISCAL IS NOT NULL)) R
 ORDER BY R.ID_NOTA_SAIDA_DOCUMENTOS)");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.ParamByName(QStringLiteral("ANTIGO"))->AsInteger = leiauteAntigo ? 1 : 0;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        texto << QStringLiteral("INCLUIRPARTE=Nref");
        adicionarCamposTX2(texto, q);
        texto << QStringLiteral("SALVARPARTE=Nref");
    }
}

void gerarObsContTX2NFe(QStringList& texto, double idNota)
{
    // The container value of export notes is still to come.
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT O.XCAMPO AS "xCampo_Z05", O.XTEXTO AS "xTexto_Z06", O.ID_NOTA_FISCAL
  FROM (SELECT 'Filial' AS XCAMPO, TRIM(P.OBS_CONT) AS XTEXTO, NF.ID_NOTA_FISCAL
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
          JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND NS.ORIGEM = 'F'
        UNION ALL
        SELECT 'Precoce_MS' AS XCAMPO,
               TARVO_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE(ANF.ID_ACERTO) AS XTEXTO, NF.ID_NOTA_FISCAL
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE' AND ANF.TIPO_NOTA = 'F') O
 WHERE O.XTEXTO IS NOT NULL
 ORDER BY O.XCAMPO, O.XTEXTO)");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    if (!q.IsEmpty())
        adicionarCamposTX2(texto, q);
}

void gerarAutXMLTX2NFe(QStringList& texto, double idNota)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT CASE WHEN LENGTH(A.CNPJ_CPF) = 14 THEN A.CNPJ_CPF END AS "CNPJ_GA02",
       CASE WHEN LENGTH(A.CNPJ_CPF) < 14 THEN A.CNPJ_CPF END AS "CPF_GA03",
       A.ID_NOTA_FISCAL
  FROM TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML A
 WHERE A.ID_NOTA_FISCAL = :ID
 ORDER BY A.CNPJ_CPF)");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        texto << QStringLiteral("INCLUIRPARTE=AUTXML");
        adicionarCamposTX2(texto, q);
        texto << QStringLiteral("SALVARPARTE=AUTXML");
    }
}

void gerarTX2NFe(TNFe& nota, const OpcoesTX2NFe& opcoes)
{
    const double idNota = nota.id_nota.toDouble();
    nota.NFe = QStringList{QStringLiteral("INCLUIR")};

    ParametrosCabecalhoNFe p;
    p.existeCST900 = contaItens(idNota, QStringLiteral("'900'"));
    p.existeCST51 = contaItens(idNota, QStringLiteral("'051', '151', '251'"));
    p.existeCSTMonofasica = contaItens(idNota, QStringLiteral("'002', '015', '053'"));
    p.impressoraEdoc = opcoes.impressoraEdoc;
    p.naoEnviaTransp = valorDe(QStringLiteral("SELECT NVL(PV.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) AS NAO_ENVIA "
                                              "FROM TARVO_NFE.NOTA_FISCAL NF JOIN TARVO_VEN.PARAMETROS PV "
                                              "ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA WHERE NF.ID_NOTA_FISCAL = :ID"),
                               idNota, QStringLiteral("NAO_ENVIA"))
                           .toInt();
    p.ambiente = letraAmbiente(opcoes.rotuloAmbiente);

    const QString chave = valorDe(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL "
                                                 "WHERE ID_NOTA_FISCAL = :ID AND VISUALIZAR = 1"),
                                  idNota, QStringLiteral("CHAVE_ACESSO"))
                              .toString()
                              .trimmed();
    const bool enviaHash = valorDe(QStringLiteral("SELECT NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA "
                                                  "FROM TARVO_NFE.NOTA_FISCAL NF JOIN TARVO_NFE.PARAMETROS P "
                                                  "ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA WHERE NF.ID_NOTA_FISCAL = :ID"),
                                   idNota, QStringLiteral("ENVIA"))
                               .toInt() == 1;
    p.hashCSRT = chave.isEmpty() ? QVariant() : hashCSRT(enviaHash, chave);

    db::Query q;
    q.SQL = sqlTagsNFe();
    q.ParamByName(QStringLiteral("id_nota"))->AsFloat = idNota;
    q.ParamByName(QStringLiteral("existeCSTMonofasica"))->AsInteger = p.existeCSTMonofasica;
    q.ParamByName(QStringLiteral("impressora_edoc"))->AsString = p.impressoraEdoc.isEmpty() ? QStringLiteral(" ") : p.impressoraEdoc;
    q.ParamByName(QStringLiteral("NAO_ENVIA_TRANSP"))->AsInteger = p.naoEnviaTransp;
    q.ParamByName(QStringLiteral("hashCSRT"))->Value = p.hashCSRT;
    q.ParamByName(QStringLiteral("VIGENTE_2020006"))->AsInteger = vigente(QStringLiteral("2020.006"), 1, idNota, p.ambiente) ? 1 : 0;
    q.ParamByName(QStringLiteral("VIGENTE_2020005"))->AsInteger = vigente(QStringLiteral("2020.005"), 1.20, idNota, p.ambiente) ? 1 : 0;
    q.Open();
    const QString id = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("ID_A03"))->AsString();
    nota.chave_acesso = id.mid(3, 44).trimmed();
    if (nota.chave_acesso.isEmpty())
        throw platform::Exception(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));

    validarCategoriaEntrada(q.FieldByName(QStringLiteral("tpNF_B11"))->AsInteger(), idNota, opcoes.log);
    const QString pessoa = valorDe(QStringLiteral("SELECT PV.TIPO_PESSOA FROM TARVO_NFE.NOTA_FISCAL NF "
                                                  "JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA "
                                                  "WHERE NF.ID_NOTA_FISCAL = :ID"),
                                   idNota, QStringLiteral("TIPO_PESSOA"))
                               .toString();
    validarSeriePessoaFisica(q.FieldByName(QStringLiteral("serie_B07"))->AsInteger(), pessoa == QLatin1String("F"));

    adicionarCamposTX2(nota.NFe, q);
    gerarReferenciasTX2NFe(nota.NFe, idNota,
                           q.FieldByName(QStringLiteral("versao_A02"))->AsString().startsWith(QLatin1Char('3')));
    gerarCobrancaTX2NFe(nota.NFe, idNota, q.FieldByName(QStringLiteral("tpAmb_B24"))->AsInteger());
    gerarObsContTX2NFe(nota.NFe, idNota);
    gerarAutXMLTX2NFe(nota.NFe, idNota);

    nota.NFe << QStringLiteral("SALVAR");
    gravarTX2NFe(idNota, nota.NFe);
}

} // namespace edoc
