// The slip's numbers: due-date factor, general digit, typed line, and each bank's free field and
// our-number digit, against the banks' published examples and against cases worked out by hand
// from their manuals' rules.
#include "bank_slips/BoletoCodigo.h"
#include "MensagemErro.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The factor restarts at 1000 on 22/02/2025 and 1 May is 68 days later, hence 1068. The expected
// lines of CasosBancos() end with this factor, so another date here would change them, and also
// the date inside the HSBC free field.
const QDate Vencimento(2025, 5, 1); // factor 1068
// Goes into the barcode as ten digits of cents, 0000123456. With the factor it makes the last 14
// digits, 10680000123456, of the lines expected in CasosBancos().
const double Valor = 1234.56;

// The factor is the number of days since 07/10/1997. It has four digits, so the day after 9999
// goes back to 1000, not to 0 or 1. A turn therefore lasts 9000 days: 22/02/2025 is 1000 and
// 13/10/2049, 8999 days later, is 9999. A null date gives 0, which no real date may share.
TEST(FatorVencimento, CountsDaysAndStartsAgainAfter9999)
{
    struct Caso
    {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(1997, 10, 8), 1},     {QDate(2000, 7, 3), 1000}, {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},  {QDate(2025, 5, 1), 1068}, {QDate(2049, 10, 13), 9999},
        {QDate(2049, 10, 14), 1000}, {QDate(), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        EXPECT_EQ(FatorVencimento(c.data), c.fator);
    }
    // The base date itself would count as 0, the value kept for a slip without a due date, so it
    // is refused along with its text in the message.
    EXPECT_EQ(MensagemErro([] { FatorVencimento(QDate(1997, 10, 7)); }),
              QStringLiteral("Data de vencimento inválida para boleto: 07/10/1997."));
}

