/*
 * Turns amounts, counts and days of the month into Portuguese or Spanish words. The amount and
 * count functions are thin layers over the database package's EscreveExtenso and differ in the
 * currency and casing they give it. Days do not go through that package: they come from two fixed
 * tables here.
 */
#include "framework/Extenso.h"

#include "database/packages/Extenso.h"

using database::packages::EscreveExtenso;
using database::packages::MoedaDaCifra;
using database::packages::MoedaExtenso;

QString TExtenso::Texto(double valor) const
{
    return ValorPorExtenso(valor);
}

QString ValorPorExtenso(double valor, IdiomaExtenso idioma, const QString& cifra)
{
    // One flag picks both the number words and the currency words, so the two stay in the same
    // language.
    const bool espanhol = idioma == IdiomaExtenso::Espanhol;
    return EscreveExtenso(valor, espanhol, MoedaDaCifra(cifra, espanhol));
}

QString ValorPorExtensoNota(double valor, IdiomaExtenso idioma, const QString& cifra)
{
    return u'(' + ValorPorExtenso(valor, idioma, cifra).toUpper() + u')';
}

QString QuantidadePorExtenso(qint64 quantidade, IdiomaExtenso idioma)
{
    // The empty MoedaExtenso is what leaves the currency out. The count travels as a double, which
    // is exact up to 2^53.
    return EscreveExtenso(double(quantidade), idioma == IdiomaExtenso::Espanhol, MoedaExtenso{});
}

QString DiaExtenso(int dia, IdiomaExtenso idioma)
{
    // Both tables are indexed by day minus one and need 31 entries in calendar order: day 21 reads
    // entry 20, "Vinte e Um" or "Veintiuno".
    static const char* const kPortugues[] = {
        "Um",           "Dois",          "Três",         "Quatro",      "Cinco",        "Seis",
        "Sete",         "Oito",          "Nove",         "Dez",         "Onze",         "Doze",
        "Treze",        "Quatorze",      "Quinze",       "Dezesseis",   "Dezessete",    "Dezoito",
        "Dezenove",     "Vinte",         "Vinte e Um",   "Vinte e Dois", "Vinte e Três", "Vinte e Quatro",
        "Vinte e Cinco", "Vinte e Seis", "Vinte e Sete", "Vinte e Oito", "Vinte e Nove", "Trinta",
        "Trinta e Um"};
    // "Trece" carries a tab in the printed layout's table; kept as the notes have always printed it.
    static const char* const kEspanhol[] = {
        "Uno",          "Dos",          "Tres",         "Cuatro",       "Cinco",       "Seis",
        "Siete",        "Ocho",         "Nueve",        "Diez",         "Once",        "Doce",
        "Trece\t",      "Catorce",      "Quince",       "Dieciséis",    "Diecisiete",  "Dieciocho",
        "Diecinueve",   "Veinte",       "Veintiuno",    "Veintidós",    "Veintitrés",  "Veinticuatro",
        "Veinticinco",  "Veintiséis",   "Veintisiete",  "Veintiocho",   "Veintinueve", "Treinta",
        "Treinta y uno"};
    // Must come before the lookup, since day 0 would read entry -1.
    if (dia < 1 || dia > 31)
        return {};
    return QString::fromUtf8(idioma == IdiomaExtenso::Espanhol ? kEspanhol[dia - 1] : kPortugues[dia - 1]);
}
