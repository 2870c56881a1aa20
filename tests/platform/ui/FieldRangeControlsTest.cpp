// A field's declared range refused alike wherever its value is typed: a data edit, a grid's
// cell editor and an assignment in code. A refused value leaves the field as it was, shows the
// range's message once and keeps the control focused on the typed text.
#include "ItemTable.h"
#include "support/RegiaoDeTeste.h"
#include "support/ScriptedDialogs.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include "Printers.h"

namespace {

// Types values into one VALOR field and checks what is stored, which messages appear and where the
// focus ends up. The window ties a data edit and a grid to the same dataset through one source, so
// both write to the same record. Tests wait for the window to be active, declare the ranges, type,
// and then let queued events run before checking, because a commit or a returned focus may arrive
// late. Further tests leave a refused cell for another row, post over it, and refuse the choice of
// a lookup combo.
struct Janela
{
    explicit Janela(const ItemTable& table)
    {
        form.resize(520, 260);
        itens = table.OpenItems(&form);
        // The range messages name the field by this label; a field without one appears under its
        // own name, as ATIVO does in the combo test.
        itens->FieldByName(QStringLiteral("VALOR"))->DisplayLabel = QStringLiteral("Desconto (%)");
        fonte = new db::DataSource(&form);
        fonte->SetDataSet(itens);
        edit = new ui::DBEdit(&form, QStringLiteral("DBValor"), fonte, QStringLiteral("VALOR"));
        edit->SetBounds(10, 10, 150, 21);
        // Gives Tab somewhere to go, so that the data edit really loses the focus.
        outro = new ui::Edit(&form, QStringLiteral("Edit2"));
        outro->SetBounds(200, 10, 150, 21);
        grade = new ui::DbGrid(&form, QStringLiteral("DBGrid1"), fonte);
        grade->SetBounds(10, 50, 500, 200);
        for (const char* c : {"ID", "NOME", "VALOR"})
            grade->AddColumn(QString::fromLatin1(c));
        form.Show();
    }
    db::Field* Valor() const { return itens->FieldByName(QStringLiteral("VALOR")); }
    QModelIndex Celula(int row, const char* field) const
    {
        return grade->model()->index(row, grade->ColumnByField(QString::fromLatin1(field))->Index());
    }
    // Opens the cell's editor and types over its text; returns the editor.
    QLineEdit* DigitaNaCelula(int row, const char* field, const QString& text) const
    {
        grade->setFocus();
        grade->setCurrentIndex(Celula(row, field));
        grade->edit(Celula(row, field));
        // The editor is found through the keyboard focus, so the window must be active. Null means
        // that no line edit got the focus, and callers assert on it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        editor->selectAll();
        // Typing an empty text would send no key at all, so Delete clears the selected text
        // instead.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        return editor;
    }

