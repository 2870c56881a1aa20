// The SQLite side of the Oracle function library: argument conversion, NULL rules and
// registration. Oracle has no empty string, so '' reads as NULL and an empty result is NULL.
#include "OracleFunctions.h"

#include "Detail.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <climits>
#include <cmath>

namespace db::sqlite::functions {

namespace {

using detail::Nls;

// Only a TEXT value of zero bytes counts as empty here. A zero-length BLOB is not NULL by this
// test, so it goes on to the ordinary conversions.
bool isNull(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// Goes by the storage class, not the content: the text '12' is not a number here, though numberOf
// would convert it.
bool isNumber(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

// The session's NLS_NUMERIC_CHARACTERS, given to every function of the connection.
const NumericCharacters& sessionOf(sqlite3_context* ctx)
{
    // The pointer is the one define handed to sqlite3_create_function_v2. It is followed on each
    // call, so the NumericCharacters object has to live as long as the functions stay registered.
    return *static_cast<const NumericCharacters*>(sqlite3_user_data(ctx));
}

// Starts from a default Nls and replaces only the two separators; the other settings keep their
// defaults.
Nls sessionNls(sqlite3_context* ctx)
{
    const NumericCharacters& session = sessionOf(ctx);
    Nls nls;
    nls.decimal = session.decimal;
    nls.group = session.group;
    return nls;
}

// A value as text in canonical form (a point before decimals), for keys and pictures.
QString textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberToText(sqlite3_value_double(v));
    default: {
        // sqlite3_value_text comes first because it may convert the value to UTF-8;
        // sqlite3_value_bytes then gives the length of that converted text. BLOBs take this branch
        // too and are read as UTF-8.
        const char* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(data, sqlite3_value_bytes(v));
    }
    }
}

// SQLite copies the message, so the local byte array may go out of scope right after the call.
void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed
    // on return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Whole values come back as INTEGER so that SQLite prints and compares them as Oracle would.
// Arithmetic keeps the double's full precision, so 1 / 3 * 3 is still 1; whoever reads the
// value rounds it to 15 digits.
void resultNumber(sqlite3_context* ctx, double value)
{
    // Catches infinities from a division or a power as well as NaN, so none of them reaches a
    // query result.
    if (!std::isfinite(value)) {
        resultError(ctx, QStringLiteral("ORA-01426: numeric overflow"));
        return;
    }
    // The limit lies just under 2^53 (9007199254740992), so a whole double below it is exact and
    // fits the cast. 3.0 becomes INTEGER 3, 2.5 stays REAL, and larger whole values stay REAL too.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

// Hands the value on with its storage class unchanged, except that '' turns into a real NULL.
void resultValue(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNull(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, v);
}

QString invalidNumber() { return QStringLiteral("ORA-01722: invalid number"); }

// A value as Oracle turns it into text: a number with the session's decimal character.
QString textIn(sqlite3_context* ctx, sqlite3_value* v)
{
    // Only a REAL can hold a decimal character, so integers and texts go through textOf unchanged.
    // With a comma as the session's decimal, 1.5 gives "1,5".
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return numberToText(sqlite3_value_double(v), sessionOf(ctx).decimal);
    return textOf(v);
}

// When this returns false the error is already set on ctx, so callers just return and must not
// write another result. NULL has no case of its own: callers sort it out with isNull or anyNull
// first.
bool numberOf(sqlite3_context* ctx, sqlite3_value* v, double* out)
{
    switch (sqlite3_value_type(v)) {
    // A double holds 53 bits of mantissa, so integers beyond 2^53 may lose their last digits.
    // Callers that need them exact test for SQLITE_INTEGER before coming here.
    case SQLITE_INTEGER: *out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: *out = sqlite3_value_double(v); return true;
    default:
        if (detail::parseNumber(textOf(v), QString(), sessionNls(ctx), out))
            return true;
        resultError(ctx, invalidNumber());
        return false;
    }
}

// Oracle truncates fractional counts and positions.
bool integerOf(sqlite3_context* ctx, sqlite3_value* v, qint64* out)
{
    // An INTEGER is taken directly, because a trip through double would change large values.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        *out = sqlite3_value_int64(v);
        return true;
    }
    double d = 0;
    if (!numberOf(ctx, v, &d))
        return false;
    // Truncation goes toward zero, so 2.7 gives 2 and -2.7 gives -2. Values at or beyond 9.0e18
    // either way are pinned to the 64-bit limits, since casting a double outside the range of
    // qint64 is undefined.
    d = std::trunc(d);
    *out = d >= 9.0e18 ? LLONG_MAX : d <= -9.0e18 ? LLONG_MIN : qint64(d);
    return true;
}

// Days of 01/01/0001 and 31/12/9999: the years a DATE holds.
constexpr double kFirstDay = -693593, kLastDay = 2958465;

// Reads a date as a day number whose fraction is the time of day. As with numberOf, false means
// the error is already set, and NULL must have been handled before.
bool dateOf(sqlite3_context* ctx, sqlite3_value* v, double* days)
{
    if (!numberOf(ctx, v, days))
        return false;
    // The upper bound is the day after the last one, exclusive, so each time on 31/12/9999 passes:
    // 2958465.75 is accepted and 2958466 is not.
    if (*days >= kFirstDay && *days < kLastDay + 1)
        return true;
    resultError(ctx, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    return false;
}

// Applies the range of dateOf to computed dates. The result is REAL even for a whole day, unlike
// resultNumber, which would make it INTEGER. NaN fails both comparisons and ends in the error.
void resultDate(sqlite3_context* ctx, double days)
{
    if (days >= kFirstDay && days < kLastDay + 1)
        sqlite3_result_double(ctx, days);
    else
        resultError(ctx, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
}

// Takes the argument itself rather than its converted number, so the message quotes what the query
// passed.
void outOfRange(sqlite3_context* ctx, sqlite3_value* v)
{
    resultError(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(textIn(ctx, v)));
}

// For functions registered with any number of arguments, where SQLite cannot enforce a minimum.
void badArgumentCount(sqlite3_context* ctx) { resultError(ctx, QStringLiteral("ORA-00909: invalid number of arguments")); }

// --- NULL handling and comparison -------------------------------------------------------

// Works on the UTF-8 bytes: || runs on every row of many queries.
void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // NULL pieces add nothing, so 'a' || NULL is 'a'. The result is NULL only when nothing was
    // added at all, which includes a call without arguments.
    QByteArray text;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: text += QByteArray::number(sqlite3_value_int64(v)); break;
        // Same text as textIn gives, written out here so that integers and texts never pass
        // through a QString.
        case SQLITE_FLOAT: text += numberToText(sqlite3_value_double(v), sessionOf(ctx).decimal).toUtf8(); break;
        default: {
            const char* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
            text.append(data, sqlite3_value_bytes(v));
        }
        }
    }
    if (text.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void oraDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double a = 0, b = 0;
    // NULL is tested before any conversion, so NULL / 0 and 'abc' / NULL are both NULL rather than
    // errors.
    if (anyNull(2, argv) || !numberOf(ctx, argv[0], &a) || !numberOf(ctx, argv[1], &b)) {
        // Two cases arrive here. A NULL operand still needs its NULL result; a failed numberOf has
        // already set its error, which must stand.
        if (anyNull(2, argv))
            sqlite3_result_null(ctx);
        return;
    }
    if (b == 0) {
        resultError(ctx, QStringLiteral("ORA-01476: divisor is equal to zero"));
        return;
    }
    // Both operands are doubles, so 7 / 2 is 3.5 where SQLite's own integer division gives 3. A
    // whole quotient such as 6 / 3 still comes back as INTEGER 2.
    resultNumber(ctx, a / b);
}

// The replacement also goes through resultValue, so NVL(x, '') yields NULL when x is NULL.
void oraNvl(sqlite3_context* ctx, int, sqlite3_value** argv) { resultValue(ctx, isNull(argv[0]) ? argv[1] : argv[0]); }

// The second argument is for a first one that has a value, the third for a NULL.
void oraNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) { resultValue(ctx, isNull(argv[0]) ? argv[2] : argv[1]); }

void oraCoalesce(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (!isNull(argv[i])) {
            // The value is known not to be NULL or '', so it is passed on directly with its type.
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    sqlite3_result_null(ctx);
}

// Failed means that sameValue has already set an error on ctx; the caller has to return without
// writing a result.
enum class Match { No, Yes, Failed };

// NULL matches NULL (as DECODE has it). As numbers when `numeric`: a text that is not one is
// ORA-01722 when `strict`, else no match; otherwise as texts.
Match sameValue(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool numeric, bool strict)
{
    // Goes through isNull, so '' and NULL match each other as well. A NULL against a value is a
    // plain mismatch, never an error, even when strict.
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b) ? Match::Yes : Match::No;
    if (!numeric)
        return textIn(ctx, a) == textIn(ctx, b) ? Match::Yes : Match::No;
    // Two integers are compared in 64 bits. As doubles, two large keys that differ only in the
    // last digit could look equal.
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER)
        return sqlite3_value_int64(a) == sqlite3_value_int64(b) ? Match::Yes : Match::No;
    double x = 0, y = 0;
    // Reads one side without touching ctx, which leaves it to the strict flag whether bad text is
    // an error or just a mismatch.
    const auto read = [ctx](sqlite3_value* v, double* out) {
        if (isNumber(v)) {
            *out = sqlite3_value_double(v);
            return true;
        }
        return detail::parseNumber(textOf(v), QString(), sessionNls(ctx), out);
    };
    const bool ok = read(a, &x) && read(b, &y);
    if (!ok) {
        if (!strict)
            return Match::No;
        resultError(ctx, invalidNumber());
        return Match::Failed;
    }
    // Rounding both sides to 15 digits hides binary noise: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and still matches 0.3.
    return round15(x) == round15(y) ? Match::Yes : Match::No;
}

