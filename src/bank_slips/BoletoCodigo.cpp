/*
 * Turns the data of a payment slip into the digits that are scanned and printed on it. Each bank
 * has a row in the Leiautes table; CampoLivre, DigitoNossoNumero and their siblings look the row
 * up and call its function, which joins fields that Campo has brought to an exact width. The calls
 * have an order: NossoNumeroCompleto makes the our-number that the other functions expect to find
 * in nossoNumero, the free field then goes into CodigoBarras, and its 44 digits go into
 * LinhaDigitavel. No state is kept between calls, and input that does not fit ends in an
 * exception.
 */
#include "BoletoCodigo.h"

#include "framework/DigitosVerificadores.h"
#include "platform/Errors.h"

#include <cmath>

namespace {

// Day 0 of the due-date factor: 08/10/1997 counts as 1.
const QDate DataBaseFator(1997, 10, 7);

// The refusals of these functions all end here. Being noreturn, it lets a function such as
// LeiauteDoBanco finish on a refusal without returning a value.
[[noreturn]] void Recusa(const QString& mensagem)
{
    throw platform::Exception(mensagem);
}

// The digits of a slip field at its width: separators dropped, zeros added on the left, extra
// leading zeros removed; a letter or a number too long for the field is refused.
QString Campo(const QString& valor, int tamanho, const QString& nome)
{
    // An empty value is not refused: it comes out as zeros over the whole width. A field that must
    // be filled in needs its own check first, as PostoSicredi does.
    QString digitos;
    for (QChar c : valor) {
        if (c.isDigit())
            digitos += c;
        else if (c != u' ' && c != u'.' && c != u'-' && c != u'/')
            Recusa(QStringLiteral("O campo %1 do boleto (%2) deve ter somente números.").arg(nome, valor.trimmed()));
    }
    // Only zeros beyond the width go: "001234" becomes "1234" at width 4 and "01234" at width 5.
    // "12345" at width 4 has no zero to lose and is refused below, since cutting it would give
    // another number.
    while (digitos.size() > tamanho && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    if (digitos.size() > tamanho)
        Recusa(QStringLiteral("O campo %1 do boleto (%2) passa de %3 dígitos.").arg(nome, valor.trimmed()).arg(tamanho));
    return digitos.rightJustified(tamanho, u'0');
}

// Digits only, as typed (leading zeros kept): tells the layouts apart by the length given.
QString SoDigitos(const QString& valor)
{
    // Other characters are skipped without complaint, so a caller that demands digits alone must
    // also compare sizes, as DigitoGeral and CodigoBarras do.
    QString digitos;
    for (QChar c : valor) {
        if (c.isDigit())
            digitos += c;
    }
    return digitos;
}

// Holds only for '0' to '9'; the sums rely on their input having been through Campo or a digit
// check.
int ValorDigito(QChar c)
{
    return c.unicode() - u'0';
}

// Sum of digit x weight, weights 2 up to `pesoMaximo` from the right.
int SomaPesos(const QString& digitos, int pesoMaximo)
{
    // For "123" the sum is 3x2 + 2x3 + 1x4 = 16. With a maximum of 7 the weights run 2 to 7 and
    // start again at 2, so the same number gives another sum once it is longer than six digits.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += ValorDigito(digitos.at(i)) * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

// 11 minus the remainder; anything above 9 becomes 0.
QString Modulo11AcimaDe9Zero(const QString& digitos)
{
    // The remainder is 0 to 10, so d is 1 to 11, and only remainders 0 and 1 reach the zero case.
    // The result is therefore one character, which the fixed widths of the free fields depend on.
    const int d = 11 - SomaPesos(digitos, 9) % 11;
    return QString::number(d > 9 ? 0 : d);
}

// Remainders 0 and 1 give 0, the rest 11 minus the remainder.
QString Modulo11RestoBaixoZero(const QString& digitos)
{
    // Gives the same digit as Modulo11AcimaDe9Zero for each remainder: 0 and 1 become 0, and 4
    // becomes 7. The two serve different banks, so a change to one rule leaves the callers of the
    // other alone.
    const int resto = SomaPesos(digitos, 9) % 11;
    return QString::number(resto <= 1 ? 0 : 11 - resto);
}

QString Mod10(const QString& digitos)
{
    return QString::number(DigitoModulo(digitos, 10));
}

// Padding to three digits lets "1" find the row "001" in the table.
QString Banco(const DadosCampoLivre& d)
{
    return Campo(d.banco, 3, QStringLiteral("banco"));
}

// The detail is placed right after the bank code, so it must bring its own leading space.
[[noreturn]] void RecusaBanco(const QString& banco, const QString& detalhe = {})
{
    Recusa(QStringLiteral("O leiaute do boleto do banco %1%2 não está disponível: o boleto não pode ser gerado.")
               .arg(banco, detalhe));
}

// ---- 001 Banco do Brasil: the layout follows the agreement's size.
enum class LeiauteBB { Convenio4, Convenio6, Convenio6Livre, Convenio7 };

// The agreement as registered: its leading zeros count ("0500" is an agreement of 4).
QString ConvenioBB(const DadosCampoLivre& d)
{
    // Campo is not used here because padding or stripping zeros would change the size, and the
    // size is what selects the layout.
    const QString c = SoDigitos(d.convenio);
    if (c.size() != 4 && c.size() != 6 && c.size() != 7)
        Recusa(QStringLiteral("O convênio do Banco do Brasil (%1) deve ter 4, 6 ou 7 dígitos.").arg(d.convenio.trimmed()));
    return c;
}

// An agreement of 6 has two layouts, told apart by the digits typed in nossoNumero, leading zeros
// included: up to 11 is the ordinary one, 12 or more the one with a free number of 17.
LeiauteBB LeiauteBancoBrasil(const DadosCampoLivre& d)
{
    const QString convenio = ConvenioBB(d);
    if (convenio.size() == 4)
        return LeiauteBB::Convenio4;
    if (convenio.size() == 7)
        return LeiauteBB::Convenio7;
    return SoDigitos(d.nossoNumero).size() > 11 ? LeiauteBB::Convenio6Livre : LeiauteBB::Convenio6;
}

// 11 is an agreement of 4 plus 7 digits, or of 6 plus 5; 17 is an agreement of 7 plus 10, or the
// free number that stands beside an agreement of 6.
int TamanhoNossoNumeroBB(LeiauteBB leiaute)
{
    return leiaute == LeiauteBB::Convenio4 || leiaute == LeiauteBB::Convenio6 ? 11 : 17;
}

QString NossoNumeroBB(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, TamanhoNossoNumeroBB(LeiauteBancoBrasil(d)), QStringLiteral("nosso número"));
}

// Each layout must total 25 digits: 11+4+8+2 for agreements of 4 and 6, 6+17+2 for the free
// number, and 6 zeros+17+2 for agreements of 7, which leave the switch for the last return.
QString CampoLivreBB(const DadosCampoLivre& d)
{
    const QString nn = NossoNumeroBB(d);
    const QString carteira = Campo(d.carteira, 2, QStringLiteral("carteira"));
    switch (LeiauteBancoBrasil(d)) {
    case LeiauteBB::Convenio4:
    case LeiauteBB::Convenio6:
        return nn + Campo(d.agencia, 4, QStringLiteral("agência")) + Campo(d.conta, 8, QStringLiteral("conta")) +
               carteira;
    case LeiauteBB::Convenio6Livre:
        return ConvenioBB(d) + nn + QStringLiteral("21");
    case LeiauteBB::Convenio7:
        break;
    }
    return QStringLiteral("000000") + nn + carteira;
}

// Weights 9 down to 2 from the right; the remainder is the digit, 10 printed as "X".
QString DigitoBB(const QString& nn)
{
    // The weights run the opposite way from SomaPesos, so that function cannot be used. For "12"
    // the sum is 2x9 + 1x8 = 26, and 26 % 11 gives the digit 4.
    int soma = 0;
    int peso = 9;
    for (qsizetype i = nn.size() - 1; i >= 0; --i) {
        soma += ValorDigito(nn.at(i)) * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    return resto == 10 ? QStringLiteral("X") : QString::number(resto);
}

// ---- 033 Santander
QString NossoNumeroSantander(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 12, QStringLiteral("nosso número"));
}

QString DigitoSantander(const QString& nn)
{
    // Remainders 0 and 1 give 0, as 11 minus them would take two digits; 10 gives 1, and a
    // remainder of 4 gives 7.
    const int resto = SomaPesos(nn, 9) % 11;
    if (resto <= 1)
        return QStringLiteral("0");
    return QString::number(resto == 10 ? 1 : 11 - resto);
}

// ---- 104 Caixa (beneficiary of 6 digits)
QString NossoNumeroCaixa(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 17, QStringLiteral("nosso número"));
}

QString CampoLivreCaixa(const DadosCampoLivre& d)
{
    // The layout below has room for a beneficiary of 6 digits only, so the longer code is refused
    // before anything is built.
    if (d.cedente7posicoes)
        RecusaBanco(QStringLiteral("104"), QStringLiteral(" para código de beneficiário de 7 posições"));
    const QString cedente = Campo(d.codigoCedente, 6, QStringLiteral("código do beneficiário"));
    // A digit given in the data wins over the calculated one; it is worked out only when the field
    // is blank.
    const QString digitoCedente = d.digitoCedente.trimmed().isEmpty()
                                      ? Modulo11AcimaDe9Zero(cedente)
                                      : Campo(d.digitoCedente, 1, QStringLiteral("dígito do beneficiário"));
    const QString nn = NossoNumeroCaixa(d);
    // The first two digits of the our-number are moved in between its groups of three.
    // "14000000000000123" gives "000", "1", "000", "4" and "000000123"; with the 7 digits of the
    // beneficiary that makes 24, and the check digit completes the 25.
    const QString campo = cedente + digitoCedente + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3) + nn.at(1) + nn.mid(8, 9);
    return campo + Modulo11AcimaDe9Zero(campo);
}

