#pragma once
// Number, series and species of the entry invoice a settlement generates: continued numbering of
// the raw-material series (or the production NF-e generator), the livestock series, or the
// invoice's own key. Everything is read inside the caller's unit of work.
#include <QString>
#include <QVariant>

struct ConfigNumeracaoNota
{
    double empresa = 0;
    QString calculoFaturamento;    // CONFIG_TARVO.CALCULO_FATURAMENTO
    double controlaNumeracao = 0;  // TARVO_VEN.PARAMETROS
    QVariant serieMateriaPrima;
    QVariant especieMateriaPrima;
    int utilizaNfe = 0;
    int tipoAmbiente = 0;          // 1 production, 2 homologation
    QVariant serieGado;            // TARVO_PEC.PARAMETROS.SERIE
    double categoriaContabiliza = 0;
};

struct NumeroNotaAcerto
{
    QVariant numero; // stored as the decimal text of the value
    QVariant serie;
    QVariant especie;
};

// The settings of the company as they stand now; the NF-e flags are the window's.
ConfigNumeracaoNota LeConfigNumeracaoNota(double empresa, int utilizaNfe, int tipoAmbiente, double categoria);

// One more than the greatest number of the company's outgoing notes and own or return entry notes
// of that species (in any case) and series: both kinds share the numbering of a series.
double ProximoNumeroEspecieSerie(double empresa, const QVariant& especie, const QVariant& serie);

// The next entry-invoice number of the settlement window.
double ProximoNumeroNFAcerto(const ConfigNumeracaoNota& c);

// The rule of the settlement's invoice; chave is the invoice's own key.
NumeroNotaAcerto EscolheNumeroNotaAcerto(const ConfigNumeracaoNota& c, double chave);

// The number text an invoice column stores: no decimals for whole numbers.
QString TextoNumeroNota(double numero);
