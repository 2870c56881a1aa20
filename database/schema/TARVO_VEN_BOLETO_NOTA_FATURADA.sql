-- What the slip printing of invoiced notes reads besides the slip settings: whether a shipping
-- list distributes its boxes over the orders ("C"), the commission type of a sales agent (an
-- agent of composition "R" who is the customer itself buys for resale: a commission agent's
-- list), the index of a price table (an order on a table of another index is corrected at the
-- base date) and the number and district of the address an account prints as the beneficiary's.
ALTER TABLE TARVO_VEN.ROMANEIO ADD (
  DISTRIBUIR  VARCHAR2(1) DEFAULT 'N'
);

ALTER TABLE TARVO_FIN.REPRESENTANTE ADD (
  ID_TIPO_COMISSAO  NUMBER(10)
);

CREATE TABLE TARVO_VEN.TABELA_PRECO (
  SEQUENCIAL_TABELA_PRECO  NUMBER(10) PRIMARY KEY,
  DESCRICAO                VARCHAR2(100),
  CODIGO_INDICE            NUMBER(5)
);

ALTER TABLE TARVO_FIN.CONTA_CORRENTE ADD (
  NUMERO_CEDENTE  VARCHAR2(10),
  BAIRRO_CEDENTE  VARCHAR2(60)
);
