/*
 * Binds input controls to dataset fields in both directions. A link listens to the data source's
 * signals and calls back into its control to show the value again or to work out whether it may be
 * changed. The other way, the first keystroke asks the link to put the dataset into edit, and the
 * text is held as pending until the control commits it. While typing is pending and the dataset is
 * editing, reloads leave the text alone; once editing ends, the typing is dropped and the field
 * shown again. Controls that pick a value ask for edit and write in one step.
 */
#include "platform/ui/DbControls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QMetaMethod>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>

namespace ui {

namespace {

bool IsNumeric(const db::Field* f)
{
    return f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer;
}

// Whether a field holds one of the values of a list ("1;S"), numbers compared as numbers.
bool FieldMatches(const db::Field* f, const QString& value)
{
    // Null matches no list entry, not even an empty one.
    if (f->IsNull())
        return false;
    if (IsNumeric(f)) {
        double number = 0;
        // An entry that does not parse as a number can never match a numeric field; it is skipped
        // rather than compared as text.
        return db::ParseNumber(value, number) && number == f->AsFloat();
    }
    return f->AsString().compare(value, Qt::CaseInsensitive) == 0;
}

// The first key of a change puts the dataset into edit; a refusal undoes the key. True when
// the typing goes on (the edit then holds it as pending).
bool EditaAoDigitar(QLineEdit* edit, FieldDataLink& link, bool& pending, const std::function<void()>& recarrega)
{
    // False here does not mean a refusal: a later key of the same change needs no second Edit and
    // nothing put back.
    if (pending)
        return false;
    // Entering edit makes the dataset signal its controls, which can reload this one, so text and
    // cursor are saved first.
    const QString typed = edit->text();
    const int pos = edit->cursorPosition();
    bool editing = false;
    // Set before Edit, because LoadValue keeps the typed text only when the control is pending and
    // the dataset is editing.
    pending = true;
    // If Edit throws, the assignment does not happen and editing stays false, so an error takes
    // the same path as a refusal.
    Guard([&] { editing = link.Edit(); });
    if (!editing) {
        pending = false;
        recarrega();
        return false;
    }
    // setText moves the cursor to the end and clears the modified flag, so it is called only if
    // the text was really replaced, and the cursor is then put back.
    if (edit->text() != typed) {
        edit->setText(typed);
        edit->setCursorPosition(pos);
    }
    return true;
}

// Compares lookup keys across types. Null or invalid keys match nothing, not even each other, so a
// null field selects no row. An integer 5 equals a double 5.0; as soon as one side is a string the
// texts are compared, so "5" matches 5 but "05" does not.
bool SameKey(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

// --- RecordUpdateHook ---------------------------------------------------------------------

RecordUpdateHook::RecordUpdateHook(QObject* parent, std::function<void()> action)
    : QObject(parent), m_action(std::move(action))
{
}

void RecordUpdateHook::SetDataSource(db::DataSource* source)
{
    // The former source is released first, so a hook follows one source at a time. With a null
    // source or no action it stays unconnected.
    disconnect(m_connection);
    m_connection = {};
    if (!source || !m_action)
        return;
    // The signal is looked up by name at run time, so a source class without it simply gets no
    // connection. Run must stay a declared slot, since it is found by name too.
    const QMetaObject* meta = source->metaObject();
    const int signal = meta->indexOfSignal("UpdateRecord()");
    if (signal >= 0)
        m_connection = connect(source, meta->method(signal), this,
                               metaObject()->method(metaObject()->indexOfSlot("Run()")));
}

void RecordUpdateHook::Run()
{
    // Runs inside the dataset's Post: a refused value stops the post with its error.
    m_action();
}

// --- FieldDataLink ------------------------------------------------------------------------

FieldDataLink::FieldDataLink(QObject*, std::function<void()> onData, std::function<void()> onState,
                             std::function<void()> onUpdate)
    : m_onData(std::move(onData)), m_onState(std::move(onState)), m_update(nullptr, std::move(onUpdate))
{
}

void FieldDataLink::SetDataSource(db::DataSource* source)
{
    // m_source has to be set before Reconnect, which reads it to make the connections and to
    // refresh the control.
    m_source = source;
    m_update.SetDataSource(source);
    Reconnect();
}

void FieldDataLink::SetFieldName(const QString& name)
{
    m_fieldName = name;
    // Both callbacks are called without a test, so each link needs a callable one; only onUpdate
    // may be left empty, as the hook checks it.
    m_onData();
    m_onState();
}

void FieldDataLink::Reconnect()
{
    // Without this a control moved to another source would go on refreshing on the old one's
    // signals.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (m_source) {
        // A display handler's error (OnGetText ...) must not travel back into the dataset.
        auto all = [this] {
            Guard([this] {
                m_onData();
                m_onState();
            });
        };
        // A change of rows, record or open state refreshes value and read-only state alike; a
        // change of dataset state alone only recomputes the latter, which also lets a control drop
        // typing left from an ended edit.
        m_connections << connect(m_source, &db::DataSource::ActiveChanged, this, all)
                      << connect(m_source, &db::DataSource::DataSetChanged, this, all)
                      << connect(m_source, &db::DataSource::RowsChanged, this, all)
                      << connect(m_source, &db::DataSource::RecordChanged, this, all)
                      << connect(m_source, &db::DataSource::StateChanged, this, [this] { Guard(m_onState); })
                      << connect(m_source, &db::DataSource::FieldChanged, this, [this](db::Field* f) {
                             // A null field counts as a change to any field; otherwise only the
                             // bound one causes a reload.
                             if (!f || f == Field())
                                 Guard(m_onData);
                         });
    }
    // This first refresh is not guarded, so an error from it reaches the caller of SetDataSource
    // or the control's constructor.
    m_onData();
    m_onState();
}

db::Query* FieldDataLink::DataSet() const
{
    // m_source is a QPointer and turns null when the data source is destroyed, so controls may
    // outlive it and then show nothing.
    return m_source ? m_source->DataSet() : nullptr;
}

db::Field* FieldDataLink::Field() const
{
    db::Query* q = DataSet();
    // A disabled source counts as having no field, which blanks the control and makes it
    // unmodifiable. The field is looked up on each call, so no pointer to it is kept across a
    // close and reopen.
    if (!q || !q->Active() || m_fieldName.isEmpty() || !m_source->Enabled)
        return nullptr;
    return q->FindField(m_fieldName);
}

bool FieldDataLink::Active() const
{
    db::Query* q = DataSet();
    return q && q->Active();
}

bool FieldDataLink::CanModify() const
{
    db::Field* f = Field();
    // A field that was found implies a dataset, so DataSet() needs no null test here.
    if (!f || f->ReadOnly || f->Kind() == db::FieldKind::Calculated || !DataSet()->CanModify())
        return false;
    // With AutoEdit off, the field can be changed only once something else has put the dataset
    // into edit or insert.
    return m_source->AutoEdit || Editing();
}

bool FieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    if (!Editing())
        m_source->Edit();
    // The state is read again instead of assuming that the source's Edit succeeded.
    return Editing();
}

bool FieldDataLink::Editing() const
{
    db::Query* q = DataSet();
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

// --- DBEdit -------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
    : Edit(parent, name, ComponentKind::DBEdit),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); }, [this] { CommitValue(); })
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Restoring the text may have cleared the modified flag, so it is set again once the first
        // key is accepted.
        if (EditaAoDigitar(this, DataLink, m_pending, [this] { LoadValue(); }))
            setModified(true);
    });
    // The callbacks read m_pending and m_readOnly, which are initialised after DataLink, so the
    // link is set up here in the body. The name goes first: that call finds no source and shows a
    // blank, then attaching the source loads the real value.
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBEdit::LoadValue()
{
    if (m_pending && DataLink.Editing())
        return; // the user's typing stays until it is written or the record changes
    m_pending = false;
    db::Field* f = DataLink.Field();
    QString shown;
    if (f) {
        // With the focus in a writable box the text form for editing is shown, otherwise the
        // formatted display text.
        shown = hasFocus() && !isReadOnly() ? f->Text() : f->DisplayText();
        // the column's length stops the typing before the database would refuse the save; a text
        // converted on its way in or out (OnSetText, OnGetText) is not the stored one
        const bool stored = f->DataType() == db::FieldType::String && f->Size > 0 && !f->OnSetText && !f->OnGetText;
        // Must come before setText, and never below the present length: with Size 10 and a stored
        // text of 14 characters the limit is 14, as QLineEdit would otherwise cut the value while
        // showing it. 32767 is QLineEdit's own default.
        setMaxLength(stored ? std::max(f->Size, int(shown.size())) : 32767);
    }
    // setText does not emit textEdited, so loading a value never puts the dataset into edit.
    setText(shown);
    setModified(false);
}

