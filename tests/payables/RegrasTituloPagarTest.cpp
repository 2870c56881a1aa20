// The list's state sections, search operators and row colours, and the numbers typed as
// occurrence complements.
#include "payables/RegrasTituloPagar.h"

#include <gtest/gtest.h>

// The table holds all eight combinations of the three flags, so a broken rule fails on its own
// row. The sections do not add up: abertos alone gives A and B and liquidados alone gives D, but
// the two together give only F. With all three on, or all three off, the list is empty.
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
    // For " 1.234,56 " the blanks and the thousands point are dropped, giving 1234.56; in 49.5,
    // with no comma present, the point is the decimal mark. A date gives no number at all, not its
    // leading 12. Comparing optionals keeps "no number" apart from zero.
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

TEST(RegrasTituloPagar, TheSearchOperatorReplacesTheComparisonBeforeTheParameterWhateverItWas)
{
    // Input and expected line are both built from this template through %1, so a change anywhere
    // else in the line, such as in a section marker, also fails.
    const QString linha = QStringLiteral("/*CRITERIO-09(I)*/ AND T.VALOR %1 :VALOR /*CRITERIO-09(F)*/");
    const struct
    {
        const char* antes;
        const char* operador;
        const char* depois;
    } casos[] = {
        {"=", "Contendo", "LIKE"}, {"=", "Finalizado", "LIKE"}, {"=", "<=", "<="},
        {"LIKE", ">", ">"},        {">=", "<>", "<>"},         {"<", "=", "="},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.antes << ' ' << c.operador);
        EXPECT_EQ(OperadorNaLinha(linha.arg(QLatin1String(c.antes)), QString::fromLatin1(c.operador)),
                  linha.arg(QLatin1String(c.depois)));
    }
    // A section switched off doubles its colons; the comparison is still found.
    EXPECT_EQ(OperadorNaLinha(QStringLiteral("/*CRITERIO-06(R) AND TRUNC(T.DATA_EMISSAO) = ::DATA_EMISSAO"),
                              QStringLiteral("<")),
              QStringLiteral("/*CRITERIO-06(R) AND TRUNC(T.DATA_EMISSAO) < ::DATA_EMISSAO"));
    // The operator reaches the SQL text: only the list's own are taken.
    EXPECT_THROW(OperadorNaLinha(linha.arg(QLatin1String("=")), QStringLiteral("= 1 OR 1 =")), std::exception);
}

TEST(RegrasTituloPagar, RowColourFollowsSelectionSettlementAndDueDate)
{
    // A fixed date keeps the table independent of the clock. Selection wins over settlement, and
    // settlement over the due date; an invalid QColor stands for no colour. Due today is not yet
    // overdue: 0 is blue, while -1, 19 March, is red.
    const QDate hoje(2026, 3, 20);
    const struct
    {
        bool selecionado, liquidado;
        int vence; // days from today
        QColor cor;
    } casos[] = {
        {false, false, -1, Qt::red}, {false, false, 0, Qt::blue}, {false, false, 5, Qt::blue},
        {false, true, -9, QColor()}, {true, false, -1, Qt::white}, {true, true, 3, Qt::white},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.selecionado << c.liquidado << c.vence);
        EXPECT_EQ(CorTituloPagar(c.selecionado, c.liquidado, hoje.addDays(c.vence), hoje), c.cor);
    }
}