TEST(CodigoBarras, PublishedExampleGivesItsDigitAndTypedLine)
{
    // The worked example of Banco do Brasil's slip manual.
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    // The general digit sits at index 4 and is computed over the other 43 digits, so it has to be
    // cut out before the call. Leaving it in would shift the weights of the four digits to its
    // left.
    EXPECT_EQ(DigitoGeral(codigo.left(4) + codigo.mid(5)), 3);
    // The line reorders the barcode: bank, currency and the first 5 digits of the free field, then
    // its next 10, then its last 10, each group closed by its own modulus 10 digit. For 001905009
    // the weighted digits add up to 25, so the digit is 5. The general digit, the factor and the
    // value follow without a further digit.
    EXPECT_EQ(FormataLinhaDigitavel(LinhaDigitavel(codigo)),
              QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
    // 10 + 11 + 11 digits for the three groups, 1 for the general digit and 14 for factor and
    // value. Dots and spaces belong to FormataLinhaDigitavel, not to the line itself.
    EXPECT_EQ(LinhaDigitavel(codigo).size(), 47);
}

TEST(CodigoBarras, GeneralDigitOfRemaindersZeroAndOneIsOne)
{
    // Remainder 0 (11) and remainder 1 (10) both give 1; remainder 3 gives 8.
    EXPECT_EQ(CodigoBarras(QStringLiteral("237"), Vencimento, Valor, QStringLiteral("0000000000000000000000007")),
              QStringLiteral("23791106800001234560000000000000000000000007"));
    // Same 294 from the other digits, now with 2 x 2 = 4: 298 leaves remainder 1. The subtraction
    // would give 10, which does not fit in one position.
    EXPECT_EQ(CodigoBarras(QStringLiteral("237"), Vencimento, Valor, QStringLiteral("0000000000000000000000002")),
              QStringLiteral("23791106800001234560000000000000000000000002"));
    // An ordinary remainder for contrast: these 43 digits add up to 712, which leaves 8, and 11 -
    // 8 = 3.
    EXPECT_EQ(DigitoGeral(QStringLiteral("0019373700000001000500940144816060680935031")), 3);
}

TEST(CodigoBarras, ValueLimits)
{
    // The free field has to be 25 digits long for the barcode to reach 44. Its content does not
    // matter here, as only the ten value digits from index 9 are compared.
    const QString livre(25, u'0');
    EXPECT_EQ(CodigoBarras(QStringLiteral("237"), Vencimento, 99999999.99, livre).mid(9, 10),
              QStringLiteral("9999999999"));
    // 0.29 times 100 is slightly below 29 in binary floating point. Cutting the decimals off would
    // print 28 cents, so the conversion must round.
    EXPECT_EQ(CodigoBarras(QStringLiteral("237"), Vencimento, 0.29, livre).mid(9, 10), QStringLiteral("0000000029"));
    // The first value that needs eleven digits of cents. It must be refused, since one digit more
    // would push the free field out of its place.
    EXPECT_EQ(MensagemErro([&] { CodigoBarras(QStringLiteral("237"), Vencimento, 100000000.00, livre); }),
              QStringLiteral("O valor do boleto passa de R$ 99.999.999,99."));
    EXPECT_EQ(MensagemErro([&] { CodigoBarras(QStringLiteral("237"), Vencimento, -1, livre); }),
              QStringLiteral("Valor do boleto inválido."));
}

// Common start of the cases. The fields not set here keep the struct's defaults, and the expected
// fields count on them: registered collection and a stated value. The due date is filled in
// because HSBC uses it both in the free field and in the our-number digit.
DadosCampoLivre Dados(const char* banco, const char* nossoNumero)
{
    DadosCampoLivre d;
    d.banco = QString::fromLatin1(banco);
    d.nossoNumero = QString::fromLatin1(nossoNumero);
    d.vencimento = Vencimento;
    return d;
}

// One bank's input with its three results. The texts are string literals, which live as long as
// the program, so copying a case into the vector copies only pointers.
struct CasoBanco
{
    const char* nome;
    DadosCampoLivre dados;
    const char* campoLivre;
    // Text and not a number, because some banks give a letter ("X", "P") or more than one digit
    // ("22", "548").
    const char* digito;
    const char* linha;
};

// Builds the table that EachBankGivesItsFieldDigitCodeAndLine runs through. Short accounts,
// agencies and our-numbers are given on purpose in several cases, so that the zero padding of each
// layout is covered too.
std::vector<CasoBanco> CasosBancos()
{
    std::vector<CasoBanco> casos;
    // Agency and account stay the same for the Banco do Brasil cases, so what differs between
    // their fields comes from the agreement's length, the our-number's length and the wallet.
    auto bb = [](const char* convenio, const char* nn, const char* carteira) {
        DadosCampoLivre d = Dados("001", nn);
        d.convenio = QString::fromLatin1(convenio);
        d.agencia = QStringLiteral("1234");
        d.conta = QStringLiteral("12345");
        d.carteira = QString::fromLatin1(carteira);
        return d;
    };
    // Our-number (11), agency (4), account padded to 8 and wallet (2). The digit weighs the
    // our-number from the right by 9 down to 2, then 9 again: 45 + 8 + 27 + 16 + 7 = 103, and 103
    // mod 11 = 4.
    casos.push_back({"001 convênio 4", bb("1234", "12340000005", "18"), "1234000000512340001234518", "4",
                     "00191.23405 00000.512343 00012.345187 2 10680000123456"});
    casos.push_back({"001 convênio 6", bb("123456", "12345612345", "18"), "1234561234512340001234518", "3",
                     "00191.23454 61234.512343 00012.345187 1 10680000123456"});
    // A 17-digit our-number leaves no room for agency and account: the field is the agreement (6),
    // the our-number (17) and a fixed 21 where the wallet 18 would stand. The digit covers the
    // our-number alone: 2 x 9 + 4 x 8 = 50, remainder 6.
    casos.push_back({"001 convênio 6, nosso número de 17", bb("123456", "00000000000000042", "18"),
                     "1234560000000000000004221", "6", "00191.23454 60000.000004 00000.042218 7 10680000123456"});
    // Six zeros, the 17-digit our-number that already begins with the agreement, and the wallet.
    // The weighted sum is 198 = 18 x 11, so the digit is 0.
    casos.push_back({"001 convênio 7", bb("1234567", "12345670000000042", "17"), "0000001234567000000004217", "0",
                     "00190.00009 01234.567004 00000.042176 9 10680000123456"});

    DadosCampoLivre santander = Dados("033", "123");
    santander.codigoCedente = QStringLiteral("1234567");
    santander.carteira = QStringLiteral("101");
    // 9, beneficiary (7), our-number padded to 12 with its digit, a zero and the wallet. For 123
    // the sum is 3 x 2 + 2 x 3 + 1 x 4 = 16, remainder 5, digit 6.
    casos.push_back({"033", santander, "9123456700000000012360101", "6",
                     "03399.12347 56700.000005 00123.601015 4 10680000123456"});

    DadosCampoLivre caixa = Dados("104", "14000000000000123");
    caixa.codigoCedente = QStringLiteral("000123456"); // as the register pads it
    // Only the last six digits of the beneficiary enter, followed by their own digit (sum 77,
    // remainder 0, so 0). The our-number is split: 000, its first digit 1, 000, its second digit
    // 4, then the last nine. The 25th position is the digit of the field.
    casos.push_back({"104", caixa, "1234560000100040000001230", "1",
                     "10491.23456 60000.100044 00000.012302 9 10680000123456"});

    DadosCampoLivre bradesco = Dados("237", "1");
    bradesco.agencia = QStringLiteral("1234");
    bradesco.carteira = QStringLiteral("09");
    bradesco.conta = QStringLiteral("12345");
    // Agency, wallet, our-number (11), account padded to 7 and a zero. The digit covers wallet and
    // our-number together with weights 2 to 7: 1 x 2 + 9 x 7 = 65, remainder 10, digit 1.
    casos.push_back({"237", bradesco, "1234090000000000100123450", "1",
                     "23791.23405 90000.000001 01001.234507 6 10680000123456"});

    DadosCampoLivre itau = Dados("341", "12345678");
    itau.agencia = QStringLiteral("0057");
    itau.conta = QStringLiteral("12345");
    itau.carteira = QStringLiteral("109");
    // Wallet, our-number, their digit 0, agency, account, a second digit 7 over agency and
    // account, and three zeros. The first digit is modulus 10 over agency, account, wallet and
    // our-number, whose sum here is 80.
    casos.push_back({"341", itau, "1091234567800057123457000", "0",
                     "34191.09123 34567.800056 71234.570001 3 10680000123456"});

    DadosCampoLivre hsbc = Dados("399", "12345");
    hsbc.codigoCedente = QStringLiteral("1234567");
    hsbc.carteira = QStringLiteral("CNR");
    // After the beneficiary and the our-number padded to 13 comes the due date as day of the year
    // and last digit of the year: 1 May 2025 is day 121, so 1215, then a fixed 2. The code 548 is
    // a digit 5 over the our-number, a 4, and an 8 that also depends on beneficiary and due date.
    casos.push_back({"399 CNR", hsbc, "1234567000000001234512152", "548",
                     "39991.23452 67000.000009 12345.121524 7 10680000123456"});

    DadosCampoLivre safra = Dados("422", "123456789");
    safra.agencia = QStringLiteral("12345");
    safra.conta = QStringLiteral("12345678");
    safra.digitoConta = QStringLiteral("9");
    // A 7, the agency, the account with its digit, the our-number and a 2. The ninth figure of the
    // our-number is already its digit: 12345678 gives a sum of 156, remainder 2, hence 9.
    casos.push_back({"422", safra, "7123451234567891234567892", "9",
                     "42297.12346 51234.567892 12345.678929 6 10680000123456"});

    DadosCampoLivre sicoob = Dados("756", "1");
    sicoob.carteira = QStringLiteral("1");
    sicoob.agencia = QStringLiteral("3069");
    sicoob.codigoCedente = QStringLiteral("1234567");
    sicoob.parcela = 1;
    // Wallet, cooperative, modality 01, client, our-number (7) with its digit, and the instalment
    // in three positions. The digit weighs cooperative, client padded to 10 and our-number by 3,
    // 1, 9, 7 in turn: 241 leaves 10, so 11 - 10 = 1.
    casos.push_back({"756", sicoob, "1306901123456700000011001", "1",
                     "75691.30698 01123.456707 00000.110015 6 10680000123456"});
    // The account's own modality (03, pledged collection) in place of registered/unregistered.
    sicoob.modalidade = QStringLiteral("03");
    // Only the modality pair changes from 01 to 03. The our-number digit stays 1 because the
    // modality is not part of its sum, while the check digits of the line do move.
    casos.push_back({"756 modalidade 03", sicoob, "1306903123456700000011001", "1",
                     "75691.30698 03123.456703 00000.110015 9 10680000123456"});

    // Itaú's special wallets: wallet, our-number, document number, client code, their DAC and a zero.
    auto itauEspecial = [](const char* carteira, const char* nn, const char* seuNumero, const char* cliente) {
        DadosCampoLivre d = Dados("341", nn);
        d.agencia = QStringLiteral("0057");
        d.conta = QStringLiteral("12345");
        d.carteira = QString::fromLatin1(carteira);
        d.numeroDocumento = QString::fromLatin1(seuNumero);
        d.codigoCedente = QString::fromLatin1(cliente);
        return d;
    };
    // These wallets carry no agency or account in the field, yet the our-number digit still uses
    // them: that is the 3 here, while the field's own digit, over wallet, our-number, document
    // number and client, is 8.
    casos.push_back({"341 carteira 198", itauEspecial("198", "12345678", "1234567", "12345"),
                     "1981234567812345671234580", "3",
                     "34191.98126 34567.812341 56712.345802 7 10680000123456"});
    // Short values are padded in their places: our-number 1 to 00000001 and document number 4521
    // to 0004521.
    casos.push_back({"341 carteira 106", itauEspecial("106", "1", "4521", "54321"),
                     "1060000000100045215432100", "2",
                     "34191.06004 00000.100040 52154.321005 4 10680000123456"});
    casos.push_back({"341 carteira 196", itauEspecial("196", "87654321", "7654321", "99999"),
                     "1968765432176543219999960", "1",
                     "34191.96872 65432.176546 32199.999601 8 10680000123456"});

    // Sicredi: type, wallet, our-number (year, byte, sequence) and its digit, cooperative, post,
    // beneficiary, value marker, zero and the field's digit.
    auto sicredi = [](const char* cooperativa, const char* posto, const char* cedente, const char* nn) {
        DadosCampoLivre d = Dados("748", nn);
        d.carteira = QStringLiteral("1");
        d.agencia = QString::fromLatin1(cooperativa);
        d.posto = QString::fromLatin1(posto);
        d.codigoCedente = QString::fromLatin1(cedente);
        return d;
    };
    // The our-number digit covers cooperative, post, beneficiary and our-number: the sum is 214,
    // remainder 5, digit 6. Changing any of the first three therefore changes the digit of the
    // same our-number.
    casos.push_back({"748", sicredi("0100", "68", "12345", "14200001"), "1114200001601006812345106", "6",
                     "74891.11422 00001.601004 68123.451061 8 10680000123456"});
    DadosCampoLivre sicrediSemRegistro = sicredi("0710", "02", "45871", "25200016");
    // Unregistered collection changes the first position of the field from 1 to 3. The wallet in
    // the second position stays.
    sicrediSemRegistro.cobrancaRegistrada = false;
    casos.push_back({"748 sem registro", sicrediSemRegistro, "3125200016307100245871104", "3",
                     "74893.12525 00016.307100 02458.711047 7 10680000123456"});

    // Banrisul: product 2, constant 1, agency, beneficiary, our-number, 40 and the NC.
    auto banrisul = [](const char* agencia, const char* cedente, const char* nn) {
        DadosCampoLivre d = Dados("041", nn);
        d.agencia = QString::fromLatin1(agencia);
        d.codigoCedente = QString::fromLatin1(cedente);
        return d;
    };
    // The pair 22 belongs to the our-number and is not in the field. The field ends in 28, a pair
    // of its own computed over what precedes it.
    casos.push_back({"041", banrisul("1102", "9000150", "00009274"), "2111029000150000092744028", "22",
                     "04192.11107 29000.150002 00927.440289 1 10680000123456"});
    // The register's nine positions are cut to the last seven, 8888888, as the field has no room
    // for the padding.
    casos.push_back({"041 beneficiário preenchido a 9", banrisul("9999", "008888888", "77777777"),
                     "2199998888888777777774055", "20",
                     "04192.19993 98888.888777 77777.740554 1 10680000123456"});
    return casos;
}

TEST(CampoLivre, EachBankGivesItsFieldDigitCodeAndLine)
{
    for (const CasoBanco& c : CasosBancos()) {
        SCOPED_TRACE(c.nome);
        // The steps follow the order in which a slip is made: free field, then barcode, then typed
        // line. A wrong free field thus shows up first and again in the line, whereas a failure in
        // the line alone points to CodigoBarras or LinhaDigitavel.
        const QString livre = CampoLivre(c.dados);
        EXPECT_EQ(livre, QLatin1String(c.campoLivre));
        EXPECT_EQ(DigitoNossoNumero(c.dados), QLatin1String(c.digito));
        const QString codigo = CodigoBarras(c.dados.banco, Vencimento, Valor, livre);
        EXPECT_EQ(FormataLinhaDigitavel(LinhaDigitavel(codigo)), QLatin1String(c.linha));
    }
}

TEST(CampoLivre, BancoDoBrasilAgreementOfFourDigitsAsRegistered)
{
    // The manual's own slip: agreement "0500", our-number 0500 9401448, agency 1606, account
    // 06809350, wallet 31, due 31/12/2007, R$ 1,00.
    DadosCampoLivre d = Dados("001", "");
    // The agreement has to be in place before NossoNumeroCompleto, which puts it in front of the
    // counter: 0500 + 9401448 makes the 11 digits expected below.
    d.convenio = QStringLiteral("0500");
    d.agencia = QStringLiteral("1606");
    d.conta = QStringLiteral("06809350");
    d.carteira = QStringLiteral("31");
    d.nossoNumero = NossoNumeroCompleto(d, QStringLiteral("9401448"));
    EXPECT_EQ(d.nossoNumero, QStringLiteral("05009401448"));
    EXPECT_EQ(CampoLivre(d), QStringLiteral("0500940144816060680935031"));
    EXPECT_EQ(DigitoNossoNumero(d), QStringLiteral("1"));
    const QString codigo = CodigoBarras(d.banco, QDate(2007, 12, 31), 1.00, CampoLivre(d));
    EXPECT_EQ(codigo, QStringLiteral("00193373700000001000500940144816060680935031"));
    EXPECT_EQ(FormataLinhaDigitavel(LinhaDigitavel(codigo)),
              QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));

    // A registered length that has a layout is kept, leading zeros and all; one that has none is
    // refused with the agreement as registered.
    d.convenio = QStringLiteral("0123456");
    // Seven characters with the leading zero, so the counter gets ten positions: 0123456 +
    // 0000000042.
    EXPECT_EQ(NossoNumeroCompleto(d, QStringLiteral("42")), QStringLiteral("01234560000000042"));
    // The length is taken as written. With its zero dropped, 01234567 would pass as a seven-digit
    // agreement and the slip would carry another one's number.
    for (const char* convenio : {"00500", "500", "01234567"}) {
        SCOPED_TRACE(convenio);
        d.convenio = QLatin1String(convenio);
        EXPECT_EQ(MensagemErro([&] { CampoLivre(d); }),
                  QStringLiteral("O convênio do Banco do Brasil (%1) deve ter 4, 6 ou 7 dígitos.")
                      .arg(QLatin1String(convenio)));
    }
}

