#pragma once
// The next free number of a manual note: one more than the highest number of the company's
// outgoing notes and of its entry notes of purchase and return ("D", "F"), each side filtered as
// the numbering rule asks (the check that a number is free is NumeroFiscalLivre).
#include <QString>
#include <QVariant>

struct FiltroNumeracao
{
    // Species and series of the outgoing notes counted; null counts every one.
    QVariant especieSaida;
    QVariant serieSaida;
    // The species compared ignoring letter case ("nf" is "NF").
    bool ignoraCaixa = false;
    // The entry notes filtered by the same species and series; else only by company.
    bool entradaFiltrada = true;
};

// One more than the highest number (1 when none), the rule of the six zeros applied.
double ProximoNumeroNotaAvulsa(const QVariant& empresa, const FiltroNumeracao& filtro);
