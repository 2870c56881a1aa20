-- What the traceability document reads of a box's raw material beyond the box and production
-- tables: the slaughtering company and teeth of a slaughter record, the farm's rural tax number,
-- the quarters and families of the production, the received product's slaughter date and SIF,
-- the cities' coordinates, the products' EAN codes per company, and the units of the group with
-- the database link their livestock tables are read through.

ALTER TABLE TARVO_PEC.REGISTRO_ABATE ADD (
  CODIGO_EMPRESA            NUMBER(5),
  NUMERO_DENTES             NUMBER(2)
);

ALTER TABLE TARVO_PEC.PROPRIEDADE_RURAL ADD (
  NIRF                      VARCHAR2(20)
);

ALTER TABLE TARVO_FIN.CIDADE ADD (
  LATITUDE                  VARCHAR2(30),
  LONGITUDE                 VARCHAR2(30)
);

ALTER TABLE TARVO_VEN.ITEM_RECEPCAO_PRODUTO ADD (
  DATA_ABATE                DATE,
  SIF                       VARCHAR2(10)
);

ALTER TABLE TARVO_VEN.PRODUTO ADD (
  CODIGO_BARRA              VARCHAR2(30)
);

-- The product families of the production tables (the quarter's name).
CREATE TABLE TARVO_PCP.FAMILIA (
  ID_FAMILIA                NUMBER(10) PRIMARY KEY,
  DESCRICAO                 VARCHAR2(60)
);

-- The quarter an entry batch is: its slaughter record and band (1 or 2).
CREATE TABLE TARVO_PCP.QUARTEIO (
  ID_QUARTEIO               NUMBER(15) PRIMARY KEY,
  ID_LOTE_ENTRADA           NUMBER(15) NOT NULL,
  ID_REGISTRO_ABATE         NUMBER(15),
  BANDA                     NUMBER(1)
);
CREATE INDEX TARVO_PCP.IX_QUARTEIO_LOTE_ENTRADA ON TARVO_PCP.QUARTEIO (ID_LOTE_ENTRADA);

-- A product's EAN codes per company; PADRAO '13' is its EAN-13.
CREATE TABLE TARVO_VEN.PRODUTO_EAN (
  ID_PRODUTO_EAN            NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_PRODUTO        NUMBER(10) NOT NULL,
  CODIGO_EMPRESA            NUMBER(5) NOT NULL,
  CODIGO_EAN                VARCHAR2(20),
  PADRAO                    VARCHAR2(2)
);
CREATE INDEX TARVO_VEN.IX_PRODUTO_EAN_PRODUTO ON TARVO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA);

-- The units of the group; DBLINK names the link of the unit's own database (empty for this one).
CREATE TABLE TARVO.UNIDADE (
  CODIGO_UNIDADE            NUMBER(5) PRIMARY KEY,
  CODIGO_EMPRESA            NUMBER(5) NOT NULL,
  DESCRICAO                 VARCHAR2(60),
  DBLINK                    VARCHAR2(128)
);
