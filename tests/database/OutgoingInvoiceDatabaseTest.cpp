/*
 * Tests the stored side of outgoing invoices against a test database: the catalogue, the
 * procedures that build tax lines, share out discount and freight, validate, number, bill and
 * cancel manual notes, and the demo data. The fixture tests insert a note header, then its items
 * and where needed its titles, run a PL/SQL block and read the tables back. The header has to come
 * first, because adding an item recalculates the totals stored on it. Results are mostly compared
 * as ordered lists, so the ORDER BY of a query is part of what the test expects.
 */
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds the named-parameter map that db.exec takes, so that a statement can be written with its
// values beside it. A name given twice keeps the last value, since QVariantMap::insert replaces.
// The names are converted from Latin-1, which is enough for the plain ASCII parameter names used
// here.
QVariantMap binds(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

// A manual note of company 10 with items of (CFOP, total, ICMS rate); the ICMS of each item is
// its total at the rate.
class NotaAvulsa : public ::testing::Test
{
protected:
    // Inserts the two parent rows that the helpers below refer to by fixed key: company 10 and
    // customer 20, both in the same state. A test that needs another company or customer has to
    // insert it itself.
    void SetUp() override
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (10, 'E', 'MS')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, UF) VALUES (20, 'Cliente', 'MS')"));
    }

    // Inserts the header of a manual note (origin 'M') with both totals at zero; item() raises
    // them afterwards. The species is fixed to 'NFe' and the issue date to 10/03/2026, on which
    // the due dates expected in the title test depend. The default situacao is an invalid
    // QVariant, which leaves the note without a status. Two notes of a test need different numbers
    // when they share a series.
    void nota(int chave, int numero = 1, const QString& serie = QStringLiteral("1"), const QVariant& situacao = {})
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA,
  ESPECIE, SERIE, CODIGO_CLIENTE, DATA_EMISSAO, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL)
VALUES (:K, 10, :NUM, 'NFe', :S, 20, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 'M', :SIT, 0, 0))"),
                binds({{"K", chave}, {"NUM", numero}, {"S", serie}, {"SIT", situacao}}));
    }

    // Adds one item with quantity 1, so the unit price and the total are the same amount, and then
    // brings the header's totals up to date. The rate fills both the ICMS and the NF-e rate
    // column, and the tax is rounded to cents: 2460.00 at 12 gives 295.20. An invalid cfop leaves
    // the item without a nature of operation.
    void item(int nota, int chave, const QVariant& cfop, double total, double icms)
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO,
  SEQUENCIAL_NOTA_SAIDA, DESCRICAO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, ICMS,
  BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE)
VALUES (:I, :N, 'Item', 1, :T, :T, :C, :A, :T, :A, ROUND(:T * :A / 100, 2)))"),
                binds({{"I", chave}, {"N", nota}, {"T", total}, {"C", cfop}, {"A", icms}}));
        // Both header totals are recalculated as the sum of the note's items, so a note built only
        // with these helpers agrees with its items. A test that wants a difference must change the
        // header after its last item() call, or the change is overwritten here.
        db.exec(QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_SAIDA
   SET TOTAL_PRODUTOS = (SELECT SUM(VALOR_TOTAL) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N),
       VALOR_TOTAL = (SELECT SUM(VALOR_TOTAL) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N)
 WHERE SEQUENCIAL_NOTA_SAIDA = :N)"),
                binds({{"N", nota}}));
    }

    // Adds a receivable title for customer 20, numbered from its key: 601 becomes "T-601", the
    // text that the refusal messages are searched for. An invalid baixa means the title is still
    // open; a date marks it as written off.
    void titulo(int chave, int nota, double valor, const QVariant& baixa = {})
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,
  NUMERO_TITULO, CODIGO_CLIENTE, VALOR, SEQUENCIAL_NOTA_SAIDA, DATA_BAIXA) VALUES (:T, 10, :NUM, 20, :V, :N, :B))"),
                binds({{"T", chave}, {"NUM", QStringLiteral("T-%1").arg(chave)}, {"V", valor}, {"N", nota},
                       {"B", baixa}}));
        // The title points at the note in its own column and again through this relationship
        // table. Both are filled so that procedures and queries that go by either of them find the
        // title.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                               "SEQUENCIAL_NOTA_SAIDA) VALUES (:T, :N)"),
                binds({{"T", chave}, {"N", nota}}));
    }

    // Runs a statement that may be refused and returns the database's message, or an empty string
    // when it succeeds. Tests therefore read isEmpty() as "accepted". Only DatabaseError is
    // caught; another exception type passes through to the test.
    QString falha(const QString& sql, const QVariantMap& values = {})
    {
        try {
            db.exec(sql, values);
        } catch (const platform::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }

    // "type:CFOP:base:rate:value" of the note's lines of one origin, in order.
    QStringList linhas(int nota, const QString& origem = QStringLiteral("A"))
    {
        // NVL turns a line without an origin into '-', so that passing "-" as origem selects the
        // lines that carry none, while the default "A" selects the generated ones. A plain
        // comparison with NULL would never match. The sort goes by tax type, CFOP, kind of
        // taxation and then rate, and the expected lists follow that order.
        const db::Result r = db.exec(QStringLiteral(R"(SELECT CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO,
       ALIQUOTA, IMPOSTO_DEBITADO, CODIGO_TIPO_TRIBUTACAO FROM TARVO_FIS.TRIBUTACAO_SAIDA
 WHERE SEQUENCIAL_NOTA_SAIDA = :N AND NVL(ORIGEM, '-') = :O
 ORDER BY CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_TRIBUTACAO, ALIQUOTA)"),
                                     binds({{"N", nota}, {"O", origem}}));
        QStringList texto;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList campos;
            // Six fields are joined, the last being the kind of taxation (CODIGO_TIPO_TRIBUTACAO).
            // "1:5101:150:12:18:1" thus reads as tax type 1, CFOP 5101, base 150, rate 12, tax 18,
            // kind 1. The comparison is on text, in which amounts carry no trailing zeros: 295.20
            // appears as 295.2.
            for (int c = 0; c < 6; ++c)
                campos << r.at(i, c).toString();
            texto << campos.join(QLatin1Char(':'));
        }
        return texto;
    }

    // GoogleTest constructs a new fixture object for each test, and this member with it. The tests
    // reuse keys such as note 1, so they rely on no rows being left over from another test.
    TestDb db;
};

} // namespace

