/*
 * Gives a dataset column its typed access, range check and text forms. The typed accessors convert
 * on the way and end in getValue and setValue, which hand over to the dataset's private part, so a
 * field holds settings but no record value. DeclareRanges puts bounds on the fields, and
 * RangeRefusal later measures a value against them. Editing text and display text are built on
 * separate paths, and an OnGetText handler takes precedence in both.
 */
#include "platform/db/Field.h"

#include "platform/db/Format.h"
#include "platform/db/QueryPrivate.h"
#include "platform/db/Values.h"

#include "platform/Errors.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

// The decimals of a display format's first section ("##0.0000": 4).
int FormatDecimals(const QString& format)
{
    // Counts '0' and '#' after the point of the first section, so "##0.000;-0.0" gives 3. Without
    // a point the index is -1 and the loop never starts, giving 0.
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    const int point = int(section.indexOf(QLatin1Char('.')));
    int decimals = 0;
    for (int i = point + 1; point >= 0 && i < section.size(); ++i)
        if (section[i] == QLatin1Char('0') || section[i] == QLatin1Char('#'))
            ++decimals;
    return decimals;
}

// A bound as the user reads numbers: the decimals the field is shown with (two without a
// display format, none for an integer field), more when the bound has them.
QString BoundText(const Field& field, double value)
{
    int decimals = !field.DisplayFormat.isEmpty()           ? FormatDecimals(field.DisplayFormat)
                   : field.DataType() == FieldType::Integer ? 0
                                                            : 2;
    const QString plain = NumberText(value);
    // A bound with more decimals than the format keeps them: 0.125 under ",0.00" is written with 3
    // decimals, since rounding it would state a limit that is not the real one.
    if (const int point = int(plain.indexOf(QLatin1Char('.'))); point >= 0)
        decimals = std::max(decimals, int(plain.size()) - point - 1);
    return QLocale().toString(value, 'f', decimals);
}

bool Within(double value, const Bound& bound)
{
    // An unset bound accepts anything, even infinity or NaN; a set one refuses both.
    if (!bound.IsSet())
        return true;
    if (!std::isfinite(value))
        return false;
    // Compared at 15 significant digits, as the database stores them: a calculated 100.00000000000001
    // is 100.
    const double v = QString::number(value, 'g', 15).toDouble();
    if (bound.side == Bound::Side::Lower)
        return bound.inclusive ? v >= bound.value : v > bound.value;
    return bound.inclusive ? v <= bound.value : v < bound.value;
}

} // namespace

void DeclareRanges(Query& dataset, std::initializer_list<FieldRange> ranges)
{
    // Entries take effect one by one, so if one throws, those before it keep their new range. Each
    // entry overwrites both bounds and the text, so leaving out the maximum clears one declared
    // earlier.
    for (const FieldRange& r : ranges) {
        Field* f = dataset.FieldByName(r.field);
        if (f->Kind() != FieldKind::Data)
            throw platform::DatabaseError(
                QStringLiteral("O campo '%1' não é um campo de dados: não tem faixa.").arg(r.field));
        // An unset bound may stand on either side, but AtMost(100) given as the minimum throws, as
        // does AtLeast(0) given as the maximum.
        if ((r.minimum.IsSet() && r.minimum.side != Bound::Side::Lower) ||
            (r.maximum.IsSet() && r.maximum.side != Bound::Side::Upper))
            throw platform::DatabaseError(
                QStringLiteral("A faixa do campo '%1' tem os limites trocados.").arg(r.field));
        f->Minimum = r.minimum;
        f->Maximum = r.maximum;
        f->RangeText = r.text;
    }
}

QString Field::RangeRefusal(const QVariant& value) const
{
    // An empty result means accepted; a null value passes here whatever the bounds.
    if (!HasRange() || IsNullValue(value))
        return {};
    double number = 0;
    const int id = value.metaType().id();
    if (id == QMetaType::QString) {
        // A column read as text: what is not a number is left to the other checks.
        if (!ParseNumber(value.toString(), number))
            return {};
    } else {
        number = value.toDouble();
    }
    if (Within(number, Minimum) && Within(number, Maximum))
        return {};
    // The field's own text is returned as it stands, without bounds or label filled in.
    if (!RangeText.isEmpty())
        return RangeText;
    const QString min = Minimum.IsSet() ? BoundText(*this, Minimum.value) : QString();
    const QString max = Maximum.IsSet() ? BoundText(*this, Maximum.value) : QString();
    QString accepted;
    // The "de ... a ..." wording implies that both ends are allowed, so it is kept for two
    // inclusive bounds. Above(0) with AtMost(100) instead gives "maiores que 0,00 e até 100,00" in
    // a locale with a decimal comma.
    if (Minimum.IsSet() && Maximum.IsSet() && Minimum.inclusive && Maximum.inclusive) {
        accepted = QStringLiteral("de %1 a %2").arg(min, max);
    } else {
        QStringList parts;
        if (Minimum.IsSet())
            parts << (Minimum.inclusive ? QStringLiteral("a partir de %1") : QStringLiteral("maiores que %1"))
                         .arg(min);
        if (Maximum.IsSet())
            parts
                << (Maximum.inclusive ? QStringLiteral("até %1") : QStringLiteral("menores que %1")).arg(max);
        accepted = parts.join(QStringLiteral(" e "));
    }
    return QStringLiteral("O campo %1 aceita valores %2.").arg(DisplayLabel, accepted);
}

// The label starts as the field name, so refusal messages can name the field before a label is
// set.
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
    // Narrows a 64-bit value to int; read keys that may exceed 2147483647 through AsLargeInt.
    return int(ValueAsLargeInt(getValue()));
}
void Field::setAsInteger(const int& value)
{
    // Widened first, so AsInteger and AsLargeInt store the same type.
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
    // An invalid date-time is stored as null, mirroring the read side, where null comes back as an
    // invalid one.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

bool Field::getAsBoolean() const
{
    return ValueAsBoolean(getValue());
}
void Field::setAsBoolean(const bool& value)
{
    // Text columns keep booleans as "T" or "F"; other types receive the bool itself.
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
        // The handler starts from the plain text and may replace it, and it runs for null values
        // too. The last argument tells it the purpose: false for editing here, true in
        // DisplayText.
        QString text = getAsString();
        OnGetText(const_cast<Field&>(*this), text, false);
        return text;
    }
    const QVariant v = getValue();
    if (IsNullValue(v))
        return QString();
    if (m_type == FieldType::Float) {
        // Without an EditFormat the number gets a decimal comma and no grouping, so 1234.5 is
        // edited as "1234,5".
        const double number = ValueAsFloat(v);
        return EditFormat.isEmpty() ? NumberText(number, QLatin1Char(',')) : FormatFloat(EditFormat, number);
    }
    return ValueAsString(v);
}

void Field::setText(const QString& value)
{
    // A handler takes over completely: nothing is stored unless it assigns the value itself.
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
    // Null shows as blank, whereas a stored zero goes through the format, so the two stay
    // distinguishable.
    if (IsNullValue(value))
        return QString();
    switch (m_type) {
    case FieldType::Float:
    case FieldType::Integer: {
        const double number = ValueAsFloat(value);
        if (!DisplayFormat.isEmpty())
            return FormatFloat(DisplayFormat, number);
        // An unformatted integer is written from the original value, not from the double, which is
        // exact only up to 2^53.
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
