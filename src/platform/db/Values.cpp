/*
 * Converts QVariant values by their stored type, with null handled before any parsing. The ValueAs
 * functions read a value as one C++ type, and CoerceValue picks among them by field type when a
 * value is stored. NormalizeValue is the lighter step for cells already read: it parses no text
 * and passes on what it does not convert.
 */
#include "platform/db/Values.h"

#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <cmath>

namespace db {

namespace {
// Bool is left out on purpose of the callers: they handle it separately, for instance to write
// "True" instead of a number.
bool isNumber(int id)
{
    return id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int ||
           id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::Float;
}
} // namespace

bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Integers also map to Float, so a type derived from a value does not tell whole numbers from
// fractions.
FieldType TypeOfValue(const QVariant& value)
{
    const int id = value.metaType().id();
    if (isNumber(id))
        return FieldType::Float;
    switch (id) {
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::Bool:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

QString ValueAsString(const QVariant& value)
{
    if (IsNullValue(value))
        return QString();
    const int id = value.metaType().id();
    // Whole numbers skip the double conversion, which would lose digits above 2^53, such as the
    // last one of 9007199254740993.
    if (id == QMetaType::LongLong || id == QMetaType::Int)
        return QString::number(value.toLongLong());
    if (isNumber(id))
        return sqlite::functions::numberToText(value.toDouble()); // as TO_CHAR writes it: ".5"
    switch (id) {
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeText(value.toDate().startOfDay());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Null reads as 0 and a date as its day number. Other types go through their text, so an empty
// string reaches ParseNumber, unlike a null.
double ValueAsFloat(const QVariant& value)
{
    if (IsNullValue(value))
        return 0;
    const int id = value.metaType().id();
    if (isNumber(id) || id == QMetaType::Bool)
        return value.toDouble();
    if (id == QMetaType::QDateTime || id == QMetaType::QDate)
        return DateTimeToDays(ValueAsDateTime(value));
    const QString text = ValueAsString(value);
    double number = 0;
    if (!ParseNumber(text, number))
        throw platform::DatabaseError(QStringLiteral("'%1' não é um valor numérico válido.").arg(text));
    return number;
}

qint64 ValueAsLargeInt(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::LongLong || id == QMetaType::Int)
        return value.toLongLong();
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. Text and dates arrive here
    // through ValueAsFloat, so text that is no number throws.
    return qint64(std::nearbyint(ValueAsFloat(value)));
}

// Null gives an invalid QDateTime without throwing. Numbers are taken as day counts, the reverse
// of what ValueAsFloat does with dates.
QDateTime ValueAsDateTime(const QVariant& value)
{
    if (IsNullValue(value))
        return QDateTime();
    const int id = value.metaType().id();
    if (id == QMetaType::QDateTime)
        return value.toDateTime();
    if (id == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (isNumber(id))
        return DaysToDateTime(value.toDouble());
    const QString text = ValueAsString(value);
    const QDateTime dt = ParseDateTime(text);
    if (!dt.isValid())
        throw platform::DatabaseError(QStringLiteral("'%1' não é uma data válida.").arg(text));
    return dt;
}

bool ValueAsBoolean(const QVariant& value)
{
    if (IsNullValue(value))
        return false;
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return value.toBool();
    if (isNumber(id))
        return value.toDouble() != 0;
    // Text is compared without regard to case or outer spaces, so " sim " is true. Text outside
    // this list is false and does not throw, "2" included, although the number 2 is true.
    const QString t = ValueAsString(value).trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("S") ||
           t == QLatin1String("SIM") || t == QLatin1String("Y") || t == QLatin1String("YES") ||
           t == QLatin1String("1");
}

QByteArray ValueAsBlob(const QVariant& value)
{
    if (IsNullValue(value))
        return QByteArray();
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    // Values that are not blobs are stored as the UTF-8 bytes of their text form.
    return ValueAsString(value).toUtf8();
}

QVariant CoerceValue(FieldType type, const QVariant& value)
{
    if (IsNullValue(value))
        return QVariant();
    const int id = value.metaType().id();
    // Empty text becomes null whatever the field type. Text of spaces only is kept for String but
    // becomes null for numbers and dates, where parsing it would have to fail or invent a value.
    if (id == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::String:
        return ValueAsString(value);
    case FieldType::Float:
        if (id == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return ValueAsFloat(value);
    case FieldType::Integer:
        if (id == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return ValueAsLargeInt(value);
    case FieldType::DateTime:
        if (id == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return ValueAsDateTime(value);
    case FieldType::Blob:
        return ValueAsBlob(value);
    case FieldType::Boolean:
        return ValueAsBoolean(value);
    case FieldType::Unknown:
        break;
    }
    // An Unknown field keeps the value as it is, except that a bare date becomes a date-time at
    // the start of its day, the form dates have elsewhere here.
    if (id == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value;
}

// Only the representation changes: the integer 3 becomes 3.0 in a Float field, while text in a
// DateTime field is returned untouched. Nulls need care from callers, since the checks look at the
// stored type and not at isNull().
QVariant NormalizeValue(FieldType type, const QVariant& value)
{
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::Float:
        if (id == QMetaType::LongLong || id == QMetaType::Int)
            return value.toDouble();
        break;
    case FieldType::DateTime:
        if (isNumber(id))
            return DaysToDateTime(value.toDouble());
        if (id == QMetaType::QDate)
            return value.toDate().startOfDay();
        break;
    default:
        break;
    }
    return value;
}

} // namespace db
