#pragma once
// The species items an invoiced settlement's entry invoice carries (TARVO_PEC.ITEM_ESPECIE_NOTA):
// one per invoice species of its lots, or grouped by species and unit value where the company
// says so; written for a new invoice and rewritten for an existing one. Early-slaughter incentive
// items belong to the settlement item window and are never touched here.
#include <QList>
#include <QString>

struct EntradaItensNota
{
    double acerto = 0;
    double lote = 0;          // the lot being added (0 when none)
    int loteIntegral = 1;     // that lot is settled whole
    double aliquota = 0;      // Funrural rate
    int modoFunrural = 0;     // 0 the Funrural comes off the items, 1 and 2 it does not
    double despesas = 0;      // the settlement's VALOR_DESPESAS
    double icmsOrigem = 0;    // ICMS_ORIGEM + ICMS_ORIGEM_FRETE
    double ocorrencia = 0;    // the complement debit shared over the items
    QString uf;               // the property's state
    double empresa = 0;
};

struct ItemEspecie
{
    double especie = 0;
    QString unidade;
    double quantidade = 0;
    double valorUnitario = 0;
    double valorTotal = 0;
    double cabecas = 0; // the heads of the item, whatever its unit
};

// One item per species and unit (Q_CalculaItensNota), in species order.
QList<ItemEspecie> CalculaItensNota(const EntradaItensNota& e);
// Items grouped by species, unit value and unit (Q_CalculaItensNotaValorUnitario).
QList<ItemEspecie> CalculaItensNotaValorUnitario(const EntradaItensNota& e);

// Writes the items of the settlement's invoice by the company's rule, inside the caller's unit of
// work; a failed write is raised as "Erro ao gerar o Item da Nota de Entrada: \r" + the cause.
void GravaItensNota(double notaEntrada, bool notaNova, const EntradaItensNota& e);
// Inserts one item of a species and recomputes the invoice's taxes.
void InsereItensNota(double notaEntrada, const ItemEspecie& item, double empresa);
