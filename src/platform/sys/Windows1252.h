#pragma once
// Text in the Windows-1252 code page, which the text-file NF-e emitter reads, by a fixed table
// (never the host's own code page).
#include <QByteArray>
#include <QString>

namespace sys {

// Each character as its Windows-1252 byte; a character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& text);

} // namespace sys