// ---- 237 Bradesco
QString NossoNumeroBradesco(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 11, QStringLiteral("nosso número"));
}

QString DigitoBradesco(const DadosCampoLivre& d)
{
    // The wallet takes part in the sum. For wallet 19 and number 00000000002 the weights 2 to 7
    // give 2x2 + 9x7 + 1x2 = 69, the remainder is 3 and the digit 8.
    const int resto = SomaPesos(Campo(d.carteira, 2, QStringLiteral("carteira")) + NossoNumeroBradesco(d), 7) % 11;
    if (resto == 0)
        return QStringLiteral("0");
    // 11 minus 1 would need two characters, so a letter stands for it. It is only printed: the
    // Bradesco free field does not carry this digit.
    if (resto == 1)
        return QStringLiteral("P");
    return QString::number(11 - resto);
}

// ---- 341 Itaú
// Wallets laid out with agency and account, and the special wallets that carry the document
// number and the client code instead.
const QStringList CarteirasItau = {QStringLiteral("104"), QStringLiteral("108"), QStringLiteral("109"),
                                   QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("112"),
                                   QStringLiteral("115"), QStringLiteral("121"), QStringLiteral("126"),
                                   QStringLiteral("131"), QStringLiteral("138"), QStringLiteral("146"),
                                   QStringLiteral("147"), QStringLiteral("150"), QStringLiteral("157"),
                                   QStringLiteral("166"), QStringLiteral("168"), QStringLiteral("175"),
                                   QStringLiteral("180"), QStringLiteral("188"), QStringLiteral("191")};
