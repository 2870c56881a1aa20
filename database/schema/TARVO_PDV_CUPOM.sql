-- Point-of-sale coupons as the e-document texts read them: the coupon's company, document model
-- and sales category.
CREATE TABLE TARVO_PDV.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) PRIMARY KEY,
  CODIGO                   VARCHAR2(2) NOT NULL,
  DESCRICAO                VARCHAR2(100)
);

CREATE TABLE TARVO_PDV.CUPOM (
  ID_CUPOM                     NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA               NUMBER(5),
  ID_MODELO_DOCUMENTO_EFD      NUMBER(10),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  -- The NFC-e or CF-e key a note replacing the sale refers to.
  CHAVE_ACESSO                 VARCHAR2(44)
);
