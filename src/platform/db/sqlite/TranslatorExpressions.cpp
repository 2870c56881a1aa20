// Expressions: parsing and emission, with the kind of value each one yields.
#include "platform/db/sqlite/TranslatorParser.h"

#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QDateTime>
#include <QRegularExpression>

namespace db::sqlite::translator {

// Recursive descent over the tokens builds expression trees, and emission turns a tree into SQLite
// text along with the type of its value. Parsing descends from OR through AND, NOT, comparison,
// additive, multiplicative and unary to primary(), which calls expression() again for what stands
// in parentheses. In the other direction emit() branches on the node kind, and the types that
// operands report decide where text, number and date conversions are put in. Names resolve through
// the Scope chain and the catalog of m_ctx. Emission also changes parser state: m_nextvals
// remembers the sequences already stepped, so the order in which terms are emitted matters.
ExprPtr Parser::chainOf(ExprKind kind, const QString& family, const ExprPtr& left, int begin)
{
    // Reusing the node is what keeps a chain flat: for a + b - c the second round gets back the
    // node of the first and adds a third term to it.
    if (left->kind == kind && left->text == family)
        return left;
    ExprPtr chain = make(kind, begin);
    chain->text = family;
    // A fresh chain holds one term and no operator, and the caller must extend() it at once.
    // Emission reads ops[i - 1] as the operator in front of args[i], so ops stays one shorter than
    // args.
    chain->args = {left};
    chain->depth = left->depth + 1;
    return chain;
}

// Chains are one node however long, so that a filter of thousands of terms neither nests nor
// recurses; a parenthesised chain of the same operator joins the outer one.
ExprPtr Parser::orExpr()
{
    // Taken before the first operand is parsed, so that a chain created later still starts at the
    // first token of its left side.
    const int begin = peek().begin;
    ExprPtr left = andExpr();
    while (acceptWord("OR")) {
        left = chainOf(ExprKind::Chain, QStringLiteral("OR"), left, begin);
        extend(left, QStringLiteral("OR"), andExpr());
    }
    return left;
}

// Takes its operands from notExpr(), so NOT binds tighter than AND, and AND tighter than the OR of
// orExpr(), which takes its operands from here.
ExprPtr Parser::andExpr()
{
    const int begin = peek().begin;
    ExprPtr left = notExpr();
    while (acceptWord("AND")) {
        left = chainOf(ExprKind::Chain, QStringLiteral("AND"), left, begin);
        extend(left, QStringLiteral("AND"), notExpr());
    }
    return left;
}

ExprPtr Parser::notExpr()
{
    const int begin = peek().begin;
    if (acceptWord("NOT")) {
        // This rule calls itself once for each NOT, unlike the chains, which loop. The Nesting
        // object lives across that recursive call and so covers one level of it.
        Nesting level(*this);
        ExprPtr e = make(ExprKind::Unary, begin);
        e->text = QStringLiteral("NOT");
        e->args = {notExpr()};
        close(e);
        return e;
    }
    return comparison();
}

// Parses one additive operand and then loops, wrapping what it has so far as the left side of each
// further operator. In a = b IS NULL the comparison becomes the operand of the IS NULL. When no
// operator follows, the bare operand is returned, so plain values pass through here unchanged.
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
            // The three spellings of "not equal" are folded into one here, because emitBinary()
            // and the ANY case of emit() test for <> alone.
            if (o == QLatin1String("!=") || o == QLatin1String("^="))
                o = QStringLiteral("<>");
            if (word("ANY") || word("SOME") || word("ALL")) {
                ExprPtr e = make(ExprKind::Any, begin);
                e->text = o;
                // SOME is stored as ANY, so emission has two quantifiers to tell apart. The left
                // operand takes args[0]; the values follow from args[1], or the query is set
                // instead.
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
        // NOT is consumed only when the word after it shows that it belongs to this operator. The
        // lookahead leaves any other NOT in place for the caller.
        if (word("NOT") && (word("LIKE", 1) || word("IN", 1) || word("BETWEEN", 1))) {
            next();
            negated = true;
        }
        if (acceptWord("LIKE")) {
            ExprPtr e = make(ExprKind::Like, begin);
            e->negated = negated;
            // The third slot is there even without an ESCAPE clause, and is then null; emit()
            // reads args[2] without checking the size.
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
            // The bounds are parsed with additive(), which stops at AND. With expression() the
            // lower bound of x BETWEEN 1 AND 5 would swallow "1 AND 5" and expectWord would find
            // nothing.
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
            // The tested value is args[0] and the list starts at args[1]; with a sub-query args
            // holds the tested value alone and query is set. emitCompared() relies on this layout.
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

// "||", "+" and "-" share one level of precedence and bind from the left. A change of family
// starts a new chain around the old one: a || b + c gives a "+" chain whose first term is the "||"
// chain.
ExprPtr Parser::additive()
{
    const int begin = peek().begin;
    ExprPtr left = multiplicative();
    for (;;) {
        if (acceptOp("||")) {
            left = chainOf(ExprKind::Chain, QStringLiteral("||"), left, begin);
            extend(left, QStringLiteral("||"), multiplicative());
            continue;
        }
        if (op("+") || op("-")) {
            const QString o = next().text;
            // Minus belongs to the "+" family; the sign itself goes into ops through extend().
            // That way a - b + c is a single chain, and emitChain() reads each sign when it works
            // out whether the result is a date.
            left = chainOf(ExprKind::Chain, QStringLiteral("+"), left, begin);
            extend(left, o, multiplicative());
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
        const QString o = next().text;
        // Division joins the "*" family in the same way, with the real operator kept per term. The
        // order of the terms has to be kept, since a / b * c is not a / (b * c).
        left = chainOf(ExprKind::Chain, QStringLiteral("*"), left, begin);
        extend(left, o, unary());
    }
    return left;
}

ExprPtr Parser::unary()
{
    const int begin = peek().begin;
    if (op("-") || op("+")) {
        Nesting level(*this);
        ExprPtr e = make(ExprKind::Unary, begin);
        e->text = next().text;
        // The operand is read by unary() again, so signs may be repeated, and a sign binds tighter
        // than multiplication: -a * b is (-a) * b.
        e->args = {unary()};
        close(e);
        return e;
    }
    if (word("PRIOR"))
        refuse(QStringLiteral("CONNECT BY (PRIOR)"));
    return primary();
}

// Reads one operand that no operator splits. Keywords with a syntax of their own are tried first,
// each only when the following token confirms it, and whatever remains is read as a dotted name.
// The order matters: a special form placed after dottedName() would be taken for a column or a
// function.
ExprPtr Parser::primary()
{
    const int begin = peek().begin;
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        ExprPtr e = make(ExprKind::Number, begin);
        e->text = next().text;
        // NUMBER holds magnitudes below 1E126; SQLite would read a larger literal as infinity
        bool ok = false;
        // The double serves only for the range check; the literal keeps its digits as written and
        // goes into the SQL that way.
        const double value = e->text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e126)
            syntax(QStringLiteral("ORA-01426: numeric overflow"));
        close(e);
        return e;
    }
    case TokenKind::String: {
        const QString value = next().text;
        // Oracle treats an empty text literal as NULL, so the node is a Null from the start and
        // emission gives it no text type.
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
            // One expression in parentheses is returned as it is, without a node for the
            // parentheses; a comma after it makes a Row. Nothing is lost by this, since compound
            // operators write their own parentheses on emission, and it lets chainOf() recognise a
            // parenthesised chain and continue it.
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
            // The start moves back to the opening parenthesis, and close() runs again after the
            // closing one, so the node covers the parentheses too.
            first->begin = begin;
            close(first);
            return first;
        }
        if (acceptOp("*")) {
            ExprPtr e = make(ExprKind::Star, begin);
            return e;
        }
        // The case has no break, so it relies on syntax() leaving the function by an exception.
        syntax(QStringLiteral("ORA-00936: missing expression"));
    case TokenKind::End:
        syntax(QStringLiteral("ORA-00936: missing expression"));
    case TokenKind::Identifier:
    case TokenKind::QuotedIdentifier:
        break;
    }

    if (t.kind == TokenKind::Identifier) {
        const QString w = t.text;
        // This test runs ahead of the special words below. A word that starts an expression
        // without a parenthesis after it, such as NULL or the DATE of a date literal, must
        // therefore stay out of reservedWords(), or its branch is never reached.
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
        // The word counts as the start of a literal only when a string follows, so a column named
        // DATE still parses as a name.
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP")) &&
            peek(1).kind == TokenKind::String) {
            next();
            const QString text = next().text.trimmed();
            // The first 19 characters are tried as date and time, then the first 10 as a date at
            // midnight. '2024-03-05 10:20:30.5' is read up to the seconds; '2024-03-05' fails the
            // first pattern and passes the second.
            QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!dt.isValid())
                syntax(QStringLiteral("ORA-01861: literal does not match format string"));
            ExprPtr e = make(ExprKind::DateLiteral, begin);
            // A date becomes a plain number of days in the SQL, and only the node kind still says
            // that it is a date. Seventeen significant digits bring the same double back when the
            // text is read again.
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
            // Inside a block the two words are the numbers 1 and 0. Elsewhere they fall through
            // and are read as ordinary names.
            if (m_inBlock) {
                next();
                ExprPtr e = make(ExprKind::Number, begin);
                e->text = w == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
                return e;
            }
        }
        if (w == QLatin1String("SQL") && op("%", 1) && m_inBlock) {
            // the implicit cursor's attributes: SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND, SQL%ISOPEN
            next();
            next();
            ExprPtr e = make(ExprKind::Pseudo, begin);
            const QString attribute = identifier();
            static const QSet<QString> attributes = {QStringLiteral("ROWCOUNT"), QStringLiteral("FOUND"),
                                                      QStringLiteral("NOTFOUND"), QStringLiteral("ISOPEN")};
            if (!attributes.contains(attribute))
                syntax(QStringLiteral("PLS-00208: identifier '%1' is not a legal cursor attribute").arg(attribute));
            e->text = QStringLiteral("SQL%") + attribute;
            return e;
        }
        static const QSet<QString> pseudo = {
            QStringLiteral("SYSDATE"),      QStringLiteral("SYSTIMESTAMP"), QStringLiteral("USER"),
            QStringLiteral("UID"),          QStringLiteral("ROWNUM"),       QStringLiteral("LEVEL"),
            QStringLiteral("CURRENT_DATE"), QStringLiteral("SQLERRM"),      QStringLiteral("SQLCODE"),
            QStringLiteral("SESSIONTIMEZONE"),
        };
        // A following dot or parenthesis means that the word is a qualifier or a call, so USER.X
        // and USER(...) are left to the name rules below.
        if (pseudo.contains(w) && !op(".", 1) && !op("(", 1)) {
            if ((w == QLatin1String("SQLERRM") || w == QLatin1String("SQLCODE")) && !m_inBlock) {
                // an ordinary column of that name outside blocks
            } else {
                if (w == QLatin1String("LEVEL"))
                    refuse(QStringLiteral("CONNECT BY (LEVEL)"));
                next();
                ExprPtr e = make(ExprKind::Pseudo, begin);
                // Folding CURRENT_DATE into SYSDATE here means that the Pseudo case of emit() has
                // no branch for it; a new word in the set needs one there, or it ends in refuse().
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
                // The atEnd() test ends the loop when the parenthesis is never closed, and
                // expectOp() then reports the error.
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
                // Starts at 2, after TRIM and its parenthesis, and looks for a FROM that belongs
                // to this call. In TRIM((SELECT a FROM t)) the FROM is at depth 1 and is passed
                // over; the parenthesis that closes the call at depth 0 ends the search, and TRIM
                // is read as an ordinary function.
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
            // Stays null for TRIM(LEADING FROM s), which names no character; emission then puts a
            // blank in its place. The order of args is character first, text second.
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
    // At least two parts are required, so a lone NEXTVAL is still a column. This comes before the
    // test for a link, because a sequence may be read through one while a column may not.
    if (name.parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
        ExprPtr e = make(ExprKind::Sequence, begin);
        e->text = last;
        // The last part is the operation and not part of the name: HR.S.NEXTVAL keeps HR.S as the
        // sequence.
        e->name.parts = name.parts.mid(0, name.parts.size() - 1);
        e->name.link = name.link;
        return e;
    }
    // through a link only tables, sequences and procedures of blocks
    if (!name.link.isEmpty())
        refuse(QStringLiteral("database link (@) em ") + name.joined() + u'@' + name.link);
    ExprPtr e = make(ExprKind::Column, begin);
    e->name = name;
    // Has to be tested before the plain parenthesis below, which would take the outer join mark
    // for the arguments of a call.
    if (op("(") && op("+", 1) && op(")", 2)) {
        next();
        next();
        next();
        e->outerJoin = true; // OuterJoin.cpp turns it into a LEFT JOIN
        close(e);
        return e;
    }
    if (op("("))
        return functionCall(name, begin);
    return e;
}

// Reads the arguments and the clauses that may follow them, in their fixed order: WITHIN GROUP,
// KEEP, OVER. Clauses without a translation are refused here, while parsing, so emission never
// meets them.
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
    // The star of COUNT(*) is kept as a flag and adds no argument. An empty pair of parentheses
    // leaves args empty as well, so the flag is what tells the two apart.
    if (op("*")) {
        next();
        e->star = true;
    } else if (!op(")")) {
        do {
            // Named arguments are caught by looking one token ahead, before expression() would
            // read the name as a column and stop at the arrow.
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
        // LISTAGG and WITHIN GROUP need each other: the clause on another function is refused, and
        // LISTAGG without it is a syntax error.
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
        // The frame is copied into the SQL as text and not as an expression tree, so only numbers
        // and these words may enter it. Anything else, such as a bind or a column as the offset,
        // is refused, because it would skip emit() and its translation.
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

// Lays the parts out in one list: operand or null, then a condition and a result per WHEN, then
// the ELSE value or null. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives four entries x, 1, 'a', 'b'; a
// searched CASE with one WHEN and no ELSE gives null, condition, result, null. The null entries
// keep the positions fixed for emit(). CASE itself has been consumed by the caller.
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
            // 1 stands for NULLS FIRST and 2 for NULLS LAST. A zero means that the query says
            // nothing, and emitOrder() then applies Oracle's default.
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

namespace {

// Unknown never counts as a clash, so binds and expressions without a known type are let through.
bool isTextAndNumber(ColumnType a, ColumnType b)
{
    return (a == ColumnType::Text && b == ColumnType::Number) || (a == ColumnType::Number && b == ColumnType::Text);
}

// Meant for a pair that isTextAndNumber() has accepted; any type other than Number comes out as
// CHAR.
QString kindName(ColumnType t) { return t == ColumnType::Number ? QStringLiteral("NUMBER") : QStringLiteral("CHAR"); }

} // namespace

// A text compared with a number reads as a number, as Oracle converts it (ORA-01722 when it is
// none); a text literal that is a whole number needs no call.
QString Parser::asNumber(const ExprPtr& e, const QString& emitted)
{
    if (e && e->kind == ExprKind::String) {
        // Fifteen digits fit a 64-bit integer with room to spare, so the conversion cannot
        // overflow. ' 007 ' becomes 7, while '1.5' or a longer number goes through the function.
        static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d{1,15}\\s*$"));
        if (whole.match(e->text).hasMatch())
            return QString::number(e->text.trimmed().toLongLong());
    }
    return QStringLiteral("ORA_SYS_TO_NUMBER(") + emitted + u')';
}

// Converts one side of a comparison to suit the other, so the caller runs it twice with the roles
// exchanged. For a NUMBER column against '100', the literal becomes 100 and the column is returned
// unchanged. Only a known text is turned into a number; an operand of unknown type stays as it is.
QString Parser::comparedWith(ColumnType other, const ExprPtr& e, const QString& emitted, ColumnType own)
{
    if (other == ColumnType::Date)
        return asDate(e, emitted);
    if (other == ColumnType::Number && own == ColumnType::Text)
        return asNumber(e, emitted);
    return emitted;
}

// The n of a CHAR(n) column, 0 for any other expression.
int Parser::paddedLength(const ExprPtr& e, const Scope& scope) const
{
    // Up to three parts can name a column: the column alone, with an alias or table, or with
    // schema and table. For HR.EMP.CODE the qualifier is HR.EMP.
    if (!e || e->kind != ExprKind::Column || e->name.parts.size() > 3)
        return 0;
    const QStringList& p = e->name.parts;
    const QString qualifier = p.size() == 1 ? QString() : p.mid(0, p.size() - 1).join(u'.');
    return lookupColumn(scope, qualifier, p.last()).padded;
}

// Oracle compares CHAR values and text literals with blank-padded semantics: the shorter one
// padded with blanks to the longer. A CHAR(n) column holds n characters, so a literal padded to
// n compares natively (an index still serves); two literals compare without their trailing
// blanks. Anything else (a VARCHAR2, a bind) compares as it is.
void Parser::blankPadded(const ExprPtr& a, const ExprPtr& b, const Scope& scope, QString* left, QString* right) const
{
    const bool literalA = a && a->kind == ExprKind::String, literalB = b && b->kind == ExprKind::String;
    if (!literalA && !literalB)
        return;
    auto trimmed = [](const QString& text) {
        qsizetype n = text.size();
        while (n > 0 && text.at(n - 1) == u' ')
            --n;
        return text.left(n);
    };
    if (literalA && literalB) {
        *left = stringLiteral(trimmed(a->text));
        *right = stringLiteral(trimmed(b->text));
        return;
    }
    // With a single literal the length comes from the operand opposite. It is 0 for anything other
    // than a CHAR(n) column, and the literal then stays as written.
    const int length = paddedLength(literalA ? b : a, scope);
    if (length == 0)
        return;
    const QString text = trimmed((literalA ? a : b)->text);
    // For CHAR(5), 'AB ' is cut to 'AB' and filled up to five characters. A text that is longer
    // than n even without its trailing blanks is left alone, since cutting it to fit could make it
    // equal to a value that it differs from.
    if (text.size() <= length)
        *(literalA ? left : right) = stringLiteral(text.leftJustified(length, u' '));
}

// The terms of IN and BETWEEN: with a number among them the texts read as numbers, with a date
// the texts and binds as dates.
QVector<ColumnType> Parser::emitCompared(const QVector<ExprPtr>& args, const Scope& scope, QStringList* terms)
{
    // All terms are emitted before any is converted, because one number late in the list also
    // changes the terms before it. For NAME IN ('5', 7) the 7 makes the column read through
    // ORA_SYS_TO_NUMBER and '5' become 5.
    QVector<ColumnType> types;
    types.reserve(args.size());
    bool number = false;
    for (const ExprPtr& a : args) {
        ColumnType t = ColumnType::Unknown;
        *terms << emit(a, scope, &t);
        types << t;
        number = number || t == ColumnType::Number;
    }
    // The list must not be empty; the callers pass args with the tested value in front. Only a
    // date in that first place turns the other terms into dates, which is why the date branch
    // skips index 0.
    const ColumnType first = types[0];
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0 && first == ColumnType::Date)
            (*terms)[i] = asDate(args[i], (*terms)[i]);
        else if (number && types[i] == ColumnType::Text)
            (*terms)[i] = asNumber(args[i], (*terms)[i]);
    }
    return types;
}

// A bound or literal text stored into a DATE or NUMBER column converts as Oracle's session does.
QString Parser::implicitConversion(const QString& table, const QString& column, const ExprPtr& value,
                                   const QString& emitted) const
{
    // Columns, calls and computed values pass through untouched; only what arrives as a bind or a
    // literal is wrapped. The same holds when the catalog, the table or the column's type is
    // unknown.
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

// Searches from the innermost query outwards, and within one query tries all aliases before any
// table name. With FROM emp dept, dept d the qualifier dept therefore means emp. The pointer leads
// into the scope's own list and is good only while that list is left unchanged; null means that no
// item matches.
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
        // A derived item brings its own column types and carries no padded length, so CHAR blank
        // padding applies only to columns that are read straight from a catalog table.
        if (item.derived) {
            auto it = item.columns.constFind(upper);
            if (it != item.columns.constEnd())
                return {true, it.value()};
            return {};
        }
        if (const Catalog::Table* t = m_ctx.catalog ? m_ctx.catalog->table(item.table) : nullptr) {
            auto it = t->types.constFind(upper);
            if (it != t->types.constEnd()) {
                const auto limit = t->limits.constFind(upper);
                return {true, it.value(),
                        limit != t->limits.constEnd() && limit->padded ? limit->length : 0};
            }
        }
        return {};
    };
    // A qualifier settles the item: when the column is not in it, the search ends and no outer
    // query is tried.
    if (!qualifier.isEmpty()) {
        if (const ScopeItem* item = findItem(scope, qualifier))
            return inItem(*item);
        return {};
    }
    // Without a qualifier the nearest query that has the column wins, so an inner column hides an
    // outer one of the same name.
    for (const Scope* s = &scope; s; s = s->parent) {
        for (const ScopeItem& item : s->items) {
            ColumnInfo info = inItem(item);
            if (info.found)
                return info;
        }
    }
    return {};
}

// Decides what a dotted name stands for, in this order: variable, package variable, package
// function, column. Each step first rules out that a table in reach claims the name, so a query's
// own columns win over variables.
QString Parser::emitColumn(const Expr& e, const Scope& scope, ColumnType* type)
{
    const QStringList& p = e.name.parts;
    const QString last = p.last();
    // The conversion to LEFT JOIN deals with the marks it can use; one that is still set on
    // arrival here stands in a place where it has no translation.
    if (e.outerJoin)
        refuse(QStringLiteral("junção externa (+) fora das condições do WHERE"));
    // PL/SQL variables and package variables stand where no column of that name is in reach.
    if (m_inBlock) {
        ColumnType localType = ColumnType::Unknown;
        // Works only with column types that are known: lookupColumn() has to find the column for
        // it to win over a variable of the same name.
        if (p.size() == 1 && !lookupColumn(scope, QString(), last).found && isLocal(last, &localType)) {
            *type = localType;
            return paramRef({Param::Source::Local, last});
        }
        if (p.size() == 2 && !findItem(scope, p[0]) && isLocal(p[0] + u'.' + p[1].toUpper(), &localType)) {
            *type = localType;
            return paramRef({Param::Source::Local, p[0] + u'.' + p[1].toUpper()});
        }
        // A name led by a schema, or one of three or more parts, is a package variable once it is
        // clear that it names no item in scope, no catalog table and no routine. The routine test
        // leaves package functions to the next step.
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
                // The node is a const column, so a copy is turned into a call. The copy has no
                // arguments, and emitFunction() finds the routine by the same dotted name.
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
        // A qualifier that matched by table name is replaced by the item's alias, since SQLite
        // knows an aliased table only under its alias. A qualifier found nowhere is passed on as
        // written.
        const QString q = item ? item->alias : qualifier;
        emitted =
            quoted(q) + u'.' + (last == QLatin1String("ROWID") ? QStringLiteral("rowid") : quoted(last));
    } else if (p.size() == 3) {
        qualifier = p[0] + u'.' + p[1];
        const ScopeItem* item = findItem(scope, qualifier);
        // With three parts the item must be found, because only its alias gives a form that SQLite
        // can resolve; schema and table are not written out.
        if (!item)
            throw platform::DatabaseError(
                QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(p.join(u'.')));
        emitted = quoted(item->alias) + u'.' +
                  (last == QLatin1String("ROWID") ? QStringLiteral("rowid") : quoted(last));
    } else {
        throw platform::DatabaseError(
            QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(p.join(u'.')));
    }
    // With no table in this scope or around it, a single name cannot be a column, and the
    // variables have been tried above, so it is undeclared.
    if (m_inBlock && p.size() == 1 && scope.items.isEmpty() && !scope.parent)
        throw platform::DatabaseError(
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(last));
    const ColumnInfo info = lookupColumn(scope, qualifier, last);
    *type = info.type;
    return emitted;
}

// Emits the arguments first, since their types are needed for the result type and the choice of
// translation. The tests then run from the most specific to the most general: package routine,
// star, TO_CHAR of a date, aggregate or window function, native form, ORA_ function, and last the
// name unchanged.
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

