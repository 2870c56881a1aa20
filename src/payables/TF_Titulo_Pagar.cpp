// The payable-title list: its query and update statements, its life cycle and buttons, and the
// ways other windows drive it without showing it. The search, the selection every opening
// applies and the grid are in TF_Titulo_Pagar_Pesquisa.cpp, the listing in
// TF_Titulo_Pagar_Listagem.cpp, the title's defaults and rules in TF_Titulo_Pagar_Registro.cpp, the
// payment receipt in TF_Titulo_Pagar_Recibo.cpp.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar_DataPagamento.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

// The pointer empties itself when the window is destroyed, so code that reaches the list through
// this global can test it before use.
QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;

namespace {

// How the window's insert (I) and update (U) statements write a column of the title.
enum Escrita : unsigned { Le = 0, I = 1, U = 2, IU = 3 };
enum class Forma {
    // Written as it comes, so a null stays null.
    Valor,
    // TRUNC drops the time of day: 10/03 14:30 is stored as 10/03 00:00. The due-date criteria of
    // the list compare DATA_VENCIMENTO with :HOJE directly, without a TRUNC of their own, so a
    // stored time would make titles of the same day compare differently.
    Dia,             // TRUNC
    // In Oracle a sum with a null term is null, so the charges are stored as 0 when the user
    // leaves them blank.
    ZeroSeNulo,      // 0 when null
    PontoSeNulo,     // "." when null
    // Used by VALOR_FECHAMENTO_CAMBIO: a title can be inserted with the value still null, but its
    // first update through this window turns that null into 0.
    ZeroNaAlteracao, // 0 when null, in the update only
    // The mirror case, used by VALOR_DOCUMENTO: a blank becomes 0 in a new title, while an update
    // can store null again.
    ZeroNaInclusao,  // 0 when null, in the insert only
};

struct Coluna
{
    // Serves both as the column name and, after a colon, as the parameter name, so the two can't
    // drift apart. It points at a string literal, which lives as long as the program.
    const char* nome;
    unsigned escrita;
    // The default lets most rows of the table leave the form out.
    Forma forma = Forma::Valor;
};

// Every column of TARVO_FIN.TITULO_PAGAR the list row carries, in the table's order.
const Coluna kColunas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", I},
    {"CODIGO_EMPRESA", IU},
    {"CODIGO_EMPRESA_LOCAL", IU},
    {"CODIGO_FORNECEDOR", IU},
    {"CODIGO_CLIENTE", Le},
    {"CODIGO_FAVORECIDO", IU},
    {"ID_CONTA_CORRENTE_ENTIDADE", IU},
    {"SEQUENCIAL_ESPECIE_TITULO", IU},
    {"NUMERO_TITULO", IU},
    {"NUMERO_TITULO_BANCO", IU, Forma::PontoSeNulo},
    {"DATA_EMISSAO", IU, Forma::Dia},
    {"DATA_VENCIMENTO_ORIGINAL", IU, Forma::Dia},
    {"DATA_VENCIMENTO", IU, Forma::Dia},
    {"VALOR", IU},
    {"CODIGO_INDICE", IU},
    {"MULTA", IU, Forma::ZeroSeNulo},
    {"MORA_DIARIA", IU, Forma::ZeroSeNulo},
    {"JUROS_MULTA", IU, Forma::ZeroSeNulo},
    {"JUROS_MORA", IU, Forma::ZeroSeNulo},
    {"VALOR_JUROS", IU, Forma::ZeroSeNulo},
    {"DESCONTO", IU},
    {"TIPO_DESCONTO", IU},
    {"DATA_DESCONTO", IU, Forma::Dia},
    {"DESCONTO_DIARIO", IU, Forma::ZeroSeNulo},
    {"ABATIMENTO", IU, Forma::ZeroSeNulo},
    {"DESPESAS", IU, Forma::ZeroSeNulo},
    {"ORIGEM", IU},
    {"DOCUMENTO", IU},
    {"OBSERVACAO", IU},
    {"CODIGO_EMPENHO", IU},
    {"CODIGO_OBJETO_CUSTO", IU},
    {"CODIGO_BANCO", IU},
    {"CODIGO_USUARIO", I},
    {"USUARIO_CRIACAO", IU},
    {"ID_CONTRATO", IU},
    {"ID_CONTRATO_CAMBIO", IU},
    {"DATA_FECHAMENTO_CAMBIO", IU, Forma::Dia},
    {"VALOR_FECHAMENTO_CAMBIO", IU, Forma::ZeroNaAlteracao},
    {"SEQUENCIAL_NOTA_ENTRADA", I},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", IU},
    {"ID_ADIANTAMENTO_FORNECEDOR", I},
    {"SEQUENCIAL_ROMANEIO", I},
    {"ID_CTE_VIAGEM", IU},
    {"ID_BOLETIM_OCORRENCIA_DEV", IU},
    {"ID_BOLETIM_OCORRENCIA_GNRE", IU},
    {"COMPRA_GADO_APROVADA", IU},
    {"MODALIDADE_PAGAMENTO", IU},
    {"CODIGO_BANCO_FORNECEDOR", IU},
    {"CODIGO_AGENCIA_FORNECEDOR", IU},
    {"DIGITO_AGENCIA_FORNECEDOR", IU},
    {"CONTA_CORRENTE_FORNECEDOR", IU},
    {"DIGITO_CONTA_FORNECEDOR", IU},
    {"RAZAO_SOCIAL_FAVORECIDO", IU},
    {"TIPO_PESSOA_FAVORECIDO", IU},
    {"CNPJ_CPF_FAVORECIDO", IU},
    {"TIPO_DOCUMENTO", IU},
    {"FINALIDADE_DOC", IU},
    {"TIPO_CONTA", IU},
    {"INSTRUCAO", IU},
    {"CARTEIRA", IU},
    {"NOSSO_NUMERO", IU},
    {"FATOR_VENCIMENTO", IU},
    {"CAMPO_LIVRE", IU},
    {"DIGITO_CODIGO_BARRA", IU},
    {"VALOR_DOCUMENTO", IU, Forma::ZeroNaInclusao},
    {"VALOR_CARTEIRA", IU},
    {"TAXA_BOLETO", IU},
    {"OBSERVACAO_PAGFOR", IU},
    {"ANO_NOSSO_NUMERO", Le},
    {"STATUS_PAGFOR", Le},
    {"DATA_BAIXA_PAGFOR", Le},
    {"DATA_BAIXA", Le},
    {"VALOR_PAGO", Le},
    {"USUARIO_BAIXA", Le},
    {"CODIGO_TIPO_BAIXA", Le},
    {"JUSTIFICATIVA", Le},
    {"SITUACAO_APROVACAO", Le},
    {"USUARIO_APROVACAO_PAGTO", Le},
    {"DATA_APROVACAO_PAGTO", Le},
    {"USUARIO_REDIRECIONAMENTO", Le},
    {"DATA_REDIRECIONAMENTO", Le},
    {"PEDIDO_CHEQUE", Le},
    {"FINALIDADE_CHEQUE", Le},
    {"FINALIDADE_TITULO", Le},
    {"CODIGO_REPRESENTANTE", Le},
    {"NUMERO_RECNO_DATAFLEX", Le},
    {"DATA_INTEGRACAO", Le},
    {"DATA_ENVIO", Le},
    {"DATA_CRIACAO", Le},
    {"EXCLUIR_FLUXO_CAIXA", Le},
    {"ID_INTEGRACAO_CONTABIL", Le},
    {"TITULO_ICMS_FRETE", Le},
    {"PAGAMENTO_ANTECIPADO_LIBERADO", Le},
};

