#pragma once
// The number of an entry invoice the company issues itself: proposed for a new row of the
// invoice list and again by the detail window when it needs a fresh one.
#include <QString>
#include <QVariant>

// Next invoice number of the company: the NF-e numbering function in NF-e production; the range
// shared with the outgoing invoices of the raw-material species and series when the company
// controls its numbering and the billing calculation is not "METODO_C"; otherwise one more than
// the highest number of the last emission day of the livestock series. Null when that last road
// finds no invoice.
QVariant ProximoNumeroNF(double codigoEmpresa, int utilizaNfe, int tipoAmbiente, const QString& tipoNota);

// One more than the highest number of the company's outgoing and entry invoices of that species and
// series (1 when there is none); of the entry invoices only purchases and returns count, except in
// series "6", where every origin does.
double ProximoNumeroEspecieSerie(const QVariant& codigoEmpresa, const QVariant& especie, const QVariant& serie);

// A number of more than six digits whose last six are all zero is moved on by one (1000000 gives
// 1000001); any other number stays as it is.
double AjustaNumeroNota(double numero);