    // A dotted name can only be a known routine that returns a value. Any other is reported as an
    // invalid identifier here and not passed on to SQLite.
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
    // Dates travel as numbers in the SQL, so the general TO_CHAR could not tell a date from a
    // number. The type known here picks the function made for dates.
    if (n == QLatin1String("TO_CHAR") && args.size() == 1 && types[0] == ColumnType::Date)
        return QStringLiteral("ORA_TO_CHAR_DATE(") + args[0] + u')';
    // Has to come before the two translations below, which take neither DISTINCT nor an OVER
    // clause.
    if (isAggregateName(n) || e.over)
        return n + u'(' + distinct + args.join(QStringLiteral(", ")) + u')' + over;
    const QString native = nativeFunction(n, e, args, types);
    if (!native.isEmpty())
        return native;
    if (functions::isOracleFunction(n))
        return QStringLiteral("ORA_") + n + u'(' + args.join(QStringLiteral(", ")) + u')';
    return n + u'(' + distinct + args.join(QStringLiteral(", ")) + u')';
}

// The place of the NULLs is written out for every item, because SQLite on its own sorts NULL as
// the smallest value, the reverse of Oracle. A plain a DESC comes out with NULLS FIRST.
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

// Partition, order and frame must come in this order. All three may be absent, and the caller then
// writes an empty OVER (), which is valid.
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