// Checks that the tables, columns and sequences can be named in a statement, without looking at
// any data. A renamed or dropped column shows up here as a failed SELECT on its table instead of
// as an obscure error inside a procedure.
TEST(OutgoingInvoiceDatabase, CatalogueHoldsTheNoteItemCategoryAndOrderObjects)
{
    TestDb db;
    // A table with the columns that must exist in it, as the comma-separated list that goes
    // straight into a SELECT. Extra columns in the database do not fail the test; a column taken
    // out of the schema has to leave this list as well.
    struct Objeto
    {
        const char* nome;
        const char* colunas;
    };
    const Objeto objetos[] = {
        {"TARVO_MAT.NOTA_SAIDA",
         "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_LANCAMENTO, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_FORNECEDOR, CODIGO_EMPRESA, "
         "ESPECIE, SERIE, DATA_SAIDA, DATA_EMISSAO, TOTAL_PRODUTOS, VALOR_TOTAL, OBSERVACOES, DESCONTO, FRETE, "
         "DESPESAS_ACESSORIAS, OBSERVACOES_LIVROS_FISCAIS, OBSERVACOES_CORPO, OBSERVACOES_ADICIONAIS, "
         "QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, SITUACAO, PRORROGACAO_VENCIMENTO, SEQUENCIAL_ROMANEIO, "
         "TIPO_FRETE, SEQUENCIAL_TIPO_TRANSFERENCIA, NUMERO_LIVROS, CODIGO_EMPRESA_ORIGEM, SEQUENCIAL_DISPLAY, "
         "CODIGO_CLIENTE, DATA_CANCELAMENTO, USUARIO_CANCELAMENTO, SEQUENCIAL_TRANSPORTADORA, "
         "SEQUENCIAL_CATEGORIA_PEDIDO, PESO_BRUTO, PESO_LIQUIDO, ORIGEM, PLACA_VEICULO, UF_PLACA, "
         "ID_PROPRIEDADE_RURAL, NOTA_MANUAL, VALOR_IPI, ALIQUOTA_FRETE, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_CONDICAO_PAGAMENTO, SELO_FISCAL, UF, NUMERO_COMPLEMENTO, CODIGO_INDICE, "
         "ID_NOTA_FISCAL_REFERENCIA, SEQUENCIAL_PDV, NUMERO_CUPOM_FISCAL, DATA_EMISSAO_CUPOM_FISCAL, CHAVE_ACESSO_NFE, "
         "CODIGO_ATIVIDADE_SERVICO, ID_PESAGEM, FINALIDADE_EMISSAO, DESCONTO_VALOR, SEQUENCIAL_PORTO, ID_NOTA_FISCAL, "
         "ID_CUPOM, VALOR_ICMS_ST, SEQUENCIAL_PONTO_VENDA"},
        {"TARVO_MAT.ITEM_NOTA_SERVICO",
         "SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, TIPO, CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, "
         "CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_NCM, CODIGO_ALMOXARIFADO, UF_CONSUMO, "
         "NUMERO_DRAWNBACK, CODIGO_PRODUTO_ANP, DESCRICAO_PRODUTO_ANP, PERCENTUAL_INDICE_MISTURA, PERCENTUAL_DESTINO, "
         "QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_UNITARIO_PAUTA, VALOR_TOTAL, DESCONTO_PERCENTUAL, DESCONTO_VALOR, "
         "DESPESAS_ACESSORIAS, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, REDUCAO_BASE_ICMS, "
         "MODALIDADE_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, ICMS_DIFERIDO, BASE_ICMS_MANUAL, "
         "IVA_INCISO, MODALIDADE_ICMS_ST, BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, REDUCAO_BASE_ICMS_ST, VALOR_ICMS_ST, "
         "BASE_ICMS_ST_MANUAL, OPERACAO_ST_DIEF, FORMATO_ICMS_ST_RETIDO, BASE_CALCULO_ICMS_ST_RETIDO, "
         "ALIQUOTA_ICMS_ST_RETIDO, ALIQUOTA_RED_ICMS_ST_RETIDO, VALOR_ICMS_ST_RETIDO, ALIQUOTA_DESONERACAO, "
         "VALOR_DESONERACAO, MOTIVO_DESONERACAO_ICMS, COD_AJUSTE_ICMS_DESONERADO, POSSUI_RESOLUCAO_ICMS_SEFAZ, "
         "ALIQUOTA_CREDITO_PRESUMIDO, ALIQUOTA_CREDITO_PRESUMIDO_MT, COD_AJUSTE_CREDITO_PRESUMIDO, "
         "ID_HISTORICO_CRED_PRESUMIDO, COD_AJUSTE_PRESUMIDO_APURACAO, ALIQUOTA_RETENCAO, QBCMONORETEN, ADREMICMSRETEN, "
         "VICMSMONORETEN, MOTREDADREM, VICMSMONOOP, VICMSMONODIF, QBCMONORET, ADREMICMSRET, VICMSMONORET, "
         "BASE_CALCULO_ICMS_UF_DESTINO, ALIQ_ICMS_INTERNA_UF_DESTINO, ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_ICMS_INTER, "
         "PERCENTUAL_ICMS_INTER_PART, VALOR_ICMS_INTER_UF_DESTINO, VALOR_ICMS_INTER_UF_REM, PERCENTUAL_COMBATE_POBREZA, "
         "VALOR_COMBATE_POBREZA, FORMA_CALCULO_DIFAL, SITUACAO_TRIBUTARIA_IPI, IPI, IPI_VALOR, BASE_CALCULO_IPI, "
         "ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_PIS, "
         "BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_PIS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE, "
         "BASE_PIS_MANUAL, BASE_COFINS_MANUAL, ID_NATUREZA_RECEITA_PIS_COFINS, ID_OBSERVACAO_PIS_COFINS, INSS, IRRF, "
         "ISS, BASE_CALCULO_ISS, VALOR_ISS, ID_BEM, ID_TIPO_BAIXA_BEM, OBSERVACAO_BAIXA_BEM, CODIGO_OBJETO_CUSTO_BEM, "
         "ID_LOCAL_BEM, RESPONSAVEL_BEM, OBSERVACAO_LOCAL_BEM, BASE_CREDITO_PRESUMIDO, VALOR_CREDITO_PRESUMIDO, "
         "VALOR_RETENCAO"},
        {"TARVO_MAT.NOTA_SAIDA_DIVERGENCIA", "SEQUENCIAL_NOTA_SAIDA, DESCRICAO, VALOR_A, VALOR_B"},
        {"TARVO_MAT.NOTA_SAIDA_DOCUMENTOS",
         "ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL_REFERENCIADA, CHAVE_ACESSO"},
        {"TARVO_MAT.NOTA_SAIDA_ORDEM_SERVICO",
         "ID_NOTA_SAIDA_ORDEM_SERVICO, SEQUENCIAL_NOTA_SAIDA, NUMERO_OS, NUMERO_CONTAINER, TIPO_CONTAINER"},
        {"TARVO_MAT.ITEM_NOTA_EXPORTACAO",
         "ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, "
         "CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE"},
        {"TARVO_MAT.ITEM_NOTA_SERVICO_BEM", "ID_ITEM_NOTA_SERVICO_BEM, SEQUENCIAL_ITEM_NOTA_SERVICO, ID_BEM"},
        {"TARVO_MAT.ESTOQUE", "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO"},
        {"TARVO_VEN.CATEGORIA_PEDIDO",
         "OPERACAO, SUB_OPERACAO, PERMITE_NOTA_AVULSA, PERMISSAO_EMPRESA, NOTA_COMPLEMENTO, NOTA_SERVICO_ELETRONICA, "
         "NFE_PRODUTOR_RURAL, NOTA_TRANSFERENCIA_ICMS, NFE_TRANSMITIDA_FORA_SISTEMA, GERA_DOC_SEM_VALIDADE_FISCAL, "
         "OBRIGATORIO_TITULO_RECEBER, CUPOM_FISCAL_REFERENCIADO, INFORMAR_REF_NFE, INFORMAR_OS_TERCEIRO, "
         "UTILIZA_SERIE_ESPECIFICA, SERIE_ESPECIFICA, ESPECIE_ESPECIFICA, LANCAR_ITEM_VALOR_TOTAL, CONTROLE_PATRIMONIAL, "
         "OPERACAO_CONTROLE_PATRIMONIAL, GERA_CONSISTENCIA_ENTRADA"},
        {"TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA", "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA"},
        {"TARVO_VEN.PARAMETROS",
         "UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, ESPECIE, SERIE, ESPECIE_NFSE, SERIE_NFSE, "
         "CONTROLA_NUMERACAO_NOTA, SERIE_NFE_SAI_PRODUTOR_RURAL, ESPECIE_NFE_SAI_PRODUTOR_RURAL, IMPRIME_FRETE_NOTA, "
         "UTILIZA_SELO_FISCAL, PERCENTUAL_BASE, VERSAO_XML_NFE, EXIBIR_PEDIDO_NOTA_AVULSA, TRAVAR_FAT_VALOR_DIVERGENTE, "
         "LAYOUT_INTEGRACAO, WEB_SERVICE_URL, INTEGRA_SAFE_TRACE, CODIGO_BAIXA_CANCELAMENTO_NOTA, "
         "CODIGO_INSTRUCAO_CANCELAMENTO"},
        {"TARVO_VEN.GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS"},
        {"TARVO_VEN.ITEM_GRUPO_ICMS",
         "SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, CST_SIMPLES_NACIONAL, CST_CONSUMIDOR_FINAL, "
         "POSSUI_EXCEC_SIMPLES_NACIONAL, ALIQUOTA, ALIQUOTA_SIMPLES_NACIONAL, ALIQUOTA_CONSUMIDOR_FINAL, REDUCAO, "
         "REDUCAO_SIMPLES_NACIONAL, REDUCAO_CONSUMIDOR_FINAL, ICMS_DIFERIDO, ICMS_DIFERIDO_SIMPLES_NACIONAL, "
         "ICMS_DIFERIDO_CONSUMIDOR_FINAL, IVA_INCISO, ALIQUOTA_CREDITO_PRESUMIDO_MT, ALIQUOTA_INTERNA_DEST_DIFAL, "
         "ALIQ_INT_REDUCAO_DEST_DIFAL, TIPO_FUNDO_POBREZA_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL, "
         "FORMA_DIFAL_CONSUMIDOR_FINAL, REDUCAO_SUBSTITUICAO, ICMS_INTERNO, POSSUI_EXCECAO_BASE_PIS_COFINS, "
         "DEDUZ_ICMS_BASE_PIS, DEDUZ_ICMS_BASE_COFINS, DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS, MOTREDADREM, "
         "ADREMICMSRETEN, ADREMICMSRET, ALIQUOTA_DESTINO, AGREGAR_IPI_ICMS"},
        {"TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL",
         "SEQUENCIAL_ITEM_GRUPO_ICMS, ID_GRUPO_ICMS_BENEFICIO_FISCAL, CODIGO_EMPRESA, BENEFICIO_FISCAL, UF, "
         "ALIQUOTA_CREDITO_PRESUMIDO, ALIQUOTA_RETENCAO, DECRETO, CODIGO_AJUSTE, ID_HISTORICO_ICMS, OBSERVACAO, "
         "GERAR_TITULO_PAGAR_RETENCAO, EMPRESA_LOCAL_RETENCAO, ESPECIE_RETENCAO, FORNECEDOR_RETENCAO, "
         "CONTA_CONTABIL_RETENCAO, OBJETO_CUSTO_RETENCAO, CODIGO_AJUSTE_APURACAO, ALIQUOTA_CUSTO_ICMS, "
         "POSSUI_RESOLUCAO_SEFAZ_33, ALIQUOTA_BENEFICIO_FISCAL, REDUCAO_BENEFICIO_FISCAL"},
        {"TARVO_VEN.ALIQUOTA_FUNDO_POBREZA", "UF, ID_CLASSIFICACAO_FISCAL, PERCENTUAL_FUNDO_POBREZA"},
        {"TARVO_VEN.ITEM_PEDIDO",
         "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, "
         "VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO, DESCONTO, DATA_VALIDADE, MODO_EMBARQUE, PRECO_CUSTO, EXPEDIDO, "
         "ROTULO, QUANTIDADE_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, "
         "PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO, TIPO_UNIDADE_MEDIDA"},
        {"TARVO_VEN.ITEM_PEDIDO_LOTE",
         "ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, DATA_PRODUCAO, "
         "QUANTIDADE, DISTRIBUIDO, ID_ITEM_SAIDA_PRODUTO"},
        {"TARVO_VEN.ROMANEIO",
         "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, STATUS_MONITORAMENTO, ID_VIAGEM_MONITORAMENTO, "
         "ID_ENTREGA_MONITORAMENTO, ID_INTEGRACAO_MONITORAMENTO, XML_ENVIO_MONITORAMENTO, XML_RETORNO_MONITORAMENTO, "
         "KM_FINAL"},
        {"TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE", "ID_CLASSIFICACAO_FISCAL, CODIGO_CLIENTE"},
        {"TARVO_FIS.CLASSIFICACAO_FISCAL_PC", "ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO"},
        {"TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA", "ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO"},
        {"TARVO_FIS.TRIBUTACAO_SAIDA",
         "SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
         "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACOES, ALIQUOTA_ICMS_CORRESP, ORIGEM"},
        {"TARVO_NFE.NOTA_FISCAL",
         "ID_NOTA_FISCAL, SITUACAO, EMITENTE, FORMA_EMISSAO, ID_MODELO_DOCUMENTO_EFD, USUARIO_CRIACAO, DATA_CRIACAO, "
         "SEQUENCIAL_NOTA, SERIE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ESPECIE, CATEGORIA, DATA_EMISSAO, "
         "VALOR_TOTAL, CHAVE_ACESSO"},
        {"TARVO_NFE.ITEM_NOTA",
         "ID_NOTA_FISCAL, CODIGO_PRODUTO, CFOP, CST_ICMS, ALIQUOTA_ICMS, MODALIDADE_ICMS, ALIQUOTA_REDUCAO, "
         "MODALIDADE_ICMS_ST, ALIQUOTA_ICMS_ST, ALIQUOTA_REDUCAO_ST, CST_IPI, ALIQUOTA_IPI, CST_PIS, ALIQUOTA_PIS, "
         "CST_COFINS, ALIQUOTA_COFINS, IVA_INCISO, ALIQ_ICMS_INTERNA_UF_DESTINO, PERCENTUAL_ICMS_INTER_PART, "
         "ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_ICMS_INTER, PERCENTUAL_COMBATE_POBREZA, ICMS_DIFERIDO"},
    };
    for (const Objeto& o : objetos) {
        SCOPED_TRACE(o.nome);
        // WHERE 1 = 0 returns no rows, so only the resolution of the names is tested and empty
        // tables pass. One unknown column fails the whole SELECT for its table; the trace gives
        // the table, not the column.
        EXPECT_NO_THROW(db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                    .arg(QLatin1String(o.colunas), QLatin1String(o.nome))));
    }
    for (const char* sequencia :
         {"TARVO_MAT.SQ_NOTA_SAIDA_DOCUMENTO", "TARVO_MAT.SQ_NOTA_SAIDA_ORDEM_SERVICO", "TARVO_MAT.SQ_ITEM_NOTA_EXPORTACAO",
          "TARVO_MAT.SQ_ITEM_NOTA_SERVICO_BEM", "TARVO_MAT.SQ_NOTA_SAIDA_DESCONTO", "TARVO_VEN.SQ_ITEM_PEDIDO"}) {
        SCOPED_TRACE(sequencia);
        // The first NEXTVAL must be 1, which shows both that the sequence exists and that nothing
        // has drawn from it. The check itself uses that value up, so it holds only once per
        // database.
        EXPECT_EQ(db.value(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequencia))).toInt(), 1);
    }
}

