/*
 * Checks the Portuguese and Spanish wording of amounts, counts and days of the month against
 * literal texts. Amounts run through one table of cases with a single shared assertion, while the
 * lower-case, currency-free and day forms are asserted one by one. The two tests share no state
 * and need neither a database nor a window, so their order does not matter.
 */
#include "framework/Extenso.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsInWordsAsTheNotesPrintThem)
{
    struct Caso
    {
        double valor;
        IdiomaExtenso idioma;
        // Decides the currency nouns: R$ gives REAIS, US$ gives DÓLARES, and G gives PESOS with
        // CENTÉSIMO for the cents.
        const char* cifra;
        const char* esperado;
    };
    const auto pt = IdiomaExtenso::Portugues;
    const auto es = IdiomaExtenso::Espanhol;
    // Rows differ in the joining rule they pin: 2100.00 is DOIS MIL E CEM but DOS MIL CIEN,
    // 1000000.00 takes DE before the currency while 1200000.00 does not, and -15.00 is worded
    // without its sign.
    const Caso casos[] = {
        {0.01, pt, "R$", "(UM CENTAVO)"},
        {1.00, pt, "R$", "(UM REAL)"},
        {1234.56, pt, "R$", "(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS)"},
        {2100.00, pt, "R$", "(DOIS MIL E CEM REAIS)"},
        {1000000.00, pt, "R$", "(UM MILHÃO DE REAIS)"},
        {2000000.50, pt, "R$", "(DOIS MILHÕES DE REAIS E CINQUENTA CENTAVOS)"},
        {1200000.00, pt, "R$", "(UM MILHÃO E DUZENTOS MIL REAIS)"},
        {1250300.00, pt, "R$", "(UM MILHÃO, DUZENTOS E CINQUENTA MIL E TREZENTOS REAIS)"},
        {101.10, pt, "R$", "(CENTO E UM REAIS E DEZ CENTAVOS)"},
        {100.00, pt, "R$", "(CEM REAIS)"},
        {600.00, pt, "R$", "(SEISCENTOS REAIS)"},
        {-15.00, pt, "R$", "(QUINZE REAIS)"},
        {2.00, pt, "US$", "(DOIS DÓLARES)"},
        {1.00, es, "R$", "(UN REAL)"},
        {1234.56, es, "R$", "(MIL DOSCIENTOS TREINTA Y CUATRO REALES CON CINCUENTA Y SEIS CENTAVOS)"},
        {2100.00, es, "R$", "(DOS MIL CIEN REALES)"},
        {21.00, es, "R$", "(VEINTIÚN REALES)"},
        {1000000.00, es, "R$", "(UN MILLÓN DE REALES)"},
        {400.01, es, "G", "(CUATROCIENTOS PESOS CON UN CENTÉSIMO)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(ValorPorExtensoNota(c.valor, c.idioma, QString::fromUtf8(c.cifra)), QString::fromUtf8(c.esperado));
    }
    // The receipts' lower-case form, and a head count without currency words.
    EXPECT_EQ(TExtenso().Texto(1201.5), QStringLiteral("mil duzentos e um reais e cinquenta centavos"));
    EXPECT_EQ(QuantidadePorExtenso(21), QStringLiteral("vinte e um"));
    EXPECT_EQ(QuantidadePorExtenso(1100, IdiomaExtenso::Espanhol), QStringLiteral("mil cien"));
}

TEST(Extenso, DayOfTheMonthInWords)
{
    EXPECT_EQ(DiaExtenso(1), QStringLiteral("Um"));
    EXPECT_EQ(DiaExtenso(21), QStringLiteral("Vinte e Um"));
    EXPECT_EQ(DiaExtenso(31), QStringLiteral("Trinta e Um"));
    EXPECT_EQ(DiaExtenso(3), QStringLiteral("Três"));
    EXPECT_EQ(DiaExtenso(13, IdiomaExtenso::Espanhol), QStringLiteral("Trece\t"));
    EXPECT_EQ(DiaExtenso(22, IdiomaExtenso::Espanhol), QStringLiteral("Veintidós"));
    EXPECT_EQ(DiaExtenso(31, IdiomaExtenso::Espanhol), QStringLiteral("Treinta y uno"));
    // These sit just outside 1 to 31 on both sides, plus a negative; the answer is an empty text,
    // not an exception.
    for (int foraDoMes : {0, 32, -1}) {
        EXPECT_TRUE(DiaExtenso(foraDoMes).isEmpty()) << foraDoMes;
        EXPECT_TRUE(DiaExtenso(foraDoMes, IdiomaExtenso::Espanhol).isEmpty()) << foraDoMes;
    }
}

} // namespace
