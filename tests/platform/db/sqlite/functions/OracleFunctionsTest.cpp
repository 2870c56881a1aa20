/*
 * Checks the SQL functions that give SQLite Oracle's behaviour for nulls, numbers, dates and
 * texts. Most tests register them on an in-memory connection, evaluate one expression through
 * SQLite and compare its printed form with the expected one, so argument passing and error
 * reporting are covered as well. Dates travel as day numbers with the time as a fraction. The
 * clock is shared by the whole process, so the fixture resets it after each test. The last test
 * calls the C++ functions directly, with no connection.
 */
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QTime>

using namespace db::sqlite::functions;

namespace {

// The expected text must match what eval() prints, character for character.
struct Case
{
    const char* expression;
    const char* expected;  // 'text', a number, NULL, or "error: <message>"
};

// A raw connection with the library registered; evaluates one expression as text.
class OracleFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal, so that no function is registered on a connection that did not open.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The functions are handed a pointer to m_session. As a member it outlives the connection,
        // which TearDown closes before the fixture is destroyed.
        registerAll(m_db, &m_session);
    }
    // Decimal character first, then the one between thousands. It has to be set, since the
    // library's own default is the other way round, as formatNumber shows in the last test.
    NumericCharacters m_session{u'.', u','}; // the texts below are written with a decimal point

    void TearDown() override
    {
        // Done here so that a test which stops at a fatal assertion does not leave its clock to
        // the next one.
        setClockForTests({});
        // SQLite refuses to close a connection that still has open statements, which is why eval()
        // finalizes its statement on every path that prepared one.
        sqlite3_close(m_db);
    }

    // Prints the first column in a form that depends on its storage class, so a text '22' and a
    // number 22 stay apart. That is what lets the DECODE cases check the type of a result and not
    // just its value.
    QString eval(const QString& expression)
    {
        // Only SELECT is put in front, so a query over a table has to come as a subquery in
        // parentheses.
        const QByteArray sql = ("SELECT " + expression).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // An expression that does not compile, for instance through an unknown function name, gets
        // a prefix of its own. It can then not be mistaken for an error raised by a function,
        // which appears when the statement is stepped.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return "prepare: " + QString::fromUtf8(sqlite3_errmsg(m_db));
        QString out;
        // A SELECT without FROM gives one row, so any other result means that a function reported
        // an error.
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL: out = "NULL"; break;
            case SQLITE_INTEGER: out = QString::number(sqlite3_column_int64(stmt, 0)); break;
            // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. They also
            // make 3.0 print as 3, so a case cannot tell an integer from a whole real.
            case SQLITE_FLOAT: out = QString::number(sqlite3_column_double(stmt, 0), 'g', 15); break;
            default:
                out = "'" + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "'";
            }
        } else {
            // The message is read before the statement is finalized, while it still describes the
            // failed step.
            out = "error: " + QString::fromUtf8(sqlite3_errmsg(m_db));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // Goes through all the cases even when one fails. Both sides are compared as std::string,
    // which the test library prints readably.
    void check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(eval(QString::fromUtf8(c.expression)).toStdString(), std::string(c.expected));
        }
    }

    // A failed ASSERT returns from this helper alone; the test that called it carries on.
    void exec(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }

    // Starts as null, which sqlite3_close accepts, so TearDown can run even if opening failed.
    sqlite3* m_db = nullptr;
};

