#include "platform/db/Field.h"

#include "platform/db/Format.h"
#include "platform/db/QueryPrivate.h"
#include "platform/db/Values.h"

namespace db {

Field::Field(Query* dataset, const QString& name, FieldType type, FieldKind kind)
    : DisplayLabel(name), m_dataset(dataset), m_name(name), m_type(type), m_kind(kind)
{
}

QVariant Field::getValue() const
{
    return m_dataset->d->valueOf(*this);
}
void Field::setValue(const QVariant& value)
{
    m_dataset->d->setValueOf(*this, value);
}

QString Field::getAsString() const
{
    return ValueAsString(getValue());
}
void Field::setAsString(const QString& value)
{
    setValue(value);
}

double Field::getAsFloat() const
{
    return ValueAsFloat(getValue());
}
void Field::setAsFloat(const double& value)
{
    setValue(value);
}

int Field::getAsInteger() const
{
    return int(ValueAsLargeInt(getValue()));
}
void Field::setAsInteger(const int& value)
{
    setValue(qint64(value));
}

qint64 Field::getAsLargeInt() const
{
    return ValueAsLargeInt(getValue());
}
void Field::setAsLargeInt(const qint64& value)
{
    setValue(value);
}

QDateTime Field::getAsDateTime() const
{
    return ValueAsDateTime(getValue());
}
void Field::setAsDateTime(const QDateTime& value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

bool Field::getAsBoolean() const
{
    return ValueAsBoolean(getValue());
}
void Field::setAsBoolean(const bool& value)
{
    if (m_type == FieldType::String)
        setValue(value ? QStringLiteral("T") : QStringLiteral("F"));
    else
        setValue(value);
}

QByteArray Field::getAsBlob() const
{
    return ValueAsBlob(getValue());
}
void Field::setAsBlob(const QByteArray& value)
{
    setValue(value);
}

QString Field::getText() const
{
    if (OnGetText) {
        QString text = getAsString();
        OnGetText(const_cast<Field&>(*this), text, false);
        return text;
    }
    const QVariant v = getValue();
    if (IsNullValue(v))
        return QString();
    if (m_type == FieldType::Float) {
        const double number = ValueAsFloat(v);
        return EditFormat.isEmpty() ? NumberText(number, QLatin1Char(',')) : FormatFloat(EditFormat, number);
    }
    return ValueAsString(v);
}

void Field::setText(const QString& value)
{
    if (OnSetText)
        OnSetText(*this, value);
    else
        setValue(value);
}

bool Field::IsNull() const
{
    return IsNullValue(getValue());
}

void Field::Clear()
{
    setValue(QVariant());
}

QVariant Field::OldValue() const
{
    return m_dataset->d->oldValueOf(*this);
}

QString Field::DisplayText() const
{
    if (OnGetText) {
        QString text = getAsString();
        OnGetText(const_cast<Field&>(*this), text, true);
        return text;
    }
    return DisplayTextOf(getValue());
}

QString Field::DisplayTextOf(const QVariant& value) const
{
    if (IsNullValue(value))
        return QString();
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Integer: {
        const double number = ValueAsFloat(value);
        if (!DisplayFormat.isEmpty())
            return FormatFloat(DisplayFormat, number);
        return m_type == FieldType::Integer ? ValueAsString(value) : NumberText(number, QLatin1Char(','));
    }
    case FieldType::DateTime:
        if (!DisplayFormat.isEmpty())
            return FormatDateTime(DisplayFormat, ValueAsDateTime(value));
        return DateTimeText(ValueAsDateTime(value));
    default:
        return ValueAsString(value);
    }
}

} // namespace db
