// The stand-in host run as a user runs it.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <thread>

namespace {
struct Execucao
{
    int status;
    QString out;
    QString err;
};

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
} // namespace

TEST(HostSql, PrintsResultSetsTabSeparated)
{
    QTemporaryDir dir;
    const Execucao run = runSql(dir.filePath(QStringLiteral("x.db")),
                           "select nvl(null, 5/2) x, 'a'||null||'b' y from dual;\n");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("X\tY\n2.5\tab\n"));
}

TEST(HostSql, ReportsAnErrorAndGoesOn)
{
    QTemporaryDir dir;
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
    for (int i = 0; i < 600 && !err.contains("MARCA"); ++i) {
        host.waitForReadyRead(100);
        err += host.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("MARCA")) << err.toStdString();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid_t(host.processId()), SIGINT);
    ASSERT_TRUE(host.waitForFinished(30000));
    err += host.readAllStandardError();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(err.contains("ERROR: ORA-01013: user requested cancel of current operation")) << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("Y\n2\n"));
}
