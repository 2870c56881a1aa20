#pragma once
// Values of the contract types: an Object per instance of a registered type, holding one value
// and one specified mark per property. Nested objects and array items are held by value, so an
// object owns everything below it and a copy is a deep copy.
#include "platform/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tms {

struct Type;

// A contract used the wrong way: an unknown class or property, a value of the wrong type, a
// reply that does not fit the contract.
class ContractError : public platform::Exception
{
public:
    using Exception::Exception;
};

// An xsd:decimal held as its exact text ("-12.50"), never as a double.
class Decimal
{
public:
    Decimal() : m_text(QStringLiteral("0")) {}
    explicit Decimal(qint64 value) : m_text(QString::number(value)) {}
    // Empty when the text is not a decimal ([+-]digits[.digits], no exponent).
    static std::optional<Decimal> FromString(const QString& text);

    const QString& ToString() const { return m_text; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.m_text == b.m_text; }

private:
    QString m_text;
};

class Value;
using List = std::vector<Value>;

class Object
{
public:
    Object();                          // the null object: no type
    explicit Object(const Type& type); // every property unassigned
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();

    bool IsNull() const { return m_type == nullptr; }
    const Type& type() const;

    // Stores the value and sets the property's specified mark. A value that does not fit the
    // property's type (text for an int, a double for a decimal, an unknown enumeration value,
    // an object of another class) is refused with ContractError.
    Object& Set(const QString& property, const Value& value);
    // Assigns xsi:nil; refused for a property that is not nillable.
    Object& SetNil(const QString& property);
    // The stored test: whether the property was assigned (read from a reply, or set).
    bool IsSpecified(const QString& property) const;
    // The value; an unassigned one reads as nil.
    const Value& Get(const QString& property) const;

    // By position in the type's wire order, for the serializer.
    bool IsSpecified(int index) const;
    const Value& Get(int index) const;
    void Store(int index, Value value); // already checked

private:
    int indexOf(const QString& property) const;

    const Type* m_type = nullptr;
    std::vector<Value> m_values;
    std::vector<bool> m_specified;
};

// One value: nil, a simple value, an object or a list of items. Enumeration values are their
// text; StreamBody values their bytes.
class Value
{
public:
    Value() = default; // nil
    Value(const QString& text) : m_data(text) {}
    Value(const char* text) : m_data(QString::fromUtf8(text)) {}
    Value(bool value) : m_data(value) {}
    Value(qint32 value) : m_data(value) {}
    Value(qint64 value) : m_data(value) {}
    Value(double value) : m_data(value) {}
    Value(const Decimal& value) : m_data(value) {}
    Value(const QDateTime& value) : m_data(value) {}
    Value(const QByteArray& bytes) : m_data(bytes) {}
    Value(const Object& object) : m_data(object) {}
    Value(List items) : m_data(std::move(items)) {}

    bool IsNil() const { return std::holds_alternative<std::monostate>(m_data); }
    // Each accessor throws ContractError when the value holds something else.
    QString AsString() const; // string and enumeration values
    bool AsBoolean() const;
    qint32 AsInteger() const;
    qint64 AsLong() const; // int values too
    double AsDouble() const;
    Decimal AsDecimal() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    const Object& AsObject() const;
    const List& Items() const;

    using Data = std::variant<std::monostate, QString, bool, qint32, qint64, double, Decimal, QDateTime,
                              QByteArray, Object, List>;
    const Data& data() const { return m_data; }

private:
    Data m_data;
};

} // namespace tms
