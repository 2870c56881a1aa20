// The day planner: cells and items of a period, the item text dialect, what the mouse does
// (select, double click, drag to another cell) and how items are painted.
#include "platform/ui/Planner.h"
#include "platform/Errors.h"
#include "platform/ui/Application.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using ui::Planner;
using ui::PlannerItem;

// Sizes are fixed so that distances can be worked out by hand: a day is 100 pixels wide and a
// position 60 high. The 29 days need 2900 pixels against a width of 700, which leaves room to
// scroll.
struct PlannerFixture : ::testing::Test
{
    PlannerFixture()
    {
        planner.resize(700, 420);
        planner.SetColumnWidth(100);
        planner.SetPositionSize(60);
        planner.SetPositions(10);
        planner.SetPeriod(QDate(2026, 2, 15), QDate(2026, 3, 15));
        planner.show();
        // Lets pending show and layout events run before a test asks for item rectangles.
        QCoreApplication::processEvents();
    }
    PlannerItem item(int key, QDate day, int position, QString text = {})
    {
        PlannerItem i;
        i.Key = key;
        i.Day = day;
        i.Position = position;
        i.Text = text;
        return i;
    }
    // The point is in viewport coordinates, so the mouse tests send their events to the viewport
    // and not to the planner itself.
    QPoint centre(int index) const { return planner.ItemRect(index).center(); }

    // Declared before the planner, so it is destroyed after it. In the other order the parent
    // would try to delete a child that is a member and not a heap object.
    QWidget window;
    Planner planner{&window, QStringLiteral("Planner1")};
};

