-- The launch forms, service types, service complements and TED purposes of the banks whose
-- payment-modality tabs list them from the database (Banrisul 41, Safra 422, Sofisa 637, Sicoob 756).
-- Each row names the banks that take it ("/41/637/"); Safra's launch forms are letters.
-- TIPO is the kind of page the form fills (CC account, TT slip, CT bill or tax with bar code,
-- TR tax without bar code, PX PIX); EVIAR_OBSERVACAO 1 when the bank's file carries the title's
-- electronic-payment note with the form.
CREATE OR REPLACE VIEW TARVO_FIN.V_DESCRICAO_MODALIDADE_PAGTO AS
SELECT F.MODALIDADE_PAGAMENTO, F.DESCRICAO_MODALIDADE, B.CODIGO_BANCO, F.TIPO, F.EVIAR_OBSERVACAO
  FROM (SELECT '01' MODALIDADE_PAGAMENTO, 'Crédito em Conta Corrente' DESCRICAO_MODALIDADE, 'CC' TIPO,
               1 EVIAR_OBSERVACAO, '/41/637/756/' BANCOS FROM DUAL
        UNION ALL SELECT '03', 'DOC/TED', 'CC', 1, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '04', 'Cartão Salário', 'CC', 1, '/637/' FROM DUAL
        UNION ALL SELECT '05', 'Crédito em Conta Poupança', 'CC', 1, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '10', 'OP à Disposição', 'CC', 1, '/41/' FROM DUAL
        UNION ALL SELECT '11', 'Pagamento de Contas e Tributos com Código de Barras', 'CT', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '16', 'Tributo - DARF Normal', 'TR', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '17', 'Tributo - GPS (Guia da Previdência Social)', 'TR', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '18', 'Tributo - DARF Simples', 'TR', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '19', 'Tributo - IPTU - Prefeituras', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '20', 'Pagamento com Autenticação', 'TT', 0, '/41/' FROM DUAL
        UNION ALL SELECT '21', 'Tributo - DARJ', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '22', 'Tributo - GARE-SP ICMS', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '23', 'Tributo - GARE-SP DR', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '24', 'Tributo - GARE-SP ITCMD', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '25', 'Tributo - IPVA', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '26', 'Tributo - Licenciamento', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '27', 'Tributo - DPVAT', 'TR', 0, '/637/' FROM DUAL
        UNION ALL SELECT '30', 'Liquidação de Títulos do Próprio Banco', 'TT', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '31', 'Pagamento de Títulos de Outros Bancos', 'TT', 0, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '41', 'TED - Outra Titularidade', 'CC', 1, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '43', 'TED - Mesma Titularidade', 'CC', 1, '/41/637/756/' FROM DUAL
        UNION ALL SELECT '44', 'TED para Transferência de Conta Investimento', 'CC', 1, '/637/' FROM DUAL
        UNION ALL SELECT '45', 'Transferências via PIX', 'PX', 1, '/41/637/' FROM DUAL
        UNION ALL SELECT '47', 'PIX QR-CODE', 'PX', 0, '/637/' FROM DUAL
        UNION ALL SELECT '50', 'Débito em Conta Corrente', 'CC', 1, '/637/' FROM DUAL
        UNION ALL SELECT '70', 'Extrato para Gestão de Caixa', 'CC', 0, '/637/' FROM DUAL
        UNION ALL SELECT 'CC', 'Crédito em Conta Corrente', 'CC', 1, '/422/' FROM DUAL
        UNION ALL SELECT 'DOC', 'DOC', 'CC', 1, '/422/' FROM DUAL
        UNION ALL SELECT 'TED', 'TED', 'CC', 1, '/422/' FROM DUAL
        UNION ALL SELECT 'CHQ', 'Cheque Administrativo', 'CC', 1, '/422/' FROM DUAL
        UNION ALL SELECT 'CAB', 'Liquidação de Títulos do Próprio Banco', 'TT', 0, '/422/' FROM DUAL
        UNION ALL SELECT 'COB', 'Liquidação de Títulos de Outros Bancos', 'TT', 0, '/422/' FROM DUAL) F
  JOIN (SELECT 41 CODIGO_BANCO FROM DUAL UNION ALL SELECT 422 FROM DUAL UNION ALL SELECT 637 FROM DUAL
        UNION ALL SELECT 756 FROM DUAL) B
    ON INSTR(F.BANCOS, '/' || B.CODIGO_BANCO || '/') > 0;

