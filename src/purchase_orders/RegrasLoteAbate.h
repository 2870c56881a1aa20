#pragma once
// The arithmetic of a lot's price lines, without a window: net weights and the Funrural rate a
// line is discounted at.
#include "framework/RotinasTexto.h"

#include <QString>
#include <QVariant>
#include <optional>

// Net weight of a live-weight line before its kg discount: the line's own discount wins over
// the typification's.
double PesoLiquidoVivo(double peso, double descontoEfetuado, double descontoTipificacao);
// Net weight of carcasses weighing peso, less the line's discount.
double PesoLiquidoCarcaca(double peso, double descontoEfetuado);

// The factor a line's total is multiplied by for its Funrural: the order's rate when set,
// else the company's rate for the producer's person type; none when neither is configured.
std::optional<double> FatorFunrural(double aliquotaOrdem, const QVariant& aliquotaEmpresa);

extern const QString kSemAliquotaFunrural;
