#pragma once
// Amounts and days written out in words, as receipts and promissory notes print them. The word
// rules are the database's own (TARVO.EXTENSO), so a printout and a query never disagree.
#include <QString>

enum class IdiomaExtenso { Portugues, Espanhol };

class TExtenso
{
public:
    // Lower-case words with the national currency ("mil e cem reais").
    QString Texto(double valor) const;
};

// The value in words with its currency (reais, or the given symbol's words), lower case.
QString ValorPorExtenso(double valor, IdiomaExtenso idioma = IdiomaExtenso::Portugues,
                        const QString& cifra = QStringLiteral("R$"));

// The form a note prints: upper case between parentheses, "(DOIS MIL E CEM REAIS)".
QString ValorPorExtensoNota(double valor, IdiomaExtenso idioma = IdiomaExtenso::Portugues,
                            const QString& cifra = QStringLiteral("R$"));

// A count (head of cattle) in words, without currency.
QString QuantidadePorExtenso(qint64 quantidade, IdiomaExtenso idioma = IdiomaExtenso::Portugues);

// The day of the month 1..31 in words ("Trinta e Um"); empty outside that range.
QString DiaExtenso(int dia, IdiomaExtenso idioma = IdiomaExtenso::Portugues);
