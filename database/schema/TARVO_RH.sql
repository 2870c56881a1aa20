-- Schema TARVO_RH: employees and their permissions.

CREATE TABLE TARVO_RH.FUNCIONARIO (
  ID_FUNCIONARIO        NUMBER(10) PRIMARY KEY,
  NOME                  VARCHAR2(100),
  USERNAME              VARCHAR2(30),
  CTE_PERMITIR_FATURAR  NUMBER(1),
  CODIGO_FUNCIONARIO           NUMBER(10),
  ID_ENTIDADE                  NUMBER(10),
  DATA_DEMISSAO                DATE,
  PERMITE_ALTERAR_PRECOS_LOTE  NUMBER(1) DEFAULT 0,
  CANCELAR_ORDEM_COMPRA_GADO   NUMBER(1) DEFAULT 0,
  ALTERA_TAB_DESCONTO_GADO     NUMBER(1) DEFAULT 0,
  PERMISSAO_ORDEM_COMPRA_GADO  NUMBER(1) DEFAULT 0,
  ALTERAR_VALOR_NEGOCIADO      NUMBER(1) DEFAULT 0,
  LIBERAR_ACERTO               NUMBER(1) DEFAULT 0,
  ALTERAR_PROGRAMA_BONUS       NUMBER(1) DEFAULT 0,
  -- 1: the employee sees the payable titles of every creator, not only their own
  VISUALIZAR_TITULO_PAGAR      NUMBER(1) DEFAULT 0,
  -- 1: may delete occurrences of payable titles
  PERMITE_EXCLUIR_OCORRENCIA   NUMBER(1) DEFAULT 0,
  -- Receivables: cancel receipts, see others' titles (0: only one's own), alter titles, delete
  -- collection instructions.
  CANCELAR_LIQUIDACAO          NUMBER(1) DEFAULT 0,
  VISUALIZAR_TITULO_RECEBER    NUMBER(1),
  ALTERAR_TITULO               VARCHAR2(1) DEFAULT '0',
  PERMITE_EXCLUIR_INSTRUCOES   NUMBER(1) DEFAULT 0,
  -- 1: the employee may change the cost distribution of approved or seen payable titles
  ALTERAR_DISTRIBUICAO         NUMBER(1) DEFAULT 0,
  -- 'V': the e-document manager's merged slips are opened for viewing instead of printed
  MODO_EMISSAO_DOCUMENTO_EDOC  VARCHAR2(1),
  -- 1: the employee may add, alter and delete cost distribution rows of payable titles
  PERMITE_EXCLUIR_DISTRIB_FIN  NUMBER(1) DEFAULT 0
);

-- The purchase-order lists join the buyer by code.
CREATE INDEX TARVO_RH.IX_FUNCIONARIO_CODIGO ON TARVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO);
