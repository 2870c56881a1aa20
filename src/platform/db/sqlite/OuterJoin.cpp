/*
 * Moves each AND term of a WHERE that carries a (+) mark into the ON condition of a LEFT JOIN and
 * leaves the other terms in WHERE. The walk and conjunct helpers take the condition apart, Items
 * maps each column to its position in the FROM list, and allOf puts the terms together again.
 * rewriteOuterJoins collects terms and dependencies per FROM position, orders the items so that
 * each one follows those it joins to, expands a bare star if that order changed, and then replaces
 * core.from and core.where. Marks are cleared in the shared expression nodes themselves, so the
 * tree is changed in place.
 */
#include "platform/db/sqlite/OuterJoin.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Catalog.h"
#include "platform/db/sqlite/Translator.h"

#include <QSet>

namespace db::sqlite {

using namespace ast;

namespace {

// Calls f on every expression of e's own query block (sub-queries have blocks of their own).
// `guarded` tells whether the node sits under an OR or is an operand of IN.
template <typename F>
void walk(const ExprPtr& e, F&& f, bool guarded = false)
{
    // An absent WHERE is a null pointer and has nothing to visit.
    if (!e)
        return;
    // The node is visited with its parent's flag, so an OR or IN is not guarded by itself, only
    // its operands are. In "b.x(+) IN (1, 2)" the column b.x arrives with guarded set. Only args
    // are followed; a node's query is left to the callback.
    f(*e, guarded);
    const bool orOrIn = (e->kind == ExprKind::Chain && e->text == QLatin1String("OR")) || e->kind == ExprKind::In;
    for (const ExprPtr& a : e->args)
        walk(a, f, guarded || orOrIn);
}

// Also used on single terms, to tell join conditions from filters.
bool hasMark(const ExprPtr& e)
{
    bool found = false;
    walk(e, [&](const Expr& x, bool) { found = found || x.outerJoin; });
    return found;
}

// Flattens nested ANDs: "(p AND q) AND r" gives p, q, r in written order. An OR stays whole as one
// term, and a null expression adds nothing.
void conjuncts(const ExprPtr& e, QVector<ExprPtr>* out)
{
    if (e && e->kind == ExprKind::Chain && e->text == QLatin1String("AND")) {
        for (const ExprPtr& term : e->args)
            conjuncts(term, out);
    } else if (e) {
        out->push_back(e);
    }
}

// Reverse of conjuncts. An empty list gives a null pointer, meaning no condition, and a single
// term comes back as it is, without a Chain around it.
ExprPtr allOf(const QVector<ExprPtr>& list)
{
    if (list.size() < 2)
        return list.value(0);
    auto all = std::make_shared<Expr>();
    all->kind = ExprKind::Chain;
    all->text = QStringLiteral("AND");
    all->args = list;
    // A Chain holds one operator between each two operands, so three terms need two.
    all->ops = QStringList(int(list.size()) - 1, QStringLiteral("AND"));
    all->begin = list.first()->begin;
    all->end = list.last()->end;
    // The new node sits one level above its deepest term.
    for (const ExprPtr& e : list)
        all->depth = std::max(all->depth, e->depth + 1);
    return all;
}

// The FROM items of the block and which of them a column belongs to.
class Items
{
public:
    // Keeps a reference to the caller's list, so positions stay valid only until that list is
    // replaced.
    Items(const QVector<std::shared_ptr<TableRef>>& from, const Catalog* catalog) : m_from(from), m_catalog(catalog)
    {
    }

