-- The order number customers know (printed on slips through the "<numero pedido>" placeholder).
ALTER TABLE TARVO_VEN.PEDIDO ADD (
  NUMERO_PEDIDO  NUMBER(10)
);
