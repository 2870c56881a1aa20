// Database links, table locks, table functions and long texts of the embedded database, as a
// real server gives them; and the pass-through driver, which gets every text as written.
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Packages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlResult>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using db::sqlite::ColumnType;
using db::sqlite::Engine;
using db::sqlite::ParamMode;

// Returns the message of a platform::Exception, or an empty text when nothing was thrown, so
// comparing with QString() means success. Exceptions of other types pass through and fail the
// test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QString();
}

// A procedure and a table function of the tests: the procedure writes an order on whatever
// side it runs, numbered by that side's sequence.
void registerTestRoutines()
{
    // The registry is shared by the whole process, so these routines are not tied to one TestDb.
    // The fixture registers them again for each test, after its database exists, and the table
    // function test does so before creating one.
    auto& registry = db::sqlite::PackageRegistry::global();
    registry.addProcedure(
        QStringLiteral("TARVO_TESTE.PKG_LIGACAO.GRAVA_PEDIDO"), {ParamMode::In, ParamMode::Out},
        [](Engine& engine, QVector<QVariant>& args) {
            db::sqlite::Binds binds;
            // args[0] is the incoming category. The SQL below names no link, so where the row goes
            // depends only on the engine passed in: called with @MASTER, it writes to the linked
            // database.
            binds.set(QStringLiteral("CATEGORIA"), args[0]);
            engine.execute(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, "
                                          "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES "
                                          "(TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :CATEGORIA)"),
                           binds);
            // CURRVAL gives the number the insert has just drawn from the same engine's sequence.
            // It has to come after the NEXTVAL above, and it becomes the procedure's output
            // argument.
            args[1] = engine.execute(QStringLiteral("SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.CURRVAL FROM DUAL"))
                          .at(0, 0);
        });
    // Takes exactly two arguments, a text prefix and a base price; a call with one is refused with
    // PLS-306 further down. The declared column types are what the query's result reports, such as
    // Date for VALIDADE.
    registry.addTableFunction(QStringLiteral("TARVO_TESTE.PKG_TABELA.LINHAS"), 2, 2,
                              {{QStringLiteral("CODIGO"), int(ColumnType::Number)},
                               {QStringLiteral("DESCRICAO"), int(ColumnType::Text)},
                               {QStringLiteral("VALIDADE"), int(ColumnType::Date)},
                               {QStringLiteral("PRECO"), int(ColumnType::Number)}},
                              [](Engine&, const QVector<QVariant>& args) {
                                  QVector<QVector<QVariant>> rows;
                                  const QDateTime inicio(QDate(2026, 1, 1), QTime(0, 0));
                                  // Row i holds i, the prefix followed by i, 1 January 2026 plus i
                                  // days, and price × i + 0.1. With "corte " and 2.5, row 3 is
                                  // "corte 3", 4 January and 7.6.
                                  for (int i = 1; i <= 3; ++i)
                                      rows.push_back({i, args[0].toString() + QString::number(i),
                                                      inicio.addDays(i), args[1].toDouble() * i + 0.1});
                                  // A row with only its code filled, to show that nulls survive
                                  // the table function; the IS NULL count below expects to find
                                  // just this one.
                                  rows.push_back({4, QVariant(), QVariant(), QVariant()});
                                  return rows;
                              });
}

// The first cell, or the rows a statement changed when it gives none.
QString outcome(TestDb& db, const QString& sql, const QVariantMap& binds = {})
{
    // Boils a result down to one text for the case tables: "1 linha(s)" for a statement without
    // columns, "nenhuma" for a query without rows, otherwise the first cell. A null cell reads as
    // an empty text.
    const db::Result r = db.exec(sql, binds);
    if (r.columnCount() == 0)
        return QStringLiteral("%1 linha(s)").arg(r.rowsAffected);
    return r.rowCount() == 0 ? QStringLiteral("nenhuma") : r.at(0, 0).toString();
}

// Gives each test a fresh database with a second one attached under the name MASTER. The member db
// is built before SetUp runs, which is why the link can be attached there.
class DatabaseLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestRoutines();
        linkFile = db.AttachLink(QStringLiteral("MASTER"));
    }
    TestDb db;
    // Path of the linked database's file, kept so that tests can open it directly or hand it to
    // the host program.
    QString linkFile;
};

} // namespace

