// A query on a big table shows its first rows at once and reads the rest only when asked.
#include "platform/ResidentMemory.h"
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

void fill(TestDb& db, int rows)
{
    db.exec("CREATE TABLE TARVO.QS_LINHA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(30), VALOR NUMBER)");
    const QByteArray sql = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                           QByteArray::number(rows) +
                           ") INSERT INTO \"TARVO.QS_LINHA\" SELECT x, 'linha ' || x, x * 1.5 FROM n";
    ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(), sql.constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
}

} // namespace

TEST(QueryStreaming, AMillionRowsShowTheFirstAtOnceAndTheRestWhenAsked)
{
    TestDb db;
    fill(db, 1'000'000);
    Query q;
    q.SQL = QStringLiteral("SELECT ID, NOME, VALOR FROM TARVO.QS_LINHA ORDER BY ID");
    const double before = ResidentMiB();
    q.Open();
    // the rows held are the first screen's, not a million
    EXPECT_LT(ResidentMiB() - before, 40.0);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1);
    for (int i = 0; i < 250; ++i)
        q.Next();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), QStringLiteral("linha 251"));
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.ValueAt(4999, 0).toInt(), 5000); // a grid reaching further down
    EXPECT_LT(ResidentMiB() - before, 40.0);

    EXPECT_TRUE(q.Locate("ID", 700000));
    EXPECT_EQ(q.RecNo(), 700000);
    EXPECT_EQ(q.RecordCount(), 1'000'000);
    EXPECT_GT(ResidentMiB() - before, 40.0); // what the whole set takes, to show the measure tells
    q.Last();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1'000'000);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 1'500'000.0);
    q.Close();
}

TEST(QueryStreaming, NavigationEditingAndFiltersSeeEveryRow)
{
    TestDb db;
    fill(db, 2500);
    Query q;
    q.SQL = QStringLiteral("SELECT ID, NOME, VALOR FROM TARVO.QS_LINHA ORDER BY ID");

    q.Open();
    int walked = 0;
    for (q.First(); !q.Eof(); q.Next())
        ++walked;
    EXPECT_EQ(walked, 2500);
    EXPECT_EQ(q.RowsAffected(), 2500);

    q.Close();
    q.Open();
    EXPECT_EQ(q.Lookup("ID", 2400, "NOME").toString(), QStringLiteral("linha 2400"));
    q.SetRecNo(2000);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2000);
    EXPECT_EQ(q.MoveBy(10000), 500);
    EXPECT_TRUE(q.Eof());

    q.Close();
    q.Open();
    q.SetFilter("NOME = 'linha 2222'");
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2222);
    q.SetFiltered(false);

    q.Close();
    q.Open();
    q.Append();
    q.FieldByName("ID")->Value = 9999;
    q.Post();
    EXPECT_EQ(q.RecordCount(), 2501);
    q.Last();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 9999);

    // a failure on a row past the first screen comes from the move that reaches it
    Query failing;
    failing.SQL = QStringLiteral("SELECT 1 / (ID - 2000) X FROM TARVO.QS_LINHA ORDER BY ID");
    EXPECT_NO_THROW(failing.Open());
    EXPECT_THROW(failing.Last(), platform::DatabaseError);
}

TEST(QueryStreaming, ALongListClosedKeepsTheValuesTakenFromItAndOpensAgain)
{
    // 60,000 rows of three values: their release after the close runs on a worker thread.
    TestDb db;
    fill(db, 60'000);
    Query q;
    q.SQL = QStringLiteral("SELECT ID, NOME, VALOR FROM TARVO.QS_LINHA ORDER BY ID");
    for (int vez = 0; vez < 3; ++vez) {
        q.Open();
        q.Last();
        const QVariant nome = q.FieldByName("NOME")->Value();
        const QString texto = q.DisplayTextAt(29'999, 1);
        q.Close();
        EXPECT_EQ(nome.toString(), QStringLiteral("linha 60000"));
        EXPECT_EQ(texto, QStringLiteral("linha 30000"));
    }
    q.Open();
    EXPECT_EQ(q.RecordCount(), 60'000);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1);
}
