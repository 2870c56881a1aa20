// Queries: SELECT, FROM and joins, ROWNUM, set operators.
#include "platform/db/sqlite/TranslatorParser.h"

#include "platform/db/sqlite/OuterJoin.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace db::sqlite::translator {

// Builds the tree of a whole query and emits nothing; emitSelect() does that later. ops[i] stands
// between cores[i] and cores[i + 1], so cores is one longer than ops. ORDER BY, OFFSET and FETCH
// are read after the last arm and belong to the whole query, not to that arm.
SelectPtr Parser::select()
{
    Nesting level(*this);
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
            // A plain single SELECT loses its parentheses and becomes an arm itself. One with set
            // operators, WITH, ORDER BY or limits turns into SELECT * FROM (inner), because SQLite
            // takes no parenthesised arm in a compound query.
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
        // SQLite knows only the EXCEPT spelling of Oracle's MINUS. It combines arms from left to
        // right, so ops has to keep the written order.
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
        // PERCENT and WITH TIES are refused because the count ends up in a SQLite LIMIT, which
        // takes a plain number of rows.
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

// Reads the clauses of one SELECT block in their fixed order. INTO targets stay on the core as
// parsed expressions, and queryText() resolves them later, from the first core of the query only.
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
        // block() sets m_inBlock for as long as it parses, so a query outside PL/SQL fails here
        // instead of losing its INTO unnoticed.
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
    // Has to wait until FROM and WHERE are both in the core, since it works on that core;
    // emitCore() later sees the result. GROUP BY and HAVING are not read yet at this point.
    rewriteOuterJoins(core, m_ctx.catalog, m_sql);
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

// Fills exactly one of query, nested, function and table, and emitFrom() tells the four apart by
// testing which one is set. A parenthesised join returns early because it takes no alias; the
// items inside it have their own.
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
        if (word("TABLE") && op("(", 1)) {
            // rows of a table function of the package registry; anything else stays refused
            const int begin = peek().begin;
            next();
            next();
            const Name name = isIdentifier() ? dottedName() : Name();
            // r stays null for an empty name, a linked name or an absent lookup callback, and the
            // test below refuses these together with routines that return no table. emitFrom()
            // relies on this, as it looks the routine up again without a null test.
            const Routine* r = name.parts.isEmpty() || !name.link.isEmpty() || !m_ctx.routine
                                   ? nullptr
                                   : m_ctx.routine(name.joined().toUpper());
            if (!r || !r->table || !op("("))
                refuse(QStringLiteral("TABLE(%1)")
                           .arg(name.parts.isEmpty() ? QStringLiteral("...") : name.joined()));
            ref->function = functionCall(name, begin);
            expectOp(")");
            const int count = int(ref->function->args.size());
            // A negative maxArgs means no upper limit here, unlike in a procedure call, where it
            // stands for the number of modes. With minArgs 1 and maxArgs -1, five arguments pass
            // and an empty list fails.
            if (count < r->minArgs || (r->maxArgs >= 0 && count > r->maxArgs))
                throw platform::DatabaseError(
                    QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to '%1'")
                        .arg(r->name));
            ref->alias = optionalAlias();
            return ref;
        }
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

// Joins are kept as a flat list on the leftmost item: A JOIN B JOIN C puts B and C in A's joins,
// which reads as (A JOIN B) JOIN C. Only parentheses make a nested tree. The loop ends at the
// first word that starts no join and leaves it unread.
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

// Schema and table go into one quoted identifier with the dot inside, so HR.EMP is a single SQLite
// table name and not table EMP of a database HR. That leaves SQLite's own schema position free for
// the link. Names in DDL get no link, not even the default one.
QString Parser::emitTableName(const Name& n) const
{
    if (n.parts.size() > 2)
        throw platform::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist: ") +
                                      n.joined());
    if (m_ddl) {
        if (!n.link.isEmpty())
            refuse(QStringLiteral("database link (@) em DDL"));
        return quoted(n.joined());
    }
    // a link is a database attached under its name: the same table names, one schema further
    const QString link = n.link.isEmpty() ? m_ctx.defaultLink : n.link;
    if (!link.isEmpty())
        return quoted(link) + u'.' + quoted(n.joined());
    return quoted(n.joined());
}

