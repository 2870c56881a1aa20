-- What the TX2 text of an NF-e reads beyond the conference print's columns (after the sales schema,
-- whose settings it extends).

-- The item's ICMS situation (TARVO_NFE.ITEM_NOTA.CST_ICMS) comes with the outgoing-invoice schema.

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

-- The marketplace or payment intermediary a sales category's notes name, and its profile there.
ALTER TABLE TARVO_VEN.CATEGORIA_PEDIDO ADD (
  CNPJ_INTERMEDIADOR    VARCHAR2(14),
  IDENTIFICACAO_PERFIL  VARCHAR2(60)
);

-- The branch text a sales order asks to print as the taxpayer observation of its note.
ALTER TABLE TARVO_VEN.PEDIDO ADD (
  OBS_CONT  VARCHAR2(60)
);

-- The company's tax regime as the NF-e's CRT gives it: 1 Simples Nacional, 3 normal regime.
ALTER TABLE TARVO_FIS.EMPRESA ADD (
  REGIME_TRIBUTARIO  NUMBER(1)
);

-- The technical responsible the NF-e names (also the CT-e's).
ALTER TABLE TARVO_NFE.PARAMETROS ADD (
  CNPJ_RESP_TECNICO   VARCHAR2(14),
  NOME_RESP_TECNICO   VARCHAR2(60),
  EMAIL_RESP_TECNICO  VARCHAR2(60),
  FONE_RESP_TECNICO   VARCHAR2(14)
);

-- A client's state-registration indicator (1 taxpayer, 2 exempt, 9 not a taxpayer; null: read
-- from the registration) and a foreign client's identification.
ALTER TABLE TARVO_FIN.CLIENTE ADD (
  INDICADOR_IE    NUMBER(1),
  ID_ESTRANGEIRO  VARCHAR2(20)
);

-- The notes of a sales category are sold through an intermediary (marketplace).
ALTER TABLE TARVO_VEN.CATEGORIA_PEDIDO ADD (
  UTILIZA_INTERMEDIADOR  NUMBER(1)
);

-- A shipping list's trailers, and the master list whose load it carries on (transshipment).
ALTER TABLE TARVO_VEN.ROMANEIO ADD (
  PLACA_CARRETA               VARCHAR2(10),
  PLACA_CARRETA2              VARCHAR2(10),
  SEQUENCIAL_ROMANEIO_MESTRE  NUMBER(15),
  TRANSBORDO_CARGA            NUMBER(1) DEFAULT 0
);

-- Fleet vehicles: the plates and their state.
CREATE TABLE TARVO_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO  NUMBER(10) PRIMARY KEY,
  CODIGO_MARCA        NUMBER(10),
  NUMERO_PLACA        VARCHAR2(10),
  PLACA_CARRETA       VARCHAR2(10),
  UF_PLACA            VARCHAR2(2),
  RNTRC               VARCHAR2(20)
);

-- Documents an entry note refers to: one of the system's fiscal documents or a third party's key.
CREATE TABLE TARVO_MAT.NOTA_ENTRADA_DOCUMENTOS (
  ID_NOTA_ENTRADA_DOCUMENTOS   NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(15) NOT NULL,
  ID_NOTA_FISCAL_REFERENCIADA  NUMBER(15),
  CHAVE_ACESSO                 VARCHAR2(44)
);
CREATE INDEX TARVO_MAT.IX_NOTA_ENTRADA_DOCUMENTOS ON TARVO_MAT.NOTA_ENTRADA_DOCUMENTOS (SEQUENCIAL_NOTA_ENTRADA);

-- Fiscal printers (ECF) of a company; a note replacing a retail sale names one and its coupon.
CREATE TABLE TARVO_FIN.PDV (
  SEQUENCIAL_PDV  NUMBER(10) PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5),
  CODIGO          NUMBER(5),
  NOME            VARCHAR2(60),
  MODELO          VARCHAR2(30),
  NUMERO_SERIE    VARCHAR2(30)
);
