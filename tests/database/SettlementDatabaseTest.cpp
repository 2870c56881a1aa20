/*
 * Checks the settlement side of the embedded database by running SQL and package calls and reading
 * back what they changed. The first three tests need just an empty TestDb; the others use the
 * SettlementDemo fixture, which loads the demo data first. In that data a settlement and its entry
 * invoice share a key, such as 403, and a payment line leads to a payable title, the title to the
 * invoice and the invoice to its NF-e record. Much of what is asserted is done by the database in
 * answer to a plain insert, update or delete, so the order of statements within a test is part of
 * what it checks.
 */
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds the named bind values for exec and value from a braced list, with names written without
// the colon. The map holds one value per name, so a name given twice keeps the later value.
QVariantMap binds(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

// The message a statement fails with; empty when it succeeds.
QString falha(TestDb& db, const QString& sql, const QVariantMap& values = {})
{
    try {
        // DatabaseError is the one exception turned into text here. Another type passes through
        // the helper and fails the calling test, so an empty result stands for a statement that
        // ran.
        db.exec(sql, values);
    } catch (const platform::DatabaseError& e) {
        return e.message();
    }
    return QString();
}

// Reads one value as a double. A null converts to 0, so a check against 0.0 through this helper
// accepts a null as well as a stored zero; use value with isNull where the two must be told apart.
double numero(TestDb& db, const QString& sql, const QVariantMap& values = {})
{
    return db.value(sql, values).toDouble();
}

// Googletest builds a new fixture object for each test, so a test can change rows without
// restoring them. The db member is constructed before SetUp runs, which is why LoadDemo can
// already use its session.
class SettlementDemo : public ::testing::Test
{
protected:
    void SetUp() override { database::LoadDemo(db.session()); }
    TestDb db;
};

} // namespace

