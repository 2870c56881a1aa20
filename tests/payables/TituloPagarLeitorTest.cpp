// The serial bar-code reader of the payment-modality window: the port set from the workstation's
// row, each code read from a pseudo-terminal put into the bar-code edit of the row's bank and
// launch form and read there as a typed code, a reader that cannot open, the port's set-up for the
// window's life, and the lights.
#include "ModalidadeFixture.h"
#include "PseudoTerminal.h"

#include "payables/LeitorCodBar.h"
#include "payables/TF_ConfiguraPortaLeitor.h"
#include "platform/Errors.h"
#include "platform/sys/SerialPort.h"

#include <QTest>

namespace {

using S = QSerialPort;

const QString kSemBanco = QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
const QString kProblema = QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as "
                                         "suas configurações no cadastro de parâmetros "
                                         "ou no botão \"Leitor\" desta Tela!");
const QString kAtivado = QStringLiteral("Leitor CodBar ativado");
const QString kDesativado = QStringLiteral("Leitor CodBar desativado");
// The worked example of Banco do Brasil's slip manual, and a telephone bill.
const QString kBoleto = QStringLiteral("00193373700000001000500940144816060680935031");
const QString kConta = QStringLiteral("84670000000109910422023123100000000000054321");

} // namespace

TEST(LeitorCodBar, TheWorkstationsRowOverTheReadersDesignedPort)
{
    const sys::SerialSettings padrao = leitor::PortaLeitorCodBarPadrao();
    EXPECT_EQ(padrao.portName, QStringLiteral("COM2"));
    EXPECT_EQ(padrao.baudRate, 9600);
    EXPECT_EQ(padrao.dataBits, S::Data8);
    EXPECT_EQ(padrao.parity, S::NoParity);
    EXPECT_EQ(padrao.stopBits, S::OneStop);
    EXPECT_EQ(padrao.flowControl, S::HardwareControl);
    EXPECT_EQ(padrao.dataTerminalReady, false);

    struct Caso
    {
        QVariant velocidade, parada;
        const char* paridade;
        const char* fluxo;
        qint32 esperadaVelocidade;
        S::StopBits esperadaParada;
        S::Parity esperadaParidade;
        S::FlowControl esperadoFluxo;
    };
    const Caso casos[] = {
        {57600, 1, "Nenhum", "Nenhum", 9600, S::OneStop, S::NoParity, S::NoFlowControl},
        {19200, 2, "Par", "Software", 19200, S::TwoStop, S::EvenParity, S::SoftwareControl},
        {2400, 0, "Ímpar", "Hardware", 2400, S::TwoStop, S::OddParity, S::HardwareControl},
        {38400, 1.5, "Marca", "XON", 38400, S::OneAndHalfStop, S::MarkParity, S::HardwareControl},
        {QVariant(), QVariant(), "Espaço", "", 9600, S::TwoStop, S::SpaceParity, S::HardwareControl},
        {4800, 1, "impar", "Nenhum", 4800, S::OneStop, S::SpaceParity, S::NoFlowControl},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.paridade) + " " + c.fluxo);
        const sys::SerialSettings r =
            leitor::ConfiguracaoLeitor({QStringLiteral("COM4"), c.velocidade, 8, c.parada,
                                        QString::fromUtf8(c.paridade), QString::fromUtf8(c.fluxo)},
                                       padrao);
        EXPECT_EQ(r.portName, QStringLiteral("COM4"));
        EXPECT_EQ(r.baudRate, c.esperadaVelocidade);
        EXPECT_EQ(r.stopBits, c.esperadaParada);
        EXPECT_EQ(r.parity, c.esperadaParidade);
        EXPECT_EQ(r.flowControl, c.esperadoFluxo);
    }
}