TEST_F(DatabaseLink, StatementsReachTheLinkedDatabaseAndItsSequences)
{
    // Gives the local side a row with the same key 7 that the first case inserts through the link,
    // but with category 1, so a statement that reached the wrong side would show a different
    // value.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO) "
                           "VALUES (7, 1)"));
    // Moves the local sequence to 3 while the link's has not been used, so the numbers drawn below
    // tell which side they came from.
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL FROM DUAL"));
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    // The cases are one story and must run in this order. The link gets order 7 with category 50,
    // then a copy of the local row as 7 + 1 = 8 with category 60; the join gives 1 × 100 + 50 =
    // 150. The link's sequence is drawn four times: 1 and 2 by queries, 3 by the insert, 4 inside
    // the procedure.
    const Case cases[] = {
        {"INSERT INTO TARVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (7, "
         "50)",
         "1 linha(s)"},
        {"INSERT INTO tarvo_ven.pedido@master (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO) "
         "SELECT SEQUENCIAL_PEDIDO + 1, 60 FROM TARVO_VEN.PEDIDO",
         "1 linha(s)"},
        {"SELECT COUNT(*) FROM TARVO_VEN.PEDIDO@MASTER", "2"},
        {"SELECT P.SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_VEN.PEDIDO@MASTER P WHERE P.SEQUENCIAL_PEDIDO = 8",
         "60"},
        // a local and a linked row side by side
        {"SELECT L.SEQUENCIAL_CATEGORIA_PEDIDO * 100 + R.SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_VEN.PEDIDO L "
         "JOIN TARVO_VEN.PEDIDO@MASTER R ON R.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO",
         "150"},
        {"UPDATE TARVO_VEN.PEDIDO@MASTER SET SEQUENCIAL_CATEGORIA_PEDIDO = 51 WHERE SEQUENCIAL_PEDIDO = 7",
         "1 linha(s)"},
        {"SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_VEN.PEDIDO@MASTER WHERE SEQUENCIAL_PEDIDO = 7", "51"},
        {"SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7", "1"},
        {"DELETE FROM TARVO_VEN.PEDIDO@MASTER WHERE SEQUENCIAL_PEDIDO = 8", "1 linha(s)"},
        {"SELECT COUNT(*) FROM TARVO_VEN.PEDIDO@MASTER", "1"},
        {"SELECT COUNT(*) FROM TARVO_VEN.PEDIDO", "1"},
        // the link's sequence runs on its own numbers; the local one drew three already
        {"SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL@MASTER FROM DUAL", "1"},
        {"SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL@MASTER FROM DUAL", "2"},
        {"SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.CURRVAL FROM DUAL", "3"},
        {"SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL FROM DUAL", "4"},
        {"INSERT INTO TARVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO) VALUES "
         "(TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL@MASTER)",
         "1 linha(s)"},
        {"SELECT SEQUENCIAL_PEDIDO FROM TARVO_VEN.PEDIDO@MASTER WHERE SEQUENCIAL_CATEGORIA_PEDIDO IS NULL",
         "3"},
        {"BEGIN TARVO_TESTE.PKG_LIGACAO.GRAVA_PEDIDO@MASTER(70, :N); END;", "0 linha(s)"},
        {"SELECT SEQUENCIAL_PEDIDO FROM TARVO_VEN.PEDIDO@MASTER WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 70", "4"},
        {"SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 70", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QString got;
        // The statement runs inside errorOf so that a refusal is reported under its own SQL and
        // the loop goes on. After an error `got` stays empty and the second check fails as well.
        const QString error = errorOf([&] { got = outcome(db, QString::fromUtf8(c.sql)); });
        EXPECT_EQ(error, QString());
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }
}

