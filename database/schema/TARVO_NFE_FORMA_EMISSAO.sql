-- When and why a note left normal emission: the header's contingency date and reason read them.
ALTER TABLE TARVO_NFE.NOTA_FISCAL ADD (
  DATA_CONTINGENCIA           DATE,
  JUSTIFICATIVA_CONTINGENCIA  VARCHAR2(256)
);
