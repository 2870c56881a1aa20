// Oracle's answers to Oracle statements, one table of cases per area.
#include "EngineFixture.h"

#include "platform/Errors.h"

#include <QDateTime>

using db::sqlite::Binds;
using db::sqlite::ColumnType;
using db::sqlite::Result;

namespace {

// Runs Oracle statements on the embedded engine and checks that values, error codes, column names
// and types, row order and stored data are those Oracle gives. A fixture builds the same two small
// tables for every test, and the expected numbers follow from their rows. Many tests walk a table
// of cases, tracing the SQL so that a failure names its statement. Cases of one test share one
// database, so where they write, later ones see what earlier ones stored.
QVariant dateTime(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

} // namespace

// The rows are picked to tell rules apart: lots are inserted as 3, 1, 2, so insertion order never
// passes for sorted order. PESO, DATA_ABATE and CODIGO each hold one NULL, and the names mix upper
// and lower case. Lot 1 has two items, lots 2 and 3 have none, and one item points to a lot 9 that
// does not exist. Changing a row changes expected results in many tests.
class OracleSemantics : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture creates the engine that run needs, so it comes first.
        EngineTest::SetUp();
        // The primary key on ID is what the duplicate and missing key cases rely on. CODIGO is
        // text that holds digits, for comparisons between text and numbers.
        run(QStringLiteral("CREATE TABLE TARVO_PEC.LOTE (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), "
                           "PESO NUMBER(12,3), DATA_ABATE DATE, CODIGO VARCHAR2(10))"));
        run(QStringLiteral(
            "INSERT INTO TARVO_PEC.LOTE VALUES (3, 'Charlie', 10.5, DATE '2024-01-31', '10')"));
        run(QStringLiteral("INSERT INTO TARVO_PEC.LOTE VALUES (1, 'alpha', NULL, DATE '2024-02-29', '2')"));
        run(QStringLiteral("INSERT INTO TARVO_PEC.LOTE VALUES (2, 'Bravo', 7, NULL, NULL)"));
        // ITEM has no key, which allows the repeated lot 1 and the orphan lot 9, and leaves its
        // rows in the order of insertion.
        run(QStringLiteral("CREATE TABLE TARVO_PEC.ITEM (ID_LOTE NUMBER(10), QTD NUMBER)"));
        run(QStringLiteral("INSERT INTO TARVO_PEC.ITEM VALUES (1, 5)"));
        run(QStringLiteral("INSERT INTO TARVO_PEC.ITEM VALUES (1, 7)"));
        run(QStringLiteral("INSERT INTO TARVO_PEC.ITEM VALUES (9, 1)"));
    }
};

