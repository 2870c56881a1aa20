/*
 * Maps the invoice list's filters to SQL conditions and colours, and picks each row's colour from
 * the same palette, so a row matches its filter.
 */
#include "entry_invoices/RegrasNotaEntrada.h"

// The first two conditions exclude situations C and R, so no invoice falls under two filters. A
// value outside the enumeration gives no condition at all.
QString CondicaoFiltroNotaEntrada(FiltroNotaEntrada filtro)
{
    switch (filtro) {
    case FiltroNotaEntrada::Servico:
        return QStringLiteral("WHERE AUTOMATICA = 0 AND SITUACAO NOT IN ('C','R')");
    case FiltroNotaEntrada::Automatica:
        return QStringLiteral("WHERE AUTOMATICA = 1 AND SITUACAO NOT IN ('C','R')");
    case FiltroNotaEntrada::Canceladas:
        return QStringLiteral(" WHERE SITUACAO = 'C'");
    case FiltroNotaEntrada::Denegadas:
        return QStringLiteral(" WHERE SITUACAO = 'R'");
    }
    return QString();
}

QColor CorFiltroNotaEntrada(FiltroNotaEntrada filtro)
{
    switch (filtro) {
    case FiltroNotaEntrada::Servico:
        return QColor(0x00, 0x80, 0x00);
    case FiltroNotaEntrada::Automatica:
        return QColor(0x00, 0x00, 0xFF);
    case FiltroNotaEntrada::Canceladas:
        return QColor(0xFF, 0x00, 0x00);
    case FiltroNotaEntrada::Denegadas:
        return QColor(0x1D, 0x9E, 0xA5); // 10853917 as the suite stores it (0x00BBGGRR)
    }
    return QColor();
}

// The focused selection wins over everything. Situation comes before the automatic flag: an
// automatic invoice with "C" takes the Canceladas colour. An active row whose flag is neither 0
// nor 1 gets an invalid QColor.
QColor CorLinhaNotaEntrada(bool selecionadaComFoco, int automatica, const QString& situacao)
{
    const bool ativa = situacao != QLatin1String("C") && situacao != QLatin1String("R");
    if (selecionadaComFoco)
        return QColor(Qt::white);
    if (automatica == 0 && ativa)
        return CorFiltroNotaEntrada(FiltroNotaEntrada::Servico);
    if (automatica == 1 && ativa)
        return CorFiltroNotaEntrada(FiltroNotaEntrada::Automatica);
    if (situacao == QLatin1String("C"))
        return CorFiltroNotaEntrada(FiltroNotaEntrada::Canceladas);
    if (situacao == QLatin1String("R"))
        return CorFiltroNotaEntrada(FiltroNotaEntrada::Denegadas);
    return QColor();
}
