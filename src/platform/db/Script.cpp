#include "platform/db/Script.h"

#include <QRegularExpression>

namespace db {

namespace {
bool isBlockStart(const QString& statement)
{
    static const QRegularExpression block(
        QStringLiteral("^\\s*(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return block.match(statement).hasMatch();
}

// Text of a line with any trailing "--" comment removed, for finding the terminator.
QString codeOf(const QString& line)
{
    bool inString = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\''))
            inString = !inString;
        else if (!inString && c == QLatin1Char('-') && i + 1 < line.size() && line[i + 1] == QLatin1Char('-'))
            return line.left(i);
    }
    return line;
}
} // namespace

QStringList SplitScript(const QString& script)
{
    QStringList statements;
    QString current;
    auto flush = [&](QString text) {
        if (!text.trimmed().isEmpty())
            statements.append(text.trimmed());
        current.clear();
    };
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed() == QLatin1String("/")) {
            flush(current);
            continue;
        }
        if (current.trimmed().isEmpty() && line.trimmed().isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (isBlockStart(current))
            continue;
        const QString code = codeOf(line).trimmed();
        if (code.endsWith(QLatin1Char(';'))) {
            QString text = current.trimmed();
            // Drop the terminator, and any comment after it.
            const int cut = text.lastIndexOf(QLatin1Char(';'));
            flush(text.left(cut));
        }
    }
    flush(current);
    return statements;
}

} // namespace db
