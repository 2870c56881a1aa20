-- The receipt line lets finance choose the ledger accounts of addition 1 (fine and interest) and
-- discount 1 (early-payment discount) of a receipt, and type the amounts of both.
UPDATE TARVO_FIN.PARAMETROS SET REC_ACRESCIMO1_PERMITE_CONTA = 1, REC_DESCONTO1_PERMITE_CONTA = 1
 WHERE CODIGO_EMPRESA = 1;
