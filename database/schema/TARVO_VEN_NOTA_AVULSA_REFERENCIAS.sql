-- Scale weighings a manual note takes its weights and vehicle from; a cancelled one is kept.
CREATE TABLE TARVO_PEC.PESAGEM (
  ID_PESAGEM      NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  PLACA           VARCHAR2(10),
  UF              VARCHAR2(2),
  PESO_BRUTO      NUMBER(15,3),
  PESO_LIQUIDO    NUMBER(15,3),
  OBSERVACAO      VARCHAR2(400),
  CANCELADO       NUMBER(1) DEFAULT 0
);
CREATE INDEX TARVO_PEC.IX_PESAGEM_EMPRESA ON TARVO_PEC.PESAGEM (CODIGO_EMPRESA, DATA);

-- What the coupon search of a note replacing a retail sale reads of a coupon.
ALTER TABLE TARVO_PDV.CUPOM ADD (
  SEQUENCIAL_PDV    NUMBER(10),
  ESPECIE           VARCHAR2(10),
  NUMERO_CUPOM      NUMBER(10),
  NUMERO_DOCUMENTO  NUMBER(10),
  SERIE             VARCHAR2(5),
  SERIE_NFE         VARCHAR2(5),
  DATA_EMISSAO      DATE,
  VALOR_LIQUIDO     NUMBER(15,2),
  SITUACAO          VARCHAR2(1)
);
CREATE INDEX TARVO_PDV.IX_CUPOM_PDV ON TARVO_PDV.CUPOM (SEQUENCIAL_PDV, DATA_EMISSAO);

-- The species and series of the documents without fiscal validity a category issues.
ALTER TABLE TARVO_VEN.CATEGORIA_PEDIDO ADD (
  ESPECIE  VARCHAR2(10),
  SERIE    VARCHAR2(5)
);
