/*
 * Keeps the texts of open windows in step with one chosen language. A window's Translator stores
 * captions, hints and strings in three languages and links itself to a LangDispatcher; when the
 * dispatcher's language changes it calls Apply on its linked translators, which find components by
 * name on the form and set their text. Captions and hints are also put on the window as they are
 * added, so a component that does not exist yet waits for the next Apply. Strings are only looked
 * up on request, through GetText.
 */
#include "platform/ui/Translation.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

#include <QAbstractButton>

namespace ui {

namespace {

// Living dispatchers in creation order: the constructor appends and the destructor removes, so
// Main() falls back to the previous one when the newest is destroyed.
QVector<LangDispatcher*>& Dispatchers()
{
    static QVector<LangDispatcher*> all;
    return all;
}

} // namespace

LangDispatcher::LangDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Dispatchers().append(this);
}

LangDispatcher::~LangDispatcher()
{
    Dispatchers().removeAll(this);
}

LangDispatcher* LangDispatcher::Main()
{
    return Dispatchers().isEmpty() ? nullptr : Dispatchers().last();
}

void LangDispatcher::SetActiveLanguage(int language)
{
    // The range test relies on the enum running from 1 to 3 without gaps. Choosing the current
    // language again does no work.
    if (language < lnPortuguese || language > lnEnglish || language == m_active)
        return;
    m_active = language;
    // Walks a copy, because linking or unlinking during Apply would change the member list; the
    // QPointers in the copy turn null for translators destroyed meanwhile.
    const auto translators = m_translators;
    for (const QPointer<Translator>& t : translators)
        if (t)
            t->Apply(language);
}

void LangDispatcher::Link(Translator* translator)
{
    if (!m_translators.contains(translator))
        m_translators.append(translator);
}

void LangDispatcher::Unlink(Translator* translator)
{
    m_translators.removeAll(QPointer<Translator>(translator));
    // Also drops entries whose translator is gone.
    m_translators.removeAll(QPointer<Translator>());
}

Translator::Translator(Form* form, const QString& name, LangDispatcher* dispatcher)
    : QObject(form), m_form(form)
{
    RegisterComponent(this, name, ComponentKind::Other);
    SetDispatcher(dispatcher ? dispatcher : LangDispatcher::Main());
}

Translator::~Translator()
{
    if (m_dispatcher)
        m_dispatcher->Unlink(this);
}

void Translator::SetDispatcher(LangDispatcher* dispatcher)
{
    if (m_dispatcher)
        m_dispatcher->Unlink(this);
    m_dispatcher = dispatcher;
    // Linking applies the dispatcher's language at once; in the constructor the table is still
    // empty, so nothing changes there. With a null dispatcher the window keeps its texts and
    // ActiveLanguage() answers Portuguese.
    if (dispatcher) {
        dispatcher->Link(this);
        Apply(dispatcher->ActiveLanguage());
    }
}

int Translator::ActiveLanguage() const
{
    return m_dispatcher ? m_dispatcher->ActiveLanguage() : int(lnPortuguese);
}

void Translator::AddCaption(const QString& component, const Texts& texts)
{
    m_entries.append({component, false, texts});
    // A window created while another language is active starts in that language.
    ApplyEntry(m_entries.last(), ActiveLanguage());
}

void Translator::AddHint(const QString& component, const Texts& texts)
{
    m_entries.append({component, true, texts});
    ApplyEntry(m_entries.last(), ActiveLanguage());
}

void Translator::AddString(const QString& id, const Texts& texts)
{
    m_strings.insert(id, texts);
}

QString Translator::GetText(const QString& id) const
{
    const auto it = m_strings.constFind(id);
    return it == m_strings.cend() ? QString() : it->In(ActiveLanguage());
}

void Translator::Apply(int language)
{
    for (const Entry& e : m_entries)
        ApplyEntry(e, language);
}

void Translator::ApplyEntry(const Entry& entry, int language)
{
    if (!m_form)
        return;
    const QString& text = entry.texts.In(language);
    // "DBGrid1.NOME" (or "DBGrid1.2") is the title of a grid column.
    const int dot = entry.component.indexOf(QLatin1Char('.'));
    // "DBGrid1.2" splits into grid "DBGrid1" and the numeric key 2, hence Columns(2); the key of
    // "DBGrid1.NOME" is not a number and goes to ColumnByField.
    if (dot > 0) {
        auto* grid = dynamic_cast<DbGrid*>(m_form->FindComponent(entry.component.left(dot)));
        const QString key = entry.component.mid(dot + 1);
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        Column* column = !grid ? nullptr : isIndex ? grid->Columns(index) : grid->ColumnByField(key);
        if (column && !entry.hint)
            column->SetTitle(text);
        // Ends here even when no grid or column matched, so a dotted name is not tried as a
        // component.
        return;
    }
    QObject* target = entry.component.isEmpty() ? m_form.data() : m_form->FindComponent(entry.component);
    if (!target)
        return;
    if (!entry.hint) {
        SetComponentCaption(target, text);
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setToolTip(text);
    } else if (auto* a = qobject_cast<QAction*>(target)) {
        a->setStatusTip(text);
    }
}

void SetComponentCaption(QObject* component, const QString& caption)
{
    // The first matching type wins. ComponentCaption tests the same types in the same order, so a
    // caption is read back from where it was set; keep both lists alike when adding a kind. Other
    // objects are left unchanged.
    if (auto* tab = dynamic_cast<TabSheet*>(component))
        tab->SetCaption(caption);
    else if (auto* panel = dynamic_cast<Panel*>(component))
        panel->SetCaption(caption);
    else if (auto* form = qobject_cast<Form*>(component))
        form->SetCaption(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(component))
        button->setText(caption);
    else if (auto* action = qobject_cast<QAction*>(component))
        action->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(component))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(component))
        group->setTitle(caption);
    else if (auto* menu = qobject_cast<QMenu*>(component))
        menu->setTitle(caption);
}

QString ComponentCaption(const QObject* component)
{
    if (auto* tab = dynamic_cast<const TabSheet*>(component))
        return tab->Caption();
    if (auto* panel = dynamic_cast<const Panel*>(component))
        return panel->Caption();
    if (auto* form = qobject_cast<const Form*>(component))
        return form->Caption();
    if (auto* button = qobject_cast<const QAbstractButton*>(component))
        return button->text();
    if (auto* action = qobject_cast<const QAction*>(component))
        return action->text();
    if (auto* label = qobject_cast<const QLabel*>(component))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(component))
        return group->title();
    if (auto* menu = qobject_cast<const QMenu*>(component))
        return menu->title();
    return {};
}

} // namespace ui
