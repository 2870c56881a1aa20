-- What the e-document manager reads besides the documents themselves: the company's printing and
-- trip-monitoring switches, the category flag of documents without fiscal value, imported
-- received documents, and the observation texts of CT-e and MDF-e.
ALTER TABLE TARVO_VEN.PARAMETROS ADD (
  NFE_TARJA_CANCELADA           NUMBER(1),
  IMPRIME_DOCUMENTO_PDF         NUMBER(1) DEFAULT 0
);
-- UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO and INTEGRA_SAFE_TRACE come with the outgoing-invoice schema.

-- TARVO_VEN.CATEGORIA_PEDIDO.GERA_DOC_SEM_VALIDADE_FISCAL comes with the outgoing-invoice schema.

-- 1 for a received document brought in from the tax authority's distribution service.
ALTER TABLE TARVO_MAT.NOTA_ENTRADA ADD (
  IMPORTADA  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_FIS.MDFE ADD (
  INFORMACAO_COMPLEMENTAR  VARCHAR2(4000)
);

-- Freight documents (CT-e): the columns read so far.
CREATE TABLE TARVO_FIS.CTE (
  ID_CTE              NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA      NUMBER(5),
  NUMERO_CTE          NUMBER(10),
  SITUACAO            VARCHAR2(2),
  OBSERVACOES_GERAIS  VARCHAR2(4000)
);

-- A user's e-document printer: whether the document server prints, and on which of its printers.
CREATE TABLE TARVO.USUARIO_PREFERENCIAS (
  ID_USUARIO_PREFERENCIAS  NUMBER(15) PRIMARY KEY,
  UTILIZA_IMPRESSAO_EDOC   NUMBER(1) DEFAULT 0,
  IMPRESSORA               VARCHAR2(200),
  ID_ENTIDADE              NUMBER(10)
);
CREATE UNIQUE INDEX TARVO.UK_USUARIO_PREFERENCIAS ON TARVO.USUARIO_PREFERENCIAS (ID_ENTIDADE);
CREATE SEQUENCE TARVO.SQ_USUARIO_PREFERENCIAS START WITH 1 INCREMENT BY 1;

-- Re-deliveries of an order on a later shipping list; 'F' once the re-delivery is closed, and only
-- then is its note managed with that list.
CREATE TABLE TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS (
  ID_CONTROLE_PEDIDO_ENTREGAS  NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_PEDIDO            NUMBER(15) NOT NULL,
  SEQUENCIAL_ROMANEIO          NUMBER(15) NOT NULL,
  SITUACAO                     VARCHAR2(1) DEFAULT 'A'
);
CREATE INDEX TARVO_VEN.IX_CONTROLE_PEDIDO_ENTREGAS ON TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS (SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO);

-- The manager finds a producer note's complements, a shipping list's notes and an order's notes.
CREATE INDEX TARVO_MAT.IX_NOTA_ENTRADA_COMPLEMENTO ON TARVO_MAT.NOTA_ENTRADA (CODIGO_EMPRESA, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO);
CREATE INDEX TARVO_MAT.IX_NOTA_SAIDA_ROMANEIO ON TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_ROMANEIO);
CREATE INDEX TARVO_MAT.IX_NOTA_SAIDA_PEDIDO ON TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_PEDIDO);

-- The units of an NF-e item: the DANFE may print the taxable one when they differ.
ALTER TABLE TARVO_NFE.ITEM_NOTA ADD (
  UNIDADE_MEDIDA      VARCHAR2(6),
  UNIDADE_TRIBUTAVEL  VARCHAR2(6)
);