// An empty text counts as NULL throughout: NVL('', 'b') gives 'b', and joining nothing but NULL
// and '' gives NULL. A NULL operand also comes before the check for zero, so NULL divided by 0 is
// NULL and no error.
TEST_F(OracleFunctions, NullsEmptyTextAndComparisons)
{
    // The first typed item sets the type of the result. DECODE(2, 1, 'one', 2, 22) gives the text
    // '22' because its first result is a text, and GREATEST(1, '10', 2) compares numbers while
    // GREATEST('1', '10', '2') compares texts and picks '2'. Joined numbers drop the zero before
    // the point, so 'x', 0.5, -0.5, 3.0 and 10 become x, .5, -.5, 3 and 10.
    check({
        {"ORA_CONCAT('a', NULL, 'b')", "'ab'"},
        {"ORA_CONCAT(NULL, '')", "NULL"},
        {"ORA_CONCAT('x', 0.5, -0.5, 3.0, 10)", "'x.5-.5310'"},
        {"ORA_DIV(1, 4)", "0.25"},
        {"ORA_DIV(7, 7)", "1"},
        {"ORA_DIV(NULL, 0)", "NULL"},
        {"ORA_DIV(1, 0)", "error: ORA-01476: divisor is equal to zero"},
        {"ORA_DIV('x', 2)", "error: ORA-01722: invalid number"},
        {"ORA_DIV(1, 3) * 3", "1"},
        {"ORA_DIV(0.3, 0.1)", "3"},
        {"ORA_NVL(NULL, 2)", "2"},
        {"ORA_NVL('', 'b')", "'b'"},
        {"ORA_NVL('a', 'b')", "'a'"},
        {"ORA_NVL2(NULL, 'y', 'n')", "'n'"},
        {"ORA_NVL2(0, 'y', 'n')", "'y'"},
        {"ORA_COALESCE('', NULL, 3)", "3"},
        {"ORA_NULLIF(1, 1.0)", "NULL"},
        {"ORA_NULLIF('a', 'b')", "'a'"},
        {"ORA_DECODE(NULL, NULL, 'null', 'other')", "'null'"},
        {"ORA_DECODE(2, 1, 'one', 2.0, 'two')", "'two'"},
        {"ORA_DECODE('A', 'a', 1, 'A', 2, 3)", "2"},
        {"ORA_DECODE('Z', 'a', 1, 'A', 2, 3)", "3"},
        {"ORA_DECODE('Z', 'a', 1)", "NULL"},
        {"ORA_DECODE(2, 1, 'one', 2, 22)", "'22'"},
        {"ORA_DECODE(2, 1, 0, 2, '22')", "22"},
        {"ORA_DECODE(2, 1, 0, 2, 'x')", "error: ORA-01722: invalid number"},
        {"ORA_DECODE(3, 1, NULL, 45366.5)", "45366.5"},
        {"ORA_GREATEST(1, 3, 2)", "3"},
        {"ORA_GREATEST(1, '10', 2)", "10"},
        {"ORA_GREATEST('1', '10', '2')", "'2'"},
        {"ORA_LEAST(5, NULL, 1)", "NULL"},
        {"ORA_LEAST(2.5, 1.5)", "1.5"},
    });
}

// Rounding has to follow the decimal digits and not the binary value behind them. The double
// nearest to 1.005 lies just below it and would round to 1, yet 1.01 is expected; 4.35 * 100 comes
// out just under 435 and would truncate to 434.
TEST_F(OracleFunctions, RoundAndTruncAreDecimalCorrect)
{
    // Halves go away from zero, so -2.5 gives -3. Negative places work to the left of the point:
    // 1250 at -2 gives 1300, and 5 at -3 gives 0. TRUNC cuts towards zero on both sides, so -1.999
    // gives -1.
    check({
        {"ORA_ROUND(1.005, 2)", "1.01"},
        {"ORA_ROUND(2.675, 2)", "2.68"},
        {"ORA_ROUND(-2.5)", "-3"},
        {"ORA_ROUND(2.5)", "3"},
        {"ORA_ROUND(0.1 + 0.2, 15)", "0.3"},
        {"ORA_ROUND(1234.5678, -2)", "1200"},
        {"ORA_ROUND(1250, -2)", "1300"},
        {"ORA_ROUND(999.96, 1)", "1000"},
        {"ORA_ROUND(0.00045, 4)", "0.0005"},
        {"ORA_ROUND(-0.4)", "0"},
        {"ORA_ROUND(5, -3)", "0"},
        {"ORA_ROUND(1.2345, '2')", "1.23"},
        {"ORA_ROUND(1.5, 2.9)", "1.5"},
        {"ORA_ROUND(NULL, 2)", "NULL"},
        {"ORA_ROUND(1.5, NULL)", "NULL"},
        {"ORA_TRUNC(1.999, 2)", "1.99"},
        {"ORA_TRUNC(-1.999)", "-1"},
        {"ORA_TRUNC(4.35 * 100)", "435"},
        {"ORA_TRUNC(1999, -2)", "1900"},
        {"ORA_TRUNC('12.7')", "12"},
        {"ORA_TRUNC('abc')", "error: ORA-01722: invalid number"},
        {"ORA_ROUND15(0.1 + 0.2)", "0.3"},
    });
}

// FLOOR and CEIL must ignore binary noise without swallowing real fractions. 0.1 * 3 * 10 is
// slightly above 3 as a double, and a bare ceiling would give 4; 1.0000001 still has to go up to
// 2.
TEST_F(OracleFunctions, ArithmeticFunctions)
{
    // MOD takes the sign of the dividend, so -11 and 4 give -3 while 11 and -4 give 3, and a
    // divisor of 0 returns the dividend. For 5.3 and 0.1 a binary remainder would be just under
    // 0.1 instead of 0. LOG takes the base first.
    check({
        {"ORA_ABS(-3)", "3"},
        {"ORA_ABS(-2.5)", "2.5"},
        {"ORA_SIGN(-0.1)", "-1"},
        {"ORA_SIGN(0)", "0"},
        {"ORA_MOD(11, 4)", "3"},
        {"ORA_MOD(-11, 4)", "-3"},
        {"ORA_MOD(11, -4)", "3"},
        {"ORA_MOD(11, 0)", "11"},
        {"ORA_MOD(5.3, 0.1)", "0"},
        {"ORA_MOD(7.5, 2)", "1.5"},
        {"ORA_MOD(NULL, 2)", "NULL"},
        {"ORA_FLOOR(-1.5)", "-2"},
        {"ORA_FLOOR(0.1 * 3 * 10)", "3"},
        {"ORA_CEIL(1.0000001)", "2"},
        {"ORA_CEIL(0.1 * 3 * 10)", "3"},
        {"ORA_POWER(2, 10)", "1024"},
        {"ORA_POWER(2, -1)", "0.5"},
        {"ORA_POWER(-8, 0.5)", "error: ORA-01428: argument '-8' is out of range"},
        {"ORA_SQRT(16)", "4"},
        {"ORA_SQRT(-1)", "error: ORA-01428: argument '-1' is out of range"},
        {"ORA_EXP(0)", "1"},
        {"ORA_LN(1)", "0"},
        {"ORA_LN(0)", "error: ORA-01428: argument '0' is out of range"},
        {"ORA_LOG(10, 1000)", "3"},
        {"ORA_LOG(2, 8)", "3"},
        {"ORA_BITAND(6, 3)", "2"},
    });
}

