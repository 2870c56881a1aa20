// DDL: CREATE and DROP of tables, views, indexes and sequences.
#include "platform/db/sqlite/TranslatorParser.h"

namespace db::sqlite::translator {

// Reads one Oracle column type and returns its SQLite declaration, setting kind from the final
// text. kind must not be null, since it is written without a test. Sizes are collected first, then
// kept or dropped by base type: VARCHAR2(20 BYTE) becomes VARCHAR2(20), while TIMESTAMP(6) becomes
// plain TIMESTAMP.
QString Parser::declaredType(ColumnType* kind)
{
    const QString base = identifier();
    QString args;
    if (acceptOp("(")) {
        QStringList a;
        do {
            // NUMBER(p, -s) rounds to 10^s
            const bool negative = !a.isEmpty() && base == QLatin1String("NUMBER") && acceptOp("-");
            // A minus sign is consumed only from the second argument of a NUMBER on, so NUMBER(10,
            // -2) gives NUMBER(10,-2). After a sign only a number will do; without one a * also
            // passes.
            if (peek().kind != TokenKind::Number && (negative || !op("*")))
                syntax(QStringLiteral("ORA-00910: specified length too long for its datatype"));
            if (acceptOp("*"))
                a << QStringLiteral("38"); // SQLite takes no * in a type: NUMBER(*, s) has 38 digits
            else
                a << (negative ? QStringLiteral("-") : QString()) + next().text;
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
        // Time zone variants share the plain TIMESTAMP declaration. Their words must be consumed
        // here, or columnDefinition would stop at WITH and the column list would fail to parse.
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

// Turns one column of CREATE TABLE into a SQLite definition and records its upper-case name and
// kind in catalogTable, where createStatement later looks up primary key columns. The clauses
// after the type may come in any order; the loop ends at the first token it does not know,
// normally the comma or bracket that createStatement expects next.
QString Parser::columnDefinition(const QString& table, Catalog::Table* catalogTable)
{
    const QString name = identifier();
    ColumnType kind;
    QString def = quoted(name) + u' ' + declaredType(&kind);
    catalogTable->columns << name.toUpper();
    catalogTable->types.insert(name.toUpper(), kind);
    // A CHECK may name columns of the table being created, so its scope holds that table under its
    // own name.
    Scope scope;
    ScopeItem item;
    item.table = table;
    item.alias = table;
    scope.items.push_back(item);
    for (;;) {
        // A default cannot refer to columns, hence the empty scope. The brackets matter: SQLite
        // accepts a general expression after DEFAULT only inside them.
        if (acceptWord("DEFAULT")) {
            const QString value = emit(expression(), Scope());
            def += QStringLiteral(" DEFAULT (") + value + u')';
        } else if (acceptWord("CONSTRAINT")) {
            // Only the name is written here; the next turn of the loop adds the constraint it
            // belongs to.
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
            // Without a column list the reference stays bare, and SQLite then points it at the
            // parent's primary key.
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

// Reads one table-level constraint and returns its text, with the optional name in front. The
// columns of a PRIMARY KEY are also appended to keyColumns so that createStatement can make them
// NOT NULL; the other constraints leave that list alone.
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
        // columnList returns joined text, so the key's names are read again from the tokens. m_pos
        // stands at the opening bracket, hence the + 1, and the identifier test skips the commas
        // and the closing bracket: PRIMARY KEY (A, B) adds A and B.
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
            // USING INDEX may hold a whole CREATE INDEX in brackets. Counting depth carries the
            // loop over inner pairs, as in (CREATE INDEX I ON T (A)), to the outer closing
            // bracket; atEnd ends it if that bracket never comes.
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
            // Each of these options is followed by one value, which next() drops.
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

// Moves past the options after a definition until the tokens end or a ;, a / or ON COMMIT appears.
// Only tokens outside brackets can stop it, so STORAGE (INITIAL 64K) goes as a unit. ON COMMIT is
// left unread because createStatement has to act on it.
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

// Builds the Statement for a table, view, sequence or index. Words such as OR REPLACE, GLOBAL
// TEMPORARY and UNIQUE come before the kind of object is known, so they are held in flags until a
// branch uses them.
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
            // The query is translated like any other, so a bind shows up only as a parameter of
            // the finished text and is rejected here.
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
            // One of these words at the start of an item makes it a table constraint. Anything
            // else is read as a column, so the two may be mixed in the list.
            if (word("CONSTRAINT") || word("PRIMARY") || word("UNIQUE") || word("FOREIGN") || word("CHECK"))
                defs << tableConstraint(&keyColumns);
            else
                defs << columnDefinition(st.object, &catalogTable);
        } while (acceptOp(","));
        expectOp(")");
        // A key declared at table level needs the same NOT NULL as an inline one, because SQLite
        // would otherwise accept NULL in it. For ID NUMBER, PRIMARY KEY (ID) the column's
        // definition gains NOT NULL at its end; one that already has it is not changed.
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
            // Storage options can stand on either side of the ON COMMIT clause, so they are
            // skipped a second time.
            skipPhysicalClauses();
        }
        const QString body = table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')';
        // Emitting a DEFAULT or CHECK expression can add to m_params, and a table definition
        // cannot carry parameters. The test covers the temporary table too, whose text does not go
        // through finish().
        if (!m_params.isEmpty())
            syntax(QStringLiteral("ORA-01027: bind variables not allowed for data definition operations"));
        // A temporary table leaves sql empty and puts its text in tempDdl. IF NOT EXISTS lets that
        // text run again where the table is already present.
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
    // word() only looks, so VIEW is still unread when expectWord asks for it, with or without
    // FORCE in front.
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
        // An explicit column list renames the results by position, so the inferred kinds must move
        // with the names: in CREATE VIEW V (A, B) AS SELECT X, Y the kind of X is stored under A.
        // Without a list the names stay and only their case changes. Both ways the keys end up in
        // upper case.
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
        // SQLite has no CREATE OR REPLACE VIEW, so two statements run in order. Without the DROP
        // an existing view would make the CREATE fail; with the DROP last the new view would be
        // lost.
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
        // The sign is a separate token, read before the digits and applied after the conversion.
        // toLongLong fails on a fraction as well as on a value beyond 64 bits, and both are
        // reported as an overflow.
        auto number = [&]() {
            const bool negative = acceptOp("-");
            if (peek().kind != TokenKind::Number)
                syntax(QStringLiteral("ORA-01722: invalid number"));
            bool ok = false;
            const qint64 v = next().text.toLongLong(&ok);
            if (!ok)
                syntax(QStringLiteral("ORA-01426: numeric overflow"));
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
                // The number must be consumed to reach the next option, but Statement has no field
                // for it.
                number();
            } else if (acceptWord("NOMAXVALUE") || acceptWord("NOMINVALUE") || acceptWord("NOCACHE") ||
                       acceptWord("NOCYCLE") || acceptWord("ORDER") || acceptWord("NOORDER")) {
            } else if (word("CYCLE")) {
                // Statement has no way to express wrapping round, so CYCLE is refused and not
                // quietly dropped.
                refuse(QStringLiteral("CREATE SEQUENCE ... CYCLE"));
            } else {
                break;
            }
        }
        // START WITH wins over MINVALUE whichever is written first. MINVALUE 5 alone starts the
        // sequence at 5, and with neither option it starts at 1.
        if (!startGiven)
            st.start = minValue;
        if (st.increment == 0)
            syntax(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
        endOfStatement();
        return st;
    }
    const bool unique = acceptWord("UNIQUE");
    // BITMAP is only about how the index is stored, so it is dropped. UNIQUE is kept because it
    // restricts the data.
    acceptWord("BITMAP");
    if (acceptWord("INDEX")) {
        Name name = dottedName();
        expectWord("ON");
        TableRef target;
        target.table = dottedName();
        // Keys may be expressions such as UPPER(NAME), so they are emitted against a scope that
        // holds just the indexed table.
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
    // This call must not return, as there is no Statement to give back after it.
    refuse(QStringLiteral("CREATE ") + peek().text);
}

// A sequence yields only its upper-case name, written the same way as in createStatement so that
// the two agree, and no SQL. The other kinds become a single SQLite DROP.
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
    // SQLite's DROP has no such options, so CASCADE CONSTRAINTS and PURGE are read only to get
    // past them.
    if (acceptWord("CASCADE")) {
        expectWord("CONSTRAINTS");
    }
    acceptWord("PURGE");
    st.sql.push_back(finish(QStringLiteral("DROP ") + what + u' ' + emitTableName(name)));
    endOfStatement();
    return st;
}

} // namespace db::sqlite::translator
