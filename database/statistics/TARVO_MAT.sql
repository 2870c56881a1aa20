-- What the query planner knows of the big tables, as a big plant's year fills them, whatever rows
-- a database holds yet: without it SQLite takes one company's invoices for a handful, and the
-- entry-invoice list or its search by number may take the other's index. SQLite's own statistics
-- table, written straight on the connection: per index, the rows of the table and then the rows
-- that share each leading column, the first, the first two ...

-- Creates the statistics table when it is missing.
ANALYZE sqlite_schema;

-- A company's invoices newest first (the list), or one number of them (its search); the notes
-- a complement points to are few per number.
DELETE FROM sqlite_stat1 WHERE tbl = 'TARVO_MAT.NOTA_ENTRADA';
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('TARVO_MAT.NOTA_ENTRADA', 'TARVO_MAT.IX_NOTA_ENTRADA_EMISSAO', '1000000 250000 700 1'),
  ('TARVO_MAT.NOTA_ENTRADA', 'TARVO_MAT.IX_NOTA_ENTRADA_NUMERO', '1000000 250000 2'),
  ('TARVO_MAT.NOTA_ENTRADA', 'TARVO_MAT.IX_NOTA_ENTRADA_COMPLEMENTO', '1000000 250000 2 1');

-- Read again by this connection.
ANALYZE sqlite_schema;
