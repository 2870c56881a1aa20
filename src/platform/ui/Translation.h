#pragma once
// Run-time translation of window texts: one language dispatcher for the module (1 Portuguese,
// 2 Spanish, 3 English) and, per translated window, a table of its texts in the three
// languages that follows the dispatcher, also for windows created after a change.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

namespace ui {

class Form;
class Translator;

enum Language : int { lnPortuguese = 1, lnSpanish = 2, lnEnglish = 3 };

class LangDispatcher : public QObject
{
public:
    explicit LangDispatcher(QObject* parent = nullptr);
    ~LangDispatcher() override;

    // The dispatcher translated windows follow: the most recently created one alive.
    static LangDispatcher* Main();

    QStringList LangNames{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int ActiveLanguage() const { return m_active; }
    // Numbers outside 1..3 are ignored; every linked window switches its texts.
    void SetActiveLanguage(int language);

    void Link(Translator* translator);
    void Unlink(Translator* translator);

private:
    int m_active = lnPortuguese;
    QVector<QPointer<Translator>> m_translators;
};

// Portuguese, Spanish and English forms of one text.
struct Texts
{
    QString pt, es, en;
    const QString& In(int language) const
    {
        return language == lnSpanish ? es : language == lnEnglish ? en : pt;
    }
};

// The translation component of one window.
class Translator : public QObject
{
public:
    // Links to the main dispatcher when none is given.
    explicit Translator(Form* form, const QString& name = QStringLiteral("siLang1"),
                        LangDispatcher* dispatcher = nullptr);
    ~Translator() override;

    void SetDispatcher(LangDispatcher* dispatcher);
    LangDispatcher* Dispatcher() const { return m_dispatcher; }
    int ActiveLanguage() const;

    // The caption (or title, or window caption) of a component; an empty name is the window,
    // "Grid.FIELD" or "Grid.2" a grid column's title.
    void AddCaption(const QString& component, const Texts& texts);
    void AddHint(const QString& component, const Texts& texts);
    // A text the window's code asks for by id ("IDS_0").
    void AddString(const QString& id, const Texts& texts);
    QString GetText(const QString& id) const;

    // Puts the texts of a language on the window.
    void Apply(int language);

private:
    struct Entry
    {
        QString component;
        bool hint = false;
        Texts texts;
    };
    void ApplyEntry(const Entry& entry, int language);
    QPointer<Form> m_form;
    QPointer<LangDispatcher> m_dispatcher;
    QVector<Entry> m_entries;
    QHash<QString, Texts> m_strings;
};

// Sets the visible text of any component kind (button, menu item, label, tab, window ...).
void SetComponentCaption(QObject* component, const QString& caption);
QString ComponentCaption(const QObject* component);

} // namespace ui