TEST_F(PlannerFixture, PeriodColumnsAcrossAMonthEnd)
{
    // Both ends count: 14 days from 15 to 28 February and 15 days in March. Column 13 is therefore
    // the last of February and column 14 the first of March.
    EXPECT_EQ(planner.DayCount(), 29);
    struct Case
    {
        int column;
        QDate day;
    } cases[] = {
        {0, QDate(2026, 2, 15)}, {13, QDate(2026, 2, 28)},
        {14, QDate(2026, 3, 1)}, {28, QDate(2026, 3, 15)},
        {29, QDate()},           {-1, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(planner.CellToDate(c.column), c.day);
        // A column outside the period gives an invalid date, which has no way back; days just
        // outside the period are checked separately below.
        if (c.day.isValid()) {
            EXPECT_EQ(planner.DateToCell(c.day), c.column);
        }
    }
    EXPECT_EQ(planner.DateToCell(QDate(2026, 2, 14)), -1);
    EXPECT_EQ(planner.DateToCell(QDate(2026, 3, 16)), -1);
}

TEST_F(PlannerFixture, ItemsSitInTheirDayAndPositionAndFollowTheScroll)
{
    const int a = planner.AddItem(item(95, QDate(2026, 2, 15), 0));
    const int b = planner.AddItem(item(120, QDate(2026, 2, 15), 1));
    const int c = planner.AddItem(item(130, QDate(2026, 2, 17), 0));
    // An item outside the period is still stored and gets an index, but its rectangle is empty.
    const int outside = planner.AddItem(item(7, QDate(2026, 4, 1), 0));

    EXPECT_EQ(planner.ItemRect(a).left(), planner.ItemRect(b).left());
    EXPECT_EQ(planner.ItemRect(b).top() - planner.ItemRect(a).top(), 60);
    // Two days apart at 100 pixels each.
    EXPECT_EQ(planner.ItemRect(c).left() - planner.ItemRect(a).left(), 200);
    EXPECT_TRUE(planner.ItemRect(outside).isEmpty());
    EXPECT_EQ(planner.ItemAt(centre(b)), b);
    EXPECT_EQ(planner.FindItem(130), c);
    EXPECT_EQ(planner.FindItem(999), -1);

    int column = -1, position = -1;
    ASSERT_TRUE(planner.CellAt(centre(b), column, position));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(position, 1);

    // Scrolling is by whole days: the day of column 2 becomes the leftmost one.
    planner.SetLeftCol(2);
    EXPECT_EQ(planner.LeftCol(), 2);
    EXPECT_EQ(planner.ItemRect(c).left(), planner.ItemRect(a).left() + 200);
    // Item c now lies in the leftmost visible column, while item a has moved 200 pixels to the
    // left of it.
    EXPECT_LT(planner.ItemRect(c).left(), 100);
    // CellAt counts columns from the start of the period and not from the visible edge, so the
    // scrolled item still maps to 17 February.
    ASSERT_TRUE(planner.CellAt(centre(c), column, position));
    EXPECT_EQ(planner.CellToDate(column), QDate(2026, 2, 17));
    EXPECT_EQ(planner.ItemAt(QPoint(5, 2)), -1); // the day captions are no item
}

// Each case looks for one fragment of the rich text and compares the whole plain text. Names such
// as clSilver become hex colours, a name like "purple" passes through unchanged, and untagged
// lines become paragraphs of their own. In plain text the tags go and line ends become a single
// "\n".
TEST(PlannerText, TheItemDialectBecomesRichAndPlainText)
{
    struct Case
    {
        const char* text;
        const char* richHas;
        const char* plain;
    } cases[] = {
        {"<P align=\"center\" bgcolor=\"clSilver\"><B><FONT color=\"clGreen\">Liberado</FONT></B></P>\r\n"
         "<P align=\"left\">O.C: Nº 101</P>",
         "background-color:#c0c0c0", "Liberado\nO.C: Nº 101"},
        {"<FONT color=\"clRed\">a</FONT>", "color=\"#ff0000\"", "a"},
        {"<P bgcolor=\"#9EBD79\"><B>Mercado Futuro</B></P>", "background-color:#9ebd79", "Mercado Futuro"},
        {"O.C: Nº 7\r\nPec: Ana\r\nCabeças: 12", "<p>Pec: Ana</p>", "O.C: Nº 7\nPec: Ana\nCabeças: 12"},
        {"<FONT color=\"purple\">x</FONT>", "color=\"purple\"", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(ui::PlannerRichText(QString::fromUtf8(c.text)).contains(QString::fromUtf8(c.richHas)))
            << ui::PlannerRichText(QString::fromUtf8(c.text)).toStdString();
        EXPECT_EQ(ui::PlannerPlainText(QString::fromUtf8(c.text)), QString::fromUtf8(c.plain));
    }
    EXPECT_EQ(ui::PlannerColor(QStringLiteral("clBtnFace")), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(ui::PlannerColor(QStringLiteral("clFuchsia")), QColor(0xFF, 0x00, 0xFF));
    EXPECT_FALSE(ui::PlannerColor(QStringLiteral("clNothing")).isValid());
}

TEST_F(PlannerFixture, ClickSelectsDoubleClickOpensAndDragReportsTheTargetCell)
{
    const int a = planner.AddItem(item(95, QDate(2026, 2, 15), 0));
    const int b = planner.AddItem(item(120, QDate(2026, 2, 16), 0));
    QVector<int> selected, opened;
    QVector<QVector<int>> moves;
    planner.OnItemSelect = [&](Planner&, int i) { selected << i; };
    planner.OnItemDblClick = [&](Planner&, int i) { opened << i; };
    planner.OnItemMove = [&](Planner&, int i, int column, int position) {
        moves << QVector<int>{i, column, position};
    };
    QWidget* vp = planner.viewport();

    QTest::mouseClick(vp, Qt::LeftButton, {}, centre(b));
    EXPECT_EQ(planner.SelectedItem(), b);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, centre(a));
    EXPECT_EQ(opened, QVector<int>{a});
    // The double click on a also selects it, so the selections are b from the single click and
    // then a.
    EXPECT_EQ(selected, (QVector<int>{b, a}));

    // Not movable: a drag is only a click.
    const QPoint target = planner.ItemRect(b).center() + QPoint(200, 60); // 2026-02-18, position 1
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(a));
    QTest::mouseMove(vp, target);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, target);
    EXPECT_TRUE(moves.isEmpty());

    planner.ItemsMovable = true;
    QTest::mousePress(vp, Qt::LeftButton, {}, centre(a));
    // Built by hand so that it states that the left button is held: a move has no button of its
    // own, so the button is NoButton and the held one goes in the buttons argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(target), vp->mapToGlobal(QPointF(target)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, target);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], (QVector<int>{a, 3, 1}));
    EXPECT_EQ(planner.CellToDate(moves[0][1]), QDate(2026, 2, 18));
    // The planner reports the move; the owner decides where the item goes.
    EXPECT_EQ(planner.Items()[a].Day, QDate(2026, 2, 15));
}

