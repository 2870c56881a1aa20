-- The payables clerk's workstation reads slips and bills with an optical reader on its first
-- serial port, in the reader's factory settings.
INSERT INTO TARVO_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR,
  BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR)
VALUES (1, 'FINANCEIRO-PAGAR', 'COM1', 9600, 8, 1, 'Nenhum', 'Hardware');
