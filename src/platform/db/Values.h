#pragma once
// Conversions between the values a dataset holds (null, number, text, date-time, blob) and
// the typed reads and writes of fields and parameters.
#include "platform/db/Field.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

bool IsNullValue(const QVariant& value);
// Numbers as Oracle's TO_CHAR writes them (".5", "3"), dates as "dd/mm/yyyy[ hh:nn:ss]".
QString ValueAsString(const QVariant& value);
double ValueAsFloat(const QVariant& value);       // throws DatabaseError for text that is no number
qint64 ValueAsLargeInt(const QVariant& value);    // rounds half to even, as the platform did
QDateTime ValueAsDateTime(const QVariant& value); // throws DatabaseError for text that is no date
bool ValueAsBoolean(const QVariant& value);
QByteArray ValueAsBlob(const QVariant& value);

// The value stored for a field of that type ("" stores null); throws DatabaseError when the
// text does not fit the type.
QVariant CoerceValue(FieldType type, const QVariant& value);
// A cell as the engine returned it, seen through the field's type (integers read as double
// in a float field, day numbers as date-times in a date field).
QVariant NormalizeValue(FieldType type, const QVariant& value);
FieldType TypeOfValue(const QVariant& value);

} // namespace db
