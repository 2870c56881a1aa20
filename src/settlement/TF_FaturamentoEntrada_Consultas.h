#pragma once
// The statements of the main list and its totals. The three share the order filters and the
// "/*FILTRO*/" and "/*INDICE*/" markers; the settlement totals carry "/*FILTRO2*/".
#include <QString>

namespace faturamento_entrada {

QString SqlLista();
QString SqlTotalOrdemCompra();
QString SqlTotalGeral();

// What each search puts in place of the markers while "Visualizar Todos" is off.
inline const char* const kFiltro = "/*FILTRO*/";
inline const char* const kFiltro2 = "/*FILTRO2*/";
inline const char* const kSoComNotaProdutor = "AND EXISTS(SELECT * FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE "
                                              "NOTA_FISCAL_PRODUTOR.ID_ORDEM_COMPRA_GADO = "
                                              "C.ID_ORDEM_COMPRA_GADO)";
inline const char* const kSoAcertoFaturado = "and a.situacao_acerto = 'C'";

// Each search puts in place of "/*INDICE*/" the filters it switched on, again, in the form an
// index of the orders serves: `data` is the date filter (0 purchase, 1 slaughter, 2 closing,
// 3 issue, -1 none).
inline const char* const kIndice = "/*INDICE*/";
QString CondicoesIndexadas(int data, bool proprietario, bool ordem);

} // namespace faturamento_entrada
