// The header of a CT-e's TX2 text (its one "CTe" section over TARVO_FIS.V_CTE and the company's
// e-document parameters, in three branches by layout version) and the build of the whole block.
#include "edoc/CTeTX2.h"
#include "edoc/EmailTX2.h"
#include "edoc/NFeTX2Sql.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace edoc {

namespace {

// A header column: the branches that fill it ('A' versions before "3.00", 'T' "3.00", 'Q'
// "4.00") and its expression there; the other branches leave it null, as does an empty
// expression. A column filled apart by branch has one entry per form, in column order.
struct ColunaCTe
{
    QString alias;
    QString ramos;
    QString expressao;
};

using Colunas = std::vector<ColunaCTe>;

const QString kHomologacao = QStringLiteral("'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'");
const QString kEmHomologacao = QStringLiteral("NVL(V.TIPO_AMBIENTE, 2) <> 1");
const QString kNormalOuSubstituto = QStringLiteral("V.TIPO_CTE IN (0, 3)");
const QString kContingencia = QStringLiteral("SUBSTR(V.CHAVE_ACESSO, 35, 1) <> '1'");

QString quando(const QString& condicao, const QString& expressao)
{
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condicao, expressao);
}

QString digitos(const QString& coluna)
{
    return QStringLiteral("TARVO.SO_NUMERO(%1)").arg(coluna);
}

QString valor(const QString& coluna)
{
    return QStringLiteral("TO_CHAR(NVL(%1, 0), 'FM9999999999990.00')").arg(coluna);
}

QString data(const QString& coluna)
{
    return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD')").arg(coluna);
}