// Generation for a manual note groups its items by tax type, CFOP, rate and kind, marks the lines
// with origin 'A' and replaces only those when run again. Lines without an origin, as if typed by
// a user, must survive.
TEST_F(NotaAvulsa, GeneratedTaxLinesAreReplacedPerCfopAndTaxTypeAndTypedLinesStay)
{
    nota(1);
    item(1, 11, 5101, 100.00, 12);
    item(1, 12, 5101, 50.00, 12);
    item(1, 13, 6101, 80.00, 0);
    // Gives items 11 and 12 a PIS of 1.65 %, rounded per item: 100.00 gives 1.65 and 50.00 gives
    // 0.83, together the 2.48 of the expected PIS line. Item 13 gets no PIS, so no line of tax
    // type 3 may appear for CFOP 6101.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET BASE_CALCULO_PIS = VALOR_TOTAL, "
                           "ALIQUOTA_PERCENTUAL_PIS = 1.65, VALOR_PIS_NFE = ROUND(VALOR_TOTAL * 0.0165, 2) "
                           "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO IN (11, 12)"));
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA,
  CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO)
VALUES (900, 1, 6, 1, 5101, 150, 1.5, 2.25))"));

    // Items 11 and 12 share CFOP and rate and merge into one line: base 100 + 50 = 150, tax 12.00
    // + 6.00 = 18. Item 13 has rate 0 and no tax situation code, so its 80.00 goes to kind 2,
    // exempt.
    const QStringList esperadas{QStringLiteral("1:5101:150:12:18:1"), QStringLiteral("1:6101:80:0:0:2"),
                                QStringLiteral("3:5101:150:1.65:2.48:1")};
    // The second pass is the real check of replacement: if the old lines were kept, each expected
    // line would appear twice, and if the delete ignored the origin, the typed line would be gone.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        db.exec(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(1); END;"));
        EXPECT_EQ(linhas(1), esperadas);
        EXPECT_EQ(linhas(1, QStringLiteral("-")), QStringList{QStringLiteral("6:5101:150:1.5:2.25:1")});
    }

    // An item changed: the generated lines follow it (6101 now holds a taxed and an exempt item).
    db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_NATUREZA_OPERACAO = 6101 "
                           "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 12"));
    db.exec(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(1); END;"));
    // With item 12 moved, CFOP 5101 keeps only 100.00 with 12.00 of tax, and 6101 splits into
    // 50.00 taxed at 12 and 80.00 exempt. Only the first three lines are compared, which are those
    // of tax type 1; the PIS lines sort after them.
    EXPECT_EQ(linhas(1).mid(0, 3), (QStringList{QStringLiteral("1:5101:100:12:12:1"), QStringLiteral("1:6101:50:12:6:1"),
                                                QStringLiteral("1:6101:80:0:0:2")}));

    // An unknown note key must raise an error that names the key, not end quietly without writing
    // lines.
    EXPECT_TRUE(falha(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(77); END;"))
                    .contains(QStringLiteral("Nota de Saída 77 não encontrada")));
}

// The routine for return notes works differently from the one for manual notes: it deletes all
// lines of the note, typed ones included, and writes its own without an origin. Any code shared
// between the two has to keep this difference.
TEST_F(NotaAvulsa, ReturnNoteGenerationStillRewritesAllItsLinesByNatureAndRate)
{
    nota(2);
    item(2, 21, 5201, 100.00, 12);
    item(2, 22, 5201, 40.00, 7);
    // A line without an origin, like the typed line that the manual-note routine preserves. Here
    // it must disappear, which the comparison below shows because it lists exactly the lines with
    // no origin.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA,
  CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO) VALUES (901, 2, 6, 1, 1))"));
    db.exec(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_DEVOLUCAO_GADO(2); END;"));
    // The items share nature 5201 but differ in rate, so they stay on two lines: 40.00 at 7 gives
    // 2.8 and 100.00 at 12 gives 12. CFOP and kind are equal, so the lower rate sorts first.
    EXPECT_EQ(linhas(2, QStringLiteral("-")),
              (QStringList{QStringLiteral("1:5201:40:7:2.8:1"), QStringLiteral("1:5201:100:12:12:1")}));
}

