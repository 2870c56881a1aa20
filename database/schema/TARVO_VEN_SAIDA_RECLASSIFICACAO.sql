-- What the reclassification web hook reads besides a shipping list: production tables and their
-- production orders with the entry lots they made, boning weighings and their stock-account
-- exits, and the receptions of an entry invoice's products bought as parts of a composition.

-- A production table ('C' a reclassification table) and its production orders.
CREATE TABLE TARVO_PCP.TABELA_PCP (
  ID_TABELA_PCP   NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5),
  ID_FAMILIA      NUMBER(10),
  OPERACAO        VARCHAR2(1),
  DATA_CRIACAO    DATE
);

CREATE TABLE TARVO_PCP.ORDEM_PRODUCAO (
  ID_ORDEM_PRODUCAO   NUMBER(15) PRIMARY KEY,
  ID_TABELA_PCP       NUMBER(15) NOT NULL,
  SEQUENCIAL_PRODUTO  NUMBER(10),
  DATA_ABATE          DATE,
  SIF                 VARCHAR2(10)
);
CREATE INDEX TARVO_PCP.IX_ORDEM_PRODUCAO_TABELA ON TARVO_PCP.ORDEM_PRODUCAO (ID_TABELA_PCP);

-- The production order an item of a table works for.
ALTER TABLE TARVO_PCP.ITEM_TABELA_PCP ADD (
  ID_TABELA_PCP      NUMBER(15),
  ID_ORDEM_PRODUCAO  NUMBER(15)
);

-- What an entry lot holds and where it was stored.
ALTER TABLE TARVO_PCP.LOTE_ENTRADA ADD (
  SEQUENCIAL_PRODUTO   NUMBER(10),
  CODIGO_ALMOXARIFADO  NUMBER(10),
  PESO                 NUMBER(15,3) DEFAULT 0
);
CREATE INDEX TARVO_PCP.IX_LOTE_ENTRADA_ITEM ON TARVO_PCP.LOTE_ENTRADA (ID_ITEM_TABELA_PCP);

-- The classification of a stock-account move ('R' reclassification) and the production table it
-- belongs to.
ALTER TABLE TARVO_VEN.CONTA_CORRENTE_PRODUTO ADD (
  CLASSIFICACAO  VARCHAR2(1),
  ID_TABELA_PCP  NUMBER(15)
);

-- A boning weighing of a production order: the product weighed, its weight and the stock-account
-- exit it made.
CREATE TABLE TARVO_PEC.PESAGEM_DESOSSA (
  ID_PESAGEM_DESOSSA  NUMBER(15) PRIMARY KEY,
  ID_ORDEM_PRODUCAO   NUMBER(15),
  ID_LOTE_ENTRADA     NUMBER(15),
  ID_REGISTRO_ABATE   NUMBER(15),
  DATA_MOVIMENTO      DATE,
  SEQUENCIAL_PRODUTO  NUMBER(10),
  PESO                NUMBER(15,3) DEFAULT 0,
  SEQ_CONTA_CORRENTE  NUMBER(15)
);
CREATE INDEX TARVO_PEC.IX_PESAGEM_DESOSSA_ORDEM ON TARVO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO);

-- Units of the component in one composed product.
ALTER TABLE TARVO_VEN.COMPOSICAO ADD (
  QUANTIDADE  NUMBER(15,3) DEFAULT 1
);

-- A product packed as its composition (its units are the composition's); one whose shipped
-- quantity is not counted (sold by weight alone).
ALTER TABLE TARVO_VEN.PRODUTO ADD (
  EMBALAGEM_COMPOSICAO        NUMBER(1) DEFAULT 0,
  NAO_CONTA_QTDE_EXPEDIDA     NUMBER(1) DEFAULT 0
);

-- The entry invoice a reception received and the warehouse it went to; the units of each item.
ALTER TABLE TARVO_VEN.RECEPCAO_PRODUTO ADD (
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(15),
  CODIGO_ALMOXARIFADO      NUMBER(10)
);
CREATE INDEX TARVO_VEN.IX_RECEPCAO_PRODUTO_ENTRADA ON TARVO_VEN.RECEPCAO_PRODUTO (SEQUENCIAL_NOTA_ENTRADA);
ALTER TABLE TARVO_VEN.ITEM_RECEPCAO_PRODUTO ADD (
  QUANTIDADE  NUMBER(15,3)
);
