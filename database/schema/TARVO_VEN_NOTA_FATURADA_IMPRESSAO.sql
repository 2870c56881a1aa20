-- What the printouts of invoiced notes read besides the notes: the company's site on the document
-- without fiscal validity, the shipping list's driver when no employee drives, and how a product's
-- quantity converts into boxes with its packaging on the delivery order.
ALTER TABLE TARVO_FIS.EMPRESA ADD (
  SITE  VARCHAR2(100)
);

ALTER TABLE TARVO_VEN.ROMANEIO ADD (
  NOME_MOTORISTA  VARCHAR2(60),
  CPF_MOTORISTA   VARCHAR2(14)
);

-- METODO_CONVERSAO 'E': the quantity is divided by QUANTIDADE_CAIXA; any other: multiplied.
ALTER TABLE TARVO_VEN.PRODUTO ADD (
  METODO_CONVERSAO  VARCHAR2(1),
  EMBALAGEM         VARCHAR2(30)
);
