#pragma once
// A save failed at each of its statements in turn, from the same start each time. The test's run
// does what the user does from the restored database (opening the window, typing) up to the click
// that saves, which goes through Clica, and then checks its window (Falhou() tells a failed click).
// Every failed click must leave every table as it was just before it, or, for a failure past the
// commit (the lists read again), as the clean click left them; every run ends with no transaction.
// The folder's tests link tests/settlement/DespejoBanco.cpp for the dump and the copy.
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "settlement/DespejoBanco.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

class FalhaEmCadaComando
{
public:
    FalhaEmCadaComando(TestDb& db, ScriptedDialogs& dialogs) : m_db(db), m_dialogs(dialogs) {}

    // The run once cleanly, then once per statement its click ran, that statement failing; each
    // run ends with no transaction open. minimo: the fewest statements the clean click must run.
    // The database is left as it was found; the run's windows are the run's to close.
    void Executa(const std::function<void()>& rodada, qint64 minimo = 2)
    {
        sqlite3* banco = Banco();
        // Every round writes the same times as the clean one.
        const QDateTime agora = db::sqlite::functions::currentDateTime();
        db::sqlite::functions::setClockForTests([agora] { return agora; });
        const std::unique_ptr<void, void (*)(void*)> relogio(
            this, [](void*) { db::sqlite::functions::setClockForTests({}); });
        const CopiaDoBanco inicio(banco);
        m_n = 0;
        m_clicou = false;
        m_gravado = false;
        rodada();
        ASSERT_TRUE(m_clicou) << "the run never clicked";
        ASSERT_FALSE(Falhou()) << m_mensagem.toStdString();
        ASSERT_FALSE(m_db.database().InTransaction());
        ASSERT_GE(m_comandos, minimo);
        const qint64 comandos = m_comandos;
        for (qint64 n = 1; n <= comandos; ++n) {
            SCOPED_TRACE(n);
            inicio.Restaura(banco);
            m_n = n;
            m_clicou = false;
            rodada();
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_TRUE(m_clicou);
            EXPECT_FALSE(m_db.database().InTransaction()) << m_mensagem.toStdString();
        }
        inicio.Restaura(banco);
    }

    // In the run: the saving click, the statement of this round armed; true when it went through.
    // A refusal that told the user (an abort) fails with the last dialog's text. A failed click
    // must leave every table as it was just before it, or, failing past the commit (the lists read
    // again), as the clean click left them.
    bool Clica(const std::function<void()>& clique)
    {
        db::sqlite::Engine& e = Engine();
        const QStringList antes = Despejo(Banco());
        const qint64 de = e.statementsRun();
        const QString esperada = QStringLiteral("statement %1 made to fail").arg(de + m_n);
        m_mensagem.clear();
        if (m_n > 0)
            e.failStatement(m_n);
        try {
            clique();
        } catch (const platform::Abort&) {
            m_mensagem = m_dialogs.LastText();
            if (m_mensagem.isEmpty())
                m_mensagem = QStringLiteral("(a silent abort)");
        } catch (const platform::Exception& x) {
            m_mensagem = x.message();
        }
        e.failStatement(0);
        m_comandos = e.statementsRun() - de;
        m_clicou = true;
        const QStringList depois = Despejo(Banco());
        if (m_n == 0) {
            m_depois = depois;
            EXPECT_NE(depois, antes) << "the clean save wrote nothing";
            return !Falhou();
        }
        // A sequence read says only which sequence failed.
        const bool sequencia =
            m_mensagem.contains(QStringLiteral("Sequence ")) && m_mensagem.endsWith(QStringLiteral(" não existe!"));
        if (Falhou()) {
            EXPECT_TRUE(m_mensagem.contains(esperada) || sequencia) << "another failure: " << m_mensagem.toStdString();
        }
        if (!Falhou()) {
            // A read whose failure the save gets over: the whole save, as the clean one stored it.
            if (MesmoResultado) {
                EXPECT_EQ(Guardado(depois), Guardado(m_depois))
                    << "went through apart from the clean save\n"
                    << DiferencaDespejo(Guardado(m_depois), Guardado(depois)).toStdString();
            }
        } else if (depois != antes && Guardado(depois) == Guardado(m_depois)) {
            // Past the commit: the whole save stored (the session's work rows may differ, as the
            // window's clean-up after the commit failed).
            m_gravado = true;
        } else if (depois != antes) {
            ADD_FAILURE() << m_mensagem.toStdString() << "\n" << DiferencaDespejo(antes, depois).toStdString();
        } else {
            // Once past the commit, a later statement cannot take the save back.
            EXPECT_FALSE(m_gravado) << m_mensagem.toStdString();
        }
        return !Falhou();
    }

    // False where a failed read takes a default on purpose: a click that gets over a failure then
    // need not store what the clean one stored (the run checks what it must).
    bool MesmoResultado = true;

    bool Falhou() const { return !m_mensagem.isEmpty(); }
    const QString& Mensagem() const { return m_mensagem; }
    // The statement failing in this round, 0 in the clean one.
    qint64 Rodada() const { return m_n; }

private:
    // The stored tables' rows, without the session's temporary ones.
    static QStringList Guardado(const QStringList& despejo)
    {
        return despejo.filter(QRegularExpression(QStringLiteral("^main\\.")));
    }

    db::sqlite::Engine& Engine() const { return *m_db.session().engine(); }
    sqlite3* Banco() const { return Engine().handle(); }

    TestDb& m_db;
    ScriptedDialogs& m_dialogs;
    qint64 m_n = 0;
    qint64 m_comandos = 0;
    bool m_clicou = false;
    bool m_gravado = false;
    QString m_mensagem;
    QStringList m_depois;
};
