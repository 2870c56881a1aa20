/*
 * Checks how SQL text is cut into tokens and how bind names are collected from it. Both have to
 * know where strings, quoted names and comments begin and end, so that a colon inside them is not
 * taken for a bind. They part on unterminated text: Tokenize throws, while ParameterNames returns
 * what it has found.
 */
#include "platform/db/sqlite/Lexer.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace db::sqlite;

TEST(Lexer, ParameterNamesSkipStringsCommentsAndDoubledColons)
{
    struct Case
    {
        const char* sql;
        QStringList names;
    };
    // Names come back in upper case, once each and in order of first use, so :a, :B, :c, :a gives
    // A, B.
    const Case cases[] = {
        {"select * from t where a = :a and b = :B and c = :a", {"A", "B"}},
        {"select ':x', 'it''s :y' from dual where z = :z", {"Z"}},
        {"select 1 from t -- :c1\n where a = :a /* :c2\n :c3 */", {"A"}},
        {"select 1 from t /*CRITERIO-00(R) and x = ::p CRITERIO-00(R)*/ where y = :q", {"Q"}},
        {"select a::b from t where x = :1", {"1"}},
        {"begin :ret := pkg.f(:p_in); end;", {"RET", "P_IN"}},
        {"select \":not\" from t where a = :\"quoted\"", {"QUOTED"}},
        {"select 'open string :x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ParameterNames(QString::fromUtf8(c.sql)), c.names);
    }
}

TEST(Lexer, TokenKindsAndTexts)
{
    // Doubled quotes inside a text or a quoted name collapse to one. Plain names go to upper case
    // while quoted ones keep theirs.
    const QVector<Token> t =
        Tokenize(QStringLiteral("SeLect \"Nome \"\"Á\"\"\", 'a''b', 1.5e3, .5, x||y, :v := 2 <> 3"));
    struct Expect
    {
        TokenKind kind;
        const char* text;
    };
    const Expect expected[] = {
        {TokenKind::Identifier, "SELECT"},
        {TokenKind::QuotedIdentifier, "Nome \"Á\""},
        {TokenKind::Operator, ","},
        {TokenKind::String, "a'b"},
        {TokenKind::Operator, ","},
        {TokenKind::Number, "1.5e3"},
        {TokenKind::Operator, ","},
        {TokenKind::Number, ".5"},
        {TokenKind::Operator, ","},
        {TokenKind::Identifier, "X"},
        {TokenKind::Operator, "||"},
        {TokenKind::Identifier, "Y"},
        {TokenKind::Operator, ","},
        {TokenKind::Bind, "V"},
        {TokenKind::Operator, ":="},
        {TokenKind::Number, "2"},
        {TokenKind::Operator, "<>"},
        {TokenKind::Number, "3"},
        {TokenKind::End, ""},
    };
    // Stops on a different length, because the loop indexes both lists together.
    ASSERT_EQ(t.size(), int(std::size(expected)));
    for (int i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].kind, expected[i].kind);
        EXPECT_EQ(t[i].text, QString::fromUtf8(expected[i].text));
    }
}

TEST(Lexer, UnterminatedTextIsAnError)
{
    for (const char* sql : {"select 'abc from dual", "select /* x from dual", "select \"abc from dual"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Tokenize(QString::fromUtf8(sql)), platform::DatabaseError);
    }
}
