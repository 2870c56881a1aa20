// Queries read as they are fetched: the rows are those of the moment the query opened, whatever
// runs in between, and a failure on a later row comes with the fetch that reaches it.
#include "EngineFixture.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Packages.h"

#include <sqlite3.h>

using db::sqlite::Binds;
using db::sqlite::Cursor;

namespace {

// Checks how a cursor from Engine::open reads its rows: step by step for a plain query, at once
// for one that writes or runs arbitrary code. Each test starts from a table of 1000 rows, usually
// fetches a few, lets something else happen and then drains the rest with fetchAll. Row counts
// show that the result stayed whole, and counters inside package functions show how far the query
// had really been read.
class CursorTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run(QStringLiteral("CREATE TABLE TARVO.LINHA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20))"));
        // One recursive statement on the raw handle fills the table. There the table's name is the
        // single quoted identifier "TARVO.LINHA", dot included.
        sqlite3_exec(engine->handle(),
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                     "INSERT INTO \"TARVO.LINHA\" SELECT x, 'linha ' || x FROM n",
                     nullptr, nullptr, nullptr);
    }

    std::unique_ptr<Cursor> open(const QString& sql)
    {
        Binds none;
        return engine->open(sql, none);
    }

    // Drains the cursor in steps of 97 and returns the rows read from here on. After 10 of 1000
    // rows, ten full steps and one of 20 give 990; the next fetch returns 0 and ends the loop.
    static int fetchAll(Cursor& c)
    {
        QVector<QVariant> cells;
        int rows = 0;
        while (int got = c.fetch(97, cells))
            rows += got;
        return rows;
    }
};

} // namespace

TEST_F(CursorTest, FetchesInStepsAndEnds)
{
    auto c = open(QStringLiteral("SELECT ID, NOME FROM TARVO.LINHA ORDER BY ID"));
    ASSERT_EQ(c->columns().size(), 2);
    QVector<QVariant> cells;
    EXPECT_EQ(c->fetch(10, cells), 10);
    EXPECT_FALSE(c->atEnd());
    EXPECT_EQ(cells.size(), 20);
    // Cells lie flat, row after row: with two columns the tenth row starts at (10 - 1) × 2 = 18.
    EXPECT_EQ(cells[18].toInt(), 10);
    EXPECT_EQ(cells[19].toString(), QStringLiteral("linha 10"));
    EXPECT_EQ(fetchAll(*c), 990);
    EXPECT_TRUE(c->atEnd());
}