// These wallets take the other branch of CampoLivreItau. A wallet in neither list is refused by
// CarteiraItau, so a new one must be added to the list that matches its layout.
const QStringList CarteirasEspeciaisItau = {
    QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("122"), QStringLiteral("142"),
    QStringLiteral("143"), QStringLiteral("195"), QStringLiteral("196"), QStringLiteral("198")};

QString CarteiraItau(const DadosCampoLivre& d)
{
    const QString carteira = Campo(d.carteira, 3, QStringLiteral("carteira"));
    if (!CarteirasItau.contains(carteira) && !CarteirasEspeciaisItau.contains(carteira))
        RecusaBanco(QStringLiteral("341"), QStringLiteral(" para a carteira ") + carteira);
    return carteira;
}

QString NossoNumeroItau(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 8, QStringLiteral("nosso número"));
}

QString DacItau(const DadosCampoLivre& d)
{
    const QString carteira = CarteiraItau(d);
    // For these wallets the digit covers wallet and number alone; for the others agency and
    // account come first. CampoLivreItau and the printed number both use this result, so they stay
    // in agreement.
    static const QStringList SoCarteira = {QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("146"),
                                           QStringLiteral("150"), QStringLiteral("168")};
    const QString base = SoCarteira.contains(carteira)
                             ? carteira + NossoNumeroItau(d)
                             : Campo(d.agencia, 4, QStringLiteral("agência")) +
                                   Campo(d.conta, 5, QStringLiteral("conta")) + carteira + NossoNumeroItau(d);
    return Mod10(base);
}

QString CampoLivreItau(const DadosCampoLivre& d)
{
    const QString carteira = CarteiraItau(d);
    if (CarteirasEspeciaisItau.contains(carteira)) {
        // 3+8+7+5 digits, a modulus 10 digit over those 23 and a closing zero make 25. Agency and
        // account have no place in this form.
        const QString campo = carteira + NossoNumeroItau(d) +
                              Campo(d.numeroDocumento, 7, QStringLiteral("seu número")) +
                              Campo(d.codigoCedente, 5, QStringLiteral("código do cliente"));
        return campo + Mod10(campo) + QStringLiteral("0");
    }
    const QString agencia = Campo(d.agencia, 4, QStringLiteral("agência"));
    const QString conta = Campo(d.conta, 5, QStringLiteral("conta"));
    // 3+8+1+4+5+1+3 = 25. Two check digits are present: DacItau after the number, and one over
    // agency and account after the account.
    return carteira + NossoNumeroItau(d) + DacItau(d) + agencia + conta + Mod10(agencia + conta) +
           QStringLiteral("000");
}

