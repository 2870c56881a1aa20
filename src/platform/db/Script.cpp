#include "platform/db/Script.h"

#include <QRegularExpression>

namespace db {

namespace {
// Whether a statement that starts with this text is a PL/SQL block; looks at its first words only.
bool isBlockStart(QStringView statement)
{
    static const QRegularExpression block(
        QStringLiteral(
            "^\\s*(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return block.match(statement).hasMatch();
}

// Code of a line with any trailing "--" comment removed, for finding the terminator.
QStringView codeOf(QStringView line)
{
    if (!line.contains(QLatin1String("--")))
        return line;
    bool inString = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\''))
            inString = !inString;
        else if (!inString && c == QLatin1Char('-') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-'))
            return line.left(i);
    }
    return line;
}
} // namespace

// Each line is looked at once, so that a long block or a huge literal costs linear time.
QStringList SplitScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool started = false; // current holds more than blanks
    bool block = false;   // current is a PL/SQL block: only "/" ends it
    auto flush = [&](QStringView text) {
        text = text.trimmed();
        if (!text.isEmpty())
            statements.append(text.toString());
        current.clear();
        started = block = false;
    };
    const QStringView all(script);
    qsizetype from = 0;
    while (from <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(from, end - from);
        from = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed == QLatin1String("/")) {
            flush(current);
            continue;
        }
        if (!started && trimmed.isEmpty())
            continue;
        current += line;
        current += QLatin1Char('\n');
        if (!started) {
            started = true;
            // the words that make a block stand on the first lines
            block = isBlockStart(QStringView(current).left(200));
        } else if (!block && current.size() - line.size() < 200) {
            block = isBlockStart(QStringView(current).left(200));
        }
        if (block)
            continue;
        const QStringView code = codeOf(line).trimmed();
        if (code.endsWith(QLatin1Char(';'))) {
            // Drop the terminator, and any comment after it.
            const QStringView text = QStringView(current).trimmed();
            flush(text.left(text.lastIndexOf(QLatin1Char(';'))));
        }
    }
    flush(current);
    return statements;
}

} // namespace db
