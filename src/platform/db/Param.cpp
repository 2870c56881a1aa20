/*
 * Holds the values of named statement parameters and converts them on reading and on binding. Each
 * typed setter stores the value together with its type, and the getters convert whatever is stored
 * through the shared value helpers, so a value may be set as one type and read as another. The
 * list owns its parameters on the heap, which keeps pointers to them valid while it grows.
 */
#include "platform/db/Param.h"

#include "platform/Errors.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace db {

Param::Param(const QString& name, ParamType paramType) : ParamKind(paramType), m_name(name) {}

void Param::setValue(const QVariant& value)
{
    // A null clears the value but leaves DataType alone, so a type given earlier still describes
    // the null.
    m_value = IsNullValue(value) ? QVariant() : value;
    if (!IsNullValue(value))
        DataType = TypeOfValue(value);
    // A plain date is stored as a date and time at the start of that day.
    if (value.metaType().id() == QMetaType::QDate)
        m_value = value.toDate().startOfDay();
}

QString Param::getAsString() const
{
    return ValueAsString(m_value);
}
void Param::setAsString(const QString& value)
{
    m_value = value;
    DataType = FieldType::String;
}

double Param::getAsFloat() const
{
    return ValueAsFloat(m_value);
}
void Param::setAsFloat(const double& value)
{
    m_value = value;
    DataType = FieldType::Float;
}

int Param::getAsInteger() const
{
    return int(ValueAsLargeInt(m_value));
}
void Param::setAsInteger(const int& value)
{
    // Widened so that both integer setters store the same representation.
    m_value = qint64(value);
    DataType = FieldType::Integer;
}

qint64 Param::getAsLargeInt() const
{
    return ValueAsLargeInt(m_value);
}
void Param::setAsLargeInt(const qint64& value)
{
    m_value = value;
    DataType = FieldType::Integer;
}

QDateTime Param::getAsDateTime() const
{
    return ValueAsDateTime(m_value);
}
void Param::setAsDateTime(const QDateTime& value)
{
    // An invalid date becomes a null that still has the DateTime type.
    m_value = value.isValid() ? QVariant(value) : QVariant();
    DataType = FieldType::DateTime;
}

bool Param::getAsBoolean() const
{
    return ValueAsBoolean(m_value);
}
void Param::setAsBoolean(const bool& value)
{
    m_value = value;
    DataType = FieldType::Boolean;
}

QByteArray Param::getAsBlob() const
{
    return ValueAsBlob(m_value);
}
void Param::setAsBlob(const QByteArray& value)
{
    m_value = value;
    DataType = FieldType::Blob;
}

void Param::AssignField(const Field& field)
{
    const QVariant v = field.Value();
    m_value = IsNullValue(v) ? QVariant() : v;
    // Unlike setValue(), this takes the type even when the field is null.
    DataType = field.DataType();
}

QVariant Param::BindValue() const
{
    if (IsNullValue(m_value))
        return QVariant();
    // Booleans bind as 1 or 0 and plain ints as 64-bit integers; other types pass unchanged.
    switch (m_value.metaType().id()) {
    case QMetaType::Bool:
        return qint64(m_value.toBool() ? 1 : 0);
    case QMetaType::Int:
        return m_value.toLongLong();
    default:
        return m_value;
    }
}

Param* Params::FindParam(const QString& name) const
{
    for (const auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Param* Params::ParamByName(const QString& name) const
{
    if (Param* p = FindParam(name))
        return p;
    throw platform::DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

Param* Params::Add(const QString& name, ParamType paramType)
{
    m_items.push_back(std::make_unique<Param>(name, paramType));
    return m_items.back().get();
}

// Builds the new list in the order of the names, ignoring repeats in any case: A, B, a gives A and
// B. Kept parameters are moved, so pointers to them stay valid; the others are destroyed when the
// list is replaced.
void Params::Rebuild(const QStringList& names)
{
    std::vector<std::unique_ptr<Param>> items;
    items.reserve(size_t(names.size()));
    for (const QString& name : names) {
        bool seen = false;
        for (const auto& p : items)
            seen = seen || p->Name().compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        auto kept = std::find_if(m_items.begin(), m_items.end(), [&](const auto& p) {
            // Parameters already moved out leave null entries in the old list, hence the test on
            // p.
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (kept != m_items.end())
            items.push_back(std::move(*kept));
        else
            items.push_back(std::make_unique<Param>(name));
    }
    m_items = std::move(items);
}

} // namespace db
