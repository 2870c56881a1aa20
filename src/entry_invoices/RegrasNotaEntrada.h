#pragma once
// The entry-invoice list's rules that need no window: the state filters and the row colours.
#include <QColor>
#include <QString>

// The list's filters, one per radio button.
enum class FiltroNotaEntrada { Servico, Automatica, Canceladas, Denegadas };

// The condition that takes the place of "/*FILTRO*/" in the list's statement.
QString CondicaoFiltroNotaEntrada(FiltroNotaEntrada filtro);

// The colour of a filter's radio button and of the rows it lists.
QColor CorFiltroNotaEntrada(FiltroNotaEntrada filtro);

// Text colour of a row: white for the selected row while the grid has the focus, then green for
// a service invoice and blue for a settlement's one (neither cancelled nor denied), red for a
// cancelled and 10853917 for a denied one; invalid (the grid's own) otherwise.
QColor CorLinhaNotaEntrada(bool selecionadaComFoco, int automatica, const QString& situacao);