-- The service types ("Tipo Serviço / Tipo do Pagamento", FINALIDADE_DOC) of the same banks; "3" unpadded
-- as the slip and tax rows store it.
CREATE OR REPLACE VIEW TARVO_FIN.V_FINALIDADE_DOC_PAGTO AS
SELECT F.FINALIDADE_DOC, F.DESCRICAO_FINALIDADE_DOC, B.CODIGO_BANCO
  FROM (SELECT '01' FINALIDADE_DOC, 'Cobrança' DESCRICAO_FINALIDADE_DOC FROM DUAL
        UNION ALL SELECT '3', 'Boleto de Pagamento Eletrônico' FROM DUAL
        UNION ALL SELECT '10', 'Pagamento de Dividendos' FROM DUAL
        UNION ALL SELECT '20', 'Pagamento de Fornecedores' FROM DUAL
        UNION ALL SELECT '22', 'Pagamento de Contas, Tributos e Impostos' FROM DUAL
        UNION ALL SELECT '30', 'Pagamento de Salários' FROM DUAL
        UNION ALL SELECT '98', 'Pagamentos Diversos' FROM DUAL) F
  CROSS JOIN (SELECT 41 CODIGO_BANCO FROM DUAL UNION ALL SELECT 422 FROM DUAL UNION ALL SELECT 637 FROM DUAL
              UNION ALL SELECT 756 FROM DUAL) B;

-- The complements of the service type (COMP_TIPO_SERVICO) of a DOC or TED.
CREATE OR REPLACE VIEW TARVO_FIN.V_COMP_TIPO_SERVICO_PAGTO AS
SELECT F.COMP_TIPO_SERVICO, F.DESCRICAO_COMP_TIPO_SERVICO, B.CODIGO_BANCO
  FROM (SELECT '01' COMP_TIPO_SERVICO, 'Crédito em Conta' DESCRICAO_COMP_TIPO_SERVICO FROM DUAL
        UNION ALL SELECT '02', 'Pagamento de Aluguel/Condomínio' FROM DUAL
        UNION ALL SELECT '03', 'Pagamento de Duplicata/Títulos' FROM DUAL
        UNION ALL SELECT '04', 'Pagamento de Honorários' FROM DUAL
        UNION ALL SELECT '05', 'Pagamento de Dividendos' FROM DUAL
        UNION ALL SELECT '07', 'Pagamento de Salários' FROM DUAL
        UNION ALL SELECT '08', 'Pagamento a Fornecedores' FROM DUAL
        UNION ALL SELECT '10', 'Repasse de Arrecadação/Pagamento de Tributos' FROM DUAL
        UNION ALL SELECT '99', 'Outros' FROM DUAL) F
  CROSS JOIN (SELECT 41 CODIGO_BANCO FROM DUAL UNION ALL SELECT 422 FROM DUAL UNION ALL SELECT 637 FROM DUAL
              UNION ALL SELECT 756 FROM DUAL) B;

-- The purposes of a TED (FINALIDADE_TED), unpadded as a new row's default "5" is stored.
CREATE OR REPLACE VIEW TARVO_FIN.V_FINALIDADE_TED_PAGTO AS
SELECT F.FINALIDADE_TED, F.DESCRICAO_FINALIDADE_TED, B.CODIGO_BANCO
  FROM (SELECT '1' FINALIDADE_TED, 'Pagamento de Impostos, Tributos e Taxas' DESCRICAO_FINALIDADE_TED FROM DUAL
        UNION ALL SELECT '5', 'Pagamento a Fornecedores' FROM DUAL
        UNION ALL SELECT '6', 'Pagamento de Honorários' FROM DUAL
        UNION ALL SELECT '7', 'Pagamento de Salários' FROM DUAL
        UNION ALL SELECT '10', 'Crédito em Conta' FROM DUAL
        UNION ALL SELECT '11', 'Pagamento de Duplicatas e Títulos' FROM DUAL
        UNION ALL SELECT '99999', 'Outros' FROM DUAL) F
  CROSS JOIN (SELECT 41 CODIGO_BANCO FROM DUAL UNION ALL SELECT 422 FROM DUAL UNION ALL SELECT 637 FROM DUAL
              UNION ALL SELECT 756 FROM DUAL) B;

-- 1 checks the CPF or CNPJ of a payment row's favoured party when the row is saved.
ALTER TABLE TARVO.CONFIG_TARVO ADD (VALIDAR_CNPJ_CPF NUMBER(1) DEFAULT 0);
