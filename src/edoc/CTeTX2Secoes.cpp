// The section statements of a CT-e's TX2 text and the writer of sections 2 to 12. Each statement
// takes the CT-e as :ID_CTE; its last column is the row's key and never becomes a field.
#include "edoc/CTeTX2.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace edoc {

namespace {

// Versions whose layout has its own vehicle, insurance and toll groups.
#define CTE_VERSAO_ANTIGA "NVL(C.VERSAO_MODAL, '0') NOT IN ('3.00', '4.00')"
#define CTE_VALOR(coluna) "TO_CHAR(NVL(" coluna ", 0), 'FM9999999999990.00')"
#define CTE_DIGITOS(coluna) "TARVO.SO_NUMERO(" coluna ")"

// The previous documents' keys with the parties that may have emitted them: those of the trip
// order for a CT-e of a trip, else the CT-e's own.
const char* const kFonteDocAnterior = R"(
  (SELECT C.ID_CTE, DA.CHAVE_ACESSO, C.EMISSOR_DOC_ANTERIOR_PAPEL AS PAPEL, C.REMETENTE_ID_ENTIDADE AS REM,
          C.EXPEDIDOR_ID_ENTIDADE AS EXPE, C.RECEBEDOR_ID_ENTIDADE AS REC, C.DESTINATARIO_ID_ENTIDADE AS DEST,
          C.TOMADOR_ID_ENTIDADE AS TOM, DA.ID_CTE_DOCANTERIOR AS ORDEM
     FROM TARVO_FIS.CTE C
     JOIN TARVO_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = C.ID_CTE
    WHERE C.ID_CTE = :ID_CTE AND C.ID_CTE_VIAGEM_PEDIDO IS NULL AND C.TIPO_SERVICO NOT IN (3, 4)
   UNION ALL
   SELECT C.ID_CTE, VD.CHAVE_ACESSO, P.EMISSOR_DOC_ANTERIOR_PAPEL, P.REMETENTE_ID_ENTIDADE, P.EXPEDIDOR_ID_ENTIDADE,
          P.RECEBEDOR_ID_ENTIDADE, P.DESTINATARIO_ID_ENTIDADE, P.TOMADOR_ID_ENTIDADE, VD.ID_VIAGEM_PEDIDO_DOCANTERIOR
     FROM TARVO_FIS.CTE C
     JOIN TARVO_FIS.CTE_VIAGEM_PEDIDO P ON P.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO
     JOIN TARVO_FIS.VIAGEM_PEDIDO_DOCANTERIOR VD ON VD.ID_CTE_VIAGEM_PEDIDO = P.ID_CTE_VIAGEM_PEDIDO
    WHERE C.ID_CTE = :ID_CTE AND C.TIPO_SERVICO NOT IN (3, 4)) D)";

QString comFonteDocAnterior(const char* sql)
{
    return QString::fromUtf8(sql).replace(QStringLiteral("%FONTE%"), QString::fromUtf8(kFonteDocAnterior));
}

} // namespace

const QString& sqlTagsCTeInfNFe()
{
    // A paper note names the place its cargo is picked up at when that is not the sender's.
    static const QString sql = QStringLiteral(R"(SELECT
       CASE WHEN D.MODELO = 55 THEN D.CHAVE_ACESSO END AS "chave_156",
       CASE WHEN D.MODELO = 55 THEN D.PIN END AS "pin_157",
       CASE WHEN D.MODELO <> 55 THEN LPAD(TO_CHAR(D.MODELO), 2, '0') END AS "mod_605",
       CASE WHEN D.MODELO <> 55 THEN D.SERIE END AS "serie_132",
       CASE WHEN D.MODELO <> 55 THEN D.NUMERO END AS "nDoc_133",
       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') END AS "dEmi_134",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_BC") R"( END AS "vBC_135",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_ICMS") R"( END AS "vICMS_136",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_BC_ST") R"( END AS "vBCST_137",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_ST") R"( END AS "vST_138",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_PRODUTOS") R"( END AS "vProd_139",
       CASE WHEN D.MODELO <> 55 THEN )" CTE_VALOR("D.VALOR_NOTA") R"( END AS "vNF_140",
       CASE WHEN D.MODELO <> 55 THEN TO_CHAR(D.CFOP) END AS "nCFOP_141",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN )" CTE_DIGITOS("V.RET_CPF_CNPJ") R"( END AS "cnpj_145",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_NOME END AS "xNome_147",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_ENDERECO END AS "xLgr_148",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_NUMERO END AS "nro_149",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_BAIRRO END AS "xBairro_151",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN TO_CHAR(V.RET_CMUN) END AS "cMun_152",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_XMUN END AS "xMun_153",
       CASE WHEN D.MODELO <> 55 AND C.RETIRADA_DIFERENTE = 1 THEN V.RET_UF END AS "uf_154",
       D.ID_CTE_DOCUMENTO
  FROM TARVO_FIS.CTE_DOCUMENTO D
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE
  JOIN TARVO_FIS.V_CTE V ON V.ID_CTE = C.ID_CTE
 WHERE D.ID_CTE = :ID_CTE AND D.MODELO IN (1, 4, 55) AND C.TIPO_CTE NOT IN (1, 2) AND C.TIPO_SERVICO NOT IN (3, 4)
 ORDER BY D.ID_CTE_DOCUMENTO)");
    return sql;
}

