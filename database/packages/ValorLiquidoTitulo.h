#pragma once
// The net value of an open payable title on a day: its value less the rebate, with the fine and
// the daily interest once the original due date has passed, less the discount in force, plus the
// slip fee. One routine for the title window and for TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO,
// so the list and the window never disagree.
#include <QDate>

namespace database::packages {

struct ValoresTituloPagar
{
    bool baixado = false; // DATA_BAIXA set
    double valor = 0;
    double abatimento = 0;
    QDate vencimentoOriginal; // date part; invalid when empty
    double multa = 0;
    double moraDiaria = 0;
    double valorJuros = 0;
    QDate dataDesconto; // invalid when empty
    double desconto = 0;
    bool descontoPercentual = false; // DESC_TIPO_DESCONTO "%"
    double descontoDiario = 0;
    double taxaBoleto = 0;
};

// Exact to 15 significant digits, not rounded to cents.
double ValorLiquidoTitulo(const ValoresTituloPagar& titulo, const QDate& hoje);

} // namespace database::packages
