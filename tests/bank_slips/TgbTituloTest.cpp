// The slip object as the slip windows use it: filled, asked for its code and line, rendered to a
// PDF that a reader finds the line and the parties in and a scanner reads the bars of, printed,
// previewed, and reset between titles.
#include "bank_slips/TgbTitulo.h"
#include "MensagemErro.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A demo slip: the plant billing a customer through Bradesco.
TgbTitulo BoletoDemo()
{
    // The party and account values feed the tests' expected texts: the billing company's CNPJ is
    // stored with punctuation and the customer's as bare digits. Changing a value here changes
    // CodigoDemo, LinhaDemo and the PDF texts looked for below.
    TgbTitulo t;
    t.Cedente.Nome = QStringLiteral("FRIGORÍFICO DEMONSTRAÇÃO LTDA");
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12.345.678/0001-95");
    t.Cedente.CodigoCedente = QStringLiteral("0012345");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("6");
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("237");
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("5");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("6");
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    t.Carteira = QStringLiteral("09");
    t.NossoNumero = QStringLiteral("00000000001");
    t.NumeroDocumento = QStringLiteral("NF 4521/1");
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = QDateTime(QDate(2025, 4, 1), QTime());
    t.DataProcessamento = QDateTime(QDate(2025, 4, 2), QTime(9, 30));
    t.DataVencimento = QDateTime(QDate(2025, 5, 1), QTime());
    t.ValorDocumento = 1234.56;
    t.Sacado.Nome = QStringLiteral("AÇOUGUE BOM CORTE LTDA");
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("98765432000110");
    t.Sacado.Endereco.Rua = QStringLiteral("RUA DAS PALMEIRAS, 100");
    t.Sacado.Endereco.Bairro = QStringLiteral("CENTRO");
    t.Sacado.Endereco.Cidade = QStringLiteral("CAMPO GRANDE");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    t.Sacado.Endereco.CEP = QStringLiteral("79002000");
    // The blank entry is there on purpose: GerarPDF is expected to hand it back as the first
    // message and not drop it.
    t.Instrucoes << QStringLiteral("  ") << QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO.");
    // With this flag on and a daily interest of 1.5, one more message is expected after the two
    // instructions: "juros de R$ 1,50 por dia de atraso".
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorMoraJuros = 1.5;
    return t;
}

// The 44 digits split as 237 (bank), 9 (currency), 6 (check digit), 1068 (due date), 0000123456
// (R$ 1234.56 in centavos) and a free field of 25: agency 1234, wallet 09, our-number 00000000001,
// account code 0012345 and a closing 0. The factor 1068 is 1 May 2025, 68 days after the count
// restarted at 1000 on 22 February 2025.
const char* const CodigoDemo = "23796106800001234561234090000000000100123450";
// The same digits regrouped for typing. The first field is 2379 plus the free field's first five
// digits, 12340, and its own check digit 5; the next two carry ten free-field digits each, with
// check digits 1 and 7. Then come the code's check digit 6 and the due factor joined to the
// amount.
const char* const LinhaDemo = "23791.23405 90000.000001 01001.234507 6 10680000123456";

// Runs a program to its end and returns its standard output as UTF-8. The exit code and standard
// error are not looked at, so callers judge by the text or by the file the program should have
// written.
QString Roda(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    // False both when the program cannot be started and when it runs past 60 seconds. The marker
    // text then matches no expected code or line, and it names the program in the failure message.
    if (!processo.waitForFinished(60000))
        return QStringLiteral("<%1 não terminou>").arg(programa);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// What a scanner reads of the bars of a slip's PDF, rendered as a 300 dpi page; the page is kept
// as `imagem`.png.
QString LeBarras(const QString& pdf, const QString& imagem)
{
    // With -singlefile, pdftoppm writes one page to exactly `imagem`.png, without a page number in
    // the name; the existence check and zbarimg both depend on that name.
    Roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), pdf, imagem});
    if (!QFile::exists(imagem + QStringLiteral(".png")))
        return QStringLiteral("<sem página>");
    // --raw leaves out the symbology prefix, so the output is the bare digits plus a line end,
    // which trimmed() removes before the text is compared with the code.
    return Roda(QStringLiteral("zbarimg"),
                {QStringLiteral("--raw"), QStringLiteral("-q"), imagem + QStringLiteral(".png")})
        .trimmed();
}

