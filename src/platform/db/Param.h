#pragma once
// A named parameter of a statement or stored procedure (":NAME"): one value per name.
#include "platform/db/Field.h"
#include "platform/db/Property.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

enum class ParamType { Input, Output, InputOutput, Result };

class Param
{
public:
    explicit Param(const QString& name, ParamType paramType = ParamType::Input);
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const QString& Name() const { return m_name; }
    ParamType ParamKind = ParamType::Input;
    // The type the value was last set as (or set by the caller before a null value).
    FieldType DataType = FieldType::Unknown;

private:
    QVariant getValue() const { return m_value; }
    void setValue(const QVariant& value);
    QString getAsString() const;
    void setAsString(const QString& value);
    double getAsFloat() const;
    void setAsFloat(const double& value);
    int getAsInteger() const;
    void setAsInteger(const int& value);
    qint64 getAsLargeInt() const;
    void setAsLargeInt(const qint64& value);
    QDateTime getAsDateTime() const;
    void setAsDateTime(const QDateTime& value);
    bool getAsBoolean() const;
    void setAsBoolean(const bool& value);
    QByteArray getAsBlob() const;
    void setAsBlob(const QByteArray& value);

public:
    Property<Param, QVariant, &Param::getValue, &Param::setValue> Value{this};
    Property<Param, QString, &Param::getAsString, &Param::setAsString> AsString{this};
    Property<Param, double, &Param::getAsFloat, &Param::setAsFloat> AsFloat{this};
    Property<Param, int, &Param::getAsInteger, &Param::setAsInteger> AsInteger{this};
    Property<Param, qint64, &Param::getAsLargeInt, &Param::setAsLargeInt> AsLargeInt{this};
    Property<Param, QDateTime, &Param::getAsDateTime, &Param::setAsDateTime> AsDateTime{this};
    Property<Param, bool, &Param::getAsBoolean, &Param::setAsBoolean> AsBoolean{this};
    Property<Param, QByteArray, &Param::getAsBlob, &Param::setAsBlob> AsBlob{this};

    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }
    void Clear() { m_value = QVariant(); }
    // Takes value and type of a field (master-detail, copying rows).
    void AssignField(const Field& field);
    // The value as the engine binds it.
    QVariant BindValue() const;

private:
    QString m_name;
    QVariant m_value;
};

// The parameters of one statement in order of first use; names are case-insensitive.
class Params
{
public:
    int Count() const { return int(m_items.size()); }
    Param* operator[](int i) const { return m_items[size_t(i)].get(); }
    Param* FindParam(const QString& name) const;
    Param* ParamByName(const QString& name) const; // throws DatabaseError when absent
    Param* Add(const QString& name, ParamType paramType = ParamType::Input);
    void Clear() { m_items.clear(); }
    // Rebuilds the list for these names, keeping the values of names that stay.
    void Rebuild(const QStringList& names);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<Param>> m_items;
};

} // namespace db