// Discount and freight are shared out in proportion to the item totals, each share rounded to
// cents, and the last item takes what is left, so that the shares add up exactly to the amount on
// the note. Both procedures are run on the same amount and must give the same shares.
TEST_F(NotaAvulsa, ApportionmentsAddUpToTheCentAndTheLastItemTakesTheRest)
{
    // One apportionment: the item totals in key order, the amount to share, and the share expected
    // for the item at the same position. totais and partes must have the same length.
    struct Caso
    {
        const char* nome;
        QVector<double> totais;
        double valor;
        QVector<double> partes;
    };
    // In the first case 100.00 / 3 gives 33.33 twice and leaves 33.34. In the third, 0.02 / 3 is
    // about 0.0067, which rounds to 0.01 for the first two items and leaves 0.00 for the last. In
    // the fourth, half of 0.05 is 0.025, which rounds to 0.03 and leaves 0.02, the item without a
    // total being passed over.
    const Caso casos[] = {
        {"three equal items", {10, 10, 10}, 100.00, {33.33, 33.33, 33.34}},
        {"proportional to the totals", {300, 100}, 10.00, {7.50, 2.50}},
        {"rounding down on every share", {1, 1, 1}, 0.02, {0.01, 0.01, 0.00}},
        {"an item without total takes nothing", {50, 0, 50}, 0.05, {0.03, 0.00, 0.02}},
        {"nothing to share clears earlier shares", {40, 60}, 0.00, {0, 0}},
    };
    int chave = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so each gets its own note, starting at 101. The key also
        // serves as the note number, which must not repeat within a series, and item keys are
        // chave * 10 + i: note 101 has items 1010, 1011 and so on, in the order of totais.
        ++chave;
        nota(chave, chave);
        for (int i = 0; i < c.totais.size(); ++i)
            item(chave, chave * 10 + i, 5101, c.totais.at(i), 0);
        // Both share columns start at 9, a value that none of the cases expects. An item the
        // procedures failed to write would show it, which matters most where the expected share is
        // 0.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET VALOR_DESCONTO_RATEIO = 9, VALOR_FRETE = 9 "
                               "WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                binds({{"N", chave}}));
        // The discount to share comes from the rows of NOTA_SAIDA_DESCONTO, whereas the freight
        // comes from the FRETE column of the header. The same amount goes into both, so one list
        // of expected shares serves the two.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DESCONTO (SEQUENCIAL_NOTA_SAIDA, VALOR) VALUES (:N, :V)"),
                binds({{"N", chave}, {"V", c.valor}}));
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET FRETE = :V WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                binds({{"N", chave}, {"V", c.valor}}));
        db.exec(QStringLiteral("BEGIN TARVO_MAT.PKG_ITEM_NOTA_SERVICO.RATEIO_VALOR_DESCONTO(:N); "
                               "TARVO_MAT.PKG_ITEM_NOTA_SERVICO.RATEIO_VALOR_FRETE(:N); END;"),
                binds({{"N", chave}}));
        const db::Result r = db.exec(QStringLiteral("SELECT VALOR_DESCONTO_RATEIO, VALOR_FRETE FROM TARVO_MAT.ITEM_NOTA_SERVICO "
                                                    "WHERE SEQUENCIAL_NOTA_SAIDA = :N ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO"),
                                     binds({{"N", chave}}));
        // A fatal assertion, because the loop below indexes partes by row and would run past its
        // end if the query returned more rows than expected.
        ASSERT_EQ(r.rowCount(), c.partes.size());
        for (int i = 0; i < r.rowCount(); ++i) {
            EXPECT_DOUBLE_EQ(r.at(i, 0).toDouble(), c.partes.at(i)) << "item " << i;
            EXPECT_DOUBLE_EQ(r.at(i, 1).toDouble(), c.partes.at(i)) << "item " << i;
        }
        // Checks the sum in the database as well, since this is the rule the remainder exists for:
        // rounding each share alone would give 99.99 for three equal parts of 100.00.
        EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT SUM(VALOR_DESCONTO_RATEIO) FROM TARVO_MAT.ITEM_NOTA_SERVICO "
                                                 "WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                                  binds({{"N", chave}}))
                             .toDouble(),
                         c.valor);
    }
}

