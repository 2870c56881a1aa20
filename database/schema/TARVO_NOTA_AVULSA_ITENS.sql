-- Fuel items of a manual note: the nature that bills fuel and the material's ANP product.
ALTER TABLE TARVO_MAT.NATUREZA_OPERACAO ADD (
  CFOP_COMBUSTIVEL               NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_MAT.MATERIAL ADD (
  CODIGO_PRODUTO_ANP             VARCHAR2(20),
  DESCRICAO_PRODUTO_ANP          VARCHAR2(200)
);