// Text compared with a date is read as day/month/year: '01/02/2024' is 1 February, so only 29
// February lies after it and the count is 1. Read as 2 January it would also let in 31 January and
// give 2. The lot without a date matches no comparison.
TEST_F(OracleSemantics, ScalarExpressionsGiveOraclesValues)
{
    // An empty string is NULL: it passes IS NULL, NVL replaces it, and even '' = '' selects no
    // row. Concatenation is the exception, where NULL adds nothing and leaves "ab". DECODE differs
    // from a plain comparison too, since it takes two NULLs as equal.
    struct Case
    {
        const char* sql;
        // Numbers are compared by value but without tolerance. 0.1 + 0.2 must therefore come back
        // as exactly 0.3, which a sum of binary doubles would miss.
        QVariant expected;
    };
    // The lot ids are 1, 2, 3 and the items point to 1, 1, 9. MINUS therefore leaves 2 and 3,
    // INTERSECT leaves 1, UNION has four values and UNION ALL six. The inner join gives two rows,
    // the left join adds lots 2 and 3 for four, and the full join adds the orphan item for five.
    // ROW_NUMBER by PESO puts lot 1 third, after 7 and 10.5, because its weight is NULL.
    const Case cases[] = {
        {"select nvl(null, 5/2) from dual", 2.5},
        {"select 'a'||null||'b' from dual", QStringLiteral("ab")},
        {"select 'n' || 1 || 'x' || 2.5 from dual", QStringLiteral("n1x2,5")}, // the session's decimal comma
        {"select nvl('', 'vazio') from dual", QStringLiteral("vazio")},
        {"select count(*) from dual where '' is null", 1},
        {"select count(*) from dual where '' = ''", 0},
        {"select substr('abc', 2, 0) from dual", QVariant()},
        {"select 0.1 + 0.2 from dual", 0.3},
        {"select 7 / 2 from dual", 3.5},
        {"select 10 / 4 * 2 from dual", 5},
        {"select 2 - 3 - 4 from dual", -5},
        {"select 2 * (3 + 4) from dual", 14},
        {"select count(*) from dual where 'abc' like 'A%'", 0},
        {"select count(*) from dual where 'abc' like 'a_c'", 1},
        {"select count(*) from dual where 'a%c' like 'a\\%c' escape '\\'", 1},
        {"select decode(null, null, 'nulo', 'outro') from dual", QStringLiteral("nulo")},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", QStringLiteral("dois")},
        {"select case when 1 = 2 then 'a' when 2 = 2 then 'b' else 'c' end from dual", QStringLiteral("b")},
        {"select case 3 when 1 then 'a' else 'z' end from dual", QStringLiteral("z")},
        {"select count(*) from tarvo_pec.lote where id between 2 and 3", 2},
        {"select count(*) from tarvo_pec.lote where id not in (select id_lote from tarvo_pec.item)", 2},
        {"select count(*) from tarvo_pec.lote l where exists (select 1 from tarvo_pec.item i where i.id_lote "
         "= l.id)",
         1},
        {"select (select sum(qtd) from tarvo_pec.item where id_lote = 1) from dual", 12},
        {"select date '2024-01-31' + 1 from dual", dateTime(2024, 2, 1)},
        {"select date '2024-03-01' - date '2024-02-01' from dual", 29},
        {"select timestamp '2024-05-06 07:08:09' from dual", dateTime(2024, 5, 6, 7, 8, 9)},
        {"select extract(year from date '2024-05-06') from dual", 2024},
        {"select trim(leading '0' from '0012') from dual", QStringLiteral("12")},
        {"select trim('  x  ') from dual", QStringLiteral("x")},
        {"select listagg(nome, ',') within group (order by id) from tarvo_pec.lote",
         QStringLiteral("alpha,Bravo,Charlie")},
        {"select listagg(id, '-') within group (order by id desc) from tarvo_pec.lote",
         QStringLiteral("3-2-1")},
        {"select max(data_abate) from tarvo_pec.lote", dateTime(2024, 2, 29)},
        {"select to_char(data_abate) from tarvo_pec.lote where id = 3", QStringLiteral("31/01/2024")},
        {"select 'dia ' || data_abate from tarvo_pec.lote where id = 3", QStringLiteral("dia 31/01/2024")},
        {"select nvl(peso, 0) from tarvo_pec.lote where id = 1", 0},
        {"select tarvo_pec.lote.nome from tarvo_pec.lote where tarvo_pec.lote.id = 2",
         QStringLiteral("Bravo")},
        {"select lote.nome from tarvo_pec.lote where lote.id = 2", QStringLiteral("Bravo")},
        {"select count(*) from (select id from tarvo_pec.lote minus select id_lote from tarvo_pec.item)", 2},
        {"select count(*) from (select id from tarvo_pec.lote intersect select id_lote from tarvo_pec.item)",
         1},
        {"select count(*) from (select id from tarvo_pec.lote union select id_lote from tarvo_pec.item)", 4},
        {"select count(*) from (select id from tarvo_pec.lote union all select id_lote from tarvo_pec.item)",
         6},
        {"with x as (select id * 10 v from tarvo_pec.lote) select sum(v) from x", 60},
        {"select count(*) from tarvo_pec.lote l left join tarvo_pec.item i on i.id_lote = l.id", 4},
        {"select count(*) from tarvo_pec.lote l full outer join tarvo_pec.item i on i.id_lote = l.id", 5},
        {"select count(*) from tarvo_pec.lote l inner join tarvo_pec.item i on i.id_lote = l.id", 2},
        {"select sum(qtd) from tarvo_pec.item group by id_lote having count(*) > 1", 12},
        {"select rn from (select id, row_number() over (order by peso) rn from tarvo_pec.lote) where id = 1",
         3},
        {"select v.total from (select sum(qtd) total from tarvo_pec.item) v", 13},
        {"select user from dual", QStringLiteral("TARVO")},
        {"select count(*) from tarvo_pec.lote where codigo = 10", 1},
        {"select count(*) from tarvo_pec.lote where (id, nome) in (select 2, 'Bravo' from dual)", 1},
        {"select count(*) from tarvo_pec.lote where id = any (1, 2)", 2},
        {"select cast('12' as number) + 1 from dual", 13},
        {"select count(*) from tarvo_pec.lote where data_abate >= '01/02/2024'", 1},
        {"select count(*) from tarvo_pec.lote where data_abate between '31/01/2024' and '29/02/2024'", 2},
        {"select count(*) from tarvo_pec.lote where data_abate in ('31/01/2024')", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // An unexpected error is recorded together with the translated SQL, and the loop goes on
        // to the next case.
        try {
            const QVariant v = scalar(QString::fromUtf8(c.sql));
            EXPECT_TRUE(sameValue(v, c.expected))
                << qPrintable(show(v)) << " <> " << qPrintable(show(c.expected));
        } catch (const platform::Exception& e) {
            ADD_FAILURE() << qPrintable(e.message()) << "\n"
                          << qPrintable(engine->translate(QString::fromUtf8(c.sql)));
        }
    }
}

TEST_F(OracleSemantics, ErrorsCarryOraclesCodes)
{
    struct Case
    {
        const char* sql;
        // Only the start is compared, so a case may give the bare code or, where the wording
        // matters, the text up to the quoted condition.
        const char* messageStart;
    };
    // Lot 1 already exists, so inserting it again breaks the key, and leaving ID out is a missing
    // value. With two columns named, three selected values are too many (ORA-00913) and one is too
    // few (ORA-00947). As every statement here is refused, the tables stay as SetUp left them.
    const Case cases[] = {
        {"select 1/0 from dual", "ORA-01476"},
        {"select * from tarvo_pec.nao_existe", "ORA-00942"},
        {"select coluna_errada from tarvo_pec.lote", "ORA-00904"},
        {"insert into tarvo_pec.lote (id, nome) values (1, 'dup')", "ORA-00001"},
        {"insert into tarvo_pec.lote (nome) values ('sem chave')", "ORA-01400"},
        {"select tarvo_pec.nao_existe.f(1) from dual", "ORA-00904"},
        {"select from dual", "ORA-00936"},
        {"select 1 from dual dual2 dual3", "ORA-00933"},
        {"insert into tarvo_pec.lote (id, nome) select 5, 'a', 1 from dual", "ORA-00913"},
        {"insert into tarvo_pec.lote (id, nome) select 5 from dual", "ORA-00947"},
        // old outer-join marks Oracle refuses, quoting the condition
        {"select 1 from tarvo_pec.lote l, tarvo_pec.item i where l.id(+) = i.id_lote(+)",
         "ORA-01468: a predicate may reference only one outer-joined table (l.id(+) = i.id_lote(+))"},
        {"select 1 from tarvo_pec.lote l, tarvo_pec.item i where i.id_lote(+) = l.id or l.id = 2",
         "ORA-01719: outer join operator (+) not allowed in operand of OR or IN (i.id_lote(+) = l.id or l.id = 2)"},
        {"select 1 from tarvo_pec.lote l, tarvo_pec.item i where i.id_lote(+) in (1, 2) and i.id_lote(+) = l.id",
         "ORA-01719"},
        {"select 1 from tarvo_pec.lote l, tarvo_pec.item i where l.id(+) = i.id_lote and i.qtd(+) = l.peso",
         "ORA-01416"},
        {"select 1 from tarvo_pec.lote l, tarvo_pec.item i where i.id_lote(+) = (select max(id) from tarvo_pec.lote)",
         "ORA-01799"},
        {"select 1 from tarvo_pec.lote l join tarvo_pec.item i on i.id_lote = l.id, tarvo_pec.lote x "
         "where x.id(+) = l.id",
         "ORA-25156"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            run(QString::fromUtf8(c.sql));
            // Reached only if the statement was accepted, which is the failure here.
            ADD_FAILURE() << "no error";
        } catch (const platform::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.messageStart))) << qPrintable(e.message());
        }
    }
}

