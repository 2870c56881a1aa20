// Bar codes and typed lines of the slips a payable pays: the whole-code checks against a slip
// manual's worked example and codes of our own slip generator, the typed line turned back into
// its bar code, and the cut of a code into the columns of a bank's layout rows.
#include "bank_slips/BoletoCodigo.h"
#include "framework/DigitosVerificadores.h"
#include "payables/CodigoBarrasBoleto.h"
#include "platform/Errors.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using boleto::Conferencia;

// The worked example of Banco do Brasil's slip manual: the bar code and its typed line
// "00190.50095 40144.816069 06809.350314 3 37370000000100".
const QString kCodigoManual = QStringLiteral("00193373700000001000500940144816060680935031");
const QString kLinhaManual = QStringLiteral("00190500954014481606906809350314337370000000100");

// One of ours whose last digit is 0, so that a copy cut short by one digit reads as the whole
// code once padded with a zero.
QString CodigoGerado()
{
    return CodigoBarras(QStringLiteral("341"), QDate(2024, 5, 10), 1234.56, QStringLiteral("1091234567812345678900000"));
}

QString Troca(QString texto, int posicao)
{
    const QChar c = texto.at(posicao - 1);
    texto[posicao - 1] = c == u'9' ? u'0' : QChar(c.unicode() + 1);
    return texto;
}

TEST(CodigoBarrasBoleto, OnlyAWholeBarCodeWithItsDigitPasses)
{
    const QString gerado = CodigoGerado();
    ASSERT_EQ(gerado.size(), 44);
    ASSERT_TRUE(gerado.endsWith(u'0'));
    const QString cortado = gerado.left(43);
    EXPECT_TRUE(ValidaCodigoBarras(cortado)) << "the framework alone takes the truncated scan";
    const struct
    {
        const char* caso;
        QString codigo;
        Conferencia esperada;
    } casos[] = {
        {"manual", kCodigoManual, Conferencia::Valida},
        {"ours", gerado, Conferencia::Valida},
        {"general digit changed", Troca(kCodigoManual, 5), Conferencia::Digito},
        {"a digit of the value changed", Troca(kCodigoManual, 15), Conferencia::Digito},
        {"43 digits, a truncated scan", cortado, Conferencia::Quantidade},
        {"43 digits of the manual", kCodigoManual.left(43), Conferencia::Quantidade},
        {"45 digits", kCodigoManual + QLatin1Char('0'), Conferencia::Quantidade},
        {"a letter", kCodigoManual.left(30) + QLatin1Char('A') + kCodigoManual.mid(31), Conferencia::Digito},
        {"blanks around it", QLatin1Char(' ') + kCodigoManual.left(42) + QLatin1Char(' '), Conferencia::Digito},
        {"empty", QString(), Conferencia::Quantidade},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(boleto::ConfereCodigoBarras(c.codigo), c.esperada);
    }
}

TEST(CodigoBarrasBoleto, OnlyAWholeTypedLineWithItsFieldAndGeneralDigitsPasses)
{
    const QString gerada = LinhaDigitavel(CodigoGerado());
    // R$ 1,00 typed as R$ 9,00, and a due-date factor one day off: the field digits still match.
    QString nove = kLinhaManual;
    nove[44] = u'9';
    const struct
    {
        const char* caso;
        QString linha;
        Conferencia esperada;
    } casos[] = {
        {"manual", kLinhaManual, Conferencia::Valida},
        {"ours", gerada, Conferencia::Valida},
        {"first field's digit", Troca(kLinhaManual, 10), Conferencia::Digito},
        {"second field's digit", Troca(kLinhaManual, 21), Conferencia::Digito},
        {"third field's digit", Troca(kLinhaManual, 32), Conferencia::Digito},
        {"general digit", Troca(kLinhaManual, 33), Conferencia::Digito},
        {"value 1,00 typed as 9,00", nove, Conferencia::Digito},
        {"due-date factor", Troca(kLinhaManual, 37), Conferencia::Digito},
        {"46 digits", kLinhaManual.left(46), Conferencia::Quantidade},
        {"48 digits", kLinhaManual + QLatin1Char('1'), Conferencia::Quantidade},
        {"32 digits, what the framework reads", kLinhaManual.left(32), Conferencia::Quantidade},
        {"a letter in the value", kLinhaManual.left(40) + QLatin1Char('x') + kLinhaManual.mid(41),
         Conferencia::Digito},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(boleto::ConfereLinhaDigitavel(c.linha), c.esperada);
    }
}

TEST(CodigoBarrasBoleto, ATypedLineGivesBackItsBarCode)
{
    EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarras(kLinhaManual), kCodigoManual);
    const QString gerado = CodigoGerado();
    EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarras(LinhaDigitavel(gerado)), gerado);
    // Bank, currency and general digit first; the free field last; a short line, a short code.
    EXPECT_EQ(boleto::LinhaDigitavelParaCodigoBarras(kLinhaManual.left(40)), QStringLiteral("0019337370000500940144816060680935031"));
}

TEST(CodigoBarrasBoleto, TheLayoutRowsCutTheCodeIntoColumns)
{
    const auto numerico = [](const QString& c) {
        return c == QLatin1String("VALOR_DOCUMENTO") || c == QLatin1String("CODIGO_BANCO_FORNECEDOR");
    };
    using Valores = std::vector<std::pair<QString, QVariant>>;
    const QString codigo = QStringLiteral("1234567890000001234512345");
    const struct
    {
        const char* caso;
        std::vector<boleto::Segmento> segmentos;
        Valores esperado;
    } casos[] = {
        {"a text column named twice", {{"CAMPO_LIVRE", 1, 2}, {"CAMPO_LIVRE", 3, 2}}, {{"CAMPO_LIVRE", "1234"}}},
        {"a number column named twice", {{"CODIGO_BANCO_FORNECEDOR", 5, 1}, {"CODIGO_BANCO_FORNECEDOR", 7, 1}},
         {{"CODIGO_BANCO_FORNECEDOR", 57.0}}},
        {"the slip value in cents", {{"VALOR_DOCUMENTO", 11, 10}}, {{"VALOR_DOCUMENTO", 123.45}}},
        {"columns in the order first named",
         {{"NOSSO_NUMERO", 21, 5}, {"CAMPO_LIVRE", 1, 3}, {"NOSSO_NUMERO", 1, 1}},
         {{"NOSSO_NUMERO", "123451"}, {"CAMPO_LIVRE", "123"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(boleto::CortaCodigo(codigo, c.segmentos, numerico), c.esperado);
    }
    EXPECT_EQ(boleto::PosicaoMaxima({{"A", 1, 3}, {"B", 20, 25}, {"C", 10, 10}}), 44);
    EXPECT_THROW(boleto::CortaCodigo(QStringLiteral("0000A12345"), {{"VALOR_DOCUMENTO", 1, 10}}, numerico),
                 platform::DatabaseError);
}

} // namespace