// Without an alias, a column gives the last part of its name, and a sequence or pseudo-column its
// text. Other expressions are named by their source with white space removed and in upper case, so
// count( * ) becomes COUNT(*). begin and end are positions in m_sql.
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
    QString text;
    const QStringView source = QStringView(m_sql).mid(e.begin, e.end - e.begin);
    text.reserve(source.size());
    for (QChar c : source)
        if (!c.isSpace())
            text += c;
    return std::move(text).toUpper();
}

// Takes ROWNUM conditions out of a WHERE, puts the row count in *limit and returns what remains,
// or null when nothing does. From A = 1 AND ROWNUM <= 5 come A = 1 and a limit of 5. Only terms
// joined by AND are searched: under an OR the condition does not bound the whole result, so it
// stays where it is.
ExprPtr Parser::extractRownum(const ExprPtr& where, ExprPtr* limit)
{
    if (!where)
        return where;
    auto isRownum = [](const ExprPtr& e) {
        return e && e->kind == ExprKind::Pseudo && e->text == QLatin1String("ROWNUM");
    };
    if (where->kind == ExprKind::Chain && where->text == QLatin1String("AND")) {
        QVector<ExprPtr> kept;
        for (const ExprPtr& term : where->args)
            if (ExprPtr t = extractRownum(term, limit))
                kept.push_back(t);
        if (kept.isEmpty())
            return nullptr;
        if (kept.size() == where->args.size())
            return where;
        if (kept.size() == 1)
            return kept.first();
        // A copy is changed, so the parsed WHERE itself stays whole. A chain of n terms carries n
        // - 1 operators, hence ops is rebuilt along with args.
        auto copy = std::make_shared<Expr>(*where);
        copy->args = kept;
        copy->ops = QStringList(int(kept.size()) - 1, QStringLiteral("AND"));
        return copy;
    }
    if (where->kind == ExprKind::Binary && (isRownum(where->args[0]) || isRownum(where->args[1]))) {
        QString o = where->text;
        ExprPtr bound = where->args[1];
        if (isRownum(where->args[1])) {
            // With ROWNUM on the right the comparison is mirrored, so 10 >= ROWNUM is handled as
            // ROWNUM <= 10. Operators without a usable mirror become ? and are refused below.
            bound = where->args[0];
            if (o == QLatin1String(">="))
                o = QStringLiteral("<=");
            else if (o == QLatin1String(">"))
                o = QStringLiteral("<");
            else if (o != QLatin1String("="))
                o = QStringLiteral("?");
        }
        // the number of rows, never negative; NULL gives none, as no ROWNUM compares true with it
        auto lim = std::make_shared<Expr>();
        lim->kind = ExprKind::Function;
        lim->name.parts << QStringLiteral("ORA_ROWNUM_LIMIT");
        // The second argument says whether the bound itself is excluded: 1 for <, otherwise 0.
        auto strict = std::make_shared<Expr>();
        strict->kind = ExprKind::Number;
        strict->text = o == QLatin1String("<") ? QStringLiteral("1") : QStringLiteral("0");
        lim->args = {bound, strict};
        // Only <=, < and = 1 can be expressed as a LIMIT. Oracle numbers rows from 1 and advances
        // only when a row is accepted, so conditions such as ROWNUM = 2 do not describe a row
        // count.
        if (o != QLatin1String("<=") && o != QLatin1String("<") &&
            !(o == QLatin1String("=") && bound->kind == ExprKind::Number &&
              bound->text == QLatin1String("1")))
            refuse(QStringLiteral("condição sobre ROWNUM"));
        bool literal = false;
        const double value = bound->kind == ExprKind::Number ? bound->text.toDouble(&literal) : 0;
        if (literal) {
            lim = std::make_shared<Expr>();
            lim->kind = ExprKind::Number;
            // A literal bound is worked out here: ROWNUM < 5 gives ceil(5) - 1 = 4 rows, < 5.5
            // gives 5, and <= 5.5 gives floor(5.5) = 5. The clamp turns negative results into 0,
            // since SQLite reads a negative LIMIT as no limit, and keeps the cast to qint64 in
            // range.
            const double rows = o == QLatin1String("<") ? std::ceil(value) - 1 : std::floor(value);
            lim->text = QString::number(qint64(std::max(0.0, std::min(rows, 9e15))));
        }
        // A block has room for one limit, so a second condition is refused rather than merged with
        // the first.
        if (*limit)
            refuse(QStringLiteral("duas condições sobre ROWNUM"));
        *limit = lim;
        return nullptr;
    }
    return where;
}

