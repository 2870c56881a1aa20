/*
 * Judges one payment-form row of an order through plain functions that take values and return a
 * number or a text, with no shared state. ValorParcela turns the percentage into money, and its
 * unrounded result can go to StatusCaixa, which compares in cents. The two Verifica functions
 * answer with the refusal's text, so an empty string means the row passed that check.
 */
#include "purchase_orders/RegrasFormaPagamento.h"

#include <cmath>

double ValorParcela(double percentual, double valorTotal)
{
    return percentual * valorTotal / 100;
}

QString StatusCaixa(double valorParcela, double caixaDisponivel)
{
    // Both are money: compared in cents, so 0.1 + 0.2 against 0.3 is not "Excedido".
    return std::llround(caixaDisponivel * 100) >= std::llround(valorParcela * 100) ? QStringLiteral("OK")
                                                                                   : QStringLiteral("Excedido");
}

QString DescricaoFormaPagamento(const QString& tipo)
{
    if (tipo == QLatin1String("VI"))
        return QStringLiteral("A Vista");
    if (tipo == QLatin1String("PR"))
        return QStringLiteral("A Prazo");
    return QString();
}

QString VerificaPercentual(const QVariant& percentual, bool insercao, double somaGravada, double percentualAnterior)
{
    // Text that is not a number converts to 0, so it is refused here like a missing value.
    if (percentual.isNull() || !percentual.isValid() || percentual.toDouble() <= 0)
        return QStringLiteral("Atenção, Percentual é um campo necessário");
    const double p = percentual.toDouble();
    // An edited row is still in the stored sum, so its old share comes out first: stored 100, old
    // 40, new 30 gives 90.
    const double soma = insercao ? somaGravada + p : somaGravada - percentualAnterior + p;
    // Percentages have four decimals: compared on them, so 33.3333 * 3 + 0.0001 is 100.
    if (p > 100 || std::llround(soma * 10000) > 100 * 10000)
        return QStringLiteral("Soma do Percentual não deve ultrapassar 100%");
    return QString();
}

QString VerificaDiasMinimos(const QString& empenho, const QVariant& minimoEmpenho, const QVariant& minimoPadrao,
                            int diasForma)
{
    // A commitment minimum of 0 counts as present and ends the check here, so the default is not
    // consulted.
    if (!minimoEmpenho.isNull() && minimoEmpenho.isValid()) {
        if (minimoEmpenho.toInt() > diasForma)
            return QStringLiteral("A forma de pagamento nao será gravada!\rPara a conta contabil ") + empenho +
                   QStringLiteral(" a data informada deverá ser maior que ") + QString::number(minimoEmpenho.toInt()) +
                   QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia "
                                  "Vencimentos!");
        return QString();
    }
    if (!minimoPadrao.isNull() && minimoPadrao.isValid() && minimoPadrao.toInt() > diasForma)
        return QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá ser maior que ") +
               QString::number(minimoPadrao.toInt()) +
               QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia "
                              "Vencimentos! ");
    return QString();
}
