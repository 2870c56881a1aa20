#pragma once
// The translator's parser and emitter, shared by the files that each translate one kind of
// construct: expressions, queries, DML, DDL and PL/SQL. Private to the translator.
#include "platform/db/sqlite/Translator.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Packages.h"

#include <memory_resource>

namespace db::sqlite::translator {

using namespace ast;

// Words that end an expression or a table reference instead of naming an alias.
const QSet<QString>& reservedWords();
QString quoted(const QString& name);
QString stringLiteral(const QString& value);
[[noreturn]] void refuse(const QString& construct);
bool isAggregateName(const QString& n);
ColumnType functionType(const QString& n, const QVector<ColumnType>& args);

// A name in FROM: its alias, the table it stands for, the columns of an inline view.
struct ScopeItem
{
    QString alias;
    QString table;
    bool derived = false;
    QHash<QString, ColumnType> columns;
};

struct Scope
{
    QVector<ScopeItem> items;
    const Scope* parent = nullptr;
};

struct ColumnInfo
{
    bool found = false;
    ColumnType type = ColumnType::Unknown;
    int padded = 0; // CHAR(n) of a table: n
};

// How deep expressions, sub-queries and blocks may nest: deeper input is refused with an error
// that names the limit instead of exhausting the stack.
constexpr int kMaxNesting = 200;

class Parser
{
public:
    Parser(const QString& sql, const TranslationContext& context)
        : m_sql(sql), m_tokens(Tokenize(sql)), m_ctx(context)
    {
    }

    Statement statement();

private:
    // ----- tokens -----
    const Token& peek(int k = 0) const
    {
        const int i = std::min(m_pos + k, int(m_tokens.size()) - 1);
        return m_tokens[i];
    }
    const Token& next()
    {
        const Token& t = peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }
    bool atEnd() const { return peek().kind == TokenKind::End; }
    bool word(const char* w, int k = 0) const { return peek(k).isWord(w); }
    bool op(const char* o, int k = 0) const { return peek(k).isOp(o); }
    bool acceptWord(const char* w)
    {
        if (!word(w))
            return false;
        next();
        return true;
    }
    bool acceptOp(const char* o)
    {
        if (!op(o))
            return false;
        next();
        return true;
    }
    void expectWord(const char* w)
    {
        if (!acceptWord(w))
            syntax(QStringLiteral("ORA-00905: missing keyword (%1)").arg(QLatin1String(w)));
    }
    void expectOp(const char* o)
    {
        if (!acceptOp(o)) {
            if (QLatin1String(o) == QLatin1String(")"))
                syntax(QStringLiteral("ORA-00907: missing right parenthesis"));
            syntax(QStringLiteral("ORA-00933: SQL command not properly ended (esperado %1)")
                       .arg(QLatin1String(o)));
        }
    }
    [[noreturn]] void syntax(const QString& message) const
    {
        const Token& t = peek();
        const QString near =
            t.kind == TokenKind::End ? QStringLiteral("fim do texto") : m_sql.mid(t.begin, 40).simplified();
        throw platform::DatabaseError(message + QStringLiteral(" perto de \"%1\"").arg(near));
    }
    bool isIdentifier(int k = 0) const
    {
        const Token& t = peek(k);
        return t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier;
    }
    QString identifier()
    {
        if (!isIdentifier())
            syntax(QStringLiteral("ORA-00904: invalid identifier"));
        return next().text;
    }
    Name dottedName()
    {
        Name n;
        n.parts << identifier();
        while (op(".") && isIdentifier(1)) {
            next();
            n.parts << next().text;
        }
        if (acceptOp("@")) {
            // a link is always a name of its own, never text: MASTER, not 'MASTER'
            if (!isIdentifier())
                syntax(QStringLiteral("ORA-02019: connection description for remote database not found"));
            n.link = next().text.toUpper();
            if (m_ddl)
                refuse(QStringLiteral("database link (@) em DDL"));
            if (!m_ctx.links.contains(n.link))
                throw platform::DatabaseError(
                    QStringLiteral("ORA-02019: connection description for remote database not found (%1)")
                        .arg(n.link),
                    2019);
        }
        return n;
    }
    bool aliasFollows() const
    {
        const Token& t = peek();
        if (t.kind == TokenKind::QuotedIdentifier)
            return true;
        return t.kind == TokenKind::Identifier && !reservedWords().contains(t.text);
    }
    QString optionalAlias()
    {
        if (acceptWord("AS"))
            return identifier();
        if (aliasFollows())
            return next().text;
        return QString();
    }

