-- A cost row of a payable title written without its key (the settlement and the older windows
-- write them so) takes the next one, so every row can be edited and deleted by key.
CREATE TRIGGER "TARVO_FIN.TG_CUSTO_TITULO_PAGAR_ID"
AFTER INSERT ON "TARVO_FIN.CUSTO_TITULO_PAGAR"
FOR EACH ROW
WHEN NEW.ID_CUSTO_TITULO_PAGAR IS NULL
BEGIN
  UPDATE "TARVO_FIN.CUSTO_TITULO_PAGAR" SET ID_CUSTO_TITULO_PAGAR = ORA_SYS_NEXTVAL('TARVO_FIN.SQ_CUSTO_TITULO_PAGAR')
   WHERE rowid = NEW.rowid;
END;
