-- The cargo manifest as the manager lists, answers and resolves it: issuer, vehicle, document
-- totals, the shipping list or trip it carries, the emission form and contingency, and the
-- server's answers (protocols, XML, dates and who sent, cancelled and closed it).
ALTER TABLE TARVO_FIS.MDFE ADD (
  SERIE                          VARCHAR2(3),
  DATA_EMISSAO                   DATE,
  TIPO_EMITENTE                  NUMBER(1) DEFAULT 1,
  EMITENTE_CNPJ                  VARCHAR2(14),
  EMITENTE_RAZAO_SOCIAL          VARCHAR2(100),
  EMITENTE_UF_CODIGO_IBGE        NUMBER(2),
  EMITENTE_MUNICIPIO_CODIGO      NUMBER(7),
  VEICULO1_PLACA                 VARCHAR2(8),
  VALOR_CARGA                    NUMBER(15,2),
  QUANTIDADE_CTE                 NUMBER(5),
  QUANTIDADE_CT                  NUMBER(5),
  QUANTIDADE_NFE                 NUMBER(5),
  QUANTIDADE_NF                  NUMBER(5),
  USUARIO_CRIACAO                VARCHAR2(30),
  SEQUENCIAL_ROMANEIO            NUMBER(15),
  ID_CTE_VIAGEM                  NUMBER(15),
  SITUACAO_FECHAMENTO            VARCHAR2(1) DEFAULT 'A',
  FORMA_EMISSAO                  NUMBER(1) DEFAULT 1,
  CONTINGENCIA_DATA              DATE,
  CONTINGENCIA_JUSTIFICATIVA     VARCHAR2(256),
  USUARIO_TRANSMISSAO            VARCHAR2(30),
  ARQUIVO_TX2                    CLOB,
  ARQUIVO_MDFE                   CLOB,
  DATA_AUTORIZACAO               DATE,
  NUMERO_PROTOCOLO               VARCHAR2(20),
  USUARIO_CANCELAMENTO           VARCHAR2(30),
  XML_CANCELAMENTO               CLOB,
  DATA_CANCELAMENTO              DATE,
  DATA_ENCERRAMENTO              DATE,
  NUMERO_PROTOCOLO_ENCERRAMENTO  VARCHAR2(20),
  USUARIO_ENCERRAMENTO           VARCHAR2(30)
);
CREATE INDEX TARVO_FIS.IX_MDFE_ROMANEIO ON TARVO_FIS.MDFE (SEQUENCIAL_ROMANEIO);
CREATE INDEX TARVO_FIS.IX_MDFE_VIAGEM ON TARVO_FIS.MDFE (ID_CTE_VIAGEM);

-- The documents a manifest carries: an outgoing NF-e or a CT-e.
CREATE TABLE TARVO_FIS.MDFE_DOCUMENTO (
  ID_MDFE_DOCUMENTO  NUMBER(15) PRIMARY KEY,
  ID_MDFE            NUMBER(15) NOT NULL,
  ID_NOTA_FISCAL     NUMBER(15),
  ID_CTE             NUMBER(15)
);
CREATE INDEX TARVO_FIS.IX_MDFE_DOCUMENTO_NOTA ON TARVO_FIS.MDFE_DOCUMENTO (ID_NOTA_FISCAL);
CREATE INDEX TARVO_FIS.IX_MDFE_DOCUMENTO_CTE ON TARVO_FIS.MDFE_DOCUMENTO (ID_CTE);
