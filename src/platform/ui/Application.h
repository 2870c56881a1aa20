#pragma once
// What the application object gives the windows: the handler of errors raised inside window
// events, letting pending window messages run, and the screen cursor.
#include <QString>
#include <exception>
#include <functional>

namespace ui {

// Errors that escape a handler run by the user interface (a click, a key, leaving a field)
// end here. platform::Abort is silent; anything else goes to the installed handler, by
// default an error message box.
using ExceptionHandler = std::function<void(std::exception_ptr)>;
ExceptionHandler SetExceptionHandler(ExceptionHandler handler); // returns the previous one
void HandleException(std::exception_ptr error);
QString ExceptionMessage(std::exception_ptr error);

// Runs a handler on behalf of the user interface: errors go to HandleException.
template <class F> void Guard(F&& handler)
{
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// Lets pending window messages run (long operations keep the window responsive).
void ProcessMessages();

enum class Cursor { crDefault, crHourGlass, crSQLWait };

// The screen cursor; SetCursor(crDefault) restores the normal one.
void SetCursor(Cursor cursor);
Cursor CurrentCursor();

// Shows the wait cursor for its lifetime, restoring the earlier cursor also on error.
class WaitCursor
{
public:
    explicit WaitCursor(Cursor cursor = Cursor::crSQLWait);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Cursor m_previous;
};

// The application object as the windows call it: Application::MessageBox(...),
// Application::ProcessMessages().
struct Application
{
    static int MessageBox(const QString& text, const QString& caption, int flags);
    static void ProcessMessages() { ui::ProcessMessages(); }
    static void HandleException(std::exception_ptr error) { ui::HandleException(error); }
};

} // namespace ui
