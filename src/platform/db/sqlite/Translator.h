#pragma once
// Oracle SQL and PL/SQL blocks to SQLite: a recursive-descent parser over the tokens, then an
// emitter that knows which expressions are dates. Each statement is translated once.
#include "platform/db/sqlite/Ast.h"
#include "platform/db/sqlite/Catalog.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/Lexer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace db::sqlite {

// Where the value of a SQLite parameter (or an INTO target) comes from.
struct Param
{
    enum class Source { Bind, Local, Package, Special };
    Source source = Source::Bind;
    QString name; // upper-case
    bool operator==(const Param& o) const { return source == o.source && name == o.name; }
};

// One SQLite statement with numbered parameters ?1, ?2 ...
struct SqlText
{
    QString sql;
    QVector<Param> params;
    QHash<QString, ColumnType> inferred;    // result column name -> kind the translator inferred
    QVector<Param> into;                    // SELECT ... INTO / RETURNING ... INTO targets
    QHash<QString, QString> bindColumns;    // result column name -> the bind it shows as it is
    QHash<QString, QString> routineColumns; // result column name -> the package function it shows
    // A PL/SQL expression that needs no SQLite: a literal or one variable.
    bool direct = false;
    bool directIsParam = false;
    QVariant literal;
    ColumnType type = ColumnType::Unknown; // of a PL/SQL expression
};

namespace plsql {
struct Block;
}

enum class StatementKind {
    Sql,             // queries and DML: sql[0]
    Ddl,             // sql run in order; the catalog is refreshed afterwards
    CreateTempTable, // object + tempDdl: registered for every session
    DropTable,       // sql; object
    CreateSequence,  // object, start, increment
    DropSequence,    // object
    SetRole,
    Block,
    Commit,
    Rollback,
    Savepoint,           // object: the savepoint's name (upper-case)
    RollbackToSavepoint, // object
    SetTimeZone,         // object: the session's offset ("-03:00"), empty to follow the clock's zone
    SetNumericCharacters, // object: the decimal character, then the group character
    Nothing,
};

struct Statement
{
    StatementKind kind = StatementKind::Sql;
    QVector<SqlText> sql;
    QString object;
    QString tempDdl;
    bool deleteOnCommit = false;
    qint64 start = 1;
    qint64 increment = 1;
    QString role;
    QString password;
    std::shared_ptr<plsql::Block> block;
    bool isQuery = false;
    bool createAsSelect = false; // Ddl: sql[0] is the query whose rows fill the new table "object"
    bool lock = false;           // LOCK TABLE: sql holds one empty write per table
    bool nowait = false;         // LOCK TABLE ... NOWAIT
};

struct Routine;

// What the translator asks of the engine while it works.
struct TranslationContext
{
    const Catalog* catalog = nullptr;
    std::function<const Routine*(const QString& name)> routine; // a registry routine, or null
    std::function<QString(const Routine&)> sqlName;             // its SQLite function name
    QSet<QString> links; // database links attached to the session (upper-case)
    QString defaultLink; // where unlinked names point: a package running on a link's side
};

// The schemas whose objects become one quoted SQLite name "SCHEMA.OBJECT".
bool isSchemaName(const QString& upperName);

// Oracle's reading of a number or a date literal (days since 1899-12-30).
Statement translateStatement(const QString& oracleSql, const TranslationContext& context);

// The message of an unsupported construct.
QString unsupported(const QString& construct);

namespace plsql {

struct Variable
{
    QString name;
    ColumnType type = ColumnType::Unknown;
    SqlText initial; // empty sql and not direct: NULL
    bool hasInitial = false;
};

struct Stmt;
using StmtList = QVector<Stmt>;

struct Handler
{
    QStringList names; // OTHERS, NO_DATA_FOUND, TOO_MANY_ROWS, DUP_VAL_ON_INDEX, ZERO_DIVIDE
    StmtList body;
};

struct Block
{
    QVector<Variable> variables;
    StmtList body;
    QVector<Handler> handlers;
};

struct Argument
{
    SqlText value;
    bool assignable = false; // a bind or a variable
    Param target;
};

struct Stmt
{
    enum class Kind {
        Null,
        Assign,
        Call,
        If,
        Sql,
        Commit,
        Rollback,
        Raise,
        RaiseApplicationError,
        Block,
        Return,
        Loop, // LOOP, WHILE cond LOOP (conditions[0]), FOR i IN a..b (value, code), FOR r IN (query) (value)
        Exit, // EXIT [WHEN cond] (conditions[0] when present)
        Execute, // EXECUTE IMMEDIATE value [INTO value.into] [USING args]
    };
    enum class LoopKind { Plain, While, Range, Cursor };
    Kind kind = Kind::Null;
    LoopKind loop = LoopKind::Plain;
    bool reverse = false;         // FOR i IN REVERSE a..b
    QString loopVariable;         // the index or record of a FOR loop
    QStringList recordFields;     // Cursor: the record's fields, one per result column
    Param target;                 // Assign
    SqlText value;                // Assign; Sql (the statement); RaiseApplicationError: message
    SqlText code;                 // RaiseApplicationError: number
    QString routine;              // Call: qualified name
    QString link;                 // Call: the database link whose side runs it, empty for local
    QVector<Argument> args;       // Call
    QVector<SqlText> conditions;  // If
    QVector<StmtList> branches;   // If: one per condition, then the ELSE branch when present; Loop: the body
    std::shared_ptr<Block> block; // Block
    QString exception;            // Raise: name, empty to re-raise
    bool addsRowCount = false;    // Sql: the second half of a MERGE, counted with the first in SQL%ROWCOUNT
};

} // namespace plsql

} // namespace db::sqlite