    // ----- nesting -----
    [[noreturn]] void tooDeep() const
    {
        throw platform::DatabaseError(
            QStringLiteral("ORA-01706: comando aninhado além do limite de %1 níveis").arg(kMaxNesting));
    }
    // Counts one level of recursion of the parser while it lives.
    class Nesting
    {
    public:
        explicit Nesting(Parser& p) : m_p(p)
        {
            if (++m_p.m_depth > kMaxNesting) {
                --m_p.m_depth;
                m_p.tooDeep();
            }
        }
        ~Nesting() { --m_p.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_p;
    };

    // ----- expressions -----
    ExprPtr make(ExprKind kind, int begin)
    {
        auto e = std::allocate_shared<Expr>(std::pmr::polymorphic_allocator<Expr>(&m_nodes));
        e->kind = kind;
        e->begin = begin;
        e->end = m_pos > 0 ? m_tokens[m_pos - 1].end : 0;
        return e;
    }
    // Ends a node at the last token read; a tree deeper than the limit is refused here, so that
    // neither the emitter nor the destructors recurse past it.
    void close(const ExprPtr& e)
    {
        e->end = m_pos > 0 ? m_tokens[m_pos - 1].end : e->begin;
        int depth = 1;
        for (const ExprPtr& a : e->args)
            if (a)
                depth = std::max(depth, a->depth + 1);
        e->depth = depth;
        if (depth > kMaxNesting)
            tooDeep();
    }
    // One more term of an associative chain (AND, OR, + and -, * and /, ||).
    void extend(const ExprPtr& chain, const QString& op, const ExprPtr& term)
    {
        chain->args.push_back(term);
        chain->ops.push_back(op);
        chain->end = m_pos > 0 ? m_tokens[m_pos - 1].end : chain->begin;
        chain->depth = std::max(chain->depth, term->depth + 1);
        if (chain->depth > kMaxNesting)
            tooDeep();
    }
    // The chain of `op` that `left` starts, made when `left` is not one yet.
    ExprPtr chainOf(ExprKind kind, const QString& family, const ExprPtr& left, int begin);

    ExprPtr expression()
    {
        Nesting level(*this);
        return orExpr();
    }
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr comparison();
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr functionCall(const Name& name, int begin);
    ExprPtr caseExpr(int begin);
    QVector<OrderItem> orderItems();
    std::shared_ptr<Window> windowSpec();

    // ----- queries -----
    SelectPtr select();
    SelectCore selectCore();
    std::shared_ptr<TableRef> tableItem();
    std::shared_ptr<TableRef> tableWithJoins();
    bool startsQuery(int k = 0) const { return word("SELECT", k) || word("WITH", k); }

    // ----- emission -----
    QString paramRef(const Param& p)
    {
        const QString key = QString::number(int(p.source)) + p.name;
        auto it = m_paramIndex.constFind(key);
        if (it == m_paramIndex.constEnd()) {
            m_params.push_back(p);
            it = m_paramIndex.insert(key, int(m_params.size()));
        }
        return QStringLiteral("?%1").arg(it.value());
    }
    QString emitChain(const Expr& e, const Scope& scope, ColumnType* type);
    // The function in SQLite's own terms where that gives the same result; empty otherwise.
    QString nativeFunction(const QString& n, const Expr& e, const QStringList& args,
                           const QVector<ColumnType>& types) const;
    QString nativeDecode(const Expr& e, const QStringList& args, const QVector<ColumnType>& types) const;
    QString emitBinary(const Expr& e, const Scope& scope, ColumnType* type);
    QString nestedSelect(const Select& q, const Scope& scope, QHash<QString, ColumnType>* inferred,
                         QStringList* names);
    QString emit(const ExprPtr& e, const Scope& scope, ColumnType* type = nullptr);
    QString emitColumn(const Expr& e, const Scope& scope, ColumnType* type);
    QString emitFunction(const Expr& e, const Scope& scope, ColumnType* type);
    QString emitWindow(const Window& w, const Scope& scope);
    QString emitOrder(const QVector<OrderItem>& items, const Scope& scope);
    QString emitSelect(const Select& s, const Scope* outer, QHash<QString, ColumnType>* inferred,
                       QStringList* names = nullptr);
    QString emitCore(const SelectCore& core, const Scope* outer, QHash<QString, ColumnType>* inferred,
                     QStringList* names, Scope* coreScope, ExprPtr* rownumLimit, bool* hasStar);
    QString emitFrom(const TableRef& ref, Scope& scope);
    QString emitTableName(const Name& n) const;
    // A text literal or bind compared with a date reads as a date, as Oracle's implicit conversion does.
    static QString asDate(const ExprPtr& e, const QString& emitted)
    {
        if (e && (e->kind == ExprKind::String || e->kind == ExprKind::Bind))
            return QStringLiteral("ORA_SYS_AS_DATE(") + emitted + u')';
        return emitted;
    }
    static QString asNumber(const ExprPtr& e, const QString& emitted);
    // `emitted` (of kind `own`) converted as Oracle converts it for a comparison with a value of kind `other`.
    static QString comparedWith(ColumnType other, const ExprPtr& e, const QString& emitted, ColumnType own);
    int paddedLength(const ExprPtr& e, const Scope& scope) const;
    void blankPadded(const ExprPtr& a, const ExprPtr& b, const Scope& scope, QString* left, QString* right) const;
    QVector<ColumnType> emitCompared(const QVector<ExprPtr>& args, const Scope& scope, QStringList* terms);
    QString implicitConversion(const QString& table, const QString& column, const ExprPtr& value,
                               const QString& emitted) const;
    ColumnInfo lookupColumn(const Scope& scope, const QString& qualifier, const QString& column) const;
    const ScopeItem* findItem(const Scope& scope, const QString& qualifier) const;
    QString itemName(const SelectItem& item) const;
    ExprPtr extractRownum(const ExprPtr& where, ExprPtr* limit);

