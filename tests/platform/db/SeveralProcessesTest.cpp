// Several workstations on one embedded database file: each a process of its own.
#include "platform/db/sqlite/Engine.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Saida
{
    QString out;
    QString err;
    int status = -1;
};

// Starts them all, then waits for each.
std::vector<Saida> executa(const QString& arquivo, const char* modo, int processos, int vezes)
{
    std::vector<std::unique_ptr<QProcess>> rodando;
    for (int i = 0; i < processos; ++i) {
        rodando.push_back(std::make_unique<QProcess>());
        rodando.back()->start(QStringLiteral(WORKER_PROGRAM),
                              {arquivo, QString::fromLatin1(modo), QString::number(vezes)});
    }
    std::vector<Saida> saidas;
    for (auto& p : rodando) {
        const bool terminou = p->waitForFinished(120000);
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
        db::sqlite::Engine engine(arquivo());
        engine.execute(QStringLiteral("CREATE SEQUENCE TARVO_TESTE.SQ_CHAVE START WITH 1 INCREMENT BY 1"));
        engine.execute(QStringLiteral("CREATE TABLE TARVO_TESTE.REGISTRO (ID NUMBER(10) PRIMARY KEY)"));
        engine.execute(QStringLiteral("CREATE TABLE TARVO_TESTE.CONTADOR (ID NUMBER(10) PRIMARY KEY, TOTAL NUMBER(10))"));
        engine.execute(QStringLiteral("INSERT INTO TARVO_TESTE.CONTADOR VALUES (1, 0)"));
    }
    QString arquivo() const { return m_dir.filePath(QStringLiteral("compartilhado.db")); }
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
            valores.insert(linha.toLongLong());
            ++sorteados;
        }
    }
    EXPECT_EQ(sorteados, processos * vezes);
    EXPECT_EQ(valores.size(), sorteados);
    // drawn in units of work that were rolled back too: taken all the same, and none skipped
    EXPECT_EQ(valor(QStringLiteral("SELECT LAST_VALUE FROM ORA_SYS_SEQUENCES WHERE NAME = 'TARVO_TESTE.SQ_CHAVE'")),
              sorteados);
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
        const QString espera = linhas.takeLast();
        ASSERT_TRUE(espera.startsWith(QLatin1String("espera "))) << espera.toStdString();
        EXPECT_LT(espera.mid(7).toInt(), 10000);
        EXPECT_EQ(linhas.size(), vezes);
        for (const QString& l : linhas)
            chaves.insert(l.toLongLong());
    }
    EXPECT_EQ(chaves.size(), processos * vezes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_TESTE.REGISTRO")), processos * vezes);
    // no unit wrote over another's read
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL FROM TARVO_TESTE.CONTADOR WHERE ID = 1")), processos * vezes);
}
