-- Whether notes of a document model check their CFOP: the manual-note list reads it from the
-- electronic document's model, else from the category's.
ALTER TABLE TARVO_FIS.MODELO_DOCUMENTO_EFD ADD (
  VALIDA_CFOP  NUMBER(1) DEFAULT 0
);

-- Who recorded a title's collection instruction: "M" typed by a user, "A" made by the system.
-- A typed one keeps a manual note's value from changing; automatic ones go with the titles.
ALTER TABLE TARVO_FIN.INSTRUCAO_TITULO ADD (
  ORIGEM  VARCHAR2(1)
);
