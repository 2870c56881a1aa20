#pragma once
// Lines of text that tell their owner when they change (the SQL of a query or update object).
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Strings
{
public:
    Strings() = default;
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    int Count() const { return m_lines.size(); }
    const QString& operator[](int i) const { return m_lines.at(i); }
    const QStringList& Lines() const { return m_lines; }

    // The lines joined with line breaks, ending with one ("" when empty).
    QString Text() const;
    void SetText(const QString& text);
    Strings& operator=(const QString& text)
    {
        SetText(text);
        return *this;
    }
    Strings& operator=(const QStringList& lines)
    {
        Assign(lines);
        return *this;
    }

    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Set(int index, const QString& line);
    void Delete(int index);
    void Clear();
    void Assign(const QStringList& lines);
    int IndexOf(const QString& line) const { return m_lines.indexOf(line); }

    // Several edits tell the owner once.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void changed();
    QStringList m_lines;
    int m_updating = 0;
    bool m_pending = false;
};

} // namespace db
