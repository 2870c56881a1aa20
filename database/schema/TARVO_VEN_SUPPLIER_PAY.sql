-- Supplier Pay financing: the credit-analysis form of a customer and what the financing
-- package records on the sales order of a financed invoice.
CREATE TABLE TARVO_FIN.TIPO_ANALISE_CREDITO (
  FORMA_ANALISE_CREDITO    NUMBER(5) PRIMARY KEY,
  DESCRICAO                VARCHAR2(60),
  -- 1: invoices in FS-DA contingency are billed while still in processing.
  SUPPLIER_ENVIO_NFE_FSDA  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_FIN.CLIENTE ADD (FORMA_ANALISE_CREDITO NUMBER(5));

ALTER TABLE TARVO_VEN.PEDIDO ADD (
  SUPPLIER_CODIGO_TRANSACAO    VARCHAR2(60),
  SUPPLIER_PAY_DATA_CANCELADA  DATE,
  -- The last step the financing package took for the order's invoice and when.
  SUPPLIER_PAY_ETAPA           VARCHAR2(40),
  SUPPLIER_PAY_DATA_ETAPA      DATE,
  -- A refusal the financing service gives for a step of this order (the step's name).
  SUPPLIER_PAY_RECUSA          VARCHAR2(40)
);
