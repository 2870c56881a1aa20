// The header of a CT-e's TX2 text (its one "CTe" section over TARVO_FIS.V_CTE and the company's
// e-document parameters, in three branches by layout version) and the build of the whole block.
#include "edoc/CTeTX2.h"
#include "edoc/EmailTX2.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <cstring>

namespace edoc {

namespace {

// A header column: the branches that fill it ('A' versions before "3.00", 'T' "3.00", 'Q'
// "4.00") and its expression there; the other branches leave it null. A column filled apart by
// branch has one entry per form, in column order.
struct ColunaCTe
{
    const char* alias;
    const char* ramos;
    const char* expressao;
};

// Every column of the header in the layout's order, the CT-e's id (the key) last. Columns with
// no branch are not read from the database yet and go out null.
const ColunaCTe kColunasCTe[] = {
    {"versao_2", "A", R"('2.00')"},
    {"versao_2", "TQ", R"(V.VERSAO_MODAL)"},
    {"id_3", "ATQ", R"('CTe' || V.CHAVE_ACESSO)"},
    {"cUF_5", "ATQ", R"(SUBSTR(V.CHAVE_ACESSO, 1, 2))"},
    {"cCT_6", "ATQ", R"(SUBSTR(V.CHAVE_ACESSO, 36, 8))"},
    {"CFOP_7", "", nullptr},
    {"natOp_8", "", nullptr},
    {"forpag_9", "", nullptr},
    {"mod_10", "ATQ", R"('57')"},
    {"serie_11", "ATQ", R"(TO_CHAR(TO_NUMBER(SUBSTR(V.CHAVE_ACESSO, 23, 3))))"},
    {"nCT_12", "ATQ", R"(TO_CHAR(V.NUMERO_CTE))"},
    {"dhEmi_13", "", nullptr},
    {"tpImp_14", "", nullptr},
    {"tpEmis_15", "ATQ", R"(SUBSTR(V.CHAVE_ACESSO, 35, 1))"},
    {"cDV_16", "ATQ", R"(SUBSTR(V.CHAVE_ACESSO, 44, 1))"},
    {"tpAmb_17", "ATQ", R"(TO_CHAR(V.TIPO_AMBIENTE))"},
    {"tpCTE_18", "ATQ", R"(TO_CHAR(V.TIPO_CTE))"},
    {"chCTE_1414", "T", R"(CASE WHEN V.TIPO_CTE = 1 THEN V.CHAVE_CTE_COMPLEMENTADO END)"},
    {"procEmi_19", "", nullptr},
    {"verProc_20", "", nullptr},
    {"RefCTE_21", "", nullptr},
    {"cMunEnv_672", "", nullptr},
    {"xMunEnv_673", "", nullptr},
    {"UFEnv_674", "", nullptr},
    {"modal_25", "", nullptr},
    {"tpServ_26", "ATQ", R"(TO_CHAR(V.TIPO_SERVICO))"},
    {"cMunIni_27", "", nullptr},
    {"xMunIni_28", "", nullptr},
    {"UFini_29", "", nullptr},
    {"cMunFim_30", "", nullptr},
    {"xMunFim_31", "", nullptr},
    {"UFFim_32", "", nullptr},
    {"retira_33", "", nullptr},
    {"indIEToma_1406", "", nullptr},
    {"toma_36", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL IN (0, 1, 2, 3) THEN TO_CHAR(V.TOMADOR_PAPEL) END)"},
    {"toma_38", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN '4' END)"},
    {"cnpj_39", "", nullptr},
    {"cpf_40", "", nullptr},
    {"IE_41", "", nullptr},
    {"xNome_42", "", nullptr},
    {"xFant_43", "", nullptr},
    {"fone_44", "", nullptr},
    {"xlgr_46", "", nullptr},
    {"nro_47", "", nullptr},
    {"xcpl_48", "", nullptr},
    {"xBairro_49", "", nullptr},
    {"cMun_50", "", nullptr},
    {"xMun_51", "", nullptr},
    {"cep_52", "", nullptr},
    {"uf_53", "", nullptr},
    {"cPais_54", "", nullptr},
    {"xPais_55", "", nullptr},
    {"Email_601", "", nullptr},
    {"dhCont_602", "", nullptr},
    {"xJust_603", "", nullptr},
    {"xObs_87", "", nullptr},
    {"cnpj_95", "", nullptr},
    {"ie_96", "", nullptr},
    {"xNome_97", "", nullptr},
    {"xFant_98", "", nullptr},
    {"xLgr_100", "", nullptr},
    {"nro_101", "", nullptr},
    {"xCpl_102", "", nullptr},
    {"xBairro_103", "", nullptr},
    {"cMun_104", "", nullptr},
    {"xMun_105", "", nullptr},
    {"cep_106", "", nullptr},
    {"uf_107", "", nullptr},
    {"fone_110", "", nullptr},
    {"CRT_1573", "", nullptr},
    {"cnpj_112", "", nullptr},
    {"cpf_113", "", nullptr},
    {"ie_114", "", nullptr},
    {"xNome_115", "", nullptr},
    {"xFant_116", "", nullptr},
    {"fone_117", "", nullptr},
    {"xLgr_119", "", nullptr},
    {"nro_120", "", nullptr},
    {"xCpl_121", "", nullptr},
    {"xBairro_122", "", nullptr},
    {"cMun_123", "", nullptr},
    {"xMun_124", "", nullptr},
    {"cep_125", "", nullptr},
    {"uf_126", "", nullptr},
    {"cPais_127", "", nullptr},
    {"xPais_128", "", nullptr},
    {"email_604", "", nullptr},
    {"cnpj_165", "", nullptr},
    {"cpf_166", "", nullptr},
    {"ie_167", "", nullptr},
    {"xNome_168", "", nullptr},
    {"fone_169", "", nullptr},
    {"xLgr_171", "", nullptr},
    {"nro_172", "", nullptr},
    {"xCpl_173", "", nullptr},
    {"xBairro_174", "", nullptr},
    {"cMun_175", "", nullptr},
    {"xMun_176", "", nullptr},
    {"CEP_177", "", nullptr},
    {"UF_178", "", nullptr},
    {"cpais_179", "", nullptr},
    {"xPais_180", "", nullptr},
    {"cnpj_182", "", nullptr},
    {"cpf_183", "", nullptr},
    {"ie_184", "", nullptr},
    {"xNome_185", "", nullptr},
    {"fone_186", "", nullptr},
    {"xLgr_188", "", nullptr},
    {"nro_189", "", nullptr},
    {"xCpl_190", "", nullptr},
    {"xBairro_191", "", nullptr},
    {"cMun_192", "", nullptr},
    {"xMun_193", "", nullptr},
    {"CEP_194", "", nullptr},
    {"UF_195", "", nullptr},
    {"cpais_196", "", nullptr},
    {"xPais_197", "", nullptr},
    {"cnpj_199", "", nullptr},
    {"cpf_200", "", nullptr},
    {"ie_201", "", nullptr},
    {"xNome_202", "", nullptr},
    {"fone_203", "", nullptr},
    {"isuf_204", "", nullptr},
    {"xLgr_206", "", nullptr},
    {"nro_207", "", nullptr},
    {"xCpl_208", "", nullptr},
    {"xBairro_209", "", nullptr},
    {"cMun_210", "", nullptr},
    {"xMun_211", "", nullptr},
    {"cep_212", "", nullptr},
    {"uf_213", "", nullptr},
    {"cPais_214", "", nullptr},
    {"xPais_215", "", nullptr},
    {"email_608", "", nullptr},
    {"cnpj_217", "", nullptr},
    {"xNome_219", "", nullptr},
    {"xLgr_220", "", nullptr},
    {"nro_221", "", nullptr},
    {"xBairro_223", "", nullptr},
    {"cMun_224", "", nullptr},
    {"xMun_225", "", nullptr},
    {"uf_226", "", nullptr},
    {"vTPrest_228", "", nullptr},
    {"vRec_229", "", nullptr},
    {"cst_609", "", nullptr},
    {"vBC_610", "", nullptr},
    {"pICMS_611", "", nullptr},
    {"vICMS_612", "", nullptr},
    {"cst_613", "", nullptr},
    {"pRedBC_614", "", nullptr},
    {"vBC_615", "", nullptr},
    {"pICMS_616", "", nullptr},
    {"vICMS_617", "", nullptr},
    {"vICMSDeson_522", "", nullptr},
    {"cBenef_523", "", nullptr},
    {"cst_618", "", nullptr},
    {"vICMSDeson_524", "", nullptr},
    {"cBenef_525", "", nullptr},
    {"cst_619", "", nullptr},
    {"vBCSTRet_620", "", nullptr},
    {"vICMSSTRet_621", "", nullptr},
    {"pICMSSTRet_622", "", nullptr},
    {"vICMSDeson_526", "", nullptr},
    {"cBenef_527", "", nullptr},
    {"cst_624", "", nullptr},
    {"pRedBC_625", "", nullptr},
    {"vBC_626", "", nullptr},
    {"pICMS_627", "", nullptr},
    {"vICMS_628", "", nullptr},
    {"vICMSDeson_528", "", nullptr},
    {"cBenef_529", "", nullptr},
    {"cst_630", "", nullptr},
    {"pRedBCOutraUF_631", "", nullptr},
    {"vBCOutraUF_632", "", nullptr},
    {"pICMSOutraUF_633", "", nullptr},
    {"vICMSOutraUF_634", "", nullptr},
    {"vICMSDeson_530", "", nullptr},
    {"cBenef_531", "", nullptr},
    {"indSN_635", "", nullptr},
    {"infAdFisco_267", "", nullptr},
    {"vCarga_671", "", nullptr},
    {"proPred_271", "", nullptr},
    {"versaoModal_636", "", nullptr},
    {"nfat_637", "", nullptr},
    {"vOrig_638", "", nullptr},
    {"vDesc_639", "", nullptr},
    {"vLiq_640", "", nullptr},
    {"chcte_452", "", nullptr},
    {"indAlteraToma_1412", "", nullptr},
    {"refNFe_454", "", nullptr},
    {"refCTe_463", "", nullptr},
    {"cnpj_456", "", nullptr},
    {"mod_457", "", nullptr},
    {"serie_458", "", nullptr},
    {"nro_460", "", nullptr},
    {"valor_461", "", nullptr},
    {"dEmi_462", "", nullptr},
    {"refCTeAnu_465", "", nullptr},
    {"chCTe_509", "", nullptr},
    {"dEmi_510", "", nullptr},
    {"rntrc_305", "", nullptr},
    {"dPrev_306", "", nullptr},
    {"lota_307", "", nullptr},
    {"CIOT_1001", "", nullptr},
    {"xNome_354", "", nullptr},
    {"cpf_355", "", nullptr},
    {"chave_467", "", nullptr},
    {"vBCUFFim_676", "", nullptr},
    {"pICMSUFFim_677", "", nullptr},
    {"pICMSInter_678", "", nullptr},
    {"pICMSInterPart_679", "", nullptr},
    {"vICMSUFFim_680", "", nullptr},
    {"vICMSUFIni_681", "", nullptr},
    {"pFCPUFFim_682", "", nullptr},
    {"vFCPUFFim_683", "", nullptr},
    {"CNPJ_471", "ATQ", R"(TARVO.SO_NUMERO(P.CNPJ_RESP_TECNICO))"},
    {"xContato_472", "ATQ", R"(TRIM(P.NOME_RESP_TECNICO))"},
    {"email_473", "ATQ", R"(TRIM(P.EMAIL_RESP_TECNICO))"},
    {"fone_474", "ATQ", R"(TARVO.SO_NUMERO(P.FONE_RESP_TECNICO))"},
    {"idCSRT_475", "ATQ", R"(CASE WHEN P.ENVIA_HASH_RESP_TECNICO = 1 THEN P.ID_CSRT_RESP_TECNICO END)"},
    {"hashCSRT_476", "ATQ", R"(CASE WHEN P.ENVIA_HASH_RESP_TECNICO = 1 THEN :hashCSRT END)"},
    {"id_cte", "ATQ", R"(V.ID_CTE)"},
};

QString ramo(char letra, const char* filtro)
{
    QStringList colunas;
    const char* anterior = nullptr;
    for (const ColunaCTe& c : kColunasCTe) {
        if (anterior && std::strcmp(anterior, c.alias) == 0) {
            if (std::strchr(c.ramos, letra))
                colunas.back() = QStringLiteral("%1 AS \"%2\"").arg(QString::fromUtf8(c.expressao),
                                                                        QString::fromLatin1(c.alias));
            continue;
        }
        anterior = c.alias;
        const bool preenche = c.expressao && std::strchr(c.ramos, letra);
        colunas << QStringLiteral("%1 AS \"%2\"").arg(preenche ? QString::fromUtf8(c.expressao) : QStringLiteral("NULL"),
                                                        QString::fromLatin1(c.alias));
    }
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM TARVO_FIS.V_CTE V\n  JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
                          " WHERE V.ID_CTE = :id_cte AND ") +
           QString::fromLatin1(filtro);
}

} // namespace

