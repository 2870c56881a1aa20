/*
 * Gives Qt widgets the events, docking and text masks that the forms rely on. ControlBase
 * registers each widget with its Form and turns Qt focus and key events into OnEnter, OnExit,
 * OnKeyDown and OnKeyPress; the classes after it add their own events from Qt signals. Errors from
 * handlers started by the user end in HandleException(), while Click(), SetChecked() and
 * SetItemIndex() called from code let them reach the caller. Leaving a control first commits its
 * value, and a refused value brings the focus back. AlignLayout places the docked children of a
 * container.
 */
#include "platform/ui/Controls.h"

#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>

namespace ui {

namespace {

// Places children the way the platform docks them: top, bottom, left and right strips in
// creation order, then one child filling what is left; unaligned children stay where put.
class AlignLayout : public QLayout
{
public:
    explicit AlignLayout(QWidget* parent) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~AlignLayout() override
    {
        // The layout owns its items, not the widgets they stand for; those belong to their parent.
        while (!m_items.isEmpty())
            delete m_items.takeFirst();
    }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return m_items.size(); }
    // value() gives null past the end, which is how Qt's own walks over a layout know where to
    // stop.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    // Reporting the parent's present size, with a minimum of zero, keeps the docked children from
    // forcing a size on the window.
    QSize sizeHint() const override { return parentWidget() ? parentWidget()->size() : QSize(); }
    QSize minimumSize() const override { return QSize(0, 0); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    // Each pass docks the children of one alignment and cuts their strip from `rest`. In a 400 by
    // 300 area, a top bar 42 high takes the full width, a left panel 100 wide then gets the 258
    // rows below it, and the client child fills the remaining 300 by 258.
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        QRect rest = r;
        for (Align pass : {Align::alTop, Align::alBottom, Align::alLeft, Align::alRight, Align::alClient}) {
            for (QLayoutItem* item : m_items) {
                QWidget* w = item->widget();
                // Asked relative to the parent, so the placing also works before the window is
                // shown. A hidden child takes no room.
                if (!w || !w->isVisibleTo(parentWidget()))
                    continue;
                auto* control = ControlBase::Of(w);
                // A plain Qt widget carries no alignment of its own and fills the rest like a
                // client.
                const Align align = control ? control->GetAlign() : Align::alClient;
                if (align != pass)
                    continue;
                switch (align) {
                case Align::alTop:
                    w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                    rest.setTop(rest.top() + w->height());
                    break;
                case Align::alBottom:
                    // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 299
                    // and a height of 41 the strip starts at 259, and `rest` then ends at 258.
                    w->setGeometry(rest.left(), rest.bottom() - w->height() + 1, rest.width(), w->height());
                    rest.setBottom(rest.bottom() - w->height());
                    break;
                case Align::alLeft:
                    w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                    rest.setLeft(rest.left() + w->width());
                    break;
                case Align::alRight:
                    w->setGeometry(rest.right() - w->width() + 1, rest.top(), w->width(), rest.height());
                    rest.setRight(rest.right() - w->width());
                    break;
                default:
                    w->setGeometry(rest);
                    break;
                }
            }
        }
    }

private:
    QList<QLayoutItem*> m_items;
};

// "99/99/9999;1;_" (the platform's mask: 0 required digit, 9 optional digit, L/l letter,
// A/a letter or digit, C/c any character; then whether literals are kept in the text, and
// the blank character) as a Qt input mask, with which display positions are literals.
struct ConvertedMask
{
    QString qtMask;
    // One flag for each display position, true for a literal. Characters of the mask that take up
    // no position, such as ">" and "<", have no entry.
    QVector<bool> literal;
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

// Reads the three fields and translates the first one character by character. "99/99/9999;1;_"
// becomes "00/00/0000;_", with literals at positions 2 and 5.
ConvertedMask ConvertMask(const QString& editMask)
{
    ConvertedMask m;
    // Returning before the blank character is appended leaves qtMask empty, which makes Qt switch
    // masking off.
    if (editMask.isEmpty())
        return m;
    const QStringList parts = editMask.split(QLatin1Char(';'));
    const QString mask = parts.value(0);
    m.saveLiterals = parts.value(1, QStringLiteral("1")).trimmed() != QLatin1String("0");
    const QString blank = parts.value(2, QStringLiteral("_"));
    // A missing third field means "_", while one that is present but empty means a space.
    m.blank = blank.isEmpty() ? QLatin1Char(' ') : blank[0];
    auto slot = [&m](const char* qt) {
        m.qtMask += QLatin1String(qt);
        m.literal.append(false);
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '0':
            // The two digit codes trade places: in a Qt mask "9" is the required digit and "0" the
            // optional one.
            slot("9");
            break;
        case '9':
            slot("0");
            break;
        case '#':
            slot("#");
            break;
        case 'L':
            slot("A");
            break;
        case 'l':
            slot("a");
            break;
        case 'A':
            slot("N");
            break;
        case 'a':
            slot("n");
            break;
        case 'C':
            slot("X");
            break;
        case 'c':
            slot("x");
            break;
        case '>':
        case '<':
            m.qtMask += c;
            break;
        case '!':
            break;
        case '\\':
            // The character after a backslash becomes a literal whatever it is, and ++i steps over
            // it so that it is not read again as a code. A backslash at the end of the mask is
            // dropped.
            if (i + 1 < mask.size()) {
                m.qtMask += QLatin1Char('\\') + mask[++i];
                m.literal.append(true);
            }
            break;
        default:
            // Letters and signs that mean something to Qt need a backslash to stay literal: an "H"
            // would otherwise accept a hexadecimal digit.
            if (QStringLiteral("90AaNnXxDdHhBb#><!;[]{}").contains(c))
                m.qtMask += QLatin1Char('\\');
            m.qtMask += c;
            m.literal.append(true);
            break;
        }
    }
    m.qtMask += QLatin1Char(';') + QString(m.blank);
    return m;
}

} // namespace