// A picture has a fixed width: its own characters plus one column for the sign. '999' makes four,
// so 0 is padded to '   0' and 12345, which does not fit, fills the four columns with #. FM
// removes the padding.
TEST_F(OracleFunctions, NumbersToTextAndBack)
{
    // Under FM a 9 after the point drops an unused digit and a 0 keeps it: 1 gives '1.' with 9.99
    // and '1.00' with 9.00. A text argument is converted to a number first, so '12,5' fails here,
    // where the comma separates thousands. '9X9' fails as a number picture and 'XX' as a date
    // picture, each with its own error.
    check({
        {"ORA_TO_CHAR(0.5)", "'.5'"},
        {"ORA_TO_CHAR(-0.5)", "'-.5'"},
        {"ORA_TO_CHAR(3.0)", "'3'"},
        {"ORA_TO_CHAR(0.1 + 0.2)", "'.3'"},
        {"ORA_TO_CHAR(1e20)", "'100000000000000000000'"},
        {"ORA_TO_CHAR(1.5e-7)", "'.00000015'"},
        {"ORA_TO_CHAR(1.5e45)", "'1.5E+45'"},
        {"ORA_TO_CHAR(123456789012.25)", "'123456789012.25'"},
        {"ORA_TO_CHAR('abc')", "'abc'"},
        {"ORA_TO_CHAR(1234567.891, 'FM999G999G990D00')", "'1,234,567.89'"},
        {"ORA_TO_CHAR(1234.5, '999G990D00')", "'   1,234.50'"},
        {"ORA_TO_CHAR(-1234.5, '999G990D00')", "'  -1,234.50'"},
        {"ORA_TO_CHAR(0.5, '999D99')", "'    .50'"},
        {"ORA_TO_CHAR(0.5, '990D99')", "'   0.50'"},
        {"ORA_TO_CHAR(0, '999')", "'   0'"},
        {"ORA_TO_CHAR(12.5, '999.99')", "'  12.50'"},
        {"ORA_TO_CHAR(1234.5, '9,999.99')", "' 1,234.50'"},
        {"ORA_TO_CHAR(12, '9,999')", "'    12'"},
        {"ORA_TO_CHAR(1.005, 'FM990D00')", "'1.01'"},
        {"ORA_TO_CHAR(-2.5, 'FM990')", "'-3'"},
        {"ORA_TO_CHAR(1.5, 'FM9.99')", "'1.5'"},
        {"ORA_TO_CHAR(1, 'FM9.99')", "'1.'"},
        {"ORA_TO_CHAR(1, 'FM9.00')", "'1.00'"},
        {"ORA_TO_CHAR(42, 'FM000000')", "'000042'"},
        {"ORA_TO_CHAR(42, '000000')", "' 000042'"},
        {"ORA_TO_CHAR(12345, '999')", "'####'"},
        {"ORA_TO_CHAR(12345, 'FM9G999D99')", "'#########'"},
        {"ORA_TO_CHAR(5, 'S999')", "'  +5'"},
        {"ORA_TO_CHAR(-5, '999MI')", "'  5-'"},
        {"ORA_TO_CHAR(-5, 'FM999MI')", "'5-'"},
        {"ORA_TO_CHAR(-5, '999PR')", "'  <5>'"},
        {"ORA_TO_CHAR(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", "'1,234.50'"},
        {"ORA_TO_CHAR(NULL, '999')", "NULL"},
        {"ORA_TO_CHAR(5, NULL)", "NULL"},
        {"ORA_TO_CHAR(5, '9X9')", "error: ORA-01481: invalid number format model"},
        {"ORA_TO_CHAR(5, 'XX')", "error: ORA-01821: date format not recognized"},
        {"ORA_TO_CHAR('12,5', '99D9')", "error: ORA-01722: invalid number"},
        {"ORA_TO_NUMBER('12.5')", "12.5"},
        {"ORA_TO_NUMBER(' -.5 ')", "-0.5"},
        {"ORA_TO_NUMBER('1e3')", "1000"},
        {"ORA_TO_NUMBER('0.1')", "0.1"},
        {"ORA_TO_NUMBER(7)", "7"},
        {"ORA_TO_NUMBER('')", "NULL"},
        {"ORA_TO_NUMBER('1,234.56', '9G999D99')", "1234.56"},
        {"ORA_TO_NUMBER('1,234.56', '9,999.99')", "1234.56"},
        {"ORA_TO_NUMBER('12-', '99MI')", "-12"},
        {"ORA_TO_NUMBER('12,5')", "error: ORA-01722: invalid number"},
        {"ORA_TO_NUMBER('1.2.3')", "error: ORA-01722: invalid number"},
        {"ORA_TO_NUMBER('abc')", "error: ORA-01722: invalid number"},
    });
}

