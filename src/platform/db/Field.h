#pragma once
// One column of a dataset, read and written on the dataset's current record.
#include "platform/db/Property.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

namespace db {

class Query;

enum class FieldType { Unknown, String, Float, Integer, DateTime, Blob, Boolean };
enum class FieldKind { Data, Calculated, Lookup };

// One end of a numeric field's range: made by AtLeast/Above (the minimum) or AtMost/Below (the
// maximum); a default Bound is no bound.
struct Bound
{
    enum class Side { None, Lower, Upper };
    Side side = Side::None;
    double value = 0;
    bool inclusive = true;
    bool IsSet() const { return side != Side::None; }
};
// >= value, > value, <= value, < value.
constexpr Bound AtLeast(double value)
{
    return {Bound::Side::Lower, value, true};
}
constexpr Bound Above(double value)
{
    return {Bound::Side::Lower, value, false};
}
constexpr Bound AtMost(double value)
{
    return {Bound::Side::Upper, value, true};
}
constexpr Bound Below(double value)
{
    return {Bound::Side::Upper, value, false};
}

// A range is declared once per field, in one table per dataset beside its display formats:
//
//   db::DeclareRanges(q, {
//       {"DESCONTO_PERCENTUAL", db::AtLeast(0), db::AtMost(100)},
//       {"DESCONTO_VALOR", db::AtLeast(0)},
//       {"VALOR_UNITARIO", db::Above(0), {}, "ATENÇÃO: O Valor unitário deve ser maior que zero! "},
//   });
//
// It is checked whenever a value is assigned (a data-aware control, a grid cell, Field::Value,
// AsFloat, Text ...: the value is refused with a platform::Exception and the field keeps its
// previous value), except for a new record's defaults (OnNewRecord, AfterInsert: a price of 0
// still to be typed), and again, for every ranged field, when the record is posted (after
// BeforePost, so that values set in code or calculated, and values read from the database,
// are covered: the post stops naming the first field outside its range and nothing is
// written). A null is never refused (that is Required's business). The refusal is the line's
// text, else "O campo <DisplayLabel> aceita valores de 0,00 a 100,00." with the bounds in the
// user's number format (the default locale, which the module takes from TARVO_LOCALE) and the
// decimals of the field's DisplayFormat (two without one).
struct FieldRange
{
    QString field;
    Bound minimum;
    Bound maximum = {};
    QString text = {}; // the field's own refusal; empty: the message above
};
// The fields must exist (declare in AfterOpen, or after AddField; a field keeps its range when
// the dataset is reopened) and be data fields; a name not found or a bound on the wrong side is
// an error.
void DeclareRanges(Query& dataset, std::initializer_list<FieldRange> ranges);

class Field
{
public:
    Field(Query* dataset, const QString& name, FieldType type, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Query* DataSet() const { return m_dataset; }
    const QString& FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    FieldKind Kind() const { return m_kind; }
    int Index() const { return m_index; } // position in the dataset's Fields

private:
    QVariant getValue() const;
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
    QString getText() const;
    void setText(const QString& value);

public:
    // Values of the current record (the edit buffer while editing or inserting).
    // Null reads as "", 0, an invalid date-time and false. AsString writes a number as
    // Oracle's TO_CHAR does (".5", "3") and a date as "dd/mm/yyyy[ hh:nn:ss]"; writing text
    // to a number field reads "1.234,5" and "1234.5" alike; "" stores null.
    Property<Field, QVariant, &Field::getValue, &Field::setValue> Value{this};
    Property<Field, QString, &Field::getAsString, &Field::setAsString> AsString{this};
    Property<Field, double, &Field::getAsFloat, &Field::setAsFloat> AsFloat{this};
    Property<Field, int, &Field::getAsInteger, &Field::setAsInteger> AsInteger{this};
    Property<Field, qint64, &Field::getAsLargeInt, &Field::setAsLargeInt> AsLargeInt{this};
    Property<Field, QDateTime, &Field::getAsDateTime, &Field::setAsDateTime> AsDateTime{this};
    Property<Field, bool, &Field::getAsBoolean, &Field::setAsBoolean> AsBoolean{this};
    Property<Field, QByteArray, &Field::getAsBlob, &Field::setAsBlob> AsBlob{this};
    // The text an edit control shows and types: OnGetText/OnSetText when set, else the value
    // without display format (dates as "dd/mm/yyyy").
    Property<Field, QString, &Field::getText, &Field::setText> Text{this};

    bool IsNull() const;
    void Clear(); // sets null
    // The value read from the database, before any cached change (the current value when
    // the record has none).
    QVariant OldValue() const;
    // The value formatted for display: OnGetText, else DisplayFormat, else the plain text.
    QString DisplayText() const;
    // Formats a value of this field for display without moving the dataset (grids).
    QString DisplayTextOf(const QVariant& value) const;

    // A value was assigned since the record was loaded; kept after Post until the dataset
    // moves to another record, cancels or reloads (large objects count as changed by it).
    bool Modified() const { return m_modified; }

    QString DisplayLabel;  // defaults to the field name
    QString DisplayFormat; // ",0.00", "##,###,##0.000", "dd/mm/yyyy" ...
    QString EditFormat;
    int Size = 0; // characters of a text field (0: not known)
    // The field's range (DeclareRanges above) and its own refusal text.
    Bound Minimum;
    Bound Maximum;
    QString RangeText;
    bool HasRange() const { return Minimum.IsSet() || Maximum.IsSet(); }
    // The refusal of a value of this field by its range; empty when it lies within (a null does).
    QString RangeRefusal(const QVariant& value) const;
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;

    // A lookup field shows LookupResultField of the LookupDataSet row whose LookupKeyFields
    // equal this dataset's KeyFields (names separated by ';').
    Query* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;
    QString KeyFields;

    std::function<void(Field&)> OnChange;   // after a new value is stored
    std::function<void(Field&)> OnValidate; // before it is stored; may throw to refuse it
    std::function<void(Field&, QString& text, bool displayText)> OnGetText;
    std::function<void(Field&, const QString& text)> OnSetText;

private:
    friend class Query;
    Query* m_dataset;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_index = -1;
    int m_column = -1;         // cell of the row buffer (data) or of the calculated buffer (others)
    bool m_persistent = false; // added by the code, survives reopening
    bool m_modified = false;
};

} // namespace db
