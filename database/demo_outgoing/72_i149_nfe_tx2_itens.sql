-- What the items, payments and recipients of the branch's NF-e texts read: the beef's GTIN, where
-- the diesel comes from, the card checkout the branch's orders may be paid through and the billing
-- addresses of the supermarket client and of the carrier.
UPDATE TARVO_VEN.PRODUTO SET CODIGO_EAN = '7891234567000' WHERE SEQUENCIAL_PRODUTO = 7102;
UPDATE TARVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL SET INDICADOR_IMPORTACAO = 0, CODIGO_UF_ORIGEM = 35,
       PERCENTUAL_ORIGEM = 100
 WHERE SEQUENCIAL_PRODUTO = 7101;
INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, CNPJ_INSTITUICAO_PAGAMENTO)
VALUES (7101, 'Checkout Cartão', 'https://checkout.example.com', '10101010000177');
INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API)
VALUES (7101, 'Cartão de Crédito (Checkout)', 'CA', 1, 7101);
INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)
SELECT E.K, E.ENT, 'FA', E.EMAIL
  FROM (SELECT 7101 K, 7001 ENT, 'nfe@supercuiaba.example.com' EMAIL FROM DUAL
        UNION ALL SELECT 7102, 7001, 'fiscal@supercuiaba.example.com' FROM DUAL
        UNION ALL SELECT 7103, 1020, 'documentos@pantanal.example.com' FROM DUAL) E;
