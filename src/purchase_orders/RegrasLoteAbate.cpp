/*
 * Applies percentage discounts to the weights of a lot's lines and turns the Funrural rate into a
 * factor, each function working on its arguments alone.
 */
#include "purchase_orders/RegrasLoteAbate.h"

#include "framework/RotinasTexto.h"

// The header's extern declaration gives this const external linkage.
const QString kSemAliquotaFunrural = QStringLiteral(
    "Alíquota do Funrural não configurada!\rInforme a alíquota de pessoa física e jurídica nos Parâmetros da "
    "empresa antes de calcular o desconto do Funrural.");

double PesoLiquidoVivo(double peso, double descontoEfetuado, double descontoTipificacao)
{
    // The discounts do not add up: 200 at 5 and 3 gives 190.
    if (descontoEfetuado > 0)
        return peso - descontoEfetuado * peso / 100;
    if (descontoTipificacao > 0)
        return peso - descontoTipificacao * peso / 100;
    return peso;
}

double PesoLiquidoCarcaca(double peso, double descontoEfetuado)
{
    if (descontoEfetuado == 0)
        return peso;
    return peso - descontoEfetuado * peso / 100;
}

std::optional<double> FatorFunrural(double aliquotaOrdem, const QVariant& aliquotaEmpresa)
{
    // A rate of 1.5 returns 0.015.
    if (aliquotaOrdem > 0)
        return aliquotaOrdem / 100;
    // No built-in rate: an unset company rate stops the calculation.
    if (aliquotaEmpresa.isNull() || aliquotaEmpresa.toDouble() <= 0)
        return std::nullopt;
    return aliquotaEmpresa.toDouble() / 100;
}
