/*
 * Runs the life of a window on top of QWidget: creation, showing, closing, key preview, focus and
 * a component list searchable by name. Show and ShowModal share StartShowing; a modal showing then
 * hands control to a replaceable runner, whose default keeps calling ModalLoopStep until that
 * reports the end. A result set during a modal showing is only a request to close, which
 * CloseQuery or OnClose can still refuse. FormDestroy has to run while the object is still
 * complete, so Free and the deferred delete call it before destruction begins. The windows share
 * one list of ownerless windows, one modal runner and one key filter installed on the application.
 */
#include "platform/ui/Form.h"

#include "platform/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>

namespace ui {

namespace {

// Holds only windows created without an owner. The pointers are weak, so an entry whose window has
// gone reads as null instead of dangling.
QVector<QPointer<Form>>& ApplicationForms()
{
    static QVector<QPointer<Form>> forms;
    return forms;
}

// Returned by reference so that SetModalRunner can replace the runner in place.
Form::ModalRunner& Runner()
{
    static Form::ModalRunner runner = &Form::RunEventLoop;
    return runner;
}

// The character a key press gives to FormKeyPress (Enter is 13, Esc 27, as the windows test).
QChar KeyChar(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Tab:
        return QChar(9);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    // Only a single printable character counts. An arrow key has no text and Ctrl+A gives a
    // control character, so both yield a null QChar and PreviewKey skips FormKeyPress for them.
    const QString text = e->text();
    return text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

// Shows every key press to the window of the focused control before the control sees it.
class KeyPreviewFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A later event object may reuse the same address, so the remembered pointer is dropped on
        // key release; otherwise a new press could pass for one already previewed.
        if (event->type() == QEvent::KeyRelease)
            m_previewed = nullptr;
        // While m_resending is set, the substitute key sent by PreviewKey goes straight to the
        // control; previewing it would run the handlers a second time for one key stroke.
        if (event->type() != QEvent::KeyPress || m_resending || !watched->isWidgetType())
            return false;
        // An unconsumed key travels on to the parents of its control, and the focus may move
        // meanwhile (a grid closing its cell editor): the window sees each key press once.
        if (event == m_previewed)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* form = qobject_cast<Form*>(widget->window());
        if (!form || !form->KeyPreview)
            return false;
        // A key travels up the parents of the control that has it; preview it once.
        QWidget* focus = form->focusWidget();
        // When the window has no focused child, the key is delivered to the window itself, which
        // then stands in for the control.
        if (widget != focus && !(focus == nullptr && widget == form))
            return false;
        // Recorded before the handlers run, because a handler may move the focus and the same
        // event would then match another widget on its way up.
        m_previewed = event;
        return form->PreviewKey(static_cast<QKeyEvent*>(event));
    }
    bool m_resending = false;
    const QEvent* m_previewed = nullptr;
};

KeyPreviewFilter* PreviewFilter()
{
    // Built once, by the first Form constructed. The application object must exist by then, since
    // the filter is both installed on it and owned by it.
    static KeyPreviewFilter* filter = [] {
        auto* f = new KeyPreviewFilter;
        f->setParent(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    return filter;
}

} // namespace

QString KindClassName(ComponentKind kind)
{
    // There is no default label, so a compiler can warn about a kind left out; the return after
    // the switch covers values outside the enum. The mapping is not reversible in general:
    // ToolSeparator, for one, answers with the tool button's name.
    switch (kind) {
    case ComponentKind::Other:
        return QStringLiteral("TComponent");
    case ComponentKind::Panel:
        return QStringLiteral("TPanel");
    case ComponentKind::ToolBar:
        return QStringLiteral("TToolBar");
    case ComponentKind::ToolSeparator:
        return QStringLiteral("TToolButton");
    case ComponentKind::Bevel:
        return QStringLiteral("TBevel");
    case ComponentKind::SpeedButton:
        return QStringLiteral("TSpeedButton");
    case ComponentKind::Button:
        return QStringLiteral("TButton");
    case ComponentKind::MenuItem:
        return QStringLiteral("TMenuItem");
    case ComponentKind::PopupMenu:
        return QStringLiteral("TPopupMenu");
    case ComponentKind::MainMenu:
        return QStringLiteral("TMainMenu");
    case ComponentKind::Label:
        return QStringLiteral("TLabel");
    case ComponentKind::GroupBox:
        return QStringLiteral("TGroupBox");
    case ComponentKind::RadioGroup:
        return QStringLiteral("TRadioGroup");
    case ComponentKind::CheckBox:
        return QStringLiteral("TCheckBox");
    case ComponentKind::Edit:
        return QStringLiteral("TEdit");
    case ComponentKind::MaskEdit:
        return QStringLiteral("TMaskEdit");
    case ComponentKind::NumericEdit:
        return QStringLiteral("TRxCalcEdit");
    case ComponentKind::DateEdit:
        return QStringLiteral("TDateEdit");
    case ComponentKind::Memo:
        return QStringLiteral("TMemo");
    case ComponentKind::ComboBox:
        return QStringLiteral("TComboBox");
    case ComponentKind::PageControl:
        return QStringLiteral("TPageControl");
    case ComponentKind::TabSheet:
        return QStringLiteral("TTabSheet");
    case ComponentKind::Timer:
        return QStringLiteral("TTimer");
    case ComponentKind::DataSource:
        return QStringLiteral("TDataSource");
    case ComponentKind::Query:
        return QStringLiteral("TQuery");
    case ComponentKind::DBEdit:
        return QStringLiteral("TDBEdit");
    case ComponentKind::DBMemo:
        return QStringLiteral("TDBMemo");
    case ComponentKind::DBCheckBox:
        return QStringLiteral("TDBCheckBox");
    case ComponentKind::DBComboBox:
        return QStringLiteral("TDBComboBox");
    case ComponentKind::DBLookupComboBox:
        return QStringLiteral("TDBLookupComboBox");
    case ComponentKind::DBDateEdit:
        return QStringLiteral("TDBDateEdit");
    case ComponentKind::DBNumericEdit:
        return QStringLiteral("TRxDBCalcEdit");
    case ComponentKind::DBRadioGroup:
        return QStringLiteral("TDBRadioGroup");
    case ComponentKind::DBText:
        return QStringLiteral("TDBText");
    case ComponentKind::DbGrid:
        return QStringLiteral("TDBGrid");
    case ComponentKind::Gauge:
        return QStringLiteral("TGauge");
    case ComponentKind::StringGrid:
        return QStringLiteral("TStringGrid");
    }
    return QStringLiteral("TComponent");
}

Form::Form(QWidget* owner) : QWidget(owner, Qt::Window)
{
    PreviewFilter();
    // The lambdas call virtual methods when they are invoked, not now, so the overrides of a
    // derived window run although its constructor has not yet started.
    OnShow = [this] { FormShow(); };
    OnActivate = [this] { FormActivate(); };
    OnClose = [this](CloseAction& action) { FormClose(action); };
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFocusPolicy(Qt::NoFocus);
    // An owned window is deleted by its owner, so listing it here as well would make
    // FreeApplicationForms free it separately.
    if (!owner)
        ApplicationForms().append(this);
}

// The derived part of the window is already gone here, so a FormDestroy call would reach only the
// base version. That is why this destructor runs DoDestroy for owned windows, which are still
// whole, and not for itself.
Form::~Form()
{
    // Windows this one owns are released with it, each running its own FormDestroy first.
    for (QObject* child : children())
        if (auto* owned = qobject_cast<Form*>(child))
            owned->DoDestroy();
    // Controls go before the datasets they show: a dataset closing must not reach controls
    // of a window half destroyed.
    QList<QPointer<QWidget>> controls;
    // The controls are copied into weak pointers first, because deleting one control may delete
    // another in the list; that entry then reads as null, and deleting null does nothing.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls.append(w);
    for (const QPointer<QWidget>& w : controls)
        delete w.data();
    // Besides this window, entries that have become null are swept out, so the list does not grow
    // with dead windows.
    ApplicationForms().removeAll(QPointer<Form>(this));
    ApplicationForms().removeAll(QPointer<Form>());
    if (m_loop)
        m_loop->quit();
}

void Form::DoCreate()
{
    if (m_created)
        return;
    // Set before the handler runs, so a nested call, or a later one after a throw, does not run
    // FormCreate again.
    m_created = true;
    FormCreate();
}

void Form::DoDestroy()
{
    // Free, the deferred delete and the owner's destructor can each arrive here; the flag lets
    // FormDestroy run once.
    if (m_destroyed)
        return;
    m_destroyed = true;
    Guard([this] { FormDestroy(); });
}

// The window must have been allocated with new, and the caller must not touch it after this
// returns.
void Form::Free()
{
    DoDestroy();
    delete this;
}

void Form::Release()
{
    deleteLater();
}

bool Form::event(QEvent* e)
{
    // This has to come before the base call: QObject answers a deferred delete by deleting the
    // object, and after that no override could be reached.
    if (e->type() == QEvent::DeferredDelete)
        DoDestroy();
    return QWidget::event(e);
}

void Form::SetBorderStyle(BorderStyle style)
{
    m_border = style;
    // Both hints are cleared first, so going from bsNone to bsDialog does not leave the window
    // frameless. bsSingle and bsDialog end up with the same flags.
    Qt::WindowFlags flags = windowFlags() & ~(Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint);
    if (style == BorderStyle::bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (style != BorderStyle::bsSizeable)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    // Qt hides a visible window when its flags change, so a style set while the window is up needs
    // a new show.
    setWindowFlags(flags);
}

void Form::SetWindowState(WindowState state)
{
    switch (state) {
    case WindowState::wsNormal:
        setWindowState(Qt::WindowNoState);
        break;
    case WindowState::wsMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case WindowState::wsMaximized:
        setWindowState(Qt::WindowMaximized);
        break;
    }
}

// A window asking for its owner's centre but having no parent falls back to the screen. With
// poDesigned the area stays invalid and the window is not moved. For example, an 800x600 window on
// an available area of 1920x1040 at 0,0 moves to 959-399 = 560 and 519-299 = 220.
void Form::Center()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area;
    if (FormPosition == Position::poOwnerFormCenter && parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (FormPosition != Position::poDesigned && screen)
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void Form::StartShowing()
{
    // A fixed border keeps the designed size; a maximised window still fills the screen.
    if (m_border != BorderStyle::bsSizeable && !(windowState() & Qt::WindowMaximized))
        setFixedSize(size());
    Center();
    // OnShow runs once the window is visible (its controls can take the focus), before it
    // is activated.
    m_showHandled = true;
    // show() delivers showEvent before it returns, and the flag keeps that event from running the
    // show handler. DoShow is then called directly, so an exception from it goes up to the caller
    // of Show or ShowModal.
    show();
    m_showHandled = false;
    DoShow();
    BringToFront();
    if (OnActivate)
        OnActivate();
}

void Form::BringToFront()
{
    // The offscreen platform has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
}

void Form::DoShow()
{
    if (OnShow)
        OnShow();
}

void Form::Show()
{
    // A window already visible only comes to the front; its show and activate handlers do not run
    // again.
    if (isVisible()) {
        BringToFront();
        return;
    }
    StartShowing();
}

// Spontaneous events come from the window system, as when a minimised window is restored, and do
// not count as a new showing.
void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown by Qt itself (not through Show/ShowModal): the show handler still runs.
    if (!m_showHandled && !e->spontaneous())
        Guard([this] { DoShow(); });
}

int Form::ShowModal()
{
    if (isVisible() || m_modal)
        throw platform::Exception(QStringLiteral("Cannot make a visible window modal"));
    m_modal = true;
    // Cleared for each showing; a value left from the previous one would make ModalLoopStep report
    // the end at once.
    m_modalEnded = false;
    // Qt applies a modality change only when the window is next shown, so it has to be set before
    // StartShowing.
    setWindowModality(Qt::ApplicationModal);
    try {
        StartShowing();
        // As the platform does, the result starts empty once the window is up.
        m_modalResult = mrNone;
        // Any result that the show or activate handler set has just been wiped, so only one set
        // from here on can end the showing.
        Runner()(*this);
    } catch (...) {
        m_modal = false;
        // Hidden while still modal, so Qt takes it off its list of modal windows.
        hide();
        setWindowModality(Qt::NonModal);
        throw;
    }
    m_modal = false;
    hide();
    setWindowModality(Qt::NonModal);
    // A close action of caFree merely posts the deletion, so the result can still be read here.
    return m_modalResult;
}

Form::ModalRunner Form::SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = Runner();
    // A null runner brings back the default event loop.
    Runner() = runner ? std::move(runner) : ModalRunner(&Form::RunEventLoop);
    return previous;
}

void Form::RunEventLoop(Form& form)
{
    QPointer<Form> guard(&form);
    // Each pass first asks whether the showing is over, and only then waits in a fresh loop.
    // SetModalResult ends the wait, and if the window refuses to close, the step returns false and
    // a new wait begins.
    while (guard && !guard->ModalLoopStep()) {
        QEventLoop loop;
        guard->m_loop = &loop;
        loop.exec();
        // The loop lives on this stack frame, so m_loop must not keep pointing at it after the
        // pass.
        if (guard)
            guard->m_loop = nullptr;
    }
}

// Only records the result and wakes the loop. The close questions are asked later by
// ModalLoopStep, once the handler that set the result has returned. Setting mrNone wakes nothing.
void Form::SetModalResult(int result)
{
    m_modalResult = result;
    if (m_loop && result != mrNone)
        m_loop->quit();
}

bool Form::ModalLoopStep()
{
    if (!m_modal || m_modalEnded)
        return true;
    if (m_modalResult == mrNone)
        return false;
    // Starting from caNone lets a refusal by CloseQuery and one by OnClose take the same path
    // below.
    CloseAction action = CloseAction::caNone;
    if (CloseQuery()) {
        action = CloseAction::caHide;
        if (OnClose)
            OnClose(action);
    }
    if (action == CloseAction::caNone) {
        // The refused result is dropped, otherwise the next step would ask again at once. With
        // mrOk set and CloseQuery answering false, the result returns to 0 and the window waits
        // for a new one.
        m_modalResult = mrNone;
        return false;
    }
    if (action == CloseAction::caFree)
        Release();
    // caHide, caMinimize and caFree all end the showing; ShowModal does the hiding.
    m_modalEnded = true;
    return true;
}

void Form::AbandonModal()
{
    if (!m_modal)
        return;
    // A result already chosen is kept. Setting m_modalEnded makes the next ModalLoopStep return
    // before it reaches CloseQuery.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    m_modalEnded = true;
    if (m_loop)
        m_loop->quit();
}

bool Form::CloseQuery()
{
    bool canClose = true;
    FormCloseQuery(canClose);
    return canClose;
}

void Form::Close()
{
    // CloseQuery is left to ModalLoopStep here; asking now as well would put the question to the
    // user twice.
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    CloseAction action = CloseAction::caHide;
    if (OnClose)
        OnClose(action);
    switch (action) {
    case CloseAction::caNone:
        break;
    case CloseAction::caHide:
        hide();
        break;
    case CloseAction::caMinimize:
        setWindowState(Qt::WindowMinimized);
        break;
    case CloseAction::caFree:
        // Hidden at once, because the deletion waits for the event loop.
        hide();
        Release();
        break;
    }
}

// During a modal showing this can be refused like any other close request; a modeless window is
// hidden without being asked.
void Form::Hide()
{
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    hide();
}

void Form::closeEvent(QCloseEvent* e)
{
    // The window manager's close goes through the window's own close protocol.
    e->ignore();
    // An ignored close event leaves the window up, so whether it goes is decided by Close alone.
    Guard([this] { Close(); });
}

void Form::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
}

void Form::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_popup) {
        m_popup->Popup(e->globalPos());
        e->accept();
        return;
    }
    QWidget::contextMenuEvent(e);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // Without key preview the handlers see only keys sent to the window itself, not keys
    // a control left unused on their way up.
    QWidget* focus = focusWidget();
    if (!KeyPreview && (!focus || focus == this) && PreviewKey(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Form::SetPopupMenu(PopupMenu* menu)
{
    // Attaching the same menu twice would list this window twice in the menu, hence the early
    // return.
    if (m_popup == menu)
        return;
    if (m_popup)
        m_popup->DetachFrom(this);
    m_popup = menu;
    if (menu)
        menu->AttachTo(this);
}

QWidget* Form::ActiveControl() const
{
    return focusWidget();
}

void Form::SetActiveControl(QWidget* control)
{
    QWidget* current = focusWidget();
    if (current == control)
        return;
    // Children of a window not yet shown report themselves invisible, so visibility is tested only
    // once the window is up. The check precedes the exit, so a bad target does not trigger the
    // leaving control's exit.
    if (control && (!control->isEnabled() || (isVisible() && !control->isVisible())))
        throw platform::Exception(
            QStringLiteral("Não é possível focar uma janela desabilitada ou invisível."));
    // The control being left writes its value and runs its exit check first; a failure
    // leaves the focus where it is and reaches the caller.
    if (auto* leaving = ControlBase::Of(current); leaving && current != m_leaving) {
        // An exit handler may call SetActiveControl itself; m_leaving then keeps the same exit
        // from starting again. The earlier value is restored, not null, because such calls can
        // nest.
        QWidget* const before = m_leaving;
        m_leaving = current;
        try {
            leaving->DoExit();
        } catch (...) {
            m_leaving = before;
            throw;
        }
        m_leaving = before;
        // The exit sent the focus elsewhere: that is where it stays.
        if (focusWidget() != current && focusWidget() != nullptr)
            return;
    }
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* entering = ControlBase::Of(control))
            entering->DoEnter();
    } else if (current) {
        current->clearFocus();
        // A window that is not active keeps its focus child; forget it.
        if (focusWidget() == current)
            setFocus(Qt::OtherFocusReason);
    }
}

