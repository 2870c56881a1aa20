-- What an item of a manual note needs for its export links and its assets: the company switch
-- that turns the export controls off, the export kinds of a sales category, the entry items' CFOP
-- the indirect-export search reads, the natures of a batch-formation remittance and the cost
-- object an asset location belongs to.
ALTER TABLE TARVO.CONFIG_TARVO ADD (
  -- not 0: the item window shows no export tab
  UTILIZA_EXPORTACAO  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_VEN.CATEGORIA_PEDIDO ADD (
  VENDA_EXPORTACAO_INDIRETA  NUMBER(1) DEFAULT 0,
  VENDA_EXPORTACAO_LOTE      NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_MAT.ITEM_ENTRADA ADD (
  CODIGO_NATUREZA_OPERACAO  NUMBER(10,3)
);

ALTER TABLE TARVO_MAT.NATUREZA_OPERACAO ADD (
  -- 1: a remittance for a batch formation before an export
  REMESSA_FORMACAO_LOTE  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_FIS.LOCAL ADD (
  -- null: a location of any cost object
  CODIGO_OBJETO_CUSTO  NUMBER(10)
);
