-- What the NF-e text reads of the export sales (after the outgoing-invoice sales schema, whose
-- ports it extends).

-- Ports of shipment lie in a state; export sales orders ship from a port and have a type ('FE'
-- orders invoice their notes without export data); a container's insurance coverage value, and
-- the company's wish to state it on the note.
ALTER TABLE TARVO_VEN.PORTO ADD (
  UF  VARCHAR2(2)
);
ALTER TABLE TARVO_VEN.ORDEM_VENDA ADD (
  TIPO              VARCHAR2(2),
  SEQUENCIAL_PORTO  NUMBER(10)
);
ALTER TABLE TARVO_VEN.CONTAINER ADD (
  VALOR_COBERTURA  NUMBER(15,2)
);
ALTER TABLE TARVO_VEN.PARAMETROS ADD (
  INFORMA_VALOR_CONTAINER_NFE  NUMBER(1) DEFAULT 0
);
