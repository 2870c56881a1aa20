-- The producer's settlement e-mail (notification process 8): no default sender of its own, so the
-- company's purchasing address sends it; the subject and message carry the statement's placeholders.

UPDATE TARVO_FIS.EMPRESA SET E_MAIL_COMPRADOR = 'compras@valeverde.example.com' WHERE CODIGO_EMPRESA = 1;

INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT)
VALUES (8, 'Acerto do pecuarista', NULL);
INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM)
VALUES (8, 8, 'Abate <DATA_ABATE> - <NOME_FANTASIA_EMPRESA>',
  'Prezado(a) <NOME_PECUARISTA>, segue o acerto do abate de <DATA_ABATE> na <NOME_FANTASIA_EMPRESA>, '
  || '<CIDADE_EMPRESA>/<UF_EMPRESA>.');

-- The producer of the open settlement 403 takes her statements by e-mail.
UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = 'maria.lopes@example.com' WHERE ID_ENTIDADE = 1003 AND E_MAIL IS NULL;
