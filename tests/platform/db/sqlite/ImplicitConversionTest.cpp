// Oracle's implicit conversions, two-digit years, negative scales, the session's decimal
// characters and blank-padded CHAR: each case with the answer Oracle gives beside it.
#include "EngineFixture.h"

#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QDateTime>

using db::sqlite::Binds;

namespace {

// One statement with its expected outcome. With error left empty the statement has to give the
// value in oracle; with error filled it has to raise a message that starts with that text, and
// oracle, written {} there, is not looked at.
struct Case
{
    const char* sql;
    QVariant oracle;        // Oracle's answer when it answers
    const char* error = ""; // the start of Oracle's error when it refuses
};

// Midnight of that day as a QDateTime, because an Oracle DATE always carries a time. The year is
// taken literally: day(7, 3, 5) is in the year 7, not 2007.
QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

} // namespace

class ImplicitConversion : public EngineTest
{
protected:
    // The two rows are chosen so that a comparison as numbers and one as texts give different
    // answers.
    void SetUp() override
    {
        EngineTest::SetUp();
        run(QStringLiteral("CREATE TABLE TARVO_FIS.CADASTRO (ID NUMBER(10) PRIMARY KEY, CNPJ VARCHAR2(14), "
                           "CODIGO VARCHAR2(10), NOME VARCHAR2(30), VALOR NUMBER(15,2))"));
        // '0100' is the number 100 and fourteen zeros are the number 0, yet neither equals the
        // text '100' or '0'. A condition such as codigo = 100 finds this row only when the column
        // is converted.
        run(QStringLiteral("INSERT INTO TARVO_FIS.CADASTRO VALUES (1, '00000000000000', '0100', 'um', 2.5)"));
        // '20' lies below 99 and outside 50 to 150, so this row must drop out of codigo > 99 and
        // be the one that NOT BETWEEN counts.
        run(QStringLiteral("INSERT INTO TARVO_FIS.CADASTRO VALUES (2, '12345678000199', '20', 'dois', 10)"));
    }

    // Runs the statements in table order on the fixture's engine, so an insert or update in one
    // row is visible to the rows after it. A mismatch is reported without stopping, and the
    // remaining rows still run.
    void check(const Case* begin, const Case* end)
    {
        for (const Case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->sql);
            const QString sql = QString::fromUtf8(c->sql);
            try {
                const QVariant v = scalar(sql);
                // The first character decides: an empty text starts with the terminating zero and
                // means that an answer is expected. A row must therefore not hold a null pointer
                // in error.
                if (*c->error)
                    ADD_FAILURE() << "answered " << qPrintable(show(v)) << " where Oracle raises " << c->error;
                else
                    EXPECT_TRUE(sameValue(v, c->oracle))
                        << qPrintable(show(v)) << " <> " << qPrintable(show(c->oracle)) << "\n"
                        << qPrintable(engine->translate(sql));
            } catch (const platform::DatabaseError& e) {
                // The test of *c->error cannot be dropped. An empty prefix matches whatever the
                // message is, so without it an unexpected error would pass for a row that should
                // have answered.
                EXPECT_TRUE(*c->error && e.message().startsWith(QLatin1String(c->error))) << qPrintable(e.message());
            }
        }
    }
    // Takes the length from the array's type, so a table can grow without a count to keep in step.
    // The two pointers passed on select the other overload.
    template <size_t N>
    void check(const Case (&cases)[N])
    {
        check(cases, cases + N);
    }
};