namespace {

// SQLite nests a flat chain as deep as it is long and refuses trees past 1000 levels: longer
// chains go in parenthesised groups of this many terms.
constexpr int kGroup = 100;

// Terms joined by their operators, grouped when long. An associative chain regroups freely;
// a group that follows a "-" has its inner signs turned, so that it still subtracts each term.
QString joinChain(QStringList terms, QStringList ops)
{
    while (terms.size() > kGroup) {
        QStringList groupTerms, groupOps;
        for (qsizetype at = 0; at < terms.size(); at += kGroup) {
            // The operator in front of a group is not written inside it but handed to the next
            // round as the sign between groups.
            const QString lead = at == 0 ? QString() : ops[at - 1];
            const bool turn = lead == QLatin1String("-");
            QString g = QStringLiteral("(") + terms[at];
            for (qsizetype i = at + 1; i < std::min(at + kGroup, terms.size()); ++i) {
                QString o = ops[i - 1];
                // With - b + c at the start of a group, the text becomes - (b - c), which has the
                // same value. Chains of AND and OR never have a "-" in front and so are not
                // touched.
                if (turn)
                    o = o == QLatin1String("-") ? QStringLiteral("+") : QStringLiteral("-");
                g += u' ' + o + u' ' + terms[i];
            }
            groupTerms << g + u')';
            if (at > 0)
                groupOps << lead;
        }
        terms = std::move(groupTerms);
        ops = std::move(groupOps);
    }
    QString s = QStringLiteral("(") + terms[0];
    for (qsizetype i = 1; i < terms.size(); ++i)
        s += u' ' + ops[i - 1] + u' ' + terms[i];
    return s + u')';
}

} // namespace