void oraNullif(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // One numeric argument is enough to compare as numbers. The comparison is not strict, so
    // NULLIF('A', 1) returns 'A' instead of raising ORA-01722, and Match::Failed cannot occur
    // here.
    if (isNull(argv[0]) ||
        sameValue(ctx, argv[0], argv[1], isNumber(argv[0]) || isNumber(argv[1]), false) == Match::Yes)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, argv[0]);
}

void oraDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // DECODE is registered for any number of arguments, so the minimum of three is checked here;
    // argv[2] is read further down.
    if (argc < 3) {
        badArgumentCount(ctx);
        return;
    }
    // Oracle converts the operand and every search value to the kind of the first search value.
    const bool numeric = isNumber(argv[1]) || (isNull(argv[1]) && isNumber(argv[0]));
    // Search values sit at the odd indexes 1, 3, 5 and so on, each followed by its result. The
    // loop needs a complete pair, so a lone last argument is never compared: it is the default.
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        const Match m = sameValue(ctx, argv[0], argv[i], numeric, true);
        if (m == Match::Failed)
            return;
        // Stopping at the first match also means that later search values are not converted and
        // cannot raise an error.
        if (m == Match::Yes)
            break;
    }
    // After a match, i + 1 is the result. Without one, i has stepped past the pairs: with 4
    // arguments it ends at 3, the default; with 3 arguments it ends at 3 as well, which is argc,
    // so there is no default and the answer is NULL.
    sqlite3_value* chosen = i + 1 < argc ? argv[i + 1] : i < argc ? argv[i] : nullptr;
    if (!chosen || isNull(chosen)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The result takes the type of the first result: DECODE(x, 1, 'A', 2) gives '2'.
    sqlite3_value* first = argv[2];
    double number = 0;
    // Here the first result is a number and the chosen one is text, so the text is converted. If
    // it is not numeric, numberOf raises ORA-01722 and no result is written.
    if (isNumber(first) && !isNumber(chosen)) {
        if (numberOf(ctx, chosen, &number))
            resultNumber(ctx, number);
    } else if (sqlite3_value_type(first) == SQLITE_TEXT && !isNull(first) && isNumber(chosen)) {
        resultText(ctx, textIn(ctx, chosen));
    } else {
        // Reached when the types already agree, and also when the first result is NULL, which
        // imposes no type.
        sqlite3_result_value(ctx, chosen);
    }
}

