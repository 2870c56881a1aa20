-- An outgoing IPI code taxed at rate zero locks the item's IPI rate and value as an untaxed one does.
ALTER TABLE TARVO_FIS.SITUACAO_TRIBUTARIA_IPI ADD (
  TRIBUTADO_ALIQUOTA_ZERO  NUMBER(1) DEFAULT 0
);