void Form::SelectNext(bool forward)
{
    QWidget* current = focusWidget();
    QWidget* next = current ? current : this;
    // Walk the focus chain to the next control that takes the keyboard focus.
    for (int guard = 0; guard < 10000; ++guard) {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        // The focus chain is circular, so meeting the starting control again means there is no
        // other candidate.
        if (!next || next == current)
            return;
        // isVisibleTo also works while the window itself is still hidden. A widget with a focus
        // proxy is passed over because its proxy would receive the focus instead.
        if (next->window() == this && next != this && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(this) && !next->focusProxy())
            break;
    }
    if (next && next != current)
        SetActiveControl(next);
}

QVector<Component> Form::Components() const
{
    QVector<Component> alive;
    for (const Component& c : m_components)
        if (c.object)
            alive.append(c);
    return alive;
}

QObject* Form::FindComponent(const QString& name) const
{
    // Case does not matter and the first match in creation order wins, so "btnok" finds "BtnOk".
    for (const Component& c : m_components)
        if (c.object && c.object->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c.object;
    return nullptr;
}

void Form::AddComponent(QObject* component, ComponentKind kind)
{
    m_components.append({component, kind});
}

Form* Form::OwnerOf(const QObject* component)
{
    // The search starts at the parent, so a Form passed in yields the window that owns it, not
    // itself.
    for (QObject* o = component ? component->parent() : nullptr; o; o = o->parent())
        if (auto* form = qobject_cast<Form*>(o))
            return form;
    return nullptr;
}

bool Form::PreviewKey(QKeyEvent* e)
{
    bool consumed = false;
    Guard([&] {
        // The handler works on a copy; the event itself keeps its key code, and only a zero is
        // acted on.
        int key = e->key();
        FormKeyDown(key, e->modifiers());
        if (key == 0) {
            consumed = true;
            return;
        }
        const QChar original = KeyChar(e);
        if (original.isNull())
            return;
        QChar ch = original;
        FormKeyPress(ch);
        if (ch.isNull()) {
            // A null character swallows the key, so the control gets nothing.
            consumed = true;
        } else if (ch != original && ch.isPrint()) {
            // The window changed the character (upper case ...): the control gets the new one.
            QKeyEvent changed(QEvent::KeyPress, e->key(), e->modifiers(), QString(ch));
            auto* filter = PreviewFilter();
            // sendEvent returns after delivery, so the flag covers just this one event. If 'a'
            // became 'A', the control receives a press with the text "A" and the original press is
            // reported as consumed.
            filter->m_resending = true;
            QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, &changed);
            filter->m_resending = false;
            consumed = true;
        }
    });
    return consumed;
}

void FreeApplicationForms()
{
    // Works on a copy because each destructor removes entries from the shared list. The null test
    // covers a window that went away while an earlier one was being freed.
    const QVector<QPointer<Form>> forms = ApplicationForms();
    for (const QPointer<Form>& form : forms)
        if (form)
            form->Free();
    ApplicationForms().clear();
}

} // namespace ui
