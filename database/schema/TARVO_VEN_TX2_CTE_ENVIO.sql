-- The CT-e as the manager sends, answers and lists it: series and species, the closing flag, the
-- category, the emission form and contingency, the server's answers (protocols, XML, dates,
-- who sent and who cancelled) and the insurance endorsement's state.
ALTER TABLE TARVO_FIS.CTE ADD (
  SERIE                          VARCHAR2(3),
  ESPECIE                        VARCHAR2(5) DEFAULT 'CTe',
  FECHADO                        NUMBER(1) DEFAULT 0,
  ID_CATEGORIA_CTE               NUMBER(10),
  FORMA_EMISSAO                  NUMBER(1) DEFAULT 1,
  USUARIO_TRANSMISSAO            VARCHAR2(30),
  ARQUIVO_CTE                    CLOB,
  NUMERO_PROTOCOLO               VARCHAR2(20),
  DATA_AUTORIZACAO               DATE,
  NUMERO_PROTOCOLO_CANCELAMENTO  VARCHAR2(20),
  JUSTIFICATIVA_CANCELAMENTO     VARCHAR2(256),
  USUARIO_CANCELAMENTO           VARCHAR2(30),
  XML_CANCELAMENTO               CLOB,
  DATA_CANCELAMENTO              DATE,
  CTE_IMPORTADO_TERCEIRO         NUMBER(1) DEFAULT 0,
  ID_NOTA_FISCAL                 NUMBER(15)
);

-- Typed by hand (never sent) or issued by another system.
CREATE TABLE TARVO_FIS.CATEGORIA_CTE (
  ID_CATEGORIA_CTE                NUMBER(10) PRIMARY KEY,
  DESCRICAO                       VARCHAR2(60),
  DOCUMENTO_MANUAL                NUMBER(1) DEFAULT 0,
  DOCUMENTO_EMITIDO_FORA_SISTEMA  NUMBER(1) DEFAULT 0
);

-- A (authorised), P (processing) or C (cancelled) endorsement of the insurance.
ALTER TABLE TARVO_FIS.CTE_SEGURO ADD (
  SITUACAO_AVERBACAO  VARCHAR2(1)
);

-- A trip's order line names the CT-e it is carried on and the outgoing note it carries.
ALTER TABLE TARVO_FIS.CTE_VIAGEM_PEDIDO ADD (
  ID_CTE                 NUMBER(15),
  SEQUENCIAL_NOTA_SAIDA  NUMBER(15)
);
CREATE INDEX TARVO_FIS.IX_CTE_VIAGEM_PEDIDO_NOTA ON TARVO_FIS.CTE_VIAGEM_PEDIDO (SEQUENCIAL_NOTA_SAIDA);

-- The freight letter of a CT-e whose transport is subcontracted, and each printing of it that
-- counts as an emission (a letter with one is printed).
CREATE TABLE TARVO_FIS.CTE_CARTA_FRETE (
  SEQUENCIAL_CARTA_FRETE  NUMBER(15) PRIMARY KEY,
  ID_CTE                  NUMBER(15) NOT NULL,
  TOTAL_SUBCONTRATACAO    NUMBER(15,2),
  VALOR_SUBCONTRATACAO    NUMBER(15,2),
  QUANTIDADE_ENTREGUE     NUMBER(15,4),
  PERCENTUAL_TOLERANCIA   NUMBER(7,4),
  TIPO_TOLERANCIA         VARCHAR2(1),
  OUTROS_DESCONTOS        NUMBER(15,2)
);
CREATE UNIQUE INDEX TARVO_FIS.UK_CTE_CARTA_FRETE_CTE ON TARVO_FIS.CTE_CARTA_FRETE (ID_CTE);

CREATE SEQUENCE TARVO_FIS.SQ_CTE_CARTA_FRETE_EMISSAO START WITH 1 INCREMENT BY 1;
CREATE TABLE TARVO_FIS.CTE_CARTA_FRETE_EMISSAO (
  ID_CTE_CARTA_FRETE_EMISSAO  NUMBER(15) PRIMARY KEY,
  ID_CTE_CARTA_FRETE          NUMBER(15) NOT NULL,
  USUARIO                     VARCHAR2(30),
  DATA                        DATE
);
CREATE INDEX TARVO_FIS.IX_CTE_CARTA_FRETE_EMISSAO ON TARVO_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE);