const QString& sqlTagsCTe()
{
    static const QString sql = ramo('A', "NVL(V.VERSAO_MODAL, '0') NOT IN ('3.00', '4.00')") +
                               QStringLiteral("\nUNION ALL\n") + ramo('T', "V.VERSAO_MODAL = '3.00'") +
                               QStringLiteral("\nUNION ALL\n") + ramo('Q', "V.VERSAO_MODAL = '4.00'");
    return sql;
}

QVariantMap cabecalhoCTe(int idCte, const QVariant& hash)
{
    db::Query q;
    q.SQL = sqlTagsCTe();
    q.ParamByName(QStringLiteral("id_cte"))->AsFloat = idCte;
    q.ParamByName(QStringLiteral("hashCSRT"))->Value = hash;
    q.Open();
    QVariantMap linha;
    if (q.Eof())
        return linha;
    for (int i = 0; i < q.FieldCount(); ++i)
        linha.insert(q.Fields(i)->FieldName(), q.Fields(i)->Value());
    return linha;
}

QVariant hashCSRTCTe(int idCte)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT C.CHAVE_ACESSO, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA FROM TARVO_FIS.CTE C "
                           "LEFT JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                           "WHERE C.ID_CTE = :id_cte");
    q.ParamByName(QStringLiteral("id_cte"))->AsFloat = idCte;
    q.Open();
    if (q.Eof())
        return {};
    // The hash belongs to this CT-e's own key.
    return hashCSRT(q.FieldByName(QStringLiteral("ENVIA"))->AsInteger() == 1,
                    q.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString());
}

void gerarTX2CTe(TCTe& cte, const LogNFe& log)
{
    const QVariant hash = hashCSRTCTe(cte.id_cte);
    db::Query cabecalho;
    cabecalho.SQL = sqlTagsCTe();
    cabecalho.ParamByName(QStringLiteral("id_cte"))->AsFloat = cte.id_cte;
    cabecalho.ParamByName(QStringLiteral("hashCSRT"))->Value = hash;
    cabecalho.Open();
    const QString chave =
        cabecalho.Eof() ? QString() : cabecalho.FieldByName(QStringLiteral("id_3"))->AsString().mid(3, 44).trimmed();
    if (chave.isEmpty())
        throw platform::Exception(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    cte.chave_acesso = chave;
    QStringList texto{QStringLiteral("incluirCTe")};
    adicionarCamposTX2(texto, cabecalho);
    texto << QStringLiteral("salvarCTe");
    cabecalho.Close();
    escreverSecoesCTe(texto, cte.id_cte);
    incluiEmailTx2CTe(texto, cte.id_cte, log);
    cte.CTe = texto;
    gravarTX2CTe(cte);
}

} // namespace edoc