// The first argument decides the kind of comparison: a number makes the others convert to numbers,
// anything else makes them convert to text. One NULL makes the whole result NULL.
void extremum(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest)
{
    if (argc < 1) {
        badArgumentCount(ctx);
        return;
    }
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumber(argv[0])) {
        int best = 0;
        double bestValue = 0;
        for (int i = 0; i < argc; ++i) {
            double v = 0;
            if (!numberOf(ctx, argv[i], &v))
                return;
            // The test on i seeds the search, so the initial 0 never competes and GREATEST(-5, -3)
            // is -3. The strict comparisons keep the earliest argument on a tie.
            if (i == 0 || (greatest ? v > bestValue : v < bestValue)) {
                best = i;
                bestValue = v;
            }
        }
        // A number is returned as the original argument, which keeps a large INTEGER exact
        // although it was compared as a double. A winning text such as '7' is returned as the
        // number 7.
        if (isNumber(argv[best]))
            sqlite3_result_value(ctx, argv[best]);
        else
            resultNumber(ctx, bestValue);
        return;
    }
    QString best = textIn(ctx, argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString v = textIn(ctx, argv[i]);
        // QString compares by UTF-16 code unit, without locale rules: 'a' is greater than 'B', and
        // '10' is less than '9'.
        if (greatest ? v > best : v < best)
            best = v;
    }
    resultText(ctx, best);
}

void oraGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extremum(ctx, argc, argv, true); }
void oraLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extremum(ctx, argc, argv, false); }

// --- numbers ------------------------------------------------------------------------------

// Second argument of TRUNC/ROUND: a date unit when it is text that is not a number.
bool isDateUnit(sqlite3_value* v)
{
    // A number is a count of decimal places, never a unit. Text that parses as a number, such as
    // '2', counts as places too, while 'MM' is a unit.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    double ignored = 0;
    return !detail::parseNumber(textOf(v), QString(), Nls(), &ignored);
}

void roundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    double x = 0;
    // Dates and numbers share the same storage, so only the second argument can reveal a date. The
    // test has to come before integerOf, which would reject 'MM' as an invalid number.
    if (argc == 2 && isDateUnit(argv[1])) {
        double out = 0;
        QString error;
        if (!dateOf(ctx, argv[0], &x))
            return;
        if (!detail::truncDate(x, textIn(ctx, argv[1]), round, &out, &error))
            resultError(ctx, error);
        else
            resultDate(ctx, out);
        return;
    }
    if (!numberOf(ctx, argv[0], &x))
        return;
    qint64 places = 0;
    // With one argument places stays 0, which rounds or cuts to a whole number.
    if (argc == 2 && !integerOf(ctx, argv[1], &places))
        return;
    // A double's decimal exponent stays within about -324 to 308, so more than 400 places either
    // way changes nothing. The clamp also makes the cast to int fit.
    const int n = int(std::clamp<qint64>(places, -400, 400));
    resultNumber(ctx, round ? roundNumber(x, n) : truncNumber(x, n));
}

void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrTrunc(ctx, argc, argv, true); }
void oraTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) { roundOrTrunc(ctx, argc, argv, false); }

// An INTEGER is passed through as it is, because it may have up to 19 digits and rounding to 15
// would alter it.
void oraRound15(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_value(ctx, argv[0]);
    else if (numberOf(ctx, argv[0], &x))
        resultNumber(ctx, round15(x));
}

// Applies a one-argument numeric function; NULL in, NULL out.
template <typename F>
void unary(sqlite3_context* ctx, sqlite3_value** argv, F f)
{
    // f has to write the result itself. It is not called for NULL or after a failed conversion,
    // where the result or error is already set.
    double x = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (numberOf(ctx, argv[0], &x))
        f(x);
}

void oraAbs(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // LLONG_MIN has no positive counterpart in 64 bits, so llabs would be undefined for it. That
    // one value goes through double instead and comes back as REAL.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != LLONG_MIN) {
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
        return;
    }
    unary(ctx, argv, [&](double x) { resultNumber(ctx, std::fabs(x)); });
}

void oraSign(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    unary(ctx, argv, [&](double x) { sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0); });
}

void oraFloor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Rounded to 15 digits first, so that noise just under a whole number does not lose a unit:
    // 2.9999999999999996 gives 3, not 2.
    unary(ctx, argv, [&](double x) { resultNumber(ctx, std::floor(round15(x))); });
}

void oraCeil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The same precaution as in oraFloor, in the other direction: 3.0000000000000004 gives 3, not
    // 4.
    unary(ctx, argv, [&](double x) { resultNumber(ctx, std::ceil(round15(x))); });
}

void oraSqrt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The lambda captures by reference, which is fine because unary calls it before returning. The
    // error quotes argv[0] as it was passed, not the converted x.
    unary(ctx, argv, [&](double x) {
        if (x < 0)
            outOfRange(ctx, argv[0]);
        else
            resultNumber(ctx, round15(std::sqrt(x)));
    });
}

void oraExp(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    unary(ctx, argv, [&](double x) { resultNumber(ctx, round15(std::exp(x))); });
}

void oraLn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Zero is refused along with the negatives, since its logarithm is minus infinity.
    unary(ctx, argv, [&](double x) {
        if (x <= 0)
            outOfRange(ctx, argv[0]);
        else
            resultNumber(ctx, round15(std::log(x)));
    });
}

// Decimal places of a value as a user reads it (15 significant digits).
int decimalPlaces(double x)
{
    // numberToText is called without a session character, so the separator to look for is a point.
    // For 5.3 the text has 3 characters with the point at index 1, giving 3 - 1 - 1 = 1 place.
    // Text in exponent form counts as 0 places.
    const QString text = numberToText(std::fabs(x));
    const int point = text.indexOf(u'.');
    return (point < 0 || text.contains(u'E')) ? 0 : int(text.size()) - point - 1;
}

void oraMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers stay in 64 bits, so large operands keep all their digits.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        // MOD(a, 0) is a, as Oracle defines it. A divisor of -1 is answered directly because
        // LLONG_MIN % -1 overflows. The remainder takes the sign of a: MOD(-7, 3) is -1.
        sqlite3_result_int64(ctx, b == 0 ? a : b == -1 ? 0 : a % b);
        return;
    }
    double a = 0, b = 0;
    if (!numberOf(ctx, argv[0], &a) || !numberOf(ctx, argv[1], &b))
        return;
    if (b == 0) {
        resultNumber(ctx, a);
        return;
    }
    // Decimal remainder: 5.3 mod 0.1 is 0, not the binary 0.0999...
    const double quotient = truncNumber(round15(a / b), 0);
    // The result is rounded to the longer fraction of the two operands. For MOD(7.25, 2) the ratio
    // 3.625 is cut to 3, 7.25 - 6 leaves 1.25, and max(2, 0) keeps 2 places.
    resultNumber(ctx, roundNumber(a - b * quotient, std::max(decimalPlaces(a), decimalPlaces(b))));
}

