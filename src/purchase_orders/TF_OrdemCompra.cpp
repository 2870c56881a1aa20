/*
 * Lists the purchase orders of one production line on a calendar and holds the rules a change to
 * an order must pass. FormShow picks a line and B_LocalizaClick reads the settings, sets the
 * calendar's period and opens MainTable for those dates, in that order. New, alter and delete hand
 * MainTable to the detail window, and a post of MainTable runs RegrasAntesGravar through
 * MainTableBeforePost. A refusal there is a message followed by an Abort exception. The separate
 * checks read the database for the current order and mostly answer true or false.
 */
#include "purchase_orders/TF_OrdemCompra.h"

#include "edoc/TF_SEFAZ.h"
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translation.h"
#include "purchase_orders/CalendarioOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase_orders/TF_OrdemCompraPesquisa.h"
#include "purchase_orders/TF_OrdemCompraReprogramar.h"
#include "purchase_orders/TF_OrdemCompra_Relatorio.h"

#include <QLabel>
#include <QStyle>
#include <memory>
#include <utility>

// A QPointer turns null by itself when the window is destroyed, so code that reaches the list from
// elsewhere can test it before use.
QPointer<TF_OrdemCompra> F_OrdemCompra;

namespace {

// The list: every order of the line and period with what the calendar and the detail window
// show of it.
const char* const kMainTable = R"(SELECT /*PRG# 3356*/ V.*,
       NVL(V."Distância Terra", 0) + NVL(V."Distância Asfalto", 0) "Distância Total",
       '<P align="center" bgcolor="clSilver"><FONT color="' ||
         DECODE(V.STATUS_MONITORAMENTO, 'Liberado', 'clGreen', 'Bloqueado', 'clRed', 'Em Análise', 'clBlue',
                'clYellow') ||
         '"><B>' ||
         DECODE(V.STATUS_MONITORAMENTO, 'Liberado', 'Liberado', 'Bloqueado', 'Bloqueado', 'Em Análise', 'Em Análise',
                'Não Solicitado') ||
         '</B></FONT></P>' || CHR(13) || CHR(10) ||
       '<P align="left">O.C: Nº ' || V."Número Ordem Compra" || '</P>' || CHR(13) || CHR(10) ||
       '<P align="left">' || SUBSTR('Pec: ' || V."Pecuarista", 1, 25) || '</P>' || CHR(13) || CHR(10) ||
       '<P align="left">' || SUBSTR('Ass: ' || V."Assessor Pecuário", 1, 25) || '</P>' || CHR(13) || CHR(10) ||
       '<P align="left">Cabeças: ' || NVL(V.CABECA, 0) || '</P>' ||
       CASE WHEN V.NEGOCIACAO_MERCADO_FUTURO = 1 THEN
         CHR(13) || CHR(10) || '<P align="center" bgcolor="' ||
         DECODE(V.SITUACAO_NEGOCIACAO_M_FUTURO, 'A', '#9EBD79', 'R', '#BD7176', '#FFF493') ||
         '"><FONT color="clBlack"><B>Mercado Futuro</B></FONT></P>'
       END NUMERO_DESCRICAO_OC
  FROM (SELECT C.ID_ORDEM_COMPRA_GADO "Número Ordem Compra",
               C.ID_ORDEM_COMPRA_GADO,
               C.DATA_COMPRA "Data",
               C.DATA_EMISSAO,
               C.CODIGO_EMPRESA "Empresa",
               C.ID_LINHA_PRODUCAO,
               C.SITUACAO "Situação",
               SUBSTR(TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(C.SITUACAO), 1, 10) "Descrição Situação",
               ASS.CODIGO_ENTIDADE "Código Assessor",
               ASS.NOME "Assessor Pecuário",
               C.ID_ENTIDADE_ACESSOR,
               PRO.CODIGO_ENTIDADE "Código Pecuarista",
               PRO.NOME "Pecuarista",
               PRO.RG_INSCRICAO,
               C.ID_ENTIDADE_PROPRIETARIO,
               PEC.ID_ENTIDADE ID_PECUARISTA,
               DECODE(PEC.PREVIDENCIA_CONTRIBUICAO, 'I', 'Contribuinte Individual',
                                                    'S', 'Segurado Especial', 'Não Informado') PREVIDENCIA,
               CASE
                 WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.CNPJ_PROPRIEDADE
                 WHEN LENGTH(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789')) <= 11 THEN
                   SUBSTR(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789'), 1, 3) || '.' ||
                   SUBSTR(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789'), 4, 3) || '.' ||
                   SUBSTR(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789'), 7, 3) || '-' ||
                   SUBSTR(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789'), 10, 2)
                 ELSE TARVO.FORMATA_CNPJ(TRANSLATE(PRO.CPF_CNPJ, '0123456789' || PRO.CPF_CNPJ, '0123456789'))
               END CPF_CNPJ,
               C.ID_PROPRIEDADE_RURAL,
               PR.DESCRICAO "Propriedade Rural",
               CID.DESCRICAO "Cidade",
               CID.UF,
               TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'T') "Distância Terra",
               TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'A') "Distância Asfalto",
               PR.NUMERO_CAR,
               PR.LATITUDE,
               PR.LONGITUDE,
               C.ID_PROPRIEDADE_RURAL_RECEB,
               PRR.DESCRICAO DESC_PROPRIEDADE_RECEBIMENTO,
               C.ID_ENTIDADE_PROPRIETARIO_RECEB,
               PROR.CODIGO_ENTIDADE CODIGO_ENTIDADE_RECEB,
               PROR.NOME NOME_ENTIDADE_RECEB,
               C.NUMERO_MONIT_TAC_RECEB,
               C.CODIGO_FUNCIONARIO "Código Funcionário",
               FUN.NOME "Comprador Ordem Compra",
               C.USUARIO "Comprador",
               C.DATA_EMBARQUE "Data Embarque",
               C.DATA_ABATE "Data Abate",
               C.PESAR_BALANCA "Pesar Balança",
               C.PESO_MORTO "Peso Morto",
               C.FUNRURAL_LIVRE "Funrural",
               C.TIPO_ABATE,
               C.ID_ENTIDADE_RESPONSAVEL_ABATE,
               RA.CODIGO_ENTIDADE CODIGO_RESPONSAVEL_ABATE,
               RA.NOME RESPONSAVEL_ABATE,
               C.ID_DESTINO_ABATE,
               DA.SIGLA,
               DA.DESCRICAO DESCRICAO_DESTINO_ABATE,
               DA.EXIGE_CONFERENCIA_ASSINATURA,
               C.RASTREADO,
               C.CODIGO_INDICE "Código Moeda",
               IND.DESCRICAO "Descrição Moeda",
               C.TIPO_FRETE "Tipo Frete",
               C.SEQUENCIAL_TRANSPORTADORA "Código Transportadora",
               TR.RAZAO_SOCIAL "Razão Social Transportadora",
               C.COMPRA_TRANSFERENCIA,
               C.PARTICIPA_PROGRAMA_BONUS,
               C.DESCONSIDERA_DESPESA_ACESSORIA,
               C.OBSERVACAO "Observação",
               C.OBSERVACAO_RECEBIMENTO "Observação Recebimento",
               C.OBSERVACAO_TRANSPORTE,
               C.DATA_FECHAMENTO,
               C.USUARIO_FECHAMENTO,
               C.DATA_APROVACAO,
               C.USUARIO_APROVACAO,
               C.DATA_VALIDADE,
               PAR.UTILIZA_VALIDADE_OC,
               PAR.HABILITADO_UE,
               C.JUSTIFICATIVA_CANCELAMENTO,
               C.ID_MODIFICA_OC,
               NVL((SELECT ROUND(SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE), 2)
                      FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                     WHERE I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO), 0) "Valor Total",
               C.CABECA,
               C.TOTAL_PAUTA,
               C.ALIQUOTA_ICMS,
               C.VALOR_ICMS,
               C.REDUCAO_ICMS,
               C.ALIQUOTA_FUNRURAL,
               C.VALOR_FUNRURAL,
               C.PORCENTAGEM_COMISSAO,
               C.VALOR_COMISSAO,
               C.KM_FRETE,
               C.VALOR_TOTAL_FRETE,
               C.QUANTIDADE_CAMINHAO "Quantidade Caminhão",
               C.PESO_ORIGEM,
               C.PESO_LIQUIDO_BALANCAO,
               C.RENDIMENTO_NEGOCIADO,
               C.RENDIMENTO_REAL,
               C.QUEBRA_PESO_VIAGEM_CB,
               C.QUEBRA_SOBRA_CB,
               C.PREJUIZO_LUCRO_LOTE,
               C.AUMENTO_DIMINUICAO_CUSTO,
               C.NEGOCIACAO_MERCADO_FUTURO,
               C.SITUACAO_NEGOCIACAO_M_FUTURO,
               C.RESPOSTA_NEGOCIACAO_M_FUTURO,
               DECODE(C.SITUACAO_NEGOCIACAO_M_FUTURO,
                      'A', 'Aceita - ' || TO_CHAR(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'),
                      'R', 'Recusada - ' || TO_CHAR(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'),
                      'Pendente') DESCR_SIT_NEGOCIACAO_M_FUTURO,
               C.JUSTIFICA_RECUSA_NEGOCIACAO,
               C.NUMERO_MONITORAMENTO_TAC,
               C.PRIORIDADE_SOLICITACAO,
               C.ID_ORDEM_RECEBIMENTO,
               ORC.PROCEDENCIA PROCEDENCIA_ORDEM_RECEBIMENTO,
               C.ID_ORDEM_COMPRA_INTEGRACAO,
               C.ID_PRECO_ORIGINACAO,
               C.JUSTIFICATIVA_ACIMA_TABELA,
               (SELECT COUNT(*) FROM TARVO_PEC.PESAGEM_GADO PG
                 WHERE PG.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) "Viagens",
               NVL(C.KM_FRETE, 0) * (SELECT COUNT(*) FROM TARVO_PEC.PESAGEM_GADO PG
                                      WHERE PG.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) "Total Km",
               TO_CHAR(SYSDATE, 'DD') || ' de ' ||
                 TRIM(TO_CHAR(SYSDATE, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) || ' de ' ||
                 TO_CHAR(SYSDATE, 'YYYY') "Emissão",
               TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(C.ID_LINHA_PRODUCAO, C.DATA_ABATE) SITUACAO_ESCALA_OC,
               TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(C.ID_ORDEM_COMPRA_GADO) STATUS_MONITORAMENTO,
               ROW_NUMBER() OVER (PARTITION BY C.DATA_ABATE
                                  ORDER BY C.DATA_ABATE, C.ID_ORDEM_COMPRA_GADO) - 1 CAMPO_RESOURCE
          FROM TARVO_PEC.ORDEM_COMPRA_GADO C
          JOIN TARVO_FIN.INDICE IND ON IND.CODIGO_INDICE = C.CODIGO_INDICE
          JOIN TARVO_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN TARVO_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR
          LEFT JOIN TARVO_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
          LEFT JOIN TARVO_VEN.ENTIDADE PROR ON PROR.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO_RECEB
          LEFT JOIN TARVO_VEN.ENTIDADE RA ON RA.ID_ENTIDADE = C.ID_ENTIDADE_RESPONSAVEL_ABATE
          LEFT JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL_RECEB
          LEFT JOIN TARVO_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE
          LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
          LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
          LEFT JOIN TARVO_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA
          LEFT JOIN TARVO_RH.FUNCIONARIO FUN ON FUN.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO
          LEFT JOIN TARVO_PEC.ORDEM_COMPRA_GADO ORC ON ORC.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_RECEBIMENTO
         WHERE C.TIPO_REGISTRO = 'C'
           AND C.CODIGO_EMPRESA = :EMPRESA
           AND (:ID_LINHA_PRODUCAO = 0 OR C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
           AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)
           AND (:ORDEM_COMPRA = 0 OR C.DATA_COMPRA BETWEEN :DATA_INICIO AND :DATA_FIM)
           AND (:ABATE = 0 OR C.DATA_ABATE BETWEEN :DATA_INICIO AND :DATA_FIM)
           AND (:FECHAMENTO = 0 OR C.DATA_FECHAMENTO BETWEEN :DATA_INICIO AND :DATA_FIM)
           AND (:EMISSAO = 0 OR C.DATA_EMISSAO BETWEEN :DATA_INICIO AND :DATA_FIM)
           AND (:ASSESSOR = 0 OR NVL(C.ID_ENTIDADE_ACESSOR, 0) = :ASSESSOR)
           AND (:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
           AND (:ID_ESPECIE_GADO = 0 OR EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO IE
                                                 WHERE IE.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                                                   AND IE.ID_ESPECIE_GADO = :ID_ESPECIE_GADO))
           AND ((:PROPRIETARIO_NOTA = 0 AND (:PROPRIETARIO = 0 OR NVL(C.ID_ENTIDADE_PROPRIETARIO, 0) = :PROPRIETARIO))
             OR (:PROPRIETARIO_NOTA = 1 AND EXISTS (SELECT 1
                                                      FROM TARVO_PEC.ACERTO A
                                                      JOIN TARVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO
                                                      JOIN TARVO_MAT.NOTA_ENTRADA NE
                                                        ON NE.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
                                                     WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                                                       AND AN.TIPO_NOTA <> 'C'
                                                       AND (:PROPRIETARIO = 0 OR NE.CODIGO_FORNECEDOR = :PROPRIETARIO))))
       ) V
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY V."Data Abate", V."Número Ordem Compra")";

// Repeats the filters of the list but joins the items, hence COUNT(DISTINCT) for the orders: one
// order with three items counts once while its three quantities are summed. The species filter
// works on the item here, so heads and value cover only the chosen species, whereas the list keeps
// the whole order when any item matches. A filter changed in one query has to be changed in the
// other.
const char* const kTotalOrdemCompra =
    R"(SELECT /*PRG# 3356*/ COUNT(DISTINCT C.ID_ORDEM_COMPRA_GADO) "QUANTIDADE",
       NVL(SUM(CASE WHEN E.SEXO = 'M' THEN I.QUANTIDADE END), 0) "TOTAL BOI",
       NVL(SUM(CASE WHEN E.SEXO = 'F' THEN I.QUANTIDADE END), 0) "TOTAL VACA",
       ROUND(NVL(SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE), 0), 2) "TOTAL REAIS"
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
  LEFT JOIN TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE C.TIPO_REGISTRO = 'C'
   AND C.CODIGO_EMPRESA = :EMPRESA
   AND (:ID_LINHA_PRODUCAO = 0 OR C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
   AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)
   AND (:ORDEM_COMPRA = 0 OR C.DATA_COMPRA BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:ABATE = 0 OR C.DATA_ABATE BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:FECHAMENTO = 0 OR C.DATA_FECHAMENTO BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:EMISSAO = 0 OR C.DATA_EMISSAO BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:ASSESSOR = 0 OR NVL(C.ID_ENTIDADE_ACESSOR, 0) = :ASSESSOR)
   AND (:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
   AND (:ID_ESPECIE_GADO = 0 OR NVL(I.ID_ESPECIE_GADO, 0) = :ID_ESPECIE_GADO)
   AND ((:PROPRIETARIO_NOTA = 0 AND (:PROPRIETARIO = 0 OR NVL(C.ID_ENTIDADE_PROPRIETARIO, 0) = :PROPRIETARIO))
     OR (:PROPRIETARIO_NOTA = 1 AND EXISTS (SELECT 1
                                              FROM TARVO_PEC.ACERTO A
                                              JOIN TARVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO
                                              JOIN TARVO_MAT.NOTA_ENTRADA NE
                                                ON NE.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
                                             WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                                               AND AN.TIPO_NOTA <> 'C'
                                               AND (:PROPRIETARIO = 0 OR NE.CODIGO_FORNECEDOR = :PROPRIETARIO)))))";

// The parameters carry the names of the list's columns, not of the table's: :"Data" fills
// DATA_COMPRA and :"Comprador" fills USUARIO. Renaming an alias in the select therefore breaks
// this statement. Names with accents, blanks or mixed case need the quotes.
const char* const kInsert = R"(INSERT INTO /*PRG# 3356*/ TARVO_PEC.ORDEM_COMPRA_GADO
  (ID_ORDEM_COMPRA_GADO, DATA_COMPRA, USUARIO, VALOR_TOTAL, SITUACAO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL,
   ID_ENTIDADE_ACESSOR, ID_ENTIDADE_PROPRIETARIO, DATA_EMBARQUE, DATA_ABATE, PESAR_BALANCA, PESO_MORTO,
   FUNRURAL_LIVRE, OBSERVACAO, ALIQUOTA_ICMS, USUARIO_FECHAMENTO, DATA_FECHAMENTO, REDUCAO_ICMS, VALOR_ICMS,
   VALOR_FUNRURAL, ALIQUOTA_FUNRURAL, DATA_APROVACAO, USUARIO_APROVACAO, DATA_EMISSAO, PORCENTAGEM_COMISSAO,
   VALOR_COMISSAO, QUANTIDADE_CAMINHAO, KM_FRETE, VALOR_TOTAL_FRETE, TOTAL_PAUTA, CABECA, OBSERVACAO_RECEBIMENTO,
   COMPRA_TRANSFERENCIA, CODIGO_INDICE, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA, ID_LINHA_PRODUCAO, TIPO_ABATE,
   PARTICIPA_PROGRAMA_BONUS, CODIGO_FUNCIONARIO, DESCONSIDERA_DESPESA_ACESSORIA, RASTREADO, ID_DESTINO_ABATE,
   NUMERO_MONITORAMENTO_TAC, ID_ORDEM_COMPRA_INTEGRACAO, PESO_ORIGEM, RENDIMENTO_NEGOCIADO, RENDIMENTO_REAL,
   QUEBRA_PESO_VIAGEM_CB, QUEBRA_SOBRA_CB, PREJUIZO_LUCRO_LOTE, OBSERVACAO_TRANSPORTE, AUMENTO_DIMINUICAO_CUSTO,
   ID_ENTIDADE_RESPONSAVEL_ABATE, PRIORIDADE_SOLICITACAO, ID_PRECO_ORIGINACAO, JUSTIFICATIVA_ACIMA_TABELA,
   ID_PROPRIEDADE_RURAL_RECEB, NUMERO_MONIT_TAC_RECEB, ID_ENTIDADE_PROPRIETARIO_RECEB, NEGOCIACAO_MERCADO_FUTURO,
   SITUACAO_NEGOCIACAO_M_FUTURO)
VALUES
  (:ID_ORDEM_COMPRA_GADO, :"Data", :"Comprador", :"Valor Total", :"Situação", :"Empresa", :ID_PROPRIEDADE_RURAL,
   :ID_ENTIDADE_ACESSOR, :ID_ENTIDADE_PROPRIETARIO, :"Data Embarque", :"Data Abate", :"Pesar Balança", :"Peso Morto",
   :"Funrural", :"Observação", :ALIQUOTA_ICMS, :USUARIO_FECHAMENTO, :DATA_FECHAMENTO, :REDUCAO_ICMS, :VALOR_ICMS,
   :VALOR_FUNRURAL, :ALIQUOTA_FUNRURAL, :DATA_APROVACAO, :USUARIO_APROVACAO, :DATA_EMISSAO, :PORCENTAGEM_COMISSAO,
   :VALOR_COMISSAO, :"Quantidade Caminhão", :KM_FRETE, :VALOR_TOTAL_FRETE, :TOTAL_PAUTA, :CABECA, :"Observação Recebimento",
   :COMPRA_TRANSFERENCIA, :"Código Moeda", :"Tipo Frete", :"Código Transportadora", :ID_LINHA_PRODUCAO, :TIPO_ABATE,
   :PARTICIPA_PROGRAMA_BONUS, :"Código Funcionário", :DESCONSIDERA_DESPESA_ACESSORIA, :RASTREADO, :ID_DESTINO_ABATE,
   :NUMERO_MONITORAMENTO_TAC, :ID_ORDEM_COMPRA_INTEGRACAO, :PESO_ORIGEM, :RENDIMENTO_NEGOCIADO, :RENDIMENTO_REAL,
   :QUEBRA_PESO_VIAGEM_CB, :QUEBRA_SOBRA_CB, :PREJUIZO_LUCRO_LOTE, :OBSERVACAO_TRANSPORTE, :AUMENTO_DIMINUICAO_CUSTO,
   :ID_ENTIDADE_RESPONSAVEL_ABATE, :PRIORIDADE_SOLICITACAO, :ID_PRECO_ORIGINACAO, :JUSTIFICATIVA_ACIMA_TABELA,
   :ID_PROPRIEDADE_RURAL_RECEB, :NUMERO_MONIT_TAC_RECEB, :ID_ENTIDADE_PROPRIETARIO_RECEB, :NEGOCIACAO_MERCADO_FUTURO,
   :SITUACAO_NEGOCIACAO_M_FUTURO))";

// Differs from the insert on purpose-relevant columns: ID_LINHA_PRODUCAO, DATA_APROVACAO and
// USUARIO_APROVACAO are not written, so changing them in the row does not reach the table this
// way. The cancellation reason, the answer to the futures negotiation and the reason for its
// refusal are written here and not by the insert.
const char* const kModify = R"(UPDATE /*PRG# 3356*/ TARVO_PEC.ORDEM_COMPRA_GADO
   SET DATA_COMPRA = :"Data", USUARIO = :"Comprador", VALOR_TOTAL = :"Valor Total", SITUACAO = :"Situação",
       CODIGO_EMPRESA = :"Empresa", ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,
       ID_ENTIDADE_ACESSOR = :ID_ENTIDADE_ACESSOR, ID_ENTIDADE_PROPRIETARIO = :ID_ENTIDADE_PROPRIETARIO,
       DATA_EMBARQUE = :"Data Embarque", DATA_ABATE = :"Data Abate", PESAR_BALANCA = :"Pesar Balança",
       PESO_MORTO = :"Peso Morto", FUNRURAL_LIVRE = :"Funrural", OBSERVACAO = :"Observação",
       ALIQUOTA_ICMS = :ALIQUOTA_ICMS, USUARIO_FECHAMENTO = :USUARIO_FECHAMENTO, DATA_FECHAMENTO = :DATA_FECHAMENTO,
       REDUCAO_ICMS = :REDUCAO_ICMS, VALOR_ICMS = :VALOR_ICMS, VALOR_FUNRURAL = :VALOR_FUNRURAL,
       ALIQUOTA_FUNRURAL = :ALIQUOTA_FUNRURAL, DATA_EMISSAO = :DATA_EMISSAO,
       PORCENTAGEM_COMISSAO = :PORCENTAGEM_COMISSAO, VALOR_COMISSAO = :VALOR_COMISSAO,
       QUANTIDADE_CAMINHAO = :"Quantidade Caminhão", KM_FRETE = :KM_FRETE, VALOR_TOTAL_FRETE = :VALOR_TOTAL_FRETE,
       TOTAL_PAUTA = :TOTAL_PAUTA, CABECA = :CABECA, OBSERVACAO_RECEBIMENTO = :"Observação Recebimento",
       COMPRA_TRANSFERENCIA = :COMPRA_TRANSFERENCIA, CODIGO_INDICE = :"Código Moeda", TIPO_FRETE = :"Tipo Frete",
       SEQUENCIAL_TRANSPORTADORA = :"Código Transportadora", TIPO_ABATE = :TIPO_ABATE,
       PARTICIPA_PROGRAMA_BONUS = :PARTICIPA_PROGRAMA_BONUS, CODIGO_FUNCIONARIO = :"Código Funcionário",
       DESCONSIDERA_DESPESA_ACESSORIA = :DESCONSIDERA_DESPESA_ACESSORIA, RASTREADO = :RASTREADO,
       ID_DESTINO_ABATE = :ID_DESTINO_ABATE, NUMERO_MONITORAMENTO_TAC = :NUMERO_MONITORAMENTO_TAC,
       ID_ORDEM_COMPRA_INTEGRACAO = :ID_ORDEM_COMPRA_INTEGRACAO, PESO_ORIGEM = :PESO_ORIGEM,
       RENDIMENTO_NEGOCIADO = :RENDIMENTO_NEGOCIADO, RENDIMENTO_REAL = :RENDIMENTO_REAL,
       QUEBRA_PESO_VIAGEM_CB = :QUEBRA_PESO_VIAGEM_CB, QUEBRA_SOBRA_CB = :QUEBRA_SOBRA_CB,
       PREJUIZO_LUCRO_LOTE = :PREJUIZO_LUCRO_LOTE, OBSERVACAO_TRANSPORTE = :OBSERVACAO_TRANSPORTE,
       AUMENTO_DIMINUICAO_CUSTO = :AUMENTO_DIMINUICAO_CUSTO,
       ID_ENTIDADE_RESPONSAVEL_ABATE = :ID_ENTIDADE_RESPONSAVEL_ABATE,
       PRIORIDADE_SOLICITACAO = :PRIORIDADE_SOLICITACAO, ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO,
       JUSTIFICATIVA_ACIMA_TABELA = :JUSTIFICATIVA_ACIMA_TABELA,
       ID_PROPRIEDADE_RURAL_RECEB = :ID_PROPRIEDADE_RURAL_RECEB, NUMERO_MONIT_TAC_RECEB = :NUMERO_MONIT_TAC_RECEB,
       ID_ENTIDADE_PROPRIETARIO_RECEB = :ID_ENTIDADE_PROPRIETARIO_RECEB,
       NEGOCIACAO_MERCADO_FUTURO = :NEGOCIACAO_MERCADO_FUTURO,
       SITUACAO_NEGOCIACAO_M_FUTURO = :SITUACAO_NEGOCIACAO_M_FUTURO,
       JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA_CANCELAMENTO,
       RESPOSTA_NEGOCIACAO_M_FUTURO = :RESPOSTA_NEGOCIACAO_M_FUTURO,
       JUSTIFICA_RECUSA_NEGOCIACAO = :JUSTIFICA_RECUSA_NEGOCIACAO
 WHERE ID_ORDEM_COMPRA_GADO = :"OLD_Número Ordem Compra")";

// The OLD_ parameter is the number as it was read, so the right row is found even if the field was
// changed meanwhile.
const char* const kDelete = R"(DELETE /*PRG# 3356*/ FROM TARVO_PEC.ORDEM_COMPRA_GADO
 WHERE ID_ORDEM_COMPRA_GADO = :"OLD_Número Ordem Compra")";

// Empty text counts as null because Oracle stores an empty string as NULL; otherwise a cleared
// field would look different from the stored value.
bool Nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Stored and edited values of one field compared as the user sees them (1 and 1.0 alike).
bool Iguais(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal and a null differs from any value, so 0 and null count as a change.
    if (Nulo(a) || Nulo(b))
        return Nulo(a) == Nulo(b);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    // Text is kept out of the numeric comparison, so that "01" and "1" remain different codes even
    // though both convert to 1.
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return da == db;
    // One side being a date and time is enough: the other is converted, so a plain date equals the
    // same day at midnight.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    // What remains is compared as text, which also covers a number held as text on one side: 5 and
    // "5" are equal.
    return a.toString() == b.toString();
}

// The message boxes the order windows share.
const auto Aviso = &ordem_compra_detalhe::aviso;
const auto Erro = &ordem_compra_detalhe::erro;
const auto Atencao = &ordem_compra_detalhe::atencao;

[[noreturn]] void Recusa()
{
    // Thrown inside BeforePost, this leaves the row unposted. It carries no text, so the caller
    // must show the reason first.
    throw platform::Abort();
}

QString Numero(const QVariant& v)
{
    // A null gives empty text and not 0, so messages do not show a number that was never entered.
    return Nulo(v) ? QString() : db::NumberText(v.toDouble());
}

QString Data(const QVariant& v)
{
    // The time of day is dropped, and an invalid date gives empty text.
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TF_OrdemCompra::TF_OrdemCompra(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompra"));
    AbreTabelaAoMostrar = false; // the showing reads the list with the calendar's period
    SetCaption(QStringLiteral("Ordens de Compra de Matéria Prima"));
    resize(1100, 680);

    b_enviar = new ui::SpeedButton(ToolBar1, QStringLiteral("b_enviar"), QStringLiteral("&Enviar"),
                                   QStringLiteral("Imprime relatório de conferência"));
    btnReprogramar =
        new ui::SpeedButton(ToolBar1, QStringLiteral("btnReprogramar"), QStringLiteral("&Reprogramar"),
                            QStringLiteral("Reprogramar ordem de compra para outra data de abate"));
    btnFecharPrevisao = new ui::SpeedButton(ToolBar1, QStringLiteral("btnFecharPrevisao"),
                                            QStringLiteral("&Fechar Previsão Abate"),
                                            QStringLiteral("Fechar Previsão Escala Abate"));
    for (ui::SpeedButton* b : {b_enviar, btnReprogramar, btnFecharPrevisao})
        b->SetFlat(true);
    // Hidden until Q_Parametro_CompraAfterOpen finds that the company uses the closing of the
    // forecast.
    btnFecharPrevisao->SetVisible(false);
    b_enviar->OnClick = [this] { b_enviarClick(); };
    btnReprogramar->OnClick = [this] { btnReprogramarClick(); };
    btnFecharPrevisao->OnClick = [this] { btnFecharPrevisaoClick(); };
    B_Pesquisa_Principal->OnClick = [this] { B_Pesquisa_PrincipalClick(); };
    B_Pesquisa_Principal->SetVisible(true);

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    // Lists the active lines of companies the user is permitted to see. CAMPO_ORDEM is 1 for the
    // session's company and 2 for the others, so the first row, which FormShow selects, is a line
    // of the user's own company whenever there is one.
    Q_Empresa->SQL =
        QStringLiteral(R"(SELECT /*PRG# 3356*/ L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO,
       DECODE(L.CODIGO_EMPRESA, TARVO.PKG_TARVO.GET_EMPRESA, 1, 2) CAMPO_ORDEM,
       L.PESAGEM_ITEM_RECEBIMENTO, L.UTILIZA_INTEG_API_BRELVANE
  FROM TARVO_PCP.LINHA_PRODUCAO L
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = L.CODIGO_EMPRESA
 WHERE L.ATIVA = 1
   AND L.TIPO_PROCESSO = 'M'
   AND TARVO.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1
 ORDER BY CAMPO_ORDEM, L.DESCRICAO)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    // Top: line and "Data Base".
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 44);
    Panel1->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Linha Produção"));
    Label1->SetBounds(8, 4, 250, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 20, 300, 22);
    // The combo lists Q_Empresa, and the same query's current row decides the company and the
    // line. Choosing an entry must therefore also move the query, which DBLookupComboBox1CloseUp
    // does.
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_LINHA_PRODUCAO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1CloseUp(); };
    Label2 = new ui::Label(Panel1, QStringLiteral("Label2"), QStringLiteral("Data Base"));
    Label2->SetBounds(320, 4, 100, 16);
    cxDatePeriodo = new ui::DateEdit(Panel1, QStringLiteral("cxDatePeriodo"));
    cxDatePeriodo->SetBounds(320, 20, 110, 22);

