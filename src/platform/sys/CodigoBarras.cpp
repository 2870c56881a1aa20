/*
 * Draws a bar code with zint and returns it as an independent image. The type selects the
 * symbology and the way the input bytes are read, the pixel sizes are converted to zint's own
 * units, and the bitmap is copied out before the symbol is freed.
 */
#include "platform/sys/CodigoBarras.h"

#include "platform/Errors.h"

#include <zint.h>

#include <memory>

namespace sys {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

QImage RenderBarcode(BarcodeType type, const QString& data, int modulePixels, int heightPixels)
{
    if (modulePixels < 1 || heightPixels < 1)
        throw platform::Exception(QStringLiteral("Tamanho de código de barras inválido."));
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw platform::Exception(QStringLiteral("Não foi possível gerar o código de barras."));

    switch (type) {
    case BarcodeType::Interleaved2of5:
        symbol->symbology = BARCODE_C25INTER;
        symbol->input_mode = DATA_MODE;
        break;
    case BarcodeType::Code128:
        symbol->symbology = BARCODE_CODE128;
        symbol->input_mode = UNICODE_MODE;
        break;
    case BarcodeType::QrCode:
        symbol->symbology = BARCODE_QRCODE;
        symbol->input_mode = UNICODE_MODE;
        break;
    }
    // In raster output one X-dimension is two pixels at scale 1.
    symbol->scale = float(modulePixels) / 2.0f;
    // The height is counted in modules, not pixels: modulePixels 2 and heightPixels 50 give scale
    // 1 and height 25, which is 25 modules of 2 pixels.
    symbol->height = float(heightPixels) / float(modulePixels);
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->output_options = BARCODE_NO_QUIET_ZONES;

    const QByteArray bytes = type == BarcodeType::Interleaved2of5 ? data.toLatin1() : data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings, and the symbol drawn with them is accepted.
    if (result >= ZINT_ERROR || !symbol->bitmap)
        throw platform::Exception(QStringLiteral("Não foi possível gerar o código de barras \"%1\": %2")
                                      .arg(data, QString::fromLatin1(symbol->errtxt)));
    // The row length is given because zint packs rows without padding, while QImage assumes 4-byte
    // alignment: 101 pixels take 303 bytes, not 304.
    const QImage view(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, symbol->bitmap_width * 3,
                      QImage::Format_RGB888);
    return view.copy(); // the symbol owns the pixels
}

} // namespace sys
