-- What the freight letter of a subcontracted CT-e prints: the subcontractor, the withheld taxes
-- and deductions, the advance and up to four vehicles of the fleet register; the issuer's entity
-- of the CT-e; the driver's employee record.
ALTER TABLE TARVO_FIS.CTE_CARTA_FRETE ADD (
  ID_ENTIDADE_SUBCONTRATADO  NUMBER(10),
  VALOR_ADIANTAMENTO         NUMBER(15,2),
  VALOR_SEGURO               NUMBER(15,2),
  VALOR_PEDAGIO              NUMBER(15,2),
  VALOR_INSS                 NUMBER(15,2),
  VALOR_SEST_SENAT           NUMBER(15,2),
  VALOR_IRRF                 NUMBER(15,2),
  CODIGO_EQUIPAMENTO_1       NUMBER(10),
  CODIGO_EQUIPAMENTO_2       NUMBER(10),
  CODIGO_EQUIPAMENTO_3       NUMBER(10),
  CODIGO_EQUIPAMENTO_4       NUMBER(10)
);

ALTER TABLE TARVO_FIS.CTE ADD (
  EMITENTE_ID_ENTIDADE  NUMBER(10)
);

ALTER TABLE TARVO_FIS.CTE_MOTORISTA ADD (
  ID_FUNCIONARIO  NUMBER(10)
);

ALTER TABLE TARVO_RH.FUNCIONARIO ADD (
  NUMERO_CNH    VARCHAR2(20),
  VALIDADE_CNH  DATE,
  NUMERO_PIS    VARCHAR2(20)
);

-- TARVO_FRO.MARCA, the vehicles' makes, is the freight schema's.
ALTER TABLE TARVO_FRO.EQUIPAMENTO ADD (
  CIDADE_PLACA  VARCHAR2(60)
);

-- The database users entitled to second copies (a reprint that counts as an emission).
CREATE TABLE TARVO_FIS.PARAMETROS_USUARIO_2VIA (
  USUARIO  VARCHAR2(30) PRIMARY KEY
);

-- 1: the letter's issuer header follows its CIOT registration.
ALTER TABLE TARVO_VEN.PARAMETROS ADD (
  RETIRAR_CABECALHO_CARTA_FRETE  NUMBER(1) DEFAULT 0
);

-- The entry note of a freight letter's subcontracted freight: one per letter.
ALTER TABLE TARVO_MAT.NOTA_ENTRADA ADD (
  SEQUENCIAL_CARTA_FRETE  NUMBER(15)
);
CREATE UNIQUE INDEX TARVO_MAT.UK_NOTA_ENTRADA_CARTA_FRETE ON TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_CARTA_FRETE);
