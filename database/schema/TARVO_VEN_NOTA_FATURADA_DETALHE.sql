-- The detail of an invoiced note: categories whose freight is a fixed value (added to the total of
-- a plant's note), and what a collection species gives the titles made with it (their title
-- species and cost head).
ALTER TABLE TARVO_VEN.CATEGORIA_PEDIDO ADD (
  FRETE_VALOR_FIXO  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_FIN.ESPECIE_COBRANCA ADD (
  SEQUENCIAL_ESPECIE_TITULO  NUMBER(10),
  CODIGO_EMPENHO             NUMBER(10)
);

ALTER TABLE TARVO_MAT.NOTA_SAIDA_DESCONTO ADD (
  PERCENTUAL  NUMBER(7,4)
);
