-- Point-of-sale coupons as the e-document texts read them: the coupon's company, document model
-- and sales category.
CREATE TABLE TARVO_PDV.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) PRIMARY KEY,
  CODIGO                   VARCHAR2(2) NOT NULL,
  DESCRICAO                VARCHAR2(100)
);

CREATE TABLE TARVO_PDV.CUPOM (
  ID_CUPOM                     NUMBER(15) PRIMARY KEY,
  CODIGO_EMPRESA               NUMBER(5),
  ID_MODELO_DOCUMENTO_EFD      NUMBER(10),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  -- The NFC-e or CF-e key a note replacing the sale refers to.
  CHAVE_ACESSO                 VARCHAR2(44)
);

-- What the NFC-e of a receipt reads and writes on the receipt itself (its number, series, key and
-- date come with the coupon search of the manual notes).
ALTER TABLE TARVO_PDV.CUPOM ADD (
  CODIGO_MODELO_DOCUMENTO        VARCHAR2(2),
  TIPO_NOTA                      VARCHAR2(4) DEFAULT 'NFCE',
  TIPO_EMISSAO_NFCE              NUMBER(2) DEFAULT 1,
  ID_TRANSMITIDO                 NUMBER(1) DEFAULT 0,
  SENHA_CHAVE_ACESSO             VARCHAR2(8),
  CRIACAO_DATA                   DATE,
  CRIACAO_USER                   VARCHAR2(30),
  DATA_AUTORIZACAO               DATE,
  NUMERO_PROTOCOLO               VARCHAR2(20),
  CPF                            VARCHAR2(14),
  CODIGO_CLIENTE                 NUMBER(10),
  ID_PROPRIEDADE_RURAL           NUMBER(10),
  INSCRICAO_ESTADUAL             VARCHAR2(20),
  OBSERVACOES                    VARCHAR2(2000),
  EMAIL                          VARCHAR2(200),
  VALOR_TROCO                    NUMBER(15,2) DEFAULT 0,
  DESC_MEIO_PAGAMENTO_SEFAZ      VARCHAR2(60),
  TXT2                           CLOB,
  XML_SEFAZ                      CLOB,
  RETORNO_SEFAZ                  CLOB,
  LOG_OPERACAO_VENDA             CLOB,
  LOG_OPERACAO_ENVIO             VARCHAR2(4000),
  CANCELAMENTO_DATA              DATE,
  CANCELAMENTO_MOTIVO            VARCHAR2(255),
  CANCELAMENTO_USER              VARCHAR2(30),
  CANCELAMENTO_PROTOCOLO         VARCHAR2(20),
  SITUACAO_WS_OFFLINE            VARCHAR2(1),
  RESOLVER_CONTINGENCIA_OFFLINE  NUMBER(1) DEFAULT 0,
  SITUACAO_CUPOM_IGNORADO        VARCHAR2(1)
);

