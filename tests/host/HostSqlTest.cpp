// The stand-in host run as a user runs it.
#include "platform/ResidentMemory.h"
#include "platform/db/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <csignal>
#include <sqlite3.h>
#include <thread>

namespace {
struct Execucao
{
    int status;
    QString out;
    QString err;
};

// Feeds the input to a new host process and collects both output channels. The channel has to be
// closed after writing, because the host would go on waiting for more statements. QProcess gathers
// the output while it waits, so a long result does not block the host on a full pipe.
Execucao runSql(const QString& dbFile, const QByteArray& input)
{
    QProcess host;
    host.start(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), dbFile, QStringLiteral("--sql")});
    host.write(input);
    host.closeWriteChannel();
    host.waitForFinished(120000);
    return {host.exitCode(), QString::fromUtf8(host.readAllStandardOutput()),
            QString::fromUtf8(host.readAllStandardError())};
}
// Runs the host on a script file, its output to a file, and returns its exit status and its
// peak resident memory in MiB, read from the running process as often as it can be. The
// sanitizer's quarantine of freed memory is kept small, so that the peak is the program's own.
struct Pico
{
    // Stays -1 when the host did not start or did not end normally, so the caller's check for 0
    // fails.
    int status = -1;
    double peakMiB = 0;
};

Pico runSqlMeasured(const QString& dbFile, const QString& script, const QString& output)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=4"));
    host.setProcessEnvironment(env);
    // With files at both ends the test process holds none of the output, which is a million lines
    // in the larger run.
    host.setStandardInputFile(script);
    host.setStandardOutputFile(output);
    host.start(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), dbFile, QStringLiteral("--sql")});
    Pico pico;
    if (!host.waitForStarted())
        return pico;
    const qint64 pid = host.processId();
    QElapsedTimer clock;
    clock.start();
    // waitForFinished returns false after each 10 ms, which leads to the next reading. VmHWM is
    // the highest resident size Linux has recorded for the process, so a peak between two readings
    // is not missed; growth after the last reading is not seen.
    while (!host.waitForFinished(10) && clock.elapsed() < 240000)
        pico.peakMiB = std::max(pico.peakMiB, StatusMiB(QString::number(pid), "VmHWM:"));
    if (host.exitStatus() == QProcess::NormalExit)
        pico.status = host.exitCode();
    return pico;
}

} // namespace

