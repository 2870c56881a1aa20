#include "database/packages/ValorLiquidoTitulo.h"

#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <algorithm>

namespace database::packages {

double ValorLiquidoTitulo(const ValoresTituloPagar& t, const QDate& hoje)
{
    if (t.baixado)
        return 0;
    const double base = t.abatimento > 0 ? t.valor - t.abatimento : t.valor;
    // A title without an original due date counts from the zero date: every charge applies.
    QDate referencia = t.vencimentoOriginal.isValid() ? t.vencimentoOriginal : QDate(1899, 12, 30);
    // Paid on Monday, a due date of the weekend is not late.
    if (hoje.dayOfWeek() == Qt::Monday) {
        if (referencia.dayOfWeek() == Qt::Saturday)
            referencia = referencia.addDays(2);
        else if (referencia.dayOfWeek() == Qt::Sunday)
            referencia = referencia.addDays(1);
    }
    const bool atrasado = hoje > referencia;
    const double multa = atrasado && t.multa > 0 ? t.multa : 0;
    const double mora = atrasado && t.moraDiaria > 0 ? double(referencia.daysTo(hoje)) * t.moraDiaria : 0;
    const double juros = t.valorJuros > 0 ? t.valorJuros : 0;
    const double bruto = base + multa + mora + juros;

    double desconto = 0;
    if (t.dataDesconto.isValid() && hoje <= t.dataDesconto && t.desconto > 0)
        desconto = t.descontoPercentual ? t.desconto / 100 * t.valor : t.desconto;
    double descontoDiario = 0;
    if (t.vencimentoOriginal.isValid() && hoje < t.vencimentoOriginal && t.descontoDiario > 0)
        descontoDiario = t.descontoDiario * double(hoje.daysTo(t.vencimentoOriginal));

    double liquido;
    if (t.abatimento <= 0)
        liquido = bruto - desconto - descontoDiario;
    else // with a rebate, a fixed discount replaces the daily one
        liquido = desconto == 0 ? bruto - descontoDiario : bruto - desconto;
    // Discounts past the charged amount pay nothing back: a title is never worth less than 0.
    return std::max(0.0, db::sqlite::functions::round15(liquido + t.taxaBoleto));
}

} // namespace database::packages
