// What keeps one session from harming the others: the engine's own tables out of reach,
// statements that can be stopped, and values SQLite would take silently refused.
#include "EngineFixture.h"

#include <QCryptographicHash>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using db::sqlite::Binds;
using db::sqlite::Engine;

namespace {

// Stops the engine's statement from another thread, as a signal handler would: again and again
// until it is gone, so that a statement slow to start is stopped all the same.
class Stopper
{
public:
    // The thread starts at once and sends its first interrupt after about 150 ms, then one more
    // per round until the destructor sets the flag. The engine must outlive this object, since the
    // thread uses it by reference.
    explicit Stopper(Engine& engine)
        : m_thread([this, &engine] {
              while (!m_done.load()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(150));
                  // The flag may have been set during the sleep; looking again spares an interrupt
                  // nobody wants any more.
                  if (!m_done.load())
                      engine.interrupt();
              }
          })
    {
    }
    // Joining guarantees that no interrupt is sent once this returns, so a statement run
    // afterwards is left alone. It can take the remainder of one sleep.
    ~Stopper()
    {
        m_done.store(true);
        m_thread.join();
    }

private:
    // Must stay declared before the thread: members are initialised in that order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

using EngineGuards = EngineTest;

TEST_F(EngineGuards, TheEnginesOwnTablesAreOutOfReach)
{
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_GUARDA START WITH 1 INCREMENT BY 1"));
    // Draws 1 now so that the draw after the refused statements must give 2; a reset or dropped
    // sequence would show there.
    EXPECT_EQ(scalar(QStringLiteral("select tarvo.sq_guarda.nextval from dual")).toLongLong(), 1);
    engine->createUser(QStringLiteral("maria"), QStringLiteral("segredo"));
    // Covers changes to rows and structure, new objects under the reserved prefix, the DUAL and
    // ALL_USERS objects, the password table, and the same writes from inside a block and from
    // dynamic SQL.
    const char* const refused[] = {
        "DROP TABLE ora_sys_sequences",
        "UPDATE ora_sys_sequences SET last_value = 0",
        "DELETE FROM ora_sys_users",
        "INSERT INTO ora_sys_column_types VALUES ('X', 'Y', 1)",
        "ALTER TABLE ora_sys_temp_tables ADD (extra NUMBER)",
        "CREATE INDEX tarvo.ix_seq ON ora_sys_sequences (increment_by)",
        "CREATE TABLE ora_sys_novidade (n NUMBER)",
        "CREATE GLOBAL TEMPORARY TABLE ora_sys_sequences (name VARCHAR2(30)) ON COMMIT PRESERVE ROWS",
        "INSERT INTO dual VALUES ('Y')",
        "DELETE FROM dual",
        "DROP VIEW all_users",
        "CREATE OR REPLACE VIEW all_users AS SELECT 1 n FROM dual",
        "CREATE VIEW ora_sys_vista AS SELECT 1 n FROM dual",
        "SELECT salt FROM ora_sys_users",
        "BEGIN UPDATE ora_sys_sequences SET last_value = 0; END;",
        "BEGIN EXECUTE IMMEDIATE 'DELETE FROM ora_sys_sequences'; END;",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        const QString error = errorOf([&] { run(QString::fromLatin1(sql)); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01031: insufficient privileges"))) << qPrintable(error);
    }
    // nothing changed, and the engine itself still keeps its tables
    EXPECT_EQ(scalar(QStringLiteral("select tarvo.sq_guarda.nextval from dual")).toLongLong(), 2);
    // Unlike an insert or a delete, an update of DUAL is accepted; it must leave the single row
    // that other queries count on.
    run(QStringLiteral("UPDATE dual SET dummy = dummy"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dual")).toLongLong(), 1);
    // The one user is the one created at the top, so the refused delete removed nobody.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from all_users")).toLongLong(), 1);
    EXPECT_TRUE(engine->login(QStringLiteral("maria"), QStringLiteral("segredo")));
    // Creating and dropping these objects is still allowed, although a direct write to the
    // engine's own tables is not.
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_OUTRA"));
    run(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TARVO.TMP_GUARDA (N NUMBER) ON COMMIT DELETE ROWS"));
    run(QStringLiteral("DROP SEQUENCE TARVO.SQ_OUTRA"));
    // reading what Oracle would show stays allowed; a view names a table made after it, as in Oracle,
    // and reads through it are checked as any other
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ora_sys_sequences")).toLongLong(), 1);
    run(QStringLiteral("CREATE VIEW TARVO_TESTE.V_ANTES AS SELECT N FROM TARVO_TESTE.DEPOIS"));
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.DEPOIS (N NUMBER)"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_teste.v_antes")).toLongLong(), 0);
    // Creating the view is accepted; the refusal comes when it is read, so a view opens no way to
    // the password column.
    run(QStringLiteral("CREATE VIEW TARVO_TESTE.V_SENHAS AS SELECT USERNAME, PASSWORD_HASH FROM ORA_SYS_USERS"));
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("select * from tarvo_teste.v_senhas"));
                }).startsWith(QLatin1String("ORA-01031")));
}

