#pragma once
// Small text helpers the slip-registration client uses on JSON text.
#include <QString>

class TFMXUtils
{
public:
    // Each character's code as at least two upper-case hex digits.
    static QString StringToHex(const QString& S);
    // Each pair of hex digits as the character of that code (an odd last digit is ignored);
    // then the first character is dropped and at most 100 are kept. A pair that is not hex
    // raises ErroConversao.
    static QString HexToString(const QString& H);
    // Every "\u" escape turned into its character; a pair that is not hex raises ErroConversao.
    static QString ReplaceHexToString(const QString& H);
    static QString ReplaceCommaText(const QString& ALista);
    // Accented letters as their base letters; what has no ASCII form becomes "?".
    static QString RemoveAcento(const QString& AInputString);
};
