// DDL, sequences, blocks, transactions and the session's identity.
#include "EngineFixture.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QDateTime>
#include <QTimeZone>
#include <QFile>
#include <sqlite3.h>

using db::sqlite::Binds;
using db::sqlite::ColumnType;
using db::sqlite::Engine;
using db::sqlite::PackageRegistry;
using db::sqlite::ParamMode;
using db::sqlite::Result;

namespace {

// Routines of a test-only schema, registered once for every engine.
void registerTestRoutines()
{
    // SetUp calls this before each test, while the registry is global. The flag lets the first
    // call add the routines and makes later ones return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& r = PackageRegistry::global();
    // The mode list runs parallel to the argument vector, so the Out parameter is slot 2. The
    // routine hands its result back by overwriting that slot: 2 and 3.5 in slots 0 and 1 leave 5.5
    // there.
    r.addProcedure(QStringLiteral("TARVO_TESTE.PKG_CALC.SOMA"),
                   {ParamMode::In, ParamMode::In, ParamMode::Out},
                   [](Engine&, QVector<QVariant>& a) { a[2] = a[0].toDouble() + a[1].toDouble(); });
    // An InOut argument is read and replaced in the same slot; 21 comes back as 42.
    r.addProcedure(QStringLiteral("TARVO_TESTE.PKG_CALC.DOBRA"), {ParamMode::InOut},
                   [](Engine&, QVector<QVariant>& a) { a[0] = a[0].toLongLong() * 2; });
    // Writes through the engine it is handed, with a plain execute, so the row belongs to whatever
    // transaction the calling block runs in and goes when that is rolled back.
    r.addProcedure(QStringLiteral("TARVO_TESTE.PKG_CALC.GRAVA"), {ParamMode::In},
                   [](Engine& e, QVector<QVariant>& a) {
                       Binds b;
                       b.set(QStringLiteral("v"), a[0]);
                       e.execute(QStringLiteral("insert into tarvo_teste.log (texto) values (:v)"), b);
                   });
    // Same shape as GRAVA, but the insert goes through autonomous(), so it stays when the calling
    // block fails. It fills ID rather than TEXTO, which lets the test list surviving rows by
    // number.
    r.addProcedure(QStringLiteral("TARVO_TESTE.PKG_CALC.GRAVA_AUTONOMO"), {ParamMode::In},
                   [](Engine& e, QVector<QVariant>& a) {
                       Binds b;
                       b.set(QStringLiteral("v"), a[0]);
                       e.autonomous(QStringLiteral("insert into tarvo_teste.log (id) values (:v)"), b);
                   });
    // Gives the block tests an error raised from C++ code. The number is passed as positive 20050,
    // while a handler in a block reads SQLCODE as -20050.
    r.addProcedure(QStringLiteral("TARVO_TESTE.PKG_CALC.FALHA"), {}, [](Engine&, QVector<QVariant>&) {
        throw platform::DatabaseError(QStringLiteral("ORA-20050: falhou"), 20050);
    });
    r.addFunction(
        QStringLiteral("TARVO_TESTE.PKG_CALC.MULT"), 2, 2,
        [](Engine&, const QVector<QVariant>& a) { return QVariant(a[0].toDouble() * a[1].toDouble()); },
        true);
    // Reads the variable from the engine that runs the call, so the answer depends on what that
    // session assigned earlier. A session that assigned nothing has an invalid QVariant here.
    r.addFunction(QStringLiteral("TARVO_TESTE.EMPRESA_ATUAL"), 0, 0, [](Engine& e, const QVector<QVariant>&) {
        return e.packageVariable(QStringLiteral("TARVO_TESTE.PKG_CALC.EMPRESA"));
    });
    r.addFunction(
        QStringLiteral("TARVO_TESTE.PROXIMO_DIA_UTIL"), 1, 1, [](Engine&, const QVector<QVariant>& a) {
            // The date argument arrives as a day number. After adding one day, Qt's dayOfWeek() is
            // 6 or 7 on a weekend, and 8 minus it is the distance to Monday: Friday 2024-03-08
            // gives Saturday the 9th, then 9 + 2 = Monday the 11th. Returning a QDateTime rather
            // than a number is what lets the caller see a date.
            const QDate d = db::sqlite::functions::fromDays(a[0].toDouble()).date().addDays(1);
            return QVariant(QDateTime(d.dayOfWeek() > 5 ? d.addDays(8 - d.dayOfWeek()) : d, QTime(0, 0)));
        });
    r.addFunction(QStringLiteral("TARVO_TESTE.CONTA_LOG"), 0, 0, [](Engine& e, const QVector<QVariant>&) {
        // Runs a query on the same engine while that engine is still evaluating the statement that
        // called the function, so execute() has to cope with being re-entered.
        return e.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0);
    });
}

} // namespace

// Fixture shared by the tests below. It adds the test routines and an empty TARVO_TESTE.LOG to
// what EngineTest provides; tests then compare what their own session sees through run, scalar and
// count with what a second Engine on databasePath() sees, which tells pending work from committed
// work.
class EngineSession : public EngineTest
{
protected:
    void SetUp() override
    {
        registerTestRoutines();
        EngineTest::SetUp();
        // No keys or NOT NULL columns, so tests can insert an ID alone or a TEXTO alone, and
        // repeated values never raise an error that a test did not ask for.
        run(QStringLiteral("CREATE TABLE TARVO_TESTE.LOG (ID NUMBER, TEXTO VARCHAR2(100))"));
    }
    qint64 count(const QString& table)
    {
        // A table name cannot be a bind, so it is joined into the SQL text. The query runs in the
        // test's own session and therefore includes rows of a transaction still open there.
        return scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
    }
};