void RegisterComponent(QObject* component, const QString& name, ComponentKind kind)
{
    // The name is set first, so the form receives the component already named. Without an owning
    // form the component is only named.
    component->setObjectName(name);
    if (Form* form = Form::OwnerOf(component))
        form->AddComponent(component, kind);
}

QLayout* ContainerLayout(QWidget* container)
{
    // A container that already has a layout keeps it, so the result need not be an AlignLayout;
    // SetAlign() checks for that.
    if (QLayout* existing = container->layout())
        return existing;
    return new AlignLayout(container);
}

// --- ControlBase --------------------------------------------------------------------------

ControlBase::ControlBase(QWidget* widget, const QString& name, ComponentKind kind)
    : m_widget(widget), m_kind(kind)
{
    RegisterComponent(widget, name, kind);
    QWidget* parent = widget->parentWidget();
    if (parent && parent->isVisible()) {
        // A control added to a window already on screen shows with it, as the others did.
        QPointer<QWidget> guard(widget);
        // Queued because the widget is still under construction here. By the time the call runs
        // the widget may be gone, which the QPointer detects, or may have been shown or hidden
        // explicitly, and that choice is respected.
        QMetaObject::invokeMethod(
            widget,
            [guard] {
                if (guard && !guard->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    guard->show();
            },
            Qt::QueuedConnection);
    }
}

ControlBase::~ControlBase() = default;

QString ControlBase::Name() const
{
    return m_widget->objectName();
}

bool ControlBase::Enabled() const
{
    // Reads the control's own flag: it still counts as enabled inside a disabled parent, where
    // QWidget::isEnabled() would say no.
    return !m_widget->testAttribute(Qt::WA_ForceDisabled);
}

void ControlBase::SetEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

bool ControlBase::Visible() const
{
    QWidget* parent = m_widget->parentWidget();
    // Likewise the control's own setting, so a visible control on a form not yet shown, or on a
    // hidden page, still reports true.
    return parent ? m_widget->isVisibleTo(parent) : m_widget->isVisible();
}

void ControlBase::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
}