// When one side is a number it is the text that gets converted, never the number. Leading zeros
// and outer blanks then stop mattering, and a text that is no number raises ORA-01722 where a
// plain comparison would just not match.
TEST_F(ImplicitConversion, ATextComparedWithANumberReadsAsANumber)
{
    // DECODE shows the direction of the conversion. In decode('007', 7, ...) the first search
    // value is a number, so '007' becomes 7 and matches. In decode(7, '007', ...) it is a text, so
    // 7 becomes '7', which differs from '007' and falls to the default.
    const Case cases[] = {
        {"select count(*) from dual where '007' = 7", 1},
        {"select count(*) from dual where 7 = '007'", 1},
        {"select count(*) from dual where '10' > 9", 1}, // as texts '10' < '9'
        {"select count(*) from dual where ' 7 ' = 7", 1},
        {"select count(*) from dual where '1,5' = 1.5", 1},
        {"select id from tarvo_fis.cadastro where codigo = 100", 1},
        {"select id from tarvo_fis.cadastro where cnpj = 0", 1},
        {"select count(*) from tarvo_fis.cadastro where cnpj <> 0", 1},
        {"select count(*) from tarvo_fis.cadastro where codigo > 99", 1},
        {"select count(*) from tarvo_fis.cadastro where valor = '2,5'", 1},
        {"select count(*) from tarvo_fis.cadastro where codigo = '100'", 0}, // two texts: no conversion
        {"select count(*) from dual where 'abc' = 1", {}, "ORA-01722"},
        {"select count(*) from tarvo_fis.cadastro where nome = 1", {}, "ORA-01722"},
        {"select count(*) from dual where '1.5' = 1.5", {}, "ORA-01722"}, // the session's decimal is ','
        // IN and BETWEEN
        {"select count(*) from dual where '007' in (7, 8)", 1},
        {"select id from tarvo_fis.cadastro where codigo in (100, 200)", 1},
        {"select id from tarvo_fis.cadastro where 100 in (codigo, 5)", 1},
        {"select id from tarvo_fis.cadastro where codigo between 50 and 150", 1},
        {"select count(*) from tarvo_fis.cadastro where codigo not between 50 and 150", 1},
        {"select count(*) from tarvo_fis.cadastro where nome in (1, 2)", {}, "ORA-01722"},
        // searched CASE compares as any condition; a simple CASE converts nothing
        {"select case when codigo = 100 then 'sim' else 'nao' end from tarvo_fis.cadastro where id = 1",
         QStringLiteral("sim")},
        {"select case codigo when '0100' then 'sim' end from tarvo_fis.cadastro where id = 1", QStringLiteral("sim")},
        {"select case codigo when 100 then 'sim' end from tarvo_fis.cadastro", {}, "ORA-00932"},
        {"select case 7 when '7' then 'sim' end from dual", {}, "ORA-00932"},
        // DECODE converts to the kind of its first search value
        {"select decode('007', 7, 'sim', 'nao') from dual", QStringLiteral("sim")},
        {"select decode(7, '007', 'sim', 'nao') from dual", QStringLiteral("nao")},
        {"select decode(7, '7', 'sim', 'nao') from dual", QStringLiteral("sim")},
        {"select decode(codigo, 100, 'sim', 'nao') from tarvo_fis.cadastro where id = 1", QStringLiteral("sim")},
        {"select decode(cnpj, 0, 'zeros', 'outro') from tarvo_fis.cadastro where id = 1", QStringLiteral("zeros")},
        {"select decode('abc', 7, 'sim', 'nao') from dual", {}, "ORA-01722"},
        {"select decode(null, null, 'nulo', 'outro') from dual", QStringLiteral("nulo")},
    };
    check(cases);
}

// The bind carries the text '10' while VALOR is a NUMBER. Only row 2 holds 10, so its ID is the
// one expected.
TEST_F(ImplicitConversion, ATextBoundAgainstANumberColumnReadsAsANumber)
{
    Binds binds;
    binds.set(QStringLiteral("valor"), QStringLiteral("10"));
    const auto r = run(QStringLiteral("select id from tarvo_fis.cadastro where valor = :valor"), binds);
    // Fatal on purpose: the next line reads row 0, which has to exist.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toInt(), 2);
}