// Day 0 is 30/12/1899 and noon adds .5, so 01/01/2024 12:00 is 45292.5. Names are padded to the
// longest of their kind, 13 characters for a Portuguese weekday and 9 for a month, and take their
// case from the picture. FM is a switch: the second one in 'FMDay, DD "de" FMMonth' turns padding
// back on, which is why Março ends in blanks.
TEST_F(OracleFunctions, DatesToTextAndBack)
{
    // Reading is more lenient than writing: another separator, none at all, a month name under MM
    // and MARCO without its cedilla are accepted. Text left over after the picture is refused.
    // TO_CHAR_DATE rounds to the second before it takes the day: 45352.99999999 is less than a
    // millisecond short of midnight and gives 02/03, while 45352.99 is over fourteen minutes short
    // and stays on 01/03.
    check({
        {"ORA_TO_CHAR(ORA_TO_DATE('05/03/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
         "'05/03/2024 14:07:09'"},
        {"ORA_TO_DATE('05/03/2024', 'DD/MM/YYYY')", "45356"},
        {"ORA_TO_DATE('30/12/1899')", "0"},
        {"ORA_TO_DATE('01/01/2024 12:00:00')", "45292.5"},
        {"ORA_TO_DATE('1/2/2024', 'DD/MM/YYYY')", "45323"},
        {"ORA_TO_DATE('01022024', 'DD/MM/YYYY')", "45323"},
        {"ORA_TO_CHAR(ORA_TO_DATE('2024-02-29', 'YYYY-MM-DD'), 'Day, DD \"de\" Month \"de\" YYYY')",
         "'Quinta-feira , 29 de Fevereiro de 2024'"},
        {"ORA_TO_CHAR(45352, 'FMDay, DD \"de\" FMMonth')", "'Sexta-feira, 1 de Março    '"},
        {"ORA_TO_CHAR(45352, 'FMMONTH/YYYY')", "'MARÇO/2024'"},
        {"ORA_TO_CHAR(45352, 'MONTH')", "'MARÇO    '"},
        {"ORA_TO_CHAR(45352, 'mon-yy')", "'mar-24'"},
        {"ORA_TO_CHAR(45352, 'DY D DDD Q WW IW J')", "'SEX 6 061 1 09 09 2460371'"},
        {"ORA_TO_CHAR(45352.75, 'HH:MI AM')", "'06:00 PM'"},
        {"ORA_TO_CHAR(45352.0, 'HH12 A.M.')", "'12 A.M.'"},
        {"ORA_TO_CHAR(45352.5, 'FMDD/MM/YYYY FMHH24:MI')", "'1/3/2024 12:00'"},
        {"ORA_TO_CHAR(45352, 'RRRR.YY.Y')", "'2024.24.4'"},
        {"ORA_TO_CHAR(45352, 'DD/MM/YYYY', 'NLS_DATE_LANGUAGE=AMERICAN')", "'01/03/2024'"},
        {"ORA_TO_CHAR(45352, 'Month', 'NLS_DATE_LANGUAGE=AMERICAN')", "'March    '"},
        {"ORA_TO_CHAR(45352.25, 'dd/MM/YYYY HH24:MI:ss')", "'01/03/2024 06:00:00'"},
        {"ORA_TO_CHAR(45352, 'DDMMYY') || ORA_TO_CHAR(45352, 'DDDY')", "'0103240614'"},
        {"ORA_TRIM(ORA_TO_CHAR(45352, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE'))", "'Março'"},
        {"ORA_TO_DATE('2024-03-15 10:20:30', 'YYYY-MM-DD HH24:MI:SS')", "45366.4309027778"},
        {"ORA_TO_DATE('15/03/2024', 'DD-MM-YYYY')", "45366"},
        {"ORA_TO_CHAR_DATE(45352.99)", "'01/03/2024'"},
        {"ORA_TO_CHAR_DATE(45352.99999999)", "'02/03/2024'"},
        {"ORA_TO_CHAR_DATE(NULL)", "NULL"},
        {"ORA_TO_DATE('15-mar-2024', 'DD-MON-YYYY')", "45366"},
        {"ORA_TO_DATE('15 MARCO 2024', 'DD MONTH YYYY')", "45366"},
        {"ORA_TO_DATE('15-Mar-2024', 'DD-MM-YYYY')", "45366"},
        {"ORA_TO_DATE('15-Março-2024', 'DD-MON-YYYY')", "45366"},
        {"ORA_TO_DATE('15/03/2024 02:30 PM', 'DD/MM/YYYY HH:MI AM')", "45366.6041666667"},
        {"ORA_TO_DATE('15/03/24', 'DD/MM/RR')", "45366"},
        {"ORA_TO_DATE('15/03/99', 'DD/MM/RR')", "36234"},
        {"ORA_TO_DATE('20240315', 'YYYYMMDD')", "45366"},
        {"ORA_TO_DATE(20240315, 'YYYYMMDD')", "45366"},
        {"ORA_TO_DATE(45366.75)", "45366"},
        {"ORA_TO_DATE('2460385', 'J')", "45366"},
        {"ORA_TO_DATE(NULL, 'DD/MM/YYYY')", "NULL"},
        {"ORA_TO_DATE('', 'DD/MM/YYYY')", "NULL"},
        {"ORA_TO_DATE('32/01/2024')", "error: ORA-01847: day of month must be between 1 and last day of month"},
        {"ORA_TO_DATE('30/02/2024')", "error: ORA-01839: date not valid for month specified"},
        {"ORA_TO_DATE('01/13/2024')", "error: ORA-01843: not a valid month"},
        {"ORA_TO_DATE('xx/01/2024')",
         "error: ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"ORA_TO_DATE('01/01/2024 25:00:00')", "error: ORA-01850: hour must be between 0 and 23"},
        {"ORA_TO_DATE('01/01/2024 10:60')", "error: ORA-01851: minutes must be between 0 and 59"},
        {"ORA_TO_DATE('01/01/2024', 'DD/MM/YY')", "45292"},
        {"ORA_TO_DATE('01/01/2024 10', 'DD/MM/YYYY')",
         "error: ORA-01830: date format picture ends before converting entire input string"},
        {"ORA_TO_DATE('01-xyz-2024', 'DD-MON-YYYY')", "error: ORA-01843: not a valid month"},
        {"ORA_TO_DATE('01/01/2024', 'DD/MM/YYYY ZZ')", "error: ORA-01821: date format not recognized"},
    });
}

TEST_F(OracleFunctions, DateUnitsAndMonthArithmetic)
{
    // 15/03/2024 18:40:50 is 45366 + 67250 / 86400 days.
    exec("CREATE TABLE t(d REAL)");
    // The date goes through a REAL column, so the functions work on a day number read back from a
    // table.
    exec("INSERT INTO t VALUES (ORA_TO_DATE('15/03/2024 18:40:50', 'DD/MM/YYYY HH24:MI:SS'))");
    // Wraps the expression in a scalar subquery that eval() can put behind SELECT, and formats the
    // result to the second. The cases then compare readable dates and not fractions of a day.
    auto at = [](const char* expression) {
        return QString("(SELECT ORA_TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS') FROM t)").arg(expression).toStdString();
    };
    // ROUND goes up from the middle of the unit: noon for a day, the 16th for a month, 1 July for
    // a year. So d, on the 15th, stays in March, d + 1 goes to April, and d + 108, which is 1
    // July, goes to 2025. ADD_MONTHS keeps the last day of a month last, so 29/02 plus one gives
    // 31/03. NEXT_DAY looks strictly later: from a Friday, 'sex' gives the Friday a week on.
    const Case cases[] = {
        {"ORA_TRUNC(d)", "'15/03/2024 00:00:00'"},
        {"ORA_TRUNC(d, 'DD')", "'15/03/2024 00:00:00'"},
        {"ORA_ROUND(d, 'DD')", "'16/03/2024 00:00:00'"},
        {"ORA_TRUNC(d, 'MM')", "'01/03/2024 00:00:00'"},
        {"ORA_ROUND(d, 'MONTH')", "'01/03/2024 00:00:00'"},
        {"ORA_ROUND(d + 1, 'MM')", "'01/04/2024 00:00:00'"},
        {"ORA_TRUNC(d, 'YYYY')", "'01/01/2024 00:00:00'"},
        {"ORA_ROUND(d, 'YEAR')", "'01/01/2024 00:00:00'"},
        {"ORA_ROUND(d + 108, 'YY')", "'01/01/2025 00:00:00'"},
        {"ORA_TRUNC(d, 'Q')", "'01/01/2024 00:00:00'"},
        {"ORA_TRUNC(d, 'HH24')", "'15/03/2024 18:00:00'"},
        {"ORA_ROUND(d, 'HH')", "'15/03/2024 19:00:00'"},
        {"ORA_TRUNC(d, 'MI')", "'15/03/2024 18:40:00'"},
        {"ORA_ROUND(d, 'MI')", "'15/03/2024 18:41:00'"},
        {"ORA_TRUNC(d, 'IW')", "'11/03/2024 00:00:00'"},
        {"ORA_TRUNC(d, 'D')", "'10/03/2024 00:00:00'"},
        {"ORA_ADD_MONTHS(d, 1)", "'15/04/2024 18:40:50'"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('31/01/2024'), 1)", "'29/02/2024 00:00:00'"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('31/01/2023'), 1)", "'28/02/2023 00:00:00'"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('29/02/2024'), 1)", "'31/03/2024 00:00:00'"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('30/04/2024'), -2)", "'29/02/2024 00:00:00'"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('15/01/2024'), -13)", "'15/12/2022 00:00:00'"},
        {"ORA_ADD_MONTHS(d, 1.9)", "'15/04/2024 18:40:50'"},
        {"ORA_LAST_DAY(d)", "'31/03/2024 18:40:50'"},
        {"ORA_LAST_DAY(ORA_TO_DATE('10/02/2023'))", "'28/02/2023 00:00:00'"},
        {"ORA_NEXT_DAY(d, 'SEGUNDA-FEIRA')", "'18/03/2024 18:40:50'"},
        {"ORA_NEXT_DAY(d, 'sex')", "'22/03/2024 18:40:50'"},
    };
    // Written out because check() takes plain character pointers, while the wrapped expression is
    // a string built on each turn. The trace shows the short form.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(QString::fromStdString(at(c.expression))).toStdString(), std::string(c.expected));
    }
    // MONTHS_BETWEEN is whole when the days of the month are equal, whatever the time, or when
    // both are month ends. Otherwise the difference in days counts in 31sts: 01/03 against 31/01
    // is 2 - 30/31, about 1.032, and half a day is 0.5/31, about 0.016.
    check({
        {"ORA_TRUNC(45366.5, 'XX')", "error: ORA-01821: date format not recognized"},
        {"ORA_ADD_MONTHS(ORA_TO_DATE('15/03/9999'), 12)",
         "error: ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"ORA_TO_CHAR(1e9, 'DD/MM/YYYY')",
         "error: ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"ORA_NEXT_DAY(45366, 'FUNDAY')", "error: ORA-01846: not a valid day of the week"},
        {"ORA_MONTHS_BETWEEN(ORA_TO_DATE('15/03/2024'), ORA_TO_DATE('15/01/2024'))", "2"},
        {"ORA_MONTHS_BETWEEN(ORA_TO_DATE('29/02/2024'), ORA_TO_DATE('31/01/2024'))", "1"},
        {"ORA_MONTHS_BETWEEN(ORA_TO_DATE('01/03/2024'), ORA_TO_DATE('31/01/2024'))", "1.03225806451613"},
        {"ORA_MONTHS_BETWEEN(ORA_TO_DATE('15/01/2024'), ORA_TO_DATE('15/03/2024 12:00:00'))", "-2"},
        {"ORA_MONTHS_BETWEEN(ORA_TO_DATE('16/01/2024'), ORA_TO_DATE('15/01/2024 12:00:00'))",
         "0.0161290322580645"},
        {"ORA_MONTHS_BETWEEN(NULL, 1)", "NULL"},
        {"ORA_EXTRACT('YEAR', 45366.7783564815)", "2024"},
        {"ORA_EXTRACT('month', 45366.7783564815)", "3"},
        {"ORA_EXTRACT('DAY', 45366.7783564815)", "15"},
        {"ORA_EXTRACT('HOUR', 45366.7783564815)", "18"},
        {"ORA_EXTRACT('MINUTE', 45366.7783564815)", "40"},
        {"ORA_EXTRACT('SECOND', 45366.7783564815)", "50"},
        {"ORA_EXTRACT('WEEK', 45366)", "error: ORA-30076: invalid extract field for extract source"},
    });
}