// Lines with different rates or kinds must not be merged, even for the same CFOP: a merged line
// would carry a base and a tax that no single rate connects. The lines' tax must also equal the
// sum of the tax on the items.
TEST_F(NotaAvulsa, TaxLinesKeepOneRateAndKindALineAndAddUpToTheItems)
{
    nota(1);
    item(1, 11, 5101, 2460.00, 12);
    item(1, 12, 5101, 1000.00, 18);
    item(1, 13, 5101, 500.00, 0);
    db.exec(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(1); END;"));
    // Three items of one CFOP give three lines: 2460.00 at 12 is 295.20, 1000.00 at 18 is 180.00,
    // and 500.00 without tax is exempt. Kind sorts before rate, which puts the exempt line last
    // although its rate is the lowest.
    EXPECT_EQ(linhas(1),
              (QStringList{QStringLiteral("1:5101:2460:12:295.2:1"), QStringLiteral("1:5101:1000:18:180:1"),
                           QStringLiteral("1:5101:500:0:0:2")}));
    const db::Result r = db.exec(QStringLiteral(R"(SELECT BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO
  FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1 AND CODIGO_TIPO_IMPOSTO = 1)"));
    // Base times rate must give the line's tax to within half a cent. A single line for 3960.00 at
    // either rate would fail this, because its tax of 475.20 matches neither 12 nor 18 per cent of
    // the base.
    for (int i = 0; i < r.rowCount(); ++i)
        EXPECT_NEAR(r.at(i, 0).toDouble() * r.at(i, 1).toDouble() / 100, r.at(i, 2).toDouble(), 0.005)
            << "line " << i;
    // The tax on the lines and the tax on the items must both come to 475.20. The sums are
    // compared as text, so a difference of any size fails.
    EXPECT_EQ(db.value(QStringLiteral("SELECT SUM(IMPOSTO_DEBITADO) FROM TARVO_FIS.TRIBUTACAO_SAIDA "
                                      "WHERE SEQUENCIAL_NOTA_SAIDA = 1 AND CODIGO_TIPO_IMPOSTO = 1"))
                  .toString(),
              db.value(QStringLiteral("SELECT SUM(VALOR_ICMS_NFE) FROM TARVO_MAT.ITEM_NOTA_SERVICO "
                                      "WHERE SEQUENCIAL_NOTA_SAIDA = 1"))
                  .toString());
    // An untaxed item goes by its CST's kind: "other" (3) here, exempt without one.
    item(1, 14, 5101, 300.00, 0);
    // The kind of an untaxed item is looked up through its tax situation code, so the code has to
    // exist in this table with kind 3 before the item refers to it.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                           "CODIGO_TIPO_TRIBUTACAO) VALUES ('090', 'Outras', 3)"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_SITUACAO_TRIBUTARIA = '090' "
                           "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 14"));
    db.exec(QStringLiteral("BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(1); END;"));
    // The two taxed lines are skipped. Items 13 and 14 have the same CFOP and a zero rate, but
    // kinds 2 and 3 keep their 500.00 and 300.00 on separate lines.
    EXPECT_EQ(linhas(1).mid(2), (QStringList{QStringLiteral("1:5101:500:0:0:2"), QStringLiteral("1:5101:300:0:0:3")}));
}

// Validation compares the header's product total with the items before discount, while the item
// rows store the total after discount. How the gross is found depends on the unit: quantity times
// price for units, stored total plus discount for kilos.
TEST_F(NotaAvulsa, TheProductTotalIsComparedWithTheItemsGrossValue)
{
    // 10 % off 2,460.00 on an ordinary note: the item holds its net, the header the gross.
    nota(4);
    // item() also sets the header's totals to the net 2214.00. Each case below overwrites
    // TOTAL_PRODUTOS, while VALOR_TOTAL stays at the net.
    item(4, 41, 5101, 2214.00, 12);
    const QString validar = QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_SAIDA.VALIDAR_NOTA_AVULSA(4); END;");
    const QString divergencias = QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA "
                                                "WHERE SEQUENCIAL_NOTA_SAIDA = 4");
    // One combination of item values and header product total, with the number of divergence rows
    // that validation should leave. The gross is 2460.00 in each case: 10 x 246 for units, 2214 +
    // 246 for kilos. A header of 2460 therefore agrees and one of 2214 gives one row.
    const struct
    {
        const char* caso;
        const char* unidade;
        double quantidade, peso, preco, desconto, produtos;
        int divergentes;
    } casos[] = {
        {"units: quantity x price", "UN", 10, 0, 246, 246, 2460, 0},
        {"units: the net is not the product total", "UN", 10, 0, 246, 246, 2214, 1},
        {"kilos: the item total plus its discount", "KG", 1, 98.4, 25, 246, 2460, 0},
        {"kilos: the net alone differs", "KG", 1, 98.4, 25, 246, 2214, 1},
    };
    // The cases reuse one note and alternate between no divergence and one, so they also depend on
    // validation deleting the rows of the run before. If rows piled up, the third case would count
    // 1 instead of 0.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_UNIDADE_MEDIDA = :U, QUANTIDADE = :Q, "
                "PESO = :P, VALOR_UNITARIO = :V, DESCONTO_VALOR = :D, VALOR_TOTAL = 2214 "
                "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 41"),
            binds({{"U", c.unidade}, {"Q", c.quantidade}, {"P", c.peso}, {"V", c.preco}, {"D", c.desconto}}));
        db.exec(QStringLiteral(
                    "UPDATE TARVO_MAT.NOTA_SAIDA SET TOTAL_PRODUTOS = :T WHERE SEQUENCIAL_NOTA_SAIDA = 4"),
                binds({{"T", c.produtos}}));
        db.exec(validar);
        EXPECT_EQ(db.value(divergencias).toInt(), c.divergentes);
    }
}

