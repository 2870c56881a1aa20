#pragma once
// The collection bar code of utility bills and tax slips (44 digits, product "8") and its typed
// line of four blocks of 12 (11 digits of the code and a check digit each), without window or
// database: the checks, the blocks, the value and the due date the code carries.
#include <QDate>
#include <QString>

namespace tributo {

// The decoded code, in the order the payment files read it.
struct TCodBarFEBRABAN
{
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    QDate DataVencimento; // invalid: the code carries none
    double Valor = 0;
};

enum class Recusa {
    Nenhuma,
    Quantidade,    // not exactly 44 characters
    Produto,       // not a collection code: its first digit is not "8"
    Identificador, // the value identifier (3rd digit) is not 6, 7, 8 or 9
    Digito,        // a character that is not a digit, or the general check digit does not match
};

// Modulus 10 when the value identifier (3rd character) is "6" or "7", 11 when "8" or "9" (and for
// any other, which ConfereCodigoTributo refuses); the general digit and the blocks' digits use it.
int ModuloTributo(const QString& codigo);

// The check digit of 11 digits by that modulus (11: remainders 0 and 1 give 0).
int DigitoTributo(const QString& digitos, int modulo);

// The general check digit of a code: over characters 1-3 and 5-44.
int DigitoGeralTributo(const QString& codigo);

// The due date the free field starts with (at 24 for segment "6", else at 20), kept only when it
// is a date and the issue date (when known) is not later than it.
QDate VencimentoTributo(const QString& codigo, const QDate& emissao);

// Only a whole collection code whose general digit matches passes.
Recusa ConfereCodigoTributo(const QString& codigo);

// The blocks, value and due date of a code that passed ConfereCodigoTributo.
TCodBarFEBRABAN DecompoeCodBarFEBRABAN(const QString& codigo, const QDate& emissao);

// Exactly 44 characters carrying a due date VencimentoTributo keeps.
bool CodBarTemVencimento(const QString& codigo, const QDate& emissao);

// Whether a block's 12th character is the digit of its first 11 by the modulus.
bool ConfereBlocoTributo(const QString& bloco, int modulo);

} // namespace tributo