TEST_F(EngineSession, OracleDdlKeepsDeclaredTypesAndConstraints)
{
    // Mixes Oracle types, inline and named table constraints, defaults and trailing storage
    // clauses in one statement; the engine has to accept all of it. NOME, UK_PAI and CK_PAI are
    // what the failing inserts further down run into.
    run(QStringLiteral(R"(
        CREATE TABLE TARVO_PEC.PAI (
            ID NUMBER(10) CONSTRAINT PK_PAI PRIMARY KEY,
            NOME VARCHAR2(40 BYTE) NOT NULL,
            SIGLA CHAR(2) DEFAULT 'SP',
            VALOR NUMBER(15,2) DEFAULT 0,
            QTD INTEGER,
            CRIADO DATE DEFAULT SYSDATE NOT NULL,
            MOMENTO TIMESTAMP(6),
            OBS CLOB, FOTO BLOB, ANTIGO LONG, NOME_N NVARCHAR2(10), HASH RAW(16),
            CONSTRAINT UK_PAI UNIQUE (NOME),
            CONSTRAINT CK_PAI CHECK (VALOR >= 0)
        ) TABLESPACE USERS PCTFREE 10)"));
    // ID_PAI is part of the primary key and also the foreign key. ON DELETE CASCADE is checked
    // later by deleting the parent row.
    run(QStringLiteral(
        "CREATE TABLE TARVO_PEC.FILHO (ID_PAI NUMBER(10) NOT NULL, SEQ NUMBER(3), "
        "CONSTRAINT PK_FILHO PRIMARY KEY (ID_PAI, SEQ), "
        "CONSTRAINT FK_FILHO FOREIGN KEY (ID_PAI) REFERENCES TARVO_PEC.PAI (ID) ON DELETE CASCADE)"));
    run(QStringLiteral("CREATE UNIQUE INDEX TARVO_PEC.IX_PAI_SIGLA ON TARVO_PEC.PAI (SIGLA, QTD DESC)"));
    run(QStringLiteral("COMMENT ON TABLE TARVO_PEC.PAI IS 'Pais'"));

    // Only ID and NOME are given, so SIGLA, VALOR and CRIADO must come from their defaults and
    // MOMENTO and OBS stay null.
    run(QStringLiteral("insert into tarvo_pec.pai (id, nome) values (1, 'Um')"));
    const Result r = run(QStringLiteral("select sigla, valor, criado, momento, obs from tarvo_pec.pai"));
    EXPECT_EQ(r.at(0, 0).toString(), QStringLiteral("SP"));
    EXPECT_EQ(r.at(0, 1).toLongLong(), 0);
    EXPECT_EQ(r.at(0, 2).typeId(), QMetaType::QDateTime);
    // The one row holds null in MOMENTO and OBS, so their types cannot be taken from the values
    // and have to come from the declaration. TIMESTAMP is reported as Date and CLOB as Text.
    const QVector<ColumnType> types = {ColumnType::Text, ColumnType::Number, ColumnType::Date,
                                       ColumnType::Date, ColumnType::Text};
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(int(r.columns[i].type), int(types[i])) << i;

    struct Case
    {
        const char* sql;
        const char* code;
    };
    // Each statement breaks one rule: a missing NOT NULL column, a name already taken, VALOR below
    // zero, a parent 99 that does not exist, or a table name in use. None may leave a row behind,
    // since the steps below count on row 1 being alone in PAI.
    const Case failures[] = {
        {"insert into tarvo_pec.pai (id) values (2)", "ORA-01400"},
        {"insert into tarvo_pec.pai (id, nome) values (2, 'Um')", "ORA-00001"},
        {"insert into tarvo_pec.pai (id, nome, valor) values (3, 'Tres', -1)", "ORA-02290"},
        {"insert into tarvo_pec.filho (id_pai, seq) values (99, 1)", "ORA-02291"},
        {"insert into tarvo_pec.filho (seq) values (1)", "ORA-01400"},
        {"create table tarvo_pec.pai (x number)", "ORA-00955"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.sql);
        // The streamed part is evaluated only when the expectation fails, so the statement
        // normally runs once; on a failure it runs again to print the message that came instead.
        EXPECT_TRUE(errorOf([&] { run(QString::fromUtf8(c.sql)); }).startsWith(QLatin1String(c.code)))
            << qPrintable(errorOf([&] { run(QString::fromUtf8(c.sql)); }));
    }
    run(QStringLiteral("ALTER TABLE TARVO_PEC.PAI ADD (EXTRA NUMBER, OUTRA DATE)"));
    run(QStringLiteral(
        "ALTER TABLE TARVO_PEC.PAI ADD CONSTRAINT UK_PAI_EXTRA UNIQUE (EXTRA) USING INDEX TABLESPACE X"));
    // PAI holds one row, so this sets EXTRA to 1 without a clash. The next insert has a new ID and
    // a new NOME but repeats that 1, which the constraint just added must reject.
    run(QStringLiteral("update tarvo_pec.pai set extra = 1"));
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("insert into tarvo_pec.pai (id, nome, extra) values (7, 'Sete', 1)"));
                }).startsWith(QLatin1String("ORA-00001")));
    // Adding a CHECK to an existing table is refused with the engine's own message instead of an
    // ORA code, so callers see a clear refusal rather than a constraint silently dropped.
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("ALTER TABLE TARVO_PEC.PAI ADD CONSTRAINT CK CHECK (EXTRA > 0)"));
                }).startsWith(QStringLiteral("construção não suportada")));
    run(QStringLiteral("insert into tarvo_pec.filho values (1, 1)"));
    // Deleting the parent must take the child row with it. It also empties PAI, so the row
    // inserted later is the single one that the view and the copied table read.
    run(QStringLiteral("delete from tarvo_pec.pai where id = 1"));
    EXPECT_EQ(count(QStringLiteral("tarvo_pec.filho")), 0);

    run(QStringLiteral("CREATE OR REPLACE VIEW TARVO_PEC.V_PAI AS SELECT ID, NVL(CRIADO, SYSDATE) QUANDO, "
                       "NOME || '!' TITULO FROM TARVO_PEC.PAI"));
    // The replacement adds 1 to the date expression and drops TITULO. A date plus a number must
    // still be typed as a date, and OR REPLACE must accept a view that already exists.
    run(QStringLiteral("CREATE OR REPLACE VIEW TARVO_PEC.V_PAI AS SELECT ID, NVL(CRIADO, SYSDATE) + 1 QUANDO "
                       "FROM TARVO_PEC.PAI"));
    run(QStringLiteral("insert into tarvo_pec.pai (id, nome) values (5, 'Cinco')"));
    // a view's date expression stays a date, also for a session opened later
    for (int pass = 0; pass < 2; ++pass) {
        const Result v = run(QStringLiteral("select quando, nvl(quando, sysdate) q2 from tarvo_pec.v_pai"));
        EXPECT_EQ(int(v.columns[0].type), int(ColumnType::Date));
        EXPECT_EQ(int(v.columns[1].type), int(ColumnType::Date));
        // Pass 0 reads through the session that created the view; pass 1 reads through this new
        // one, which knows the view only from the file. make_unique builds the new engine before
        // the assignment destroys the old one, so both are open for a moment. The rest of the test
        // runs on the engine made after pass 1.
        engine = std::make_unique<Engine>(databasePath());
    }
    // The copied table has no written column types. CRIADO must inherit Date from its source
    // column, and DEPOIS must get it from the expression.
    run(QStringLiteral(
        "CREATE TABLE TARVO_PEC.COPIA AS SELECT ID, CRIADO, NVL(CRIADO, SYSDATE) + 1 DEPOIS, NOME "
        "FROM TARVO_PEC.PAI"));
    const Result copy = run(QStringLiteral("select criado, depois, nome from tarvo_pec.copia"));
    // Stops the test here if the row is absent, because the checks below read row 0.
    ASSERT_EQ(copy.rowCount(), 1);
    EXPECT_EQ(int(copy.columns[0].type), int(ColumnType::Date));
    EXPECT_EQ(int(copy.columns[1].type), int(ColumnType::Date));
    EXPECT_EQ(copy.at(0, 2).toString(), QStringLiteral("Cinco"));
    run(QStringLiteral("DROP VIEW TARVO_PEC.V_PAI"));
    run(QStringLiteral("DROP TABLE TARVO_PEC.FILHO CASCADE CONSTRAINTS"));
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("select * from tarvo_pec.filho"));
                }).startsWith(QLatin1String("ORA-00942")));
}