void oraPower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double x = 0, y = 0;
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberOf(ctx, argv[0], &x) || !numberOf(ctx, argv[1], &y))
        return;
    // A negative base has no real power with a fractional exponent, and std::pow would return NaN.
    // Whole exponents are fine: POWER(-2, 3) is -8.
    if (x < 0 && y != std::trunc(y)) {
        outOfRange(ctx, argv[0]);
        return;
    }
    resultNumber(ctx, round15(std::pow(x, y)));
}

void oraLog(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double base = 0, x = 0;
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberOf(ctx, argv[0], &base) || !numberOf(ctx, argv[1], &x))
        return;
    // Base 1 is excluded because its logarithm is 0 and would be the divisor. The rounding in the
    // last branch matters: log(1000) / log(10) comes out as 2.9999999999999996 in binary and has
    // to read as 3.
    if (base <= 0 || base == 1)
        outOfRange(ctx, argv[0]);
    else if (x <= 0)
        outOfRange(ctx, argv[1]);
    else
        resultNumber(ctx, round15(std::log(x) / std::log(base)));
}

// Works on 64-bit two's complement integers after integerOf has dropped fractions: BITAND(6, 3) is
// 2, and so is BITAND(6.9, 3).
void oraBitand(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 a = 0, b = 0;
    if (anyNull(2, argv))
        sqlite3_result_null(ctx);
    else if (integerOf(ctx, argv[0], &a) && integerOf(ctx, argv[1], &b))
        sqlite3_result_int64(ctx, a & b);
}

// --- conversion ---------------------------------------------------------------------------

// The session's settings, or those a third argument of TO_CHAR / TO_DATE / TO_NUMBER names.
Nls nlsOf(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index)
{
    // A NULL settings argument counts as absent rather than making the result NULL, which is why
    // the callers test only their first two arguments.
    const Nls session = sessionNls(ctx);
    return argc > index && !isNull(argv[index]) ? detail::parseNls(textOf(argv[index]), session) : session;
}

// A picture with 9 or 0 outside quotes was meant as a number model.
bool hasDigitElement(const QString& format)
{
    // Each double quote toggles the state, so digits in quoted literal text are ignored: "0" in
    // quotes does not count, a bare 0 does.
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'9' || c == u'0'))
            return true;
    }
    return false;
}

void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Tests the value and the picture only; a NULL third argument falls back to the session's
    // settings in nlsOf.
    if (isNull(argv[0]) || (argc >= 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        resultText(ctx, textIn(ctx, argv[0]));
        return;
    }
    const QString format = textIn(ctx, argv[1]);
    const Nls nls = nlsOf(ctx, argc, argv, 2);
    double x = 0;
    QString out, error;
    // The picture decides how the value is read, because a date is stored as a plain number.
    // Number models are tried first, then pictures with stray digits are refused, and what remains
    // is a date picture.
    if (detail::isNumberFormat(format)) {
        if (!numberOf(ctx, argv[0], &x))
            return;
        if (detail::formatNumber(x, format, nls, &out, &error))
            resultText(ctx, out);
        else
            resultError(ctx, error);
    } else if (hasDigitElement(format)) {
        resultError(ctx, QStringLiteral("ORA-01481: invalid number format model"));
    } else if (dateOf(ctx, argv[0], &x)) {
        // There is no branch for a failed dateOf, since it has already set its error.
        if (detail::formatDate(x, format, nls, &out, &error))
            resultText(ctx, out);
        else
            resultError(ctx, error);
    }
}

// The stored value cannot tell TO_CHAR of a date from TO_CHAR of a number, so dates without a
// picture have this entry of their own. The time of day is not shown.
void oraToCharDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[0], &days))
        resultText(ctx, dateToText(days, QStringLiteral("DD/MM/YYYY")));
}

void oraToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]) || (argc >= 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString format = argc >= 2 ? textIn(ctx, argv[1]) : QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    const Nls nls = nlsOf(ctx, argc, argv, 2);
    double days = 0;
    QString error;
    // With a picture, the number's text is parsed first; if that fails, the parse error is dropped
    // and the number is taken as a day. Without a picture it is taken as a day at once: 45322.75
    // becomes 45322. Floor goes down for negative days too, so -1.25 becomes -2.
    if (isNumber(argv[0])) {
        // A date goes through the session's DD/MM/YYYY text, so its time is lost; a number
        // such as 20240131 is read through the picture.
        if (argc >= 2 && detail::parseDate(textIn(ctx, argv[0]), format, nls, &days, &error))
            resultDate(ctx, days);
        else
            resultDate(ctx, std::floor(sqlite3_value_double(argv[0])));
        return;
    }
    if (detail::parseDate(textIn(ctx, argv[0]), format, nls, &days, &error))
        resultDate(ctx, days);
    else
        resultError(ctx, error);
}

void oraToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]) || (argc >= 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number is returned unchanged, and its picture and settings are ignored.
    if (isNumber(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    double value = 0;
    // Without a second argument an empty picture is passed. Each parse failure is reported as
    // ORA-01722, whatever its cause.
    if (detail::parseNumber(textIn(ctx, argv[0]), argc >= 2 ? textIn(ctx, argv[1]) : QString(), nlsOf(ctx, argc, argv, 2), &value))
        resultNumber(ctx, value);
    else
        resultError(ctx, invalidNumber());
}

// --- dates --------------------------------------------------------------------------------

void oraAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0;
    // Clamped below to 120000 months, or 10000 years, either way. That is more than the whole
    // calendar spans, so a clamped shift still lands outside it and resultDate reports the error.
    qint64 months = 0;
    if (anyNull(2, argv))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[0], &days) && integerOf(ctx, argv[1], &months))
        resultDate(ctx, detail::addMonths(days, std::clamp<qint64>(months, -120000, 120000)));
}

// date + n and date - n: a day outside Oracle's calendar is an error, not a silent NULL
void oraDateRange(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (numberOf(ctx, argv[0], &days))
        resultDate(ctx, days);
}

void oraLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[0], &days))
        resultDate(ctx, detail::lastDay(days));
}

// Both dates must lie in the calendar. The result is a number, not a date: whole months come back
// as INTEGER, a fraction as REAL.
void oraMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double a = 0, b = 0;
    if (anyNull(2, argv))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[0], &a) && dateOf(ctx, argv[1], &b))
        resultNumber(ctx, detail::monthsBetween(a, b));
}

void oraNextDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0, out = 0;
    QString error;
    if (anyNull(2, argv))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[0], &days)) {
        // The result needs its own range check, because the next weekday after the last days of
        // 9999 falls outside the calendar.
        if (detail::nextDay(days, textIn(ctx, argv[1]), &out, &error))
            resultDate(ctx, out);
        else
            resultError(ctx, error);
    }
}

// The arguments follow the order of EXTRACT(field FROM date): the field name comes first and the
// date second.
void oraExtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double days = 0, out = 0;
    if (anyNull(2, argv))
        sqlite3_result_null(ctx);
    else if (dateOf(ctx, argv[1], &days)) {
        if (detail::extractPart(days, textIn(ctx, argv[0]), &out))
            resultNumber(ctx, out);
        else
            resultError(ctx, QStringLiteral("ORA-30076: invalid extract field for extract source"));
    }
}

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // A day number with the time as its fraction, stored as REAL like the other dates.
    // ORA_SYSTIMESTAMP is registered with this function too.
    sqlite3_result_double(ctx, toDays(currentDateTime()));
}

// The rows "ROWNUM <= n" (strict: "ROWNUM < n") lets through: none for NULL or below one.
void oraRownumLimit(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double bound = 0;
    // NULL gives a count of 0 rather than NULL, because a comparison with NULL lets no row
    // through.
    if (isNull(argv[0])) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    if (!numberOf(ctx, argv[0], &bound))
        return;
    // The second argument is the strict flag. For a bound of 5, strict gives ceil(5) - 1 = 4 and
    // the other gives 5; for 4.5 both give 4. The limits below turn negative counts into 0 and
    // keep the cast in range.
    const double rows = sqlite3_value_int(argv[1]) ? std::ceil(bound) - 1 : std::floor(bound);
    sqlite3_result_int64(ctx, sqlite3_int64(std::max(0.0, std::min(rows, 9e15))));
}

// --- text ---------------------------------------------------------------------------------

// Oracle counts characters; a QString counts UTF-16 units, two for a character beyond the BMP.
qsizetype charCount(QStringView s)
{
    // Starts from the unit count and takes one off for each complete surrogate pair. A lone
    // surrogate still counts as a character.
    qsizetype n = s.size();
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s[i].isLowSurrogate() && s[i - 1].isHighSurrogate())
            --n;
    return n;
}

// The UTF-16 offset of the character at `chars` (the end when past it).
qsizetype unitsOf(QStringView s, qsizetype chars)
{
    // The reverse of charCount: in a text of a plain character, a pair and a plain character, 2
    // characters end at unit 3. A count of zero or less gives 0.
    qsizetype i = 0;
    for (; i < s.size() && chars > 0; --chars)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return i;
}

// The UTF-8 bytes of a text value when they are all ASCII: one byte a character, so the text
// functions work on them directly, without going through QString.
bool asciiText(sqlite3_value* v, const char** data, int* size)
{
    // Numbers are refused although their digits are ASCII, since a REAL has to go through textIn
    // for the session's decimal. The pointer belongs to SQLite and is valid only during the call;
    // callers use it only when this returns true.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    *data = reinterpret_cast<const char*>(sqlite3_value_text(v));
    *size = sqlite3_value_bytes(v);
    for (int i = 0; i < *size; ++i)
        if (static_cast<unsigned char>((*data)[i]) >= 0x80)
            return false;
    return true;
}

// The leftmost `chars` characters.
QString leftChars(const QString& s, qsizetype chars)
{
    return s.left(unitsOf(s, chars));
}

void oraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 position = 1, occurrence = 1;
    // Both are optional and start at 1. A failed conversion has already set its error.
    if ((argc >= 3 && !integerOf(ctx, argv[2], &position)) || (argc >= 4 && !integerOf(ctx, argv[3], &occurrence)))
        return;
    // The default occurrence is 1, so a value below one can only have come from argv[3], which
    // therefore exists.
    if (occurrence < 1) {
        outOfRange(ctx, argv[3]);
        return;
    }
    const QString s = textIn(ctx, argv[0]), sub = textIn(ctx, argv[1]);
    const qint64 size = charCount(s);
    // Without surrogate pairs, characters and units are the same, and the two lambdas below skip
    // the counting.
    const bool wide = size != s.size();
    auto units = [&](qint64 chars) { return wide ? unitsOf(s, chars) : qsizetype(chars); };
    auto chars = [&](qsizetype at) { return wide ? charCount(QStringView(s).left(at)) : qint64(at); };
    // Stays 0, Oracle's answer for not found, also when there are fewer matches than asked for or
    // when the position is 0.
    qint64 found = 0;
    // Each search resumes one character after the last match began, so matches may overlap.
    // INSTR('banana', 'an', 1, 2) finds offset 1, resumes at 2, finds offset 3 and returns 4.
    if (position > 0) {
        qint64 from = position - 1;
        for (qint64 n = 0; n < occurrence && from <= size; ++n) {
            const qsizetype at = s.indexOf(sub, units(from));
            if (at < 0)
                break;
            const qint64 atChar = chars(at);
            if (n + 1 == occurrence)
                found = atChar + 1;
            from = atChar + 1;
        }
    } else if (position < 0) {
        // Backwards from the position counted from the end.
        qint64 from = size + position;
        // For INSTR('banana', 'an', -1) the search starts at 6 - 1 = 5, goes back to offset 3 and
        // returns 4. The test for from >= 0 is needed because lastIndexOf reads a negative start
        // as counted from the end.
        for (qint64 n = 0; n < occurrence && from >= 0; ++n) {
            const qsizetype at = s.lastIndexOf(sub, units(from));
            if (at < 0)
                break;
            const qint64 atChar = chars(at);
            if (n + 1 == occurrence)
                found = atChar + 1;
            from = atChar - 1;
        }
    }
    sqlite3_result_int64(ctx, found);
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The initial length is only a placeholder: it is looked at only when there is a third
    // argument.
    qint64 position = 0, length = -1;
    if (!integerOf(ctx, argv[1], &position) || (argc == 3 && !integerOf(ctx, argv[2], &length)))
        return;
    // ASCII text is cut on its bytes; any other on its characters
    const char* ascii = nullptr;
    int bytes = 0;
    const bool plain = asciiText(argv[0], &ascii, &bytes);
    const QString s = plain ? QString() : textIn(ctx, argv[0]);
    const qint64 size = plain ? bytes : charCount(s);
    // Position 0 means 1, and a negative one counts from the end: for 'abcdef' and -2 it is 6 - 2
    // + 1 = 5, which gives 'ef'.
    if (position == 0)
        position = 1;
    else if (position < 0)
        position = size + position + 1;
    // Going back past the start also ends here: 'abc' with -5 gives position -1, and so NULL.
    if (position < 1 || position > size || (argc == 3 && length < 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (plain) {
        // Limited to what is left of the text, so the copy never reads past its end: 'abcdef' from
        // 5 for 9 takes min(9, 2) = 2 bytes.
        const qint64 take = argc == 3 ? std::min(length, size - position + 1) : size - position + 1;
        sqlite3_result_text(ctx, ascii + position - 1, int(take), SQLITE_TRANSIENT);
        return;
    }
    // From here on the offsets are in characters and have to be turned into UTF-16 units, so a cut
    // never splits a surrogate pair.
    const qsizetype from = unitsOf(s, position - 1);
    if (argc < 3) {
        resultText(ctx, s.mid(from));
        return;
    }
    resultText(ctx, leftChars(s.mid(from), std::min(length, size)));
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    qint64 width = 0;
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!integerOf(ctx, argv[1], &width))
        return;
    if (width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textIn(ctx, argv[0]);
    const QString filler = argc == 3 ? textIn(ctx, argv[2]) : QStringLiteral(" ");
    // The cap also bounds the loop that builds the filler, whatever width the query asks for.
    const qint64 n = std::min<qint64>(width, 32767);  // the longest VARCHAR2
    const qint64 size = charCount(s);
    // A text that is too long loses its end in both directions: LPAD('abcdef', 3) is 'abc', the
    // same as RPAD.
    if (size >= n) {
        resultText(ctx, leftChars(s, n));
        return;
    }
    const qint64 missing = n - size;
    const qint64 fillerSize = charCount(filler);
    // An empty filler would never advance the loop below, which would then not end.
    if (fillerSize == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    QString fill;
    // Whole copies of the filler are added until there are enough, then cut to size. LPAD('7', 6,
    // 'ab') lacks 5 characters, so 'ababab' is cut to 'ababa' and the result is 'ababa7'.
    for (qint64 have = 0; have < missing; have += fillerSize)
        fill += filler;
    fill = leftChars(fill, missing);
    resultText(ctx, left ? fill + s : s + fill);
}

void oraLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void oraRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

QString trimmed(const QString& s, const QString& set, bool leading, bool trailing)
{
    // set is a collection of characters, not a prefix: trimming 'xyxA' on the left with 'xy'
    // leaves 'A'. If everything is trimmed, the two ends meet and the empty result becomes NULL in
    // resultText.
    int begin = 0, end = int(s.size());
    if (leading)
        while (begin < end && set.contains(s.at(begin)))
            ++begin;
    if (trailing)
        while (end > begin && set.contains(s.at(end - 1)))
            --end;
    return s.mid(begin, end - begin);
}

// Without a second argument only spaces are removed; tabs and line ends stay.
void oraLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, trimmed(textIn(ctx, argv[0]), argc == 2 ? textIn(ctx, argv[1]) : QStringLiteral(" "), true, false));
}

void oraRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, trimmed(textIn(ctx, argv[0]), argc == 2 ? textIn(ctx, argv[1]) : QStringLiteral(" "), false, true));
}

void oraTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, trimmed(textIn(ctx, argv[0]), QStringLiteral(" "), true, true));
}

// TRIM(LEADING|TRAILING|BOTH ch FROM s), mode 'L', 'T' or 'B'.
void oraTrimEx(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Only the first letter of the mode counts, in either case, so 'leading' works like 'L'.
    const QString mode = textIn(ctx, argv[0]).left(1).toUpper(), set = textIn(ctx, argv[1]);
    if (set.size() != 1) {
        resultError(ctx, QStringLiteral("ORA-30001: trim set should have only one character"));
        return;
    }
    // Stated as exclusions, so a mode other than L or T trims both ends.
    const bool leading = mode != u"T", trailing = mode != u"L";
    resultText(ctx, trimmed(textIn(ctx, argv[2]), set, leading, trailing));
}

void oraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textIn(ctx, argv[0]);
    // A NULL search text leaves the input as it is; the guard is needed because QString::replace
    // would find an empty text between all the characters. A missing or NULL replacement is an
    // empty string, so the matches are deleted.
    if (!isNull(argv[1]))
        s.replace(textIn(ctx, argv[1]), argc == 3 ? textIn(ctx, argv[2]) : QString());
    resultText(ctx, s);
}

void oraTranslate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textIn(ctx, argv[0]), from = textIn(ctx, argv[1]), to = textIn(ctx, argv[2]);
    QString out;
    out.reserve(s.size());
    // Characters of from with no partner in to are dropped: TRANSLATE('abcd', 'abc', 'xy') gives
    // 'xyd', with c removed and d kept. If from repeats a character, its first position counts.
    for (QChar c : s) {
        const qsizetype at = from.indexOf(c);
        if (at < 0)
            out.append(c);
        else if (at < to.size())
            out.append(to.at(at));
    }
    resultText(ctx, out);
}

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper)
{
    const char* data = nullptr;
    int size = 0;
    // In ASCII the two cases are 32 apart, so the bytes are changed in a copy of the same length.
    // Callers have already ruled out NULL and '', so this path never returns an empty text.
    if (asciiText(v, &data, &size)) {
        QByteArray out(data, size);
        for (char& c : out)
            c = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
        sqlite3_result_text(ctx, out.constData(), size, SQLITE_TRANSIENT);
        return;
    }
    resultText(ctx, upper ? textIn(ctx, v).toUpper() : textIn(ctx, v).toLower());
}

void oraUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        changeCase(ctx, argv[0], true);
}

void oraLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        changeCase(ctx, argv[0], false);
}

void oraInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textIn(ctx, argv[0]);
    bool wordStart = true;
    for (QChar& c : s) {
        c = wordStart ? c.toUpper() : c.toLower();
        // Anything but a letter or digit ends a word. Digits belong to it, so '2ND o''neil'
        // becomes '2nd O''Neil'.
        wordStart = !c.isLetterOrNumber();
    }
    resultText(ctx, s);
}

// An empty text gives NULL, never 0. A number is measured by its text, so LENGTH(1.5) is 3.
void oraLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const char* ascii = nullptr;
    int bytes = 0;
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, asciiText(argv[0], &ascii, &bytes) ? bytes : charCount(textIn(ctx, argv[0])));
}