const QString& sqlTagsCTeInfOutros()
{
    static const QString sql = QStringLiteral(R"(SELECT D.TIPO_DOCUMENTO AS "tpDoc_159",
       CASE WHEN D.MODELO = 99 THEN 'Outros' ELSE D.DESCRICAO_OUTROS END AS "descOutros_160",
       D.NUMERO AS "nDoc_161", TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') AS "dEmi_162",
       )" CTE_VALOR("D.VALOR_NOTA") R"( AS "vDocFisc_163", TO_CHAR(D.DATA_PREVISTA, 'YYYY-MM-DD') AS "dPrev_801",
       D.ID_CTE_DOCUMENTO
  FROM TARVO_FIS.CTE_DOCUMENTO D
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE
 WHERE D.ID_CTE = :ID_CTE AND D.MODELO IN (0, 10, 99) AND C.TIPO_CTE <> 1 AND C.TIPO_SERVICO NOT IN (3, 4)
 ORDER BY D.ID_CTE_DOCUMENTO)");
    return sql;
}

const QString& sqlTagsCTeCompPrest()
{
    static const QString sql = QStringLiteral(R"(SELECT SUBSTR(M.NOME, 1, 15) AS "xNome_231",
       )" CTE_VALOR("P.VALOR") R"( AS "vComp_232", P.ID_CTE_COMPONENTE
  FROM TARVO_FIS.CTE_COMPONENTE P
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = P.ID_CTE
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
 WHERE P.ID_CTE = :ID_CTE AND C.TIPO_CTE <> 1
 ORDER BY P.ID_CTE_COMPONENTE)");
    return sql;
}

const QString& sqlTagsCTeCarga()
{
    static const QString sql = QStringLiteral(R"(SELECT Q.CODIGO_UNIDADE AS "cUnid_274",
       NVL(TM.DESCRICAO, Q.TIPO_MEDIDA) AS "tpMed_275",
       TO_CHAR(NVL(Q.QUANTIDADE, 0), 'FM99999999990.0000') AS "qCarga_276", Q.ID_CTE_CARGA
  FROM TARVO_FIS.CTE_CARGA Q
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = Q.ID_CTE
  LEFT JOIN TARVO_FIS.V_CTE_TIPO_MEDIDA TM ON TM.ID_TIPO_MEDIDA = Q.ID_TIPO_MEDIDA
 WHERE Q.ID_CTE = :ID_CTE AND C.TIPO_CTE IN (0, 3)
 ORDER BY Q.ID_CTE_CARGA)");
    return sql;
}

const QString& sqlTagsCTeSeguro()
{
    static const QString sql = QStringLiteral(R"(SELECT TO_CHAR(S.RESPONSAVEL) AS "respSeg_299", S.SEGURADORA AS "xSeg_300",
       S.APOLICE AS "nApol_301", CASE WHEN C.TIPO_CTE = 0 THEN S.AVERBACAO END AS "nAver_302",
       CASE WHEN NVL(S.VALOR_CARGA, 0) <> 0 THEN )" CTE_VALOR("S.VALOR_CARGA") R"( END AS "vCarga_675",
       S.ID_CTE_SEGURO
  FROM TARVO_FIS.CTE_SEGURO S
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = S.ID_CTE
 WHERE S.ID_CTE = :ID_CTE AND C.TIPO_CTE IN (0, 3) AND )" CTE_VERSAO_ANTIGA R"(
 ORDER BY S.ID_CTE_SEGURO)");
    return sql;
}

