-- Return occurrences: goods a customer gave back on an invoice, the entry invoice that took them in
-- and how the customer is paid back. A credit ('C') gives the customer a voucher, used once.
CREATE TABLE TARVO_VEN.BOLETIM_OCORRENCIA_DEV (
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(15) PRIMARY KEY,
  DATA_OCORRENCIA            DATE DEFAULT SYSDATE,
  CODIGO_EMPRESA             NUMBER(5),
  CODIGO_CLIENTE             NUMBER(10),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(15),
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(15),
  -- 'C' credit voucher; other options pay the customer back otherwise.
  OPCAO_DEVOLUCAO            VARCHAR2(1),
  VALOR_VOUCHER              NUMBER(15,2) DEFAULT 0,
  VOUCHER_UTILIZADO          NUMBER(1) DEFAULT 0,
  OBSERVACAO                 VARCHAR2(500),
  USUARIO                    VARCHAR2(30) DEFAULT USER
);

CREATE SEQUENCE TARVO_VEN.SQ_BOLETIM_OCORRENCIA_DEV START WITH 1 INCREMENT BY 1;
