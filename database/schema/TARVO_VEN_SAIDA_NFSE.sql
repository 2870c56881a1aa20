-- What the RPS of a service invoice (NFS-e) reads besides the outgoing note: the ISS rate of each
-- service item as the electronic document carries it, and the municipal registration of the
-- recipient entity.
ALTER TABLE TARVO_MAT.ITEM_NOTA_SERVICO ADD (
  ALIQUOTA_ISSQN_NFE  NUMBER(7,4)
);

ALTER TABLE TARVO_VEN.ENTIDADE ADD (
  INSCRICAO_MUNICIPAL  VARCHAR2(30)
);
