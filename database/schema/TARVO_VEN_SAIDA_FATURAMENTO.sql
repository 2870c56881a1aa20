-- Undoing a shipping list's billing in the e-document manager: the billing dates the invoicing
-- office opens and closes, the retained ICMS-ST control of resold units, the billed order of an
-- outgoing note, and the stock-account entries the reclassification web hook reports.

-- One row per company and billing day: 'A' open, 'F' closed; 'P' (or none) not opened yet.
CREATE TABLE TARVO_FIS.CONTROLE_DATA_FATURAMENTO (
  ID_CONTROLE_DATA_FATURAMENTO  NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA                NUMBER(5) NOT NULL,
  DATA_FATURAMENTO              DATE NOT NULL,
  SITUACAO                      VARCHAR2(1)
);
CREATE UNIQUE INDEX TARVO_FIS.UK_CONTROLE_DATA_FATURAMENTO
  ON TARVO_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO);

-- Units of an entry invoice's material with retained ICMS-ST used by each outgoing note.
CREATE TABLE TARVO_VEN.CONTROLE_ICMSST_RETIDO (
  ID_CONTROLE_ICMSST_RETIDO  NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(15),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(15),
  CODIGO_MATERIAL            VARCHAR2(30),
  UNIDADES_UTILIZADAS        NUMBER(15,3) DEFAULT 0,
  UNIDADES_DISPONIVEIS       NUMBER(15,3) DEFAULT 0
);
CREATE INDEX TARVO_VEN.IX_CONTROLE_ICMSST_SAIDA ON TARVO_VEN.CONTROLE_ICMSST_RETIDO (SEQUENCIAL_NOTA_SAIDA);
CREATE INDEX TARVO_VEN.IX_CONTROLE_ICMSST_ENTRADA
  ON TARVO_VEN.CONTROLE_ICMSST_RETIDO (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL);

-- The sales order a billing invoiced into the note (empty once the billing is undone).
ALTER TABLE TARVO_MAT.NOTA_SAIDA ADD (
  SEQUENCIAL_PEDIDO_FATURADO  NUMBER(15)
);

-- The fiscal item type of a material (stock bookkeeping's item types).
CREATE TABLE TARVO_FIS.TIPO_ITEM_EFD (
  ID_TIPO_ITEM_EFD  NUMBER(10) PRIMARY KEY,
  CODIGO            VARCHAR2(2),
  DESCRICAO         VARCHAR2(100)
);
ALTER TABLE TARVO_MAT.MATERIAL ADD (
  ID_TIPO_ITEM_EFD  NUMBER(10)
);

-- Stock-account moves of products: 'E' entries, 'S' exits, per warehouse.
CREATE TABLE TARVO_VEN.CONTA_CORRENTE_PRODUTO (
  SEQ_CONTA_CORRENTE   NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA       NUMBER(5),
  SEQUENCIAL_PRODUTO   NUMBER(10),
  CODIGO_ALMOXARIFADO  NUMBER(10),
  OPERACAO             VARCHAR2(1),
  DATA                 DATE,
  QUANTIDADE           NUMBER(15,3) DEFAULT 0,
  PESO                 NUMBER(15,3) DEFAULT 0
);
-- The stock-account entry a picked box was taken from.
ALTER TABLE TARVO_VEN.ITEM_PEDIDO_LOTE ADD (
  SEQ_CONTA_CORRENTE_ENTRADA  NUMBER(15)
);
