// The embedded engine side by side with its floor: each query as the module writes it, run
// through the engine, against the same query written directly for SQLite, on one file of
// 1,000,000 rows generated once. Each benchmark reports engine time / plain time as "ratio";
// the full read also its peak memory as "memory_ratio".
#include "platform/db/sqlite/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace {

// Generates the tables once, then times pairs of equivalent queries, one in Oracle's dialect
// through the engine and one in SQLite's own through a second, read-only connection. Both sides
// turn the values into QVariants and drop them every thousand rows, so neither gains by skipping
// that work or by holding the whole result. Memory is measured apart: the program starts itself
// again with a special argument, main diverts that child to a single read, and the parent parses
// the number it prints. The diversion must come before the benchmark library starts.
constexpr int kRows = 1'000'000;

struct Floor
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("floor.db"));
    std::unique_ptr<db::sqlite::Engine> engine;
    // Owned here. The destructor body closes it before the members go, so both connections are
    // shut by the time the directory is removed.
    sqlite3* plain = nullptr;

    Floor()
    {
        engine = std::make_unique<db::sqlite::Engine>(path);
        engine->execute(
            QStringLiteral("CREATE TABLE TARVO.BENCH_GRUPO (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40))"));
        engine->execute(
            QStringLiteral("CREATE TABLE TARVO.BENCH_MOV (ID NUMBER PRIMARY KEY, GRUPO NUMBER, "
                           "NOME VARCHAR2(40), SITUACAO VARCHAR2(2), VALOR NUMBER(15,2), DATA DATE)"));
        // dates of 2024 at whole seconds, a tenth of the values NULL, four situations
        const char* fill =
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
            "INSERT INTO \"TARVO.BENCH_GRUPO\" SELECT x, 'Grupo ' || x FROM n;"
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
            "INSERT INTO \"TARVO.BENCH_MOV\" SELECT x, x % 1000 + 1, 'Linha ' || x, "
            "CASE x % 4 WHEN 0 THEN 'PE' WHEN 1 THEN 'FE' WHEN 2 THEN 'CA' ELSE NULL END, "
            "CASE WHEN x % 10 = 0 THEN NULL ELSE (x % 9973) * 1.25 END, "
            "45292 + x % 366 + (x * 37 % 86400) / 86400.0 FROM n;";
        // Run on the raw handle, so the million rows do not pass through the engine's translation.
        // Row 7 gets group 8, a NULL situation, 8.75 and 45299 + 259/86400, which is 8 January
        // 2024 at 00:04:19. Groups run from 1 to 1000, so every row finds its partner in the join.
        sqlite3_exec(engine->handle(), fill, nullptr, nullptr, nullptr);
        // Opened after the fill, which has committed by then because no transaction was left open.
        sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Floor() { sqlite3_close(plain); }
};

Floor& floorDb()
{
    static Floor f;
    return f;
}

// Every row read through the engine, a thousand at a time as a dataset reads them.
qint64 engineRead(const QString& sql)
{
    db::sqlite::Binds none;
    const std::unique_ptr<db::sqlite::Cursor> cursor = floorDb().engine->open(sql, none);
    QVector<QVariant> cells;
    qint64 rows = 0;
    // A fetch that returns 0 ends the loop. Clearing after each batch keeps at most a thousand
    // rows in memory.
    while (const int got = cursor->fetch(1000, cells)) {
        rows += got;
        cells.clear();
    }
    return rows;
}

// The same rows read directly, each value made a QVariant as a reader of SQLite would.
qint64 readAll(sqlite3* connection, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(connection, sql, -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    QVector<QVariant> cells;
    qint64 rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Asked for each value and not once per column, because SQLite types belong to values:
            // VALOR can be a number in one row and NULL in the next.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                cells.push_back(QVariant(qlonglong(sqlite3_column_int64(stmt, i))));
                break;
            case SQLITE_FLOAT:
                cells.push_back(QVariant(sqlite3_column_double(stmt, i)));
                break;
            case SQLITE_TEXT:
                // fromUtf8 copies the bytes, which is needed because SQLite's buffer does not
                // outlive the next step.
                cells.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                                  sqlite3_column_bytes(stmt, i)));
                break;
            default:
                cells.push_back(QVariant());
            }
        }
        // Matches the batch size of engineRead, so the two sides hold similar amounts of data.
        if (++rows % 1000 == 0)
            cells.clear();
    }
    sqlite3_finalize(stmt);
    return rows;
}

