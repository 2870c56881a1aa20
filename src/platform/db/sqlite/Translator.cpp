/*
 * Turns one Oracle statement into a Statement: SQLite text to run, or a kind with its operands for
 * the engine to act on. translateStatement builds a Parser, whose statement method looks at the
 * leading words, picks a branch and consumes the tokens in order. The more specific forms are
 * tested before the general ones, so the order of the branches matters. The free functions supply
 * quoting, error texts and the column types inferred from function names and declarations.
 * Constructs with no translation are refused with a DatabaseError.
 */
#include "platform/db/sqlite/TranslatorParser.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QRegularExpression>

namespace db::sqlite {

namespace {

// The suite's schemas: a name qualified by one of them is one table name in SQLite.
const char* const kSchemas[] = {
    "TARVO",    "TARVO_VEN", "TARVO_FIN", "TARVO_PEC", "TARVO_MAT", "TARVO_FIS",  "TARVO_NFE",  "TARVO_PDV",
    "TARVO_RH", "TARVO_PCP", "TARVO_GER", "TARVO_FRO", "TARVO_AGR", "TARVO_COOP", "TARVO_ACAD", "INAC",
};

} // namespace

namespace translator {

// Words that end an expression or a table reference instead of naming an alias.
const QSet<QString>& reservedWords()
{
    // Kept in upper case because the lexer upper-cases unquoted identifiers, so a lookup needs no
    // case folding.
    static const QSet<QString> words = {
        QStringLiteral("FROM"),    QStringLiteral("WHERE"),     QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),   QStringLiteral("HAVING"),    QStringLiteral("UNION"),
        QStringLiteral("MINUS"),   QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("CONNECT"), QStringLiteral("START"),     QStringLiteral("INTO"),
        QStringLiteral("FETCH"),   QStringLiteral("OFFSET"),    QStringLiteral("FOR"),
        QStringLiteral("JOIN"),    QStringLiteral("INNER"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),   QStringLiteral("FULL"),      QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),        QStringLiteral("USING"),
        QStringLiteral("WITH"),    QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("THEN"),    QStringLiteral("WHEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),     QStringLiteral("AS"),        QStringLiteral("RETURNING"),
        QStringLiteral("RETURN"),  QStringLiteral("SET"),       QStringLiteral("VALUES"),
        QStringLiteral("PIVOT"),   QStringLiteral("UNPIVOT"),   QStringLiteral("MODEL"),
        QStringLiteral("IS"),      QStringLiteral("NOT"),       QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IN"),        QStringLiteral("SELECT"),
        QStringLiteral("WINDOW"),  QStringLiteral("PARTITION"), QStringLiteral("SAMPLE"),
        QStringLiteral("LOOP"),    QStringLiteral("DEFAULT"),
    };
    return words;
}

// An inner double quote is doubled, as SQL requires: A"B becomes "A""B". The case of the name is
// kept.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// An inner apostrophe is doubled, so that it does not end the literal: it's becomes 'it''s'.
QString stringLiteral(const QString& value)
{
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Raises the error with the message alone, without an Oracle code.
[[noreturn]] void refuse(const QString& construct)
{
    throw platform::DatabaseError(unsupported(construct));
}

// Exact match: the name must already be upper-case.
bool isAggregateName(const QString& n)
{
    static const QSet<QString> names = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"),   QStringLiteral("MAX"), QStringLiteral("GROUP_CONCAT"),
    };
    return names.contains(n);
}

// Infers the type of a call from its upper-case name and, where the result follows the arguments,
// from their types. Names with a fixed result are looked up first; whatever cannot be told is
// Unknown.
ColumnType functionType(const QString& n, const QVector<ColumnType>& args)
{
    static const QSet<QString> dates = {
        QStringLiteral("SYSDATE"),  QStringLiteral("TO_DATE"),      QStringLiteral("ADD_MONTHS"),
        QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY"),     QStringLiteral("TO_TIMESTAMP"),
        QStringLiteral("NEW_TIME"), QStringLiteral("SYSTIMESTAMP"), QStringLiteral("CURRENT_DATE"),
    };
    static const QSet<QString> texts = {
        QStringLiteral("TO_CHAR"),       QStringLiteral("SUBSTR"),  QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),         QStringLiteral("LPAD"),    QStringLiteral("RPAD"),
        QStringLiteral("TRIM"),          QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),
        QStringLiteral("REPLACE"),       QStringLiteral("INITCAP"), QStringLiteral("CHR"),
        QStringLiteral("TRANSLATE"),     QStringLiteral("CONCAT"),  QStringLiteral("REGEXP_REPLACE"),
        QStringLiteral("REGEXP_SUBSTR"),
    };
    static const QSet<QString> numbers = {
        QStringLiteral("COUNT"),     QStringLiteral("SUM"),        QStringLiteral("AVG"),
        QStringLiteral("LENGTH"),    QStringLiteral("INSTR"),      QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("TO_NUMBER"), QStringLiteral("ABS"),        QStringLiteral("MOD"),
        QStringLiteral("FLOOR"),     QStringLiteral("CEIL"),       QStringLiteral("SIGN"),
        QStringLiteral("POWER"),     QStringLiteral("SQRT"),       QStringLiteral("ROW_NUMBER"),
        QStringLiteral("RANK"),      QStringLiteral("DENSE_RANK"), QStringLiteral("ASCII"),
    };
    // Looks for a date among the arguments at from, from + step and so on. A position past the end
    // is not read, so an empty list gives false.
    auto anyDate = [&](int from, int step) {
        for (int i = from; i < args.size(); i += step) {
            if (args[i] == ColumnType::Date)
                return true;
        }
        return false;
    };
    if (dates.contains(n))
        return ColumnType::Date;
    if (texts.contains(n))
        return ColumnType::Text;
    if (numbers.contains(n))
        return ColumnType::Number;
    // The result follows the first argument: TRUNC(SYSDATE) is a Date and TRUNC(2.7) a Number. An
    // argument of Unknown type also gives Number.
    if (n == QLatin1String("TRUNC") || n == QLatin1String("ROUND"))
        return !args.isEmpty() && args[0] == ColumnType::Date ? ColumnType::Date : ColumnType::Number;
    // One date among the arguments is enough to make the result a Date. For LAG and LEAD the step
    // of 99 leaves only argument 0 to be checked, since the offset that follows is not a value
    // they return. Without a date the type stays Unknown, because text and number are not told
    // apart here.
    if (n == QLatin1String("NVL") || n == QLatin1String("COALESCE") || n == QLatin1String("GREATEST") ||
        n == QLatin1String("LEAST") || n == QLatin1String("MAX") || n == QLatin1String("MIN") ||
        n == QLatin1String("NULLIF") || n == QLatin1String("LAG") || n == QLatin1String("LEAD") ||
        n == QLatin1String("FIRST_VALUE") || n == QLatin1String("LAST_VALUE"))
        return anyDate(0, n == QLatin1String("LAG") || n == QLatin1String("LEAD") ? 99 : 1)
                   ? ColumnType::Date
                   : ColumnType::Unknown;
    // Starts at 1, since the first argument is only tested for null and never returned.
    if (n == QLatin1String("NVL2"))
        return anyDate(1, 1) ? ColumnType::Date : ColumnType::Unknown;
    // Results sit at positions 2, 4, 6 and so on, after the tested value and each search value.
    // Search values are not looked at, because DECODE does not return them.
    if (n == QLatin1String("DECODE")) {
        for (int i = 2; i < args.size(); i += 2) {
            if (args[i] == ColumnType::Date)
                return ColumnType::Date;
        }
        // An even count means that a default closes the list. DECODE(x, 1, a, b) has four
        // arguments: a at 2 is seen by the loop, and b at 3 only here.
        if (args.size() % 2 == 0 && args.size() >= 4 && args.last() == ColumnType::Date)
            return ColumnType::Date;
        return ColumnType::Unknown;
    }
    return ColumnType::Unknown;
}

