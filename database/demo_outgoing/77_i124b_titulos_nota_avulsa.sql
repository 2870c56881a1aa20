-- The manual notes' receivable titles as finance keeps them: species "DUP" and the meat-sales
-- cost head, so that the receivable-title list (which joins both) opens them from the note.
UPDATE TARVO_FIN.TITULO_RECEBER
   SET SEQUENCIAL_ESPECIE_TITULO = (SELECT SEQUENCIAL_ESPECIE_TITULO FROM TARVO_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DUP'),
       CODIGO_EMPENHO = 301
 WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 7401 AND 7411
   AND SEQUENCIAL_ESPECIE_TITULO IS NULL;