// ---- 399 HSBC, unregistered collection (CNR)
bool HsbcCnr(const DadosCampoLivre& d)
{
    // The wallet text decides first: "CNR" is accepted even with cobrancaRegistrada set and "CSB"
    // never is. Any other text, blank included, follows the flag, which is true by default and so
    // leads to a refusal.
    const QString carteira = d.carteira.trimmed().toUpper();
    if (carteira == QStringLiteral("CNR"))
        return true;
    return carteira != QStringLiteral("CSB") && !d.cobrancaRegistrada;
}

void ExigeHsbcCnr(const DadosCampoLivre& d)
{
    if (!HsbcCnr(d))
        RecusaBanco(QStringLiteral("399"), QStringLiteral(" em cobrança registrada (CSB)"));
}

QString NossoNumeroHsbc(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 13, QStringLiteral("nosso número"));
}

QString DataJuliana(const DadosCampoLivre& d)
{
    // A date typed by the user takes precedence over the due date.
    if (!d.dataJuliana.trimmed().isEmpty())
        return Campo(d.dataJuliana, 4, QStringLiteral("data juliana"));
    if (!d.vencimento.isValid())
        Recusa(QStringLiteral("O boleto do banco 399 (CNR) precisa da data de vencimento."));
    // A due date of 07/02/2025 is day 38 and gives "0385". The padding matters in the first 99
    // days of the year, when the field would otherwise be short.
    return QString::number(d.vencimento.dayOfYear()).rightJustified(3, u'0') +
           QString::number(d.vencimento.year() % 10);
}

// First digit over the number, identifier "4" (tied to the due date), second digit over the
// sum of the number so far, the beneficiary code and the due date as DDMMYY.
QString DigitoHsbc(const DadosCampoLivre& d)
{
    const QString nn = NossoNumeroHsbc(d);
    const QString primeiro = Modulo11RestoBaixoZero(nn);
    // The due date is needed here even when dataJuliana is filled in, because the second digit is
    // calculated from it.
    if (!d.vencimento.isValid())
        Recusa(QStringLiteral("O boleto do banco 399 (CNR) precisa da data de vencimento."));
    // Number 1 gives the first digit 9, so the first term is 194. With beneficiary 1234567 and due
    // date 07/02/2025 (070225) the sum is 1304986, its weighted sum 121 leaves 0, and the result
    // is "940". The first term has 15 digits, well within 64 bits, and the leading zeros lost in
    // the conversion would add nothing to the weighted sum.
    const qint64 soma = (nn + primeiro + QStringLiteral("4")).toLongLong() +
                        Campo(d.codigoCedente, 7, QStringLiteral("código do beneficiário")).toLongLong() +
                        d.vencimento.toString(QStringLiteral("ddMMyy")).toLongLong();
    return primeiro + QStringLiteral("4") + Modulo11RestoBaixoZero(QString::number(soma));
}

// ---- 422 Safra: the our-number of 9 carries its own digit.
QString DigitoSafra(const QString& base8)
{
    // Remainders 0 and 1 are the reverse of what one might expect from the other banks: 0 gives 1,
    // and 1 gives 0.
    const int resto = SomaPesos(base8, 9) % 11;
    if (resto == 0)
        return QStringLiteral("1");
    if (resto == 1)
        return QStringLiteral("0");
    return QString::number(11 - resto);
}

// ---- 756 Sicoob
QString NossoNumeroSicoob(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 7, QStringLiteral("nosso número"));
}

QString DigitoSicoob(const DadosCampoLivre& d)
{
    // The weights are applied from the left, so the fixed widths of the fields decide which weight
    // each digit gets. Cooperative 0001, client 19 and number 21 give 7+3+9+14+3 = 36, remainder 3
    // and digit 8.
    static const int Pesos[4] = {3, 1, 9, 7};
    // The client code has 10 digits here but 7 in the free field, so a code of 8 to 10 significant
    // digits gets a check digit and is then refused by CampoLivreSicoob.
    const QString base = Campo(d.agencia, 4, QStringLiteral("cooperativa")) +
                         Campo(d.codigoCedente, 10, QStringLiteral("código do cliente")) + NossoNumeroSicoob(d);
    int soma = 0;
    for (qsizetype i = 0; i < base.size(); ++i)
        soma += ValorDigito(base.at(i)) * Pesos[i % 4];
    const int resto = soma % 11;
    return QString::number(resto <= 1 ? 0 : 11 - resto);
}

