// DML: INSERT, UPDATE, DELETE, MERGE and RETURNING ... INTO.
#include "platform/db/sqlite/TranslatorParser.h"

namespace db::sqlite::translator {

// Decides where a returned value is stored. A one-part name must be a declared local or PLS-00201
// is thrown; a longer one such as PKG.TOTAL is taken as a package variable in upper case. For any
// other expression ok is false and the result is a Bind with no name, so callers must test ok
// first.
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

// Translates the clause and appends its targets to into. With no clause it returns an empty string
// and leaves into untouched; otherwise the text starts with a space, so callers can append it as
// it is.
QString Parser::returning(const Scope& scope, SqlText* into)
{
    if (!acceptWord("RETURNING") && !acceptWord("RETURN"))
        return QString();
    QStringList items;
    do {
        ExprPtr e = expression();
        SelectItem item;
        item.expr = e;
        // The explicit alias fixes the result column's name, which SQLite does not otherwise
        // guarantee for an expression.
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

// Handles both VALUES and a query as the source, fitting each value to its column by position.
// Like the other DML methods here it does not call endOfStatement, so whatever follows is left
// unread for the caller.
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
    // A bracket here opens either the column list or a query. Looking one token ahead tells them
    // apart before anything is consumed.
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
        // With no column list, the catalog's column order supplies the names for fitting; the
        // INSERT text itself still lists no columns. If the catalog does not have the table,
        // columnNames stays empty.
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
            // The count of values already done is the index of this one: with columns A and B, the
            // second value sees a size of 1 and gets B. Past the end, value() gives an empty name.
            const QString column = columnNames.value(int(values.size()));
            values << fitToColumn(m_ctx.catalog, target.table.joined(), column,
                                  implicitConversion(target.table.joined(), column, value, emit(value, scope)));
        } while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')';
    } else if (startsQuery() || op("(")) {
        SelectPtr s = select();
        sql += u' ' + fitQueryToColumns(m_ctx.catalog, target.table.joined(), columnNames,
                                        emitSelect(*s, nullptr, nullptr));
    } else {
        syntax(QStringLiteral("ORA-00926: missing VALUES keyword"));
    }
    SqlText into;
    // RETURNING may name columns of the new row, which the VALUES expressions cannot, so it gets a
    // scope of its own with the target table.
    Scope retScope;
    ScopeItem item;
    item.table = target.table.joined();
    item.alias = item.table;
    retScope.items.push_back(item);
    sql += returning(retScope, &into);
    // finish() builds a new SqlText, so the targets collected separately are copied in afterwards.
    SqlText t = finish(sql);
    t.into = into.into;
    return t;
}

// emitFrom both writes the target and enters it in scope, so it has to run before the SET, WHERE
// and RETURNING expressions that refer to its columns.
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
        // Several columns set from one query become a SQLite row-value assignment. Names and
        // results pair up by position, and passing scope lets the query refer to the row being
        // updated.
        if (acceptOp("(")) {
            QStringList cols;
            QStringList names;
            do {
                names << dottedName().parts.last();
                cols << quoted(names.last());
            } while (acceptOp(","));
            expectOp(")");
            expectOp("=");
            expectOp("(");
            SelectPtr s = select();
            expectOp(")");
            sets << u'(' + cols.join(QStringLiteral(", ")) + QStringLiteral(") = (") +
                        fitQueryToColumns(m_ctx.catalog, target.table.joined(), names,
                                          emitSelect(*s, &scope, nullptr)) +
                        u')';
        } else {
            // SQLite allows no qualifier on the left of an assignment, so T.PRICE = 5 keeps only
            // PRICE.
            const QString column = dottedName().parts.last();
            expectOp("=");
            ExprPtr value = expression();
            sets << quoted(column) + QStringLiteral(" = ") +
                        fitToColumn(m_ctx.catalog, target.table.joined(), column,
                                    implicitConversion(target.table.joined(), column, value, emit(value, scope)));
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
    // Oracle lets FROM be left out, but the SQLite text needs it.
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
    // Everything is parsed before any SQL is written, because the source and the ON condition are
    // emitted twice, once per resulting statement and each time with different scopes.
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
    // The UPDATE must come first. If the INSERT ran before it, the rows just added would match the
    // source and be updated as well.
    if (matched) {
        Scope scope;
        QString sql = QStringLiteral("UPDATE ") + emitFrom(target, scope);
        // The source is emitted into its own scope and its items are then added after the
        // target's, so SET, ON and WHERE can refer to both tables.
        Scope fromScope;
        fromScope.parent = nullptr;
        const QString src = emitFrom(*source, fromScope);
        for (const ScopeItem& i : fromScope.items)
            scope.items.push_back(i);
        QStringList s;
        for (const auto& set : sets)
            s << quoted(set.first) + QStringLiteral(" = ") +
                     fitToColumn(m_ctx.catalog, target.table.joined(), set.first, emit(set.second, scope));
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
        const Catalog::Table* table = m_ctx.catalog ? m_ctx.catalog->table(target.table.joined()) : nullptr;
        const QStringList columns = !insertColumns.isEmpty() ? insertColumns : table ? table->columns : QStringList();
        for (const ExprPtr& v : insertValues)
            values << fitToColumn(m_ctx.catalog, target.table.joined(), columns.value(int(values.size())),
                                  emit(v, scope));
        // inner holds the target and reaches the source through its parent, which lets the ON
        // condition compare the two inside the subquery.
        Scope inner;
        inner.parent = &scope;
        // The copy always has an alias, by default the last part of the table's name: SALES.ORDERS
        // is called ORDERS in the subquery.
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
        // Leaving quotes aside, ON (T.ID = S.ID) with INSERT (ID) VALUES (S.ID) becomes INSERT
        // INTO T (ID) SELECT S.ID FROM S WHERE NOT EXISTS (SELECT 1 FROM T WHERE T.ID = S.ID).
        sql += QStringLiteral(" SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               src + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + targetFrom +
               QStringLiteral(" WHERE ") + emit(on, inner) + u')';
        // This condition filters source rows, so it is emitted in the scope that has no target
        // table.
        if (insertWhere)
            sql += QStringLiteral(" AND ") + emit(insertWhere, scope);
        st.sql.push_back(finish(sql));
    }
    return st;
}

} // namespace db::sqlite::translator