    // Bottom: state buttons and legend.
    Panel2 = new ui::Panel(this, QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel2->resize(width(), 32);
    Panel2->SetAlign(ui::Align::alBottom);
    ToolBar2 = new ui::ToolBar(Panel2, QStringLiteral("ToolBar2"));
    ToolBar2->SetAlign(ui::Align::alClient);
    // Builds a state button that starts disabled, so no state change can be clicked before an
    // order is loaded.
    auto estado = [this](const char* nome, const char* caption) {
        auto* b = new ui::SpeedButton(ToolBar2, QString::fromLatin1(nome), QString::fromUtf8(caption));
        b->SetFlat(true);
        b->SetEnabled(false);
        return b;
    };
    SpeedButton1 = estado("SpeedButton1", "&Fechar");
    SpeedButton2 = estado("SpeedButton2", "&Cancelar");
    SpeedButton3 = estado("SpeedButton3", "C&alcular");
    SpeedButton4 = estado("SpeedButton4", "A&provar");
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    // The colour goes into the label's own palette, so the rest of the tool bar keeps its colours.
    auto legenda = [this](const char* nome, const char* texto, const QColor& cor) {
        auto* l = new ui::Label(ToolBar2, QString::fromLatin1(nome), QString::fromUtf8(texto));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        ToolBar2->AddControl(l);
        return l;
    };
    LabelLegenda = legenda("LabelLegenda", "   Legenda:", Qt::black);
    // The colours come from the same function by state code, so a code's colour has one place to
    // be changed.
    LabelPendentes = legenda("LabelPendentes", "Pendentes", CorSituacaoOrdemCompra(QStringLiteral("PE")));
    LabelFechadas = legenda("LabelFechadas", "Fechadas", CorSituacaoOrdemCompra(QStringLiteral("FE")));
    LabelAprovadas = legenda("LabelAprovadas", "Aprovadas", CorSituacaoOrdemCompra(QStringLiteral("AP")));
    LabelRecebidas = legenda("LabelRecebidas", "Recebidas", CorSituacaoOrdemCompra(QStringLiteral("RE")));
    LabelCalculadas = legenda("LabelCalculadas", "Calculadas", CorSituacaoOrdemCompra(QStringLiteral("AC")));
    LabelCanceladas = legenda("LabelCanceladas", "Canceladas", CorSituacaoOrdemCompra(QStringLiteral("CA")));

    // The state pictures both this list and the detail window put on their state buttons.
    auto imagem = [this](const char* nome, QStyle::StandardPixmap figura) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setPixmap(style()->standardIcon(figura).pixmap(16, 16));
        // These labels are only containers for pictures and are never meant to be seen themselves.
        l->setVisible(false);
        return l;
    };
    ImageRetorna = imagem("ImageRetorna", QStyle::SP_ArrowBack);
    ImageFechar = imagem("ImageFechar", QStyle::SP_DialogApplyButton);
    ImageCancelar = imagem("ImageCancelar", QStyle::SP_DialogCancelButton);
    ImageCalcular = imagem("ImageCalcular", QStyle::SP_FileDialogDetailedView);
    ImageAprovar = imagem("ImageAprovar", QStyle::SP_DialogOkButton);
    // Must follow the creation of the images, whose pixmaps are copied into the button icons here.
    for (const auto& [botao, figura] :
         {std::pair{SpeedButton1, ImageFechar}, std::pair{SpeedButton2, ImageCancelar},
          std::pair{SpeedButton3, ImageCalcular}, std::pair{SpeedButton4, ImageAprovar}})
        botao->SetGlyph(QIcon(figura->pixmap()));