QString CampoLivreSicoob(const DadosCampoLivre& d)
{
    const QString modalidade = d.modalidade.trimmed().isEmpty()
                                   ? (d.cobrancaRegistrada ? QStringLiteral("01") : QStringLiteral("02"))
                                   : Campo(d.modalidade, 2, QStringLiteral("modalidade"));
    // 1+4+2+7+7+1+3 = 25. An instalment below 1 counts as 1; one above 999 is not cut, so the
    // field grows to 26 digits and CodigoBarras refuses it.
    return Campo(d.carteira, 1, QStringLiteral("carteira")) +
           Campo(d.agencia, 4, QStringLiteral("cooperativa")) + modalidade +
           Campo(d.codigoCedente, 7, QStringLiteral("código do cliente")) + NossoNumeroSicoob(d) +
           DigitoSicoob(d) + QString::number(d.parcela < 1 ? 1 : d.parcela).rightJustified(3, u'0');
}

// ---- 041 Banrisul: the double check digit "NC", modulus 10 and then modulus 11 (weights 2 to 7)
// over the number followed by the first digit; a remainder of 1 adds one to the first digit (9
// becomes 0) and the second is worked out again.
QString NcBanrisul(const QString& digitos)
{
    int primeiro = DigitoModulo(digitos, 10);
    for (;;) {
        // A remainder of 1 would need a second digit of 10. The first digit has weight 2, so
        // raising it by one moves the remainder from 1 to 3, and going from 9 to 0 moves it from 1
        // to 5; the loop therefore ends by its second pass.
        const int resto = SomaPesos(digitos + QString::number(primeiro), 7) % 11;
        if (resto != 1)
            return QString::number(primeiro) + QString::number(resto == 0 ? 0 : 11 - resto);
        primeiro = (primeiro + 1) % 10;
    }
}

QString NossoNumeroBanrisul(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 8, QStringLiteral("nosso número"));
}

// Product 2 (the beneficiary prints the slip), constant 1, agency, beneficiary, our-number,
// constant 40 and the NC of all of these.
QString CampoLivreBanrisul(const DadosCampoLivre& d)
{
    // 2+4+7+8+2 = 23 digits, and the two of the NC complete the 25.
    const QString campo = QStringLiteral("21") + Campo(d.agencia, 4, QStringLiteral("agência")) +
                          Campo(d.codigoCedente, 7, QStringLiteral("código do beneficiário")) +
                          NossoNumeroBanrisul(d) + QStringLiteral("40");
    return campo + NcBanrisul(campo);
}

// ---- 748 Sicredi: the our-number is year (2), byte (1) and sequence (5), then its digit by
// modulus 11 over cooperative, post, beneficiary and the number.
QString NossoNumeroSicredi(const DadosCampoLivre& d)
{
    return Campo(d.nossoNumero, 8, QStringLiteral("nosso número"));
}

QString PostoSicredi(const DadosCampoLivre& d)
{
    // Checked before Campo, which would turn a blank post into "00" and let it into the check
    // digit.
    if (d.posto.trimmed().isEmpty())
        Recusa(QStringLiteral("O boleto do banco 748 precisa do posto da cooperativa."));
    return Campo(d.posto, 2, QStringLiteral("posto"));
}

QString DigitoSicredi(const DadosCampoLivre& d)
{
    // The order of these 19 digits sets their weights, so it must stay cooperative, post,
    // beneficiary, number.
    return Modulo11AcimaDe9Zero(Campo(d.agencia, 4, QStringLiteral("cooperativa")) + PostoSicredi(d) +
                                Campo(d.codigoCedente, 5, QStringLiteral("código do beneficiário")) +
                                NossoNumeroSicredi(d));
}

