// Statements a fuzzer or a big plant's database would send: each gives its result or a clear
// error, quickly, and never takes the process down.
#include "EngineFixture.h"

#include "ProcessorTime.h"
#include "platform/Errors.h"

#include <functional>

namespace {

// The piece is joined to itself with nothing in between, so it must carry its own space, as " + 1"
// does.
QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// Puts depth openings before the middle and as many closings after it, so the text is always
// balanced: nested("(", "1", ")", 2) gives ((1)).
QString nested(const QString& open, const QString& middle, const QString& close, int depth)
{
    return open.repeated(depth) + middle + close.repeated(depth);
}

// One row of the table. Whether error is null decides which outcome is demanded; value is then
// left empty for the statements that must fail.
struct Case
{
    const char* name;
    // A function rather than a finished string, so a text of up to 10 MB exists only while its own
    // case runs.
    std::function<QString()> sql;
    // Compared as text through toString(), so the numeric type the engine hands back does not
    // matter as long as it prints the same.
    QVariant value;    // the first cell, when the statement must work
    const char* error; // a part of the message, when it must fail
};

} // namespace

using HostileInput = EngineTest;

TEST_F(HostileInput, EveryStatementGivesItsResultOrAClearErrorWithinASecond)
{
    // The IDs run from 0 to 19; the counts expected by the OR and ROWNUM cases depend on exactly
    // these rows.
    run(QStringLiteral("CREATE TABLE TARVO.ITEM (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40))"));
    for (int i = 0; i < 20; ++i)
        run(QStringLiteral("INSERT INTO TARVO.ITEM VALUES (%1, 'item %1')").arg(i));
    // The start is the largest signed 64-bit integer, so the sequence has a single value to give.
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_FIM START WITH 9223372036854775807"));
    // Uses up that value. Without this call the case for a sequence past its limit would get a
    // number instead of ORA-08004.
    run(QStringLiteral("SELECT TARVO.SQ_FIM.NEXTVAL FROM DUAL"));

    // Nesting must be refused with a clear message, while flat chains of AND, OR, +, - and || must
    // work even with thousands of terms. Expected values follow from the text: 5, then 50,000
    // times - 1 + 1, then - 2 leaves 3. The emoji cases count characters, not UTF-16 units: in
    // 'a😀b😀b' the second b is at 5, where units would give 7.
    const Case cases[] = {
        {"parentheses 100,000 deep",
         [] { return nested("SELECT ", nested("(", "1", ")", 100000), " X FROM DUAL", 1); },
         {},
         "limite de 200"},
        {"NVL 100,000 deep",
         [] { return "SELECT " + nested("NVL(", "1", ", 0)", 100000) + " X FROM DUAL"; },
         {},
         "limite de 200"},
        {"CASE 100,000 deep",
         [] { return "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "1", " END", 100000) + " X FROM DUAL"; },
         {},
         "limite de 200"},
        {"sub-queries 20 deep, past what SQLite parses",
         [] { return "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 20) + " X FROM DUAL"; },
         {},
         "ORA-01706"},
        {"/ 1 100,000 times, past what SQLite nests",
         [] { return "SELECT 1" + repeated(" / 1", 100000) + " X FROM DUAL"; },
         {},
         "ORA-01706"},
        {"sub-queries 1,600 deep",
         [] { return "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 1600) + " X FROM DUAL"; },
         {},
         "limite de 200"},
        {"NOT 100,000 times",
         [] { return "SELECT 1 FROM DUAL WHERE " + repeated("NOT ", 100000) + "1 = 1"; },
         {},
         "limite de 200"},
        {"minus 100,000 times",
         [] { return "SELECT " + repeated("- ", 100000) + "1 X FROM DUAL"; },
         {},
         "limite de 200"},
        {"BEGIN 100,000 deep",
         [] { return nested("BEGIN ", "NULL;", " END;", 100000); },
         {},
         "limite de 200"},
        {"IF 100,000 deep",
         [] { return "BEGIN " + nested("IF 1 = 1 THEN ", "NULL;", " END IF;", 100000) + " END;"; },
         {},
         "limite de 200"},
        {"comparisons chained 100,000 times",
         [] { return "SELECT 1 FROM DUAL WHERE 1" + repeated(" = 1", 100000); },
         {},
         "limite de 200"},
        {"AND 1=1 100,000 times",
         [] { return "SELECT 7 FROM DUAL WHERE 1 = 1" + repeated(" AND 1 = 1", 100000); }, 7, nullptr},
        {"+ 1 100,000 times", [] { return "SELECT 1" + repeated(" + 1", 100000) + " X FROM DUAL"; }, 100001,
         nullptr},
        {"- 1 and + 1 alternating",
         [] { return "SELECT 5" + repeated(" - 1 + 1", 50000) + " - 2 X FROM DUAL"; }, 3, nullptr},
        {"10,000 OR terms",
         [] {
             // No row has ID -1, so this term only opens the chain.
             QString s = QStringLiteral("SELECT COUNT(*) FROM TARVO.ITEM WHERE ID = -1");
             // The terms ask for 0, 2, 4 up to 19998. Only the even IDs from 0 to 18 exist, hence
             // 10 rows.
             for (int i = 0; i < 10000; ++i)
                 s += QStringLiteral(" OR ID = %1").arg(i * 2);
             return s;
         },
         10, nullptr},
        {"|| of 100,000 terms",
         [] { return "SELECT LENGTH('a'" + repeated(" || 'b'", 100000) + ") X FROM DUAL"; }, 100001, nullptr},
        {"a 10 MB literal", [] { return "SELECT LENGTH('" + QString(10'000'000, u'x') + "') X FROM DUAL"; },
         10000000, nullptr},
        {"a 10 MB unterminated literal",
         [] { return "SELECT '" + QString(10'000'000, u'x'); },
         {},
         "ORA-01756"},
        {"a sequence past its limit",
         [] { return QStringLiteral("SELECT TARVO.SQ_FIM.NEXTVAL FROM DUAL"); },
         {},
         "ORA-08004"},
        {"a numeric literal out of range",
         [] { return QStringLiteral("SELECT 1E999 X FROM DUAL"); },
         {},
         "ORA-01426"},
        {"a NUMBER literal past 1E126",
         [] { return QStringLiteral("SELECT 2E126 X FROM DUAL"); },
         {},
         "ORA-01426"},
        {"ROWNUM <= NULL",
         [] {
             // A comparison with NULL is never true, so the inner query is empty; the outer
             // COUNT(*) still returns one row, holding 0.
             return QStringLiteral("SELECT COUNT(*) FROM (SELECT ID FROM TARVO.ITEM WHERE ROWNUM <= NULL)");
         },
         0, nullptr},
        {"ROWNUM <= -1",
         [] { return QStringLiteral("SELECT COUNT(*) FROM (SELECT ID FROM TARVO.ITEM WHERE ROWNUM <= -1)"); },
         0, nullptr},
        {"ROWNUM < 2.5",
         [] { return QStringLiteral("SELECT COUNT(*) FROM (SELECT ID FROM TARVO.ITEM WHERE ROWNUM < 2.5)"); },
         2, nullptr},
        {"LENGTH of an emoji", [] { return QStringLiteral("SELECT LENGTH('😀') X FROM DUAL"); }, 1, nullptr},
        {"SUBSTR over an emoji", [] { return QStringLiteral("SELECT SUBSTR('a😀b', 2, 1) X FROM DUAL"); },
         QStringLiteral("😀"), nullptr},
        {"SUBSTR after an emoji", [] { return QStringLiteral("SELECT SUBSTR('😀😀b', 3) X FROM DUAL"); },
         QStringLiteral("b"), nullptr},
        {"INSTR after an emoji",
         [] { return QStringLiteral("SELECT INSTR('a😀b😀b', 'b', 1, 2) X FROM DUAL"); }, 5, nullptr},
        {"INSTR backwards", [] { return QStringLiteral("SELECT INSTR('😀b😀b', 'b', -2) X FROM DUAL"); }, 2,
         nullptr},
        {"LPAD with an emoji", [] { return QStringLiteral("SELECT LPAD('😀', 3, '*') X FROM DUAL"); },
         QStringLiteral("**😀"), nullptr},
        {"RPAD cutting after an emoji", [] { return QStringLiteral("SELECT RPAD('a😀b', 2) X FROM DUAL"); },
         QStringLiteral("a😀"), nullptr},
        {"RPAD with emoji filler", [] { return QStringLiteral("SELECT RPAD('a', 3, '😀') X FROM DUAL"); },
         QStringLiteral("a😀😀"), nullptr},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure reported below, which otherwise could not be told
        // apart inside the loop.
        SCOPED_TRACE(c.name);
        // Built before the measurement, so the cost of generating the text is not charged to the
        // engine.
        const QString sql = c.sql();
        // the processor time this process spends: other builds on the machine do not count
        // a second of processor time; a text of a megabyte or more (up to 400,000 tokens) may take
        // three in a sanitized debug build
        const double limit = sql.size() >= 500'000 ? 3.0 : 1.0;
        // The limit depends on the length in UTF-16 units: 100,000 times " + 1" is about 400,000
        // and gets one second, while " AND 1 = 1" comes to a million and gets three.
        const double seconds = FastestProcessorSeconds(
            [&] {
                // Failures here are recorded without stopping, so the remaining cases still run.
                // Only DatabaseError counts as a clear error; another exception type would leave
                // the loop.
                try {
                    const db::sqlite::Result r = run(sql);
                    // An expected error is checked first, and the row count before the cell is
                    // read, so an empty result is reported rather than indexed.
                    if (c.error)
                        ADD_FAILURE() << "no error, expected " << c.error;
                    else if (r.rowCount() < 1)
                        ADD_FAILURE() << "no rows";
                    else
                        EXPECT_EQ(r.at(0, 0).toString(), c.value.toString());
                } catch (const platform::DatabaseError& e) {
                    // Messages are cut to 300 characters to keep the test log readable.
                    if (!c.error)
                        ADD_FAILURE() << qPrintable(e.message().left(300));
                    else
                        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error)))
                            << qPrintable(e.message().left(300));
                }
            },
            limit);
        EXPECT_LT(seconds, limit);
    }
}

// If every level repeated the inner text once more as a column name, the size would double per
// level, 256 times over 8 levels.
TEST_F(HostileInput, NestedSubqueriesKeepTheirTextShort)
{
    // Unaliased expressions of inner queries get short names: the text grows with the input.
    const QString sql = QStringLiteral("SELECT ") + nested("(SELECT NVL(", "1", ", 0) FROM DUAL)", 8) +
                        QStringLiteral(" FROM DUAL");
    const QString sqlite = engine->translate(sql);
    // The input is 234 characters, so the translation must stay under 936.
    EXPECT_LT(sqlite.size(), 4 * sql.size()) << qPrintable(sqlite.left(500));
    // The shortened names must still resolve when run: NVL(1, 0) is 1 at each level, so 1 comes
    // out.
    EXPECT_EQ(scalar(sql).toInt(), 1);
}
