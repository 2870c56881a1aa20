// Opening and walking 50,000 rows x 20 columns through a Query against the floor of the same
// statement read and walked through the Session directly.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Creates one table in a temporary database and reads it whole along two paths: a Session result
// indexed by row and column, and a Query stepped from First to Eof through its Field objects. Both
// walks fetch every value and count those that are not null, so they do comparable work and return
// a number the compiler must keep. The shared fixture is built on first use, which is why the
// benchmarks call it ahead of their timed loops. Two benchmarks time one path alone; the third
// times both and divides.
constexpr int kRows = 50000;

const QString kSelect =
    QStringLiteral("SELECT N01, N02, N03, N04, N05, N06, N07, N08, N09, N10, T01, T02, T03, T04, T05, T06, "
                   "D01, D02, D03, D04 FROM TARVO_PEC.BENCH_LINHA ORDER BY N01");

struct Fixture
{
    // Declared first so that it is destroyed last: the database and session let go of the file
    // before the directory is removed.
    QTemporaryDir dir;
    std::shared_ptr<db::Session> session;
    std::unique_ptr<db::Database> database;

    Fixture()
    {
        session = db::Session::Embedded(dir.filePath(QStringLiteral("bench.db")));
        session->Execute(QStringLiteral(
            "CREATE TABLE TARVO_PEC.BENCH_LINHA (N01 NUMBER PRIMARY KEY, N02 NUMBER, N03 NUMBER, N04 NUMBER, "
            "N05 NUMBER, N06 NUMBER, N07 NUMBER, N08 NUMBER, N09 NUMBER, N10 NUMBER, T01 VARCHAR2(40), "
            "T02 VARCHAR2(40), T03 VARCHAR2(40), T04 VARCHAR2(40), T05 VARCHAR2(40), T06 VARCHAR2(40), "
            "D01 DATE, D02 DATE, D03 DATE, D04 DATE)"));
        // One transaction for all the inserts; otherwise SQLite would commit 50,000 times and the
        // setup would be far slower.
        session->StartTransaction();
        db::Binds binds;
        // For N = 3 the first four columns are 3, 6, 1 and 3.5, and T01 and T02 both hold
        // 'Produtor 3'. T05 and D03 are NULL in every row, so the null branch of the walks is
        // exercised too.
        const QString insert = QStringLiteral(
            "INSERT INTO TARVO_PEC.BENCH_LINHA VALUES (:N, :N * 2, :N / 3, :N + 0.5, 1, 2, 3, 4, 5, 6, "
            ":T, :T, 'PE', 'Propriedade Rural', NULL, 'X', SYSDATE, SYSDATE - 1, NULL, SYSDATE + :N / 1000)");
        for (int i = 1; i <= kRows; ++i) {
            binds.set(QStringLiteral("N"), i);
            binds.set(QStringLiteral("T"), QStringLiteral("Produtor %1").arg(i));
            session->Execute(insert, binds);
        }
        session->Commit();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->Adopt(session);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// With 18 of 20 columns filled, the count comes to 50,000 x 18 = 900,000; queryWalk should return
// the same.
qint64 plainWalk()
{
    const db::Result result = fixture().session->Execute(kSelect);
    qint64 seen = 0;
    const int columns = result.columnCount();
    for (int row = 0; row < result.rowCount(); ++row)
        for (int c = 0; c < columns; ++c) {
            const QVariant v = result.at(row, c);
            seen += v.isNull() ? 0 : 1;
        }
    return seen;
}

qint64 queryWalk()
{
    db::Query q;
    q.SQL = kSelect;
    q.Open();
    // The fields are looked up once, before the loop. The same pointers then give the values of
    // whichever row the query stands on, so they have to be read between one Next and the
    // following one.
    QVector<db::Field*> fields;
    for (int i = 0; i < q.FieldCount(); ++i)
        fields.append(q.Fields(i));
    qint64 seen = 0;
    for (q.First(); !q.Eof(); q.Next())
        for (db::Field* f : fields) {
            const QVariant v = f->Value();
            seen += v.isNull() ? 0 : 1;
        }
    q.Close();
    return seen;
}

void PlainStatementWalk(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainWalk());
}
BENCHMARK(PlainStatementWalk)->Unit(benchmark::kMillisecond);

void QueryOpenAndWalk(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(queryWalk());
}
BENCHMARK(QueryOpenAndWalk)->Unit(benchmark::kMillisecond);

// Both walks in each iteration, so the ratio is measured under the same conditions.
void QueryOverPlainRatio(benchmark::State& state)
{
    fixture();
    using Clock = std::chrono::steady_clock;
    double plain = 0, query = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(plainWalk());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(queryWalk());
        auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        query += std::chrono::duration<double>(t2 - t1).count();
    }
    // The quotient of the summed times, so a longer iteration weighs more: 0.6 s of query over 0.5
    // s of plain gives 1.2.
    state.counters["ratio"] = plain > 0 ? query / plain : 0;
}
BENCHMARK(QueryOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
