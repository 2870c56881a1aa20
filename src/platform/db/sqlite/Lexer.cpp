/*
 * Splits Oracle SQL text into tokens and lists the distinct bind names in a text. One scanner
 * serves both entry points: it appends to the caller's vector and throws at the first lexical
 * error, leaving the tokens read so far in place. Tokenize turns that error into a DatabaseError,
 * while ParameterNames swallows it and works with what was gathered. Token ranges are offsets into
 * the source text, with the end exclusive. ParameterNames keeps its answers in a process-wide
 * cache guarded by a mutex.
 */
#include "platform/db/sqlite/Lexer.h"

#include "platform/Errors.h"

#include <QHash>
#include <QMutex>

namespace db::sqlite {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
// Digits, $ and # count only after the first character, so a word that begins with $ or # ends in
// ORA-00911.
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Carries every lexical error, not just open quotes. Being a private type, it lets ParameterNames
// ignore these failures without hiding others.
struct Unterminated
{
    QString message;
};

[[noreturn]] void fail(const QString& what)
{
    throw Unterminated{what};
}

// One shared copy of each distinct short word, number and operator of a text: generated
// statements repeat a few of them many times over, and a copy costs no allocation.
class Interned
{
public:
    QString get(QStringView text, bool upper)
    {
        // The key buffer below holds 16 units, so longer text must leave here.
        if (text.size() > 16)
            return upper ? text.toString().toUpper() : text.toString();
        char16_t key[16];
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            // Each unit maps to exactly one unit, so the key keeps the length of the text: 'a'
            // (97) becomes 'A' (65).
            key[i] = upper && c >= u'a' && c <= u'z' ? char16_t(c - 32)
                     : upper && c > 127              ? QChar(c).toUpper().unicode()
                                                     : c;
        }
        const QStringView view(key, text.size());
        const size_t h = qHash(view);
        // One slot per hash remainder: a colliding word replaces the older one, and tokens that
        // already hold the older string keep it through QString's sharing.
        Slot& slot = m_slots[h % kSlots];
        if (slot.text.size() != view.size() || QStringView(slot.text) != view)
            slot.text = view.toString();
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 512;
    struct Slot
    {
        QString text;
    };
    Slot m_slots[kSlots];
};

// Tokens up to the first lexical error, which is thrown as Unterminated.
void tokenize(const QString& sql, QVector<Token>& tokens)
{
    const int n = int(sql.size());
    int i = 0;
    Interned interned;
    // Past the end this gives a null character, which matches none of the lookahead tests, so they
    // need no bounds check.
    auto at = [&](int k) { return k < n ? sql[k] : QChar(); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && at(i + 1) == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0)
                fail(QStringLiteral("ORA-01742: comment not properly terminated"));
            i = close + 2;
            continue;
        }
        Token t;
        t.begin = i;
        if (c == u'\'') {
            // whole runs up to each quote: literals may be megabytes long
            QString value;
            ++i;
            for (;;) {
                const int quote = int(sql.indexOf(u'\'', i));
                if (quote < 0)
                    fail(QStringLiteral("ORA-01756: quoted string not properly terminated"));
                value += QStringView(sql).mid(i, quote - i);
                i = quote + 1;
                // A quote followed by another stands for one quote and the literal goes on:
                // 'it''s' adds "it", then a quote, then "s".
                if (at(i) != u'\'')
                    break;
                value += u'\'';
                ++i;
            }
            t.kind = TokenKind::String;
            t.text = value;
        } else if (c == u'"') {
            // a doubled quote stands for one, as the module's own quoting writes it
            QString name;
            ++i;
            for (;;) {
                if (i >= n)
                    fail(QStringLiteral("ORA-01740: missing double quote in identifier"));
                if (sql[i] == u'"') {
                    // While the name is still empty the second quote closes it, so "" reaches the
                    // zero-length error below.
                    if (at(i + 1) == u'"' && !name.isEmpty()) {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += sql[i++];
            }
            t.kind = TokenKind::QuotedIdentifier;
            t.text = name;
            if (t.text.isEmpty())
                fail(QStringLiteral("ORA-01741: illegal zero-length identifier"));
        } else if (c.isDigit() || (c == u'.' && at(i + 1).isDigit())) {
            while (i < n && sql[i].isDigit())
                ++i;
            // A dot followed by another dot is left for the range operator: 1..10 gives 1, then
            // .., then 10.
            if (i < n && sql[i] == u'.' && at(i + 1) != u'.') {
                ++i;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int k = i + 1;
                if (at(k) == u'+' || at(k) == u'-')
                    ++k;
                // The exponent is taken only if a digit follows: 1e5 is one number, while 1em
                // gives 1 and then EM.
                if (at(k).isDigit()) {
                    i = k;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            t.kind = TokenKind::Number;
            t.text = interned.get(QStringView(sql).mid(t.begin, i - t.begin), false);
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i]))
                ++i;
            t.kind = TokenKind::Identifier;
            t.text = interned.get(QStringView(sql).mid(t.begin, i - t.begin), true);
        } else if (c == u':') {
            const QChar next = at(i + 1);
            // The token's text is a single colon, but its range covers both characters.
            if (next == u':') {
                t.kind = TokenKind::Operator;
                t.text = QStringLiteral(":");
                i += 2;
            } else if (next == u'=') {
                t.kind = TokenKind::Operator;
                t.text = QStringLiteral(":=");
                // A digit may come first here, so :1 is a bind too.
                i += 2;
            } else if (isIdentPart(next)) {
                i += 1;
                while (i < n && isIdentPart(sql[i]))
                    ++i;
                t.kind = TokenKind::Bind;
                // The colon is dropped and the case folded, so :id and :ID count as one parameter.
                t.text = sql.mid(t.begin + 1, i - t.begin - 1).toUpper();
            } else if (next == u'"') {
                const int close = int(sql.indexOf(u'"', i + 2));
                if (close < 0)
                    fail(QStringLiteral("ORA-01740: missing double quote in identifier"));
                t.kind = TokenKind::Bind;
                t.text = sql.mid(i + 2, close - i - 2).toUpper();
                i = close + 1;
            } else {
                t.kind = TokenKind::Operator;
                t.text = QStringLiteral(":");
                ++i;
            }
        } else {
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>", "**", ".."};
            t.kind = TokenKind::Operator;
            // Pairs are tried first, otherwise <= would come out as < and =.
            for (const char* op : twoChar) {
                if (c == QLatin1Char(op[0]) && at(i + 1) == QLatin1Char(op[1])) {
                    t.text = interned.get(QStringView(sql).mid(i, 2), false);
                    break;
                }
            }
            if (t.text.isEmpty()) {
                static const QString single = QStringLiteral("()+-*/,.;=<>@%|[]{}?!&^~");
                if (!single.contains(c))
                    fail(QStringLiteral("ORA-00911: invalid character"));
                t.text = interned.get(QStringView(sql).mid(i, 1), false);
            }
            // Operator text is copied unchanged from the source, so its length is the distance to
            // advance.
            i += int(t.text.size());
        }
        t.end = i;
        tokens.push_back(std::move(t));
    }
}

} // namespace