TEST_F(OracleSemantics, UnsupportedConstructsAreNamedNeverMistranslated)
{
    // Each case gives a statement the engine does not support and the words its error must
    // contain, so that the user learns which part to rewrite.
    struct Case
    {
        const char* sql;
        const char* construct;
    };
    // The mark (+) is refused here because it stands in the select list; in a WHERE condition it
    // is supported. FETCH FIRST is likewise refused only with PERCENT.
    const Case cases[] = {
        {"select id from tarvo_pec.lote start with id = 1 connect by prior id = id", "CONNECT BY"},
        {"select i.qtd(+) from tarvo_pec.item i", "(+)"},
        {"select * from tarvo_pec.lote pivot (sum(peso) for id in (1, 2))", "PIVOT"},
        {"select interval '1' day from dual", "INTERVAL"},
        {"create table tarvo_pec.lote_copia@remoto (id number)", "database link"},
        {"select id from tarvo_pec.lote fetch first 10 percent rows only", "PERCENT"},
        {"begin open c; end;", "OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            run(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted";
        } catch (const platform::DatabaseError& e) {
            // The fixed prefix tells a deliberate refusal from a syntax error or a missing table,
            // which would also raise a DatabaseError.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("construção não suportada: ")))
                << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QLatin1String(c.construct))) << qPrintable(e.message());
        }
    }
}