    ui::Form form{nullptr};
    db::Query* itens;
    db::DataSource* fonte;
    ui::DBEdit* edit;
    ui::Edit* outro;
    ui::DbGrid* grade;
};


// The trace prints these as 0, 1 and 2.
enum class Via { DbEdit, CellEditor, DirectSet };

// Lets the queued work of a key (the cell editor's commit, the focus given back) run.
void Espera()
{
    // More than one pass, since handling one queued event may queue another.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(FieldRangeControls, AValueOutsideTheRangeIsRefusedAlikeByEveryWayOfTypingIt)
{
    const QString inclusiva = QStringLiteral("O campo Desconto (%) aceita valores de 0,00 a 100,00.");
    const QString exclusiva =
        QStringLiteral("O campo Desconto (%) aceita valores maiores que 0,00 e menores que 100,00.");
    // A text of the field's own replaces the standard message whole, and is compared to the last
    // character, trailing space included.
    const QString propria = QStringLiteral("ATENÇÃO: O Valor unitário deve ser maior que zero! ");
    const struct
    {
        // AtLeast and AtMost accept the bound itself, Above and Below do not: 0 and 100 are taken
        // by the first pair and refused by the second. A bound left empty leaves that side open,
        // so 1234.5 passes with only a minimum.
        db::Bound minimo, maximo;
        QString texto; // the field's own refusal
        QString digitado;
        QString recusa; // empty: taken
        // Read only when recusa is empty. An invalid QVariant then means the field must end up
        // null, as when the text is deleted.
        QVariant gravado;
    } casos[] = {
        {db::AtLeast(0), db::AtMost(100), {}, QStringLiteral("-1"), inclusiva, {}},
        {db::AtLeast(0), db::AtMost(100), {}, QStringLiteral("0"), {}, 0.0},
        {db::AtLeast(0), db::AtMost(100), {}, QStringLiteral("100"), {}, 100.0},
        {db::AtLeast(0), db::AtMost(100), {}, QStringLiteral("100,01"), inclusiva, {}},
        {db::AtLeast(0), db::AtMost(100), {}, QStringLiteral("99,5"), {}, 99.5},
        {db::AtLeast(0), db::AtMost(100), {}, QString(), {}, QVariant()},
        {db::Above(0), db::Below(100), {}, QStringLiteral("0"), exclusiva, {}},
        {db::Above(0), db::Below(100), {}, QStringLiteral("0,01"), {}, 0.01},
        {db::Above(0), db::Below(100), {}, QStringLiteral("100"), exclusiva, {}},
        {db::Above(0), db::Below(100), {}, QStringLiteral("-0,5"), exclusiva, {}},
        {db::Above(0), {}, propria, QStringLiteral("0"), propria, {}},
        {db::Above(0), {}, propria, QStringLiteral("1.234,5"), {}, 1234.5},
    };
    RegiaoDeTeste regiao;
    // Runs the 12 cases through each of the 3 ways. Table, window and script are new every time,
    // so an edit left open by one run cannot reach the next.
    for (Via via : {Via::DbEdit, Via::CellEditor, Via::DirectSet})
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("via %1, typed '%2'").arg(int(via)).arg(c.digitado).toStdString());
            ScriptedDialogs dialogs;
            ItemTable table;
            Janela w(table);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
            db::DeclareRanges(*w.itens, {{QStringLiteral("VALOR"), c.minimo, c.maximo, c.texto}});
            // The stored 1500.5 is itself outside 0 to 100: declaring a range does not touch a
            // value already there, and a refusal must bring back exactly this one.
            const QVariant antes = w.Valor()->Value();
            QWidget* controle = nullptr;
            QString mostrado;
            switch (via) {
            case Via::DbEdit:
                w.edit->SetFocus();
                w.edit->selectAll();
                if (c.digitado.isEmpty())
                    QTest::keyClick(w.edit, Qt::Key_Delete);
                else
                    QTest::keyClicks(w.edit, c.digitado);
                // Tab makes the edit hand over its text. If that is refused the focus has to
                // return, which is checked after the queued events have run.
                QTest::keyClick(w.edit, Qt::Key_Tab);
                Espera();
                controle = w.edit;
                mostrado = w.edit->text();
                break;
            case Via::CellEditor: {
                QLineEdit* editor = w.DigitaNaCelula(0, "VALOR", c.digitado);
                ASSERT_NE(editor, nullptr);
                QTest::keyClick(editor, Qt::Key_Return);
                Espera();
                // Compared with the focus only after a refusal; once a value is taken the editor
                // may be gone.
                controle = editor;
                if (!c.recusa.isEmpty()) {
                    EXPECT_EQ(w.grade->indexWidget(w.Celula(0, "VALOR")), editor); // still open
                    mostrado = editor->text();
                }
                break;
            }
            case Via::DirectSet:
                w.itens->Edit();
                try {
                    w.Valor()->Text = c.digitado;
                    // Reached when nothing was thrown, so it fails for a value that should have
                    // been refused. The handler below fails the other way round, as a wanted value
                    // has an empty recusa.
                    EXPECT_TRUE(c.recusa.isEmpty());
                } catch (const platform::Exception& e) {
                    EXPECT_EQ(e.message(), c.recusa); // the caller gets the refusal, no dialog
                }
                break;
            }
            // Typing shows the refusal exactly once. An assignment in code shows none, as the
            // exception carries it.
            const QStringList mensagens =
                c.recusa.isEmpty() || via == Via::DirectSet ? QStringList() : QStringList{c.recusa};
            EXPECT_EQ(dialogs.Texts(), mensagens);
            if (c.recusa.isEmpty()) {
                if (c.gravado.isValid()) {
                    EXPECT_EQ(w.Valor()->Value(), c.gravado);
                } else {
                    EXPECT_TRUE(w.Valor()->IsNull());
                }
                continue;
            }
            EXPECT_EQ(w.Valor()->Value(), antes);
            // The refusal does not cancel the edit: the dataset stays in Edit with its old value,
            // ready for another try.
            EXPECT_EQ(w.itens->State(), db::DataSetState::Edit);
            // A direct assignment has no control, so focus and text are checked only for the two
            // typed ways.
            if (controle) {
                EXPECT_EQ(QApplication::focusWidget(), controle);
                EXPECT_EQ(mostrado, c.digitado);
            }
        }
}