QVector<Token> Tokenize(const QString& sql)
{
    QVector<Token> tokens;
    try {
        tokenize(sql, tokens);
    } catch (const Unterminated& e) {
        throw platform::DatabaseError(e.message);
    }
    // An empty range at the end of the text closes the list, so even empty input yields one token.
    Token end;
    end.begin = end.end = int(sql.size());
    tokens.push_back(end);
    return tokens;
}

QStringList ParameterNames(const QString& sql)
{
    // Every query a window builds reads its text's names once; the texts repeat from one
    // window to the next, so each distinct text is read once.
    static QMutex mutex;
    static QHash<QString, QStringList> known;
    {
        // The lock is released before scanning, so a long text does not hold up other threads. Two
        // threads may scan the same text, and the second insert then stores equal names.
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(sql);
        if (it != known.constEnd())
            return it.value();
    }
    // Lenient: text being built line by line may hold an open string for a while.
    QVector<Token> tokens;
    try {
        // Tokens read before an error stay in the vector: ":a = 'x" still yields A.
        tokenize(sql, tokens);
    } catch (const Unterminated&) {
    }
    QStringList names;
    // Names keep the order of their first appearance.
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Bind && !names.contains(t.text))
            names.push_back(t.text);
    }
    QMutexLocker lock(&mutex);
    // Emptying the whole cache once it passes 4000 bounds it at 4001 texts.
    if (known.size() > 4000)
        known.clear();
    known.insert(sql, names);
    return names;
}

} // namespace db::sqlite
