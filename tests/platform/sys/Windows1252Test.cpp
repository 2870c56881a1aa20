#include "platform/sys/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EncodesByTheFixedTable)
{
    struct Case
    {
        const char16_t* text;
        QByteArray bytes;
    } cases[] = {
        {u"NOTA FISCAL|2|\r", "NOTA FISCAL|2|\r"},
        {u"Ü ç Ã é ÿ", "\xDC \xE7 \xC3 \xE9 \xFF"},
        {u"\u00A0\u00A9", "\xA0\xA9"},
        // The typographic characters the code page keeps where Latin-1 has controls.
        {u"€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ",
         "\x80 \x82 \x83 \x84 \x85 \x86 \x87 \x88 \x89 \x8A \x8B \x8C \x8E \x91 \x92 \x93 \x94 \x95 \x96 \x97 \x98 "
         "\x99 \x9A \x9B \x9C \x9E \x9F"},
        // What it lacks: C1 controls (its five undefined bytes included), other scripts, a
        // character outside the basic plane as one mark.
        {u"\u0081\u008D\u0090 Ł ж 😀 x", "??? ? ? ? x"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        const QString texto = QString::fromUtf16(c.text);
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(sys::EncodeWindows1252(texto), c.bytes);
    }
}
