-- The supplier's PIX key, the default of a PIX payment row.
ALTER TABLE TARVO_MAT.FORNECEDOR ADD (
  TIPO_CHAVE                     VARCHAR2(2),
  CHAVE_PIX                      VARCHAR2(100)
);
