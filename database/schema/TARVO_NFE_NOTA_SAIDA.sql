-- Electronic documents as the outgoing invoices read them: the document's kind and category,
-- and the tax columns of its items that a complement note copies.

ALTER TABLE TARVO_NFE.NOTA_FISCAL ADD (
  -- 0 entry, 1 outgoing
  TIPO_DOCUMENTO  NUMBER(1),
  CATEGORIA       NUMBER(10)
);

ALTER TABLE TARVO_NFE.ITEM_NOTA ADD (
  CFOP                          NUMBER(10,3),
  CST_ICMS                      VARCHAR2(5),
  ALIQUOTA_ICMS                 NUMBER(7,4),
  MODALIDADE_ICMS               NUMBER(1),
  ALIQUOTA_REDUCAO              NUMBER(7,4),
  MODALIDADE_ICMS_ST            NUMBER(1),
  ALIQUOTA_ICMS_ST              NUMBER(7,4),
  ALIQUOTA_REDUCAO_ST           NUMBER(7,4),
  CST_IPI                       VARCHAR2(5),
  ALIQUOTA_IPI                  NUMBER(7,4),
  CST_PIS                       VARCHAR2(5),
  ALIQUOTA_PIS                  NUMBER(7,4),
  CST_COFINS                    VARCHAR2(5),
  ALIQUOTA_COFINS               NUMBER(7,4),
  IVA_INCISO                    VARCHAR2(20),
  ALIQ_ICMS_INTERNA_UF_DESTINO  NUMBER(7,4),
  PERCENTUAL_ICMS_INTER_PART    NUMBER(7,4),
  ALIQ_INT_REDUCAO_DEST_DIFAL   NUMBER(7,4),
  ALIQUOTA_ICMS_INTER           NUMBER(7,4),
  PERCENTUAL_COMBATE_POBREZA    NUMBER(7,4),
  ICMS_DIFERIDO                 NUMBER(7,4),
  CODIGO_MATERIAL               VARCHAR2(30)
);
