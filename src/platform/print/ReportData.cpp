/*
 * Turns field values into printed text and feeds a report its rows, either from memory or from a
 * dataset. Both sources work as a cursor: First, then Next until Eof, with values read from the
 * row in between. The in-memory source finds a column by name and uses that index in every row,
 * while the dataset adapter forwards each call to a query it holds by reference, which must
 * outlive it.
 */
#include "platform/print/ReportData.h"

#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

namespace print {

QString ReportData::DisplayText(const QString& field) const
{
    return FormatValue(Value(field), Type(field));
}

QString FormatValue(const QVariant& value, db::FieldType type, const QString& displayFormat)
{
    if (db::IsNullValue(value))
        return {};
    // An untyped value is formatted by what it holds, so the switch below still picks the number
    // or date form.
    if (type == db::FieldType::Unknown)
        type = db::TypeOfValue(value);
    switch (type) {
    case db::FieldType::Float:
    case db::FieldType::Integer: {
        const double number = db::ValueAsFloat(value);
        if (!displayFormat.isEmpty())
            return db::FormatFloat(displayFormat, number);
        // A double is exact only up to 2^53, so an unformatted integer is read again as a 64-bit
        // value to keep its last digits.
        if (type == db::FieldType::Integer)
            return QString::number(db::ValueAsLargeInt(value));
        return db::NumberText(number, QLatin1Char(','));
    }
    case db::FieldType::DateTime: {
        const QDateTime when = db::ValueAsDateTime(value);
        return displayFormat.isEmpty() ? db::DateTimeText(when) : db::FormatDateTime(displayFormat, when);
    }
    default:
        return db::ValueAsString(value);
    }
}

TableData::TableData(const QStringList& fields, const QVector<db::FieldType>& types)
    : m_fields(fields), m_types(types)
{
    m_types.resize(fields.size(), db::FieldType::Unknown);
}

void TableData::AddRow(const QVariantList& values)
{
    QVariantList row = values;
    // Short rows are padded with null values and long ones cut, so a column index is valid in
    // every row.
    row.resize(m_fields.size());
    m_rows.append(row);
}

int TableData::indexOf(const QString& field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool TableData::HasField(const QString& field) const
{
    return indexOf(field) >= 0;
}

QVariant TableData::Value(const QString& field) const
{
    const int index = indexOf(field);
    if (index < 0 || Eof())
        return {};
    return m_rows.at(m_row).at(index);
}

db::FieldType TableData::Type(const QString& field) const
{
    // The cursor plays no part here, so the type is known even at Eof.
    const int index = indexOf(field);
    if (index < 0)
        return db::FieldType::Unknown;
    if (m_types.at(index) != db::FieldType::Unknown)
        return m_types.at(index);
    // Untyped columns take the type of their first non-null value.
    for (const QVariantList& row : m_rows) {
        if (!db::IsNullValue(row.at(index)))
            return db::TypeOfValue(row.at(index));
    }
    // With no rows, or only nulls in the column, it counts as text.
    return db::FieldType::String;
}

void QueryData::First()
{
    m_query.First();
}

void QueryData::Next()
{
    m_query.Next();
}

bool QueryData::Eof() const
{
    return m_query.Eof();
}

bool QueryData::HasField(const QString& field) const
{
    return m_query.FindField(field) != nullptr;
}

QVariant QueryData::Value(const QString& field) const
{
    return m_query.FieldByName(field)->Value;
}

db::FieldType QueryData::Type(const QString& field) const
{
    return m_query.FieldByName(field)->DataType();
}

QString QueryData::DisplayText(const QString& field) const
{
    return m_query.FieldByName(field)->DisplayText();
}

} // namespace print
