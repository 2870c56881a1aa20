-- The IPI situations of outgoing operations ("S"), whose descriptions an outgoing item shows.
ALTER TABLE TARVO_FIS.SITUACAO_TRIBUTARIA_IPI ADD (
  OPERACAO  VARCHAR2(1)
);
