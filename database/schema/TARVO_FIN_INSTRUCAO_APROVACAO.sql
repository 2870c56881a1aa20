-- Seen and approval marks of a receivable title's collection instruction share the approval
-- history of payable titles, keyed by the instruction.
ALTER TABLE TARVO_FIN.TITULO_PAGAR_APROVACAO ADD (
  SEQUENCIAL_INSTRUCAO_RECEBER  NUMBER(15)
);