    // -1 when the column belongs to none of them (an outer query's, a variable) or is ambiguous.
    int owner(const Expr& column) const
    {
        const QStringList& p = column.name.parts;
        // An unqualified column is looked up in every item, since a second match makes it
        // ambiguous. Without a catalog only sub-queries in FROM can be matched.
        if (p.size() == 1) {
            int found = -1;
            for (int i = 0; i < m_from.size(); ++i) {
                if (hasColumn(*m_from[i], p[0].toUpper())) {
                    if (found >= 0)
                        return -1;
                    found = i;
                }
            }
            return found;
        }
        // All parts but the last: S.T.C has the qualifier "S.T".
        const QString qualifier = p.mid(0, p.size() - 1).join(QLatin1Char('.'));
        for (int i = 0; i < m_from.size(); ++i) {
            if (m_from[i]->alias.compare(qualifier, Qt::CaseInsensitive) == 0)
                return i;
        }
        // Aliases were tried first. An item that has an alias can no longer be reached by its
        // table name, so it is skipped here. "T.C" also matches an item written as S.T, by its
        // last part.
        for (int i = 0; i < m_from.size(); ++i) {
            const TableRef& r = *m_from[i];
            if (!r.alias.isEmpty() || r.table.parts.isEmpty())
                continue;
            if (r.table.joined().compare(qualifier, Qt::CaseInsensitive) == 0 ||
                (p.size() == 2 && r.table.parts.last().compare(qualifier, Qt::CaseInsensitive) == 0))
                return i;
        }
        return -1;
    }

private:
    bool hasColumn(const TableRef& r, const QString& column) const
    {
        // A sub-query's columns are named by its first SELECT: the alias, else the column's own
        // name. Other expressions without an alias give an empty name, which matches no column.
        if (r.query) {
            for (const SelectItem& item : r.query->cores.first().items) {
                const QString name = !item.alias.isEmpty()                       ? item.alias
                                     : item.expr->kind == ExprKind::Column ? item.expr->name.parts.last()
                                                                           : QString();
                if (name.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        }
        const Catalog::Table* t = m_catalog ? m_catalog->table(r.table.joined()) : nullptr;
        return t && t->types.contains(column);
    }

    const QVector<std::shared_ptr<TableRef>>& m_from;
    const Catalog* m_catalog;
};

// Oracle's error, quoting the condition that holds the mark.
[[noreturn]] void refuse(int code, const char* text, const Expr& condition, const QString& sql)
{
    // The condition's offsets index the original SQL text, so sql must be the text the block was
    // parsed from. Codes are padded to five digits: 1799 prints as ORA-01799.
    const QString quoted = sql.mid(condition.begin, condition.end - condition.begin).simplified();
    throw platform::DatabaseError(
        QStringLiteral("ORA-%1: %2 (%3)").arg(code, 5, 10, QLatin1Char('0')).arg(QLatin1String(text), quoted), code);
}

} // namespace

// All refusals come before core's lists are replaced, but marks are cleared term by term, so after
// an exception the block may have lost some of them.
void rewriteOuterJoins(SelectCore& core, const Catalog* catalog, const QString& sql)
{
    if (!hasMark(core.where))
        return;
    for (const auto& ref : core.from) {
        if (!ref->joins.isEmpty() || ref->nested)
            refuse(25156, "old style outer join (+) cannot be used with ANSI joins", *core.where,
                   sql);
    }
    const Items items(core.from, catalog);
    const int n = int(core.from.size());
    QVector<ExprPtr> kept;
    QVector<QVector<ExprPtr>> on(n);  // conditions of each outer-joined item
    QVector<QSet<int>> after(n);       // the items it is joined to
    QVector<ExprPtr> list;
    conjuncts(core.where, &list);
    for (const ExprPtr& c : list) {
        // An unmarked filter on an outer-joined table stays in WHERE, where it runs after the join
        // and drops the rows that found no match, as in Oracle.
        if (!hasMark(c)) {
            kept.push_back(c);
            continue;
        }
        int outer = -1;
        QSet<int> others;
        walk(c, [&](const Expr& x, bool guarded) {
            if (x.query)
                refuse(1799, "a column may not be outer-joined to a subquery", *c, sql);
            if (x.kind != ExprKind::Column)
                return;
            // Owners of unmarked columns become dependencies. Those outside this block give -1 and
            // impose no order.
            const int owner = items.owner(x);
            if (!x.outerJoin) {
                if (owner >= 0)
                    others.insert(owner);
                return;
            }
            if (guarded)
                refuse(1719, "outer join operator (+) not allowed in operand of OR or IN", *c,
                       sql);
            if (owner < 0)
                refuse(1705, "an outer join cannot be specified on a correlation column", *c,
                       sql);
            if (outer >= 0 && owner != outer)
                refuse(1468, "a predicate may reference only one outer-joined table", *c, sql);
            outer = owner;
        });
        walk(c, [](Expr& x, bool) { x.outerJoin = false; });
        // In "b.x(+) = b.y" the table also appears unmarked. Left in, it would wait for itself and
        // never be placed.
        others.remove(outer);
        on[outer].push_back(c);
        after[outer] += others;
    }

    // Tables not outer-joined keep their order; each outer-joined one follows the tables it joins.
    QVector<int> order;
    QVector<bool> placed(n);
    for (int i = 0; i < n; ++i) {
        if (on[i].isEmpty()) {
            order << i;
            placed[i] = true;
        }
    }
    // Every item carries a marked condition, so there is no table to start the joins from. If one
    // depends on another, that is a cycle; otherwise "WHERE b.z(+) = 1" on b alone is a plain
    // filter.
    if (order.isEmpty()) {
        for (const QSet<int>& joined : after) {
            if (!joined.isEmpty())
                refuse(1416, "two tables cannot be outer-joined to each other", *core.where, sql);
        }
        // nothing to join to: the conditions only filter
        for (const QVector<ExprPtr>& conditions : on)
            kept += conditions;
        core.where = allOf(kept);
        return;
    }
    const int inner = int(order.size());
    // Each round takes the first unplaced item whose dependencies are all placed. For "FROM c, b,
    // a WHERE a.x = b.x(+) AND b.y = c.y(+)" the order starts as a, then c must wait for b, giving
    // a, b, c. A round that finds none means a cycle.
    while (order.size() < n) {
        int next = -1;
        for (int i = 0; i < n && next < 0; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (int d : after[i])
                ready = ready && placed[d];
            if (ready)
                next = i;
        }
        if (next < 0)
            refuse(1416, "two tables cannot be outer-joined to each other", *core.where, sql);
        placed[next] = true;
        order << next;
    }

    bool moved = false;
    for (int i = 0; i < n; ++i)
        moved = moved || order[i] != i;
    // "*" keeps Oracle's column order, that of the FROM list as written
    for (int k = 0; moved && k < core.items.size(); ++k) {
        // The copy keeps the star alive after its item is removed from the list below.
        const ExprPtr star = core.items[k].expr;
        if (star->kind != ExprKind::Star || !star->name.parts.isEmpty())
            continue;
        QVector<SelectItem> stars;
        for (const auto& ref : core.from) {
            SelectItem item;
            item.expr = std::make_shared<Expr>(*star);
            if (!ref->alias.isEmpty())
                item.expr->name.parts = QStringList{ref->alias};
            else if (!ref->table.parts.isEmpty())
                item.expr->name = ref->table;
            else
                throw platform::DatabaseError(unsupported(QStringLiteral("* com sub-consulta sem apelido e (+)")));
            stars.push_back(item);
        }
        core.items.remove(k);
        for (int s = 0; s < stars.size(); ++s)
            core.items.insert(k + s, stars[s]);
        // Lands on the last inserted item, so that the loop's increment reaches the next original
        // one: a star at 0 over three tables sets k to 2.
        k += int(stars.size()) - 1;
    }

    QVector<std::shared_ptr<TableRef>> from;
    for (int i = 0; i < inner; ++i)
        from.push_back(core.from[order[i]]);
    // All joins hang on the last inner item. It exists because order was not empty, and SQLite
    // reads commas and joins from left to right, so an ON can refer to every item placed before
    // it.
    for (int i = inner; i < n; ++i) {
        Join j;
        j.type = QStringLiteral("LEFT JOIN");
        j.right = core.from[order[i]];
        j.on = allOf(on[order[i]]);
        from.last()->joins.push_back(j);
    }
    core.from = from;
    core.where = allOf(kept);
}

} // namespace db::sqlite