TEST_F(ImplicitConversion, TwoDigitYearsFollowTheirElement)
{
    // Missing year digits come from the current date, so the clock is fixed in 2026 to keep the
    // answers stable. '95' under YY becomes 2095, '7' under Y becomes 2027 and '995' under YYY
    // becomes 2995.
    db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
    // Under RR, with the clock in the first half of a century, 00 to 49 stay in it and 50 to 99 go
    // to the one before: 49 gives 2049 and 50 gives 1950. A year written with four digits is kept
    // as it is, even under YY or RR.
    const Case cases[] = {
        {"select to_date('05/03/07', 'DD/MM/YY') from dual", day(2007, 3, 5)},
        {"select to_date('05/03/95', 'DD/MM/YY') from dual", day(2095, 3, 5)}, // YY: the current century
        {"select to_date('05/03/95', 'DD/MM/RR') from dual", day(1995, 3, 5)}, // RR: the 50-year window
        {"select to_date('05/03/07', 'DD/MM/RR') from dual", day(2007, 3, 5)},
        {"select to_date('05/03/49', 'DD/MM/RR') from dual", day(2049, 3, 5)},
        {"select to_date('05/03/50', 'DD/MM/RR') from dual", day(1950, 3, 5)},
        {"select to_date('05/03/07', 'DD/MM/YYYY') from dual", day(7, 3, 5)}, // year 0007 as written
        {"select to_date('05/03/2007', 'DD/MM/YY') from dual", day(2007, 3, 5)},
        {"select to_date('05/03/1995', 'DD/MM/RR') from dual", day(1995, 3, 5)},
        {"select to_date('05/03/7', 'DD/MM/Y') from dual", day(2027, 3, 5)},
        {"select to_date('05/03/995', 'DD/MM/YYY') from dual", day(2995, 3, 5)},
        {"select to_char(to_date('050307', 'DDMMYY'), 'DD/MM/YYYY') from dual", QStringLiteral("05/03/2007")},
        {"select to_char(to_date('05/03/07', 'DD/MM/YYYY'), 'YYYY') from dual", QStringLiteral("0007")},
    };
    check(cases);
    // An empty function brings the real clock back. The override belongs to no engine, so if left
    // in place it would also fix the date for tests that run later in the same process.
    db::sqlite::functions::setClockForTests({});
}

// A scale of -2 rounds to hundreds and one of -3 to thousands, with halves going away from zero:
// 12350 becomes 12400 and -2500 becomes -3000.
TEST_F(ImplicitConversion, ANegativeScaleRoundsToTensHundredsAndThousands)
{
    run(QStringLiteral("CREATE TABLE TARVO_FIS.ARREDONDA (ID NUMBER(3), CENTENAS NUMBER(5,-2), MILHARES NUMBER(*,-3))"));
    // The order of the rows matters, as each select reads what the insert or update before it
    // stored. Rounding comes before the range check: 9999949 rounds to 9999900, whose seven digits
    // fit, while 9999950 rounds to 10000000, which has eight and is refused.
    const Case cases[] = {
        {"insert into tarvo_fis.arredonda values (1, 12345, 1499)", {}},
        {"select centenas from tarvo_fis.arredonda where id = 1", 12300},
        {"select milhares from tarvo_fis.arredonda where id = 1", 1000},
        {"update tarvo_fis.arredonda set centenas = 12350, milhares = -2500 where id = 1", {}},
        {"select centenas from tarvo_fis.arredonda where id = 1", 12400},
        {"select milhares from tarvo_fis.arredonda where id = 1", -3000},
        {"update tarvo_fis.arredonda set centenas = 49.9 where id = 1", {}},
        {"select centenas from tarvo_fis.arredonda where id = 1", 0},
        {"update tarvo_fis.arredonda set centenas = 9999949 where id = 1", {}},
        {"select centenas from tarvo_fis.arredonda where id = 1", 9999900}, // p - s = 7 digits
        {"update tarvo_fis.arredonda set centenas = 9999950 where id = 1", {}, "ORA-01438"},
    };
    check(cases);
    // A minus sign is accepted in a scale but not in a length, so reading negative scales must not
    // let VARCHAR2(-2) through.
    EXPECT_TRUE(errorOf([&] { run(QStringLiteral("CREATE TABLE TARVO_FIS.ERRADA (V VARCHAR2(-2))")); })
                    .startsWith(QLatin1String("ORA-00910")));
}

