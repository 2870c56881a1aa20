// A grid over a big query shows the first rows at once and reads on as it is scrolled, as the
// dataset moves further down, or as a key asks for the last row.
#include "ItemTable.h"

#include "platform/ResidentMemory.h"
#include "support/ScriptedDialogs.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct LinesWindow
{
    explicit LinesWindow(const QString& sql = QStringLiteral("SELECT ID, NOME, VALOR FROM TARVO.LINHA_GRADE ORDER BY ID"))
    {
        form.resize(500, 300);
        query = new db::Query(&form);
        query->SQL = sql;
        source = new db::DataSource(&form);
        source->SetDataSet(query);
        grid = new ui::DbGrid(&form, QStringLiteral("DBGrid1"), source);
        grid->SetAlign(ui::Align::alClient);
        grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 80);
        grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 150);
        grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    int Rows() const { return grid->model()->rowCount(); }
    QString Text(int row, int column) const
    {
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }
    // Lets the view lay out and paint, and run the fetches it schedules.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    ui::Form form{nullptr};
    db::Query* query;
    db::DataSource* source;
    ui::DbGrid* grid;
};

} // namespace

TEST(DbGridFetch, AMillionRowsPaintAtOnceGrowAsScrolledAndCtrlEndReachesTheLast)
{
    ItemTable table;
    table.AddLines(1'000'000);
    LinesWindow w;
    const double before = ResidentMiB();
    w.query->Open();
    w.grid->viewport()->grab(); // paints the first screen
    w.Settle();
    EXPECT_LT(ResidentMiB() - before, 40.0);
    EXPECT_EQ(w.Text(0, 1), QStringLiteral("linha 1"));
    const int first = w.Rows();
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 1000);

    // Scrolled to the end of what is read, the grid asks for the next chunk and the bar grows.
    QScrollBar* bar = w.grid->verticalScrollBar();
    const int maximum = bar->maximum();
    bar->setValue(maximum);
    w.Settle();
    EXPECT_GT(w.Rows(), first);
    EXPECT_LT(w.Rows(), 10'000);
    EXPECT_GT(bar->maximum(), maximum);
    EXPECT_EQ(w.Text(w.Rows() - 1, 0), QString::number(w.Rows()));

    // Ctrl+End reads on to the last record and shows it, in the same column; Ctrl+Home goes back.
    w.grid->setFocus();
    w.grid->SetSelectedIndex(1);
    QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
    w.Settle();
    EXPECT_EQ(w.query->RecNo(), 1'000'000);
    EXPECT_EQ(w.Rows(), 1'000'000);
    EXPECT_EQ(w.grid->currentIndex().row(), 999'999);
    EXPECT_EQ(w.grid->SelectedIndex(), 1);
    EXPECT_EQ(w.Text(999'999, 1), QStringLiteral("linha 1000000"));
    EXPECT_TRUE(w.grid->viewport()->rect().intersects(w.grid->visualRect(w.grid->currentIndex())));
    EXPECT_TRUE(ui::SaveScreenshot(
        w.form, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DbGridUltimaLinha.png"))));
    QTest::keyClick(w.grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.query->RecNo(), 1);
    EXPECT_EQ(w.grid->currentIndex().row(), 0);
}

TEST(DbGridFetch, DatasetMovesSelectionsFiltersAndReopeningKeepWorking)
{
    ItemTable table;
    table.AddLines(5000);
    LinesWindow w;
    w.query->Open();
    w.Settle();
    const int first = w.Rows();
    ASSERT_LT(first, 5000);

    // The dataset reading on by itself (a locate, a lookup) brings its rows into the grid,
    // keeping the rows picked already.
    w.grid->SetMultiSelect(true);
    for (int row : {1, 3})
        w.grid->selectionModel()->select(w.grid->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(w.query->Locate(QStringLiteral("ID"), 3000));
    EXPECT_GE(w.Rows(), 3000);
    EXPECT_EQ(w.grid->currentIndex().row(), 2999);
    EXPECT_EQ(w.grid->SelectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(w.query->Lookup(QStringLiteral("ID"), 4500, QStringLiteral("NOME")).toString(),
              QStringLiteral("linha 4500"));
    w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
    w.Settle();
    EXPECT_GE(w.Rows(), 4500);
    w.grid->SelectAll();
    EXPECT_EQ(w.grid->SelectedRows().size(), 5000);

    // A filter shows its rows only; reopened in another order, the grid starts again from the top.
    w.query->SetFilter(QStringLiteral("NOME = 'linha 4321'"));
    w.query->SetFiltered(true);
    EXPECT_EQ(w.Rows(), 1);
    EXPECT_EQ(w.Text(0, 0), QStringLiteral("4321"));
    w.query->SetFiltered(false);
    w.query->Close();
    w.query->SQL = QStringLiteral("SELECT ID, NOME, VALOR FROM TARVO.LINHA_GRADE ORDER BY ID DESC");
    w.query->Open();
    w.Settle();
    EXPECT_EQ(w.Rows(), first);
    EXPECT_EQ(w.Text(0, 0), QStringLiteral("5000"));
    EXPECT_EQ(w.grid->currentIndex().row(), 0);

    // Edits need every row: they arrive at the end and the edited row stays current.
    w.query->SetRecNo(10);
    w.query->Edit();
    EXPECT_EQ(w.Rows(), 5000);
    EXPECT_EQ(w.grid->currentIndex().row(), 9);
    w.query->Cancel();
}

TEST(DbGridFetch, ARowThatFailsFurtherDownIsReportedOnceAndTheGridStops)
{
    ScriptedDialogs dialogs;
    ItemTable table;
    table.AddLines(3000);
    LinesWindow w(QStringLiteral("SELECT ID, NOME, 1 / (ID - 2500) VALOR FROM TARVO.LINHA_GRADE ORDER BY ID"));
    w.query->Open();
    w.Settle();
    for (int i = 0; i < 5; ++i) {
        w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
        w.Settle();
    }
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_LT(w.Rows(), 2500);
    EXPECT_FALSE(w.grid->model()->canFetchMore({}));
}