qint64 plainRead(const char* sql)
{
    return readAll(floorDb().plain, sql);
}

// Finds the line that starts with the given name and converts its kB to bytes: "VmRSS: 2048 kB"
// gives 2,097,152. The name has to include the colon, since the number is taken from right after
// it. A missing file or line gives 0.
qint64 statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// The growth of resident memory over one full read, in a process of its own: this program
// started again on the same file, whose connection opens before the measure starts.
int measureRead(const QString& side, const QString& path)
{
    std::unique_ptr<db::sqlite::Engine> engine;
    sqlite3* connection = nullptr;
    if (side == QLatin1String("engine"))
        engine = std::make_unique<db::sqlite::Engine>(path);
    else
        sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        // On Linux, writing 5 here resets the peak resident size to the current one. Without it, a
        // peak from start-up could hide the read's own growth.
        clear.write("5");
        clear.close();
    }
    // Taken after the connection is open and before the statement is prepared, so preparing counts
    // as part of the read.
    const qint64 base = statusField("VmRSS:");
    if (engine) {
        db::sqlite::Binds none;
        const std::unique_ptr<db::sqlite::Cursor> cursor =
            engine->open(QStringLiteral("SELECT * FROM TARVO.BENCH_MOV"), none);
        QVector<QVariant> cells;
        while (cursor->fetch(1000, cells))
            cells.clear();
    } else {
        readAll(connection, "SELECT * FROM \"TARVO.BENCH_MOV\"");
        sqlite3_close(connection);
    }
    // The high-water mark still holds the peak after buffers are released. A base of 20 MiB and a
    // peak of 26 print 6.000000.
    std::printf("%f\n", double(statusField("VmHWM:") - base) / (1024 * 1024));
    return 0;
}

// Runs measureRead in a child and waits up to 300 seconds for it. Asking for the path also makes
// sure the file exists. Output that is not a number reads as 0, which the caller guards against
// when dividing.
double peakMiB(const char* side)
{
    QProcess measure;
    measure.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--measure-read=") + QLatin1String(side), floorDb().path});
    measure.waitForFinished(300000);
    return measure.readAllStandardOutput().trimmed().toDouble();
}

// Both sides in each iteration, so that the ratio is measured under the same conditions.
void sideBySide(benchmark::State& state, const QString& oracle, const char* plain, double target)
{
    // Builds the file here if no benchmark has yet, so the first timed read does not include
    // generating it.
    floorDb();
    using Clock = std::chrono::steady_clock;
    double engineTime = 0, plainTime = 0;
    qint64 engineRows = 0, plainRows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainRows = plainRead(plain);
        const auto t1 = Clock::now();
        engineRows = engineRead(oracle);
        const auto t2 = Clock::now();
        plainTime += std::chrono::duration<double>(t1 - t0).count();
        engineTime += std::chrono::duration<double>(t2 - t1).count();
    }
    // Compares the counts of the last iteration. It catches a translation that returns too many or
    // too few rows, not one that returns different values.
    if (engineRows != plainRows)
        state.SkipWithError("the engine and the plain query read different row counts");
    state.counters["ratio"] = plainTime > 0 ? engineTime / plainTime : 0;
    state.counters["target"] = target;
    state.counters["rows"] = double(engineRows);
}

void GroupByToCharDecodeRoundNvl(benchmark::State& state)
{
    // Adding 2415018.5 turns the stored day number into the Julian day strftime expects: 45292
    // becomes 2460310.5, midnight of 1 January 2024. 'CA' and NULL both end as 'Outro', so twelve
    // months and three labels give 36 rows.
    sideBySide(state,
               QStringLiteral("SELECT TO_CHAR(DATA, 'YYYY-MM') MES, "
                              "DECODE(SITUACAO, 'PE', 'Pendente', 'FE', 'Fechado', 'Outro') SITUACAO, "
                              "ROUND(SUM(NVL(VALOR, 0)), 2) TOTAL, COUNT(*) N FROM TARVO.BENCH_MOV "
                              "GROUP BY TO_CHAR(DATA, 'YYYY-MM'), "
                              "DECODE(SITUACAO, 'PE', 'Pendente', 'FE', 'Fechado', 'Outro')"),
               "SELECT strftime('%Y-%m', DATA + 2415018.5) MES, "
               "CASE SITUACAO WHEN 'PE' THEN 'Pendente' WHEN 'FE' THEN 'Fechado' ELSE 'Outro' END SITUACAO, "
               "round(SUM(IFNULL(VALOR, 0)), 2) TOTAL, COUNT(*) N FROM \"TARVO.BENCH_MOV\" GROUP BY 1, 2",
               1.2);
}
BENCHMARK(GroupByToCharDecodeRoundNvl)->Unit(benchmark::kMillisecond)->Iterations(3);