// Proves that names resolve, not that data is right: the tables may be empty, and column types are
// not looked at. To cover a further object, add its name and columns to the list.
TEST(SettlementDatabase, CatalogueHoldsTheSettlementAndEntryInvoiceObjects)
{
    TestDb db;
    // The columns are one comma-separated text because it is pasted as it stands into the SELECT
    // list below.
    struct Objeto
    {
        const char* nome;
        const char* colunas;
    };
    // An entry holds the columns that must exist, and further columns in the table do not disturb
    // the check. A name dropped from the schema but still listed here fails the test under that
    // table's trace.
    const Objeto objetos[] = {
        {"TARVO_PEC.ACERTO",
         "ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, USUARIO, ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, ENCERRADO, "
         "CANCELADO, "
         "ACERTO_PESSOA_JURIDICA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_COMPLEMENTO, "
         "SEQ_NOTA_ENTRADA_DEVOLUCAO, "
         "SEQ_NOTA_SAIDA_DEVOLUCAO, NOTA_FISCAL_PRODUTOR, ID_NOTA_FISCAL_PRODUTOR, NOTA_ENTRADA, "
         "ESPECIE_NOTA_ENTRADA, "
         "SERIE_NOTA_ENTRADA, NOTA_ENTRADA_COMPLEMENTO, ESPECIE_NOTA_COMPLEMENTO, SERIE_NOTA_COMPLEMENTO, "
         "VALOR_TOTAL_NOTA_COMPLEMENTO, VALOR_BRUTO, ICMS_ORIGEM, ICMS_ORIGEM_FRETE, ALIQUOTA_FUNRURAL, "
         "VALOR_FUNRURAL, "
         "VALOR_ADIANTAMENTO, ADIANTAMENTO_COMPRA, VALOR_DESPESAS, VALOR_LIQUIDO, VALOR_INCENTIVO, "
         "VALOR_BONUS_FIDELIDADE, "
         "VALOR_BONUS_QUALIDADE, BONUS_FIDELIDADE, BONUS_QUALIDADE, ALIQUOTA_FUNDEPEC, VALOR_FUNDEPEC, "
         "ALIQUOTA_FUNDEINFRA, "
         "VALOR_FUNDEINFRA, VALOR_FUNDESA, DATA_ICMS, CIDADE_ICMS, ESPECIE_ICMS, SERIE_ICMS, DOCUMENTO_ICMS, "
         "SEQUENCIAL_CATEGORIA_ENTRADA, DEVOLUCAO_FINANCEIRA, SUBTOTALIZA"},
        {"TARVO_PEC.ACERTO_LOTE", "ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE"},
        {"TARVO_PEC.ACERTO_FORMA_PAGAMENTO", "ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, "
                                             "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, "
                                             "DATA, PERCENTAGEM, VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO, "
                                             "VALOR_ADIANTAMENTO, VALOR_OCORRENCIA, "
                                             "VALOR_ABATIMENTO_DEV, SEQUENCIAL_TITULO_PAGAR, "
                                             "ID_HISTORICO_OCORRENCIA_DEV, NOTA_OCORRENCIA_COMPLEMENTO"},
        {"TARVO_PEC.ACERTO_NOTA_FISCAL",
         "ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, ESPECIE, SERIE, NUMERO_NOTA, DATA_EMISSAO, "
         "DATA_ENTRADA, VALOR, "
         "BASE_ICMS, ALIQUOTA_ICMS, CHAVE_ACESSO, OBSERVACAO_NFE, MODELO_DOCUMENTO_FISCAL, "
         "ID_NOTA_FISCAL_PRODUTOR, "
         "CATEGORIA_NOTA_PROPRIA, CATEGORIA_COMPLEMENTO, SEQUENCIAL_NOTA_ENTRADA"},
        {"TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO",
         "ID_ACERTO_ESPECIE_COMPLEMENTO, ID_ACERTO, ID_ACERTO_NOTA_FISCAL, ID_ESPECIE_GADO, QUANTIDADE, "
         "VALOR_UNITARIO, "
         "VALOR_TOTAL"},
        {"TARVO_PEC.ACERTO_DEVOLUCAO",
         "ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL"},
        {"TARVO_PEC.ACERTO_NOTA_CANCELADA", "ID_ACERTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_ENTRADA"},
        {"TARVO_PEC.OCORRENCIA", "CODIGO_OCORRENCIA, DESCRICAO, TIPO, GERA_NOTA_COMPLEMENTO"},
        {"TARVO_PEC.OCORRENCIA_ACERTO", "ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, CODIGO_OCORRENCIA, "
                                        "OBSERVACAO, VALOR, ID_ACERTO_NOTA_FISCAL, "
                                        "ID_RETENCAO_IVA, ORIGEM, DEVOLUCAO"},
        {"TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA", "ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                                "ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, VALOR, "
                                                "SEQUENCIAL_TITULO_PAGAR, ID_ADIANTAMENTO_COMPRA_GADO"},
        {"TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA",
         "ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, VALOR, VALOR_MAXIMO, TIPO, ID_ADIANTAMENTO_COMPRA_GADO, "
         "TITULO_PAGAR"},
        {"TARVO_PEC.LOG_ADIANTAMENTO", "ID_LOG_ADIANTAMENTO, ID_ACERTO, JUSTIFICATIVA"},
        {"TARVO_PEC.BONUS_PECUARISTA",
         "ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, BONUS_FIDELIDADE, JUSTIFICATIVA"},
        {"TARVO_PEC.BONUS_PECUARISTA_LOTE",
         "ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, ID_LOTE_ABATE, BONUS_ACABAMENTO, BONUS_PESO, "
         "BONUS_IDADE, "
         "BONUS_UE, JUSTIFICATIVA, BONUS_ACABAMENTO_OLD, BONUS_PESO_OLD, BONUS_IDADE_OLD, BONUS_UE_OLD, "
         "USUARIO_ALTERACAO, DATA_ALTERACAO"},
        {"TARVO_PEC.ACRESCIMO_PAUTA", "ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, DATA, VALOR_ACRESCIMO"},
        {"TARVO_PEC.NOTA_FISCAL_PRODUTOR",
         "ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_ENTIDADE, "
         "ID_RECEBIMENTO_GADO, "
         "NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, "
         "BASE_CALCULO_ICMS, "
         "ALIQUOTA_ICMS, VALOR_ICMS, VALOR_ICMS_FRETE_REC_ORIGEM, CODIGO_NATUREZA_OPERACAO, COMPLEMENTO, "
         "MODELO_DOCUMENTO_FISCAL, CHAVE_ACESSO, ID_ACERTO"},
        {"TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR",
         "ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO, QUANTIDADE, VALOR, VALOR_ICMS"},
        {"TARVO_MAT.NOTA_ENTRADA",
         "CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, NOTA_ENTRADA, SERIE, ESPECIE, "
         "NUMERO_COMPLEMENTO, DOCUMENTO, "
         "SENHA, NOTA_SAIDA, DATA_EMISSAO, DATA_ENTRADA, DATA_LIVRO, ANO_LIVROS, NUMERO_LIVROS, ORIGEM, "
         "TIPO, SITUACAO, "
         "USO_INTERNO, CONFERIDA, TOTAL_PRODUTOS, DESCONTOS, FRETE, DESPESAS_ACESSORIAS, VALOR_TOTAL, "
         "BASE_ICMS, "
         "ALIQUOTA_ICMS, VALOR_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI, ALIQUOTA_IPI, VALOR_IPI, "
         "ISENTOS_IPI, "
         "OUTRAS_IPI, ICMS_REC_ORIGEM, DESCONTO_TFSA, IMPRESSAO_BASE_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, "
         "ID_PROPRIEDADE_RURAL, ID_ORDEM_COMPRA_GADO, ACERTO_PESSOA_JURIDICA, ID_NOTA_FISCAL, "
         "CHAVE_ACESSO_NFE, "
         "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_INDICE, SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_LOTE, "
         "SEQUENCIAL_LANCAMENTO, NOTA_TRANSFERENCIA, VALOR_TRANSFERIDO, COMPLEMENTO, TIPO_FRETE, "
         "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, UF_PLACA, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, "
         "CUSTO_FRETE, "
         "UF, FORMA_PGTO_SEFAZ, DESC_MEIO_PAGAMENTO_SEFAZ, OBSERVACOES, OBSERVACOES_ADICIONAIS, "
         "USUARIO_BAIXA_DIVERGENCIA, DATA_BAIXA_DIVERGENCIA, JUSTIFICATIVA_BAIXA_DIVERGEN, USUARIO"},
        {"TARVO_PEC.ITEM_ESPECIE_NOTA",
         "ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, QUANTIDADE, QUANTIDADE_CABECAS, "
         "VALOR_UNITARIO, "
         "VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, INCENTIVO_PRECOCE, CODIGO_SITUACAO_TRIBUTARIA, "
         "SITUACAO_TRIBUTARIA_ICMS, "
         "MODALIDADE_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, "
         "REDUCAO_BASE_ICMS, "
         "ICMS_DIFERIDO, MODALIDADE_ICMS_ST, BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, "
         "SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, "
         "SITUACAO_TRIBUTARIA_PIS, "
         "BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, "
         "BASE_CALCULO_COFINS, "
         "ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE, CODIGO_TIPO_CREDITO_PISCOFINS, "
         "CODIGO_BASE_CREDITO_PISCOFINS, "
         "CRED_PRESUMIDO_PISCOFINS, CODIGO_NATUREZA_OPERACAO"},
        {"TARVO_PEC.ITEM_DESCRICAO_NOTA",
         "ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, PESO, "
         "QUANTIDADE, "
         "VALOR_UNITARIO, VALOR_TOTAL_ITEM, ALIQUOTA_ICMS, REDUCAO_ICMS, ALIQUOTA_IPI, VALOR_IPI, "
         "ID_CLASSIFICACAO_FISCAL, ID_ESPECIE_GADO, VALOR_ICMS_NFE, VALOR_COFINS_NFE"},
        {"TARVO_MAT.VENCIMENTOS_NOTA",
         "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR_PAGO"},
        {"TARVO_MAT.CATEGORIA_NOTA_ENTRADA",
         "SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, VISIBILIDADE, IMPRIME_NOTA_DEVOLUCAO, "
         "CONTABILIZAR, FRETE, "
         "NOTA_COMPLEMENTO, ID_MODELO_DOCUMENTO_EFD, FORMA_PGTO_SEFAZ, DESC_MEIO_PAGAMENTO_SEFAZ"},
        {"TARVO_MAT.ITEM_NOTA_SERVICO", "SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, DESCRICAO, "
                                        "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, PESO, "
                                        "CODIGO_UNIDADE_MEDIDA, TIPO, TIPO_DEVOLUCAO, ID_ESPECIE_GADO, "
                                        "CODIGO_NCM, CODIGO_NATUREZA_OPERACAO, INSS, IRRF, "
                                        "IPI, ICMS, ISS, CSLL, IPI_VALOR, DESCONTO_PERCENTUAL, "
                                        "DESCONTO_VALOR, REDUCAO_BASE_ICMS, ICMS_DIFERIDO"},
        {"TARVO_FIS.TRIBUTACAO_SAIDA", "SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
                                       "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, "
                                       "ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACOES"},
        {"TARVO_VEN.PARAMETROS",
         "UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, PASTA_DESTINO_NFE, IP_NFE, PORTA_NFE, "
         "IMPRIME_DANFE_CONFERENCIA, VERSAO_XML_NFE, VERSAO_PROCESSO_EMISSAO_NFE, FORMATO_IMPRESSAO_DANFE, "
         "EXIBE_VALOR_FRETE_NFE, EXIBE_PESO_NFE_ENTRADA, EXIBE_PESO_NFE_SAIDA, CASA_DECIMAL_PESO_NFE, "
         "ESPECIE_MATERIA_PRIMA, SERIE_MATERIA_PRIMA, ESPECIE_DEV_MATERIA_PRIMA, SERIE_DEV_MATERIA_PRIMA, "
         "SERIE_DEVOLUCAO_ENTRADA, CONTROLA_NUMERACAO_NOTA"},
        {"TARVO_MAT.PARAMETRO_MATERIAIS",
         "ABATIMENTO_TITULO_DEVOLUCAO, GERA_ADIANTAMENTO_DEVOLUCAO, GERAR_TITULO_RECEBER, GERAR_OCORRENCIA, "
         "DEVOLUCAO_MT_PRIMA_DEFAULT, COMPLEMENTO_TITULO"},
        {"TARVO_MAT.V_DEVOLUCAO_FINANCEIRA_DEFAULT", "CODIGO, DESCRICAO"},
        {"TARVO_MAT.NOTA_ENTRADA_PARAMETROS", "CODIGO_EMPRESA, MASCARA_NUMERO_DOCUMENTO"},
        {"TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO",
         "CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, GERA_FINANCEIRO"},
        {"TARVO_GER.OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO"},
        {"TARVO_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA, DESCRICAO, IMPRESSAO_VENCIMENTO_FAT"},
        {"TARVO_VEN.CONDICAO_PAGAMENTO",
         "SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO"},
        {"TARVO_VEN.ITEM_GRUPO_ICMS",
         "SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_NATUREZA_OPERACAO, DESTINO, "
         "CODIGO_SITUACAO_TRIBUTARIA, OBSERVACAO"},
        {"TARVO_FIS.MODELO_DOCUMENTO_EFD", "ID_MODELO_DOCUMENTO_EFD, CODIGO"},
        {"TARVO_FIS.PAIS", "ID_PAIS, CODIGO_PAIS, CODIGO_BACEN, DESCRICAO"},
        {"TARVO_FIS.SITUACAO_TRIBUTARIA_IPI",
         "CODIGO_SITUACAO_IPI, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, CODIGO_SITUACAO_IPI_REVERSA"},
        {"TARVO_MAT.UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA, DESCRICAO"},
        {"TARVO_PEC.GRUPO_ESPECIE", "ID_GRUPO_ESPECIE, DESCRICAO, ID_CLASSIFICACAO_FISCAL"},
        {"TARVO_FIN.ADIANTAMENTO_RESARCIMENTO", "ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER"},
        {"TARVO_VEN.ADIANTAMENTO_VIAGEM", "ID_ADIANTAMENTO_FORNECEDOR"},
        {"TARVO_VEN.V_PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL, DESCRICAO"},
        {"TARVO_MAT.TRANSFERENCIA", "SEQUENCIAL_NOTA_SAIDA"},
        {"TARVO_FIN.V_MEIO_PAGAMENTO_NFE", "CODIGO, DESCRICAO"},
        {"TARVO_PCP.SIGSIF_APURACAO_ABATE",
         "ID_SIGSIF_APURACAO_ABATE, DATA_ABATE, FECHAMENTO_DATA, SITUACAO"},
        {"TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE", "ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE"},
        {"TARVO_MAT.TRIBUTACAO_ENTRADA",
         "SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
         "CODIGO_TIPO_TRIBUTACAO, "
         "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, REDUCAO_BASE_ICMS, "
         "ALIQUOTA_ICMS_CORRESP, "
         "OBSERVACOES, ID_TRIBUTACAO_BASE, IMPOSTO_CALCULADO, ORIGEM, CPF_CNPJ_TRANS, IE_TRANS, PLACA, "
         "SEQUENCIAL_TRANSPORTADORA, INDPAG, SEQUENCIAL_NOTA"},
        {"TARVO_MAT.V_TRIBUTACAO_ENTRADA", "SEQUENCIAL_TRIBUTACAO_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                                           "IMPOSTO_CALCULADO, DESCRICAO_NATUREZA_OPERACAO, TRIBUTACAO"},
        {"TARVO_MAT.ARQUIVO_TEXTO_NFE", "SEQUENCIAL_NOTA_SAIDA, NFE, DATA_CRIACAO, USUARIO_CRIACAO"},
        {"TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA",
         "SEQUENCIAL_NOTA_ENTRADA, NFE, DATA_CRIACAO, USUARIO_CRIACAO"},
        {"TARVO_NFE.VW_NFE2",
         "ID_NOTA_FISCAL, ID_NOTA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
         "DATA_SAIDA_ENTRADA, "
         "FORMA_PAGAMENTO, CNPJ_EMIT, FANTASIA_EMIT, LOGRADOURO_EMIT, NUMERO_EMIT, BAIRRO_EMIT, CEP_EMIT, "
         "MUNICIPIO_EMIT, "
         "UF_EMIT, FONE_EMIT, NOME_DEST, CNPJ_CPF_DEST, LOGRADOURO_DEST, NUMERO_DEST, BAIRRO_DEST, CEP_DEST, "
         "MUNICIPIO_DEST, UF_DEST, TELEFONE_DEST, INSCRICAO_ESTADUAL_DEST, IEST, BASE_CALCULO_ICMS, "
         "VALOR_ICMS, "
         "BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, TOTAL_PRODUTOS, VALOR_FRETE, VALOR_SEGURO, VALOR_DESCONTO, "
         "DESPESAS_ACESSORIAS, VALOR_IPI, VALOR_TOTAL, XNOME_TRANS, XENDER_TRANS, XMUN_TRANS, IE_TRANS, "
         "CPF_CNPJ_TRANS, "
         "MODALIDADE_FRETE, PLACA, UF_PLACA, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, "
         "PESO_LIQUIDO, "
         "INFORMACOES_COMPLEMENTARES, INFORMACOES_ADICIONAIS_FISCO"},
        {"TARVO_NFE.VW_ITEM_NFE2",
         "ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, NCM, CST_ICMS, CFOP, UNIDADE_MEDIDA, QUANTIDADE, "
         "VALOR_UNITARIO, "
         "TOTAL_ITEM, BASE_CALCULO_ICMS, VALOR_ICMS, VALOR_IPI, ALIQUOTA_ICMS, ALIQUOTA_IPI"},
        {"TARVO_NFE.VW_FATURA2", "ID_NOTA_FISCAL, NDUP, DVENC, VDUP"},
        {"TARVO_NFE.NOTA_FISCAL_DEVOLUCAO", "ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA"},
        {"TARVO_MAT.NOTA_SAIDA_SEQUENCIA", "CODIGO_EMPRESA, SEQUENCIA_NOTA"},
        {"TARVO_FIS.TIPO_IMPOSTO", "CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA"},
        {"TARVO_FIS.PAIS_TIPO_IMPOSTO", "ID_PAIS, CODIGO_TIPO_IMPOSTO"},
        {"TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
         "CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO"},
        {"TARVO_FIS.BASE_CREDITO_PIS_COFINS", "CODIGO_CREDITO, DESCRICAO"},
        {"TARVO_FIS.TIPO_CREDITO_PIS_COFINS", "CODIGO_CREDITO, DESCRICAO"},
        {"TARVO_MAT.NOTA_DEVOLUCAO", "ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA, TIPO_DEVOLUCAO"},
        {"TARVO_MAT.ENTRADA_NOTA_DEVOLUCAO",
         "ID_ENTRADA_NOTA_DEVOLUCAO, ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA"},
        {"TARVO_PEC.ITEM_NOTA_DEVOLUCAO", "ID_NOTA_DEVOLUCAO"},
        {"TARVO_VEN.DEVOLUCAO_CLIENTE",
         "ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, TIPO_NOTA, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA"},
        {"TARVO_VEN.DEVOLUCAO_CLIENTE_NOTA",
         "ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA"},
        {"TARVO_VEN.DEVOLUCAO_CLIENTE_ITEM", "ID_DEVOLUCAO_CLIENTE"},
        {"TARVO_MAT.ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA"},
        {"TARVO_MAT.MATERIAL", "CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL"},
        {"TARVO_AGR.PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL"},
        {"TARVO_VEN.CONTA_CORRENTE_ENTIDADE", "ID_ENTIDADE"},
        {"TARVO_VEN.ITEM_PRECO", "ID_ITEM_PRECO"},
        {"TARVO_VEN.PARCELA_CONDICAO", "QUANTIDADE_DIAS"},
        {"TARVO_FIN.TIPO_COMISSAO", "ID_TIPO_COMISSAO"},
        // Neighbours' columns the settlement reads and writes.
        {"TARVO_PEC.ORDEM_COMPRA_GADO",
         "DATA_LIBERACAO_FAT, PESO_MORTO, FUNRURAL_LIVRE, PARTICIPA_PROGRAMA_BONUS"},
        {"TARVO_PEC.LOTE_ABATE",
         "INTEGRAL, SITUACAO_LOTE, DATA_LIBERACAO_FAT, HABILITADO_UE, VALOR_INCENTIVO, EH_NOVILHO_PRECOCE, "
         "INCENTIVO_UTILIZADO, QTDE_GRAXA_BOI, QTDE_GRAXA_VACA, ID_ESPECIE_GRAXA_MACHO, "
         "ID_ESPECIE_GRAXA_FEMEA"},
        {"TARVO_PEC.PARAMETROS",
         "FUNCAO, SERIE, SOMA_DEVOLUCAO_NOTA_ENTRADA, TFSA_UTILIZA, UTILIZA_ALIQUOTA_DESCONTO, "
         "DESCRICAO_FUNRURAL, "
         "FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA, DESTACA_FUNRURAL_NOTA, GERA_ICMS_NFP, "
         "RATEAR_ICMS_ITENS, "
         "AGRUPAR_ITENS_VALOR_UNITARIO, UNIDADE_MEDIDA_NOTA_ENTRADA, DESCONTAR_FUNDEPEC, ALIQUOTA_FUNDEPEC, "
         "DESCONTAR_FUNDEINFRA, ALIQUOTA_FUNDEINFRA, FUNDESA_CALCULAR, ATIVA_ALCADA_COMPRA, "
         "FORMA_CALCULO_VENCIMENTO, "
         "ESPECIE_TRANSFERENCIA, EMPENHO_TRANSFERENCIA, EMPENHO_FUNRURAL, EMPENHO_ADIANTAMENTO, "
         "ESPECIE_NAO_CONTABILIZAR, "
         "CATEGORIA_A_PRAZO, CATEGORIA_DEVOLUCAO_ENTRADA, CATEGORIA_DEVOLUCAO_SAIDA, "
         "NATUREZA_DEV_DENTRO_ESTADO, "
         "NATUREZA_DEV_FORA_ESTADO, NATUREZA_DENTRO_ESTADO, NATUREZA_FORA_ESTADO, "
         "OBRIGATORIO_DESC_ADIANTAMENTO, "
         "DATA_ENTRADA_INFERIOR_SAIDA, IMPRIME_DESPESAS_ACESSORIAS, UTILIZA_NOVILHO_PRECOCE, "
         "ID_ESPECIE_GADO_NOVILHO, "
         "RATEAR_ITENS_VALOR_UN, SEQUENCIAL_GRUPO_ICMS"},
        {"TARVO_FIN.TITULO_PAGAR", "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TRIBUTACAO_ENTRADA, DATA_BAIXA"},
        {"TARVO_RH.FUNCIONARIO", "LIBERAR_ACERTO, ALTERAR_PROGRAMA_BONUS"},
        {"TARVO.CONFIG_TARVO", "EMPENHO_A_VISTA, EMPENHO_A_PRAZO, CALCULO_FATURAMENTO, CODIGO_PAIS_EMPRESA"},
        {"TARVO_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL, SITUACAO, EMITENTE, SEQUENCIAL_NOTA"},
        {"TARVO_NFE.ITEM_NOTA", "ID_NOTA_FISCAL, CODIGO_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM"},
    };
    for (const Objeto& o : objetos) {
        SCOPED_TRACE(o.nome);
        // The condition 1 = 0 makes the database resolve the table and its columns without
        // returning a row. Comparing the message with an empty string, instead of testing for
        // success, prints the database's own error when a name is wrong.
        EXPECT_EQ(falha(db, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                .arg(QLatin1String(o.colunas), QLatin1String(o.nome))),
                  QString());
    }
    // One name is written in mixed case, so the lookup of sequences must not depend on case.
    for (const char* sequencia :
         {"TARVO_PEC.SQ_ACERTO", "TARVO_PEC.SQ_ACERTO_LOTE", "TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO",
          "TARVO_PEC.SQ_ACERTO_NOTA_FISCAL", "TARVO_PEC.SQ_ACERTO_ESPECIE_COMPLEMENTO",
          "TARVO_PEC.SQ_ACERTO_DEVOLUCAO", "Tarvo_Pec.Sq_ocorrencia_acerto",
          "TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA", "TARVO_PEC.SQ_LOG_ADIANTAMENTO",
          "TARVO_PEC.SQ_BONUS_PECUARISTA", "TARVO_PEC.SQ_BONUS_PECUARISTA_LOTE",
          "TARVO_PEC.SQ_ACRESCIMO_PAUTA", "TARVO_PEC.SQ_ITEM_ESPECIE_NOTA",
          "TARVO_PEC.SQ_ITEM_DESCRICAO_NOTA", "TARVO_MAT.SQ_NOTA_ENTRADA", "TARVO_MAT.SQ_SENHA_NOTA",
          "TARVO_MAT.SQ_ITEM_NOTA_SERVICO", "TARVO_MAT.SQ_NOTA_SAIDA", "TARVO_MAT.SQ_TRIBUTACAO_ENTRADA"}) {
        SCOPED_TRACE(sequencia);
        // NEXTVAL uses up a number of the sequence, which nothing later in this test relies on.
        EXPECT_EQ(falha(db, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequencia))),
                  QString());
    }
}