QString ControlBase::Hint() const
{
    return m_widget->toolTip();
}

void ControlBase::SetHint(const QString& hint)
{
    m_widget->setToolTip(hint);
    m_widget->setStatusTip(hint);
}

void ControlBase::SetBounds(int left, int top, int width, int height)
{
    m_widget->setGeometry(left, top, width, height);
    // The layout must work out the docking again, since a strip's new height or width moves its
    // neighbours.
    if (QWidget* parent = m_widget->parentWidget())
        if (QLayout* layout = parent->layout())
            layout->invalidate();
}

void ControlBase::SetAlign(Align align)
{
    m_align = align;
    QWidget* parent = m_widget->parentWidget();
    if (!parent)
        return;
    auto* layout = dynamic_cast<AlignLayout*>(ContainerLayout(parent));
    // Under a parent with another kind of layout, such as the row of a ToolBar, the alignment is
    // only remembered.
    if (!layout)
        return;
    // A control enters the layout once, at the end of its list, so strips on the same side follow
    // the order in which they were first aligned. With alNone it leaves the layout and keeps its
    // last position.
    if (layout->indexOf(m_widget) < 0 && align != Align::alNone)
        layout->addWidget(m_widget);
    else if (align == Align::alNone)
        layout->removeWidget(m_widget);
    layout->invalidate();
}

void ControlBase::SetPopupMenu(PopupMenu* menu)
{
    m_widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the menu as context object, Qt drops the connection when the menu is destroyed. The
    // position arrives relative to the widget and Popup() gets it in screen coordinates.
    QObject::connect(m_widget, &QWidget::customContextMenuRequested, menu,
                     [w = m_widget, menu](const QPoint& pos) { menu->Popup(w->mapToGlobal(pos)); });
    menu->AttachTo(m_widget);
}

bool ControlBase::CanFocus() const
{
    return m_widget->isVisible() && m_widget->isEnabled() && m_widget->focusPolicy() != Qt::NoFocus;
}

