#include "ModalDriver.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

ModalDriver*& Active()
{
    static ModalDriver* driver = nullptr;
    return driver;
}

} // namespace

ModalDriver::ModalDriver() : m_outer(Active())
{
    Active() = this;
    m_previousRunner = ui::Form::SetModalRunner([](ui::Form& form) {
        if (ModalDriver* driver = Current())
            driver->Run(form);
    });
}

ModalDriver::~ModalDriver()
{
    ui::Form::SetModalRunner(m_previousRunner);
    Active() = m_outer;
    for (const Action& a : m_actions)
        ADD_FAILURE() << "Modal window action left unused: " << a.label.toStdString();
}

ModalDriver* ModalDriver::Current()
{
    return Active();
}

void ModalDriver::On(const QString& nameOrClass, std::function<void(ui::Form&)> action)
{
    m_actions.push_back({nameOrClass,
                         [nameOrClass](ui::Form& f) {
                             return nameOrClass == QLatin1String(f.metaObject()->className()) ||
                                    nameOrClass.compare(f.objectName(), Qt::CaseInsensitive) == 0;
                         },
                         std::move(action)});
}

void ModalDriver::Close(const QString& nameOrClass, int modalResult)
{
    On(nameOrClass, [modalResult](ui::Form& f) { f.SetModalResult(modalResult); });
}

void ModalDriver::ForceEnd(ui::Form& form)
{
    ADD_FAILURE() << "Modal window " << form.metaObject()->className() << " refused to close";
    form.AbandonModal();
}

void ModalDriver::Run(ui::Form& form)
{
    const QString className = QString::fromLatin1(form.metaObject()->className());
    m_shown << className;
    auto it =
        std::find_if(m_actions.begin(), m_actions.end(), [&](const Action& a) { return a.matches(form); });
    QPointer<ui::Form> guard(&form);
    if (it == m_actions.end()) {
        ADD_FAILURE() << "Unexpected modal window " << className.toStdString() << " \""
                      << form.objectName().toStdString() << "\" (nothing queued for it)";
        form.SetModalResult(ui::mrCancel);
    } else {
        Action action = std::move(*it);
        m_actions.erase(it);
        action.run(form);
        if (!guard)
            return;
        if (form.ModalResult() == ui::mrNone && !form.ModalLoopStep()) {
            ADD_FAILURE() << "Modal window " << className.toStdString() << " left open by the test's action";
            form.SetModalResult(ui::mrCancel);
        }
    }
    if (guard && !guard->ModalLoopStep())
        ForceEnd(*guard);
}
