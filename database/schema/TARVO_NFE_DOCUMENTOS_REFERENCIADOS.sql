-- The recipient entity of an electronic document, by which a manual note picks the documents it refers to.
ALTER TABLE TARVO_NFE.NOTA_FISCAL ADD (
  ID_ENTIDADE_DEST  NUMBER(10)
);
