-- A supplier blocked for new operations while still active in the register.
ALTER TABLE TARVO_MAT.FORNECEDOR ADD (
  BLOQUEADO  NUMBER(1) DEFAULT 0
);