// A plain name or alias is given in upper case and a quoted one as written. A qualified column
// loses its qualifier, and an unnamed expression is called by its own text in upper case without
// blanks, so sum( peso ) becomes SUM(PESO).
TEST_F(OracleSemantics, OutputColumnsAreNamedAndTypedAsOracleDoes)
{
    struct Case
    {
        const char* sql;
        QStringList names;
        // One type per column, in the same order as the names. The type must follow the
        // expression, since callers read a date column differently from a number.
        QVector<ColumnType> types;
    };
    const ColumnType N = ColumnType::Number, T = ColumnType::Text, D = ColumnType::Date;
    // A date plus a number stays a date, while a date minus a date is a number of days. NVL,
    // GREATEST, CASE and DECODE take the type of the values they return, and TO_CHAR turns a date
    // into text. The star expands to the columns in the order of the table's definition.
    const Case cases[] = {
        {"select id, nome apelido, \"Data do Abate\" from (select id, nome, data_abate \"Data do Abate\" "
         "from tarvo_pec.lote)",
         {"ID", "APELIDO", "Data do Abate"},
         {N, T, D}},
        {"select count(*), sum( peso ), l.nome from tarvo_pec.lote l group by l.nome",
         {"COUNT(*)", "SUM(PESO)", "NOME"},
         {N, N, T}},
        {"select t.* from tarvo_pec.lote t", {"ID", "NOME", "PESO", "DATA_ABATE", "CODIGO"}, {N, T, N, D, T}},
        {"select sysdate agora, trunc(sysdate) hoje, data_abate + 1 amanha, nvl(data_abate, sysdate) d, "
         "add_months(data_abate, 1) m, greatest(data_abate, sysdate) g, case when id = 1 then data_abate end "
         "c, "
         "to_date('01/02/2024', 'DD/MM/YYYY') td, last_day(data_abate) ld from tarvo_pec.lote",
         {"AGORA", "HOJE", "AMANHA", "D", "M", "G", "C", "TD", "LD"},
         {D, D, D, D, D, D, D, D, D}},
        {"select data_abate - data_abate dias, to_char(data_abate) texto, decode(id, 1, data_abate) dec from "
         "tarvo_pec.lote",
         {"DIAS", "TEXTO", "DEC"},
         {N, T, D}},
        {"select (select max(data_abate) from tarvo_pec.lote) ultima from dual", {"ULTIMA"}, {D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            const Result r = run(QString::fromUtf8(c.sql));
            // The sizes must agree before the loop indexes both lists. A mismatch ends the whole
            // test, not just this case.
            ASSERT_EQ(r.columnCount(), c.names.size());
            for (int i = 0; i < r.columnCount(); ++i) {
                EXPECT_EQ(r.columns[i].name, c.names[i]);
                // The cast to int makes a mismatch print as two plain numbers.
                EXPECT_EQ(int(r.columns[i].type), int(c.types[i])) << qPrintable(c.names[i]);
            }
        } catch (const platform::Exception& e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
}

// ROWNUM counts rows as they are found, before the sort: two rows of 5, 7, 1 are 5 and 7,
// whichever way they are then ordered. FETCH FIRST counts after the sort and so gives 1 and 5, and
// with an offset of one just 5. To limit sorted rows by ROWNUM, the sort has to sit in a subquery,
// which gives lots 3 and 2.
TEST_F(OracleSemantics, RownumLimitsBeforeOrderByAndFetchFirstAfter)
{
    struct Case
    {
        const char* sql;
        // The expected first column in row order; despite the name it is QTD, a count or a sum in
        // nearly all cases.
        QVector<qint64> ids;
    };
    // ITEM has no index: rows come in the order they were inserted, QTD 5, 7, 1
    const Case cases[] = {
        {"select qtd from tarvo_pec.item where rownum <= 2 order by qtd", {5, 7}},
        {"select qtd from tarvo_pec.item where rownum < 3 order by qtd desc", {7, 5}},
        {"select qtd from tarvo_pec.item where 2 >= rownum and qtd > 0 order by id_lote desc, qtd", {5, 7}},
        {"select qtd from tarvo_pec.item where rownum = 1", {5}},
        {"select qtd from tarvo_pec.item order by qtd fetch first 2 rows only", {1, 5}},
        {"select qtd from tarvo_pec.item order by qtd offset 1 rows fetch next 1 rows only", {5}},
        {"select qtd, rownum from tarvo_pec.item where rownum <= 2 order by qtd desc", {7, 5}},
        {"select * from (select id from tarvo_pec.lote order by id desc) where rownum <= 2", {3, 2}},
        // the limit counts rows before they are aggregated or made distinct
        {"select count(*) from tarvo_pec.item where rownum <= 2", {2}},
        {"select sum(i.qtd) from tarvo_pec.item i where i.qtd > 1 and rownum <= 1", {5}},
        {"select count(*) from tarvo_pec.item where rownum <= 2 group by id_lote having count(*) > 0 order by 1", {2}},
        {"select distinct qtd from tarvo_pec.item where rownum <= 2 order by qtd desc", {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Result r = run(QString::fromUtf8(c.sql));
        // Only the first column is collected, so the case that also selects ROWNUM compares its
        // QTD values alone.
        QVector<qint64> ids;
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toLongLong();
        // Comparing whole vectors checks the number of rows, their values and their order at once.
        EXPECT_EQ(ids, c.ids);
    }
}

// SQLite by itself takes NULL as the smallest value and would put lot 1 first going up. Oracle
// takes it as the largest, so the engine has to turn the order round unless the query says NULLS
// FIRST or NULLS LAST.
TEST_F(OracleSemantics, NullsSortLastGoingUpAndFirstGoingDown)
{
    struct Case
    {
        const char* sql;
        // In the UNION ALL case the sort goes by position. Lots 2 and 3 come first by weight, then
        // 1 and 9 tie on NULL and the second key, the id, puts 1 before 9.
        QVector<qint64> ids;
    };
    // PESO: id 3 = 10.5, id 1 = NULL, id 2 = 7
    const Case cases[] = {
        {"select id from tarvo_pec.lote order by peso", {2, 3, 1}},
        {"select id from tarvo_pec.lote order by peso desc", {1, 3, 2}},
        {"select id from tarvo_pec.lote order by peso nulls first", {1, 2, 3}},
        {"select id from tarvo_pec.lote order by peso desc nulls last", {3, 2, 1}},
        {"select id, peso from tarvo_pec.lote union all select 9, null from dual order by 2, 1",
         {2, 3, 1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Result r = run(QString::fromUtf8(c.sql));
        QVector<qint64> ids;
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toLongLong();
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(OracleSemantics, BindsFollowOraclesRules)
{
    // The name is set in lower case and used in both cases below; names match whatever their case,
    // so the sum is 1 + 1 = 2.
    Binds b;
    b.set(QStringLiteral("id"), 1);
    // one name used twice has one value; a name the binds lack is NULL
    Result r = run(QStringLiteral("select :id + :ID, nvl(:ausente, 'nulo') from dual"), b);
    EXPECT_EQ(r.at(0, 0).toLongLong(), 2);
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("nulo"));

    // A null QString must arrive as NULL, in line with the rule that empty text is NULL.
    Binds empty;
    empty.set(QStringLiteral("t"), QString());
    EXPECT_EQ(run(QStringLiteral("select count(*) from dual where :t is null"), empty).at(0, 0).toLongLong(),
              1);

    // an integral double matches a text column as Oracle's number-to-text comparison does
    Binds code;
    // The column holds '10', so the bound 10.0 must compare as "10" and not as "10.0" to find lot
    // 3.
    code.set(QStringLiteral("c"), 10.0);
    EXPECT_EQ(
        run(QStringLiteral("select id from tarvo_pec.lote where codigo = :c"), code).at(0, 0).toLongLong(),
        3);

    // A date and time at midnight equals the stored date, which was written without a time.
    Binds when;
    when.set(QStringLiteral("d"), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(run(QStringLiteral("select id from tarvo_pec.lote where data_abate = :d"), when)
                  .at(0, 0)
                  .toLongLong(),
              3);
    // Arithmetic on a bound date gives a day count from 30 December 1899, not a date. Both sides
    // come to 45352, the number for 1 March 2024, the day after the bound 29 February.
    Binds day;
    day.set(QStringLiteral("d"), QDate(2024, 2, 29));
    EXPECT_EQ(
        run(QStringLiteral("select :d + 1 from dual"), day).at(0, 0).toDouble(),
        run(QStringLiteral("select date '2024-03-01' - date '1899-12-30' from dual")).at(0, 0).toDouble());

    // Selected by itself, the bind keeps its date type and comes back as the same QDateTime, with
    // the column marked as a date.
    const Result shown = run(QStringLiteral("select :d data, :d + 1 amanha from dual"), when);
    EXPECT_EQ(shown.at(0, 0), QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(int(shown.columns[0].type), int(ColumnType::Date));

    // Oracle SQL has no boolean column value, so true is passed on as the number 1.
    Binds flag;
    flag.set(QStringLiteral("f"), true);
    EXPECT_EQ(run(QStringLiteral("select :f from dual"), flag).at(0, 0).toLongLong(), 1);
}

TEST_F(OracleSemantics, DmlInOracleForm)
{
    // The alias may qualify the column being set. rowsAffected counts the two lots matched.
    EXPECT_EQ(run(QStringLiteral("update tarvo_pec.lote l set l.peso = l.peso * 2 where l.id in (2, 3)"))
                  .rowsAffected,
              2);
    // 10.5 and 7 doubled give 21 + 14 = 35; the NULL weight of lot 1 is left out of the sum.
    EXPECT_EQ(scalar(QStringLiteral("select sum(peso) from tarvo_pec.lote")).toDouble(), 35.0);
    // DELETE without FROM is valid in Oracle; it removes the one orphan item.
    EXPECT_EQ(run(QStringLiteral("delete tarvo_pec.item where id_lote = 9")).rowsAffected, 1);
    // One subquery row fills both columns. Read back as text, the weight 1 shows no decimals,
    // hence "Novo1".
    run(QStringLiteral("update tarvo_pec.lote set (nome, peso) = (select 'Novo', 1 from dual) where id = 1"));
    EXPECT_EQ(scalar(QStringLiteral("select nome || peso from tarvo_pec.lote where id = 1")).toString(),
              QStringLiteral("Novo1"));
    // Two items are left after the delete, and lots 2 and 3 add one each, which makes the four
    // counted next.
    run(QStringLiteral(
        "insert into tarvo_pec.item (id_lote, qtd) select id, 0 from tarvo_pec.lote where id > 1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_pec.item")).toLongLong(), 4);
    run(QStringLiteral("truncate table tarvo_pec.item"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_pec.item")).toLongLong(), 0);

    // The binds start empty: RETURNING INTO creates the entry DOBRO itself, and the value is read
    // from there after the call. For ID 40 it is 80.
    Binds b;
    run(QStringLiteral(
            "insert into tarvo_pec.lote (id, nome) values (40, 'ret') returning id * 2 into :dobro"),
        b);
    EXPECT_EQ(b.value(QStringLiteral("DOBRO")).toLongLong(), 80);
}

// The source has two rows. Lot 2 exists and gets a new name, lot 50 does not and is inserted, so
// one statement takes both branches.
TEST_F(OracleSemantics, MergeUpdatesMatchedRowsAndInsertsTheOthers)
{
    const QString merge = QStringLiteral("MERGE INTO TARVO_PEC.LOTE L USING (SELECT 2 ID, 'Novo B' NOME FROM "
                                         "DUAL UNION ALL SELECT 50, 'Cinquenta' FROM DUAL) S "
                                         "ON (L.ID = S.ID) WHEN MATCHED THEN UPDATE SET L.NOME = S.NOME "
                                         "WHEN NOT MATCHED THEN INSERT (ID, NOME) VALUES (S.ID, S.NOME)");
    run(merge);
    const Result r =
        run(QStringLiteral("select id, nome from tarvo_pec.lote where id in (2, 50) order by id"));
    // Stops here if a row is missing, since the lines below read both by index.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("Novo B"));
    EXPECT_EQ(r.at(1, 1).toString(), QStringLiteral("Cinquenta"));
    // Three lots plus the inserted one: the matched lot was updated in place and not added again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tarvo_pec.lote")).toLongLong(), 4);
}

TEST_F(OracleSemantics, StoredValuesKeepTheColumnsLimits)
{
    // NUMBER(15,2) leaves 15 - 2 = 13 digits before the decimal point, so 9999999999999.99 is the
    // largest value. Each column tests one limit: precision, length in characters, a fixed width
    // of two, and whole numbers.
    run(QStringLiteral("CREATE TABLE TARVO_PEC.VALOR (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2), "
                       "NOME VARCHAR2(40), SIGLA CHAR(2), QTD NUMBER(5))"));
    // The cases run in order on one table, and some updates need rows stored by earlier ones. ID
    // 10 can be used again and again because each insert with it is refused.
    struct Case
    {
        const char* sql;
        const char* check; // a query of the stored value when the statement is accepted
        // Read through the check query, so it shows what was stored and not what was sent. Left
        // empty where the statement must fail.
        QVariant expected;
        const char* error; // the message start when refused; the table is then unchanged
    };
    // Rounding comes before the limit check: 9999999999999.994 becomes .99 and fits, but .998
    // rounds up to 14 digits and is refused. Halves round away from zero, so -2.345 is stored as
    // -2.35 and 12.5 as 13. Text follows the session's format, '1.234,565' being 1234.565. Lengths
    // count characters, so 40 letters ç fit, and surplus trailing blanks are cut: 39 + 2 becomes
    // 40. In the copying insert only lot 6 is too long, with 35 + 6 = 41, yet no row goes in.
    const Case cases[] = {
        {"insert into tarvo_pec.valor (id, valor) values (1, 2.345)", "select valor from tarvo_pec.valor where id = 1",
         2.35, nullptr},
        {"insert into tarvo_pec.valor (id, valor) values (2, 10.005)",
         "select valor from tarvo_pec.valor where id = 2", 10.01, nullptr},
        {"insert into tarvo_pec.valor (id, valor) values (3, -2.345)",
         "select valor from tarvo_pec.valor where id = 3", -2.35, nullptr},
        {"update tarvo_pec.valor set valor = valor / 3 where id = 2", "select valor from tarvo_pec.valor where id = 2",
         3.34, nullptr},
        {"insert into tarvo_pec.valor (id, valor) select 4, '1.234,565' from dual",
         "select valor from tarvo_pec.valor where id = 4", 1234.57, nullptr},
        {"merge into tarvo_pec.valor v using (select 1 id from dual) s on (v.id = s.id) "
         "when matched then update set v.valor = 0.005",
         "select valor from tarvo_pec.valor where id = 1", 0.01, nullptr},
        {"insert into tarvo_pec.valor (id, qtd) values (5, 12.5)", "select qtd from tarvo_pec.valor where id = 5", 13,
         nullptr},
        {"insert into tarvo_pec.valor (id, nome) values (6, rpad('ç', 40, 'ç'))",
         "select length(nome) from tarvo_pec.valor where id = 6", 40, nullptr},
        {"update tarvo_pec.valor set (valor, sigla) = (select 9999999999999.994, 'AB' from dual) where id = 6",
         "select valor || sigla from tarvo_pec.valor where id = 6", QStringLiteral("9999999999999,99AB"), nullptr},
        {"update tarvo_pec.valor set nome = rpad('y', 39) || '  ', sigla = 'AB ' where id = 1",
         "select length(nome) || sigla || '|' from tarvo_pec.valor where id = 1", QStringLiteral("40AB|"), nullptr},
        {"insert into tarvo_pec.valor (id, valor) values (10, 10000000000000)", nullptr, {}, "ORA-01438"},
        {"insert into tarvo_pec.valor (id, valor) values (10, 9999999999999.998)", nullptr, {}, "ORA-01438"},
        {"insert into tarvo_pec.valor (id, nome) values (10, rpad('x', 41, 'x'))", nullptr, {},
         "ORA-12899: value too large for column \"TARVO_PEC\".\"VALOR\".\"NOME\" (actual: 41, maximum: 40)"},
        {"update tarvo_pec.valor set sigla = 'ABC' where id = 1", nullptr, {}, "ORA-12899"},
        {"insert into tarvo_pec.valor (id, valor) values (10, 'abc')", nullptr, {}, "ORA-01722"},
        // one row out of limits refuses the whole statement
        {"update tarvo_pec.valor set valor = valor * 10000000000", nullptr, {}, "ORA-01438"},
        {"insert into tarvo_pec.valor (id, nome) select 20 + id, rpad('x', 35 + id, 'x') from tarvo_pec.valor",
         nullptr, {}, "ORA-12899"},
        {"merge into tarvo_pec.valor v using (select 1 id from dual union all select 30 from dual) s "
         "on (v.id = s.id) when matched then update set v.valor = 1 "
         "when not matched then insert (id, nome) values (s.id, rpad('x', 50, 'x'))",
         nullptr, {}, "ORA-12899"},
    };
    // A compact picture of the table: row count and the sums of three columns. A statement that
    // was half applied before its error would change at least one of them.
    const QString state = QStringLiteral(
        "select count(*) || '/' || sum(valor) || '/' || sum(length(nome)) || '/' || sum(qtd) from tarvo_pec.valor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Taken anew for each case, because the accepted statements change the table.
        const QVariant before = scalar(state);
        try {
            run(QString::fromUtf8(c.sql));
            // The check query is run only where acceptance was expected; refused cases have none.
            if (c.error) {
                ADD_FAILURE() << "accepted";
            } else {
                const QVariant v = scalar(QString::fromUtf8(c.check));
                EXPECT_TRUE(sameValue(v, c.expected)) << qPrintable(show(v)) << " <> " << qPrintable(show(c.expected));
            }
        } catch (const platform::DatabaseError& e) {
            if (!c.error)
                ADD_FAILURE() << qPrintable(e.message()) << "\n"
                              << qPrintable(engine->translate(QString::fromUtf8(c.sql)));
            else
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.error))) << qPrintable(e.message());
            // A refused statement must leave nothing behind, even when some of its rows were
            // within the limits.
            EXPECT_EQ(scalar(state), before);
        }
    }
}

// A condition marked (+) belongs to the join, an unmarked one filters afterwards. With i.qtd(+) =
// 7, lots 2 and 3 therefore stay with an empty quantity, while l.nome <> 'Bravo' removes lot 2
// from the result. A constant compared with a marked column, as in 5 < i.qtd(+), also counts as
// part of the join.
TEST_F(OracleSemantics, OldStyleOuterJoinsBecomeLeftJoins)
{
    // Two outer joins may be chained. With l2.id(+) = i.qtd - 4, quantity 5 leads to lot 1, alpha,
    // and 7 to lot 3, Charlie; lots without items have no quantity and so get no second name
    // either.
    struct Case
    {
        // The star case lists ITEM first although the join has to start from LOTE: columns keep
        // the order of the FROM list, so the row begins with ITEM's two empty cells.
        const char* sql;
        const char* rows; // cells joined by ':', rows by ' '
    };
    // LOTE 1 alpha, 2 Bravo (PESO 7), 3 Charlie; ITEM (1, 5), (1, 7), (9, 1)
    const Case cases[] = {
        {"select l.id, i.qtd from tarvo_pec.lote l, tarvo_pec.item i where i.id_lote(+) = l.id order by 1, 2",
         "1:5 1:7 2: 3:"},
        {"select l.id, i.qtd from tarvo_pec.lote l, tarvo_pec.item i where l.id = i.id_lote(+) and i.qtd(+) = 7 "
         "order by 1",
         "1:7 2: 3:"},
        {"select l.id, i.qtd from tarvo_pec.item i, tarvo_pec.lote l where l.id = i.id_lote(+) and 5 < i.qtd(+) "
         "order by 1",
         "1:7 2: 3:"},
        {"select l.id, i.qtd from tarvo_pec.lote l, tarvo_pec.item i where l.id = i.id_lote(+) "
         "and l.nome <> 'Bravo' order by 1, 2",
         "1:5 1:7 3:"},
        {"select l.id, qtd from tarvo_pec.lote l, tarvo_pec.item where id_lote(+) = l.id and l.id > 1 order by 1",
         "2: 3:"},
        {"select * from tarvo_pec.item i, tarvo_pec.lote l where i.id_lote(+) = l.id and l.id = 2", "::2:Bravo:7::"},
        {"select l.id, i.qtd, l2.nome from tarvo_pec.lote l, tarvo_pec.item i, tarvo_pec.lote l2 "
         "where i.id_lote(+) = l.id and l2.id(+) = i.qtd - 4 order by 1, 2",
         "1:5:alpha 1:7:Charlie 2:: 3::"},
        {"select count(*) from tarvo_pec.lote l where exists (select 1 from tarvo_pec.item i, tarvo_pec.lote x "
         "where i.id_lote = l.id and x.id(+) = i.qtd)",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            const Result r = run(QString::fromUtf8(c.sql));
            QStringList rows;
            // Turns the result into one line of text. A NULL cell becomes empty, so "2:" is lot 2
            // without an item, and a missing or extra row shows in the same comparison.
            for (int i = 0; i < r.rowCount(); ++i) {
                QStringList cells;
                for (int j = 0; j < r.columnCount(); ++j)
                    cells << r.at(i, j).toString();
                rows << cells.join(QLatin1Char(':'));
            }
            EXPECT_EQ(rows.join(QLatin1Char(' ')), QString::fromUtf8(c.rows));
        } catch (const platform::Exception& e) {
            ADD_FAILURE() << qPrintable(e.message()) << "\n"
                          << qPrintable(engine->translate(QString::fromUtf8(c.sql)));
        }
    }
}
