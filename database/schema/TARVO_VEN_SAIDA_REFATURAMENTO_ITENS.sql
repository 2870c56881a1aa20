-- The items of a re-invoicing order: what the goods-return window hands over per returned item,
-- the link between a return and the orders that sell its goods again, and the price rules the
-- order's items are checked against.

ALTER TABLE TARVO_VEN.TEMP_ITEM_PEDIDO ADD (
  QUANTIDADE_CAIXAS           NUMBER(10),
  VALOR_UNITARIO              NUMBER(15,6),
  VALOR_UNITARIO_TABELA       NUMBER(15,6),
  TIPO_UNIDADE_MEDIDA         VARCHAR2(1),
  UNIDADE_MEDIDA_FATURAMENTO  VARCHAR2(6),
  VALOR_UNITARIO_FATURAMENTO  NUMBER(15,6),
  QUANTIDADE_FATURAMENTO      NUMBER(15,3)
);

ALTER TABLE TARVO_VEN.ITEM_PEDIDO ADD (
  PERMITE_CARREGAR_PRODUCAO_DIA  NUMBER(1) DEFAULT 0
);

-- Which order re-invoices which return.
CREATE TABLE TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO (
  ID_DEVOLUCAO_PEDIDO_REFATURADO  NUMBER(15) PRIMARY KEY,
  ID_DEVOLUCAO_PEDIDO             NUMBER(15) NOT NULL,
  SEQUENCIAL_PEDIDO               NUMBER(15) NOT NULL
);
CREATE SEQUENCE TARVO_VEN.SQ_DEVOLUCAO_PEDIDO_REFATURADO START WITH 1 INCREMENT BY 1;

ALTER TABLE TARVO.CONFIG_TARVO ADD (
  UTILIZA_TABELA_PRECO         NUMBER(1) DEFAULT 0,
  CONDICAO_PAGAMENTO_VISTA     NUMBER(10),
  -- "T": the table price of an item comes from PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA
  VALOR_UNITARIO_TABELA_PRECO  VARCHAR2(1)
);

-- "CA" and "CO" tables are priced at the cash condition; a table may follow a base table.
ALTER TABLE TARVO_VEN.TABELA_PRECO ADD (
  TIPO_PRECO               VARCHAR2(2),
  SEQUENCIAL_TABELA_BASE   NUMBER(10)
);

ALTER TABLE TARVO_VEN.ITEM_PRECO ADD (
  PRECO_MINIMO           NUMBER(15,6),
  PRECO_LIBERADO         NUMBER(15,6),
  PRECO_PROMOCAO         NUMBER(15,6),
  PESO_MINIMO_NEGOCIADO  NUMBER(15,3)
);

-- The agent's commission account as the return detail reads it: the amount of each row, its
-- release type ("D" a reversal) and the commission species with their operation.
ALTER TABLE TARVO_FIN.CONTA_CORRENTE_AGENTE ADD (
  VALOR           NUMBER(15,2),
  TIPO_LANCAMENTO VARCHAR2(1)
);

CREATE TABLE TARVO_FIN.ESPECIE_COMISSAO (
  CODIGO_ESPECIE_COMISSAO  NUMBER(10) PRIMARY KEY,
  DESCRICAO                VARCHAR2(100),
  -- "D" a commission discount
  OPERACAO                 VARCHAR2(1)
);
