#pragma once
// The rules of an order's payment-form row that need no window: instalment value and cash
// status, the percentage checks and the minimum days of the finance settings.
#include <QString>
#include <QVariant>

// The instalment of a row: its share of the order's total (not rounded).
double ValorParcela(double percentual, double valorTotal);
// "OK" when the day's available cash covers the instalment, "Excedido" otherwise.
QString StatusCaixa(double valorParcela, double caixaDisponivel);
// "A Vista" for "VI", "A Prazo" for "PR", empty for any other kind.
QString DescricaoFormaPagamento(const QString& tipo);

// The percentage of a row with a payment form, against the percentages stored for the order
// (somaGravada; on edit the row's own previous percentage is taken out of it). Empty when
// accepted, else the refusal's text.
QString VerificaPercentual(const QVariant& percentual, bool insercao, double somaGravada,
                           double percentualAnterior);

// The minimum days of the finance settings for a form of diasForma days: the commitment's own
// minimum when it has one, otherwise the company's default. Empty when accepted.
QString VerificaDiasMinimos(const QString& empenho, const QVariant& minimoEmpenho, const QVariant& minimoPadrao,
                            int diasForma);