TEST_F(OracleFunctions, ClockCanBeSetByTests)
{
    // Serves both the clock functions and the parser, which takes missing fields and the RR
    // century from it. The 20th is chosen apart from day 1, so a parser that kept the current day
    // would show.
    setClockForTests([] { return QDateTime(QDate(2024, 7, 20), QTime(9, 30, 15)); });
    check({
        {"ORA_TO_CHAR(ORA_SYSDATE(), 'DD/MM/YYYY HH24:MI:SS')", "'20/07/2024 09:30:15'"},
        {"ORA_SYSTIMESTAMP() = ORA_SYSDATE()", "1"},
        // Missing picture fields take the current year and month, day 1 and midnight.
        {"ORA_TO_CHAR(ORA_TO_DATE('10:15', 'HH24:MI'), 'DD/MM/YYYY HH24:MI:SS')", "'01/07/2024 10:15:00'"},
        {"ORA_TO_CHAR(ORA_TO_DATE('05/03/49', 'DD/MM/RR'), 'YYYY')", "'2049'"},
        {"ORA_TO_CHAR(ORA_TO_DATE('05/03/50', 'DD/MM/RR'), 'YYYY')", "'1950'"},
    });
    // From here on the real clock is under test.
    setClockForTests({});
    // One second of slack is needed because currentDateTime() drops the milliseconds: read at
    // 10:00:00.900 it gives 10:00:00, earlier than a clock read just before it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime now = currentDateTime();
    EXPECT_GE(now, before);
    EXPECT_EQ(now.time().msec(), 0);
}

