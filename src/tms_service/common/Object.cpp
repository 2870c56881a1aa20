/*
 * Checks the values of contract objects against their registered types before holding them. Set
 * finds a property's position by name, sends nil to SetNil and passes anything else, item by item
 * for a list, through coerce, which returns the form the property keeps or throws ContractError;
 * only then does Store write it and mark it specified. Get and the Value accessors read it back
 * unconverted, apart from int to long. m_values and m_specified run parallel to the type's
 * property list.
 */
#include "tms_service/common/Object.h"

#include "tms_service/common/Markup.h"
#include "tms_service/common/Registry.h"

#include <QRegularExpression>

#include <limits>

namespace tms {

namespace {

QString nameOf(const Value::Data& data)
{
    // Indexed by the variant's alternative, so the order must follow Value::Data: index 3 is
    // qint32 and reads "int". A new alternative needs its name at the same position, or messages
    // name the wrong type.
    static const char* const names[] = {"nulo",    "texto",    "booleano", "int",    "long", "double",
                                        "decimal", "dateTime", "bytes",    "objeto", "lista"};
    return QString::fromLatin1(names[data.index()]);
}

[[noreturn]] void wrongValue(const QString& what, const TypeRef& type, const Value& value)
{
    throw ContractError(
        QStringLiteral("%1 é %2 e não aceita %3.").arg(what, type.displayName(), nameOf(value.data())));
}

// The value as the type holds it: widened or narrowed where no information is lost, refused
// otherwise.
Value coerce(const TypeRef& type, const Value& value, const QString& what)
{
    const Value::Data& data = value.data();
    // A break means the kind takes no such value and leads to wrongValue; one of the right C++
    // type but out of range or invalid throws inside its case. Nil does not come here: Set filters
    // it out, for list items too.
    switch (type.kind) {
    case Kind::String:
        if (std::holds_alternative<QString>(data))
            return value;
        break;
    case Kind::Boolean:
        if (std::holds_alternative<bool>(data))
            return value;
        break;
    case Kind::Int:
        if (std::holds_alternative<qint32>(data))
            return value;
        if (const qint64* v = std::get_if<qint64>(&data)) {
            // 2147483647 held as a qint64 is stored as a qint32; 2147483648 is refused rather than
            // wrapped by the cast below.
            if (*v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
                throw ContractError(QStringLiteral("%1 é int e não comporta %2.").arg(what).arg(*v));
            return Value(qint32(*v));
        }
        break;
    case Kind::UnsignedByte:
    case Kind::Short: {
        const qint32* i = std::get_if<qint32>(&data);
        const qint64* l = std::get_if<qint64>(&data);
        if (!i && !l)
            break;
        // Both kinds are kept as qint32, so AsInteger reads them. An unsignedByte takes 255 and
        // refuses 256 and -1; a short takes -32768 to 32767.
        const qint64 v = i ? *i : *l;
        const bool fits = type.kind == Kind::Short ? v >= std::numeric_limits<qint16>::min() &&
                                                         v <= std::numeric_limits<qint16>::max()
                                                   : v >= 0 && v <= 255;
        if (!fits)
            throw ContractError(
                QStringLiteral("%1 é %2 e não comporta %3.").arg(what, KindName(type.kind)).arg(v));
        return Value(qint32(v));
    }
    case Kind::Xml:
        if (const QString* v = std::get_if<QString>(&data)) {
            if (const QString error = MarkupError(*v); !error.isEmpty())
                throw ContractError(QStringLiteral("%1 não aceita este XML: %2").arg(what, error));
            return value;
        }
        break;
    case Kind::Long:
        if (std::holds_alternative<qint64>(data))
            return value;
        if (const qint32* v = std::get_if<qint32>(&data))
            return Value(qint64(*v));
        break;
    case Kind::Double:
        if (std::holds_alternative<double>(data))
            return value;
        if (const qint32* v = std::get_if<qint32>(&data))
            return Value(double(*v));
        if (const qint64* v = std::get_if<qint64>(&data))
            return Value(double(*v));
        break;
    case Kind::Decimal:
        // Never from a double: its binary value is not the decimal the caller meant.
        if (std::holds_alternative<Decimal>(data))
            return value;
        if (const qint32* v = std::get_if<qint32>(&data))
            return Value(Decimal(*v));
        if (const qint64* v = std::get_if<qint64>(&data))
            return Value(Decimal(*v));
        break;
    case Kind::DateTime:
        if (const QDateTime* v = std::get_if<QDateTime>(&data)) {
            if (!v->isValid())
                throw ContractError(QStringLiteral("%1 não aceita uma data inválida.").arg(what));
            return value;
        }
        break;
    case Kind::AnyType:
        if (!std::holds_alternative<Object>(data) && !std::holds_alternative<List>(data))
            return value;
        break;
    case Kind::Base64:
        if (std::holds_alternative<QByteArray>(data))
            return value;
        break;
    case Kind::Enumeration:
        if (const QString* v = std::get_if<QString>(&data)) {
            if (!type.type->values.contains(*v))
                throw ContractError(
                    QStringLiteral("\"%1\" não é um valor de %2 (%3).").arg(*v, type.displayName(), what));
            return value;
        }
        break;
    case Kind::Object:
        if (const Object* v = std::get_if<Object>(&data)) {
            // The null test comes first because type() throws on a null object. An instance of a
            // derived class passes and keeps its own type.
            if (v->IsNull() || !v->type().derivesFrom(*type.type))
                throw ContractError(QStringLiteral("%1 é %2 e não aceita um objeto %3.")
                                        .arg(what, type.displayName(),
                                             v->IsNull() ? QStringLiteral("nulo") : v->type().className));
            return value;
        }
        break;
    case Kind::Array:
    case Kind::Unresolved:
        throw ContractError(QStringLiteral("%1 é do tipo %2, que não está registrado.").arg(what, type.name));
    }
    wrongValue(what, type, value);
}

} // namespace

std::optional<Decimal> Decimal::FromString(const QString& text)
{
    // Digits are needed on at least one side of the point: "5." and ".5" pass, "." and "1e3" do
    // not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    Decimal decimal;
    // Kept as written, with sign and trailing zeros, and compared as text: "1.5" and "1.50" differ
    // for operator==.
    decimal.m_text = text;
    return decimal;
}

Object::Object() = default;

// Sizes both vectors from the property list, which the registry fills only once the type's base
// chain is known; an unresolved type would give an object with no slots.
Object::Object(const Type& type)
    : m_type(&type), m_values(type.properties.size()), m_specified(type.properties.size(), false)
{
}

// Defaulted here because Value is still incomplete where the header declares the vector of it. A
// moved-from object keeps its type pointer but not its values, so assign to it before using it
// again.
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

const Type& Object::type() const
{
    if (!m_type)
        throw ContractError(QStringLiteral("Objeto nulo."));
    return *m_type;
}

int Object::indexOf(const QString& property) const
{
    const int index = type().index.value(property, -1);
    if (index < 0)
        throw ContractError(QStringLiteral("%1 não tem a propriedade %2.").arg(m_type->className, property));
    return index;
}

Object& Object::Set(const QString& property, const Value& value)
{
    const int index = indexOf(property);
    const Property& p = *m_type->properties[index];
    const QString what = m_type->className + QLatin1Char('.') + property;
    if (value.IsNil())
        return SetNil(property);
    if (p.type.kind != Kind::Array) {
        Store(index, coerce(p.type, value, what));
        return *this;
    }
    const List* items = std::get_if<List>(&value.data());
    if (!items)
        throw ContractError(
            QStringLiteral("%1 é uma lista e não aceita %2.").arg(what, nameOf(value.data())));
    // Built aside and stored whole: one refused item leaves the property's earlier value and mark
    // as they were. For double items, the list 1, nil, 2 is kept as 1.0, nil, 2.0.
    List checked;
    checked.reserve(items->size());
    for (const Value& item : *items)
        checked.push_back(item.IsNil() ? item : coerce(p.item, item, what));
    Store(index, Value(std::move(checked)));
    return *this;
}

Object& Object::SetNil(const QString& property)
{
    const int index = indexOf(property);
    if (!m_type->properties[index]->nillable)
        throw ContractError(QStringLiteral("%1.%2 não aceita nulo.").arg(m_type->className, property));
    // Get cannot tell this nil from an unassigned property; IsSpecified can, because Store sets
    // the mark.
    Store(index, Value());
    return *this;
}

bool Object::IsSpecified(const QString& property) const
{
    return m_specified[indexOf(property)];
}

const Value& Object::Get(const QString& property) const
{
    return m_values[indexOf(property)];
}

bool Object::IsSpecified(int index) const
{
    // No bounds check: the index must lie between 0 and the type's property count less one.
    return m_specified[index];
}

const Value& Object::Get(int index) const
{
    return m_values[index];
}

void Object::Store(int index, Value value)
{
    m_values[index] = std::move(value);
    m_specified[index] = true;
}

namespace {

template <typename T> const T& as(const Value::Data& data, const char* what)
{
    // Matches the exact alternative, with no conversion. The reference points into the Value, so
    // what AsObject and Items return is usable only while that Value lives unchanged.
    if (const T* v = std::get_if<T>(&data))
        return *v;
    throw ContractError(QStringLiteral("O valor é %1, não %2.").arg(nameOf(data), QLatin1String(what)));
}

} // namespace

QString Value::AsString() const
{
    return as<QString>(m_data, "texto");
}
bool Value::AsBoolean() const
{
    return as<bool>(m_data, "booleano");
}
qint32 Value::AsInteger() const
{
    // Refuses a long even when it would fit: an int set on a long property is stored as a long and
    // must be read with AsLong.
    return as<qint32>(m_data, "int");
}
qint64 Value::AsLong() const
{
    if (const qint32* v = std::get_if<qint32>(&m_data))
        return *v;
    return as<qint64>(m_data, "long");
}
double Value::AsDouble() const
{
    return as<double>(m_data, "double");
}
Decimal Value::AsDecimal() const
{
    return as<Decimal>(m_data, "decimal");
}
QDateTime Value::AsDateTime() const
{
    return as<QDateTime>(m_data, "dateTime");
}
QByteArray Value::AsBytes() const
{
    return as<QByteArray>(m_data, "bytes");
}
const Object& Value::AsObject() const
{
    return as<Object>(m_data, "objeto");
}
const List& Value::Items() const
{
    return as<List>(m_data, "lista");
}

} // namespace tms
