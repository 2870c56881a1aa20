// Functions the translator writes in SQLite's own terms give what the engine's C++ functions
// give, value for value, on rows chosen for their edges.
#include "EngineFixture.h"

#include "platform/Errors.h"

#include <QDateTime>
#include <sqlite3.h>

using NativeTranslation = EngineTest;

TEST_F(NativeTranslation, GivesWhatTheEnginesFunctionsGive)
{
    run(QStringLiteral(
        "CREATE TABLE TARVO.NT (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20), SITUACAO VARCHAR2(2), "
        "VALOR NUMBER, DATA DATE)"));
    // empty texts and sub-second fractions do not come from the module, but may sit in a file
    ASSERT_EQ(sqlite3_exec(engine->handle(),
                           "INSERT INTO \"TARVO.NT\" VALUES "
                           "(1, 'Alfa', 'PE', 1, 45458.0), (2, NULL, 'FE', 2.5, 45458.999994),"
                           "(3, 'ação ç', NULL, NULL, NULL), (4, '😀xyz', 'CA', 0, 45458.5000057),"
                           "(5, '', '', -3, -1.25), (6, 'b', 'PE', 2, 45458.4999999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Case
    {
        const char* expression; // as Oracle writes it
        const char* direct;     // the engine's own function, called by its SQLite name
        bool date = false;      // the direct call gives the days of a date
    };
    const Case cases[] = {
        {"NVL(NOME, 'x')", "ORA_NVL(NOME, 'x')"},
        {"NVL(VALOR, 0)", "ORA_NVL(VALOR, 0)"},
        {"NVL2(NOME, 'a', 'b')", "ORA_NVL2(NOME, 'a', 'b')"},
        {"DECODE(SITUACAO, 'PE', 'Pendente', 'FE', 'Fechado', 'Outro')",
         "ORA_DECODE(SITUACAO, 'PE', 'Pendente', 'FE', 'Fechado', 'Outro')"},
        {"DECODE(SITUACAO, NULL, 'nulo', 'PE', 'p')", "ORA_DECODE(SITUACAO, NULL, 'nulo', 'PE', 'p')"},
        {"DECODE(VALOR, 1, 10, 2.5, 25, 0)", "ORA_DECODE(VALOR, 1, 10, 2.5, 25, 0)"},
        {"TRUNC(DATA)", "ORA_TRUNC(DATA, 'DD')", true},
        {"TO_CHAR(DATA, 'DD/MM/YYYY')", "ORA_TO_CHAR(DATA, 'DD/MM/YYYY')"},
        {"TO_CHAR(DATA, 'yyyy-mm')", "ORA_TO_CHAR(DATA, 'yyyy-mm')"},
        {"TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS')", "ORA_TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS')"},
        {"SUBSTR(NOME, 2, 3)", "ORA_SUBSTR(NOME, 2, 3)"},
        {"SUBSTR(NOME, 5, 2)", "ORA_SUBSTR(NOME, 5, 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QString oracle =
            QStringLiteral("SELECT %1 X FROM TARVO.NT ORDER BY ID").arg(QLatin1String(c.expression));
        const QString name = QString::fromLatin1(c.expression).section(u'(', 0, 0);
        EXPECT_FALSE(engine->translate(oracle).contains(QStringLiteral("ORA_") + name + u'('))
            << qPrintable(engine->translate(oracle));
        const db::sqlite::Result native = run(oracle);
        const db::sqlite::Result direct =
            run(QStringLiteral("SELECT %1 X FROM TARVO.NT ORDER BY ID").arg(QLatin1String(c.direct)));
        ASSERT_EQ(native.rowCount(), direct.rowCount());
        for (int row = 0; row < native.rowCount(); ++row) {
            const QVariant a = native.at(row, 0);
            QVariant b = direct.at(row, 0);
            if (c.date && !b.isNull())
                b = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(qint64(b.toDouble() * 86400));
            auto text = [](const QVariant& v) {
                return v.typeId() == QMetaType::QDateTime
                           ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : v.toString();
            };
            const bool same = (a.isNull() && b.isNull()) || text(a) == text(b);
            EXPECT_TRUE(same) << "row " << row + 1 << ": " << qPrintable(a.toString()) << " against "
                              << qPrintable(b.toString());
        }
    }
}

TEST_F(NativeTranslation, KeepsTheEnginesFunctionsWhereOraclesRuleDiffers)
{
    run(QStringLiteral("CREATE TABLE TARVO.NT2 (NOME VARCHAR2(20), VALOR NUMBER, DATA DATE)"));
    const char* kept[] = {
        "DECODE(NOME, 1, 'um')",        // text against a number: Oracle converts
        "DECODE(VALOR, 1, 'um', 2, 3)", // results of two kinds: the first one's wins
        "TO_CHAR(DATA, 'DD/MON/YYYY')", // month names
        "TO_CHAR(DATA, 'FMDD/MM/YYYY')",
        "SUBSTR(NOME, 0, 2)",  // position 0 reads as 1
        "SUBSTR(VALOR, 1, 2)", // a number's text is Oracle's
        "TRUNC(DATA, 'MM')",
    };
    for (const char* expression : kept) {
        SCOPED_TRACE(expression);
        const QString name = QString::fromLatin1(expression).section(u'(', 0, 0);
        EXPECT_TRUE(
            engine->translate(QStringLiteral("SELECT %1 FROM TARVO.NT2").arg(QLatin1String(expression)))
                .contains(QStringLiteral("ORA_") + name + u'('));
    }
}
