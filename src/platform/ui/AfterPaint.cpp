#include "platform/ui/AfterPaint.h"

#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <utility>

namespace ui {

namespace {

// Qt asks for a repaint with an event of low priority: posted after it with the same priority,
// the step runs once the window has painted.
class StepAfterPaint : public QObject
{
public:
    StepAfterPaint(QObject* context, std::function<void()> step) : QObject(context), m_step(std::move(step))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const std::function<void()> step = std::move(m_step);
        delete this; // as QObject itself does on DeferredDelete; the step may close the context
        Guard(step);
        return true;
    }

private:
    std::function<void()> m_step;
};

} // namespace

void AfterPendingPaints(QObject* context, std::function<void()> step)
{
    new StepAfterPaint(context, std::move(step));
}

} // namespace ui