TEST(LeitorCodBar, ACodeGoesToTheBarCodeEditOfTheRowsBankAndLaunchForm)
{
    struct Caso
    {
        int banco;
        const char* leiaute;
        const char* contas; // launch form "11"
        const char* outras; // any other
    };
    const Caso casos[] = {
        {1, "CNAB 240", "edtCodBarBB", "edtCodBarBB"},
        {33, "CNAB 240", "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
        {41, "CNAB 240", "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
        {237, "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
        {237, "PAGFOR", "ed_Codigo_Barra", "ed_Codigo_Barra"},
        {237, "", "ed_Codigo_Barra", "ed_Codigo_Barra"},
        {341, "SISPAG", "edtCodBarItau", "edtCodBarItau"},
        {356, "CNAB 240", "edtCodBarReal", "edtCodBarReal"},
        {399, "CNAB 240", "edtCodBarHSBC", "edtCodBarHSBC"},
        {409, "CNAB 240", "edtCodBarUnb", "edtCodBarUnb"},
        {422, "CNAB 240", "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
        {637, "CNAB 240", "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
        {745, "CITIBANK", "edtCodBarCtb", "edtCodBarCtb"},
        {756, "CNAB 240", "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
        {104, "CNAB 240", "", ""},
        {0, "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const QString leiaute = QString::fromLatin1(c.leiaute);
        EXPECT_EQ(leitor::EdicaoCodBarLeitor(c.banco, QStringLiteral("11"), leiaute),
                  QLatin1String(c.contas));
        for (const char* outra : {"31", "30", "01", ""})
            EXPECT_EQ(leitor::EdicaoCodBarLeitor(c.banco, QLatin1String(outra), leiaute),
                      QLatin1String(c.outras))
                << outra;
    }
}

namespace {

// The modality window of title 80 at workstation "PAGAR-TESTE", whose reader is a pseudo-terminal.
class TituloPagarLeitor : public ModalidadeFixture
{
protected:
    void SetUp() override
    {
        ModalidadeFixture::SetUp();
        ASSERT_FALSE(terminal.slave().isEmpty());
        qputenv("ClientName", "PAGAR-TESTE");
        Titulo(80, QStringLiteral("D"));
    }
    void TearDown() override
    {
        qunsetenv("ClientName");
        ModalidadeFixture::TearDown();
    }

    // The workstation's reader row, hardware handshake (a pseudo-terminal takes 8 data bits and no parity
    // only).
    void Leitor(const QString& porta, const QString& paridade = QStringLiteral("Nenhum"), int empresa = 1)
    {
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, "
                "BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, "
                "CONTROLE_FLUXO_LEITOR) VALUES (:E, 'PAGAR-TESTE', :P, 9600, 8, 1, :A, 'Hardware')"),
            {{QStringLiteral("E"), empresa}, {QStringLiteral("P"), porta}, {QStringLiteral("A"), paridade}});
    }

    // The labels beside the lights, one text when all agree.
    static QString Luzes(const Modalidade& m)
    {
        QStringList textos;
        for (const leitor::Luz& l : leitor::Luzes())
            textos << m.Controle<ui::Label>(QLatin1String(l.rotulo))->Caption();
        textos.removeDuplicates();
        return textos.join(QLatin1Char('|'));
    }

    // Waits until the edit shows `texto`.
    static bool Chega(const Modalidade& m, const QString& edicao, const QString& texto)
    {
        return QTest::qWaitFor([&] { return m.Controle<ui::Edit>(edicao)->text() == texto; }, 3000);
    }

    PseudoTerminal terminal;
};

} // namespace

TEST_F(TituloPagarLeitor, EachCodeReadLandsTrimmedInTheShownSlipAndIsReadThereLikeATypedOne)
{
    Leitor(terminal.slave());
    Edita(80, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<Modalidade>([&](Modalidade& m) {
            ASSERT_TRUE(m.ComPortLeitor->isOpen());
            EXPECT_EQ(m.ComPortLeitor->settings().flowControl, S::HardwareControl);
            EXPECT_EQ(Luzes(m), kAtivado);
            EXPECT_EQ(dialogs.Count(), 0);
            Banco(m, 341);
            Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("31");
            Campo(m, "CODIGO_BANCO_FORNECEDOR")->Value = 1;

            terminal.send("  " + kBoleto.toLatin1() + "  \r\n");
            ASSERT_TRUE(Chega(m, QStringLiteral("edtCodBarItau"), kBoleto));
            // Nothing more happens until Enter or leaving.
            EXPECT_TRUE(Campo(m, "CAMPO_LIVRE")->IsNull());
            EXPECT_EQ(dialogs.Count(), 0);

            // Two codes in one write: the second replaces the first, whole even past the edit's length.
            const QString longo = kBoleto + QStringLiteral("12345");
            terminal.send("00190500954014481606906809350314337370000000100\r\n" + longo.toLatin1() + "\r\n");
            ASSERT_TRUE(Chega(m, QStringLiteral("edtCodBarItau"), longo));
            // A short or long read is refused on leaving as a typed one, and nothing is cut.
            EXPECT_THROW(m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"))->OnExit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
            terminal.send(kBoleto.left(40).toLatin1() + "\r\n");
            ASSERT_TRUE(Chega(m, QStringLiteral("edtCodBarItau"), kBoleto.left(40)));
            dialogs.Clear();
            EXPECT_THROW(m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"))->OnExit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
            EXPECT_TRUE(Campo(m, "CAMPO_LIVRE")->IsNull());

            Desiste(m);
        });
        d.SpeedButton1->Click();
        // Closing the window closes the reader with it.
        EXPECT_FALSE(F_Titulo_Pagar_Detalhe_Modalidade->ComPortLeitor->isOpen());
        EXPECT_EQ(Luzes(*F_Titulo_Pagar_Detalhe_Modalidade), kDesativado);
    });
}

TEST_F(TituloPagarLeitor, SantanderReadsBillsOnItsCollectionPageAndSlipsOnItsSlipPage)
{
    Leitor(terminal.slave());
    NovaModalidade(80, [&](Modalidade& m) {
        Banco(m, 33);
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("11");
        terminal.send(kConta.toLatin1() + "\r\n");
        const QString contas = QStringLiteral("edtCodBarraSantanderCtaTriComCodigoBarra");
        ASSERT_TRUE(Chega(m, contas, kConta));
        EXPECT_TRUE(Campo(m, "CODIGO_BARRA_BOLETO")->IsNull());
        // Left, the bill is read as a typed one: its value into the row.
        m.Controle<ui::DBEdit>(contas)->DoExit();
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        EXPECT_EQ(Campo(m, "CODIGO_BARRA_BOLETO")->AsString(), kConta);
        EXPECT_DOUBLE_EQ(Campo(m, "VALOR")->AsFloat(), 10.99);

        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("31");
        terminal.send(kBoleto.toLatin1() + "\r\n");
        ASSERT_TRUE(Chega(m, QStringLiteral("edtCodBarSantander"), kBoleto));
        EXPECT_EQ(m.Controle<ui::DBEdit>(contas)->text(), kConta);
        Desiste(m);
    });
}

TEST_F(TituloPagarLeitor, WithoutAPayingBankEveryCodeIsRefused)
{
    Leitor(terminal.slave());
    NovaModalidade(80, [&](Modalidade& m) {
        Campo(m, "MODALIDADE_PAGAMENTO")->Value = QStringLiteral("31");
        terminal.send(kBoleto.toLatin1() + "\r\n" + kConta.toLatin1() + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Count() == 2; }, 3000));
        EXPECT_EQ(dialogs.Texts(), (QStringList{kSemBanco, kSemBanco}));
        // Caixa takes no payment files: no tab, no edit for the code either.
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = 104;
        terminal.send(kBoleto.toLatin1() + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.Count() == 3; }, 3000));
        EXPECT_EQ(dialogs.LastText(), kSemBanco);
        for (const modalidade::Aba& aba : modalidade::Abas())
            EXPECT_EQ(m.Controle<ui::Edit>(aba.boleto.codigo)->text(), QString()) << aba.nome.toStdString();
        // Without a modality row a code is dropped unseen.
        m.MainTable->Cancel();
        ASSERT_TRUE(m.MainTable->IsEmpty());
        terminal.send(kBoleto.toLatin1() + "\r\n");
        QTest::qWait(200);
        EXPECT_EQ(dialogs.Count(), 3);
        Desiste(m);
    });
}

TEST_F(TituloPagarLeitor, AReaderThatCannotOpenIsReportedAndOneNotSetUpIsLeftClosedSilently)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"a device that does not exist", [&] { Leitor(QStringLiteral("/dev/ttyNaoExiste99")); }, {kProblema}},
        {"a parity the device refuses",
         [&] { Leitor(terminal.slave(), QStringLiteral("Par")); },
         {kProblema}},
        {"no row for the workstation", [] {}, {}},
        {"a row of another company only", [&] { Leitor(terminal.slave(), QStringLiteral("Nenhum"), 2); }, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("DELETE FROM TARVO_PCP.PARAMETRO_BALANCA"));
        c.prepara();
        dialogs.Clear();
        NovaModalidade(80, [&](Modalidade& m) {
            EXPECT_EQ(dialogs.Texts(), c.mensagens);
            EXPECT_FALSE(m.ComPortLeitor->isOpen());
            EXPECT_EQ(Luzes(m), kDesativado);
            // The window stays usable: a code is still typed.
            Banco(m, 341);
            EXPECT_TRUE(m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"))->isEnabled());
            Desiste(m);
        });
    }
}