// The values 9 and 10 are chosen because they sort differently as text and as numbers. With two
// numbers of equal length the test would pass either way.
TEST(SettlementDatabase, InvoiceNumberIsANumberEvenWhenBoundAsText)
{
    TestDb db;
    for (const char* numero : {"9", "10"})
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) "
                "VALUES (TARVO_MAT.SQ_NOTA_ENTRADA.NEXTVAL, 1, :NUMERO)"),
            binds({{"NUMERO", QString::fromLatin1(numero)}}));
    // Compared as text, '9' is greater than '10' and the next number would come out as 10, a
    // number already taken. Compared as numbers the maximum is 10 and the result 11, so the column
    // must turn bound text into a number when it is stored.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT MAX(NOTA_ENTRADA) + 1 FROM TARVO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1"))
            .toInt(),
        11);
}

TEST(SettlementDatabase, StagedAdvancesBelongToTheirSession)
{
    TestDb db;
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, VALOR, "
                       "VALOR_MAXIMO, TIPO, ID_ADIANTAMENTO_COMPRA_GADO, TITULO_PAGAR) "
                       "VALUES (401, 500, 500, 'COMPRA', '7', 0)"));
    // The second session is opened on the same file after the row is staged, so a row kept in an
    // ordinary shared table would be there for it to find.
    auto vizinha = database::OpenEmbedded(db.path(), false);
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA");
    EXPECT_EQ(vizinha->Execute(conta).at(0, 0).toInt(), 0);
    // The dialog empties the table without a condition: only its own rows go.
    vizinha->Execute(QStringLiteral("DELETE FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
    // Had the neighbour's unconditional delete reached the shared file, this count would be 0. The
    // row must also still be visible to the session that staged it.
    EXPECT_EQ(db.value(conta).toInt(), 1);
}

// Follows one payment line through its life: insert, change, switch to 'R' and back, loss of its
// title, and removal. The statements touch the line, apart from one direct delete of the title,
// and the title is expected to follow.
TEST_F(SettlementDemo, PaymentLineCarriesItsPayableTitle)
{
    // Packs amount, due date, invoice and supplier into one text so that a single comparison
    // covers the four. The inner join gives no row when the line has no title, and value then
    // returns null, which the isNull checks further down depend on.
    const QString titulo = QStringLiteral(
        "SELECT T.VALOR || ' ' || TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || "
        "T.SEQUENCIAL_NOTA_ENTRADA || ' ' "
        "|| T.CODIGO_FORNECEDOR FROM TARVO_FIN.TITULO_PAGAR T JOIN TARVO_PEC.ACERTO_FORMA_PAGAMENTO P "
        "ON P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR WHERE P.ID_ACERTO_FORMA_PAGAMENTO = 9001");
    const QString dia = QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    // The line is inserted without a title key or a supplier. Status 'C' makes the database create
    // the title and write its key back into the line; without that key the join in the query above
    // would find nothing.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
        "SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, VALOR, "
        "CODIGO_EMPENHO, SITUACAO_PAGAMENTO) "
        "VALUES (9001, 403, 403, 2, 1, TRUNC(SYSDATE) + 10, 150.25, 102, 'C')"));
    // The amount shows a decimal comma because the session formats numbers that way. Supplier 1003
    // was not part of the insert, so it has to be filled in by the database when the title is
    // made.
    EXPECT_EQ(db.value(titulo).toString(), QStringLiteral("150,25 %1 403 1003").arg(dia));
    // Amount and due date change in one statement and both must reach the existing title. The
    // expected text has 99,9 because the conversion to text adds no trailing zero, and a due date
    // eleven days from today instead of ten.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = 99.9, DATA = DATA + 1 "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001"));
    EXPECT_EQ(db.value(titulo).toString(),
              QStringLiteral("99,9 %1 403 1003")
                  .arg(QDate::currentDate().addDays(11).toString(QStringLiteral("dd/MM/yyyy"))));
    // A promissory-note line ('R') has no title; a line that stops being 'C' loses it.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SITUACAO_PAGAMENTO = 'R' "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001"));
    // The line itself still exists here; null means that the join no longer finds a title for it.
    EXPECT_TRUE(db.value(titulo).isNull());
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SITUACAO_PAGAMENTO = 'C' "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001"));
    EXPECT_FALSE(db.value(titulo).isNull());
    // Reads the stored key directly instead of through the join. The join gives nothing both for a
    // null key and for a key whose title is gone, and the next checks must tell these two apart.
    const QString ligacao =
        QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                       "WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001");
    // A title removed on its own leaves no dangling link; the next 'C' switch makes a new one.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = (%1)")
                .arg(ligacao));
    // The key must be null and not just point to a deleted title, since the database takes an
    // empty key as the reason to make a new title.
    EXPECT_TRUE(db.value(ligacao).isNull());
    // The line is already 'C' at this point, so the update changes no value. A new title must
    // therefore come from the empty key together with the status, not from a change of status.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SITUACAO_PAGAMENTO = 'C' "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001"));
    // The key is fetched before the line is deleted, because afterwards there is no row left to
    // read it from.
    const QVariant chave = db.value(ligacao);
    // This has to stop the test: with a null key the comparison in the last query would match no
    // row, and its count of 0 would pass without proving anything.
    ASSERT_FALSE(chave.isNull());
    db.exec(QStringLiteral(
        "DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 9001"));
    // Removing the line must remove its title too, or an amount would stay payable without a
    // settlement line behind it.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                       binds({{"T", chave}}))
                  .toInt(),
              0);
}