// Looks for the program on the PATH only. Tests ask this first, because without zbarimg LeBarras
// returns Roda's marker text and the comparison would fail for the wrong reason.
bool TemZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// Points TMPDIR at a directory of its own for each test, so the slips land under
// temporaria/boletos and the tests can check that folder without seeing files of other runs. The
// directory is deleted along with the fixture.
class TgbTituloTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporaria.isValid());
        // Must be read before the next line overwrites the variable, as TearDown puts this value
        // back for the tests that follow.
        tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporaria.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", tmpAnterior); }

    QTemporaryDir temporaria;
    QByteArray tmpAnterior;
};

TEST_F(TgbTituloTest, DemoSlipCodeAndLine)
{
    const TgbTitulo t = BoletoDemo();
    EXPECT_EQ(t.GetCodigoBarra().Codigo, QLatin1String(CodigoDemo));
    EXPECT_EQ(t.GetLinhaDigitavel(), QLatin1String(LinhaDemo));
    // Wallet, slash, our-number and its check digit. The digit weighs the wallet and number from
    // the right by 2 to 7, repeating: 1×2 + 9×7 = 65, which leaves 10 over 11, and 11 - 10 = 1.
    EXPECT_EQ(t.NossoNumeroImpresso(), QStringLiteral("09/00000000001-1"));
}

