#include "framework/DigitosVerificadores.h"
#include "framework/ErroConversao.h"

#include <gtest/gtest.h>

namespace {

// A bank slip of bank 001 with its bar code and the typed line of the same slip.
const QString CodigoBarras = "00193373700000001000500940144816060680935031";
const QString LinhaDigitavel = "00190500954014481606906809350314337370000000100";

QString TrocaDigito(QString texto, int posicao)
{
    QChar& c = texto[posicao - 1];
    c = QChar(u'0' + (c.unicode() - u'0' + 1) % 10);
    return texto;
}

TEST(DigitosVerificadores, ValidaCodigoBarrasChecksTheGeneralDigit)
{
    struct Case
    {
        const char* caso;
        QString codigo;
        bool valido;
    };
    const Case cases[] = {
        {"valid code", CodigoBarras, true},
        {"check digit changed", TrocaDigito(CodigoBarras, 5), false},
        {"amount digit changed", TrocaDigito(CodigoBarras, 19), false},
        {"short code, missing digits are zeros", "237918123", true},
        {"short code, wrong digit", "237928123", false},
        {"45 digits", CodigoBarras + "0", false},
        {"4 digits", "0019", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(ValidaCodigoBarras(c.codigo), c.valido);
    }
    EXPECT_THROW(ValidaCodigoBarras("0019337370000000100050094014481606068093503X"), ErroConversao);
}

TEST(DigitosVerificadores, ValidaLinhaDigitavelChecksTheFirstThreeFields)
{
    struct Case
    {
        const char* caso;
        QString linha;
        bool valida;
    };
    const Case cases[] = {
        {"valid line", LinhaDigitavel, true},
        {"first field digit changed", TrocaDigito(LinhaDigitavel, 10), false},
        {"second field changed", TrocaDigito(LinhaDigitavel, 15), false},
        {"third field digit changed", TrocaDigito(LinhaDigitavel, 32), false},
        {"general digit is not checked", TrocaDigito(LinhaDigitavel, 33), true},
        {"amount is not checked", TrocaDigito(LinhaDigitavel, 47), true},
        {"first 32 digits only", LinhaDigitavel.left(32), true},
        {"31 digits", LinhaDigitavel.left(31), false},
        {"48 digits", LinhaDigitavel + "0", false},
        {"letter after position 32 is not read", LinhaDigitavel.left(40) + "X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(ValidaLinhaDigitavel(c.linha), c.valida);
    }
    EXPECT_THROW(ValidaLinhaDigitavel(QString(LinhaDigitavel).replace(12, 1, u'.')), ErroConversao);
}

TEST(DigitosVerificadores, DigitoModuloByTenAndEleven)
{
    struct Case
    {
        QString numero;
        int modulo, digito;
    };
    const Case cases[] = {
        {"1399", 10, 5},        // weighted sum 25
        {"5555555555", 10, 0},  // sum 30
        {"5555555555", 11, 8},  // sum 245, remainder 3
        {"55555.55555", 11, 8}, // non-digits are skipped and keep the weight
        {"28", 11, 0},          // sum 22, a multiple of 11
        {"6", 11, 0},           // remainder 1
        {"", 11, 0},
        {"1399", 7, 0}, // no such modulus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numero.toStdString() + " mod " + std::to_string(c.modulo));
        EXPECT_EQ(DigitoModulo(c.numero, c.modulo), c.digito);
    }
}

TEST(DigitosVerificadores, DigitoModulo11WithAHighestWeight)
{
    // An electronic-invoice access key without its last digit.
    const QString chaveNFe = "5206043300991100250655012000000780026730161";
    EXPECT_EQ(DigitoModulo11(chaveNFe, 9, false), "5");
    EXPECT_EQ(DigitoModulo11(chaveNFe, 9, true), "6");
    EXPECT_EQ(DigitoModulo11(chaveNFe, 7, false), "8");
    EXPECT_EQ(DigitoModulo11("5555555555", 9, true), "3");
    EXPECT_EQ(DigitoModulo11("5555555555", 7, false), "4");
    EXPECT_THROW(DigitoModulo11("12-3", 9, false), ErroConversao);
}

TEST(DigitosVerificadores, DigitoAgenciaContaBradesco)
{
    EXPECT_EQ(DigitoAgenciaContaBradesco("1234"), "3"); // 0001234: sum 30, remainder 8
    EXPECT_EQ(DigitoAgenciaContaBradesco("0001234"), "3");
    EXPECT_EQ(DigitoAgenciaContaBradesco("12345678"), "4"); // not cut: the first seven are weighted
    EXPECT_EQ(DigitoAgenciaContaBradesco("0"), "0");
    EXPECT_THROW(DigitoAgenciaContaBradesco("12-34"), ErroConversao);
}

TEST(DigitosVerificadores, CpfAndCnpjCarryTheirTwoCheckDigits)
{
    const struct
    {
        const char* documento;
        bool cpf, cnpj;
    } casos[] = {
        {"529.982.247-25", true, false}, {"52998224725", true, false}, {"52998224724", false, false},
        {"11111111111", false, false},   {"5299822472", false, false},  {"529a9822472", false, false},
        {"11.222.333/0001-81", false, true}, {"11222333000181", false, true}, {"11222333000180", false, false},
        {"00000000000000", false, false}, {"", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.documento)), c.cpf);
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.documento)), c.cnpj);
    }
}

} // namespace
