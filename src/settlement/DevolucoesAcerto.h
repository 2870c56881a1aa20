#pragma once
// The rules of a settlement's returns that need no window.
#include <QString>

// An amount as the returns' messages write it: thousands and two decimals ("1.234,56"), the value
// first rounded to eight significant digits, and in exponent form past eight integer digits.
QString ValorMensagemDevolucao(double valor);

// The warning of a legal-entity settlement whose gross value (with the Funrural its invoice
// carries apart) and returns do not add up to its invoices; empty when they do, or when the
// rule does not apply (no gross value, or a gross value already at the invoices' total).
QString MensagemDevolucaoDivergente(double totalNotasPJ, double valorDevolvido, double valorBruto,
                                    double funruralDestacado);