TEST_F(TgbTituloTest, PdfHoldsTheLineTheNamesAndBarsThatReadBackAsTheCode)
{
    TgbTitulo t = BoletoDemo();
    QString arquivo;
    QStringList mensagens;
    // The operation "X" neither prints nor previews, so only the file and the two output arguments
    // come out of this call.
    t.GerarPDF(QStringLiteral("X"), QStringLiteral("M"), arquivo, mensagens);

    ASSERT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    const QFileInfo info(arquivo);
    // The document number is "NF 4521/1"; its slash has to become a hyphen, or it would be taken
    // as a directory separator in the path.
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Boleto_NF 4521-1_"))) << arquivo.toStdString();
    EXPECT_EQ(info.absolutePath(), QDir(temporaria.path() + QStringLiteral("/boletos")).absolutePath());
    // The slip carries personal and billing data, so its folder must give no read permission to
    // the group or to others: the mask has to come out empty.
    EXPECT_EQ(QFile::permissions(info.absolutePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(mensagens, QStringList({QStringLiteral("  "), QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO."),
                                      QStringLiteral("Após o vencimento cobrar juros de R$ 1,50 por dia de atraso.")}));

    // The final "-" makes pdftotext write to standard output, where Roda picks it up, and -layout
    // keeps the text of a printed row together on one line.
    const QString texto = Roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // The values are looked for as printed, not as stored: 1234.56 becomes "1.234,56", the due
    // date becomes day/month/year, and bank 237 gains its check digit 2. The customer's CNPJ keeps
    // its bare digits.
    for (const QString& esperado :
         {QString::fromLatin1(LinhaDemo), QStringLiteral("237-2"), QStringLiteral("FRIGORÍFICO DEMONSTRAÇÃO LTDA"),
          QStringLiteral("AÇOUGUE BOM CORTE LTDA"), QStringLiteral("CNPJ: 98765432000110"),
          QStringLiteral("1.234,56"), QStringLiteral("01/05/2025"), QStringLiteral("09/00000000001-1"),
          QStringLiteral("1234-5 / 0012345-6"), QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"),
          QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO."),
          QStringLiteral("Após o vencimento cobrar juros de R$ 1,50 por dia de atraso."),
          QStringLiteral("Recibo do Pagador"), QStringLiteral("FICHA DE COMPENSAÇÃO")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // The page as a user sees it, and what a scanner reads of its bars.
    const QString imagem = temporaria.filePath(QStringLiteral("pagina"));
    // Called before the zbarimg check because it also renders the page: the PNG is checked and
    // kept even on a machine that has no bar reader.
    const QString lido = LeBarras(arquivo, imagem);
    ASSERT_TRUE(QFile::exists(imagem + QStringLiteral(".png")));
    // QFile::copy refuses to overwrite, so a copy left by an earlier run must go first. The copy
    // goes to the working directory because the temporary one disappears with the test.
    QFile::remove(QStringLiteral("boleto_demo.png"));
    QFile::copy(imagem + QStringLiteral(".png"), QStringLiteral("boleto_demo.png"));
    // Skipping this late only gives up the bar comparison; the checks above have already run, and
    // their failures still count.
    if (!TemZbar())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the bars back";
    EXPECT_EQ(lido, QLatin1String(CodigoDemo));
}

// One slip of every bank laid out here, printed and read back by a scanner as its own code.
TEST_F(TgbTituloTest, EachBanksPrintedBarsReadBackAsItsCode)
{
    if (!TemZbar())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the bars back";
    // Each row starts from the Bradesco demo slip and states only what its bank needs changed, so
    // a field a row does not mention keeps the demo value.
    const struct Caso
    {
        const char* banco;
        const char* carteira;
        const char* nossoNumero;
        // Runs after the bank, wallet and our-number are set, so it can override anything. The
        // rows whose demo account data already serves pass an empty function.
        std::function<void(TgbTitulo&)> ajusta;
    } casos[] = {
        {"001", "17", "28714560000000042",
         [](TgbTitulo& t) { t.Cedente.CodigoConvenio = QStringLiteral("2871456"); }},
        {"033", "101", "123", [](TgbTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("1234567"); }},
        {"041", "1", "00009274",
         [](TgbTitulo& t) {
             // Only the agency and the account code change. The demo's digits 5 and 6 stay, which
             // is why the printed text expected below is "1102-5 / 9000150-6".
             t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1102");
             t.Cedente.CodigoCedente = QStringLiteral("9000150");
         }},
        {"104", "", "14000000000000123",
         [](TgbTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("000123456"); }},
        {"237", "09", "00000000001", [](TgbTitulo&) {}},
        {"341", "109", "12345678", [](TgbTitulo&) {}},
        {"341", "198", "12345678",
         [](TgbTitulo& t) {
             // This wallet puts the document number and the account code into the bars, so the
             // demo's "NF 4521/1" gives way to a plain number. The other row of bank 341, wallet
             // 109, leaves both as they are.
             t.NumeroDocumento = QStringLiteral("4521");
             t.Cedente.CodigoCedente = QStringLiteral("12345");
         }},
        {"399", "CNR", "12345", [](TgbTitulo& t) { t.Cedente.CodigoCedente = QStringLiteral("1234567"); }},
        {"422", "", "123456789",
         [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345678");
             t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("9");
         }},
        {"748", "1", "25200016",
         [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0710");
             // This bank's slip is expected to show agency, post and account code joined by dots,
             // "0710.02.45871", with no agency digit.
             t.Cedente.ContaBancaria.DigitoAgencia.clear();
             t.Cedente.ContaBancaria.PostoAgencia = QStringLiteral("02");
             t.Cedente.CodigoCedente = QStringLiteral("45871");
             t.LocalPagamento =
                 QStringLiteral("PAGÁVEL PREFERENCIALMENTE NAS COOPERATIVAS DE CRÉDITO DO SICREDI");
         }},
        {"756", "1", "1",
         [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("3069");
             t.Cedente.CodigoCedente = QStringLiteral("1234567");
             t.Parcela = 1;
         }},
    };
    for (const Caso& c : casos) {
        // Bank and wallet together, since bank 341 appears twice: "341_109" and "341_198" keep
        // their page images and failure traces apart.
        const QString nome = QLatin1String(c.banco) + u'_' + QLatin1String(c.carteira);
        SCOPED_TRACE(nome.toStdString());
        TgbTitulo t = BoletoDemo();
        t.Cedente.ContaBancaria.Banco.Codigo = QLatin1String(c.banco);
        t.Carteira = QLatin1String(c.carteira);
        t.NossoNumero = QLatin1String(c.nossoNumero);
        c.ajusta(t);
        QString arquivo;
        QStringList mensagens;
        t.GerarPDF(QStringLiteral("X"), QStringLiteral("M"), arquivo, mensagens);
        const QString imagem = temporaria.filePath(QStringLiteral("pagina_") + nome);
        // Compares the bars with the slip's own code, so this shows that drawing and reading
        // agree, not that the digits are right for the bank; a wrong layout would pass here.
        EXPECT_EQ(LeBarras(arquivo, imagem), t.GetCodigoBarra().Codigo);
        // The slips of the two banks new here, as the customer sees them.
        if (c.banco == std::string("748") || c.banco == std::string("041")) {
            const QString copia = QStringLiteral("boleto_%1.png").arg(QLatin1String(c.banco));
            QFile::remove(copia);
            QFile::copy(imagem + QStringLiteral(".png"), copia);
            const QString texto =
                Roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
            EXPECT_TRUE(texto.contains(t.GetLinhaDigitavel())) << texto.toStdString();
            EXPECT_TRUE(texto.contains(t.NossoNumeroImpresso())) << texto.toStdString();
            // Chooses the expected pair for the two banks let in by the condition above. Letting
            // in a third bank would give it the texts of 041 unless this choice grows too.
            const bool sicredi = c.banco == std::string("748");
            for (const QString& esperado :
                 {sicredi ? QStringLiteral("748-X") : QStringLiteral("041-8"),
                  sicredi ? QStringLiteral("0710.02.45871") : QStringLiteral("1102-5 / 9000150-6")})
                EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n"
                                                      << texto.toStdString();
        }
    }
}

TEST_F(TgbTituloTest, EachRenderIsANewFileAndTheOperationDecidesPrintOrPreview)
{
    TgbTitulo t = BoletoDemo();
    int impressos = 0;
    int vistos = 0;
    // Receives the finished report in place of a real printer, so the test counts print jobs
    // without needing one.
    t.Impressora = [&](print::Report& r, const print::PrintSetup&) {
        EXPECT_EQ(r.PageCount(), 1);
        ++impressos;
    };
    t.Visualizador = [&](print::Report&) { ++vistos; };
    struct Caso
    {
        const char* operacao;
        // Running totals after the row's operation, not counts for that row: "I" prints once, "V"
        // adds one preview, and "X" and "N" leave both at 1. Reordering the rows means working the
        // totals out again.
        int impressos, vistos;
    } casos[] = {{"I", 1, 0}, {"V", 1, 1}, {"X", 1, 1}, {"N", 1, 1}};
    QStringList arquivos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operacao);
        QString arquivo;
        QStringList mensagens;
        t.GerarPDF(QLatin1String(c.operacao), QStringLiteral("A"), arquivo, mensagens);
        EXPECT_TRUE(QFile::exists(arquivo));
        // The slip is the same in each round, so the document number alone cannot make the name
        // unique; a repeated path would mean an earlier file was overwritten.
        EXPECT_FALSE(arquivos.contains(arquivo));
        arquivos << arquivo;
        EXPECT_EQ(impressos, c.impressos);
        EXPECT_EQ(vistos, c.vistos);
    }
    // Prints without going through GerarPDF, yet reaches the same Impressora callback, which takes
    // the count from 1 to 2.
    t.Imprimir();
    EXPECT_EQ(impressos, 2);
}

TEST_F(TgbTituloTest, RefusalLeavesNoFile)
{
    TgbTitulo t = BoletoDemo();
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("707");
    // Filled beforehand so that the check at the end can tell an untouched output argument from
    // one that was cleared or set before the refusal.
    QString arquivo = QStringLiteral("anterior");
    QStringList mensagens;
    EXPECT_EQ(MensagemErro([&] { t.GerarPDF(QStringLiteral("X"), QStringLiteral("M"), arquivo, mensagens); }),
              QStringLiteral("O leiaute do boleto do banco 707 não está disponível: o boleto não pode ser gerado."));
    // Starts again from the valid slip, so that the second refusal comes from the amount and not
    // from bank 707.
    t = BoletoDemo();
    // One centavo over the limit: the code has ten digits for the amount, at most 9999999999
    // centavos, and this value needs eleven.
    t.ValorDocumento = 100000000.0;
    EXPECT_EQ(MensagemErro([&] { t.GerarPDF(QStringLiteral("X"), QStringLiteral("M"), arquivo, mensagens); }),
              QStringLiteral("O valor do boleto passa de R$ 99.999.999,99."));
    EXPECT_EQ(arquivo, QStringLiteral("anterior"));
    // QDir::isEmpty is also true for a directory that does not exist, so the check holds whether
    // or not the folder was created before the refusal.
    EXPECT_TRUE(QDir(temporaria.path() + QStringLiteral("/boletos")).isEmpty());
}

TEST_F(TgbTituloTest, OurNumberFromTheCounterAndItsPrintedDigit)
{
    TgbTitulo t = BoletoDemo();
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("001");
    t.Cedente.CodigoConvenio = QStringLiteral("1234567");
    t.Carteira = QStringLiteral("17");
    t.NossoNumero = QStringLiteral("42");
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 0;
    // With the rule on, the our-number is built from the agreement and the counter: 1234567
    // followed by 42 padded to ten digits gives the 17 digits 12345670000000042.
    t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1;
    EXPECT_EQ(t.NossoNumeroCompleto(), QStringLiteral("12345670000000042"));
    EXPECT_EQ(t.NossoNumeroImpresso(), QStringLiteral("12345670000000042"));
    // The free field starts at index 19: six zeros, the 17-digit our-number and wallet 17 make up
    // its 25 digits.
    EXPECT_EQ(t.GetCodigoBarra().Codigo.mid(19), QStringLiteral("0000001234567000000004217"));
    // Affects the printed form only: "-0" is added there.
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    EXPECT_EQ(t.NossoNumeroImpresso(), QStringLiteral("12345670000000042-0"));
    // Taken as given: the counter alone is no Banco do Brasil our-number of 17 digits.
    t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 0;
    EXPECT_EQ(t.NossoNumeroCompleto(), QStringLiteral("42"));
    // The bare counter is padded with zeros up to the wallet, so the code still has its full
    // length although the agreement is no longer in it.
    EXPECT_EQ(t.GetCodigoBarra().Codigo.mid(19), QStringLiteral("0000000000000000000004217"));
}

TEST_F(TgbTituloTest, TheSlipCarriesTheAccountsSicoobModalityAndTheSpecialItauWalletsDocumentNumber)
{
    TgbTitulo t = BoletoDemo();
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("756");
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("3069");
    t.Cedente.CodigoCedente = QStringLiteral("1234567");
    t.Carteira = QStringLiteral("1");
    t.NossoNumero = QStringLiteral("1");
    t.Parcela = 1;
    // A numeric account type is used as the modality. Otherwise the registration flag decides: 01
    // when registered, 02 when not; the letter "C" counts as no modality, just like the empty
    // text.
    struct
    {
        const char* tipoConta;
        int registrada;
        const char* modalidade;
    } casos[] = {{"03", 1, "03"}, {"", 1, "01"}, {"", 0, "02"}, {"C", 0, "02"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipoConta);
        t.Cedente.ContaBancaria.TipoConta = QLatin1String(c.tipoConta);
        t.CobrancaRegistrada = c.registrada;
        // Index 24 is the sixth digit of the free field, after the one-digit wallet 1 and the
        // four-digit agency 3069.
        EXPECT_EQ(t.GetCodigoBarra().Codigo.mid(24, 2), QLatin1String(c.modalidade));
    }

    t = BoletoDemo();
    t.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("341");
    t.Carteira = QStringLiteral("198");
    t.NossoNumero = QStringLiteral("12345678");
    t.NumeroDocumento = QStringLiteral("1234567");
    t.Cedente.CodigoCedente = QStringLiteral("12345");
    // The free field reads 198, our-number 12345678, document 1234567, account code 12345, a
    // modulo 10 check digit 8 over all of those, and a closing 0.
    EXPECT_EQ(t.GetCodigoBarra().Codigo.mid(19), QStringLiteral("1981234567812345671234580"));
}

TEST_F(TgbTituloTest, ResetRestoresTheDesignTimeValuesAndKeepsThePrinter)
{
    TgbTitulo t = BoletoDemo();
    t.Impressora = [](print::Report&, const print::PrintSetup&) {};
    // These assignments move fields away from their defaults first; otherwise the checks after
    // Reset would pass even if it did nothing to them.
    t.LocalPagamento = QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
    t.AceiteDocumento = adSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.TipoIdentificadorBoleto = 2;
    t.CobrancaRegistrada = 0;
    t.Cedente.Cedente7posicoes = true;
    t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1;
    t.SacadoAvalista.Nome = QStringLiteral("AVALISTA");
    t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
    t.Reset();

    // A freshly built slip gives the default for the flag compared near the end, so that check
    // follows the class if its default changes.
    const TgbTitulo novo;
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.LocalPagamento, QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.SacadoAvalista.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(t.Cedente.ContaBancaria.NossoNumeroRegraPadrao, 0);
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_TRUE(t.SacadoAvalista.Nome.isEmpty());
    EXPECT_TRUE(t.Sacado.Nome.isEmpty());
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_EQ(t.ValorDocumento, 0);
    EXPECT_TRUE(t.NossoNumero.isEmpty());
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, novo.GeraObsevacaoPadraoVariaveis);
    // The print callback belongs to the surroundings and not to the title, so a slip reused for
    // the next title must still be able to print.
    EXPECT_TRUE(bool(t.Impressora));
}

} // namespace

