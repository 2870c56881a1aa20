/*
 * Builds menus from actions that carry a click handler and can hold a submenu. A new item finds
 * its place from its parent, which may be a menu, another item or a main menu. A pop-up menu also
 * adds its items, nested ones included, to each widget it is attached to, because a short-cut
 * works only where its action has been added.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

#include <QLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace ui {

namespace {

// Items live as children of their menu object; QMenu lists them through actions().
QList<MenuItem*> ItemsOf(const QWidget* menu)
{
    QList<MenuItem*> items;
    for (QAction* a : menu->actions())
        if (auto* item = dynamic_cast<MenuItem*>(a))
            items << item;
    return items;
}

} // namespace

MenuItem::MenuItem(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortCut)
    : QAction(parent)
{
    // A caption of "-" makes a separator, which gets no text.
    if (caption == QLatin1String("-"))
        setSeparator(true);
    else
        setText(caption);
    if (!shortCut.isEmpty())
        setShortcut(shortCut);
    // The short-cut fires while the focus is in a widget holding the action or in one of its
    // children.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (auto* menu = qobject_cast<QMenu*>(parent))
        menu->addAction(this);
    else if (auto* owner = dynamic_cast<MenuItem*>(parent))
        owner->SubMenu()->addAction(this);
    else if (auto* mainMenu = dynamic_cast<MainMenu*>(parent))
        mainMenu->Bar()->addAction(this);
    // An item added to a menu that is already attached works there too.
    for (QObject* o = parent; o; o = o->parent())
        if (auto* popup = dynamic_cast<PopupMenu*>(o)) {
            popup->AttachItem(this);
            break;
        }
    RegisterComponent(this, name, ComponentKind::MenuItem);
    connect(this, &QAction::triggered, this, [this] {
        // OnClick is looked up at each trigger, so it can be assigned or replaced after
        // construction.
        if (OnClick)
            Guard(OnClick);
    });
}

// Calls the handler directly, without emitting triggered; a disabled item does nothing.
void MenuItem::Click()
{
    if (isEnabled() && OnClick)
        OnClick();
}

QMenu* MenuItem::SubMenu()
{
    // Created on first request, so plain items have no submenu. The item owns it, since
    // QAction::setMenu does not take ownership.
    if (!m_subMenu) {
        m_subMenu = std::make_unique<QMenu>();
        setMenu(m_subMenu.get());
    }
    return m_subMenu.get();
}

QList<MenuItem*> MenuItem::Items() const
{
    return m_subMenu ? ItemsOf(m_subMenu.get()) : QList<MenuItem*>();
}

PopupMenu::PopupMenu(QWidget* parent, const QString& name) : QMenu(parent)
{
    RegisterComponent(this, name, ComponentKind::PopupMenu);
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            Guard(OnPopup);
    });
}

QList<MenuItem*> PopupMenu::Items() const
{
    return ItemsOf(this);
}

void PopupMenu::Popup(const QPoint& globalPos)
{
    popup(globalPos);
}

void PopupMenu::AttachTo(QWidget* widget)
{
    // The widget is remembered so that AttachItem can give it items created later.
    m_attached.append(widget);
    for (MenuItem* item : AllItems(Items()))
        widget->addAction(item);
}

void PopupMenu::DetachFrom(QWidget* widget)
{
    m_attached.removeAll(QPointer<QWidget>(widget));
    for (MenuItem* item : AllItems(Items()))
        widget->removeAction(item);
}

void PopupMenu::AttachItem(MenuItem* item)
{
    for (const QPointer<QWidget>& w : m_attached)
        if (w)
            w->addAction(item);
}

MainMenu::MainMenu(Form* form, const QString& name) : QObject(form), m_bar(new QMenuBar(form))
{
    RegisterComponent(this, name, ComponentKind::MainMenu);
    ContainerLayout(form)->setMenuBar(m_bar);
}

QList<MenuItem*> MainMenu::Items() const
{
    return ItemsOf(m_bar);
}

MenuItem* MainMenu::AddItem(const QString& name, const QString& caption)
{
    return new MenuItem(this, name, caption);
}

QList<MenuItem*> AllItems(const QList<MenuItem*>& items)
{
    QList<MenuItem*> all;
    for (MenuItem* item : items) {
        all << item;
        // Each item comes before its descendants: A holding A1 and A2, followed by B, gives A, A1,
        // A2, B.
        all << AllItems(item->Items());
    }
    return all;
}

} // namespace ui
