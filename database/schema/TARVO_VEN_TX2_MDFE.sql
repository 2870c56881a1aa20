-- The lots the manifests are sent in.
CREATE SEQUENCE TARVO_FIS.SQ_MDFE_NUMERO_LOTE START WITH 1 INCREMENT BY 1;

-- What a manifest's text lists besides its documents: where it loads, the states it crosses,
-- seals, the freight registration (CIOT), drivers, toll vouchers, contracting parties and the
-- insurance with its endorsements.
CREATE TABLE TARVO_FIS.MDFE_LOCAL_CARREGAMENTO (
  ID_MDFE_LOCAL_CARREGAMENTO  NUMBER(15) PRIMARY KEY,
  ID_MDFE                     NUMBER(15) NOT NULL,
  CODIGO_MUNICIPIO            NUMBER(7),
  NOME_MUNICIPIO              VARCHAR2(100)
);
CREATE TABLE TARVO_FIS.MDFE_UF_PERCURSO (
  ID_MDFE_UF_PERCURSO  NUMBER(15) PRIMARY KEY,
  ID_MDFE              NUMBER(15) NOT NULL,
  UF                   VARCHAR2(2)
);
CREATE TABLE TARVO_FIS.MDFE_LACRE (
  ID_MDFE_LACRE  NUMBER(15) PRIMARY KEY,
  ID_MDFE        NUMBER(15) NOT NULL,
  NUMERO_LACRE   VARCHAR2(20)
);
CREATE TABLE TARVO_FIS.MDFE_CIOT (
  ID_MDFE_CIOT  NUMBER(15) PRIMARY KEY,
  ID_MDFE       NUMBER(15) NOT NULL,
  CIOT          VARCHAR2(12),
  CPF_CNPJ      VARCHAR2(14)
);
CREATE TABLE TARVO_FIS.MDFE_MOTORISTA (
  ID_MDFE_MOTORISTA  NUMBER(15) PRIMARY KEY,
  ID_MDFE            NUMBER(15) NOT NULL,
  NOME               VARCHAR2(60),
  CPF                VARCHAR2(11)
);
CREATE TABLE TARVO_FIS.MDFE_VALE_PEDAGIO (
  ID_MDFE_VALE_PEDAGIO  NUMBER(15) PRIMARY KEY,
  ID_MDFE               NUMBER(15) NOT NULL,
  CNPJ_FORNECEDOR       VARCHAR2(14),
  CPF_CNPJ_PAGADOR      VARCHAR2(14),
  NUMERO_COMPRA         VARCHAR2(20),
  VALOR                 NUMBER(15,2),
  -- 01 TAG, 02 voucher, 03 card.
  TIPO_VALE             VARCHAR2(2),
  -- The vehicle combination the voucher was bought for (number of axles' category).
  CATEGORIA_COMBINACAO  NUMBER(2)
);
CREATE TABLE TARVO_FIS.MDFE_CONTRATANTE (
  ID_MDFE_CONTRATANTE  NUMBER(15) PRIMARY KEY,
  ID_MDFE              NUMBER(15) NOT NULL,
  CPF_CNPJ             VARCHAR2(14),
  NOME                 VARCHAR2(60),
  ID_ESTRANGEIRO       VARCHAR2(20),
  NUMERO_CONTRATO      VARCHAR2(20),
  VALOR_CONTRATO       NUMBER(15,2)
);
CREATE TABLE TARVO_FIS.MDFE_SEGURO (
  ID_MDFE_SEGURO   NUMBER(15) PRIMARY KEY,
  ID_MDFE          NUMBER(15) NOT NULL,
  -- 1 issuer, 2 contracting party; 4 and 5 are the same two as older rows stored them.
  RESPONSAVEL      NUMBER(1),
  CPF_CNPJ_RESPONSAVEL VARCHAR2(14),
  NOME_SEGURADORA  VARCHAR2(30),
  CNPJ_SEGURADORA  VARCHAR2(14),
  NUMERO_APOLICE   VARCHAR2(20)
);
CREATE TABLE TARVO_FIS.MDFE_SEGURO_AVERBACAO (
  ID_MDFE_SEGURO_AVERBACAO  NUMBER(15) PRIMARY KEY,
  ID_MDFE_SEGURO            NUMBER(15) NOT NULL,
  NUMERO_AVERBACAO          VARCHAR2(40)
);

-- Each document of a manifest: where it is unloaded and its kind (1 CT-e, 2 paper CT, 3 NF-e,
-- 4 paper note); a paper document carries its own identification.
ALTER TABLE TARVO_FIS.MDFE_DOCUMENTO ADD (
  ID_CIDADE_DESCARGA  NUMBER(10),
  TIPO_MODELO         NUMBER(1),
  CHAVE_ACESSO        VARCHAR2(44),
  NUMERO              VARCHAR2(20),
  SERIE               VARCHAR2(3),
  DATA_EMISSAO        DATE,
  VALOR               VARCHAR2(20),
  CNPJ                VARCHAR2(14),
  UF                  VARCHAR2(2),
  PIN                 VARCHAR2(10)
);

-- The key an NF-e issued in FS-DA contingency prints as its second bar code.
CREATE TABLE TARVO_NFE.CHAVE_ACESSO_CONTINGENCIA (
  ID_NOTA_FISCAL  NUMBER(15) PRIMARY KEY,
  CHAVE_ACESSO    VARCHAR2(36)
);

-- The freight payment of a manifest: who is paid (a registered entity), the contract's value,
-- how it is paid (0 in cash, 1 in instalments) and where, its components and instalments.
CREATE TABLE TARVO_FIS.MDFE_PAGAMENTO_FRETE (
  ID_MDFE_PAGAMENTO_FRETE  NUMBER(15) PRIMARY KEY,
  ID_MDFE                  NUMBER(15) NOT NULL,
  ID_ENTIDADE              NUMBER(10),
  VALOR_CONTRATO           NUMBER(15,2),
  ALTO_DESEMPENHO          NUMBER(1) DEFAULT 0,
  TIPO_PAGAMENTO           NUMBER(1) DEFAULT 0,
  CHAVE_PIX                VARCHAR2(60),
  CODIGO_BANCO             VARCHAR2(5),
  CODIGO_AGENCIA           VARCHAR2(10),
  CNPJ_IPEF                VARCHAR2(14),
  VALOR_ADIANTAMENTO       NUMBER(15,2),
  ANTECIPA_ADIANTAMENTO    NUMBER(1),
  TIPO_ANTECIPACAO         NUMBER(1)
);
CREATE TABLE TARVO_FIS.MDFE_COMPONENTES_PAG_FRETE (
  ID_MDFE_COMPONENTES_PAG_FRETE  NUMBER(15) PRIMARY KEY,
  ID_MDFE_PAGAMENTO_FRETE        NUMBER(15) NOT NULL,
  TIPO_COMPONENTE                NUMBER(2),
  VALOR                          NUMBER(15,2),
  DESCRICAO                      VARCHAR2(100)
);
CREATE TABLE TARVO_FIS.MDFE_PAGAMENTO_PRAZO (
  ID_MDFE_PAGAMENTO_PRAZO  NUMBER(15) PRIMARY KEY,
  ID_MDFE_PAGAMENTO_FRETE  NUMBER(15) NOT NULL,
  DATA_VENCIMENTO          DATE,
  VALOR                    NUMBER(15,2)
);

-- The freight component types the layout knows.
CREATE OR REPLACE VIEW TARVO_FIS.V_TIPO_COMPONENTE_FRETE AS
SELECT 1 AS CODIGO, 'Vale Pedágio' AS DESCRICAO FROM DUAL
UNION ALL SELECT 2, 'Impostos, taxas e contribuições' FROM DUAL
UNION ALL SELECT 3, 'Despesas (bancárias, meios de pagamento, outras)' FROM DUAL
UNION ALL SELECT 4, 'Frete' FROM DUAL
UNION ALL SELECT 99, 'Outros' FROM DUAL;

-- The vehicles of a manifest: 1 the traction vehicle, 2 to 4 its trailers; a vehicle of another
-- owner names that owner.
CREATE TABLE TARVO_FIS.MDFE_VEICULO (
  ID_MDFE_VEICULO       NUMBER(15) PRIMARY KEY,
  ID_MDFE               NUMBER(15) NOT NULL,
  ORDEM                 NUMBER(1) NOT NULL,
  CODIGO_INTERNO        VARCHAR2(10),
  PLACA                 VARCHAR2(8),
  TARA                  NUMBER(6),
  CAPACIDADE_KG         NUMBER(6),
  CAPACIDADE_M3         NUMBER(3),
  TIPO_RODADO           VARCHAR2(2),
  TIPO_CARROCERIA       VARCHAR2(2),
  UF                    VARCHAR2(2),
  PROPRIETARIO_CPF_CNPJ VARCHAR2(14),
  PROPRIETARIO_TIPO_PESSOA VARCHAR2(1),
  PROPRIETARIO_RNTRC    VARCHAR2(8),
  PROPRIETARIO_NOME     VARCHAR2(60),
  PROPRIETARIO_IE       VARCHAR2(14),
  PROPRIETARIO_UF       VARCHAR2(2),
  PROPRIETARIO_TIPO     VARCHAR2(1)
);
ALTER TABLE TARVO_FIS.MDFE ADD (
  RNTRC  VARCHAR2(8)
);

-- What the manifest's header names beyond the manager's columns: the route's ends, the kind of
-- carrier ('ETC', 'TAC' or 'CTC'), the cargo's weight and unit, the notes to the authority and
-- the predominant product with the postal codes where it is loaded and unloaded.
ALTER TABLE TARVO_FIS.MDFE ADD (
  UF_INICIO               VARCHAR2(2),
  UF_FIM                  VARCHAR2(2),
  TIPO_TRANSPORTADOR      VARCHAR2(3),
  PESO_BRUTO              NUMBER(15,4),
  CODIGO_UNIDADE          VARCHAR2(2),
  INFORMACAO_FISCO        VARCHAR2(2000),
  TIPO_CARGA              VARCHAR2(2),
  PRODUTO_DESCRICAO       VARCHAR2(120),
  PRODUTO_EAN             VARCHAR2(14),
  PRODUTO_NCM             VARCHAR2(8),
  CEP_CARREGAMENTO        VARCHAR2(8),
  CEP_DESCARREGAMENTO     VARCHAR2(8)
);

-- The version of the emitting program the manifest names.
ALTER TABLE TARVO_NFE.PARAMETROS ADD (
  VERSAO_PROCESSO_EMISSAO_MDFE  VARCHAR2(20)
);
