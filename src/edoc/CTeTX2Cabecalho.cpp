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
    {"UFini_29", "ATQ", R"(V.UF_INICIO)"},
    {"cMunFim_30", "", nullptr},
    {"xMunFim_31", "", nullptr},
    {"UFFim_32", "ATQ", R"(V.UF_FIM)"},
    {"retira_33", "", nullptr},
    {"indIEToma_1406", "TQ", R"(CASE WHEN DECODE(V.TOMADOR_PAPEL, 0, V.REM_NAO_CONTRIBUINTE, 1, V.EXP_NAO_CONTRIBUINTE, 2, V.REC_NAO_CONTRIBUINTE, 3, V.DEST_NAO_CONTRIBUINTE, 4, V.TOM_NAO_CONTRIBUINTE) = 1 THEN '9' WHEN UPPER(TRIM(DECODE(V.TOMADOR_PAPEL, 0, V.REM_IE, 1, V.EXP_IE, 2, V.REC_IE, 3, V.DEST_IE, 4, V.TOM_IE))) = 'ISENTO' THEN '2' ELSE '1' END)"},
    {"toma_36", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL IN (0, 1, 2, 3) THEN TO_CHAR(V.TOMADOR_PAPEL) END)"},
    {"toma_38", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN '4' END)"},
    {"cnpj_39", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.TOM_CPF_CNPJ)) = 14 THEN TARVO.SO_NUMERO(V.TOM_CPF_CNPJ) END END)"},
    {"cpf_40", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.TOM_CPF_CNPJ)) = 11 THEN TARVO.SO_NUMERO(V.TOM_CPF_CNPJ) END END)"},
    {"IE_41", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN CASE WHEN UPPER(TRIM(V.TOM_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.TOM_IE) END END)"},
    {"xNome_42", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN V.TOM_NOME END)"},
    {"xFant_43", "", nullptr},
    {"fone_44", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN TARVO.SO_NUMERO(V.TOM_FONE) END)"},
    {"xlgr_46", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN V.TOM_ENDERECO END)"},
    {"nro_47", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN V.TOM_NUMERO END)"},
    {"xcpl_48", "", nullptr},
    {"xBairro_49", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN V.TOM_BAIRRO END)"},
    {"cMun_50", "", nullptr},
    {"xMun_51", "", nullptr},
    {"cep_52", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN TARVO.SO_NUMERO(V.TOM_CEP) END)"},
    {"uf_53", "ATQ", R"(CASE WHEN V.TOMADOR_PAPEL = 4 THEN V.TOM_UF END)"},
    {"cPais_54", "", nullptr},
    {"xPais_55", "", nullptr},
    {"Email_601", "", nullptr},
    {"dhCont_602", "", nullptr},
    {"xJust_603", "", nullptr},
    {"xObs_87", "", nullptr},
    {"cnpj_95", "ATQ", R"(TARVO.SO_NUMERO(V.EMP_CNPJ))"},
    {"ie_96", "ATQ", R"(TARVO.SO_NUMERO(V.EMP_IE))"},
    {"xNome_97", "AT", R"(CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.EMP_NOME END)"},
    {"xNome_97", "Q", R"(CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN V.REM_NOME ELSE V.EMP_NOME END)"},
    {"xFant_98", "ATQ", R"(V.EMP_FANTASIA)"},
    {"xLgr_100", "ATQ", R"(V.EMP_ENDERECO)"},
    {"nro_101", "", nullptr},
    {"xCpl_102", "", nullptr},
    {"xBairro_103", "ATQ", R"(V.EMP_BAIRRO)"},
    {"cMun_104", "", nullptr},
    {"xMun_105", "ATQ", R"(V.EMP_CIDADE)"},
    {"cep_106", "ATQ", R"(TARVO.SO_NUMERO(V.EMP_CEP))"},
    {"uf_107", "ATQ", R"(V.EMP_UF)"},
    {"fone_110", "ATQ", R"(TARVO.SO_NUMERO(V.EMP_FONE))"},
    {"CRT_1573", "Q", R"(TO_CHAR(NVL(V.EMP_REGIME, 3)))"},
    {"cnpj_112", "ATQ", R"(CASE WHEN LENGTH(TARVO.SO_NUMERO(V.REM_CPF_CNPJ)) = 14 THEN TARVO.SO_NUMERO(V.REM_CPF_CNPJ) END)"},
    {"cpf_113", "ATQ", R"(CASE WHEN LENGTH(TARVO.SO_NUMERO(V.REM_CPF_CNPJ)) = 11 THEN TARVO.SO_NUMERO(V.REM_CPF_CNPJ) END)"},
    {"ie_114", "ATQ", R"(CASE WHEN UPPER(TRIM(V.REM_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.REM_IE) END)"},
    {"xNome_115", "AT", R"(CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.REM_NOME END)"},
    {"xNome_115", "Q", R"(V.REM_NOME)"},
    {"xFant_116", "", nullptr},
    {"fone_117", "ATQ", R"(TARVO.SO_NUMERO(V.REM_FONE))"},
    {"xLgr_119", "ATQ", R"(V.REM_ENDERECO)"},
    {"nro_120", "ATQ", R"(V.REM_NUMERO)"},
    {"xCpl_121", "", nullptr},
    {"xBairro_122", "ATQ", R"(V.REM_BAIRRO)"},
    {"cMun_123", "", nullptr},
    {"xMun_124", "", nullptr},
    {"cep_125", "ATQ", R"(TARVO.SO_NUMERO(V.REM_CEP))"},
    {"uf_126", "ATQ", R"(V.REM_UF)"},
    {"cPais_127", "", nullptr},
    {"xPais_128", "", nullptr},
    {"email_604", "", nullptr},
    {"cnpj_165", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.EXP_CPF_CNPJ)) = 14 THEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) END END)"},
    {"cpf_166", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.EXP_CPF_CNPJ)) = 11 THEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) END END)"},
    {"ie_167", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN CASE WHEN UPPER(TRIM(V.EXP_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.EXP_IE) END END)"},
    {"xNome_168", "AT", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.EXP_NOME END END)"},
    {"xNome_168", "Q", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN V.REM_NOME ELSE V.EXP_NOME END END)"},
    {"fone_169", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN TARVO.SO_NUMERO(V.EXP_FONE) END)"},
    {"xLgr_171", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN V.EXP_ENDERECO END)"},
    {"nro_172", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN V.EXP_NUMERO END)"},
    {"xCpl_173", "", nullptr},
    {"xBairro_174", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN V.EXP_BAIRRO END)"},
    {"cMun_175", "", nullptr},
    {"xMun_176", "", nullptr},
    {"CEP_177", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN TARVO.SO_NUMERO(V.EXP_CEP) END)"},
    {"UF_178", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.EXP_CPF_CNPJ) IS NOT NULL THEN V.EXP_UF END)"},
    {"cpais_179", "", nullptr},
    {"xPais_180", "", nullptr},
    {"cnpj_182", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.REC_CPF_CNPJ)) = 14 THEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) END END)"},
    {"cpf_183", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN CASE WHEN LENGTH(TARVO.SO_NUMERO(V.REC_CPF_CNPJ)) = 11 THEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) END END)"},
    {"ie_184", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN CASE WHEN UPPER(TRIM(V.REC_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.REC_IE) END END)"},
    {"xNome_185", "AT", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.REC_NOME END END)"},
    {"xNome_185", "Q", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN V.REM_NOME ELSE V.REC_NOME END END)"},
    {"fone_186", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN TARVO.SO_NUMERO(V.REC_FONE) END)"},
    {"xLgr_188", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN V.REC_ENDERECO END)"},
    {"nro_189", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN V.REC_NUMERO END)"},
    {"xCpl_190", "", nullptr},
    {"xBairro_191", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN V.REC_BAIRRO END)"},
    {"cMun_192", "", nullptr},
    {"xMun_193", "", nullptr},
    {"CEP_194", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN TARVO.SO_NUMERO(V.REC_CEP) END)"},
    {"UF_195", "ATQ", R"(CASE WHEN TARVO.SO_NUMERO(V.REC_CPF_CNPJ) IS NOT NULL THEN V.REC_UF END)"},
    {"cpais_196", "", nullptr},
    {"xPais_197", "", nullptr},
    {"cnpj_199", "ATQ", R"(CASE WHEN LENGTH(TARVO.SO_NUMERO(V.DEST_CPF_CNPJ)) = 14 THEN TARVO.SO_NUMERO(V.DEST_CPF_CNPJ) END)"},
    {"cpf_200", "ATQ", R"(CASE WHEN LENGTH(TARVO.SO_NUMERO(V.DEST_CPF_CNPJ)) = 11 THEN TARVO.SO_NUMERO(V.DEST_CPF_CNPJ) END)"},
    {"ie_201", "ATQ", R"(CASE WHEN UPPER(TRIM(V.DEST_IE)) = 'ISENTO' THEN 'ISENTO' ELSE TARVO.SO_NUMERO(V.DEST_IE) END)"},
    {"xNome_202", "AT", R"(CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL' ELSE V.DEST_NOME END)"},
    {"xNome_202", "Q", R"(CASE WHEN NVL(V.TIPO_AMBIENTE, 2) <> 1 THEN V.REM_NOME ELSE V.DEST_NOME END)"},
    {"fone_203", "ATQ", R"(TARVO.SO_NUMERO(V.DEST_FONE))"},
    {"isuf_204", "", nullptr},
    {"xLgr_206", "ATQ", R"(V.DEST_ENDERECO)"},
    {"nro_207", "ATQ", R"(V.DEST_NUMERO)"},
    {"xCpl_208", "", nullptr},
    {"xBairro_209", "ATQ", R"(V.DEST_BAIRRO)"},
    {"cMun_210", "", nullptr},
    {"xMun_211", "", nullptr},
    {"cep_212", "ATQ", R"(TARVO.SO_NUMERO(V.DEST_CEP))"},
    {"uf_213", "ATQ", R"(V.DEST_UF)"},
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
    {"vTPrest_228", "ATQ", R"(TO_CHAR(NVL(V.VALOR_TOTAL_PRESTACAO, 0), 'FM9999999999990.00'))"},
    {"vRec_229", "ATQ", R"(TO_CHAR(NVL(V.VALOR_RECEBER, 0), 'FM9999999999990.00'))"},
    {"cst_609", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('00') THEN '00' END)"},
    {"vBC_610", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('00') THEN TO_CHAR(NVL(V.BASE_ICMS, 0), 'FM9999999999990.00') END)"},
    {"pICMS_611", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('00') THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMS_612", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('00') THEN TO_CHAR(NVL(V.VALOR_ICMS, 0), 'FM9999999999990.00') END)"},
    {"cst_613", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN '20' END)"},
    {"pRedBC_614", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN TO_CHAR(NVL(V.PERCENTUAL_REDUCAO_BC, 0), 'FM9999999999990.00') END)"},
    {"vBC_615", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN TO_CHAR(NVL(V.BASE_ICMS, 0), 'FM9999999999990.00') END)"},
    {"pICMS_616", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMS_617", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN TO_CHAR(NVL(V.VALOR_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMSDeson_522", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0 THEN TO_CHAR(NVL(V.VALOR_ICMS_DESONERADO, 0), 'FM9999999999990.00') END)"},
    {"cBenef_523", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('20') THEN V.CODIGO_BENEFICIO END)"},
    {"cst_618", "A", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('40', '41', '51') THEN V.CST_ICMS END)"},
    {"cst_618", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('40', '41', '45', '51') THEN V.CST_ICMS END)"},
    {"vICMSDeson_524", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('40', '41', '45', '51') AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0 THEN TO_CHAR(NVL(V.VALOR_ICMS_DESONERADO, 0), 'FM9999999999990.00') END)"},
    {"cBenef_525", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('40', '41', '45', '51') THEN V.CODIGO_BENEFICIO END)"},
    {"cst_619", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') THEN '60' END)"},
    {"vBCSTRet_620", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') THEN TO_CHAR(NVL(V.BASE_ICMS_ST_RETIDO, 0), 'FM9999999999990.00') END)"},
    {"vICMSSTRet_621", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') THEN TO_CHAR(NVL(V.VALOR_ICMS_ST_RETIDO, 0), 'FM9999999999990.00') END)"},
    {"pICMSSTRet_622", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS_ST_RETIDO, 0), 'FM9999999999990.00') END)"},
    {"vICMSDeson_526", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0 THEN TO_CHAR(NVL(V.VALOR_ICMS_DESONERADO, 0), 'FM9999999999990.00') END)"},
    {"cBenef_527", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('60') THEN V.CODIGO_BENEFICIO END)"},
    {"cst_624", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN '90' END)"},
    {"pRedBC_625", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN TO_CHAR(NVL(V.PERCENTUAL_REDUCAO_BC, 0), 'FM9999999999990.00') END)"},
    {"vBC_626", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN TO_CHAR(NVL(V.BASE_ICMS, 0), 'FM9999999999990.00') END)"},
    {"pICMS_627", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMS_628", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN TO_CHAR(NVL(V.VALOR_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMSDeson_528", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0 THEN TO_CHAR(NVL(V.VALOR_ICMS_DESONERADO, 0), 'FM9999999999990.00') END)"},
    {"cBenef_529", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND V.UF_INICIO = V.EMP_UF THEN V.CODIGO_BENEFICIO END)"},
    {"cst_630", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN '90' END)"},
    {"pRedBCOutraUF_631", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN TO_CHAR(NVL(V.PERCENTUAL_REDUCAO_BC, 0), 'FM9999999999990.00') END)"},
    {"vBCOutraUF_632", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN TO_CHAR(NVL(V.BASE_ICMS, 0), 'FM9999999999990.00') END)"},
    {"pICMSOutraUF_633", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN TO_CHAR(NVL(V.ALIQUOTA_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMSOutraUF_634", "ATQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN TO_CHAR(NVL(V.VALOR_ICMS, 0), 'FM9999999999990.00') END)"},
    {"vICMSDeson_530", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') AND NVL(V.VALOR_ICMS_DESONERADO, 0) <> 0 THEN TO_CHAR(NVL(V.VALOR_ICMS_DESONERADO, 0), 'FM9999999999990.00') END)"},
    {"cBenef_531", "TQ", R"(CASE WHEN NVL(V.ICMS_SIMPLES_NACIONAL, 0) <> 1 AND V.CST_ICMS IN ('90') AND NVL(V.UF_INICIO, '-') <> NVL(V.EMP_UF, '-') THEN V.CODIGO_BENEFICIO END)"},
    {"indSN_635", "ATQ", R"(CASE WHEN V.ICMS_SIMPLES_NACIONAL = 1 THEN '1' END)"},
    {"infAdFisco_267", "", nullptr},
    {"vCarga_671", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN TO_CHAR(NVL(V.VALOR_CARGA, 0), 'FM9999999999990.00') END)"},
    {"proPred_271", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN V.PRODUTO_PREDOMINANTE END)"},
    {"versaoModal_636", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN V.VERSAO_MODAL END)"},
    {"nfat_637", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN V.NUMERO_FATURA END)"},
    {"vOrig_638", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) AND V.NUMERO_FATURA IS NOT NULL THEN TO_CHAR(NVL(V.VALOR_ORIGINAL_FATURA, 0), 'FM9999999999990.00') END)"},
    {"vDesc_639", "", nullptr},
    {"vLiq_640", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) AND V.NUMERO_FATURA IS NOT NULL THEN TO_CHAR(NVL(V.VALOR_LIQUIDO_FATURA, 0), 'FM9999999999990.00') END)"},
    {"chcte_452", "ATQ", R"(CASE WHEN V.TIPO_CTE = 3 THEN V.SUBSTITUIDO_CHAVE END)"},
    {"indAlteraToma_1412", "Q", R"(CASE WHEN V.TIPO_CTE = 3 AND V.SUBSTITUIDO_OUTRO_TOMADOR = 1 THEN '1' END)"},
    {"refNFe_454", "", nullptr},
    {"refCTe_463", "", nullptr},
    {"cnpj_456", "", nullptr},
    {"mod_457", "", nullptr},
    {"serie_458", "", nullptr},
    {"nro_460", "", nullptr},
    {"valor_461", "", nullptr},
    {"dEmi_462", "", nullptr},
    {"refCTeAnu_465", "", nullptr},
    {"chCTe_509", "AT", R"(CASE WHEN V.TIPO_CTE = 2 THEN V.CHAVE_CTE_ANULADO END)"},
    {"dEmi_510", "AT", R"(CASE WHEN V.TIPO_CTE = 2 THEN TO_CHAR(V.DATA_EMISSAO_ANULACAO, 'YYYY-MM-DD') END)"},
    {"rntrc_305", "ATQ", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN V.RNTRC END)"},
    {"dPrev_306", "A", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN TO_CHAR(V.DATA_PREVISTA_ENTREGA, 'YYYY-MM-DD') END)"},
    {"lota_307", "A", R"(CASE WHEN V.TIPO_CTE IN (0, 3) THEN TO_CHAR(V.LOTACAO) END)"},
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