TEST_F(DatabaseLink, UnknownLinksAndNamesThatAreNoIdentifierAreRefused)
{
    struct Case
    {
        const char* sql;
        const char* error;
    };
    // Each text is a fragment that the message must contain. The cases cover an unknown link in a
    // query, a delete, a sequence and a package call, then a quoted or absent name after the @,
    // and last two places where a link is refused even though MASTER is attached: DDL and a
    // column.
    const Case cases[] = {
        {"SELECT * FROM TARVO_VEN.PEDIDO@FILIAL", "ORA-02019: connection description for remote database not "
                                                  "found (FILIAL)"},
        {"DELETE FROM TARVO_VEN.PEDIDO@FILIAL2", "(FILIAL2)"},
        {"SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL@FILIAL FROM DUAL", "(FILIAL)"},
        {"BEGIN TARVO.PKG_RPL.ENABLE_REPLICATION_MODE@FILIAL; END;", "(FILIAL)"},
        {"SELECT * FROM TARVO_VEN.PEDIDO@'MASTER'", "ORA-02019"},
        {"SELECT * FROM TARVO_VEN.PEDIDO@", "ORA-02019"},
        {"CREATE TABLE TARVO_VEN.NOVA@MASTER (ID NUMBER)", "database link (@) em DDL"},
        {"SELECT SEQUENCIAL_PEDIDO@MASTER FROM TARVO_VEN.PEDIDO", "database link (@)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(errorOf([&] { db.exec(QString::fromUtf8(c.sql)); }).contains(QString::fromUtf8(c.error)));
    }
    // The path is that of an existing database, so only the name can cause the refusal: a leading
    // digit, a space, a quote, the name SQLite gives its own main database, an empty text, and a
    // link that is already attached.
    for (const char* name : {"1MASTER", "MAS TER", "X\"; DROP", "main", "", "MASTER"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(errorOf([&] {
                        db.session().AttachLink(QString::fromUtf8(name), db.path());
                    }).startsWith(QStringLiteral("ORA-02")));
    }
    // The opposite case: the name is valid and the file does not exist, which has to give a
    // different error from a bad name.
    EXPECT_TRUE(errorOf([&] {
                    db.session().AttachLink(QStringLiteral("OUTRA"), db.path() + QStringLiteral(".nada"));
                }).startsWith(QStringLiteral("ORA-12154")));
}

TEST_F(DatabaseLink, PackagesThroughTheLinkKeepTheirStateOnTheLinksSide)
{
    // The state of a package called through a link is kept under the variable's name with
    // "@MASTER" added, so the two sides never share one value.
    const QString local = QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE");
    const QString remoto = local + QStringLiteral("@MASTER");
    Engine& engine = *db.session().engine();
    db.exec(QStringLiteral("BEGIN TARVO.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER; END;"));
    EXPECT_EQ(engine.packageVariable(remoto).toInt(), 1);
    // Not valid means never set, which is stronger than 0: the call through the link has not
    // touched the local package at all.
    EXPECT_FALSE(engine.packageVariable(local).isValid());

    // One block calls both sides, first switching the local mode on and then the remote one off.
    // The values 1 and 0 show that each call reached its own side.
    db.exec(QStringLiteral(
        "BEGIN TARVO.PKG_RPL.ENABLE_REPLICATION_MODE; TARVO.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER; END;"));
    EXPECT_EQ(engine.packageVariable(local).toInt(), 1);
    EXPECT_EQ(engine.packageVariable(remoto).toInt(), 0);
}

TEST_F(DatabaseLink, OneTransactionCoversBothSides)
{
    const QString local = QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (:N)");
    const QString remoto =
        QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO) VALUES (:N)");
    // Gives the row counts as "local/linked", so "1/2" is one order here and two on the link.
    auto counts = [&] {
        return QStringLiteral("%1/%2")
            .arg(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO")).toInt())
            .arg(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO@MASTER")).toInt());
    };
    db.session().StartTransaction();
    db.exec(local, {{QStringLiteral("N"), 100}});
    db.exec(remoto, {{QStringLiteral("N"), 100}});
    // Draws number 1 from the link's sequence and writes the second linked row; with the local
    // insert this makes "1/2".
    db.exec(QStringLiteral("BEGIN TARVO_TESTE.PKG_LIGACAO.GRAVA_PEDIDO@MASTER(5, :N); END;"));
    EXPECT_EQ(counts(), QStringLiteral("1/2"));
    // A single rollback must undo the plain insert through the link and the procedure's insert as
    // well as the local one.
    db.session().Rollback();
    EXPECT_EQ(counts(), QStringLiteral("0/0"));
    // the link's numbers drawn in the undone work are not handed out again
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL@MASTER FROM DUAL")).toInt(),
              2);

    // The same pair of writes again, committed this time, so that the counts show both sides
    // keeping their row after one Commit.
    db.session().StartTransaction();
    db.exec(local, {{QStringLiteral("N"), 200}});
    db.exec(remoto, {{QStringLiteral("N"), 200}});
    db.session().Commit();
    EXPECT_EQ(counts(), QStringLiteral("1/1"));

    // another session on the linked file sees what was committed there
    EXPECT_EQ(db.session().engine()->links(), QStringList{QStringLiteral("MASTER")});
    // Opens the linked file as a database of its own, where the table has no @MASTER. This proves
    // that the commit reached that file and not just the session that wrote it.
    auto master = database::OpenEmbedded(linkFile, false);
    EXPECT_EQ(master->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO")).at(0, 0).toInt(), 1);
}

TEST_F(DatabaseLink, ASecondConnectionOfTheSessionReachesTheSameLinks)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO) VALUES (7)"));
    // The sibling gets no AttachLink call of its own; it has to take over the links of the session
    // that opened it, and then see the row written before it existed.
    auto irma = db.session().OpenSibling(QString(), QString());
    EXPECT_EQ(irma->engine()->links(), QStringList{QStringLiteral("MASTER")});
    EXPECT_EQ(irma->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO@MASTER")).at(0, 0).toInt(), 1);
}

TEST_F(DatabaseLink, TheHostReadsAnOrderOfTheLinkedDatabase)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO) "
                       "VALUES (4242, 17)"));
    // Starts the host program on this database with the given link arguments and returns
    // everything it printed. Standard error is included because two of the three calls expect a
    // message and not rows.
    auto run = [&](const QStringList& link) {
        QProcess host;
        host.start(QStringLiteral(HOST_PROGRAM), QStringList{QStringLiteral("--db"), db.path()} + link +
                                                     QStringList{QStringLiteral("--sql")});
        host.write("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO FROM TARVO_VEN.PEDIDO@MASTER;\n");
        // Closing the input tells the program that no more SQL is coming; without it, a program
        // that reads up to the end of its input would wait until the time limit.
        host.closeWriteChannel();
        host.waitForFinished(120000);
        return QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    };
    // The link is given as NAME=file. The row was written by this process, so the other one finds
    // it only if it opens the linked file and the row is committed there.
    const QString lido = run({QStringLiteral("--link"), QStringLiteral("MASTER=") + linkFile});
    EXPECT_TRUE(lido.contains(QStringLiteral("4242")) && lido.contains(QStringLiteral("17")))
        << qPrintable(lido);
    // The same query without a link argument fails as an unknown link does, so links belong to the
    // run and are not remembered in the database file.
    EXPECT_TRUE(run({}).contains(QStringLiteral("ORA-02019")));
    // A name without "=" and a file is refused with a message that shows the expected form.
    EXPECT_TRUE(
        run({QStringLiteral("--link"), QStringLiteral("MASTER")}).contains(QStringLiteral("NOME=ARQUIVO")));
}

