// The header of a manifest's TX2 text over the manifest, its company and the company's e-document
// parameters, and the stored copy of the text.
#include "edoc/MDFeTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace edoc {

namespace {

// A document count goes out only when the manifest carries that kind.
QString quantidade(const char* coluna)
{
    // QString::arg replaces both %1 markers with the one column name, so "QUANTIDADE_CTE" gives
    // CASE WHEN NVL(V.QUANTIDADE_CTE, 0) <> 0 THEN TO_CHAR(V.QUANTIDADE_CTE) END. The CASE has no
    // ELSE: a null count and a count of 0 both come out as null, a count of 3 as '3'.
    return QStringLiteral("CASE WHEN NVL(V.%1, 0) <> 0 THEN TO_CHAR(V.%1) END").arg(QLatin1String(coluna));
}

} // namespace

// The quoted aliases are the tag names and must keep their case, because Oracle would turn
// unquoted ones into upper case. Both joins are LEFT, so a manifest still gives its header row
// when its company has no parameters or its fiscal classification is missing; the environment then
// falls back to 2 and the NCM to the one on the manifest. The key of 44 characters also supplies
// two fields: characters 1 and 2 are cUF, character 44 is cDV.
const QString& sqlTagsMDFe()
{
    // Built on the first call and kept, so the returned reference stays valid. The five arguments
    // go in together, in a single pass: %1 is the issue date expression and %2 to %5 are the
    // counts of CT-e, CT, NF-e and NF, so swapping two of them would put a count under the wrong
    // tag. ID 123 goes out as cMDF 00000123. The gross weight gets 0.0001 added before formatting,
    // so an empty weight goes out as 0.0001 and 1500 as 1500.0001.
    static const QString sql =
        QStringLiteral("SELECT '3.00' AS \"versao_2\", 'MDFe' || V.CHAVE_ACESSO AS \"id_3\", "
                       "SUBSTR(V.CHAVE_ACESSO, 1, 2) AS \"cUF_5\", TO_CHAR(NVL(P.IDENTIFICACAO_AMBIENTE_NFE, "
                       "2)) AS \"tpAmb_6\", TO_CHAR(NVL(V.TIPO_EMITENTE, 1)) AS \"tpEmit_7\", CASE "
                       "V.TIPO_TRANSPORTADOR WHEN 'ETC' THEN '1' WHEN 'TAC' THEN '2' WHEN 'CTC' THEN '3' END "
                       "AS \"tpTransp_20\", V.MODELO_CODIGO_DOCUMENTO AS \"mod_8\", V.SERIE AS \"serie_9\", "
                       "TO_CHAR(V.NUMERO_MDFE) AS \"nMDF_10\", LPAD(TO_CHAR(V.ID_MDFE), 8, '0') AS "
                       "\"cMDF_11\", SUBSTR(V.CHAVE_ACESSO, 44, 1) AS \"cDV_12\", '1' AS \"modal_13\", %1 AS "
                       "\"dhEmi_14\", TO_CHAR(NVL(V.FORMA_EMISSAO, 1)) AS \"tpEmis_15\", '0' AS "
                       "\"procEmi_16\", P.VERSAO_PROCESSO_EMISSAO_MDFE AS \"verProc_17\", V.UF_INICIO AS "
                       "\"UFIni_18\", V.UF_FIM AS \"UFFim_19\", V.EMITENTE_CNPJ AS \"CNPJ_26\", CASE WHEN "
                       "UPPER(TRIM(V.EMP_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.EMP_IE) END AS "
                       "\"IE_27\", V.EMITENTE_RAZAO_SOCIAL AS \"xNome_28\", V.EMP_FANTASIA AS \"xFant_29\", "
                       "V.EMP_ENDERECO AS \"xLgr_31\", NVL(TRIM(V.EMP_NUMERO), 'S/N') AS \"nro_32\", NULL AS "
                       "\"xCpl_33\", V.EMP_BAIRRO AS \"xBairro_34\", TO_CHAR(V.EMITENTE_MUNICIPIO_CODIGO) AS "
                       "\"cMun_35\", V.EMP_CIDADE AS \"xMun_36\", TARVO.SO_NUMERO(V.EMP_CEP) AS \"CEP_37\", "
                       "V.EMP_UF AS \"UF_38\", TARVO.SO_NUMERO(V.EMP_FONE) AS \"fone_39\", NULL AS "
                       "\"email_40\", '3.00' AS \"versaoModal_42\", %2 AS \"qCTe_69\", %3 AS \"qCT_70\", %4 "
                       "AS \"qNFe_71\", %5 AS \"qNF_72\", TO_CHAR(NVL(V.VALOR_CARGA, 0), "
                       "'FM9999999999990.00') AS \"vCarga_73\", V.CODIGO_UNIDADE AS \"cUnid_74\", "
                       "TO_CHAR(NVL(V.PESO_BRUTO, 0) + 0.0001, 'FM9999999999990.0000') AS \"qCarga_75\", "
                       "V.INFORMACAO_FISCO AS \"infAdFisco_79\", V.INFORMACAO_COMPLEMENTAR AS \"infCpl_80\", "
                       "V.TIPO_CARGA AS \"tpCarga_200\", V.PRODUTO_DESCRICAO AS \"xProd_201\", V.PRODUTO_EAN "
                       "AS \"cEAN_202\", NVL(TARVO.SO_NUMERO(C.CODIGO_NCM), V.PRODUTO_NCM) AS \"NCM_203\", "
                       "V.CEP_CARREGAMENTO AS \"CEP_204\", V.CEP_DESCARREGAMENTO AS \"CEP_207\", "
                       "P.CNPJ_RESP_TECNICO AS \"CNPJ_179\", P.NOME_RESP_TECNICO AS \"XCONTATO_180\", "
                       "P.EMAIL_RESP_TECNICO AS \"EMAIL_181\", P.FONE_RESP_TECNICO AS \"FONE_182\", CASE "
                       "WHEN NVL(P.ENVIA_HASH_RESP_TECNICO, 0) = 1 THEN P.ID_CSRT_RESP_TECNICO END AS "
                       "\"idCSRT_183\", :hashCSRT AS \"hashCSRT_184\", V.ID_MDFE FROM TARVO_FIS.V_MDFE V "
                       "LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = "
                       "V.ID_CLASSIFICACAO_FISCAL LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = "
                       "V.CODIGO_EMPRESA WHERE V.ID_MDFE = :ID_MDFE")
            .arg(dataHoraNFe(QStringLiteral("V.DATA_EMISSAO"), QStringLiteral("TRIM(V.EMP_UF)")), quantidade("QUANTIDADE_CTE"),
                 quantidade("QUANTIDADE_CT"), quantidade("QUANTIDADE_NFE"), quantidade("QUANTIDADE_NF"));
    return sql;
}

