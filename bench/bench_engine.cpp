// A cached Oracle statement through the embedded engine against the same work done by
// QSqlQuery directly on the same file.
#include "platform/db/sqlite/Engine.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Fills a table of 2,000 rows through the engine, then times single-row lookups by key along two
// paths: the engine, given the same Oracle text with a named bind each time, and a QSqlQuery
// prepared once and rebound. Both paths step through the same ids and collect the three cells of
// the row. Two benchmarks time one path each, and the third alternates them and reports the
// quotient. The direct path opens its own connection to the fixture's file, so the fixture must
// have committed before that connection reads.
struct Fixture
{
    QTemporaryDir dir;
    // Needs dir above it, and the engine below it, because construction follows this order and
    // destruction reverses it.
    QString path = dir.filePath(QStringLiteral("bench.db"));
    std::unique_ptr<db::sqlite::Engine> engine;

    Fixture()
    {
        engine = std::make_unique<db::sqlite::Engine>(path);
        engine->execute(
            QStringLiteral("CREATE TABLE TARVO_PEC.LOTE (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40), "
                           "PESO NUMBER(15,3), DATA DATE)"));
        // A single transaction spares the setup 2,000 separate commits, and the commit makes the
        // rows visible to the second connection.
        engine->startTransaction();
        db::sqlite::Binds binds;
        for (int i = 1; i <= 2000; ++i) {
            binds.set(QStringLiteral("ID"), i);
            binds.set(QStringLiteral("NOME"), QStringLiteral("Lote %1").arg(i));
            binds.set(QStringLiteral("PESO"), i * 1.5);
            engine->execute(QStringLiteral("INSERT INTO TARVO_PEC.LOTE (ID, NOME, PESO, DATA) "
                                           "VALUES (:ID, :NOME, :PESO, SYSDATE)"),
                            binds);
        }
        engine->commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void EngineCachedStatement(benchmark::State& state)
{
    auto& engine = *fixture().engine;
    db::sqlite::Binds binds;
    int id = 0;
    for (auto _ : state) {
        // The ids run 1 to 2000 and wrap: a counter of 1999 gives 2000, and 2000 gives 1 again.
        // Every lookup therefore finds a row.
        binds.set(QStringLiteral("ID"), id++ % 2000 + 1);
        const auto result =
            engine.execute(QStringLiteral("SELECT ID, NOME, PESO FROM TARVO_PEC.LOTE WHERE ID = :ID"), binds);
        benchmark::DoNotOptimize(result.cells.data());
    }
}
BENCHMARK(EngineCachedStatement);

void QSqlQueryDirect(benchmark::State& state)
{
    fixture();
    // The benchmark library may call this function several times while it settles the iteration
    // count, and the ratio benchmark uses the same connection name. The check keeps one connection
    // instead of replacing it on each call.
    if (!QSqlDatabase::contains(QStringLiteral("direct"))) {
        QSqlDatabase added = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        added.setDatabaseName(fixture().path);
        added.open();
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("direct"));
    {
        // The inner scope ends the query before the connection handle it was made from.
        QSqlQuery query(db);
        // SQLite holds the engine's table under one name that includes the dot, so direct SQL has
        // to quote it whole.
        query.prepare(QStringLiteral("SELECT ID, NOME, PESO FROM \"TARVO_PEC.LOTE\" WHERE ID = ?"));
        int id = 0;
        for (auto _ : state) {
            query.bindValue(0, id++ % 2000 + 1);
            query.exec();
            QVector<QVariant> cells;
            // Stepping until next() fails finishes the statement before it is bound again.
            while (query.next())
                for (int c = 0; c < 3; ++c)
                    cells.append(query.value(c));
            benchmark::DoNotOptimize(cells.data());
        }
    }
}
BENCHMARK(QSqlQueryDirect);

// Both in each iteration, so that the ratio is measured under the same conditions.
void EngineOverQSqlQueryRatio(benchmark::State& state)
{
    auto& engine = *fixture().engine;
    if (!QSqlDatabase::contains(QStringLiteral("direct"))) {
        QSqlDatabase added = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        added.setDatabaseName(fixture().path);
        added.open();
    }
    // Prepared outside the loop, so the direct side pays for binding, running and reading but not
    // for parsing.
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("direct")));
    query.prepare(QStringLiteral("SELECT ID, NOME, PESO FROM \"TARVO_PEC.LOTE\" WHERE ID = ?"));
    db::sqlite::Binds binds;
    using Clock = std::chrono::steady_clock;
    double engineTime = 0, directTime = 0;
    int id = 0;
    for (auto _ : state) {
        // A lookup is too short to time alone with confidence, so an iteration makes 1,000 pairs.
        // The id carries on between iterations: the first covers 1 to 1000, the second 1001 to
        // 2000, and 20 iterations visit each id ten times.
        for (int i = 0; i < 1000; ++i, ++id) {
            const auto t0 = Clock::now();
            query.bindValue(0, id % 2000 + 1);
            query.exec();
            QVector<QVariant> cells;
            while (query.next())
                for (int c = 0; c < 3; ++c)
                    cells.append(query.value(c));
            benchmark::DoNotOptimize(cells.data());
            const auto t1 = Clock::now();
            // Setting the bind falls inside the engine's interval, just as bindValue falls inside
            // the direct one.
            binds.set(QStringLiteral("ID"), id % 2000 + 1);
            const auto result = engine.execute(
                QStringLiteral("SELECT ID, NOME, PESO FROM TARVO_PEC.LOTE WHERE ID = :ID"), binds);
            benchmark::DoNotOptimize(result.cells.data());
            const auto t2 = Clock::now();
            directTime += std::chrono::duration<double>(t1 - t0).count();
            engineTime += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    state.counters["ratio"] = directTime > 0 ? engineTime / directTime : 0;
}
BENCHMARK(EngineOverQSqlQueryRatio)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