TEST_F(EngineGuards, APasswordOfAnOlderFileStillLogsInAndIsStoredAnew)
{
    // a row as files written before the slow hash keep it: one round of SHA-256 over salt and password
    const QByteArray salt("0123456789abcdef");
    {
        // The engine refuses statements on this table, so the row goes in through a plain SQLite
        // connection to the same file.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO ORA_SYS_USERS (USERNAME, SALT, PASSWORD_HASH) VALUES ('ANTIGO', ?1, ?2)", -1,
                           &s, nullptr);
        // The salt comes first, then the password; the other order would give a different hash and
        // the login below would fail.
        const QByteArray hash = QCryptographicHash::hash(salt + "velha", QCryptographicHash::Sha256);
        sqlite3_bind_blob(s, 1, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 2, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(raw);
    }
    // The wrong password is tried first, while the row still has its old form. The right one then
    // logs in and replaces the stored hash.
    EXPECT_FALSE(engine->login(QStringLiteral("antigo"), QStringLiteral("errada")));
    EXPECT_TRUE(engine->login(QStringLiteral("antigo"), QStringLiteral("velha")));
    // A new engine has to work from the file alone, so these two logins test the rewritten hash,
    // with the right password and with a wrong one.
    Engine later(databasePath());
    EXPECT_TRUE(later.login(QStringLiteral("antigo"), QStringLiteral("velha")));
    EXPECT_FALSE(later.login(QStringLiteral("antigo"), QStringLiteral("errada")));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT PASSWORD_HASH FROM ORA_SYS_USERS WHERE USERNAME = 'ANTIGO'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The prefix shows that the row now holds the new kind of hash and not the raw SHA-256 bytes
    // written above.
    EXPECT_TRUE(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0))
                    .startsWith("pbkdf2-sha256$"));
    // The statement is finalized before the close, because sqlite3_close refuses to close a
    // connection that still has one.
    sqlite3_finalize(s);
    sqlite3_close(raw);
}