    // ----- statements -----
    SqlText finish(const QString& sql)
    {
        SqlText t;
        t.sql = sql;
        t.params = m_params;
        m_params.clear();
        m_paramIndex.clear();
        m_nextvals.clear();
        return t;
    }
    SqlText queryText();
    SqlText insertText();
    SqlText updateText();
    SqlText deleteText();
    Statement mergeStatement();
    QString returning(const Scope& scope, SqlText* into);
    Statement createStatement();
    Statement dropStatement();
    QString columnDefinition(const QString& table, Catalog::Table* catalogTable);
    QString tableConstraint(QStringList* keyColumns);
    QString declaredType(ColumnType* kind);
    void skipPhysicalClauses();
    void endOfStatement();

    // ----- PL/SQL -----
    std::shared_ptr<plsql::Block> block();
    plsql::StmtList statements(const QSet<QString>& terminators);
    plsql::Stmt plsqlStatement();
    plsql::Stmt loopStatement();
    SqlText plsqlExpression(ExprPtr e);
    // The package function an expression is a bare call of, or empty.
    QString routineOf(const ExprPtr& e) const
    {
        if (!e || e->name.parts.size() < 2 || (e->kind != ExprKind::Function && e->kind != ExprKind::Column))
            return QString();
        const QString name = e->name.joined().toUpper();
        const Routine* r = m_ctx.routine ? m_ctx.routine(name) : nullptr;
        return r && r->function ? name : QString();
    }
    bool isLocal(const QString& name, ColumnType* type = nullptr) const
    {
        for (int i = int(m_locals.size()) - 1; i >= 0; --i) {
            auto it = m_locals[i].constFind(name);
            if (it != m_locals[i].constEnd()) {
                if (type)
                    *type = it.value();
                return true;
            }
        }
        return false;
    }
    Param targetOf(const ExprPtr& e, bool* ok);

    // The syntax tree lives no longer than the parser: its nodes come from one growing buffer,
    // which long statements of many thousand nodes allocate and free at once.
    std::pmr::monotonic_buffer_resource m_nodes;
    QString m_sql;
    QVector<Token> m_tokens;
    int m_pos = 0;
    TranslationContext m_ctx;
    QVector<Param> m_params;
    QHash<QString, int> m_paramIndex; // source and name -> number of the SQLite parameter
    int m_depth = 0;                  // of the parser's recursion
    int m_nestedQuery = 0;            // sub-queries of expressions being emitted
    QSet<QString> m_nextvals;         // sequences whose NEXTVAL the current statement already stepped
    QVector<QHash<QString, ColumnType>> m_locals; // PL/SQL variables, innermost last
    bool m_ddl = false;                           // DDL names no remote object
    bool m_inBlock = false;
    bool m_inHandler = false;
    int m_loops = 0;
    QHash<QString, QHash<QString, ColumnType>> m_ctes;
};

} // namespace db::sqlite::translator