TEST_F(TgbTituloTest, ALongInstructionLineShowsWholeInsideItsBox)
{
    TgbTitulo t = BoletoDemo();
    const QString longa = QStringLiteral("APÓS O VENCIMENTO COBRAR MULTA DE 2% E JUROS DE MORA; PROTESTAR APÓS 5 DIAS "
                                         "ÚTEIS; NÃO ACEITAR PAGAMENTO");
    t.Instrucoes = {longa, QStringLiteral("NÃO RECEBER APÓS 30 DIAS.")};
    print::Report relatorio;
    // Lays the slip out without writing a PDF, which leaves each element's font and rectangle open
    // to measurement.
    t.Monta(relatorio);

    // Measured as a 300 dpi page would draw it.
    QImage pagina(10, 10, QImage::Format_RGB32);
    // 300 dots per inch in dots per metre: 300 / 0.0254 is about 11811. Font metrics taken against
    // this image then come out in pixels of such a page.
    pagina.setDotsPerMeterX(11811);
    pagina.setDotsPerMeterY(11811);
    // Turns pixels at 300 dpi into millimetres, the unit the element rectangles are compared in:
    // 600 pixels / 300 × 25.4 = 50.8 mm.
    const auto larguraMm = [&pagina](const print::ReportElement& e) {
        return QFontMetricsF(e.font, &pagina).horizontalAdvance(e.text) / 300.0 * 25.4;
    };
    int achadas = 0;
    for (const print::ReportElement& e : relatorio.TitleBand.elements) {
        // Matches the whole text, so a line that was cut or split over several elements would not
        // be found at all.
        if (e.text == longa) {
            ++achadas;
            EXPECT_LE(larguraMm(e), e.rect.width());
            // The line is made to fit by shrinking its font, and 5 points is the smallest size
            // accepted as still readable.
            EXPECT_GE(e.font.pointSizeF(), 5.0);
        } else if (e.text == QStringLiteral("NÃO RECEBER APÓS 30 DIAS.")) {
            ++achadas;
            EXPECT_DOUBLE_EQ(e.font.pointSizeF(), 7.5); // a line that fits keeps its size
        }
    }
    // Without this count the test would pass with neither line found, because the size checks sit
    // inside the matches.
    EXPECT_EQ(achadas, 2);
}
