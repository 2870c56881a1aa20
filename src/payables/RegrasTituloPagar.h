#pragma once
// Rules of a payable title that need no window: the criteria sections and search fields of the
// title list, the colour of its rows, the issue-date window of hand-made titles, the numbers
// typed as occurrence complements and the refusal of a written-off title's deletion.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Every criteria section of the list query ("CRITERIO-A" ... "CRITERIO-13").
QStringList SecoesTituloPagar();
// The sections that select titles by the "Abertos", "Liquidados" and "Vencidos" choices.
QStringList SecoesEstadoTituloPagar(bool abertos, bool liquidados, bool vencidos);
// The word-search section of field number campo (0 to 13).
QString SecaoPesquisaTituloPagar(int campo);

// A search field of the list: its item in the field list, the parameter its section compares
// and how the typed text is read.
enum class TipoPesquisa { Texto, Numero, Data };
struct CampoPesquisaTitulo
{
    QString item;
    QString parametro;
    TipoPesquisa tipo;
};
// The 14 search fields in the list's order; a field's index is its section's number.
const QVector<CampoPesquisaTitulo>& CamposPesquisaTituloPagar();
// The operators a field offers: numbers and dates compare only.
QStringList OperadoresPesquisaTituloPagar(TipoPesquisa tipo);
// The parameter value of a typed search value (already cased and wrapped in "%"): the text, or
// the number or date read the workstation's way; nothing when it is not one, or when it holds a
// control character or is longer than any column.
std::optional<QVariant> ValorCampoPesquisa(TipoPesquisa tipo, const QString& texto);
// The refusal of a search value the field cannot read.
QString MensagemPesquisaInvalida(const QString& item);
// A criteria line with the comparison before its parameter changed to the operator's ("LIKE"
// for the text operators), whichever comparison the line held before.
QString OperadorNaLinha(const QString& linha, const QString& operador);

// The text colour of a list row: white when selected, an open title red when overdue and blue
// otherwise; invalid (the grid's own) for a settled one.
QColor CorTituloPagar(bool selecionado, bool liquidado, const QDate& vencimento, const QDate& hoje);

// The issue dates a new hand-made title may take: `dias` back from today, up to today.
struct JanelaEmissao
{
    QDate inicio;
    QDate fim;
    bool Permite(const QDate& emissao) const { return emissao >= inicio && emissao <= fim; }
};
JanelaEmissao JanelaEmissaoTitulo(const QDate& hoje, int dias);

// A complement typed as a number ("1.234,56", "150,5", "80.25"); nothing for other texts.
std::optional<double> NumeroComplemento(const QString& texto);

// The refusal to delete a title that has a write-off.
QString MensagemTituloBaixado(const QString& numero, qint64 chave, const QDate& baixa);

// The title number as it is stored: money, at and accent signs become ".", accented vowels
// lose their accent; every other character ("Ç" and "ç" too) stays.
QString LimpaNumeroTitulo(const QString& numero);