// The first digit is modulus 10; the second is modulus 11, weights 2 to 7, over the number with
// the first appended. For 00000016 the first is 6, and 6 x 2 + 6 x 3 + 1 x 4 = 34 leaves 1. The
// first is raised to 7, the sum becomes 36, remainder 3, and the second digit is 8.
TEST(CampoLivre, BanrisulDoubleDigitRaisesTheFirstOnRemainderOne)
{
    struct Caso
    {
        const char* nossoNumero;
        const char* nc;
    } casos[] = {
        {"00009274", "22"}, // neither digit needs a correction
        {"00000016", "78"}, // modulus 10 gives 6, remainder 1 turns it into 7
        {"00000265", "06"}, // modulus 10 gives 9, remainder 1 turns it into 0
        {"00000010", "90"}, // remainder 0: second digit 0
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nossoNumero);
        DadosCampoLivre d = Dados("041", c.nossoNumero);
        EXPECT_EQ(DigitoNossoNumero(d), QLatin1String(c.nc));
        // The printed form uses the same pair, so the slip's text and the digit cannot disagree.
        EXPECT_EQ(NossoNumeroImpresso(d, true), QLatin1String(c.nossoNumero) + u'-' + QLatin1String(c.nc));
    }
}

TEST(CampoLivre, SicrediOurNumberAndValueMarker)
{
    DadosCampoLivre d = Dados("748", "");
    d.carteira = QStringLiteral("1");
    d.agencia = QStringLiteral("0100");
    d.posto = QStringLiteral("68");
    d.codigoCedente = QStringLiteral("12345");
    d.emissao = QDate(2014, 3, 10);
    // Built from the year of issue, the byte 2 and a five-digit sequence: 14 + 2 + 00001. It needs
    // the issue date set above, not the due date.
    d.nossoNumero = NossoNumeroCompleto(d, QStringLiteral("1"));
    EXPECT_EQ(d.nossoNumero, QStringLiteral("14200001"));
    EXPECT_EQ(NossoNumeroImpresso(d, true), QStringLiteral("14/200001-6"));
    EXPECT_EQ(NossoNumeroImpresso(d, false), QStringLiteral("14/200001"));
    // A slip without a stated value says so in the field, and its own digit follows.
    d.comValor = false;
    // Against the same slip with a value, the marker before the last two positions goes from 1 to
    // 0 and the closing digit from 6 to 9.
    EXPECT_EQ(CampoLivre(d), QStringLiteral("1114200001601006812345009"));
    d.emissao = QDate();
    EXPECT_EQ(MensagemErro([&] { NossoNumeroCompleto(d, QStringLiteral("1")); }),
              QStringLiteral("O boleto do banco 748 precisa da data do documento."));
    // Without its post the field would name another one of the cooperative's posts.
    d.posto.clear();
    EXPECT_EQ(MensagemErro([&] { CampoLivre(d); }),
              QStringLiteral("O boleto do banco 748 precisa do posto da cooperativa."));
    // The post is weighed into the our-number digit as well, so the digit must refuse too instead
    // of giving one computed over a gap.
    EXPECT_EQ(MensagemErro([&] { DigitoNossoNumero(d); }),
              QStringLiteral("O boleto do banco 748 precisa do posto da cooperativa."));
}

