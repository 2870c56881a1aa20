-- What the origin of a payable title reads: the local company a user bills in for a company, and
-- the contract's company, dates and value with the supplier a contract type bills when the
-- contract names none.
CREATE TABLE TARVO_FIN.PARAMETRO_LOCAL_COBRANCA (
  CODIGO_EMPRESA        NUMBER(5) NOT NULL,
  CODIGO_EMPRESA_LOCAL  NUMBER(5) NOT NULL,
  USUARIO               VARCHAR2(30) NOT NULL
);

ALTER TABLE TARVO_FIN.CONTRATO ADD (
  CODIGO_EMPRESA   NUMBER(5),
  DATA             DATE,
  DATA_VENCIMENTO  DATE,
  VALOR            NUMBER(15,2)
);

ALTER TABLE TARVO_FIN.TIPO_CONTRATO ADD (
  CODIGO_FORNECEDOR_TIT  NUMBER(10)
);
