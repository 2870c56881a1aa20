// The header-level sections of an NF-e's TX2 text: referenced documents, collection, export,
// taxpayer observation and the parties allowed to download the XML. Each section is one
// statement per note.
#include "edoc/NFeTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace edoc {

namespace {

// Reopens a section's statement for the note.
void abre(db::Query& q, double idNota)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
}

// A referenced document reaches the text as a row of these columns: its kind ('NF' an NF-e,
// 'NFP' a producer's note, 'ECF' a fiscal-printer coupon), whether it goes by its key, the key,
// and the state, month, issuer, registration, model, series, number, printer and coupon that
// name it otherwise; ORDEM orders the rows of one statement.
struct CampoReferencia
{
    const char* campo;
    bool antigo;        // the old layout's field (else the current one's)
    const char* tipos;  // kinds the field is written for
    int porChave;       // 1 by key, 0 by fields
    const char* coluna; // null: never written
};

const CampoReferencia kCamposReferencia[] = {
    {"refNFe_B13", true, "'NF', 'NFP'", 1, "CHAVE"},
    {"cUF_B15", true, "'NF'", 0, "CUF"},
    {"AAMM_B16", true, "'NF'", 0, "AAMM"},
    {"CNPJ_B17", true, "'NF'", 0, "CNPJ"},
    {"mod_B18", true, "'NF'", 0, "MODELO"},
    {"serie_B19", true, "'NF'", 0, "SERIE"},
    {"nNF_B20", true, "'NF'", 0, "NUMERO"},
    {"cUF_B20b", true, "'NFP'", 0, "CUF"},
    {"AAMM_B20c", true, "'NFP'", 0, "AAMM"},
    {"CNPJ_B20d", true, "'NFP'", 0, "CNPJ"},
    {"CPF_B20e", true, "'NFP'", 0, "CPF"},
    {"IE_B20f", true, "'NFP'", 0, "IE"},
    {"mod_B20f", true, "'NFP'", 0, "MODELO"},
    {"serie_B20g", true, "'NFP'", 0, "SERIE"},
    {"nNF_B20ha", true, "'NFP'", 0, "NUMERO"},
    {"refNFe_BA02", false, "'NF', 'NFP'", 1, "CHAVE"},
    {"cUF_BA04", false, "'NF'", 0, "CUF"},
    {"AAMM_BA05", false, "'NF'", 0, "AAMM"},
    {"CNPJ_BA06", false, "'NF'", 0, "CNPJ"},
    {"mod_BA07", false, "'NF'", 0, "MODELO"},
    {"serie_BA08", false, "'NF'", 0, "SERIE"},
    {"nNF_BA09", false, "'NF'", 0, "NUMERO"},
    {"cUF_BA11", false, "'NFP'", 0, "CUF"},
    {"AAMM_BA12", false, "'NFP'", 0, "AAMM"},
    {"CNPJ_BA13", false, "'NFP'", 0, "CNPJ"},
    {"CPF_BA14", false, "'NFP'", 0, "CPF"},
    {"IE_BA15", false, "'NFP'", 0, "IE"},
    {"mod_BA16", false, "'NFP'", 0, "MODELO"},
    {"serie_BA17", false, "'NFP'", 0, "SERIE"},
    {"nNF_BA18", false, "'NFP'", 0, "NUMERO"},
    {"refCTe_BA19", false, "'CTE'", 1, "CHAVE"},
    {"refECF_BA20", false, "'ECF'", 0, nullptr}, // the group, no value of its own
    {"mod_BA21", false, "'ECF'", 0, "MODELO"},
    {"nECF_BA22", false, "'ECF'", 0, "NECF"},
    {"nCOO_BA23", false, "'ECF'", 0, "NCOO"},
};

