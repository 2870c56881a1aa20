#pragma once
// The syntax tree of the Oracle statements the embedded engine understands.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace db::sqlite::ast {

struct Expr;
struct Select;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<Select>;

// One part of a dotted name: unquoted parts are upper-case, quoted ones as written.
struct Name
{
    QStringList parts;
    QString link; // the database link after '@', upper-case; empty for a local object
    QString joined() const { return parts.join(QLatin1Char('.')); }
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
    int nulls = 0; // 0: Oracle's default, 1: NULLS FIRST, 2: NULLS LAST
};

enum class ExprKind {
    Number, // text
    String, // text (never empty: '' parses as Null)
    Null,
    DateLiteral, // text: the days as a number
    Bind,        // text: name
    Column,      // name: the dotted reference (may end in ROWID)
    Star,        // name: the qualifier, empty for a bare *
    Unary,       // text: "-", "+", "NOT"; args[0]
    Binary,   // text: operator ("=", "<>", "<", "<=", ">", ">=", "AND", "OR"); args[0..1]
    Chain,    // text: "AND", "OR", "+" (with "-"), "*" (with "/"), "||"; args: the terms; ops[i - 1]: before args[i]
    Function, // name; args; distinct; star (COUNT(*)); over (window)
    Case,     // args: [operand or null], then when/then pairs, then else or null
    In,       // args[0] the operand, then the list; or query; negated
    Between,  // args[0..2]; negated
    Like,     // args[0] operand, args[1] pattern, args[2] escape (may be null); negated
    IsNull,   // args[0]; negated
    Exists,   // query
    Subquery, // query (scalar)
    Row,      // args: (a, b, ...) tuple
    Sequence, // name: the sequence; text: "NEXTVAL" or "CURRVAL"
    Pseudo,   // text: SYSDATE, SYSTIMESTAMP, USER, UID, ROWNUM, LEVEL, SQLERRM, SQLCODE
    Listagg,  // args: value, separator (may be null); order: the WITHIN GROUP keys
    Extract,  // text: the field; args[0]
    Trim,     // text: "L", "T" or "B"; args: [character or null, source]
    Cast,     // text: the target type, upper-case; args[0]
    Any,      // text: comparison operator, text2: ANY/ALL; args[0]; query or args list
};

struct Window
{
    QVector<ExprPtr> partition;
    QVector<OrderItem> order;
    QString frame; // the frame clause as written, when present
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    QString text;
    QString text2;
    Name name;
    QVector<ExprPtr> args;
    QStringList ops; // Chain
    SelectPtr query;
    QVector<OrderItem> order;
    std::shared_ptr<Window> over;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false; // Column marked with Oracle's (+)
    int depth = 1; // of the tree below, the node included
    int begin = 0; // source span, for the column names Oracle derives from the text
    int end = 0;
};

struct SelectItem
{
    ExprPtr expr;  // Star for * and t.*
    QString alias; // empty when none
};

struct Join;

struct TableRef
{
    Name table;      // set for a table or view
    SelectPtr query; // set for an inline view
    ExprPtr function; // set for TABLE(F(...)): the call of a registered table function
    QString alias;
    QVector<Join> joins;              // joins that follow this item
    std::shared_ptr<TableRef> nested; // a parenthesised join
};

struct Join
{
    QString type; // "JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN", "CROSS JOIN"
    std::shared_ptr<TableRef> right;
    ExprPtr on;
    QStringList usingColumns;
};

struct SelectCore
{
    bool distinct = false;
    QVector<SelectItem> items;
    QVector<ExprPtr> into; // SELECT ... INTO targets (blocks only)
    QVector<std::shared_ptr<TableRef>> from;
    ExprPtr where;
    QVector<ExprPtr> groupBy;
    ExprPtr having;
    bool hierarchical = false;
};

struct CommonTable
{
    QString name;
    QStringList columns;
    SelectPtr query;
};

struct Select
{
    QVector<CommonTable> with;
    QVector<SelectCore> cores; // cores joined by ops
    QStringList ops;           // "UNION", "UNION ALL", "EXCEPT", "INTERSECT"
    QVector<OrderItem> orderBy;
    ExprPtr fetchFirst; // FETCH FIRST n ROWS ONLY
    ExprPtr offset;     // OFFSET n ROWS
    bool forUpdate = false;
};

} // namespace db::sqlite::ast