// Accepts a semicolon, a slash or both in that order, as scripts end their statements. Anything
// after that is an error, which also catches a clause the branch did not read.
void Parser::endOfStatement()
{
    acceptOp(";");
    acceptOp("/");
    if (!atEnd())
        syntax(QStringLiteral("ORA-00933: SQL command not properly ended"));
}

// Translates the single statement the parser was built for. word and op only look at a token,
// while the accept and expect calls consume it, so a branch tested with word still finds its
// keyword unread.
Statement Parser::statement()
{
    Statement st;
    if (atEnd())
        syntax(QStringLiteral("ORA-00900: invalid SQL statement"));
    // Taken from the first word before any branch consumes it.
    m_ddl = word("CREATE") || word("DROP") || word("ALTER") || word("TRUNCATE");
    // An opening parenthesis can start a query too, as in "(SELECT ...) UNION ...".
    if (word("SELECT") || word("WITH") || op("(")) {
        st.sql.push_back(queryText());
        st.isQuery = true;
        endOfStatement();
        return st;
    }
    if (word("INSERT")) {
        st.sql.push_back(insertText());
        endOfStatement();
        return st;
    }
    if (word("UPDATE")) {
        st.sql.push_back(updateText());
        endOfStatement();
        return st;
    }
    if (word("DELETE")) {
        st.sql.push_back(deleteText());
        endOfStatement();
        return st;
    }
    if (word("MERGE")) {
        st = mergeStatement();
        endOfStatement();
        return st;
    }
    if (word("CREATE"))
        return createStatement();
    if (word("DROP"))
        return dropStatement();
    // SQLite has no TRUNCATE, so all rows are deleted. Unlike Oracle's TRUNCATE, this can be
    // rolled back within a transaction. Oracle's storage clauses are not read and end in
    // ORA-00933.
    if (acceptWord("TRUNCATE")) {
        expectWord("TABLE");
        Name name = dottedName();
        st.sql.push_back(finish(QStringLiteral("DELETE FROM ") + emitTableName(name)));
        endOfStatement();
        return st;
    }
    // All four words are checked before any is consumed, so that other ALTER SESSION forms can
    // still be tried below.
    if (word("ALTER") && word("SESSION", 1) && word("SET", 2) && word("TIME_ZONE", 3)) {
        for (int i = 0; i < 4; ++i)
            next();
        expectOp("=");
        st.kind = StatementKind::SetTimeZone;
        // LOCAL leaves st.object untouched. An offset string is parsed into it, and a non-zero
        // return is the error code to throw.
        if (!acceptWord("LOCAL")) {
            if (peek().kind != TokenKind::String)
                syntax(QStringLiteral("ORA-01882: timezone region not found"));
            QString error;
            if (const int code = db::sqlite::functions::parseTimeZoneOffset(next().text, &st.object, &error))
                throw platform::DatabaseError(error, code);
        }
        endOfStatement();
        return st;
    }
    // Must stand before the general NLS_ branch, which would match this name as well and ignore
    // the setting.
    if (word("ALTER") && word("SESSION", 1) && word("SET", 2) && word("NLS_NUMERIC_CHARACTERS", 3)) {
        for (int i = 0; i < 4; ++i)
            next();
        expectOp("=");
        // A value that is not a string becomes empty text, which the pattern rejects.
        const QString characters = peek().kind == TokenKind::String ? next().text : QString();
        // two different characters, neither a digit nor a sign
        static const QRegularExpression valid(QStringLiteral("^[^0-9+\\-<>]{2}$"));
        // The pattern is tested first, so that characters.at is not reached on text that is too
        // short. ",." passes and ".." is refused.
        if (!valid.match(characters).hasMatch() || characters.at(0) == characters.at(1))
            throw platform::DatabaseError(
                QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment specified"), 12705);
        st.kind = StatementKind::SetNumericCharacters;
        st.object = characters;
        endOfStatement();
        return st;
    }
    // The rest of the statement is not parsed, so other NLS settings are accepted whatever their
    // value.
    if (word("ALTER") && word("SESSION", 1) && word("SET", 2) && peek(3).kind == TokenKind::Identifier &&
        peek(3).text.startsWith(QLatin1String("NLS_"))) {
        // The embedded session always reads and writes Brazilian dates.
        st.kind = StatementKind::Nothing;
        return st;
    }
    if (acceptWord("ALTER")) {
        // Only tables can be altered; the error names the word found instead.
        if (!acceptWord("TABLE"))
            refuse(QStringLiteral("ALTER ") + peek().text);
        Name name = dottedName();
        st.kind = StatementKind::Ddl;
        // Also handed to columnDefinition below as the table's name.
        st.object = name.joined();
        const QString table = emitTableName(name);
        if (acceptWord("ADD")) {
            if (word("CONSTRAINT") || word("PRIMARY") || word("FOREIGN") || word("UNIQUE") || word("CHECK")) {
                // SQLite adds no constraint to a table; a key added later is a unique index.
                QString constraint = QStringLiteral("PK_") + name.parts.last();
                if (acceptWord("CONSTRAINT"))
                    constraint = identifier();
                // Foreign keys and checks reach the refusal here, as a unique index cannot stand
                // in for them.
                const bool key = acceptWord("PRIMARY");
                if (key)
                    expectWord("KEY");
                else if (!acceptWord("UNIQUE"))
                    refuse(QStringLiteral("ALTER TABLE ADD CONSTRAINT ") + peek().text);
                QStringList cols;
                expectOp("(");
                do
                    cols << quoted(identifier());
                while (acceptOp(","));
                expectOp(")");
                // These words may come in any order and number. The conditions do the consuming,
                // so the loop body is empty.
                while (acceptWord("USING") || acceptWord("INDEX") || acceptWord("ENABLE") ||
                       acceptWord("VALIDATE")) {
                }
                skipPhysicalClauses();
                Name index;
                // The index takes the table's schema: a constraint K on S.T is named from S and K,
                // and on a plain T from K alone. The empty schema part has to go before
                // emitTableName sees the name.
                index.parts = QStringList{name.parts.size() == 2 ? name.parts[0] : QString(), constraint};
                if (index.parts[0].isEmpty())
                    index.parts.removeFirst();
                st.sql.push_back(finish(QStringLiteral("CREATE UNIQUE INDEX ") + emitTableName(index) +
                                        QStringLiteral(" ON ") + table + QStringLiteral(" (") +
                                        cols.join(QStringLiteral(", ")) + u')'));
                endOfStatement();
                return st;
            }
            Catalog::Table ignored;
            // SQLite adds one column per ALTER TABLE, so "ADD (A NUMBER, B DATE)" yields two
            // statements. Without the parenthesis just one column is read.
            const bool list = acceptOp("(");
            do
                st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table +
                                        QStringLiteral(" ADD COLUMN ") +
                                        columnDefinition(st.object, &ignored)));
            while (list && acceptOp(","));
            if (list)
                expectOp(")");
        } else if (acceptWord("DROP")) {
            // Takes a single column; Oracle's parenthesised list is not read.
            expectWord("COLUMN");
            st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") +
                                    quoted(identifier())));
        } else if (acceptWord("RENAME")) {
            expectWord("COLUMN");
            // Kept in a variable because TO must be consumed between the two names.
            const QString from = identifier();
            expectWord("TO");
            st.sql.push_back(finish(QStringLiteral("ALTER TABLE ") + table +
                                    QStringLiteral(" RENAME COLUMN ") + quoted(from) +
                                    QStringLiteral(" TO ") + quoted(identifier())));
        } else {
            // Other table changes, such as MODIFY, are refused by their first word.
            refuse(QStringLiteral("ALTER TABLE ") + peek().text);
        }
        endOfStatement();
        return st;
    }
    // Accepted and ignored so that Oracle scripts can run unchanged; the text after the first word
    // is not read.
    if (acceptWord("COMMENT") || acceptWord("GRANT") || acceptWord("REVOKE")) {
        // No dictionary comments nor privileges in the embedded database.
        st.kind = StatementKind::Nothing;
        return st;
    }
    if (word("SET") && word("ROLE", 1)) {
        // Errors here never quote the text: it holds a password.
        st.kind = StatementKind::SetRole;
        // The same error serves each fault in this branch, so the message does not tell which part
        // was wrong.
        const auto invalid = [] {
            return platform::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role"),
                                           1979);
        };
        next();
        next();
        if (!isIdentifier())
            throw invalid();
        st.role = next().text.toUpper();
        if (!acceptWord("IDENTIFIED") || !acceptWord("BY") || atEnd())
            throw invalid();
        // The token list ends with End, so the last real token is at size - 2. Trailing semicolons
        // and slashes are stepped over, but never past the first password token.
        int last = int(m_tokens.size()) - 2; // before End
        while (last > m_pos && (m_tokens[last].isOp(";") || m_tokens[last].isOp("/")))
            --last;
        const Token& first = peek();
        // A single quoted password is taken without its quotes. Otherwise the source text is cut
        // out from the first token to the last, because the lexer upper-cases words and may split
        // on symbols: aBc; gives aBc, not ABC.
        if (first.kind == TokenKind::QuotedIdentifier && last == m_pos)
            st.password = first.text;
        else
            st.password = m_sql.mid(first.begin, m_tokens[last].end - first.begin);
        // A space in the cut-out text means that more words followed the password.
        if (st.password.contains(QLatin1Char(' ')))
            throw invalid();
        return st;
    }
    if (word("BEGIN") || word("DECLARE")) {
        st.kind = StatementKind::Block;
        st.block = block();
        endOfStatement();
        return st;
    }
    // TO is looked for only after ROLLBACK, so "COMMIT TO X" fails at the end check. Savepoint
    // names are upper-cased here and in SAVEPOINT, so that both spellings meet.
    if (word("COMMIT") || word("ROLLBACK")) {
        st.kind = next().text == QLatin1String("COMMIT") ? StatementKind::Commit : StatementKind::Rollback;
        acceptWord("WORK");
        if (st.kind == StatementKind::Rollback && acceptWord("TO")) {
            acceptWord("SAVEPOINT");
            st.kind = StatementKind::RollbackToSavepoint;
            st.object = identifier().toUpper();
        }
        endOfStatement();
        return st;
    }
    if (acceptWord("SAVEPOINT")) {
        st.kind = StatementKind::Savepoint;
        st.object = identifier().toUpper();
        endOfStatement();
        return st;
    }
    if (acceptWord("LOCK")) {
        // SQLite has no table locks: an empty write on each table takes the database's write
        // lock, which the transaction then keeps until it commits or rolls back.
        // The engine keeps the lock until the transaction ends, starting one when none is open.
        expectWord("TABLE");
        // Each table in the list gets its own statement, and WHERE 0 matches no row, so no data
        // changes.
        st.lock = true;
        do
            st.sql.push_back(finish(QStringLiteral("DELETE FROM ") + emitTableName(dottedName()) +
                                    QStringLiteral(" WHERE 0")));
        while (acceptOp(","));
        expectWord("IN");
        // The lock mode, such as ROW SHARE or EXCLUSIVE, is skipped: all modes are treated alike.
        // Stopping at a semicolon or the end lets a missing MODE be reported.
        while (!atEnd() && !word("MODE") && !peek().isOp(";"))
            next();
        expectWord("MODE");
        st.nowait = acceptWord("NOWAIT");
        endOfStatement();
        return st;
    }
    // Refused by name, so that the message says what is not supported instead of calling the
    // statement invalid.
    if (word("CALL") || word("EXEC") || word("EXECUTE"))
        refuse(peek().text);
    if (word("SET") && word("TRANSACTION", 1))
        refuse(QStringLiteral("SET TRANSACTION"));
    // Relies on syntax to throw, as no Statement is returned after it.
    syntax(QStringLiteral("ORA-00900: invalid SQL statement"));
}

} // namespace translator

