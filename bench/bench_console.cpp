// faturamento-host --sql reading a whole 1,000,000-row table against the sqlite3 shell reading
// the same file: time as "ratio", and the growth of each one's peak resident memory over its
// own start (a one-row query) as "memory_ratio".
#include "platform/ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Builds a 1,000,000-row database file once, then runs the host and the shell as child processes
// on it, one after the other, with their output discarded. A run yields elapsed seconds, a peak
// memory and a success flag. The benchmark sums the seconds, keeps the highest peak of each
// program and subtracts the peak of a one-row run to get its growth. The constructor has to finish
// before the first measured run, since it fills the table and writes the script files that the
// host takes as standard input.
struct Arquivo
{
    // Members are initialised in declaration order, so this directory must stay above the paths
    // derived from it.
    QTemporaryDir dir;
    QString banco = dir.filePath(QStringLiteral("console.db"));
    QString tudo = dir.filePath(QStringLiteral("tudo.sql"));
    QString umaLinha = dir.filePath(QStringLiteral("uma.sql"));
    // Empty when the program is not on the PATH; the benchmark checks for that before running
    // anything.
    QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));

    Arquivo()
    {
        // The table is created through the host, as the module's schema would be, and filled
        // directly: dates of 2024 at whole seconds, a tenth of the values NULL.
        Roda(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), banco, QStringLiteral("--sql")},
             "CREATE TABLE TARVO.BENCH_MOV (ID NUMBER PRIMARY KEY, GRUPO NUMBER, NOME VARCHAR2(40), "
             "SITUACAO VARCHAR2(2), VALOR NUMBER(15,2), DATA DATE);\n");
        sqlite3* db = nullptr;
        sqlite3_open(banco.toUtf8().constData(), &db);
        // The schema and table form a single SQLite name with a dot in it, hence the quotes. Row
        // 10, for example, gets group 11, 'CA', a NULL value and 45302 + 370/86400, which is 11
        // January 2024 at 00:06:10.
        sqlite3_exec(db,
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
                     "INSERT INTO \"TARVO.BENCH_MOV\" SELECT x, x % 1000 + 1, 'Linha ' || x, "
                     "CASE x % 4 WHEN 0 THEN 'PE' WHEN 1 THEN 'FE' WHEN 2 THEN 'CA' ELSE NULL END, "
                     "CASE WHEN x % 10 = 0 THEN NULL ELSE (x % 9973) * 1.25 END, "
                     "45292 + x % 366 + (x * 37 % 86400) / 86400.0 FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        Escreve(tudo, "select * from tarvo.bench_mov;\n");
        Escreve(umaLinha, "select 1 n from dual;\n");
    }

    static void Escreve(const QString& caminho, const char* texto)
    {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
    }

    // Runs a program with its output thrown away; returns its seconds and its peak resident
    // memory in MiB, as GNU time reports it (or, without it, read from the running process as
    // often as it can be).
    struct Corrida
    {
        double segundos = 0;
        double picoMiB = 0;
        bool ok = false;
    };
    Corrida Roda(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {},
                 const QString& arquivoEntrada = {}) const
    {
        static const QString gnuTime = QFile::exists(QStringLiteral("/usr/bin/time")) ? QStringLiteral("/usr/bin/time")
                                                                                       : QString();
        const QString relatorio = dir.filePath(QStringLiteral("time.txt"));
        // Removed first so that a figure left by an earlier run cannot be read as this one's.
        QFile::remove(relatorio);
        QProcess p;
        // The child writes straight to the null device, so no time goes into draining a pipe here.
        p.setStandardOutputFile(QProcess::nullDevice());
        if (!arquivoEntrada.isEmpty())
            p.setStandardInputFile(arquivoEntrada);
        Corrida c;
        QElapsedTimer t;
        t.start();
        if (gnuTime.isEmpty())
            p.start(programa, argumentos);
        else
            p.start(gnuTime, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), relatorio,
                                         programa} + argumentos);
        // A program that cannot start comes back with ok still false and both figures zero.
        if (!p.waitForStarted())
            return c;
        if (!entrada.isEmpty()) {
            p.write(entrada);
            // Closing the channel gives the child its end of input; without it a program reading
            // to the end would wait on.
            p.closeWriteChannel();
        }
        const qint64 pid = p.processId();
        // Each wait lasts up to 5 ms, and between waits the fallback samples the child's
        // high-water mark. That mark does not fall while the program runs, so a late sample also
        // covers earlier peaks.
        while (!p.waitForFinished(5) && t.elapsed() < 600000)
            if (gnuTime.isEmpty())
                c.picoMiB = std::max(c.picoMiB, StatusMiB(QString::number(pid), "VmHWM:"));
        c.segundos = double(t.nsecsElapsed()) / 1e9;
        c.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        QFile medida(relatorio);
        // The last line is taken because GNU time puts a message before the figure when the
        // command fails. %M is in KiB, so 20480 becomes 20 MiB.
        if (!gnuTime.isEmpty() && medida.open(QIODevice::ReadOnly))
            c.picoMiB = medida.readAll().trimmed().split('\n').last().toDouble() / 1024;
        return c;
    }

    Corrida Host(const QString& script) const
    {
        return Roda(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), banco, QStringLiteral("--sql")}, {},
                    script);
    }
    Corrida Shell(const char* sql) const { return Roda(shell, {banco, QString::fromLatin1(sql)}); }
};

void FullReadAgainstTheSqliteShell(benchmark::State& state)
{
    // Static, so the table is built once and before the timed loop starts.
    static Arquivo arquivo;
    if (arquivo.shell.isEmpty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    double host = 0, shell = 0, picoHost = 0, picoShell = 0;
    bool ok = true;
    for (auto _ : state) {
        const Arquivo::Corrida h = arquivo.Host(arquivo.tudo);
        const Arquivo::Corrida s = arquivo.Shell("SELECT * FROM \"TARVO.BENCH_MOV\"");
        ok = ok && h.ok && s.ok;
        host += h.segundos;
        shell += s.segundos;
        picoHost = std::max(picoHost, h.picoMiB);
        picoShell = std::max(picoShell, s.picoMiB);
    }
    // The peak of a trivial query stands for what the program needs just to start. A peak of 60
    // MiB over a start of 40 counts as a growth of 20.
    const double inicioHost = arquivo.Host(arquivo.umaLinha).picoMiB;
    const double inicioShell = arquivo.Shell("SELECT 1").picoMiB;
    if (!ok)
        state.SkipWithError("a run failed");
    const double crescimentoHost = picoHost - inicioHost, crescimentoShell = picoShell - inicioShell;
    state.counters["ratio"] = shell > 0 ? host / shell : 0;
    state.counters["target"] = 1.3;
    state.counters["host_peak_MiB"] = picoHost;
    state.counters["shell_peak_MiB"] = picoShell;
    state.counters["host_growth_MiB"] = crescimentoHost;
    state.counters["shell_growth_MiB"] = crescimentoShell;
    // A host peak below its one-row peak counts as no growth, and a shell growth of zero or less
    // gives 0 instead of a division.
    state.counters["memory_ratio"] = crescimentoShell > 0 ? std::max(crescimentoHost, 0.0) / crescimentoShell : 0;
    state.counters["memory_target"] = 2.0;
}
BENCHMARK(FullReadAgainstTheSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