// A query inside an expression: nobody sees the names of its columns, so unaliased expressions
// get short ones instead of their whole text, which nested sub-queries would repeat at every level.
QString Parser::nestedSelect(const Select& q, const Scope& scope, QHash<QString, ColumnType>* inferred,
                             QStringList* names)
{
    // A counter and not a flag, as a sub-query may contain another one and the outer must still
    // count as nested when the inner is done.
    ++m_nestedQuery;
    const QString s = emitSelect(q, &scope, inferred, names);
    --m_nestedQuery;
    return s;
}

QString Parser::emitChain(const Expr& e, const Scope& scope, ColumnType* type)
{
    // The family decides the whole form of the output. For "+" and "*" the operators in ops still
    // differ from term to term.
    const QString& family = e.text;
    QStringList terms;
    QVector<ColumnType> types;
    terms.reserve(e.args.size());
    for (const ExprPtr& a : e.args) {
        ColumnType t = ColumnType::Unknown;
        terms << emit(a, scope, &t);
        types << t;
    }
    if (family == QLatin1String("AND") || family == QLatin1String("OR")) {
        *type = ColumnType::Number;
        return joinChain(terms, e.ops);
    }
    if (family == QLatin1String("||")) {
        // ORA_CONCAT takes at most kGroup arguments a call: long chains concatenate groups
        for (qsizetype i = 0; i < terms.size(); ++i)
            if (types[i] == ColumnType::Date)
                terms[i] = QStringLiteral("ORA_TO_CHAR_DATE(") + terms[i] + u')';
        // 250 terms give three calls in the first round and one call around them in the second. A
        // chain of two terms needs a single round.
        while (terms.size() > 1) {
            QStringList groups;
            for (qsizetype at = 0; at < terms.size(); at += kGroup)
                groups << QStringLiteral("ORA_CONCAT(") + terms.mid(at, kGroup).join(QStringLiteral(", ")) +
                              u')';
            terms = std::move(groups);
            if (terms.size() == 1)
                break;
        }
        *type = ColumnType::Text;
        return terms[0];
    }
    if (family == QLatin1String("+")) {
        // a date plus days is a date, a date minus a date is days
        ColumnType t = types[0];
        // The type is worked out from left to right, as the operators bind. For d1 - d2 + 1 the
        // difference of two dates is a number and stays one; for d1 + 1 the result is a date. A
        // term of unknown type counts as a number.
        for (qsizetype i = 1; i < types.size(); ++i) {
            if (e.ops[i - 1] == QLatin1String("+"))
                t = (t == ColumnType::Date || types[i] == ColumnType::Date) ? ColumnType::Date
                                                                            : ColumnType::Number;
            else
                t = (t == ColumnType::Date && types[i] != ColumnType::Date) ? ColumnType::Date
                                                                            : ColumnType::Number;
        }
        *type = t;
        // The parentheses that joinChain() puts around its result serve as those of the call: d +
        // 1 becomes ORA_DATE_RANGE(d + 1).
        if (t == ColumnType::Date)
            return QStringLiteral("ORA_DATE_RANGE") + joinChain(terms, e.ops);
        return joinChain(terms, e.ops);
    }
    // "*" and "/": Oracle's division, with its error on zero, is a function call; the calls open
    // before the first term so that the text grows linearly with the chain.
    *type = ColumnType::Number;
    const qsizetype divisions = e.ops.count(QStringLiteral("/"));
    // One call is opened for each division, and each "/" further on closes one. a / b * c / d
    // gives (ORA_DIV(ORA_DIV(a, b) * c, d)), which keeps the order from left to right.
    QString s = QStringLiteral("(") + QStringLiteral("ORA_DIV(").repeated(divisions) + terms[0];
    for (qsizetype i = 1; i < terms.size(); ++i) {
        if (e.ops[i - 1] == QLatin1String("/"))
            s += QStringLiteral(", ") + terms[i] + u')';
        else
            s += QStringLiteral(" * ") + terms[i];
    }
    return s + u')';
}