// One sequence, start 10 and step 5, is followed through the whole test: 10 is drawn first, 15
// inside a transaction that is rolled back, 20 after it, 25 by a second session and 30 by the
// first again. Inserting another draw shifts every number after it.
TEST_F(EngineSession, SequencesNeverGoBack)
{
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_TESTE START WITH 10 INCREMENT BY 5 NOCACHE NOCYCLE"));
    // CURRVAL is the last value this session drew, so asking before any NEXTVAL is an error and
    // not the start value.
    EXPECT_TRUE(errorOf([&] {
                    scalar(QStringLiteral("select tarvo.sq_teste.currval from dual"));
                }).startsWith(QLatin1String("ORA-08002")));
    const Result first = run(QStringLiteral("select tarvo.sq_teste.nextval sequencial from dual"));
    // An unquoted alias comes back in upper case, as Oracle folds it.
    EXPECT_EQ(first.columns[0].name, QStringLiteral("SEQUENCIAL"));
    EXPECT_EQ(first.at(0, 0).toLongLong(), 10);
    EXPECT_EQ(scalar(QStringLiteral("select TARVO.SQ_TESTE.CURRVAL from dual")).toLongLong(), 10);

    engine->startTransaction();
    // Draws 15. The rollback removes the row but not the draw, which is why the next value is 20
    // and 15 is never seen.
    run(QStringLiteral("insert into tarvo_teste.log (id) values (tarvo.sq_teste.nextval)"));
    engine->rollback();
    EXPECT_EQ(scalar(QStringLiteral("select tarvo.sq_teste.nextval from dual")).toLongLong(), 20);

    // another session continues from the stored value and has no CURRVAL of its own yet
    Engine other(databasePath());
    EXPECT_TRUE(errorOf([&] {
                    other.execute(QStringLiteral("select tarvo.sq_teste.currval from dual"));
                }).startsWith(QLatin1String("ORA-08002")));
    EXPECT_EQ(other.execute(QStringLiteral("select tarvo.sq_teste.nextval from dual")).at(0, 0).toLongLong(),
              25);

    // one step per row, however often the row names NEXTVAL
    const Result twice = run(QStringLiteral("select tarvo.sq_teste.nextval a, tarvo.sq_teste.nextval b, "
                                            "tarvo.sq_teste.currval c from dual"));
    EXPECT_EQ(twice.at(0, 0).toLongLong(), 30);
    EXPECT_EQ(twice.at(0, 1).toLongLong(), 30);
    EXPECT_EQ(twice.at(0, 2).toLongLong(), 30);

    // A sequence that was never created and one that has been dropped give the same error.
    EXPECT_TRUE(errorOf([&] {
                    scalar(QStringLiteral("select tarvo.sq_nenhuma.nextval from dual"));
                }).startsWith(QLatin1String("ORA-02289")));
    run(QStringLiteral("DROP SEQUENCE TARVO.SQ_TESTE"));
    EXPECT_TRUE(errorOf([&] {
                    scalar(QStringLiteral("select tarvo.sq_teste.nextval from dual"));
                }).startsWith(QLatin1String("ORA-02289")));
}

