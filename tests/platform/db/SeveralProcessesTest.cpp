// Several workstations on one embedded database file: each a process of its own.
#include "database/ReferenceDatabase.h"
#include "platform/db/sqlite/Engine.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Starts a worker program as several processes on one database file, then checks what they printed
// against what the file holds once they have ended. The fixture creates the sequence and tables
// first, executa runs the workers and collects a Saida from each, and valor reads the file back.
// The last test needs no workers: it uses two connections in one process to show that session rows
// stay with the connection that wrote them and are not written to disk.
struct Saida
{
    QString out;
    QString err;
    int status = -1;
};

// Starts them all, then waits for each.
std::vector<Saida> executa(const QString& arquivo, const char* modo, int processos, int vezes)
{
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> rodando;
    for (int i = 0; i < processos; ++i) {
        rodando.push_back(std::make_unique<QProcess>());
        rodando.back()->start(QStringLiteral(WORKER_PROGRAM),
                              {arquivo, QString::fromLatin1(modo), QString::number(vezes)});
    }
    std::vector<Saida> saidas;
    for (auto& p : rodando) {
        // The limit of 120 seconds holds for each wait, and the other processes keep running
        // during it.
        const bool terminou = p->waitForFinished(120000);
        // An exit code means something only after a normal exit. A timeout or a crash gives -1, so
        // the callers' check for 0 catches both.
        saidas.push_back({QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError()),
                          terminou && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1});
    }
    return saidas;
}

class SeveralProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This engine is local and closes when SetUp returns, before a worker opens the file.
        db::sqlite::Engine engine(arquivo());
        engine.execute(QStringLiteral("CREATE SEQUENCE TARVO_TESTE.SQ_CHAVE START WITH 1 INCREMENT BY 1"));
        engine.execute(QStringLiteral("CREATE TABLE TARVO_TESTE.REGISTRO (ID NUMBER(10) PRIMARY KEY)"));
        engine.execute(QStringLiteral("CREATE TABLE TARVO_TESTE.CONTADOR (ID NUMBER(10) PRIMARY KEY, TOTAL NUMBER(10))"));
        engine.execute(QStringLiteral("INSERT INTO TARVO_TESTE.CONTADOR VALUES (1, 0)"));
    }
    QString arquivo() const { return m_dir.filePath(QStringLiteral("compartilhado.db")); }
    // Opens an engine of its own for each call, so the answer comes from the file and not from a
    // connection that took part in the test. The query must return at least one row.
    qint64 valor(const QString& sql) const
    {
        db::sqlite::Engine engine(arquivo());
        return engine.execute(sql).at(0, 0).toLongLong();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SeveralProcesses, SequenceValuesAreNeverHandedOutTwice)
{
    const int processos = 8, vezes = 600;
    QSet<qint64> valores;
    int sorteados = 0;
    for (const Saida& s : executa(arquivo(), "draw", processos, vezes)) {
        EXPECT_EQ(s.status, 0) << s.err.toStdString();
        for (const QString& linha : s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A repeated value is absorbed by the set but still counted below, so a set smaller
            // than the count means a value was handed out twice.
            valores.insert(linha.toLongLong());
            ++sorteados;
        }
    }
    EXPECT_EQ(sorteados, processos * vezes);
    EXPECT_EQ(valores.size(), sorteados);
    // drawn in units of work that were rolled back too: taken all the same, and none skipped
    EXPECT_EQ(valor(QStringLiteral("SELECT LAST_VALUE FROM ORA_SYS_SEQUENCES WHERE NAME = 'TARVO_TESTE.SQ_CHAVE'")),
              sorteados);
    // The sequence starts at 1 and steps by 1: 8 × 600 = 4800 distinct values with 4800 as the
    // highest are exactly 1 to 4800, without a gap.
    EXPECT_EQ(*std::max_element(valores.cbegin(), valores.cend()), sorteados);
}

TEST_F(SeveralProcesses, UnitsOfWorkThatReadThenWriteWaitTheirTurn)
{
    const int processos = 4, vezes = 150;
    QSet<qint64> chaves;
    for (const Saida& s : executa(arquivo(), "units", processos, vezes)) {
        EXPECT_EQ(s.status, 0) << s.err.toStdString();
        QStringList linhas = s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(linhas.isEmpty());
        // The worker's last line is a wait time, not a key, and must be taken off before the keys
        // are counted.
        const QString espera = linhas.takeLast();
        ASSERT_TRUE(espera.startsWith(QLatin1String("espera "))) << espera.toStdString();
        // Position 7 is the first character after "espera ".
        EXPECT_LT(espera.mid(7).toInt(), 10000);
        EXPECT_EQ(linhas.size(), vezes);
        for (const QString& l : linhas)
            chaves.insert(l.toLongLong());
    }
    // 4 × 150 = 600 units must give 600 distinct keys, 600 rows and a total of 600; an update lost
    // between two processes would leave the total lower.
    EXPECT_EQ(chaves.size(), processos * vezes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_TESTE.REGISTRO")), processos * vezes);
    // no unit wrote over another's read
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM TARVO_TESTE.CONTADOR WHERE ID = 1")), processos * vezes);
}

TEST(HostSessionRows, StayInTheirSessionAndOutOfTheFile)
{
    // what a host hands its module, the password among it, as the host writes it
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO.TARVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, 1)"),
            {{QStringLiteral("N"), QStringLiteral("*BDE*PASSWORD")}, {QStringLiteral("C"), QStringLiteral("senha-da-estacao")}});
    EXPECT_EQ(db.value(QStringLiteral("SELECT C_VALUE FROM TARVO.TARVO_SESSION WHERE NAME = '*BDE*PASSWORD'")).toString(),
              QStringLiteral("senha-da-estacao"));
    // another workstation neither sees nor deletes them
    auto outra = database::OpenEmbedded(db.path(), false);
    EXPECT_EQ(outra->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO.TARVO_SESSION")).at(0, 0).toLongLong(), 0);
    // The delete succeeds but finds nothing of the first session's, whose row is counted again
    // next.
    outra->Execute(QStringLiteral("DELETE TARVO.TARVO_SESSION WHERE NAME LIKE '*BDE*%'"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.TARVO_SESSION")).toInt(), 1);
    // In write-ahead mode a recent change may sit in the -wal file before it reaches the main one,
    // so both are searched byte by byte.
    for (const QString& arquivo : {db.path(), db.path() + QStringLiteral("-wal")}) {
        QFile banco(arquivo);
        ASSERT_TRUE(banco.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        EXPECT_FALSE(banco.readAll().contains("senha-da-estacao")) << arquivo.toStdString();
    }
}
