#pragma once
// The controls windows are built from, with the platform's names: each one is constructed
// with its parent and its component name, registers with the window that owns it, and has
// the enter and exit moments the windows rely on.
#include "platform/ui/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

class QButtonGroup;
class QLayout;
class QRadioButton;

namespace ui {

class PopupMenu;

// How a control sits in its parent: docked to a side, filling the rest, or where placed.
enum class Align { alNone, alTop, alBottom, alLeft, alRight, alClient };

// What every control shares, whatever Qt widget it is.
class ControlBase
{
public:
    virtual ~ControlBase();
    static ControlBase* Of(QWidget* widget) { return dynamic_cast<ControlBase*>(widget); }

    QWidget* Widget() const { return m_widget; }
    ComponentKind Kind() const { return m_kind; }
    QString Name() const;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The control's own visibility (true while hidden only because its window is).
    bool Visible() const;
    void SetVisible(bool visible);
    QString Hint() const;
    void SetHint(const QString& hint);
    void SetBounds(int left, int top, int width, int height);
    void SetAlign(Align align);
    Align GetAlign() const { return m_align; }
    void SetPopupMenu(PopupMenu* menu);
    int Tag = 0;

    // A control without tab stop is skipped by Tab and Enter but can still be clicked into.
    bool TabStop() const { return m_widget->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop) { m_widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
    bool CanFocus() const;
    // Focuses the control through its window, running the exit of the control left.
    void SetFocus();
    bool Focused() const;

    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // The control's own key handlers (after the window's preview); 0 consumes the key.
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void()> OnDblClick;

    // The enter and exit moments. DoExit first writes a data-aware control's value to its
    // field (which may refuse it by raising), then runs OnExit.
    void DoEnter();
    void DoExit();

protected:
    ControlBase(QWidget* widget, const QString& name, ComponentKind kind);
    // A data-aware control writes its pending value here; the others have nothing to write.
    virtual void CommitValue() {}
    // Qt's focus and key events, forwarded by the widget classes.
    void HandleFocusIn(QFocusEvent* e);
    void HandleFocusOut(QFocusEvent* e);
    bool HandleKeyPress(QKeyEvent* e); // true when consumed
    void HandleDoubleClick();

private:
    QWidget* m_widget;
    ComponentKind m_kind;
    Align m_align = Align::alNone;
    bool m_inside = false;
};

// Joins ControlBase to a Qt widget class.
template <class QtWidget> class Control : public QtWidget, public ControlBase
{
public:
    Control(QWidget* parent, const QString& name, ComponentKind kind)
        : QtWidget(parent), ControlBase(this, name, kind)
    {
    }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QtWidget::focusInEvent(e);
        HandleFocusIn(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QtWidget::focusOutEvent(e);
        HandleFocusOut(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!HandleKeyPress(e))
            QtWidget::keyPressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QtWidget::mouseDoubleClickEvent(e);
        HandleDoubleClick();
    }
};

// --- containers -------------------------------------------------------------------------

class Panel : public Control<QFrame>
{
public:
    Panel(QWidget* parent, const QString& name, const QString& caption = {});
    QString Caption() const { return m_caption->text(); }
    void SetCaption(const QString& caption);
    void SetColor(const QColor& color);
    enum class Bevel { bvNone, bvRaised, bvLowered };
    void SetBevelOuter(Bevel bevel);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* m_caption;
};

// A white strip of flat buttons laid left to right.
class ToolBar : public Control<QFrame>
{
public:
    ToolBar(QWidget* parent, const QString& name);
    void AddControl(QWidget* control);
};

// A divider between tool-bar buttons.
class ToolSeparator : public Control<QFrame>
{
public:
    ToolSeparator(QWidget* parent, const QString& name);
};

class BevelLine : public Control<QFrame>
{
public:
    BevelLine(QWidget* parent, const QString& name);
};

class GroupBox : public Control<QGroupBox>
{
public:
    GroupBox(QWidget* parent, const QString& name, const QString& caption = {});
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

class PageControl;

class TabSheet : public Control<QWidget>
{
public:
    TabSheet(PageControl* pageControl, const QString& name, const QString& caption);
    PageControl* GetPageControl() const { return m_pageControl; }
    QString Caption() const;
    void SetCaption(const QString& caption);
    // A hidden tab leaves the tab row; its page cannot be selected.
    bool TabVisible() const;
    void SetTabVisible(bool visible);
    int PageIndex() const;
    // Runs each time the page comes into view (chosen, or shown with its window).
    std::function<void()> OnShow;

protected:
    void showEvent(QShowEvent* e) override;

private:
    PageControl* m_pageControl;
    QString m_caption;
};

class PageControl : public Control<QTabWidget>
{
public:
    PageControl(QWidget* parent, const QString& name);
    TabSheet* ActivePage() const;
    void SetActivePage(TabSheet* page);
    int PageCount() const { return m_pages.size(); }
    TabSheet* Pages(int index) const { return m_pages.value(index); }
    // Asked before the user changes pages (set allow to false to stay), then told after.
    std::function<void(bool& allowChange)> OnChanging;
    std::function<void()> OnChange;

private:
    friend class TabSheet;
    void AddPage(TabSheet* page);
    QVector<TabSheet*> m_pages;
    int m_current = -1;
    bool m_switching = false;
};

// --- buttons ------------------------------------------------------------------------------

class SpeedButton : public Control<QToolButton>
{
public:
    SpeedButton(QWidget* parent, const QString& name, const QString& caption = {}, const QString& hint = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetGlyph(const QIcon& glyph);
    void SetFlat(bool flat) { setAutoRaise(flat); }
    // Runs OnClick as a click does (a handler's error reaches the caller).
    void Click();
    std::function<void()> OnClick;
};

class Button : public Control<QPushButton>
{
public:
    Button(QWidget* parent, const QString& name, const QString& caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // Clicking sets the window's modal result to this (mrNone: nothing).
    int ModalResult = mrNone;
    // Esc clicks a cancel button; Enter a default one.
    void SetCancel(bool cancel);
    void SetDefault(bool isDefault) { setDefault(isDefault); }
    void Click();
    std::function<void()> OnClick;
};

// --- texts and choices --------------------------------------------------------------------

class Label : public Control<QLabel>
{
public:
    Label(QWidget* parent, const QString& name, const QString& caption = {},
          ComponentKind kind = ComponentKind::Label);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetFocusControl(QWidget* control) { setBuddy(control); }
};

class CheckBox : public Control<QCheckBox>
{
public:
    CheckBox(QWidget* parent, const QString& name, const QString& caption = {},
             ComponentKind kind = ComponentKind::CheckBox);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    // Setting it runs OnClick, as a click does.
    void SetChecked(bool checked);
    std::function<void()> OnClick;
};

class RadioGroup : public Control<QGroupBox>
{
public:
    RadioGroup(QWidget* parent, const QString& name, const QString& caption = {},
               ComponentKind kind = ComponentKind::RadioGroup);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    // Setting it runs OnClick, as choosing does.
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    QRadioButton* Buttons(int index) const;
    std::function<void()> OnClick;

protected:
    // The user chose an item (data-aware groups write it to their field).
    virtual void ItemChosen() {}
    void SetItemIndexSilently(int index);

private:
    void Rebuild();
    QStringList m_items;
    QVector<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
    int m_columns = 1;
};

enum class CharCase { ecNormal, ecUpperCase, ecLowerCase };

class Edit : public Control<QLineEdit>
{
public:
    Edit(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::Edit);
    // With an edit mask that does not keep its literals, the text without them.
    QString Text() const;
    void SetText(const QString& text); // runs OnChange
    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }
    CharCase GetCharCase() const { return m_charCase; }
    void SetCharCase(CharCase charCase);
    void SetPasswordChar(QChar c) { setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password); }
    bool Modified() const { return isModified(); }
    void SelectAll() { selectAll(); }
    // The platform's edit mask ("99/99/9999;1;_": mask; literals kept; blank); empty: none.
    void SetEditMask(const QString& mask);
    QString EditMask() const { return m_editMask; }
    std::function<void()> OnChange;

private:
    CharCase m_charCase = CharCase::ecNormal;
    QString m_editMask;
};

// An edit with an input mask (masked edit).
class MaskEdit : public Edit
{
public:
    MaskEdit(QWidget* parent, const QString& name, const QString& editMask = {});
};

// A number edit: shows the value in its display format, types it plain.
class NumericEdit : public Edit
{
public:
    NumericEdit(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::NumericEdit);
    double Value() const;
    void SetValue(double value);
    bool IsEmpty() const { return m_empty; }
    void Clear();
    QString DisplayFormat = QStringLiteral(",0.00");
    int DecimalPlaces = 2;

protected:
    // Reads the typed text; an invalid number raises.
    void ReadTyped();
    void Reformat();
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void CommitValue() override { ReadTyped(); }