TEST_F(EngineSession, BlocksCallProceduresWithOutParamsAndPackageVariables)
{
    // Names are set in lower case and read back in upper case, so lookup in Binds ignores case.
    // TOTAL is not set at all beforehand: the block adds it when SOMA fills its Out parameter.
    Binds b;
    b.set(QStringLiteral("a"), 2);
    b.set(QStringLiteral("b"), 3.5);
    b.set(QStringLiteral("n"), 21);
    run(QStringLiteral(
            "BEGIN TARVO_TESTE.PKG_CALC.SOMA(:a, :b, :total); TARVO_TESTE.PKG_CALC.DOBRA(:n); END;"),
        b);
    EXPECT_EQ(b.value(QStringLiteral("TOTAL")).toDouble(), 5.5);
    EXPECT_EQ(b.value(QStringLiteral("N")).toLongLong(), 42);

    // The same Binds go in again, so :a is still 2 and SOMA yields 10 + 2 * 2 = 14. That is not
    // above 100 but is above 10, so the ELSIF branch builds 'medio 14', with the number printed
    // without decimals. COUNT(*) over DUAL is 1, and EMPRESA_ATUAL must already see the package
    // variable assigned a few statements earlier in the same block.
    run(QStringLiteral(R"(
        DECLARE
          v_total NUMBER := 0;
          v_texto VARCHAR2(100) DEFAULT 'x';
          v_quando DATE;
        BEGIN
          TARVO_TESTE.PKG_CALC.SOMA(10, :a * 2, v_total);
          TARVO_TESTE.PKG_CALC.EMPRESA := v_total;
          IF v_total > 100 THEN
            v_texto := 'grande';
          ELSIF v_total > 10 THEN
            v_texto := 'medio ' || v_total;
          ELSE
            v_texto := 'pequeno';
          END IF;
          SELECT SYSDATE, COUNT(*) INTO v_quando, :contagem FROM DUAL;
          :texto := v_texto;
          :quando := v_quando;
          INSERT INTO TARVO_TESTE.LOG (ID, TEXTO) VALUES (v_total, v_texto);
          :empresa := TARVO_TESTE.EMPRESA_ATUAL;
        END;)"),
        b);
    EXPECT_EQ(b.value(QStringLiteral("TEXTO")).toString(), QStringLiteral("medio 14"));
    EXPECT_EQ(b.value(QStringLiteral("CONTAGEM")).toLongLong(), 1);
    EXPECT_EQ(b.value(QStringLiteral("QUANDO")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(b.value(QStringLiteral("EMPRESA")).toLongLong(), 14);
    // The variable outlives the block that set it, and its name is matched without regard to case.
    EXPECT_EQ(engine->packageVariable(QStringLiteral("tarvo_teste.pkg_calc.empresa")).toLongLong(), 14);
    EXPECT_EQ(scalar(QStringLiteral("select texto from tarvo_teste.log where id = 14")).toString(),
              QStringLiteral("medio 14"));

    // package functions in SQL, with and without arguments; a routine may query the session
    EXPECT_EQ(scalar(QStringLiteral("select tarvo_teste.pkg_calc.mult(3, 4) from dual")).toDouble(), 12.0);
    // Without parentheses the name looks like a column, so the engine has to recognise it as a
    // registered function. The next line calls one with empty parentheses and counts the single
    // row the block inserted.
    EXPECT_EQ(scalar(QStringLiteral("select TARVO_TESTE.EMPRESA_ATUAL EMPRESA from dual")).toLongLong(), 14);
    EXPECT_EQ(scalar(QStringLiteral("select tarvo_teste.conta_log() from dual")).toLongLong(), 1);
    // a package function's dates read back as dates, in SQL and in blocks
    const Result next =
        run(QStringLiteral("select tarvo_teste.proximo_dia_util(date '2024-03-08') d from dual"));
    // Compares whole QVariants, so a result that came back as a number or as text would fail even
    // if it meant the same day.
    EXPECT_EQ(next.at(0, 0), QVariant(QDateTime(QDate(2024, 3, 11), QTime(0, 0))));
    Binds day;
    run(QStringLiteral("BEGIN :d := TARVO_TESTE.PROXIMO_DIA_UTIL(DATE '2024-03-11'); END;"), day);
    EXPECT_EQ(day.value(QStringLiteral("D")), QVariant(QDateTime(QDate(2024, 3, 12), QTime(0, 0))));
    // package variables are per session
    Engine other(databasePath());
    // The variable still holds 14 in the first session, yet a second engine on the same file gets
    // an invalid value: package state lives in the engine and not in the database.
    EXPECT_FALSE(other.packageVariable(QStringLiteral("TARVO_TESTE.PKG_CALC.EMPRESA")).isValid());
}

TEST_F(EngineSession, BlockErrorsAndHandlers)
{
    struct Case
    {
        const char* block;
        const char* error;  // expected message start, empty when the block succeeds
        const char* result; // expected :R when it succeeds
    };
    // Covers raised errors, handlers, re-raising and control flow. Three rules are easy to miss: a
    // literal cannot stand where SOMA has its Out parameter, hence PLS-00363; a CASE statement
    // with no match and no ELSE raises ORA-06592; and USING fills placeholders by position, so :a
    // and :b take 5 and 'din' whatever they are called. The last case is the one that leaves a row
    // in LOG, so a new case that counts rows should choose another ID.
    const Case cases[] = {
        {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Lote ' || 7 || ' fechado'); END;",
         "ORA-20001: Lote 7 fechado", ""},
        {"BEGIN :r := 1/0; EXCEPTION WHEN OTHERS THEN :r := 'tratado: ' || SQLERRM; END;", "",
         "tratado: ORA-01476: divisor is equal to zero"},
        {"DECLARE v NUMBER; BEGIN SELECT ID INTO v FROM TARVO_TESTE.LOG WHERE 1 = 0; "
         "EXCEPTION WHEN NO_DATA_FOUND THEN :r := 'sem dados'; END;",
         "", "sem dados"},
        {"DECLARE v NUMBER; BEGIN SELECT ID INTO v FROM TARVO_TESTE.LOG WHERE 1 = 0; END;", "ORA-01403", ""},
        {"BEGIN TARVO_TESTE.PKG_CALC.FALHA; EXCEPTION WHEN OTHERS THEN :r := SQLCODE; END;", "", "-20050"},
        {"BEGIN BEGIN TARVO_TESTE.PKG_CALC.FALHA; EXCEPTION WHEN OTHERS THEN RAISE; END; END;", "ORA-20050",
         ""},
        {"BEGIN TARVO_TESTE.PKG_NADA.PROC(1); END;", "PLS-00201", ""},
        {"BEGIN TARVO_TESTE.PKG_CALC.SOMA(1, 2, 3); END;", "PLS-00363", ""},
        {"BEGIN :r := 'a'; NULL; RETURN; :r := 'b'; END;", "", "a"},
        {"DECLARE v NUMBER := 2; BEGIN CASE v WHEN 1 THEN :r := 'um'; WHEN 2 THEN :r := 'dois'; END CASE; "
         "END;",
         "", "dois"},
        {"BEGIN CASE WHEN 1 > 2 THEN :r := 'x'; ELSE :r := 'senao'; END CASE; END;", "", "senao"},
        {"BEGIN CASE 3 WHEN 1 THEN NULL; END CASE; END;", "ORA-06592", ""},
        {"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'INSERT INTO TARVO_TESTE.LOG (ID, TEXTO) VALUES (:a, "
         ":b)' "
         "USING 5, 'din'; EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM TARVO_TESTE.LOG WHERE ID = :x' INTO n "
         "USING 5; "
         ":r := n; END;",
         "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // New Binds for each case, so an :r left by an earlier block cannot make a later one pass.
        Binds b;
        const QString error = errorOf([&] { run(QString::fromUtf8(c.block), b); });
        // A non-empty first character means an error is expected; such cases do not look at :R.
        if (*c.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << qPrintable(error);
        } else {
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            // :R is compared as text, so numeric results such as -20050 or 1 are written as
            // strings in the table.
            EXPECT_EQ(b.value(QStringLiteral("R")).toString(), QString::fromUtf8(c.result));
        }
    }
}

TEST_F(EngineSession, BlockLoops)
{
    Binds b;
    // Rows 1 to 4 are inserted, then read back as 4, 3, 2, so v_soma is 9 and the last text is
    // 'linha 2'. v_n climbs 3, 6, 9, 12 until the WHILE stops, then drops by one until EXIT WHEN
    // holds at 5. REVERSE keeps its bounds in low-to-high order but counts 3, 2, 1; :reverso
    // starts as null, which concatenates as nothing, giving '321'.
    run(QStringLiteral(R"(
        DECLARE
          v_soma NUMBER := 0;
          v_n NUMBER := 0;
        BEGIN
          FOR i IN 1 .. 4 LOOP
            INSERT INTO TARVO_TESTE.LOG (ID, TEXTO) VALUES (i, 'linha ' || i);
          END LOOP;
          FOR r IN (SELECT ID, TEXTO FROM TARVO_TESTE.LOG WHERE ID > 1 ORDER BY ID DESC) LOOP
            v_soma := v_soma + r.id;
            :ultimo := r.texto;
          END LOOP;
          WHILE v_n < 10 LOOP
            v_n := v_n + 3;
          END LOOP;
          LOOP
            v_n := v_n - 1;
            EXIT WHEN v_n <= 5;
          END LOOP;
          FOR i IN REVERSE 1 .. 3 LOOP
            :reverso := :reverso || i;
          END LOOP;
          :soma := v_soma;
          :n := v_n;
        END;)"),
        b);
    EXPECT_EQ(b.value(QStringLiteral("SOMA")).toLongLong(), 9);
    EXPECT_EQ(b.value(QStringLiteral("ULTIMO")).toString(), QStringLiteral("linha 2"));
    EXPECT_EQ(b.value(QStringLiteral("N")).toLongLong(), 5);
    EXPECT_EQ(b.value(QStringLiteral("REVERSO")).toString(), QStringLiteral("321"));
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 4);
}

TEST_F(EngineSession, BlockIsOneUnitAndItsCommitEndsTheTransaction)
{
    // a failing block leaves nothing behind
    EXPECT_FALSE(
        errorOf([&] {
            // No transaction is open here, so the block has to be its own unit: the insert before
            // FALHA succeeds and must still be undone.
            run(QStringLiteral(
                "BEGIN INSERT INTO TARVO_TESTE.LOG (ID) VALUES (1); TARVO_TESTE.PKG_CALC.FALHA; END;"));
        }).isEmpty());
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 0);

    // the audit form: inner errors are swallowed, the COMMIT inside commits the caller's work
    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.log (id) values (10)"));
    Binds b;
    b.set(QStringLiteral("log"), QStringLiteral("texto"));
    // Row 10 was inserted before the block and row 11 inside it. The nested COMMIT ends the
    // transaction begun with startTransaction(), so both rows are stored. The bind :log shares its
    // name with the table and must not be confused with it.
    run(QStringLiteral(
            "begin\n begin\n  insert into TARVO_TESTE.LOG (ID, TEXTO)\n    values (11, :log ); \n  commit;\n"
            " EXCEPTION WHEN others THEN\n   null;\n end;\nend;"),
        b);
    EXPECT_FALSE(engine->inTransaction());
    // A second session sees committed rows only, so a count of 2 proves the COMMIT reached the
    // file and not just this session's view.
    Engine other(databasePath());
    EXPECT_EQ(other.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong(), 2);

    // inside a transaction a failing block undoes only its own work
    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.log (id) values (20)"));
    EXPECT_FALSE(
        errorOf([&] {
            run(QStringLiteral(
                "BEGIN INSERT INTO TARVO_TESTE.LOG (ID) VALUES (21); TARVO_TESTE.PKG_CALC.FALHA; END;"));
        }).isEmpty());
    EXPECT_TRUE(engine->inTransaction());
    // Rows 10, 11 and 20 are visible and 21 is gone, while the transaction stays open for the
    // caller to end.
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 3);
    // a procedure's own statements are part of the caller's unit of work
    run(QStringLiteral("BEGIN TARVO_TESTE.PKG_CALC.GRAVA('via pacote'); END;"));
    engine->rollback();
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 2);
}

