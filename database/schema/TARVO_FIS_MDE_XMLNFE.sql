-- The XML of documents issued to the company, as the tax authority's distribution service
-- delivered them: the access key, the delivered file's name without extension and the XML itself.
CREATE TABLE TARVO_FIS.MDE_XMLNFE (
  CHAVE             VARCHAR2(44),
  ARQUIVO_ZIP_NOME  VARCHAR2(200),
  ARQUIVO_XML       BLOB
);
CREATE INDEX TARVO_FIS.IX_MDE_XMLNFE_CHAVE ON TARVO_FIS.MDE_XMLNFE (CHAVE);