TEST(CampoLivre, ManualExamplesOfOurNumberDigits)
{
    DadosCampoLivre bradesco = Dados("237", "00000000002");
    bradesco.carteira = QStringLiteral("19");
    // Wallet and number are weighed together: 2 x 2 + 9 x 7 + 1 x 2 = 69, remainder 3, digit 8.
    // With wallet 09 the same number leaves remainder 1 and gives "P", as
    // EdgeRemaindersOfEachDigitRule expects.
    EXPECT_EQ(DigitoNossoNumero(bradesco), QStringLiteral("8"));

    DadosCampoLivre itau = Dados("341", "12345678");
    itau.agencia = QStringLiteral("0057");
    itau.conta = QStringLiteral("12345");
    itau.carteira = QStringLiteral("110");
    // Same data as the wallet 109 case, where the sum is 80. Wallet 110 contributes 3 instead of
    // 11, so the sum is 72 and the digit 8.
    EXPECT_EQ(DigitoNossoNumero(itau), QStringLiteral("8"));
    EXPECT_EQ(CampoLivre(itau).mid(16, 6), QStringLiteral("123457")); // agency/account DAC 7
    // These wallets leave agency and account out of the first DAC.
    itau.carteira = QStringLiteral("126");
    // Only 126 and 12345678 are summed: 45, so the digit is 5. The digit 7 over agency and account
    // is unaffected.
    EXPECT_EQ(CampoLivre(itau), QStringLiteral("1261234567850057123457000"));
}

