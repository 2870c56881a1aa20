#pragma once
// Pop-up and main menus whose items carry captions with accelerators and short-cuts that
// work wherever the menu is attached (the window, or one control).
#include "platform/ui/Form.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <functional>
#include <memory>

class QMenuBar;

namespace ui {

class MenuItem : public QAction
{
public:
    // parent: a PopupMenu, a MainMenu or another MenuItem. Caption "-" is a separator.
    MenuItem(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortCut = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    QKeySequence ShortCut() const { return shortcut(); }
    void SetShortCut(const QKeySequence& shortCut) { setShortcut(shortCut); }
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint) { setStatusTip(hint); }
    // Runs OnClick when the item is enabled, as choosing it does.
    void Click();
    std::function<void()> OnClick;
    int Tag = 0;

    // Sub-items (a main-menu entry or a cascading item).
    QMenu* SubMenu();
    QList<MenuItem*> Items() const;

private:
    std::unique_ptr<QMenu> m_subMenu;
};

class PopupMenu : public QMenu
{
public:
    PopupMenu(QWidget* parent, const QString& name);
    QList<MenuItem*> Items() const;
    void Popup(const QPoint& globalPos);
    std::function<void()> OnPopup;

    // Short-cuts of the items work inside the widgets the menu is attached to.
    void AttachTo(QWidget* widget);
    void DetachFrom(QWidget* widget);
    void AttachItem(MenuItem* item);

private:
    QList<QPointer<QWidget>> m_attached;
};

class MainMenu : public QObject
{
public:
    MainMenu(Form* form, const QString& name);
    QMenuBar* Bar() const { return m_bar; }
    QList<MenuItem*> Items() const;
    MenuItem* AddItem(const QString& name, const QString& caption);

private:
    QMenuBar* m_bar;
};

// Every item of a menu and its sub-menus, in order.
QList<MenuItem*> AllItems(const QList<MenuItem*>& items);

} // namespace ui
