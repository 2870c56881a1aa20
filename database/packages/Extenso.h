#pragma once
// The word rules behind TARVO.EXTENSO and TARVO.EXTENSO_ESPANHOL, callable without a query so
// the printouts word amounts exactly as the database does.
#include <QString>

namespace database::packages {

struct MoedaExtenso
{
    QString singular, plural, centavo, centavos; // all empty: a plain count, no currency words
};

// The currency words of a symbol ("R$", "US$", others: pesos in Spanish, reais in Portuguese).
MoedaExtenso MoedaDaCifra(const QString& cifra, bool espanhol);

// The value, rounded to cents, in lower-case words; a count (no currency) words its whole part only.
QString EscreveExtenso(double valor, bool espanhol, const MoedaExtenso& moeda);

} // namespace database::packages
