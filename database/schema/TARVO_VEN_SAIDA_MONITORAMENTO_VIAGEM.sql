-- Trip monitoring of shipping lists: the carriers whose trips are monitored and the trip id the
-- fleet-monitoring service gave a shipping list (its cancellation names it).
ALTER TABLE TARVO_VEN.TRANSPORTADORA ADD (
  UTILIZA_SISTEMA_MONITORAMENTO  NUMBER(1) DEFAULT 0
);

ALTER TABLE TARVO_VEN.ROMANEIO ADD (
  PROTOCOLO_ENVIO_MONI  VARCHAR2(60)
);