TEST(TableLock, ExclusiveLockHoldsOffOtherSessionsUntilCommit)
{
    TestDb db;
    // A second, independent session on the same file, which is what the lock has to hold off.
    auto outra = database::OpenEmbedded(db.path(), false);
    db.exec(QStringLiteral("LOCK TABLE TARVO_VEN.PEDIDO, TARVO_VEN.ORDEM_VENDA IN EXCLUSIVE MODE"));
    EXPECT_TRUE(db.session().InTransaction()); // the lock opened the transaction it lasts for
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (1)"));

    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(
        errorOf(
            [&] { outra->Execute(QStringLiteral("LOCK TABLE TARVO_VEN.PEDIDO IN EXCLUSIVE MODE NOWAIT")); }),
        QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
    // NOWAIT must fail at once; the limit of one second tells that apart from a lock that waits
    // first and gives up later.
    EXPECT_LT(relogio.elapsed(), 1000);
    // The refused lock must not leave the other session inside a transaction that it never got to
    // use.
    EXPECT_FALSE(outra->InTransaction());

    // a plain write of the other session waits for the commit, then goes through
    relogio.restart();
    // Runs on its own thread because the insert blocks until this thread commits; called directly
    // it would never let the code reach the Commit below.
    auto escrita = std::async(std::launch::async, [&] {
        return errorOf([&] {
            outra->Execute(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (2)"));
        });
    });
    // A timeout is the wanted result: after 400 ms the insert must still be waiting. If it were
    // ready, the lock would have held nothing off.
    EXPECT_EQ(escrita.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
    db.session().StartTransaction(); // joins the open one
    // One Commit is enough to end the transaction although StartTransaction was called on top of
    // the lock's own, so the two do not nest.
    db.session().Commit();
    // Waits for the thread to finish, and only then are the rows counted. An empty text means that
    // the insert went through after its wait.
    EXPECT_EQ(escrita.get(), QString());
    EXPECT_GE(relogio.elapsed(), 400);
    EXPECT_FALSE(db.session().InTransaction());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO")).toInt(), 2);

    // a lock on a missing table leaves no transaction behind
    EXPECT_TRUE(errorOf([&] {
                    db.exec(QStringLiteral("LOCK TABLE TARVO_VEN.NADA IN EXCLUSIVE MODE"));
                }).startsWith(QStringLiteral("ORA-00942")));
    EXPECT_FALSE(db.session().InTransaction());
}

TEST(TableFunction, RowsOfARegisteredFunctionForBoundArguments)
{
    registerTestRoutines();
    TestDb db;
    // The filter drops the fourth row of nulls, and the descending order puts code 3 in row 0 and
    // code 1 in row 2, which is how the checks below index the result.
    const db::Result r =
        db.exec(QStringLiteral("SELECT T.CODIGO, T.DESCRICAO, T.VALIDADE, T.PRECO FROM "
                               "TABLE(TARVO_TESTE.PKG_TABELA.LINHAS(:A, :B)) T "
                               "WHERE T.CODIGO <= 3 ORDER BY T.CODIGO DESC"),
                {{QStringLiteral("A"), QStringLiteral("corte ")}, {QStringLiteral("B"), 2.5}});
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.columns[2].type, ColumnType::Date);
    EXPECT_EQ(r.at(0, 0).toInt(), 3);
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("corte 3"));
    EXPECT_EQ(r.at(0, 2).toDateTime().date(), QDate(2026, 1, 4));
    // 2.5 × 3 + 0.1 = 7.6, so the second argument arrived as a number and was used for each row.
    EXPECT_DOUBLE_EQ(r.at(0, 3).toDouble(), 7.6);
    EXPECT_EQ(r.at(2, 1).toString(), QStringLiteral("corte 1"));

    // The same function with literal arguments in place of binds; only row 4 has neither
    // description nor price.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TABLE(TARVO_TESTE.PKG_TABELA.LINHAS('x', 1)) "
                                      "WHERE DESCRICAO IS NULL AND PRECO IS NULL"))
                  .toInt(),
              1);
    struct Case
    {
        const char* sql;
        const char* error;
    };
    // Three ways to be refused: a function that is not registered, a package procedure that
    // returns no rows, and a registered function called with too few arguments.
    const Case cases[] = {
        {"SELECT * FROM TABLE(TARVO_VEN.PKG_NADA.FN(:A, :B))",
         "construção não suportada: TABLE(TARVO_VEN.PKG_NADA.FN)"},
        {"SELECT * FROM TABLE(TARVO.PKG_RPL.ENABLE_REPLICATION_MODE)",
         "TABLE(TARVO.PKG_RPL.ENABLE_REPLICATION_MODE)"},
        {"SELECT * FROM TABLE(TARVO_TESTE.PKG_TABELA.LINHAS(1))", "PLS-306"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(errorOf([&] { db.exec(QString::fromUtf8(c.sql)); }).contains(QString::fromUtf8(c.error)));
    }
}

