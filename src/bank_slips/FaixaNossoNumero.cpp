/*
 * Warns the user when the range of our-numbers granted by the bank is running out or used up.
 * ConfereFaixaNossoNumero reads the range and the current number from the database,
 * AvaliaFaixaNossoNumero judges them without touching database or window, and a message that comes
 * back is shown in a modal window. The result is true only when the next number lies beyond the
 * limit.
 */
#include "bank_slips/FaixaNossoNumero.h"

#include "bank_slips/TF_MensagemNossoNumero.h"
#include "framework/JanelaTemporaria.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "platform/ui/Controls.h"

AvisoFaixa AvaliaFaixaNossoNumero(const FaixaNossoNumero& faixa)
{
    AvisoFaixa aviso;
    // An account without a limit has no range to watch: no message, and not used up.
    if (db::IsNullValue(faixa.fim))
        return aviso;
    const double fim = db::ValueAsFloat(faixa.fim);
    const double proximo = faixa.numeroBoleto + 1;
    const bool porBanco = faixa.tipoNumeracao == QLatin1String("B");
    // Numbering by bank (type "B") leaves the account out of the sentence, as the counter is then
    // the bank's.
    auto texto = [&](const QString& inicio, const QString& fimDaFrase) {
        const QChar cr(13);
        const QString conta =
            porBanco ? fimDaFrase
                     : QStringLiteral("da conta corrente ") + faixa.nomeConta + QLatin1Char(' ') + fimDaFrase;
        return inicio + conta + cr + QStringLiteral("Nosso-Número: ") + cr + QStringLiteral(" Atual  -> ") +
               db::ValueAsString(proximo) + cr + QStringLiteral(" Limite -> ") +
               db::ValueAsString(faixa.fim) + cr + cr + QStringLiteral("Entre em contato com o Banco ") +
               faixa.nomeBanco + QStringLiteral(", para obter uma nova faixa.");
    };
    // With a limit of 1000, current number 999 makes the next one 1000: the message already says
    // the range is over, but acabou stays false because 1000 can still be used. From 1000 on, the
    // next is 1001 and acabou is true. This case ignores flagMensagem.
    if (proximo >= fim) {
        aviso.acabou = proximo > fim;
        // The early warning depends on the account's flag. With a limit of 1000 and restaMensagem
        // 50 it starts at number 950.
        aviso.mensagem = texto(QStringLiteral("A faixa de nosso-número "), QStringLiteral("acabou!"));
    } else if (faixa.numeroBoleto + faixa.restaMensagem >= fim && faixa.flagMensagem == 1) {
        aviso.mensagem =
            texto(QStringLiteral("A faixa de nosso-número atual "), QStringLiteral("está acabando!!"));
    }
    return aviso;
}

bool ConfereFaixaNossoNumero(const char* tagPrograma, const QVariant& CodigoBanco,
                             const QVariant& SeqContaCorrente)
{
    // Declared outside the try so that the verdict survives a failure in the window.
    bool acabou = false;
    try {
        db::Query q;
        // The program tag takes the place of %1. A missing numbering type counts as 'B', which
        // takes the counter from the bank; otherwise it comes from the account, and a missing
        // counter counts as 0.
        q.SQL = QStringLiteral(R"(SELECT %1 NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,
       NVL(DECODE(NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), 'B', B.NUMERO_BOLETO, CC.NUMERO_BOLETO), 0) NUMERO_BOLETO,
       B.NOME NOME_BANCO, CC.NUMERO_CONTA || '-' || CC.DIGITO || '(' || CC.NOME || ')' NOME_CONTA,
       CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG
  FROM TARVO_FIN.BANCO B
  JOIN TARVO_FIN.AGENCIA AG ON B.CODIGO_BANCO = AG.CODIGO_BANCO
  JOIN TARVO_FIN.CONTA_CORRENTE CC ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
 WHERE B.CODIGO_BANCO = :CODIGO_BANCO
   AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA)")
                    .arg(QLatin1String(tagPrograma));
        q.ParamByName(QStringLiteral("CODIGO_BANCO"))->Value = CodigoBanco;
        q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA"))->Value = SeqContaCorrente;
        q.Open();
        // An unknown bank and account pair counts as a range that is not used up.
        if (q.IsEmpty())
            return false;
        auto campo = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
        FaixaNossoNumero faixa;
        faixa.tipoNumeracao = campo("TIPO_NUMERACAO_BOLETO")->AsString();
        faixa.numeroBoleto = campo("NUMERO_BOLETO")->AsFloat();
        faixa.nomeBanco = campo("NOME_BANCO")->AsString();
        faixa.nomeConta = campo("NOME_CONTA")->AsString();
        faixa.fim = campo("NOSSO_NUMERO_FIM")->Value();
        faixa.flagMensagem = campo("FLAG_MENSAGEM")->AsInteger();
        faixa.restaMensagem = campo("QUANTIDADE_RESTA_MSG")->AsFloat();
        const AvisoFaixa aviso = AvaliaFaixaNossoNumero(faixa);
        // Stored before the window is opened, so an exception there still returns the right
        // answer.
        acabou = aviso.acabou;
        if (aviso.mensagem.isEmpty())
            return acabou;
        UsaELibera(F_MensagemNossoNumero, nullptr, [&](TF_MensagemNossoNumero& janela) {
            // Message and account are set first because ShowModal returns only after the window is
            // closed.
            janela.MostraMensagem(aviso.mensagem);
            janela.SeqNumeroConta = SeqContaCorrente;
            janela.ShowModal();
        });
    } catch (...) {
        // The check only informs: whatever fails, printing goes on with what is known.
    }
    return acabou;
}

bool VerificaFaixaNossoNumero(const QVariant& CodigoBanco, const QVariant& SeqContaCorrente)
{
    return ConfereFaixaNossoNumero("/*PRG# 4405*/", CodigoBanco, SeqContaCorrente);
}
