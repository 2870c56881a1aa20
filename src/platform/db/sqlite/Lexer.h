#pragma once
// Tokens of Oracle SQL and PL/SQL text.
#include <QString>
#include <QStringList>
#include <QVector>

namespace db::sqlite {

enum class TokenKind {
    End,
    Identifier,       // text upper-cased
    QuotedIdentifier, // text as written, without the quotes
    String,           // text unescaped, without the quotes
    Number,           // text as written
    Bind,             // text: the name upper-cased, without the colon
    Operator,         // text: the symbol
};

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;
    int begin = 0; // offsets in the source text
    int end = 0;

    bool is(TokenKind k, const char* t) const { return kind == k && text == QLatin1String(t); }
    bool isWord(const char* word) const
    {
        return kind == TokenKind::Identifier && text == QLatin1String(word);
    }
    bool isOp(const char* op) const { return kind == TokenKind::Operator && text == QLatin1String(op); }
};

// Splits the text into tokens; comments and blanks are dropped, "::" becomes the operator ":".
// Ends with one End token. Throws DatabaseError on an unterminated string, identifier or comment.
QVector<Token> Tokenize(const QString& sql);

// The distinct bind names of a statement in order of first use, upper-case, without colons;
// strings, comments and "::" do not count.
QStringList ParameterNames(const QString& sql);

} // namespace db::sqlite
