-- The items of an invoiced note and their batch weighings: the item's reference price, current
-- account, volume species and brand; each weighing's own key, batch, box and production date.
ALTER TABLE TARVO_VEN.ITEM_SAIDA_PRODUTO ADD (
  VALOR_UNITARIO_PAUTA       NUMBER(21,10),
  SEQUENCIAL_CONTA_CORRENTE  NUMBER(10),
  ESPECIE_VOLUME             VARCHAR2(30),
  MARCA                      VARCHAR2(30)
);
CREATE SEQUENCE TARVO_VEN.SQ_ITEM_SAIDA_PRODUTO START WITH 1000000 INCREMENT BY 1;

ALTER TABLE TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE ADD (
  ID_ITEM_SAIDA_PRODUTO_LOTE  NUMBER(15),
  ID_LOTE                     NUMBER(15),
  NUMERO_CAIXA                VARCHAR2(30),
  DATA_PRODUCAO               DATE
);
CREATE SEQUENCE TARVO_VEN.SQ_ITEM_SAIDA_PRODUTO_LOTE START WITH 1000000 INCREMENT BY 1;
