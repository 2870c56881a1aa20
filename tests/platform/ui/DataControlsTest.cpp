// Data-aware controls over a real dataset: values reach the field at the exit moment,
// typed numbers and dates are read or refused, and the controls follow the dataset.
#include "ItemTable.h"
#include "support/ScriptedDialogs.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Printers.h"

namespace {

// A form with one bound control for each kind of field: text, number, date and check box. Edit2
// has no data source and serves as a place for the focus to go. Tests reach the controls and the
// dataset directly through the public pointers.
class TF_Item : public ui::Form
{
public:
    explicit TF_Item(const ItemTable& table) : Form(nullptr)
    {
        resize(400, 220);
        // The dataset is opened and tied to its source before the controls are made, because each
        // bound control receives the source in its constructor.
        MainTable = table.OpenItems(this);
        DS_MainTable = new db::DataSource(this);
        DS_MainTable->SetDataSet(MainTable);
        DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_MainTable, QStringLiteral("NOME"));
        DBEdit1->SetBounds(10, 10, 150, 21);
        DBValor =
            new ui::DBNumericEdit(this, QStringLiteral("DBValor"), DS_MainTable, QStringLiteral("VALOR"));
        DBValor->SetBounds(10, 40, 150, 21);
        DBData =
            new ui::DBDateEdit(this, QStringLiteral("DBData"), DS_MainTable, QStringLiteral("DATA_CADASTRO"));
        DBData->SetBounds(10, 70, 150, 21);
        DBAtivo = new ui::DBCheckBox(this, QStringLiteral("DBAtivo"), QStringLiteral("Ativo"), DS_MainTable,
                                     QStringLiteral("ATIVO"));
        DBAtivo->SetBounds(10, 100, 150, 21);
        Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
        Edit2->SetBounds(200, 10, 150, 21);
    }

    db::Query* MainTable;
    db::DataSource* DS_MainTable;
    ui::DBEdit* DBEdit1;
    ui::DBNumericEdit* DBValor;
    ui::DBDateEdit* DBData;
    ui::DBCheckBox* DBAtivo;
    ui::Edit* Edit2;
};

// Types text into a control that has the focus, replacing what it showed.
void TypeInto(ui::Form& form, QLineEdit* edit, const QString& text)
{
    // The edit comes as a QLineEdit, so this casts across to its other base; the function may only
    // be given controls that are also a ui::ControlBase.
    dynamic_cast<ui::ControlBase*>(edit)->SetFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(form.ActiveControl(), edit);
}

} // namespace

