-- The manual-note list: the open note 7002 found divergent at its closing.
INSERT INTO TARVO_MAT.NOTA_SAIDA_DIVERGENCIA (SEQUENCIAL_NOTA_SAIDA, DESCRICAO, VALOR_A, VALOR_B)
VALUES (7002, 'Item sem natureza de operação.', 'ÓLEO DIESEL S10', NULL);
