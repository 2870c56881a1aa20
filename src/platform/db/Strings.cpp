/*
 * Holds a list of lines and reports edits through OnChange. Each edit ends in changed(), which
 * calls back at once or, between BeginUpdate and EndUpdate, leaves a pending mark.
 */
#include "platform/db/Strings.h"

namespace db {

QString Strings::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

void Strings::SetText(const QString& text)
{
    QString t = text;
    // CRLF goes first; otherwise its CR would become a second line break.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Drops the one empty piece after a final break: "A\n" gives one line, "A\n\n" gives "A" and a
    // blank.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_lines = lines;
    changed();
}

void Strings::Add(const QString& line)
{
    m_lines.append(line);
    changed();
}

void Strings::Insert(int index, const QString& line)
{
    m_lines.insert(index, line);
    changed();
}

void Strings::Set(int index, const QString& line)
{
    m_lines[index] = line;
    changed();
}

void Strings::Delete(int index)
{
    m_lines.removeAt(index);
    changed();
}

void Strings::Clear()
{
    m_lines.clear();
    changed();
}

void Strings::Assign(const QStringList& lines)
{
    m_lines = lines;
    changed();
}

void Strings::EndUpdate()
{
    // Only the outermost EndUpdate notifies, and an unmatched one does nothing.
    if (m_updating > 0 && --m_updating == 0 && m_pending) {
        m_pending = false;
        if (OnChange)
            OnChange();
    }
}

void Strings::changed()
{
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

} // namespace db
