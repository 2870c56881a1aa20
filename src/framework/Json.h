#pragma once
// JSON documents that keep their pairs in the order they were added: the web-hook envelopes
// begin with "documento", "operacao" and "id_integracao", and their receivers read them so.
// Replies are read with QJsonDocument; these types only build and write.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace json {

class Object;
class Array;

class Value
{
public:
    enum class Type { Null, Bool, Number, String, Object, Array };

    Value() = default; // null
    Value(std::nullptr_t) {}
    Value(bool value);
    Value(int value);
    Value(qint64 value);
    Value(double value);
    Value(const QString& value);
    Value(const char* value);
    Value(const Object& value);
    Value(const Array& value);

    // A number written exactly as the text gives it ("123", "-4.5e3"); throws
    // platform::Exception when the text is not a JSON number.
    static Value Number(const QString& text);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    // Text of a string, the written form of a number, "true"/"false"; empty otherwise.
    QString text() const;
    const Object* object() const { return m_object.get(); }
    const Array* array() const { return m_array.get(); }

    void write(QString& out) const;
    QString ToString() const;

private:
    Type m_type = Type::Null;
    QString m_text; // string value, or the written number
    std::shared_ptr<const Object> m_object;
    std::shared_ptr<const Array> m_array;
};

class Object
{
public:
    // Appends a pair; a key already present is replaced in place.
    Object& add(const QString& key, const Value& value);
    int count() const { return int(m_pairs.size()); }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    const Value* find(const QString& key) const;
    const QList<QPair<QString, Value>>& pairs() const { return m_pairs; }

    void write(QString& out) const;
    QString ToString() const; // compact, as sent
    QByteArray toUtf8() const { return ToString().toUtf8(); }

private:
    QList<QPair<QString, Value>> m_pairs;
};

class Array
{
public:
    Array& add(const Value& value);
    int count() const { return int(m_items.size()); }
    const Value& at(int i) const { return m_items.at(i); }

    void write(QString& out) const;
    QString ToString() const;

private:
    QList<Value> m_items;
};

// A JSON string literal with its quotes.
QString Quote(const QString& text);

} // namespace json
