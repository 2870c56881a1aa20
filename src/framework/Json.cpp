/*
 * Builds JSON text from a tree of Value, Object and Array. Value holds a scalar as its already
 * written text, or a shared pointer to a constant container. Writing goes down the tree, with each
 * write appending to the same output string, and both keys and string values pass through Quote.
 * ToString is the entry point that supplies the empty buffer.
 */
#include "framework/Json.h"

#include "platform/Errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace json {

Value::Value(bool value)
    : m_type(Type::Bool), m_text(value ? QStringLiteral("true") : QStringLiteral("false"))
{
}

Value::Value(int value) : m_type(Type::Number), m_text(QString::number(value)) {}

Value::Value(qint64 value) : m_type(Type::Number), m_text(QString::number(value)) {}

// NaN and the infinities have no JSON form, so they leave the members at their defaults and the
// value is null. Finite numbers get the shortest text that reads back as the same double.
Value::Value(double value)
{
    if (std::isfinite(value)) {
        m_type = Type::Number;
        m_text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    }
}

Value::Value(const QString& value) : m_type(Type::String), m_text(value) {}

// Without this overload a string literal would convert to bool and be written as true.
Value::Value(const char* value) : m_type(Type::String), m_text(QString::fromUtf8(value)) {}

// The container is copied here, so later additions to the caller's object do not show in this
// value. Copies of the Value share that one constant copy.
Value::Value(const Object& value) : m_type(Type::Object), m_object(std::make_shared<const Object>(value)) {}

Value::Value(const Array& value) : m_type(Type::Array), m_array(std::make_shared<const Array>(value)) {}

Value Value::Number(const QString& text)
{
    // JSON's own number grammar: "0.5" and "-4.5e3" pass, while "007", "+1", ".5" and "1." throw.
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QString written = text.trimmed();
    if (!number.match(written).hasMatch())
        throw platform::Exception(QStringLiteral("'%1' não é um número válido").arg(text));
    // The text is kept without a trip through double, so long numbers lose no digits.
    Value v;
    v.m_type = Type::Number;
    v.m_text = written;
    return v;
}

QString Value::text() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Number:
    case Type::String:
        return m_text;
    default:
        return QString();
    }
}

// Numbers and booleans already hold their JSON form and go out unquoted; only strings need
// escaping.
void Value::write(QString& out) const
{
    switch (m_type) {
    case Type::Null:
        out += QLatin1String("null");
        break;
    case Type::Bool:
    case Type::Number:
        out += m_text;
        break;
    case Type::String:
        out += Quote(m_text);
        break;
    case Type::Object:
        m_object->write(out);
        break;
    case Type::Array:
        m_array->write(out);
        break;
    }
}

QString Value::ToString() const
{
    QString out;
    write(out);
    return out;
}

Object& Object::add(const QString& key, const Value& value)
{
    // A linear search that keeps keys unique and in place: adding a, b, then a again leaves a
    // first, with the new value.
    for (auto& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = value;
            return *this;
        }
    }
    m_pairs.append({key, value});
    return *this;
}

// The pointer looks into the list itself, so it must not be kept across a later add, which may
// move the pairs. Null means the key is absent.
const Value* Object::find(const QString& key) const
{
    for (const auto& pair : m_pairs)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}

void Object::write(QString& out) const
{
    out += QLatin1Char('{');
    bool first = true;
    for (const auto& [key, value] : m_pairs) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        out += Quote(key);
        out += QLatin1Char(':');
        value.write(out);
    }
    out += QLatin1Char('}');
}

QString Object::ToString() const
{
    QString out;
    write(out);
    return out;
}

Array& Array::add(const Value& value)
{
    m_items.append(value);
    return *this;
}

void Array::write(QString& out) const
{
    out += QLatin1Char('[');
    for (int i = 0; i < m_items.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        m_items.at(i).write(out);
    }
    out += QLatin1Char(']');
}

QString Array::ToString() const
{
    QString out;
    write(out);
    return out;
}

// Escapes the quote, the backslash and control characters, as JSON requires. Other characters,
// accented letters included, stay as they are and are encoded only when the text becomes bytes.
QString Quote(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace json
