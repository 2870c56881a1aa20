#pragma once
// Controls bound to a field of a dataset through a DataSource. They show the current
// record's value and follow the dataset (another record, another state, closed); what the
// user types reaches the field when the control is left (the exit moment), or at once for
// the choosing controls (check box, radio group, combos). Typing into a browsing dataset puts
// it into edit, as the data source allows.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h" // DataSource.h uses the complete Query in its inline DataSet()
#include "platform/ui/Controls.h"

#include <QPointer>
#include <QVariant>

namespace db {
class Field;
class Query;
} // namespace db

namespace ui {

// Runs an action when a data source asks its controls to write the values still being
// typed (its UpdateRecord signal, sent before a record is posted), where the data source has
// that signal.
class RecordUpdateHook : public QObject
{
    Q_OBJECT
public:
    RecordUpdateHook(QObject* parent, std::function<void()> action);
    void SetDataSource(db::DataSource* source);
    Q_SLOT void Run();

private:
    std::function<void()> m_action;
    QMetaObject::Connection m_connection;
};

// The binding of one control to one field.
class FieldDataLink : public QObject
{
public:
    // onData: show the field's value again; onState: recompute read-only; onUpdate: write a
    // value still being typed (the record is about to be posted).
    FieldDataLink(QObject* owner, std::function<void()> onData, std::function<void()> onState,
                  std::function<void()> onUpdate = {});

    db::DataSource* DataSource() const { return m_source; }
    void SetDataSource(db::DataSource* source);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);

    db::Query* DataSet() const;
    // The bound field of the open dataset; null when closed, unbound or unknown.
    db::Field* Field() const;
    bool Active() const;
    // The field may be written (open, writable dataset and field).
    bool CanModify() const;
    // Puts a browsing dataset into edit through the data source; true when it is editing.
    bool Edit();
    bool Editing() const;

private:
    void Reconnect();
    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    std::function<void()> m_onData;
    std::function<void()> m_onState;
    RecordUpdateHook m_update;
    QList<QMetaObject::Connection> m_connections;
};

class DBEdit : public Edit
{
public:
    DBEdit(QWidget* parent, const QString& name, db::DataSource* source = nullptr, const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    db::Field* GetField() const { return DataLink.Field(); }
    void SetReadOnly(bool readOnly) override;
    bool ReadOnly() const { return m_readOnly; }

protected:
    void CommitValue() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void LoadValue();
    void UpdateState();

    bool m_readOnly = false;
    bool m_pending = false; // typed and not yet written
};

class DBMemo : public Memo
{
public:
    DBMemo(QWidget* parent, const QString& name, db::DataSource* source = nullptr, const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    void SetReadOnly(bool readOnly);

protected:
    void CommitValue() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
    bool m_loading = false;
    bool m_pending = false;
};

class DBCheckBox : public CheckBox
{
public:
    DBCheckBox(QWidget* parent, const QString& name, const QString& caption = {},
               db::DataSource* source = nullptr, const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    // Field values meaning checked and unchecked; several separated by ';' (the first is
    // written). A Boolean field ignores them.
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    void SetReadOnly(bool readOnly);

private:
    void LoadValue();
    void UpdateState();
    void UserToggled();
    bool m_readOnly = false;
};

class DBRadioGroup : public RadioGroup
{
public:
    DBRadioGroup(QWidget* parent, const QString& name, const QString& caption = {},
                 db::DataSource* source = nullptr, const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    // The field value of each item; empty: the item captions themselves.
    QStringList Values;
    void SetValues(const QStringList& values);
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }

protected:
    void ItemChosen() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
};

class DBComboBox : public ComboBox
{
public:
    DBComboBox(QWidget* parent, const QString& name, db::DataSource* source = nullptr,
               const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    void SetReadOnly(bool readOnly);

protected:
    void UserChanged() override;
    void CommitValue() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
    bool m_pending = false;
};

// A combo listing the rows of another dataset: shows ListField, holds KeyField's value.
class LookupComboBox : public ComboBox
{
public:
    LookupComboBox(QWidget* parent, const QString& name, ComponentKind kind = ComponentKind::ComboBox);
    void SetListSource(db::DataSource* source);
    db::DataSource* ListSource() const { return m_list; }
    QString KeyField;
    QString ListField; // several separated by ';': the first is shown in the box
    void SetKeyField(const QString& field);
    void SetListField(const QString& field);
    QVariant KeyValue() const;
    void SetKeyValue(const QVariant& key);
    // The rows of the list dataset again.
    void ReloadList();

protected:
    void UserChanged() override;
    QVector<QVariant> m_keys;
    QVariant m_keyValue;

private:
    QPointer<db::DataSource> m_list;
    QList<QMetaObject::Connection> m_connections;
};

class DBLookupComboBox : public LookupComboBox
{
public:
    DBLookupComboBox(QWidget* parent, const QString& name, db::DataSource* source = nullptr,
                     const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    void SetReadOnly(bool readOnly);

protected:
    void UserChanged() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
};

class DBDateEdit : public DateEdit
{
public:
    DBDateEdit(QWidget* parent, const QString& name, db::DataSource* source = nullptr,
               const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    void SetReadOnly(bool readOnly) override;

protected:
    void CommitValue() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
    bool m_pending = false;
};

class DBNumericEdit : public NumericEdit
{
public:
    DBNumericEdit(QWidget* parent, const QString& name, db::DataSource* source = nullptr,
                  const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }
    void SetReadOnly(bool readOnly) override;

protected:
    void CommitValue() override;

private:
    void LoadValue();
    void UpdateState();
    bool m_readOnly = false;
};

// A label showing a field's display text.
class DBText : public Label
{
public:
    DBText(QWidget* parent, const QString& name, db::DataSource* source = nullptr, const QString& field = {});
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(const QString& field) { DataLink.SetFieldName(field); }

private:
    void LoadValue();
};

} // namespace ui