// Codes above 255 are UTF-8 byte sequences, as CHR gives them in a Unicode database.
void oraChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qint64 code = 0;
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!integerOf(ctx, argv[0], &code))
        return;
    // The upper limit is four bytes, the longest UTF-8 sequence for one character.
    if (code < 0 || code > 0xFFFFFFFFLL) {
        outOfRange(ctx, argv[0]);
        return;
    }
    QString s;
    if (code < 256) {
        s = QString(QChar(char16_t(code)));
    } else {
        QByteArray bytes;
        // Takes the lowest byte first and puts each one in front, so the highest ends up leading:
        // 50089 is 0xC3A9, giving the bytes C3 A9, which is 'é'.
        for (qint64 c = code; c > 0; c >>= 8)
            bytes.prepend(char(c & 0xFF));
        s = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8, or that make more than one character, mean the code was
        // a code point instead. 8364 is 0x20AC; the byte AC cannot stand there, so the result is
        // U+20AC, the euro sign. Two units are allowed because a surrogate pair is one character.
        if (s.contains(QChar::ReplacementCharacter) || s.size() > 2) {
            const char32_t point = char32_t(code);
            s = QString::fromUcs4(&point, 1);
        }
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void oraAscii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    // The bytes of the first character, as one number.
    qint64 code = text[0];
    // The first byte tells the length of a UTF-8 sequence: from F0 three more bytes follow, from
    // E0 two, from C0 one.
    int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    // Stops at the terminating zero, so a sequence cut short is not read past its end. 'é' gives
    // 195 * 256 + 169 = 50089, the code oraChr turns back into 'é'.
    for (int i = 1; i <= extra && text[i]; ++i)
        code = code * 256 + text[i];
    sqlite3_result_int64(ctx, code);
}

// --- LISTAGG ------------------------------------------------------------------------------

struct SortKey
{
    // One of SQLITE_NULL, SQLITE_FLOAT and SQLITE_TEXT, as keyOf sets it; only the matching field
    // below is meaningful.
    int type = SQLITE_NULL;
    double number = 0;
    QString text;
};

// The state of one group. The first step allocates it, later steps add rows, and oraListAggFinal
// sorts, joins and deletes it.
struct ListAgg
{
    struct Row
    {
        QString value;
        QVector<SortKey> keys;
    };
    QString separator;
    QString directions;  // 'A' or 'D' per key
    QVector<Row> rows;
};

SortKey keyOf(sqlite3_value* v)
{
    SortKey k;
    if (isNull(v))
        return k;
    // Integers and reals share one type, so that compareKeys orders 2 and 2.5 by value.
    if (isNumber(v)) {
        k.type = SQLITE_FLOAT;
        k.number = sqlite3_value_double(v);
    } else {
        k.type = SQLITE_TEXT;
        k.text = textOf(v);
    }
    return k;
}

// Ascending puts NULLs last and descending puts them first, as Oracle's ORDER BY does.
int compareKeys(const SortKey& a, const SortKey& b)
{
    // Gives 1 when only a is NULL, -1 when only b is, and 0 for two NULLs, so NULL is the largest
    // key.
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL)
        return (a.type == SQLITE_NULL) - (b.type == SQLITE_NULL);
    // Numbers go before texts. Keys of mixed kinds need a fixed order as well, because the sort
    // relies on a consistent comparison.
    if (a.type != b.type)
        return a.type == SQLITE_FLOAT ? -1 : 1;
    if (a.type == SQLITE_FLOAT)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
}

// The arguments are value, separator and then the sort keys; with directions, a text of A and D
// letters comes third and the keys follow it.
void listAggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool withDirections)
{
    if (argc < 1) {
        badArgumentCount(ctx);
        return;
    }
    // SQLite returns the same memory for each step of a group, zeroed at first, so a null pointer
    // marks the first step. Only a pointer is kept there, because SQLite frees that memory without
    // running a C++ destructor.
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, sizeof(ListAgg*)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Separator and directions are taken from the first row of the group; what later rows pass for
    // them is ignored.
    if (!*slot) {
        *slot = new ListAgg;
        if (argc >= 2 && !isNull(argv[1]))
            (*slot)->separator = textIn(ctx, argv[1]);
        if (withDirections && argc >= 3 && !isNull(argv[2]))
            (*slot)->directions = textIn(ctx, argv[2]).toUpper();
    }
    // NULL values are left out along with their separator. A group of nothing but NULLs ends with
    // no rows, which gives NULL.
    if (isNull(argv[0]))
        return;
    ListAgg::Row row{textIn(ctx, argv[0]), {}};
    for (int i = withDirections ? 3 : 2; i < argc; ++i)
        row.keys.append(keyOf(argv[i]));
    (*slot)->rows.append(std::move(row));
}

void oraListAggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) { listAggStep(ctx, argc, argv, false); }
void oraListAggExStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) { listAggStep(ctx, argc, argv, true); }