TEST(CampoLivre, EdgeRemaindersOfEachDigitRule)
{
    struct Caso
    {
        const char* banco;
        const char* nossoNumero;
        const char* digito;
    } casos[] = {
        // Banco do Brasil: the remainder itself, 10 as "X".
        {"001", "00000000006", "X"},
        {"001", "00000000014", "0"},
        {"001", "00000000005", "1"},
        // Santander: remainders 0 and 1 give 0, 10 gives 1.
        {"033", "000000000014", "0"},
        {"033", "000000000006", "0"},
        {"033", "000000000005", "1"},
        // Bradesco (wallet 09): remainder 0 gives "0", remainder 1 "P".
        {"237", "00000000007", "0"},
        {"237", "00000000002", "P"},
        {"237", "00000000001", "1"},
        // Caixa: 11 minus the remainder, above 9 is 0.
        {"104", "00000000000000014", "0"},
        {"104", "00000000000000006", "0"},
        {"104", "00000000000000001", "9"},
        // Sicoob (cooperative 3069, client 1234567): remainders 0 and 1 give 0.
        {"756", "0000005", "0"},
        {"756", "0000009", "0"},
        {"756", "0000002", "9"},
    };
    // The same wallet, agreement, agency and client go into every case, and each bank's rule takes
    // what it needs. The expected digits of Bradesco depend on wallet 09, those of Sicoob on 3069
    // and 1234567. Sicoob's fixed part sums to 238, so 5 x 3 more gives 253, remainder 0, and 9 x
    // 3 gives 265, remainder 1.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.nossoNumero);
        DadosCampoLivre d = Dados(c.banco, c.nossoNumero);
        d.carteira = QStringLiteral("09");
        d.convenio = QStringLiteral("1234");
        d.agencia = QStringLiteral("3069");
        d.codigoCedente = QStringLiteral("1234567");
        EXPECT_EQ(DigitoNossoNumero(d), QLatin1String(c.digito));
    }
}