void DBEdit::UpdateState()
{
    if (!DataLink.Editing() && m_pending) {
        // The record was posted or cancelled under the typing: show what it holds now.
        m_pending = false;
        LoadValue();
    }
    setReadOnly(m_readOnly || !DataLink.CanModify());
}

void DBEdit::SetReadOnly(bool readOnly)
{
    // The program's own wish is kept apart from what the dataset allows, so it survives every
    // later state change.
    m_readOnly = readOnly;
    UpdateState();
}

void DBEdit::CommitValue()
{
    // Leaving the control and the request before a post can both arrive here; the mark makes the
    // second call do nothing.
    if (!m_pending)
        return;
    db::Field* f = DataLink.Field();
    if (!f) {
        m_pending = false;
        return;
    }
    if (!DataLink.Editing())
        DataLink.Edit();
    const QString typed = text();
    f->Text = typed;
    // Cleared only after the assignment: if the field refuses the text with an error, the typing
    // stays pending and on show. The reload then shows the value as the field holds it.
    m_pending = false;
    LoadValue();
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    Edit::focusInEvent(e);
    // Gaining the focus switches from display text to editable text; focusOutEvent switches back.
    // Typing not yet written is left as it is.
    if (!m_pending)
        LoadValue();
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    Edit::focusOutEvent(e);
    if (!m_pending)
        LoadValue();
}

