#pragma once
// Bar codes drawn to an image (libzint): the slip's Interleaved 2 of 5, Code 128 of the
// access keys, QR Code. Black bars on white, no human-readable text and no quiet zone: the
// printout places the digits and the margins itself.
#include <QImage>
#include <QString>

namespace sys {

enum class BarcodeType { Interleaved2of5, Code128, QrCode };

// `modulePixels` is the width of the narrowest bar (a QR module's side); `heightPixels` the
// height of a linear code (a QR code is square). Raises platform::Exception when the data
// cannot be encoded (a letter in an Interleaved 2 of 5, a text too long ...).
QImage RenderBarcode(BarcodeType type, const QString& data, int modulePixels = 1, int heightPixels = 50);

} // namespace sys