// The title's columns (%1) and what the list derives from them. Each criteria section sits on a
// line of its own between its markers; the opening switches them (SecoesTituloPagar). The
// parameters are echoed back so that they live whichever sections are on.
const char* const kSqlTituloPagar = R"(SELECT /*PRG #4043*/ X.*,
       X.VALOR * X.VALOR_CAMBIO VALOR_TITULO,
       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(X.COTACAO_HOJE, 'FM999G999G990D000') COTACAO_DIA,
       CASE WHEN X.CODIGO_INDICE = X.MOEDA_NACIONAL THEN X.VALOR_LIQUIDO
            ELSE (X.VALOR - X.VALOR_LIQUIDO_DOLAR) * X.COTACAO_HOJE END VALOR_ATUALIZADO,
       CASE WHEN X.CODIGO_INDICE <> X.MOEDA_NACIONAL THEN X.VALOR - X.VALOR_LIQUIDO_DOLAR
            WHEN NVL(X.COTACAO_HOJE, 0) <> 0 THEN X.VALOR_LIQUIDO / X.COTACAO_HOJE END VALOR_ATUALIZADO_DOLAR
  FROM (SELECT %1,
               ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
               F.RAZAO_SOCIAL FAVORECIDO, F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,
               F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,
               F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,
               CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CGC ELSE C.CGC END CGC_FORNECEDOR,
               CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.RAZAO_SOCIAL ELSE C.RAZAO_SOCIAL END RAZAO_SOCIAL_FORNECEDOR,
               CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.TIPO_PESSOA ELSE C.TIPO_PESSOA END TIPO_PESSOA_FORNECEDOR,
               NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,
               FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,
               I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,
               EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, LOC.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL, B.NOME NOME_BANCO,
               EM.DESCRICAO DESCRICAO_EMPENHO,
               DECODE(T.SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,
               (SELECT A.USUARIO FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V'
                 ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_VISTO,
               (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') DATA_VISTO,
               (SELECT A.USUARIO FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A'
                 ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_APROVACAO,
               (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') DATA_APROVACAO,
               (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A') EXISTE_APROVACAO,
               (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
                 WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V') EXISTE_VISTO,
               CASE WHEN T.DATA_BAIXA IS NULL
                     AND EXISTS (SELECT 1 FROM TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO IP
                                  WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)
                    THEN 1 ELSE 0 END RETORNO,
               (SELECT DECODE(COUNT(DISTINCT M.DESCRICAO_MODALIDADE), 0, NULL, 1, MAX(M.DESCRICAO_MODALIDADE), 'DIVERSAS')
                  FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE M
                 WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,
               (SELECT DECODE(COUNT(DISTINCT AG.CODIGO_BANCO), 0, NULL, 1, TO_CHAR(MAX(AG.CODIGO_BANCO)), 'DIVERSOS')
                  FROM TARVO_FIN.PAGAMENTO_TITULO PT
                  JOIN TARVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO
                  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE
                  JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
                 WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CODIGO_BANCO_PAGAMENTO,
               (SELECT DECODE(COUNT(DISTINCT AG.CODIGO_AGENCIA), 0, NULL, 1, MAX(AG.CODIGO_AGENCIA), 'DIVERSAS')
                  FROM TARVO_FIN.PAGAMENTO_TITULO PT
                  JOIN TARVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO
                  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE
                  JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
                 WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CODIGO_AGENCIA_PAGAMENTO,
               (SELECT DECODE(COUNT(DISTINCT CC.NUMERO_CONTA), 0, NULL, 1, MAX(CC.NUMERO_CONTA), 'DIVERSAS')
                  FROM TARVO_FIN.PAGAMENTO_TITULO PT
                  JOIN TARVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO
                  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE
                 WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) NUMERO_CONTA_PAGAMENTO,
               (SELECT DECODE(COUNT(DISTINCT '(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO), 0, NULL,
                              1, MAX('(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO), 'DIVERSOS')
                  FROM TARVO_FIN.PAGAMENTO_TITULO PT
                  JOIN TARVO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO
                 WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DOCUMENTO_PAGAMENTO,
               (SELECT COUNT(*) FROM TARVO_FIN.CONTRATO_CAMBIO CT
                 WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,
               DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$') DESC_TIPO_DESCONTO,
               TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,
               (SELECT SUBSTR(LISTAGG(O.N, ', ') WITHIN GROUP (ORDER BY O.N), 1, 100)
                  FROM (SELECT DISTINCT TO_CHAR(V.ID_ORDEM_VENDA) N FROM TARVO_FIN.V_TITULO_PAGAR_ORDEM_VENDA V
                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) O) NUMERO_ORDEM_VENDA,
               (SELECT SUBSTR(LISTAGG(O.N, ', ') WITHIN GROUP (ORDER BY O.N), 1, 100)
                  FROM (SELECT DISTINCT V.NUMERO_REFERENCIA_FRIGORIFICO N FROM TARVO_FIN.V_TITULO_PAGAR_ORDEM_VENDA V
                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) O) NUMERO_REFERENCIA_FRIGORIFICO,
               (SELECT SUBSTR(LISTAGG(O.N, ', ') WITHIN GROUP (ORDER BY O.N), 1, 100)
                  FROM (SELECT DISTINCT V.NUMERO_REFERENCIA_CLIENTE N FROM TARVO_FIN.V_TITULO_PAGAR_ORDEM_VENDA V
                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) O) NUMERO_REFERENCIA_CLIENTE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.CGC ELSE CCE.CNPJ_CPF_FAVORECIDO END CGC_FAVORECIDO,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.CODIGO_BANCO || '-' || BCE.NOME
                    WHEN FV.CODIGO_BANCO IS NOT NULL THEN FV.CODIGO_BANCO || '-' || BFV.NOME END BANCO_FAV,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA
                    WHEN FV.CODIGO_AGENCIA IS NOT NULL THEN FV.CODIGO_AGENCIA || '-' || FV.DIGITO_AGENCIA END CODIGO_AGENCIA_FAV,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.CONTA || '-' || CCE.DIGITO_CONTA
                    WHEN FV.CONTA_CORRENTE_FORNECEDOR IS NOT NULL
                    THEN FV.CONTA_CORRENTE_FORNECEDOR || '-' || FV.DIGITO_CONTA_CORRENTE END CONTA_CORRENTE_FAV,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.TIPO_PESSOA
                    ELSE CCE.TIPO_PESSOA_FAVORECIDO END TIPO_PESSOA_FAVORECIDO_CCE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.CODIGO_BANCO
                    ELSE CCE.CODIGO_BANCO END CODIGO_BANCO_FAVORECIDO_CCE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.CODIGO_AGENCIA
                    ELSE CCE.AGENCIA END AGENCIA_FAVORECIDO_CCE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.DIGITO_AGENCIA
                    ELSE CCE.DIGITO_AGENCIA END DIGITO_AGENCIA_CCE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.CONTA_CORRENTE_FORNECEDOR
                    ELSE CCE.CONTA END CONTA_FAVORECIDO_CCE,
               CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NULL THEN FV.DIGITO_CONTA_CORRENTE
                    ELSE CCE.DIGITO_CONTA END DIGITO_CONTA_FAVORECIDO_CCE,
               CFG.MOEDA_NACIONAL,
               CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_NACIONAL THEN 1
                    WHEN T.ORIGEM = 'T' AND EXISTS (SELECT 1 FROM TARVO_FIN.CONTRATO_CAMBIO CT
                                                     WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
                    THEN (SELECT AVG(CT.VALOR_CAMBIO) FROM TARVO_FIN.CONTRATO_CAMBIO CT
                           WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
                    ELSE TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,
               TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) COTACAO_HOJE,
               TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_LIQUIDO,
               ROUND(TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)
                 VALOR_LIQUIDO_DOLAR,
               TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,
               T.VALOR VALOR_TOTAL,
               :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,
               :RETORNO_PAGFOR P_RETORNO_PAGFOR, :NUMERO_TITULO P_NUMERO_TITULO, :CODIGO_ESPECIE P_CODIGO_ESPECIE,
               :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :FAVORECIDO P_FAVORECIDO, :NOME_FANTASIA P_NOME_FANTASIA,
               :DATA_EMISSAO P_DATA_EMISSAO, :DATA_VENCIMENTO P_DATA_VENCIMENTO, :DATA_BAIXA P_DATA_BAIXA,
               :VALOR P_VALOR, :CODIGO_FORNECEDOR P_CODIGO_FORNECEDOR, :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA,
               :NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REFERENCIA_FRIGORIFICO,
               :NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE, :USUARIO USUARIO
          FROM TARVO_FIN.TITULO_PAGAR T
          JOIN (SELECT NVL(MAX(CT.MOEDA_NACIONAL), 1) MOEDA_NACIONAL FROM TARVO.CONFIG_TARVO CT) CFG ON 1 = 1
          LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
          LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
          LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
          LEFT JOIN TARVO_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO
          LEFT JOIN TARVO_FIN.BANCO BFV ON BFV.CODIGO_BANCO = FV.CODIGO_BANCO
          LEFT JOIN TARVO_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE
          LEFT JOIN TARVO_FIN.BANCO BCE ON BCE.CODIGO_BANCO = CCE.CODIGO_BANCO
          LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
          LEFT JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          LEFT JOIN TARVO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
          LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
          LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
         WHERE T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO.EMPRESAS_PERMITIDAS P)
           AND NVL(T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA) IN (SELECT P.CODIGO_EMPRESA FROM TARVO.EMPRESAS_PERMITIDAS P)
/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/
/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/
/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/
/*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') /*CRITERIO-D(F)*/
/*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/
/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/
/*CRITERIO-U2(I)*/ AND EXISTS (SELECT 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(EU.USUARIO)) = UPPER(:USUARIO)) /*CRITERIO-U2(F)*/
/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/
/*CRITERIO-R(I)*/ AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO IP WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL) /*CRITERIO-R(F)*/
/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO = :NUMERO_TITULO /*CRITERIO-00(F)*/
/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE /*CRITERIO-01(F)*/
/*CRITERIO-02(I)*/ AND ES.CODIGO_ESPECIE = :CODIGO_ESPECIE /*CRITERIO-02(F)*/
/*CRITERIO-03(I)*/ AND T.NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/
/*CRITERIO-04(I)*/ AND F.RAZAO_SOCIAL = :FAVORECIDO /*CRITERIO-04(F)*/
/*CRITERIO-05(I)*/ AND F.NOME_FANTASIA = :NOME_FANTASIA /*CRITERIO-05(F)*/
/*CRITERIO-06(I)*/ AND TRUNC(T.DATA_EMISSAO) = :DATA_EMISSAO /*CRITERIO-06(F)*/
/*CRITERIO-07(I)*/ AND TRUNC(T.DATA_VENCIMENTO) = :DATA_VENCIMENTO /*CRITERIO-07(F)*/
/*CRITERIO-08(I)*/ AND TRUNC(T.DATA_BAIXA) = :DATA_BAIXA /*CRITERIO-08(F)*/
/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/
/*CRITERIO-10(I)*/ AND TO_CHAR(T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR /*CRITERIO-10(F)*/
       ) X
 WHERE 1 = 1
/*CRITERIO-11(I)*/ AND X.NUMERO_ORDEM_VENDA = :NUMERO_ORDEM_VENDA /*CRITERIO-11(F)*/
/*CRITERIO-12(I)*/ AND X.NUMERO_REFERENCIA_FRIGORIFICO = :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-12(F)*/
/*CRITERIO-13(I)*/ AND X.NUMERO_REFERENCIA_CLIENTE = :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-13(F)*/
 ORDER BY X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_PAGAR)";

// Builds the right-hand side for one column, for the insert when `inclusao` is true and for the
// update otherwise. MULTA gives NVL(:MULTA, 0) in both; VALOR_FECHAMENTO_CAMBIO gives the bare
// :VALOR_FECHAMENTO_CAMBIO in the insert and NVL(:VALOR_FECHAMENTO_CAMBIO, 0) in the update.
QString valorGravado(const Coluna& c, bool inclusao)
{
    const QString p = QLatin1Char(':') + QLatin1String(c.nome);
    // There is no default branch, so a compiler that checks enum switches can point out a Forma
    // added without a case. Such a form would fall through to the plain parameter below.
    switch (c.forma) {
    case Forma::Dia:
        return QStringLiteral("TRUNC(%1)").arg(p);
    case Forma::ZeroSeNulo:
        return QStringLiteral("NVL(%1, 0)").arg(p);
    case Forma::PontoSeNulo:
        return QStringLiteral("NVL(%1, '.')").arg(p);
    case Forma::ZeroNaAlteracao:
        return inclusao ? p : QStringLiteral("NVL(%1, 0)").arg(p);
    case Forma::ZeroNaInclusao:
        return inclusao ? QStringLiteral("NVL(%1, 0)").arg(p) : p;
    case Forma::Valor:
        break;
    }
    return p;
}

// Puts the title's columns in the place of %1. Each gets the prefix T. because the joined tables
// have columns of the same name, CODIGO_BANCO or CODIGO_EMPRESA for instance, and a bare name
// would be ambiguous to Oracle.
QString sqlTituloPagar()
{
    QStringList colunas;
    for (const Coluna& c : kColunas)
        colunas << QStringLiteral("T.") + QLatin1String(c.nome);
    // fromUtf8 is needed for the accented text in the statement, such as 'Não Aprovado'.
    // QString::arg replaces a percent sign followed by a digit, so the quoted '%' that labels the
    // discount type passes through untouched; any further %1 written into the SQL would be
    // replaced by the column list too.
    return QString::fromUtf8(kSqlTituloPagar).arg(colunas.join(QStringLiteral(", ")));
}

QString sqlInsere()
{
    QStringList colunas, valores;
    for (const Coluna& c : kColunas)
        if (c.escrita & I) {
            // Name and value are appended in the same pass, which keeps the nth value under the
            // nth column.
            colunas << QLatin1String(c.nome);
            valores << valorGravado(c, true);
        }
    return QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (%1) VALUES (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString sqlAltera()
{
    QStringList sets;
    for (const Coluna& c : kColunas)
        if (c.escrita & U)
            sets << QLatin1String(c.nome) + QStringLiteral(" = ") + valorGravado(c, false);
    return QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET %1 WHERE SEQUENCIAL_TITULO_PAGAR = "
                          ":OLD_SEQUENCIAL_TITULO_PAGAR")
        .arg(sets.join(QStringLiteral(", ")));
}

} // namespace

// Builds the queries, their statements and handlers, then the search, report and receipt parts,
// and last takes copies of the finished SQL. It opens no query itself: the detail dialog and the
// company's settings wait for FormCreate, the first search for FormShow.
TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    SetCaption(QStringLiteral("Título a Pagar"));
    resize(1130, 560);

    // Lists the companies for which PERMISSAO_EMPRESA answers 1, plus a fixed row with code 0.
    // That row comes whatever the permissions are, so FormShow can always position on code 0. The
    // '09' mask keeps a place for the sign, so company 1 reads "( 01) " and then its name.
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    // Sorted by the shown text, "<Todas>" after the companies.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG #4043*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 2)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    // The query behind the whole window. The grid, the detail dialog and the methods that drive
    // the list from other windows work on this one object, so its current row, its parameters and
    // its open or closed state are shared among them.
    Q_TituloPagar = new db::Query(this);
    Q_TituloPagar->setObjectName(QStringLiteral("Q_TituloPagar"));
    AddComponent(Q_TituloPagar, ui::ComponentKind::Query);
    Q_TituloPagar->SQL = sqlTituloPagar();
    // The select joins many tables and derives columns in an inline view, so the statements that
    // write back to TITULO_PAGAR alone are given explicitly here.
    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL = sqlInsere();
    UpdateSQL1->ModifySQL = sqlAltera();
    // A deleted title takes its maturity links to entry invoices with it.
    UpdateSQL1->DeleteSQL = QStringLiteral(R"(BEGIN
  DELETE FROM TARVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR;
  DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR;
END;)");
    // Posted changes are held in the query's cache and reach the database through the statements
    // of UpdateSQL1 when the cache is applied, not at the moment of the post.
    Q_TituloPagar->CachedUpdates = true;
    Q_TituloPagar->UpdateObject = UpdateSQL1;
    // The handlers are attached before anything can open the query, since even the first opening
    // needs them: the one before it chooses the criteria sections, the one after it sets formats
    // and ranges on the fields. Each lambda keeps a bare `this`, so the query must not outlive the
    // window.
    Q_TituloPagar->BeforeOpen = [this](db::Query&) { Q_TituloPagarBeforeOpen(); };
    Q_TituloPagar->AfterOpen = [this](db::Query&) { Q_TituloPagarAfterOpen(); };
    Q_TituloPagar->AfterInsert = [this](db::Query&) { Q_TituloPagarAfterInsert(); };
    Q_TituloPagar->AfterEdit = [this](db::Query&) { Q_TituloPagarAfterEdit(); };
    Q_TituloPagar->BeforePost = [this](db::Query&) { Q_TituloPagarBeforePost(); };
    Q_TituloPagar->AfterPost = [this](db::Query&) { Q_TituloPagarAfterPost(); };
    Q_TituloPagar->BeforeDelete = [this](db::Query&) { Q_TituloPagarBeforeDelete(); };
    DS_TituloPagar = new db::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);
    // The inherited form code works on MainTable. FormCreate gives the detail dialog the same
    // query, so what is edited there is the row of this list.
    MainTable = Q_TituloPagar;

    // Holds the setting for the user's current company, opened once in FormCreate. B_AlteraClick
    // doesn't use it: it looks the same setting up again for the company of the chosen title,
    // which may be another one.
    Q_BloqueiaAlteracaoTitulo = new db::Query(this);
    Q_BloqueiaAlteracaoTitulo->setObjectName(QStringLiteral("Q_BloqueiaAlteracaoTitulo"));
    Q_BloqueiaAlteracaoTitulo->SQL = QStringLiteral(
        "SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM TARVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Ocorrencias = new db::Query(this);
    Q_Ocorrencias->setObjectName(QStringLiteral("Q_Ocorrencias"));
    Q_Ocorrencias->SQL = QStringLiteral(R"(SELECT /*PRG #4043*/ H.COMPLEMENTO
  FROM TARVO_FIN.HISTORICO_OCORRENCIA H
  JOIN TARVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
 WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' AND O.TIPO_MODIFICACAO = 'A'
   AND O.ATUALIZA_TITULO = 1)");

    // These three come after the queries above exist and before the SQL is copied below.
    CriaPesquisa();
    CriaRelatorio();
    CriaRecibo();
    B_Print->SetEnabled(true);

    // Both copies hold the statement with its criteria sections and their markers still complete.
    // They are the base to start from again once an opening or a search has switched sections in
    // the query's own text.
    sql_titulo_pagar = Q_TituloPagar->SQL.Text();
    SQL_INICIAL_Filtro = sql_titulo_pagar;
    // Every state until a caller or a search chooses.
    for (const char* p : {"aberto", "liquidado", "vencido"})
        Q_TituloPagar->ParamByName(QLatin1String(p))->Value = QStringLiteral("S");
    // Parametros sets the key, the company and the user but none of these four values, so a caller
    // that goes through it inherits what is set here or by the last search.
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR"))->Value = 0;
}

// Nothing is freed here: the two dialogs belong to FormDestroy, and the queries and data sources
// were created with the window as their parent.
TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

// Creates the detail and payment-date dialogs through their globals. B_NovoClick, B_AlteraClick,
// B_ExcluiClick and NovoTituloDevolucao use the detail without testing it, so this must have run
// before any of them, also when the list is driven without being shown.
void TF_Titulo_Pagar::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    ui::CreateForm(F_Titulo_Pagar_Detalhe, this);
    // Sharing the query, instead of opening a second one, lets the dialog insert, edit and delete
    // in the list's own cache.
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    ui::CreateForm(F_Titulo_Pagar_DataPagamento, this);
    // Holds for a window that is created but never shown; FormShow changes it to "T". A caller
    // that drives the hidden list therefore works with "O".
    v_origem = QStringLiteral("O");
    sql_titulo_pagar = Q_TituloPagar->SQL.Text();
    // The parameter has to be set before the opening, and the result is not refreshed afterwards:
    // a change of the setting or of the current company is not seen by this query until it is
    // opened again.
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = RetornaEmpresa();
    Q_BloqueiaAlteracaoTitulo->Open();
}

// Puts the window in its starting state each time it is shown: all companies, the first search
// option, a fresh search, and the flags left by the driving methods cleared. The filter controls
// are set before the search because the search depends on them.
void TF_Titulo_Pagar::FormShow()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    // Code 0 is the "<Todas>" row. The combo and the query behind it are positioned separately, so
    // that both stand on the same company.
    Combo_Empresa->SetKeyValue(0);
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), 0);
    ComboBox1->SetItemIndex(0);
    // Called directly, so that the controls that depend on the choice are brought into line
    // without relying on SetItemIndex to raise the change event.
    ComboBox1Change();
    B_PesquisaClick();
    // InsereTitulo sets `titulo` and NovoTituloDevolucao sets `utiliza_devolucao`, and neither
    // resets it afterwards. Without this reset, a title entered by hand after such a call would
    // still be treated as one of theirs.
    titulo = false;
    utiliza_devolucao = 0;
    v_origem = QStringLiteral("T");
    // A setting that is missing or isn't a number converts to 0, which hides the button.
    B_Recibo->SetVisible(BuscaValorConfig(QStringLiteral("RECIBO_TITULO_PAGAR")).toInt() == 1);
    // The inherited part runs last here, unlike in FormCreate, so it finds the list already
    // loaded.
    TF_EntryGrid2::FormShow();
}

void TF_Titulo_Pagar::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    // The tests cover a window destroyed before its FormCreate ran, or a dialog that is already
    // gone.
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->Free();
    if (F_Titulo_Pagar_DataPagamento)
        F_Titulo_Pagar_DataPagamento->Free();
}

// The detail dialog is reused between calls and keeps its last state, so the mode and the
// instalment button are set before each use. This is the path in this unit that enables the
// button; altering a title and creating one for a return both disable it.
void TF_Titulo_Pagar::B_NovoClick()
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->b_parcela->SetEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(*Q_TituloPagar);
}

// Opens the current title for editing or, when it has been endorsed or approved and its company
// doesn't allow changes to such titles, for consultation. With one approval and the setting at 0
// the title opens read-only; with the same approval and the setting at 1 it can be edited; with no
// approval or endorsement the setting doesn't matter.
void TF_Titulo_Pagar::B_AlteraClick()
{
    // FieldByName below needs an open query with a current row.
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    db::Query& t = *Q_TituloPagar;
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // Copied before the dialog opens, because the list may stand on another row when it closes and
    // the total must still be reopened for this title.
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // Both counts come from the list's select, so they are as old as its last opening: an approval
    // given since then by another user is not seen here.
    const bool semAprovacao = t.FieldByName(QStringLiteral("EXISTE_APROVACAO"))->AsInteger <= 0 &&
                              t.FieldByName(QStringLiteral("EXISTE_VISTO"))->AsInteger <= 0;
    // A missing parameter row counts as 0.
    const bool alteraAprovado =
        BuscaCampo(QStringLiteral("TARVO_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                   QStringLiteral("CODIGO_EMPRESA"), QString(), t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
            .toInt() != 0;
    // Captures by reference, which is sound because it is called only inside this method, while
    // `detalhe` and `chave` still exist. Closing first is what makes the query run again with the
    // new key.
    auto reabreTotal = [&detalhe, &chave] {
        detalhe.Q_Total->Close();
        detalhe.Q_Total->ParamByName(QStringLiteral("Chave"))->Value = chave;
        detalhe.Q_Total->Open();
    };
    // The total is reopened on both ways out. When the dialog throws, it is refreshed first and
    // the same exception then goes on to the caller.
    try {
        if (semAprovacao || alteraAprovado) {
            detalhe.AtivaOuDesativa = 1;
            detalhe.b_parcela->SetEnabled(false);
            detalhe.AlteraRegistro(t);
        } else {
            // Mode 0 goes with ConsultaRegistro and 1 with the calls that write. The value stays
            // in the dialog afterwards, which is why each path sets its own.
            detalhe.AtivaOuDesativa = 0;
            detalhe.ConsultaRegistro(t);
        }
    } catch (...) {
        reabreTotal();
        throw;
    }
    reabreTotal();
}

// Sets the mode again because a consultation may have left the dialog at 0. The deletion ends in
// the DeleteSQL of UpdateSQL1, which removes the rows of VENCIMENTOS_NOTA before the title itself.
void TF_Titulo_Pagar::B_ExcluiClick()
{
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(*Q_TituloPagar);
}

// Runs after each opening, since the fields are looked up on the open query. The formats change
// what is displayed and not the values.
void TF_Titulo_Pagar::Q_TituloPagarAfterOpen()
{
    // Amounts get two decimals and a thousands separator, exchange rates below get four decimals.
    // Each name must be a column of the select, so one taken out of kColunas or of the statement
    // has to leave these lists as well.
    for (const char* nome : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO",
                             "DESCONTO", "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO",
                             "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO",
                             "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR"})
        Q_TituloPagar->FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.00");
    for (const char* nome : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        Q_TituloPagar->FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.0000");
    // The ranges are declared on the same fields, so this too has to wait until the query is open.
    DeclaraFaixasEncargos();
}

// Gives each charge field its label and its permitted range. A fine of 120 % in JUROS_MULTA is out
// of range, while 120 in MULTA is accepted, because that one is an amount and has just the lower
// limit of 0.
void TF_Titulo_Pagar::DeclaraFaixasEncargos()
{
    // A negative charge or a rate past 100 % makes the net value senseless. The discount holds
    // a percentage or an amount by its type: its upper end is checked at the save.
    const db::Bound zero = db::AtLeast(0), cem = db::AtMost(100);
    const struct
    {
        // The column name in the title query, which must be among those the select returns.
        const char* campo;
        const char* rotulo; // as the detail labels it
        // An empty bound leaves the field without an upper limit.
        db::Bound maximo;
    } faixas[] = {
        {"JUROS_MULTA", "Multa %", cem},      {"MULTA", "Multa", {}},
        {"JUROS_MORA", "Mora %", cem},        {"MORA_DIARIA", "Mora Diária", {}},
        {"VALOR_JUROS", "Valor Juros", {}},   {"DESPESAS", "Despesas", {}},
        {"DESCONTO", "Desconto", {}},         {"DESCONTO_DIARIO", "Desconto Diário Até Vencimento", {}},
    };
    // The label is set along with the range so that the field carries the same wording the user
    // sees in the detail. It goes through fromUtf8 because of accents, as in "Mora Diária".
    for (const auto& f : faixas) {
        db::Field* campo = Q_TituloPagar->FieldByName(QLatin1String(f.campo));
        campo->DisplayLabel = QString::fromUtf8(f.rotulo);
        db::DeclareRanges(*Q_TituloPagar, {{campo->FieldName(), zero, f.maximo}});
    }
}

// --- driving uses --------------------------------------------------------------------------------

void TF_Titulo_Pagar::Parametros(const QVariant& chave, const QVariant& empresa)
{
    // Prepares a driven use without opening the title list: the caller may still adjust parameters
    // and then opens it. The companies are reopened because NovoTituloDevolucao reads the first
    // row of that list right after this call.
    Q_Empresa->Close();
    Q_Empresa->Open();
    // Closed before the parameters change, so the rows of an earlier search can't be taken for the
    // result of the new values.
    Q_TituloPagar->Close();
    Q_TituloPagar->ParamByName(QStringLiteral("chave"))->Value = chave;
    Q_TituloPagar->ParamByName(QStringLiteral("empresa"))->Value = empresa;
    Q_TituloPagar->ParamByName(QStringLiteral("Usuario"))->Value = RetornaUsuario();
}

// Opens the list for one title. Company 0 is the "<Todas>" code, and the three flags are set again
// because an earlier search may have left one of them off, which could hide the title when it is
// settled or overdue.
void TF_Titulo_Pagar::AbreNaChave(const QVariant& chave)
{
    Parametros(chave, 0);
    for (const char* p : {"aberto", "liquidado", "vencido"})
        Q_TituloPagar->ParamByName(QLatin1String(p))->Value = QStringLiteral("S");
    Q_TituloPagar->Open();
}

// Leaves the list open on a fresh row and hands the query itself to the caller, who fills in the
// fields and posts. The reference belongs to this window and is good only while the window exists.
db::Query& TF_Titulo_Pagar::InsereTitulo()
{
    Parametros(1, 0);
    Q_TituloPagar->Open();
    // Set before Insert, because the AfterInsert handler runs inside that call and would otherwise
    // still find the old value.
    titulo = true;
    Q_TituloPagar->Insert();
    return *Q_TituloPagar;
}

// Lets the user enter a title for a return in the detail dialog and answers with its key, or with
// 0 when no title was stored. The company, customer and value travel through members, since the
// dialog and the query's handlers take no arguments for them.
QVariant TF_Titulo_Pagar::NovoTituloDevolucao(double empresa, double cliente, double valor)
{
    Parametros(0, 0);
    // The wizard lists the first company of the list (the companies sort before "<Todas>").
    if (!Q_Empresa->IsEmpty())
        Q_TituloPagar->ParamByName(QStringLiteral("empresa"))->Value =
            Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_TituloPagar->Open();
    // All four members must be in place before NovoRegistro, which starts the insert. The flag
    // stays at 1 after the call, until the window is next shown.
    utiliza_devolucao = 1;
    v_EmpresaDevolucao = empresa;
    v_ClienteDevolucao = cliente;
    v_ValorDevolucao = valor;
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    detalhe.AtivaOuDesativa = 1;
    detalhe.b_parcela->SetEnabled(false);
    // Clearing the key first keeps one from an earlier insert from being taken for this one. After
    // the dialog closes, a null key means no insert took place, and a key that is not found in
    // TITULO_PAGAR means it was cancelled before reaching the table.
    m_chaveInserida.clear();
    detalhe.NovoRegistro(*Q_TituloPagar);
    // The key of the title inserted here, not the current row's: a cancelled insert leaves
    // another title of the list current.
    const bool gravado =
        !m_chaveInserida.isNull() &&
        !BuscaCampo(QStringLiteral("TARVO_FIN.TITULO_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                    QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(), m_chaveInserida)
             .isNull();
    // If the insert got key 5120 and was saved, the result is 5120; if it was cancelled, the
    // lookup of 5120 finds no row and the result is 0. Callers must therefore treat 0 as "nothing
    // created" and not as a key.
    return gravado ? m_chaveInserida : QVariant(0);
}
