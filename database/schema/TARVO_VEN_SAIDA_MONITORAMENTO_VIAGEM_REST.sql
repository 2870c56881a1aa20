-- Route and point of interest each order of a shipping list has in the trip-monitoring service;
-- the loading confirmation sends them, the pre-checks refuse a list without them.
ALTER TABLE TARVO_VEN.PEDIDO ADD (
  ROTA_MONITORAMENTO_ID   VARCHAR2(60),
  ROTA_MONITORAMENTO_POI  VARCHAR2(60)
);
