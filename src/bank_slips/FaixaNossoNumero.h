#pragma once
// The our-number range check of an account before its slips are printed: a message when the
// range is about to run out (if the account asks for it) or has run out. It only informs.
#include <QString>
#include <QVariant>

// What the check reads of the bank and the account.
struct FaixaNossoNumero
{
    QString tipoNumeracao;   // "B": the bank's counter; otherwise the account's
    double numeroBoleto = 0; // the last our-number used
    QString nomeBanco;
    QString nomeConta; // number-digit(name)
    QVariant fim;      // the range's last number; null when the account has none
    int flagMensagem = 0;
    double restaMensagem = 0;
};

struct AvisoFaixa
{
    QString mensagem;    // empty: nothing to tell
    bool acabou = false; // the next number lies beyond the range
};

// The rule on its own: the message to show and whether the range is exhausted.
AvisoFaixa AvaliaFaixaNossoNumero(const FaixaNossoNumero& faixa);

// Reads the account of the bank (the query carries tagPrograma), shows the message in
// TF_MensagemNossoNumero and returns true only when the next number lies beyond the range end;
// false without the account, without a range end, or on any error.
bool ConfereFaixaNossoNumero(const char* tagPrograma, const QVariant& CodigoBanco,
                             const QVariant& SeqContaCorrente);

// The check as the slip generator calls it.
bool VerificaFaixaNossoNumero(const QVariant& CodigoBanco, const QVariant& SeqContaCorrente);
