/*
 * Turns a filter text into a tree of conditions and tests the current values of a dataset against
 * it. The text is first cut into tokens closed by an End marker; a recursive descent parser then
 * walks them with one function per precedence level, so OR binds loosest, then AND, then NOT. The
 * leaves compare a named field with a literal or test it for null, and the inner nodes combine
 * their answers as plain true or false. Syntax errors throw DatabaseError while parsing, before
 * anything is evaluated.
 */
#include "platform/db/Filter.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <QVector>

namespace db {

namespace {

enum class Tok { End, Name, Text, Number, Op, LParen, RParen, And, Or, Not, Is, Null };

struct Token
{
    Tok kind = Tok::End;
    QString text;
};

// Each turn of the loop consumes at least one character or throws. "VALOR >= -5" gives Name VALOR,
// Op >=, Number -5 and End.
QVector<Token> lex(const QString& s)
{
    QVector<Token> out;
    int i = 0;
    const int n = s.size();
    auto fail = [&] {
        throw platform::DatabaseError(QStringLiteral("Expressão de filtro inválida: %1").arg(s));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    fail();
                // A doubled quote stands for one quote within the text, so 'D''Oeste' yields
                // D'Oeste. A single one ends the text, and reaching the end of the input first is
                // an error.
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.append({Tok::Text, text});
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            // A delimited name skips the keyword test further down, so [NOT] can be used as a
            // field name. The closing character itself cannot be escaped.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = s.indexOf(close, i + 1);
            if (end < 0)
                fail();
            out.append({Tok::Name, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            out.append({Tok::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                             s[j] == QLatin1Char('$') || s[j] == QLatin1Char('#')))
                ++j;
            const QString word = s.mid(i, j - i);
            // Keywords are recognised in either case, while the token keeps the spelling typed,
            // which a field name needs.
            const QString upper = word.toUpper();
            Tok kind = Tok::Name;
            if (upper == QLatin1String("AND"))
                kind = Tok::And;
            else if (upper == QLatin1String("OR"))
                kind = Tok::Or;
            else if (upper == QLatin1String("NOT"))
                kind = Tok::Not;
            else if (upper == QLatin1String("IS"))
                kind = Tok::Is;
            else if (upper == QLatin1String("NULL"))
                kind = Tok::Null;
            out.append({kind, word});
            i = j;
        } else if (c == QLatin1Char('(')) {
            out.append({Tok::LParen, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.append({Tok::RParen, QStringLiteral(")")});
            ++i;
        } else {
            // The two-character operators must come before their one-character beginnings;
            // otherwise <= would be read as < followed by a stray =.
            static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
            bool found = false;
            for (const char* op : ops) {
                const QLatin1String o(op);
                if (s.mid(i, o.size()) == o) {
                    // Both spellings of "not equal" become <>, so the later stages test for one
                    // only.
                    out.append({Tok::Op, o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o)});
                    i += o.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                fail();
        }
    }
    // The End marker lets the parser peek without a bounds check.
    out.append({Tok::End, QString()});
    return out;
}

class Binary : public FilterExpression
{
public:
    Binary(bool isAnd, std::shared_ptr<FilterExpression> l, std::shared_ptr<FilterExpression> r)
        : m_and(isAnd), m_l(std::move(l)), m_r(std::move(r))
    {
    }
    bool evaluate(const Query& q) const override
    {
        // The right side is evaluated only when the left one has not already decided the result.
        return m_and ? (m_l->evaluate(q) && m_r->evaluate(q)) : (m_l->evaluate(q) || m_r->evaluate(q));
    }

private:
    bool m_and;
    std::shared_ptr<FilterExpression> m_l, m_r;
};

class Negation : public FilterExpression
{
public:
    explicit Negation(std::shared_ptr<FilterExpression> e) : m_e(std::move(e)) {}
    // The logic has two values: a comparison on a null field is false, so NOT makes it true, where
    // SQL would leave it unknown.
    bool evaluate(const Query& q) const override { return !m_e->evaluate(q); }

private:
    std::shared_ptr<FilterExpression> m_e;
};

class Comparison : public FilterExpression
{
public:
    QString field;
    QString op; // = <> < <= > >= NULL NOTNULL
    QVariant literal;
    // Set for = and <> when the quoted text ended in '*'; the literal is then stored without it.
    bool prefix = false;

    // Reduces the two values to a sign in cmp (-1, 0 or 1) and lets the operator interpret it. The
    // literal's type chooses the kind of comparison first, and the field's type only when the
    // literal is text.
    bool evaluate(const Query& q) const override
    {
        const Field* f = q.FieldByName(field);
        const QVariant v = f->Value();
        const bool null = IsNullValue(v);
        if (op == QLatin1String("NULL"))
            return null;
        if (op == QLatin1String("NOTNULL"))
            return !null;
        // The null tests must be answered before this line, because from here on a null field
        // fails every operator, <> included.
        if (null)
            return false;
        int cmp = 0;
        // An unquoted number was stored as a double and compares numerically. A quoted one
        // compares as text on a field that is not a date, where "9" sorts after "10".
        if (literal.metaType().id() == QMetaType::Double) {
            const double a = ValueAsFloat(v), b = literal.toDouble();
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        } else if (f->DataType() == FieldType::DateTime) {
            const QDateTime a = ValueAsDateTime(v), b = ValueAsDateTime(literal);
            cmp = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            const QString a = ValueAsString(v), b = literal.toString();
            // A value that starts with the literal counts as equal: with 'AB*', "ABC" gives 0, so
            // = holds and <> does not.
            if (prefix)
                cmp = a.startsWith(b) ? 0 : a.compare(b);
            else
                cmp = a.compare(b);
            cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
        }
        if (op == QLatin1String("="))
            return cmp == 0;
        if (op == QLatin1String("<>"))
            return cmp != 0;
        if (op == QLatin1String("<"))
            return cmp < 0;
        if (op == QLatin1String("<="))
            return cmp <= 0;
        if (op == QLatin1String(">"))
            return cmp > 0;
        return cmp >= 0;
    }
};

class Parser
{
public:
    // Tokenising happens here, so the constructor can already throw on a character or quote it
    // cannot read.
    Parser(const QString& text) : m_text(text), m_toks(lex(text)) {}

    std::shared_ptr<FilterExpression> parse()
    {
        auto e = orExpr();
        // Tokens left after a complete expression, as in "A = 1 B", are an error rather than being
        // ignored.
        if (peek().kind != Tok::End)
            fail();
        return e;
    }

private:
    [[noreturn]] void fail() const
    {
        throw platform::DatabaseError(QStringLiteral("Expressão de filtro inválida: %1").arg(m_text));
    }
    const Token& peek() const { return m_toks[m_pos]; }
    // Taking the End token moves past the last element, so a caller must fail on it at once and
    // not peek again. The callers that take without peeking first do so by checking the kind.
    Token take() { return m_toks[m_pos++]; }

    std::shared_ptr<FilterExpression> orExpr()
    {
        auto e = andExpr();
        while (peek().kind == Tok::Or) {
            take();
            // The tree grows to the left: A OR B OR C becomes (A OR B) OR C.
            e = std::make_shared<Binary>(false, e, andExpr());
        }
        return e;
    }
    std::shared_ptr<FilterExpression> andExpr()
    {
        auto e = unary();
        while (peek().kind == Tok::And) {
            take();
            e = std::make_shared<Binary>(true, e, unary());
        }
        return e;
    }
    // NOT applies to the next unary only, so "NOT A = 1 AND B = 2" negates just the first
    // comparison. Parentheses restart at the loosest level.
    std::shared_ptr<FilterExpression> unary()
    {
        if (peek().kind == Tok::Not) {
            take();
            return std::make_shared<Negation>(unary());
        }
        if (peek().kind == Tok::LParen) {
            take();
            auto e = orExpr();
            if (take().kind != Tok::RParen)
                fail();
            return e;
        }
        return comparison();
    }
    std::shared_ptr<FilterExpression> comparison()
    {
        const Token name = take();
        if (name.kind != Tok::Name)
            fail();
        auto c = std::make_shared<Comparison>();
        c->field = name.text;
        if (peek().kind == Tok::Is) {
            take();
            bool negated = false;
            if (peek().kind == Tok::Not) {
                take();
                negated = true;
            }
            if (take().kind != Tok::Null)
                fail();
            // The null tests become operators of their own and leave the literal unset.
            c->op = negated ? QStringLiteral("NOTNULL") : QStringLiteral("NULL");
            return c;
        }
        const Token op = take();
        if (op.kind != Tok::Op)
            fail();
        c->op = op.text;
        const Token value = take();
        if (value.kind == Tok::Number) {
            bool ok = false;
            c->literal = value.text.toDouble(&ok);
            if (!ok)
                fail();
        } else if (value.kind == Tok::Text) {
            QString text = value.text;
            // The other operators keep a trailing '*' as an ordinary character.
            if ((c->op == QLatin1String("=") || c->op == QLatin1String("<>")) &&
                text.endsWith(QLatin1Char('*'))) {
                text.chop(1);
                c->prefix = true;
            }
            c->literal = text;
        } else if (value.kind == Tok::Null) {
            c->op = c->op == QLatin1String("=") ? QStringLiteral("NULL") : QStringLiteral("NOTNULL");
        } else {
            fail();
        }
        return c;
    }

    QString m_text;
    QVector<Token> m_toks;
    int m_pos = 0;
};

} // namespace

// Blank text gives a null pointer instead of an expression, so the result must be checked before
// calling evaluate().
std::shared_ptr<FilterExpression> FilterExpression::Parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    return Parser(text).parse();
}

} // namespace db
