// PL/SQL blocks: declarations, statements, loops and handlers.
#include "platform/db/sqlite/TranslatorParser.h"

namespace db::sqlite::translator {

// emit() writes the expression's text, then finish() hands back the SqlText whose params are
// tested below. Literals, NULL and a lone parameter are marked direct and need no query; the rest
// becomes a one-column SELECT, so X + 1 ends up as SELECT ... AS "V".
SqlText Parser::plsqlExpression(ExprPtr e)
{
    ColumnType type = ColumnType::Unknown;
    const QString text = emit(e, Scope(), &type);
    SqlText t = finish(QString());
    t.type = type;
    if (e->kind == ExprKind::Number) {
        t.direct = true;
        bool isInt = false;
        // toLongLong() fails on a fraction or an overflow, and the text is then read as a double:
        // 42 stays an integer, while 1.5 and 99999999999999999999 become doubles.
        const qlonglong v = e->text.toLongLong(&isInt);
        t.literal = isInt ? QVariant(v) : QVariant(e->text.toDouble());
    } else if (e->kind == ExprKind::String) {
        t.direct = true;
        t.literal = e->text;
    } else if (e->kind == ExprKind::Null) {
        t.direct = true;
    } else if (text == QLatin1String("?1") && t.params.size() == 1) {
        // The whole text is the first parameter and no other was collected, so the value can be
        // taken from it without running a query.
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

// Parses from the optional DECLARE to END and leaves the closing semicolon to the caller. The
// m_locals scope stays pushed until after the handlers, so declared names resolve in the body and
// the handlers alike. m_inBlock is restored, not cleared, because blocks nest through
// plsqlStatement().
std::shared_ptr<plsql::Block> Parser::block()
{
    Nesting level(*this);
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
            // CURSOR, TYPE and the like stand where a variable's name would, so identifier() has
            // already read the keyword into v.name when it is checked.
            if (refused.contains(v.name))
                refuse(QStringLiteral("declaração ") + v.name);
            if (word("EXCEPTION"))
                refuse(QStringLiteral("exceção declarada"));
            acceptWord("CONSTANT");
            Name typeName = dottedName();
            // Two or more parts before %TYPE name a column: in HR.EMP.SAL%TYPE the table is HR.EMP
            // and the column SAL. A single part is looked up as a local variable. Without a
            // catalog or a matching table, v.type keeps its initial value.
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
                    // Length and precision are read past, since the base name alone decides the
                    // type: VARCHAR2(10) and VARCHAR2(30) give the same one.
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
            // The name enters the scope after its own initial value is parsed, so that value can
            // use earlier variables but not the one being declared.
            m_locals.last().insert(v.name, v.type);
            b->variables.push_back(v);
        }
    }
    expectWord("BEGIN");
    b->body = statements({QStringLiteral("EXCEPTION"), QStringLiteral("END")});
    if (acceptWord("EXCEPTION")) {
        // The old flag is restored rather than set to false: a block inside a handler's body may
        // have handlers of its own, and the outer handler is still being parsed when they end.
        const bool wasInHandler = m_inHandler;
        m_inHandler = true;
        while (acceptWord("WHEN")) {
            plsql::Handler h;
            do
                h.names << identifier();
            while (acceptWord("OR"));
            expectWord("THEN");
            // A WHEN of a CASE statement in this body does not end the handler, because
            // plsqlStatement() consumes the CASE through END CASE before the terminators are
            // tested again.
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

// Reads statements until one would start with a terminator word, which is left unread for the
// caller to check. An empty list is a syntax error, so an empty branch or body has to be written
// as NULL;.
plsql::StmtList Parser::statements(const QSet<QString>& terminators)
{
    plsql::StmtList list;
    while (!atEnd() && !(peek().kind == TokenKind::Identifier && terminators.contains(peek().text)))
        list.push_back(plsqlStatement());
    if (list.isEmpty())
        syntax(QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(peek().text));
    return list;
}

// Chooses the statement form by its leading words and consumes it through the semicolon. The order
// of the tests matters: what no keyword claims must be a bind or a name, which means an assignment
// if := follows and a procedure call otherwise. Fields are shared between kinds, so they have to
// be read together with kind.
plsql::Stmt Parser::plsqlStatement()
{
    Nesting level(*this);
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
        // A null selector marks the searched form, whose WHEN tests are used as they stand.
        // Otherwise CASE X WHEN 1 becomes the condition X = 1, with the selector's tree shared by
        // the conditions and emitted anew in each.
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
            // branches[i] belongs to conditions[i], and one extra branch at the end is the ELSE. A
            // CASE without ELSE gets a generated one that raises CASE_NOT_FOUND, as PL/SQL does
            // when nothing matches; an IF without ELSE gets none.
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
            // Replaces the Sql kind set above. The first part has addsRowCount false and later
            // ones true, because to the block the MERGE is one statement with one row count.
            s.kind = Stmt::Kind::Block;
            s.block = std::make_shared<plsql::Block>();
            for (const SqlText& t : m.sql) {
                Stmt part;
                part.kind = Stmt::Kind::Sql;
                part.value = t;
                part.addsRowCount = !s.block->body.isEmpty();
                s.block->body.push_back(part);
            }
        }
        expectOp(";");
        return s;
    }
    if (word("LOOP") || word("WHILE") || word("FOR"))
        return loopStatement();
    if (acceptWord("EXIT")) {
        // loopStatement() raises m_loops around its body and block() leaves it alone, so EXIT is
        // also accepted in a block nested in a loop.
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
    // Tested before dottedName(), which would take such a word for a routine name and have it
    // reported as undeclared.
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
    if (!name.link.isEmpty() && op(":="))
        refuse(QStringLiteral("database link (@) em ") + name.joined() + u'@' + name.link);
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
    s.link = name.link;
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
                // A bind, a local variable or a schema-qualified name is tried as a target too.
                // Its value is still emitted below, so one argument can carry both what goes in
                // and where the result comes back.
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
    // A negative maxArgs stands for the number of modes: with minArgs 1 and three modes, calls
    // with 1 to 3 arguments pass.
    const int maxArgs = r->maxArgs < 0 ? int(r->modes.size()) : r->maxArgs;
    if (count < r->minArgs || count > maxArgs)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(s.routine));
    // Runs after the count check. A literal given to a parameter whose mode is not In fails here,
    // and i + 1 reports its position counted from 1.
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

// Handles plain LOOP, WHILE, cursor FOR and range FOR. A locals scope is pushed even where the
// loop declares no variable, so that the pop at the end stays paired; a loop variable is gone
// after END LOOP.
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
        // Only a parenthesis directly followed by a query makes a cursor loop, so FOR I IN (A +
        // 1)..9 is read as a range.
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
                // Fields are stored as dotted names, such as R.SAL for loop variable R and column
                // SAL. They are added after the query is emitted, so it cannot refer to the record
                // it fills.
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

} // namespace db::sqlite::translator
