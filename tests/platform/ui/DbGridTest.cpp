// The data grid over a real dataset: cursors follow each other, cells show formats and
// check boxes, handlers colour rows, footers sum, titles and Enter move as the windows expect.
#include "ItemTable.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "Printers.h"

namespace {

// A window whose Enter key moves on, as the base windows' key handler does.
class TF_Grade : public ui::Form
{
public:
    // KeyPreview offers the form the keys typed into its children, so FormKeyPress also gets the
    // Return a test sends to a cell editor.
    TF_Grade() : Form(nullptr) { KeyPreview = true; }
    void FormKeyPress(QChar& key) override { ui::MoveOnEnter(*this, key); }
};

// Puts one grid over the test items, with nothing shown yet: tests that paint, click or type call
// form.Show() themselves. No columns are added either, so a test that adds none works on the
// default ones, while the first AddColumn starts a list of the test's own. The query, source and
// grid are created with the form as owner and never deleted here.
struct GridWindow
{
    explicit GridWindow(const ItemTable& table)
    {
        form.resize(500, 250);
        query = table.OpenItems(&form);
        // A PostingSource instead of a plain DataSource, since the cell editor test emits
        // UpdateRecord on it by hand.
        source = new PostingSource(&form);
        source->SetDataSet(query);
        grid = new ui::DbGrid(&form, QStringLiteral("DBGrid1"), source);
        grid->SetAlign(ui::Align::alClient);
    }
    // Finds the column by its field, so tests keep working when the column order differs. The
    // field must have a column in the grid, because the result of ColumnByField is used unchecked.
    QModelIndex Cell(int row, const QString& field) const
    {
        return grid->model()->index(row, grid->ColumnByField(field)->Index());
    }
    QVariant Data(int row, const QString& field, int role = Qt::DisplayRole) const
    {
        return grid->model()->data(Cell(row, field), role);
    }

    TF_Grade form;
    db::Query* query;
    PostingSource* source;
    ui::DbGrid* grid;
};

} // namespace

// Grid rows count from 0 and records from 1, so row 0 goes with RecNo 1 and the last of the three
// records with row 2.
TEST(DbGrid, GridAndDatasetCursorsFollowEachOther)
{
    ItemTable table;
    GridWindow w(table);
    ASSERT_EQ(w.grid->model()->rowCount(), 3);
    w.query->Last();
    EXPECT_EQ(w.grid->currentIndex().row(), 2);
    w.grid->setCurrentIndex(w.Cell(0, QStringLiteral("NOME")));
    EXPECT_EQ(w.query->RecNo(), 1);
    EXPECT_EQ(w.grid->SelectedField()->FieldName(), QStringLiteral("NOME"));

    // Rows come and go with the dataset.
    w.query->Append();
    // The record being appended already has a row before it is posted: 3 rows become 4 and the new
    // one, row 3, is current. Cancel takes that row away again.
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
    EXPECT_EQ(w.grid->currentIndex().row(), 3);
    w.query->Cancel();
    EXPECT_EQ(w.grid->model()->rowCount(), 3);
    w.query->Close();
    EXPECT_EQ(w.grid->model()->rowCount(), 0);
}

// No AddColumn here: the grid builds its columns from the dataset's fields, in dataset order and
// titled with the field names.
TEST(DbGrid, DefaultColumnsAreTheDatasetsVisibleFields)
{
    ItemTable table;
    GridWindow w(table);
    QStringList titles;
    for (int i = 0; i < w.grid->ColumnCount(); ++i)
        titles << w.grid->Columns(i)->Title();
    EXPECT_EQ(titles, (QStringList{"ID", "NOME", "VALOR", "ATIVO", "DATA_CADASTRO"}));
    EXPECT_EQ(w.Data(0, QStringLiteral("DATA_CADASTRO")).toString(), QStringLiteral("01/02/2024"));
}

