-- Slip rules on the demo: Banco do Brasil with a seven-digit agreement and the BB collection
-- account printing its own observation template.
UPDATE TARVO_FIN.BANCO SET CODIGO_EMPRESA_BANCO = '2871456', DIGITO_EMPRESA_BANCO = '0'
 WHERE CODIGO_BANCO = 1 AND CODIGO_EMPRESA_BANCO IS NULL;
UPDATE TARVO_FIN.CONTA_CORRENTE
   SET UTILIZA_OBSERVACAO_BOLETO = 1, GERAR_OBS_PADRAO_VARIAVEIS = 1,
       OBSERVACAO_BOLETO = 'Cliente <codigo cliente>, representante <codigo agente>. Após o vencimento multa de <multa>%. <dias protesto>'
 WHERE SEQUENCIAL_CONTA_CORRENTE = 3001;
