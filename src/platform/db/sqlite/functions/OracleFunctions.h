#pragma once
// Oracle's built-in functions as SQLite application-defined functions (ORA_ prefix).
// Dates are REAL days since 1899-12-30 00:00; the fraction is the time of day.
#include <QDateTime>
#include <QString>
#include <functional>

struct sqlite3;

namespace db::sqlite::functions {

// The session's NLS_NUMERIC_CHARACTERS: the decimal character, then the group character.
struct NumericCharacters
{
    QChar decimal = u',';
    QChar group = u'.';
};

// Registers every ORA_ function (and the ORA_LISTAGG aggregate) on the connection.
// Besides ORA_<NAME> for the names isOracleFunction accepts, the translator may emit:
//   ORA_CONCAT(a, b, ...)      for a || b || ...  (NULL operands ignored)
//   ORA_DIV(a, b)              for a / b          (real division, error on zero)
//   ORA_TRIM_EX(mode, ch, s)   for TRIM(LEADING|TRAILING|BOTH ch FROM s), mode 'L', 'T', 'B'
//   ORA_EXTRACT(part, d)       for EXTRACT(part FROM d), part as text ('YEAR', 'MONTH', ...)
//   ORA_TO_CHAR_DATE(d)        for TO_CHAR(d) when d is known to be a date ("DD/MM/YYYY")
//   ORA_DATE_RANGE(d)          for date + n and date - n (ORA-01841 outside Oracle's calendar)
//   ORA_SYSDATE(), ORA_SYSTIMESTAMP()
//   ORA_ROUND15(x)             a value exact to 15 significant digits, as NUMBER arithmetic gives
//   ORA_LISTAGG(value, separator [, orderkey ...])  aggregate, ordered by the keys ascending
//   ORA_LISTAGG_EX(value, separator, directions, orderkey ...)  directions: 'A'/'D' per key
// TO_CHAR, TO_DATE and TO_NUMBER also take Oracle's third NLS argument
// ('NLS_NUMERIC_CHARACTERS = '',.''', 'NLS_DATE_LANGUAGE = AMERICAN'). Without it they, implicit
// number-to-text conversions and numbers read from text follow `session`, which must outlive
// the connection. Errors are raised with Oracle's text ("ORA-01476: divisor is equal to zero").
void registerAll(sqlite3* db, const NumericCharacters* session);

// True when the Oracle function NAME (upper case) has an ORA_NAME implementation.
bool isOracleFunction(const QString& upperName);

// Calendar arithmetic without time zones; fromDays rounds to the nearest second.
// An invalid QDateTime gives NaN (binds as NULL); a non-finite day count gives an invalid one.
double toDays(const QDateTime& dateTime);
QDateTime fromDays(double days);

// Rounds to 15 significant digits, as Oracle's NUMBER keeps arithmetic results.
double round15(double value);

// TO_CHAR(number) without a format: ".5", "-.5", "3", "1.5E+20" with a point as `decimal`.
QString numberToText(double value, QChar decimal = u'.');

// TO_CHAR(number, format) with the Brazilian separators (G = ".", D = ",").
QString formatNumber(double value, const QString& format);

// TO_NUMBER(text [, format]); false when the text is not a number.
bool textToNumber(const QString& text, const QString& format, double* value);
// TO_NUMBER(text) in a session with these characters.
bool textToNumber(const QString& text, const NumericCharacters& session, double* value);

// ROUND and TRUNC of a number to `decimals` places (may be negative), decimal-correct.
double roundNumber(double value, int decimals);
double truncNumber(double value, int decimals);

// TO_CHAR(date, format); Portuguese month and day names.
QString dateToText(double days, const QString& format);

// TO_DATE(text, format); on failure returns false and, when asked, the Oracle error text.
bool textToDate(const QString& text, const QString& format, double* days, QString* error = nullptr);

// The clock behind SYSDATE and SYSTIMESTAMP (local time, to the second).
QDateTime currentDateTime();
// A session time zone as written in ALTER SESSION SET TIME_ZONE ("-3:00", "+05:30") in the form
// SESSIONTIMEZONE reads it ("-03:00"); 0, or the ORA number with its text in `error`.
int parseTimeZoneOffset(const QString& text, QString* offset, QString* error);
// SESSIONTIMEZONE: the offset the session set, else the clock's own at this moment.
QString sessionTimeZone(const QString& offset);
// Replaces that clock; an empty function restores the real one.
void setClockForTests(std::function<QDateTime()> clock);

}  // namespace db::sqlite::functions