// --- DBMemo -------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
    : Memo(parent, name, ComponentKind::DBMemo),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); }, [this] { CommitValue(); })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit emits textChanged for changes made by code as well, so m_loading tells
        // them from the user's typing.
        if (m_loading)
            return;
        db::Field* f = DataLink.Field();
        const int excess = f && f->DataType() == db::FieldType::String && f->Size > 0
                               ? int(toPlainText().size()) - f->Size
                               : 0;
        if (excess > 0) {
            // a memo has no maximum length of its own: what was just typed past the column's goes
            QTextCursor cursor = textCursor();
            // The excess is taken from just before the cursor, where the insertion ended. With
            // Size 10, three characters pasted into a full text and the cursor now at 8, positions
            // 5 to 8 go. With the cursor at 2 there are not three characters before it, so the
            // text is cut from position 10 to the end.
            if (cursor.position() >= excess)
                cursor.setPosition(cursor.position() - excess, QTextCursor::KeepAnchor);
            else {
                cursor.setPosition(f->Size);
                cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            }
            m_loading = true;
            cursor.removeSelectedText();
            m_loading = false;
        }
        if (m_pending)
            return;
        bool editing = false;
        const QString typed = toPlainText();
        // Same order as in EditaAoDigitar: text saved and mark set before Edit, so that a reload
        // during the switch cannot lose the key.
        m_pending = true;
        Guard([&] { editing = DataLink.Edit(); });
        if (!editing) {
            m_pending = false;
            LoadValue();
        } else if (toPlainText() != typed) {
            m_loading = true;
            setPlainText(typed);
            m_loading = false;
        }
    });
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBMemo::LoadValue()
{
    if (m_pending && DataLink.Editing())
        return;
    m_pending = false;
    db::Field* f = DataLink.Field();
    const QString value = f ? f->AsString() : QString();
    // Setting an equal text again would reset the cursor and the undo history for nothing.
    if (value == toPlainText())
        return;
    m_loading = true;
    setPlainText(value);
    m_loading = false;
}

void DBMemo::UpdateState()
{
    if (!DataLink.Editing() && m_pending) {
        m_pending = false;
        LoadValue();
    }
    setReadOnly(m_readOnly || !DataLink.CanModify());
}

void DBMemo::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBMemo::CommitValue()
{
    if (!m_pending)
        return;
    db::Field* f = DataLink.Field();
    // If the field is gone, for example because the dataset was closed, the typing is discarded.
    if (f) {
        if (!DataLink.Editing())
            DataLink.Edit();
        f->AsString = toPlainText();
    }
    m_pending = false;
}

