#pragma once
// Acts inside windows shown modally, headless: a test queues what to do in the next modal
// showing of a window class (fill fields, click buttons, set ModalResult); the modal loop
// then ends without user input. A window shown modally with nothing queued for it, or left
// open by its action, fails the test and is closed with mrCancel.
//
//   ModalDriver modal;
//   modal.On<TF_Item>([](TF_Item& w) { w.DBEdit1->setText("10"); w.B_Grava->Click(); });
//   list.B_NovoClick();
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class ModalDriver
{
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    static ModalDriver* Current();

    // The next modal showing of a window of class T (or derived) runs action.
    template <class T> void On(std::function<void(T&)> action)
    {
        m_actions.push_back({QString::fromLatin1(T::staticMetaObject.className()),
                             [](ui::Form& f) { return dynamic_cast<T*>(&f) != nullptr; },
                             [action](ui::Form& f) { action(*dynamic_cast<T*>(&f)); }});
    }
    // The next modal showing of a window whose class name or objectName is nameOrClass.
    void On(const QString& nameOrClass, std::function<void(ui::Form&)> action);
    // Shortcut: the next showing of nameOrClass just ends with that modal result.
    void Close(const QString& nameOrClass, int modalResult);

    // Class names of the windows shown modally so far, in order.
    const QStringList& Shown() const { return m_shown; }
    int Pending() const { return int(m_actions.size()); }

    // The modal runner (installed while the driver lives).
    void Run(ui::Form& form);
    // Ends a showing the window refuses to end.
    static void ForceEnd(ui::Form& form);

private:
    struct Action
    {
        QString label;
        std::function<bool(ui::Form&)> matches;
        std::function<void(ui::Form&)> run;
    };
    std::deque<Action> m_actions;
    QStringList m_shown;
    ModalDriver* m_outer;
    ui::Form::ModalRunner m_previousRunner;
};