TEST_F(EngineSession, CursorAttributesFollowTheLastStatement)
{
    run(QStringLiteral("insert into tarvo_teste.log (id, texto) values (1, 'a')"));
    run(QStringLiteral("insert into tarvo_teste.log (id, texto) values (2, 'a')"));
    struct Case
    {
        const char* body;
        const char* result; // :R
    };
    // Each case starts from rows 1 and 2, both with 'a'. The first shows that the attributes are
    // null at the start of a block, although inserts ran in the session before it. MERGE counts
    // both kinds of work: ID 1 is updated and ID 7 inserted, making 2. In the last case the update
    // sets the count to 2, the insert uses it as 102, and SELECT INTO finds that one row and
    // resets the count to 1, hence '1/1'.
    const Case cases[] = {
        {":r := nvl(to_char(sql%rowcount), 'nulo');", "nulo"},
        {"update tarvo_teste.log set texto = 'b'; :r := sql%rowcount;", "2"},
        {"update tarvo_teste.log set texto = 'b' where id = 9; :r := sql%rowcount;", "0"},
        {"update tarvo_teste.log set texto = 'b' where id = 9; if sql%notfound then :r := 'nada'; end if;", "nada"},
        {"delete tarvo_teste.log where id = 2; if sql%found then :r := sql%rowcount; end if;", "1"},
        {"insert into tarvo_teste.log (id) select id + 10 from tarvo_teste.log; :r := sql%rowcount;", "2"},
        {"merge into tarvo_teste.log l using (select 1 id from dual union all select 7 from dual) s "
         "on (l.id = s.id) when matched then update set l.texto = 'm' "
         "when not matched then insert (id) values (s.id); :r := sql%rowcount;",
         "2"},
        {"declare v number; begin select id into v from tarvo_teste.log where id = 1; :r := sql%rowcount; end;",
         "1"},
        {"declare v number; begin select id into v from tarvo_teste.log where id = 0; exception "
         "when no_data_found then :r := sql%rowcount || '/' || case when sql%notfound then 'nf' end; end;",
         "0/nf"},
        {"execute immediate 'update tarvo_teste.log set texto = ''x'''; :r := sql%rowcount;", "2"},
        {"declare v number; begin update tarvo_teste.log set texto = 'b'; "
         "insert into tarvo_teste.log (id) values (sql%rowcount + 100); "
         "select count(*) into v from tarvo_teste.log where id = 102; :r := v || '/' || sql%rowcount; end;",
         "1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Binds b;
        // Wraps the block in a transaction so that its changes can be thrown away and the next
        // case finds the same two rows. errorOf catches a failure, so the rollback is reached even
        // when the block raises.
        engine->startTransaction();
        const QString error = errorOf(
            [&] { run(QStringLiteral("BEGIN ") + QString::fromUtf8(c.body) + QStringLiteral(" END;"), b); });
        engine->rollback();
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(b.value(QStringLiteral("R")).toString(), QString::fromUtf8(c.result));
    }
    // An attribute name the engine does not know is an error and does not read as null.
    EXPECT_TRUE(errorOf([&] { run(QStringLiteral("BEGIN :r := sql%linhas; END;")); })
                    .startsWith(QLatin1String("PLS-00208")));
}

TEST_F(EngineSession, UnhandledBlockErrorUndoesTheBlockButNotWhatItCommitted)
{
    // This block succeeds, so row 2 is kept although it was inserted after the COMMIT and nothing
    // commits it explicitly.
    run(QStringLiteral("BEGIN INSERT INTO TARVO_TESTE.LOG (ID) VALUES (1); COMMIT; "
                       "INSERT INTO TARVO_TESTE.LOG (ID) VALUES (2); END;"));
    const QString error = errorOf([&] {
        // Row 3 is committed before the error and stays. Row 4 and the update come after the
        // COMMIT and are undone together.
        run(QStringLiteral("BEGIN INSERT INTO TARVO_TESTE.LOG (ID) VALUES (3); COMMIT; "
                           "INSERT INTO TARVO_TESTE.LOG (ID) VALUES (4); UPDATE TARVO_TESTE.LOG SET TEXTO = 'x'; "
                           "RAISE NO_DATA_FOUND; END;"));
    });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01403"))) << qPrintable(error);
    EXPECT_FALSE(engine->inTransaction());
    // TEXTO is null in the surviving rows and concatenates as nothing, so the list is bare IDs.
    // Had the update survived, it would read '1x,2x,3x'.
    EXPECT_EQ(
        scalar(QStringLiteral("select listagg(id || texto, ',') within group (order by id) from tarvo_teste.log"))
            .toString(),
        QStringLiteral("1,2,3"));
}

TEST_F(EngineSession, AutonomousWritesOutliveTheCallersRollBack)
{
    Engine other(databasePath());
    // Asks the second session, so it lists committed rows only; the checks below use it to tell
    // when an autonomous write really reaches the file.
    const auto ids = [&] {
        return other.execute(QStringLiteral("select listagg(id, ',') within group (order by id) from tarvo_teste.log"))
            .at(0, 0)
            .toString();
    };
    Binds b;
    b.set(QStringLiteral("id"), 1);
    engine->autonomous(QStringLiteral("insert into tarvo_teste.log (id) values (:id)"), b);
    EXPECT_EQ(ids(), QStringLiteral("1")); // no transaction open: written at once

    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.log (id) values (2)"));
    b.set(QStringLiteral("id"), 3);
    // With a transaction open, the write is not visible to the other session until that
    // transaction ends, here by rollback. Row 2 then disappears and row 3 appears, giving '1,3'.
    engine->autonomous(QStringLiteral("insert into tarvo_teste.log (id, texto) values (:id, 'primeiro')"), b);
    // Changes the row written by the previous autonomous call, so the two must be applied in the
    // order they were issued. Run the other way round, the update would match nothing and the text
    // would stay 'primeiro'.
    engine->autonomous(
        QStringLiteral("update tarvo_teste.log set texto = texto || ' e segundo' where texto = 'primeiro'"), {});
    EXPECT_EQ(ids(), QStringLiteral("1"));
    engine->rollback();
    EXPECT_EQ(ids(), QStringLiteral("1,3"));
    EXPECT_EQ(scalar(QStringLiteral("select texto from tarvo_teste.log where id = 3")).toString(),
              QStringLiteral("primeiro e segundo"));

    // a package writing on its own from a block that fails
    EXPECT_FALSE(errorOf([&] {
                     // Row 4 is undone with the failing block; row 5 went through autonomous() and
                     // stays.
                     run(QStringLiteral("BEGIN INSERT INTO TARVO_TESTE.LOG (ID) VALUES (4); "
                                        "TARVO_TESTE.PKG_CALC.GRAVA_AUTONOMO(5); RAISE NO_DATA_FOUND; END;"));
                 }).isEmpty());
    EXPECT_EQ(ids(), QStringLiteral("1,3,5"));

    // With no transaction open, a malformed statement is reported to the caller straight away.
    EXPECT_TRUE(errorOf([&] { engine->autonomous(QStringLiteral("insert into"), {}); }).startsWith(QLatin1String("ORA-")));
}

TEST_F(EngineSession, TransactionsAndAutocommit)
{
    Engine other(databasePath());
    run(QStringLiteral("insert into tarvo_teste.log (id) values (1)"));
    // No transaction was started, so the insert is committed on its own and the other session sees
    // it at once.
    EXPECT_EQ(other.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong(), 1);

    engine->startTransaction();
    EXPECT_TRUE(engine->inTransaction());
    run(QStringLiteral("insert into tarvo_teste.log (id) values (2)"));
    // Oracle commits before DDL; this engine does not. The other session still counts one row
    // after the CREATE, and the rollback takes back both the row and the table.
    run(QStringLiteral("create table tarvo_teste.nova (x number)"));
    EXPECT_EQ(other.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong(), 1);
    engine->rollback();
    EXPECT_FALSE(engine->inTransaction());
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 1);
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("select * from tarvo_teste.nova"));
                }).startsWith(QLatin1String("ORA-00942")));

    // a second session opens and reads while the first one holds its write lock
    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.log (id) values (3)"));
    Engine third(databasePath());
    EXPECT_EQ(third.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong(), 1);
    // COMMIT given as SQL text ends a transaction that was opened through startTransaction(), so
    // the two ways of control act on the same state. Rows 1 and 3 are now stored.
    run(QStringLiteral("COMMIT"));
    EXPECT_FALSE(engine->inTransaction());
    EXPECT_EQ(other.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong(), 2);
}

