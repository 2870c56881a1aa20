-- Write-off types of assets: "T" marks the transfers an asset-control note may name.
ALTER TABLE TARVO_FIS.TIPO_BAIXA_BEM ADD (
  CLASSIFICACAO  VARCHAR2(1)
);