TEST_F(TituloPagarLeitor, TheSetUpReopensThePortUntilTheWindowIsShownAgain)
{
    Leitor(terminal.slave());
    PseudoTerminal outro;
    NovaModalidade(80, [&](Modalidade& m) {
        ASSERT_TRUE(m.ComPortLeitor->isOpen());
        modal.On<TF_ConfiguraPortaLeitor>([&](TF_ConfiguraPortaLeitor& p) {
            EXPECT_EQ(p.ComboPorta->Text(), terminal.slave());
            EXPECT_EQ(p.ComboVelocidade->Text(), QStringLiteral("9600"));
            // The port closed while it is set up.
            EXPECT_FALSE(m.ComPortLeitor->isOpen());
            EXPECT_EQ(Luzes(m), kDesativado);
            p.ComboPorta->SetText(outro.slave());
            p.ComboVelocidade->SetText(QStringLiteral("19200"));
            p.B_OK->Click();
        });
        m.B_Leitor->Click();
        EXPECT_TRUE(m.ComPortLeitor->isOpen());
        EXPECT_EQ(Luzes(m), kAtivado);
        EXPECT_EQ(m.ComPortLeitor->settings().baudRate, 19200);
        Banco(m, 341);
        outro.send(kBoleto.toLatin1() + "\r\n");
        ASSERT_TRUE(Chega(m, QStringLiteral("edtCodBarItau"), kBoleto));

        // A port that will not open is only seen in the lights.
        modal.On<TF_ConfiguraPortaLeitor>([](TF_ConfiguraPortaLeitor& p) {
            p.ComboPorta->SetText(QStringLiteral("/dev/ttyNaoExiste99"));
            p.B_OK->Click();
        });
        dialogs.Clear();
        m.B_Leitor->Click();
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_FALSE(m.ComPortLeitor->isOpen());
        EXPECT_EQ(Luzes(m), kDesativado);
        Desiste(m);
    });
    // Shown again, the window reads the workstation's row, which the set-up never changed.
    NovaModalidade(80, [&](Modalidade& m) {
        EXPECT_TRUE(m.ComPortLeitor->isOpen());
        EXPECT_EQ(m.ComPortLeitor->settings().portName, terminal.slave());
        EXPECT_EQ(m.ComPortLeitor->settings().baudRate, 9600);
        Desiste(m);
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT PORTA_LEITOR || '/' || BITS_SEGUNDOS_LEITOR FROM "
                                      "TARVO_PCP.PARAMETRO_BALANCA")),
              terminal.slave() + QStringLiteral("/9600"));
}
