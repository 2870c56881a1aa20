#pragma once
// The bar code (44 digits) and typed line (47 digits) of a bank slip, without window or
// database: their checks, the bar code a typed line stands for, and the cut of a code into the
// columns a bank's layout rows name.
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace boleto {

// What a check of a typed or read code found.
enum class Conferencia {
    Valida,
    Quantidade, // not the form's number of characters (a truncated scan, a digit too many)
    Digito,     // a character that is not a digit, or a check digit that does not match
};

// Exactly 44 digits whose general check digit (5th) matches.
Conferencia ConfereCodigoBarras(const QString& codigo);
// Exactly 47 digits whose three field check digits (10th, 21st, 32nd) match and whose general
// digit (33rd) fits the bar code the line stands for.
Conferencia ConfereLinhaDigitavel(const QString& linha);

// The bar code of a typed line: bank and currency (1-4), general digit (33), due-date factor and
// value (34-47), then the free field (5-9, 11-20, 22-31); the field digits are dropped. A shorter
// line gives a correspondingly shorter result.
QString LinhaDigitavelParaCodigoBarras(const QString& linha);

// A layout row: TAMANHO characters from POSICAO (counted from 1) go to the column NOME_CAMPO.
struct Segmento
{
    QString campo;
    int posicao = 1;
    int tamanho = 0;
};

// The last position any segment needs.
int PosicaoMaxima(const std::vector<Segmento>& segmentos);

// The value each named column takes from the code, in the order the segments first name them.
// The segments are applied in their order; a column named again is appended to: a number column
// (numerico) as its value written "0.##" followed by the segment, any other as text. VALOR_DOCUMENTO
// is read in cents. A segment a number column cannot read raises the platform's conversion error.
std::vector<std::pair<QString, QVariant>> CortaCodigo(const QString& codigo, const std::vector<Segmento>& segmentos,
                                                      const std::function<bool(const QString&)>& numerico);

} // namespace boleto