// Each validation run replaces the note's divergence rows: running it again adds no duplicates,
// and a problem that has been solved leaves no row behind. The note starts with two problems,
// loses both and then gets two others.
TEST_F(NotaAvulsa, ValidationReplacesTheDivergenceRows)
{
    nota(3);
    item(3, 31, 5101, 100.00, 12);
    // The item without a nature of operation is the first problem. It still counts in the note's
    // total, which becomes 120.00 against a single title of 100.00, the second problem.
    item(3, 32, QVariant(), 20.00, 0);
    titulo(301, 3, 100.00);
    const QString validar = QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_SAIDA.VALIDAR_NOTA_AVULSA(3); END;");
    // Reads the rows as "description|A|B" sorted by description, so the expected lists have to be
    // in alphabetical order. A null value disappears in the concatenation, which is why a row with
    // only one value ends in a bare bar.
    auto divergencias = [&] {
        const db::Result r = db.exec(QStringLiteral("SELECT DESCRICAO || '|' || VALOR_A || '|' || VALOR_B FROM "
                                                    "TARVO_MAT.NOTA_SAIDA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_SAIDA = 3 "
                                                    "ORDER BY DESCRICAO"));
        QStringList texto;
        for (int i = 0; i < r.rowCount(); ++i)
            texto << r.at(i, 0).toString();
        return texto;
    };
    const QStringList esperadas{QStringLiteral("Item sem Natureza de Operação|Item|"),
                                QStringLiteral("Total dos títulos difere do total da nota|120.00|100.00")};
    // Run twice before comparing, so that a run that only added rows would give four instead of
    // two.
    db.exec(validar);
    db.exec(validar);
    EXPECT_EQ(divergencias(), esperadas);

    // Giving the item a CFOP and raising the title to 120.00 removes both causes, and the next run
    // must leave no rows at all.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_NATUREZA_OPERACAO = 5101 "
                           "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 32"));
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 120 WHERE SEQUENCIAL_TITULO_RECEBER = 301"));
    db.exec(validar);
    EXPECT_TRUE(divergencias().isEmpty());

    // The product total is now one cent below the 120.00 of the items, which must already be
    // reported: no tolerance of a cent is allowed. VALOR_TOTAL stays at 120.00, so the titles
    // still agree and add no third row.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET TOTAL_PRODUTOS = 119.99, CODIGO_CLIENTE = NULL "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 3"));
    db.exec(validar);
    EXPECT_EQ(divergencias(), (QStringList{QStringLiteral("Nota sem destinatário||"),
                                           QStringLiteral("Total dos produtos difere da soma dos itens|119.99|120.00")}));
}

// The next number is the highest one in use plus one, within the series and species that the
// arguments or the company's parameters select. Numbers used by notes of other series must not
// influence it when a series applies.
TEST_F(NotaAvulsa, NumbersFollowTheKindSeriesAndSpecies)
{
    // Company 10 has its own series for rural-producer and service notes, which the kinds 'NSP'
    // and 'NFS' fall back on when no series is passed. Company 11 gets no parameters on purpose.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE_NFE_SAI_PRODUTOR_RURAL,
  ESPECIE_NFE_SAI_PRODUTOR_RURAL, SERIE_NFSE, ESPECIE_NFSE) VALUES (10, '920', 'NFe', 'A', 'NFSe'))"));
    nota(1, 41, QStringLiteral("1"));
    nota(2, 7, QStringLiteral("920"));
    nota(3, 12, QStringLiteral("A"));
    // nota() always inserts species 'NFe', so the service note is changed afterwards to match the
    // species set in the parameters.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET ESPECIE = 'NFSe' WHERE SEQUENCIAL_NOTA_SAIDA = 3"));
    // An entry note with number 55, higher than any outgoing one. It decides the result both for
    // the calls without a series, 55 + 1 = 56, and for series '2', where it is the only note.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,
  ESPECIE, SERIE, ORIGEM) VALUES (1, 10, 55, 'NFe', '2', 'F'))"));
    // chamada is the argument list as SQL text, placed directly in the call, so that cases can
    // leave out trailing arguments and exercise the function's defaults.
    struct Caso
    {
        const char* chamada;
        int numero;
    };
    const Caso casos[] = {
        {"10", 56},                        // every series, entry notes too
        {"10, 'NE'", 56},
        {"10, 'NS'", 56},
        {"10, 'NSP'", 8},                  // the company's rural-producer series
        {"10, 'NFS'", 13},                 // the company's service series and species
        {"10, 'NS', '1', 'NFe'", 42},
        {"10, 'NS', '2', 'NFe'", 56},      // an entry note of the series counts
        {"10, 'NS', '1', 'NFSe'", 1},      // another species starts at one
        {"10, 'NS', '9', NULL", 1},
        {"11, 'NSP'", 1},                  // a company without parameters
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chamada);
        EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(%1) FROM DUAL").arg(QLatin1String(c.chamada)))
                      .toInt(),
                  c.numero);
    }
    // A manual number is the company's once per species and series.
    EXPECT_FALSE(falha(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,
  NOTA_SAIDA, ESPECIE, SERIE, ORIGEM) VALUES (9, 10, 41, 'NFe', '1', 'M'))"))
                     .isEmpty());
    // The same number is accepted for a note inserted with status 'C': a cancelled note does not
    // hold on to its number. Key 9 can be used again because the insert before it was refused.
    EXPECT_TRUE(falha(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,
  NOTA_SAIDA, ESPECIE, SERIE, ORIGEM, SITUACAO) VALUES (9, 10, 41, 'NFe', '1', 'M', 'C'))"))
                    .isEmpty());
}

// Titles are generated from the payment condition: one per instalment, due the given number of
// days after issue, numbered "note/instalment" and linked to the note. Generating again must
// replace them, not add to them.
TEST_F(NotaAvulsa, TitlesFollowTheConditionsInstalmentsAndAreLinked)
{
    nota(5, 17);
    // A total of 100.01 cannot be halved in cents, so the split shows where the odd cent goes:
    // 50.00 on the first title and 50.01 on the last.
    item(5, 51, 5101, 100.01, 0);
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO,
  CODIGO_CONDICAO_PAGAMENTO) VALUES (1, '3060'))"));
    // The 60-day instalment is inserted before the 30-day one, so the expected order of the titles
    // can only come from sorting by days, not from the order of insertion.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) "
                           "VALUES (1, 60)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, QUANTIDADE_DIAS) "
                           "VALUES (1, 30)"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1, ID_ESPECIE_COBRANCA = 3 "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 5"));
    const QString gerar = QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_SAIDA.GERAR_TITULO_NOTA_SAIDA_AVULSA(5); END;");
    db.exec(gerar);
    // The second run must leave two titles, not four, each with one link row to the note. The
    // query below counts those links per title.
    db.exec(gerar);
    const db::Result r = db.exec(QStringLiteral(R"(SELECT T.NUMERO_TITULO, T.VALOR, TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY'),
       T.CODIGO_CLIENTE, T.ID_ESPECIE_COBRANCA, (SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
        WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_NOTA_SAIDA = 5)
  FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = 5 ORDER BY T.PARCELA)"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, 0).toString(), QStringLiteral("17/1"));
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 50.00);
    // Thirty days after the issue date of 10/03/2026. The second title falls due 60 days after the
    // same date, on 09/05/2026, not a month after the first one.
    EXPECT_EQ(r.at(0, 2).toString(), QStringLiteral("09/04/2026"));
    EXPECT_EQ(r.at(1, 0).toString(), QStringLiteral("17/2"));
    EXPECT_DOUBLE_EQ(r.at(1, 1).toDouble(), 50.01);
    EXPECT_EQ(r.at(1, 2).toString(), QStringLiteral("09/05/2026"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.at(i, 3).toInt(), 20);
        EXPECT_EQ(r.at(i, 4).toInt(), 3);
        EXPECT_EQ(r.at(i, 5).toInt(), 1);
    }
}

