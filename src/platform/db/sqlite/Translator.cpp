#include "platform/db/sqlite/Translator.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QDateTime>
#include <QRegularExpression>

namespace db::sqlite {

using namespace ast;

namespace {

// The suite's schemas: a name qualified by one of them is one table name in SQLite.
const char* const kSchemas[] = {
    "TARVO",    "TARVO_VEN", "TARVO_FIN", "TARVO_PEC", "TARVO_MAT", "TARVO_FIS",  "TARVO_NFE",  "TARVO_PDV",
    "TARVO_RH", "TARVO_PCP", "TARVO_GER", "TARVO_FRO", "TARVO_AGR", "TARVO_COOP", "TARVO_ACAD", "INAC",
};

// Words that end an expression or a table reference instead of naming an alias.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("FROM"),    QStringLiteral("WHERE"),     QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),   QStringLiteral("HAVING"),    QStringLiteral("UNION"),
        QStringLiteral("MINUS"),   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("CONNECT"), QStringLiteral("START"),     QStringLiteral("INTO"),
        QStringLiteral("FETCH"),   QStringLiteral("OFFSET"),    QStringLiteral("FOR"),
        QStringLiteral("JOIN"),    QStringLiteral("INNER"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),        QStringLiteral("USING"),
        QStringLiteral("WITH"),    QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("THEN"),    QStringLiteral("WHEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),     QStringLiteral("AS"),        QStringLiteral("RETURNING"),
        QStringLiteral("RETURN"),  QStringLiteral("SET"),       QStringLiteral("VALUES"),
        QStringLiteral("PIVOT"),   QStringLiteral("UNPIVOT"),   QStringLiteral("MODEL"),
        QStringLiteral("IS"),      QStringLiteral("NOT"),       QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IN"),        QStringLiteral("SELECT"),
        QStringLiteral("WINDOW"),  QStringLiteral("PARTITION"), QStringLiteral("SAMPLE"),
        QStringLiteral("LOOP"),    QStringLiteral("DEFAULT"),
    };
    return words;
}

QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString stringLiteral(const QString& value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

[[noreturn]] void refuse(const QString& construct)
{
    throw platform::DatabaseError(unsupported(construct));
}

bool isAggregateName(const QString& n)
{
    static const QSet<QString> names = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"),   QStringLiteral("MAX"), QStringLiteral("GROUP_CONCAT"),
    };
    return names.contains(n);
}

ColumnType functionType(const QString& n, const QVector<ColumnType>& args)
{
    static const QSet<QString> dates = {
        QStringLiteral("SYSDATE"),  QStringLiteral("TO_DATE"),      QStringLiteral("ADD_MONTHS"),
        QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY"),     QStringLiteral("TO_TIMESTAMP"),
        QStringLiteral("NEW_TIME"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("CURRENT_DATE"),
    };
    static const QSet<QString> texts = {
        QStringLiteral("TO_CHAR"),       QStringLiteral("SUBSTR"),  QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),         QStringLiteral("LPAD"),    QStringLiteral("RPAD"),
        QStringLiteral("TRIM"),          QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),       QStringLiteral("INITCAP"), QStringLiteral("CHR"),
        QStringLiteral("TRANSLATE"),     QStringLiteral("CONCAT"),  QStringLiteral("REGEXP_REPLACE"),
        QStringLiteral("REGEXP_SUBSTR"),
    };
    static const QSet<QString> numbers = {
        QStringLiteral("COUNT"),     QStringLiteral("SUM"),        QStringLiteral("AVG"),
        QStringLiteral("LENGTH"),    QStringLiteral("INSTR"),      QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("TO_NUMBER"), QStringLiteral("ABS"),        QStringLiteral("MOD"),
        QStringLiteral("FLOOR"),     QStringLiteral("CEIL"),       QStringLiteral("SIGN"),
        QStringLiteral("POWER"),     QStringLiteral("SQRT"),       QStringLiteral("ROW_NUMBER"),
        QStringLiteral("RANK"),      QStringLiteral("DENSE_RANK"), QStringLiteral("ASCII"),
    };
    auto anyDate = [&](int from, int step) {
        for (int i = from; i < args.size(); i += step) {
            if (args[i] == ColumnType::Date)
                return true;
        }
        return false;
    };
    if (dates.contains(n))
        return ColumnType::Date;
    if (texts.contains(n))
        return ColumnType::Text;
    if (numbers.contains(n))
        return ColumnType::Number;
    if (n == QLatin1String("TRUNC") || n == QLatin1String("ROUND"))
        return !args.isEmpty() && args[0] == ColumnType::Date ? ColumnType::Date : ColumnType::Number;
    if (n == QLatin1String("NVL") || n == QLatin1String("COALESCE") || n == QLatin1String("GREATEST") ||
        n == QLatin1String("LEAST") || n == QLatin1String("MAX") || n == QLatin1String("MIN") ||
        n == QLatin1String("NULLIF") || n == QLatin1String("LAG") || n == QLatin1String("LEAD") ||
        n == QLatin1String("FIRST_VALUE") || n == QLatin1String("LAST_VALUE"))
        return anyDate(0, n == QLatin1String("LAG") || n == QLatin1String("LEAD") ? 99 : 1)
                   ? ColumnType::Date
                   : ColumnType::Unknown;
    if (n == QLatin1String("NVL2"))
        return anyDate(1, 1) ? ColumnType::Date : ColumnType::Unknown;
    if (n == QLatin1String("DECODE")) {
        for (int i = 2; i < args.size(); i += 2) {
            if (args[i] == ColumnType::Date)
                return ColumnType::Date;
        }
        if (args.size() % 2 == 0 && args.size() >= 4 && args.last() == ColumnType::Date)
            return ColumnType::Date;
        return ColumnType::Unknown;
    }
    return ColumnType::Unknown;
}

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
};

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
        if (op("@"))
            refuse(QStringLiteral("database link (@)"));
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

    // ----- expressions -----
    ExprPtr make(ExprKind kind, int begin)
    {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->begin = begin;
        e->end = m_pos > 0 ? m_tokens[m_pos - 1].end : 0;
        return e;
    }
    void close(const ExprPtr& e) { e->end = m_pos > 0 ? m_tokens[m_pos - 1].end : e->begin; }

    ExprPtr expression() { return orExpr(); }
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
        int index = int(m_params.indexOf(p));
        if (index < 0) {
            m_params.push_back(p);
            index = int(m_params.size()) - 1;
        }
        return QStringLiteral("?%1").arg(index + 1);
    }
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

    QString m_sql;
    QVector<Token> m_tokens;
    int m_pos = 0;
    TranslationContext m_ctx;
    QVector<Param> m_params;
    QSet<QString> m_nextvals; // sequences whose NEXTVAL the current statement already stepped
    QVector<QHash<QString, ColumnType>> m_locals; // PL/SQL variables, innermost last
    bool m_inBlock = false;
    bool m_inHandler = false;
    int m_loops = 0;
    QHash<QString, QHash<QString, ColumnType>> m_ctes;
};

// =========================== expressions ===========================

ExprPtr Parser::orExpr()
{
    const int begin = peek().begin;
    ExprPtr left = andExpr();
    while (acceptWord("OR")) {
        ExprPtr e = make(ExprKind::Binary, begin);
        e->text = QStringLiteral("OR");
        e->args = {left, andExpr()};
        close(e);
        left = e;
    }
    return left;
}

ExprPtr Parser::andExpr()
{
    const int begin = peek().begin;
    ExprPtr left = notExpr();
    while (acceptWord("AND")) {
        ExprPtr e = make(ExprKind::Binary, begin);
        e->text = QStringLiteral("AND");
        e->args = {left, notExpr()};
        close(e);
        left = e;
    }
    return left;
}

ExprPtr Parser::notExpr()
{
    const int begin = peek().begin;
    if (acceptWord("NOT")) {
        ExprPtr e = make(ExprKind::Unary, begin);
        e->text = QStringLiteral("NOT");
        e->args = {notExpr()};
        close(e);
        return e;
    }
    return comparison();
}