// A title with a write-off date blocks changes made through its payment line as well as its own
// deletion. The attempts run one after another on the same data, so a refusal has to leave
// everything as it was for the next one.
TEST_F(SettlementDemo, WrittenOffTitleRefusesChangeAndRemovalOfItsLine)
{
    // Settlement 404's cash instalment is paid.
    const QString linha = QStringLiteral(
        "SELECT P.VALOR || '/' || T.VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P "
        "JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
        "WHERE P.ID_ACERTO_FORMA_PAGAMENTO = 4041");
    const QString antes = db.value(linha).toString();
    const QString baixa = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Holds a label for the trace, the statement to be refused and the ending of the expected
    // message, which also decides the expected error number.
    struct Caso
    {
        const char* acao;
        const char* sql;
        const char* fim;
    } casos[] = {
        {"value",
         "UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = 10 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4041",
         "não pode ser alterado."},
        {"due date",
         "UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET DATA = DATA + 5 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4041",
         "não pode ser alterado."},
        {"delete", "DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 404",
         "não pode ser excluído."},
        {"title itself", "DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 404",
         "não pode ser excluído."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.acao);
        // The number is chosen from the ending: 20121 when the text speaks of deletion, otherwise
        // 20120. The first arg call fills %1, and the second fills %2 with the write-off day and
        // %3 with the ending. The value case thus expects "ORA-20120: Título 4/1 baixado em",
        // today's date and "não pode ser alterado."
        EXPECT_EQ(falha(db, QString::fromLatin1(c.sql)),
                  QStringLiteral("ORA-%1: Título 4/1 baixado em %2: %3")
                      .arg(QString::fromUtf8(c.fim).contains(QStringLiteral("excluído")) ? 20121 : 20120)
                      .arg(baixa, QString::fromUtf8(c.fim)));
        EXPECT_EQ(db.value(linha).toString(), antes);
        // Settlement 404 has two payment lines. The delete names both, and the written-off title
        // of one must undo the whole statement; a count of 1 would mean that the other line had
        // been removed before the refusal.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 404"))
                      .toInt(),
                  2);
    }
    // The payment was recorded against the invoice; undoing the write-off removes it.
    const QString pagamentos =
        QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 404");
    EXPECT_EQ(db.value(pagamentos).toInt(), 1);
    // Clearing DATA_BAIXA undoes the write-off. It must take the matching payment row with it,
    // otherwise the invoice would still count as paid while its title is open again.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 404"));
    EXPECT_EQ(db.value(pagamentos).toInt(), 0);
    // The same delete that was refused in the loop now goes through, which shows that the
    // write-off date was what blocked it and not a rule about settlement 404 as such.
    EXPECT_EQ(falha(db, QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 404")),
              QString());
}