// A title that has been written off blocks whatever would delete or cancel it, from whichever side
// it is started. The refusal must name the title and its write-off date and leave everything as it
// was; once the write-off is removed, the same cancellation goes through.
TEST_F(NotaAvulsa, WrittenOffTitleRefusesTheNotesCancellationAndNewTitles)
{
    nota(6, 23);
    item(6, 61, 5101, 200.00, 0);
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1))"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1, ID_NOTA_FISCAL = 600 "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 6"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (600, 'A')"));
    // Only title 601 is written off. The open title 602 is there to show partial work: a procedure
    // that deleted it before reaching 601 would change the count checked below.
    titulo(601, 6, 100.00, QDate(2026, 4, 2));
    titulo(602, 6, 100.00);

    // The four ways that lead to the written-off title. They run one after the other on the same
    // rows, so each relies on the refusals before it having changed nothing.
    const struct
    {
        const char* nome;
        const char* bloco;
    } acoes[] = {
        {"cancelling the note", "BEGIN TARVO_MAT.PKG_NOTA_SAIDA.CANCELA_NOTA_SAIDA_AVULSA(6); END;"},
        {"generating its titles again", "BEGIN TARVO_MAT.PKG_NOTA_SAIDA.GERAR_TITULO_NOTA_SAIDA_AVULSA(6); END;"},
        {"cancelling its NF-e", "BEGIN TARVO_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(600, 0, 'x', NULL, NULL, NULL, NULL); END;"},
        {"cancelling the title", "BEGIN TARVO_NFE.PKG_NOTA_FISCAL.GERA_CANCELAMENTO_TITULO(601, 10, 100, 100); END;"},
    };
    for (const auto& a : acoes) {
        SCOPED_TRACE(a.nome);
        const QString erro = falha(QLatin1String(a.bloco));
        EXPECT_TRUE(erro.contains(QStringLiteral("T-601"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("02/04/2026"))) << erro.toStdString();
        // After each refusal both titles must still exist, the NF-e must keep status 'A' and the
        // note must have no cancellation date. The message alone would not show that changes made
        // before the error were undone.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 6"))
                      .toInt(),
                  2);
        EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 600"))
                      .toString(),
                  QStringLiteral("A"));
        EXPECT_TRUE(db.value(QStringLiteral("SELECT DATA_CANCELAMENTO FROM TARVO_MAT.NOTA_SAIDA WHERE "
                                            "SEQUENCIAL_NOTA_SAIDA = 6"))
                        .isNull());
    }

    // Without the write-off the cancellation goes through: the title without instructions goes, the
    // one with an instruction is left to the title cancellation, and the NF-e is cancelled.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL"));
    // A collection instruction on title 601 makes the two titles differ: cancelling the note
    // deletes 602, which has none, and keeps 601 for the separate title cancellation further down.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,
  SEQUENCIAL_TITULO_RECEBER) VALUES (1, 9, 601))"));
    db.session().StartTransaction();
    db.exec(QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_SAIDA.CANCELA_NOTA_SAIDA_AVULSA(6); END;"));
    // The procedure must leave the caller's transaction open. A commit inside it would take away
    // the caller's chance to roll back the cancellation together with its own work.
    EXPECT_TRUE(db.session().InTransaction());
    db.session().Commit();
    const db::Result restantes = db.exec(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.TITULO_RECEBER "
                                                        "WHERE SEQUENCIAL_NOTA_SAIDA = 6"));
    ASSERT_EQ(restantes.rowCount(), 1);
    EXPECT_EQ(restantes.at(0, 0).toInt(), 601);
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 600")).toString(),
              QStringLiteral("C"));
    EXPECT_FALSE(db.value(QStringLiteral("SELECT DATA_CANCELAMENTO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6"))
                     .isNull());
    // The call that was refused above now works, as the title no longer has a write-off date. It
    // does not delete the title but closes it: status 'C', 100 received and a write-off date set.
    db.exec(QStringLiteral("BEGIN TARVO_NFE.PKG_NOTA_FISCAL.GERA_CANCELAMENTO_TITULO(601, 10, 100, 100); END;"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO || '/' || VALOR_RECEBIDO || '/' || NVL2(DATA_BAIXA, 'B', '-') FROM "
                                      "TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 601"))
                  .toString(),
              QStringLiteral("C/100/B"));
    // A second cancellation must be refused with its own message, not repeated quietly on a note
    // that already has a cancellation date.
    EXPECT_TRUE(falha(QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_SAIDA.CANCELA_NOTA_SAIDA_AVULSA(6); END;"))
                    .contains(QStringLiteral("já está cancelada")));
}