ExprPtr Parser::comparison()
{
    const int begin = peek().begin;
    ExprPtr left = additive();
    for (;;) {
        const Token& t = peek();
        if (t.kind == TokenKind::Operator &&
            (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=") ||
             t.text == QLatin1String("^=") || t.text == QLatin1String("<") || t.text == QLatin1String(">") ||
             t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            QString o = next().text;
            if (o == QLatin1String("!=") || o == QLatin1String("^="))
                o = QStringLiteral("<>");
            if (word("ANY") || word("SOME") || word("ALL")) {
                ExprPtr e = make(ExprKind::Any, begin);
                e->text = o;
                e->text2 =
                    next().text == QLatin1String("ALL") ? QStringLiteral("ALL") : QStringLiteral("ANY");
                expectOp("(");
                e->args = {left};
                if (startsQuery())
                    e->query = select();
                else {
                    do
                        e->args.push_back(expression());
                    while (acceptOp(","));
                }
                expectOp(")");
                close(e);
                left = e;
                continue;
            }
            ExprPtr e = make(ExprKind::Binary, begin);
            e->text = o;
            e->args = {left, additive()};
            close(e);
            left = e;
            continue;
        }
        if (word("IS")) {
            next();
            ExprPtr e = make(ExprKind::IsNull, begin);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args = {left};
            close(e);
            left = e;
            continue;
        }
        bool negated = false;
        if (word("NOT") && (word("LIKE", 1) || word("IN", 1) || word("BETWEEN", 1))) {
            next();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            ExprPtr e = make(ExprKind::Like, begin);
            e->negated = negated;
            e->args = {left, additive(), nullptr};
            if (acceptWord("ESCAPE"))
                e->args[2] = additive();
            close(e);
            left = e;
            continue;
        }
        if (acceptWord("BETWEEN")) {
            ExprPtr e = make(ExprKind::Between, begin);
            e->negated = negated;
            ExprPtr low = additive();
            expectWord("AND");
            e->args = {left, low, additive()};
            close(e);
            left = e;
            continue;
        }
        if (acceptWord("IN")) {
            ExprPtr e = make(ExprKind::In, begin);
            e->negated = negated;
            e->args = {left};
            expectOp("(");
            if (startsQuery())
                e->query = select();
            else {
                do
                    e->args.push_back(expression());
                while (acceptOp(","));
            }
            expectOp(")");
            close(e);
            left = e;
            continue;
        }
        if (negated)
            syntax(QStringLiteral("ORA-00920: invalid relational operator"));
        return left;
    }
}

ExprPtr Parser::additive()
{
    const int begin = peek().begin;
    ExprPtr left = multiplicative();
    for (;;) {
        if (acceptOp("||")) {
            ExprPtr right = multiplicative();
            if (left->kind == ExprKind::Concat) {
                left->args.push_back(right);
                close(left);
            } else {
                ExprPtr e = make(ExprKind::Concat, begin);
                e->args = {left, right};
                close(e);
                left = e;
            }
            continue;
        }
        if (op("+") || op("-")) {
            ExprPtr e = make(ExprKind::Binary, begin);
            e->text = next().text;
            e->args = {left, multiplicative()};
            close(e);
            left = e;
            continue;
        }
        return left;
    }
}

ExprPtr Parser::multiplicative()
{
    const int begin = peek().begin;
    ExprPtr left = unary();
    while (op("*") || op("/")) {
        ExprPtr e = make(ExprKind::Binary, begin);
        e->text = next().text;
        e->args = {left, unary()};
        close(e);
        left = e;
    }
    return left;
}

ExprPtr Parser::unary()
{
    const int begin = peek().begin;
    if (op("-") || op("+")) {
        ExprPtr e = make(ExprKind::Unary, begin);
        e->text = next().text;
        e->args = {unary()};
        close(e);
        return e;
    }
    if (word("PRIOR"))
        refuse(QStringLiteral("CONNECT BY (PRIOR)"));
    return primary();
}

ExprPtr Parser::primary()
{
    const int begin = peek().begin;
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        ExprPtr e = make(ExprKind::Number, begin);
        e->text = next().text;
        close(e);
        return e;
    }
    case TokenKind::String: {
        const QString value = next().text;
        ExprPtr e = make(value.isEmpty() ? ExprKind::Null : ExprKind::String, begin);
        e->text = value;
        close(e);
        return e;
    }
    case TokenKind::Bind: {
        ExprPtr e = make(ExprKind::Bind, begin);
        e->text = next().text;
        close(e);
        return e;
    }
    case TokenKind::Operator:
        if (acceptOp("(")) {
            if (startsQuery()) {
                ExprPtr e = make(ExprKind::Subquery, begin);
                e->query = select();
                expectOp(")");
                close(e);
                return e;
            }
            ExprPtr first = expression();
            if (acceptOp(",")) {
                ExprPtr e = make(ExprKind::Row, begin);
                e->args = {first};
                do
                    e->args.push_back(expression());
                while (acceptOp(","));
                expectOp(")");
                close(e);
                return e;
            }
            expectOp(")");
            first->begin = begin;
            close(first);
            return first;
        }
        if (acceptOp("*")) {
            ExprPtr e = make(ExprKind::Star, begin);
            return e;
        }
        syntax(QStringLiteral("ORA-00936: missing expression"));
    case TokenKind::End:
        syntax(QStringLiteral("ORA-00936: missing expression"));
    case TokenKind::Identifier:
    case TokenKind::QuotedIdentifier:
        break;
    }

    if (t.kind == TokenKind::Identifier) {
        const QString w = t.text;
        if (reservedWords().contains(w) && !op("(", 1))
            syntax(QStringLiteral("ORA-00936: missing expression"));
        if (w == QLatin1String("NULL")) {
            next();
            return make(ExprKind::Null, begin);
        }
        if (w == QLatin1String("CASE")) {
            next();
            return caseExpr(begin);
        }
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP")) &&
            peek(1).kind == TokenKind::String) {
            next();
            const QString text = next().text.trimmed();
            QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!dt.isValid())
                syntax(QStringLiteral("ORA-01861: literal does not match format string"));
            ExprPtr e = make(ExprKind::DateLiteral, begin);
            e->text = QString::number(functions::toDays(dt), 'g', 17);
            return e;
        }
        if (w == QLatin1String("INTERVAL") && peek(1).kind == TokenKind::String)
            refuse(QStringLiteral("INTERVAL"));
        if (w == QLatin1String("EXISTS") && op("(", 1)) {
            next();
            next();
            ExprPtr e = make(ExprKind::Exists, begin);
            e->query = select();
            expectOp(")");
            close(e);
            return e;
        }
        if (w == QLatin1String("TRUE") || w == QLatin1String("FALSE")) {
            if (m_inBlock) {
                next();
                ExprPtr e = make(ExprKind::Number, begin);
                e->text = w == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
                return e;
            }
        }
        static const QSet<QString> pseudo = {
            QStringLiteral("SYSDATE"),      QStringLiteral("SYSTIMESTAMP"), QStringLiteral("USER"),
            QStringLiteral("UID"),          QStringLiteral("ROWNUM"),       QStringLiteral("LEVEL"),
            QStringLiteral("CURRENT_DATE"), QStringLiteral("SQLERRM"),      QStringLiteral("SQLCODE"),
        };
        if (pseudo.contains(w) && !op(".", 1) && !op("(", 1)) {
            if ((w == QLatin1String("SQLERRM") || w == QLatin1String("SQLCODE")) && !m_inBlock) {
                // an ordinary column of that name outside blocks
            } else {
                if (w == QLatin1String("LEVEL"))
                    refuse(QStringLiteral("CONNECT BY (LEVEL)"));
                next();
                ExprPtr e = make(ExprKind::Pseudo, begin);
                e->text = w == QLatin1String("CURRENT_DATE") ? QStringLiteral("SYSDATE") : w;
                return e;
            }
        }
        if (w == QLatin1String("CAST") && op("(", 1)) {
            next();
            next();
            ExprPtr e = make(ExprKind::Cast, begin);
            e->args = {expression()};
            expectWord("AS");
            QString type = identifier();
            if (acceptOp("(")) {
                while (!op(")") && !atEnd())
                    next();
                expectOp(")");
            }
            e->text = type;
            expectOp(")");
            close(e);
            return e;
        }
        if (w == QLatin1String("EXTRACT") && op("(", 1)) {
            next();
            next();
            ExprPtr e = make(ExprKind::Extract, begin);
            e->text = identifier();
            expectWord("FROM");
            e->args = {expression()};
            expectOp(")");
            close(e);
            return e;
        }
        if (w == QLatin1String("TRIM") && op("(", 1) &&
            (word("LEADING", 2) || word("TRAILING", 2) || word("BOTH", 2) || [&] {
                // TRIM('x' FROM s)
                int depth = 0;
                for (int k = 2; peek(k).kind != TokenKind::End; ++k) {
                    if (peek(k).isOp("("))
                        ++depth;
                    else if (peek(k).isOp(")")) {
                        if (depth-- == 0)
                            return false;
                    } else if (depth == 0 && peek(k).isWord("FROM"))
                        return true;
                }
                return false;
            }())) {
            next();
            next();
            ExprPtr e = make(ExprKind::Trim, begin);
            e->text = QStringLiteral("B");
            if (acceptWord("LEADING"))
                e->text = QStringLiteral("L");
            else if (acceptWord("TRAILING"))
                e->text = QStringLiteral("T");
            else
                acceptWord("BOTH");
            ExprPtr ch;
            if (!word("FROM"))
                ch = expression();
            expectWord("FROM");
            e->args = {ch, expression()};
            expectOp(")");
            close(e);
            return e;
        }
    }

    // a dotted name: column, sequence, function or package function
    Name name = dottedName();
    if (op(".") && op("*", 1)) {
        next();
        next();
        ExprPtr e = make(ExprKind::Star, begin);
        e->name = name;
        return e;
    }
    const QString last = name.parts.last();
    if (name.parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
        ExprPtr e = make(ExprKind::Sequence, begin);
        e->text = last;
        e->name.parts = name.parts.mid(0, name.parts.size() - 1);
        return e;
    }
    if (op("(")) {
        if (op("+", 1) && op(")", 2))
            refuse(QStringLiteral("junção externa (+)"));
        return functionCall(name, begin);
    }
    ExprPtr e = make(ExprKind::Column, begin);
    e->name = name;
    return e;
}

ExprPtr Parser::functionCall(const Name& name, int begin)
{
    expectOp("(");
    ExprPtr e = make(ExprKind::Function, begin);
    e->name = name;
    const QString n = name.joined();
    if (n == QLatin1String("LISTAGG"))
        e->kind = ExprKind::Listagg;
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        e->distinct = true;
    else
        acceptWord("ALL");
    if (op("*")) {
        next();
        e->star = true;
    } else if (!op(")")) {
        do {
            if (isIdentifier() && op("=>", 1))
                refuse(QStringLiteral("argumento nomeado (=>)"));
            e->args.push_back(expression());
        } while (acceptOp(","));
    }
    expectOp(")");
    if (word("WITHIN")) {
        next();
        expectWord("GROUP");
        expectOp("(");
        expectWord("ORDER");
        expectWord("BY");
        e->order = orderItems();
        expectOp(")");
        if (e->kind != ExprKind::Listagg)
            refuse(n + QStringLiteral(" WITHIN GROUP"));
    } else if (e->kind == ExprKind::Listagg) {
        syntax(QStringLiteral("ORA-02000: missing WITHIN keyword"));
    }
    if (word("KEEP"))
        refuse(QStringLiteral("KEEP (DENSE_RANK ...)"));
    if (acceptWord("OVER")) {
        if (e->kind == ExprKind::Listagg)
            refuse(QStringLiteral("LISTAGG ... OVER"));
        e->over = windowSpec();
    }
    close(e);
    return e;
}

std::shared_ptr<Window> Parser::windowSpec()
{
    auto w = std::make_shared<Window>();
    expectOp("(");
    if (acceptWord("PARTITION")) {
        expectWord("BY");
        do
            w->partition.push_back(expression());
        while (acceptOp(","));
    }
    if (acceptWord("ORDER")) {
        expectWord("BY");
        w->order = orderItems();
    }
    if (word("ROWS") || word("RANGE")) {
        static const QSet<QString> frameWords = {
            QStringLiteral("ROWS"),      QStringLiteral("RANGE"),     QStringLiteral("BETWEEN"),
            QStringLiteral("UNBOUNDED"), QStringLiteral("PRECEDING"), QStringLiteral("FOLLOWING"),
            QStringLiteral("CURRENT"),   QStringLiteral("ROW"),       QStringLiteral("AND"),
        };
        QStringList parts;
        while (!op(")") && !atEnd()) {
            const Token& t = next();
            if (t.kind == TokenKind::Number ||
                (t.kind == TokenKind::Identifier && frameWords.contains(t.text)))
                parts << t.text;
            else
                refuse(QStringLiteral("janela com ") + t.text);
        }
        w->frame = parts.join(QLatin1Char(' '));
    }
    expectOp(")");
    return w;
}

ExprPtr Parser::caseExpr(int begin)
{
    ExprPtr e = make(ExprKind::Case, begin);
    e->args.push_back(word("WHEN") ? nullptr : expression());
    while (acceptWord("WHEN")) {
        e->args.push_back(expression());
        expectWord("THEN");
        e->args.push_back(expression());
    }
    e->args.push_back(acceptWord("ELSE") ? expression() : nullptr);
    expectWord("END");
    close(e);
    return e;
}

QVector<OrderItem> Parser::orderItems()
{
    QVector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = expression();
        if (acceptWord("DESC"))
            item.descending = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                item.nulls = 1;
            else {
                expectWord("LAST");
                item.nulls = 2;
            }
        }
        items.push_back(item);
    } while (acceptOp(","));
    return items;
}

// =========================== queries ===========================

SelectPtr Parser::select()
{
    auto s = std::make_shared<Select>();
    if (acceptWord("WITH")) {
        do {
            CommonTable ct;
            ct.name = identifier();
            if (acceptOp("(")) {
                do
                    ct.columns << identifier();
                while (acceptOp(","));
                expectOp(")");
            }
            expectWord("AS");
            expectOp("(");
            ct.query = select();
            expectOp(")");
            s->with.push_back(ct);
        } while (acceptOp(","));
    }
    auto arm = [&]() {
        if (op("(") && (startsQuery(1) || op("(", 1))) {
            next();
            SelectPtr inner = select();
            expectOp(")");
            if (inner->cores.size() == 1 && inner->with.isEmpty() && inner->orderBy.isEmpty() &&
                !inner->fetchFirst && !inner->offset)
                return inner->cores.first();
            SelectCore core;
            SelectItem star;
            star.expr = std::make_shared<Expr>();
            star.expr->kind = ExprKind::Star;
            core.items.push_back(star);
            auto ref = std::make_shared<TableRef>();
            ref->query = inner;
            core.from.push_back(ref);
            return core;
        }
        return selectCore();
    };
    s->cores.push_back(arm());
    for (;;) {
        QString o;
        if (acceptWord("UNION"))
            o = acceptWord("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptWord("MINUS") || acceptWord("EXCEPT"))
            o = QStringLiteral("EXCEPT");
        else if (acceptWord("INTERSECT"))
            o = QStringLiteral("INTERSECT");
        else
            break;
        s->ops << o;
        s->cores.push_back(arm());
    }
    if (word("ORDER") && word("BY", 1)) {
        next();
        next();
        s->orderBy = orderItems();
    }
    if (acceptWord("OFFSET")) {
        s->offset = additive();
        if (!acceptWord("ROWS"))
            expectWord("ROW");
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST"))
            expectWord("NEXT");
        s->fetchFirst = additive();
        if (acceptWord("PERCENT"))
            refuse(QStringLiteral("FETCH ... PERCENT"));
        if (!acceptWord("ROWS"))
            expectWord("ROW");
        if (acceptWord("WITH"))
            refuse(QStringLiteral("FETCH ... WITH TIES"));
        expectWord("ONLY");
    }
    if (word("FOR") && word("UPDATE", 1)) {
        // SQLite serialises writers; the row lock has nothing to add.
        next();
        next();
        s->forUpdate = true;
        if (acceptWord("OF")) {
            do
                dottedName();
            while (acceptOp(","));
        }
        if (acceptWord("WAIT"))
            next();
        else if (!acceptWord("NOWAIT") && acceptWord("SKIP"))
            expectWord("LOCKED");
    }
    return s;
}

SelectCore Parser::selectCore()
{
    SelectCore core;
    expectWord("SELECT");
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
        core.distinct = true;
    else
        acceptWord("ALL");
    do {
        SelectItem item;
        item.expr = expression();
        if (item.expr->kind != ExprKind::Star)
            item.alias = optionalAlias();
        core.items.push_back(item);
    } while (acceptOp(","));
    if (acceptWord("INTO")) {
        if (!m_inBlock)
            syntax(QStringLiteral("ORA-00905: missing keyword (INTO fora de bloco)"));
        do
            core.into.push_back(primary());
        while (acceptOp(","));
    }
    if (acceptWord("FROM")) {
        do
            core.from.push_back(tableWithJoins());
        while (acceptOp(","));
    }
    if (acceptWord("WHERE"))
        core.where = expression();
    if (word("START") || word("CONNECT"))
        refuse(QStringLiteral("CONNECT BY"));
    if (word("GROUP") && word("BY", 1)) {
        next();
        next();
        if (word("ROLLUP") || word("CUBE") || word("GROUPING"))
            refuse(QStringLiteral("GROUP BY ") + peek().text);
        do
            core.groupBy.push_back(expression());
        while (acceptOp(","));
    }
    if (acceptWord("HAVING"))
        core.having = expression();
    if (word("START") || word("CONNECT"))
        refuse(QStringLiteral("CONNECT BY"));
    return core;
}

std::shared_ptr<TableRef> Parser::tableItem()
{
    auto ref = std::make_shared<TableRef>();
    if (acceptOp("(")) {
        if (startsQuery()) {
            ref->query = select();
            expectOp(")");
        } else {
            ref->nested = tableWithJoins();
            expectOp(")");
            return ref;
        }
    } else {
        if (word("TABLE") && op("(", 1))
            refuse(QStringLiteral("TABLE(...)"));
        if (word("LATERAL"))
            refuse(QStringLiteral("LATERAL"));
        ref->table = dottedName();
    }
    if (word("PIVOT") || word("UNPIVOT"))
        refuse(peek().text);
    if (word("SAMPLE") || word("PARTITION"))
        refuse(peek().text);
    ref->alias = optionalAlias();
    return ref;
}

std::shared_ptr<TableRef> Parser::tableWithJoins()
{
    std::shared_ptr<TableRef> left = tableItem();
    for (;;) {
        QString type;
        if (word("NATURAL"))
            refuse(QStringLiteral("NATURAL JOIN"));
        if (acceptWord("JOIN"))
            type = QStringLiteral("JOIN");
        else if (word("INNER") && word("JOIN", 1)) {
            next();
            next();
            type = QStringLiteral("JOIN");
        } else if (word("LEFT") || word("RIGHT") || word("FULL")) {
            type = next().text;
            acceptWord("OUTER");
            expectWord("JOIN");
            type += QStringLiteral(" JOIN");
        } else if (word("CROSS") && word("JOIN", 1)) {
            next();
            next();
            type = QStringLiteral("CROSS JOIN");
        } else if (word("CROSS") || word("OUTER")) {
            refuse(peek().text + QStringLiteral(" APPLY"));
        } else {
            return left;
        }
        Join j;
        j.type = type;
        j.right = tableItem();
        if (type != QLatin1String("CROSS JOIN")) {
            if (acceptWord("ON"))
                j.on = expression();
            else if (acceptWord("USING")) {
                expectOp("(");
                do
                    j.usingColumns << identifier();
                while (acceptOp(","));
                expectOp(")");
            } else
                syntax(QStringLiteral("ORA-00905: missing keyword (ON)"));
        }
        left->joins.push_back(j);
    }
}

// =========================== emission ===========================

QString Parser::emitTableName(const Name& n) const
{
    if (n.parts.size() > 2)
        throw platform::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist: ") +
                                      n.joined());
    return quoted(n.joined());
}

