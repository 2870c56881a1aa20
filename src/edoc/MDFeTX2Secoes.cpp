// The sections of a manifest's TX2 text after its header, each over the rows of its own table,
// in the order the layout lists them, and the technical-note gates they read.
#include "edoc/MDFeTX2.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <vector>

namespace edoc {

namespace {

// A section: its commands' name (written after "incluir" / "salvar" as it stands, the upper-case
// ones in full) and its statement over :ID_MDFE, the row's key last; `dentro` writes the inner
// blocks of each row before its closing command.
struct SecaoMDFe
{
    // Both commands are stored whole, prefix included, because the prefix itself changes case
    // between sections, as in incluirseg and INCLUIRINFCIOT. They are read as Latin-1.
    const char* abre;
    const char* fecha;
    // A QString and not a literal, since the trailers' statement is put together at run time.
    QString sql;
    // Null for a section without inner blocks. The query passed in stands on the row being
    // written, and the function must leave it there and use queries of its own.
    void (*dentro)(QStringList& texto, const db::Query& linha, int idMDFe);
};

// The statement must already be in q.SQL, as the text decides which parameters get bound; the
// query is returned open on its first row, if it has one.
void abreComPortas(db::Query& q, int idMDFe, const PortasMDFe& portas)
{
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
    // Most sections mention no gate or only some, so a gate is bound only where its name appears
    // after a colon in the statement. The match is on plain text: a new gate whose name begins
    // with another gate's full name would make the shorter one match as well. The value is 1 or 0
    // because the statements compare it with = 1.
    const auto porta = [&q](const char* nome, bool valor) {
        if (q.SQL.Text().contains(QLatin1Char(':') + QLatin1String(nome)))
            q.ParamByName(QLatin1String(nome))->AsInteger = valor ? 1 : 0;
    };
    porta("NT_2021_001", portas.nt2021_001);
    porta("NT_2021_002", portas.nt2021_002);
    porta("NT_2022_001", portas.nt2022_001);
    q.Open();
}

// One endorsement block per number filled in; a blank one is no endorsement.
void averbacoes(QStringList& texto, const db::Query& seguro, int)
{
    // Called for each policy row, between its fields and salvarseg, so a policy with two numbers
    // gets two INCLUIRNAVER blocks inside its own block. The manifest id is not needed: the
    // policy's id already narrows the rows.
    db::Query q;
    q.SQL = QStringLiteral("SELECT TRIM(NUMERO_AVERBACAO) AS \"nAver_159\", ID_MDFE_SEGURO_AVERBACAO "
                           "FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO = :ID_MDFE_SEGURO "
                           "AND TRIM(NUMERO_AVERBACAO) IS NOT NULL ORDER BY ID_MDFE_SEGURO_AVERBACAO");
    // Relies on the insurance section's statement selecting ID_MDFE_SEGURO, which therefore has to
    // stay in its column list.
    q.ParamByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat =
        seguro.FieldByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat();
    q.Open();
    for (; !q.Eof(); q.Next()) {
        texto << QStringLiteral("INCLUIRNAVER");
        adicionarCamposTX2(texto, q);
        texto << QStringLiteral("SALVARNAVER");
    }
}

// The four kinds of document unloaded in a municipality, each its own group.
void documentosDescarga(QStringList& texto, const db::Query& municipio, int idMDFe)
{
    // Each statement is a template: %1 is the FROM with the city join, %2 the WHERE on manifest
    // and municipality, %3 the ORDER BY. Extra joins must stand between %1 and %2, and the
    // TIPO_MODELO test after %2. For CT-e and NF-e the key of the linked document wins over the
    // one typed on the manifest's row, and an NF-e gets its second bar code only when its issue
    // form is 5.
    static const struct
    {
        const char* nome;
        const char* sql;
    } kDocumentos[] = {
        {"infCTe", "SELECT NVL(C.CHAVE_ACESSO, D.CHAVE_ACESSO) AS \"chCTe_49\", D.ID_MDFE_DOCUMENTO %1 "
                   "LEFT JOIN TARVO_FIS.CTE C ON C.ID_CTE = D.ID_CTE %2 AND D.TIPO_MODELO = 1 %3"},
        {"infCT", "SELECT D.NUMERO AS \"nCT_52\", D.SERIE AS \"serie_53\", TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') AS "
                  "\"dEmi_55\", D.VALOR AS \"vCarga_56\", D.ID_MDFE_DOCUMENTO %1 %2 AND D.TIPO_MODELO = 2 %3"},
        {"infNFe", "SELECT NVL(NF.CHAVE_ACESSO, D.CHAVE_ACESSO) AS \"chNFe_58\", CASE WHEN NF.FORMA_EMISSAO = 5 THEN "
                   "CC.CHAVE_ACESSO END AS \"SegCodBarra_59\", D.ID_MDFE_DOCUMENTO %1 "
                   "LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL "
                   "LEFT JOIN TARVO_NFE.CHAVE_ACESSO_CONTINGENCIA CC ON CC.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL "
                   "%2 AND D.TIPO_MODELO = 3 %3"},
        {"infNF", "SELECT D.CNPJ AS \"CNPJ_61\", D.UF AS \"UF_62\", D.NUMERO AS \"nNF_63\", D.SERIE AS \"serie_64\", "
                  "TO_CHAR(D.DATA_EMISSAO, 'YYYY-MM-DD') AS \"dEmi_65\", D.VALOR AS \"vNF_66\", D.PIN AS \"PIN_67\", "
                  "D.ID_MDFE_DOCUMENTO %1 %2 AND D.TIPO_MODELO = 4 %3"},
    };
    // One query runs per kind, so a municipality's documents come out grouped as CT-e, CT, NF-e
    // and NF whatever order they were entered in. Three municipalities mean twelve queries.
    for (const auto& documento : kDocumentos) {
        db::Query q;
        q.SQL = QString::fromUtf8(documento.sql)
                    .arg(QStringLiteral("FROM TARVO_FIS.MDFE_DOCUMENTO D JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = "
                                        "D.ID_CIDADE_DESCARGA"),
                         QStringLiteral("WHERE D.ID_MDFE = :ID_MDFE AND CI.CODIGO_IBGE = :IBGE"),
                         QStringLiteral("ORDER BY D.ID_MDFE_DOCUMENTO"));
        q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
        // The municipality is matched by its IBGE code, the same value the outer section groups
        // by. Two CIDADE rows sharing a code thus give one municipality block holding the
        // documents of both; matching by city id would lose that agreement. The code comes from
        // the unpadded column, not from the tag cMunDescarga_46.
        q.ParamByName(QStringLiteral("IBGE"))->AsFloat = municipio.FieldByName(QStringLiteral("CODIGO_IBGE"))->AsFloat();
        q.Open();
        for (; !q.Eof(); q.Next()) {
            // Opening and closing commands are built from the same name, so they cannot drift
            // apart.
            texto << QStringLiteral("incluir") + QLatin1String(documento.nome);
            adicionarCamposTX2(texto, q);
            texto << QStringLiteral("salvar") + QLatin1String(documento.nome);
        }
    }
}

// Trailers 2 to 4 of the manifest's row, in that order; one without a code is no trailer.
QString sqlReboques()
{
    QStringList reboques;
    // arg(n) replaces each %1 in the template, both in the column names and in the ORDEM value: n
    // = 2 reads VEICULO2_PLACA and gives ORDEM 2. Vehicle 1 is left out because the road section
    // writes it as the traction vehicle.
    for (int n = 2; n <= 4; ++n)
        reboques << QStringLiteral(
                        "SELECT V.VEICULO%1_CODIGO_INTERNO AS \"cInt_rodo_16\", V.VEICULO%1_PLACA AS "
                        "\"placa_rodo_17\", TO_CHAR(V.VEICULO%1_TARA) AS \"tara_rodo_18\", TO_CHAR(V.VEICULO%1_CAPACIDADE_KG) AS "
                        "\"capKG_rodo_19\", TO_CHAR(V.VEICULO%1_CAPACIDADE_M3) AS \"capM3_rodo_20\", CASE WHEN "
                        "V.VEICULO%1_PROP_TIPO_PESSOA = 'F' THEN V.VEICULO%1_PROP_CPF_CNPJ END AS \"CPF_rodo_37\", "
                        "CASE WHEN V.VEICULO%1_PROP_TIPO_PESSOA = 'J' THEN V.VEICULO%1_PROP_CPF_CNPJ END AS "
                        "\"CNPJ_rodo_38\", V.VEICULO%1_PROP_RNTRC AS \"RNTRC_rodo_22\", V.VEICULO%1_PROP_NOME AS "
                        "\"xNome_rodo_39\", V.VEICULO%1_PROP_IE AS \"IE_rodo_40\", V.VEICULO%1_PROP_UF AS "
                        "\"UF_rodo_41\", V.VEICULO%1_PROP_TIPO AS \"tpProp_42\", V.VEICULO%1_TIPO_CARROCERIA AS "
                        "\"tpCar_rodo_43\", V.VEICULO%1_UF AS \"UF_rodo_44\", %1 AS ORDEM FROM TARVO_FIS.V_MDFE V "
                        "WHERE V.ID_MDFE = :ID_MDFE AND TRIM(V.VEICULO%1_CODIGO_INTERNO) IS NOT NULL")
                        .arg(n);
    // The ORDER BY applies to the whole union, which has no order of its own without it. With
    // vehicles 2 and 4 filled and 3 blank, two blocks come out, 2 before 4. ORDEM takes the last
    // place, where the other statements have their row key.
    return reboques.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ORDEM");
}

// The position in this list is the position in the text, so moving an entry moves its group. A new
// section needs its :ID_MDFE parameter, an ORDER BY if it can give several rows, and its key as
// the last column. Components and instalments are sections of their own: they follow the complete
// list of payment blocks instead of sitting inside the payment they belong to.
const std::vector<SecaoMDFe>& secoesMDFe()
{
    // The municipality statements group by code, so several places or documents in one
    // municipality make one block, with MAX choosing a single name. Fields tied to a technical
    // note sit in a CASE on its gate and are null while it is closed; the rows themselves still
    // come. In the insurance section, responsible 4 is written as 1 and 5 as 2, other values as
    // they are. A contracting party's document goes to the CPF tag with 11 characters and to the
    // CNPJ tag with 14.
    static const std::vector<SecaoMDFe> secoes = {
    {"incluirinfMunCarrega", "salvarinfMunCarrega",
     "SELECT LPAD(TO_CHAR(CODIGO_MUNICIPIO), 7, '0') AS \"cMunCarrega_21\", SUBSTR(MAX(NOME_MUNICIPIO), 1, 60) AS "
     "\"xMunCarrega_22\", CODIGO_MUNICIPIO FROM TARVO_FIS.MDFE_LOCAL_CARREGAMENTO WHERE ID_MDFE = :ID_MDFE "
     "GROUP BY CODIGO_MUNICIPIO ORDER BY CODIGO_MUNICIPIO",
     nullptr},
    {"incluirinfPercurso", "salvarinfPercurso",
     "SELECT UF AS \"UFPer_24\", ID_MDFE_UF_PERCURSO FROM TARVO_FIS.MDFE_UF_PERCURSO WHERE ID_MDFE = :ID_MDFE "
     "ORDER BY ID_MDFE_UF_PERCURSO",
     nullptr},
    {"incluirinfMunDescarga", "salvarinfMunDescarga",
     "SELECT LPAD(TO_CHAR(CI.CODIGO_IBGE), 7, '0') AS \"cMunDescarga_46\", SUBSTR(MAX(CI.DESCRICAO), 1, 60) AS "
     "\"xMunDescarga_47\", CI.CODIGO_IBGE FROM TARVO_FIS.MDFE_DOCUMENTO D "
     "JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = D.ID_CIDADE_DESCARGA WHERE D.ID_MDFE = :ID_MDFE "
     "GROUP BY CI.CODIGO_IBGE ORDER BY CI.CODIGO_IBGE",
     documentosDescarga},
    {"incluirlacres", "salvarlacres",
     "SELECT NUMERO_LACRE AS \"nLacre_77\", ID_MDFE_LACRE FROM TARVO_FIS.MDFE_LACRE WHERE ID_MDFE = :ID_MDFE "
     "ORDER BY ID_MDFE_LACRE",
     nullptr},
    // The road group: the traction vehicle, its other owner only when it has one, and the
    // largest vehicle combination the toll vouchers were bought for.
    {"incluirRodo", "salvarRodo",
     "SELECT V.RNTRC AS \"RNTRC_rodo_2\", V.VEICULO1_CODIGO_INTERNO AS \"cInt_rodo_5\", V.VEICULO1_PLACA AS "
     "\"placa_rodo_6\", TO_CHAR(V.VEICULO1_TARA) AS \"tara_rodo_7\", TO_CHAR(V.VEICULO1_CAPACIDADE_KG) AS "
     "\"capKG_rodo_8\", TO_CHAR(V.VEICULO1_CAPACIDADE_M3) AS \"capM3_rodo_9\", CASE WHEN "
     "V.VEICULO1_PROP_TIPO_PESSOA = 'F' THEN V.VEICULO1_PROP_CPF_CNPJ END AS \"CPF_rodo_28\", CASE WHEN "
     "V.VEICULO1_PROP_TIPO_PESSOA = 'J' THEN V.VEICULO1_PROP_CPF_CNPJ END AS \"CNPJ_rodo_29\", "
     "V.VEICULO1_PROP_RNTRC AS \"RNTRC_rodo_11\", V.VEICULO1_PROP_NOME AS \"xNome_rodo_30\", V.VEICULO1_PROP_IE AS "
     "\"IE_rodo_31\", V.VEICULO1_PROP_UF AS \"UF_rodo_32\", CASE WHEN TRIM(V.VEICULO1_PROP_CPF_CNPJ) IS NOT NULL "
     "THEN '2' END AS \"tpProp_33\", V.VEICULO1_TIPO_RODADO AS \"tpRod_rodo_34\", V.VEICULO1_TIPO_CARROCERIA AS "
     "\"tpCar_rodo_35\", V.VEICULO1_UF AS \"UF_rodo_36\", CASE WHEN :NT_2021_001 = 1 THEN (SELECT "
     "LPAD(TO_CHAR(MAX(VP.CATEGORIA_COMBINACAO)), 2, '0') FROM TARVO_FIS.MDFE_VALE_PEDAGIO VP WHERE VP.ID_MDFE = "
     "V.ID_MDFE) END AS \"CATEGCOMBVEIC_RODO_213\", V.ID_MDFE FROM TARVO_FIS.V_MDFE V WHERE V.ID_MDFE = :ID_MDFE",
     nullptr},
    {"INCLUIRINFCIOT", "SALVARINFCIOT",
     "SELECT LPAD(CIOT, 12, '0') AS \"CIOT_rodo_3\", CPF_CNPJ AS \"CNPJ_rodo_161\", ID_MDFE_CIOT "
     "FROM TARVO_FIS.MDFE_CIOT WHERE ID_MDFE = :ID_MDFE AND TRIM(CIOT) IS NOT NULL AND TRIM(CPF_CNPJ) IS NOT NULL "
     "ORDER BY ID_MDFE_CIOT",
     nullptr},
    {"incluircondutor", "salvarcondutor",
     "SELECT NOME AS \"xNome_rodo_13\", CPF AS \"CPF_rodo_14\", ID_MDFE_MOTORISTA FROM TARVO_FIS.MDFE_MOTORISTA "
     "WHERE ID_MDFE = :ID_MDFE ORDER BY ID_MDFE_MOTORISTA",
     nullptr},
    {"incluirveicReboque", "salvarveicReboque", sqlReboques(), nullptr},
    {"incluirdisp", "salvardisp",
     "SELECT CNPJ_FORNECEDOR AS \"CNPJForn_rodo_25\", CPF_CNPJ_PAGADOR AS \"CNPJPg_rodo_26\", NUMERO_COMPRA AS "
     "\"nCompra_rodo_27\", TO_CHAR(NVL(VALOR, 0), 'FM9999999999990.00') AS \"vValePed_rodo_71\", "
     "CASE WHEN :NT_2021_001 = 1 THEN TIPO_VALE END AS \"tpValePed_rodo_212\", ID_MDFE_VALE_PEDAGIO "
     "FROM TARVO_FIS.MDFE_VALE_PEDAGIO WHERE ID_MDFE = :ID_MDFE ORDER BY ID_MDFE_VALE_PEDAGIO",
     nullptr},
    // The contracting parties go only where no complete CIOT nor toll voucher names who pays.
    {"INCLUIRINFCONTRATANTE", "SALVARINFCONTRATANTE",
     "SELECT CASE WHEN LENGTH(C.CPF_CNPJ) = 11 THEN C.CPF_CNPJ END AS \"CPF_rodo_172\", "
     "CASE WHEN LENGTH(C.CPF_CNPJ) = 14 THEN C.CPF_CNPJ END AS \"CNPJ_rodo_173\", C.NOME AS \"xNome_210\", "
     "C.ID_ESTRANGEIRO AS \"idEstrangeiro_211\", CASE WHEN :NT_2022_001 = 1 THEN C.NUMERO_CONTRATO END AS "
     "\"NroContrato_219\", CASE WHEN :NT_2022_001 = 1 AND C.VALOR_CONTRATO IS NOT NULL THEN "
     "TO_CHAR(C.VALOR_CONTRATO, 'FM9999999999990.00') END AS \"vContratoGlobal_220\", C.ID_MDFE_CONTRATANTE "
     "FROM TARVO_FIS.MDFE_CONTRATANTE C WHERE C.ID_MDFE = :ID_MDFE "
     "AND NOT EXISTS (SELECT 1 FROM TARVO_FIS.MDFE_CIOT CI WHERE CI.ID_MDFE = C.ID_MDFE AND TRIM(CI.CIOT) IS NOT "
     "NULL AND TRIM(CI.CPF_CNPJ) IS NOT NULL) "
     "AND NOT EXISTS (SELECT 1 FROM TARVO_FIS.MDFE_VALE_PEDAGIO V WHERE V.ID_MDFE = C.ID_MDFE) "
     "ORDER BY C.ID_MDFE_CONTRATANTE",
     nullptr},
    {"incluirseg", "salvarseg",
     "SELECT TO_CHAR(CASE RESPONSAVEL WHEN 4 THEN 1 WHEN 5 THEN 2 ELSE RESPONSAVEL END) AS \"respSeg_153\", "
     "CPF_CNPJ_RESPONSAVEL AS \"CNPJ_154\", NOME_SEGURADORA AS \"xSeg_156\", CNPJ_SEGURADORA AS \"CNPJ_157\", "
     "NUMERO_APOLICE AS \"nApol_158\", ID_MDFE_SEGURO FROM TARVO_FIS.MDFE_SEGURO WHERE ID_MDFE = :ID_MDFE "
     "ORDER BY ID_MDFE_SEGURO",
     averbacoes},
    // Who is paid and how; the newer notes bring the PIX key (which then replaces the payment
    // institution), the advance and its anticipation.
    {"incluirinfPag", "salvarinfPag",
     "SELECT E.NOME AS \"xnome_185\", CASE WHEN E.TIPO_ENTIDADE = 'F' THEN TARVO.SO_NUMERO(E.CPF_CNPJ) END AS "
     "\"CPF_186\", CASE WHEN E.TIPO_ENTIDADE = 'J' THEN TARVO.SO_NUMERO(E.CPF_CNPJ) END AS \"CNPJ_187\", "
     "CASE WHEN E.TIPO_ENTIDADE = 'E' THEN E.CPF_CNPJ END AS \"idEstrangeiro_188\", "
     "TO_CHAR(NVL(P.VALOR_CONTRATO, 0), 'FM9999999999990.00') AS \"vContrato_189\", "
     "CASE WHEN :NT_2021_001 = 1 AND P.ALTO_DESEMPENHO = 1 THEN '1' END AS \"indAltoDesemp_214\", "
     "TO_CHAR(NVL(P.TIPO_PAGAMENTO, 0)) AS \"indPag_190\", "
     "CASE WHEN :NT_2021_001 = 1 THEN P.CHAVE_PIX END AS \"PIX_215\", P.CODIGO_BANCO AS \"codBanco_191\", "
     "P.CODIGO_AGENCIA AS \"codAgencia_192\", "
     "CASE WHEN NOT (:NT_2021_001 = 1 AND TRIM(P.CHAVE_PIX) IS NOT NULL) THEN P.CNPJ_IPEF END AS \"CNPJIPEF_193\", "
     "CASE WHEN :NT_2021_002 = 1 AND P.TIPO_PAGAMENTO = 1 AND P.VALOR_ADIANTAMENTO IS NOT NULL THEN "
     "TO_CHAR(P.VALOR_ADIANTAMENTO, 'FM9999999999990.00') END AS \"vAdiant_216\", "
     "CASE WHEN :NT_2022_001 = 1 AND NVL(P.ANTECIPA_ADIANTAMENTO, 0) > 0 THEN TO_CHAR(P.ANTECIPA_ADIANTAMENTO) END "
     "AS \"indAntecipaAdiant_217\", CASE WHEN :NT_2022_001 = 1 THEN TO_CHAR(NVL(P.TIPO_ANTECIPACAO, 0)) END AS "
     "\"tpAntecip_218\", P.ID_MDFE_PAGAMENTO_FRETE FROM TARVO_FIS.MDFE_PAGAMENTO_FRETE P "
     "LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE WHERE P.ID_MDFE = :ID_MDFE "
     "ORDER BY P.ID_MDFE_PAGAMENTO_FRETE",
     nullptr},
    {"incluirComp", "salvarComp",
     "SELECT LPAD(TO_CHAR(C.TIPO_COMPONENTE), 2, '0') AS \"tpComp_194\", TO_CHAR(NVL(C.VALOR, 0), "
     "'FM9999999999990.00') AS \"vComp_195\", SUBSTR(NVL(C.DESCRICAO, T.DESCRICAO), 1, 60) AS \"xComp_196\", "
     "C.ID_MDFE_COMPONENTES_PAG_FRETE FROM TARVO_FIS.MDFE_COMPONENTES_PAG_FRETE C "
     "JOIN TARVO_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = C.ID_MDFE_PAGAMENTO_FRETE "
     "LEFT JOIN TARVO_FIS.V_TIPO_COMPONENTE_FRETE T ON T.CODIGO = C.TIPO_COMPONENTE WHERE P.ID_MDFE = :ID_MDFE "
     "ORDER BY C.ID_MDFE_COMPONENTES_PAG_FRETE",
     nullptr},
    // Instalments are numbered by due date across the manifest's payments in instalments.
    {"incluirinfPrazo", "salvarinfPrazo",
     "SELECT LPAD(TO_CHAR((SELECT COUNT(*) FROM TARVO_FIS.MDFE_PAGAMENTO_PRAZO Z2 JOIN TARVO_FIS.MDFE_PAGAMENTO_FRETE "
     "P2 ON P2.ID_MDFE_PAGAMENTO_FRETE = Z2.ID_MDFE_PAGAMENTO_FRETE WHERE P2.ID_MDFE = P.ID_MDFE AND "
     "P2.TIPO_PAGAMENTO = 1 AND (Z2.DATA_VENCIMENTO < Z.DATA_VENCIMENTO OR (Z2.DATA_VENCIMENTO = Z.DATA_VENCIMENTO "
     "AND Z2.ID_MDFE_PAGAMENTO_PRAZO <= Z.ID_MDFE_PAGAMENTO_PRAZO)))), 3, '0') AS \"nParcela_197\", "
     "TO_CHAR(Z.DATA_VENCIMENTO, 'YYYY-MM-DD') AS \"dVenc_198\", TO_CHAR(NVL(Z.VALOR, 0), 'FM9999999999990.00') AS "
     "\"vParcela_199\", Z.ID_MDFE_PAGAMENTO_PRAZO FROM TARVO_FIS.MDFE_PAGAMENTO_PRAZO Z "
     "JOIN TARVO_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = Z.ID_MDFE_PAGAMENTO_FRETE "
     "WHERE P.ID_MDFE = :ID_MDFE AND P.TIPO_PAGAMENTO = 1 ORDER BY Z.DATA_VENCIMENTO, Z.ID_MDFE_PAGAMENTO_PRAZO",
     nullptr},
    };
    // An instalment's number is the count of instalments due earlier, plus those due the same day
    // with an equal or lower id, itself included. With due days 10 (id 7), 10 (id 8) and 20 (id 3)
    // the counts are 1, 2 and 3, written as 001, 002 and 003. The tie on the id keeps numbers from
    // repeating, and the ORDER BY uses the same two columns so that blocks appear in number order.
    return secoes;
}

} // namespace

// Takes no part in building the text itself: the caller gets the gates here and hands them to
// gerarTX2MDFe.
PortasMDFe portasMDFe(int idMDFe, const QString& rotuloAmbiente)
{
    // The braces fill the struct by position, so these three calls must follow the order of its
    // fields; reordering either side alone would switch the wrong field groups without a compile
    // error.
    return {notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, idMDFe, rotuloAmbiente),
            notaTecnicaVigente(QStringLiteral("2021.002"), 1.02, idMDFe, rotuloAmbiente),
            notaTecnicaVigente(QStringLiteral("2022.001"), 1, idMDFe, rotuloAmbiente)};
}

// Appends to the caller's list. A section without rows adds nothing, not even its opening and
// closing commands, so optional groups simply stay out.
void escreverSecoesMDFe(QStringList& texto, int idMDFe, const PortasMDFe& portas)
{
    for (const SecaoMDFe& secao : secoesMDFe()) {
        // A fresh query per section, so no parameter or open cursor carries over from the one
        // before.
        db::Query q;
        q.SQL = secao.sql;
        abreComPortas(q, idMDFe, portas);
        for (; !q.Eof(); q.Next()) {
            texto << QString::fromLatin1(secao.abre);
            adicionarCamposTX2(texto, q);
            // Inner blocks go after the row's own fields and before its closing command. A
            // municipality with two NF-e gives incluirinfMunDescarga, its fields, two
            // incluirinfNFe to salvarinfNFe blocks, then salvarinfMunDescarga.
            if (secao.dentro)
                secao.dentro(texto, q, idMDFe);
            texto << QString::fromLatin1(secao.fecha);
        }
    }
}

} // namespace edoc
