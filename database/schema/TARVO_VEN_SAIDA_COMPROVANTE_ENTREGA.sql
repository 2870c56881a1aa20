-- What the delivery receipts and the stub list of the e-document manager read besides the
-- invoices: the outgoing item each NF-e item prints, the company switches of composed products
-- and of the traceability summary, the shipping list's driver, the customers' phone book and the
-- carcass each shipped box was cut from.

ALTER TABLE TARVO_NFE.ITEM_NOTA ADD (
  SEQUENCIAL_ITEM_SAIDA_PRODUTO  NUMBER(15),
  SEQUENCIAL_ITEM_NOTA_SERVICO   NUMBER(15)
);
CREATE INDEX TARVO_NFE.IX_ITEM_NOTA_NOTA ON TARVO_NFE.ITEM_NOTA (ID_NOTA_FISCAL);

ALTER TABLE TARVO_VEN.PARAMETROS ADD (
  EXIBE_PROD_PAI_COMPOSICAO     NUMBER(1) DEFAULT 0,
  IMP_RASTREAB_COMPROV_ENTREGA  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_VEN.ROMANEIO ADD (
  ID_ENTIDADE_MOTORISTA  NUMBER(10)
);

-- Numbers of an entity by type ("PR" main, "CO" commercial, "CE" mobile ...).
CREATE TABLE TARVO_VEN.ENTIDADE_TELEFONE (
  ID_ENTIDADE_TELEFONE  NUMBER(15) PRIMARY KEY,
  ID_ENTIDADE           NUMBER(10) NOT NULL,
  TIPO_TELEFONE         VARCHAR2(2),
  NUMERO                VARCHAR2(20)
);
CREATE INDEX TARVO_VEN.IX_ENTIDADE_TELEFONE ON TARVO_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE);

ALTER TABLE TARVO_VEN.ITEM_PEDIDO_LOTE ADD (
  ID_REGISTRO_ABATE  NUMBER(15)
);

ALTER TABLE TARVO_VEN.ENTIDADE ADD (
  CELULAR  VARCHAR2(20)
);

-- The composed product (TARVO_VEN.COMPOSICAO) a box was shipped as part of.
ALTER TABLE TARVO_VEN.ITEM_PEDIDO_LOTE ADD (
  SEQUENCIAL_PRODUTO_PAI  NUMBER(10)
);