TEST(DbGrid, ColumnsShowFormatsCheckBoxesFootersAndColours)
{
    ItemTable table;
    GridWindow w(table);
    w.grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 50)->Footer = ui::SummaryKind::Count;
    w.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 150);
    ui::Column* valor = w.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    // The format groups thousands and keeps two decimals, so 1500.5 shows as 1.500,50. The
    // column's footer sum is written the same way.
    valor->DisplayFormat = QStringLiteral(",0.00");
    valor->Footer = ui::SummaryKind::Sum;
    ui::Column* ativo = w.grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 40);
    ativo->CheckBox = true;
    w.grid->SetShowFooter(true);
    // The handler looks at the row's ATIVO whatever column is being drawn, so the whole row turns
    // red. A cell whose style is left alone returns no background at all, which lets the view use
    // its normal colours.
    w.grid->OnDrawCell = [](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        if (row.Value(QStringLiteral("ATIVO")).toInt() == 0)
            style.Background = Qt::red;
    };
    EXPECT_EQ(w.grid->ColumnCount(), 4);
    EXPECT_EQ(w.grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Nome"));
    EXPECT_EQ(w.Data(0, QStringLiteral("VALOR")).toString(), QStringLiteral("1.500,50"));
    EXPECT_EQ(w.Data(0, QStringLiteral("ATIVO"), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(w.Data(1, QStringLiteral("ATIVO"), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(w.Data(0, QStringLiteral("NOME"), Qt::BackgroundRole).isValid());
    EXPECT_EQ(w.Data(1, QStringLiteral("NOME"), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // FooterText takes a column index: column 0 counts the 3 records and column 2 sums VALOR.
    // Column 1 has no summary.
    EXPECT_EQ(w.grid->FooterText(0), QStringLiteral("3"));
    EXPECT_EQ(w.grid->FooterText(2), QStringLiteral("3.600,75"));

    // Ticking the box writes the checked value into that row, and the footers follow edits.
    ASSERT_TRUE(
        w.grid->model()->setData(w.Cell(1, QStringLiteral("ATIVO")), Qt::Checked, Qt::CheckStateRole));
    // Fields belong to the current record, so writing to row 1 has to bring the dataset to record
    // 2 first. If it did not, the tick would land in whichever record was current.
    EXPECT_EQ(w.query->RecNo(), 2);
    EXPECT_EQ(w.query->FieldByName(QStringLiteral("ATIVO"))->AsInteger(), 1);
    ASSERT_TRUE(
        w.grid->model()->setData(w.Cell(1, QStringLiteral("VALOR")), QStringLiteral("200"), Qt::EditRole));
    // The sum is up to date while the edit is still unposted: VALOR in row 1 goes from 1200 to
    // 200, so 3600.75 drops to 2600.75.
    EXPECT_EQ(w.grid->FooterText(2), QStringLiteral("2.600,75"));

    // Read-only shows in the model's flags, which is what a view consults before it opens an
    // editor.
    w.grid->SetReadOnly(true);
    EXPECT_FALSE(w.grid->model()->flags(w.Cell(0, QStringLiteral("NOME"))) & Qt::ItemIsEditable);
}

// Works on the five default columns, ID 0 to DATA_CADASTRO 4, with ATIVO at 3 hidden.
TEST(DbGrid, EnterMovesToTheNextVisibleColumnWrappingToTheFirst)
{
    ItemTable table;
    GridWindow w(table);
    w.grid->Columns(3)->SetVisible(false); // ATIVO
    struct Case
    {
        int from, to;
    };
    // From 0 the next column is 1; from 2 the hidden 3 is skipped and 4 comes next; from 4 it
    // wraps to 0. The wrap stays on the same record, hence RecNo 1 in each case.
    for (const Case& c : {Case{0, 1}, Case{2, 4}, Case{4, 0}}) {
        SCOPED_TRACE(c.from);
        w.grid->SetSelectedIndex(c.from);
        w.grid->SelectNextColumn();
        EXPECT_EQ(w.grid->SelectedIndex(), c.to);
        EXPECT_EQ(w.query->RecNo(), 1);
    }
}

TEST(DbGrid, TitleClickAndMultiSelect)
{
    ItemTable table;
    GridWindow w(table);
    QString clicked;
    w.grid->OnTitleClick = [&](ui::Column& column) { clicked = column.FieldName; };
    // Emitting the header's signal stands in for a mouse click, so the window need not be shown.
    // Section 2 is VALOR among the default columns.
    Q_EMIT w.grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(clicked, QStringLiteral("VALOR"));

    w.grid->SetMultiSelect(true);
    w.grid->selectionModel()->select(w.grid->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.grid->selectionModel()->select(w.grid->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 2 was picked before row 0, yet SelectedRows lists them in ascending order. Code that
    // walks the selection can rely on going down the grid.
    EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{0, 2}));
}

TEST(DbGrid, EnterInACellEditorWritesTheCellAndMovesToTheNextColumn)
{
    ItemTable table;
    GridWindow w(table);
    w.form.Show();
    // Keyboard focus needs an active window; without it the form could not name the cell editor as
    // its active control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.Cell(1, QStringLiteral("NOME")));
    w.grid->edit(w.Cell(1, QStringLiteral("NOME")));
    QWidget* editor = w.form.ActiveControl();
    // Had no editor opened, the grid itself would still be the active control and the keys below
    // would go to it.
    ASSERT_NE(editor, w.grid);
    QTest::keyClicks(editor, QStringLiteral("Bezerro"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The field holds just the typed word, so typing replaced the cell's old text instead of
    // adding to it.
    EXPECT_EQ(w.query->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Bezerro"));
    EXPECT_EQ(w.grid->SelectedField()->FieldName(), QStringLiteral("VALOR"));
    // Return moves one column to the right, from NOME to VALOR, and stays on record 2.
    EXPECT_EQ(w.query->RecNo(), 2);

    // A cell still being edited gives its text to the field when the record is posted.
    w.grid->edit(w.Cell(1, QStringLiteral("VALOR")));
    editor = w.form.ActiveControl();
    QTest::keyClicks(editor, QStringLiteral("77"));
    // Stands for the request a post makes through the source. No Return or focus change comes
    // before it, so the 77 can only reach the field because the grid takes the text of the open
    // editor.
    Q_EMIT w.source->UpdateRecord();
    EXPECT_DOUBLE_EQ(w.query->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 77);
}

// A multi-selection belongs to the user: the code walking it, a locate or a refresh of the same
// rows moves the dataset without losing it; a plain click or arrow key starts a new one, Ctrl
// and Shift add to it.
TEST(DbGrid, AMultiSelectionSurvivesTheDatasetsMovesAndAPlainClickStartsANewOne)
{
    ItemTable table;
    GridWindow w(table);
    w.grid->SetMultiSelect(true);
    w.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    // Picks rows 0 and 2 through the selection model, which changes neither the current cell nor
    // the dataset's record. Each case therefore starts with the same selection wherever the cursor
    // was left.
    const auto seleciona = [&] {
        w.grid->ClearSelection();
        for (int linha : {0, 2})
            w.grid->selectionModel()->select(w.grid->model()->index(linha, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Sends a real click to the middle of the row's NOME cell, so the view itself decides what the
    // modifiers do to the selection. The cell must be laid out and visible, which is why the
    // window is exposed first.
    const auto clica = [&](int linha, Qt::KeyboardModifiers teclas) {
        const QRect celula = w.grid->visualRect(w.Cell(linha, QStringLiteral("NOME")));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, teclas, celula.center());
    };
    const struct
    {
        const char* caso;
        std::function<void()> move;
    } programados[] = {
        {"a walk over the selection",
         [&] {
             // With controls disabled the grid sees none of the single moves and catches up at
             // EnableControls, which must not disturb the selection either. Rows 0 and 2 become
             // records 1 and 3 through linha + 1. The range expression is evaluated once, so the
             // loop keeps walking the list it began with.
             w.query->DisableControls();
             for (int linha : w.grid->SelectedRows())
                 w.query->SetRecNo(linha + 1);
             w.query->SetRecNo(1);
             w.query->EnableControls();
         }},
        {"moves shown one by one", [&] { w.query->Last(); w.query->First(); w.query->Next(); }},
        {"a locate", [&] { ASSERT_TRUE(w.query->Locate(QStringLiteral("NOME"), QStringLiteral("Novilha"))); }},
        {"a refresh keeping the rows", [&] { w.query->Refresh(); }},
        {"a move whose handler switches the grid to read-only and back",
         [&] {
             // Next and Prior each fire the handler, so read-only is flipped twice and ends as it
             // began.
             w.query->AfterScroll = [&](db::Query&) { w.grid->SetReadOnly(!w.grid->ReadOnly()); };
             w.query->Next();
             w.query->Prior();
             // The handler is dropped so that the later clicks and key presses do not flip the
             // grid as well.
             w.query->AfterScroll = nullptr;
         }},
    };
    for (const auto& c : programados) {
        SCOPED_TRACE(c.caso);
        seleciona();
        c.move();
        EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{0, 2}));
        // Moves again without picking the rows anew: the second run starts from wherever the first
        // left the dataset, for example a locate of the record that is already current.
        c.move();
        EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{0, 2}));
    }

    seleciona();
    // Traced from rows 0 and 2: a plain click on 1 leaves only 1, Ctrl on 0 adds it, and Shift on
    // 2 extends the selection to 0, 1 and 2. That click leaves row 2 current, so a plain Up lands
    // on row 1 and starts a new selection there, at record 2.
    clica(1, Qt::NoModifier);
    EXPECT_EQ(w.grid->SelectedRows(), QList<int>{1});
    EXPECT_EQ(w.query->RecNo(), 2);
    clica(0, Qt::ControlModifier);
    EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{0, 1}));
    clica(2, Qt::ShiftModifier);
    EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{0, 1, 2}));
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_Up);
    EXPECT_EQ(w.grid->SelectedRows(), QList<int>{1});
    EXPECT_EQ(w.query->RecNo(), 2);
}

TEST(DbGrid, APaintStylesEachCellOnceAndShowsItsStyle)
{
    ItemTable table;
    GridWindow w(table);
    w.grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 50);
    w.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 150);
    w.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90)->DisplayFormat = QStringLiteral(",0.00");
    w.grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 40)->CheckBox = true;
    // Counts the handler's calls for each cell, keyed by row and field name.
    QMap<QPair<int, QString>, int> styled;
    w.grid->OnDrawCell = [&](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        ++styled[{row.Row(), column.FieldName}];
        if (row.Value(QStringLiteral("ATIVO")).toInt() == 0)
            style.Background = Qt::red;
        style.Bold = row.Row() == 2;
        // An invalid QColor means no colour of its own, so the rows other than 2 keep the normal
        // text colour.
        style.Foreground = row.Row() == 2 ? QColor(Qt::blue) : QColor();
    };
    w.form.Show();
    EXPECT_TRUE(ui::SaveScreenshot(
        w.form, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DbGridEstilos.png"))));
    // Showing the window and saving the screenshot have styled cells already. Clearing here leaves
    // only the calls of the single grab below, otherwise the counts would exceed 1.
    styled.clear();
    const QImage image = w.grid->viewport()->grab().toImage();
    ASSERT_EQ(styled.size(), 12); // three rows of four columns
    for (auto it = styled.cbegin(); it != styled.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().first << ' ' << qPrintable(it.key().second);
    const QRect vaca = w.grid->visualRect(w.Cell(1, QStringLiteral("NOME")));
    // Reads a pixel 40 to the right of the cell's centre: in a column 150 wide that is about 115,
    // still inside the cell but past its short text, so the background shows. Row 1 has ATIVO 0
    // and is red, row 0 is not.
    EXPECT_EQ(image.pixelColor(vaca.center() + QPoint(40, 0)), QColor(Qt::red));
    const QRect boi = w.grid->visualRect(w.Cell(0, QStringLiteral("NOME")));
    EXPECT_NE(image.pixelColor(boi.center() + QPoint(40, 0)), QColor(Qt::red));
}

// The grid remembers where each column's field is: a dataset reopened with its fields in
// another order, even unseen by the grid, and a column bound to another field show the right
// values.
TEST(DbGrid, CellsFollowTheirFieldWhenTheFieldsMoveOrTheColumnIsRebound)
{
    ItemTable table;
    GridWindow w(table);
    w.grid->AddColumn(QStringLiteral("ID"));
    ui::Column* nome = w.grid->AddColumn(QStringLiteral("NOME"));
    EXPECT_EQ(w.Data(0, QStringLiteral("ID")).toString(), QStringLiteral("1"));
    EXPECT_EQ(w.Data(0, QStringLiteral("NOME")).toString(), QStringLiteral("Boi gordo"));

    // With controls disabled the grid is not told of the reopening, yet its cells are read before
    // they are enabled again. ID has moved from position 0 to 2 and NOME from 1 to 0, so positions
    // remembered from the first query would show the wrong fields.
    w.query->DisableControls();
    w.query->Close();
    w.query->SQL = QStringLiteral("SELECT NOME, VALOR, ID FROM TARVO.ITEM_TESTE ORDER BY ID");
    w.query->Open();
    EXPECT_EQ(w.Data(0, QStringLiteral("ID")).toString(), QStringLiteral("1"));
    EXPECT_EQ(w.Data(0, QStringLiteral("NOME")).toString(), QStringLiteral("Boi gordo"));
    w.query->EnableControls();

    nome->FieldName = QStringLiteral("VALOR");
    // Grid column 1 is now bound to VALOR, which is also field 1 of the new query. The column has
    // no DisplayFormat, so the cell must match the field's own text.
    EXPECT_EQ(w.grid->model()->data(w.grid->model()->index(0, 1)).toString(), w.query->Fields(1)->DisplayText());
}

// The grid draws a line of text that fits by itself: every cell, whatever its text, alignment,
// font, colour, selection or button, must come out as Qt's own delegate paints it.
TEST(DbGrid, CellsPaintAsQtsOwnDelegatePaintsThem)
{
    ItemTable table;
    GridWindow w(table);
    w.query->Close();
    // LONGO is too long for its 90 pixels and DUAS holds a line break, which adds cells beyond the
    // plain single line that fits.
    w.query->SQL = QStringLiteral("SELECT ID, NOME, VALOR, ATIVO, NOME || ' de corte, engorda e reposição' AS LONGO, "
                                  "NOME || '\n' || 'segunda linha' AS DUAS FROM TARVO.ITEM_TESTE ORDER BY ID");
    w.query->Open();
    w.grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 50);
    w.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 90)->Button = true;
    w.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80)->DisplayFormat = QStringLiteral(",0.00");
    w.grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 40)->CheckBox = true;
    w.grid->AddColumn(QStringLiteral("LONGO"), QStringLiteral("Longo"), 90)->Alignment = Qt::AlignHCenter;
    w.grid->AddColumn(QStringLiteral("DUAS"), QStringLiteral("Duas"), 90);
    // Gives each row a different style: a background on row 0 except under ID, bold on row 1,
    // italic and green on row 2. Together with the current cell in row 1 this compares fonts,
    // colours and selection in one picture.
    w.grid->OnDrawCell = [](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        style.Bold = row.Row() == 1;
        style.Italic = row.Row() == 2;
        if (row.Row() == 2)
            style.Foreground = Qt::darkGreen;
        if (row.Row() == 0 && column.FieldName != QLatin1String("ID"))
            style.Background = QColor(0xFF, 0xF0, 0xC0);
    };
    w.form.Show();
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.Cell(1, QStringLiteral("VALOR")));
    EXPECT_TRUE(ui::SaveScreenshot(
        w.form, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DbGridCelulas.png"))));
    const QImage ours = w.grid->viewport()->grab().toImage();
    // Kept so that it can be put back: a view does not own its delegate, and setting another one
    // does not delete it.
    QAbstractItemDelegate* own = w.grid->itemDelegate();
    QStyledItemDelegate qts;
    w.grid->setItemDelegate(&qts);
    const QImage theirs = w.grid->viewport()->grab().toImage();
    // Goes back before qts, a local object, is destroyed; the grid must not be left pointing at
    // it.
    w.grid->setItemDelegate(own);
    // The loop reads both images at the same coordinates, so they must be equally large.
    ASSERT_EQ(ours.size(), theirs.size());
    // Only the button of the current cell is the grid's own.
    const QRect button = w.grid->visualRect(w.Cell(1, QStringLiteral("NOME")));
    // Differing pixels are counted and checked once, so a mismatch gives one failure with its
    // extent instead of one for each pixel.
    int differ = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (!button.contains(x, y) && ours.pixel(x, y) != theirs.pixel(x, y))
                ++differ;
    EXPECT_EQ(differ, 0);
}
