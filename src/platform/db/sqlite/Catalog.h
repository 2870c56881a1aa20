#pragma once
// What the translator knows of the database's tables and views: their columns and kinds.
#include "platform/db/sqlite/ColumnLimits.h"
#include "platform/db/sqlite/Engine.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace db::sqlite {

// The kind a declared column type stands for ("DATE" -> Date, "VARCHAR2(10)" -> Text ...).
ColumnType typeOfDeclaration(const QString& declaredType);

class Catalog
{
public:
    // Columns in declaration order; names upper-case.
    struct Table
    {
        QStringList columns;
        QHash<QString, ColumnType> types;
        QHash<QString, ColumnLimit> limits; // columns Oracle limits on writes
    };

    void setTable(const QString& name, Table table) { m_tables.insert(name.toUpper(), std::move(table)); }
    void removeTable(const QString& name) { m_tables.remove(name.toUpper()); }
    const Table* table(const QString& name) const
    {
        auto it = m_tables.constFind(name.toUpper());
        return it == m_tables.constEnd() ? nullptr : &it.value();
    }
    bool hasTable(const QString& name) const { return m_tables.contains(name.toUpper()); }

private:
    QHash<QString, Table> m_tables;
};

} // namespace db::sqlite
