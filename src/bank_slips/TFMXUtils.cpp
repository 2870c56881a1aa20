#include "bank_slips/TFMXUtils.h"

#include "framework/ErroConversao.h"

namespace {

int DigitoHex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The caller must make sure that i + 1 is inside H. "4a" gives 4 * 16 + 10 = 74.
int ParHex(const QString& H, int i)
{
    const int alto = DigitoHex(H.at(i));
    const int baixo = DigitoHex(H.at(i + 1));
    if (alto < 0 || baixo < 0)
        throw ErroConversao(QStringLiteral("'%1' is not a valid integer value").arg(H.mid(i, 2)));
    return alto * 16 + baixo;
}

} // namespace

QString TFMXUtils::StringToHex(const QString& S)
{
    QString out;
    // Two digits is a minimum: "A" gives "41", but "€" gives "20AC", which HexToString would read
    // as two characters.
    for (const QChar c : S)
        out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString TFMXUtils::HexToString(const QString& H)
{
    QString out;
    for (int i = 0; i + 1 < H.size(); i += 2)
        out += QChar(ParHex(H, i));
    return out.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString& H)
{
    QString texto = H;
    const QString marca = QStringLiteral("\\u");
    for (qsizetype pos = texto.indexOf(marca); pos >= 0; pos = texto.indexOf(marca)) {
        const QString escape = texto.mid(pos, 6);
        const QString digitos = texto.mid(pos + 2, 4);
        QString caractere;
        if (digitos.size() == 4) {
            // The whole code, so letters beyond Latin-1 survive as well.
            caractere = QChar(ParHex(digitos, 0) * 256 + ParHex(digitos, 2));
        } else {
            // Fewer than four characters are left, so at most one pair is decoded, and HexToString
            // drops that character: the cut-off escape vanishes.
            caractere = HexToString(digitos);
        }
        // Each pass shortens the text, so the loop ends.
        texto.replace(escape, caractere);
    }
    return texto;
}

QString TFMXUtils::ReplaceCommaText(const QString& ALista)
{
    QString out = ALista;
    return out.remove(QLatin1Char('"'));
}

QString TFMXUtils::RemoveAcento(const QString& AInputString)
{
    // The compatibility decomposition splits "ç" into "c" and its mark, as the ASCII code
    // page's best fit does; marks are then dropped.
    const QString decomposto = AInputString.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += c.unicode() < 128 ? c : QLatin1Char('?');
    }
    return out;
}