// Collection type (1 registered, 3 not), wallet (1, simple), our-number with its digit,
// cooperative, post, beneficiary, 1 when the slip states its value, a zero and the field's digit.
QString CampoLivreSicredi(const DadosCampoLivre& d)
{
    // Only the simple wallet has this layout.
    const QString carteira = d.carteira.trimmed();
    // "1" and "01" both pass. Blank or non-numeric text converts to 0 and is refused, with "em
    // branco" in the message when there is nothing to show.
    bool numero = false;
    if (carteira.toInt(&numero) != 1 || !numero)
        RecusaBanco(QStringLiteral("748"), QStringLiteral(" para a carteira ") +
                                               (carteira.isEmpty() ? QStringLiteral("em branco") : carteira));
    // 1+1+8+1+4+2+5+1+1 = 24 digits before the field's own digit. The our-number's digit is among
    // them, so it has to be worked out first.
    const QString campo = (d.cobrancaRegistrada ? QStringLiteral("1") : QStringLiteral("3")) +
                          QStringLiteral("1") + NossoNumeroSicredi(d) + DigitoSicredi(d) +
                          Campo(d.agencia, 4, QStringLiteral("cooperativa")) + PostoSicredi(d) +
                          Campo(d.codigoCedente, 5, QStringLiteral("código do beneficiário")) +
                          (d.comValor ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("0");
    return campo + Modulo11RestoBaixoZero(campo);
}

// A counter becomes year of the document, byte 2 (the first byte of numbers the beneficiary
// makes; 1 is the cooperative's own) and the sequence.
QString NossoNumeroCompletoSicredi(const DadosCampoLivre& d, const QString& contador)
{
    if (!d.emissao.isValid())
        Recusa(QStringLiteral("O boleto do banco 748 precisa da data do documento."));
    // Counter 123 on a document of 2025 gives "25200123". The sequence has five places, so a
    // counter above 99999 is refused.
    return QString::number(d.emissao.year() % 100).rightJustified(2, u'0') + QStringLiteral("2") +
           Campo(contador, 5, QStringLiteral("nosso número"));
}

// ---- The layout of each bank: its full our-number from a counter, free field, our-number
// digit and the our-number's box without the digit.
struct LeiauteBanco
{
    const char* banco;
    // Takes a bare counter, whereas the three functions below read d.nossoNumero and expect the
    // complete number there.
    QString (*completo)(const DadosCampoLivre&, const QString& contador);
    QString (*campoLivre)(const DadosCampoLivre&);
    QString (*digito)(const DadosCampoLivre&);
    // Null when the number already ends in its digit, and separador is then null too;
    // NossoNumeroImpresso tests for this before using either.
    QString (*impresso)(const DadosCampoLivre&);
    const char* separador; // between the number and its printed digit
};

// Pads the counter to the room left in the our-number and refuses one that has outgrown it, so it
// cannot run into the agreement or the constants before it.
QString Conta(const QString& contador, int tamanho)
{
    return Campo(contador, tamanho, QStringLiteral("nosso número"));
}

const LeiauteBanco Leiautes[] = {
    {"001",
     [](const DadosCampoLivre& d, const QString& c) -> QString {
         const QString convenio = ConvenioBB(d);
         // Agreements of 4, 6 and 7 digits leave 7, 5 and 10 for the counter, which gives the 11
         // or 17 digits NossoNumeroBB expects. Agreement "0500" and counter 12 give "05000000012".
         return convenio + Conta(c, convenio.size() == 4 ? 7 : convenio.size() == 6 ? 5 : 10);
     },
     CampoLivreBB, [](const DadosCampoLivre& d) -> QString { return DigitoBB(NossoNumeroBB(d)); },
     NossoNumeroBB, "-"},
    {"033", [](const DadosCampoLivre&, const QString& c) -> QString { return Conta(c, 12); },
     [](const DadosCampoLivre& d) -> QString {
         const QString nn = NossoNumeroSantander(d);
         // 1+7+12+1+1+3 = 25.
         return QStringLiteral("9") + Campo(d.codigoCedente, 7, QStringLiteral("código do beneficiário")) +
                nn + DigitoSantander(nn) + QStringLiteral("0") +
                Campo(d.carteira, 3, QStringLiteral("carteira"));
     },
     [](const DadosCampoLivre& d) -> QString { return DigitoSantander(NossoNumeroSantander(d)); },
     NossoNumeroSantander, "-"},
    {"041", [](const DadosCampoLivre&, const QString& c) -> QString { return Conta(c, 8); },
     CampoLivreBanrisul,
     [](const DadosCampoLivre& d) -> QString { return NcBanrisul(NossoNumeroBanrisul(d)); },
     NossoNumeroBanrisul, "-"},
    {"104",
     [](const DadosCampoLivre& d, const QString& c) -> QString {
         // The two digits in front tell registered from unregistered collection, and
         // CampoLivreCaixa later places them one by one.
         return (d.cobrancaRegistrada ? QStringLiteral("14") : QStringLiteral("24")) + Conta(c, 15);
     },
     CampoLivreCaixa,
     [](const DadosCampoLivre& d) -> QString { return Modulo11AcimaDe9Zero(NossoNumeroCaixa(d)); },
     NossoNumeroCaixa, "-"},
    {"237", [](const DadosCampoLivre&, const QString& c) -> QString { return Conta(c, 11); },
     [](const DadosCampoLivre& d) -> QString {
         // 4+2+11+7+1 = 25.
         return Campo(d.agencia, 4, QStringLiteral("agência")) +
                Campo(d.carteira, 2, QStringLiteral("carteira")) + NossoNumeroBradesco(d) +
                Campo(d.conta, 7, QStringLiteral("conta")) + QStringLiteral("0");
     },
     DigitoBradesco,
     [](const DadosCampoLivre& d) -> QString {
         return Campo(d.carteira, 2, QStringLiteral("carteira")) + u'/' + NossoNumeroBradesco(d);
     },
     "-"},
    {"341", [](const DadosCampoLivre&, const QString& c) -> QString { return Conta(c, 8); }, CampoLivreItau,
     DacItau, [](const DadosCampoLivre& d) -> QString { return CarteiraItau(d) + u'/' + NossoNumeroItau(d); },
     "-"},
    {"399",
     [](const DadosCampoLivre& d, const QString& c) -> QString {
         // Registered collection is refused already when the number is made, before any free field
         // is asked for.
         ExigeHsbcCnr(d);
         return Conta(c, 13);
     },
     [](const DadosCampoLivre& d) -> QString {
         ExigeHsbcCnr(d);
         // 7+13+4+1 = 25.
         return Campo(d.codigoCedente, 7, QStringLiteral("código do beneficiário")) + NossoNumeroHsbc(d) +
                DataJuliana(d) + QStringLiteral("2");
     },
     [](const DadosCampoLivre& d) -> QString {
         ExigeHsbcCnr(d);
         return DigitoHsbc(d);
     },
     NossoNumeroHsbc, ""},
    {"422",
     [](const DadosCampoLivre&, const QString& c) -> QString {
         // The digit is calculated over the counter padded to 8 and stored as the ninth, so it
         // becomes part of the our-number itself.
         return Conta(c, 8) + DigitoSafra(Conta(c, 8));
     },
     [](const DadosCampoLivre& d) -> QString {
         // 1+5+9+9+1 = 25. Agency and account are each joined to their digit before being brought
         // to width.
         return QStringLiteral("7") + Campo(d.agencia + d.digitoAgencia, 5, QStringLiteral("agência")) +
                Campo(d.conta + d.digitoConta, 9, QStringLiteral("conta")) +
                Campo(d.nossoNumero, 9, QStringLiteral("nosso número")) + QStringLiteral("2");
     },
     // The last of the nine digits is the digit itself.
     [](const DadosCampoLivre& d) -> QString {
         return Campo(d.nossoNumero, 9, QStringLiteral("nosso número")).right(1);
     },
     nullptr, nullptr},
    {"748", NossoNumeroCompletoSicredi, CampoLivreSicredi, DigitoSicredi,
     [](const DadosCampoLivre& d) -> QString {
         // The year is set apart for printing: "25200123" is shown as "25/200123", followed by the
         // digit when asked for.
         const QString nn = NossoNumeroSicredi(d);
         return nn.left(2) + u'/' + nn.mid(2);
     },
     "-"},
    {"756", [](const DadosCampoLivre&, const QString& c) -> QString { return Conta(c, 7); }, CampoLivreSicoob,
     DigitoSicoob, NossoNumeroSicoob, "-"},
};

// Returns a reference into the constant table, so it stays valid after the call. A bank without a
// row is refused with its code padded to three digits.
const LeiauteBanco& LeiauteDoBanco(const DadosCampoLivre& d)
{
    const QString banco = Banco(d);
    for (const LeiauteBanco& l : Leiautes) {
        if (banco == QLatin1String(l.banco))
            return l;
    }
    RecusaBanco(banco);
}

} // namespace