// The setting reaches every place where a number meets a text: TO_CHAR, TO_NUMBER, concatenation,
// comparison and arguments such as the text given to ROUND. In a picture D and G follow it, while
// a point written there stays a point.
TEST_F(ImplicitConversion, OneSettingGivesTheDecimalCharacters)
{
    // a session opens as the module's, with a decimal comma and a point between thousands
    const Case brazilian[] = {
        {"select to_char(1234.5, 'FM9G999D00') from dual", QStringLiteral("1.234,50")},
        {"select to_char(0.5) from dual", QStringLiteral(",5")},
        {"select to_char(-1234.25) from dual", QStringLiteral("-1234,25")},
        {"select to_char(12) from dual", QStringLiteral("12")},
        {"select 'n' || 2.5 from dual", QStringLiteral("n2,5")},
        {"select valor || '' from tarvo_fis.cadastro where id = 1", QStringLiteral("2,5")},
        {"select to_number('1,5') from dual", 1.5},
        {"select to_number('-,25') from dual", -0.25},
        {"select to_number('1.5') from dual", {}, "ORA-01722"},
        {"select to_number('1.234,5') from dual", {}, "ORA-01722"},
        {"select to_number('1.234,5', '9G999D9') from dual", 1234.5},
        {"select to_number('1234.5', '9999.9') from dual", 1234.5}, // a point in the picture is a point
        {"select to_char(1234.5, 'FM9999.00') from dual", QStringLiteral("1234.50")},
        {"select round('2,345', 2) from dual", 2.35},
    };
    // Has to run before the ALTER SESSION below, since these answers rest on the setting a session
    // opens with. Without a picture a thousands separator is refused, so '1.234,5' needs '9G999D9'
    // to be read.
    check(brazilian);
    // The first character is the decimal one and the second separates thousands.
    run(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"));
    // The same inputs now answer the other way round: '1.5' reads as a number and '1,5' is
    // refused. The last row passes its own characters as a third argument, which win over the
    // session for that call.
    const Case american[] = {
        {"select to_char(1234.5, 'FM9G999D00') from dual", QStringLiteral("1,234.50")},
        {"select to_char(0.5) from dual", QStringLiteral(".5")},
        {"select 'n' || 2.5 from dual", QStringLiteral("n2.5")},
        {"select to_number('1.5') from dual", 1.5},
        {"select to_number('1,5') from dual", {}, "ORA-01722"},
        {"select count(*) from dual where '1.5' = 1.5", 1},
        {"select to_char(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual",
         QStringLiteral("1.234,50")},
    };
    check(american);
    // In turn: the same character twice, a digit, a minus sign, a single character, and a word
    // where a quoted text belongs.
    for (const char* wrong : {"'..'", "'1,'", "',-'", "','", "DEFAULT"}) {
        SCOPED_TRACE(wrong);
        EXPECT_TRUE(errorOf([&] {
                        run(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ") + QLatin1String(wrong));
                    }).startsWith(QLatin1String("ORA-12705")));
    }
    // A refused value leaves the earlier setting in force, so the point set before the loop still
    // shows.
    EXPECT_EQ(scalar(QStringLiteral("select to_char(0.5) from dual")).toString(), QStringLiteral(".5"));
    // a second session has its own setting
    db::sqlite::Engine other(databasePath());
    // This engine is opened after the ALTER SESSION and still answers with a comma, so the setting
    // lives in the engine and is not kept in the database.
    EXPECT_EQ(other.execute(QStringLiteral("select to_char(0.5) from dual")).at(0, 0).toString(), QStringLiteral(",5"));
}

TEST_F(ImplicitConversion, CharColumnsAreBlankPadded)
{
    run(QStringLiteral("CREATE TABLE TARVO_FIS.SIGLA (CODIGO CHAR(3) PRIMARY KEY, APELIDO VARCHAR2(5), NUMERO CHAR(4))"));
    // The number 7 goes into a CHAR(4) as its text, padded to four characters.
    run(QStringLiteral("INSERT INTO TARVO_FIS.SIGLA VALUES ('AB', 'AB', 7)"));
    // NUMERO stays null here, so numero = 7 can count only the other row.
    run(QStringLiteral("INSERT INTO TARVO_FIS.SIGLA (CODIGO, APELIDO) VALUES ('XYZ', 'XYZ')"));
    // Trailing blanks are ignored when both sides are CHAR columns or literals. A VARCHAR2 on
    // either side makes them count: 'AB ' in CODIGO differs from 'AB' in APELIDO, and only RTRIM
    // makes both rows match.
    const Case cases[] = {
        {"select codigo || '|' from tarvo_fis.sigla where apelido = 'AB'", QStringLiteral("AB |")},
        {"select length(codigo) from tarvo_fis.sigla where apelido = 'AB'", 3},
        {"select numero || '|' from tarvo_fis.sigla where apelido = 'AB'", QStringLiteral("7   |")},
        {"select count(*) from tarvo_fis.sigla where codigo = 'AB'", 1},
        {"select count(*) from tarvo_fis.sigla where codigo = 'AB '", 1},
        {"select count(*) from tarvo_fis.sigla where 'AB    ' = codigo", 1},
        {"select count(*) from tarvo_fis.sigla where codigo in ('AB', 'CD')", 1},
        {"select count(*) from tarvo_fis.sigla where codigo < 'AC'", 1},
        {"select count(*) from tarvo_fis.sigla where codigo = 'ABCD'", 0},
        // a VARCHAR2 compares without padding, with a literal as with a CHAR
        {"select count(*) from tarvo_fis.sigla where apelido = 'AB '", 0},
        {"select count(*) from tarvo_fis.sigla where codigo = apelido", 1}, // only 'XYZ' = 'XYZ'
        {"select count(*) from tarvo_fis.sigla where rtrim(codigo) = apelido", 2},
        // two literals are both CHAR
        {"select count(*) from dual where 'a ' = 'a'", 1},
        {"select count(*) from dual where 'a' || ' ' = 'a'", 0}, // a concatenation is a VARCHAR2
        {"select count(*) from tarvo_fis.sigla where numero = 7", 1}, // CHAR against a number: as numbers
    };
    check(cases);
    // 'AB' was stored as 'AB ', so this text is the same key and the primary key refuses it.
    EXPECT_TRUE(errorOf([&] { run(QStringLiteral("INSERT INTO TARVO_FIS.SIGLA (CODIGO) VALUES ('AB ')")); })
                    .startsWith(QLatin1String("ORA-00001")));
    // A fourth character that is not a blank is an error and is never cut off.
    EXPECT_TRUE(errorOf([&] { run(QStringLiteral("INSERT INTO TARVO_FIS.SIGLA (CODIGO) VALUES ('ABCD')")); })
                    .startsWith(QLatin1String("ORA-12899")));
    // Six characters for a CHAR(3), but the excess is only blanks, so it is trimmed to 'Q  ' and
    // no error is raised.
    run(QStringLiteral("UPDATE TARVO_FIS.SIGLA SET CODIGO = 'Q' || '     ' WHERE APELIDO = 'XYZ'"));
    EXPECT_EQ(scalar(QStringLiteral("select codigo || '|' from tarvo_fis.sigla where apelido = 'XYZ'")).toString(),
              QStringLiteral("Q  |"));
    // a bind is a VARCHAR2: it finds the key as stored, padded
    Binds binds;
    // The literal 'AB' finds this row, but a bind has to bring the padding itself.
    binds.set(QStringLiteral("codigo"), QStringLiteral("AB "));
    EXPECT_EQ(run(QStringLiteral("select apelido from tarvo_fis.sigla where codigo = :codigo"), binds).rowCount(), 1);
    // Without the blank the same query finds nothing, as the comparison with a bind is exact.
    binds.set(QStringLiteral("codigo"), QStringLiteral("AB"));
    EXPECT_EQ(run(QStringLiteral("select apelido from tarvo_fis.sigla where codigo = :codigo"), binds).rowCount(), 0);
}
