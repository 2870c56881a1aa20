#pragma once
// The statements of the main list and its totals. The three share the order filters and the
// "/*FILTRO*/" marker; the settlement totals carry "/*FILTRO2*/".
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

} // namespace faturamento_entrada