    // The calendar fills the rest.
    DBPlanner2 = new CalendarioOrdemCompra(this, QStringLiteral("DBPlanner2"));
    DBPlanner2->SetAlign(ui::Align::alClient);
    // The calendar works on the list's own data set, so a row changed in one is the row the other
    // uses.
    DBPlanner2->SetDataSet(MainTable);
    DBPlanner2->BotaoAltera = B_Altera;
    // Evaluated when the calendar asks, so it follows the company last read. Closed or empty
    // settings answer false. Q_Parametro_Compra is created further down, so this must not be
    // called while the constructor is still running.
    DBPlanner2->UtilizaFechamentoPrevisao = [this] {
        return Q_Parametro_Compra->Active() && !Q_Parametro_Compra->IsEmpty() &&
               Q_Parametro_Compra->FieldByName(QStringLiteral("UTILIZA_FECHAMENTO_PREVISAO"))->AsInteger() ==
                   1;
    };

    // The window's own texts in the module's three languages.
    const struct
    {
        const char* componente;
        const char* pt;
        const char* es;
        const char* en;
    } legendas[] = {
        {"", "Ordens de Compra de Matéria Prima", "Órdenes de Compra de Materia Prima",
         "Raw Material Purchase Orders"},
        {"b_enviar", "&Enviar", "&Enviar", "Se&nd"},
        {"btnReprogramar", "&Reprogramar", "&Reprogramar", "&Reschedule"},
        {"Label1", "Linha Produção", "Línea de Producción", "Production Line"},
        {"Label2", "Data Base", "Fecha Base", "Base Date"},
        {"SpeedButton1", "&Fechar", "&Cerrar", "&Close"},
        {"SpeedButton2", "&Cancelar", "&Cancelar", "C&ancel"},
        {"SpeedButton3", "C&alcular", "C&alcular", "Ca&lculate"},
        {"SpeedButton4", "A&provar", "A&probar", "A&pprove"},
        {"LabelLegenda", "   Legenda:", "   Leyenda:", "   Legend:"},
        {"LabelPendentes", "Pendentes", "Pendientes", "Pending"},
        {"LabelFechadas", "Fechadas", "Cerradas", "Closed"},
        {"LabelAprovadas", "Aprovadas", "Aprobadas", "Approved"},
        {"LabelRecebidas", "Recebidas", "Recibidas", "Received"},
        {"LabelCalculadas", "Calculadas", "Calculadas", "Calculated"},
        {"LabelCanceladas", "Canceladas", "Canceladas", "Cancelled"},
    };
    // Texts are matched to controls by object name: a control renamed above needs its name changed
    // in this table too, or its translation no longer finds it.
    for (const auto& l : legendas)
        siLang1->AddCaption(QString::fromLatin1(l.componente),
                            {QString::fromUtf8(l.pt), QString::fromUtf8(l.es), QString::fromUtf8(l.en)});
    siLang1->Apply(siLang1->ActiveLanguage());

