/*
 * Routes errors from user-interface handlers to one replaceable function and keeps track of the
 * wait cursor. Guard() passes what a handler throws to HandleException(), which drops
 * platform::Abort and gives the rest to the function held by Handler(). That function and the
 * current cursor are shared by the whole process, without locking.
 */
#include "platform/ui/Application.h"

#include "platform/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCursor>

namespace ui {

namespace {

void DefaultHandler(std::exception_ptr error)
{
    MessageDlg(ExceptionMessage(error), mtError, {mbOK});
}

ExceptionHandler& Handler()
{
    static ExceptionHandler handler = DefaultHandler;
    return handler;
}

Cursor& ScreenCursor()
{
    static Cursor cursor = Cursor::crDefault;
    return cursor;
}

} // namespace

ExceptionHandler SetExceptionHandler(ExceptionHandler handler)
{
    ExceptionHandler previous = std::move(Handler());
    // An empty function brings back the message box, so Handler() always holds something callable.
    Handler() = handler ? std::move(handler) : ExceptionHandler(DefaultHandler);
    return previous;
}

QString ExceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void HandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::Abort&) {
        return;
    } catch (...) {
    }
    // The handler itself must not let an error escape into the event loop.
    try {
        Handler()(error);
    } catch (...) {
    }
}

int Application::MessageBox(const QString& text, const QString& caption, int flags)
{
    return ui::MessageBox(text, caption, flags);
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

void SetCursor(Cursor cursor)
{
    Cursor& current = ScreenCursor();
    if (current == cursor)
        return;
    // The old override goes before the new one is set, so this code keeps at most one entry on
    // Qt's cursor stack: crHourGlass to crSQLWait leaves one, crDefault leaves none.
    if (current != Cursor::crDefault && qApp)
        QApplication::restoreOverrideCursor();
    current = cursor;
    if (cursor != Cursor::crDefault && qApp)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

Cursor CurrentCursor()
{
    return ScreenCursor();
}

WaitCursor::WaitCursor(Cursor cursor) : m_previous(CurrentCursor())
{
    SetCursor(cursor);
}

WaitCursor::~WaitCursor()
{
    // Nested objects unwind in reverse order, so an inner one returns to the outer one's cursor.
    SetCursor(m_previous);
}

} // namespace ui
