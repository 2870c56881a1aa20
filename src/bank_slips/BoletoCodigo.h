#pragma once
// The numbers of a bank slip, without window, database or file: the due-date factor, the bar
// code of 44 digits with its general digit, the typed line, and each bank's free field and
// our-number digit. A value the slip cannot carry raises platform::Exception with a message
// for the user; nothing is cut or invented to make it fit.
#include <QDate>
#include <QString>

// Days from 07/10/1997 to the due date; after 21/02/2025 (9999) the count starts again at 1000.
// A null date (payable on presentation) gives 0; a date before the base date is refused.
int FatorVencimento(const QDate& vencimento);

// Modulus 11 over the 43 digits of the code without its 5th position, weights 2 to 9 from the
// right; 11 minus the remainder, where 0, 10 and 11 become 1.
int DigitoGeral(const QString& codigoSemDigito);

// Bank (3) + currency "9" + general digit + factor (4) + value in cents (10) + free field (25).
// Negative values and values above 99.999.999,99 are refused.
QString CodigoBarras(const QString& banco, const QDate& vencimento, double valor, const QString& campoLivre);

// The 47 digits of the typed line of a 44-digit code.
QString LinhaDigitavel(const QString& codigoBarras);
// The typed line as printed: "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString FormataLinhaDigitavel(const QString& linha47);

// The check digit printed after the bank code ("001-9").
QString DigitoBanco(const QString& banco);

// What a bank's free field and our-number read of the slip.
struct DadosCampoLivre
{
    QString banco;       // 3 digits, as the slip carries it (107 and 741 come as 237)
    QString nossoNumero; // the full our-number, without its printed digit
    QString convenio;
    QString agencia;
    QString digitoAgencia;
    QString conta;
    QString digitoConta;
    QString carteira;
    QString numeroDocumento; // "seu número" of Itaú's special wallets
    QString posto;           // Sicredi's post of the cooperative
    QString modalidade;      // Sicoob's modality; empty: 01 registered, 02 not
    QString codigoCedente;
    QString digitoCedente;
    bool cedente7posicoes = false;
    bool cobrancaRegistrada = true;
    int parcela = 1;
    QString dataJuliana; // day of the year (3) + last digit of the year; empty: from the due date
    QDate vencimento;
    QDate emissao;        // the document's date: Sicredi's our-number starts with its year
    bool comValor = true; // the slip states its value (Sicredi marks it in the free field)
};

// Each function refuses, naming it, a bank, wallet or agreement whose layout is not known here.
// The bank's full our-number built from a bare counter (agreement, constants and width).
QString NossoNumeroCompleto(const DadosCampoLivre& dados, const QString& contador);
// The 25 digits after the value in the bar code.
QString CampoLivre(const DadosCampoLivre& dados);
// The our-number's check digit as the bank prints it (letters "X" and "P" included).
QString DigitoNossoNumero(const DadosCampoLivre& dados);
// The our-number as the slip shows it in its box, with or without the digit.
QString NossoNumeroImpresso(const DadosCampoLivre& dados, bool comDigito);