// Shows which rows hang from the link between settlement and invoice and which hang from the
// invoice itself, by removing the two in turn and counting after each step.
TEST_F(SettlementDemo, InvoiceLinkBringsItsRowAndNfeRecordWhichGoWithTheInvoice)
{
    const QString linhaF =
        QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE TIPO_NOTA = 'F' "
                       "AND SEQUENCIAL_NOTA_ENTRADA = 403");
    // Reaches the NF-e record through the key stored on the invoice. Later, when the invoice is
    // gone, this join could find nothing even if the record remained, so the final check looks the
    // record up by SEQUENCIAL_NOTA instead.
    const QString registro =
        QStringLiteral("SELECT N.SITUACAO FROM TARVO_NFE.NOTA_FISCAL N JOIN TARVO_MAT.NOTA_ENTRADA E "
                       "ON E.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE E.SEQUENCIAL_NOTA_ENTRADA = 403");
    EXPECT_EQ(db.value(linhaF).toInt(), 1);
    // 'D' is the status that the legend routine, tested further down, describes as "* Não
    // Emitidas".
    EXPECT_EQ(db.value(registro).toString(), QStringLiteral("D"));
    // The settlement delete's order: lines, the settlement's link, the invoice and what hangs from it.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403"));
    // Clearing the link comes before the invoice is deleted, so the settlement does not point to
    // an invoice that no longer exists.
    db.exec(
        QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 403"));
    // The invoice still exists at this moment. The 'F' row is therefore tied to the settlement's
    // link and has to go as soon as that link is cleared.
    EXPECT_EQ(db.value(linhaF).toInt(), 0);
    // One statement names the invoice alone. The NF-e record is not deleted by the test, so the
    // check that follows shows that the database removes it along with the invoice.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE SEQUENCIAL_NOTA = 403"))
            .toInt(),
        0);
    // The titles belonged to the payment lines deleted at the start. A remaining row would be a
    // title of the invoice that no line accounts for.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
                  .toInt(),
              0);
}

TEST_F(SettlementDemo, LotBonusHistoryAndOrderBillingReleaseAreKept)
{
    // The weight bonus starts at 2 so that the update below has an earlier value to keep.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_LOTE_ABATE, "
        "BONUS_PESO) VALUES (1, 401, 2)"));
    // Neither this update nor the query after it has a WHERE clause, so both count on the inserted
    // row being the one in the table.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.BONUS_PECUARISTA_LOTE SET BONUS_PESO = 3.5, JUSTIFICATIVA = 'Peso médio alto'"));
    // The update set neither the old value nor the user nor the date, so these come from the
    // database. The expected text is the previous bonus 2, the session's user and the current
    // year; the year alone is compared because the stored date may carry a time.
    EXPECT_EQ(db.value(QStringLiteral("SELECT BONUS_PESO_OLD || ' ' || USUARIO_ALTERACAO || ' ' || "
                                      "TO_CHAR(DATA_ALTERACAO, 'YYYY') FROM TARVO_PEC.BONUS_PECUARISTA_LOTE"))
                  .toString(),
              QStringLiteral("2 %1 %2").arg(db.session().engine()->user()).arg(QDate::currentDate().year()));

    const QString liberacao = QStringLiteral(
        "SELECT DATA_LIBERACAO_FAT FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 401");
    // Order 401 is already released in the demo data. The undo is therefore tested first: calling
    // the release on an order with a date already set would show no effect.
    EXPECT_FALSE(db.value(liberacao).isNull());
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_LOTE_ABATE.DESFAZER_LIBERACAO_FATURAMENTO(401); END;"));
    EXPECT_TRUE(db.value(liberacao).isNull());
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_LOTE_ABATE.LIBERAR_FATURAMENTO(401); END;"));
    EXPECT_FALSE(db.value(liberacao).isNull());
}