// Positions and lengths count characters, not UTF-8 bytes: 'ação' has length 4 although it takes
// six bytes. ASCII and CHR do work on the bytes, so 'ç', stored as C3 A7, is 195 * 256 + 167 =
// 50087. A result with no characters left is NULL, not an empty text.
TEST_F(OracleFunctions, TextFunctionsCountCharacters)
{
    // A negative start makes INSTR search leftwards from that place, yet the position returned
    // still counts from the left: in 'banana' from -2, the second 'a' is at 2. SUBSTR reads start
    // 0 as 1, but a start before the beginning, -8 on six characters, gives NULL. LPAD cuts a long
    // text on its right, leaving 'abc' from 'abcdef'. TRANSLATE deletes a character that has no
    // partner, here the hyphen.
    check({
        {"ORA_INSTR('banana', 'an')", "2"},
        {"ORA_INSTR('banana', 'an', 3)", "4"},
        {"ORA_INSTR('banana', 'an', 1, 2)", "4"},
        {"ORA_INSTR('banana', 'an', 1, 3)", "0"},
        {"ORA_INSTR('banana', 'a', -1)", "6"},
        {"ORA_INSTR('banana', 'a', -2, 2)", "2"},
        {"ORA_INSTR('banana', 'an', -3)", "4"},
        {"ORA_INSTR('banana', 'x')", "0"},
        {"ORA_INSTR('banana', NULL)", "NULL"},
        {"ORA_INSTR('banana', 'a', 1, 0)", "error: ORA-01428: argument '0' is out of range"},
        {"ORA_INSTR('ação', 'ão')", "3"},
        {"ORA_SUBSTR('abcdef', 0, 2)", "'ab'"},
        {"ORA_SUBSTR('abcdef', 3)", "'cdef'"},
        {"ORA_SUBSTR('abcdef', -2)", "'ef'"},
        {"ORA_SUBSTR('abcdef', -8)", "NULL"},
        {"ORA_SUBSTR('abcdef', 7)", "NULL"},
        {"ORA_SUBSTR('abcdef', 2, 0)", "NULL"},
        {"ORA_SUBSTR('abcdef', 2, 100)", "'bcdef'"},
        {"ORA_SUBSTR('ação', 2, 2)", "'çã'"},
        {"ORA_SUBSTR(12345, 2, 3)", "'234'"},
        {"ORA_LPAD('7', 3, '0')", "'007'"},
        {"ORA_LPAD('abcdef', 3)", "'abc'"},
        {"ORA_LPAD('x', 6, 'ab')", "'ababax'"},
        {"ORA_LPAD('x', 0)", "NULL"},
        {"ORA_LPAD(NULL, 3)", "NULL"},
        {"ORA_RPAD('ç', 3, '.')", "'ç..'"},
        {"ORA_RPAD('abc', 2)", "'ab'"},
        {"ORA_LTRIM('  a  ')", "'a  '"},
        {"ORA_LTRIM('xxyax', 'xy')", "'ax'"},
        {"ORA_RTRIM('  a  ')", "'  a'"},
        {"ORA_RTRIM('000', '0')", "NULL"},
        {"ORA_TRIM('  a b  ')", "'a b'"},
        {"ORA_TRIM('   ')", "NULL"},
        {"ORA_TRIM_EX('L', '0', '00100')", "'100'"},
        {"ORA_TRIM_EX('T', '0', '00100')", "'001'"},
        {"ORA_TRIM_EX('B', '0', '00100')", "'1'"},
        {"ORA_TRIM_EX('B', '00', '00100')", "error: ORA-30001: trim set should have only one character"},
        {"ORA_REPLACE('a.b.c', '.', ',')", "'a,b,c'"},
        {"ORA_REPLACE('a.b.c', '.')", "'abc'"},
        {"ORA_REPLACE('a.b.c', NULL, 'x')", "'a.b.c'"},
        {"ORA_REPLACE('..', '.')", "NULL"},
        {"ORA_TRANSLATE('ação 1-2', 'çã-', 'ca')", "'acao 12'"},
        {"ORA_TRANSLATE('abc', 'a', NULL)", "NULL"},
        {"ORA_UPPER('ação')", "'AÇÃO'"},
        {"ORA_LOWER('AÇÃO')", "'ação'"},
        {"ORA_INITCAP('joão DA silva-neto')", "'João Da Silva-Neto'"},
        {"ORA_LENGTH('ação')", "4"},
        {"ORA_LENGTH('')", "NULL"},
        {"ORA_LENGTH(2.50)", "3"},
        {"ORA_CHR(65) || ORA_CHR(13) = 'A' || char(13)", "1"},
        {"ORA_CHR(50087)", "'ç'"},
        {"ORA_ASCII('A')", "65"},
        {"ORA_ASCII('ç')", "50087"},
    });
}

