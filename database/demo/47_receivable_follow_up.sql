-- Collection follow-up of the overdue customer: an older, longer comment of a colleague, the
-- invoice lines a cooperative keeps on the title, and the two reasons why the batch could not
-- issue the slip of another overdue title.
INSERT INTO TARVO_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER,
  DATA_OCORRENCIA, COMENTARIO, DATA_PROX_OCORRENCIA, USUARIO)
VALUES (3002, 3003, TRUNC(SYSDATE) - 9 + 0.4,
  'Contato com o financeiro do cliente por telefone. A responsável informou que a nota NF1187 foi recebida '
  || 'com divergência de peso em duas carcaças e que o pagamento ficará retido até a emissão da nota de '
  || 'complemento. Enviada a planilha de pesagem por e-mail; aguardando retorno do comprador.',
  NULL, 'COBRANCA');
INSERT INTO TARVO_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,
  OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)
VALUES (3001, 3003, '05', '1187', '1', 2350);
INSERT INTO TARVO_FIN.TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)
VALUES (3001, 3004, 'Cliente sem endereço de cobrança cadastrado: o boleto não pode ser gerado.');
INSERT INTO TARVO_FIN.TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)
VALUES (3002, 3004, 'Título vencido há mais de 29 dias: a carteira de cobrança não aceita registro. Prorrogue o '
  || 'vencimento por uma instrução ou emita o boleto manualmente depois de combinar a nova data com o cliente.');