// Date and time; from "3.00" on with the issuer's UTC offset.
QString dataHora(const QString& coluna, bool comFuso)
{
    return quando(
        coluna + QStringLiteral(" IS NOT NULL"),
        comFuso
            ? dataHoraNFe(coluna)
            : QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD') || 'T' || TO_CHAR(%1, 'HH24:MI:SS')").arg(coluna));
}

// What one address column of a party reads from the view's columns of that party. Nenhum: the
// registers keep no such field (address complement, a party's trade name, SUFRAMA) and the
// optional column goes null.
enum class Dado {
    Cnpj,
    Cpf,
    Documento,
    Ie,
    Nome,
    Fantasia,
    Fone,
    Lgr,
    Nro,
    Bairro,
    CMun,
    XMun,
    Cep,
    Uf,
    CPais,
    XPais,
    Email,
    Nenhum
};

QString dadoDaParte(Dado dado, const QString& parte)
{
    const auto c = [&parte](const char* coluna) {
        return QStringLiteral("V.%1_%2").arg(parte, QLatin1String(coluna));
    };
    const QString documento = digitos(c("CPF_CNPJ"));
    switch (dado) {
    case Dado::Cnpj:
        return quando(QStringLiteral("LENGTH(%1) = 14").arg(documento), documento);
    case Dado::Cpf:
        return quando(QStringLiteral("LENGTH(%1) = 11").arg(documento), documento);
    case Dado::Documento:
        return documento;
    case Dado::Ie:
        return QStringLiteral("CASE WHEN UPPER(TRIM(%1)) = 'ISENTO' THEN 'ISENTO' ELSE %2 END")
            .arg(c("IE"), digitos(c("IE")));
    case Dado::Nome:
        return c("NOME");
    case Dado::Fantasia:
        return c("FANTASIA");
    case Dado::Fone:
        return digitos(c("FONE"));
    case Dado::Lgr:
        return c("ENDERECO");
    case Dado::Nro:
        return QStringLiteral("NVL(TRIM(%1), 'S/N')").arg(c("NUMERO")); // the number is required
    case Dado::Bairro:
        return c("BAIRRO");
    case Dado::CMun:
        return QStringLiteral("TO_CHAR(%1)").arg(c("CMUN"));
    case Dado::XMun:
        return c("XMUN");
    case Dado::Cep:
        return digitos(c("CEP"));
    case Dado::Uf:
        return c("UF");
    case Dado::CPais:
        return QStringLiteral("TO_CHAR(%1)").arg(c("CPAIS"));
    case Dado::XPais:
        return c("XPAIS");
    case Dado::Email:
        return c("EMAIL");
    case Dado::Nenhum:
        break;
    }
    return {};
}

struct CampoParte
{
    const char* alias;
    Dado dado;
};

// How a party's name goes out: as it stands, or (emitter and the four parties of the freight)
// in homologation as the authority's text up to "3.00" and the sender's name in "4.00".
enum class NomeParte { Proprio, Homologacao };

// The address columns of one party (its view columns prefixed with `parte`), each only when
// `condicao` holds, in the branches `ramos`.
void parte(Colunas& colunas, const QString& parte, const QString& condicao, NomeParte regraNome,
           std::initializer_list<CampoParte> campos, const QString& ramos = QStringLiteral("ATQ"))
{
    const auto com = [&condicao](const QString& expressao) {
        return condicao.isEmpty() || expressao.isEmpty() ? expressao : quando(condicao, expressao);
    };
    for (const CampoParte& campo : campos) {
        const QString alias = QString::fromLatin1(campo.alias);
        const QString expressao = dadoDaParte(campo.dado, parte);
        if (campo.dado != Dado::Nome || regraNome == NomeParte::Proprio) {
            colunas.push_back({alias, ramos, com(expressao)});
            continue;
        }
        colunas.push_back({alias, QStringLiteral("AT"),
                           com(QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                                   .arg(kEmHomologacao, kHomologacao, expressao))});
        colunas.push_back(
            {alias, QStringLiteral("Q"),
             com(parte == QLatin1String("REM") ? expressao
                                               : QStringLiteral("CASE WHEN %1 THEN V.REM_NOME ELSE %2 END")
                                                     .arg(kEmHomologacao, expressao))});
    }
}

// The ICMS columns of one CST group: its condition on the CT-e and, per column, the branches
// and the view column (the CST and the benefit code as they stand, the rest as amounts).
struct CampoIcms
{
    const char* alias;
    const char* ramos;
    const char* coluna;
};

void grupoIcms(Colunas& colunas, const QString& condicao, std::initializer_list<CampoIcms> campos)
{
    const QString grupo = QStringLiteral("NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND ") + condicao;
    for (const auto& [alias, ramos, coluna] : campos) {
        const QString c = QString::fromLatin1(coluna);
        const bool texto = c.startsWith(QLatin1Char('\'')) || c == QLatin1String("V.CST_ICMS") ||
                           c == QLatin1String("V.CODIGO_BENEFICIO");
        const QString expressao = texto ? c : valor(c);
        QString condicaoColuna = grupo;
        // The relieved ICMS goes only when there is some.
        if (c == QLatin1String("V.VALOR_ICMS_DESONERADO"))
            condicaoColuna += QStringLiteral(" AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0");
        colunas.push_back(
            {QString::fromLatin1(alias), QString::fromLatin1(ramos), quando(condicaoColuna, expressao)});
    }
}

// Every column of the header in the layout's order, the CT-e's id (the key) last.
Colunas colunasCTe()
{
    Colunas c;
    const auto col = [&c](const char* alias, const char* ramos, const QString& expressao = {}) {
        c.push_back({QString::fromLatin1(alias), QString::fromLatin1(ramos), expressao});
    };
    const auto q = [](const char* sql) { return QString::fromUtf8(sql); };
    col("versao_2", "A", q("'2.00'"));
    col("versao_2", "TQ", q("V.VERSAO_MODAL"));
    col("id_3", "ATQ", q("'CTe' || V.CHAVE_ACESSO"));
    col("cUF_5", "ATQ", q("SUBSTR(V.CHAVE_ACESSO, 1, 2)"));
    col("cCT_6", "ATQ", q("SUBSTR(V.CHAVE_ACESSO, 36, 8)"));
    col("CFOP_7", "ATQ", q("TO_CHAR(V.CFOP)"));
    col("natOp_8", "ATQ", q("TRIM(V.NATUREZA_OPERACAO)"));
    col("forpag_9", "A", q("TO_CHAR(V.FORMA_PAGAMENTO)"));
    col("mod_10", "ATQ", q("'57'"));
    col("serie_11", "ATQ", q("TO_CHAR(TO_NUMBER(SUBSTR(V.CHAVE_ACESSO, 23, 3)))"));
    col("nCT_12", "ATQ", q("TO_CHAR(V.NUMERO_CTE)"));
    col("dhEmi_13", "A", dataHora(q("V.DATA_EMISSAO"), false));
    col("dhEmi_13", "TQ", dataHora(q("V.DATA_EMISSAO"), true));
    col("tpImp_14", "ATQ", q("'1'"));
    col("tpEmis_15", "ATQ", q("SUBSTR(V.CHAVE_ACESSO, 35, 1)"));
    col("cDV_16", "ATQ", q("SUBSTR(V.CHAVE_ACESSO, 44, 1)"));
    col("tpAmb_17", "ATQ", q("TO_CHAR(V.TIPO_AMBIENTE)"));
    col("tpCTE_18", "ATQ", q("TO_CHAR(V.TIPO_CTE)"));
    col("chCTE_1414", "T", q("CASE WHEN V.TIPO_CTE = 1 THEN V.CHAVE_CTE_COMPLEMENTADO END"));
    col("procEmi_19", "ATQ", q("'0'"));
    col("verProc_20", "ATQ", q("TRIM(P.VERSAO_PROCESSO_EMISSAO_CTE)"));
    col("RefCTE_21", "A", q("V.CHAVE_CTE_REFERENCIADO"));
    col("cMunEnv_672", "ATQ", q("TO_CHAR(V.EMP_CMUN)"));
    col("xMunEnv_673", "ATQ", q("V.EMP_XMUN"));
    col("UFEnv_674", "ATQ", q("V.EMP_UF"));
    col("modal_25", "ATQ", q("'01'"));
    col("tpServ_26", "ATQ", q("TO_CHAR(V.TIPO_SERVICO)"));
    col("cMunIni_27", "ATQ", q("TO_CHAR(V.INI_CMUN)"));
    col("xMunIni_28", "ATQ", q("V.INI_XMUN"));
    col("UFini_29", "ATQ", q("V.UF_INICIO"));
    col("cMunFim_30", "ATQ", q("TO_CHAR(V.FIM_CMUN)"));
    col("xMunFim_31", "ATQ", q("V.FIM_XMUN"));
    col("UFFim_32", "ATQ", q("V.UF_FIM"));
    col("retira_33", "ATQ", q("TO_CHAR(NVL(V.RETIRA, 1))"));
    col("indIEToma_1406", "TQ",
        q("CASE WHEN DECODE(V.TOMADOR_PAPEL, 0, V.REM_NAO_CONTRIBUINTE, 1, V.EXP_NAO_CONTRIBUINTE, 2, "
          "V.REC_NAO_CONTRIBUINTE, 3, V.DEST_NAO_CONTRIBUINTE, 4, V.TOM_NAO_CONTRIBUINTE) = 1 THEN '9' "
          "WHEN UPPER(TRIM(DECODE(V.TOMADOR_PAPEL, 0, V.REM_IE, 1, V.EXP_IE, 2, V.REC_IE, 3, V.DEST_IE, 4, "
          "V.TOM_IE))) = 'ISENTO' THEN '2' ELSE '1' END"));
    col("toma_36", "ATQ", q("CASE WHEN V.TOMADOR_PAPEL IN (0, 1, 2, 3) THEN TO_CHAR(V.TOMADOR_PAPEL) END"));
    col("toma_38", "ATQ", q("CASE WHEN V.TOMADOR_PAPEL = 4 THEN '4' END"));
    parte(c, q("TOM"), q("V.TOMADOR_PAPEL = 4"), NomeParte::Proprio,
          {{"cnpj_39", Dado::Cnpj},
           {"cpf_40", Dado::Cpf},
           {"IE_41", Dado::Ie},
           {"xNome_42", Dado::Nome},
           {"xFant_43", Dado::Nenhum},
           {"fone_44", Dado::Fone},
           {"xlgr_46", Dado::Lgr},
           {"nro_47", Dado::Nro},
           {"xcpl_48", Dado::Nenhum},
           {"xBairro_49", Dado::Bairro},
           {"cMun_50", Dado::CMun},
           {"xMun_51", Dado::XMun},
           {"cep_52", Dado::Cep},
           {"uf_53", Dado::Uf},
           {"cPais_54", Dado::CPais},
           {"xPais_55", Dado::XPais},
           {"Email_601", Dado::Email}});
    col("dhCont_602", "A", quando(kContingencia, dataHora(q("V.DATA_CONTINGENCIA"), false)));
    col("dhCont_602", "TQ", quando(kContingencia, dataHora(q("V.DATA_CONTINGENCIA"), true)));
    col("xJust_603", "ATQ", quando(kContingencia, q("TRIM(V.JUSTIFICATIVA_CONTINGENCIA)")));
    col("xObs_87", "ATQ", q("TRIM(V.OBSERVACOES_GERAIS)"));
    parte(c, q("EMP"), {}, NomeParte::Homologacao,
          {{"cnpj_95", Dado::Documento},
           {"ie_96", Dado::Ie},
           {"xNome_97", Dado::Nome},
           {"xFant_98", Dado::Fantasia},
           {"xLgr_100", Dado::Lgr},
           {"nro_101", Dado::Nro},
           {"xCpl_102", Dado::Nenhum},
           {"xBairro_103", Dado::Bairro},
           {"cMun_104", Dado::CMun},
           {"xMun_105", Dado::XMun},
           {"cep_106", Dado::Cep},
           {"uf_107", Dado::Uf},
           {"fone_110", Dado::Fone}});
    col("CRT_1573", "Q", q("TO_CHAR(NVL(V.EMP_REGIME, 3))"));
    parte(c, q("REM"), {}, NomeParte::Homologacao,
          {{"cnpj_112", Dado::Cnpj},
           {"cpf_113", Dado::Cpf},
           {"ie_114", Dado::Ie},
           {"xNome_115", Dado::Nome},
           {"xFant_116", Dado::Nenhum},
           {"fone_117", Dado::Fone},
           {"xLgr_119", Dado::Lgr},
           {"nro_120", Dado::Nro},
           {"xCpl_121", Dado::Nenhum},
           {"xBairro_122", Dado::Bairro},
           {"cMun_123", Dado::CMun},
           {"xMun_124", Dado::XMun},
           {"cep_125", Dado::Cep},
           {"uf_126", Dado::Uf},
           {"cPais_127", Dado::CPais},
           {"xPais_128", Dado::XPais},
           {"email_604", Dado::Email}});
    // The dispatcher and the receiver go only when they have a document.
    parte(c, q("EXP"), digitos(q("V.EXP_CPF_CNPJ")) + q(" IS NOT NULL"), NomeParte::Homologacao,
          {{"cnpj_165", Dado::Cnpj},
           {"cpf_166", Dado::Cpf},
           {"ie_167", Dado::Ie},
           {"xNome_168", Dado::Nome},
           {"fone_169", Dado::Fone},
           {"xLgr_171", Dado::Lgr},
           {"nro_172", Dado::Nro},
           {"xCpl_173", Dado::Nenhum},
           {"xBairro_174", Dado::Bairro},
           {"cMun_175", Dado::CMun},
           {"xMun_176", Dado::XMun},
           {"CEP_177", Dado::Cep},
           {"UF_178", Dado::Uf},
           {"cpais_179", Dado::CPais},
           {"xPais_180", Dado::XPais}});
    parte(c, q("REC"), digitos(q("V.REC_CPF_CNPJ")) + q(" IS NOT NULL"), NomeParte::Homologacao,
          {{"cnpj_182", Dado::Cnpj},
           {"cpf_183", Dado::Cpf},
           {"ie_184", Dado::Ie},
           {"xNome_185", Dado::Nome},
           {"fone_186", Dado::Fone},
           {"xLgr_188", Dado::Lgr},
           {"nro_189", Dado::Nro},
           {"xCpl_190", Dado::Nenhum},
           {"xBairro_191", Dado::Bairro},
           {"cMun_192", Dado::CMun},
           {"xMun_193", Dado::XMun},
           {"CEP_194", Dado::Cep},
           {"UF_195", Dado::Uf},
           {"cpais_196", Dado::CPais},
           {"xPais_197", Dado::XPais}});
    parte(c, q("DEST"), {}, NomeParte::Homologacao,
          {{"cnpj_199", Dado::Cnpj},
           {"cpf_200", Dado::Cpf},
           {"ie_201", Dado::Ie},
           {"xNome_202", Dado::Nome},
           {"fone_203", Dado::Fone},
           {"isuf_204", Dado::Nenhum},
           {"xLgr_206", Dado::Lgr},
           {"nro_207", Dado::Nro},
           {"xCpl_208", Dado::Nenhum},
           {"xBairro_209", Dado::Bairro},
           {"cMun_210", Dado::CMun},
           {"xMun_211", Dado::XMun},
           {"cep_212", Dado::Cep},
           {"uf_213", Dado::Uf},
           {"cPais_214", Dado::CPais},
           {"xPais_215", Dado::XPais},
           {"email_608", Dado::Email}});
    // The pick-up place of the older layout, when it is not the sender's.
    parte(c, q("RET"), q("V.RETIRADA_DIFERENTE = 1"), NomeParte::Proprio,
          {{"cnpj_217", Dado::Documento},
           {"xNome_219", Dado::Nome},
           {"xLgr_220", Dado::Lgr},
           {"nro_221", Dado::Nro},
           {"xBairro_223", Dado::Bairro},
           {"cMun_224", Dado::CMun},
           {"xMun_225", Dado::XMun},
           {"uf_226", Dado::Uf}},
          q("A"));
    col("vTPrest_228", "ATQ", valor(q("V.VALOR_TOTAL_PRESTACAO")));
    col("vRec_229", "ATQ", valor(q("V.VALOR_RECEBER")));
    const QString naUf = q("V.CST_ICMS = '90' AND V.UF_INICIO = V.EMP_UF");
    const QString foraDaUf = q("V.CST_ICMS = '90' AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-')");
    grupoIcms(c, q("V.CST_ICMS = '00'"),
              {{"cst_609", "ATQ", "'00'"},
               {"vBC_610", "ATQ", "V.BASE_ICMS"},
               {"pICMS_611", "ATQ", "V.ALIQUOTA_ICMS"},
               {"vICMS_612", "ATQ", "V.VALOR_ICMS"}});
    grupoIcms(c, q("V.CST_ICMS = '20'"),
              {{"cst_613", "ATQ", "'20'"},
               {"pRedBC_614", "ATQ", "V.PERCENTUAL_REDUCAO_BC"},
               {"vBC_615", "ATQ", "V.BASE_ICMS"},
               {"pICMS_616", "ATQ", "V.ALIQUOTA_ICMS"},
               {"vICMS_617", "ATQ", "V.VALOR_ICMS"},
               {"vICMSDeson_522", "TQ", "V.VALOR_ICMS_DESONERADO"},
               {"cBenef_523", "TQ", "V.CODIGO_BENEFICIO"}});
    grupoIcms(c, q("V.CST_ICMS IN ('40', '41', '51')"), {{"cst_618", "A", "V.CST_ICMS"}});
    grupoIcms(c, q("V.CST_ICMS IN ('40', '41', '45', '51')"),
              {{"cst_618", "TQ", "V.CST_ICMS"},
               {"vICMSDeson_524", "TQ", "V.VALOR_ICMS_DESONERADO"},
               {"cBenef_525", "TQ", "V.CODIGO_BENEFICIO"}});
    grupoIcms(c, q("V.CST_ICMS = '60'"),
              {{"cst_619", "ATQ", "'60'"},
               {"vBCSTRet_620", "ATQ", "V.BASE_ICMS_ST_RETIDO"},
               {"vICMSSTRet_621", "ATQ", "V.VALOR_ICMS_ST_RETIDO"},
               {"pICMSSTRet_622", "ATQ", "V.ALIQUOTA_ICMS_ST_RETIDO"},
               {"vICMSDeson_526", "TQ", "V.VALOR_ICMS_DESONERADO"},
               {"cBenef_527", "TQ", "V.CODIGO_BENEFICIO"}});
    grupoIcms(c, naUf,
              {{"cst_624", "ATQ", "'90'"},
               {"pRedBC_625", "ATQ", "V.PERCENTUAL_REDUCAO_BC"},
               {"vBC_626", "ATQ", "V.BASE_ICMS"},
               {"pICMS_627", "ATQ", "V.ALIQUOTA_ICMS"},
               {"vICMS_628", "ATQ", "V.VALOR_ICMS"},
               {"vICMSDeson_528", "TQ", "V.VALOR_ICMS_DESONERADO"},
               {"cBenef_529", "TQ", "V.CODIGO_BENEFICIO"}});
    grupoIcms(c, foraDaUf,
              {{"cst_630", "ATQ", "'90'"},
               {"pRedBCOutraUF_631", "ATQ", "V.PERCENTUAL_REDUCAO_BC"},
               {"vBCOutraUF_632", "ATQ", "V.BASE_ICMS"},
               {"pICMSOutraUF_633", "ATQ", "V.ALIQUOTA_ICMS"},
               {"vICMSOutraUF_634", "ATQ", "V.VALOR_ICMS"},
               {"vICMSDeson_530", "TQ", "V.VALOR_ICMS_DESONERADO"},
               {"cBenef_531", "TQ", "V.CODIGO_BENEFICIO"}});
    col("indSN_635", "ATQ", q("CASE WHEN V.ICMS_SIMPLES_NACIONAL = 1 THEN '1' END"));
    col("infAdFisco_267", "ATQ", q("TRIM(V.INFORMACAO_ADICIONAL_FISCO)"));
    col("vCarga_671", "ATQ", quando(kNormalOuSubstituto, valor(q("V.VALOR_CARGA"))));
    col("proPred_271", "ATQ", quando(kNormalOuSubstituto, q("V.PRODUTO_PREDOMINANTE")));
    col("versaoModal_636", "ATQ", quando(kNormalOuSubstituto, q("V.VERSAO_MODAL")));
    col("nfat_637", "ATQ", quando(kNormalOuSubstituto, q("V.NUMERO_FATURA")));
    const QString comFatura = kNormalOuSubstituto + q(" AND V.NUMERO_FATURA IS NOT NULL");
    col("vOrig_638", "ATQ", quando(comFatura, valor(q("V.VALOR_ORIGINAL_FATURA"))));
    col("vDesc_639", "");
    col("vLiq_640", "ATQ", quando(comFatura, valor(q("V.VALOR_LIQUIDO_FATURA"))));
    col("chcte_452", "ATQ", q("CASE WHEN V.TIPO_CTE = 3 THEN V.SUBSTITUIDO_CHAVE END"));
    col("indAlteraToma_1412", "Q",
        q("CASE WHEN V.TIPO_CTE = 3 AND V.SUBSTITUIDO_OUTRO_TOMADOR = 1 THEN '1' END"));
    // A substitute taken by an ICMS contributor names the document the taker issued.
    const QString contribuinte = q("V.TIPO_CTE = 3 AND V.SUBSTITUTO_TOMADOR_ICMS = 1");
    const QString notaDoTomador = contribuinte + q(" AND V.REF_NF_NUMERO IS NOT NULL");
    col("refNFe_454", "ATQ", quando(contribuinte, q("V.REF_NFE_CHAVE")));
    col("refCTe_463", "AT", quando(contribuinte, q("V.REF_CTE_CHAVE")));
    col("cnpj_456", "ATQ", quando(notaDoTomador, digitos(q("V.REF_NF_CNPJ"))));
    col("mod_457", "ATQ", quando(notaDoTomador, q("LPAD(TO_CHAR(V.REF_NF_MODELO), 2, '0')")));
    col("serie_458", "ATQ", quando(notaDoTomador, q("V.REF_NF_SERIE")));
    col("nro_460", "ATQ", quando(notaDoTomador, q("V.REF_NF_NUMERO")));
    col("valor_461", "ATQ", quando(notaDoTomador, valor(q("V.REF_NF_VALOR"))));
    col("dEmi_462", "ATQ", quando(notaDoTomador, data(q("V.REF_NF_DATA_EMISSAO"))));
    col("refCTeAnu_465", "A",
        q("CASE WHEN V.TIPO_CTE = 3 AND NVL(V.SUBSTITUTO_TOMADOR_ICMS, 0) <> 1 THEN V.REF_CTE_ANULACAO_CHAVE "
          "END"));
    col("chCTe_509", "AT", q("CASE WHEN V.TIPO_CTE = 2 THEN V.CHAVE_CTE_ANULADO END"));
    col("dEmi_510", "AT", quando(q("V.TIPO_CTE = 2"), data(q("V.DATA_EMISSAO_ANULACAO"))));
    col("rntrc_305", "ATQ", quando(kNormalOuSubstituto, q("V.RNTRC")));
    col("dPrev_306", "A", quando(kNormalOuSubstituto, data(q("V.DATA_PREVISTA_ENTREGA"))));
    col("lota_307", "A", quando(kNormalOuSubstituto, q("TO_CHAR(V.LOTACAO)")));
    col("CIOT_1001", "A", q("V.CIOT"));
    // The drivers go in their own section.
    col("xNome_354", "");
    col("cpf_355", "");
    col("chave_467", "A", q("CASE WHEN V.TIPO_CTE = 1 THEN V.CHAVE_CTE_COMPLEMENTADO END"));
    // The ICMS shared with the destination state, when that state has a rate.
    const QString partilha = q("NVL(V.ALIQUOTA_ICMS_UF_FIM, 0) > 0");
    for (const auto& [alias, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"vBCUFFim_676", "V.BASE_ICMS_UF_FIM"},
             {"pICMSUFFim_677", "V.ALIQUOTA_ICMS_UF_FIM"},
             {"pICMSInter_678", "V.ALIQUOTA_ICMS_INTERESTADUAL"},
             {"pICMSInterPart_679", "V.PERCENTUAL_PARTILHA_ICMS"},
             {"vICMSUFFim_680", "V.VALOR_ICMS_UF_FIM"},
             {"vICMSUFIni_681", "V.VALOR_ICMS_UF_INICIO"},
             {"pFCPUFFim_682", "V.PERCENTUAL_FCP_UF_FIM"},
             {"vFCPUFFim_683", "V.VALOR_FCP_UF_FIM"}})
        col(alias, "ATQ", quando(partilha, valor(q(coluna))));
    col("CNPJ_471", "ATQ", digitos(q("P.CNPJ_RESP_TECNICO")));
    col("xContato_472", "ATQ", q("TRIM(P.NOME_RESP_TECNICO)"));
    col("email_473", "ATQ", q("TRIM(P.EMAIL_RESP_TECNICO)"));
    col("fone_474", "ATQ", digitos(q("P.FONE_RESP_TECNICO")));
    col("idCSRT_475", "ATQ", q("CASE WHEN P.ENVIA_HASH_RESP_TECNICO = 1 THEN P.ID_CSRT_RESP_TECNICO END"));
    col("hashCSRT_476", "ATQ", q("CASE WHEN P.ENVIA_HASH_RESP_TECNICO = 1 THEN :hashCSRT END"));
    col("id_cte", "ATQ", q("V.ID_CTE"));
    return c;
}

