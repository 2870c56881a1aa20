// Access-key check of an electronic invoice and the tax facts read from the registers.
#include "framework/VerificacoesFiscais.h"
#include "TestDb.h"
#include "framework/ErroConversao.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace {

// UF 35, December 2023, CNPJ 12345678000195, model 55, series 1, number 12345.
const QString kChave = QStringLiteral("35231212345678000195550010000123451876543210");
// The same invoice issued by the tax authority (series 890, the authority's registration).
const QString kChaveFisco = QStringLiteral("35231299999999000191558900000123451876543219");
// Year and month match the digits 2312 after the state in the key. The key holds no day, so the 5
// has no counterpart there.
const QDate kEmissao(2023, 12, 5);
const QString kCabecalho =
    QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n");
const QString kRodape = QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");

// Builds the expected message: heading, one line for each divergence, a line break, then the
// closing sentence without a break after it. For a wrong month and year that is heading, Mês, Ano,
// closing, in that order.
QString divergencias(const QStringList& problemas)
{
    return kCabecalho + problemas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + kRodape;
}

} // namespace

TEST(ValidaChaveAcesso, ComparesTheKeyWithTheTypedInvoice)
{
    // One call of ValidaChaveAcesso with the message it must leave; an empty esperado means the
    // key is accepted. The document, date, model, series and number are what the user typed, to be
    // held against the key.
    struct Caso
    {
        const char* nome;
        QString chave;
        int uf;
        QString documento;
        QDate emissao;
        int modelo, serie, numero;
        QString documento2;
        QString esperado;
    };
    const QString cnpj = QStringLiteral("12345678000195");
    QString digitoErrado = kChave;
    // Index 43 is the last of the 44 characters, the check digit. Turning its 0 into 1 spoils only
    // that digit, so everything else still agrees with the typed invoice.
    digitoErrado[43] = QLatin1Char('1');
    // The 43-character case also has a wrong state and model, yet expects only the length message:
    // a bad length ends the check. An empty document skips the comparison, so state 11 and model
    // 65 pass. An 11-digit document is compared zero-filled, 12345678909 as 00012345678909. A
    // differing document is reported only when a second one is given and does not match either,
    // and in series 890 not even then.
    const Caso casos[] = {
        {"agrees", kChave, 35, cnpj, kEmissao, 55, 1, 12345, {}, {}},
        {"43 characters",
         kChave.left(43),
         99,
         cnpj,
         kEmissao,
         1,
         1,
         1,
         {},
         QStringLiteral("Chave de Acesso deve possuir 44 dígitos\r\n")},
        {"wrong check digit",
         digitoErrado,
         35,
         cnpj,
         kEmissao,
         55,
         1,
         12345,
         {},
         QStringLiteral("Chave de Acesso Inválida!\r\n")},
        {"no document: only length and digit", kChave, 11, {}, QDate(2020, 1, 1), 65, 9, 9, {}, {}},
        {"wrong state",
         kChave,
         41,
         cnpj,
         kEmissao,
         55,
         1,
         12345,
         {},
         divergencias({QStringLiteral("   Estado inválido")})},
        {"wrong month and year",
         kChave,
         35,
         cnpj,
         QDate(2024, 11, 5),
         55,
         1,
         12345,
         {},
         divergencias({QStringLiteral("   Mês Inválido"), QStringLiteral("   Ano Inválido")})},
        {"wrong model, series and number",
         kChave,
         35,
         cnpj,
         kEmissao,
         65,
         2,
         12346,
         {},
         divergencias({QStringLiteral("   Modelo inválido"), QStringLiteral("   Série inválida"),
                       QStringLiteral("   Número inválido")})},
        {"document zero-filled to 14",
         QStringLiteral("35231200012345678909550010000123451876543213"),
         35,
         QStringLiteral("12345678909"),
         kEmissao,
         55,
         1,
         12345,
         {},
         {}},
        {"other CNPJ with a second document", kChave, 35, QStringLiteral("11111111000111"), kEmissao, 55, 1,
         12345, QStringLiteral("22222222000122"), divergencias({QStringLiteral("   CNPJ/CPF inválido")})},
        {"other CNPJ, second document matches",
         kChave,
         35,
         QStringLiteral("11111111000111"),
         kEmissao,
         55,
         1,
         12345,
         cnpj,
         {}},
        {"other CNPJ without a second document",
         kChave,
         35,
         QStringLiteral("11111111000111"),
         kEmissao,
         55,
         1,
         12345,
         {},
         {}},
        {"series of the tax authority",
         kChaveFisco,
         35,
         cnpj,
         kEmissao,
         55,
         890,
         12345,
         QStringLiteral("22222222000122"),
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts with leftover text to prove that the call replaces its output argument; the
        // accepted keys must leave it empty, not untouched.
        QString mensagens = QStringLiteral("resto de outra chamada");
        ValidaChaveAcesso(c.chave, c.uf, c.documento, c.emissao, c.modelo, c.serie, c.numero, c.documento2,
                          mensagens);
        EXPECT_EQ(mensagens, c.esperado);
    }
}

TEST(ValidaChaveAcesso, LettersWhereNumbersAreComparedAreAConversionError)
{
    // The key below keeps its 44 characters, so it gets past the length check and fails on the
    // letter. That failure is an exception, not a text in mensagens.
    QString mensagens;
    // Check digit computed over a key with letters fails at once.
    EXPECT_THROW(ValidaChaveAcesso(QStringLiteral("3A231212345678000195550010000123451876543210"), 35,
                                   QStringLiteral("1"), kEmissao, 55, 1, 1, {}, mensagens),
                 ErroConversao);
}

TEST(VerificacoesFiscais, TaxFactsOfSituationsProductsAndNatures)
{
    TestDb db;
    // Codes 000 and 53 carry the flag 1 and are still expected to be false, so the flag alone does
    // not decide. Code 015 has a null flag.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, "
                       "TRIBUTACAO_MONOFASICA) SELECT '061', 1 FROM DUAL UNION ALL SELECT '000', 1 FROM DUAL "
                       "UNION ALL SELECT '015', NULL FROM DUAL UNION ALL SELECT '53', 1 FROM DUAL "
                       "UNION ALL SELECT '102', 1 FROM DUAL"));
    // 161 and the empty code have no row. 161 ends in the same two digits as 061 and must not
    // borrow its answer.
    const struct
    {
        const char* codigo;
        bool monofasica;
    } situacoes[] = {{"061", true}, {"000", false}, {"015", false}, {"53", false},
                     {"102", true}, {"161", false}, {"", false}};
    // The code is streamed into the assertion so that a failure names the row of the table.
    for (const auto& s : situacoes)
        EXPECT_EQ(SituacaoTributariaMonofasica(QString::fromLatin1(s.codigo)), s.monofasica) << s.codigo;

    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) "
        "VALUES (7, 'KG')"));
    // Product 100 gets its unit KG through classification 7. Product 101 below has no
    // classification, so its unit comes back empty.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, ID_CLASSIFICACAO_FISCAL, "
        "SOMA_IPI_BASE_ICMS) VALUES (100, 'DIESEL', 7, 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO) VALUES (101, 'SEBO')"));
    // Only type 'P' is registered for product 100, so asking for 'S' gives 0, as does product 101,
    // which has no row at all.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (SEQUENCIAL_PRODUTO, TIPO, "
                           "TRIBUTACAO_MONOFASICA) VALUES (100, 'P', 1)"));
    // The flag is 1 on category 3 but 0 on the product DIESEL, so the two sources can be told
    // apart.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA, "
                           "SOMA_IPI_BASE_ICMS) VALUES (3, 1, 1)"));
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("P"), 100), 1);
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("S"), 100), 0);
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("P"), 101), 0);
    EXPECT_EQ(RetornaUnidadeTributavel(100), QStringLiteral("KG"));
    EXPECT_EQ(RetornaUnidadeTributavel(101), QString());
    // The 1 follows the category's flag despite the product's 0. With category 4, which has no
    // row, the answer falls to 0, and an unknown product gives 0 even with category 3.
    EXPECT_EQ(SomaIpiBaseCalculoIcms(QStringLiteral("DIESEL"), 3, 1), 1);
    EXPECT_EQ(SomaIpiBaseCalculoIcms(QStringLiteral("DIESEL"), 4, 1), 0);
    EXPECT_EQ(SomaIpiBaseCalculoIcms(QStringLiteral("NENHUM"), 3, 1), 0);

    // The two columns hold different texts so that the result shows which one was read.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
                       "OPERACAO_ST_DIEF, OPERACAO_ST_DIEF_SEM) VALUES (5101, 'S', 'COM', 'SEM')"));
    // The first argument is a list of quoted types that must include the nature's 'S'. The last
    // one picks the column: 10.5 reads OPERACAO_ST_DIEF, 0 reads OPERACAO_ST_DIEF_SEM.
    EXPECT_EQ(BuscaOperacaoStDief(QStringLiteral("'E','S'"), 5101, 10.5).toString(), QStringLiteral("COM"));
    EXPECT_EQ(BuscaOperacaoStDief(QStringLiteral("'S'"), 5101, 0).toString(), QStringLiteral("SEM"));
    // Nature 5101 exists but its type is not in the list, so the result is a null variant and not
    // an error.
    EXPECT_TRUE(BuscaOperacaoStDief(QStringLiteral("'E'"), 5101, 0).isNull());
    // A list that is not plain quoted values never reaches the statement.
    EXPECT_THROW(BuscaOperacaoStDief(QStringLiteral("'S') OR (1=1"), 5101, 0), platform::Exception);
}
