-- The natures of operation the tax pages of the entry invoices offer: entry natures inside the state
-- (1xxx), outside it (2xxx) and of imports (3xxx).
UPDATE TARVO_MAT.NATUREZA_OPERACAO
   SET OPERACAO = 'E',
       TIPO_NATUREZA = CASE WHEN CODIGO_NATUREZA_OPERACAO < 2000 THEN 'DE'
                            WHEN CODIGO_NATUREZA_OPERACAO < 3000 THEN 'FE' ELSE 'EI' END
 WHERE CODIGO_NATUREZA_OPERACAO < 4000;
INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, TIPO_NATUREZA)
VALUES (3101, 'Compra para industrialização - importação', 'E', 'EI');
INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, TIPO_NATUREZA)
VALUES (2352, 'Aquisição de serviço de transporte de outro estado', 'E', 'FE');