    // MainTable and UPD_MainTable come from the base class; only their statements are supplied
    // here. The accented column names require UTF-8 conversion.
    MainTable->SQL = QString::fromUtf8(kMainTable);
    UPD_MainTable->InsertSQL = QString::fromUtf8(kInsert);
    UPD_MainTable->ModifySQL = QString::fromUtf8(kModify);
    UPD_MainTable->DeleteSQL = QString::fromUtf8(kDelete);
    // The rules hang on the data set's events, not on the buttons, so they also run when the
    // detail window or the calendar changes the same data set.
    MainTable->AfterScroll = [this](db::Query&) { MainTableAfterScroll(); };
    MainTable->AfterInsert = [this](db::Query&) { MainTableAfterInsert(); };
    MainTable->BeforePost = [this](db::Query&) { MainTableBeforePost(); };
    MainTable->BeforeDelete = [this](db::Query&) { MainTableBeforeDelete(); };

    // Gives each query its object name and registers it with the form, so those created through it
    // are set up alike.
    auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL = sql;
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    Q_TotalOrdemCompra = consulta("Q_TotalOrdemCompra", QString::fromUtf8(kTotalOrdemCompra));
    // Unit code A is shown as @ and other units pass unchanged. This query has one row per company
    // at the most expected use, and its readers test for an empty result and take that as switched
    // off.
    Q_Parametro_Compra =
        consulta("Q_Parametro_Compra", QStringLiteral(R"(SELECT CODIGO_EMPRESA, CATEGORIA_ENTRADA_CT,
       DECODE(UNIDADE_COMPRA, 'A', '@', UNIDADE_COMPRA) UNIDADE_COMPRA, VISUALIZA_COMPRA_TRANSFERENCIA,
       UTILIZA_LIBERACAO_PRECO, PROGRAMA_BONUS, VALIDA_CADAST_AMBIENTAL_RURAL, INFORMAR_COMPRADOR_OC,
       CONTROLE_DESCONTO, CONTA_BANCARIA_FAVORECIDO, UTILIZA_FECHAMENTO_PREVISAO, UTILIZA_INTEGRACAO_NICEPLANET,
       NICEPLANET_CODIGO_UNIDADE, VISUALIZA_NEGOCIACAO_PESO_VIVO, VALIDAR_COTA_OC, VALIDAR_COTA_METODO,
       COTA_ABATE_DATA_DIGITACAO, APROVACAO_PRECO_ACIMA_WF, SEGMENTAR_ACERTO_VIVO_DESTINO, ACEITE_NEGOCIACAO_FUTURA,
       NEGOCIACAO_PESO_VIVO_LOTE, NVL(INFORMAR_GUIA_RECOLHIMENTO, 0) INFORMAR_GUIA_RECOLHIMENTO
  FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // Attached to the opening, so the forecast button follows the settings every time
    // ReabreParametros runs.
    Q_Parametro_Compra->AfterOpen = [this](db::Query&) { Q_Parametro_CompraAfterOpen(); };
    Q_Parametros =
        consulta("Q_Parametros", QStringLiteral(R"(SELECT FILTRA_ORDEM_FECHADA, APROVACAO_ORDEM_COMPRA,
       BLOQ_NEGOCIACAO_OC_APROVADA, IMPRIME_DESPESAS_ACESSORIAS_OC, NVL(ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // Equality on the trimmed, upper-case names: with LIKE an "_" in a name matched other users.
    Q_Permissao = consulta("Q_Permissao", QStringLiteral(R"(SELECT /*PRG# 3356*/ TRIM(USUARIO) USUARIO
  FROM TARVO_PEC.PERMISSAO_APROVACAO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND UPPER(TRIM(USUARIO)) = UPPER(TRIM(:USUARIO)))"));
    // Only the newest history row counts, with the higher id winning between rows of the same
    // date. An old block followed by a later release is therefore no longer a block.
    Q_VerificaSituacao =
        consulta("Q_VerificaSituacao", QStringLiteral(R"(SELECT H.TIPO, H.SITUACAO_APROVACAO, H.MOTIVO, H.DATA
  FROM TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H
 WHERE H.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
 ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC
 FETCH FIRST 1 ROWS ONLY)"));
    // A price table is valid on both its first and last day, since BETWEEN includes the ends.
    // Sorting by id makes the choice repeatable when several tables are valid: rule 21 takes the
    // first row.
    QPrecoOriginacao =
        consulta("QPrecoOriginacao", QStringLiteral(R"(SELECT P.ID_PRECO_ORIGINACAO, I.ID_ESPECIE_GADO,
       I.VALOR_BASE, I.VALOR_MARGEM_NEGOCIACAO, P.DESCRICAO
  FROM TARVO_PEC.PRECO_ORIGINACAO P
  JOIN TARVO_PEC.PRECO_ORIGINACAO_ITEM I ON I.ID_PRECO_ORIGINACAO = P.ID_PRECO_ORIGINACAO
 WHERE P.SITUACAO = 'A'
   AND NVL(P.ENCERRADA, 0) = 0
   AND :DATA_FILTRO BETWEEN P.VIGENCIA_INICIAL AND P.VIGENCIA_FINAL
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY P.ID_PRECO_ORIGINACAO)"));
    // Both report statements come from the report unit, so their columns are maintained there and
    // the queries are merely owned here.
    Q_Relatorio = consulta("Q_Relatorio", relatorio_ordem_compra::SqlRelatorio());
    Q_RelatorioAdiantamento = consulta("Q_RelatorioAdiantamento", relatorio_ordem_compra::SqlRelatorioAdiantamento());
}

TF_OrdemCompra::~TF_OrdemCompra() = default;

// --- life cycle ------------------------------------------------------------------------------

void TF_OrdemCompra::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    // The search window is created once with the list and only shown on demand; FormDestroy
    // releases it.
    ui::CreateForm(F_OrdemCompraPesquisa, this);
}

void TF_OrdemCompra::FormDestroy()
{
    TF_EntryGrid5::FormDestroy();
    // The pointer is tested because the search window may already be gone when the list is
    // destroyed.
    if (F_OrdemCompraPesquisa)
        F_OrdemCompraPesquisa->Free();
}

void TF_OrdemCompra::FormShow()
{
    TF_EntryGrid5::FormShow();
    // Closed and opened again at each showing, so lines or permissions changed meanwhile are
    // picked up.
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_Empresa->First();
    DBLookupComboBox1->ReloadList();
    // The combo is set by hand to the query's first row, so what the user sees agrees with what
    // EmpresaLinha and LinhaProducao return.
    DBLookupComboBox1->SetKeyValue(Q_Empresa->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO"))->Value());
    // The server's date is the starting base, so workstations with different clocks open on the
    // same period.
    cxDatePeriodo->SetDate(RetornaDataHoraServidor().date());
    Q_Permissao->Close();
    Q_Permissao->ParamByName(QStringLiteral("USUARIO"))->AsString = RetornaUsuario();
    // Needs the line chosen above: approval permission is read for the company of that line, not
    // for the session's company.
    Q_Permissao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaLinha();
    Q_Permissao->Open();
    // Runs after the line and the base date are set, because the search takes its company, line
    // and period from them.
    B_LocalizaClick();
    form = QStringLiteral("O");
    ReabreParametros();
    AtivaBotoes(*MainTable);
}

// The selected line decides the company. Without an open, filled line query the current order
// supplies it, and 0 means that neither is available, which no caller should take for a real
// company.
double TF_OrdemCompra::EmpresaLinha() const
{
    if (Q_Empresa->Active() && !Q_Empresa->IsEmpty())
        return Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    // Driven hidden for one order: the order's own company.
    if (MainTable->Active() && !MainTable->IsEmpty())
        return MainTable->FieldByName(QStringLiteral("Empresa"))->AsFloat();
    return 0;
}

// Resolves the line the same way as EmpresaLinha does the company, so the two normally describe
// the same source. A result of 0 passed to the list's filter means all lines of the company.
double TF_OrdemCompra::LinhaProducao() const
{
    if (Q_Empresa->Active() && !Q_Empresa->IsEmpty())
        return Q_Empresa->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO"))->AsFloat();
    if (MainTable->Active() && !MainTable->IsEmpty())
        return MainTable->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO"))->AsFloat();
    return 0;
}

// Both settings queries are reopened together for the same company, because the save rules combine
// values from them. Opening the second one also shows or hides the forecast button.
void TF_OrdemCompra::ReabreParametros()
{
    const double empresa = EmpresaLinha();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = empresa;
    Q_Parametros->Open();
    Q_Parametro_Compra->Close();
    Q_Parametro_Compra->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = empresa;
    Q_Parametro_Compra->Open();
}

void TF_OrdemCompra::DBLookupComboBox1CloseUp()
{
    const QVariant linha = DBLookupComboBox1->KeyValue();
    // Moving the query is what changes company and line for the rest of the window. With no key
    // chosen the previous line stays current.
    if (Q_Empresa->Active() && !linha.isNull())
        Q_Empresa->Locate(QStringLiteral("ID_LINHA_PRODUCAO"), linha);
    // Goes through the button, so the search runs by the same path as a click on it.
    B_Localiza->Click();
}

void TF_OrdemCompra::ReposicionarCalendario()
{
    QDate base = cxDatePeriodo->IsEmpty() ? QDate() : cxDatePeriodo->Date();
    // A cleared or unreadable base date falls back to the server's today, so the calendar is never
    // given an invalid one.
    if (!base.isValid())
        base = RetornaDataHoraServidor().date();
    DBPlanner2->SetPeriodo(base);
    // The calendar decides which days it shows around the base date. Its first and last day are
    // read back here, and the search uses exactly these as its limits.
    m_inicio = DBPlanner2->DataInicio();
    m_fim = DBPlanner2->DataFim();
}

void TF_OrdemCompra::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    ReabreParametros();
    // Has to come before the parameters are bound, since it sets m_inicio and m_fim.
    ReposicionarCalendario();
    MainTable->Close();
    CondicaoOrdem(*MainTable, false);
    CondicaoData(*MainTable, "ABATE");
    auto p = [this](const char* nome) { return MainTable->ParamByName(QString::fromLatin1(nome)); };
    p("EMPRESA")->AsFloat = EmpresaLinha();
    p("ID_LINHA_PRODUCAO")->AsFloat = LinhaProducao();
    // In the list's SQL a 0 switches the matching filter off. These are all set explicitly, so a
    // filter used in an earlier search cannot remain in force.
    for (const char* nome : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO",
                             "ID_ORDEM_COMPRA_GADO", "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        p(nome)->AsInteger = 0;
    // Of the four date filters only the slaughter date is active, which is the date the calendar
    // is arranged by.
    p("ABATE")->AsInteger = 1;
    // The SQL has six fixed places for states, so all six must be filled. Index 0 fills SITUACAO1
    // with PE and index 5 fills SITUACAO6 with CA; a seventh state would need a new place in both
    // list and total queries.
    const char* const situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    for (int i = 0; i < 6; ++i)
        p(QStringLiteral("SITUACAO%1").arg(i + 1).toLatin1().constData())->AsString =
            QString::fromLatin1(situacoes[i]);
    // Both limits are midnight and BETWEEN includes them, so an order whose slaughter date is
    // stored without a time on the last day is still found.
    p("DATA_INICIO")->AsDateTime = m_inicio.startOfDay();
    p("DATA_FIM")->AsDateTime = m_fim.startOfDay();
    MainTable->Open();
    // Repeated after the opening, now that the calendar's data set holds the orders of the period.
    ReposicionarCalendario();
}

void TF_OrdemCompra::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    // Display formats belong to the opened fields, so they are set again after each opening.
    // FindField returns null for a column the data set lacks, and that column is then skipped
    // instead of stopping the opening.
    for (const char* nome :
         {"Distância Terra", "Distância Asfalto", "Distância Total", "Valor Total", "ALIQUOTA_ICMS",
          "REDUCAO_ICMS", "VALOR_ICMS", "VALOR_FUNRURAL", "ALIQUOTA_FUNRURAL", "KM_FRETE",
          "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA", "VALOR_COMISSAO", "RENDIMENTO_NEGOCIADO",
          "RENDIMENTO_REAL", "PREJUIZO_LUCRO_LOTE", "AUMENTO_DIMINUICAO_CUSTO"})
        if (db::Field* f = MainTable->FindField(QString::fromUtf8(nome)))
            f->DisplayFormat = QStringLiteral(",0.00");
    // Weights show three decimals where the values above show two.
    for (const char* nome :
         {"PESO_ORIGEM", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"})
        if (db::Field* f = MainTable->FindField(QString::fromLatin1(nome)))
            f->DisplayFormat = QStringLiteral("##,###,##0.000");
}

void TF_OrdemCompra::MainTableAfterScroll()
{
    AtivaBotoes(*MainTable);
    db::Field* escala = MainTable->FindField(QStringLiteral("SITUACAO_ESCALA_OC"));
    // The button carries both directions: any state other than P offers to reopen, and P, or a
    // missing column, offers to close. btnFecharPrevisaoClick passes this caption on, so the
    // dialog names the same action.
    if (escala && escala->AsString() != QLatin1String("P")) {
        btnFecharPrevisao->SetCaption(QStringLiteral("&Reabrir Previsão Abate"));
        btnFecharPrevisao->SetHint(QStringLiteral("Reabrir previsão de Escala de Abate por linha"));
    } else {
        btnFecharPrevisao->SetCaption(QStringLiteral("&Fechar Previsão Abate"));
        btnFecharPrevisao->SetHint(QStringLiteral("Fechar previsão de Escala de Abate por linha"));
    }
}

void TF_OrdemCompra::Q_Parametro_CompraAfterOpen()
{
    // Only the value 1 shows the button; a company without a settings row keeps it hidden.
    btnFecharPrevisao->SetVisible(
        !Q_Parametro_Compra->IsEmpty() &&
        Q_Parametro_Compra->FieldByName(QStringLiteral("UTILIZA_FECHAMENTO_PREVISAO"))->AsInteger() == 1);
}

// --- new, alter, delete ----------------------------------------------------------------------

void TF_OrdemCompra::AbreDetalhe(Operacao operacao)
{
    ui::CreateForm(F_OrdemCompraDetalhe);
    // A local guard frees the detail window on every way out, including the Abort of a refused
    // save, so the next operation starts with a new window.
    struct Libera
    {
        ~Libera()
        {
            if (F_OrdemCompraDetalhe)
                F_OrdemCompraDetalhe->Free();
        }
    } libera;
    // All three operations work on the list's MainTable itself, so the detail window changes the
    // current row and not a copy.
    switch (operacao) {
    case Operacao::Novo:
        F_OrdemCompraDetalhe->NovoRegistro(*MainTable);
        break;
    case Operacao::Altera:
        F_OrdemCompraDetalhe->AlteraRegistro(*MainTable);
        break;
    case Operacao::Exclui:
        F_OrdemCompraDetalhe->ExcluiRegistro(*MainTable, true);
        break;
    }
    // The calendar is drawn again from the data set once the window has finished. An exception
    // from the switch skips this line but still frees the window.
    DBPlanner2->Carrega();
}

void TF_OrdemCompra::B_NovoClick()
{
    AbreDetalhe(Operacao::Novo);
}

void TF_OrdemCompra::B_AlteraClick()
{
    AbreDetalhe(Operacao::Altera);
}

void TF_OrdemCompra::B_ExcluiClick()
{
    AbreDetalhe(Operacao::Exclui);
}

void TF_OrdemCompra::MainTableAfterInsert()
{
    db::Query& t = *MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromUtf8(nome)); };
    double numero = 0;
    // Without a number the new row cannot be identified, so a failing sequence cancels the insert
    // before the error goes on. Otherwise the data set would be left in insert with a half-filled
    // row.
    try {
        numero = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ORDEM_COMPRA_GADO"));
    } catch (...) {
        t.Cancel();
        throw;
    }
    // The list selects the same number under two names: the accented one is used by the update and
    // delete keys, the other by the insert. Both must be filled with the same value.
    f("Número Ordem Compra")->AsFloat = numero;
    f("ID_ORDEM_COMPRA_GADO")->AsFloat = numero;
    // Company and line come from the current selection. The update statement does not write the
    // line, so this is where it is settled for the order.
    f("Empresa")->AsFloat = EmpresaLinha();
    f("ID_LINHA_PRODUCAO")->AsFloat = LinhaProducao();
    // A new order starts pending; PE is the code that the legend shows as Pendentes.
    f("Situação")->AsString = QStringLiteral("PE");
    // The start of the day leaves no time part, which keeps the date equal to stored dates that
    // have none.
    const QDateTime hoje = QDate::currentDate().startOfDay();
    for (const char* nome : {"Data", "DATA_EMISSAO", "Data Embarque", "Data Abate"})
        f(nome)->AsDateTime = hoje;
    f("Comprador")->AsString = RetornaUsuario();
    for (const char* nome : {"Peso Morto", "Pesar Balança", "VALOR_ICMS", "Código Moeda"})
        f(nome)->AsInteger = 1;
    f("Tipo Frete")->AsString = QStringLiteral("C");
    f("TIPO_ABATE")->AsString = QStringLiteral("P");
    // Explicit zeros keep these amounts and flags from being null, so later comparisons and sums
    // begin from a value.
    for (const char* nome :
         {"Funrural", "ALIQUOTA_FUNRURAL", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "VALOR_FUNRURAL", "Valor Total",
          "KM_FRETE", "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA", "COMPRA_TRANSFERENCIA",
          "PARTICIPA_PROGRAMA_BONUS", "DESCONSIDERA_DESPESA_ACESSORIA", "RASTREADO", "PRIORIDADE_SOLICITACAO",
          "NEGOCIACAO_MERCADO_FUTURO"})
        f(nome)->AsInteger = 0;
    // The detail window may hold the id of a modification from another order; a new order has
    // none.
    if (F_OrdemCompraDetalhe)
        F_OrdemCompraDetalhe->v_id_modifica_oc = 0;
    // The new order goes to the next free row of its slaughter day.
    auto q = ordem_compra_detalhe::abre(QStringLiteral("select /*PRG# 7184*/ count(*) qtd "
                                                       "  from tarvo_pec.ordem_compra_gado "
                                                       " where data_abate = :data_abate"),
                                        {{QStringLiteral("data_abate"), hoje}});
    // Rows of a day are numbered from 0, so the count is the next number: with three orders
    // already on the day, holding 0, 1 and 2, the new one gets 3.
    f("CAMPO_RESOURCE")->AsInteger = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("QTD"))->AsInteger();
}

void TF_OrdemCompra::MainTableBeforeDelete()
{
    // Removes what depends on the order before the order itself is deleted. Item and term rows go
    // first and the MODIFICA_OC rows last, so no detail outlives its header.
    const QVariantMap id{
        {QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}};
    ordem_compra_detalhe::executa(
        QStringLiteral("DELETE FROM TARVO_PEC.MODIFICA_OC_ITEM WHERE ID_ORDEM_COMPRA_GADO = :ID"), id);
    ordem_compra_detalhe::executa(
        QStringLiteral("DELETE FROM TARVO_PEC.MODIFICA_OC_PRAZO WHERE ID_ORDEM_COMPRA_GADO = :ID"), id);
    ordem_compra_detalhe::executa(
        QStringLiteral("DELETE FROM TARVO_PEC.MODIFICA_OC WHERE ID_ORDEM_COMPRA_GADO = :ID"), id);
}

// --- calendar ------------------------------------------------------------------------------

void TF_OrdemCompra::DBPlanner2ItemDblClick()
{
    // The double click presses the alter button instead of opening the window itself, so it does
    // nothing whenever altering is disabled.
    if (B_Altera->Enabled())
        B_Altera->Click();
}

void TF_OrdemCompra::DBPlanner2ItemMove(const QDate& novoDia)
{
    // The move is left to the calendar, which holds the dragged order; this handler only passes on
    // the new day.
    DBPlanner2->MoveOrdem(novoDia);
}

// --- save rules ------------------------------------------------------------------------------

void TF_OrdemCompra::FocaCampoDetalhe(const QString& nomeControle)
{
    // Rules also run while the detail window is absent or hidden, and then there is no field to
    // point at. The message alone has to be enough.
    if (!F_OrdemCompraDetalhe || !F_OrdemCompraDetalhe->isVisible())
        return;
    QObject* o = F_OrdemCompraDetalhe->FindComponent(nomeControle);
    // An unknown name, or a component that is not a control, ends as null and is ignored.
    ui::ControlBase* c = o ? dynamic_cast<ui::ControlBase*>(o) : nullptr;
    try {
        if (c && c->CanFocus())
            c->SetFocus();
    } catch (const platform::Exception&) {
        // A focus the window cannot take is no reason to hide the rule's message.
    }
}

void TF_OrdemCompra::MainTableBeforePost()
{
    // The result is not tested because a refusal leaves by exception and never returns false.
    RegrasAntesGravar();
}

// Runs the numbered rules in order and stops at the first refusal, so each message may assume that
// the earlier rules passed. It does more than check: it fills the calendar row, the order's
// calendar text and the price table, and rule 6 can update receipts and producer invoices. Those
// writes are part of the save, so calling it just to test an order has effects.
bool TF_OrdemCompra::RegrasAntesGravar()
{
    // While the detail window is changing only the state, the field rules do not apply, and the
    // post goes ahead.
    if (F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->v_atualizando_situacao)
        return true;
    db::Query& t = *MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromUtf8(nome)); };
    const bool inserindo = t.State() == db::DataSetState::Insert;
    const bool editando = t.State() == db::DataSetState::Edit;
    // Compares with the value read from the database and holds for edits alone. During an insert
    // it is false for every field, which is why rules meant for new orders also test inserindo.
    auto mudou = [&](const char* nome) { return editando && !Iguais(f(nome)->Value(), f(nome)->OldValue()); };
    const QVariant numero = f("Número Ordem Compra")->Value();
    // These are object names of controls in the detail window. Renaming one there silently loses
    // the focus step, since an unknown name is ignored.
    const QString focoPecuarista = QStringLiteral("DBEdit2");
    const QString focoPropriedade = QStringLiteral("DBEdit3");
    const QString focoAbate = QStringLiteral("DBDateAbate");
    const QString focoDestino = QStringLiteral("DBEdt_Procedencia");
    // The list can be driven without having been shown, and then the settings have not been read
    // yet.
    if (!Q_Parametro_Compra->Active() || !Q_Parametros->Active())
        ReabreParametros();
    // A company without a settings row reads as 0, so optional rules count as switched off until
    // rule 15 reports the missing row.
    auto parametroCompra = [this](const char* coluna) {
        return Q_Parametro_Compra->IsEmpty()
                   ? 0
                   : Q_Parametro_Compra->FieldByName(QString::fromLatin1(coluna))->AsInteger();
    };

    // 1
    if (VerificaExisteEscalaAbate() && (mudou("Código Pecuarista") || mudou("ID_PROPRIEDADE_RURAL"))) {
        // A closed lot has been scheduled for this owner and property, so these two are frozen;
        // other fields of the order can still be edited.
        Aviso(QStringLiteral(
            "ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem de Compra, "
            "não será possivel alterar Pecuarista e Propriedade Rural."));
        Recusa();
    }
    // 2
    if (editando) {
        // Guards against two users changing the same order: the state is read again from the table
        // and compared with the one this row was loaded with. Loaded as PE and now stored as FE
        // means that somebody closed it in between.
        auto s = ordem_compra_detalhe::abre(
            QStringLiteral(" select o.situacao "
                           "   from tarvo_pec.ordem_compra_gado o "
                           "  where o.id_ordem_compra_gado = :id_ordem_compra_gado "),
            {{QStringLiteral("id_ordem_compra_gado"), numero}});
        // An order deleted meanwhile gives empty text, which differs from any loaded state and is
        // refused in the same way.
        const QString armazenada =
            s->IsEmpty() ? QString() : s->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        if (armazenada != f("Situação")->OldValue().toString()) {
            Aviso(QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi "
                                 "atualizada por Outro processo!"));
            Recusa();
        }
    }
    // 3
    if (f("Código Pecuarista")->IsNull()) {
        // Checked before the later rules, which look up documents, blocks and ownership by these
        // two fields.
        Aviso(QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"));
        FocaCampoDetalhe(focoPecuarista);
        Recusa();
    }
    if (f("ID_PROPRIEDADE_RURAL")->IsNull()) {
        Aviso(QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"));
        FocaCampoDetalhe(focoPropriedade);
        Recusa();
    }
    // 4
    if (editando) {
        auto r = ordem_compra_detalhe::abre(
            QStringLiteral(R"(SELECT R.PECUARISTA_PRINCIPAL, E.CODIGO_ENTIDADE "Pecuarista"
  FROM TARVO_PEC.RECEBIMENTO_GADO R
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO
 WHERE R.ID_ORDEM_COMPRA_GADO = :ID
 ORDER BY R.ID_RECEBIMENTO_GADO)"),
            {{QStringLiteral("ID"), numero}});
        // Only the first receipt by id is judged. The edit is refused when that receipt has
        // PECUARISTA_PRINCIPAL set to 1 and its owner has the code now in the order.
        if (!r->IsEmpty() && r->FieldByName(QStringLiteral("PECUARISTA_PRINCIPAL"))->AsInteger() == 1 &&
            Iguais(r->FieldByName(QStringLiteral("Pecuarista"))->Value(), f("Código Pecuarista")->Value())) {
            Atencao(QStringLiteral(
                "Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista "
                "e/ou Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor "
                "diferente no Recebimento!"));
            Recusa();
        }
    }
    // 5
    if (inserindo || mudou("ID_PROPRIEDADE_RURAL")) {
        // Reads the document to be checked: the property's own CNPJ when it has one, otherwise the
        // owner's, and the state of the property's city before the owner's. The joins need the
        // property to belong to the owner; if it does not, no row comes back and this rule is
        // passed over.
        auto p = ordem_compra_detalhe::abre(
            QStringLiteral(R"(SELECT NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) CPF_CNPJ,
       NVL(CID.UF, P.UF) UF, P.TIPO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE P
  JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = P.ID_ENTIDADE
  JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = P.ID_ENTIDADE
                                     AND PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE
 WHERE P.ID_ENTIDADE = :ID_ENTIDADE_PROPRIETARIO)"),
            {{QStringLiteral("ID_PROPRIEDADE_RURAL"), f("ID_PROPRIEDADE_RURAL")->Value()},
             {QStringLiteral("ID_ENTIDADE_PROPRIETARIO"), f("ID_ENTIDADE_PROPRIETARIO")->Value()}});
        // Only legal entities, type J, have a CNPJ to check. Restricting this to inserts and
        // changed properties avoids an outside query at every save.
        if (!p->IsEmpty() &&
            p->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString() == QLatin1String("J")) {
            ui::CreateForm(F_SEFAZ, this);
            const int resultado = F_SEFAZ->ConsultaCNPJ(
                f("Empresa")->AsFloat(), p->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString(),
                p->FieldByName(QStringLiteral("UF"))->AsString());
            // Freed before the result is judged, because Recusa throws and would skip anything
            // placed after it.
            F_SEFAZ->Free();
            // A result of 1 means that the CNPJ is not active and -1 that it could not be checked.
            // Both refuse the save, with different messages, and any other result is accepted.
            if (resultado == 1) {
                Aviso(QStringLiteral(
                    "ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente."));
                FocaCampoDetalhe(focoPecuarista);
                Recusa();
            }
            if (resultado == -1) {
                Aviso(
                    QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de "
                                   "conexão ocorreu. Por favor, tente novamente mais tarde."));
                Recusa();
            }
        }
    }
    // 6
    if (editando && (mudou("Código Pecuarista") || mudou("ID_PROPRIEDADE_RURAL")) &&
        ValidaSeExistenciaAcerto() &&
        (ValidaNecessidadeAtualizaRecebimento() || ValidaNecessidadeAtualizaNotaFiscal())) {
        // Changing the owner or property here also changes other documents, so the user is asked
        // first. Any answer but yes, including closing the box, gives up the save.
        if (ui::MessageDlg(
                QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                               "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?"),
                ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            Recusa();
        // One set of values serves both statements, so receipts and invoices receive the same
        // owner and property.
        const QVariantMap binds{{QStringLiteral("PROPRIEDADE"), f("ID_PROPRIEDADE_RURAL")->Value()},
                                {QStringLiteral("PROPRIETARIO"), f("ID_ENTIDADE_PROPRIETARIO")->Value()},
                                {QStringLiteral("ID"), f("ID_ORDEM_COMPRA_GADO")->Value()}};
        // Keyed by the order alone, this brings all its receipts to the new pair, whatever each
        // one held before.
        ordem_compra_detalhe::executa(
            QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = :PROPRIEDADE, "
                           "ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
            binds);
        ordem_compra_detalhe::executa(
            QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_PROPRIEDADE_RURAL = :PROPRIEDADE, "
                           "ID_ENTIDADE = :PROPRIETARIO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
            binds);
    }
    // 7
    if (f("ID_ENTIDADE_PROPRIETARIO")->AsFloat() != 0 && f("ID_PROPRIEDADE_RURAL")->AsFloat() != 0 &&
        !ValidaPropriedade(f("ID_ENTIDADE_PROPRIETARIO")->AsFloat(), f("ID_PROPRIEDADE_RURAL")->AsFloat()))
        Recusa();
    // 8
    auto faturada = ordem_compra_detalhe::abre(QStringLiteral(R"(SELECT /*PRG# 3362*/
       CASE WHEN AL.ID_ACERTO IS NULL OR NVL(A.CANCELADO, 0) = 1 THEN 0
            WHEN L.DATA_LIBERACAO_FAT IS NOT NULL THEN 1
            ELSE 0 END FATURADA
  FROM TARVO_PEC.LOTE_ABATE L
  LEFT JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
  LEFT JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID
 ORDER BY 1)"),
                                               {{QStringLiteral("ID"), numero}});
    // The rows are sorted ascending and only the first is read, so 1 appears here only when every
    // row is billed. Lots giving 0 and 1 let the save through; 1 and 1 refuse it. An order without
    // lots has no row and passes.
    if (!faturada->IsEmpty() && faturada->FieldByName(QStringLiteral("FATURADA"))->AsInteger() == 1) {
        Aviso(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
        Recusa();
    }
    // 9
    if (f("UTILIZA_VALIDADE_OC")->AsInteger() == 1 && editando && F_OrdemCompraDetalhe &&
        F_OrdemCompraDetalhe->isVisible() && !f("DATA_VALIDADE")->IsNull() &&
        f("Data Abate")->AsDateTime() > f("DATA_VALIDADE")->AsDateTime()) {
        // Applies to edits made with the detail window visible, where the company uses validity
        // dates. Slaughter on the validity date itself is allowed, since only a later one is
        // refused.
        Aviso(QStringLiteral(
            "Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data de Validade "
            "da Ordem de Compra!"));
        Recusa();
    }
    // 10
    auto bloqueio = [this](const QVariant& propriedade) {
        // Shared by both properties of an order. The query is reopened for each one, so it holds
        // the last property asked for.
        Q_VerificaSituacao->Close();
        Q_VerificaSituacao->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = propriedade;
        Q_VerificaSituacao->Open();
        // A block counts unless it has been approved with A. A property without history, or whose
        // newest entry is of another type, is free.
        if (!Q_VerificaSituacao->IsEmpty() &&
            Q_VerificaSituacao->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("B") &&
            Q_VerificaSituacao->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() !=
                QLatin1String("A")) {
            Atencao(QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") +
                    Q_VerificaSituacao->FieldByName(QStringLiteral("MOTIVO"))->AsString());
            Recusa();
        }
    };
    bloqueio(f("ID_PROPRIEDADE_RURAL")->Value());
    // The receiving property is optional; 0 or empty means none and needs no check.
    if (f("ID_PROPRIEDADE_RURAL_RECEB")->AsFloat() != 0)
        bloqueio(f("ID_PROPRIEDADE_RURAL_RECEB")->Value());
    // 11: today of the server, minus and plus the company's limit, both included.
    {
        // The database computes the window from its own date, so the workstation's clock has no
        // influence. With a limit of 5 days and today the 10th, slaughter from the 5th to the 15th
        // is accepted.
        auto janela = ordem_compra_detalhe::abre(
            QStringLiteral("Select /*PRG# 3356*/(trunc(sysdate) - dias_limite_abate) data_abaixo,"
                           "(trunc(sysdate) + dias_limite_abate) data_acima "
                           "  from tarvo_pec.parametros where codigo_empresa = :codigo_empresa"),
            {{QStringLiteral("codigo_empresa"), f("Empresa")->Value()}});
        if (!janela->IsEmpty()) {
            const QDate abaixo = janela->FieldByName(QStringLiteral("DATA_ABAIXO"))->AsDateTime().date();
            const QDate acima = janela->FieldByName(QStringLiteral("DATA_ACIMA"))->AsDateTime().date();
            const QDate abate = f("Data Abate")->AsDateTime().date();
            // Compared as plain dates, so a time of day cannot push an order out on the last day.
            // A missing slaughter date is refused here too.
            if (!abate.isValid() || abate < abaixo || abate > acima) {
                Aviso(QStringLiteral("A Data do Abate deve estar entre: ") +
                      abaixo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A ") +
                      acima.toString(QStringLiteral("dd/MM/yyyy")));
                FocaCampoDetalhe(focoAbate);
                Recusa();
            }
        }
    }
    // 12
    if (inserindo || mudou("Data Abate")) {
        // The order itself is left out of the count, because when edited it may already be stored
        // on that day.
        auto q = ordem_compra_detalhe::abre(
            QStringLiteral("select /*PRG# 7184*/ count(*) qtd "
                           " from tarvo_pec.ordem_compra_gado "
                           "where data_abate = :data_abate "
                           "  and Id_Ordem_Compra_Gado <> :id_ordem_compra_gado "),
            {{QStringLiteral("data_abate"), f("Data Abate")->Value()},
             {QStringLiteral("id_ordem_compra_gado"), f("ID_ORDEM_COMPRA_GADO")->Value()}});
        // The other orders fill the places from 0 upward, so with four of them this one takes 4.
        // The value serves the calendar; neither the insert nor the update writes it.
        f("CAMPO_RESOURCE")->AsInteger =
            q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("QTD"))->AsInteger();
    }
    // 13
    {
        auto nome = [](db::Field* codigo) {
            // An empty or zero code is not looked up, so that line of the text shows its label
            // with no name.
            if (codigo->IsNull() || codigo->AsFloat() == 0)
                return QString();
            return BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                              QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo->Value())
                .toString()
                .left(20);
        };
        // Rebuilds the calendar text for the saved row, since the select's version is only
        // computed at the next reading. Names are cut to 20 characters, matching the select: there
        // the 5 characters of the label and 20 of the name make up its limit of 25. The markup and
        // the colours of the select are not repeated.
        f("NUMERO_DESCRICAO_OC")->AsString = QStringLiteral("O.C: Nº ") + Numero(numero) +
                                             QStringLiteral("\r\nPec: ") + nome(f("Código Pecuarista")) +
                                             QStringLiteral("\r\nAss: ") + nome(f("Código Assessor")) +
                                             QStringLiteral("\r\nCabeças: ") + Numero(f("CABECA")->Value());
    }
    // 14
    if (f("NUMERO_CAR")->IsNull() && parametroCompra("VALIDA_CADAST_AMBIENTAL_RURAL") == 1) {
        // Required only where the company's setting is 1; elsewhere a property without the
        // registration is accepted.
        Aviso(QStringLiteral(
            "Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não "
            "possui o Cadastro Ambiental."));
        Recusa();
    }
    // Works like the check above, with its own setting for the buyer.
    if (f("Código Funcionário")->IsNull() && parametroCompra("INFORMAR_COMPRADOR_OC") == 1) {
        Aviso(QStringLiteral(
            "Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não "
            "possui o Comprador Informado."));
        Recusa();
    }
    // 15
    {
        const double empresa = EmpresaLinha();
        const QString codigo = db::NumberText(empresa);
        // The table name is put into the statement as text because SQL cannot bind one. It comes
        // from the two literals below, never from input.
        auto existe = [empresa](const char* tabela) {
            auto q = ordem_compra_detalhe::abre(
                QStringLiteral("SELECT COUNT(*) QTD FROM %1 WHERE CODIGO_EMPRESA = :EMPRESA")
                    .arg(QString::fromLatin1(tabela)),
                {{QStringLiteral("EMPRESA"), empresa}});
            return q->FieldByName(QStringLiteral("QTD"))->AsInteger() > 0;
        };
        // Without these rows the optional rules above read their settings as 0, so an unconfigured
        // company is stopped here and does not save with everything switched off.
        if (!existe("TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO")) {
            Aviso(QStringLiteral(
                      "Não existe parametros de Ordem de Compra de Gado configurado para a empresa ") +
                  codigo + QLatin1Char('.'));
            Recusa();
        }
        if (!existe("TARVO_PEC.PARAMETROS")) {
            Aviso(QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa ") +
                  codigo + QLatin1Char('.'));
            Recusa();
        }
    }
    // 16
    if (!validarOCTerceiro()) {
        // Concerns orders whose slaughter type is T; validarOCTerceiro returns true for the
        // others.
        Aviso(QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o "
                             "Pecuarista ") +
              f("Código Pecuarista")->AsString() + QStringLiteral(" - ") + f("Pecuarista")->AsString());
        FocaCampoDetalhe(focoPecuarista);
        Recusa();
    }
    // 17
    if ((f("RASTREADO")->AsInteger() == 1 ||
         BuscaValorConfig(QStringLiteral("UTILIZA_RASTREABILIDADE")).toInt() == 1) &&
        f("SIGLA")->IsNull()) {
        // Either the order's own tracking flag or the system-wide setting makes the origin
        // compulsory, so with the setting on even an untracked order needs it.
        Aviso(QStringLiteral(
            "Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é "
            "obrigatório informar a procedência para todas as compras efetuadas, mesmo não sendo "
            "animais Rastreados!"));
        FocaCampoDetalhe(focoDestino);
        Recusa();
    }
    // 18
    if (f("HABILITADO_UE")->AsInteger() == 1 && f("ID_DESTINO_ABATE")->IsNull()) {
        // The flag comes from the settings of the order's company through the list's join, so it
        // is judged for that company and not for the user's.
        Aviso(QStringLiteral(
            "A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
            "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."));
        FocaCampoDetalhe(focoDestino);
        Recusa();
    }
    // 19
    if (f("ID_ENTIDADE_ACESSOR")->AsFloat() != 0 && EntidadeAtiva(f("ID_ENTIDADE_ACESSOR")->AsFloat()) != 1) {
        // Anything but 1 from EntidadeAtiva counts as inactive. An order without an adviser
        // passes, because the adviser is optional.
        Erro(QStringLiteral(
            "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro "
            "de Entidades! "));
        Recusa();
    }
    // The same test for the owner, looked up by id although presence is judged by the code.
    if (f("Código Pecuarista")->AsFloat() != 0 &&
        EntidadeAtiva(f("ID_ENTIDADE_PROPRIETARIO")->AsFloat()) != 1) {
        Erro(QStringLiteral(
            "Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "));
        Recusa();
    }
    // 20
    if (!ValidaDocumentacaoAssinatura(t))
        Recusa();
    // 21
    if (parametroCompra("VALIDAR_COTA_OC") == 2) {
        // The company's setting chooses the date that selects the price table: the purchase date
        // when it is 1, otherwise the slaughter date. An order bought on the 3rd for slaughter on
        // the 20th can therefore fall under different tables.
        const QVariant dataFiltro =
            parametroCompra("COTA_ABATE_DATA_DIGITACAO") == 1 ? f("Data")->Value() : f("Data Abate")->Value();
        QPrecoOriginacao->Close();
        QPrecoOriginacao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaLinha();
        QPrecoOriginacao->ParamByName(QStringLiteral("DATA_FILTRO"))->Value = dataFiltro;
        QPrecoOriginacao->Open();
        // Only a new order needs a valid table and receives its id. An edited order keeps the
        // table it was created with, even if that one has since expired.
        if (inserindo) {
            if (QPrecoOriginacao->IsEmpty()) {
                Erro(QStringLiteral("Atenção! Não existe tabela de Preço vigente na data ") +
                     Data(dataFiltro) + QStringLiteral(". Por favor verifique!"));
                Recusa();
            }
            // Takes the first row, which is the lowest table id because of the query's sorting. A
            // table has one row per species, but they share this id.
            f("ID_PRECO_ORIGINACAO")->Value =
                QPrecoOriginacao->FieldByName(QStringLiteral("ID_PRECO_ORIGINACAO"))->Value();
        }
    }
    // 22
    {
        const QVariant receb = f("ID_PROPRIEDADE_RURAL_RECEB")->Value();
        const QVariant negociacao =
            inserindo ? f("ID_PROPRIEDADE_RURAL")->Value() : f("ID_PROPRIEDADE_RURAL")->OldValue();
        // An empty receiving property passes, since it simply means that no separate one was
        // given.
        if (!Nulo(receb) && Iguais(receb, negociacao)) {
            Erro(QStringLiteral(
                "Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por "
                "favor verifique!"));
            Recusa();
        }
    }
    // Reached only when no rule has thrown, so a normal return always means that the row may be
    // saved.
    return true;
}

bool TF_OrdemCompra::ValidaDocumentacaoAssinatura(db::Query& dataSet)
{
    db::Field* destino = dataSet.FieldByName(QStringLiteral("ID_DESTINO_ABATE"));
    const QVariant exige =
        BuscaCampo(QStringLiteral("TARVO_PEC.DESTINO_ABATE"), QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA"),
                   QStringLiteral("ID_DESTINO_ABATE"), QString(), destino->Value());
    const bool inserindo = dataSet.State() == db::DataSetState::Insert;
    const bool mudou =
        dataSet.State() == db::DataSetState::Edit && !Iguais(destino->Value(), destino->OldValue());
    // The signature check matters only when the destination demands it and is being set now. An
    // order that already had this destination can be edited without repeating it.
    if (exige.toInt() != 1 || !(inserindo || mudou))
        return true;
    const QVariant numero = dataSet.FieldByName(QStringLiteral("Número Ordem Compra"))->Value();
    auto q = ordem_compra_detalhe::abre(QStringLiteral(R"( select r.id_ordem_compra_gado 
       ,max(nvl(ras.documentacao_aceita,0)) documentacao_aceita 
   from tarvo_pec.recebimento_gado r
   left join tarvo_pec.recebimento_gado_assinatura ras
     on ras.id_recebimento_gado_assinatura = r.id_recebimento_gado_assinatura
  where r.id_ordem_compra_gado = :id_ordem_compra_gado
  group by r.id_ordem_compra_gado)"),
                                        {{QStringLiteral("id_ordem_compra_gado"), numero}});
    // The maximum over the receipts is tested, so one accepted document is enough: receipts with 0
    // and 1 give 1 and pass, 0 and 0 are refused. Without any receipt there is no row, and the
    // destination is allowed.
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("DOCUMENTACAO_ACEITA"))->AsInteger() == 0) {
        Aviso(QStringLiteral("Atenção! Não é permitido informar a Procedência ") +
              dataSet.FieldByName(QStringLiteral("SIGLA"))->AsString() +
              QStringLiteral(" pois a Ordem de Compra ") + Numero(numero) +
              QStringLiteral(
                  " possui Recebimento sem Conferência de Assinatura ou com a Documentação Recusada."));
        return false;
    }
    return true;
}

// --- checks other windows call -----------------------------------------------------------------

bool TF_OrdemCompra::VerificaSituacao(bool validar_recebimento)
{
    // The state is read from the table and not from the loaded row, so a change made by another
    // user since the list was opened is respected.
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral(" SELECT SITUACAO, NVL(ID_MODIFICA_OC, 0) MODIFICAO_OC  "
                       "   FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                       "  WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"),
          MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    // An order not stored yet, such as one being inserted, has no state to forbid anything.
    if (q->IsEmpty())
        return true;
    // An order with a modification attached may be changed whatever its state, so this must stay
    // ahead of the state tests.
    if (q->FieldByName(QStringLiteral("MODIFICAO_OC"))->AsFloat() > 0)
        return true;
    const QString situacao = q->FieldByName(QStringLiteral("SITUACAO"))->AsString();
    // Asked only when a state needs it. Without a detail window there is no exemption, and the
    // plain rule for the state applies.
    auto permiteIncluir = [] { return F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->habilitaBotaoInclui(); };
    if (situacao == QLatin1String("AP") && !permiteIncluir()) {
        Atencao(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!"));
        return false;
    }
    if (situacao == QLatin1String("CA")) {
        Atencao(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!"));
        return false;
    }
    // Cancelled and calculated orders are refused without exception, unlike approved and received
    // ones, for which the detail window may still permit an inclusion.
    if (situacao == QLatin1String("AC")) {
        Atencao(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!"));
        return false;
    }
    // The caller decides whether receipt is an obstacle: with validar_recebimento false a received
    // order passes. Pending and closed orders match none of these tests and always pass.
    if (situacao == QLatin1String("RE") && validar_recebimento && !permiteIncluir()) {
        Atencao(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada "
                               "pois já foi recebida!"));
        return false;
    }
    return true;
}

bool TF_OrdemCompra::ValidaPropriedade(double id_proprietario, double id_propriedade)
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_PEC.PROPRIEDADE_RURAL "
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE"),
        {{QStringLiteral("ID_ENTIDADE"), id_proprietario},
         {QStringLiteral("ID_PROPRIEDADE"), id_propriedade}});
    // No row means that the property exists under another owner or not at all; both get the same
    // message. Callers must stop by themselves, since this only returns false.
    if (q->IsEmpty()) {
        Aviso(QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor."));
        return false;
    }
    return true;
}

// Animals slaughtered for a third party need a warehouse of that party to be booked in. True also
// when the rule does not apply, that is, for other slaughter types or without an owner. The caller
// shows the message.
bool TF_OrdemCompra::validarOCTerceiro()
{
    db::Field* pecuarista = MainTable->FieldByName(QStringLiteral("Código Pecuarista"));
    if (MainTable->FieldByName(QStringLiteral("TIPO_ABATE"))->AsString() != QLatin1String("T") ||
        pecuarista->AsFloat() == 0)
        return true;
    auto q = ordem_compra_detalhe::abre(QStringLiteral(R"( SELECT 1 
   FROM TARVO_MAT.V_ALMOXARIFADO AL, TARVO_MAT.ENDERECO_ALMOXARIFADO EM, TARVO_VEN.ENTIDADE P
  WHERE AL.TERCEIROS = 2
    AND EM.CODIGO_ALMOXARIFADO = AL.CODIGO_ALMOXARIFADO
    AND AL.ID_ENTIDADE_RELACIONADA = P.ID_ENTIDADE
    AND P.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"),
                                        {{QStringLiteral("CODIGO_ENTIDADE"), pecuarista->Value()}});
    // The joins require a warehouse of type 2 that also has an address and is tied to this owner;
    // lacking any of these leaves no row.
    return !q->IsEmpty();
}

// True once at least one carcass of the order's lots has been released for entry. Weighed but
// unreleased carcasses do not count, and the search stops at the first match.
bool TF_OrdemCompra::VerificaExisteAbate()
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM CP "
                       "  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE "
                       " WHERE L.ID_ORDEM_COMPRA_GADO = :ID AND CP.LIBERADO_ENTRADA = 1 "
                       " FETCH FIRST 1 ROWS ONLY"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    return !q->IsEmpty();
}

// True as soon as one lot of the order has a closing date, even if its other lots are still open.
// Rule 1 relies on this to freeze owner and property.
bool TF_OrdemCompra::VerificaExisteEscalaAbate()
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_PEC.LOTE_ABATE L "
                       " WHERE L.ID_ORDEM_COMPRA_GADO = :ID AND L.DATA_FECHAMENTO IS NOT NULL "
                       " FETCH FIRST 1 ROWS ONLY"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    return !q->IsEmpty();
}

// Adds one history row with the given type. The statement sets only the id, the order and the
// type, and the id comes straight from the sequence, so callers need no number of their own.
void TF_OrdemCompra::InsereLog(double ordem_compra, const QString& tipo)
{
    ordem_compra_detalhe::executa(
        QStringLiteral("INSERT INTO /*PRG# 3356*/ tarvo_pec.historico_aprovacao_compra "
                       "(id_historico_aprovacao_compra, id_ordem_compra_gado, tipo) "
                       "VALUES (tarvo_pec.sq_historico_aprovacao_compra.NEXTVAL, :ordem_compra, :tipo)"),
        {{QStringLiteral("ordem_compra"), ordem_compra}, {QStringLiteral("tipo"), tipo}});
}

bool TF_OrdemCompra::ValidaPlanejamentos()
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT /*PRG# 3356*/ COUNT(1) QTDE FROM TARVO_PEC.TRANSPORTE_ANIMAL "
                       " WHERE ID_ORDEM_COMPRA_GADO = :ID AND DATA_ENCERRAMENTO IS NOT NULL"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    // A single finished transport plan blocks the reopening; unfinished plans are no obstacle. The
    // message tells the user to undo the finish first.
    if (q->FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
        Aviso(QStringLiteral(
            "ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de "
            "transporte finalizado para a mesma.\rPara realizar essa operação será necessário "
            "desfazer a finalização do(s) planejamento(s) de transporte desta ordem de compra!"));
        return false;
    }
    return true;
}

// Returns normally when the order's payment terms allow closing and throws after a message when
// they do not, so the caller must not change the state before this call.
void TF_OrdemCompra::validaFormaPagamento(double id_ordem_compra)
{
    auto total =
        ordem_compra_detalhe::abre(QStringLiteral("SELECT /*PRG# 7173*/ sum(f.porcentagem) total_percentual "
                                                  "  FROM tarvo_pec.forma_pagamento_ordem_compra f "
                                                  " WHERE f.id_ordem_compra_gado = :id_ordem_compra_gado"),
                                   {{QStringLiteral("id_ordem_compra_gado"), id_ordem_compra}});
    const double percentual = total->FieldByName(QStringLiteral("TOTAL_PERCENTUAL"))->AsFloat();
    // Terms of 50 and 30 add up to 80 and are refused; 50 and 50 reach 100 and go on to the cash
    // check.
    if (percentual < 100) {
        Erro(QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                            "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: ") +
             db::NumberText(percentual) + QStringLiteral("%!"));
        Recusa();
    }
    // The cash limit is an optional company setting. If the settings are closed or empty, the
    // check is left out.
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA"))->AsInteger() == 1) {
        auto linhas = ordem_compra_detalhe::abre(
            QStringLiteral(R"(SELECT /*PRG# 3362*/ F.DATA, NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA,
       CASE WHEN NVL(F.VALOR_PARCELA, 0) <= NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK' ELSE 'Excedido' END STATUS_CX
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"),
            {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), id_ordem_compra}});
        // Sorted by due date, so the earliest instalment over its limit is the one reported, and
        // the loop ends there. An instalment equal to the available cash is still OK.
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            if (linhas->FieldByName(QStringLiteral("STATUS_CX"))->AsString() != QLatin1String("Excedido"))
                continue;
            const QVariant data = linhas->FieldByName(QStringLiteral("DATA"))->Value();
            // The verdict was already reached from the cash stored with the instalment. This
            // reading only supplies the figure for the message, and a day without a row is shown
            // as 0.
            auto caixa = ordem_compra_detalhe::abre(
                QStringLiteral("SELECT NVL(CAIXA_DISPONIVEL, 0) CAIXA_DISPONIVEL "
                               "  FROM TARVO_PEC.ALCADA_COMPRA_DIARIA "
                               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND DATA = :DATA"),
                {{QStringLiteral("CODIGO_EMPRESA"), EmpresaLinha()}, {QStringLiteral("DATA"), data}});
            const double disponivel =
                caixa->IsEmpty() ? 0 : caixa->FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat();
            Aviso(
                QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com "
                               "vencimento ") +
                Data(data) + QStringLiteral(" excedeu o \"Caixa Disponível\" para esta data na empresa ") +
                db::NumberText(EmpresaLinha()) + QStringLiteral("!\rValor Parcela: ") +
                db::FormatFloat(QStringLiteral(",0.00"),
                                linhas->FieldByName(QStringLiteral("VALOR_PARCELA"))->AsFloat()) +
                QStringLiteral(", Caixa Disponível: ") +
                db::FormatFloat(QStringLiteral(",0.00"), disponivel));
            Recusa();
        }
    }
}