TEST(CampoLivre, CounterBecomesTheBanksFullOurNumber)
{
    // The counter 42 is padded to what is left of each bank's length after its prefix. Agreements
    // of 4, 6 and 7 digits leave 7, 5 and 10 positions. Caixa puts 14 in front for registered
    // collection and 24 for unregistered. For Safra the last figure is the digit: 00000042 gives
    // 6.
    struct Caso
    {
        const char* banco;
        const char* convenio;
        bool registrada;
        const char* completo;
    } casos[] = {
        {"001", "1234", true, "12340000042"},
        {"001", "123456", true, "12345600042"},
        {"001", "1234567", true, "12345670000000042"},
        {"033", "", true, "000000000042"},
        {"041", "", true, "00000042"},
        {"104", "", true, "14000000000000042"},
        {"104", "", false, "24000000000000042"},
        {"237", "", true, "00000000042"},
        {"341", "", true, "00000042"},
        {"422", "", true, "000000426"},
        {"756", "", true, "0000042"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        DadosCampoLivre d = Dados(c.banco, "");
        d.convenio = QLatin1String(c.convenio);
        d.cobrancaRegistrada = c.registrada;
        EXPECT_EQ(NossoNumeroCompleto(d, QStringLiteral("42")), QLatin1String(c.completo));
    }
}

TEST(CampoLivre, RefusesWhatItHasNoLayoutForAndWhatDoesNotFit)
{
    // Both entry points have to refuse with the same text; a digit given for a bank without a
    // field layout could end up printed on a slip that cannot be paid.
    for (const char* banco : {"224", "246", "453", "604", "643", "707", "999"}) {
        SCOPED_TRACE(banco);
        const DadosCampoLivre d = Dados(banco, "1");
        const QString esperado =
            QStringLiteral("O leiaute do boleto do banco %1 não está disponível: o boleto não pode ser gerado.")
                .arg(QLatin1String(banco));
        EXPECT_EQ(MensagemErro([&] { CampoLivre(d); }), esperado);
        EXPECT_EQ(MensagemErro([&] { DigitoNossoNumero(d); }), esperado);
    }
    DadosCampoLivre caixa7 = Dados("104", "14000000000000123");
    caixa7.codigoCedente = QStringLiteral("1234567");
    // This flag selects the refusal, before any attempt to cut the seven-digit code down to the
    // six positions of the other layout.
    caixa7.cedente7posicoes = true;
    EXPECT_EQ(MensagemErro([&] { CampoLivre(caixa7); }),
              QStringLiteral("O leiaute do boleto do banco 104 para código de beneficiário de 7 posições não está "
                             "disponível: o boleto não pode ser gerado."));
    DadosCampoLivre csb = Dados("399", "1");
    // Same bank as the CNR case, so the refusal depends on the wallet and not on the bank code
    // alone.
    csb.carteira = QStringLiteral("CSB");
    EXPECT_EQ(MensagemErro([&] { CampoLivre(csb); }),
              QStringLiteral("O leiaute do boleto do banco 399 em cobrança registrada (CSB) não está disponível: o "
                             "boleto não pode ser gerado."));

    // A wallet the layout does not know is refused by name, never laid out as another.
    struct Carteira
    {
        const char* banco;
        const char* carteira;
        const char* detalhe;
    } carteiras[] = {{"341", "999", "341 para a carteira 999"},
                     {"341", "", "341 para a carteira 000"},
                     {"748", "3", "748 para a carteira 3"},
                     {"748", "17", "748 para a carteira 17"},
                     {"748", "", "748 para a carteira em branco"}};
    for (const Carteira& c : carteiras) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.carteira);
        // The our-number is a valid one, so the wallet is what gets refused. No post is set for
        // 748 either, which fixes the order: the wallet is checked before the post.
        DadosCampoLivre d = Dados(c.banco, "12345678");
        d.carteira = QLatin1String(c.carteira);
        d.agencia = QStringLiteral("0100");
        const QString esperado =
            QStringLiteral(
                "O leiaute do boleto do banco %1 não está disponível: o boleto não pode ser gerado.")
                .arg(QLatin1String(c.detalhe));
        EXPECT_EQ(MensagemErro([&] { CampoLivre(d); }), esperado);
        // For Itaú the wallet decides what its our-number digit covers, so digit and printed
        // number refuse an unknown wallet as well, even when the printed number is asked for
        // without its digit.
        if (QLatin1String(c.banco) == QLatin1String("341")) {
            EXPECT_EQ(MensagemErro([&] { DigitoNossoNumero(d); }), esperado);
            EXPECT_EQ(MensagemErro([&] { NossoNumeroImpresso(d, false); }), esperado);
        }
    }
    DadosCampoLivre seuNumero = Dados("341", "1");
    seuNumero.carteira = QStringLiteral("198");
    // Wallet 198 carries the document number in seven numeric positions. Dropping the letters and
    // the dash would put another document's number in the barcode.
    seuNumero.numeroDocumento = QStringLiteral("NF1209-1");
    EXPECT_EQ(MensagemErro([&] { CampoLivre(seuNumero); }),
              QStringLiteral("O campo seu número do boleto (NF1209-1) deve ter somente números."));

    // Twelve digits for Bradesco's eleven: refused, since cutting one off would point to another
    // title.
    DadosCampoLivre longo = Dados("237", "123456789012");
    longo.carteira = QStringLiteral("09");
    EXPECT_EQ(MensagemErro([&] { CampoLivre(longo); }),
              QStringLiteral("O campo nosso número do boleto (123456789012) passa de 11 dígitos."));
    DadosCampoLivre letra = Dados("237", "12A");
    EXPECT_EQ(MensagemErro([&] { CampoLivre(letra); }),
              QStringLiteral("O campo nosso número do boleto (12A) deve ter somente números."));
    DadosCampoLivre convenio = Dados("001", "1");
    convenio.convenio = QStringLiteral("12345");
    EXPECT_EQ(MensagemErro([&] { CampoLivre(convenio); }),
              QStringLiteral("O convênio do Banco do Brasil (12345) deve ter 4, 6 ou 7 dígitos."));
}

TEST(CampoLivre, BankCodeDigit)
{
    // Modulus 11 over the three digits: 001 gives 2 and 11 - 2 = 9. The sums of 104 (12) and 748
    // (56) both leave remainder 1, yet the expected digits are "0" and "X", so the remainder alone
    // does not settle the digit.
    struct
    {
        const char* banco;
        const char* digito;
    } casos[] = {{"001", "9"}, {"033", "7"}, {"041", "8"}, {"104", "0"}, {"237", "2"},
                 {"341", "7"}, {"399", "9"}, {"422", "7"}, {"748", "X"}, {"756", "0"}};
    for (const auto& c : casos)
        EXPECT_EQ(DigitoBanco(QLatin1String(c.banco)), QLatin1String(c.digito)) << c.banco;
}

} // namespace
