// The stand-in host run as a user runs it.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
                           "select * from tarvo.nao_existe;\n"
                           "begin\n  null;\nend;\n/\n"
                           "select 3 n, null z, to_date('01/02/2024 10:20:30', 'DD/MM/YYYY HH24:MI:SS') d, -0.01 m from dual;\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("ERROR: "))) << run.err.toStdString();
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
}
