// Splitting scripts as SQL*Plus reads them, in time linear in the script.
#include "platform/db/Script.h"

#include "ProcessorTime.h"

#include <gtest/gtest.h>

// Pins down two properties of db::SplitScript: what it splits and how its cost grows. The first
// test compares the complete list of statements for short scripts. The second compares just their
// number for huge ones, with the processor time of the call held under one second.
TEST(SplitScript, SplitsStatementsAndBlocksAsSqlPlusDoes)
{
    struct Case
    {
        const char* script;
        QStringList statements;
    };
    // A plain statement loses its semicolon and a trailing comment. A block keeps its inner
    // semicolons and ends at the slash on its own line. An unclosed quote or a missing terminator
    // still yields the rest as one statement.
    const Case cases[] = {
        {"select 1 from dual;\nselect 2 from dual;  -- two\n", {"select 1 from dual", "select 2 from dual"}},
        {"insert into t values ('a;b');\n", {"insert into t values ('a;b')"}},
        {"\n\nbegin\n  x := 1;\n  y := 2;\nend;\n/\nselect 3 from dual;\n",
         {"begin\n  x := 1;\n  y := 2;\nend;", "select 3 from dual"}},
        {"create or replace\nprocedure p is\nbegin\n  null;\nend;\n/\n",
         {"create or replace\nprocedure p is\nbegin\n  null;\nend;"}},
        {"select 1\nfrom dual\r\n;\r\n", {"select 1\nfrom dual"}},
        {"select 'open from dual;\n", {"select 'open from dual"}},
        {"update t set a = 1\n", {"update t set a = 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(db::SplitScript(QString::fromUtf8(c.script)), c.statements);
    }
}

TEST(SplitScript, TakesLinearTimeOnHugeScripts)
{
    struct Case
    {
        const char* name;
        QString script;
        qsizetype statements;
    };
    // 99 letters and a newline repeated 100,000 times also make 10,000,000 characters, here spread
    // over lines.
    const Case cases[] = {
        {"a block of 100,000 lines",
         "begin\n" + QStringLiteral("  x := x + 1;\n").repeated(100000) + "end;\n/\n", 1},
        {"100,000 statements", QStringLiteral("select 1 from dual;\n").repeated(100000), 100000},
        {"a 10 MB unterminated literal", "select '" + QString(10'000'000, u'x') + "\n", 1},
        {"a 10 MB literal over 100,000 lines", "select '" + (QString(99, u'x') + u'\n').repeated(100000), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype statements = 0;
        EXPECT_LT(FastestProcessorSeconds([&] { statements = db::SplitScript(c.script).size(); }, 1.0), 1.0);
        EXPECT_EQ(statements, c.statements);
    }
}