    double m_value = 0;
    bool m_empty = false;
};

// A date edit typed and shown as dd/mm/yyyy; an empty one holds a null date.
class DateEdit : public Edit
{
public:
    DateEdit(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::DateEdit);
    QDate Date() const; // raises when the typed text is not a date
    void SetDate(const QDate& date);
    bool IsEmpty() const;

protected:
    void CommitValue() override { (void)Date(); }
};

class Memo : public Control<QPlainTextEdit>
{
public:
    Memo(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::Memo);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void Add(const QString& line) { appendPlainText(line); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    int MaxLength = 0;
    std::function<void()> OnChange;
};

enum class ComboStyle { csDropDown, csDropDownList };

class ComboBox : public Control<QComboBox>
{
public:
    ComboBox(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::ComboBox);
    void SetStyle(ComboStyle style);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    // The user chose or typed (not when the code sets it).
    std::function<void()> OnChange;
    std::function<void()> OnSelect;

protected:
    virtual void UserChanged();

private:
    QPointer<QLineEdit> m_connectedEdit;
};

class Timer : public QObject
{
public:
    Timer(QObject* parent, const QString& name, int interval = 1000);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_timer.interval(); }
    void SetInterval(int ms);
    // Runs OnTimer now, as the timer firing does (tests drive timers this way).
    void Tick();
    std::function<void()> OnTimer;

private:
    void Restart();
    QTimer m_timer;
    bool m_enabled = true;
};

// The layout that places a container's aligned children (created on first use).
QLayout* ContainerLayout(QWidget* container);

// Gives the focus back to a widget once the event that took it away is over (a refused value).
void FocusBack(QWidget* widget);

// Registers a component with the window that owns it (the nearest Form up its parents).
void RegisterComponent(QObject* component, const QString& name, ComponentKind kind);

} // namespace ui
