// The sections of a manifest's TX2 text after its header, each over the rows of its own table,
// in the order the layout lists them, and the technical-note gates they read.
#include "edoc/MDFeTX2.h"
#include "edoc/TextoTX2.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace edoc {

namespace {

// A section: its commands' name (written after "incluir" / "salvar" as it stands, the upper-case
// ones in full) and its statement over :ID_MDFE, the row's key last; `dentro` writes the inner
// blocks of each row before its closing command.
struct SecaoMDFe
{
    const char* abre;
    const char* fecha;
    const char* sql;
    void (*dentro)(QStringList& texto, const db::Query& linha, const PortasMDFe& portas);
};

void abreComPortas(db::Query& q, int idMDFe, const PortasMDFe& portas)
{
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = idMDFe;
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
void averbacoes(QStringList& texto, const db::Query& seguro, const PortasMDFe&)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT TRIM(NUMERO_AVERBACAO) AS \"nAver_159\", ID_MDFE_SEGURO_AVERBACAO "
                           "FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO = :ID_MDFE_SEGURO "
                           "AND TRIM(NUMERO_AVERBACAO) IS NOT NULL ORDER BY ID_MDFE_SEGURO_AVERBACAO");
    q.ParamByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat =
        seguro.FieldByName(QStringLiteral("ID_MDFE_SEGURO"))->AsFloat();
    q.Open();
    for (; !q.Eof(); q.Next()) {
        texto << QStringLiteral("INCLUIRNAVER");
        adicionarCamposTX2(texto, q);
        texto << QStringLiteral("SALVARNAVER");
    }
}

const SecaoMDFe kSecoes[] = {
    {"incluirinfMunCarrega", "salvarinfMunCarrega",
     "SELECT LPAD(TO_CHAR(CODIGO_MUNICIPIO), 7, '0') AS \"cMunCarrega_21\", SUBSTR(MAX(NOME_MUNICIPIO), 1, 60) AS "
     "\"xMunCarrega_22\", CODIGO_MUNICIPIO FROM TARVO_FIS.MDFE_LOCAL_CARREGAMENTO WHERE ID_MDFE = :ID_MDFE "
     "GROUP BY CODIGO_MUNICIPIO ORDER BY CODIGO_MUNICIPIO",
     nullptr},
    {"incluirinfPercurso", "salvarinfPercurso",
     "SELECT UF AS \"UFPer_24\", ID_MDFE_UF_PERCURSO FROM TARVO_FIS.MDFE_UF_PERCURSO WHERE ID_MDFE = :ID_MDFE "
     "ORDER BY ID_MDFE_UF_PERCURSO",
     nullptr},
    {"incluirlacres", "salvarlacres",
     "SELECT NUMERO_LACRE AS \"nLacre_77\", ID_MDFE_LACRE FROM TARVO_FIS.MDFE_LACRE WHERE ID_MDFE = :ID_MDFE "
     "ORDER BY ID_MDFE_LACRE",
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
};

} // namespace

PortasMDFe portasMDFe(int idMDFe, const QString& rotuloAmbiente)
{
    return {notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, idMDFe, rotuloAmbiente),
            notaTecnicaVigente(QStringLiteral("2021.002"), 1.02, idMDFe, rotuloAmbiente),
            notaTecnicaVigente(QStringLiteral("2022.001"), 1, idMDFe, rotuloAmbiente)};
}

void escreverSecoesMDFe(QStringList& texto, int idMDFe, const PortasMDFe& portas)
{
    for (const SecaoMDFe& secao : kSecoes) {
        db::Query q;
        q.SQL = QString::fromUtf8(secao.sql);
        abreComPortas(q, idMDFe, portas);
        for (; !q.Eof(); q.Next()) {
            texto << QString::fromLatin1(secao.abre);
            adicionarCamposTX2(texto, q);
            if (secao.dentro)
                secao.dentro(texto, q, portas);
            texto << QString::fromLatin1(secao.fecha);
        }
    }
}

} // namespace edoc
