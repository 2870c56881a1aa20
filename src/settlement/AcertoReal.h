#pragma once
// What a real settlement (SITUACAO_ACERTO 'R') writes beside its own row: the amounts a lot
// gives it, its lots, its first payment lines and the staged advances moved onto it. Each
// routine reads and writes the shared connection inside the caller's unit of work.
#include <QDate>
#include <QString>
#include <QVariant>

// The amounts of one lot of a real settlement: its price lines truncated to the cent.
struct ValoresLoteReal
{
    double valorBruto = 0;
    double subtotal = 0;
    double adiantamentos = 0;
    double totalLiquido = 0;
};
ValoresLoteReal CalculaLoteReal(double lote, double empresa, double adiantamento);

// The running totals of the item window and what decides the settlement row's amounts.
struct TotaisReal
{
    double valor_bruto = 0;
    double subtotal = 0;
    double adiantamento = 0;
    double total_liquido = 0;
};
struct AdicaoLoteReal
{
    double lote = 0;
    double empresa = 0;
    double ordem = 0;
    double adiantamentoParente = 0; // the list window's adiantamento
    double despesa = 0;             // the list window's desconto_pf
    bool semLoteAoAbrir = false;    // the settlement had no lot when the item window opened
    bool reinicia = false;          // removal mode or a partial current lot: totals from 0
};
// The totals after the lot is added.
TotaisReal SomaLoteReal(const TotaisReal& antes, const AdicaoLoteReal& a);
// The settlement row's gross: the lots' subtotal for a natural person, the net otherwise.
double ValorBrutoReal(const TotaisReal& t, const QString& tipoEntidade);

// The whole-lot flag: 1 when the lot's first price line is settled whole, 0 otherwise or with
// no price line.
int LoteIntegralReal(double lote);
// The lot's flag and its settlement-lot row (unless removing).
void GravaLoteReal(double acerto, double lote, bool removendo);

// Billing date of the payment lines: today, or the slaughter date when the company computes
// maturities from it ('A').
QDate DataFaturamentoReal(double empresa, const QVariant& dataAbate, const QDate& hoje);
// The first save of a new real settlement: one 'R' line per payment form of the order when it
// has none yet. Returns the number of lines written.
int LancaFormasPagamentoReal(double acerto, double ordem, double valorLiquido, const QDate& faturamento);
// A later save: the session's staged advances of the order go onto the settlement, the staging
// table is emptied and the payment lines follow the net value.
void TransfereAdiantamentosReal(double acerto, double ordem, double valorLiquido);

// Advances deducted from a real settlement.
bool TemAdiantamentosReal(double acerto);
// The rows that hang from a real settlement, deleted with it.
void ExcluiDependentesReal(double acerto);
// The lots' value without the advances: the price lines of the order's weight type, per arroba
// when the company buys by the arroba, rounded to the cent.
double ValorLotesSemAdiantamentoReal(double acerto, double ordem, double empresa);

// The state of a real settlement's property, known through the property's producer invoices
// (parameter ID_PROPRIEDADE_RURAL), and that state read at once; empty without one.
QString SqlEstadoReal();
QString EstadoReal(const QVariant& propriedade);