const QString& sqlCTeDocAnteriorEmissor()
{
    // The emitter named by its role; without a role, the CNPJ inside the previous key (characters
    // 7 to 20) and the registered entity of that CNPJ.
    static const QString sql = comFonteDocAnterior(R"(SELECT
       CASE WHEN D.PAPEL IS NULL THEN SUBSTR(D.CHAVE_ACESSO, 7, 14) ELSE )" CTE_DIGITOS("E.CPF_CNPJ") R"( END AS "CNPJ_284",
       )" CTE_DIGITOS("E.RG_INSCRICAO") R"( AS "IE_286", E.UF AS "UF_287", E.NOME AS "xNome_288", MIN(D.ORDEM) AS ORDEM
  FROM %FONTE%
  LEFT JOIN TARVO_VEN.ENTIDADE E
    ON (D.PAPEL IS NOT NULL AND E.ID_ENTIDADE = DECODE(D.PAPEL, 0, D.REM, 1, D.EXPE, 2, D.REC, 3, D.DEST, 4, D.TOM))
    OR (D.PAPEL IS NULL AND )" CTE_DIGITOS("E.CPF_CNPJ") R"( = SUBSTR(D.CHAVE_ACESSO, 7, 14))
 GROUP BY CASE WHEN D.PAPEL IS NULL THEN SUBSTR(D.CHAVE_ACESSO, 7, 14) ELSE )" CTE_DIGITOS("E.CPF_CNPJ") R"( END,
          )" CTE_DIGITOS("E.RG_INSCRICAO") R"(, E.UF, E.NOME
 ORDER BY 5)");
    return sql;
}

const QString& sqlCTeDocAnterior()
{
    static const QString sql =
        comFonteDocAnterior(R"(SELECT D.CHAVE_ACESSO AS "chCTe_1410", D.ORDEM FROM %FONTE% ORDER BY D.ORDEM)");
    return sql;
}

const QString& sqlTagsCTeDocMultimodal()
{
    static const QString sql = QStringLiteral(R"(SELECT DA.CHAVE_ACESSO AS "ChCTeMultimodal_1415", DA.ID_CTE_DOCANTERIOR
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = C.ID_CTE
 WHERE C.ID_CTE = :ID_CTE AND C.TIPO_SERVICO = 4
 ORDER BY DA.ID_CTE_DOCANTERIOR)");
    return sql;
}

const QString& sqlTagsCTeComplemento()
{
    static const QString sql = QStringLiteral(R"(SELECT CC.CHAVE_ACESSO AS "chave_467", NULL AS "chCTE_1414",
       CC.ID_CTE_COMPLEMENTO AS "id_cte_complemento"
  FROM TARVO_FIS.CTE_COMPLEMENTO CC
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = CC.ID_CTE
 WHERE CC.ID_CTE = :ID_CTE AND C.TIPO_CTE = 1
UNION ALL
SELECT NULL, C.CHAVE_CTE_COMPLEMENTADO, 0
  FROM TARVO_FIS.CTE C
 WHERE C.ID_CTE = :ID_CTE AND C.TIPO_CTE = 1 AND TO_NUMBER(SUBSTR(NVL(C.VERSAO_MODAL, '0'), 1, 1)) >= 4
 ORDER BY 3 DESC)");
    return sql;
}

const QString& sqlTagsCTeComplementoCompPrest()
{
    static const QString sql = QStringLiteral(R"(SELECT M.NOME AS "xNome_471", )" CTE_VALOR("K.VALOR") R"( AS "vComp_472",
       K.ID_CTE_COMPLEMENTO_COMPONENTE
  FROM TARVO_FIS.CTE_COMPLEMENTO_COMPONENTE K
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = K.CODIGO_MATERIAL
 WHERE K.ID_CTE_COMPLEMENTO = :ID_CTE_COMPLEMENTO
 ORDER BY K.ID_CTE_COMPLEMENTO_COMPONENTE)");
    return sql;
}