TEST_F(OracleFunctions, ListaggOrdersByItsKeys)
{
    exec("CREATE TABLE lot(grp INTEGER, name TEXT, seq INTEGER)");
    // Inserted out of order, with one null name and one null key, so that neither insertion order
    // nor a missing value can give the right list by chance.
    exec("INSERT INTO lot VALUES (1, 'c', 3), (1, 'a', 1), (1, NULL, 0), (1, 'b', 2), (1, 'z', NULL),"
         " (2, NULL, 1), (3, 'só', 1)");
    // Null names are skipped together with their separator. A null key sorts last going up and
    // first going down, so z closes the first list and opens the one sorted with 'D'. A group with
    // no names gives NULL, as an empty set does. In the last case each group must start its own
    // list, and group 2 then vanishes because group_concat skips NULL.
    check({
        {"(SELECT ORA_LISTAGG(name, ', ', seq) FROM lot WHERE grp = 1)", "'a, b, c, z'"},
        {"(SELECT ORA_LISTAGG_EX(name, '/', 'D', seq) FROM lot WHERE grp = 1)", "'z/c/b/a'"},
        {"(SELECT ORA_LISTAGG(name, ';', name) FROM lot WHERE grp = 1)", "'a;b;c;z'"},
        {"(SELECT ORA_LISTAGG(name, NULL, seq) FROM lot WHERE grp = 1)", "'abcz'"},
        {"(SELECT ORA_LISTAGG(name, ',') FROM lot WHERE grp = 2)", "NULL"},
        {"(SELECT ORA_LISTAGG(name, ',') FROM lot WHERE grp = 9)", "NULL"},
        {"(SELECT ORA_LISTAGG(name, ',', seq) FROM lot WHERE grp = 3)", "'só'"},
        {"(SELECT group_concat(x, '|') FROM (SELECT ORA_LISTAGG(name, '+', seq) AS x FROM lot GROUP BY grp"
         " ORDER BY grp))",
         "'a+b+c+z|só'"},
    });
}