// Runs before the header query, which takes the result as its :hashCSRT parameter. The company's
// flag counts as on only when it is exactly 1; null and a missing parameters row both read as 0
// through the LEFT JOIN and NVL. The header applies the same test to idCSRT_183, so the two
// conditions have to change together.
QVariant hashCSRTMDFe(int idMDFe)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT M.CHAVE_ACESSO, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA FROM TARVO_FIS.MDFE M "
                           "LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = M.CODIGO_EMPRESA "
                           "WHERE M.ID_MDFE = :ID_MDFE");
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
    q.Open();
    // An unknown manifest gives a null variant, not an error; gerarTX2MDFe refuses it later, when
    // the header has no key.
    if (q.Eof())
        return {};
    // The hash belongs to this manifest's own key, also for the second of a lot.
    return hashCSRT(q.FieldByName(QStringLiteral("ENVIA"))->AsInteger() == 1,
                    q.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString());
}

// The test is done in SQL: Oracle's TRIM turns a plate made only of blanks into null, so a blank
// plate counts as no vehicle just as an empty one does.
void verificarVeiculoTracaoMDFe(int idMDFe)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT TO_CHAR(V.NUMERO_MDFE) AS NUMERO_MDFE, CASE WHEN TRIM(V.VEICULO1_PLACA) IS NULL "
                           "THEN 0 ELSE 1 END AS TEM_TRACAO FROM TARVO_FIS.V_MDFE V WHERE V.ID_MDFE = :ID_MDFE");
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
    q.Open();
    // An id without a row passes here, since there is no document number to name in the message.
    if (q.Eof() || q.FieldByName(QStringLiteral("TEM_TRACAO"))->AsInteger() == 1)
        return;
    throw platform::Exception(QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") +
                              q.FieldByName(QStringLiteral("NUMERO_MDFE"))->AsString() + QStringLiteral("\r") +
                              QStringLiteral("Não possui veículo de tração informado."));
}