// Comparisons yield a Number, as SQLite has no boolean type. Arithmetic that arrives as a Binary
// node follows the same date rules as emitChain().
QString Parser::emitBinary(const Expr& e, const Scope& scope, ColumnType* type)
{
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
        // Two texts need no conversion, only Oracle's blank padding. Any other pair goes through
        // comparedWith(), once for each side with the type of the other.
        if (lt == ColumnType::Text && rt == ColumnType::Text) {
            QString left = l, right = r;
            blankPadded(e.args[0], e.args[1], scope, &left, &right);
            return u'(' + left + u' ' + o + u' ' + right + u')';
        }
        return u'(' + comparedWith(rt, e.args[0], l, lt) + u' ' + o + u' ' + comparedWith(lt, e.args[1], r, rt) +
               u')';
    }
    if (o == QLatin1String("+"))
        *type = (lt == ColumnType::Date || rt == ColumnType::Date) ? ColumnType::Date : ColumnType::Number;
    else if (o == QLatin1String("-"))
        *type = (lt == ColumnType::Date && rt != ColumnType::Date) ? ColumnType::Date : ColumnType::Number;
    else
        *type = ColumnType::Number;
    if (*type == ColumnType::Date)
        return QStringLiteral("ORA_DATE_RANGE(") + l + u' ' + o + u' ' + r + u')';
    return u'(' + l + u' ' + o + u' ' + r + u')';
}