TEST(HostSql, AMillionRowsArePrintedAsReadWithFlatMemory)
{
    QTemporaryDir dir;
    const QString dbFile = dir.filePath(QStringLiteral("big.db"));
    {
        // The session lives in this block, so it is gone before the host opens the file.
        auto session = db::Session::Embedded(dbFile);
        session->Execute(
            QStringLiteral("CREATE TABLE TARVO.LINHA_SQL (ID NUMBER PRIMARY KEY, NOME VARCHAR2(30), VALOR NUMBER)"));
        // One SQLite statement generates the million rows. The engine keeps the table under a
        // single name with the schema and the dot in it, hence the quotes.
        ASSERT_EQ(sqlite3_exec(session->engine()->handle(),
                               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
                               "INSERT INTO \"TARVO.LINHA_SQL\" SELECT x, 'linha ' || x, x * 1.5 FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Prints the first rows of the table through the host, checks the output and returns the peak
    // memory. The checks are EXPECT because Google Test's ASSERT macros need a function without a
    // return value.
    auto measure = [&](int rows) {
        const QString script = dir.filePath(QStringLiteral("q%1.sql").arg(rows));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select id, nome, valor from tarvo.linha_sql where id <= " + QByteArray::number(rows) +
                   " order by id;\n");
        // Closing writes out the buffer; the host opens the script by its name and must find it
        // complete.
        file.close();
        const QString output = dir.filePath(QStringLiteral("out%1.txt").arg(rows));
        const Pico pico = runSqlMeasured(dbFile, script, output);
        EXPECT_EQ(pico.status, 0);
        QFile printed(output);
        EXPECT_TRUE(printed.open(QIODevice::ReadOnly));
        qint64 lines = 0;
        QByteArray last;
        while (!printed.atEnd()) {
            const QByteArray line = printed.readLine();
            if (!line.isEmpty()) {
                last = line;
                ++lines;
            }
        }
        // One line of headings comes before the rows, so 20,000 rows give 20,001 lines.
        EXPECT_EQ(lines, rows + 1);
        EXPECT_EQ(last, QByteArray::number(rows) + "\tlinha " + QByteArray::number(rows) + '\t' +
                            QByteArray::number(rows * 1.5, 'g', 15) + '\n');
        return pico.peakMiB;
    };
    const double small = measure(20'000);
    const double big = measure(1'000'000);
    // Without a reading both peaks would be 0 and the difference below would prove nothing.
    EXPECT_GT(small, 0.0);
    // The difference leaves out the memory the host needs for itself. Keeping just 40 bytes for
    // each of the 980,000 extra rows would take about 37 MiB and break the limit.
    EXPECT_LT(big - small, 32.0) << "peak " << small << " MiB for 20,000 rows, " << big << " MiB for 1,000,000";
}

TEST(HostSql, PrintsResultSetsTabSeparated)
{
    QTemporaryDir dir;
    const Execucao run = runSql(dir.filePath(QStringLiteral("x.db")),
                           "select nvl(null, 5/2) x, 'a'||null||'b' y from dual;\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("X\tY\n2.5\tab\n"));
}

TEST(HostSql, NumbersPrintWithFifteenSignificantDigits)
{
    QTemporaryDir dir;
    // The cases lie on both sides of the points where the notation changes: 2/3 * 10^15 fits in 15
    // digits and is rounded to 666666666666667, while 1.5 * 10^15 needs 16 and gets an exponent.
    // At the small end 0.0001 stays plain and 0.00001 becomes 1e-05. 1e15 + 0.5 loses its half in
    // the rounding.
    struct Caso
    {
        const char* expressao;
        const char* texto;
    } casos[] = {
        {"1/3", "0.333333333333333"},   {"2/3 * 1000000000000000", "666666666666667"},
        {"1.5 * power(10, 15)", "1.5e+15"}, {"1e15 + 0.5", "1e+15"},
        {"0.0001", "0.0001"},           {"0.00001", "1e-05"},
        {"-0.5", "-0.5"},               {"123456789.125", "123456789.125"},
        {"0.1 + 0.2", "0.3"},           {"power(10, 20)", "1e+20"},
        {"12345678.901234567", "12345678.9012346"},
    };
    QByteArray script;
    QString esperado;
    for (const Caso& c : casos) {
        script += QByteArray("select ") + c.expressao + " n from dual;\n";
        esperado += QStringLiteral("N\n") + QString::fromLatin1(c.texto) + QLatin1Char('\n');
    }
    const Execucao run = runSql(dir.filePath(QStringLiteral("x.db")), script);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, esperado);
}

TEST(HostSql, ReportsAnErrorAndGoesOn)
{
    QTemporaryDir dir;
    // The first statement names a table that does not exist, and the second has 100,000 nested
    // parentheses, which must end in a message about the limit of 200 and not in a stack overflow.
    // The block prints nothing, so the last statement alone makes the output.
    const Execucao run = runSql(dir.filePath(QStringLiteral("x.db")),
                           "select * from tarvo.nao_existe;\n" +
                               QByteArray("select ") + QByteArray(100000, '(') + "1" + QByteArray(100000, ')') +
                               " x from dual;\n"
                           "begin\n  null;\nend;\n/\n"
                           "select 3 n, null z, to_date('01/02/2024 10:20:30', 'DD/MM/YYYY HH24:MI:SS') d, -0.01 m from dual;\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("ERROR: "))) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("ERROR: ")), 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("limite de 200"))) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("N\tZ\tD\tM\n3\t\t2024-02-01 10:20:30\t-0.01\n"));
}

TEST(HostModule, ScreenshotOfTheMainWindow)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("main.png"));
    QProcess host;
    host.start(QStringLiteral(HOST_PROGRAM),
               {QStringLiteral("--db"), dir.filePath(QStringLiteral("demo.db")), QStringLiteral("--screenshot"), png});
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    QImage imagem(png);
    EXPECT_FALSE(imagem.isNull());
    EXPECT_GT(imagem.width(), 100);
    // The demo day's orders are listed: their bought and settled values sit on pale yellow and
    // pale red cells.
    int compra = 0, acerto = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            // Drops the alpha byte, so the pixel can be compared with a plain RGB value.
            const QRgb p = imagem.pixel(x, y) & 0xFFFFFF;
            compra += p == 0xFFFFD9;
            acerto += p == 0xFFE1E1;
        }
    EXPECT_GT(compra, 500);
    EXPECT_GT(acerto, 500);
}

TEST(HostSql, OracleLimitsRowCountsAndOldOuterJoins)
{
    QTemporaryDir dir;
    // VALOR is rounded to two decimals, halves upwards: 2.345 is stored as 2.35 and 10.005 as
    // 10.01, which a binary double would round to 10.00. NUMBER(15,2) leaves 13 digits before the
    // point, so the 14 digits of row 3 are refused, as are the 41 characters of row 4.
    const Execucao run = runSql(dir.filePath(QStringLiteral("x.db")),
                                "create table tarvo.t16 (id number(10), valor number(15,2), nome varchar2(40));\n"
                                "insert into tarvo.t16 values (1, 2.345, 'um');\n"
                                "insert into tarvo.t16 values (2, 10.005, 'dois');\n"
                                "insert into tarvo.t16 values (3, 10000000000000, 'tres');\n"
                                "insert into tarvo.t16 values (4, 1, rpad('x', 41, 'x'));\n"
                                "create table tarvo.r16 (n number);\n"
                                "begin\n"
                                "  update tarvo.t16 set nome = upper(nome);\n"
                                "  insert into tarvo.r16 values (sql%rowcount);\n"
                                "  update tarvo.t16 set nome = 'x' where id = 9;\n"
                                "  insert into tarvo.r16 values (sql%rowcount);\n"
                                "end;\n/\n"
                                "select id, valor, nome from tarvo.t16 order by id;\n"
                                "select n from tarvo.r16 order by n desc;\n"
                                "create table tarvo.u16 (id number(10), k number(1), obs varchar2(10));\n"
                                "insert into tarvo.u16 values (1, 1, 'a');\n"
                                "insert into tarvo.u16 values (2, 2, 'b');\n"
                                "select t.id, u.obs from tarvo.t16 t, tarvo.u16 u where u.id(+) = t.id "
                                "and u.k(+) = 1 order by t.id;\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("ERROR: ORA-01438: value larger than specified precision allowed for this "
                                      "column (\"TARVO\".\"T16\".\"VALOR\")\n"
                                      "ERROR: ORA-12899: value too large for column \"TARVO\".\"T16\".\"NOME\" "
                                      "(actual: 41, maximum: 40)\n"));
    // Two rows were stored, so the first rowcount is 2, and the update that matches nothing gives
    // 0. In the join u.k(+) = 1 belongs to the outer join condition: row 2, whose partner has k =
    // 2, stays with an empty OBS; without that (+) it would be dropped.
    EXPECT_EQ(run.out, QStringLiteral("ID\tVALOR\tNOME\n1\t2.35\tUM\n2\t10.01\tDOIS\n"
                                      "N\n2\n0\n"
                                      "ID\tOBS\n1\ta\n2\t\n"));
}

