/*
 * Keeps written values within their column's declared limits. limitOfDeclaration reads a declared
 * type into a ColumnLimit, and fitToColumn and fitQueryToColumns look limits up in the Catalog and
 * wrap the emitted SQL in calls to ORA_SYS_FIT_TEXT or ORA_SYS_FIT_NUMBER. Those calls run later,
 * inside SQLite, where sqlFitText and sqlFitNumber check, round or pad the value.
 * registerColumnLimitFunctions must therefore have run on a connection before wrapped SQL is
 * prepared there.
 */
#include "platform/db/sqlite/ColumnLimits.h"

#include "platform/db/sqlite/Catalog.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <cmath>

namespace db::sqlite {

namespace {

// Doubling the quotes keeps a name that contains one inside a single SQL literal: A'B becomes
// 'A''B'.
QString sqlText(const QString& value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// "TARVO_PEC"."LOTE"."PESO", as Oracle names a column in its messages.
QString columnName(const QString& table, const QString& column)
{
    QStringList parts = table.toUpper().split(QLatin1Char('.'));
    parts << column.toUpper();
    for (QString& p : parts)
        p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

QString fitCall(const ColumnLimit& limit, const QString& name, const QString& emitted)
{
    // A text limit is tested first, so precision and scale matter only when length is 0. The
    // fourth argument appears for CHAR columns alone; its presence, not its value, is what makes
    // sqlFitText pad.
    if (limit.length > 0)
        return QStringLiteral("ORA_SYS_FIT_TEXT(%1, %2, %3%4)")
            .arg(emitted)
            .arg(limit.length)
            .arg(sqlText(name), limit.padded ? QStringLiteral(", 1") : QString());
    return QStringLiteral("ORA_SYS_FIT_NUMBER(%1, %2, %3, %4)")
        .arg(emitted)
        .arg(limit.precision)
        .arg(limit.scale)
        .arg(sqlText(name));
}

void fail(sqlite3_context* ctx, const QString& message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

QString nameArgument(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Text of `actual` characters blank-padded to `length`.
void resultPadded(sqlite3_context* ctx, const unsigned char* text, int bytes, qint64 actual, int length)
{
    QByteArray padded(reinterpret_cast<const char*>(text), bytes);
    // The caller has already made sure that actual does not exceed length, so the count of blanks
    // is zero or more. It is taken from characters, not bytes: a two-byte letter in a CHAR(3)
    // still gets two blanks.
    padded.append(QByteArray(int(length - actual), ' '));
    sqlite3_result_text(ctx, padded.constData(), int(padded.size()), SQLITE_TRANSIENT);
}

// ORA_SYS_FIT_TEXT(value, length, column [, padded]): the value, or ORA-12899 when it has more
// characters; a CHAR column's value blank-padded to the length.
void sqlFitText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int maximum = sqlite3_value_int(argv[1]);
    qint64 actual = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_value_text(v);
        const int bytes = sqlite3_value_bytes(v);
        if (argc > 3) {
            // Counts characters by skipping UTF-8 continuation bytes, whose top two bits are 10.
            for (int i = 0; i < bytes; ++i)
                actual += (p[i] & 0xC0) != 0x80;
            if (actual < maximum) {
                resultPadded(ctx, p, bytes, actual, maximum);
                return;
            }
            // The count starts again because the loop below does its own; a CHAR value of exactly
            // the maximum length or more goes on through the same checks as VARCHAR2.
            actual = 0;
        }
        if (bytes <= maximum) // never more characters than bytes
            break;
        // For a maximum of 3 and the text "abcde", the fourth character begins at byte 3, so fits
        // becomes 3 while actual goes on to 5. It stays -1 when the text has no character beyond
        // the maximum.
        int fits = -1; // bytes of the first `maximum` characters
        for (int i = 0; i < bytes; ++i) {
            if ((p[i] & 0xC0) != 0x80 && actual++ == maximum)
                fits = i;
        }
        if (fits < 0)
            break;
        // Oracle strips trailing blanks that are all a value has too many
        int i = fits;
        while (i < bytes && p[i] == ' ')
            ++i;
        if (i == bytes) {
            sqlite3_result_text(ctx, reinterpret_cast<const char*>(p), fits, SQLITE_TRANSIENT);
            return;
        }
        break;
    }
    case SQLITE_INTEGER:
        // The length of a number is that of its text, sign included: -12 takes three characters.
        actual = QString::number(sqlite3_value_int64(v)).size();
        break;
    case SQLITE_FLOAT:
        actual = functions::numberToText(sqlite3_value_double(v)).size();
        break;
    default:
        break;
    }
    if (actual > maximum) {
        fail(ctx, QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                      .arg(nameArgument(argv[2]))
                      .arg(actual)
                      .arg(maximum));
        return;
    }
    // Shorter CHAR texts were padded and returned above, so just numbers are left to turn into
    // padded text here: 7 in a CHAR(3) is stored as "7" and two blanks. NULL and blobs pass
    // through unchanged below.
    if (argc > 3 && (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)) {
        const QByteArray text = sqlite3_value_type(v) == SQLITE_INTEGER
                                    ? QByteArray::number(sqlite3_value_int64(v))
                                    : functions::numberToText(sqlite3_value_double(v)).toUtf8();
        resultPadded(ctx, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()), actual, maximum);
        return;
    }
    sqlite3_result_value(ctx, v);
}

// ORA_SYS_FIT_NUMBER(value, precision, scale, column): rounded to the scale, half away from
// zero in decimal; ORA-01438 when the integer part needs more than precision - scale digits.
void sqlFitNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    double value = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
    case SQLITE_BLOB:
        sqlite3_result_value(ctx, v);
        return;
    case SQLITE_INTEGER: {
        const qint64 whole = sqlite3_value_int64(v);
        // A 64-bit integer has at most 19 digits, so with that much room it fits unchecked.
        // Returning it here also avoids the conversion to double, which would lose digits beyond
        // 2^53.
        if (scale >= 0 && precision - scale >= 19) {
            sqlite3_result_int64(ctx, whole);
            return;
        }
        value = double(whole);
        break;
    }
    case SQLITE_FLOAT:
        value = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        // as a text bound into the column is read: Brazilian or plain separators
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                         sqlite3_value_bytes(v))
                           .trimmed();
        // A comma marks the Brazilian form, where dots group thousands: "1.234,56" becomes
        // 1234.56. Without a comma the dot is the decimal separator, so "1.5" stays 1.5.
        if (text.contains(QLatin1Char(','))) {
            text.remove(QLatin1Char('.'));
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        }
        bool ok = false;
        value = text.toDouble(&ok);
        if (!ok) {
            fail(ctx, QStringLiteral("ORA-01722: invalid number"));
            return;
        }
        break;
    }
    }
    // Rounding comes before the range check, because it can add a digit. For NUMBER(5,2) the bound
    // is 10^3: 999.996 rounds to 1000 and is refused, while 999.99 passes.
    const double rounded = functions::roundNumber(value, scale);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= std::pow(10.0, precision - scale)) {
        fail(ctx, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column (%1)")
                      .arg(nameArgument(argv[3])));
        return;
    }
    // Whole results go back as integers. Below 9.0e15, which is under 2^53, a double holds whole
    // numbers exactly, so the conversion loses nothing.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(rounded));
    else
        sqlite3_result_double(ctx, rounded);
}

} // namespace