// Besides returning the text, this adds an entry to scope.items for each table, view or function
// it meets. Column references resolve against those entries, so it has to run before the select
// list or the WHERE is emitted with the same scope.
QString Parser::emitFrom(const TableRef& ref, Scope& scope)
{
    QString s;
    if (ref.nested) {
        s = u'(' + emitFrom(*ref.nested, scope) + u')';
    } else if (ref.function) {
        // the function hands its rows over as one JSON array of rows, read back column by column
        const Routine* r = m_ctx.routine(ref.function->name.joined().toUpper());
        QStringList args;
        for (const ExprPtr& a : ref.function->args)
            args << emit(a, scope);
        ScopeItem item;
        item.derived = true;
        item.alias = ref.alias;
        QStringList columns;
        for (int i = 0; i < r->columns.size(); ++i) {
            const TableColumn& c = r->columns[i];
            // The index ties columns to the JSON rows by position, so r->columns must list them in
            // the order in which the function writes its values.
            columns << QStringLiteral("json_extract(value, '$[%1]') AS ").arg(i) + quoted(c.name);
            item.columns.insert(c.name, ColumnType(c.type));
        }
        s = QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM json_each(") + m_ctx.sqlName(*r) + u'(' + args.join(QStringLiteral(", ")) +
            QStringLiteral(")))");
        if (!ref.alias.isEmpty())
            s += QStringLiteral(" AS ") + quoted(ref.alias);
        scope.items.push_back(item);
    } else if (ref.query) {
        ScopeItem item;
        item.derived = true;
        item.alias = ref.alias;
        QHash<QString, ColumnType> inferred;
        QStringList names;
        // An inline view sees the enclosing query's outer scope only (no lateral references).
        // the columns of an inline view are named as the outer query reads them
        const int nested = std::exchange(m_nestedQuery, 0);
        s = u'(' + emitSelect(*ref.query, scope.parent, &inferred, &names) + u')';
        // Put back at once, because the enclosing query may itself be a nested one whose remaining
        // items still need the count.
        m_nestedQuery = nested;
        for (const QString& n : names)
            item.columns.insert(n.toUpper(), inferred.value(n, ColumnType::Unknown));
        if (!ref.alias.isEmpty())
            s += QStringLiteral(" AS ") + quoted(ref.alias);
        // columns of stars are unknown to the scope; they still resolve in SQLite
        scope.items.push_back(item);
    } else {
        ScopeItem item;
        const QString table = ref.table.joined();
        // Only an unqualified name can mean a CTE, which then hides a table of the same name. It
        // is written without emitTableName(), so no default link is put in front of it.
        if (ref.table.parts.size() == 1 && m_ctes.contains(table)) {
            item.derived = true;
            item.columns = m_ctes.value(table);
        }
        item.table = table;
        s = item.derived ? quoted(table) : emitTableName(ref.table);
        QString alias = ref.alias;
        if (alias.isEmpty() && ref.table.parts.size() == 2) {
            // "SCHEMA.T" answers to T as Oracle's unaliased table does.
            alias = ref.table.parts[1];
            // Two schemas may hold the same table name. In FROM A.T, B.T the first gets the alias
            // T; the second finds it taken, is written without an alias and enters the scope under
            // its full name B.T.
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
        // The right side is emitted before its ON, so that the condition finds both sides in the
        // scope.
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

namespace {

// An aggregate of this query block; those of sub-queries belong to their own blocks.
bool agrega(const ExprPtr& e)
{
    if (!e)
        return false;
    // A function with OVER is not an aggregate itself, but its arguments are still searched: in
    // SUM(SUM(X)) OVER () the inner SUM makes the answer true.
    if ((e->kind == ExprKind::Function && !e->over && isAggregateName(e->name.joined())) ||
        e->kind == ExprKind::Listagg)
        return true;
    for (const ExprPtr& a : e->args)
        if (agrega(a))
            return true;
    return false;
}

} // namespace

// FROM is emitted first because it fills the scope the other clauses resolve against, although its
// text comes after the select list. scope, rownumLimit and hasStar are results as well, which
// emitSelect() needs for ORDER BY and LIMIT. A limit still set in *rownumLimit on return has to be
// applied by the caller.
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
                // The star is qualified with the alias held in the scope, which may differ from
                // the name written in the query. If no item matches, the written name is passed
                // on.
                items << quoted(si ? si->alias : q) + QStringLiteral(".*");
            }
            continue;
        }
        ColumnType t = ColumnType::Unknown;
        const QString text = emit(item.expr, *scope, &t);
        const QString name = m_nestedQuery > 0 && item.alias.isEmpty() && item.expr->kind != ExprKind::Column
                                 ? QStringLiteral("ORA$E%1").arg(items.size() + 1)
                                 : itemName(item);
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
    ExprPtr where = extractRownum(core.where, rownumLimit);
    // ROWNUM counts the rows the WHERE lets through, before grouping and DISTINCT: with a single
    // table the limited rows become the block's source under the table's own name.
    const bool antesDoAgrupamento =
        *rownumLimit && (core.distinct || !core.groupBy.isEmpty() || core.having ||
                         std::any_of(core.items.begin(), core.items.end(),
                                     [](const SelectItem& i) { return agrega(i.expr); }));
    // Without this, SELECT COUNT(*) FROM T WHERE ROWNUM <= 10 would count the whole table and then
    // limit the single result row. Instead it reads FROM (SELECT * FROM T LIMIT 10) AS T. The
    // WHERE goes inside, because it decides which rows are numbered; GROUP BY and HAVING stay
    // outside.
    if (antesDoAgrupamento && core.from.size() == 1 && core.from[0]->joins.isEmpty() && !core.from[0]->nested &&
        scope->items.size() == 1) {
        QString origem = QStringLiteral("SELECT * FROM ") + fromParts[0];
        if (where)
            origem += QStringLiteral(" WHERE ") + emit(where, *scope);
        origem += QStringLiteral(" LIMIT ") + emit(*rownumLimit, Scope());
        // The limited source keeps the alias the table had, so a T.X in the select list emitted
        // earlier still resolves.
        s += QStringLiteral(" FROM (") + origem + QStringLiteral(") AS ") + quoted(scope->items[0].alias);
        // Tells emitSelect() that the limit is already applied; left set, it would cut the grouped
        // rows too.
        rownumLimit->reset();
    } else {
        if (!fromParts.isEmpty())
            s += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
        if (where)
            s += QStringLiteral(" WHERE ") + emit(where, *scope);
    }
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

// Takes one of three paths: a single block without a pending ROWNUM limit, a single block with
// one, or arms joined by set operators. m_ctes is copied on entry and put back before each return,
// so the CTEs of this WITH are known only while this query is being emitted.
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
            const int nested = std::exchange(m_nestedQuery, 0);
            const QString body = emitSelect(*ct.query, outer, &cteInferred, &cteNames);
            m_nestedQuery = nested;
            QHash<QString, ColumnType> cols;
            QString head = quoted(ct.name);
            if (!ct.columns.isEmpty()) {
                QStringList c;
                for (int i = 0; i < ct.columns.size(); ++i) {
                    c << quoted(ct.columns[i]);
                    // Types are matched by position: the i-th listed name takes the type of the
                    // body's i-th column. A name beyond the last column gets Unknown.
                    cols.insert(ct.columns[i].toUpper(),
                                cteInferred.value(cteNames.value(i), ColumnType::Unknown));
                }
                head += QStringLiteral(" (") + c.join(QStringLiteral(", ")) + u')';
            } else {
                for (const QString& n : cteNames)
                    cols.insert(n.toUpper(), cteInferred.value(n, ColumnType::Unknown));
            }
            // Registered only after its body is emitted, so later CTEs can read this one, while
            // inside the body the name still has its previous meaning.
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
        // SQLite accepts OFFSET only after a LIMIT, and LIMIT -1 means no limit, so OFFSET 20
        // alone becomes LIMIT -1 OFFSET 20.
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
        // Sort keys must be readable from outside the limited subquery. Positions and output names
        // already are; other keys are computed inside under a hidden name. For SELECT A ... ORDER
        // BY B the inner list starts with B AS ORA$O1, and the outer query sorts by ORA$O1 but
        // selects only A.
        for (const OrderItem& item : sel.orderBy) {
            OrderItem o = item;
            const Expr& k = *item.expr;
            const bool byPosition = k.kind == ExprKind::Number;
            const bool byName = k.kind == ExprKind::Column && k.name.parts.size() == 1 &&
                                nm->contains(k.name.parts[0], Qt::CaseInsensitive);
            if (!byPosition && !byName) {
                // With a star the outer list is a star too, and it would show the hidden keys as
                // extra columns.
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
            // The offset skips SELECT and, if present, DISTINCT with its space, exactly as
            // emitCore() writes them. A WITH prefix does not shift it, because that text is in s
            // and not in core.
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
        // FETCH and OFFSET count rows after the sort, so they go outside, while the ROWNUM limit
        // stays inside.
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
        // The first arm supplies the names and types of the whole result. Those of later arms are
        // kept apart and used only for the date check below, which pairs columns by position.
        QString core =
            emitCore(sel.cores[i], outer, i == 0 ? inf : &armInf, i == 0 ? nm : &armNames, &sc, &lim, &st);
        if (i > 0) {
            // a date in any arm makes the column a date
            for (int c = 0; c < armNames.size() && c < nm->size(); ++c) {
                if (armInf.value(armNames[c]) == ColumnType::Date)
                    (*inf)[(*nm)[c]] = ColumnType::Date;
            }
        }
        // In SQLite a LIMIT cannot follow one arm of a compound query, so a limited arm is wrapped
        // in a SELECT of its own.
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
        // The scope is empty because no arm's tables are visible after set operators; such an
        // ORDER BY refers to the columns of the result.
        Scope empty;
        s += QStringLiteral(" ORDER BY ") + emitOrder(sel.orderBy, empty);
    }
    s += limitClause;
    m_ctes = savedCtes;
    return s;
}

// Parses and emits one query and returns it with its INTO targets and column details. finish()
// comes after emitSelect(), since it is given the completed text. plsqlStatement() uses the
// returned into list to insist on an INTO clause.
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
    // With set operators a column mixes values from several arms and has no single origin, so
    // binds and routines are recorded for a lone block only. The key is itemName(), the name the
    // column has in the result.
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

} // namespace db::sqlite::translator