TEST(HostSql, CtrlCStopsTheRunningStatementAndTheNextOneRuns)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    ASSERT_EQ(runSql(file, "select 1 x from dual;\n").status, 0);  // the schema exists before the clock runs
    QProcess host;
    host.start(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), file, QStringLiteral("--sql")});
    // the failing statement marks on standard error the moment the endless block starts
    host.write("select * from tarvo.marca;\n"
               "begin loop null; end loop; end;\n/\n"
               "select 2 y from dual;\n");
    host.closeWriteChannel();
    QByteArray err;
    // Waits at most 600 times 100 ms, about a minute. waitForReadyRead watches standard output
    // here, but QProcess gathers standard error during the wait as well, so it can be read after
    // each round.
    for (int i = 0; i < 600 && !err.contains("MARCA"); ++i) {
        host.waitForReadyRead(100);
        err += host.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("MARCA")) << err.toStdString();
    // Gives the host time to get from the failed statement into the endless block; a signal sent
    // sooner could arrive before there is a statement to cancel.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid_t(host.processId()), SIGINT);
    ASSERT_TRUE(host.waitForFinished(30000));
    err += host.readAllStandardError();
    // The signal must cancel the statement and not end the process; the default handling of SIGINT
    // would show up as CrashExit.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(err.contains("ERROR: ORA-01013: user requested cancel of current operation")) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("Y\n2\n"));
}