// --- DBCheckBox ---------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent, const QString& name, const QString& caption, db::DataSource* source,
                       const QString& field)
    : CheckBox(parent, name, caption, ComponentKind::DBCheckBox),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); })
{
    // clicked is not emitted by setChecked, so showing a value does not come back as a user
    // change. No update callback is passed to the link, as a click is written at once.
    connect(this, &QCheckBox::clicked, this, [this] { Guard([this] { UserToggled(); }); });
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBCheckBox::LoadValue()
{
    db::Field* f = DataLink.Field();
    bool checked = false;
    if (f && !f->IsNull()) {
        if (f->DataType() == db::FieldType::Boolean) {
            checked = f->AsBoolean();
        } else {
            // With "1;S" a text field holding "s" shows as checked, since case is ignored. A value
            // not listed here shows as unchecked, even if ValueUnchecked does not list it either.
            for (const QString& v : ValueChecked.split(QLatin1Char(';')))
                checked = checked || FieldMatches(f, v);
        }
    }
    QSignalBlocker block(this);
    setChecked(checked);
}

void DBCheckBox::UpdateState()
{
    // A check box cannot be read-only in Qt: refuse clicks by taking the mouse away.
    const bool locked = m_readOnly || !DataLink.CanModify();
    setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    // Without focus the space bar cannot toggle a locked box either.
    setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void DBCheckBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBCheckBox::UserToggled()
{
    // Read before Edit, whose signals may reload the box and put the old value back.
    const bool checked = isChecked();
    if (!DataLink.Edit()) {
        LoadValue();
        return;
    }
    // Edit succeeds only after the link has found the field, so f is not tested for null.
    db::Field* f = DataLink.Field();
    if (f->DataType() == db::FieldType::Boolean)
        f->AsBoolean = checked;
    else
        f->Text = (checked ? ValueChecked : ValueUnchecked).section(QLatin1Char(';'), 0, 0);
    LoadValue();
}

// --- DBRadioGroup -------------------------------------------------------------------------

DBRadioGroup::DBRadioGroup(QWidget* parent, const QString& name, const QString& caption,
                           db::DataSource* source, const QString& field)
    : RadioGroup(parent, name, caption, ComponentKind::DBRadioGroup),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); })
{
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBRadioGroup::SetValues(const QStringList& values)
{
    // Assigning Values directly does not refresh the group; this setter does.
    Values = values;
    LoadValue();
}

void DBRadioGroup::LoadValue()
{
    db::Field* f = DataLink.Field();
    const QStringList& values = Values.isEmpty() ? Items() : Values;
    // The first matching item wins, and -1 leaves no button selected when the value is null or not
    // in the list.
    int index = -1;
    if (f)
        for (int i = 0; i < values.size() && index < 0; ++i)
            if (FieldMatches(f, values[i]))
                index = i;
    SetItemIndexSilently(index);
}

void DBRadioGroup::UpdateState()
{
    const bool locked = m_readOnly || !DataLink.CanModify();
    for (int i = 0; Buttons(i); ++i)
        Buttons(i)->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
}

void DBRadioGroup::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBRadioGroup::ItemChosen()
{
    // The choice is taken before Edit, since a reload during the switch may move the selection
    // back to the stored value.
    const int index = ItemIndex();
    if (!DataLink.Edit()) {
        LoadValue();
        return;
    }
    const QStringList& values = Values.isEmpty() ? Items() : Values;
    db::Field* f = DataLink.Field();
    // An item without a value of its own writes null: with three items and only two Values,
    // choosing the third gives index 2 and clears the field.
    if (index < 0 || index >= values.size())
        f->Clear();
    else
        f->Text = values[index];
}

// --- DBComboBox ---------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
    : ComboBox(parent, name, ComponentKind::DBComboBox),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); }, [this] { CommitValue(); })
{
    // Choosing from the list writes at once; typed text waits for the exit.
    connect(this, &QComboBox::activated, this, [this](int) { Guard([this] { CommitValue(); }); });
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBComboBox::UserChanged()
{
    const QString typed = currentText();
    // CommitValue writes only when this mark is set, so a choice from the list depends on it as
    // much as typed text does.
    m_pending = true;
    if (!DataLink.Edit()) {
        m_pending = false;
        LoadValue();
        return;
    }
    // Entering edit may have reloaded the box, so the user's text is put back.
    if (currentText() != typed)
        SetText(typed);
}

void DBComboBox::LoadValue()
{
    if (m_pending && DataLink.Editing())
        return;
    m_pending = false;
    db::Field* f = DataLink.Field();
    QSignalBlocker block(this);
    SetText(f ? f->Text() : QString());
}

void DBComboBox::UpdateState()
{
    if (!DataLink.Editing() && m_pending) {
        m_pending = false;
        LoadValue();
    }
    const bool locked = m_readOnly || !DataLink.CanModify();
    setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    // A combo has a line edit only while it is editable.
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

void DBComboBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBComboBox::CommitValue()
{
    if (!m_pending)
        return;
    db::Field* f = DataLink.Field();
    if (f) {
        if (!DataLink.Editing())
            DataLink.Edit();
        f->Text = currentText();
    }
    // Reached only if the write did not throw, so a refused value remains pending.
    m_pending = false;
}

// --- lookup combos ------------------------------------------------------------------------

LookupComboBox::LookupComboBox(QWidget* parent, const QString& name, ComponentKind kind)
    : ComboBox(parent, name, kind)
{
    SetStyle(ComboStyle::csDropDownList);
}

void LookupComboBox::SetListSource(db::DataSource* source)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_list = source;
    if (source) {
        auto reload = [this] { ReloadList(); };
        // RecordChanged is not among these: the list holds every row, whichever one is current.
        m_connections << connect(source, &db::DataSource::ActiveChanged, this, reload)
                      << connect(source, &db::DataSource::RowsChanged, this, reload)
                      << connect(source, &db::DataSource::DataSetChanged, this, reload);
    }
    ReloadList();
}

void LookupComboBox::SetKeyField(const QString& field)
{
    KeyField = field;
    ReloadList();
}

void LookupComboBox::SetListField(const QString& field)
{
    ListField = field;
    ReloadList();
}

void LookupComboBox::ReloadList()
{
    // The selected key outlives the rebuild. If key 7 moves from row 0 to row 2, index 2 is
    // selected; if its row is gone, the box goes blank but KeyValue still returns 7.
    const QVariant key = KeyValue();
    QSignalBlocker block(this);
    clear();
    m_keys.clear();
    db::Query* q = m_list ? m_list->DataSet() : nullptr;
    if (q && q->Active()) {
        db::Field* keyField = q->FindField(KeyField);
        // With ListField "NAME;CITY" only NAME fills the box. An unknown key or list field leaves
        // the list empty.
        db::Field* listField = q->FindField(ListField.section(QLatin1Char(';'), 0, 0));
        if (keyField && listField) {
            // Read every row in place, without moving the list dataset's cursor.
            for (int row = 0; row < q->RecordCount(); ++row) {
                // Key and item are added together, so m_keys[i] belongs to item i; SetKeyValue and
                // UserChanged rely on this.
                m_keys << q->ValueAt(row, keyField->Index());
                addItem(q->DisplayTextAt(row, listField->Index()));
            }
        }
    }
    m_keyValue = key;
    SetKeyValue(key);
}

QVariant LookupComboBox::KeyValue() const
{
    return m_keyValue;
}

void LookupComboBox::SetKeyValue(const QVariant& key)
{
    // Kept even when no row matches, so a key set before the list dataset opens is selected by a
    // later ReloadList. With duplicate keys the first row is chosen.
    m_keyValue = key;
    int index = -1;
    for (int i = 0; i < m_keys.size() && index < 0; ++i)
        if (SameKey(m_keys[i], key))
            index = i;
    QSignalBlocker block(this);
    setCurrentIndex(index);
}

void LookupComboBox::UserChanged()
{
    // value() returns an invalid QVariant for an index outside the list, so no selection means no
    // key.
    m_keyValue = m_keys.value(currentIndex());
}

// Two datasets are involved: the inherited list source supplies the rows, while DataLink holds the
// field that stores the chosen key.
DBLookupComboBox::DBLookupComboBox(QWidget* parent, const QString& name, db::DataSource* source,
                                   const QString& field)
    : LookupComboBox(parent, name, ComponentKind::DBLookupComboBox),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); })
{
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBLookupComboBox::LoadValue()
{
    db::Field* f = DataLink.Field();
    // A null or missing field passes an invalid key, which SameKey matches to no row.
    SetKeyValue(f && !f->IsNull() ? f->Value() : QVariant());
}

void DBLookupComboBox::UpdateState()
{
    const bool locked = m_readOnly || !DataLink.CanModify();
    setAttribute(Qt::WA_TransparentForMouseEvents, locked);
}

void DBLookupComboBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBLookupComboBox::UserChanged()
{
    // The base call turns the new index into a key, which is copied before Edit because a reload
    // during the switch would overwrite m_keyValue.
    LookupComboBox::UserChanged();
    const QVariant key = KeyValue();
    if (!DataLink.Edit()) {
        LoadValue();
        return;
    }
    try {
        DataLink.Field()->Value = key;
    } catch (...) {
        // A choice the field refuses is not left on show as if it had been taken.
        LoadValue();
        throw;
    }
}

// --- DBDateEdit ---------------------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
    : DateEdit(parent, name, ComponentKind::DBDateEdit),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); }, [this] { CommitValue(); })
{
    connect(this, &QLineEdit::textEdited, this,
            [this] { EditaAoDigitar(this, DataLink, m_pending, [this] { LoadValue(); }); });
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBDateEdit::LoadValue()
{
    if (m_pending && DataLink.Editing())
        return;
    m_pending = false;
    db::Field* f = DataLink.Field();
    // An invalid QDate stands for a null or missing field, and CommitValue turns it back into
    // null.
    SetDate(f && !f->IsNull() ? f->AsDateTime().date() : QDate());
}

void DBDateEdit::UpdateState()
{
    if (!DataLink.Editing() && m_pending) {
        m_pending = false;
        LoadValue();
    }
    setReadOnly(m_readOnly || !DataLink.CanModify());
}

void DBDateEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBDateEdit::CommitValue()
{
    // An untouched date is not written back, so a time of day stored in the field survives a visit
    // to the control. Retyping the date over a value at 14:30 stores 00:00.
    if (!m_pending)
        return;
    const QDate date = Date(); // a date that does not exist is refused here
    db::Field* f = DataLink.Field();
    if (f) {
        if (!DataLink.Editing())
            DataLink.Edit();
        if (date.isValid())
            f->AsDateTime = QDateTime(date, QTime(0, 0));
        else
            f->Clear();
    }
    m_pending = false;
    LoadValue();
}

// --- DBNumericEdit ------------------------------------------------------------------------

DBNumericEdit::DBNumericEdit(QWidget* parent, const QString& name, db::DataSource* source,
                             const QString& field)
    : NumericEdit(parent, name, ComponentKind::DBNumericEdit),
      DataLink(
          this, [this] { LoadValue(); }, [this] { UpdateState(); }, [this] { CommitValue(); })
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        const QString typed = text();
        const int pos = cursorPosition();
        // QLineEdit's modified flag serves as the pending mark here, and typing sets it by itself,
        // so a dataset already in edit needs nothing more.
        if (DataLink.Editing())
            return;
        bool editing = false;
        Guard([&] { editing = DataLink.Edit(); });
        if (!editing) {
            LoadValue();
            return;
        }
        setText(typed);
        setCursorPosition(pos);
        // setText has just cleared the flag; without this CommitValue would take the number as
        // untouched and not write it.
        setModified(true);
    });
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBNumericEdit::LoadValue()
{
    // The flag alone is not enough: after a refused Edit it is still set, and the stored number
    // must replace the typed one.
    if (isModified() && DataLink.Editing())
        return;
    db::Field* f = DataLink.Field();
    if (f && !f->IsNull())
        SetValue(f->AsFloat());
    else
        Clear();
    setModified(false);
}

