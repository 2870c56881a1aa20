#pragma once
// The rows a banded report walks through: a small cursor interface, rows kept in memory, and
// the adapter over a dataset.
#include "platform/db/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Query;
}

namespace print {

class ReportData
{
public:
    virtual ~ReportData() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual bool HasField(const QString& field) const = 0;
    // Values of the current row.
    virtual QVariant Value(const QString& field) const = 0;
    virtual db::FieldType Type(const QString& field) const = 0;
    // The text the data itself shows for the field; by default the value in the platform's
    // plain form.
    virtual QString DisplayText(const QString& field) const;
};

// A value as a report prints it: a display format (",0.00" gives "1.234,50"; "dd/mm/yyyy"
// for dates), else numbers with a decimal comma and dates as "dd/mm/yyyy"; null is empty.
QString FormatValue(const QVariant& value, db::FieldType type, const QString& displayFormat = {});

// Rows held in memory; field names are case-insensitive.
class TableData : public ReportData
{
public:
    TableData(const QStringList& fields, const QVector<db::FieldType>& types = {});
    void AddRow(const QVariantList& values);
    int RowCount() const { return int(m_rows.size()); }

    void First() override { m_row = 0; }
    void Next() override { ++m_row; }
    bool Eof() const override { return m_row >= m_rows.size(); }
    bool HasField(const QString& field) const override;
    QVariant Value(const QString& field) const override;
    db::FieldType Type(const QString& field) const override;

private:
    int indexOf(const QString& field) const;
    QStringList m_fields;
    QVector<db::FieldType> m_types;
    QVector<QVariantList> m_rows;
    qsizetype m_row = 0;
};

// An open dataset as report data: its fields, types and display texts (display formats and
// OnGetText of the fields included). The report moves the dataset's current record.
class QueryData : public ReportData
{
public:
    explicit QueryData(db::Query& query) : m_query(query) {}
    void First() override;
    void Next() override;
    bool Eof() const override;
    bool HasField(const QString& field) const override;
    QVariant Value(const QString& field) const override;
    db::FieldType Type(const QString& field) const override;
    QString DisplayText(const QString& field) const override;

private:
    db::Query& m_query;
};

} // namespace print
