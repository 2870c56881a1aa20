-- Schema TARVO_PCP: production planning.

-- Production lines of a company; TIPO_PROCESSO 'M' marks slaughter (raw material) lines.
CREATE TABLE TARVO_PCP.LINHA_PRODUCAO (
  ID_LINHA_PRODUCAO           NUMBER(10) PRIMARY KEY,
  CODIGO_EMPRESA              NUMBER(5) NOT NULL,
  DESCRICAO                   VARCHAR2(100) NOT NULL,
  ATIVA                       NUMBER(1) DEFAULT 1,
  TIPO_PROCESSO               VARCHAR2(1) DEFAULT 'M',
  PESAGEM_ITEM_RECEBIMENTO    NUMBER(1) DEFAULT 0,
  UTILIZA_INTEG_API_BRELVANE  NUMBER(1) DEFAULT 0
);
