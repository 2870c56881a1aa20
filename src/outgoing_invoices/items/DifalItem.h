#pragma once
// The rate difference owed to the destination state (DIFAL) and its poverty fund on an interstate
// sale to a final consumer, over plain values so the item window only reads and writes fields.
#include <QString>
#include <QVariant>

namespace difal_item {

// The item's values the calculation reads and writes (rates in percent).
struct Item
{
    double baseCalculoIcms = 0, valorIcmsNfe = 0, valorTotal = 0, icms = 0;
    double aliqInternaDestino = 0, reducaoDestino = 0;
    QVariant percentualPartilha, percentualPobreza; // null until set
    double aliquotaInter = 0;
    double baseDestino = 0, valorDestino = 0, valorRemetente = 0, valorPobreza = 0;
    QString forma;
};

// The recipient's ICMS standing (Q_Entidade; zeros without a recipient).
struct Destinatario
{
    int indicador = 0, naoContribuinte = 0, consumidorFinal = 0;
};

// Calculates by the group item's form ("U" single base, "D" double base, "N" or empty none);
// true when the group's form leaves a taxpayer final consumer without DIFAL, the case the user
// is told about.
bool Calcula(Item& item, const Destinatario& destinatario, const QString& formaGrupo);

} // namespace difal_item
