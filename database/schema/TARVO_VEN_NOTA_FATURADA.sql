-- Invoiced notes of a shipping list: who may change and cancel the sales module's notes.
ALTER TABLE TARVO_RH.FUNCIONARIO ADD (
  ALTERAR_NOTA_SAIDA  NUMBER(1) DEFAULT 0,
  CANCELAR_PEDIDO     NUMBER(1) DEFAULT 0
);

-- The freight bills (CTRC) of a carrier company for the notes it carries.
CREATE TABLE TARVO_PEC.FRETE_CTRC (
  ID_FRETE_CTRC          NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_NOTA_SAIDA  NUMBER(15),
  SEQUENCIAL_ROMANEIO    NUMBER(15),
  CODIGO_EMPRESA         NUMBER(5),
  NUMERO_CTRC            NUMBER(10),
  SITUACAO               VARCHAR2(1),
  DATA_EMISSAO           DATE
);

-- How the sales module bills: numbered printed forms, the billing form ('P': by order, which can
-- be undone), whether notes are typed by hand, whether freight is exported.
ALTER TABLE TARVO.CONFIG_TARVO ADD (
  CONTROLA_FORMULARIO  NUMBER(1) DEFAULT 0,
  FORMA_FATURAMENTO    VARCHAR2(1),
  FATURAMENTO_MANUAL   NUMBER(1) DEFAULT 0,
  EXPORTACAO_FRETE     NUMBER(1) DEFAULT 0
);

-- A cancelled order whose note is to be printed again.
ALTER TABLE TARVO_VEN.PEDIDO ADD (
  REIMPRIMIR_NOTA  NUMBER(1) DEFAULT 0
);