const QString& sqlTagsCTeValePedagio()
{
    static const QString sql = QStringLiteral(R"(SELECT LPAD()" CTE_DIGITOS("P.CNPJ_FORNECEDOR") R"(, 14, '0') AS "CNPJForn_1002",
       P.NUMERO_COMPRA AS "nCompra_1003", LPAD()" CTE_DIGITOS("P.CNPJ_PAGADOR") R"(, 14, '0') AS "CNPJPg_1004",
       P.ID_CTE_VALE_PEDAGIO
  FROM TARVO_FIS.CTE_VALE_PEDAGIO P
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = P.ID_CTE
 WHERE P.ID_CTE = :ID_CTE AND C.TIPO_CTE IN (0, 3) AND )" CTE_VERSAO_ANTIGA R"(
 ORDER BY P.ID_CTE_VALE_PEDAGIO)");
    return sql;
}

const QString& sqlTagsCTeVeiculos()
{
    // The first four vehicles, the tractor first.
    static const QString sql = QStringLiteral(R"(SELECT * FROM (SELECT * FROM (
SELECT V.CODIGO_INTERNO AS "cInt_329", LPAD(V.RENAVAM, 9, '0') AS "RENAVAM_330", V.PLACA AS "placa_331",
       TO_CHAR(V.TARA) AS "tara_332", TO_CHAR(NVL(V.CAPACIDADE_KG, 0)) AS "capKG_336",
       TO_CHAR(NVL(V.CAPACIDADE_M3, 0)) AS "capM3_337", V.TIPO_PROPRIEDADE_VEICULO AS "tpProp_338",
       CASE WHEN NVL(V.TIPO_RODADO, '00') = '00' THEN 1 ELSE 0 END AS "tpVeic_339",
       NVL(V.TIPO_RODADO, '00') AS "tpRod_340", NVL(V.TIPO_CARROCERIA, '00') AS "tpCar_341", V.UF AS "uf_342",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' AND V.PROPRIETARIO_TIPO = 'F'
            THEN LPAD()" CTE_DIGITOS("V.PROPRIETARIO_CPF_CNPJ") R"(, 11, '0') END AS "CPF_344",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' AND V.PROPRIETARIO_TIPO = 'J'
            THEN LPAD()" CTE_DIGITOS("V.PROPRIETARIO_CPF_CNPJ") R"(, 14, '0') END AS "CNPJ_345",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN LPAD(V.PROPRIETARIO_RNTRC, 8, '0') END AS "RNTRC_346",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN V.PROPRIETARIO_NOME END AS "xNome_347",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN
            CASE WHEN UPPER(TRIM(V.PROPRIETARIO_IE)) = 'ISENTO' THEN 'ISENTO'
                 ELSE )" CTE_DIGITOS("V.PROPRIETARIO_IE") R"( END END AS "IE_348",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN V.PROPRIETARIO_UF END AS "UF_349",
       CASE WHEN V.TIPO_PROPRIEDADE_VEICULO = 'T' THEN '2' END AS "tpProp_350",
       NULL AS "xCampo_89", NULL AS "xTexto_90", V.ID_CTE_VEICULO
  FROM TARVO_FIS.CTE_VEICULO V
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = V.ID_CTE
 WHERE V.ID_CTE = :ID_CTE AND )" CTE_VERSAO_ANTIGA R"(
UNION ALL
SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
       'PLACA', V.PLACA, V.ID_CTE_VEICULO
  FROM TARVO_FIS.CTE_VEICULO V
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = V.ID_CTE
 WHERE V.ID_CTE = :ID_CTE AND NOT ()" CTE_VERSAO_ANTIGA R"()
 ORDER BY 21) WHERE ROWNUM <= 4) ORDER BY 8 DESC, 21)");
    return sql;
}