// Raises an exception for a hidden or disabled control instead of ignoring the call. Inside a Form
// the change goes through SetActiveControl().
void ControlBase::SetFocus()
{
    if (!m_widget->isVisible() || !m_widget->isEnabled())
        throw platform::Exception(
            QStringLiteral("Não é possível focar uma janela desabilitada ou invisível."));
    if (Form* form = qobject_cast<Form*>(m_widget->window()))
        form->SetActiveControl(m_widget);
    else
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool ControlBase::Focused() const
{
    // The second test also counts the control that would get the focus back when its window
    // becomes active again.
    return m_widget->hasFocus() || m_widget->window()->focusWidget() == m_widget;
}

void ControlBase::DoEnter()
{
    m_inside = true;
    if (OnEnter)
        OnEnter();
}

// Commits before OnExit, so the handler sees the new value. When either step throws, m_inside
// stays true: the control has not been left, and the focus coming back raises no second OnEnter.
void ControlBase::DoExit()
{
    CommitValue();
    if (OnExit)
        OnExit();
    m_inside = false;
}

void ControlBase::HandleFocusIn(QFocusEvent*)
{
    // Still inside after a switch to another application, a popup or a refused exit: this is a
    // return, not an entry.
    if (m_inside)
        return;
    Guard([this] { DoEnter(); });
}

// Sets the focus from the event loop, because Qt is still moving it elsewhere while the focus-out
// event runs. The widget may have been deleted or hidden by then, so both are checked.
void FocusBack(QWidget* widget)
{
    QPointer<QWidget> guard(widget);
    QMetaObject::invokeMethod(
        widget,
        [guard] {
            if (guard && guard->isVisible())
                guard->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void ControlBase::HandleFocusOut(QFocusEvent* e)
{
    // Switching to another application or opening a menu is no exit.
    if (!m_inside || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    bool failed = false;
    try {
        DoExit();
    } catch (...) {
        // Any exception counts, platform::Abort included: that one shows no message, yet the focus
        // still comes back.
        failed = true;
        HandleException(std::current_exception());
    }
    if (failed)
        FocusBack(m_widget); // the value was refused: the control keeps the focus, as the user left it
}

// Returns true when a handler has used up the key. OnKeyDown does so by setting the key to 0,
// which also skips OnKeyPress; OnKeyPress does so by clearing the character. After an exception
// the key counts as not consumed.
bool ControlBase::HandleKeyPress(QKeyEvent* e)
{
    bool consumed = false;
    Guard([&] {
        if (OnKeyDown) {
            int key = e->key();
            OnKeyDown(key, e->modifiers());
            if (key == 0) {
                consumed = true;
                return;
            }
        }
        if (OnKeyPress) {
            QChar ch;
            switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                ch = QChar(13);
                break;
            case Qt::Key_Escape:
                ch = QChar(27);
                break;
            default:
                // Only a single printable character reaches OnKeyPress this way; function keys,
                // arrows and Backspace leave `ch` null and skip it.
                if (e->text().size() == 1 && e->text()[0].isPrint())
                    ch = e->text()[0];
            }
            if (!ch.isNull()) {
                OnKeyPress(ch);
                consumed = ch.isNull();
            }
        }
    });
    return consumed;
}

void ControlBase::HandleDoubleClick()
{
    if (OnDblClick)
        Guard(OnDblClick);
}

// --- containers -------------------------------------------------------------------------

Panel::Panel(QWidget* parent, const QString& name, const QString& caption)
    : Control(parent, name, ComponentKind::Panel), m_caption(new QLabel(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    resize(185, 41);
    m_caption->setAlignment(Qt::AlignCenter);
    // The caption lies behind the panel's other children and lets the mouse through, so clicks on
    // the text reach the panel.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->lower();
    SetCaption(caption);
}

void Panel::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    m_caption->setGeometry(rect());
}

void Panel::resizeEvent(QResizeEvent* e)
{
    Control::resizeEvent(e);
    m_caption->setGeometry(rect());
}

void Panel::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // A child widget does not paint its own background by default; without this the palette colour
    // would not show.
    setAutoFillBackground(true);
}

void Panel::SetBevelOuter(Bevel bevel)
{
    switch (bevel) {
    case Bevel::bvNone:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::bvRaised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::bvLowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

ToolBar::ToolBar(QWidget* parent, const QString& name) : Control(parent, name, ComponentKind::ToolBar)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    // The stretch stays last and pushes the controls to the left.
    row->addStretch(1);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    resize(400, 42);
}

void ToolBar::AddControl(QWidget* control)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Inserts ahead of the stretch: with one control present count() is 2, so the next goes to
    // index 1.
    row->insertWidget(row->count() - 1, control);
}

ToolSeparator::ToolSeparator(QWidget* parent, const QString& name)
    : Control(parent, name, ComponentKind::ToolSeparator)
{
    setFrameStyle(QFrame::VLine | QFrame::Sunken);
    setFixedWidth(8);
    if (auto* bar = dynamic_cast<ToolBar*>(parent))
        bar->AddControl(this);
}

BevelLine::BevelLine(QWidget* parent, const QString& name) : Control(parent, name, ComponentKind::Bevel)
{
    setFrameStyle(QFrame::HLine | QFrame::Sunken);
    resize(50, 2);
}

GroupBox::GroupBox(QWidget* parent, const QString& name, const QString& caption)
    : Control(parent, name, ComponentKind::GroupBox)
{
    setTitle(caption);
    resize(185, 105);
}

TabSheet::TabSheet(PageControl* pageControl, const QString& name, const QString& caption)
    : Control(pageControl, name, ComponentKind::TabSheet), m_pageControl(pageControl), m_caption(caption)
{
    pageControl->AddPage(this);
}

QString TabSheet::Caption() const
{
    return m_caption;
}

void TabSheet::SetCaption(const QString& caption)
{
    m_caption = caption;
    const int index = m_pageControl->indexOf(this);
    if (index >= 0)
        m_pageControl->setTabText(index, caption);
}

bool TabSheet::TabVisible() const
{
    const int index = m_pageControl->indexOf(this);
    return index >= 0 && m_pageControl->isTabVisible(index);
}

void TabSheet::SetTabVisible(bool visible)
{
    const int index = m_pageControl->indexOf(this);
    if (index >= 0)
        m_pageControl->setTabVisible(index, visible);
}

int TabSheet::PageIndex() const
{
    // The position among all pages in the order they were added; a hidden tab keeps its number.
    // The cast is needed only because the list holds non-const pointers.
    return m_pageControl->m_pages.indexOf(const_cast<TabSheet*>(this));
}

void TabSheet::showEvent(QShowEvent* e)
{
    Control::showEvent(e);
    if (OnShow)
        Guard(OnShow);
}

PageControl::PageControl(QWidget* parent, const QString& name)
    : Control(parent, name, ComponentKind::PageControl)
{
    resize(289, 193);
    // Qt reports the change after making it, so the old page is put back while OnChanging decides.
    // Going from page 0 to 2 shows 0 again, asks, then moves to 2 and runs OnChange; a refusal
    // stays on 0 without OnChange. m_switching marks the moves made here, so the nested signals
    // only record the index. An error in OnChanging is reported and leaves `allow` as it was.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switching) {
            m_current = index;
            return;
        }
        // The user changed pages: ask OnChanging on the old page first; it may refuse.
        const int previous = m_current;
        bool allow = true;
        if (OnChanging && previous >= 0) {
            m_switching = true;
            setCurrentIndex(previous);
            m_switching = false;
            Guard([&] { OnChanging(allow); });
            if (!allow)
                return;
            m_switching = true;
            setCurrentIndex(index);
            m_switching = false;
        }
        m_current = currentIndex();
        if (OnChange)
            Guard(OnChange);
    });
}

