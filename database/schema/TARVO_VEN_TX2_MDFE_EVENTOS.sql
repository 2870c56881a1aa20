-- The events after a manifest or freight bill is authorised: the time zone a CT-e's cancellation
-- is stamped with (its company's state), the employees' function that marks a driver, and the
-- drivers a manifest takes on its way, known by their entity; the protocol and justification of
-- a manifest's cancellation.
ALTER TABLE TARVO_MAT.ESTADO ADD (
  -- "-03:00", "-04:00"
  FUSO  VARCHAR2(6)
);

ALTER TABLE TARVO.CONFIG_TARVO ADD (
  CODIGO_FUNCAO_MOTORISTA  NUMBER(10)
);

ALTER TABLE TARVO_RH.FUNCIONARIO ADD (
  CODIGO_FUNCAO  NUMBER(10)
);

ALTER TABLE TARVO_FIS.MDFE_MOTORISTA ADD (
  ID_ENTIDADE  NUMBER(10)
);
CREATE SEQUENCE TARVO_FIS.SQ_MDFE_MOTORISTA START WITH 1 INCREMENT BY 1;

-- A manifest's cancellation as the server homologated it.
ALTER TABLE TARVO_FIS.MDFE ADD (
  NUMERO_PROTOCOLO_CANCELAMENTO  VARCHAR2(20),
  JUSTIFICATIVA_CANCELAMENTO     VARCHAR2(256)
);