TEST(LongText, ATwoMegabyteTextBindsAndReadsBackWhole)
{
    TestDb db;
    QString texto;
    texto.reserve(2 * 1024 * 1024);
    // Each line carries the text's length so far, so no two are alike and a lost, repeated or
    // swapped piece would show in the comparison. The accented letters make the text longer in
    // UTF-8 bytes than in characters.
    while (texto.size() < 2 * 1024 * 1024)
        texto += QStringLiteral("<nfeProc versao=\"4.00\">ção %1</nfeProc>\n").arg(texto.size());
    db::Query insere;
    insere.SQL.SetText(
        QStringLiteral("INSERT INTO TARVO.NOTIFICACAO (ID_NOTIFICACAO, MENSAGEM) VALUES (1, :MENSAGEM)"));
    insere.ParamByName(QStringLiteral("MENSAGEM"))->AsString = texto;
    insere.ExecSQL();
    db::Query le;
    // The text is bound again in the WHERE, so the row is found only if the stored value equals
    // all of it, not just a prefix.
    le.SQL.SetText(QStringLiteral(
        "SELECT MENSAGEM, LENGTH(MENSAGEM) TAMANHO FROM TARVO.NOTIFICACAO WHERE MENSAGEM = :M"));
    le.ParamByName(QStringLiteral("M"))->AsString = texto;
    le.Open();
    ASSERT_FALSE(le.IsEmpty());
    // LENGTH must count characters and not bytes. It can be compared with QString's size because
    // each character used here takes a single UTF-16 unit.
    EXPECT_EQ(le.FieldByName(QStringLiteral("TAMANHO"))->AsInteger(), texto.size());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts of two million
    // characters on a failure.
    EXPECT_TRUE(le.FieldByName(QStringLiteral("MENSAGEM"))->AsString() == texto);
    EXPECT_EQ(db.value(QStringLiteral("SELECT MENSAGEM FROM TARVO.NOTIFICACAO")).toString().size(),
              texto.size());
}

