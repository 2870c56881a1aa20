-- Who a manifest's e-mail goes to besides the addressees of its CT-e and NF-e: its issuer's
-- entity, and the addressee a document of another kind names.
ALTER TABLE TARVO_FIS.MDFE ADD (
  EMITENTE_ID_ENTIDADE  NUMBER(10)
);
ALTER TABLE TARVO_FIS.MDFE_DOCUMENTO ADD (
  DESTINATARIO_ID_ENTIDADE  NUMBER(10)
);
