-- The finance address a company's slips name.
ALTER TABLE TARVO_FIS.EMPRESA ADD (
  EMAIL_FINANCEIRO  VARCHAR2(100)
);