TEST_F(CursorTest, RowsAreThoseOfTheOpeningWhateverRunsInBetween)
{
    struct Case
    {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"a delete on the same session",
         [&] { run(QStringLiteral("DELETE FROM TARVO.LINHA WHERE ID > 5")); }},
        {"a block on the same session",
         [&] { run(QStringLiteral("BEGIN DELETE FROM TARVO.LINHA WHERE ID > 5; COMMIT; END;")); }},
        {"a transaction ended on the same session",
         [&] {
             // The rollback ends a transaction begun after the cursor was opened; the cursor must
             // survive that and show none of the shifted IDs.
             engine->startTransaction();
             run(QStringLiteral("UPDATE TARVO.LINHA SET ID = ID + 5000"));
             engine->rollback();
         }},
        {"another session's write",
         [&] {
             // A second engine on the same file acts as another session and closes when the lambda
             // returns.
             db::sqlite::Engine other(databasePath());
             other.execute(QStringLiteral("DELETE FROM TARVO.LINHA WHERE ID > 5"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier case may have left only five rows, so the table is emptied and filled again.
        run(QStringLiteral("DELETE FROM TARVO.LINHA"));
        sqlite3_exec(engine->handle(),
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                     "INSERT INTO \"TARVO.LINHA\" SELECT x, 'linha ' || x FROM n",
                     nullptr, nullptr, nullptr);
        auto cursor = open(QStringLiteral("SELECT ID FROM TARVO.LINHA ORDER BY ID"));
        QVector<QVariant> cells;
        // Three rows leave the cursor in the middle of its query when the other work runs.
        ASSERT_EQ(cursor->fetch(3, cells), 3);
        c.between();
        // 3 + 997 makes the full 1000, even where a delete has left only IDs 1 to 5 in the table.
        EXPECT_EQ(fetchAll(*cursor), 997);
    }
}

TEST_F(CursorTest, AFailureOnALaterRowComesWithTheFetchThatReachesIt)
{
    // The divisor is zero at ID 500 only, so 499 rows are good and the first fetch of 100 stays
    // clear of the error.
    auto c = open(QStringLiteral("SELECT 1 / (ID - 500) X FROM TARVO.LINHA ORDER BY ID"));
    QVector<QVariant> cells;
    EXPECT_EQ(c->fetch(100, cells), 100);
    try {
        fetchAll(*c);
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01476"))) << qPrintable(e.message());
    }
    // A failed cursor counts as ended, so a loop on atEnd stops.
    EXPECT_TRUE(c->atEnd());

    // read ahead because a write came first: the failure waits for its fetch
    auto later = open(QStringLiteral("SELECT 1 / (ID - 500) X FROM TARVO.LINHA ORDER BY ID"));
    EXPECT_EQ(later->fetch(100, cells), 100);
    // The update makes the cursor read past row 500 and meet the division by zero, yet the update
    // itself must not report it.
    EXPECT_NO_THROW(run(QStringLiteral("UPDATE TARVO.LINHA SET NOME = 'x' WHERE ID = 1")));
    EXPECT_THROW(fetchAll(*later), platform::DatabaseError);
}

TEST_F(CursorTest, QueriesThatWriteOrRunCodeAreReadAtOnce)
{
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_LINHA"));
    auto c = open(QStringLiteral("SELECT TARVO.SQ_LINHA.NEXTVAL N FROM TARVO.LINHA"));
    // No row has been fetched yet, but the sequence already stands at 1000: opening the query drew
    // a value for each row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TARVO.SQ_LINHA.CURRVAL FROM DUAL")).toInt(), 1000);
    EXPECT_EQ(fetchAll(*c), 1000);

    // A package function may run any code, unless it is a pure function of its arguments: the
    // calls of each kind are counted.
    static int calls[2] = {0, 0};
    // Index 0 counts QUALQUER and index 1 PURA. The counters are static because the registered
    // functions stay in the global registry after this test.
    for (int pure : {0, 1})
        db::sqlite::PackageRegistry::global().addFunction(
            pure ? QStringLiteral("TARVO.PKG_CURSOR_TESTE.PURA") : QStringLiteral("TARVO.PKG_CURSOR_TESTE.QUALQUER"),
            1, 1,
            [pure](db::sqlite::Engine&, const QVector<QVariant>& args) {
                ++calls[pure];
                return args.value(0);
            },
            pure == 1);
    const QString query = QStringLiteral("SELECT TARVO.PKG_CURSOR_TESTE.%1(ID) X FROM TARVO.LINHA ORDER BY ID");
    struct Case
    {
        const char* function;
        int pure;
        int callsAfterTenRows;
    };
    for (const Case& k : {Case{"PURA", 1, 10}, Case{"QUALQUER", 0, 1000}}) {
        SCOPED_TRACE(k.function);
        calls[k.pure] = 0;
        auto q = open(query.arg(QLatin1String(k.function)));
        QVector<QVariant> cells;
        EXPECT_EQ(q->fetch(10, cells), 10);
        // Ten rows fetched cost ten calls of the pure function, but the other one had run for all
        // 1000 rows when the query was opened.
        EXPECT_EQ(calls[k.pure], k.callsAfterTenRows);
        EXPECT_EQ(fetchAll(*q), 990);
    }

    // A query read at once leaves a streaming cursor streaming; a write makes it read on first.
    calls[0] = calls[1] = 0;
    auto streaming = open(query.arg(QLatin1String("PURA")));
    QVector<QVariant> cells;
    EXPECT_EQ(streaming->fetch(10, cells), 10);
    auto atOnce = open(QStringLiteral("SELECT TARVO.PKG_CURSOR_TESTE.QUALQUER(ID) X FROM TARVO.LINHA WHERE ID <= 3"));
    // The second query covers three rows and ran in full on opening, while the streaming cursor's
    // count stays at its first ten.
    EXPECT_EQ(calls[0], 3);
    EXPECT_EQ(calls[1], 10);
    run(QStringLiteral("UPDATE TARVO.LINHA SET NOME = 'y' WHERE ID = 1"));
    // The write makes the cursor read its other 990 rows beforehand, so the count reaches 1000
    // although none of them has been fetched.
    EXPECT_EQ(calls[1], 1000);
    EXPECT_EQ(fetchAll(*streaming), 990);
}

TEST_F(CursorTest, ACursorOutlivingItsEngineEndsQuietly)
{
    auto c = open(QStringLiteral("SELECT ID FROM TARVO.LINHA"));
    QVector<QVariant> cells;
    EXPECT_EQ(c->fetch(10, cells), 10);
    // The engine goes first while the cursor still has 990 rows to give; from then on it reports
    // its end and fetches nothing instead of touching the closed database.
    engine.reset();
    EXPECT_TRUE(c->atEnd());
    EXPECT_EQ(c->fetch(10, cells), 0);
}
