-- Fuel-supply orders of a freight trip: the station (a supplier), the vehicle, the fuel (a material),
-- the litres or a full tank and who manages the trip. An order is void once cancelled, and done
-- once the station's entry note settles it.
CREATE TABLE TARVO_FIS.CTE_VIAGEM_ABASTECIMENTO (
  ID_CTE_VIAGEM_ABASTECIMENTO  NUMBER(15) PRIMARY KEY,
  ID_CTE_VIAGEM                NUMBER(15) NOT NULL,
  CODIGO_ORDEM_ABASTECIMENTO   NUMBER(10) NOT NULL,
  DATA_ORDEM                   DATE,
  CODIGO_FORNECEDOR            NUMBER(10),
  CODIGO_EQUIPAMENTO           NUMBER(10),
  CODIGO_MATERIAL              VARCHAR2(30),
  QUANTIDADE                   NUMBER(15,3),
  COMPLETAR_TANQUE             NUMBER(1) DEFAULT 0,
  GESTOR                       VARCHAR2(60),
  DATA_CANCELAMENTO            DATE,
  USUARIO_CANCELAMENTO         VARCHAR2(30),
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(15)
);
CREATE INDEX TARVO_FIS.IX_CTE_VIAGEM_ABASTECIMENTO ON TARVO_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM);