void PageControl::AddPage(TabSheet* page)
{
    // Adding the first page makes Qt select it, which without the flag would run OnChange as if
    // the user had switched.
    m_switching = true;
    addTab(page, page->Caption());
    m_switching = false;
    m_pages.append(page);
    m_current = currentIndex();
}

TabSheet* PageControl::ActivePage() const
{
    return dynamic_cast<TabSheet*>(currentWidget());
}

// A change made from code raises neither OnChanging nor OnChange.
void PageControl::SetActivePage(TabSheet* page)
{
    m_switching = true;
    setCurrentWidget(page);
    m_switching = false;
    m_current = currentIndex();
}

// --- buttons ------------------------------------------------------------------------------

SpeedButton::SpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
    : Control(parent, name, ComponentKind::SpeedButton)
{
    setText(caption);
    SetHint(hint);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // as the platform's speed buttons, clicking leaves the focus
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto* bar = dynamic_cast<ToolBar*>(parent))
        bar->AddControl(this);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            Guard(OnClick);
    });
}

void SpeedButton::SetGlyph(const QIcon& glyph)
{
    setIcon(glyph);
}

void SpeedButton::Click()
{
    if (OnClick)
        OnClick();
}

Button::Button(QWidget* parent, const QString& name, const QString& caption)
    : Control(parent, name, ComponentKind::Button)
{
    setText(caption);
    // Otherwise Enter in a dialog could press this button without its being the chosen default.
    setAutoDefault(false);
    resize(75, 25);
    connect(this, &QPushButton::clicked, this, [this] { Guard([this] { Click(); }); });
}

void Button::SetCancel(bool cancel)
{
    if (cancel)
        setShortcut(QKeySequence(Qt::Key_Escape));
    else
        setShortcut(QKeySequence());
}

