-- The sales side of the prescriptions: the culture an order item is for, and how a product's
-- box quantity converts a sold quantity ("E" divides, anything else multiplies).
ALTER TABLE TARVO_VEN.ITEM_PEDIDO ADD (
  ID_CULTURA  NUMBER(10)
);
ALTER TABLE TARVO_VEN.PRODUTO ADD (
  METODO_CONVERSAO_UNIDADE  VARCHAR2(1)
);
