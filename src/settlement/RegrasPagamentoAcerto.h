#pragma once
// The rules of a settlement's payment lines that need no window: the values a line takes when
// it is posted, its due date and default cost head, and the column layout of the payment grid.
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>

// What the post of one payment line reads: the line as typed and the amounts around it.
struct EntradaLinhaPagamento
{
    bool nova = false;              // situacao_pagamento "N"
    double somaPercentagens = 0;    // S: stored shares of the invoice's lines
    double percentagem = 0;         // P: the line's share
    double porcentagemAnterior = 0; // the line's share when the dialog was shown
    double valorTotal = 0;          // T: stored values of the invoice's lines
    double valorAnterior = 0;       // the line's value when the dialog was shown
    double base = 0;                // B: net value of the settlement, or the invoice row's value
    double ocorrencias = 0;         // occurrence balance of the settlement
    double adiantamentoAcerto = 0;  // the settlement's advance value
    bool percentagemAlterada = false;
    double valor = 0;            // the line's value
    double valorOcorrenciaLinha = 0;
    double valorAdiantamentoLinha = 0;
};

struct ResultadoLinhaPagamento
{
    // Empty when the line may be posted; otherwise the message and whether it is an error
    // (else an information box).
    QString recusa;
    bool recusaErro = false;
    double percentagem = 0;
    double valor = 0;
    double valorAdiantamento = 0;
    double valorOcorrencia = 0;
};

ResultadoLinhaPagamento CalculaLinhaPagamento(const EntradaLinhaPagamento& e);

// The refusal of shares adding up to more than 100 % (to the hundredth); empty when they do not.
QString RecusaPercentagens(double soma);

// Value of a share when the share is left: the share of the base plus the occurrences.
double ValorDaPercentagem(double percentagem, double base, double ocorrencias);

// Default cost head of a payment form: the transfer head for a transfer purchase, the term head
// for more than ten days, else the cash head.
QVariant EmpenhoPadraoFormaPagamento(bool compraTransferencia, const QVariant& dias, const QVariant& empenhoTransferencia,
                                     const QVariant& empenhoAVista, const QVariant& empenhoAPrazo);

// The payment grid's eleven columns: shown and width (0 leaves the width as it was).
struct LayoutColunasPagamento
{
    std::array<bool, 11> visivel{};
    std::array<int, 11> largura{};
};
LayoutColunasPagamento CalculaLayoutColunasPagamento(const LayoutColunasPagamento& atual, double valorAdiantamento,
                                                     double valorOcorrencia, double valorAbatimentoDev);