void Button::Click()
{
    // Set ahead of OnClick, so the handler runs with the result already on the form and can still
    // replace it.
    if (ModalResult != mrNone)
        if (auto* form = qobject_cast<Form*>(window()))
            form->SetModalResult(ModalResult);
    if (OnClick)
        OnClick();
}

// --- texts and choices --------------------------------------------------------------------

Label::Label(QWidget* parent, const QString& name, const QString& caption, ComponentKind kind)
    : Control(parent, name, kind)
{
    setText(caption);
    adjustSize();
}

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption, ComponentKind kind)
    : Control(parent, name, kind)
{
    setText(caption);
    resize(97, 17);
    // Qt emits clicked() for the user's clicks but not for setChecked(), so SetChecked() calls
    // OnClick itself and neither path runs it twice.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick)
            Guard(OnClick);
    });
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setChecked(checked);
    if (OnClick)
        OnClick();
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption, ComponentKind kind)
    : Control(parent, name, kind), m_group(new QButtonGroup(this))
{
    setTitle(caption);
    setFocusPolicy(Qt::StrongFocus);
    new QGridLayout(this);
    resize(185, 105);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) {
        Guard([this] {
            // ItemChosen() comes first, so OnClick runs after the control has dealt with the
            // choice.
            ItemChosen();
            if (OnClick)
                OnClick();
        });
    });
}

void RadioGroup::SetItems(const QStringList& items)
{
    m_items = items;
    Rebuild();
}

void RadioGroup::SetColumns(int columns)
{
    // At least one column, since Rebuild() divides by this number.
    m_columns = qMax(1, columns);
    Rebuild();
}

// Recreates the buttons and keeps the choice by its index, not its text, without running OnClick.
// An index beyond the new list leaves nothing chosen. The old index is read first, because
// deleting the buttons loses it.
void RadioGroup::Rebuild()
{
    const int current = ItemIndex();
    for (QRadioButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounded up, and filled column by column: five items in two columns need (5 + 1) / 2 = 3
    // rows, so item 3 starts the second column.
    const int rows = (m_items.size() + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        b->setFocusPolicy(Qt::NoFocus);
        // The id equals the item's index, so checkedId() serves as ItemIndex(), with -1 for none.
        m_group->addButton(b, i);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        m_buttons.append(b);
    }
    SetItemIndexSilently(current < m_items.size() ? current : -1);
}

int RadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::SetItemIndexSilently(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // No item chosen: a button group must drop exclusivity to clear its check.
        m_group->setExclusive(false);
        for (QRadioButton* b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    m_buttons[index]->setChecked(true);
}

void RadioGroup::SetItemIndex(int index)
{
    // Setting the index it already has runs no OnClick; any other value does, also one that clears
    // the choice.
    if (index == ItemIndex())
        return;
    SetItemIndexSilently(index);
    if (OnClick)
        OnClick();
}

QRadioButton* RadioGroup::Buttons(int index) const
{
    return m_buttons.value(index);
}

Edit::Edit(QWidget* parent, const QString& name, ComponentKind kind) : Control(parent, name, kind)
{
    resize(121, 21);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_charCase == CharCase::ecNormal)
            return;
        const QString cased = m_charCase == CharCase::ecUpperCase ? text.toUpper() : text.toLower();
        if (cased != text) {
            // setText() moves the cursor to the end and clears the modified flag, so both are put
            // back for the user to type on.
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
            setModified(true);
        }
    });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            Guard(OnChange);
    });
}

void Edit::SetText(const QString& text)
{
    // Text set from code does not pass through textEdited, so the letter case is applied here too.
    setText(m_charCase == CharCase::ecUpperCase   ? text.toUpper()
            : m_charCase == CharCase::ecLowerCase ? text.toLower()
                                                  : text);
}