// ---------------------------------------------------------------- the pass-through driver

namespace {

// Qt creates the driver and its results itself, so the test holds no pointer to them and reads
// what they received from this list. It lives as long as the process and must be cleared before
// use.
QStringList& receivedTexts()
{
    static QStringList texts;
    return texts;
}

// A Qt SQL driver that only keeps the texts it is given, as a server would receive them.
class RecordingResult : public QSqlResult
{
public:
    explicit RecordingResult(const QSqlDriver* driver) : QSqlResult(driver) {}

protected:
    // Accepts any text without looking at it, so nothing here can refuse the Oracle syntax; what
    // is tested is the text that arrives.
    bool prepare(const QString& query) override
    {
        receivedTexts() << query;
        return true;
    }
    bool exec() override
    {
        // Reports a successful statement that gives no rows, so callers have no reason to fetch.
        // The data and fetch methods below answer "nothing" in case one does.
        setSelect(false);
        setActive(true);
        return true;
    }
    // The path Qt takes for a text executed without preparing. Going through prepare records it
    // there as well, once.
    bool reset(const QString& query) override { return prepare(query) && exec(); }
    QVariant data(int) override { return QVariant(); }
    bool isNull(int) override { return true; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }
};

class RecordingDriver : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature feature) const override
    {
        // Both features matter for the texts to stay as written: if named placeholders were not
        // reported, Qt would rewrite ":P" as "?" before calling prepare.
        return feature == PreparedQueries || feature == NamedPlaceholders;
    }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override
    {
        // Connects to nothing and ignores its arguments; marking the driver open is what lets Qt
        // create queries on it.
        setOpen(true);
        return true;
    }
    void close() override { setOpen(false); }
    // The query that asked for the result takes ownership of it and deletes it.
    QSqlResult* createResult() const override { return new RecordingResult(this); }
};

} // namespace

TEST(PassThroughDriver, ReceivesEveryTextAsWritten)
{
    // Must come before the session is created, because the session finds the driver by this name.
    // Qt takes ownership of the creator object.
    QSqlDatabase::registerSqlDriver(QStringLiteral("TARVO_GRAVADOR"), new QSqlDriverCreator<RecordingDriver>);
    auto session = db::Session::Driver(QStringLiteral("TARVO_GRAVADOR"), QStringLiteral("servidor"),
                                       QString(), QString());
    // Each text uses something the embedded database treats specially or refuses: a link on a
    // table, a sequence or a package, a table lock, and a table function that is not registered in
    // these tests.
    const QStringList texts = {
        QStringLiteral("SELECT * FROM TARVO_VEN.PEDIDO@MASTER WHERE SEQUENCIAL_PEDIDO = :P"),
        QStringLiteral("SELECT TARVO_VEN.SQ_PEDIDO.NEXTVAL@MASTER FROM DUAL"),
        QStringLiteral("BEGIN TARVO.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER; END;"),
        QStringLiteral("LOCK TABLE TARVO_VEN.PEDIDO, TARVO_VEN.ORDEM_VENDA IN EXCLUSIVE MODE NOWAIT"),
        QStringLiteral("SELECT * FROM TABLE(TARVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:A, :B))"),
    };
    // Comes after the session is open, so anything sent while connecting is not counted.
    receivedTexts().clear();
    for (const QString& text : texts) {
        db::Binds binds;
        // Bound for every text although only the first has ":P"; a bind that does not fit must
        // neither stop the statement nor change its text.
        binds.set(QStringLiteral("P"), 1);
        session->Execute(text, binds);
    }
    // The whole lists are compared, so an extra statement, a text sent twice or a change of order
    // would fail as well as an altered text.
    EXPECT_EQ(receivedTexts(), texts);
    // Attaching a link is refused on this kind of session, with a message that names the link.
    EXPECT_TRUE(errorOf([&] {
                    session->AttachLink(QStringLiteral("MASTER"), QStringLiteral("x.db"));
                }).contains(QStringLiteral("MASTER")));
}