TEST(DataControls, TypedTextReachesTheFieldWhenTheEditIsLeft)
{
    // The three ways to leave the edit: focus taken away by code, focus given to another control,
    // and the user's Tab key. All must have the same effect.
    enum class Leave { ClearFocus, OtherControl, TabKey };
    for (Leave leave : {Leave::ClearFocus, Leave::OtherControl, Leave::TabKey}) {
        SCOPED_TRACE(int(leave));
        // Each round gets its own table and form, so the field starts again as "Boi gordo" and the
        // count at 0.
        ItemTable table;
        TF_Item form(table);
        int exits = 0;
        // Checks the order from inside the handler: when OnExit runs, the field must already hold
        // the typed text.
        form.DBEdit1->OnExit = [&] {
            ++exits;
            EXPECT_EQ(form.MainTable->FieldByName(QStringLiteral("NOME"))->AsString(),
                      QStringLiteral("Touro"));
        };
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        TypeInto(form, form.DBEdit1, QStringLiteral("Touro"));
        // The first key puts the dataset in edit state, yet the field keeps its old value until
        // the control is left.
        EXPECT_EQ(form.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(form.MainTable->FieldByName(QStringLiteral("NOME"))->AsString(),
                  QStringLiteral("Boi gordo"));
        switch (leave) {
        case Leave::ClearFocus:
            form.SetActiveControl(nullptr);
            break;
        case Leave::OtherControl:
            form.SetActiveControl(form.Edit2);
            break;
        case Leave::TabKey:
            QTest::keyClick(form.DBEdit1, Qt::Key_Tab);
            break;
        }
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(form.MainTable->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Touro"));
        EXPECT_NE(form.ActiveControl(), form.DBEdit1);
    }
}

TEST(DataControls, ExitHandlerCanRunOnceAroundClearingTheFocus)
{
    // What a save button does before saving: take the exit handler off the focused data
    // edit, clear the focus (the value is written), run the handler once, put it back.
    ItemTable table;
    TF_Item form(table);
    int exits = 0;
    form.DBEdit1->OnExit = [&] { ++exits; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TypeInto(form, form.DBEdit1, QStringLiteral("Garrote"));
    auto* control = dynamic_cast<ui::DBEdit*>(form.ActiveControl());
    ASSERT_NE(control, nullptr);
    // exchange hands over the handler and leaves OnExit empty, so clearing the focus writes the
    // value without counting an exit. The direct call below then brings exits to 1.
    auto handler = std::exchange(control->OnExit, nullptr);
    form.SetActiveControl(nullptr);
    EXPECT_EQ(form.MainTable->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Garrote"));
    handler();
    control->OnExit = handler;
    // Getting the focus back must not run the restored handler, so the count stays at 1.
    control->SetFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(form.ActiveControl(), form.DBEdit1);
}

TEST(DataControls, NumbersAndDatesAreReadAsTypedOrRefused)
{
    ItemTable table;
    TF_Item form(table);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    db::Field* valor = form.MainTable->FieldByName(QStringLiteral("VALOR"));
    db::Field* data = form.MainTable->FieldByName(QStringLiteral("DATA_CADASTRO"));
    EXPECT_EQ(form.DBValor->text(), QStringLiteral("1.500,50"));

    // The dot groups thousands and the comma marks decimals, so this reads as 1234.5. On leaving,
    // the control shows the value again with two decimals.
    TypeInto(form, form.DBValor, QStringLiteral("1.234,5"));
    form.SetActiveControl(nullptr);
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 1234.5);
    EXPECT_EQ(form.DBValor->text(), QStringLiteral("1.234,50"));

    // Only digits are typed and the control supplies the slashes, giving 31/02/2024. February 2024
    // has 29 days, so the date is refused.
    TypeInto(form, form.DBData, QStringLiteral("31022024"));
    try {
        // Here code moves the focus, so the refusal comes back to it as an exception. In the next
        // test the Tab key leads to a dialog instead.
        form.SetActiveControl(nullptr);
        ADD_FAILURE() << "an impossible date was accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'31/02/2024' não é uma data válida"));
    }
    // After a refusal the focus stays where it was and the field keeps the date it had from the
    // table.
    EXPECT_EQ(form.ActiveControl(), form.DBData);
    EXPECT_EQ(data->AsDateTime().date(), QDate(2024, 2, 1));

    // The focus never left this control, so it is enough to select the refused text and type over
    // it. 2024 is a leap year, so the 29th is accepted.
    form.DBData->selectAll();
    QTest::keyClicks(form.DBData, QStringLiteral("29022024"));
    form.SetActiveControl(nullptr);
    EXPECT_EQ(data->AsDateTime().date(), QDate(2024, 2, 29));
}

TEST(DataControls, RefusedValueKeepsTheFocusWhenTheUserLeaves)
{
    ScriptedDialogs dialogs;
    ItemTable table;
    TF_Item form(table);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Two digits fill only the day; the places still empty appear as underscores in the message.
    TypeInto(form, form.DBData, QStringLiteral("99"));
    QTest::keyClick(form.DBData, Qt::Key_Tab);
    // Lets events that are still queued run before the dialog text and the focus are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("'99/__/____' não é uma data válida")});
    EXPECT_EQ(form.ActiveControl(), form.DBData);
}

TEST(DataControls, CheckBoxWritesItsValuesAndControlsFollowTheDataset)
{
    ItemTable table;
    TF_Item form(table);
    db::Field* ativo = form.MainTable->FieldByName(QStringLiteral("ATIVO"));
    EXPECT_TRUE(form.DBAtivo->Checked());
    // Unlike the edits, the check box writes at the click: the field goes to 0 without the control
    // being left.
    form.DBAtivo->click();
    EXPECT_EQ(form.MainTable->State(), db::DataSetState::Edit);
    EXPECT_EQ(ativo->AsInteger(), 0);
    // Ends the edit, so the moves below start from a posted record.
    form.MainTable->Post();

    form.MainTable->Next();
    EXPECT_EQ(form.DBEdit1->text(), QStringLiteral("Vaca"));
    EXPECT_FALSE(form.DBAtivo->Checked());
    EXPECT_EQ(form.DBData->text(), QStringLiteral("15/03/2024"));
    // The third record has no date, and the control must then count as empty rather than keep the
    // date of the second.
    form.MainTable->Next();
    EXPECT_TRUE(form.DBData->IsEmpty());

    // With the dataset closed there is no record to show or change: the text goes and the edit is
    // locked.
    form.MainTable->Close();
    EXPECT_EQ(form.DBEdit1->text(), QString());
    EXPECT_TRUE(form.DBEdit1->isReadOnly());

    // Set while the dataset is closed, before it opens again. The text returns, but the edit stays
    // locked because the dataset now refuses changes.
    form.MainTable->ReadOnly = true;
    form.MainTable->Open();
    EXPECT_EQ(form.DBEdit1->text(), QStringLiteral("Boi gordo"));
    EXPECT_TRUE(form.DBEdit1->isReadOnly());
}

TEST(DataControls, LookupComboAndRadioGroupWriteTheChosenKey)
{
    ItemTable table;
    ui::Form form;
    db::Query* items = table.OpenItems(&form);
    auto* itemsSource = new db::DataSource(&form);
    itemsSource->SetDataSet(items);
    // The edited record: one row whose ID points into the item list.
    auto* edited = new db::Query(&form);
    // A single row made by the query itself, with no table behind it. The test edits and cancels
    // it but does not post it.
    edited->SQL = QStringLiteral("SELECT 2 ID_ITEM, 'V' TIPO FROM DUAL");
    edited->Open();
    auto* editedSource = new db::DataSource(&form);
    editedSource->SetDataSet(edited);

    auto* lookup = new ui::DBLookupComboBox(&form, QStringLiteral("DBLookupComboBox1"), editedSource,
                                            QStringLiteral("ID_ITEM"));
    // Both field names are set before the list source: ID is matched with ID_ITEM and NOME is
    // shown, so the 2 appears as "Vaca".
    lookup->KeyField = QStringLiteral("ID");
    lookup->ListField = QStringLiteral("NOME");
    lookup->SetListSource(itemsSource);
    EXPECT_EQ(lookup->currentText(), QStringLiteral("Vaca"));
    EXPECT_EQ(items->RecNo(), 1); // the list is read without moving its dataset

    auto* tipo = new ui::DBRadioGroup(&form, QStringLiteral("RG_Tipo"), QStringLiteral("Tipo"), editedSource,
                                      QStringLiteral("TIPO"));
    tipo->SetItems({QStringLiteral("Peso Vivo"), QStringLiteral("Peso Morto")});
    // Values pair with the items by position: V selects "Peso Vivo" and M "Peso Morto".
    tipo->SetValues({QStringLiteral("V"), QStringLiteral("M")});
    EXPECT_EQ(tipo->ItemIndex(), 0);

    // QComboBox emits activated only for a choice made by the user, so the test emits it after
    // setting the index. Index 2 is the third item, whose ID is 3.
    lookup->setCurrentIndex(2);
    Q_EMIT lookup->activated(2);
    tipo->Buttons(1)->click();
    EXPECT_EQ(edited->State(), db::DataSetState::Edit);
    EXPECT_EQ(edited->FieldByName(QStringLiteral("ID_ITEM"))->AsInteger(), 3);
    EXPECT_EQ(edited->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("M"));
    // Cancelling brings back 2 and V, and both controls must follow without being touched.
    edited->Cancel();
    EXPECT_EQ(lookup->currentText(), QStringLiteral("Vaca"));
    EXPECT_EQ(tipo->ItemIndex(), 0);
}

TEST(DataControls, ValueStillBeingTypedIsWrittenWhenTheRecordIsPosted)
{
    ItemTable table;
    TF_Item form(table);
    auto* source = new PostingSource(&form);
    source->SetDataSet(form.MainTable);
    // Moves the edit from the form's own source to the one whose signal the test raises; both lead
    // to the same dataset.
    form.DBEdit1->SetDataSource(source);
    int exits = 0;
    form.DBEdit1->OnExit = [&] { ++exits; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TypeInto(form, form.DBEdit1, QStringLiteral("Touro"));
    // The signal is raised by hand, with no call to Post(), so that only the control's answer to
    // it is tested.
    Q_EMIT source->UpdateRecord();
    EXPECT_EQ(form.MainTable->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Touro"));
    EXPECT_EQ(exits, 0); // the value is written; the control is not left
    EXPECT_EQ(form.ActiveControl(), form.DBEdit1);
}

TEST(DataControls, TextControlsStopAtTheColumnsLength)
{
    ItemTable table;
    // The table and the view over it must exist before the query opens. OBS is inserted as NULL,
    // so the memo starts empty.
    db::Session& session = db::Database::Get(QStringLiteral("Data_Base")).session();
    session.Execute(QStringLiteral("CREATE TABLE TARVO.SIGLA_TESTE (ID NUMBER(10), SIGLA VARCHAR2(10), "
                                   "OBS VARCHAR2(12))"));
    session.Execute(QStringLiteral("CREATE VIEW TARVO.V_SIGLA_TESTE AS SELECT ID, SIGLA, OBS FROM TARVO.SIGLA_TESTE"));
    session.Execute(QStringLiteral("INSERT INTO TARVO.SIGLA_TESTE VALUES (1, 'AB', NULL)"));

    ui::Form form(nullptr);
    auto* query = new db::Query(&form);
    // the size holds through a view and a sub-query while the column is taken unchanged
    query->SQL = QStringLiteral("SELECT S.ID, S.SIGLA, S.OBS, UPPER(S.SIGLA) MAIUSCULA "
                                "FROM (SELECT * FROM TARVO.V_SIGLA_TESTE) S");
    query->Open();
    // SIGLA and OBS keep the 10 and 12 of their columns. MAIUSCULA is computed by UPPER and is no
    // column of the table, so its size is 0.
    EXPECT_EQ(query->FieldByName(QStringLiteral("SIGLA"))->Size, 10);
    EXPECT_EQ(query->FieldByName(QStringLiteral("OBS"))->Size, 12);
    EXPECT_EQ(query->FieldByName(QStringLiteral("MAIUSCULA"))->Size, 0);

    auto* source = new db::DataSource(&form);
    source->SetDataSet(query);
    auto* sigla = new ui::DBEdit(&form, QStringLiteral("DBSigla"), source, QStringLiteral("SIGLA"));
    sigla->SetBounds(10, 10, 150, 21);
    auto* obs = new ui::DBMemo(&form, QStringLiteral("DBObs"), source, QStringLiteral("OBS"));
    obs->SetBounds(10, 40, 150, 60);
    auto* outro = new ui::Edit(&form, QStringLiteral("Edit2"));
    outro->SetBounds(200, 10, 150, 21);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Eleven letters for a column of ten: the K is not taken.
    TypeInto(form, sigla, QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(sigla->text(), QStringLiteral("ABCDEFGHIJ"));
    obs->SetFocus();
    // The text has exactly 12 characters, the size of OBS. The X typed at the start must then be
    // refused, not push the last letter out.
    QTest::keyClicks(obs, QStringLiteral("linha de obs"));
    obs->moveCursor(QTextCursor::Start);
    QTest::keyClicks(obs, QStringLiteral("X"));
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("linha de obs"));
    // Leaving the memo writes its text; SIGLA had already been left when the memo took the focus.
    form.SetActiveControl(outro);
    EXPECT_EQ(query->FieldByName(QStringLiteral("SIGLA"))->AsString(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("linha de obs"));
}