// Reads all it needs in one row, then tests in a fixed order and raises at the first failure, so
// the user sees one reason at a time. The traction vehicle comes first through its own query.
void verificarManifestoMDFe(int idMDFe)
{
    verificarVeiculoTracaoMDFe(idMDFe);
    // The subquery groups the documents by manifest and so adds at most one row; with no documents
    // it adds none, and NVL turns the counts into 0. Its inner join to CIDADE drops a document
    // without a known unloading city: with 3 CT-e declared and listed but one lacking its city,
    // DCTE is 2 and the manifest is refused. The payment count uses a LEFT JOIN instead, so a
    // payment whose entity is missing counts as one without a document.
    db::Query q;
    // The documents counted are those the text lists: in an unloading municipality.
    q.SQL = QStringLiteral(R"(SELECT TO_CHAR(M.NUMERO_MDFE) AS NUMERO_MDFE, TRIM(P.VERSAO_PROCESSO_EMISSAO_MDFE) AS VERSAO,
       NVL(M.QUANTIDADE_CTE, 0) AS QCTE, NVL(M.QUANTIDADE_CT, 0) AS QCT, NVL(M.QUANTIDADE_NFE, 0) AS QNFE,
       NVL(M.QUANTIDADE_NF, 0) AS QNF, NVL(D.DESCARREGADOS, 0) AS DESCARREGADOS, NVL(D.DCTE, 0) AS DCTE,
       NVL(D.DCT, 0) AS DCT, NVL(D.DNFE, 0) AS DNFE, NVL(D.DNF, 0) AS DNF,
       (SELECT COUNT(*) FROM TARVO_FIS.MDFE_PAGAMENTO_FRETE F LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
         WHERE F.ID_MDFE = M.ID_MDFE AND TRIM(E.CPF_CNPJ) IS NULL) AS PAGAMENTOS_SEM_DOCUMENTO
  FROM TARVO_FIS.MDFE M
  LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = M.CODIGO_EMPRESA
  LEFT JOIN (SELECT D.ID_MDFE, COUNT(*) AS DESCARREGADOS, SUM(CASE WHEN D.TIPO_MODELO = 1 THEN 1 ELSE 0 END) AS DCTE,
                    SUM(CASE WHEN D.TIPO_MODELO = 2 THEN 1 ELSE 0 END) AS DCT,
                    SUM(CASE WHEN D.TIPO_MODELO = 3 THEN 1 ELSE 0 END) AS DNFE,
                    SUM(CASE WHEN D.TIPO_MODELO = 4 THEN 1 ELSE 0 END) AS DNF
               FROM TARVO_FIS.MDFE_DOCUMENTO D JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = D.ID_CIDADE_DESCARGA
              WHERE D.ID_MDFE = :ID_MDFE AND D.TIPO_MODELO BETWEEN 1 AND 4
              GROUP BY D.ID_MDFE) D ON D.ID_MDFE = M.ID_MDFE
 WHERE M.ID_MDFE = :ID_MDFE)");
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
    q.Open();
    // As in the vehicle check, an unknown id is left for the key test in gerarTX2MDFe.
    if (q.Eof())
        return;
    auto valor = [&q](const char* campo) { return q.FieldByName(QLatin1String(campo))->AsInteger(); };
    // Always throws, so the tests below need no return after calling it. Both lambdas read the
    // current row of q, which must stay open and unmoved until the last test.
    auto recusa = [&q](const QString& motivo) {
        throw platform::Exception(QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") +
                                  q.FieldByName(QStringLiteral("NUMERO_MDFE"))->AsString() + QStringLiteral("\r") + motivo);
    };
    // This has to be tested apart from the counts below: a manifest that declares nothing and
    // lists nothing would match there as 0 = 0 for each kind.
    if (valor("DESCARREGADOS") == 0)
        recusa(QStringLiteral("Não possui município de descarregamento com documentos informados."));
    // The authority counts each kind the manifest declares against the documents it lists.
    const struct
    {
        // Column names of the query above, so a renamed alias must be changed here too; tipo is
        // only the wording for the message.
        const char* declarados;
        const char* listados;
        const char* tipo;
    } kTipos[] = {{"QCTE", "DCTE", "CT-e"}, {"QCT", "DCT", "CT"}, {"QNFE", "DNFE", "NF-e"}, {"QNF", "DNF", "NF"}};
    // The first arg fills both %1 markers with the kind, the next two fill the numbers. With 5
    // NF-e declared and 4 listed the text reads "A quantidade de NF-e declarada (5) difere da
    // quantidade de NF-e informada (4)."
    for (const auto& t : kTipos)
        if (valor(t.declarados) != valor(t.listados))
            recusa(QStringLiteral("A quantidade de %1 declarada (%2) difere da quantidade de %1 informada (%3).")
                       .arg(QLatin1String(t.tipo))
                       .arg(valor(t.declarados))
                       .arg(valor(t.listados)));
    // A company without a parameters row and one with a blank version both arrive here as null.
    // The same column fills verProc_17 in the header.
    if (q.FieldByName(QStringLiteral("VERSAO"))->AsString().isEmpty())
        recusa(QStringLiteral("Não possui a versão do processo de emissão informada nos parâmetros do eDoc."));
    if (valor("PAGAMENTOS_SEM_DOCUMENTO") > 0)
        recusa(QStringLiteral("Possui pagamento do frete sem o CPF/CNPJ do responsável."));
}

