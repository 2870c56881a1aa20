#pragma once
// The base of every window: caption, modeless and modal showing with a modal result, the
// close protocol (can-close answer and close action), key preview, and the window's
// components by name in creation order.
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

class QEventLoop;
class QMenu;

namespace ui {

class PopupMenu;

// Modal results, with the platform's numbers (a message box answers with the same values).
enum ModalResultValue : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

enum class CloseAction { caNone, caHide, caFree, caMinimize };
enum class BorderStyle { bsSizeable, bsSingle, bsDialog, bsNone };
enum class Position { poDesigned, poScreenCenter, poOwnerFormCenter };
enum class WindowState { wsNormal, wsMinimized, wsMaximized };

// What a component is, as the windows' own code tells them apart (an exact kind: a grid
// class derived from the data grid registers as its own kind only if it says so).
enum class ComponentKind {
    Other,
    Panel,
    ToolBar,
    ToolSeparator,
    Bevel,
    SpeedButton,
    Button,
    MenuItem,
    PopupMenu,
    MainMenu,
    Label,
    GroupBox,
    RadioGroup,
    CheckBox,
    Edit,
    MaskEdit,
    NumericEdit,
    DateEdit,
    Memo,
    ComboBox,
    PageControl,
    TabSheet,
    Timer,
    DataSource,
    Query,
    DBEdit,
    DBMemo,
    DBCheckBox,
    DBComboBox,
    DBLookupComboBox,
    DBDateEdit,
    DBNumericEdit,
    DBRadioGroup,
    DBText,
    DbGrid,
    Gauge,
    StringGrid,
};

// The class name the platform gives each kind ("TSpeedButton", "TMenuItem", "TDBGrid" ...).
QString KindClassName(ComponentKind kind);

struct Component
{
    QPointer<QObject> object;
    ComponentKind kind = ComponentKind::Other;
};

class Form : public QWidget
{
    Q_OBJECT
public:
    // owner: the window that releases this one with itself; null means the application.
    explicit Form(QWidget* owner = nullptr);
    ~Form() override;

    // Runs FormCreate; CreateForm calls it once the instance is in its slot.
    void DoCreate();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    void Show();
    int ShowModal();
    void Hide();
    // Asks the window to close: ends a modal showing with mrCancel, otherwise runs the close
    // protocol now.
    void Close();
    // Frees the window once the current handler has returned.
    void Release();
    // Frees the window now, running FormDestroy first. (A window deleted any other way than
    // Free, Release or with its owner skips FormDestroy.)
    void Free();
    bool IsModal() const { return m_modal; }

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);
    // What the modal loop does after each handler: a set modal result asks the window to close
    // (can-close, FormClose); true once the modal showing has ended.
    bool ModalLoopStep();
    // Ends a modal showing without asking the window (a driver giving up, or shutdown).
    void AbandonModal();

    // Window settings.
    bool KeyPreview = false;
    void SetBorderStyle(BorderStyle style);
    BorderStyle GetBorderStyle() const { return m_border; }
    Position FormPosition = Position::poScreenCenter;
    void SetWindowState(WindowState state);
    void SetClientSize(int width, int height) { resize(width, height); }

    // The focused control of the window. Setting it runs the exit of the control that had the
    // focus (a data-aware control writes its value to its field); null clears the focus. An exit
    // that moves the focus itself runs once, and where it sent the focus stays.
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* control);
    // Moves the focus to the next (or previous) control in tab order.
    void SelectNext(bool forward = true);

    // Components in creation order, each with its kind; deleted ones are skipped.
    QVector<Component> Components() const;
    QObject* FindComponent(const QString& name) const;
    template <class T> T* Find(const QString& name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void AddComponent(QObject* component, ComponentKind kind);
    // The window that owns a component: the nearest Form up its parent chain.
    static Form* OwnerOf(const QObject* component);

    // The window's pop-up menu: right click shows it and its short-cuts work window-wide.
    void SetPopupMenu(PopupMenu* menu);
    PopupMenu* GetPopupMenu() const { return m_popup; }

    // Handlers, overridden by each window; the base versions do nothing.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
    virtual void FormClose(CloseAction& action) { (void)action; }
    virtual void FormDestroy() {}
    // Seen before the focused control when KeyPreview is on; setting key to 0 consumes it.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift) { (void)key, (void)shift; }
    virtual void FormKeyPress(QChar& key) { (void)key; }

    // The window's event handlers as assignable events: each starts out calling the handler
    // method above, so a window can take one away (null) and put it back, as the base
    // windows do with the show handler while a record is shown read-only.
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void(CloseAction&)> OnClose;

    // Runs the show handler (OnShow), as showing does; public so that a window can run its
    // show step again.
    void DoShow();

    // Modal showings are run by this function; the default runs an event loop until the
    // window's modal result ends the showing. Tests replace it to drive windows headless.
    using ModalRunner = std::function<void(Form&)>;
    static ModalRunner SetModalRunner(ModalRunner runner); // returns the previous runner
    static void RunEventLoop(Form& form);

    // Key preview entry point (called by the application-wide key filter).
    bool PreviewKey(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool CloseQuery();
    void DoDestroy();
    void StartShowing();
    void BringToFront();
    void EndModal();
    void Center();

    QVector<Component> m_components;
    PopupMenu* m_popup = nullptr;
    BorderStyle m_border = BorderStyle::bsSizeable;
    int m_modalResult = mrNone;
    bool m_modal = false;
    bool m_modalEnded = false;
    bool m_created = false;
    bool m_showHandled = false;
    bool m_destroyed = false;
    QEventLoop* m_loop = nullptr;
    QWidget* m_leaving = nullptr; // the control whose exit is running
};

// Creates a window into its single global slot: the slot holds the instance before
// FormCreate runs, and is cleared when the window is released.
template <class T, class... Args> T* CreateForm(QPointer<T>& slot, QWidget* owner = nullptr, Args&&... args)
{
    slot = new T(owner, std::forward<Args>(args)...);
    try {
        slot->DoCreate();
    } catch (...) {
        delete slot.data();
        throw;
    }
    return slot;
}

template <class T, class... Args> T* CreateForm(QWidget* owner = nullptr, Args&&... args)
{
    T* form = new T(owner, std::forward<Args>(args)...);
    try {
        form->DoCreate();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

// Frees every window that the application owns (those created without an owner window).
void FreeApplicationForms();

} // namespace ui