// Rows over time: 1 is inserted before the mark antes_itens; sequence value 1 and row 3 are taken
// back by the first return to it, row 4 by the second. Row 5 follows, so the COMMIT stores 1 and
// 5, whose sum is 6.
TEST_F(EngineSession, ASavepointTakesBackOnlyWhatFollowedIt)
{
    run(QStringLiteral("CREATE SEQUENCE TARVO.SQ_PONTO START WITH 1 INCREMENT BY 1"));
    Engine other(databasePath());
    const auto outros = [&] {
        return other.execute(QStringLiteral("select count(*) from tarvo_teste.log")).at(0, 0).toLongLong();
    };
    engine->startTransaction();
    run(QStringLiteral("insert into tarvo_teste.log (id) values (1)"));
    run(QStringLiteral("SAVEPOINT antes_itens"));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (tarvo.sq_ponto.nextval)"));
    run(QStringLiteral("savepoint depois"));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (3)"));
    // A failing statement leaves the transaction and its marks as they were.
    EXPECT_FALSE(errorOf([&] { run(QStringLiteral("insert into tarvo_teste.nada values (1)")); }).isEmpty());
    run(QStringLiteral("ROLLBACK TO SAVEPOINT antes_itens"));
    EXPECT_TRUE(engine->inTransaction());
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 1);
    EXPECT_EQ(outros(), 0);
    // The later mark is gone with what it marked; the earlier one stays to go back to again.
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("ROLLBACK TO depois"));
                }).startsWith(QLatin1String("ORA-01086: savepoint 'DEPOIS' never established")));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (4)"));
    // Uses the same mark a second time, in the shorter spelling with WORK and without the
    // SAVEPOINT keyword.
    run(QStringLiteral("rollback work to antes_itens"));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (5)"));
    // The sequence value drawn after the mark stays taken.
    EXPECT_EQ(scalar(QStringLiteral("select tarvo.sq_ponto.nextval from dual")).toLongLong(), 2);
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(other.execute(QStringLiteral("select sum(id) from tarvo_teste.log")).at(0, 0).toLongLong(), 6);
    EXPECT_EQ(other.execute(QStringLiteral("select tarvo.sq_ponto.nextval from dual")).at(0, 0).toLongLong(),
              3);

    // A commit ends the marks; outside a transaction each statement stands alone, nothing to go back to.
    EXPECT_FALSE(errorOf([&] { run(QStringLiteral("ROLLBACK TO antes_itens")); }).isEmpty());
    // Accepted without error but leaves no mark, because each statement outside a transaction is
    // committed by itself. Row 6 is therefore stored and the later ROLLBACK TO fails.
    run(QStringLiteral("SAVEPOINT solto"));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (6)"));
    EXPECT_TRUE(
        errorOf([&] { run(QStringLiteral("ROLLBACK TO solto")); }).startsWith(QLatin1String("ORA-01086")));
    EXPECT_EQ(outros(), 3);
    // A whole roll-back goes past every mark.
    engine->startTransaction();
    run(QStringLiteral("SAVEPOINT p"));
    run(QStringLiteral("insert into tarvo_teste.log (id) values (7)"));
    engine->rollback();
    EXPECT_EQ(count(QStringLiteral("tarvo_teste.log")), 3);
}

TEST_F(EngineSession, TemporaryTableRowsArePrivateToTheSession)
{
    run(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TARVO.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, "
                       "CARACTER VARCHAR2(4000), DATA DATE) ON COMMIT PRESERVE ROWS"));
    // Both sessions insert with CHAVE 1, so the sums would mix if rows were shared: this session
    // must get 10 and the other 99.
    Engine other(databasePath());
    Binds b;
    b.set(QStringLiteral("Chave"), 1);
    b.set(QStringLiteral("DADOS"), 10);
    run(QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"), b);
    other.execute(QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 99)"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SUM(NUMERO) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1")).toLongLong(), 10);
    // DELETE without FROM is valid Oracle syntax. The other session's row has the same CHAVE and
    // must remain.
    run(QStringLiteral("DELETE TARVO.CLAUSULA_IN WHERE CHAVE = :Chave"), b);
    EXPECT_EQ(
        other.execute(QStringLiteral("SELECT SUM(NUMERO) FROM TARVO.CLAUSULA_IN")).at(0, 0).toLongLong(), 99);
    // values bound as text convert to the column's type under the session's formats
    for (const char* value : {"17/12/2026", "10,5", "texto"}) {
        Binds t;
        t.set(QStringLiteral("DADOS"), QString::fromUtf8(value));
        // Picks the target column from the shape of the text: '17/12/2026' has a slash at index 2
        // and goes to DATA, '10,5' starts with '1' and goes to NUMERO, and 'texto' falls through
        // to CARACTER. A new sample value has to fit these tests.
        const char* column = value[2] == '/' ? "DATA" : value[0] == '1' ? "NUMERO" : "CARACTER";
        run(QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( 2 , :DADOS )")
                .arg(QLatin1String(column)),
            t);
    }
    // The order relies on Oracle placing nulls last when ascending: the row with a date comes
    // first, then the one with a number, then the one with neither. SQLite's own default puts
    // nulls first and would reverse this.
    const Result typed =
        run(QStringLiteral("SELECT DATA, NUMERO, CARACTER FROM TARVO.CLAUSULA_IN WHERE CHAVE = 2 "
                           "ORDER BY DATA, NUMERO"));
    ASSERT_EQ(typed.rowCount(), 3);
    EXPECT_EQ(typed.at(0, 0), QVariant(QDateTime(QDate(2026, 12, 17), QTime(0, 0))));
    EXPECT_EQ(typed.at(1, 1).toDouble(), 10.5);
    EXPECT_EQ(typed.at(2, 2).toString(), QStringLiteral("texto"));
    // a session opened later has the table, empty
    Engine later(databasePath());
    EXPECT_EQ(later.execute(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).at(0, 0).toLongLong(),
              0);
}