// Calls the routines one by one with demo keys and compares their results as text. The rows
// inserted first serve three of the cases: the open receivable, the amount received and the
// compensated advance.
TEST_F(SettlementDemo, SettlementRoutinesHaveTheirStatedEffects)
{
    // A receivable of 100 with a receipt of 40 gives the 60 still open and the 40 received that
    // two cases below expect.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 100)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, "
                           "VALOR_LIQUIDO, DATA) VALUES (1, 40, 40, TRUNC(SYSDATE))"));
    // Deducts 500 on invoice 403 and names 777 as the advance title. The compensation case asks
    // for that same title and must still get 0.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO, VALOR, SEQUENCIAL_TITULO_PAGAR) "
                           "VALUES (1, 403, 403, 500, 777)"));
    // Holds a label for the trace, a query giving one value and that value as text.
    struct Caso
    {
        const char* efeito;
        const char* sql;
        const char* esperado;
    } consultas[] = {
        {"returns", "SELECT TARVO_PEC.PKG_ACERTO.VALOR_DEVOLUCAO_ACERTO(403) FROM DUAL", "0"},
        {"invoice numbers", "SELECT TARVO_PEC.PKG_ACERTO.CONCATENA_NOTA_ENTRADA_ACERTO(404) FROM DUAL", "4"},
        {"accessory expenses", "SELECT TARVO_PEC.PKG_ACERTO.IMPRIME_DESPESAS_ACESSORIAS(401) FROM DUAL", "1"},
        {"TFSA off", "SELECT TARVO_PEC.PKG_ACERTO.TFSA_UTILIZA(401) FROM DUAL", "0"},
        {"producer invoices of a lot", "SELECT TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(401) FROM DUAL",
         "7401"},
        {"producer invoices of a settlement",
         "SELECT TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS_ACERTO(404) FROM DUAL", "7404"},
        {"lot without invoices", "SELECT NVL(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(406), '-') FROM DUAL",
         "-"},
        {"next NF-e number", "SELECT TARVO_MAT.GERAR_NUMERO_NFE(1, 'NE') FROM DUAL", "6"},
        {"ICMS base and value",
         "SELECT TARVO_MAT.F_BASE_ICMS(403) || '/' || TARVO_MAT.F_VALOR_ICMS(403) FROM DUAL", "0/0"},
        {"nature", "SELECT TARVO_MAT.F_NATUREZA_OPERACAO(403) FROM DUAL", "Compra para industrialização"},
        {"CFOPs", "SELECT TARVO_MAT.CONCATENA_CFOP_ENTRADA(403) FROM DUAL", "1101"},
        {"state code", "SELECT TARVO.CODIGO_UF_IBGE('ms') FROM DUAL", "50"},
        {"digits", "SELECT TARVO.SO_NUMERO('12.345.678/0001-95') FROM DUAL", "12345678000195"},
        {"registration", "SELECT TARVO.COMPLETAR_IE('28.123.456-0', 'MS', 'F') FROM DUAL", "281234560"},
        {"national currency", "SELECT TARVO_FIN.VALOR_INDICE(1, SYSDATE) FROM DUAL", "1"},
        {"title description",
         "SELECT TARVO_FIN.DESCRICAO_TITULO(SEQUENCIAL_TITULO_PAGAR) FROM TARVO_FIN.TITULO_PAGAR "
         "WHERE NUMERO_TITULO = '3/1'",
         "DUP 3/1 - Maria Aparecida Lopes"},
        {"open receivable", "SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1, SYSDATE) FROM DUAL", "60"},
        {"received", "SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_NOMINAL(1) FROM DUAL", "40"},
        // A deduction on an entry invoice is no compensation of the advance title: its callers subtract it themselves.
        {"compensated advance",
         "SELECT TARVO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(777) FROM DUAL", "0"},
        {"amount in words", "SELECT TARVO.EXTENSO(1201.5, 1) FROM DUAL",
         "mil duzentos e um reais e cinquenta centavos"},
        {"Spanish amount in words", "SELECT TARVO.EXTENSO_ESPANHOL(1201.5, 1) FROM DUAL",
         "mil doscientos un reales con cincuenta centavos"},
        {"head count in words (no index)", "SELECT TARVO.EXTENSO(21) FROM DUAL", "vinte e um"},
    };
    for (const Caso& c : consultas) {
        SCOPED_TRACE(c.efeito);
        // Comparing as text covers words, numbers and joined results with one check. It also keeps
        // null apart from zero, since null turns into an empty string and not into "0".
        EXPECT_EQ(db.value(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.esperado));
    }

    // The access key: 44 digits, the company's state and CNPJ, model 55 and a modulo-11 check digit.
    const QString chave =
        db.value(QStringLiteral("SELECT TARVO_MAT.CHAVE_ACESSO_NFE(403, 'EG') FROM DUAL")).toString();
    // A wrong length must stop the test here, because the checks below read fixed positions up to
    // index 43.
    ASSERT_EQ(chave.size(), 44);
    // 50 is the code that CODIGO_UF_IBGE returns for 'ms' in the cases above. In the key layout
    // four digits of year and month follow, so the CNPJ starts at index 6 and takes 14 digits, and
    // the model starts at index 20.
    EXPECT_TRUE(chave.startsWith(QStringLiteral("50")));
    EXPECT_EQ(chave.mid(6, 14), QStringLiteral("12345678000195"));
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("55"));
    // Recomputes the check digit independently. The loop goes from the digit before the last back
    // to the first, with weights 2, 3 and so on up to 9 and then 2 again, so index 42 has weight
    // 2, index 35 weight 9 and index 34 weight 2.
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
        soma += chave.at(i).digitValue() * peso;
    // A remainder of 0 or 1 gives check digit 0, because 11 minus it would need two digits.
    // Otherwise the digit is 11 minus the remainder, for example 7 for a remainder of 4.
    EXPECT_EQ(chave.at(43).digitValue(), soma % 11 < 2 ? 0 : 11 - soma % 11);

    // The legend texts and colours of the settlement window.
    for (const auto& [letra, texto] : {std::pair{"D", "* Não Emitidas"}, std::pair{"A", "* Emitidas"},
                                       std::pair{"C", "* Canceladas"}, std::pair{"R", "* Denegadas"}}) {
        // A new set of binds for each letter keeps the text and colour of the previous round from
        // standing in for a result.
        db::Binds b;
        // The same bind carries the status letter in and the description out, so after the call
        // the letter is gone and the text is in its place.
        b.set(QStringLiteral("situacao"), QString::fromLatin1(letra));
        // Registered as null to give the call a place to put the colour it returns.
        b.set(QStringLiteral("cor_label"), QVariant());
        // The Binds object goes straight to the session because the values written by the call are
        // read from it afterwards.
        db.session().Execute(
            QStringLiteral("BEGIN TARVO_NFE.DESCRICAO_SITUACAO_TELAS(:situacao, :cor_label); END;"), b);
        EXPECT_EQ(b.value(QStringLiteral("situacao")).toString(), QString::fromUtf8(texto));
        EXPECT_FALSE(b.value(QStringLiteral("cor_label")).toString().isEmpty());
    }

    // The number of a new title of an invoice: its number and the next instalment.
    db::Binds complemento;
    // N is the key of the invoice, while the result uses the invoice's number, which is 3 for key
    // 403. Two titles already exist for that invoice, so the next one is 3/3.
    complemento.set(QStringLiteral("N"), 403);
    complemento.set(QStringLiteral("NUMERO"), QVariant());
    db.session().Execute(QStringLiteral("BEGIN TARVO_FIN.COMPLEMENTO_TITULO(:N, 0, NULL, :NUMERO); END;"),
                         complemento);
    EXPECT_EQ(complemento.value(QStringLiteral("NUMERO")).toString(), QStringLiteral("3/3"));

    // The refusal is checked by a part of its text, so the error code and the rest of the message
    // are left open. The call with 401 is the counterpart that must pass without an error.
    EXPECT_TRUE(falha(db, QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.VALIDA_ACERTO(304); END;"))
                    .contains(QString::fromUtf8("cancelada: acerto não permitido")));
    EXPECT_EQ(falha(db, QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.VALIDA_ACERTO(401); END;")), QString());
}

// Runs calculate and undo in pairs and switches the company's parameters between them. Since the
// parameters stay changed for the rest of the test, later steps build on earlier ones.
TEST_F(SettlementDemo, FundsTfsaAndIncentiveFollowTheCompanySettings)
{
    // Joins four fields with slashes in a fixed order: Fundepec rate, Fundepec value, Fundeinfra
    // value, Fundesa value. Null would show as nothing between two slashes, so the zeros expected
    // below must really be stored.
    const QString fundos = QStringLiteral("SELECT ALIQUOTA_FUNDEPEC || '/' || VALOR_FUNDEPEC || '/' || "
                                          "VALOR_FUNDEINFRA || '/' || VALOR_FUNDESA "
                                          "FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403");
    // The three calculations share one block and the same two binds, A for the settlement and E
    // for the company.
    const QString calcula = QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.CALCULAR_FUNDEPEC(:A, :E); "
                                           "TARVO_PEC.PKG_ACERTO.CALCULAR_FUNDEINFRA(:A, :E); "
                                           "TARVO_PEC.PKG_ACERTO.CALCULAR_FUNDESA(:A, :E); END;");
    const QVariantMap chaves = binds({{"A", 403}, {"E", 1}});
    db.exec(calcula, chaves);
    EXPECT_EQ(db.value(fundos).toString(), QStringLiteral("0/0/0/0")); // funds off in the demo
    // Fundepec and Fundesa are switched on while Fundeinfra stays off, so the third field must
    // remain 0 in the run that fills the others.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESCONTAR_FUNDEPEC = 1, ALIQUOTA_FUNDEPEC = 0.2, "
                           "FUNDESA_CALCULAR = 1, VALOR_FUNDESA_CABECA = 1.5 WHERE CODIGO_EMPRESA = 1"));
    db.exec(calcula, chaves);
    // The expected text is built by the database, so it gets the same decimal mark and number
    // format as the stored fields. A gross value of 50000 would give a Fundepec of 100 at the rate
    // of 0.2 percent. Fundesa does not depend on the gross value: 14 times 1.5 is 21.
    EXPECT_EQ(db.value(fundos).toString(),
              db.value(QStringLiteral("SELECT 0.2 || '/' || ROUND(VALOR_BRUTO * 0.2 / 100, 2) || '/0/21' "
                                      "FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
                  .toString()); // Fundesa: 14 heads at 1.50
    // The undo runs while the parameters are still switched on. It must clear the stored amounts
    // and the Fundepec rate by itself, whatever the company's settings say.
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.DESFAZER_FUNDEPEC(:A, :E); "
                           "TARVO_PEC.PKG_ACERTO.DESFAZER_FUNDEINFRA(:A, :E); "
                           "TARVO_PEC.PKG_ACERTO.DESFAZER_FUNDESA(:A, :E); END;"),
            chaves);
    EXPECT_EQ(db.value(fundos).toString(), QStringLiteral("0/0/0/0"));

    // TFSA: refused while the company does not use it; then a discount per head and its occurrence.
    const QString tfsa = QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.%1(:N, :E); END;");
    // The procedure name is filled in with arg because an identifier cannot be a bind value. The
    // refusal has to be tested before the parameter is switched on by the next statement.
    EXPECT_TRUE(falha(db, tfsa.arg(QStringLiteral("CALCULAR_TFSA")), binds({{"N", 403}, {"E", 1}}))
                    .contains(QString::fromUtf8("não utiliza TFSA")));
    // Sets what the calculation needs: the switch, an amount of 2 per head and the occurrence code
    // under which the discount is recorded.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET TFSA_UTILIZA = 1, VALOR_TFSA_CABECA = 2, "
                           "CODIGO_OCORRENCIA_TFSA = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(tfsa.arg(QStringLiteral("CALCULAR_TFSA")), binds({{"N", 403}, {"E", 1}}));
    // 14 heads at 2 each make 28. Exact comparison of doubles is fine here, since whole numbers of
    // this size have an exact representation.
    EXPECT_EQ(
        numero(db,
               QStringLiteral(
                   "SELECT DESCONTO_TFSA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
        28.0);
    // The same 28 must appear as an occurrence of the settlement with origin 'A', so that the
    // discount on the invoice and the settlement's own entries agree.
    EXPECT_EQ(
        numero(
            db,
            QStringLiteral(
                "SELECT SUM(VALOR) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 403 AND ORIGEM = 'A'")),
        28.0);
    db.exec(tfsa.arg(QStringLiteral("DESFAZER_TFSA")), binds({{"N", 403}, {"E", 1}}));
    EXPECT_EQ(
        numero(db,
               QStringLiteral(
                   "SELECT DESCONTO_TFSA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
        0.0);
    // Counts without the filter on origin, so the undo must leave the settlement with no
    // occurrence at all.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 403"))
            .toInt(),
        0);

    // The early-slaughter incentive becomes one item of the invoice, once.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_NOVILHO_PRECOCE = 1, ID_ESPECIE_GADO_NOVILHO = 3 "
        "WHERE CODIGO_EMPRESA = 1"));
    // The incentive is switched on in two places, the company's parameters and the lot, and the
    // lot supplies the amount of 250.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET EH_NOVILHO_PRECOCE = 1, VALOR_INCENTIVO = 250 "
                           "WHERE ID_LOTE_ABATE = 403"));
    const QString precoce =
        QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.GERA_ITEM_PRECOCE(1, 403, 403, 403); END;");
    // The total is read before the calls so that the last check can measure the increase without
    // knowing the demo invoice's value.
    const double total = numero(
        db,
        QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    // Called twice on purpose: the second call must recognise the item made by the first.
    db.exec(precoce);
    db.exec(precoce);
    // One item of 250 after two calls. A routine that added an item on each call would give 2/500.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(VALOR_TOTAL) FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                "WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND INCENTIVO_PRECOCE = 1"))
            .toString(),
        QStringLiteral("1/250"));
    // The invoice total must rise by 250 once. This catches a second call that leaves the items
    // alone but still adds the amount to the total.
    EXPECT_DOUBLE_EQ(
        numero(db, QStringLiteral(
                       "SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
        total + 250);
}

TEST_F(SettlementDemo, TaxLinesAreRewrittenAndTheFunruralApportioned)
{
    // Lists the tax lines as type and IMPOSTO_CALCULADO, sorted by type. The flag is 1 on the
    // lines made by the package and 0 on the ones this test inserts, which is how the two kinds
    // are told apart below.
    const QString linhas =
        QStringLiteral("SELECT LISTAGG(CODIGO_TIPO_IMPOSTO || ':' || IMPOSTO_CALCULADO, ',') WITHIN GROUP "
                       "(ORDER BY CODIGO_TIPO_IMPOSTO) "
                       "FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403");
    EXPECT_EQ(db.value(linhas).toString(), QStringLiteral("1:1,7:1"));
    // Typed lines stay; the package rewrites only its own; IRRF and CSLL are undone together.
    for (int tipo : {5, 6, 11})
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, "
                "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) VALUES (TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, 403, "
                ":T, 1, 100, 1, 0)"),
            binds({{"T", tipo}}));
    // Types 1 and 7 must come back exactly once, so the old lines are replaced and not added to,
    // while the three inserted lines with flag 0 survive. Type 11 stands last because the sort is
    // numeric; as text it would follow 1.
    db.exec(QStringLiteral(
        "BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO(403, 1, 1); END;"));
    EXPECT_EQ(db.value(linhas).toString(), QStringLiteral("1:1,5:0,6:0,7:1,11:0"));
    // One call takes out both type 5 and type 11, even though these lines were inserted with flag
    // 0. Type 6 stays, which shows that the flag is not what the undo goes by.
    db.exec(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.DESFAZ_CALCULO_IRRF_CSLL(403); END;"));
    EXPECT_EQ(db.value(linhas).toString(), QStringLiteral("1:1,6:0,7:1"));

    // An own invoice row becomes an entry invoice with its species items and NF-e record; the Funrural
    // is then split over both invoices, adding up to the settlement's value to the cent.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
        "ESPECIE, SERIE, DATA_EMISSAO, VALOR, CATEGORIA_NOTA_PROPRIA) "
        "VALUES (900, 403, 'P', 'NFe', '1', TRUNC(SYSDATE), 1000.01, 1)"));
    // Two units at 500.005 make 1000.01, the value of the invoice row inserted above, so items and
    // invoice agree to the cent.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO (ID_ACERTO_ESPECIE_COMPLEMENTO, ID_ACERTO, "
        "ID_ACERTO_NOTA_FISCAL, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) "
        "VALUES (1, 403, 900, 1, 2, 500.005, 1000.01)"));
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.GERA_ACERTO_NOTA_FISCAL(403, 900); END;"));
    // The key of the new entry invoice is chosen by the database. It is read back from the row
    // that asked for the invoice, which the routine must have linked.
    const QVariant nota =
        db.value(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                                "WHERE ID_ACERTO_NOTA_FISCAL = 900"));
    // Stops here on a null, since the following queries use this key and would find no invoice.
    ASSERT_FALSE(nota.isNull());
    // The row had no number, so the invoice takes the next one, 6, as the NF-e number case in the
    // routines test also shows. The other parts are the total with a decimal comma, status 'D' of
    // the new NF-e record and one species item.
    EXPECT_EQ(
        db.value(
              QStringLiteral(
                  "SELECT NE.NOTA_ENTRADA || '/' || NE.VALOR_TOTAL || '/' || NF.SITUACAO || '/' || "
                  "(SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = "
                  "NE.SEQUENCIAL_NOTA_ENTRADA) FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_NFE.NOTA_FISCAL NF "
                  "ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N"),
              binds({{"N", nota}}))
            .toString(),
        QStringLiteral("6/1000,01/D/1"));
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.RATEIO_FUNRURAL_TRIBUTACAO(403); END;"));
    // Both sides begin with the number of type 7 lines, so a single line carrying the whole amount
    // fails, and so does a second line added to invoice 403. The sum is compared as text with the
    // settlement's VALOR_FUNRURAL, so rounding the two shares must not lose or add a cent.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT COUNT(*) || '/' || SUM(IMPOSTO_CREDITADO) FROM TARVO_MAT.TRIBUTACAO_ENTRADA "
                     "WHERE CODIGO_TIPO_IMPOSTO = 7 AND SEQUENCIAL_NOTA_ENTRADA IN (403, :N)"),
                 binds({{"N", nota}}))
            .toString(),
        db.value(QStringLiteral("SELECT '2/' || VALOR_FUNRURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
            .toString());
    // A producer-issued invoice row ('J') is entered too, under its own number; its NF-e record is the
    // producer's, in typing.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, ESPECIE, SERIE, "
        "NUMERO_NOTA, DATA_EMISSAO, VALOR) VALUES (901, 403, 'J', 'NFP', '1', 7403, TRUNC(SYSDATE), 600)"));
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.GERA_ACERTO_NOTA_FISCAL(403, 901); END;"));
    // The number 7403 comes from the row itself, unlike the 'P' row above, which was given the
    // next free number. The last part is EMITENTE, which is 1 here.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT NE.NOTA_ENTRADA || '/' || NE.VALOR_TOTAL || '/' || NF.SITUACAO || '/' || NF.EMITENTE "
                           "FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF JOIN TARVO_MAT.NOTA_ENTRADA NE "
                           "ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA JOIN TARVO_NFE.NOTA_FISCAL NF "
                           "ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL WHERE ANF.ID_ACERTO_NOTA_FISCAL = 901"))
                  .toString(),
              QStringLiteral("7403/600/D/1"));
}