// The layout's fields of the referenced documents of `fonte` (a statement of the columns above).
QString referencias(const QString& fonte)
{
    QStringList colunas;
    for (const CampoReferencia& c : kCamposReferencia)
        colunas << (c.coluna
                        ? QStringLiteral("CASE WHEN :ANTIGO = %1 AND R.TIPO IN (%2) AND R.POR_CHAVE = %3 "
                                         "THEN R.%4 END AS \"%5\"")
                              .arg(c.antigo ? 1 : 0)
                              .arg(QLatin1String(c.tipos))
                              .arg(c.porChave)
                              .arg(QLatin1String(c.coluna), QLatin1String(c.campo))
                        : QStringLiteral("NULL AS \"%1\"").arg(QLatin1String(c.campo)));
    colunas << QStringLiteral("R.ORDEM");
    return QStringLiteral("SELECT %1\n  FROM (%2) R\n ORDER BY R.ORDEM")
        .arg(colunas.join(QStringLiteral(",\n       ")), fonte);
}

// NF-e referenced through `notas` (a statement of ORDEM, ID_REF the referenced note's record and
// CHAVE a key known without it): by the key when one is known or the note is authorised, else by
// its issuer's state, month, CNPJ, model, series and number.
QString notasReferenciadas(const QString& notas)
{
    return referencias(QStringLiteral(R"(SELECT X.ORDEM, 'NF' AS TIPO,
               CASE WHEN LENGTH(TRIM(X.CHAVE)) = 44 OR (RF.SITUACAO = 'A' AND LENGTH(RF.CHAVE_ACESSO) = 44)
                    THEN 1 ELSE 0 END AS POR_CHAVE,
               CASE WHEN LENGTH(TRIM(X.CHAVE)) = 44 THEN TRIM(X.CHAVE) ELSE RF.CHAVE_ACESSO END AS CHAVE,
               TARVO.CODIGO_UF_IBGE(E.UF) AS CUF, TO_CHAR(RF.DATA_EMISSAO, 'YYMM') AS AAMM,
               TARVO.SO_NUMERO(E.CGC) AS CNPJ, NULL AS CPF, NULL AS IE, NVL(M.CODIGO, '55') AS MODELO,
               NVL(RF.SERIE, '0') AS SERIE, NVL(RF.NUMERO_NOTA, RF.NUMERO_DOCUMENTO) AS NUMERO,
               NULL AS NECF, NULL AS NCOO
          FROM (%1) X
          LEFT JOIN TARVO_NFE.NOTA_FISCAL RF ON RF.ID_NOTA_FISCAL = X.ID_REF
          LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = RF.CODIGO_EMPRESA
          LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = RF.ID_MODELO_DOCUMENTO_EFD
         WHERE LENGTH(TRIM(X.CHAVE)) = 44 OR RF.ID_NOTA_FISCAL IS NOT NULL)")
                           .arg(notas));
}

// The documents a note lists in its documents table (outgoing or entry).
QString documentosDaNota(const QString& tabela, const QString& chave, const QString& tipoNota)
{
    return notasReferenciadas(
        QStringLiteral(R"(SELECT D.ID_%1 AS ORDEM, D.ID_NOTA_FISCAL_REFERENCIADA AS ID_REF,
                       D.CHAVE_ACESSO AS CHAVE
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_MAT.%1 D ON D.%2 = NF.SEQUENCIAL_NOTA
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = '%3')")
            .arg(tabela, chave, tipoNota));
}

// The items' export origins of an outgoing note: the column of ITEM_NOTA_EXPORTACAO that names
// the document the exported goods came by.
QString origensExportacao(const QString& coluna, const QString& juncao)
{
    return notasReferenciadas(
        QStringLiteral(R"(SELECT MIN(IE.ID_ITEM_NOTA_EXPORTACAO) AS ORDEM, MAX(O.ID_NOTA_FISCAL) AS ID_REF,
                       MAX(O.CHAVE) AS CHAVE
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
                  JOIN TARVO_MAT.ITEM_NOTA_EXPORTACAO IE ON IE.SEQUENCIAL_ITEM_NOTA_SERVICO = I.SEQUENCIAL_ITEM_NOTA_SERVICO
                  JOIN %2 O ON O.SEQUENCIAL = IE.%1
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS'
                 GROUP BY IE.%1)")
            .arg(coluna, juncao));
}

} // namespace

