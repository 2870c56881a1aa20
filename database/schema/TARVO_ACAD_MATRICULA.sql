-- What the enrolment search of a payable title reads: the enrolled person, the year and the
-- enrolment's situation.
CREATE TABLE TARVO_ACAD.PESSOA (
  ID_PESSOA  NUMBER(10) PRIMARY KEY,
  NOME       VARCHAR2(100)
);

ALTER TABLE TARVO_ACAD.MATRICULA ADD (
  ANO                    NUMBER(4),
  ID_PESSOA_MATRICULADA  NUMBER(10),
  SITUACAO               VARCHAR2(1)
);