ColumnLimit limitOfDeclaration(const QString& declaredType)
{
    // A type without a parenthesised size, such as plain NUMBER or DATE, does not match and gets
    // an empty limit. A star counts as 38 digits: NUMBER(*,2) gives precision 38 and scale 2. A
    // missing scale reads as 0.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(N?VARCHAR2?|N?CHAR|NUMBER|DECIMAL|NUMERIC)\\s*\\(\\s*(\\*|\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    ColumnLimit limit;
    const QRegularExpressionMatch m = form.match(declaredType);
    if (!m.hasMatch())
        return limit;
    const QString base = m.captured(1).toUpper();
    const int first = m.captured(2) == QLatin1String("*") ? 38 : m.captured(2).toInt();
    if (base.contains(QLatin1String("CHAR"))) {
        limit.length = first;
        limit.padded = !base.contains(QLatin1String("VAR"));
    } else {
        limit.precision = first;
        limit.scale = m.captured(3).toInt();
    }
    return limit;
}

QString fitToColumn(const Catalog* catalog, const QString& table, const QString& column, const QString& emitted)
{
    // A null catalog counts as an unknown table, so the value is emitted unwrapped.
    const Catalog::Table* t = catalog ? catalog->table(table) : nullptr;
    if (!t)
        return emitted;
    auto it = t->limits.constFind(column.toUpper());
    if (it == t->limits.constEnd() || !it->any())
        return emitted;
    return fitCall(*it, columnName(table, column), emitted);
}

QString fitQueryToColumns(const Catalog* catalog, const QString& table, const QStringList& columns,
                          const QString& query)
{
    // Names the query's columns by position, so that the wrapping does not depend on the names or
    // expressions the query itself uses. With a limit on the second of two columns, the outer
    // SELECT reads "ORA$1" as it is and passes "ORA$2" to the fitting function. When no column has
    // a limit the query is returned untouched.
    QStringList names;
    QStringList values;
    bool fitted = false;
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = QStringLiteral("\"ORA$%1\"").arg(i + 1);
        names << name;
        values << fitToColumn(catalog, table, columns[i], name);
        fitted = fitted || values.last() != name;
    }
    if (!fitted)
        return query;
    return QStringLiteral("WITH \"ORA$FIT\" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") AS (") +
           query + QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM \"ORA$FIT\"");
}

void registerColumnLimitFunctions(sqlite3* db)
{
    // The results depend on the arguments alone, which is what the deterministic flag promises
    // SQLite. The text function is registered with three and four arguments to match the two forms
    // fitCall writes.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int arguments : {3, 4})
        sqlite3_create_function_v2(db, "ORA_SYS_FIT_TEXT", arguments, flags, nullptr, sqlFitText, nullptr, nullptr,
                                   nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_FIT_NUMBER", 4, flags, nullptr, sqlFitNumber, nullptr, nullptr,
                               nullptr);
}

} // namespace db::sqlite