TEST_F(SettlementDemo, CancellingAnInvoiceKeepsWrittenOffTitlesAndCanRenumber)
{
    // 404 has a paid instalment: cancelling without a new invoice would delete it.
    EXPECT_TRUE(falha(db, QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.CANCELAR_NOTA(404, 0); END;"))
                    .contains(QString::fromUtf8("Título 4/1 baixado em")));
    // The refused call must leave the invoice at status 'F'. Anything else would mean that it had
    // been changed before the paid title was noticed.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT SITUACAO FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 404"))
                  .toString(),
              QStringLiteral("F"));
    // With a new invoice the settlement keeps its invoice, titles and lines under a new number.
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ACERTO.CANCELAR_NOTA(403, 1); END;"));
    // The row with key 403 stays the settlement's invoice, with status 'F', but moves from number
    // 3 to number 6 and has an NF-e record in status 'D'. Since the key does not change, titles
    // and payment lines that refer to it remain valid.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT NE.NOTA_ENTRADA || '/' || NE.SITUACAO || '/' || NF.SITUACAO "
                     "FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = "
                     "NE.ID_NOTA_FISCAL WHERE NE.SEQUENCIAL_NOTA_ENTRADA = 403"))
            .toString(),
        QStringLiteral("6/F/D"));
    // The old number 3 lives on in another invoice row, because key 403 now has number 6. That row
    // is found through ACERTO_NOTA_CANCELADA, and both it and its NF-e record carry status 'C'.
    EXPECT_EQ(
        db
            .value(QStringLiteral(
                "SELECT NE.NOTA_ENTRADA || '/' || NE.SITUACAO || '/' || NF.SITUACAO "
                "FROM TARVO_PEC.ACERTO_NOTA_CANCELADA C JOIN TARVO_MAT.NOTA_ENTRADA NE "
                "ON NE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA JOIN TARVO_NFE.NOTA_FISCAL NF "
                "ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL WHERE C.ID_ACERTO = 403"))
            .toString(),
        QStringLiteral("3/C/C"));
    // Both titles must still hang from key 403, neither removed with the cancelled number nor
    // doubled for the new one.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
                  .toInt(),
              2);
}

