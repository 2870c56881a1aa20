-- The document server of the demo branch: a local server, the reply delimiter "|", homologation,
-- the EPEC control on. The password is a demo value; an installation sets its own.
INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA,
  EDOC_SERIE_SCAN, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, IMPRESSORAS_EDOC, VERSAO_CTE_MODAL,
  QTD_DIAS_NOTIFICACAO, IDENTIFICACAO_AMBIENTE_NFE, ID_CSRT_RESP_TECNICO, ENVIA_HASH_RESP_TECNICO,
  ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO)
SELECT 2, '127.0.0.1', 18085, 'VALEVERDENORTE', 'edoc', 'demo', '900',
       'Falha de comunicação com a SEFAZ;Indisponibilidade do servidor da SEFAZ', '|', 'Expedicao;Faturamento',
       '3.00', NULL, 2, '01', 0, 1, 15 FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM TARVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2);
