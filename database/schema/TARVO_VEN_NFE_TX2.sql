-- What the TX2 text of an NF-e reads beyond the conference print's columns (after the sales schema,
-- whose settings it extends).

-- The item's ICMS situation (ITEM_NOTA.CST_ICMS) comes with the outgoing invoices' schema.

-- The layout version the installation sends ('3...' the old one).
ALTER TABLE TARVO_NFE.PARAMETROS ADD (
  VERSAO_XML  VARCHAR2(10)
);

-- The issuer as a natural person, and the carrier block left out of intermunicipal operations.
ALTER TABLE TARVO_VEN.PARAMETROS ADD (
  TIPO_PESSOA                    VARCHAR2(1),
  NAO_ENVIAR_TRANSP_OP_INTERMUN  NUMBER(1)
);

-- An entry category that does not move stock needs the movement that reverses it.
ALTER TABLE TARVO_MAT.CATEGORIA_NOTA_ENTRADA ADD (
  ATUALIZA_ESTOQUE_ENTRADA        VARCHAR2(1),
  TIPO_MOVIMENTACAO_CANCELAMENTO  NUMBER(10)
);

-- Parties allowed to download a note's XML, by CNPJ or CPF.
CREATE TABLE TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (
  ID_NOTA_FISCAL  NUMBER(15) NOT NULL,
  CNPJ_CPF        VARCHAR2(14) NOT NULL
);

-- The number of the state's early-slaughter incentive map a settlement's cattle went on.
ALTER TABLE TARVO_PEC.ACERTO ADD (
  NUMERO_MAPA_INCENTIVO_PRECOCE  VARCHAR2(30)
);