// Needs no fixture, since these functions take plain values and no connection.
TEST(OracleFunctionsApi, DaysConversionAndNumberText)
{
    const QDateTime t(QDate(2024, 3, 15), QTime(18, 40, 50));
    // The fraction 67250 / 86400 has no exact binary form, so an equal time comes back only
    // because fromDays rounds to the second.
    EXPECT_EQ(fromDays(toDays(t)), t);
    EXPECT_EQ(toDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // The fraction of a negative number also counts backwards: one day and six hours before
    // 30/12/1899 is 18:00 on the 28th, not 06:00 on the 29th.
    EXPECT_EQ(fromDays(-1.25), QDateTime(QDate(1899, 12, 28), QTime(18, 0)));
    // Rounding to the second may carry into the next day.
    EXPECT_EQ(fromDays(45366.99999999), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    EXPECT_EQ(round15(0.1 + 0.2), 0.3);
    EXPECT_EQ(numberToText(-1234.5), "-1234.5");
    // With no characters passed in, D is a comma and G a point, unlike in the fixture's session.
    EXPECT_EQ(formatNumber(1234.5, "FM9G990D00"), "1.234,50");
    EXPECT_EQ(dateToText(45366.5, "DD/MM/YYYY HH24:MI"), "15/03/2024 12:00");
    double days = 0;
    QString error;
    // The day number and the message come back through the pointers, and the return value tells
    // which of the two to read.
    EXPECT_TRUE(textToDate("15/03/2024 12:00:00", "DD/MM/YYYY HH24:MI:SS", &days, &error));
    EXPECT_EQ(days, 45366.5);
    EXPECT_FALSE(textToDate("15/15/2024", "DD/MM/YYYY", &days, &error));
    EXPECT_EQ(error, "ORA-01843: not a valid month");
    // Names are asked for without the ORA_ prefix.
    EXPECT_TRUE(isOracleFunction("NVL"));
    EXPECT_TRUE(isOracleFunction("TO_CHAR"));
    // ORA_DIV is registered all the same, but DIV is not a name known as an Oracle function.
    EXPECT_FALSE(isOracleFunction("DIV"));
    EXPECT_FALSE(isOracleFunction("COUNT"));
}

}  // namespace
