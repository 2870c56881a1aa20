-- The freight modalities of the NF-e layout.
INSERT INTO TARVO_FIS.MODALIDADE_FRETE_NFE (CODIGO, DESCRICAO)
SELECT C, D FROM (SELECT 0 C, 'Contratação do Frete por conta do Remetente (CIF)' D FROM DUAL
        UNION ALL SELECT 1, 'Contratação do Frete por conta do Destinatário (FOB)' FROM DUAL
        UNION ALL SELECT 2, 'Contratação do Frete por conta de Terceiros' FROM DUAL
        UNION ALL SELECT 3, 'Transporte Próprio por conta do Remetente' FROM DUAL
        UNION ALL SELECT 4, 'Transporte Próprio por conta do Destinatário' FROM DUAL
        UNION ALL SELECT 9, 'Sem Ocorrência de Transporte' FROM DUAL);