-- The items of a receipt with their taxes, in the order they were rung up (SEQUENCIAL_INS).
CREATE TABLE TARVO_PDV.CUPOM_ITEM (
  ID_CUPOM_ITEM                 NUMBER(15) PRIMARY KEY,
  ID_CUPOM                      NUMBER(15) NOT NULL,
  SEQUENCIAL_INS                NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO            NUMBER(10),
  CODIGO_BARRA                  VARCHAR2(14),
  CODIGO_BENEFICIO_ICMS         VARCHAR2(10),
  CODIGO_CEST                   VARCHAR2(9),
  CODIGO_NATUREZA_OPERACAO      NUMBER(10),
  UNIDADE                       VARCHAR2(6),
  QUANTIDADE                    NUMBER(15,4),
  VALOR_UNITARIO                NUMBER(15,4),
  VALOR_BRUTO                   NUMBER(15,2),
  VALOR_DESCONTO                NUMBER(15,2) DEFAULT 0,
  VALOR_DESCONTO_VENDA          NUMBER(15,2) DEFAULT 0,
  VALOR_ACRESCIMO               NUMBER(15,2) DEFAULT 0,
  VALOR_ACRESCIMO_VENDA         NUMBER(15,2) DEFAULT 0,
  ORIGEM                        NUMBER(1) DEFAULT 0,
  ICMS_CST                      VARCHAR2(3),
  ICMS_MODALIDADE               NUMBER(1),
  ICMS_BASE_CALCULO             NUMBER(15,2) DEFAULT 0,
  ICMS_ALIQUOTA                 NUMBER(7,4) DEFAULT 0,
  ICMS_VALOR                    NUMBER(15,2) DEFAULT 0,
  ICMS_ALIQUOTA_REDUCAO         NUMBER(7,4) DEFAULT 0,
  ICMS_ST_BASE_CALCULO          NUMBER(15,2) DEFAULT 0,
  ICMS_ST_VALOR                 NUMBER(15,2) DEFAULT 0,
  ICMS_ST_MARGEM_LUCRO          NUMBER(7,4),
  VALOR_DESONERACAO_BENEFICIO   NUMBER(15,2),
  IPI_CST                       VARCHAR2(3),
  IPI_BASE_CALCULO              NUMBER(15,2) DEFAULT 0,
  IPI_ALIQUOTA                  NUMBER(7,4) DEFAULT 0,
  IPI_VALOR                     NUMBER(15,2) DEFAULT 0,
  PIS_CST                       VARCHAR2(2),
  PIS_BASE_CALCULO              NUMBER(15,2) DEFAULT 0,
  PIS_ALIQUOTA                  NUMBER(7,4) DEFAULT 0,
  PIS_VALOR                     NUMBER(15,2) DEFAULT 0,
  COFINS_CST                    VARCHAR2(2),
  COFINS_BASE_CALCULO           NUMBER(15,2) DEFAULT 0,
  COFINS_ALIQUOTA               NUMBER(7,4) DEFAULT 0,
  COFINS_VALOR                  NUMBER(15,2) DEFAULT 0,
  VALOR_APROXIMADO_TRIBUTOS     NUMBER(15,2) DEFAULT 0,
  VALOR_TOTAL_TRIBUTOS          NUMBER(15,2) DEFAULT 0
);
CREATE INDEX TARVO_PDV.IX_CUPOM_ITEM_CUPOM ON TARVO_PDV.CUPOM_ITEM (ID_CUPOM, SEQUENCIAL_INS);

-- The payment forms of the points of sale with the authority's payment code.
CREATE TABLE TARVO_PDV.FORMA_PAGAMENTO (
  ID_FORMA_PAGAMENTO        NUMBER(10) PRIMARY KEY,
  DESCRICAO                 VARCHAR2(60) NOT NULL,
  CODIGO_FORMA_PGTO_SEFAZ   VARCHAR2(2) NOT NULL
);

-- Card operators by network; the entity holds the operator's CNPJ.
CREATE TABLE TARVO_PDV.OPERADORA_CARTAO (
  ID_OPERADORA_CARTAO  NUMBER(10) PRIMARY KEY,
  DESCRICAO            VARCHAR2(60),
  REDE                 VARCHAR2(30),
  ID_ENTIDADE          NUMBER(10)
);

-- The payments of a receipt: typed by hand ('M') or through the card terminal ('T').
CREATE TABLE TARVO_PDV.CUPOM_RECEBIMENTO (
  ID_CUPOM_RECEBIMENTO  NUMBER(15) PRIMARY KEY,
  ID_CUPOM              NUMBER(15) NOT NULL,
  ID_FORMA_PAGAMENTO    NUMBER(10) NOT NULL,
  ORIGEM                VARCHAR2(1),
  VALOR                 NUMBER(15,2) NOT NULL,
  ID_OPERADORA_CARTAO   NUMBER(10)
);
CREATE INDEX TARVO_PDV.IX_CUPOM_RECEBIMENTO_CUPOM ON TARVO_PDV.CUPOM_RECEBIMENTO (ID_CUPOM);

-- The card-terminal operations of a payment: 'CRT' a sale, 'CNC' its cancellation.
CREATE TABLE TARVO_PDV.TEF_OPERACAO (
  ID_TEF_OPERACAO        NUMBER(15) PRIMARY KEY,
  ID_CUPOM_RECEBIMENTO   NUMBER(15) NOT NULL,
  TIPO                   VARCHAR2(3) NOT NULL,
  REDE                   VARCHAR2(30),
  NOME_ADMINISTRADORA    VARCHAR2(60),
  PROTOCOLO_AUTORIZACAO  VARCHAR2(20)
);
CREATE INDEX TARVO_PDV.IX_TEF_OPERACAO_RECEBIMENTO ON TARVO_PDV.TEF_OPERACAO (ID_CUPOM_RECEBIMENTO);

-- Order categories of the points of sale and their sales intermediary (marketplace).
CREATE TABLE TARVO_PDV.CATEGORIA_PEDIDO (
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10) PRIMARY KEY,
  DESCRICAO                    VARCHAR2(100),
  UTILIZA_INTERMEDIADOR        NUMBER(1),
  CNPJ_INTERMEDIADOR           VARCHAR2(14),
  IDENTIFICACAO_PERFIL         VARCHAR2(60)
);