// Compares exactly, so the caller must pass the name in upper case.
bool isSchemaName(const QString& upperName)
{
    for (const char* s : kSchemas) {
        if (upperName == QLatin1String(s))
            return true;
    }
    return false;
}

// A new parser for each call, so no position or flag carries over from one statement to the next.
Statement translateStatement(const QString& oracleSql, const TranslationContext& context)
{
    translator::Parser parser(oracleSql, context);
    return parser.statement();
}

// Only builds the message; the caller throws it.
QString unsupported(const QString& construct)
{
    return QStringLiteral("construção não suportada: ") + construct;
}

// Looks for fragments in the declared type, so lengths and variants need no parsing: VARCHAR2(20)
// is Text by CHAR, and DECIMAL(10,2) is Number by DEC. The first matching group wins, so the order
// of the tests is part of the result.
ColumnType typeOfDeclaration(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    // A column declared without a type stays Unknown, as does a type that matches no fragment.
    if (t.isEmpty())
        return ColumnType::Unknown;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIMESTAMP")))
        return ColumnType::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("LONG")))
        return ColumnType::Text;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("RAW")))
        return ColumnType::Blob;
    if (t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) ||
        t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("DEC")))
        return ColumnType::Number;
    return ColumnType::Unknown;
}

} // namespace db::sqlite
