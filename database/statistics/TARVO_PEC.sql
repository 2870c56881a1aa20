-- What the query planner knows of the purchase orders, as a big plant's years fill them (see
-- TARVO_MAT.sql): a company holds most orders, a day of slaughter, purchase, closing or issue a
-- few hundred, a producer about a hundred; without it the settlement list's search by producer
-- reads every order of the company in the list's order rather than the producer's.

-- Creates the statistics table when it is missing.
ANALYZE sqlite_schema;

DELETE FROM sqlite_stat1 WHERE tbl = 'TARVO_PEC.ORDEM_COMPRA_GADO';
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'sqlite_autoindex_TARVO_PEC.ORDEM_COMPRA_GADO_1', '1000000 1'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_EMPRESA', '1000000 250000 1'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_ABATE', '1000000 250000 300'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_COMPRA', '1000000 250000 300'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_FECHAMENTO', '1000000 250000 300'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_EMISSAO', '1000000 250000 300'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_PROPRIETARIO', '1000000 100'),
  ('TARVO_PEC.ORDEM_COMPRA_GADO', 'TARVO_PEC.IX_ORDEM_COMPRA_GADO_RECEB', '1000000 3');

-- Read again by this connection.
ANALYZE sqlite_schema;