TEST_F(EngineGuards, AStatementStoppedEndsAndTheNextRuns)
{
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.MUITOS (N NUMBER)"));
    // 2000 rows joined with themselves twice give 8,000,000,000 combinations, far more than can be
    // counted before the first interrupt.
    run(QStringLiteral("BEGIN FOR i IN 1..2000 LOOP INSERT INTO TARVO_TESTE.MUITOS VALUES (i); END LOOP; END;"));
    const char* const endless[] = {
        "begin loop null; end loop; end;",
        // the handler does not swallow the stop
        "begin loop begin null; exception when others then null; end; end loop; end;",
        "select count(*) from tarvo_teste.muitos a, tarvo_teste.muitos b, tarvo_teste.muitos c",
    };
    for (const char* sql : endless) {
        SCOPED_TRACE(sql);
        QString error;
        {
            // The inner block ends the stopper before the checks below; left running, it would
            // interrupt the count too.
            Stopper stop(*engine);
            error = errorOf([&] { run(QString::fromLatin1(sql)); });
        }
        EXPECT_EQ(error, QStringLiteral("ORA-01013: user requested cancel of current operation"));
        // The same engine answers the next query, and the table still has all its rows.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_teste.muitos")).toLongLong(), 2000);
    }

    // stopped inside a unit of work: what SQLite undid cannot be committed as if whole
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.COPIA (N NUMBER)"));
    // The transaction holds one finished insert when the second is interrupted. SQLite answers an
    // interrupted write by rolling back the whole transaction, so the row -1 is gone as well.
    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.copia values (-1)"));
    QString error;
    {
        Stopper stop(*engine);
        error = errorOf([&] {
            run(QStringLiteral("insert into tarvo_teste.copia select a.n from tarvo_teste.muitos a, "
                               "tarvo_teste.muitos b, tarvo_teste.muitos c"));
        });
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01013"))) << qPrintable(error);
    // This insert raises no error, but it belongs to the same broken unit, and the commit must not
    // save it alone.
    run(QStringLiteral("insert into tarvo_teste.copia values (-2)"));
    const QString commit = errorOf([&] { engine->commit(); });
    EXPECT_TRUE(commit.startsWith(QLatin1String("ORA-02091: transaction rolled back"))) << qPrintable(commit);
    // The failed commit also closes the transaction, so the caller can begin a new one without a
    // rollback.
    EXPECT_FALSE(engine->inTransaction());
    // Neither -1 nor -2 nor a row of the interrupted copy is left.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_teste.copia")).toLongLong(), 0);
}

TEST_F(EngineGuards, DateArithmeticOutsideOraclesCalendarIsAnError)
{
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.DATAS (D DATE)"));
    const QString range = QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // The limit is the end of the year 9999: half a day after midnight on 31 December still fits,
    // a whole day does not. The number may stand on either side of the plus sign, and adding NULL
    // gives NULL, not an error.
    const struct
    {
        const char* sql;
        bool fails;
    } cases[] = {
        {"select sysdate + 1e12 from dual", true},
        {"select sysdate - 1e12 from dual", true},
        {"select 1e9 + sysdate from dual", true},
        {"insert into tarvo_teste.datas values (sysdate + 1e12)", true},
        {"select to_date('31/12/9999', 'DD/MM/YYYY') + 0.5 from dual", false},
        {"select to_date('31/12/9999', 'DD/MM/YYYY') + 1 from dual", true},
        {"select sysdate + 30 - 30 from dual", false},
        {"select sysdate + null from dual", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = errorOf([&] { run(QString::fromLatin1(c.sql)); });
        // Compares the whole message; an empty string means that no error was raised.
        EXPECT_EQ(error, c.fails ? range : QString());
    }
    // The refused insert stored no row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_teste.datas")).toLongLong(), 0);
}

TEST_F(EngineGuards, ATextWithANulIsRefusedNotCut)
{
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.NOMES (NOME VARCHAR2(40))"));
    run(QStringLiteral("INSERT INTO TARVO_TESTE.NOMES VALUES ('Fazenda Boa Vista')"));
    run(QStringLiteral("INSERT INTO TARVO_TESTE.NOMES VALUES ('Sitio Santa Rita')"));
    // Cut at the NUL, the first text would become "x" and the second would become empty. The
    // pattern would then be '%%', which matches both names, so the query would answer 2 instead of
    // failing.
    for (const QString& text : {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), QString(QChar(0))}) {
        Binds b;
        b.set(QStringLiteral("texto"), text);
        const QString error = errorOf([&] {
            run(QStringLiteral("select count(*) from tarvo_teste.nomes where nome like '%' || :texto || '%'"), b);
        });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01480"))) << qPrintable(error);
        // The message names the bind in upper case although it was set in lower case.
        EXPECT_TRUE(error.contains(QLatin1String(":TEXTO"))) << qPrintable(error);
    }
    // The same query with ordinary text finds one of the two names, so the refusal comes from the
    // NUL and not from the pattern.
    Binds b;
    b.set(QStringLiteral("texto"), QStringLiteral("Vista"));
    EXPECT_EQ(run(QStringLiteral("select count(*) from tarvo_teste.nomes where nome like '%' || :texto || '%'"), b)
                  .at(0, 0)
                  .toLongLong(),
              1);
}