// A bound or literal text stored into a DATE or NUMBER column converts as Oracle's session does.
QString Parser::implicitConversion(const QString& table, const QString& column, const ExprPtr& value,
                                   const QString& emitted) const
{
    if (!value || (value->kind != ExprKind::Bind && value->kind != ExprKind::String))
        return emitted;
    const Catalog::Table* t = m_ctx.catalog ? m_ctx.catalog->table(table) : nullptr;
    if (!t)
        return emitted;
    switch (t->types.value(column.toUpper(), ColumnType::Unknown)) {
    case ColumnType::Date:
        return QStringLiteral("ORA_SYS_AS_DATE(") + emitted + u')';
    case ColumnType::Number:
        return QStringLiteral("ORA_SYS_AS_NUMBER(") + emitted + u')';
    default:
        return emitted;
    }
}

const ScopeItem* Parser::findItem(const Scope& scope, const QString& qualifier) const
{
    for (const Scope* s = &scope; s; s = s->parent) {
        for (const ScopeItem& item : s->items) {
            if (item.alias.compare(qualifier, Qt::CaseInsensitive) == 0)
                return &item;
        }
        for (const ScopeItem& item : s->items) {
            if (item.table.compare(qualifier, Qt::CaseInsensitive) == 0)
                return &item;
        }
    }
    return nullptr;
}

ColumnInfo Parser::lookupColumn(const Scope& scope, const QString& qualifier, const QString& column) const
{
    auto inItem = [&](const ScopeItem& item) -> ColumnInfo {
        const QString upper = column.toUpper();
        if (item.derived) {
            auto it = item.columns.constFind(upper);
            if (it != item.columns.constEnd())
                return {true, it.value()};
            return {};
        }
        if (const Catalog::Table* t = m_ctx.catalog ? m_ctx.catalog->table(item.table) : nullptr) {
            auto it = t->types.constFind(upper);
            if (it != t->types.constEnd())
                return {true, it.value()};
        }
        return {};
    };
    if (!qualifier.isEmpty()) {
        if (const ScopeItem* item = findItem(scope, qualifier))
            return inItem(*item);
        return {};
    }
    for (const Scope* s = &scope; s; s = s->parent) {
        for (const ScopeItem& item : s->items) {
            ColumnInfo info = inItem(item);
            if (info.found)
                return info;
        }
    }
    return {};
}

QString Parser::emitColumn(const Expr& e, const Scope& scope, ColumnType* type)
{
    const QStringList& p = e.name.parts;
    const QString last = p.last();
    // PL/SQL variables and package variables stand where no column of that name is in reach.
    if (m_inBlock) {
        ColumnType localType = ColumnType::Unknown;
        if (p.size() == 1 && !lookupColumn(scope, QString(), last).found && isLocal(last, &localType)) {
            *type = localType;
            return paramRef({Param::Source::Local, last});
        }
        if (p.size() == 2 && !findItem(scope, p[0]) && isLocal(p[0] + u'.' + p[1].toUpper(), &localType)) {
            *type = localType;
            return paramRef({Param::Source::Local, p[0] + u'.' + p[1].toUpper()});
        }
        if (p.size() >= 2 && (isSchemaName(p[0]) || p.size() >= 3) && !findItem(scope, p[0]) &&
            !(m_ctx.catalog && m_ctx.catalog->hasTable(p[0] + u'.' + p[1])) &&
            !findItem(scope, p[0] + u'.' + p[1]) &&
            !(m_ctx.routine && m_ctx.routine(p.join(QLatin1Char('.'))))) {
            return paramRef({Param::Source::Package, p.join(QLatin1Char('.')).toUpper()});
        }
    }
    // A package function called without parentheses.
    if (p.size() >= 2 && m_ctx.routine && !findItem(scope, p[0])) {
        if (const Routine* r = m_ctx.routine(p.join(QLatin1Char('.')))) {
            if (r->function) {
                Expr call = e;
                call.kind = ExprKind::Function;
                return emitFunction(call, scope, type);
            }
        }
    }
    QString qualifier;
    QString emitted;
    if (p.size() == 1) {
        if (last == QLatin1String("ROWID"))
            emitted = QStringLiteral("rowid");
        else
            emitted = quoted(last);
    } else if (p.size() == 2) {
        qualifier = p[0];
        const ScopeItem* item = findItem(scope, qualifier);
        const QString q = item ? item->alias : qualifier;
        emitted =
            quoted(q) + u'.' + (last == QLatin1String("ROWID") ? QStringLiteral("rowid") : quoted(last));
    } else if (p.size() == 3) {
        qualifier = p[0] + u'.' + p[1];
        const ScopeItem* item = findItem(scope, qualifier);
        if (!item)
            throw platform::DatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(p.join(u'.')));
        emitted = quoted(item->alias) + u'.' +
                  (last == QLatin1String("ROWID") ? QStringLiteral("rowid") : quoted(last));
    } else {
        throw platform::DatabaseError(
            QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(p.join(u'.')));
    }
    if (m_inBlock && p.size() == 1 && scope.items.isEmpty() && !scope.parent)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(last));
    const ColumnInfo info = lookupColumn(scope, qualifier, last);
    *type = info.type;
    return emitted;
}