TEST(FieldRangeControls, ARefusedCellKeepsItsRowWhenLeftAndStopsThePost)
{
    const QString recusa = QStringLiteral("O campo Desconto (%) aceita valores de 0,00 a 100,00.");
    RegiaoDeTeste regiao;
    ScriptedDialogs dialogs;
    ItemTable table;
    Janela w(table);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    db::DeclareRanges(*w.itens, {{QStringLiteral("VALOR"), db::AtLeast(0), db::AtMost(100)}});
    QLineEdit* editor = w.DigitaNaCelula(0, "VALOR", QStringLiteral("150"));
    ASSERT_NE(editor, nullptr);

    // Another row: the cursor comes back to the refused cell, whose editor stays.
    w.grade->setCurrentIndex(w.Celula(2, "NOME"));
    Espera();
    EXPECT_EQ(dialogs.Texts(), QStringList{recusa});
    EXPECT_EQ(w.itens->RecNo(), 1);
    EXPECT_EQ(w.grade->currentIndex(), w.Celula(0, "VALOR"));
    EXPECT_EQ(w.grade->indexWidget(w.Celula(0, "VALOR")), editor);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("150"));

    // A post asks the editor for its text first: the refusal stops it.
    dialogs.Clear();
    // The message has already been shown by the time Abort is thrown, so the dialogs hold it once
    // and the caller only learns that the post stopped.
    EXPECT_THROW(w.itens->Post(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{recusa});
    EXPECT_EQ(w.itens->State(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(w.Valor()->AsFloat(), 1500.5);

    // Escape gives the cell up; the value typed next is taken.
    QTest::keyClick(editor, Qt::Key_Escape);
    Espera();
    EXPECT_EQ(w.grade->indexWidget(w.Celula(0, "VALOR")), nullptr);
    editor = w.DigitaNaCelula(0, "VALOR", QStringLiteral("15"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    Espera();
    EXPECT_DOUBLE_EQ(w.Valor()->AsFloat(), 15);
}

TEST(FieldRangeControls, ALookupComboShowsTheStoredKeyAgainWhenItsChoiceIsRefused)
{
    RegiaoDeTeste regiao;
    ScriptedDialogs dialogs;
    ItemTable table;
    Janela w(table);
    // A second dataset over the same items feeds the list, so looking up a name does not move the
    // record being edited.
    auto* lista = table.OpenItems(&w.form);
    auto* fonteLista = new db::DataSource(&w.form);
    fonteLista->SetDataSet(lista);
    auto* combo =
        new ui::DBLookupComboBox(&w.form, QStringLiteral("cbItem"), w.fonte, QStringLiteral("ATIVO"));
    combo->SetKeyField(QStringLiteral("ID"));
    combo->SetListField(QStringLiteral("NOME"));
    combo->SetListSource(fonteLista);
    combo->SetBounds(360, 10, 150, 21);
    combo->show();
    // ATIVO serves here as the key of an item. The range lets in keys 1 and 2 and refuses 3, the
    // key of the third item.
    db::DeclareRanges(*w.itens, {{QStringLiteral("ATIVO"), db::AtLeast(0), db::AtMost(2)}});
    ASSERT_EQ(combo->currentText(), QStringLiteral("Boi gordo")); // ATIVO 1 is item 1
    combo->setFocus();
    combo->setCurrentIndex(2); // "Novilha", key 3
    // Setting the index in code does not emit activated, which Qt keeps for the user's own choice,
    // so the test emits it.
    Q_EMIT combo->activated(2);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O campo ATIVO aceita valores de 0,00 a 2,00.")});
    EXPECT_DOUBLE_EQ(w.itens->FieldByName(QStringLiteral("ATIVO"))->AsFloat(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Boi gordo"));
    // Key 2 lies on the inclusive upper bound and is taken, so the earlier refusal does not block
    // the combo.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_DOUBLE_EQ(w.itens->FieldByName(QStringLiteral("ATIVO"))->AsFloat(), 2);
}