TEST_F(EngineSession, UsersRolesAndIdentity)
{
    engine->createUser(QStringLiteral("joao"), QStringLiteral("s3nha"));
    // The name was created in lower case and matches in upper case; the password decides. A failed
    // login must leave the session with the user it had, which the next line checks.
    EXPECT_FALSE(engine->login(QStringLiteral("JOAO"), QStringLiteral("errada")));
    EXPECT_EQ(scalar(QStringLiteral("select user from dual")).toString(), QStringLiteral("TARVO"));
    EXPECT_TRUE(engine->login(QStringLiteral("JOAO"), QStringLiteral("s3nha")));
    const Result who = run(QStringLiteral("select user \"USER\", uid \"CODIGO_USER\" from dual"));
    EXPECT_EQ(who.at(0, 0).toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(who.at(0, 1).toLongLong(), engine->uid());
    const Result users = run(QStringLiteral("select username, user_id, created from all_users"));
    // Just the created user is listed. TARVO, which the session reported before the login, has no
    // row in ALL_USERS.
    ASSERT_EQ(users.rowCount(), 1);
    EXPECT_EQ(users.at(0, 0).toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(users.at(0, 2).typeId(), QMetaType::QDateTime);
    // the password is kept only as a slow salted hash, which no statement may read
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("select password_hash from ora_sys_users"));
                }).startsWith(QLatin1String("ORA-01031")));
    // Searches the raw bytes of the database and of its write-ahead log, since recent pages may be
    // in either. Both files must exist at this point, which holds while an engine has the database
    // open in WAL mode.
    for (const char* suffix : {"", "-wal"}) {
        QFile file(databasePath() + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
        EXPECT_FALSE(file.readAll().contains("s3nha")) << suffix;
    }

    engine->setRolePassword(QStringLiteral("TARVO_USER"), QStringLiteral("9ABCDEF"));
    EXPECT_TRUE(errorOf([&] { run(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY 9ABCDEF")); }).isEmpty());
    const QString wrong = errorOf([&] { run(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY OUTRA")); });
    EXPECT_TRUE(wrong.startsWith(QLatin1String("ORA-01979"))) << qPrintable(wrong);
    // The rejected password must not be repeated in the message, which may end up in a log or on
    // screen.
    EXPECT_FALSE(wrong.contains(QLatin1String("OUTRA")));
    // An unknown role gives the same error as a wrong password, so the answer does not reveal
    // which roles exist.
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("SET ROLE OUTRO_PAPEL IDENTIFIED BY 9ABCDEF"));
                }).startsWith(QLatin1String("ORA-01979")));
}

TEST_F(EngineSession, TheSessionTimeZoneIsTheOneItSetElseTheClocks)
{
    using db::sqlite::functions::setClockForTests;
    // Installs a clock that stands still at 08:30 local time in the given offset. Since the wall
    // time is the same for each offset, the SYSDATE part of the query is constant and only the
    // zone suffix varies. The offset is captured by value because the clock is called after this
    // lambda has returned.
    const auto relogio = [](int segundos) {
        setClockForTests([segundos] {
            return QDateTime(QDate(2024, 3, 15), QTime(8, 30), QTimeZone(segundos));
        });
    };
    const QString consulta = QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD\"T\"HH24:MI:SS') || SESSIONTIMEZONE "
                                            "FROM DUAL");
    const struct
    {
        const char* ajuste; // empty: the session sets none
        int relogio;
        const char* fuso;   // empty: refused with `erro`
        const char* erro;
    } casos[] = {
        {"", -3 * 3600, "-03:00", ""},
        {"", 0, "+00:00", ""},
        {"", 5 * 3600 + 1800, "+05:30", ""},
        {"ALTER SESSION SET TIME_ZONE = '-4:00'", 0, "-04:00", ""},
        {"alter session set time_zone = ' +09:30 '", 0, "+09:30", ""},
        {"ALTER SESSION SET TIME_ZONE = '-00:00'", -3 * 3600, "+00:00", ""},
        {"ALTER SESSION SET TIME_ZONE = LOCAL", -5 * 3600, "-05:00", ""},
        {"ALTER SESSION SET TIME_ZONE = 'America/Sao_Paulo'", 0, "", "ORA-01882"},
        {"ALTER SESSION SET TIME_ZONE = '-16:00'", 0, "", "ORA-01874"},
        {"ALTER SESSION SET TIME_ZONE = '-03:75'", 0, "", "ORA-01875"},
        {"ALTER SESSION SET TIME_ZONE = -3", 0, "", "ORA-01882"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // A new session for each case, because a zone set by one case would otherwise stay in
        // force for the next.
        Engine sessao(databasePath());
        relogio(c.relogio);
        const QString erro = *c.ajuste ? errorOf([&] { sessao.execute(QString::fromUtf8(c.ajuste)); }) : QString();
        if (*c.erro) {
            EXPECT_TRUE(erro.startsWith(QLatin1String(c.erro))) << qPrintable(erro);
            // a refused zone leaves the one in force
            EXPECT_EQ(sessao.execute(consulta).at(0, 0).toString(), QStringLiteral("2024-03-15T08:30:00+00:00"));
            continue;
        }
        EXPECT_TRUE(erro.isEmpty()) << qPrintable(erro);
        EXPECT_EQ(sessao.execute(consulta).at(0, 0).toString(),
                  QStringLiteral("2024-03-15T08:30:00") + QLatin1String(c.fuso));
    }
    // Each session keeps its own zone.
    relogio(-3 * 3600);
    run(QStringLiteral("ALTER SESSION SET TIME_ZONE = '-04:00'"));
    // The clock is shared by all engines while the zone belongs to one: this session set nothing
    // and reports the clock's -03:00.
    Engine outra(databasePath());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL")).toString(), QStringLiteral("-04:00"));
    EXPECT_EQ(outra.execute(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL")).at(0, 0).toString(),
              QStringLiteral("-03:00"));
    // An empty function takes the test clock out, so later tests do not run at a frozen time.
    setClockForTests({});
}

// Oracle reads SYSDATE once per statement: a clock that moves a second at each look shows
// one value on every row of a result, fetched in turns or not, and a later one in the next.
TEST_F(EngineSession, SysdateIsOneValuePerStatement)
{
    using db::sqlite::functions::setClockForTests;
    int olhadas = 0;
    // Each look at the clock returns a time one second later than the last, so reading it twice
    // within one statement would show up as two different values.
    setClockForTests([&olhadas] { return QDateTime(QDate(2024, 3, 15), QTime(8, 0).addSecs(olhadas++)); });
    // Each row asks through both SYSDATE and SYSTIMESTAMP, so the two must share one reading as
    // well. The result is two eight-character times with a blank between them.
    const QString consulta = QStringLiteral(
        "SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') || ' ' || TO_CHAR(SYSTIMESTAMP, 'HH24:MI:SS') FROM "
        "TARVO_TESTE.CARIMBO");
    // Collects the distinct texts of the first column; a set of size 1 means that all rows carry
    // the same time.
    const auto linhas = [](const Result& r) {
        QSet<QString> vistas;
        for (int i = 0; i < r.rowCount(); ++i)
            vistas.insert(r.at(i, 0).toString());
        return vistas;
    };
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.CARIMBO (ID NUMBER(10), QUANDO DATE)"));
    for (int i = 1; i <= 5; ++i)
        run(QStringLiteral("INSERT INTO TARVO_TESTE.CARIMBO (ID) VALUES (%1)").arg(i));
    const QSet<QString> primeira = linhas(run(consulta));
    // Must hold before begin() is dereferenced below.
    ASSERT_EQ(primeira.size(), 1) << QStringList(primeira.values()).join(u' ').toStdString();
    const QString hora = *primeira.begin();
    EXPECT_EQ(hora.left(8), hora.mid(9));
    const QSet<QString> segunda = linhas(run(consulta));
    ASSERT_EQ(segunda.size(), 1);
    // Comparing as strings works because the times have fixed width with leading zeros.
    EXPECT_GT(*segunda.begin(), hora);

    // A cursor fetched two rows at a time, with another statement run between its fetches.
    Binds nada;
    std::unique_ptr<db::sqlite::Cursor> cursor = engine->open(consulta, nada);
    QVector<QVariant> celulas;
    cursor->fetch(2, celulas);
    // Reads the clock again while the cursor is half fetched. The cursor must keep the time of its
    // own statement and not pick up this newer one.
    run(QStringLiteral("SELECT SYSDATE FROM DUAL"));
    // The fetches append to celulas, and with one column there is one cell per row: 2 + 2 + 1 = 5.
    // The loop has no body because fetching is its only work.
    while (!cursor->atEnd() && cursor->fetch(2, celulas) > 0) {
    }
    EXPECT_EQ(celulas.size(), 5);
    QSet<QString> vistas;
    for (const QVariant& c : celulas)
        vistas.insert(c.toString());
    EXPECT_EQ(vistas.size(), 1);

    // An update stamps every row it changes alike.
    run(QStringLiteral("UPDATE TARVO_TESTE.CARIMBO SET QUANDO = SYSDATE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT QUANDO) FROM TARVO_TESTE.CARIMBO")).toInt(), 1);
    setClockForTests({});
}

TEST_F(EngineSession, TheDataDictionaryListsTheColumnsOfTablesAndViews)
{
    // valor is written in lower case and must be listed as VALOR, the way Oracle stores unquoted
    // names.
    run(QStringLiteral(
        "CREATE TABLE TARVO_FIN.TITULO_TESTE (SEQUENCIAL NUMBER(10) PRIMARY KEY, valor NUMBER(15,2))"));
    run(QStringLiteral("CREATE VIEW TARVO_FIN.V_TITULO_TESTE AS SELECT SEQUENCIAL, VALOR * 2 DOBRO FROM "
                       "TARVO_FIN.TITULO_TESTE"));
    // ORDER BY COLUMN_ID makes the list follow the declaration, so the expected names below depend
    // on order too.
    auto columns = [&](const QString& table) {
        Binds binds;
        binds.set(QStringLiteral("T"), table);
        const Result r =
            run(QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'TARVO_FIN' "
                               "AND TABLE_NAME = :T ORDER BY COLUMN_ID"),
                binds);
        QStringList names;
        for (int i = 0; i < r.rowCount(); ++i)
            names << r.at(i, 0).toString();
        return names;
    };
    EXPECT_EQ(columns(QStringLiteral("TITULO_TESTE")),
              (QStringList{QStringLiteral("SEQUENCIAL"), QStringLiteral("VALOR")}));
    EXPECT_EQ(columns(QStringLiteral("V_TITULO_TESTE")),
              (QStringList{QStringLiteral("SEQUENCIAL"), QStringLiteral("DOBRO")}));
    // the engine's own tables are no owner's
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE TABLE_NAME LIKE 'ORA_SYS%' "
                                    "OR OWNER IS NULL OR OWNER = ''"))
                  .toLongLong(),
              0);
    // The dictionary view is part of the engine and cannot be dropped through it, which is why the
    // next step has to use SQLite directly.
    EXPECT_TRUE(errorOf([&] {
                    run(QStringLiteral("DROP VIEW all_tab_columns"));
                }).startsWith(QLatin1String("ORA-01031")));

    // a file written before the dictionary had its view gets it when opened
    engine.reset();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &raw), SQLITE_OK);
        // Produces a file without the view by going round the engine, which would refuse this
        // statement.
        EXPECT_EQ(sqlite3_exec(raw, "DROP VIEW ALL_TAB_COLUMNS", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    engine = std::make_unique<Engine>(databasePath());
    EXPECT_EQ(columns(QStringLiteral("TITULO_TESTE")).size(), 2);
}

TEST_F(EngineSession, AnArmedStatementFailsOnceWhereverItRuns)
{
    run(QStringLiteral("CREATE TABLE TARVO_TESTE.FALHA (ID NUMBER)"));
    const QString bloco = QStringLiteral("BEGIN INSERT INTO TARVO_TESTE.FALHA VALUES (1); "
                                         "INSERT INTO TARVO_TESTE.FALHA VALUES (2); END;");
    // The counter is read before and after, since SetUp and the CREATE have already raised it. The
    // difference of 2 shows that the statements inside a block are counted and the block itself is
    // not.
    const qint64 antes = engine->statementsRun();
    run(bloco);
    EXPECT_EQ(engine->statementsRun() - antes, 2);

    // The second statement inside the block: the block fails as a whole.
    engine->failStatement(2);
    const QString erro = errorOf([&] { run(bloco); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("ORA-03113"))) << erro.toStdString();
    EXPECT_EQ(count(QStringLiteral("TARVO_TESTE.FALHA")), 2);
    // It fired once; a disarmed hook lets everything through.
    run(bloco);
    engine->failStatement(1);
    // Zero disarms the hook set on the line before, so the DELETE runs and removes both rows with
    // ID 1, leaving two.
    engine->failStatement(0);
    run(QStringLiteral("DELETE FROM TARVO_TESTE.FALHA WHERE ID = 1"));
    EXPECT_EQ(count(QStringLiteral("TARVO_TESTE.FALHA")), 2);
}