// Writes the SQL for one node and reports the type of its value; callers use the type to choose
// conversions. Unknown means that nothing is known, and the comparison rules leave such a value
// alone. Calling it twice on the same tree need not give the same text, because a NEXTVAL is
// written only the first time.
QString Parser::emit(const ExprPtr& ep, const Scope& scope, ColumnType* typeOut)
{
    ColumnType dummy = ColumnType::Unknown;
    // The type is set to Unknown before anything else, so callers may pass a variable that they
    // have not initialised, and a case without a type of its own needs no assignment.
    ColumnType* type = typeOut ? typeOut : &dummy;
    *type = ColumnType::Unknown;
    // Optional parts are null pointers in the tree and come out as NULL. Where the clause has to
    // vanish instead, as with ELSE or ESCAPE, the caller tests for null first.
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
        // The parentheses keep two signs apart: a double minus in front of 5 becomes (-(-5)),
        // where two adjacent minus signs would start a comment in SQL.
        return u'(' + e.text + a + u')';
    }
    case ExprKind::Binary:
        return emitBinary(e, scope, type);
    case ExprKind::Chain:
        return emitChain(e, scope, type);
    case ExprKind::Function:
        return emitFunction(e, scope, type);
    case ExprKind::Case: {
        QString s = QStringLiteral("(CASE");
        ColumnType operandType = ColumnType::Unknown;
        if (e.args[0])
            s += u' ' + emit(e.args[0], scope, &operandType);
        bool date = false;
        const int n = int(e.args.size());
        // Walks the pairs between the operand at index 0 and the ELSE at the last index. With four
        // entries it runs once, for 1 and 2, and stops at 3.
        for (int i = 1; i + 1 < n; i += 2) {
            ColumnType t;
            s += QStringLiteral(" WHEN ") + emit(e.args[i], scope, &t);
            // a simple CASE converts nothing: its operand and values are of one kind
            if (e.args[0] && isTextAndNumber(operandType, t))
                throw platform::DatabaseError(QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2")
                                                  .arg(kindName(operandType), kindName(t)),
                                              932);
            s += QStringLiteral(" THEN ") + emit(e.args[i + 1], scope, &t);
            // One date among the results makes the whole CASE a date. Otherwise the type stays
            // Unknown, since the branches may differ and a wrong type would bring in a wrong
            // conversion.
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
        *type = ColumnType::Number;
        if (e.query) {
            return u'(' + emit(e.args[0], scope) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                   nestedSelect(*e.query, scope, nullptr, nullptr) + QStringLiteral("))");
        }
        QStringList terms;
        emitCompared(e.args, scope, &terms);
        // A CHAR(n) column holds blank-padded values, so each literal in the list is padded to
        // match: for CHAR(3), 'A' is compared as 'A' followed by two blanks. The first term is a
        // column here and is not rewritten.
        if (paddedLength(e.args[0], scope) > 0) {
            for (qsizetype i = 1; i < e.args.size(); ++i)
                blankPadded(e.args[0], e.args[i], scope, &terms[0], &terms[i]);
        }
        // The operand was converted together with the list and is now taken off the front, so that
        // only the list is left to join.
        const QString operand = terms.takeFirst();
        return u'(' + operand + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
               terms.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    case ExprKind::Any: {
        // SQLite has no ANY or ALL. = ANY means IN and <> ALL means NOT IN; the other pairs have
        // no such form and are refused.
        const bool asIn = (e.text == QLatin1String("=") && e.text2 == QLatin1String("ANY")) ||
                          (e.text == QLatin1String("<>") && e.text2 == QLatin1String("ALL"));
        if (!asIn)
            refuse(e.text + u' ' + e.text2);
        QString s = u'(' + emit(e.args[0], scope) +
                    (e.text == QLatin1String("=") ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN ("));
        if (e.query)
            s += nestedSelect(*e.query, scope, nullptr, nullptr);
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
        QStringList terms;
        emitCompared(e.args, scope, &terms);
        return u'(' + terms[0] + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
               terms[1] + QStringLiteral(" AND ") + terms[2] + u')';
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
        return QStringLiteral("EXISTS (") + nestedSelect(*e.query, scope, nullptr, nullptr) + u')';
    case ExprKind::Subquery: {
        // The value has the type of the first selected column. The hash keeps no order, so the
        // list of names is needed to tell which column comes first.
        QHash<QString, ColumnType> inferred;
        QStringList names;
        const QString s = QStringLiteral("(") + nestedSelect(*e.query, scope, &inferred, &names) + u')';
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
        // a sequence through a link draws on the link's side, from its own numbers
        const QString link = e.name.link.isEmpty() ? m_ctx.defaultLink : e.name.link;
        // The link is part of the key, so the same sequence name on two links counts as two
        // sequences, each with its own first NEXTVAL.
        const QString key = link.isEmpty() ? sequence : sequence + u'@' + link;
        // Oracle steps a sequence once per row however often the statement names its NEXTVAL:
        // the later references, evaluated after the first in the same row, read CURRVAL.
        bool next = e.text == QLatin1String("NEXTVAL");
        // INSERT ... VALUES (s.NEXTVAL, s.NEXTVAL) steps once and then reads CURRVAL. The set must
        // not outlive the statement: a key left over would make the first NEXTVAL of the next one
        // read an old number.
        if (next && m_nextvals.contains(key))
            next = false;
        else if (next)
            m_nextvals.insert(key);
        return (next ? QStringLiteral("ORA_SYS_NEXTVAL(") : QStringLiteral("ORA_SYS_CURRVAL(")) +
               stringLiteral(key) + u')';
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
        if (e.text == QLatin1String("SESSIONTIMEZONE")) {
            *type = ColumnType::Text;
            return QStringLiteral("ORA_SYS_SESSIONTIMEZONE()");
        }
        if (e.text == QLatin1String("UID")) {
            *type = ColumnType::Number;
            return QStringLiteral("ORA_SYS_UID()");
        }
        if (e.text == QLatin1String("ROWNUM")) {
            *type = ColumnType::Number;
            return QStringLiteral("ROW_NUMBER() OVER ()");
        }
        if (e.text.startsWith(QLatin1String("SQL%"))) {
            *type = ColumnType::Number;
            return paramRef({Param::Source::Special, e.text});
        }
        if (e.text == QLatin1String("SQLERRM") || e.text == QLatin1String("SQLCODE")) {
            // Outside an exception handler no error is pending, so the message is Oracle's fixed
            // text for success and needs no parameter.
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
        // value(0) yields a null pointer when there is no argument, and emit() turns that into
        // NULL. A missing separator is written as NULL too, so the sort keys always start at the
        // third place.
        args << emit(e.args.value(0), scope);
        args << (e.args.size() > 1 ? emit(e.args[1], scope) : QStringLiteral("NULL"));
        QString directions;
        for (const OrderItem& item : e.order) {
            directions += item.descending ? u'D' : u'A';
            args << emit(item.expr, scope);
        }
        *type = ColumnType::Text;
        // The letters, one per sort key, are passed only when a key runs downwards. ORDER BY a, b
        // DESC puts 'AD' between the separator and the keys; with ascending keys alone the simpler
        // function is called without them.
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
        // The test for CHAR inside the name covers VARCHAR2, NVARCHAR2 and NCHAR as well as CHAR
        // itself.
        if (target.contains(QLatin1String("CHAR")) || target == QLatin1String("CLOB")) {
            *type = ColumnType::Text;
            return QStringLiteral("CAST(") + a + QStringLiteral(" AS TEXT)");
        }
        refuse(QStringLiteral("CAST AS ") + target);
    }
    }
    // Reached only by a node kind that has no case above, so a new kind without emission is
    // refused and does not produce empty SQL.
    refuse(QStringLiteral("expressão"));
}

} // namespace db::sqlite::translator
