// The list's state sections and the numbers typed as occurrence complements.
#include "payables/RegrasTituloPagar.h"

#include <gtest/gtest.h>

TEST(RegrasTituloPagar, StateChoicesSelectTheirSections)
{
    const struct
    {
        bool abertos, liquidados, vencidos;
        QStringList secoes;
    } casos[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},
        {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},
        {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
        {false, false, false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.abertos << c.liquidados << c.vencidos);
        EXPECT_EQ(SecoesEstadoTituloPagar(c.abertos, c.liquidados, c.vencidos), c.secoes);
    }
}

TEST(RegrasTituloPagar, ComplementsAreNumbersTypedEitherWay)
{
    const struct
    {
        const char* texto;
        std::optional<double> numero;
    } casos[] = {
        {"150,50", 150.5}, {" 1.234,56 ", 1234.56}, {"49.5", 49.5}, {"30", 30}, {"", std::nullopt},
        {"12/03/2026", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NumeroComplemento(QString::fromLatin1(c.texto)), c.numero);
    }
}
