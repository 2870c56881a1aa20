-- A bruised carcass loses part of its weight on the slaughter list: 2.5 % for the bruised ox of
-- each weighed lot.
UPDATE TARVO_PEC.CARCACA_PESAGEM SET PERCENTUAL_DESCONTO_PESO = 2.5 WHERE ID_TIPIFICACAO_GADO = 2;
