-- The finance cashier reads customers' post-dated cheques with a serial CMC-7 reader; other
-- workstations have no reader row and type the line into the bar-code field.
UPDATE TARVO.CONFIG_TARVO SET UTILIZA_LEITOR_CHEQUE = 1;
INSERT INTO TARVO_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR,
  BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR)
VALUES (1, 'CAIXA-FINANCEIRO', 'S', 'COM1', 9600, 8, 1, 'Nenhum', 'Nenhum');
-- The agency of the customers' cheques drawn on Bradesco in Aquidauana.
INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, NOME)
VALUES (3101, 237, '0456', '7', 'Aquidauana');