void oraListAggFinal(sqlite3_context* ctx)
{
    // A size of 0 asks for the existing memory without allocating any, so a group that had no step
    // yields a null pointer here.
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot) {
        sqlite3_result_null(ctx);
        return;
    }
    ListAgg* agg = *slot;
    *slot = nullptr;
    // The sort is stable, so rows with equal keys, or without keys, stay in the order they
    // arrived.
    std::stable_sort(agg->rows.begin(), agg->rows.end(), [agg](const ListAgg::Row& a, const ListAgg::Row& b) {
        for (int i = 0; i < a.keys.size() && i < b.keys.size(); ++i) {
            // A key without a letter in directions sorts ascending, which covers the plain form,
            // where directions is empty.
            const bool descending = i < agg->directions.size() && agg->directions.at(i) == u'D';
            // Descending swaps the operands, which reverses the place of NULLs along with the
            // values.
            const int c = descending ? compareKeys(b.keys[i], a.keys[i]) : compareKeys(a.keys[i], b.keys[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QString text;
    for (int i = 0; i < agg->rows.size(); ++i) {
        if (i > 0)
            text += agg->separator;
        text += agg->rows[i].value;
    }
    delete agg;
    resultText(ctx, text);
}

// --- registration -------------------------------------------------------------------------

using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);

// One row of the function table, which both registerAll and isOracleFunction read.
struct Definition
{
    const char* name;  // without the ORA_ prefix
    // Enforced by SQLite only when maxArgs is fixed. With -1 the function has to cope with fewer
    // arguments itself, as oraDecode and extremum do.
    int minArgs;
    int maxArgs;  // -1: any number
    Scalar function;
    bool oracleName;  // Oracle spells it NAME(args); the others are emitted by the translator
};

// A new row here is enough to register a scalar function under the ORA_ prefix, and with
// oracleName set also to have its name recognised. The function may read only as many arguments as
// the row guarantees.
const Definition kFunctions[] = {
    {"NVL", 2, 2, oraNvl, true},
    {"ROWNUM_LIMIT", 2, 2, oraRownumLimit, false},
    {"NVL2", 3, 3, oraNvl2, true},
    {"COALESCE", 1, -1, oraCoalesce, true},
    {"NULLIF", 2, 2, oraNullif, true},
    {"DECODE", 3, -1, oraDecode, true},
    {"GREATEST", 1, -1, oraGreatest, true},
    {"LEAST", 1, -1, oraLeast, true},
    {"CONCAT", 0, -1, oraConcat, true},
    {"DIV", 2, 2, oraDiv, false},
    {"ROUND", 1, 2, oraRound, true},
    {"TRUNC", 1, 2, oraTrunc, true},
    {"ROUND15", 1, 1, oraRound15, false},
    {"ABS", 1, 1, oraAbs, true},
    {"SIGN", 1, 1, oraSign, true},
    {"MOD", 2, 2, oraMod, true},
    {"FLOOR", 1, 1, oraFloor, true},
    {"CEIL", 1, 1, oraCeil, true},
    {"POWER", 2, 2, oraPower, true},
    {"SQRT", 1, 1, oraSqrt, true},
    {"EXP", 1, 1, oraExp, true},
    {"LN", 1, 1, oraLn, true},
    {"LOG", 2, 2, oraLog, true},
    {"BITAND", 2, 2, oraBitand, true},
    {"TO_CHAR", 1, 3, oraToChar, true},
    {"TO_CHAR_DATE", 1, 1, oraToCharDate, false},
    {"TO_DATE", 1, 3, oraToDate, true},
    {"TO_NUMBER", 1, 3, oraToNumber, true},
    {"ADD_MONTHS", 2, 2, oraAddMonths, true},
    {"LAST_DAY", 1, 1, oraLastDay, true},
    {"DATE_RANGE", 1, 1, oraDateRange, false},
    {"MONTHS_BETWEEN", 2, 2, oraMonthsBetween, true},
    {"NEXT_DAY", 2, 2, oraNextDay, true},
    {"EXTRACT", 2, 2, oraExtract, false},
    {"INSTR", 2, 4, oraInstr, true},
    {"SUBSTR", 2, 3, oraSubstr, true},
    {"LPAD", 2, 3, oraLpad, true},
    {"RPAD", 2, 3, oraRpad, true},
    {"LTRIM", 1, 2, oraLtrim, true},
    {"RTRIM", 1, 2, oraRtrim, true},
    {"TRIM", 1, 1, oraTrim, true},
    {"TRIM_EX", 3, 3, oraTrimEx, false},
    {"REPLACE", 2, 3, oraReplace, true},
    {"TRANSLATE", 3, 3, oraTranslate, true},
    {"UPPER", 1, 1, oraUpper, true},
    {"LOWER", 1, 1, oraLower, true},
    {"INITCAP", 1, 1, oraInitcap, true},
    {"LENGTH", 1, 1, oraLength, true},
    {"CHR", 1, 1, oraChr, true},
    {"ASCII", 1, 1, oraAscii, true},
};

// A scalar passes function alone; an aggregate passes a null function with step and final, as
// SQLite requires. No destructor is given, so SQLite never frees session and the caller keeps
// ownership. The const_cast only satisfies the void pointer: sessionOf reads it back as const.
void define(sqlite3* db, const NumericCharacters* session, const QByteArray& name, int nArg, int flags,
            Scalar function, Scalar step = nullptr, void (*final)(sqlite3_context*) = nullptr)
{
    const int rc = sqlite3_create_function_v2(db, name.constData(), nArg, flags, const_cast<NumericCharacters*>(session),
                                              function, step, final, nullptr);
    Q_ASSERT(rc == SQLITE_OK);
    // Q_ASSERT disappears in release builds, which would leave rc unused.
    Q_UNUSED(rc);
}

}  // namespace

// To be called for each connection, since SQLite keeps functions per connection. session must stay
// valid as long as they can be called.
void registerAll(sqlite3* db, const NumericCharacters* session)
{
    // SQLITE_DETERMINISTIC lets SQLite evaluate a call with constant arguments once instead of on
    // each row. SQLITE_INNOCUOUS lets views and triggers use the functions even when the schema is
    // not trusted.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Definition& d : kFunctions) {
        const QByteArray name = QByteArray("ORA_") + d.name;
        if (d.maxArgs < 0) {
            define(db, session, name, -1, pure, d.function);
        } else {
            // Registers each permitted count separately, so SQLite itself refuses a wrong one when
            // it prepares the statement. ROUND, for example, is registered with 1 and with 2
            // arguments.
            for (int n = d.minArgs; n <= d.maxArgs; ++n)
                define(db, session, name, n, pure, d.function);
        }
    }
    // The clock changes between calls, so SQLite must not fold these.
    define(db, session, "ORA_SYSDATE", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, oraSysdate);
    define(db, session, "ORA_SYSTIMESTAMP", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, oraSysdate);
    // Aggregates do not fit the table's scalar signature and are registered by hand. The two
    // differ only in their step; the final function is shared.
    define(db, session, "ORA_LISTAGG", -1, pure, nullptr, oraListAggStep, oraListAggFinal);
    define(db, session, "ORA_LISTAGG_EX", -1, pure, nullptr, oraListAggExStep, oraListAggFinal);
}

// Expects the name in upper case and without the ORA_ prefix, since the lookup is case-sensitive.
bool isOracleFunction(const QString& upperName)
{
    // Built once, on the first call, and kept for the life of the program.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const Definition& d : kFunctions)
            if (d.oracleName)
                set.insert(QString::fromLatin1(d.name));
        // LISTAGG is not in kFunctions, so it has to be added here. LISTAGG_EX is not, as it is no
        // name of Oracle's.
        set.insert(QStringLiteral("LISTAGG"));
        return set;
    }();
    return names.contains(upperName);
}

}  // namespace db::sqlite::functions