QString Parser::emitFunction(const Expr& e, const Scope& scope, ColumnType* type)
{
    const QString n = e.name.joined();
    QStringList args;
    QVector<ColumnType> types;
    for (const ExprPtr& a : e.args) {
        ColumnType t = ColumnType::Unknown;
        args << emit(a, scope, &t);
        types << t;
    }
    QString over;
    if (e.over)
        over = QStringLiteral(" OVER (") + emitWindow(*e.over, scope) + u')';

    if (e.name.parts.size() > 1) {
        const Routine* r = m_ctx.routine ? m_ctx.routine(n) : nullptr;
        if (!r || !r->function)
            throw platform::DatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier (rotina desconhecida)").arg(n));
        *type = ColumnType::Unknown;
        return m_ctx.sqlName(*r) + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    *type = functionType(n, types);
    if (e.star)
        return n + QStringLiteral("(*)") + over;
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    if (n == QLatin1String("TO_CHAR") && args.size() == 1 && types[0] == ColumnType::Date)
        return QStringLiteral("ORA_TO_CHAR_DATE(") + args[0] + u')';
    if (isAggregateName(n) || e.over)
        return n + u'(' + distinct + args.join(QStringLiteral(", ")) + u')' + over;
    if (functions::isOracleFunction(n))
        return QStringLiteral("ORA_") + n + u'(' + args.join(QStringLiteral(", ")) + u')';
    if (n == QLatin1String("NVL") && args.size() == 2)
        return QStringLiteral("COALESCE(") + args.join(QStringLiteral(", ")) + u')';
    if (n == QLatin1String("NVL2") && args.size() == 3)
        return QStringLiteral("(CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END)")
            .arg(args[0], args[1], args[2]);
    if (n == QLatin1String("DECODE") && args.size() >= 3) {
        QString s = QStringLiteral("(CASE");
        int i = 1;
        for (; i + 1 < args.size(); i += 2)
            s += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(args[0], args[i], args[i + 1]);
        if (i < args.size())
            s += QStringLiteral(" ELSE ") + args[i];
        return s + QStringLiteral(" END)");
    }
    return n + u'(' + distinct + args.join(QStringLiteral(", ")) + u')';
}

QString Parser::emitOrder(const QVector<OrderItem>& items, const Scope& scope)
{
    QStringList parts;
    for (const OrderItem& item : items) {
        QString s = emit(item.expr, scope);
        if (item.descending)
            s += QStringLiteral(" DESC");
        // Oracle puts NULLs last going up and first going down.
        const int nulls = item.nulls ? item.nulls : (item.descending ? 1 : 2);
        s += nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        parts << s;
    }
    return parts.join(QStringLiteral(", "));
}

QString Parser::emitWindow(const Window& w, const Scope& scope)
{
    QStringList parts;
    if (!w.partition.isEmpty()) {
        QStringList p;
        for (const ExprPtr& e : w.partition)
            p << emit(e, scope);
        parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
    }
    if (!w.order.isEmpty())
        parts << QStringLiteral("ORDER BY ") + emitOrder(w.order, scope);
    if (!w.frame.isEmpty())
        parts << w.frame;
    return parts.join(u' ');
}

QString Parser::emit(const ExprPtr& ep, const Scope& scope, ColumnType* typeOut)
{
    ColumnType dummy = ColumnType::Unknown;
    ColumnType* type = typeOut ? typeOut : &dummy;
    *type = ColumnType::Unknown;
    if (!ep)
        return QStringLiteral("NULL");
    const Expr& e = *ep;
    switch (e.kind) {
    case ExprKind::Number:
        *type = ColumnType::Number;
        return e.text;
    case ExprKind::String:
        *type = ColumnType::Text;
        return stringLiteral(e.text);
    case ExprKind::Null:
        return QStringLiteral("NULL");
    case ExprKind::DateLiteral:
        *type = ColumnType::Date;
        return e.text;
    case ExprKind::Bind:
        return paramRef({Param::Source::Bind, e.text});
    case ExprKind::Column:
        return emitColumn(e, scope, type);
    case ExprKind::Star:
        syntax(QStringLiteral("ORA-00936: missing expression (*)"));
    case ExprKind::Unary: {
        ColumnType t;
        const QString a = emit(e.args[0], scope, &t);
        if (e.text == QLatin1String("NOT"))
            return QStringLiteral("(NOT ") + a + u')';
        *type = ColumnType::Number;
        return u'(' + e.text + a + u')';
    }
    case ExprKind::Binary: {
        ColumnType lt, rt;
        const QString l = emit(e.args[0], scope, &lt);
        const QString r = emit(e.args[1], scope, &rt);
        const QString& o = e.text;
        if (o == QLatin1String("/")) {
            *type = ColumnType::Number;
            return QStringLiteral("ORA_DIV(") + l + QStringLiteral(", ") + r + u')';
        }
        if (o == QLatin1String("=") || o == QLatin1String("<>") || o == QLatin1String("<") ||
            o == QLatin1String(">") || o == QLatin1String("<=") || o == QLatin1String(">=")) {
            *type = ColumnType::Number;
            return u'(' + (rt == ColumnType::Date ? asDate(e.args[0], l) : l) + u' ' + o + u' ' +
                   (lt == ColumnType::Date ? asDate(e.args[1], r) : r) + u')';
        }
        if (o == QLatin1String("+"))
            *type =
                (lt == ColumnType::Date || rt == ColumnType::Date) ? ColumnType::Date : ColumnType::Number;
        else if (o == QLatin1String("-"))
            *type =
                (lt == ColumnType::Date && rt != ColumnType::Date) ? ColumnType::Date : ColumnType::Number;
        else
            *type = ColumnType::Number;
        return u'(' + l + u' ' + o + u' ' + r + u')';
    }
    case ExprKind::Concat: {
        QStringList parts;
        for (const ExprPtr& a : e.args) {
            ColumnType t;
            QString s = emit(a, scope, &t);
            if (t == ColumnType::Date)
                s = QStringLiteral("ORA_TO_CHAR_DATE(") + s + u')';
            parts << s;
        }
        *type = ColumnType::Text;
        return QStringLiteral("ORA_CONCAT(") + parts.join(QStringLiteral(", ")) + u')';
    }
    case ExprKind::Function:
        return emitFunction(e, scope, type);
    case ExprKind::Case: {
        QString s = QStringLiteral("(CASE");
        if (e.args[0])
            s += u' ' + emit(e.args[0], scope);
        bool date = false;
        const int n = int(e.args.size());
        for (int i = 1; i + 1 < n; i += 2) {
            ColumnType t;
            s += QStringLiteral(" WHEN ") + emit(e.args[i], scope);
            s += QStringLiteral(" THEN ") + emit(e.args[i + 1], scope, &t);
            date = date || t == ColumnType::Date;
        }
        if (e.args[n - 1]) {
            ColumnType t;
            s += QStringLiteral(" ELSE ") + emit(e.args[n - 1], scope, &t);
            date = date || t == ColumnType::Date;
        }
        *type = date ? ColumnType::Date : ColumnType::Unknown;
        return s + QStringLiteral(" END)");
    }
    case ExprKind::In: {
        ColumnType t;
        QString s = u'(' + emit(e.args[0], scope, &t) +
                    (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        if (e.query) {
            s += emitSelect(*e.query, &scope, nullptr);
        } else {
            QStringList list;
            for (int i = 1; i < e.args.size(); ++i) {
                const QString item = emit(e.args[i], scope);
                list << (t == ColumnType::Date ? asDate(e.args[i], item) : item);
            }
            s += list.join(QStringLiteral(", "));
        }
        *type = ColumnType::Number;
        return s + QStringLiteral("))");
    }
    case ExprKind::Any: {
        const bool asIn = (e.text == QLatin1String("=") && e.text2 == QLatin1String("ANY")) ||
                          (e.text == QLatin1String("<>") && e.text2 == QLatin1String("ALL"));
        if (!asIn)
            refuse(e.text + u' ' + e.text2);
        QString s = u'(' + emit(e.args[0], scope) +
                    (e.text == QLatin1String("=") ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN ("));
        if (e.query)
            s += emitSelect(*e.query, &scope, nullptr);
        else {
            QStringList list;
            for (int i = 1; i < e.args.size(); ++i)
                list << emit(e.args[i], scope);
            s += list.join(QStringLiteral(", "));
        }
        *type = ColumnType::Number;
        return s + QStringLiteral("))");
    }
    case ExprKind::Between: {
        *type = ColumnType::Number;
        ColumnType t;
        const QString a = emit(e.args[0], scope, &t);
        QString low = emit(e.args[1], scope);
        QString high = emit(e.args[2], scope);
        if (t == ColumnType::Date) {
            low = asDate(e.args[1], low);
            high = asDate(e.args[2], high);
        }
        return u'(' + a + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + low +
               QStringLiteral(" AND ") + high + u')';
    }
    case ExprKind::Like: {
        *type = ColumnType::Number;
        QString s = u'(' + emit(e.args[0], scope) +
                    (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                    emit(e.args[1], scope);
        if (e.args[2])
            s += QStringLiteral(" ESCAPE ") + emit(e.args[2], scope);
        return s + u')';
    }
    case ExprKind::IsNull:
        *type = ColumnType::Number;
        return u'(' + emit(e.args[0], scope) +
               (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case ExprKind::Exists:
        *type = ColumnType::Number;
        return QStringLiteral("EXISTS (") + emitSelect(*e.query, &scope, nullptr) + u')';
    case ExprKind::Subquery: {
        QHash<QString, ColumnType> inferred;
        QStringList names;
        const QString s = QStringLiteral("(") + emitSelect(*e.query, &scope, &inferred, &names) + u')';
        if (!names.isEmpty())
            *type = inferred.value(names.first(), ColumnType::Unknown);
        return s;
    }
    case ExprKind::Row: {
        QStringList list;
        for (const ExprPtr& a : e.args)
            list << emit(a, scope);
        return u'(' + list.join(QStringLiteral(", ")) + u')';
    }
    case ExprKind::Sequence: {
        *type = ColumnType::Number;
        const QString sequence = e.name.joined().toUpper();
        // Oracle steps a sequence once per row however often the statement names its NEXTVAL:
        // the later references, evaluated after the first in the same row, read CURRVAL.
        bool next = e.text == QLatin1String("NEXTVAL");
        if (next && m_nextvals.contains(sequence))
            next = false;
        else if (next)
            m_nextvals.insert(sequence);
        return (next ? QStringLiteral("ORA_SYS_NEXTVAL(") : QStringLiteral("ORA_SYS_CURRVAL(")) +
               stringLiteral(sequence) + u')';
    }
    case ExprKind::Pseudo:
        if (e.text == QLatin1String("SYSDATE") || e.text == QLatin1String("SYSTIMESTAMP")) {
            *type = ColumnType::Date;
            return QStringLiteral("ORA_") + e.text + QStringLiteral("()");
        }
        if (e.text == QLatin1String("USER")) {
            *type = ColumnType::Text;
            return QStringLiteral("ORA_SYS_USER()");
        }
        if (e.text == QLatin1String("UID")) {
            *type = ColumnType::Number;
            return QStringLiteral("ORA_SYS_UID()");
        }
        if (e.text == QLatin1String("ROWNUM")) {
            *type = ColumnType::Number;
            return QStringLiteral("ROW_NUMBER() OVER ()");
        }
        if (e.text == QLatin1String("SQLERRM") || e.text == QLatin1String("SQLCODE")) {
            if (!m_inHandler && e.text == QLatin1String("SQLERRM")) {
                *type = ColumnType::Text;
                return QStringLiteral("'ORA-0000: normal, successful completion'");
            }
            *type = e.text == QLatin1String("SQLCODE") ? ColumnType::Number : ColumnType::Text;
            return paramRef({Param::Source::Special, e.text});
        }
        refuse(e.text);
    case ExprKind::Listagg: {
        QStringList args;
        args << emit(e.args.value(0), scope);
        args << (e.args.size() > 1 ? emit(e.args[1], scope) : QStringLiteral("NULL"));
        QString directions;
        for (const OrderItem& item : e.order) {
            directions += item.descending ? u'D' : u'A';
            args << emit(item.expr, scope);
        }
        *type = ColumnType::Text;
        if (directions.contains(u'D')) {
            args.insert(2, stringLiteral(directions));
            return QStringLiteral("ORA_LISTAGG_EX(") + args.join(QStringLiteral(", ")) + u')';
        }
        return QStringLiteral("ORA_LISTAGG(") + args.join(QStringLiteral(", ")) + u')';
    }
    case ExprKind::Extract:
        *type = ColumnType::Number;
        return QStringLiteral("ORA_EXTRACT(") + stringLiteral(e.text) + QStringLiteral(", ") +
               emit(e.args[0], scope) + u')';
    case ExprKind::Trim:
        *type = ColumnType::Text;
        return QStringLiteral("ORA_TRIM_EX(") + stringLiteral(e.text) + QStringLiteral(", ") +
               (e.args[0] ? emit(e.args[0], scope) : QStringLiteral("' '")) + QStringLiteral(", ") +
               emit(e.args[1], scope) + u')';
    case ExprKind::Cast: {
        ColumnType t;
        const QString a = emit(e.args[0], scope, &t);
        const QString& target = e.text;
        if (target == QLatin1String("DATE") || target == QLatin1String("TIMESTAMP")) {
            *type = ColumnType::Date;
            return a;
        }
        if (target == QLatin1String("NUMBER") || target == QLatin1String("NUMERIC") ||
            target == QLatin1String("DECIMAL")) {
            *type = ColumnType::Number;
            return QStringLiteral("CAST(") + a + QStringLiteral(" AS NUMERIC)");
        }
        if (target == QLatin1String("INTEGER") || target == QLatin1String("INT")) {
            *type = ColumnType::Number;
            return QStringLiteral("CAST(") + a + QStringLiteral(" AS INTEGER)");
        }
        if (target.contains(QLatin1String("CHAR")) || target == QLatin1String("CLOB")) {
            *type = ColumnType::Text;
            return QStringLiteral("CAST(") + a + QStringLiteral(" AS TEXT)");
        }
        refuse(QStringLiteral("CAST AS ") + target);
    }
    }
    refuse(QStringLiteral("expressão"));
}

QString Parser::itemName(const SelectItem& item) const
{
    if (!item.alias.isEmpty())
        return item.alias;
    const Expr& e = *item.expr;
    if (e.kind == ExprKind::Column)
        return e.name.parts.last();
    if (e.kind == ExprKind::Sequence)
        return e.text;
    if (e.kind == ExprKind::Pseudo)
        return e.text;
    QString text = m_sql.mid(e.begin, e.end - e.begin).toUpper();
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

ExprPtr Parser::extractRownum(const ExprPtr& where, ExprPtr* limit)
{
    if (!where)
        return where;
    auto isRownum = [](const ExprPtr& e) {
        return e && e->kind == ExprKind::Pseudo && e->text == QLatin1String("ROWNUM");
    };
    if (where->kind == ExprKind::Binary && where->text == QLatin1String("AND")) {
        ExprPtr l = extractRownum(where->args[0], limit);
        ExprPtr r = extractRownum(where->args[1], limit);
        if (!l)
            return r;
        if (!r)
            return l;
        auto copy = std::make_shared<Expr>(*where);
        copy->args = {l, r};
        return copy;
    }
    if (where->kind == ExprKind::Binary && (isRownum(where->args[0]) || isRownum(where->args[1]))) {
        QString o = where->text;
        ExprPtr bound = where->args[1];
        if (isRownum(where->args[1])) {
            bound = where->args[0];
            if (o == QLatin1String(">="))
                o = QStringLiteral("<=");
            else if (o == QLatin1String(">"))
                o = QStringLiteral("<");
            else if (o != QLatin1String("="))
                o = QStringLiteral("?");
        }
        auto lim = std::make_shared<Expr>();
        if (o == QLatin1String("<="))
            lim = bound;
        else if (o == QLatin1String("<")) {
            lim->kind = ExprKind::Binary;
            lim->text = QStringLiteral("-");
            auto one = std::make_shared<Expr>();
            one->kind = ExprKind::Number;
            one->text = QStringLiteral("1");
            lim->args = {bound, one};
        } else if (o == QLatin1String("=") && bound->kind == ExprKind::Number &&
                   bound->text == QLatin1String("1"))
            lim = bound;
        else
            refuse(QStringLiteral("condição sobre ROWNUM"));
        if (*limit)
            refuse(QStringLiteral("duas condições sobre ROWNUM"));
        *limit = lim;
        return nullptr;
    }
    return where;
}

QString Parser::emitFrom(const TableRef& ref, Scope& scope)
{
    QString s;
    if (ref.nested) {
        s = u'(' + emitFrom(*ref.nested, scope) + u')';
    } else if (ref.query) {
        ScopeItem item;
        item.derived = true;
        item.alias = ref.alias;
        QHash<QString, ColumnType> inferred;
        QStringList names;
        // An inline view sees the enclosing query's outer scope only (no lateral references).
        s = u'(' + emitSelect(*ref.query, scope.parent, &inferred, &names) + u')';
        for (const QString& n : names)
            item.columns.insert(n.toUpper(), inferred.value(n, ColumnType::Unknown));
        if (!ref.alias.isEmpty())
            s += QStringLiteral(" AS ") + quoted(ref.alias);
        // columns of stars are unknown to the scope; they still resolve in SQLite
        scope.items.push_back(item);
    } else {
        ScopeItem item;
        const QString table = ref.table.joined();
        if (ref.table.parts.size() == 1 && m_ctes.contains(table)) {
            item.derived = true;
            item.columns = m_ctes.value(table);
        }
        item.table = table;
        s = emitTableName(ref.table);
        QString alias = ref.alias;
        if (alias.isEmpty() && ref.table.parts.size() == 2) {
            // "SCHEMA.T" answers to T as Oracle's unaliased table does.
            alias = ref.table.parts[1];
            for (const ScopeItem& other : scope.items) {
                if (other.alias == alias)
                    alias.clear();
            }
        }
        item.alias = alias.isEmpty() ? table : alias;
        if (!alias.isEmpty())
            s += QStringLiteral(" AS ") + quoted(alias);
        scope.items.push_back(item);
    }
    for (const Join& j : ref.joins) {
        s += u' ' + j.type + u' ' + emitFrom(*j.right, scope);
        if (j.on)
            s += QStringLiteral(" ON ") + emit(j.on, scope);
        else if (!j.usingColumns.isEmpty()) {
            QStringList cols;
            for (const QString& c : j.usingColumns)
                cols << quoted(c);
            s += QStringLiteral(" USING (") + cols.join(QStringLiteral(", ")) + u')';
        }
    }
    return s;
}

QString Parser::emitCore(const SelectCore& core, const Scope* outer, QHash<QString, ColumnType>* inferred,
                         QStringList* names, Scope* scope, ExprPtr* rownumLimit, bool* hasStar)
{
    scope->parent = outer;
    QStringList fromParts;
    for (const auto& ref : core.from)
        fromParts << emitFrom(*ref, *scope);
    QStringList items;
    for (const SelectItem& item : core.items) {
        if (item.expr->kind == ExprKind::Star) {
            *hasStar = true;
            if (item.expr->name.parts.isEmpty()) {
                items << QStringLiteral("*");
            } else {
                const QString q = item.expr->name.joined();
                const ScopeItem* si = findItem(*scope, q);
                items << quoted(si ? si->alias : q) + QStringLiteral(".*");
            }
            continue;
        }
        ColumnType t = ColumnType::Unknown;
        const QString text = emit(item.expr, *scope, &t);
        const QString name = itemName(item);
        items << text + QStringLiteral(" AS ") + quoted(name);
        if (names)
            names->push_back(name);
        if (inferred)
            inferred->insert(name, t);
    }
    QString s = QStringLiteral("SELECT ");
    if (core.distinct)
        s += QStringLiteral("DISTINCT ");
    s += items.join(QStringLiteral(", "));
    if (!fromParts.isEmpty())
        s += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
    ExprPtr where = extractRownum(core.where, rownumLimit);
    if (where)
        s += QStringLiteral(" WHERE ") + emit(where, *scope);
    if (!core.groupBy.isEmpty()) {
        QStringList g;
        for (const ExprPtr& e : core.groupBy)
            g << emit(e, *scope);
        s += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (core.having)
        s += QStringLiteral(" HAVING ") + emit(core.having, *scope);
    return s;
}

QString Parser::emitSelect(const Select& sel, const Scope* outer, QHash<QString, ColumnType>* inferred,
                           QStringList* names)
{
    QString s;
    const auto savedCtes = m_ctes;
    if (!sel.with.isEmpty()) {
        QStringList parts;
        for (const CommonTable& ct : sel.with) {
            QHash<QString, ColumnType> cteInferred;
            QStringList cteNames;
            const QString body = emitSelect(*ct.query, outer, &cteInferred, &cteNames);
            QHash<QString, ColumnType> cols;
            QString head = quoted(ct.name);
            if (!ct.columns.isEmpty()) {
                QStringList c;
                for (int i = 0; i < ct.columns.size(); ++i) {
                    c << quoted(ct.columns[i]);
                    cols.insert(ct.columns[i].toUpper(),
                                cteInferred.value(cteNames.value(i), ColumnType::Unknown));
                }
                head += QStringLiteral(" (") + c.join(QStringLiteral(", ")) + u')';
            } else {
                for (const QString& n : cteNames)
                    cols.insert(n.toUpper(), cteInferred.value(n, ColumnType::Unknown));
            }
            m_ctes.insert(ct.name, cols);
            parts << head + QStringLiteral(" AS (") + body + u')';
        }
        s = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ';
    }

    const bool single = sel.cores.size() == 1;
    QHash<QString, ColumnType> localInferred;
    QStringList localNames;
    QHash<QString, ColumnType>* inf = inferred ? inferred : &localInferred;
    QStringList* nm = names ? names : &localNames;
    Scope firstScope;
    ExprPtr firstLimit;
    bool firstStar = false;
    QString limitClause;
    if (sel.fetchFirst || sel.offset) {
        limitClause = QStringLiteral(" LIMIT ") +
                      (sel.fetchFirst ? emit(sel.fetchFirst, Scope()) : QStringLiteral("-1"));
        if (sel.offset)
            limitClause += QStringLiteral(" OFFSET ") + emit(sel.offset, Scope());
    }

    if (single) {
        const QString core = emitCore(sel.cores[0], outer, inf, nm, &firstScope, &firstLimit, &firstStar);
        if (!firstLimit) {
            s += core;
            if (!sel.orderBy.isEmpty())
                s += QStringLiteral(" ORDER BY ") + emitOrder(sel.orderBy, firstScope);
            s += limitClause;
            m_ctes = savedCtes;
            return s;
        }
        const QString limit = emit(firstLimit, Scope());
        if (sel.orderBy.isEmpty() && limitClause.isEmpty()) {
            m_ctes = savedCtes;
            return s + core + QStringLiteral(" LIMIT ") + limit;
        }
        // ROWNUM limits the rows before the ORDER BY of its own query block.
        QStringList hidden;
        QVector<OrderItem> outerOrder;
        int h = 0;
        for (const OrderItem& item : sel.orderBy) {
            OrderItem o = item;
            const Expr& k = *item.expr;
            const bool byPosition = k.kind == ExprKind::Number;
            const bool byName = k.kind == ExprKind::Column && k.name.parts.size() == 1 &&
                                nm->contains(k.name.parts[0], Qt::CaseInsensitive);
            if (!byPosition && !byName) {
                if (firstStar)
                    refuse(QStringLiteral("ROWNUM com * e ORDER BY por expressão"));
                const QString alias = QStringLiteral("ORA$O%1").arg(++h);
                hidden << emit(item.expr, firstScope) + QStringLiteral(" AS ") + quoted(alias);
                auto ref = std::make_shared<Expr>();
                ref->kind = ExprKind::Column;
                ref->name.parts << alias;
                o.expr = ref;
            }
            outerOrder.push_back(o);
        }
        QString inner = core;
        if (!hidden.isEmpty()) {
            // the hidden keys go first in the inner select list
            const int at = int(QStringLiteral("SELECT ").size()) + (sel.cores[0].distinct ? 9 : 0);
            inner.insert(at, hidden.join(QStringLiteral(", ")) + QStringLiteral(", "));
        }
        QStringList outerItems;
        if (firstStar)
            outerItems << QStringLiteral("*");
        else
            for (const QString& n : *nm)
                outerItems << quoted(n);
        Scope outerScope;
        // Materialised, so that SQLite cannot fold the limited rows into the sort.
        s += QStringLiteral("SELECT ") + outerItems.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM (WITH \"ORA$ROWNUM\" AS MATERIALIZED (") + inner +
             QStringLiteral(" LIMIT ") + limit + QStringLiteral(") SELECT * FROM \"ORA$ROWNUM\")");
        if (!outerOrder.isEmpty())
            s += QStringLiteral(" ORDER BY ") + emitOrder(outerOrder, outerScope);
        s += limitClause;
        m_ctes = savedCtes;
        return s;
    }

    QStringList arms;
    for (int i = 0; i < sel.cores.size(); ++i) {
        Scope sc;
        ExprPtr lim;
        bool st = false;
        QHash<QString, ColumnType> armInf;
        QStringList armNames;
        QString core =
            emitCore(sel.cores[i], outer, i == 0 ? inf : &armInf, i == 0 ? nm : &armNames, &sc, &lim, &st);
        if (i > 0) {
            // a date in any arm makes the column a date
            for (int c = 0; c < armNames.size() && c < nm->size(); ++c) {
                if (armInf.value(armNames[c]) == ColumnType::Date)
                    (*inf)[(*nm)[c]] = ColumnType::Date;
            }
        }
        if (lim)
            core = QStringLiteral("SELECT * FROM (WITH \"ORA$ROWNUM\" AS MATERIALIZED (") + core +
                   QStringLiteral(" LIMIT ") + emit(lim, Scope()) +
                   QStringLiteral(") SELECT * FROM \"ORA$ROWNUM\")");
        if (i > 0)
            arms << sel.ops[i - 1];
        arms << core;
    }
    s += arms.join(u' ');
    if (!sel.orderBy.isEmpty()) {
        Scope empty;
        s += QStringLiteral(" ORDER BY ") + emitOrder(sel.orderBy, empty);
    }
    s += limitClause;
    m_ctes = savedCtes;
    return s;
}

// =========================== statements ===========================

void Parser::endOfStatement()
{
    acceptOp(";");
    acceptOp("/");
    if (!atEnd())
        syntax(QStringLiteral("ORA-00933: SQL command not properly ended"));
}

SqlText Parser::queryText()
{
    SelectPtr s = select();
    QHash<QString, ColumnType> inferred;
    QStringList names;
    const QString sql = emitSelect(*s, nullptr, &inferred, &names);
    QVector<Param> into;
    for (const ExprPtr& target : s->cores.first().into) {
        bool ok = false;
        into.push_back(targetOf(target, &ok));
        if (!ok)
            syntax(QStringLiteral("PLS-00049: bad bind variable (INTO)"));
    }
    SqlText t = finish(sql);
    t.inferred = inferred;
    t.into = into;
    if (s->cores.size() == 1) {
        for (const SelectItem& item : s->cores.first().items) {
            if (item.expr->kind == ExprKind::Bind)
                t.bindColumns.insert(itemName(item), item.expr->text);
            const QString routine = routineOf(item.expr);
            if (!routine.isEmpty())
                t.routineColumns.insert(itemName(item), routine);
        }
    }
    return t;
}

Param Parser::targetOf(const ExprPtr& e, bool* ok)
{
    *ok = true;
    if (e->kind == ExprKind::Bind)
        return {Param::Source::Bind, e->text};
    if (e->kind == ExprKind::Column) {
        const QStringList& p = e->name.parts;
        if (p.size() == 1) {
            if (isLocal(p[0]))
                return {Param::Source::Local, p[0]};
            throw platform::DatabaseError(
                QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(p[0]));
        }
        return {Param::Source::Package, p.join(QLatin1Char('.')).toUpper()};
    }
    *ok = false;
    return {};
}

QString Parser::returning(const Scope& scope, SqlText* into)
{
    if (!acceptWord("RETURNING") && !acceptWord("RETURN"))
        return QString();
    QStringList items;
    do {
        ExprPtr e = expression();
        SelectItem item;
        item.expr = e;
        const QString name = itemName(item);
        items << emit(e, scope) + QStringLiteral(" AS ") + quoted(name);
    } while (acceptOp(","));
    expectWord("INTO");
    do {
        bool ok = false;
        into->into.push_back(targetOf(primary(), &ok));
        if (!ok)
            syntax(QStringLiteral("ORA-00905: missing keyword (RETURNING INTO)"));
    } while (acceptOp(","));
    return QStringLiteral(" RETURNING ") + items.join(QStringLiteral(", "));
}

SqlText Parser::insertText()
{
    expectWord("INSERT");
    if (word("ALL") || word("FIRST"))
        refuse(QStringLiteral("INSERT ALL"));
    expectWord("INTO");
    TableRef target;
    target.table = dottedName();
    if (aliasFollows())
        next(); // an alias of the target adds nothing to an INSERT
    Scope scope;
    const QString table = emitTableName(target.table);
    QStringList columns;
    QStringList columnNames;
    if (op("(") && !startsQuery(1)) {
        next();
        do {
            Name c = dottedName();
            columns << quoted(c.parts.last());
            columnNames << c.parts.last();
        } while (acceptOp(","));
        expectOp(")");
    } else if (const Catalog::Table* t =
                   m_ctx.catalog ? m_ctx.catalog->table(target.table.joined()) : nullptr) {
        columnNames = t->columns;
    }
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (!columns.isEmpty())
        sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
    if (acceptWord("VALUES")) {
        expectOp("(");
        QStringList values;
        do {
            ExprPtr value = expression();
            values << implicitConversion(target.table.joined(), columnNames.value(int(values.size())), value,
                                         emit(value, scope));
        } while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')';
    } else if (startsQuery() || op("(")) {
        SelectPtr s = select();
        sql += u' ' + emitSelect(*s, nullptr, nullptr);
    } else {
        syntax(QStringLiteral("ORA-00926: missing VALUES keyword"));
    }
    SqlText into;
    Scope retScope;
    ScopeItem item;
    item.table = target.table.joined();
    item.alias = item.table;
    retScope.items.push_back(item);
    sql += returning(retScope, &into);
    SqlText t = finish(sql);
    t.into = into.into;
    return t;
}

SqlText Parser::updateText()
{
    expectWord("UPDATE");
    TableRef target;
    target.table = dottedName();
    target.alias = optionalAlias();
    Scope scope;
    QString sql = QStringLiteral("UPDATE ") + emitFrom(target, scope);
    expectWord("SET");
    QStringList sets;
    do {
        if (acceptOp("(")) {
            QStringList cols;
            do
                cols << quoted(dottedName().parts.last());
            while (acceptOp(","));
            expectOp(")");
            expectOp("=");
            expectOp("(");
            SelectPtr s = select();
            expectOp(")");
            sets << u'(' + cols.join(QStringLiteral(", ")) + QStringLiteral(") = (") +
                        emitSelect(*s, &scope, nullptr) + u')';
        } else {
            const QString column = dottedName().parts.last();
            expectOp("=");
            ExprPtr value = expression();
            sets << quoted(column) + QStringLiteral(" = ") +
                        implicitConversion(target.table.joined(), column, value, emit(value, scope));
        }
    } while (acceptOp(","));
    sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (acceptWord("WHERE"))
        sql += QStringLiteral(" WHERE ") + emit(expression(), scope);
    SqlText into;
    sql += returning(scope, &into);
    SqlText t = finish(sql);
    t.into = into.into;
    return t;
}

SqlText Parser::deleteText()
{
    expectWord("DELETE");
    acceptWord("FROM");
    TableRef target;
    target.table = dottedName();
    target.alias = optionalAlias();
    Scope scope;
    QString sql = QStringLiteral("DELETE FROM ") + emitFrom(target, scope);
    if (acceptWord("WHERE"))
        sql += QStringLiteral(" WHERE ") + emit(expression(), scope);
    SqlText into;
    sql += returning(scope, &into);
    SqlText t = finish(sql);
    t.into = into.into;
    return t;
}

// MERGE becomes an UPDATE of the matched rows followed by an INSERT of the unmatched ones.
Statement Parser::mergeStatement()
{
    expectWord("MERGE");
    expectWord("INTO");
    TableRef target;
    target.table = dottedName();
    target.alias = optionalAlias();
    expectWord("USING");
    std::shared_ptr<TableRef> source = tableItem();
    expectWord("ON");
    expectOp("(");
    ExprPtr on = expression();
    expectOp(")");
    QVector<QPair<QString, ExprPtr>> sets;
    ExprPtr updateWhere;
    QStringList insertColumns;
    QVector<ExprPtr> insertValues;
    ExprPtr insertWhere;
    bool matched = false, notMatched = false;
    while (acceptWord("WHEN")) {
        if (acceptWord("MATCHED")) {
            expectWord("THEN");
            expectWord("UPDATE");
            expectWord("SET");
            matched = true;
            do {
                const QString col = dottedName().parts.last();
                expectOp("=");
                sets.push_back({col, expression()});
            } while (acceptOp(","));
            if (acceptWord("WHERE"))
                updateWhere = expression();
            if (word("DELETE"))
                refuse(QStringLiteral("MERGE ... DELETE WHERE"));
        } else {
            expectWord("NOT");
            expectWord("MATCHED");
            expectWord("THEN");
            expectWord("INSERT");
            notMatched = true;
            if (acceptOp("(")) {
                do
                    insertColumns << dottedName().parts.last();
                while (acceptOp(","));
                expectOp(")");
            }
            expectWord("VALUES");
            expectOp("(");
            do
                insertValues.push_back(expression());
            while (acceptOp(","));
            expectOp(")");
            if (acceptWord("WHERE"))
                insertWhere = expression();
        }
    }
    Statement st;
    st.kind = StatementKind::Sql;
    const QString targetAlias = target.alias.isEmpty() ? target.table.parts.last() : target.alias;
    if (matched) {
        Scope scope;
        QString sql = QStringLiteral("UPDATE ") + emitFrom(target, scope);
        Scope fromScope;
        fromScope.parent = nullptr;
        const QString src = emitFrom(*source, fromScope);
        for (const ScopeItem& i : fromScope.items)
            scope.items.push_back(i);
        QStringList s;
        for (const auto& set : sets)
            s << quoted(set.first) + QStringLiteral(" = ") + emit(set.second, scope);
        sql += QStringLiteral(" SET ") + s.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src +
               QStringLiteral(" WHERE ") + emit(on, scope);
        if (updateWhere)
            sql += QStringLiteral(" AND ") + emit(updateWhere, scope);
        st.sql.push_back(finish(sql));
    }
    if (notMatched) {
        Scope scope;
        const QString src = emitFrom(*source, scope);
        QStringList values;
        for (const ExprPtr& v : insertValues)
            values << emit(v, scope);
        Scope inner;
        inner.parent = &scope;
        TableRef t2 = target;
        t2.alias = targetAlias;
        const QString targetFrom = emitFrom(t2, inner);
        QString sql = QStringLiteral("INSERT INTO ") + emitTableName(target.table);
        if (!insertColumns.isEmpty()) {
            QStringList cols;
            for (const QString& c : insertColumns)
                cols << quoted(c);
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        sql += QStringLiteral(" SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               src + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + targetFrom +
               QStringLiteral(" WHERE ") + emit(on, inner) + u')';
        if (insertWhere)
            sql += QStringLiteral(" AND ") + emit(insertWhere, scope);
        st.sql.push_back(finish(sql));
    }
    return st;
}

QString Parser::declaredType(ColumnType* kind)
{
    const QString base = identifier();
    QString args;
    if (acceptOp("(")) {
        QStringList a;
        do {
            if (peek().kind != TokenKind::Number && !op("*"))
                syntax(QStringLiteral("ORA-00910: specified length too long for its datatype"));
            a << next().text;
            if (!acceptWord("BYTE"))
                acceptWord("CHAR");
        } while (acceptOp(","));
        expectOp(")");
        args = u'(' + a.join(u',') + u')';
    }
    QString t;
    if (base == QLatin1String("LONG")) {
        t = acceptWord("RAW") ? QStringLiteral("BLOB") : QStringLiteral("LONG VARCHAR");
    } else if (base == QLatin1String("TIMESTAMP")) {
        if (acceptWord("WITH")) {
            acceptWord("LOCAL");
            expectWord("TIME");
            expectWord("ZONE");
        }
        t = QStringLiteral("TIMESTAMP");
    } else if (base == QLatin1String("INTERVAL") || base == QLatin1String("XMLTYPE") ||
               base == QLatin1String("BFILE")) {
        refuse(QStringLiteral("tipo ") + base);
    } else if (base == QLatin1String("DOUBLE")) {
        expectWord("PRECISION");
        t = QStringLiteral("DOUBLE PRECISION");
    } else {
        t = base + args;
    }
    if (base == QLatin1String("NUMBER") && args.isEmpty())
        t = QStringLiteral("NUMBER");
    *kind = typeOfDeclaration(t);
    return t;
}

QString Parser::columnDefinition(const QString& table, Catalog::Table* catalogTable)
{
    const QString name = identifier();
    ColumnType kind;
    QString def = quoted(name) + u' ' + declaredType(&kind);
    catalogTable->columns << name.toUpper();
    catalogTable->types.insert(name.toUpper(), kind);
    Scope scope;
    ScopeItem item;
    item.table = table;
    item.alias = table;
    scope.items.push_back(item);
    for (;;) {
        if (acceptWord("DEFAULT")) {
            const QString value = emit(expression(), Scope());
            def += QStringLiteral(" DEFAULT (") + value + u')';
        } else if (acceptWord("CONSTRAINT")) {
            def += QStringLiteral(" CONSTRAINT ") + quoted(identifier());
        } else if (word("NOT") && word("NULL", 1)) {
            next();
            next();
            def += QStringLiteral(" NOT NULL");
        } else if (acceptWord("NULL")) {
        } else if (word("PRIMARY")) {
            next();
            expectWord("KEY");
            // SQLite would let NULL into a key that is not an INTEGER PRIMARY KEY
            def += QStringLiteral(" NOT NULL PRIMARY KEY");
        } else if (acceptWord("UNIQUE")) {
            def += QStringLiteral(" UNIQUE");
        } else if (acceptWord("REFERENCES")) {
            def += QStringLiteral(" REFERENCES ") + emitTableName(dottedName());
            if (acceptOp("(")) {
                QStringList cols;
                do
                    cols << quoted(identifier());
                while (acceptOp(","));
                expectOp(")");
                def += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
            }
            if (acceptWord("ON")) {
                expectWord("DELETE");
                if (acceptWord("CASCADE"))
                    def += QStringLiteral(" ON DELETE CASCADE");
                else {
                    expectWord("SET");
                    expectWord("NULL");
                    def += QStringLiteral(" ON DELETE SET NULL");
                }
            }
        } else if (acceptWord("CHECK")) {
            expectOp("(");
            def += QStringLiteral(" CHECK (") + emit(expression(), scope) + u')';
            expectOp(")");
        } else if (acceptWord("ENABLE") || acceptWord("VALIDATE") || acceptWord("NOVALIDATE")) {
        } else {
            break;
        }
    }
    return def;
}

QString Parser::tableConstraint(QStringList* keyColumns)
{
    QString def;
    if (acceptWord("CONSTRAINT"))
        def = QStringLiteral("CONSTRAINT ") + quoted(identifier()) + u' ';
    auto columnList = [&]() {
        QStringList cols;
        expectOp("(");
        do
            cols << quoted(identifier());
        while (acceptOp(","));
        expectOp(")");
        return u'(' + cols.join(QStringLiteral(", ")) + u')';
    };
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        const int first = m_pos + 1;
        def += QStringLiteral("PRIMARY KEY ") + columnList();
        for (int i = first; i < m_pos; ++i) {
            if (m_tokens[i].kind == TokenKind::Identifier || m_tokens[i].kind == TokenKind::QuotedIdentifier)
                keyColumns->push_back(m_tokens[i].text);
        }
    } else if (acceptWord("UNIQUE")) {
        def += QStringLiteral("UNIQUE ") + columnList();
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY");
        def += QStringLiteral("FOREIGN KEY ") + columnList();
        expectWord("REFERENCES");
        def += QStringLiteral(" REFERENCES ") + emitTableName(dottedName());
        if (op("("))
            def += u' ' + columnList();
        if (acceptWord("ON")) {
            expectWord("DELETE");
            if (acceptWord("CASCADE"))
                def += QStringLiteral(" ON DELETE CASCADE");
            else {
                expectWord("SET");
                expectWord("NULL");
                def += QStringLiteral(" ON DELETE SET NULL");
            }
        }
    } else if (acceptWord("CHECK")) {
        expectOp("(");
        def += QStringLiteral("CHECK (") + emit(expression(), Scope()) + u')';
        expectOp(")");
    } else {
        syntax(QStringLiteral("ORA-00902: invalid datatype"));
    }
    // index and state options have no meaning here
    for (;;) {
        if (acceptWord("USING")) {
            expectWord("INDEX");
            if (op("(")) {
                int depth = 0;
                do {
                    if (op("("))
                        ++depth;
                    else if (op(")"))
                        --depth;
                    next();
                } while (depth > 0 && !atEnd());
            }
            while (acceptWord("TABLESPACE") || acceptWord("PCTFREE") || acceptWord("INITRANS")) {
                next();
            }
        } else if (!(acceptWord("ENABLE") || acceptWord("VALIDATE") || acceptWord("NOVALIDATE") ||
                     acceptWord("DEFERRABLE") || acceptWord("NOT"))) {
            break;
        }
    }
    return def;
}

void Parser::skipPhysicalClauses()
{
    // Storage, tablespace and logging clauses say nothing about the data.
    int depth = 0;
    while (!atEnd() && !(depth == 0 && (op(";") || op("/")))) {
        if (depth == 0 && word("ON") && word("COMMIT", 1))
            return;
        if (op("("))
            ++depth;
        else if (op(")"))
            --depth;
        next();
    }
}

Statement Parser::createStatement()
{
    expectWord("CREATE");
    bool orReplace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        orReplace = true;
    }
    Statement st;
    st.kind = StatementKind::Ddl;
    bool temporary = false;
    if (acceptWord("GLOBAL")) {
        expectWord("TEMPORARY");
        temporary = true;
    }
    if (acceptWord("TABLE")) {
        Name name = dottedName();
        st.object = name.joined();
        const QString table = emitTableName(name);
        if (acceptWord("AS")) {
            // The engine creates the table with the query's declared types, then fills it:
            // SQLite's own CREATE ... AS would keep only affinities and lose DATE.
            SelectPtr s = select();
            QHash<QString, ColumnType> inferred;
            st.sql.push_back(finish(emitSelect(*s, nullptr, &inferred)));
            st.sql.last().inferred = inferred;
            st.createAsSelect = true;
            if (!st.sql.last().params.isEmpty())
                syntax(
                    QStringLiteral("ORA-01027: bind variables not allowed for data definition operations"));
            endOfStatement();
            return st;
        }
        expectOp("(");
        QStringList defs;
        Catalog::Table catalogTable;
        QStringList keyColumns;
        do {
            if (word("CONSTRAINT") || word("PRIMARY") || word("UNIQUE") || word("FOREIGN") || word("CHECK"))
                defs << tableConstraint(&keyColumns);
            else
                defs << columnDefinition(st.object, &catalogTable);
        } while (acceptOp(","));
        expectOp(")");
        for (const QString& key : keyColumns) {
            const int at = int(catalogTable.columns.indexOf(key.toUpper()));
            // columns come first in defs, in order, before or among constraints
            for (QString& def : defs) {
                if (at >= 0 && def.startsWith(quoted(catalogTable.columns[at]) + u' ') &&
                    !def.contains(QLatin1String(" NOT NULL")))
                    def += QStringLiteral(" NOT NULL");
            }
        }
        skipPhysicalClauses();
        if (acceptWord("ON")) {
            expectWord("COMMIT");
            if (acceptWord("DELETE"))
                st.deleteOnCommit = true;
            else
                expectWord("PRESERVE");
            expectWord("ROWS");
            skipPhysicalClauses();
        }
        const QString body = table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')';
        if (!m_params.isEmpty())
            syntax(QStringLiteral("ORA-01027: bind variables not allowed for data definition operations"));
        if (temporary) {
            st.kind = StatementKind::CreateTempTable;
            st.tempDdl = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + body;
        } else {
            st.sql.push_back(finish(QStringLiteral("CREATE TABLE ") + body));
        }
        endOfStatement();
        return st;
    }
    if (temporary)
        syntax(QStringLiteral("ORA-00905: missing keyword (TABLE)"));
    if (acceptWord("FORCE") || acceptWord("NOFORCE") || word("VIEW")) {
        expectWord("VIEW");
        Name name = dottedName();
        st.object = name.joined();
        const QString view = emitTableName(name);
        QStringList columns;
        if (acceptOp("(")) {
            do
                columns << identifier();
            while (acceptOp(","));
            expectOp(")");
        }
        expectWord("AS");
        SelectPtr s = select();
        QHash<QString, ColumnType> inferred;
        QStringList names;
        QString body = emitSelect(*s, nullptr, &inferred, &names);
        if (acceptWord("WITH")) {
            if (acceptWord("READ"))
                expectWord("ONLY");
            else {
                expectWord("CHECK");
                expectWord("OPTION");
            }
        }
        if (!m_params.isEmpty())
            syntax(QStringLiteral("ORA-01027: bind variables not allowed for data definition operations"));
        QString head = QStringLiteral("CREATE VIEW ") + view;
        if (!columns.isEmpty()) {
            QStringList q;
            for (const QString& c : columns)
                q << quoted(c);
            head += QStringLiteral(" (") + q.join(QStringLiteral(", ")) + u')';
            QHash<QString, ColumnType> renamed;
            for (int i = 0; i < columns.size() && i < names.size(); ++i)
                renamed.insert(columns[i].toUpper(), inferred.value(names[i]));
            inferred = renamed;
        } else {
            QHash<QString, ColumnType> upper;
            for (auto it = inferred.cbegin(); it != inferred.cend(); ++it)
                upper.insert(it.key().toUpper(), it.value());
            inferred = upper;
        }
        if (orReplace)
            st.sql.push_back(finish(QStringLiteral("DROP VIEW IF EXISTS ") + view));
        SqlText create = finish(head + QStringLiteral(" AS ") + body);
        create.inferred = inferred;
        st.sql.push_back(create);
        endOfStatement();
        return st;
    }
    if (acceptWord("SEQUENCE")) {
        st.kind = StatementKind::CreateSequence;
        st.object = dottedName().joined().toUpper();
        auto number = [&]() {
            const bool negative = acceptOp("-");
            if (peek().kind != TokenKind::Number)
                syntax(QStringLiteral("ORA-01722: invalid number"));
            const qint64 v = next().text.toLongLong();
            return negative ? -v : v;
        };
        bool startGiven = false;
        qint64 minValue = 1;
        for (;;) {
            if (acceptWord("START")) {
                expectWord("WITH");
                st.start = number();
                startGiven = true;
            } else if (acceptWord("INCREMENT")) {
                expectWord("BY");
                st.increment = number();
            } else if (acceptWord("MINVALUE")) {
                minValue = number();
            } else if (acceptWord("MAXVALUE") || acceptWord("CACHE")) {
                number();
            } else if (acceptWord("NOMAXVALUE") || acceptWord("NOMINVALUE") || acceptWord("NOCACHE") ||
                       acceptWord("NOCYCLE") || acceptWord("ORDER") || acceptWord("NOORDER")) {
            } else if (word("CYCLE")) {
                refuse(QStringLiteral("CREATE SEQUENCE ... CYCLE"));
            } else {
                break;
            }
        }
        if (!startGiven)
            st.start = minValue;
        if (st.increment == 0)
            syntax(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
        endOfStatement();
        return st;
    }
    const bool unique = acceptWord("UNIQUE");
    acceptWord("BITMAP");
    if (acceptWord("INDEX")) {
        Name name = dottedName();
        expectWord("ON");
        TableRef target;
        target.table = dottedName();
        Scope scope;
        ScopeItem item;
        item.table = target.table.joined();
        item.alias = item.table;
        scope.items.push_back(item);
        expectOp("(");
        QStringList keys;
        do {
            QString k = emit(expression(), scope);
            if (acceptWord("DESC"))
                k += QStringLiteral(" DESC");
            else
                acceptWord("ASC");
            keys << k;
        } while (acceptOp(","));
        expectOp(")");
        skipPhysicalClauses();
        st.sql.push_back(finish(QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                                QStringLiteral("INDEX ") + emitTableName(name) + QStringLiteral(" ON ") +
                                emitTableName(target.table) + QStringLiteral(" (") +
                                keys.join(QStringLiteral(", ")) + u')'));
        endOfStatement();
        return st;
    }
    refuse(QStringLiteral("CREATE ") + peek().text);
}

Statement Parser::dropStatement()
{
    expectWord("DROP");
    Statement st;
    st.kind = StatementKind::Ddl;
    if (acceptWord("SEQUENCE")) {
        st.kind = StatementKind::DropSequence;
        st.object = dottedName().joined().toUpper();
        endOfStatement();
        return st;
    }
    QString what;
    if (acceptWord("TABLE")) {
        what = QStringLiteral("TABLE");
        st.kind = StatementKind::DropTable;
    } else if (acceptWord("VIEW")) {
        what = QStringLiteral("VIEW");
    } else if (acceptWord("INDEX")) {
        what = QStringLiteral("INDEX");
    } else {
        refuse(QStringLiteral("DROP ") + peek().text);
    }
    Name name = dottedName();
    st.object = name.joined();
    if (acceptWord("CASCADE")) {
        expectWord("CONSTRAINTS");
    }
    acceptWord("PURGE");
    st.sql.push_back(finish(QStringLiteral("DROP ") + what + u' ' + emitTableName(name)));
    endOfStatement();
    return st;
}

// =========================== PL/SQL ===========================

SqlText Parser::plsqlExpression(ExprPtr e)
{
    ColumnType type = ColumnType::Unknown;
    const QString text = emit(e, Scope(), &type);
    SqlText t = finish(QString());
    t.type = type;
    if (e->kind == ExprKind::Number) {
        t.direct = true;
        bool isInt = false;
        const qlonglong v = e->text.toLongLong(&isInt);
        t.literal = isInt ? QVariant(v) : QVariant(e->text.toDouble());
    } else if (e->kind == ExprKind::String) {
        t.direct = true;
        t.literal = e->text;
    } else if (e->kind == ExprKind::Null) {
        t.direct = true;
    } else if (text == QLatin1String("?1") && t.params.size() == 1) {
        t.direct = true;
        t.directIsParam = true;
    } else {
        t.sql = QStringLiteral("SELECT ") + text + QStringLiteral(" AS \"V\"");
        const QString routine = routineOf(e);
        if (!routine.isEmpty())
            t.routineColumns.insert(QStringLiteral("V"), routine);
    }
    return t;
}

std::shared_ptr<plsql::Block> Parser::block()
{
    auto b = std::make_shared<plsql::Block>();
    m_locals.push_back({});
    const bool wasInBlock = m_inBlock;
    m_inBlock = true;
    if (acceptWord("DECLARE")) {
        while (!word("BEGIN") && !atEnd()) {
            plsql::Variable v;
            v.name = identifier();
            static const QSet<QString> refused = {
                QStringLiteral("CURSOR"),    QStringLiteral("TYPE"),     QStringLiteral("PRAGMA"),
                QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("SUBTYPE"),
            };
            if (refused.contains(v.name))
                refuse(QStringLiteral("declaração ") + v.name);
            if (word("EXCEPTION"))
                refuse(QStringLiteral("exceção declarada"));
            acceptWord("CONSTANT");
            Name typeName = dottedName();
            if (acceptOp("%")) {
                if (acceptWord("ROWTYPE"))
                    refuse(QStringLiteral("%ROWTYPE"));
                expectWord("TYPE");
                if (typeName.parts.size() >= 2) {
                    const QString table =
                        typeName.parts.mid(0, typeName.parts.size() - 1).join(QLatin1Char('.'));
                    if (const Catalog::Table* t = m_ctx.catalog ? m_ctx.catalog->table(table) : nullptr)
                        v.type = t->types.value(typeName.parts.last().toUpper(), ColumnType::Unknown);
                } else {
                    isLocal(typeName.parts[0], &v.type);
                }
            } else {
                const QString base = typeName.joined();
                if (acceptOp("(")) {
                    while (!op(")") && !atEnd())
                        next();
                    expectOp(")");
                }
                v.type = (base == QLatin1String("BOOLEAN") || base == QLatin1String("PLS_INTEGER") ||
                          base == QLatin1String("BINARY_INTEGER"))
                             ? ColumnType::Number
                             : typeOfDeclaration(base);
            }
            if (word("NOT") && word("NULL", 1)) {
                next();
                next();
            }
            if (acceptOp(":=") || acceptWord("DEFAULT")) {
                v.initial = plsqlExpression(expression());
                v.hasInitial = true;
            }
            expectOp(";");
            m_locals.last().insert(v.name, v.type);
            b->variables.push_back(v);
        }
    }
    expectWord("BEGIN");
    b->body = statements({QStringLiteral("EXCEPTION"), QStringLiteral("END")});
    if (acceptWord("EXCEPTION")) {
        const bool wasInHandler = m_inHandler;
        m_inHandler = true;
        while (acceptWord("WHEN")) {
            plsql::Handler h;
            do
                h.names << identifier();
            while (acceptWord("OR"));
            expectWord("THEN");
            h.body = statements({QStringLiteral("WHEN"), QStringLiteral("END")});
            b->handlers.push_back(h);
        }
        m_inHandler = wasInHandler;
    }
    expectWord("END");
    if (isIdentifier() && !op(";"))
        next(); // END label
    m_locals.pop_back();
    m_inBlock = wasInBlock;
    return b;
}

plsql::StmtList Parser::statements(const QSet<QString>& terminators)
{
    plsql::StmtList list;
    while (!atEnd() && !(peek().kind == TokenKind::Identifier && terminators.contains(peek().text)))
        list.push_back(plsqlStatement());
    if (list.isEmpty())
        syntax(QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(peek().text));
    return list;
}

plsql::Stmt Parser::plsqlStatement()
{
    using plsql::Stmt;
    Stmt s;
    if (acceptWord("NULL")) {
        expectOp(";");
        return s;
    }
    if (word("BEGIN") || word("DECLARE")) {
        s.kind = Stmt::Kind::Block;
        s.block = block();
        expectOp(";");
        return s;
    }
    if (word("EXECUTE") && word("IMMEDIATE", 1)) {
        next();
        next();
        s.kind = Stmt::Kind::Execute;
        s.value = plsqlExpression(expression());
        if (acceptWord("INTO")) {
            do {
                bool ok = false;
                s.value.into.push_back(targetOf(primary(), &ok));
                if (!ok)
                    syntax(QStringLiteral("PLS-00049: bad bind variable (INTO)"));
            } while (acceptOp(","));
        }
        if (acceptWord("USING")) {
            do {
                acceptWord("IN");
                plsql::Argument a;
                a.value = plsqlExpression(expression());
                s.args.push_back(a);
            } while (acceptOp(","));
        }
        expectOp(";");
        return s;
    }
    if (acceptWord("CASE")) {
        // CASE [selector] WHEN ... THEN ...; [ELSE ...;] END CASE; runs as an IF chain
        s.kind = Stmt::Kind::If;
        ExprPtr selector = word("WHEN") ? nullptr : expression();
        const QSet<QString> ends = {QStringLiteral("WHEN"), QStringLiteral("ELSE"), QStringLiteral("END")};
        while (acceptWord("WHEN")) {
            ExprPtr test = expression();
            if (selector) {
                auto eq = std::make_shared<Expr>();
                eq->kind = ExprKind::Binary;
                eq->text = QStringLiteral("=");
                eq->args = {selector, test};
                test = eq;
            }
            s.conditions.push_back(plsqlExpression(test));
            expectWord("THEN");
            s.branches.push_back(statements(ends));
        }
        if (s.conditions.isEmpty())
            syntax(QStringLiteral("PLS-00103: Encountered the symbol \"END\""));
        if (acceptWord("ELSE")) {
            s.branches.push_back(statements({QStringLiteral("END")}));
        } else {
            Stmt notFound;
            notFound.kind = Stmt::Kind::Raise;
            notFound.exception = QStringLiteral("CASE_NOT_FOUND");
            s.branches.push_back({notFound});
        }
        expectWord("END");
        expectWord("CASE");
        expectOp(";");
        return s;
    }
    if (acceptWord("IF")) {
        s.kind = Stmt::Kind::If;
        s.conditions.push_back(plsqlExpression(expression()));
        expectWord("THEN");
        const QSet<QString> ends = {QStringLiteral("ELSIF"), QStringLiteral("ELSE"), QStringLiteral("END")};
        s.branches.push_back(statements(ends));
        while (acceptWord("ELSIF")) {
            s.conditions.push_back(plsqlExpression(expression()));
            expectWord("THEN");
            s.branches.push_back(statements(ends));
        }
        if (acceptWord("ELSE"))
            s.branches.push_back(statements({QStringLiteral("END")}));
        expectWord("END");
        expectWord("IF");
        expectOp(";");
        return s;
    }
    if (word("COMMIT") || word("ROLLBACK")) {
        s.kind = next().text == QLatin1String("COMMIT") ? Stmt::Kind::Commit : Stmt::Kind::Rollback;
        if (word("TO"))
            refuse(QStringLiteral("ROLLBACK TO SAVEPOINT"));
        acceptWord("WORK");
        expectOp(";");
        return s;
    }
    if (acceptWord("RAISE")) {
        s.kind = Stmt::Kind::Raise;
        if (isIdentifier())
            s.exception = identifier();
        expectOp(";");
        return s;
    }
    if (acceptWord("RAISE_APPLICATION_ERROR")) {
        s.kind = Stmt::Kind::RaiseApplicationError;
        expectOp("(");
        s.code = plsqlExpression(expression());
        expectOp(",");
        s.value = plsqlExpression(expression());
        if (acceptOp(","))
            expression();
        expectOp(")");
        expectOp(";");
        return s;
    }
    if (acceptWord("RETURN")) {
        s.kind = Stmt::Kind::Return;
        expectOp(";");
        return s;
    }
    if (word("SELECT") || word("WITH")) {
        s.kind = Stmt::Kind::Sql;
        s.value = queryText();
        if (s.value.into.isEmpty())
            syntax(QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
        expectOp(";");
        return s;
    }
    if (word("INSERT") || word("UPDATE") || word("DELETE") || word("MERGE")) {
        s.kind = Stmt::Kind::Sql;
        if (word("INSERT"))
            s.value = insertText();
        else if (word("UPDATE"))
            s.value = updateText();
        else if (word("DELETE"))
            s.value = deleteText();
        else {
            // MERGE inside a block: its parts run as a nested block of two statements
            Statement m = mergeStatement();
            s.kind = Stmt::Kind::Block;
            s.block = std::make_shared<plsql::Block>();
            for (const SqlText& t : m.sql) {
                Stmt part;
                part.kind = Stmt::Kind::Sql;
                part.value = t;
                s.block->body.push_back(part);
            }
        }
        expectOp(";");
        return s;
    }
    if (word("LOOP") || word("WHILE") || word("FOR"))
        return loopStatement();
    if (acceptWord("EXIT")) {
        if (m_loops == 0)
            syntax(QStringLiteral("PLS-00376: illegal EXIT statement; it must appear inside a loop"));
        s.kind = Stmt::Kind::Exit;
        if (acceptWord("WHEN"))
            s.conditions.push_back(plsqlExpression(expression()));
        expectOp(";");
        return s;
    }
    static const QSet<QString> refused = {
        QStringLiteral("GOTO"),      QStringLiteral("OPEN"),   QStringLiteral("FETCH"),
        QStringLiteral("CLOSE"),     QStringLiteral("FORALL"), QStringLiteral("PIPE"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("LOCK"),   QStringLiteral("CONTINUE"),
    };
    if (peek().kind == TokenKind::Identifier && refused.contains(peek().text))
        refuse(peek().text + QStringLiteral(" em bloco PL/SQL"));

    if (peek().kind == TokenKind::Bind) {
        s.kind = Stmt::Kind::Assign;
        s.target = {Param::Source::Bind, next().text};
        expectOp(":=");
        s.value = plsqlExpression(expression());
        expectOp(";");
        return s;
    }
    Name name = dottedName();
    if (acceptOp(":=")) {
        s.kind = Stmt::Kind::Assign;
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::Column;
        e->name = name;
        bool ok = false;
        s.target = targetOf(e, &ok);
        s.value = plsqlExpression(expression());
        expectOp(";");
        return s;
    }
    s.kind = Stmt::Kind::Call;
    s.routine = name.joined().toUpper();
    const Routine* r = m_ctx.routine ? m_ctx.routine(s.routine) : nullptr;
    if (!r)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(s.routine));
    if (!r->procedure)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(s.routine));
    if (acceptOp("(")) {
        if (!op(")")) {
            do {
                if (isIdentifier() && op("=>", 1))
                    refuse(QStringLiteral("argumento nomeado (=>)"));
                plsql::Argument a;
                ExprPtr e = expression();
                if (e->kind == ExprKind::Bind ||
                    (e->kind == ExprKind::Column && e->name.parts.size() == 1 && isLocal(e->name.parts[0])) ||
                    (e->kind == ExprKind::Column && e->name.parts.size() >= 2 &&
                     isSchemaName(e->name.parts[0]))) {
                    bool ok = false;
                    a.target = targetOf(e, &ok);
                    a.assignable = ok;
                }
                a.value = plsqlExpression(e);
                s.args.push_back(a);
            } while (acceptOp(","));
        }
        expectOp(")");
    }
    const int count = int(s.args.size());
    const int maxArgs = r->maxArgs < 0 ? int(r->modes.size()) : r->maxArgs;
    if (count < r->minArgs || count > maxArgs)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(s.routine));
    for (int i = 0; i < count && i < r->modes.size(); ++i) {
        if (r->modes[i] != ParamMode::In && !s.args[i].assignable)
            throw platform::DatabaseError(
                QStringLiteral(
                    "PLS-00363: expression cannot be used as an assignment target (argumento %1 de %2)")
                    .arg(i + 1)
                    .arg(s.routine));
    }
    expectOp(";");
    return s;
}

plsql::Stmt Parser::loopStatement()
{
    using plsql::Stmt;
    Stmt s;
    s.kind = Stmt::Kind::Loop;
    m_locals.push_back({});
    if (acceptWord("WHILE")) {
        s.loop = Stmt::LoopKind::While;
        s.conditions.push_back(plsqlExpression(expression()));
    } else if (acceptWord("FOR")) {
        s.loopVariable = identifier();
        expectWord("IN");
        if (op("(") && startsQuery(1)) {
            next();
            s.loop = Stmt::LoopKind::Cursor;
            SelectPtr q = select();
            expectOp(")");
            QHash<QString, ColumnType> inferred;
            QStringList names;
            s.value = finish(emitSelect(*q, nullptr, &inferred, &names));
            s.value.inferred = inferred;
            for (const QString& n : names) {
                s.recordFields << n.toUpper();
                m_locals.last().insert(s.loopVariable + u'.' + n.toUpper(), inferred.value(n));
            }
        } else {
            s.loop = Stmt::LoopKind::Range;
            s.reverse = acceptWord("REVERSE");
            s.value = plsqlExpression(additive());
            expectOp("..");
            s.code = plsqlExpression(additive());
            m_locals.last().insert(s.loopVariable, ColumnType::Number);
        }
    }
    expectWord("LOOP");
    ++m_loops;
    s.branches.push_back(statements({QStringLiteral("END")}));
    --m_loops;
    expectWord("END");
    expectWord("LOOP");
    if (isIdentifier())
        next(); // label
    expectOp(";");
    m_locals.pop_back();
    return s;
}

Statement Parser::statement()
{
    Statement st;
    if (atEnd())
        syntax(QStringLiteral("ORA-00900: invalid SQL statement"));
    if (word("SELECT") || word("WITH") || op("(")) {
        st.sql.push_back(queryText());
        st.isQuery = true;
        endOfStatement();
        return st;
    }
    if (word("INSERT")) {
        st.sql.push_back(insertText());
        endOfStatement();
        return st;
    }
    if (word("UPDATE")) {
        st.sql.push_back(updateText());
        endOfStatement();
        return st;
    }
    if (word("DELETE")) {
        st.sql.push_back(deleteText());
        endOfStatement();
        return st;
    }
    if (word("MERGE")) {
        st = mergeStatement();
        endOfStatement();
        return st;
    }
    if (word("CREATE"))
        return createStatement();
    if (word("DROP"))
        return dropStatement();
    if (acceptWord("TRUNCATE")) {
        expectWord("TABLE");
        Name name = dottedName();
        st.sql.push_back(finish(QStringLiteral("DELETE FROM ") + emitTableName(name)));
        endOfStatement();
        return st;
    }
    if (word("ALTER") && word("SESSION", 1) && word("SET", 2) && peek(3).kind == TokenKind::Identifier &&
        peek(3).text.startsWith(QLatin1String("NLS_"))) {
        // The embedded session always reads and writes Brazilian dates and numbers.
        st.kind = StatementKind::Nothing;
        return st;
    }
    if (acceptWord("ALTER")) {
        if (!acceptWord("TABLE"))
            refuse(QStringLiteral("ALTER ") + peek().text);
        Name name = dottedName();
        st.kind = StatementKind::Ddl;
        st.object = name.joined();
        const QString table = emitTableName(name);
        if (acceptWord("ADD")) {
            if (word("CONSTRAINT") || word("PRIMARY") || word("FOREIGN") || word("UNIQUE") || word("CHECK")) {
                // SQLite adds no constraint to a table; a key added later is a unique index.
                QString constraint = QStringLiteral("PK_") + name.parts.last();
                if (acceptWord("CONSTRAINT"))
                    constraint = identifier();
                const bool key = acceptWord("PRIMARY");
                if (key)
                    expectWord("KEY");
                else if (!acceptWord("UNIQUE"))
                    refuse(QStringLiteral("ALTER TABLE ADD CONSTRAINT ") + peek().text);
                QStringList cols;
                expectOp("(");
                do
                    cols << quoted(identifier());
                while (acceptOp(","));
                expectOp(")");
                while (acceptWord("USING") || acceptWord("INDEX") || acceptWord("ENABLE") ||
                       acceptWord("VALIDATE")) {
                }
                skipPhysicalClauses();
                Name index;
                index.parts = QStringList{name.parts.size() == 2 ? name.parts[0] : QString(), constraint};
                if (index.parts[0].isEmpty())
                    index.parts.removeFirst();
                st.sql.push_back(finish(QStringLiteral("CREATE UNIQUE INDEX ") + emitTableName(index) +
                                        QStringLiteral(" ON ") + table + QStringLiteral(" (") +
                                        cols.join(QStringLiteral(", ")) + u')'));
                endOfStatement();
                return st;
            }
            Catalog::Table ignored;
            const bool list = acceptOp("(");
            do
                st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table +
                                        QStringLiteral(" ADD COLUMN ") +
                                        columnDefinition(st.object, &ignored)));
            while (list && acceptOp(","));
            if (list)
                expectOp(")");
        } else if (acceptWord("DROP")) {
            expectWord("COLUMN");
            st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") +
                                    quoted(identifier())));
        } else if (acceptWord("RENAME")) {
            expectWord("COLUMN");
            const QString from = identifier();
            expectWord("TO");
            st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table +
                                    QStringLiteral(" RENAME COLUMN ") + quoted(from) +
                                    QStringLiteral(" TO ") + quoted(identifier())));
        } else {
            refuse(QStringLiteral("ALTER TABLE ") + peek().text);
        }
        endOfStatement();
        return st;
    }
    if (acceptWord("COMMENT") || acceptWord("GRANT") || acceptWord("REVOKE")) {
        // No dictionary comments nor privileges in the embedded database.
        st.kind = StatementKind::Nothing;
        return st;
    }
    if (word("SET") && word("ROLE", 1)) {
        // Errors here never quote the text: it holds a password.
        st.kind = StatementKind::SetRole;
        const auto invalid = [] {
            return platform::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role"),
                                           1979);
        };
        next();
        next();
        if (!isIdentifier())
            throw invalid();
        st.role = next().text.toUpper();
        if (!acceptWord("IDENTIFIED") || !acceptWord("BY") || atEnd())
            throw invalid();
        int last = int(m_tokens.size()) - 2; // before End
        while (last > m_pos && (m_tokens[last].isOp(";") || m_tokens[last].isOp("/")))
            --last;
        const Token& first = peek();
        if (first.kind == TokenKind::QuotedIdentifier && last == m_pos)
            st.password = first.text;
        else
            st.password = m_sql.mid(first.begin, m_tokens[last].end - first.begin);
        if (st.password.contains(QLatin1Char(' ')))
            throw invalid();
        return st;
    }
    if (word("BEGIN") || word("DECLARE")) {
        st.kind = StatementKind::Block;
        st.block = block();
        endOfStatement();
        return st;
    }
    if (word("COMMIT") || word("ROLLBACK")) {
        st.kind = next().text == QLatin1String("COMMIT") ? StatementKind::Commit : StatementKind::Rollback;
        if (word("TO"))
            refuse(QStringLiteral("ROLLBACK TO SAVEPOINT"));
        acceptWord("WORK");
        endOfStatement();
        return st;
    }
    if (word("CALL") || word("EXEC") || word("EXECUTE") || word("LOCK") || word("SAVEPOINT"))
        refuse(peek().text);
    if (word("SET") && word("TRANSACTION", 1))
        refuse(QStringLiteral("SET TRANSACTION"));
    syntax(QStringLiteral("ORA-00900: invalid SQL statement"));
}

} // namespace

bool isSchemaName(const QString& upperName)
{
    for (const char* s : kSchemas) {
        if (upperName == QLatin1String(s))
            return true;
    }
    return false;
}

Statement translateStatement(const QString& oracleSql, const TranslationContext& context)
{
    Parser parser(oracleSql, context);
    return parser.statement();
}

QString unsupported(const QString& construct)
{
    return QStringLiteral("construção não suportada: ") + construct;
}

ColumnType typeOfDeclaration(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.isEmpty())
        return ColumnType::Unknown;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIMESTAMP")))
        return ColumnType::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("LONG")))
        return ColumnType::Text;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("RAW")))
        return ColumnType::Blob;
    if (t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) ||
        t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("DEC")))
        return ColumnType::Number;
    return ColumnType::Unknown;
}

} // namespace db::sqlite
