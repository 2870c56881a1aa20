-- Schema TARVO_RH: employees and their permissions.

CREATE TABLE TARVO_RH.FUNCIONARIO (
  ID_FUNCIONARIO        NUMBER(10) PRIMARY KEY,
  NOME                  VARCHAR2(100),
  USERNAME              VARCHAR2(30),
  CTE_PERMITIR_FATURAR  NUMBER(1)
);
