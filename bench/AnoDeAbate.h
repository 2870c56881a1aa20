#pragma once
// A year of a big plant's cattle purchasing and billing, written into a demo database with
// plain statements through the engine: the same seed gives the same rows.
#include "platform/db/Session.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct AnoDeAbate
{
    int dias = 365;
    int ordensPorDia = 192;      // about 70,000 orders a year
    int produtores = 2000;       // each with one property
    int fornecedores = 200;      // suppliers of the plant's other purchases
    int notasOutrasPorDia = 500; // entry invoices besides the settlements'
    quint32 semente = 1;
    QDate hoje = QDate::currentDate();

    // Fills the session's database (the demo rows already in it); returns one line per table
    // with the rows written.
    QStringList Gera(db::Session& session) const;
    // The settled order of that slaughter day with the most lots.
    int OrdemComMaisLotes(db::Session& session, const QDate& dia) const;
};
