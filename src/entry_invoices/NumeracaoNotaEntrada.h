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

// One more than the highest number of the company's outgoing and entry invoices of that species (any
// letter case, as the unique indexes compare it) and series (1 when there is none); of the entry
// invoices only purchases and returns count, except in series "6", where every origin does.
double ProximoNumeroEspecieSerie(const QVariant& codigoEmpresa, const QVariant& especie, const QVariant& serie);

// The note being saved, left out when its number is checked (null: none of that table).
struct NotaPropria
{
    QVariant saida;   // SEQUENCIAL_NOTA_SAIDA
    QVariant entrada; // SEQUENCIAL_NOTA_ENTRADA
};

// Outgoing notes and the company's own entry notes (origin "D"/"F") share one number space per
// company, species (any letter case) and series: the number is already held by another of them.
bool NumeroFiscalEmUso(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                       const NotaPropria& propria);

// The number itself when free, else the next free number of exactly that species and series in
// both tables (the rule of the six zeros applied). Read under the save's write lock, it is the
// number stored: a fiscal number is never handed out twice.
double NumeroFiscalLivre(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                         const NotaPropria& propria);

// Locks both note tables for the save's unit of work with `sql` (a LOCK TABLE statement); a lock
// the other workstation keeps beyond the wait is told as such, nothing saved.
void TravaNumeracaoNotas(const QString& sql);

// The notice shown after the commit when the stored number is not the one proposed.
QString AvisoNumeroAlterado(double proposto, double gravado);

// The refusal of the unique index of a table's numbers, naming the note's number, species and series.
QString MensagemNumeroRepetido(const QVariant& numero, const QVariant& especie, const QVariant& serie);

// A number of more than six digits whose last six are all zero is moved on by one (1000000 gives
// 1000001); any other number stays as it is.
double AjustaNumeroNota(double numero);