// The order matters: checks, hash, header, key, sections, stored copy. The text grows in a local
// list and reaches mdfe.MDFe only once the sections are complete, so an exception on the way
// leaves the earlier text there, although chave_acesso may already hold the new key.
void gerarTX2MDFe(TMDFe& mdfe, qint64 numeroLote, const PortasMDFe& portas)
{
    // A manifest the authority would refuse anyway is stopped before anything is written.
    verificarManifestoMDFe(mdfe.id_mdfe);
    const QVariant hash = hashCSRTMDFe(mdfe.id_mdfe);
    db::Query cabecalho;
    cabecalho.SQL = sqlTagsMDFe();
    cabecalho.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = mdfe.id_mdfe;
    // Bound through Value because the hash is a variant that may be null.
    cabecalho.ParamByName(QStringLiteral("hashCSRT"))->Value = hash;
    cabecalho.Open();
    // id_3 is 'MDFe' followed by the key, so skipping 4 characters and taking 44 gives the bare
    // key. Oracle treats null as empty in a concatenation: a manifest without a key yields just
    // 'MDFe', from which mid returns nothing, and it fails the next test like a manifest that was
    // not found.
    const QString chave = cabecalho.Eof() ? QString() : cabecalho.FieldByName(QStringLiteral("id_3"))->AsString().mid(4, 44);
    if (chave.trimmed().isEmpty())
        throw platform::Exception(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    mdfe.chave_acesso = chave;
    QStringList texto{QStringLiteral("incluirenviMDFe"), QStringLiteral("idLote=") + QString::number(numeroLote),
                      QStringLiteral("versao=3.00")};
    adicionarCamposTX2(texto, cabecalho);
    // The header's group closes before the sections begin, so they follow it in the text instead
    // of nesting inside it.
    texto << QStringLiteral("salvarenviMDFe");
    cabecalho.Close();
    escreverSecoesMDFe(texto, mdfe.id_mdfe, portas);
    mdfe.MDFe = texto;
    // The result is ignored on purpose: mdfe already carries the text, and the stored copy is not
    // needed to go on.
    gravarTX2MDFe(mdfe);
}

bool gravarTX2MDFe(const TMDFe& mdfe)
{
    // The whole statement sits inside the try, from creating the query to running it, so a failure
    // at any of these steps that derives from std::exception becomes false. True means the update
    // ran without an exception; it does not tell whether a row matched the id.
    try {
        db::Query atualiza;
        atualiza.SQL = QStringLiteral("update tarvo_fis.mdfe set arquivo_tx2 = :tx2 where id_mdfe = :id_mdfe");
        atualiza.ParamByName(QStringLiteral("tx2"))->AsString = textoTX2(mdfe.MDFe);
        atualiza.ParamByName(QStringLiteral("id_mdfe"))->AsFloat = mdfe.id_mdfe;
        atualiza.ExecSQL();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace edoc