// Package routines run inside a transaction opened by the caller and must leave it open. A second
// session acts as the witness, because it can see new rows as soon as something commits.
TEST_F(SettlementDemo, NothingCommitsTheCallersTransaction)
{
    auto vizinha = database::OpenEmbedded(db.path(), false);
    const QString titulos = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR");
    // Taken before the transaction starts, so this number stands for the committed state that the
    // later counts are compared with.
    const int antes = vizinha->Execute(titulos).at(0, 0).toInt();
    db.session().StartTransaction();
    // Status 'C' makes the database create a title for the line. That extra title is the change
    // whose visibility is followed through the rest of the test.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                       "SEQUENCIAL_NOTA_ENTRADA, DATA, VALOR, SITUACAO_PAGAMENTO) VALUES (9002, 403, 403, "
                       "SYSDATE, 5, 'C')"));
    // Puts tax lines, apportionment, fund calculation and cancellation in one block. The
    // cancellation asks for a new invoice, so it does not remove titles and the expected count
    // below stays simple.
    db.exec(QStringLiteral("BEGIN TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO(403, 1); "
                           "TARVO_PEC.PKG_ACERTO.RATEIO_FUNRURAL_TRIBUTACAO(403); "
                           "TARVO_PEC.PKG_ACERTO.CALCULAR_FUNDEPEC(403, 1); "
                           "TARVO_PEC.PKG_ACERTO.CANCELAR_NOTA(403, 1); END;"));
    // A commit or rollback inside one of the routines would have ended the transaction, and the
    // Rollback below would then have nothing to take back.
    EXPECT_TRUE(db.session().InTransaction());
    EXPECT_EQ(db.value(titulos).toInt(), antes + 1);
    // Must be read before the rollback. The neighbour still sees the old count while the caller
    // already sees one title more; equal counts would mean that the work had been committed.
    EXPECT_EQ(vizinha->Execute(titulos).at(0, 0).toInt(), antes);
    db.session().Rollback();
    EXPECT_EQ(db.value(titulos).toInt(), antes);
    // The cancellation had moved this invoice to a new number, so finding 3 again shows that its
    // changes were part of the caller's transaction too.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
            .toInt(),
        3);
    // The record of the cancelled number has to vanish with the rollback as well, or the
    // settlement would list a cancellation that did not happen.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_CANCELADA WHERE ID_ACERTO = 403"))
            .toInt(),
        0);
}

// Guards the demo data on which the other fixture tests rely. The first part fixes the state of
// the orders, the second checks that the amounts agree with one another, and the end compares
// payment lines with their titles.
TEST_F(SettlementDemo, DemoDayHoldsSixConsistentOrders)
{
    // Columns are order, status, number of producer invoices, the state of the settlement's
    // invoice and the sum of MODIFICADO over the weighed carcasses. The fourth joins closed flag,
    // invoice status and internal-use mark. Its GROUP BY makes an order without such an invoice
    // give null.
    const db::Result ordens = db.exec(QStringLiteral(
        "SELECT O.ID_ORDEM_COMPRA_GADO, O.SITUACAO, "
        "       (SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_ORDEM_COMPRA_GADO = "
        "O.ID_ORDEM_COMPRA_GADO), "
        "       (SELECT MAX(A.ENCERRADO) || NE.SITUACAO || NE.USO_INTERNO FROM TARVO_PEC.ACERTO A "
        "          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA "
        "         WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO GROUP BY NE.SITUACAO, "
        "NE.USO_INTERNO), "
        "       (SELECT SUM(C.MODIFICADO) FROM TARVO_PEC.CARCACA_PESAGEM C JOIN TARVO_PEC.LOTE_ABATE L "
        "           ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE L.ID_ORDEM_COMPRA_GADO = "
        "O.ID_ORDEM_COMPRA_GADO) "
        "  FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
        " WHERE O.DATA_ABATE = TRUNC(SYSDATE) AND O.DATA_LIBERACAO_FAT IS NOT NULL ORDER BY 1"));
    QStringList vistas;
    // Turns each row into one line of text, so a mismatch prints the whole day at once. A null in
    // the fourth column becomes an empty string and leaves two blanks in a row.
    for (int i = 0; i < ordens.rowCount(); ++i)
        vistas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(ordens.at(i, 0).toInt())
                      .arg(ordens.at(i, 1).toString())
                      .arg(ordens.at(i, 2).toInt())
                      .arg(ordens.at(i, 3).toString())
                      .arg(ordens.at(i, 4).toInt());
    EXPECT_EQ(vistas, (QStringList{"401 RE 1  1", "402 RE 1  1", "403 RE 1 0F 1", "404 RE 1 1FI 1",
                                   "405 RE 1 0C 1", "406 RE 0  1"}));

    // Gross = the price lines per arroba, rounded per species = the invoice's items; the Funrural at the
    // company's rate; the payment lines add up to the net value and their titles equal them.
    const db::Result acertos = db.exec(QStringLiteral(R"(SELECT A.ID_ACERTO, A.VALOR_BRUTO,
       (SELECT SUM(V) FROM (SELECT AL.ID_ACERTO, ROUND(SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO) / 15, 2) V
                              FROM TARVO_PEC.ACERTO_LOTE AL JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
                             GROUP BY AL.ID_ACERTO, P.ID_ESPECIE_GADO) X WHERE X.ID_ACERTO = A.ID_ACERTO),
       (SELECT SUM(I.VALOR_TOTAL) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA),
       A.VALOR_FUNRURAL, ROUND(A.VALOR_BRUTO * 1.5 / 100, 2), A.VALOR_LIQUIDO, A.VALOR_BRUTO - A.VALOR_FUNRURAL,
       (SELECT SUM(P.VALOR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P WHERE P.ID_ACERTO = A.ID_ACERTO),
       (SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA)
  FROM TARVO_PEC.ACERTO A WHERE A.ID_ACERTO IN (403, 404, 405) ORDER BY 1)"));
    // Without this check an empty result would skip the loop and a shorter one would leave a
    // settlement untested, both without a failure.
    ASSERT_EQ(acertos.rowCount(), 3);
    for (int i = 0; i < acertos.rowCount(); ++i) {
        SCOPED_TRACE(acertos.at(i, 0).toInt());
        // Keeps the comparisons below from being met by zeros on both sides.
        EXPECT_GT(acertos.at(i, 1).toDouble(), 0);
        // Column 2 is the gross recomputed from the price lines and column 3 the sum of the
        // invoice's items. Prices are per arroba of 15 kg, so 250 kg at 300 give 250 times 300
        // divided by 15, which is 5000. Rounding is done per species before adding, as for the
        // items; rounding just the total could differ by a cent.
        for (int c : {2, 3})
            EXPECT_EQ(acertos.at(i, c).toString(), acertos.at(i, 1).toString());
        // Column 5 recomputes the Funrural as 1.5 percent of the gross, so a gross of 1000 would
        // give 15.
        EXPECT_EQ(acertos.at(i, 4).toString(), acertos.at(i, 5).toString());
        // Column 6 is the net value. It must equal gross less Funrural, the sum of the payment
        // lines and the invoice's total, so a gross of 1000 would give 985 in each of them.
        for (int c : {7, 8, 9})
            EXPECT_EQ(acertos.at(i, c).toString(), acertos.at(i, 6).toString());
    }
    // Counts the payment lines that disagree with their title in amount, due date or invoice. The
    // LEFT JOIN keeps a line without a title in the result, where T.VALOR IS NULL counts it as a
    // mismatch. Settlement 405 is left out because its lines no longer have titles.
    EXPECT_EQ(
        db
            .value(QStringLiteral(
                "SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P LEFT JOIN TARVO_FIN.TITULO_PAGAR T "
                "ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                "WHERE P.ID_ACERTO IN (403, 404) AND (T.VALOR IS NULL OR T.VALOR <> P.VALOR "
                "OR T.DATA_VENCIMENTO <> P.DATA OR T.SEQUENCIAL_NOTA_ENTRADA <> P.SEQUENCIAL_NOTA_ENTRADA)"))
            .toInt(),
        0);
    // The cancelled invoice's lines lost their titles.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(SEQUENCIAL_TITULO_PAGAR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                "WHERE ID_ACERTO = 405"))
            .toInt(),
        0);
}