void JoinWithDateFilter(benchmark::State& state)
{
    // The plain side has the dates already worked out: 1 June is 45292 + 152 = 45444 and 1 July is
    // 45474. The upper bound is exclusive, so the whole of 30 June counts whatever its time.
    sideBySide(
        state,
        QStringLiteral("SELECT G.NOME, COUNT(*) N, SUM(M.VALOR) TOTAL "
                       "FROM TARVO.BENCH_MOV M, TARVO.BENCH_GRUPO G WHERE G.ID = M.GRUPO "
                       "AND M.DATA >= TO_DATE('01/06/2024', 'DD/MM/YYYY') "
                       "AND M.DATA < TO_DATE('01/07/2024', 'DD/MM/YYYY') GROUP BY G.NOME"),
        "SELECT G.NOME, COUNT(*) N, SUM(M.VALOR) TOTAL FROM \"TARVO.BENCH_MOV\" M, \"TARVO.BENCH_GRUPO\" G "
        "WHERE G.ID = M.GRUPO AND M.DATA >= 45444 AND M.DATA < 45474 GROUP BY G.NOME",
        1.2);
}
BENCHMARK(JoinWithDateFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

void Top100WithRownum(benchmark::State& state)
{
    // Oracle puts NULLs first in a descending sort and SQLite puts them last, hence NULLS FIRST.
    // The sort sits in a subquery because ROWNUM would otherwise number the rows before sorting.
    // With 100,000 NULL values, the hundred rows returned are all NULL in VALOR.
    sideBySide(
        state,
        QStringLiteral("SELECT * FROM (SELECT ID, NOME, VALOR FROM TARVO.BENCH_MOV ORDER BY VALOR DESC) "
                       "WHERE ROWNUM <= 100"),
        "SELECT ID, NOME, VALOR FROM \"TARVO.BENCH_MOV\" ORDER BY VALOR DESC NULLS FIRST LIMIT 100", 1.2);
}
BENCHMARK(Top100WithRownum)->Unit(benchmark::kMillisecond)->Iterations(3);

void TruncUpperSubstrFilter(benchmark::State& state)
{
    // Dropping the time of day leaves 45458, which is 15 June, and 2,732 rows match. Every name
    // starts with 'Linha', so the second condition adds work without removing rows.
    sideBySide(state,
               QStringLiteral("SELECT COUNT(*) N FROM TARVO.BENCH_MOV WHERE TRUNC(DATA) = "
                              "TO_DATE('15/06/2024', 'DD/MM/YYYY') AND UPPER(SUBSTR(NOME, 1, 5)) = 'LINHA'"),
               "SELECT COUNT(*) N FROM \"TARVO.BENCH_MOV\" WHERE floor(DATA) = 45458 "
               "AND upper(substr(NOME, 1, 5)) = 'LINHA'",
               1.2);
}
BENCHMARK(TruncUpperSubstrFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

void FullRead(benchmark::State& state)
{
    const QString oracle = QStringLiteral("SELECT * FROM TARVO.BENCH_MOV");
    const char* plain = "SELECT * FROM \"TARVO.BENCH_MOV\"";
    sideBySide(state, oracle, plain, 1.3);
    // Measured after the timing and in separate processes, so neither side's peak includes the
    // other's.
    const double plainMemory = peakMiB("plain");
    const double engineMemory = peakMiB("engine");
    state.counters["memory_ratio"] = plainMemory > 0 ? engineMemory / plainMemory : 0;
    state.counters["memory_target"] = 2.0;
    state.counters["plain_MiB"] = plainMemory;
    state.counters["engine_MiB"] = engineMemory;
}
BENCHMARK(FullRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // A child has exactly three arguments with the program name: this option, whose value after
    // '=' picks the side, and the path of the file.
    if (args.size() == 3 && args[1].startsWith(QLatin1String("--measure-read=")))
        return measureRead(args[1].section(u'=', 1), args[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
