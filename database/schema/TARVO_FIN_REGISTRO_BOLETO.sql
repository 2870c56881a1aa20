-- What the slip-registration service is sent besides the slip settings: the customer's billing
-- district (with its billing address) and how the service prints the slips of a bank's default
-- account (0 when unset).
ALTER TABLE TARVO_FIN.CLIENTE ADD (
  BAIRRO_COBRANCA  VARCHAR2(60)
);

ALTER TABLE TARVO_FIN.CONTA_CORRENTE ADD (
  TIPO_IMPRESSAO_PLUGBOLETO  NUMBER(2)
);