bool TF_OrdemCompra::validarParametrizacaoAprovacaoPrecoAcimaTabela()
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral(R"(SELECT NVL(PO.APROVACAO_PRECO_ACIMA_WF, 0) APROVACAO_PRECO_ACIMA_WF,
       NVL(PO.VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC, NVL(P.APROVACAO_ORDEM_COMPRA, 0) APROVACAO_ORDEM_COMPRA
  FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO PO
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = PO.CODIGO_EMPRESA
 WHERE PO.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
        {{QStringLiteral("CODIGO_EMPRESA"), EmpresaLinha()}});
    // Only this combination is inconsistent: automatic approval by price set to 1, quota
    // validation set to 2 and order approval set to 0. Automatic approval needs the approval
    // process switched on. A company without the settings rows passes.
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("APROVACAO_PRECO_ACIMA_WF"))->AsInteger() == 1 &&
        q->FieldByName(QStringLiteral("VALIDAR_COTA_OC"))->AsInteger() == 2 &&
        q->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA"))->AsInteger() == 0) {
        Aviso(QStringLiteral(
            "Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da Tolerância. "
            "É ncessário habilitar \"Utiliza Aprovação de Ordens de Compra\" nos Parâmetros de Compra "
            "de Matéria-Prima"));
        return false;
    }
    return true;
}