// The nine sources of referenced documents, in the order the text lists them.
const QStringList& sqlReferencias()
{
    static const QStringList sql{
        // Complementary entry notes: the note a complement refers to, and the settlement's
        // invoice its complement invoice completes.
        notasReferenciadas(
            QStringLiteral(R"(SELECT C.ID_NOTA_FISCAL AS ORDEM, C.ID_NOTA_FISCAL AS ID_REF, NULL AS CHAVE
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_NFE.NOTA_FISCAL_CCE C ON C.ID_NOTA_FISCAL_CCE = NF.ID_NOTA_FISCAL
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE'
                UNION
                SELECT NE.ID_NOTA_FISCAL, NE.ID_NOTA_FISCAL, NULL
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_PEC.ACERTO A ON A.SEQUENCIAL_NOTA_COMPLEMENTO = NF.SEQUENCIAL_NOTA
                  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE' AND NE.ID_NOTA_FISCAL IS NOT NULL)")),
        // Indirect export: the purchases the exported goods came by.
        origensExportacao(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                          QStringLiteral("(SELECT SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL, ID_NOTA_FISCAL, "
                                         "CHAVE_ACESSO_NFE AS CHAVE FROM TARVO_MAT.NOTA_ENTRADA)")),
        // Returned documents: the notes a return note returns, and the entry invoice the
        // settlement's exit return note returns (its entry return note's, else its own).
        notasReferenciadas(QStringLiteral(
            R"(SELECT D.ID_NOTA_FISCAL_REFERENCIADA AS ORDEM, D.ID_NOTA_FISCAL_REFERENCIADA AS ID_REF,
                       NULL AS CHAVE
                  FROM TARVO_NFE.NOTA_FISCAL_DEVOLUCAO D
                 WHERE D.ID_NOTA_FISCAL_DEVOLUCAO = :ID
                UNION
                SELECT NE.ID_NOTA_FISCAL, NE.ID_NOTA_FISCAL, NE.CHAVE_ACESSO_NFE
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_PEC.ACERTO A ON A.SEQ_NOTA_SAIDA_DEVOLUCAO = NF.SEQUENCIAL_NOTA
                  JOIN TARVO_MAT.NOTA_ENTRADA NE
                    ON NE.SEQUENCIAL_NOTA_ENTRADA = NVL(A.SEQ_NOTA_ENTRADA_DEVOLUCAO, A.SEQUENCIAL_NOTA_ENTRADA)
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS')")),
        documentosDaNota(QStringLiteral("NOTA_ENTRADA_DOCUMENTOS"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                         QStringLiteral("NE")),
        documentosDaNota(QStringLiteral("NOTA_SAIDA_DOCUMENTOS"), QStringLiteral("SEQUENCIAL_NOTA_SAIDA"),
                         QStringLiteral("NS")),
        // The fiscal-printer coupon a note replacing a retail sale names.
        referencias(QStringLiteral(
            R"(SELECT NS.SEQUENCIAL_NOTA_SAIDA AS ORDEM, 'ECF' AS TIPO, 0 AS POR_CHAVE, NULL AS CHAVE,
               NULL AS CUF, NULL AS AAMM, NULL AS CNPJ, NULL AS CPF, NULL AS IE, '2D' AS MODELO, NULL AS SERIE,
               NULL AS NUMERO, LPAD(TO_CHAR(P.CODIGO), 3, '0') AS NECF,
               LPAD(TO_CHAR(NS.NUMERO_CUPOM_FISCAL), 6, '0') AS NCOO
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
          JOIN TARVO_FIN.PDV P ON P.SEQUENCIAL_PDV = NS.SEQUENCIAL_PDV
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND NS.ID_CUPOM IS NULL
           AND NVL(NS.NUMERO_CUPOM_FISCAL, 0) <> 0)")),
        // The NFC-e or CF-e the note replaces, by its key.
        notasReferenciadas(
            QStringLiteral(R"(SELECT C.ID_CUPOM AS ORDEM, NULL AS ID_REF, C.CHAVE_ACESSO AS CHAVE
                  FROM TARVO_NFE.NOTA_FISCAL NF
                  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
                  JOIN TARVO_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM
                 WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS')")),
        // The producer notes of the settlement: an electronic one by its key, a paper one by its
        // state, month, producer, registration ("ISENTO" without), model, series and number.
        referencias(QStringLiteral(R"(SELECT P.ID_NOTA_FISCAL_PRODUTOR AS ORDEM,
               CASE WHEN LENGTH(P.CHAVE_ACESSO) = 44 THEN 'NF' ELSE 'NFP' END AS TIPO,
               CASE WHEN LENGTH(P.CHAVE_ACESSO) = 44 THEN 1 ELSE 0 END AS POR_CHAVE, P.CHAVE_ACESSO AS CHAVE,
               TARVO.CODIGO_UF_IBGE(P.UF) AS CUF, TO_CHAR(P.DATA_EMISSAO, 'YYMM') AS AAMM,
               CASE WHEN LENGTH(TARVO.SO_NUMERO(P.CNPJ_CPF)) = 14 THEN TARVO.SO_NUMERO(P.CNPJ_CPF) END AS CNPJ,
               CASE WHEN LENGTH(TARVO.SO_NUMERO(P.CNPJ_CPF)) < 14 THEN TARVO.SO_NUMERO(P.CNPJ_CPF) END AS CPF,
               NVL(TARVO.SO_NUMERO(P.INSCRICAO_ESTADUAL), 'ISENTO') AS IE,
               CASE WHEN P.MODELO_DOCUMENTO_FISCAL = 1 THEN '01' ELSE '04' END AS MODELO,
               NVL(TARVO.SO_NUMERO(P.SERIE), '0') AS SERIE, P.NUMERO, NULL AS NECF, NULL AS NCOO
          FROM TARVO_NFE.VW_NOTA_FISCAL_PRODUTOR2 P
         WHERE P.ID_NOTA_FISCAL = :ID)")),
        // Returns of indirect exports: the company's own remittances the exported goods went by.
        origensExportacao(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"),
                          QStringLiteral("(SELECT SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL, ID_NOTA_FISCAL, "
                                         "CAST(NULL AS VARCHAR2(44)) AS CHAVE FROM TARVO_MAT.NOTA_SAIDA)")),
    };
    return sql;
}

const QString& sqlFatura()
{
    // The invoice is the note itself; its discount goes out in homologation, from 03/09/2018
    // on, or when there is one.
    static const QString sql = QStringLiteral(R"(SELECT TO_CHAR(V.NUMERO_DOCUMENTO) AS "nFat_Y03",
       TO_CHAR(NVL(V.VALOR_TOTAL, 0) + NVL(V.VALOR_DESCONTO, 0), 'FM9999999999990.00') AS "vOrig_Y04",
       CASE WHEN :AMBIENTE = 2 OR TRUNC(SYSDATE) >= TO_DATE('03/09/2018', 'DD/MM/YYYY') OR NVL(V.VALOR_DESCONTO, 0) <> 0
            THEN TO_CHAR(NVL(V.VALOR_DESCONTO, 0), 'FM9999999999990.00') END AS "vDesc_Y05",
       TO_CHAR(NVL(V.VALOR_TOTAL, 0), 'FM9999999999990.00') AS "vLiq_Y06",
       V.ID_NOTA
  FROM TARVO_NFE.VW_NFE2 V
 WHERE V.ID_NOTA = :ID
   AND EXISTS (SELECT 1 FROM TARVO_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = V.ID_NOTA))");
    return sql;
}

const QString& sqlDuplicatas()
{
    static const QString sql =
        QStringLiteral(R"(SELECT F.DVENC AS "dVenc_Y09", TO_CHAR(F.VDUP, 'FM9999999999990.00') AS "vDup_Y10",
       F.NDUP
  FROM TARVO_NFE.VW_FATURA2 F
 WHERE F.ID_NOTA_FISCAL = :ID AND ROUND(NVL(F.VDUP, 0), 2) > 0
 ORDER BY F.NDUP, F.DVENC, F.VDUP)");
    return sql;
}

const QString& sqlExportacao()
{
    // The place of shipment: the export sales order's port, else, for an export note typed by
    // hand, the note's own port. A note of an 'FE' sales order goes without.
    static const QString sql = QStringLiteral(R"(SELECT NULL AS "UFEmbarq_ZA02", NULL AS "xLocEmbarq_ZA03",
       X.UF AS "UFSaidaPais_ZA02", X.LOCAL AS "xLocExporta_ZA03", X.ORDEM
  FROM (SELECT 1 AS ORDEM, C.UF_EMBARQUE AS UF, C.LOCAL_EMBARQUE AS LOCAL
          FROM TARVO_NFE.VW_COMERCIO_EXTERIOR2 C
         WHERE C.ID_NOTA_FISCAL = :ID AND C.LOCAL_EMBARQUE IS NOT NULL
        UNION ALL
        SELECT 2, PO.UF, PO.DESCRICAO
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
          JOIN TARVO_VEN.PORTO PO ON PO.SEQUENCIAL_PORTO = NS.SEQUENCIAL_PORTO
          LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND V.ORIGEM = 'A'
           AND (SUBSTR(%1, 1, 1) = '7' OR (V.FINALIDADE = 1 AND CAT.SUB_OPERACAO = 'EXP') OR V.FINALIDADE = 2)) X
 WHERE NOT EXISTS (SELECT 1 FROM TARVO_NFE.VW_COMERCIO_EXTERIOR2 C
                    WHERE C.ID_NOTA_FISCAL = :ID AND C.TIPO_ORDEM_VENDA = 'FE')
 ORDER BY X.ORDEM)")
                                   .arg(naturezaOperacaoNFe());
    return sql;
}

const QString& sqlObsCont()
{
    static const QString sql =
        QStringLiteral(R"(SELECT O.XCAMPO AS "xCampo_Z05", O.XTEXTO AS "xTexto_Z06", O.ID_NOTA_FISCAL
  FROM (SELECT 'Filial' AS XCAMPO, TRIM(P.OBS_CONT) AS XTEXTO, NF.ID_NOTA_FISCAL
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL
          JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND V.ORIGEM = 'F'
        UNION ALL
        SELECT 'Precoce_MS' AS XCAMPO,
               TARVO_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE(ANF.ID_ACERTO) AS XTEXTO, NF.ID_NOTA_FISCAL
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NE' AND ANF.TIPO_NOTA = 'F'
        UNION ALL
        -- The insurance coverage of the export note's containers, when the company states it.
        SELECT 'ValorContainer' AS XCAMPO, TO_CHAR(SUM(CT.VALOR_COBERTURA), 'FM9999999999990.00') AS XTEXTO,
               NF.ID_NOTA_FISCAL
          FROM TARVO_NFE.NOTA_FISCAL NF
          JOIN TARVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL
          JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
          JOIN TARVO_VEN.CONTAINER CT ON CT.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO
         WHERE NF.ID_NOTA_FISCAL = :ID AND NF.TIPO_NOTA = 'NS' AND PV.INFORMA_VALOR_CONTAINER_NFE = 1
           AND V.UF_DEST = 'EX'
         GROUP BY NF.ID_NOTA_FISCAL) O
 WHERE O.XTEXTO IS NOT NULL
 ORDER BY O.XCAMPO, O.XTEXTO)");
    return sql;
}

const QString& sqlAutXML()
{
    static const QString sql =
        QStringLiteral(R"(SELECT CASE WHEN LENGTH(A.NUMERO) = 14 THEN A.NUMERO END AS "CNPJ_GA02",
       CASE WHEN LENGTH(A.NUMERO) < 14 THEN A.NUMERO END AS "CPF_GA03",
       A.NUMERO
  FROM (SELECT TARVO.SO_NUMERO(X.CNPJ_CPF) AS NUMERO FROM TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML X
         WHERE X.ID_NOTA_FISCAL = :ID) A
 ORDER BY A.NUMERO)");
    return sql;
}

void escrevePartes(QStringList& texto, db::Query& q, const QString& parte)
{
    for (; !q.Eof(); q.Next()) {
        QStringList campos;
        adicionarCamposTX2(campos, q);
        if (!campos.isEmpty())
            incluiParte(texto, parte, campos);
    }
}

void incluiParte(QStringList& texto, const QString& parte, const QStringList& campos)
{
    texto << QStringLiteral("INCLUIRPARTE=") + parte << campos << QStringLiteral("SALVARPARTE=") + parte;
}

ConsultasSecoesNFe::ConsultasSecoesNFe()
{
    for (qsizetype i = 0; i < sqlReferencias().size(); ++i)
        referencias[size_t(i)].SQL = sqlReferencias().at(i);
    fatura.SQL = sqlFatura();
    duplicatas.SQL = sqlDuplicatas();
    exportacao.SQL = sqlExportacao();
    obsCont.SQL = sqlObsCont();
    autXml.SQL = sqlAutXML();
}

void escreverReferencias(QStringList& texto, ConsultasSecoesNFe& c, double idNota, bool leiauteAntigo)
{
    for (db::Query& q : c.referencias) {
        q.Close();
        q.ParamByName(QStringLiteral("ANTIGO"))->AsInteger = leiauteAntigo ? 1 : 0;
        abre(q, idNota);
        escrevePartes(texto, q, QStringLiteral("Nref"));
    }
}

void escreverCobranca(QStringList& texto, ConsultasSecoesNFe& c, double idNota, int ambiente)
{
    c.fatura.Close();
    c.fatura.ParamByName(QStringLiteral("AMBIENTE"))->AsInteger = ambiente;
    abre(c.fatura, idNota);
    if (c.fatura.IsEmpty())
        return;
    texto << QStringLiteral("INCLUIRCOBRANCA");
    adicionarCamposTX2(texto, c.fatura);
    texto << QStringLiteral("SALVARCOBRANCA");
    abre(c.duplicatas, idNota);
    // Numbered from "001" whatever the titles' own numbers.
    int numero = 0;
    for (; !c.duplicatas.Eof(); c.duplicatas.Next()) {
        texto << QStringLiteral("INCLUIRCOBRANCA")
              << QStringLiteral("nDup_Y08=%1").arg(++numero, 3, 10, QLatin1Char('0'));
        adicionarCamposTX2(texto, c.duplicatas);
        texto << QStringLiteral("SALVARCOBRANCA");
    }
}

void escreverPrimeiraLinha(QStringList& texto, db::Query& q, double idNota)
{
    abre(q, idNota);
    if (!q.IsEmpty())
        adicionarCamposTX2(texto, q);
}

void escreverAutXML(QStringList& texto, ConsultasSecoesNFe& c, double idNota)
{
    abre(c.autXml, idNota);
    escrevePartes(texto, c.autXml, QStringLiteral("AUTXML"));
}

void gerarReferenciasTX2NFe(QStringList& texto, double idNota, bool leiauteAntigo)
{
    ConsultasSecoesNFe c;
    escreverReferencias(texto, c, idNota, leiauteAntigo);
}

void gerarCobrancaTX2NFe(QStringList& texto, double idNota, int ambiente)
{
    ConsultasSecoesNFe c;
    escreverCobranca(texto, c, idNota, ambiente);
}

void gerarExportacaoTX2NFe(QStringList& texto, double idNota)
{
    db::Query q;
    q.SQL = sqlExportacao();
    escreverPrimeiraLinha(texto, q, idNota);
}

void gerarObsContTX2NFe(QStringList& texto, double idNota)
{
    db::Query q;
    q.SQL = sqlObsCont();
    escreverPrimeiraLinha(texto, q, idNota);
}

void gerarAutXMLTX2NFe(QStringList& texto, double idNota)
{
    ConsultasSecoesNFe c;
    escreverAutXML(texto, c, idNota);
}

} // namespace edoc