QString ramo(QChar letra, const char* filtro)
{
    static const Colunas colunas = colunasCTe();
    QStringList campos;
    const QString* anterior = nullptr;
    for (const ColunaCTe& c : colunas) {
        const bool preenche = !c.expressao.isEmpty() && c.ramos.contains(letra);
        const QString campo =
            QStringLiteral("%1 AS \"%2\"").arg(preenche ? c.expressao : QStringLiteral("NULL"), c.alias);
        // A second form of the same column replaces the first only in its own branches.
        if (anterior && *anterior == c.alias) {
            if (preenche)
                campos.back() = campo;
            continue;
        }
        anterior = &c.alias;
        campos << campo;
    }
    return QStringLiteral("SELECT ") + campos.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM TARVO_FIS.V_CTE V\n  JOIN TARVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = "
                          "V.CODIGO_EMPRESA\n"
                          "  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA\n"
                          " WHERE V.ID_CTE = :id_cte AND ") +
           QString::fromLatin1(filtro);
}

} // namespace

const QString& sqlTagsCTe()
{
    static const QString sql =
        ramo(QLatin1Char('A'), "NVL(V.VERSAO_MODAL, '0') NOT IN ('3.00', '4.00')") +
        QStringLiteral("\nUNION ALL\n") + ramo(QLatin1Char('T'), "V.VERSAO_MODAL = '3.00'") +
        QStringLiteral("\nUNION ALL\n") + ramo(QLatin1Char('Q'), "V.VERSAO_MODAL = '4.00'");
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
    q.SQL = QStringLiteral(
        "SELECT C.CHAVE_ACESSO, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA FROM TARVO_FIS.CTE C "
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
        cabecalho.Eof() ? QString()
                        : cabecalho.FieldByName(QStringLiteral("id_3"))->AsString().mid(3, 44).trimmed();
    if (chave.isEmpty())
        throw platform::Exception(
            QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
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