int FatorVencimento(const QDate& vencimento)
{
    // 0 is kept for a slip without a due date, which is why the base date itself, 0 days away, is
    // refused below along with earlier ones.
    if (vencimento.isNull())
        return 0;
    const qint64 dias = DataBaseFator.daysTo(vencimento);
    if (dias < 1)
        Recusa(QStringLiteral("Data de vencimento inválida para boleto: %1.").arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    if (dias <= 9999)
        return int(dias);
    // Day 9999 is the last used as it is. Day 10000 gives 9000 % 9000 + 1000 = 1000, day 18999
    // gives 9999 and day 19000 starts at 1000 again, so the factor keeps four digits.
    return int((dias - 1000) % 9000 + 1000);
}

int DigitoGeral(const QString& codigoSemDigito)
{
    if (codigoSemDigito.size() != 43 || SoDigitos(codigoSemDigito).size() != 43)
        Recusa(QStringLiteral("Código de barras inválido: %1.").arg(codigoSemDigito));
    // d runs from 1 to 11. Remainders 0 and 1 give 11 and 10, which become 1, so the general digit
    // is never 0.
    const int d = 11 - SomaPesos(codigoSemDigito, 9) % 11;
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

QString CodigoBarras(const QString& banco, const QDate& vencimento, double valor, const QString& campoLivre)
{
    // Tested before rounding, since llround has no defined result for infinity or NaN.
    if (!std::isfinite(valor) || valor < 0)
        Recusa(QStringLiteral("Valor do boleto inválido."));
    // Rounded rather than cut: 0.29 x 100 is slightly under 29 in floating point and would lose a
    // cent.
    const qint64 centavos = std::llround(valor * 100.0);
    if (centavos > 9999999999LL)
        Recusa(QStringLiteral("O valor do boleto passa de R$ 99.999.999,99."));
    if (campoLivre.size() != 25 || SoDigitos(campoLivre).size() != 25)
        Recusa(QStringLiteral("Campo livre do boleto inválido: %1.").arg(campoLivre));
    // 3+1+4+10+25 = 43 digits. The general digit covers all of them, so it can only be worked out
    // now and is then inserted as the fifth.
    const QString semDigito = Campo(banco, 3, QStringLiteral("banco")) + QStringLiteral("9") +
                              QString::number(FatorVencimento(vencimento)).rightJustified(4, u'0') +
                              QString::number(centavos).rightJustified(10, u'0') + campoLivre;
    return semDigito.left(4) + QString::number(DigitoGeral(semDigito)) + semDigito.mid(4);
}

QString LinhaDigitavel(const QString& codigoBarras)
{
    if (codigoBarras.size() != 44 || SoDigitos(codigoBarras).size() != 44)
        Recusa(QStringLiteral("Código de barras inválido: %1.").arg(codigoBarras));
    // The line reorders the code: bank and currency join the first 5 digits of the free field, and
    // its other 20 fill two groups of 10. The general digit, the factor and the value come last,
    // without a check digit of their own. 10+11+11+1+14 = 47.
    const QString campo1 = codigoBarras.left(4) + codigoBarras.mid(19, 5);
    const QString campo2 = codigoBarras.mid(24, 10);
    const QString campo3 = codigoBarras.mid(34, 10);
    return campo1 + Mod10(campo1) + campo2 + Mod10(campo2) + campo3 + Mod10(campo3) + codigoBarras.at(4) +
           codigoBarras.mid(5, 14);
}

QString FormataLinhaDigitavel(const QString& l)
{
    // Text of any other length, such as an empty line, is returned unchanged, so the cuts below
    // can count on 47 characters.
    if (l.size() != 47)
        return l;
    return l.left(5) + u'.' + l.mid(5, 5) + u' ' + l.mid(10, 5) + u'.' + l.mid(15, 6) + u' ' + l.mid(21, 5) + u'.' +
           l.mid(26, 6) + u' ' + l.at(32) + u' ' + l.mid(33);
}

QString DigitoBanco(const QString& banco)
{
    // Padded first so that the comparison with "748" and the digit rest on the three-digit code.
    const QString codigo = Campo(banco, 3, QStringLiteral("banco"));
    if (codigo == QStringLiteral("748"))
        return QStringLiteral("X"); // Sicredi's digit as the bank prints it
    return QString::number(DigitoModulo(codigo, 11));
}

// Its result belongs in nossoNumero before the other three functions are called with the same
// data.
QString NossoNumeroCompleto(const DadosCampoLivre& d, const QString& contador)
{
    return LeiauteDoBanco(d).completo(d, contador);
}

QString CampoLivre(const DadosCampoLivre& d)
{
    return LeiauteDoBanco(d).campoLivre(d);
}

QString DigitoNossoNumero(const DadosCampoLivre& d)
{
    return LeiauteDoBanco(d).digito(d);
}

// For Safra comDigito has no effect: the digit is the ninth of the number and is always shown.
QString NossoNumeroImpresso(const DadosCampoLivre& d, bool comDigito)
{
    const LeiauteBanco& leiaute = LeiauteDoBanco(d);
    if (!leiaute.impresso) // Safra's number carries its digit
        return Campo(d.nossoNumero, 9, QStringLiteral("nosso número"));
    const QString numero = leiaute.impresso(d);
    if (!comDigito)
        return numero;
    return numero + QLatin1String(leiaute.separador) + leiaute.digito(d);
}
