#pragma once
// The money of a payable title as rules on its list row: the net value of a day, what the
// "Documento" fields derive from one another while typed, the discount-date check, the
// conversion of a new title's value and the index lookups. The window only wires them to its
// edits, so each rule can be checked on a row without a screen.
#include "database/packages/ValorLiquidoTitulo.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}

// The columns of the row the net value reads.
database::packages::ValoresTituloPagar ValoresDaLinha(const db::Query& titulo);
// Net value of the row on `hoje`: the same routine the database's updated value uses.
double RetornaValorLiquido(const db::Query& titulo, const QDate& hoje);

// What leaving a field of the discount leaves open: the limit date and the type, and which
// edit takes the focus.
struct EstadoDesconto
{
    bool habilitaLimite = false;
    bool focaTipo = false;     // the type when leaving the discount
    bool focaLimite = false;   // the limit date when leaving the type
    bool focaDiario = false;   // the daily discount otherwise
};

// Leaving "Multa %": the fine from its percentage of the value.
void RegraJurosMulta(db::Query& titulo);
// Leaving "Mora %": the daily interest from its percentage; a daily interest excludes the
// interest value.
void RegraJurosMora(db::Query& titulo);
// Leaving "Valor Juros": an interest value excludes the daily interest and its percentage.
void RegraValorJuros(db::Query& titulo);
// Leaving "Desconto Diário": a daily discount clears the fixed discount and its limit date.
void RegraDescontoDiario(db::Query& titulo);
// Leaving "Desconto" (tipo false) or its type (tipo true): a fixed discount clears the daily one;
// no discount empties the limit date.
EstadoDesconto RegraDesconto(db::Query& titulo, bool tipo);

// A discount limit after the due date is refused; an empty limit or due date passes.
bool DataDescontoAceita(const QVariant& vencimento, const QVariant& limite);
extern const QString kDataDescontoMaiorVencimento;
extern const QString kInformeVencimento;
extern const QString kMoedaInvalida;

// The index value of `indice` on the server's date; 1 when the index has no quote up to that day.
double RetornaCotacaoIndice(const QVariant& indice);
// The money sign of an index ("US$").
QString RetornaCifraMoeda(const QVariant& indice);
// "date - quotation" of a third currency today, the quotation in 'FM9990D000'.
QString CotacaoDiaIndice(const QVariant& indice);

// A new title's amounts from its typed value: the index 1 is kept in its own unit and the
// total converted; any other index is converted into the title's value. `cotacaoIndice` is the
// title's index value and `cotacaoUm` the index 1's, both on the server's date.
void ConverteValorNovoTitulo(db::Query& titulo, double cotacaoIndice, double cotacaoUm);

// The foreign "Liquidado" rows of the payment summary from the currency signs: the main foreign
// currency's, whether the company keeps an international-currency account, and the signs of the
// first two foreign currencies paid on the title.
struct LinhasLiquidadoEstrangeiro
{
    bool linha1 = false;
    bool linha2 = false;
    QString rotulo1 = QStringLiteral("Liquidado");
    QString rotulo2 = QStringLiteral("Liquidado");
    // Appended to the foreign panel's title.
    QString sufixoTitulo;
    // With neither row, "Em Aberto" takes the first row's place.
    bool EmAbertoSobe() const { return !linha1 && !linha2; }
};
LinhasLiquidadoEstrangeiro RegraLinhasEstrangeiras(const QString& cifraEstrangeira1, int contaMoedaInternacional,
                                                   const QString& cifraInternacional1,
                                                   const QString& cifraInternacional2);