// A database error here reaches the error dialog: reading it as "no" would skip the updates
// of receipts and invoices silently.
bool TF_OrdemCompra::ValidaSeExistenciaAcerto()
{
    // Looks for a single ACERTO row of the order, which is all that is needed to know whether
    // there is one.
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ID "
                       "FETCH FIRST 1 ROWS ONLY"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    return q->IsEmpty();
}

bool TF_OrdemCompra::ValidaNecessidadeAtualizaRecebimento()
{
    // Searches with the old values because the row already holds the new ones: a receipt matters
    // here if it still carries the owner and property from before the edit.
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO "
                       " WHERE ID_ORDEM_COMPRA_GADO = :ID "
                       "   AND ID_PROPRIEDADE_RURAL = :PROPRIEDADE "
                       "   AND ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO "
                       " FETCH FIRST 1 ROWS ONLY"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()},
         {QStringLiteral("PROPRIEDADE"),
          MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->OldValue()},
         {QStringLiteral("PROPRIETARIO"),
          MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->OldValue()}});
    return !q->IsEmpty();
}

// True when at least one entry invoice is linked to the order, whatever its owner or property.
// Rule 6 asks this only if the receipts alone did not already call for the update.
bool TF_OrdemCompra::ValidaNecessidadeAtualizaNotaFiscal()
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT 1 FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_ORDEM_COMPRA_GADO = :ID "
                       "FETCH FIRST 1 ROWS ONLY"),
        {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value()}});
    return !q->IsEmpty();
}

