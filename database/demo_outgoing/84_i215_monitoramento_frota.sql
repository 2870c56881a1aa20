-- The northern branch's shipping list 7301 as the fleet-monitoring service receives it: its sales
-- region and the branch's cold-chain temperatures and monitoring type.
INSERT INTO TARVO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME)
SELECT 3, 'Sul de Mato Grosso' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM TARVO_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = 3);
UPDATE TARVO_VEN.PARAMETROS SET TEMPERATURA_MINIMA = -18, TEMPERATURA_MAXIMA = 4, TIPO_MONITORAMENTO = 'F'
 WHERE CODIGO_EMPRESA = 2;
