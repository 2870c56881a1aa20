#pragma once
// What Oracle enforces on a value stored into a column: NUMBER(p,s) rounds to s decimals and
// refuses more than p - s integer digits (ORA-01438), VARCHAR2(n)/CHAR(n) refuse longer texts
// (ORA-12899), CHAR(n) stores its texts blank-padded to n. The translator wraps each value
// written by INSERT, UPDATE and MERGE.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace db::sqlite {

class Catalog;

struct ColumnLimit
{
    int length = 0;    // characters of a text column; 0: none
    int precision = 0; // digits of a number column; 0: none
    int scale = 0;
    bool padded = false; // CHAR(n): blank-padded to its length
    bool any() const { return length > 0 || precision > 0; }
};

// The limit a declared type stands for ("VARCHAR2(40)", "NUMBER(15,2)", "NUMBER(*,2)", "CHAR(1)").
ColumnLimit limitOfDeclaration(const QString& declaredType);

// `emitted` (SQLite text of the value) wrapped so that it is stored as Oracle stores it into
// table.column; unchanged when the column has no limit or is unknown.
QString fitToColumn(const Catalog* catalog, const QString& table, const QString& column, const QString& emitted);

// A query whose rows fill `columns` of the table, each value fitted as above.
QString fitQueryToColumns(const Catalog* catalog, const QString& table, const QStringList& columns,
                          const QString& query);

// The SQLite functions the wrapped values call.
void registerColumnLimitFunctions(sqlite3* db);

} // namespace db::sqlite
