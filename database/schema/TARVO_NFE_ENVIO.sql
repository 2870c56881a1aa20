-- What the transmission of an NF-e keeps of the server's answers: who sent it, the authorised
-- document, and the cancellation's XML and justification.
ALTER TABLE TARVO_NFE.NOTA_FISCAL ADD (
  USUARIO_TRANSMISSAO         VARCHAR2(30),
  ARQUIVO_NFE                 CLOB,
  XML_CANCELAMENTO            CLOB,
  JUSTIFICATIVA_CANCELAMENTO  VARCHAR2(255)
);