void Edit::SetCharCase(CharCase charCase)
{
    m_charCase = charCase;
    SetText(text());
}

void Edit::SetEditMask(const QString& mask)
{
    m_editMask = mask;
    setInputMask(ConvertMask(mask).qtMask);
}

// Returns the text as Qt gives it unless the mask says that literals are not kept. Then the
// literal positions are left out: with "99/99;0;_" a display of "1_/2_" gives "1 2", the inner
// blank staying as a space and the last one trimmed.
QString Edit::Text() const
{
    if (m_editMask.isEmpty())
        return text();
    const ConvertedMask mask = ConvertMask(m_editMask);
    if (mask.saveLiterals)
        return text();
    // Without its literals: the characters typed, blanks as spaces ("12345678000195").
    const QString shown = displayText();
    QString typed;
    for (int i = 0; i < shown.size() && i < mask.literal.size(); ++i)
        if (!mask.literal[i])
            typed += shown[i] == mask.blank ? QLatin1Char(' ') : shown[i];
    return typed.trimmed();
}

MaskEdit::MaskEdit(QWidget* parent, const QString& name, const QString& editMask)
    : Edit(parent, name, ComponentKind::MaskEdit)
{
    SetEditMask(editMask);
}

NumericEdit::NumericEdit(QWidget* parent, const QString& name, ComponentKind kind) : Edit(parent, name, kind)
{
    setAlignment(Qt::AlignRight);
    Reformat();
}

double NumericEdit::Value() const
{
    // While an edit is pending this reads the typed text without storing it; text that is no
    // number gives the last stored value.
    if (isModified()) {
        double typed = 0;
        if (db::ParseNumber(text(), typed))
            return typed;
    }
    return m_value;
}

void NumericEdit::SetValue(double value)
{
    m_value = value;
    m_empty = false;
    Reformat();
}

void NumericEdit::Clear()
{
    m_value = 0;
    // Tells "no value" from zero: Value() gives 0 for both, but an empty field shows no text.
    m_empty = true;
    Reformat();
}

// Stores what was typed and shows it formatted. Blank text becomes the empty state; text that is
// no number raises before anything is stored, so the earlier value survives.
void NumericEdit::ReadTyped()
{
    if (!isModified()) {
        Reformat();
        return;
    }
    const QString typed = text().trimmed();
    double value = 0;
    if (typed.isEmpty()) {
        m_value = 0;
        m_empty = true;
    } else if (db::ParseNumber(typed, value)) {
        m_value = value;
        m_empty = false;
    } else {
        throw platform::Exception(QStringLiteral("'%1' não é um valor numérico válido").arg(typed));
    }
    Reformat();
}

void NumericEdit::Reformat()
{
    QString shown;
    // With the focus in an editable field the plain number with a decimal comma is shown, for
    // typing; otherwise DisplayFormat applies.
    if (!m_empty)
        shown = hasFocus() && !isReadOnly() ? db::NumberText(m_value, QLatin1Char(','))
                                            : db::FormatFloat(DisplayFormat, m_value);
    const bool wasModified = isModified();
    // Formatting is no change by the user, so textChanged is held back and OnChange does not run.
    // setText() also clears the modified flag, which is restored only while the field has the
    // focus.
    QSignalBlocker block(this);
    setText(shown);
    setModified(wasModified && hasFocus());
}

void NumericEdit::focusInEvent(QFocusEvent* e)
{
    Edit::focusInEvent(e);
    // Text still marked as modified is left as typed, since reformatting would replace it with the
    // stored value.
    if (!isModified())
        Reformat();
}

void NumericEdit::focusOutEvent(QFocusEvent* e)
{
    Edit::focusOutEvent(e);
    if (!isModified())
        Reformat();
}

DateEdit::DateEdit(QWidget* parent, const QString& name, ComponentKind kind) : Edit(parent, name, kind)
{
    setInputMask(QStringLiteral("00/00/0000;_"));
    resize(100, 21);
}

