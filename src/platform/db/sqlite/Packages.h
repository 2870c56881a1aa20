#pragma once
// The stored procedures, package functions and functions of the embedded database.
// database/packages/ registers them once at start; every Engine then sees them.
#include <QString>
#include <QHash>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db::sqlite {

class Engine;

enum class ParamMode { In, Out, InOut };

// A procedure receives its arguments by position and writes OUT / IN OUT ones back.
using Procedure = std::function<void(Engine&, QVector<QVariant>& args)>;
// A function (callable in SQL and in blocks) returns one value.
using Function = std::function<QVariant(Engine&, const QVector<QVariant>& args)>;
// A table function (SELECT ... FROM TABLE(F(...))) returns rows, one value per declared column:
// null, number, text or date-time.
using TableFunction = std::function<QVector<QVector<QVariant>>(Engine&, const QVector<QVariant>& args)>;

// A column of the rows of a table function; type is Number, Text or Date.
struct TableColumn
{
    QString name; // upper-case
    int type = 0; // a ColumnType
};

struct Routine
{
    QString name;               // SCHEMA.PACKAGE.NAME or SCHEMA.NAME, upper-case
    QVector<ParamMode> modes;   // one per argument; an argument beyond them is In
    int minArgs = 0;
    int maxArgs = -1;           // -1: as many as modes
    Procedure procedure;        // set for procedures
    Function function;          // set for functions
    TableFunction table;        // set for table functions
    QVector<TableColumn> columns; // table functions: their rows' columns
    bool deterministic = false; // a pure function of its arguments
};

class PackageRegistry
{
public:
    static PackageRegistry& global();

    void addProcedure(const QString& name, QVector<ParamMode> modes, Procedure body);
    void addFunction(const QString& name, int minArgs, int maxArgs, Function body,
                     bool deterministic = false);
    // columns: name and ColumnType of each value of a row, in order.
    void addTableFunction(const QString& name, int minArgs, int maxArgs, QVector<TableColumn> columns,
                          TableFunction body);
    const Routine* find(const QString& name) const;  // case-insensitive
    QVector<const Routine*> functions() const;

private:
    void add(Routine r);
    QVector<Routine> m_routines;
    QHash<QString, qsizetype> m_index;  // upper-case name -> position in m_routines
};

} // namespace db::sqlite
