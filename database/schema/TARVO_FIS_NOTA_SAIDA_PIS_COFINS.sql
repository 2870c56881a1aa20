-- The classification's own PIS/COFINS rule, the last one tried: one set of columns for ordinary
-- clients and one for final consumers and natural persons.
ALTER TABLE TARVO_FIS.CLASSIFICACAO_FISCAL ADD (
  CODIGO_SITUACAO_PIS_COFINS      VARCHAR2(5),
  ALIQUOTA_PIS                    NUMBER(7,4),
  ALIQUOTA_COFINS                 NUMBER(7,4),
  ID_NATUREZA_RECEITA_PIS_COFINS  NUMBER(10),
  ID_OBSERVACAO_PIS_COFINS        NUMBER(10),
  CODIGO_SITUACAO_PC_FISICA       VARCHAR2(5),
  ALIQUOTA_PIS_FISICA             NUMBER(7,4),
  ALIQUOTA_COFINS_FISICA          NUMBER(7,4),
  ID_NATUREZA_RECEITA_PC_FISICA   NUMBER(10),
  ID_OBSERVACAO_PC_FISICA         NUMBER(10)
);
