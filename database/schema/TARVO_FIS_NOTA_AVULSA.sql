-- Whether notes of a document model check their CFOP: the manual-note list reads it from the
-- electronic document's model, else from the category's.
ALTER TABLE TARVO_FIS.MODELO_DOCUMENTO_EFD ADD (
  VALIDA_CFOP  NUMBER(1) DEFAULT 0
);
