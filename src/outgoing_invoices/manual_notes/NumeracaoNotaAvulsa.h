#pragma once
// The next free number of a manual note: one more than the highest number of the company's
// outgoing notes and of its entry notes of purchase and return ("D", "F"), each side filtered as
// the numbering rule asks, and the check that a number is not already taken.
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

// The number is already used by another note (outgoing, or entry of origin "D"/"F") of the
// company with that species (any letter case) and series.
bool NumeroNotaEmUso(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                     const QVariant& notaPropria);

// The number itself when free, else the next free number of exactly that species and series:
// a fiscal number is never handed out twice.
double NumeroNotaLivre(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                       const QVariant& notaPropria);