// --- search and rescheduling: their own windows --------------------

void TF_OrdemCompra::B_Pesquisa_PrincipalClick()
{
    // The search window is kept alive between uses, so showing it again finds it as the user left
    // it.
    if (F_OrdemCompraPesquisa)
        F_OrdemCompraPesquisa->Show();
}

namespace {

// Shows a dialog of the list modally, then releases it and re-reads the list, also when an
// error leaves the dialog.
template <class Janela> void MostraERelê(TF_OrdemCompra& lista, Janela* janela)
{
    // Takes ownership at once, so the dialog is deleted even if showing it throws.
    std::unique_ptr<Janela> dono(janela);
    // Declared after the owner and therefore destroyed first: the list is read again while the
    // dialog object still exists, and the dialog is deleted after that.
    struct Releitura
    {
        TF_OrdemCompra& lista;
        ~Releitura()
        {
            // A destructor may not let an exception out; one escaping here would end the program,
            // above all while the dialog's own error is already on its way.
            try {
                lista.B_LocalizaClick();
            } catch (const platform::Exception&) {
                // The dialog's own failure is the one the user sees.
            }
        }
    } releitura{lista};
    dono->ShowModal();
}

} // namespace

void TF_OrdemCompra::btnReprogramarClick()
{
    // Both dialogs start from the current order, so there is nothing to do on a closed or empty
    // list.
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // The order's id is read before the dialog opens and passed by value, so it does not depend on
    // where the list stands later.
    MostraERelê(*this, ui::CreateForm<TF_OrdemCompraReprogramar>(
                           this, MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat()));
}

void TF_OrdemCompra::btnFecharPrevisaoClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    auto* previsao = ui::CreateForm<TF_OrdemCompraFecharPrevisaoEscala>(this);
    // The dialog works on a day and a line, not on one order; the current row merely supplies
    // both.
    previsao->vDataAbate = MainTable->FieldByName(QStringLiteral("Data Abate"))->AsDateTime().date();
    previsao->vIdLinhaProducao = MainTable->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO"))->AsFloat();
    // The caption and hint already say whether this day is to be closed or reopened, so the
    // dialog's button is labelled with the same action.
    previsao->btnFechar->SetCaption(btnFecharPrevisao->Caption());
    previsao->btnFechar->SetHint(btnFecharPrevisao->Hint());
    MostraERelê(*this, previsao);
}