void DBNumericEdit::UpdateState()
{
    if (!DataLink.Editing() && isModified()) {
        setModified(false);
        LoadValue();
    }
    setReadOnly(m_readOnly || !DataLink.CanModify());
}

void DBNumericEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

void DBNumericEdit::CommitValue()
{
    if (!isModified())
        return;
    // Comes before any change, so a refused number leaves the field alone and the box still marked
    // as modified.
    ReadTyped(); // an invalid number is refused here
    db::Field* f = DataLink.Field();
    if (f) {
        if (!DataLink.Editing())
            DataLink.Edit();
        // An emptied box stores null, not zero.
        if (IsEmpty())
            f->Clear();
        else
            f->AsFloat = m_value;
    }
    setModified(false);
    LoadValue();
}

// --- DBText -------------------------------------------------------------------------------

DBText::DBText(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
    : Label(parent, name, {}, ComponentKind::DBText), DataLink(
                                                          this, [this] { LoadValue(); }, [] {})
{
    // The state callback is an empty lambda rather than an empty function, because the link calls
    // it untested; a label has no read-only state to update.
    DataLink.SetFieldName(field);
    DataLink.SetDataSource(source);
}

void DBText::LoadValue()
{
    db::Field* f = DataLink.Field();
    setText(f ? f->DisplayText() : QString());
}

} // namespace ui