-- The document server and NFC-e settings of a company's points of sale.
CREATE TABLE TARVO_PDV.PARAMETROS (
  CODIGO_EMPRESA               NUMBER(5) PRIMARY KEY,
  EDOC_HOST                    VARCHAR2(100),
  EDOC_PORTA                   NUMBER(5),
  EDOC_GRUPO                   VARCHAR2(60),
  EDOC_USUARIO                 VARCHAR2(60),
  EDOC_SENHA                   VARCHAR2(60),
  EDOC_SERIE_SCAN              VARCHAR2(5),
  EDOC_MOTIVOS_CONTINGENCIA    VARCHAR2(2000),
  EDOC_DELIMITADOR             VARCHAR2(5),
  VERSAO_XML_NFCE              VARCHAR2(10),
  VERSAO_XML                   VARCHAR2(10),
  IMPRESSORAS_EDOC             VARCHAR2(2000),
  IDENTIFICACAO_AMBIENTE_NFCE  NUMBER(1) DEFAULT 2,
  CNPJ_RESP_TECNICO            VARCHAR2(14),
  NOME_RESP_TECNICO            VARCHAR2(60),
  EMAIL_RESP_TECNICO           VARCHAR2(60),
  FONE_RESP_TECNICO            VARCHAR2(14)
);

-- The series of the NF-e the points of sale issue for a company.
CREATE TABLE TARVO_PDV.PARAMETROS_VENDA (
  CODIGO_EMPRESA  NUMBER(5) PRIMARY KEY,
  SERIE           VARCHAR2(5)
);

-- The points of sale with their printing and emission type ("1" normal, "5" FS-DA, "9" offline).
CREATE TABLE TARVO_PDV.PDV (
  SEQUENCIAL_PDV             NUMBER(10) PRIMARY KEY,
  CODIGO_EMPRESA             NUMBER(5) NOT NULL,
  DESCRICAO                  VARCHAR2(60),
  ATIVO                      NUMBER(1) DEFAULT 1,
  MODO_INTEGRACAO            VARCHAR2(10),
  TIPO_EMISSAO               VARCHAR2(2) DEFAULT '1',
  CONTINGENCIA_DATA          DATE,
  CONTINGENCIA_MOTIVO        VARCHAR2(256),
  NFCE_IMPRESSORA            VARCHAR2(100),
  FORMA_IMPRESSAO            VARCHAR2(1),
  SERIE_NOTA                 VARCHAR2(5),
  CONTINGENCIA_FORMA         VARCHAR2(10),
  TIPO_EMISSAO_CONTINGENCIA  NUMBER(2)
);

-- Each change of a point of sale's emission type.
CREATE TABLE TARVO_PDV.PDV_LOG_TIPO_EMISSAO (
  ID_PDV_LOG_TIPO_EMISSAO  NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_PDV           NUMBER(10) NOT NULL,
  DATA                     DATE,
  MOTIVO                   VARCHAR2(256),
  TIPO_EMISSAO             NUMBER(2),
  USUARIO                  VARCHAR2(30),
  ID_USUARIO               NUMBER(10),
  CONTINGENCIA_FORMA       VARCHAR2(10)
);

CREATE SEQUENCE TARVO_PDV.SQ_NUMERO_LOTE_NFCE START WITH 1 INCREMENT BY 1;
-- Behind the functions TARVO_PDV.SQ_NUMERO_LOTE_NFE and TARVO_PDV.SQ_PDV_LOG_TIPO_EMISSAO, which
-- are read by their names alone and give a new number on every read.
CREATE SEQUENCE TARVO_PDV.SQ_LOTE_NFE START WITH 1 INCREMENT BY 1;
CREATE SEQUENCE TARVO_PDV.SQ_ID_PDV_LOG_TIPO_EMISSAO START WITH 1 INCREMENT BY 1;

-- The cash closings of each point of sale: a receipt created before one is no longer cancelled.
CREATE TABLE TARVO_PDV.FECHAMENTO (
  ID_FECHAMENTO     NUMBER(15) PRIMARY KEY,
  SEQUENCIAL_PDV    NUMBER(10) NOT NULL,
  DATA_FECHAMENTO   DATE NOT NULL
);

ALTER TABLE TARVO_PDV.FORMA_PAGAMENTO ADD (
  ATIVO  NUMBER(1) DEFAULT 1
);

-- 1 once the payment went to the card reconciliation.
ALTER TABLE TARVO_PDV.CUPOM_RECEBIMENTO ADD (
  RECEBIMENTO_ENVIADO  NUMBER(1) DEFAULT 0
);
