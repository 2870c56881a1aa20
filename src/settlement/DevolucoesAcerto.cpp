/*
 * Writes amounts as the returns' messages show them and builds the warning for returns that do not
 * balance. Nothing is displayed from here: the warning goes back to the caller as text, with each
 * amount in it formatted by ValorMensagemDevolucao.
 */
#include "settlement/DevolucoesAcerto.h"

#include "platform/db/Format.h"
#include "settlement/ServicosAcerto.h"

#include <cmath>

QString ValorMensagemDevolucao(double valor)
{
    // Eight significant digits, of which two at most after the comma.
    const double absoluto = std::fabs(valor);
    const QString inteiro = db::FormatFloat(QStringLiteral("0"), std::trunc(absoluto));
    const int digitos = absoluto < 1 ? 1 : int(inteiro.size());
    if (digitos > 8) {
        // One digit before the point and seven after it keep eight significant digits: 123456789
        // gives 1.2345679E+08, and padding the exponent to three digits makes it 1,2345679E+008.
        QString texto = QString::number(valor, 'E', 7);
        const int e = int(texto.indexOf(QLatin1Char('E')));
        const int expoente = texto.mid(e + 1).toInt();
        texto = texto.left(e) + QStringLiteral("E+") + QStringLiteral("%1").arg(expoente, 3, 10, QLatin1Char('0'));
        return texto.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // The decimals get what the integer digits leave of the eight: 1234567.89 has seven, so it
    // shows one decimal and a padding zero, 1.234.567,90.
    switch (std::min(2, 8 - digitos)) {
    case 2:
        return db::FormatFloat(QStringLiteral("#,##0.00"), valor);
    case 1:
        return db::FormatFloat(QStringLiteral("#,##0.0"), valor) + QLatin1Char('0');
    default:
        return db::FormatFloat(QStringLiteral("#,##0"), valor) + QStringLiteral(",00");
    }
}

QString MensagemDevolucaoDivergente(double totalNotasPJ, double valorDevolvido, double valorBruto,
                                    double funruralDestacado)
{
    if (valorBruto <= 0 || valorBruto >= totalNotasPJ)
        return {};
    // Both sides are rounded to cents so that binary noise raises no warning: 1000 - 100 matches
    // 880 + 20, while 880 + 15 leaves 5 divergent.
    const double x = Redonda(totalNotasPJ - valorDevolvido, 2);
    const double y = Redonda(valorBruto + funruralDestacado, 2);
    if (x == y)
        return {};
    return QStringLiteral("Atenção!\rValor da Devolução Divergente!\r\rValor NF Pessoa Jurídica(+): ") +
           ValorMensagemDevolucao(totalNotasPJ) + QStringLiteral("\rValor Bruto do Acerto(-):") +
           ValorMensagemDevolucao(valorBruto + funruralDestacado) + QStringLiteral("\rValor Devolvido(-): ") +
           ValorMensagemDevolucao(valorDevolvido) + QStringLiteral("\rValor Divergente:") +
           ValorMensagemDevolucao(totalNotasPJ - valorDevolvido - valorBruto - funruralDestacado) +
           QStringLiteral("\r\rPor favor ajuste o valor da Devolução.");
}
