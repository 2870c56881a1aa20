-- Dates from which the tax authority's technical notes are in force, read by
-- TARVO_PDV.DATAVIGENCIANOTATECNICA. A row without company serves every company, and one without
-- environment both environments; the company's own row wins.
CREATE TABLE TARVO_PDV.VIGENCIA_NOTA_TECNICA (
  CODIGO_TECNICO    VARCHAR2(20) NOT NULL,
  CODIGO_EMPRESA    NUMBER(5),
  MODELO_DOCUMENTO  VARCHAR2(2) NOT NULL,
  VERSAO            NUMBER(5,2) NOT NULL,
  AMBIENTE          VARCHAR2(1),
  DATA_VIGENCIA     DATE NOT NULL
);

CREATE INDEX TARVO_PDV.IX_VIGENCIA_NOTA_TECNICA ON TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, VERSAO);