// Covers three smaller routines in turn: whether a note is printed on paper, how much of a
// remittance note can still be exported, and how an asset is restored. Note 7 from the first part
// is used again in the second.
TEST_F(NotaAvulsa, PaperPrintingExportBalanceAndAssetReturn)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (10, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, "
                           "GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (2, 1)"));
    nota(7, 1);
    nota(8, 2);
    nota(9, 3);
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_MANUAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 8"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_NOTA_SAIDA = 9"));
    // The company issues NF-e, so the ordinary note 7 is not printed on paper. Note 8 is because
    // it is marked as manual, and note 9 because its category produces a document without fiscal
    // validity. Note 99 does not exist and must give 0, not an error.
    for (const auto& [chave, papel] : {std::pair{7, 0}, std::pair{8, 1}, std::pair{9, 1}, std::pair{99, 0}}) {
        SCOPED_TRACE(chave);
        EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.PKG_NOTA_SAIDA.IMPRIME_NOTA_AVULSA_PAPEL(:N) FROM DUAL"),
                           binds({{"N", chave}}))
                      .toInt(),
                  papel);
    }

    // Remittance note 7 holds 100 of the material; two links export 30 and 50 of it.
    item(7, 71, 5101, 1000, 0);
    // item() always stores quantity 1 and no material, so both are set here before the balance can
    // be calculated.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET QUANTIDADE = 100, CODIGO_MATERIAL = 'M1' "
                           "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 71"));
    for (const auto& [link, qtd] : {std::pair{1, 30.0}, std::pair{2, 50.0}})
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO,
  SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (:L, 999, 7, 'M1', :Q))"),
                binds({{"L", link}, {"Q", qtd}}));
    // The last argument is a link to leave out of the sum, so that a link being edited does not
    // count against itself. With 0 nothing is left out: 100 - 30 - 50 = 20. Without link 1 the
    // balance is 100 - 50 = 50, and without link 2 it is 100 - 30 = 70.
    for (const auto& [link, saldo] : {std::pair{0, 20.0}, std::pair{1, 50.0}, std::pair{2, 70.0}}) {
        SCOPED_TRACE(link);
        EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.PKG_NOTA_SAIDA.SALDO_PRODUTO_NS_EXP_LOTE(7, 'M1', :L) "
                                                 "FROM DUAL"),
                                  binds({{"L", link}}))
                             .toDouble(),
                         saldo);
    }

    // A cancellation puts a written-off asset back where it was.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.BEM (ID_BEM, SITUACAO, ID_LOCAL, DATA_BAIXA) "
                           "VALUES (1, 'B', NULL, TO_DATE('01/03/2026', 'DD/MM/YYYY'))"));
    // The arguments are positional. The checks below show where they end up: 44 as cost object, 5
    // as location, then the person responsible, status 'A' and the note on the location. The
    // write-off date must be cleared too, or the asset would be active and written off at once.
    db.exec(QStringLiteral("BEGIN TARVO_MAT.PKG_ITEM_NOTA_SERVICO.ATUALIZA_BEM(7, 1, NULL, '', 44, 5, 'Ana', NULL, '', "
                           "'A', 'Galpão'); END;"));
    const db::Result bem = db.exec(QStringLiteral("SELECT SITUACAO, ID_LOCAL, CODIGO_OBJETO_CUSTO, RESPONSAVEL, "
                                                  "OBSERVACAO_LOCAL, DATA_BAIXA FROM TARVO_FIS.BEM WHERE ID_BEM = 1"));
    EXPECT_EQ(bem.at(0, 0).toString(), QStringLiteral("A"));
    EXPECT_EQ(bem.at(0, 1).toInt(), 5);
    EXPECT_EQ(bem.at(0, 2).toInt(), 44);
    EXPECT_EQ(bem.at(0, 3).toString(), QStringLiteral("Ana"));
    EXPECT_EQ(bem.at(0, 4).toString(), QStringLiteral("Galpão"));
    EXPECT_TRUE(bem.at(0, 5).isNull());
}

// The procedure that turns a status letter into screen text must know the two codes checked here,
// and must supply a colour with each.
TEST(OutgoingInvoiceDatabase, ManualNoteLegendHasTheDivergentAndInIssueCodes)
{
    TestDb db;
    for (const auto& [letra, texto] : {std::pair{"I", "* Divergentes"}, std::pair{"E", "* Em Emissão"}}) {
        // situacao goes in as the letter and comes back as the description in the same bind, so
        // each pass needs new binds. The call goes through the session directly because the output
        // values are read from them afterwards.
        db::Binds b;
        b.set(QStringLiteral("situacao"), QString::fromLatin1(letra));
        b.set(QStringLiteral("cor_label"), QVariant());
        db.session().Execute(QStringLiteral("BEGIN TARVO_NFE.DESCRICAO_SITUACAO_TELAS(:situacao, :cor_label); END;"), b);
        // The expected text contains an accented letter and is decoded as UTF-8; reading it as
        // Latin-1 would turn that letter into two characters.
        EXPECT_EQ(b.value(QStringLiteral("situacao")).toString(), QString::fromUtf8(texto));
        EXPECT_FALSE(b.value(QStringLiteral("cor_label")).toString().isEmpty());
    }
}

// Checks that the demo data covers the states of a manual note and that its notes are complete
// enough to work with. In the shipping list check the inner joins drop a note without an order,
// item or box, and DISTINCT counts a note once however many boxes it has.
TEST(OutgoingInvoiceDatabase, DemoHoldsManualNotesInEveryStateWithItemsTaxLinesAndTitles)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    // The state is the stored status or, where that is null, 'D' if the note has divergence rows
    // and 'P' if not. MIN over the counts makes one note without items, tax lines or titles enough
    // to fail its whole state. Notes whose category allows no title count as having one, so that
    // they do not pull the minimum to zero.
    const db::Result r = db.exec(QStringLiteral(R"(SELECT N.SITUACAO_NOTA, COUNT(*),
       MIN((SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO I WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)),
       MIN((SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA T WHERE T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)),
       MIN(CASE WHEN N.SEM_TITULO = 2 THEN 1
                ELSE (SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                       WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) END)
  FROM (SELECT S.*, NVL(S.SITUACAO, CASE WHEN EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA D
                                                       WHERE D.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA)
                                         THEN 'D' ELSE 'P' END) SITUACAO_NOTA,
               -- 2: the category allows no receivable title (the price complement)
               (SELECT NVL(C.OBRIGATORIO_TITULO_RECEBER, 0) FROM TARVO_VEN.CATEGORIA_PEDIDO C
                 WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = S.SEQUENCIAL_CATEGORIA_PEDIDO) SEM_TITULO
          FROM TARVO_MAT.NOTA_SAIDA S WHERE S.ORIGEM = 'M' AND S.CODIGO_EMPRESA = 2) N
 GROUP BY N.SITUACAO_NOTA ORDER BY N.SITUACAO_NOTA)"));
    QStringList estados;
    for (int i = 0; i < r.rowCount(); ++i) {
        estados << r.at(i, 0).toString();
        SCOPED_TRACE(r.at(i, 0).toString().toStdString());
        EXPECT_GT(r.at(i, 2).toInt(), 0);
        EXPECT_GT(r.at(i, 3).toInt(), 0);
        EXPECT_GT(r.at(i, 4).toInt(), 0);
    }
    // The states are sorted by the query, and the list is exact: a state without demo notes fails,
    // and so does an additional one.
    EXPECT_EQ(estados, (QStringList{"C", "D", "G", "I", "P", "R"}));

    // The branch issues NF-e in homologation, the service company none; company 1's numbers are untouched.
    EXPECT_EQ(db.value(QStringLiteral("SELECT UTILIZA_NFE || '/' || IDENTIFICACAO_AMBIENTE_NFE FROM TARVO_VEN.PARAMETROS "
                                      "WHERE CODIGO_EMPRESA = 2"))
                  .toString(),
              QStringLiteral("1/2"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT UTILIZA_NFE FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3")).toInt(), 0);
    // Manual demo notes must stay out of company 1, where they would take numbers from its
    // sequence of notes.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = 1 AND ORIGEM = 'M'"))
                  .toInt(),
              0);
    // A shipping list with its invoiced notes, orders, items and boxes.
    EXPECT_EQ(db.value(QStringLiteral(R"(SELECT COUNT(DISTINCT N.SEQUENCIAL_NOTA_SAIDA) FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
 WHERE N.SEQUENCIAL_ROMANEIO = 7301 AND N.SITUACAO = 'I')"))
                  .toInt(),
              2);
    // Every category the windows tell apart is there.
    EXPECT_EQ(db.value(QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE PERMITE_NOTA_AVULSA = 1 AND
  (NOTA_COMPLEMENTO = 1 OR NOTA_SERVICO_ELETRONICA = 1 OR NFE_PRODUTOR_RURAL = 1 OR SUB_OPERACAO = 'EXP'
   OR CONTROLE_PATRIMONIAL = 1 OR NFE_TRANSMITIDA_FORA_SISTEMA = 1))"))
                  .toInt(),
              6);
}