bool DateEdit::IsEmpty() const
{
    QString digits = text();
    // What the mask itself shows is removed, so a field with only slashes and blanks counts as
    // empty.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return digits.isEmpty();
}

// Gives a null date for an empty field and raises for an incomplete or impossible one, such as
// 31/02.
QDate DateEdit::Date() const
{
    if (IsEmpty())
        return {};
    const QStringList parts = text().split(QLatin1Char('/'));
    bool okD = false, okM = false, okY = false;
    const int d = parts.value(0).trimmed().toInt(&okD);
    const int m = parts.value(1).trimmed().toInt(&okM);
    const QString yearText = parts.value(2).trimmed();
    int y = yearText.toInt(&okY);
    // Years of one or two digits are completed around 50: "49" gives 2049 and "50" gives 1950.
    if (okY && yearText.size() <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate date(y, m, d);
    if (!okD || !okM || !okY || !date.isValid())
        throw platform::Exception(QStringLiteral("'%1' não é uma data válida").arg(displayText()));
    return date;
}

void DateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    setModified(false);
}

Memo::Memo(QWidget* parent, const QString& name, ComponentKind kind) : Control(parent, name, kind)
{
    resize(185, 89);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange)
            Guard(OnChange);
    });
}

QStringList Memo::Lines() const
{
    const QString text = toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void Memo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

ComboBox::ComboBox(QWidget* parent, const QString& name, ComponentKind kind) : Control(parent, name, kind)
{
    resize(145, 21);
    setInsertPolicy(QComboBox::NoInsert);
    // A data-aware lookup is a list from the start: not given an editor its own constructor drops.
    SetStyle(kind == ComponentKind::DBLookupComboBox ? ComboStyle::csDropDownList : ComboStyle::csDropDown);
    // activated() reports only choices made by the user. OnChange stands in when OnSelect is
    // unset; the two do not both run for one choice.
    connect(this, &QComboBox::activated, this, [this](int) {
        Guard([this] {
            UserChanged();
            if (OnSelect)
                OnSelect();
            else if (OnChange)
                OnChange();
        });
    });
}

void ComboBox::SetStyle(ComboStyle style)
{
    setEditable(style == ComboStyle::csDropDown);
    // Making the box editable creates a new line editor, which needs its own connection; the
    // remembered pointer prevents connecting the same one twice.
    if (lineEdit() && lineEdit() != m_connectedEdit) {
        m_connectedEdit = lineEdit();
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            Guard([this] {
                UserChanged();
                if (OnChange)
                    OnChange();
            });
        });
    }
}

QStringList ComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void ComboBox::SetItems(const QStringList& items)
{
    // The shown text outlives the new list: an editable box keeps it even when the list lacks it,
    // a plain list then selects nothing. Blocked signals hide the steps between.
    const QString current = currentText();
    QSignalBlocker block(this);
    clear();
    addItems(items);
    SetText(current);
}

void ComboBox::SetText(const QString& text)
{
    if (isEditable()) {
        setCurrentIndex(findText(text));
        // Must follow setCurrentIndex(), which empties the editor when the text is not in the
        // list.
        setEditText(text);
    } else {
        setCurrentIndex(findText(text));
    }
}

void ComboBox::UserChanged() {}

Timer::Timer(QObject* parent, const QString& name, int interval) : QObject(parent)
{
    RegisterComponent(this, name, ComponentKind::Timer);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Restart();
}

void Timer::SetInterval(int ms)
{
    m_timer.setInterval(ms);
    Restart();
}

void Timer::Tick()
{
    if (OnTimer)
        Guard(OnTimer);
}

void Timer::Restart()
{
    // Changing Enabled or Interval starts the count again, as the platform's timer does.
    m_timer.stop();
    // An interval of 0 means off here; a Qt timer given 0 would fire on every turn of the event
    // loop.
    if (m_enabled && m_timer.interval() > 0)
        m_timer.start();
}

} // namespace ui