const QString& sqlTagsCTeMotoristas()
{
    static const QString sql = QStringLiteral(R"(SELECT M.NOME AS "xNome_354", LPAD()" CTE_DIGITOS("M.CPF") R"(, 11, '0') AS "CPF_355",
       NULL AS "xCampo_89", NULL AS "xTexto_90", M.ID_CTE_MOTORISTA
  FROM TARVO_FIS.CTE_MOTORISTA M
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = M.ID_CTE
 WHERE M.ID_CTE = :ID_CTE AND C.TIPO_CTE IN (0, 3) AND )" CTE_VERSAO_ANTIGA R"(
UNION ALL
SELECT NULL, NULL, 'MOTORISTA', M.NOME, M.ID_CTE_MOTORISTA
  FROM TARVO_FIS.CTE_MOTORISTA M
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = M.ID_CTE
 WHERE M.ID_CTE = :ID_CTE AND C.TIPO_CTE IN (0, 3) AND NOT ()" CTE_VERSAO_ANTIGA R"()
 ORDER BY 5)");
    return sql;
}

namespace {

void abre(db::Query& q, const QString& sql, const char* parametro, double id)
{
    q.SQL = sql;
    q.ParamByName(QString::fromLatin1(parametro))->AsFloat = id;
    q.Open();
}

void escreveLinha(QStringList& texto, const QString& nome, const db::Query& q)
{
    texto << QStringLiteral("incluir") + nome;
    adicionarCamposTX2(texto, q);
    texto << QStringLiteral("salvar") + nome;
}

// Every row of the statement as its own section.
void escreveSecao(QStringList& texto, const char* nome, const QString& sql, int idCte)
{
    db::Query q;
    abre(q, sql, "ID_CTE", idCte);
    for (; !q.Eof(); q.Next())
        escreveLinha(texto, QString::fromLatin1(nome), q);
}

// A vehicle or driver row, or a contributor observation when the row names its field.
void escreveSecaoOuObs(QStringList& texto, const char* nome, const QString& sql, int idCte)
{
    db::Query q;
    abre(q, sql, "ID_CTE", idCte);
    for (; !q.Eof(); q.Next()) {
        const bool observacao = !q.FieldByName(QStringLiteral("xCampo_89"))->IsNull();
        escreveLinha(texto, observacao ? QStringLiteral("ObsCont") : QString::fromLatin1(nome), q);
    }
}

} // namespace

void escreverSecoesCTe(QStringList& texto, int idCte)
{
    {
        db::Query q;
        abre(q, sqlTagsCTeInfNFe(), "ID_CTE", idCte);
        for (; !q.Eof(); q.Next())
            escreveLinha(texto,
                         q.FieldByName(QStringLiteral("mod_605"))->IsNull() ? QStringLiteral("InfNFe")
                                                                            : QStringLiteral("InfNF"),
                         q);
    }
    escreveSecao(texto, "InfOutros", sqlTagsCTeInfOutros(), idCte);
    escreveSecao(texto, "Comp", sqlTagsCTeCompPrest(), idCte);
    escreveSecao(texto, "infQ", sqlTagsCTeCarga(), idCte);
    escreveSecao(texto, "seg", sqlTagsCTeSeguro(), idCte);
    {
        db::Query emissor;
        abre(emissor, sqlCTeDocAnteriorEmissor(), "ID_CTE", idCte);
        if (!emissor.Eof()) {
            texto << QStringLiteral("incluiremiDocAnt");
            adicionarCamposTX2(texto, emissor);
            escreveSecao(texto, "idDocAntEle", sqlCTeDocAnterior(), idCte);
            texto << QStringLiteral("salvaremiDocAnt");
        }
    }
    escreveSecao(texto, "infCTeMultimodal", sqlTagsCTeDocMultimodal(), idCte);
    {
        db::Query q;
        abre(q, sqlTagsCTeComplemento(), "ID_CTE", idCte);
        for (; !q.Eof(); q.Next()) {
            escreveLinha(texto, QStringLiteral("infCTeComp"), q);
            const double complemento = q.FieldByName(QStringLiteral("id_cte_complemento"))->AsFloat();
            if (complemento <= 0)
                continue;
            db::Query componentes;
            abre(componentes, sqlTagsCTeComplementoCompPrest(), "ID_CTE_COMPLEMENTO", complemento);
            for (; !componentes.Eof(); componentes.Next())
                escreveLinha(texto, QStringLiteral("compComp"), componentes);
        }
    }
    escreveSecao(texto, "valePed", sqlTagsCTeValePedagio(), idCte);
    escreveSecaoOuObs(texto, "veic", sqlTagsCTeVeiculos(), idCte);
    escreveSecaoOuObs(texto, "moto", sqlTagsCTeMotoristas(), idCte);
}

} // namespace edoc
