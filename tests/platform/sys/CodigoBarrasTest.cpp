/*
 * Renders barcodes and measures the pixels, since nothing here decodes them. Sizes are computed
 * from the module counts of each symbology, and runs turns the middle row of an image into bar and
 * space widths. Data that does not fit the code has to raise an exception.
 */
#include "platform/sys/CodigoBarras.h"
#include "platform/Errors.h"

#include <QSet>
#include <gtest/gtest.h>

using sys::BarcodeType;

namespace {

// Widths of the alternating dark and light runs across the middle row.
QList<int> runs(const QImage& image)
{
    QList<int> widths;
    const int y = image.height() / 2;
    bool dark = qGray(image.pixel(0, y)) < 128;
    int width = 0;
    for (int x = 0; x < image.width(); ++x) {
        const bool here = qGray(image.pixel(x, y)) < 128;
        if (here != dark) {
            widths << width;
            width = 0;
            dark = here;
        }
        ++width;
    }
    // The loop stores a run only when the colour changes, so the last one is added here.
    widths << width;
    return widths;
}

} // namespace

TEST(CodigoBarras, SlipCodeIsInterleaved2of5WithWideBarsThreeTimesTheNarrow)
{
    const QString slip = "23793381286000782713695000063305975520000370000";
    const QString code = slip.left(44); // 44 digits: 22 pairs
    for (int module : {1, 2, 3}) {
        SCOPED_TRACE(module);
        const QImage image = sys::RenderBarcode(BarcodeType::Interleaved2of5, code, module, 60);
        ASSERT_FALSE(image.isNull());
        // A digit has three narrow and two wide elements, 3 + 2 × 3 = 9 modules, so a pair takes
        // 18. The whole is 405 modules, or 1215 pixels at module 3.
        EXPECT_EQ(image.height(), 60);
        // Start (4 narrow), 22 pairs of 18 modules, stop (wide, narrow, narrow).
        EXPECT_EQ(image.width(), (4 + 22 * 18 + 5) * module);
        const QList<int> widths = runs(image);
        EXPECT_EQ(QSet<int>(widths.begin(), widths.end()), QSet<int>({module, 3 * module}));
        EXPECT_EQ(widths.size(), 4 + 44 * 5 + 3); // bars and spaces, first and last dark
        EXPECT_LT(qGray(image.pixel(0, 30)), 128);
    }
}

TEST(CodigoBarras, Code128AndQrCode)
{
    const QString key = "35260112345678000190550010000012341000012345";
    const QImage code128 = sys::RenderBarcode(BarcodeType::Code128, key, 1, 40);
    ASSERT_FALSE(code128.isNull());
    EXPECT_EQ(code128.height(), 40);
    // Code C packs two digits per 11-module symbol: start, 22, check, stop (13).
    EXPECT_EQ(code128.width(), 11 + 22 * 11 + 11 + 13);

    const QImage qr =
        sys::RenderBarcode(BarcodeType::QrCode, "00020126580014br.gov.bcb.pix0136chave-aleatória", 4);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_EQ(qr.width() % 4, 0);
    EXPECT_LT(qGray(qr.pixel(0, 0)), 128); // a finder pattern's corner
}

TEST(CodigoBarras, RefusesDataTheCodeCannotCarry)
{
    EXPECT_THROW(sys::RenderBarcode(BarcodeType::Interleaved2of5, "2379A"), platform::Exception);
    // A QR code holds at most 7089 digits, so 8000 fit no size.
    EXPECT_THROW(sys::RenderBarcode(BarcodeType::QrCode, QString(8000, '9')), platform::Exception);
    EXPECT_THROW(sys::RenderBarcode(BarcodeType::Code128, "123", 0), platform::Exception);
}
