/*
 * Checks three small helpers through their public calls: a gauge that stops at its maximum, a
 * string grid that grows when written to and empties what it drops, and an opener that accepts web
 * addresses and refuses others.
 */
#include "platform/ui/Gauge.h"
#include "platform/ui/UrlOpener.h"

#include <gtest/gtest.h>

TEST(Gauge, AdvancesWithinItsRangeAndNeverBusy)
{
    ui::Form janela;
    auto* gauge = new ui::Gauge(&janela, QStringLiteral("Gauge1"));
    gauge->SetMaxValue(3);
    gauge->AddProgress(1);
    gauge->AddProgress(1);
    EXPECT_EQ(gauge->Progress(), 2);
    // 2 + 5 would pass the maximum, so progress stops at 3.
    gauge->AddProgress(5);
    EXPECT_EQ(gauge->Progress(), 3);
    // An empty run keeps a determinate bar instead of the busy animation.
    gauge->SetMaxValue(0);
    EXPECT_GT(gauge->maximum(), gauge->minimum());
    EXPECT_EQ(janela.FindComponent(QStringLiteral("Gauge1")), gauge);
}

TEST(StringGrid, CellsAddressedColumnFirst)
{
    ui::Form janela;
    auto* grade = new ui::StringGrid(&janela, QStringLiteral("StringGrid1"));
    grade->SetColCount(3);
    grade->SetRowCount(2);
    grade->SetCells(2, 1, QStringLiteral("Destinatário: 1001 - José"));
    EXPECT_EQ(grade->Cells(2, 1), QStringLiteral("Destinatário: 1001 - José"));
    EXPECT_EQ(grade->Cells(0, 0), QString());
    // Row 3 lies beyond the two rows set, so the grid grows to four. Shrinking to one row discards
    // row 1, and reading a cell outside the grid gives an empty string.
    grade->SetCells(0, 3, QStringLiteral("Nota: 000000001"));
    EXPECT_EQ(grade->RowCount(), 4);
    grade->SetRowCount(1);
    EXPECT_EQ(grade->Cells(2, 1), QString());
}

TEST(UrlOpener, OpensOnlyWebAddressesAndRecordsThemInTests)
{
    ui::RecordedUrls abertas;
    EXPECT_TRUE(ui::OpenUrl(QUrl(QStringLiteral("http://10.1.2.3:8080/tarvo-nfe/"))));
    for (const char* recusada : {"file:///etc/passwd", "javascript:alert(1)", "http://", "not a url at all"}) {
        SCOPED_TRACE(recusada);
        EXPECT_FALSE(ui::OpenUrl(QUrl(QLatin1String(recusada))));
    }
    ASSERT_EQ(abertas.Urls.size(), 1);
    EXPECT_EQ(abertas.Urls.first().toString(), QStringLiteral("http://10.1.2.3:8080/tarvo-nfe/"));
}
