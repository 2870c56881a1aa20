#pragma once
// Rules of the receivable-title list that need no window: its search fields and operators, the
// criteria sections the situation choice switches on, the typed value as the field's parameter,
// the operator placed in a criterion, the sort clause and the colour of a row.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace receivables {

// How a search field reads the typed text: as text, as a number, as a number with 0 for a text
// that is no number, or as a date.
enum class TipoCampoPesquisa { Texto, Numero, NumeroOuZero, Data };

struct CampoPesquisa
{
    QString item;      // as the field box lists it
    QString parametro; // the parameter of its criterion
    TipoCampoPesquisa tipo;
};

// The twenty fields of the field box; a field's index is its criterion's number.
const QVector<CampoPesquisa>& CamposPesquisa();
// "CRITERIO-" and the field index in two digits.
QString SecaoCampo(int indice);
// Every optional section of the list query: the twenty field criteria, A to F, U and E.
QStringList SecoesOpcionais();
// The situation sections for the "Abertos", "Liquidados" and "Vencidos" choices.
QStringList SecoesSituacao(bool abertos, bool liquidados, bool vencidos);

// The operators the operator box offers for a field: numbers and dates compare only.
QStringList OperadoresCampo(TipoCampoPesquisa tipo);
// Every line of the text holding the marker gets its "==" replaced by the operator ("LIKE" for
// the three text operators); only the fixed operators reach the text.
QString AplicaOperadorTexto(const QString& sql, const QString& marcador, const QString& operador);
// The parameter value of what was typed (already cased): trimmed, given the operator's "%", and
// converted as the field asks; a text that is no number or date raises the conversion error, a
// text with a control character or longer than any column its own.
QVariant ValorParametro(TipoCampoPesquisa tipo, const QString& operador, const QString& digitado);

// The text with its order put at "/*ORDENACAO*/": without the marker, whatever follows the first
// "ORDER BY" is cut and the marker appended on a line of its own; then, when there is an order,
// the marker becomes " ORDER BY " and the order.
QString OrdenaTexto(const QString& sql, const QString& ordenacao);

struct ColunaOrdenada
{
    QString campo;
    bool descendente = false;
};
// "FIELD ASC" / "FIELD DESC " for each sorted column in sort order, joined by ",".
QString OrdenacaoDasColunas(const QVector<ColunaOrdenada>& colunas);

// The text colour of a row: white when selected, black for a liquidated title, red when the
// due date is before today, blue otherwise (also without a due date).
QColor CorTituloReceber(bool selecionado, bool liquidado, const QDate& vencimento, const QDate& hoje);

} // namespace receivables