TEST_F(PlannerFixture, AnErrorOfAHandlerGoesToTheApplicationsHandler)
{
    planner.AddItem(item(95, QDate(2026, 2, 15), 0));
    QStringList reported;
    // The handler is shared by the application and this lambda refers to a local list, so the
    // previous one must be put back before the test ends.
    const auto previous =
        ui::SetExceptionHandler([&](std::exception_ptr e) { reported << ui::ExceptionMessage(e); });
    planner.OnItemDblClick = [](Planner&, int) { throw platform::Exception(QStringLiteral("falhou")); };
    planner.OnItemMove = [](Planner&, int, int, int) { throw platform::Abort(); };
    planner.ItemDblClick(0);
    // Column 5 is inside the period, so the handler runs and throws Abort, which adds nothing to
    // the list. The last column is 28, which is why 29 is ignored.
    planner.ItemMove(0, 5, 0);
    planner.ItemMove(0, 29, 0); // outside the period: nothing happens
    ui::SetExceptionHandler(previous);
    EXPECT_EQ(reported, QStringList{QStringLiteral("falhou")});
}

TEST_F(PlannerFixture, ItemsArePaintedInTheirColoursAndTheSelectionInItsOwn)
{
    PlannerItem plain = item(1, QDate(2026, 2, 15), 0);
    PlannerItem grey = item(2, QDate(2026, 2, 15), 1);
    grey.Color = ui::PlannerColor(QStringLiteral("clBtnFace"));
    const int p = planner.AddItem(plain);
    const int g = planner.AddItem(grey);
    const int s = planner.AddItem(item(3, QDate(2026, 2, 16), 0));
    planner.SelectItem(s);

    const QImage image = planner.viewport()->grab().toImage();
    // Samples a point 4 pixels in from the lower right corner. These items have no text, so the
    // pixel shows the fill. Grabbing the viewport keeps image and item coordinates the same.
    auto inside = [&](int index) {
        return image.pixelColor(planner.ItemRect(index).bottomRight() - QPoint(4, 4));
    };
    EXPECT_EQ(inside(p), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(inside(g), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(inside(s), QColor(0x00, 0x00, 0x80));
}

// An item's text is laid out once and painted from that layout until the item, its width or
// the items change: what is painted is always the item's own current text.
TEST_F(PlannerFixture, ItemTextsArePaintedAsTheyAreNowAfterEachChange)
{
    const QDate day(2026, 2, 15);
    auto text = [](const char* color) { return QStringLiteral("<P bgcolor=%1>Ordem</P>").arg(QLatin1String(color)); };
    // The paragraph's background, right of its text.
    auto background = [&](int index) {
        const QImage image = planner.viewport()->grab().toImage();
        const QRect r = planner.ItemRect(index);
        return image.pixelColor(r.topRight() + QPoint(-12, 10));
    };
    const QColor red(0xFF, 0, 0), lime(0, 0xFF, 0), blue(0, 0, 0xFF), fuchsia(0xFF, 0, 0xFF);
    planner.SetItems({item(1, day, 0, text("clRed")), item(2, day, 1, text("clLime"))});
    EXPECT_EQ(background(0), red);
    EXPECT_EQ(background(1), lime);
    EXPECT_EQ(background(0), red); // painted again from its layout

    planner.SetItem(0, item(1, day, 0, text("clBlue")));
    EXPECT_EQ(background(0), blue);
    EXPECT_EQ(background(1), lime);
    planner.RemoveItem(0);
    // The lime item moves from index 1 to 0, so its layout has to move with it; one kept under the
    // old index would paint blue here.
    EXPECT_EQ(background(0), lime);
    planner.SetColumnWidth(160); // laid out again for the wider column: its right end is coloured
    EXPECT_EQ(background(0), lime);
    // The new item has index 1 but takes position 0, which the removed item left free.
    planner.AddItem(item(3, day, 0, text("clFuchsia")));
    EXPECT_EQ(background(1), fuchsia);
    planner.SetItems({item(4, day, 0, text("clRed"))});
    EXPECT_EQ(background(0), red);
    planner.ClearItems();
    // Same index and same cell as the red item just cleared, so a layout that survived ClearItems
    // would show as red.
    planner.AddItem(item(5, day, 0, text("clBlue")));
    EXPECT_EQ(background(0), blue);
}

} // namespace
