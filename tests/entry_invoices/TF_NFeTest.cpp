// The NF-e statements of every kind against the reference database, and the finished blocks of
// a livestock entry invoice, a manual outgoing invoice and an outgoing invoice of a shipping list.
#include "GoldenNFe.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "edoc/ConsultasNFeComum.h"
#include "entry_invoices/TF_NFe.h"
#include "framework/ClausulaIn.h"
#include "framework/DigitosVerificadores.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <vector>

// Each kind is prepared in turn and its seven queries are opened with zeros for parameters, so the
// test proves that the database accepts the statements. It says nothing about the rows they
// return. Failures are added without stopping, so one run lists the broken statements of all kinds
// together.
TEST(TF_NFe, EveryKindsStatementsRunOnTheReferenceDatabase)
{
    TestDb db;
    TF_NFe janela;
    for (const char* tipo : {"FE", "A", "F", "DE", "DS", "ES", "EC"}) {
        SCOPED_TRACE(tipo);
        // PreparaTipo has to come before the queries are looked at, because the statements checked
        // below are the ones in place for this kind.
        janela.PreparaTipo(QLatin1String(tipo));
        for (db::Query* q : {janela.Q_NF, janela.Q_NFItem, janela.Q_NF_Referenciadas, janela.Q_infCpl, janela.Q_TotalNFP,
                             janela.Q_NPR, janela.Q_Titulo}) {
            // A query that holds no statement for this kind has nothing to open, so it is passed
            // over instead of being counted as a failure.
            if (q->SQL.Text().isEmpty())
                continue;
            // Together with the trace of the kind, this puts both the kind and the query's object
            // name into a failure message, which would otherwise carry only the database's error
            // text.
            SCOPED_TRACE(q->objectName().toStdString());
            // A statement cannot be relied on to run with unbound parameters, so each one gets 0.
            // The value need not match a row, since only the execution is tested.
            for (int i = 0; i < q->ParamCount(); ++i)
                q->Params(i)->Value = 0;
            // The catch stands inside the inner loop on purpose: an exception from one statement
            // becomes a recorded failure and the next query is still tried. Caught outside the
            // loops, the first bad statement would hide the others.
            try {
                q->Open();
                q->Close();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    // A kind outside the list above must be refused with an exception, not silently leave the
    // statements of the kind prepared before it, here "EC".
    EXPECT_THROW(janela.PreparaTipo(QStringLiteral("X")), platform::Exception);
}

namespace {

// The company, its city and settings, shared by every invoice below.
const char* const Empresa[] = {
    "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (1, 'CAMPO GRANDE', 'MS', 5002704)",
    "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (2, 'AQUIDAUANA', 'MS', 5001102)",
    "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79100-000', 1)",
    "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79200-000', 2)",
    "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, ENDERECO, "
    "BAIRRO, UF, CEP, FONE, INSCRICAO_MUNICIPAL, CNAE) VALUES (1, 'Frigorífico Tarvo Ltda', 'Tarvo', "
    "'12.345.678/0001-95', '28.123.456-7', 'Rodovia BR-163', 'Distrito Industrial', 'MS', '79100-000', "
    "'(67) 3321-4455', '12345', '1011201')",
    "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE, VERSAO_PROCESSO_EMISSAO_NFE, "
    "IDENTIFICACAO_AMBIENTE_NFE, FORMATO_IMPRESSAO_DANFE, EXIBE_VALOR_FRETE_NFE, EXIBE_PESO_NFE_ENTRADA, "
    "CASA_DECIMAL_PESO_NFE) VALUES (1, ' 1.10 ', 'Tarvo 1.0', 2, 1, 0, 1, 2)",
    "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, DESCRICAO_FUNRURAL, FUNRURAL_PESSOA_FISICA, "
    "SEQUENCIAL_GRUPO_ICMS) VALUES (1, ' Funrural ', 1.5, 7)",
    "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES (1101, 'COMPRA PARA "
    "INDUSTRIALIZAÇÃO')",
    "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_NATUREZA_OPERACAO, OBSERVACAO) VALUES (7, "
    "1101, 'Diferimento conforme RICMS/MS')",
    "INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1, 'À vista', 0)",
    "INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2, '30 dias', 30)",
    // A carrier registered as exempt from state registration.
    "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ENDERECO, NUMERO, CEP, UF, "
    "RG_INSCRICAO) VALUES (1050, 'Transportes Boi Gordo Ltda', '11.222.333/0001-81', 'J', 'Av. Afonso Pena', "
    "'1500', '79100-000', 'MS', 'ISENTO')",
    "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CNPJ, ID_ENTIDADE) VALUES (50, "
    "'Transportes Boi Gordo Ltda ', '11.222.333/0001-81', 1050)",
    "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) VALUES (1051, 'Fretes Pereira', "
    "'987.654.321-00', 'F', 'MS')",
    "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CNPJ, ID_ENTIDADE) VALUES (51, "
    "'Fretes Pereira', '987.654.321-00', 1051)",
};

// A settlement invoice of a natural-person producer who has a company tax number: two species
// items, ICMS at origin of 100.00 over producer invoices at 12 %, one partial lot, two payment
// lines at sight, the carrier of the cattle receipt.
const char* const NotaAcerto[] = {
    "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) VALUES (1001, 'José Antônio "
    "Conceição', '123.456.789-09', 'F', 'MS')",
    "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, POSSUI_CNPJ, CNPJ, CPF_CNPJ, DESTACA_FUNRURAL) VALUES (1001, 1, "
    "'22.333.444/0001-81', '123.456.789-09', 1)",
    "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) VALUES (300, "
    "1001, 'José Antônio Conceição', '123.456.789-09', 'F')",
    "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, ENDERECO, BAIRRO, "
    "TELEFONE, INSCRICAO_ESTADUAL) VALUES (2001, 1001, 'Fazenda Açude', '79200-000', 'Estrada do Açude km 12', "
    "'Zona Rural', '(67) 99988-7766', '28.999.888-1')",
    "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL, "
    "ID_ENTIDADE_PROPRIETARIO) VALUES (700, 1, 2001, 1001)",
    "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_TRANSPORTADORA) "
    "VALUES (1, 700, 50)",
    "INSERT INTO TARVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PESO_LIQUIDO, PESO_BRUTO) VALUES (1, "
    "700, 0, 0)",
    "INSERT INTO TARVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PLACA, UF_PLACA, PESO_LIQUIDO, "
    "PESO_BRUTO) VALUES (2, 700, 'ABC-1D 23', 'MS', 4500.456, 4610.5)",
    "INSERT INTO TARVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PLACA, UF_PLACA, PESO_LIQUIDO, "
    "PESO_BRUTO) VALUES (3, 700, 'XYZ-9999', 'PR', 500, 520)",
    "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, INTEGRAL) VALUES (801, 700, "
    "1, 0)",
    "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
    "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, VALOR_TOTAL, ALIQUOTA_ICMS) "
    "VALUES (1, 700, 2001, 1001, 101, TO_DATE('2026-12-10', 'YYYY-MM-DD'), 3000, 12)",
    "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
    "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, VALOR_TOTAL, ALIQUOTA_ICMS) "
    "VALUES (2, 700, 2001, 1001, 102, TO_DATE('2026-12-12', 'YYYY-MM-DD'), 2500, 7)",
    "INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, ID_NOTA_FISCAL_PRODUTOR, "
    "ID_ESPECIE_GADO) VALUES (1, 1, 1)",
    "INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, ID_NOTA_FISCAL_PRODUTOR, "
    "ID_ESPECIE_GADO) VALUES (2, 2, 2)",
    "INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (5, '0102.29.90')",
    "INSERT INTO TARVO_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO, ID_CLASSIFICACAO_FISCAL) VALUES (1, "
    "'BOVINOS', 5)",
    "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GRUPO_ESPECIE) VALUES (1, 'BOI GORDO', "
    "'M', 1)",
    "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GRUPO_ESPECIE) VALUES (2, 'VACA GORDA', "
    "'F', 1)",
    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
    "SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, DESCONTOS, FRETE, DESPESAS_ACESSORIAS, "
    "VALOR_TOTAL, VALOR_IPI, ICMS_REC_ORIGEM, ID_PROPRIEDADE_RURAL, ID_ORDEM_COMPRA_GADO, TIPO_FRETE, UF, "
    "OBSERVACOES, OBSERVACOES_ADICIONAIS, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5001, 1, 300, 321, '1', 'NFE', "
    "TO_DATE('2026-12-15', 'YYYY-MM-DD'), TO_DATE('2026-12-16', 'YYYY-MM-DD'), 'F', 5200, 10.5, 0, 100, 5289.5, 0, "
    "100, 2001, 700, 'F', 'MS', 'Gado \"nelore\" conferido' || CHR(13) || CHR(10) || 'na balança', ' Pagamento em "
    "duas parcelas ', 3)",
    "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL, "
    "SEQUENCIAL_NOTA_ENTRADA, ICMS_ORIGEM, VALOR_FUNRURAL, VALOR_ADIANTAMENTO) VALUES (900, 700, 1, 2001, 5001, 100, "
    "45.6, 1000)",
    "INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 900, 801)",
    "INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, "
    "DATA, VALOR) VALUES (1, 900, 1, TO_DATE('2027-01-15', 'YYYY-MM-DD'), 3105.4)",
    "INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, "
    "DATA, VALOR) VALUES (2, 900, 1, TO_DATE('2026-12-16', 'YYYY-MM-DD'), 2000)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES "
    "(1, 5001, 1, 1, 1101, 5200, 372)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (2, 5001, 3, 1, 5200, "
    "85.8)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (3, 5001, 4, 1, 5200, "
    "395.2)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (4, 5001, 6, 1, 5200, "
    "67.6)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (5, 5001, 5, 1, 5200, 0)",
    "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, "
    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, "
    "ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, "
    "VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE) "
    "VALUES (11, 5001, 1, 10, 300, 3000, 'CB', '000', 3000, 12, 360, '01', 3000, 1.65, 49.5, '01', 3000, 7.6, 228)",
    "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, "
    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, "
    "BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE) VALUES (12, 5001, 2, 8, 275, 2200, '07', "
    "'99', 2200, 7.6, 167.2)",
};

// A manual outgoing invoice returning cattle of a legal-entity settlement: one item, its tax
// lines, a title of the invoice in two instalments and a representative's title left out.
const char* const NotaAvulsa[] = {
    "INSERT INTO TARVO.CONFIG_TARVO (RECUPERA_IPI, MOEDA_NACIONAL) VALUES (1, 1)",
    "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CPF_CNPJ, TIPO_PESSOA, INSCRICAO_ESTADUAL, UF, ENDERECO, "
    "NUMERO, BAIRRO, CEP, FONE) VALUES (400, 'Agropecuária São João Ltda', '33.444.555/0001-81', 'J', "
    "'28.777.666-5', 'MS', 'Rua Ceará', '45', 'Centro', '79100-000', '6733001122')",
    "INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (20, 'Devolução')",
    "INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO) VALUES (30, "
    "'30/60', 1)",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, SERIE, "
    "DATA_EMISSAO, DATA_SAIDA, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO, TIPO_FRETE, "
    "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, UF_PLACA, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, PESO_LIQUIDO, "
    "PESO_BRUTO, TOTAL_PRODUTOS, FRETE, DESPESAS_ACESSORIAS, VALOR_IPI, VALOR_TOTAL, OBSERVACOES_CORPO) VALUES "
    "(6001, 1, 400, 456, '2', TO_DATE('2026-12-17', 'YYYY-MM-DD'), TO_DATE('2026-12-17', 'YYYY-MM-DD'), 20, 30, "
    "'C', 51, 'KLM-12.34', 'MS', 2, 'CABECAS', 900, 950, 1000, 0, 0, 0, 975, 'Devolução de 2 cabeças')",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA_DESCONTO (SEQUENCIAL_NOTA_SAIDA, VALOR) VALUES (6001, 25)",
    "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, DESCRICAO, "
    "QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO, CODIGO_NCM, "
    "DESCONTO_VALOR, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, REDUCAO_BASE_ICMS, BASE_CALCULO_ICMS, "
    "ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, "
    "ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, "
    "ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE) VALUES (1, 6001, 'Devolução de bovinos', 2, 900, 500, 1000, "
    "'CB', 5202, '01022990', 25, '020', 3, 10, 900, 12, 108, '53', '99', 1000, 0.65, 6.5, '01', 1000, 3, 30)",
    "INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
    "IMPOSTO_DEBITADO, OBSERVACOES) VALUES (1, 6001, 1, 1, 5202, 900, 12, 108, 'Redução de base conforme "
    "regulamento')",
    "INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) VALUES (2, 6001, 3, 2, "
    "1000, 0.65, 6.5)",
    "INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) VALUES (3, 6001, 4, 2, "
    "1000, 3, 30)",
    // The settlement whose entry invoice this note returns.
    "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (701, 1)",
    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, DATA_EMISSAO, "
    "CHAVE_ACESSO_NFE) VALUES (5002, 1, 320, '1', TO_DATE('2026-11-20', 'YYYY-MM-DD'), "
    "'50261112345678000195550010000003201000050029')",
    "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, "
    "SEQ_NOTA_SAIDA_DEVOLUCAO, ACERTO_PESSOA_JURIDICA) VALUES (901, 701, 1, 5002, 6001, 1)",
    "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, IMPRESSAO_VENCIMENTO_FAT) VALUES (1, "
    "'Boleto', 'O')",
    "INSERT INTO TARVO_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (9, 'Representante', 'R')",
    "INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, "
    "VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, CODIGO_INDICE, ID_ESPECIE_COBRANCA) VALUES "
    "(7001, 1, 400, '456/1', 487.5, TO_DATE('2026-12-17', 'YYYY-MM-DD'), TO_DATE('2027-01-18', 'YYYY-MM-DD'), "
    "TO_DATE('2027-01-15', 'YYYY-MM-DD'), 1, 1)",
    "INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, "
    "VALOR, DATA_EMISSAO, DATA_VENCIMENTO, CODIGO_INDICE) VALUES (7002, 1, 400, '456/2', 487.5, "
    "TO_DATE('2026-12-17', 'YYYY-MM-DD'), TO_DATE('2027-02-15', 'YYYY-MM-DD'), 1)",
    "INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, "
    "VALOR, DATA_EMISSAO, DATA_VENCIMENTO, CODIGO_INDICE, ID_TIPO_COMISSAO) VALUES (7003, 1, 400, '456/R', 50, "
    "TO_DATE('2026-12-17', 'YYYY-MM-DD'), TO_DATE('2027-01-10', 'YYYY-MM-DD'), 1, 9)",
    "INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES "
    "(7001, 6001)",
    "INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES "
    "(7002, 6001)",
    "INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES "
    "(7003, 6001)",
};

// An outgoing invoice of a shipping list to a foreign customer, delivered at a registered place,
// one product weighed in two lots, sold below the fiscal price table.
const char* const NotaFaturamento[] = {
    "INSERT INTO TARVO.CONFIG_TARVO (RECUPERA_IPI, MOEDA_NACIONAL, TABELA_PAUTA) VALUES (1, 1, 3)",
    "INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_BACEN, DESCRICAO) VALUES (10, 1600, 'China')",
    "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, TIPO_PESSOA, UF, ENDERECO, BAIRRO, ID_PAIS) VALUES (401, "
    "'Meat Import Co.', 'E', 'EX', '88 Harbour Road', 'Wan Chai', 10)",
    "INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO) VALUES (31, "
    "'À vista', 0)",
    "INSERT INTO TARVO_VEN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CNPJ, ENDERECO, NUMERO, BAIRRO, CEP) VALUES (70, "
    "'44.555.666/0001-81', 'Armazém Portuário 5', '5', 'Cais', '79100-000')",
    "INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_LOCAL_ENTREGA) VALUES "
    "(60, 31, 70)",
    "INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (6, '02023000')",
    "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ID_CLASSIFICACAO_FISCAL, "
    "DESCRICAO_FATURAMENTO, DESCRICAO_EXPORTACAO, TIPO_UNIDADE) VALUES (80, 'CX-001', 'Carne', 6, 'Carne bovina "
    "congelada', 'Frozen beef', 'P')",
    "INSERT INTO TARVO_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_PRODUTO, PRECO, ID_TABELA_PRECO) VALUES (1, 80, "
    "22.5, 3)",
    "INSERT INTO TARVO_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_PRODUTO, PRECO, ID_TABELA_PRECO) VALUES (2, 80, 30, "
    "4)",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, SERIE, "
    "DATA_EMISSAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, TIPO_FRETE, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, "
    "TOTAL_PRODUTOS, DESCONTO_VALOR, FRETE, DESPESAS_ACESSORIAS, VALOR_IPI, VALOR_TOTAL, OBSERVACOES_CORPO) VALUES "
    "(6002, 1, 401, 789, '1', TO_DATE('2026-12-17', 'YYYY-MM-DD'), 60, 12, 'F', 40, 'CAIXAS', 'TARVO', 20000, 2000, "
    "0, 0, 0, 18000, 'Exportação')",
    "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
    "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, DESCONTO_PERCENTUAL, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_NATUREZA_OPERACAO, SITUACAO_TRIBUTARIA_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, "
    "BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS) VALUES (1, 6002, 80, "
    "40, 990, 20, 10, 'KG', 7101, '041', '50', 0, 0, 0, '08', '08')",
    "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (SEQUENCIAL_ITEM_SAIDA_PRODUTO, PESO) VALUES (1, 600.5)",
    "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (SEQUENCIAL_ITEM_SAIDA_PRODUTO, PESO) VALUES (1, 399.5)",
    "INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_DEBITADO) VALUES "
    "(4, 6002, 1, 2, 7101, 18000, 0)",
};

// Googletest builds a new fixture object for each test, so a test starts with its own db and
// janela and with the rows of Empresa. A test adds its invoice rows through Executa, then either
// takes finished blocks from Blocos or opens Q_NF itself to look at single fields. Rows added
// within one test stay for the rest of that test.
class NFeFixture : public testing::Test
{
protected:
    // Takes statements written directly in the call. They run in the order given, so an UPDATE may
    // rely on an INSERT placed before it. The text is read as UTF-8 because the names and remarks
    // contain accented letters. A braced list in a call selects this overload ahead of the vector
    // one, which would need a conversion.
    void Executa(std::initializer_list<const char*> comandos)
    {
        for (const char* sql : comandos)
            db.exec(QString::fromUtf8(sql));
    }
    // Serves the case tables, whose lists of changes are stored as vectors. An empty vector runs
    // nothing, which is how a case says that it leaves the data as it is.
    void Executa(const std::vector<const char*>& comandos)
    {
        for (const char* sql : comandos)
            db.exec(QString::fromUtf8(sql));
    }
    // Binds to the constant arrays above by reference and lets the compiler deduce their length N,
    // so statements can be added to an array without keeping a count anywhere.
    template <size_t N>
    void Executa(const char* const (&comandos)[N])
    {
        for (const char* sql : comandos)
            db.exec(QString::fromUtf8(sql));
    }
    // Runs before the body of each fixture test. The invoice arrays depend on it: they name
    // company 1, carriers 50 and 51 and the postal codes, all of which are inserted only here.
    void SetUp() override { Executa(Empresa); }

    // The blocks of the invoices `chaves` of kind `tipo`, in the header query's order.
    QStringList Blocos(const QString& tipo, std::initializer_list<qint64> chaves)
    {
        // List 1 decides which invoices the header query returns, so it is emptied first. Keys
        // left from an earlier call would otherwise add their invoices to the result.
        LimpaClausulaIn(1);
        // The keys are the SEQUENCIAL_NOTA_ENTRADA or SEQUENCIAL_NOTA_SAIDA values, not the
        // printed invoice numbers. They are narrowed to int on insertion, so a test key has to fit
        // in an int.
        for (qint64 chave : chaves)
            InsereClausulaIn(1, int(chave));
        // The statement of Q_NF depends on the kind, so the kind is prepared before the query is
        // opened. The same key list is read as entry invoices or outgoing invoices according to
        // it.
        janela.PreparaTipo(tipo);
        janela.Q_NF->Open();
        QStringList blocos;
        // BlocoNFe is called while Q_NF is open and stands on the invoice's row, and it is given
        // the invoice number nNF, not the key. For key 5001 the number passed is 321. No matching
        // invoice gives an empty list, which is why callers check the size.
        for (; !janela.Q_NF->Eof(); janela.Q_NF->Next())
            blocos << janela.BlocoNFe(janela.Q_NF->FieldByName(QStringLiteral("nNF"))->AsLargeInt);
        janela.Q_NF->Close();
        return blocos;
    }

    // Declared before janela so that it is constructed first and destroyed last. janela is never
    // handed the database, yet its queries read the rows inserted through db, so the database has
    // to be there for its whole lifetime.
    TestDb db;
    TF_NFe janela;
};

} // namespace

// The rows of this invoice agree with one another: the items give 3000 + 2200 = 5200, and 5200 -
// 10.50 discount + 100 expenses = 5289.50. PIS is 5200 x 1.65 % = 85.80 and COFINS 5200 x 7.6 % =
// 395.20. Whoever changes one figure in NotaAcerto should carry it through to the others and to
// the golden text.
TEST_F(NFeFixture, SettlementInvoiceMatchesItsGolden)
{
    Executa(NotaAcerto);
    const QStringList blocos = Blocos(QStringLiteral("FE"), {5001});
    // A fatal check is needed here, because first() on an empty list is undefined behaviour. It
    // also catches a join that returns the invoice twice, which the comparison of the first block
    // alone would miss.
    ASSERT_EQ(blocos.size(), 1);
    // The block does not contain the file's opening lines, so the header is put in front of it
    // before the whole text is compared.
    ExpectGoldenNFe(QStringLiteral("entrada_acerto.txt"), CabecalhoCopiaNFe() + blocos.first());
}

// The figures behind this text: 1000 of products less 25 discount is 975, paid by titles 7001 and
// 7002 of 487.50 each. The ICMS base is 1000 reduced by 10 % to 900, and 12 % of it is 108. Title
// 7003 of 50 would break the sum of 975 if it were counted as an instalment.
TEST_F(NFeFixture, ManualOutgoingInvoiceMatchesItsGolden)
{
    Executa(NotaAvulsa);
    // Key 6001 exists only in NOTA_SAIDA. The entry invoice 5002 in the same data is the one being
    // returned; it is not in the key list and so must not yield a block of its own.
    const QStringList blocos = Blocos(QStringLiteral("A"), {6001});
    ASSERT_EQ(blocos.size(), 1);
    ExpectGoldenNFe(QStringLiteral("saida_avulsa.txt"), CabecalhoCopiaNFe() + blocos.first());
}

// The item's own weight is 990, but its two lots weigh 600.5 + 399.5 = 1000, and only the latter
// agrees with the invoice: 1000 x 20 = 20000, less 10 % = 18000. The price after discount is 18,
// below the 22.50 of table 3 named in the settings. The price of 30 in table 4 is there to show up
// if the wrong table is read.
TEST_F(NFeFixture, ShippingListInvoiceMatchesItsGolden)
{
    Executa(NotaFaturamento);
    const QStringList blocos = Blocos(QStringLiteral("F"), {6002});
    ASSERT_EQ(blocos.size(), 1);
    // The other two golden texts start with CabecalhoCopiaNFe. This one starts with
    // CabecalhoArquivoNFe, so both headers are held to a stored text.
    ExpectGoldenNFe(QStringLiteral("saida_faturamento.txt"), CabecalhoArquivoNFe(1) + blocos.first());
}

// The cases run in order on one database and their changes are never undone, so each starts from
// what the previous ones left. "Two carriers on the receipts", for instance, expects indicator 2
// because the case before it deleted the payment lines. Moving, removing or inserting a case can
// therefore change what later ones should expect.
TEST_F(NFeFixture, PaymentIndicatorAndCarrierFollowTheSettlementOrTheInvoice)
{
    Executa(NotaAcerto);
    // A hand-entered invoice of the same supplier, without settlement.
    Executa({"INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "NOTA_ENTRADA, SERIE, DATA_EMISSAO, ORIGEM, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, UF_PLACA) VALUES "
             "(5003, 1, 300, 330, '1', TO_DATE('2026-12-15', 'YYYY-MM-DD'), 'E', 51, 'QRS 5-678', 'SP')",
             "INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (40, 'x')"});
    // One row of the table: the changes to make first, the invoice to read, and the header fields
    // expected afterwards. Invoice 5001 takes its answers from the settlement and the cattle
    // receipts, 5003 from its own columns.
    struct Case
    {
        const char* nome;
        qint64 nota;
        // Applied on top of the changes of earlier cases. The last case adds only a part of 30
        // days, so condition 40 then has the parts 0 and 30, and one part with a term is enough to
        // turn the indicator from 0 to 1.
        std::vector<const char*> mudancas;
        // In this table 0 stands for sight, 1 for a term and 2 for no payment data. The days of
        // the payment form decide, not the dates: in the first case one line is dated a month
        // after the issue, yet its form has 0 days and 0 is expected. One line of 30 days beside
        // one at sight already gives 1.
        QVariant indPag;
        // The expected field is a group name and a number in one text: X04 for a company's CNPJ,
        // X05 for a person's CPF, both reduced to digits. With two different carriers on the
        // receipts neither may be chosen, and the field becomes X05 with a single space.
        const char* transportadora;
        // The plate is expected without separators: 'ABC-1D 23' becomes ABC1D23 and 'QRS 5-678'
        // becomes QRS5678. Of the three weighings of order 700 the first has no plate and the
        // third has another one, so the case also fixes that the second supplies it.
        const char* placa;
    } cases[] = {
        {"settlement paid at sight", 5001, {}, 0, "X04|11222333000181", "ABC1D23"},
        {"a payment form of 30 days", 5001,
         {"UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET CODIGO_FORMA_PAGAMENTO = 2 WHERE ID_ACERTO_FORMA_PAGAMENTO = 1"},
         1, "X04|11222333000181", "ABC1D23"},
        {"no payment line", 5001, {"DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 900"}, 2,
         "X04|11222333000181", "ABC1D23"},
        {"two carriers on the receipts", 5001,
         {"INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
          "SEQUENCIAL_TRANSPORTADORA) VALUES (2, 700, 51)"},
         2, "X05| ", "ABC1D23"},
        {"invoice without payment condition", 5003, {}, 2, "X05|98765432100", "QRS5678"},
        {"condition at sight", 5003,
         {"UPDATE TARVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 40 WHERE SEQUENCIAL_NOTA_ENTRADA = 5003",
          "INSERT INTO TARVO_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (40, 0)"},
         0, "X05|98765432100", "QRS5678"},
        {"condition in instalments", 5003,
         {"INSERT INTO TARVO_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) VALUES (40, 30)"}, 1,
         "X05|98765432100", "QRS5678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // The changes have to be in the database before Q_NF is opened, since the row examined
        // below is the one read at that moment.
        Executa(c.mudancas);
        // Emptied for each case because the table switches from invoice 5001 to 5003. Without this
        // both keys would be listed and the query would return two rows.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, int(c.nota));
        janela.PreparaTipo(QStringLiteral("FE"));
        janela.Q_NF->Open();
        // An invoice with two payment lines or two receipts must still give a single header row.
        // Joining those tables without grouping would repeat it, and the fields below would then
        // be checked on only one of the copies.
        ASSERT_EQ(janela.Q_NF->RecordCount(), 1);
        const LinhaNFe nf = LinhaAtual(*janela.Q_NF);
        EXPECT_EQ(nf.Texto("indPag"), c.indPag.toString());
        EXPECT_EQ(nf.Texto("CPF_CNPJ_TRANS"), QLatin1String(c.transportadora));
        EXPECT_EQ(nf.Texto("placa"), QLatin1String(c.placa));
        // A blank number alone would not show that the carrier was left out entirely. The name has
        // to be a single space too, so that the text does not carry one carrier's name without a
        // number.
        if (QLatin1String(c.transportadora) == u"X05| ") {
            EXPECT_EQ(nf.Texto("xNome_TRANS"), " ");
        }
        // Closed so that the next case can change the rows, prepare the statements and open the
        // query afresh.
        janela.Q_NF->Close();
    }
}

// Three different registrations are stored at once, so the value returned shows which source was
// used. The fallback changes are cumulative: the last case removes the property after its
// registration has already been cleared.
TEST_F(NFeFixture, RecipientRegistrationIsThePropertysElseItsProducersElseTheSuppliers)
{
    Executa(NotaAcerto);
    // The producer and the supplier's entity both have the key 1001 but get different
    // registrations, 281234566 and 281000018. With equal numbers the second and third case could
    // not be told apart.
    Executa({"UPDATE TARVO_PEC.PECUARISTA SET INSCRICAO_PRODUTOR = '28.123.456-6' WHERE ID_ENTIDADE = 1001",
             "UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = '28.100.001-8' WHERE ID_ENTIDADE = 1001"});
    struct Case
    {
        const char* nome;
        // An empty text means that the case runs on the data as it stands. Only one statement fits
        // here, unlike the list of changes in the test above.
        const char* mudanca;
        // The expected registration in digits only: 28.999.888-1 is to come out as 289998881. In
        // the last case the producer still has a registration, yet the entity's is expected, so
        // the producer's is reached only through the property.
        const char* ie;
    } cases[] = {
        {"the property's own", "", "289998881"},
        {"a property without one: its producer's",
         "UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_ESTADUAL = NULL WHERE ID_PROPRIEDADE_RURAL = 2001", "281234566"},
        {"no property: the supplier's entity",
         "UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 5001",
         "281000018"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // Looks at the first character, which is the terminating zero for an empty text, so no
        // empty statement is sent to the database.
        if (*c.mudanca)
            db.exec(QString::fromLatin1(c.mudanca));
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 5001);
        janela.PreparaTipo(QStringLiteral("FE"));
        janela.Q_NF->Open();
        // The row is read directly below, so the test has to stop if the changed links have made
        // the invoice disappear or appear more than once.
        ASSERT_EQ(janela.Q_NF->RecordCount(), 1);
        EXPECT_EQ(LinhaAtual(*janela.Q_NF).Texto("IEdest"), QLatin1String(c.ie));
        janela.Q_NF->Close();
    }
}

// Checks the data that LoadDemo puts into an otherwise unused test database, not the invoices
// above. Numbers are recomputed from their leading digits, so an entry typed with a wrong digit is
// reported together with the row it belongs to.
TEST(NFeDemo, EveryTaxNumberOfTheDemoCarriesItsCheckDigits)
{
    TestDb db;
    database::LoadDemo(db.session());
    // A CPF checks 9 digits with weights up to 10, then 10 up to 11; a CNPJ 12 and 13 digits with
    // weights 2 to 9 repeated.
    const auto valido = [](const QString& digitos) {
        // The length alone decides the type: 11 digits are treated as a CPF and 14 as a CNPJ.
        // Another length is invalid, so a number with a missing digit fails instead of being
        // skipped.
        const bool cpf = digitos.size() == 11;
        if (!cpf && digitos.size() != 14)
            return false;
        // The number of digits before the two check digits. It is also the position at which the
        // first of them is found.
        const int base = cpf ? 9 : 12;
        // The second check digit is computed over the first one as well, so the order matters. For
        // 12345678909 the weights 10 to 2 give 210, remainder 1, digit 0. The weights 11 to 2 over
        // the nine digits and that 0 give 255, remainder 2, digit 11 - 2 = 9. The result is the
        // ending 09.
        return DigitoModulo11(digitos.left(base), cpf ? 10 : 9, false) == digitos.mid(base, 1) &&
               DigitoModulo11(digitos.left(base + 1), cpf ? 11 : 9, false) == digitos.mid(base + 1, 1);
    };
    // The first column is a label made of the kind of record and its key. It takes no part in the
    // check and serves to find the wrong row from the failure message, since the tables are merged
    // into one result.
    const db::Result numeros = db.exec(QStringLiteral(R"(SELECT 'entity ' || ID_ENTIDADE, CPF_CNPJ FROM TARVO_VEN.ENTIDADE
UNION ALL SELECT 'supplier ' || CODIGO_FORNECEDOR, CGC FROM TARVO_MAT.FORNECEDOR
UNION ALL SELECT 'carrier ' || SEQUENCIAL_TRANSPORTADORA, CNPJ FROM TARVO_VEN.TRANSPORTADORA
UNION ALL SELECT 'company ' || CODIGO_EMPRESA, CGC FROM TARVO_FIS.EMPRESA
UNION ALL SELECT 'producer ' || ID_ENTIDADE, CPF_CNPJ FROM TARVO_PEC.PECUARISTA
UNION ALL SELECT 'producer company ' || ID_ENTIDADE, CNPJ FROM TARVO_PEC.PECUARISTA
UNION ALL SELECT 'property ' || ID_PROPRIEDADE_RURAL, CNPJ_PROPRIEDADE FROM TARVO_PEC.PROPRIEDADE_RURAL
UNION ALL SELECT 'customer ' || CODIGO_CLIENTE, CPF_CNPJ FROM TARVO_FIN.CLIENTE)"));
    // With an empty result the loop below would check nothing and the test would pass, so a
    // minimum of rows is required first.
    ASSERT_GT(numeros.rowCount(), 10);
    for (int i = 0; i < numeros.rowCount(); ++i) {
        QString digitos = numeros.at(i, 1).toString();
        // The columns hold numbers written with dots, slashes and hyphens, while the check needs
        // the digits alone and takes its decision from their count.
        digitos.removeIf([](QChar c) { return !c.isDigit(); });
        // A missing number is allowed, for example a producer without a company, and leaves an
        // empty text. Only numbers that are present have to be valid.
        if (!digitos.isEmpty()) {
            EXPECT_TRUE(valido(digitos)) << numeros.at(i, 0).toString().toStdString() << ": "
                                         << numeros.at(i, 1).toString().toStdString();
        }
    }

    // State registrations as the emitter checks them: MS (9 digits from "28", weights 9 to 2)
    // and MT (11 digits, weights 3, 2, then 9 to 2); the remainder 0 or 1 gives 0.
    const auto digitoInscricao = [](const QString& base, const QList<int>& pesos) {
        // The number of weights, not the length of the text, ends the sum, so the caller may pass
        // the whole registration with its check digit still attached. For 281234566 the eight
        // weights give 18 + 64 + 7 + 12 + 15 + 16 + 15 + 12 = 159.
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i)
            soma += base.at(i).digitValue() * pesos.at(i);
        const int resto = soma % 11;
        // Continuing with 159: the remainder by 11 is 5 and the digit is 11 - 5 = 6, the last
        // digit of 281234566. Without the special case the remainders 0 and 1 would give 11 and
        // 10, which are not single digits.
        return resto < 2 ? 0 : 11 - resto;
    };
    // Only the company's state comes from its row. Producers and properties are labelled 'MS' in
    // the statement itself, so a demo producer of another state would be held to the MS rule until
    // this query is changed.
    const db::Result inscricoes = db.exec(QStringLiteral(R"(SELECT 'company ' || CODIGO_EMPRESA, INSCRICAO_ESTADUAL, UF FROM TARVO_FIS.EMPRESA
UNION ALL SELECT 'producer ' || ID_ENTIDADE, INSCRICAO_PRODUTOR, 'MS' FROM TARVO_PEC.PECUARISTA
UNION ALL SELECT 'property ' || ID_PROPRIEDADE_RURAL, INSCRICAO_ESTADUAL, 'MS' FROM TARVO_PEC.PROPRIEDADE_RURAL)"));
    for (int i = 0; i < inscricoes.rowCount(); ++i) {
        QString digitos = inscricoes.at(i, 1).toString();
        digitos.removeIf([](QChar c) { return !c.isDigit(); });
        // As with the tax numbers, a registration that is absent or contains no digits is passed
        // over and is not an error.
        if (digitos.isEmpty())
            continue;
        const bool mt = inscricoes.at(i, 2).toString() == QLatin1String("MT");
        // The conditional binds more loosely than &&, so the leading "28" is required only outside
        // MT. A state other than MT falls under the MS form.
        const bool forma = mt ? digitos.size() == 11 : digitos.size() == 9 && digitos.startsWith(QLatin1String("28"));
        // One weight fewer than the digits of the form: ten for the 11 digits of MT, eight for the
        // 9 digits of MS. The digit left over is the check digit.
        const QList<int> pesos = mt ? QList<int>{3, 2, 9, 8, 7, 6, 5, 4, 3, 2} : QList<int>{9, 8, 7, 6, 5, 4, 3, 2};
        // The form is tested first, and && skips the rest when it fails. This keeps
        // digitoInscricao from reading past the end of a registration that is too short for its
        // weights.
        EXPECT_TRUE(forma && digitos.back().digitValue() == digitoInscricao(digitos, pesos))
            << inscricoes.at(i, 0).toString().toStdString() << ": " << inscricoes.at(i, 1).toString().toStdString();
    }
}

// The expected texts follow from padding the digits with zeros on the left to 11, cutting to 11,
// dropping the first one and then any leading zeros. 6733214455 becomes 06733214455 and returns
// unchanged. The 12 digits 551133334444 are cut to 55113333444 and give 5113333444. The 11 digits
// 67999887766 need no padding and lose their first 6.
TEST(NFeTelefone, DigitsPaddedToElevenFromTheSecond)
{
    TestDb db;
    struct Case
    {
        // A QVariant so that a case can bind NULL. Both NULL and a text without digits have to
        // give a single space, not an empty text.
        QVariant fone;
        const char* texto;
    } cases[] = {
        {"(67) 3321-4455", "6733214455"}, {"67999887766", "7999887766"}, {"067 3321-4455", "6733214455"},
        {"3321-4455", "33214455"},        {"551133334444", "5113333444"}, {QVariant(), " "},
        {"sem telefone", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // Telefone returns a piece of SQL, not a value, so it can only be tested by letting the
        // database evaluate it. The parameter name is passed in the place where a statement would
        // have its column.
        EXPECT_EQ(db.value(QStringLiteral("SELECT %1 FROM DUAL").arg(Telefone(QStringLiteral(":FONE"))),
                           {{QStringLiteral("FONE"), c.fone}})
                      .toString(),
                  QLatin1String(c.texto));
    }
}

// The smallest entry invoice: no items, no settlement, no property and no carrier. It shows which
// groups are written even without data, and how a foreign address is filled in. The country is
// found through the supplier's entity, since the supplier row names none.
TEST_F(NFeFixture, ForeignSupplierInvoiceWithoutItems)
{
    Executa({"INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_BACEN, DESCRICAO) VALUES (11, 5860, 'Paraguai')",
             "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, ID_PAIS) VALUES (1200, 'Ganadera "
             "Itá S.A.', 'J', 11)",
             "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, ENDERECO, "
             "BAIRRO, CEP, UF) VALUES (310, 1200, 'Ganadera Itá S.A.', 'J', 'Ruta 9 km 40', 'Centro', '2160', 'EX')",
             "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "NOTA_ENTRADA, SERIE, DATA_EMISSAO, ORIGEM, UF) VALUES (5004, 1, 310, 340, '1', "
             "TO_DATE('2026-12-15', 'YYYY-MM-DD'), 'E', 'EX')"});
    const QStringList blocos = Blocos(QStringLiteral("FE"), {5004});
    ASSERT_EQ(blocos.size(), 1);
    QStringList grupos;
    QString e05;
    // The lines of a block end with a carriage return alone. Skipping empty parts drops the empty
    // text that follows the last one, which would otherwise add a nameless group to the list.
    for (const QString& linha : blocos.first().split(QChar(13), Qt::SkipEmptyParts)) {
        grupos << linha.section(u'|', 0, 0);
        if (linha.startsWith(QStringLiteral("E05|")))
            e05 = linha;
    }
    // The order of the groups matters as well as their presence. E05 is followed directly by the
    // totals in W, so no item group may appear when the invoice has no items.
    EXPECT_EQ(grupos.join(u' '), "A B C C02 C05 E E02 E05 W W02 X X03 X05 X18 X26 Z");
    // A foreign address gets 9999999 and EXTERIOR in place of a city and its code, and SN because
    // the supplier has no street number. The postal code 2160 stays as entered and is not filled
    // up to eight digits. Missing values are a single space, never an empty field.
    EXPECT_EQ(e05, "E05|Ruta 9 km 40|SN| |Centro|9999999|EXTERIOR|EX|2160|5860|PARAGUAI| |");
    // The leading carriage return ties the match to the start of a line. The name also shows that
    // the accent of 'Itá' is removed in the text.
    EXPECT_TRUE(blocos.first().contains(QStringLiteral("\rE|Ganadera Ita S.A.|")));
}

// The exception has to say which column, value and item caused the refusal, so it is caught by
// hand: EXPECT_THROW would confirm only its type. An exception of another type is not caught here
// and fails the test through googletest.
TEST_F(NFeFixture, SituationOutsideTheLayoutRefusesTheInvoice)
{
    Executa(NotaAcerto);
    // Replaces the situation '07' of the second item. The first item stays valid, so the refusal
    // must come from looking beyond the first one.
    Executa({"UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA SET SITUACAO_TRIBUTARIA_PIS = '49' WHERE ID_ITEM_ESPECIE_NOTA = 12"});
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 5001);
    janela.PreparaTipo(QStringLiteral("FE"));
    janela.Q_NF->Open();
    try {
        // The argument is the invoice number of key 5001, and Q_NF already stands on that row.
        // BlocoNFe is not asked to find the invoice by itself.
        janela.BlocoNFe(321);
        // Reached only when the block was composed in spite of the situation. Without this line
        // the test would then pass without having checked anything.
        ADD_FAILURE() << "composed";
    } catch (const ErroCstNFe& erro) {
        // The item is reported by its position in the invoice, "2", and not by its key 12, which
        // the user would not recognise.
        EXPECT_EQ(erro.Coluna(), "CST_PIS");
        EXPECT_EQ(erro.Valor(), "49");
        EXPECT_EQ(erro.Item(), "2");
    }
}

// Two remark rows exist for group 8 and category 21, and they differ in destination. The customer
// is in MS, whose region is CO, so the row for 'S' must stay out. Both items use product 81, yet
// the group's remark is expected once.
TEST_F(NFeFixture, RemarksOfAPublicBodySaleAndOfTheProductsIcmsGroup)
{
    Executa({"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, TIPO_PESSOA, UF) VALUES (402, 'Prefeitura', 'J', "
             "'MS')",
             "INSERT INTO TARVO_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('MS', 'Mato Grosso do Sul', 'CO')",
             "INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, VENDA_ORGAO_PUBLICO, "
             "CALCULA_ICMS_SOBRE_FRETE) VALUES (21, 'Órgão público', 1, 1)",
             "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SEQUENCIAL_GRUPO_ICMS) VALUES (81, "
             "'CX-002', 8)",
             "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
             "OBSERVACAO) VALUES (8, 21, 'CO', 'ICMS diferido' || CHR(13) || CHR(10) || ' conforme decreto')",
             "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
             "OBSERVACAO) VALUES (8, 21, 'S', 'Outra região')",
             "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, "
             "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (6003, 1, 402, 800, 21)",
             "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, BASE_CALCULO_ICMS, REDUCAO_BASE_ICMS, ALIQUOTA_ICMS) VALUES (2, 6003, 81, 1000, 10, "
             "12)",
             "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, BASE_CALCULO_ICMS, ALIQUOTA_ICMS) VALUES (3, 6003, 81, 10000.04, 12)"});
    // Runs Q_infCpl without a call to PreparaTipo, so the test relies on its statement being in
    // place once janela has been constructed. The kind is passed as a parameter instead, which
    // lets one statement answer for all three kinds.
    const auto observacoes = [this](const char* tipo) {
        QStringList textos;
        janela.Q_infCpl->ParamByName(QStringLiteral("SEQUENCIAL_NOTA"))->Value = 6003;
        janela.Q_infCpl->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = 1;
        janela.Q_infCpl->ParamByName(QStringLiteral("TIPO"))->Value = QString::fromLatin1(tipo);
        janela.Q_infCpl->Open();
        for (; !janela.Q_infCpl->Eof(); janela.Q_infCpl->Next())
            textos << janela.Q_infCpl->FieldByName(QStringLiteral("OBSERVACAO"))->AsString;
        // The query is closed before returning because the next call binds another kind and has to
        // run the statement again.
        janela.Q_infCpl->Close();
        return textos;
    };
    // 108.00 on the reduced base and 1,200.00 on the other, written with ',' decimals.
    EXPECT_EQ(observacoes("F"), (QStringList{"VALOR DO ICMS DESCONTADO R$ 1.308,00", "ICMS diferido conforme decreto"}));
    // The discounted ICMS is reported for kind F only, while the group's remark is shared by F and
    // A. In that remark the stored line break disappears and the blank after it remains, giving
    // one space between "diferido" and "conforme".
    EXPECT_EQ(observacoes("A"), QStringList{"ICMS diferido conforme decreto"});
    // Key 6003 belongs to an outgoing invoice. For an entry invoice the same number must match
    // nothing, so that keys which coincide in the two tables do not mix their remarks.
    EXPECT_EQ(observacoes("FE"), QStringList{});
}
