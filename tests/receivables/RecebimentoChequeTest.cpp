// A write-off by post-dated cheque: the cheque window, the cheque detail and the CMC-7 reader,
// typed, read from a pseudo-terminal and refused.
#include "Digita.h"
#include "FalhaEmCadaComando.h"
#include "JanelaAtiva.h"
#include "PseudoTerminal.h"
#include "RecebimentoFixture.h"

#include "payables/TF_ConfiguraPortaLeitor.h"
#include "platform/ui/Menus.h"
#include "receivables/LeitorCheque.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/TF_Recebimento_Titulo_Cheque.h"
#include "receivables/TF_Recebimento_Titulo_Cheque_Detalhe.h"

#include <QTest>
#include <sqlite3.h>

using receivables::CamposCheque;
using receivables::ConfiguracaoLeitor;
using receivables::LeLinhaCmc7;
using receivables::ParametrosLeitor;

namespace {

// The magnetic line of a cheque as the reader frames it.
const QByteArray kPacote("\x02<23704567<0180004525>800001234569:\x03");
// The digits of the packet above without its framing and separators, 30 in all. The expected
// fields come out of it by position, counting from 0: bank 237 at 0 to 2, agency 0456 at 3 to 6,
// cheque number 000452 at 11 to 16 and account 123456 at 23 to 28.
const char* const kLinha = "237045670180004525800001234569";

} // namespace

// LeLinhaCmc7 is given lines from complete to empty. A line that ends early is no error here: a
// field past its end comes back empty and a field cut by the end keeps what there is, as "23" does
// for the bank.
TEST(LeitorCheque, TheCleanedLineIsCutByPosition)
{
    struct Caso
    {
        const char* pacote;
        CamposCheque esperado;
    };
    // The third line has 10 digits, positions 0 to 9, so bank and agency are whole while the
    // cheque number, which starts at 11, and the account are empty. The cleaned text comes back in
    // codigoBarra whatever its length.
    const Caso casos[] = {
        {"23704567<0180004525>800001234569", {"237", "0456", "000452", "123456", kLinha}},
        // every separator the readers send goes before the positions are counted
        {"!237?0456<7Ç01ç800045:25>800001234569", {"237", "0456", "000452", "123456", kLinha}},
        {"2370456701", {"237", "0456", "", "", "2370456701"}},
        {"23", {"23", "", "", "", "23"}},
        {"", {"", "", "", "", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pacote);
        // The literals hold Ç and ç, which take two bytes each in UTF-8, so they must be decoded
        // as UTF-8 to reach the reader as one separator character each.
        const CamposCheque r = LeLinhaCmc7(QString::fromUtf8(c.pacote));
        EXPECT_EQ(r.banco, c.esperado.banco);
        EXPECT_EQ(r.agencia, c.esperado.agencia);
        EXPECT_EQ(r.cheque, c.esperado.cheque);
        EXPECT_EQ(r.conta, c.esperado.conta);
        EXPECT_EQ(r.codigoBarra, c.esperado.codigoBarra);
    }
}

// First pins the defaults of the reader's port, then lays a workstation's settings over them. The
// defaults matter to the second half, because a speed or a number of data bits that is not
// accepted falls back to them.
TEST(LeitorCheque, TheWorkstationsSettingsOverThePortsOwn)
{
    const sys::SerialSettings padrao = receivables::PortaLeitorPadrao();
    EXPECT_EQ(padrao.portName, QStringLiteral("COM2"));
    EXPECT_EQ(padrao.baudRate, 2400);
    EXPECT_EQ(padrao.dataBits, QSerialPort::Data7);
    EXPECT_EQ(padrao.stopBits, QSerialPort::OneStop);
    EXPECT_EQ(padrao.parity, QSerialPort::NoParity);
    EXPECT_EQ(padrao.flowControl, QSerialPort::NoFlowControl);
    EXPECT_EQ(padrao.dataTerminalReady, false);
    EXPECT_EQ(padrao.requestToSend, false);

    // One workstation's settings as loosely typed values and Portuguese names, with the serial
    // settings they must turn into. QVariant lets a case hold a fraction such as 1.5 stop bits or
    // no value at all.
    struct Caso
    {
        const char* nome;
        QVariant velocidade, dados, parada;
        const char* paridade;
        const char* fluxo;
        qint32 esperadaVelocidade;
        QSerialPort::DataBits esperadosDados;
        QSerialPort::StopBits esperadaParada;
        QSerialPort::Parity esperadaParidade;
        QSerialPort::FlowControl esperadoFluxo;
    };
    using S = QSerialPort;
    // The fallbacks differ by setting. Speed 57600 gives the default 2400, and data bits 9 or 4
    // give the default 7. Stop bits other than 1 and 1.5 give two, so a missing value ends as two
    // although the default port has one. An unknown or empty flow control means none.
    const Caso casos[] = {
        {"the reader's usual line", 9600, 8, 1, "Nenhum", "Nenhum", 9600, S::Data8, S::OneStop, S::NoParity,
         S::NoFlowControl},
        {"57600 is no reader speed", 57600, 5, 1.5, "Par", "Hardware", 2400, S::Data5, S::OneAndHalfStop,
         S::EvenParity, S::HardwareControl},
        {"stop bits 2", 38400, 6, 2, "Ímpar", "Software", 38400, S::Data6, S::TwoStop, S::OddParity,
         S::SoftwareControl},
        {"stop bits 3 are two as well", 14400, 9, 3, "Marca", "Xon", 14400, S::Data7, S::TwoStop,
         S::MarkParity, S::NoFlowControl},
        {"another parity name is space", 4800, 4, QVariant(), "Outra", "", 4800, S::Data7, S::TwoStop,
         S::SpaceParity, S::NoFlowControl},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const sys::SerialSettings r =
            ConfiguracaoLeitor({QStringLiteral("COM1"), c.velocidade, c.dados, c.parada,
                                QString::fromUtf8(c.paridade), QString::fromUtf8(c.fluxo)},
                               padrao);
        // The port name comes from the workstation, COM1 over the default COM2, while the DTR line
        // checked at the end of the loop stays off as in the defaults.
        EXPECT_EQ(r.portName, QStringLiteral("COM1"));
        EXPECT_EQ(r.baudRate, c.esperadaVelocidade);
        EXPECT_EQ(r.dataBits, c.esperadosDados);
        EXPECT_EQ(r.stopBits, c.esperadaParada);
        EXPECT_EQ(r.parity, c.esperadaParidade);
        EXPECT_EQ(r.flowControl, c.esperadoFluxo);
        EXPECT_EQ(r.dataTerminalReady, false);
    }
}

namespace {

// Company 1 receives the cheques of write-off type 2 ("C") in account 45871 of Bradesco's
// agency 0456; 77777 is company 3's. Titles belong to client 10 with cost head 101.
class RecebimentoCheque : public Recebimento
{
protected:
    // Builds the rows that the cheque windows look up, on top of what the base fixture prepares,
    // so the base must run first. The tests below count on the keys used here: account 5, agency
    // 9, kind of title 40, client 10 and cost head 101.
    void SetUp() override
    {
        Recebimento::SetUp();
        for (const auto& [codigo, nome] : {std::pair{237, "Banco Bradesco"}, std::pair{1, "Banco do Brasil"}})
            Insere(QStringLiteral("TARVO_FIN.BANCO"),
                   {{QStringLiteral("CODIGO_BANCO"), codigo}, {QStringLiteral("NOME"), QLatin1String(nome)}});
        Insere(QStringLiteral("TARVO_FIN.AGENCIA"),
               {{QStringLiteral("SEQUENCIAL_AGENCIA"), 9},
                {QStringLiteral("CODIGO_BANCO"), 237},
                {QStringLiteral("CODIGO_AGENCIA"), QStringLiteral("0456")},
                {QStringLiteral("NOME"), QStringLiteral("Centro")}});
        // Both accounts belong to bank 237 and agency key 9 and are active. They differ in
        // company, which is what the test of the account check turns on: key 5 is company 1's and
        // key 6 is company 3's.
        for (const auto& [chave, empresa, numero] : {std::tuple{5, 1, "45871"}, std::tuple{6, 3, "77777"}})
            Insere(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"),
                   {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), chave},
                    {QStringLiteral("CODIGO_EMPRESA"), empresa},
                    {QStringLiteral("CODIGO_BANCO"), 237},
                    {QStringLiteral("NUMERO_CONTA"), QLatin1String(numero)},
                    {QStringLiteral("NOME"), QStringLiteral("Conta %1").arg(QLatin1String(numero))},
                    {QStringLiteral("SEQUENCIAL_AGENCIA"), 9},
                    {QStringLiteral("ATIVA"), QStringLiteral("S")}});
        Insere(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"),
               {{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 40},
                {QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("CHQ")},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Cheque")}});
        // Makes kind 40 the one that cheques are given. A new cheque then shows CHQ and is stored
        // with key 40 without anyone typing it.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET SEQUENCIAL_ESPECIE_CHEQUE = 40"));
        Insere(QStringLiteral("TARVO_FIN.CLIENTE"),
               {{QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Açougue Boi Gordo")}});
        Insere(QStringLiteral("TARVO_GER.EMPENHO"),
               {{QStringLiteral("CODIGO_EMPENHO"), 101},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Vendas")}});
        // Gives write-off type 2 its account and lets the user change it. The account test
        // overwrites both columns before it opens the window.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = 5, "
                               "PERMITE_ALTERAR_CONTA = 1 WHERE CODIGO_TIPO_BAIXA = 2"));
        // The tests switch the reader, the local company rule and the unified chart of accounts on
        // with UPDATE statements, which would change nothing without this row. With zeros the
        // cheque is typed by hand and the cost head is labelled "Empenho".
        db.exec(
            QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (UTILIZA_LEITOR_CHEQUE, UTILIZA_EMPRESA_LOCAL, "
                           "PLANO_CONTAS_UNIFICADO) VALUES (0, 0, 0)"));
    }

    // A title due in ten days that carries the client and the cost head. The cheque detail copies
    // both from the title, so a title made without them would leave the cheque without them too.
    void TituloDoCliente(int chave, double valor)
    {
        Titulo(chave, valor, diaRel(10),
               {{QStringLiteral("CODIGO_CLIENTE"), 10}, {QStringLiteral("CODIGO_EMPENHO"), 101}});
    }

    // Writes off the listed titles by cheque (all selected); acao runs in the cheque window.
    void Baixa(std::initializer_list<int> chaves, std::function<void(TF_Recebimento_Titulo_Cheque&)> acao)
    {
        // The list is filled by title keys, but the selection goes by row position from 0, so the
        // loop counts rows and does not use the keys. The handler must be in place before the
        // click, since the click opens the cheque window and that window runs it.
        Lista(chaves);
        Tipo(2);
        for (int i = 0; i < int(chaves.size()); ++i)
            Seleciona(i);
        modal.On<TF_Recebimento_Titulo_Cheque>(std::move(acao));
        w().b_baixarClick();
    }

    // "Adiciona", with acao in the cheque detail.
    void Adiciona(TF_Recebimento_Titulo_Cheque& j,
                  std::function<void(TF_Recebimento_Titulo_Cheque_Detalhe&)> acao)
    {
        // Called from inside the handler of the cheque window, so two modal windows are open at
        // once. The handler for the inner one has to be registered before the button opens it.
        modal.On<TF_Recebimento_Titulo_Cheque_Detalhe>(std::move(acao));
        j.SpeedButton1->Click();
    }

    // A cheque typed: bank, agency, account and number, due in `dias`; the value when given.
    static void Digita(TF_Recebimento_Titulo_Cheque_Detalhe& d, const QString& numero, int dias,
                       const QVariant& valor = {})
    {
        // Writes to the fields of the query and not to the edit controls, so the checks and
        // look-ups made on leaving a control do not run. A test that wants one of them calls it
        // itself, as with DBEdit1Exit.
        db::Query& c = *d.MainTable;
        c.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value = QStringLiteral("237");
        c.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->Value = QStringLiteral("0456");
        c.FieldByName(QStringLiteral("NUMERO_CONTA"))->Value = QStringLiteral("123456");
        c.FieldByName(QStringLiteral("NUMERO_CHEQUE"))->Value = numero;
        // Both due dates are written here, because the copy from the original date to the current
        // one belongs to leaving the date control. A negative number of days would give a past
        // date.
        const QVariant vencimento = QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0));
        c.FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->Value = vencimento;
        c.FieldByName(QStringLiteral("VENCIMENTO"))->Value = vencimento;
        // An omitted value is an invalid QVariant and leaves the field alone, so the first cheque
        // keeps the total proposed to it. For a later cheque, which gets no proposal, the value
        // has to be given.
        if (valor.isValid())
            c.FieldByName(QStringLiteral("VALOR"))->Value = valor;
    }

    // Types a date through the keyboard, as eight digits without separators: 5 March 2024 is typed
    // as 05032024. Selecting the old text first makes the keys replace it. The check of the date
    // waits for the caller to leave the control.
    static void DigitaData(ui::DBDateEdit* campo, const QDate& data)
    {
        campo->selectAll();
        QTest::keyClicks(campo, data.toString(QStringLiteral("ddMMyyyy")));
    }

    // Reads through the same session as the windows, so it also sees rows of the open transaction.
    // Compare VistoDeFora, which sees committed rows. A null result counts as 0.
    int Conta(const char* sql) { return db.value(QString::fromLatin1(sql)).toInt(); }
    // What another workstation sees of the write-off.
    QString VistoDeFora(db::Session& outra)
    {
        // Gives the counts of cheques, receipts and links in that order, separated by blanks. "2 1
        // 2" is two cheques, one receipt and two links, and "0 0 0" means that nothing has been
        // committed.
        QStringList r;
        for (const char* t : {"CHEQUE_PRE", "RECEBIMENTO_TITULO_CHEQUE", "LINK_RECEBIMENTO_CHEQUE"})
            r << outra.Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.%1").arg(QLatin1String(t)))
                     .at(0, 0)
                     .toString();
        return r.join(u' ');
    }
};

} // namespace

// The many-cheques side of the rule: 400, 300 and 200 pay one title of 900. The result must be a
// single receipt for the whole title with three links, not one receipt per cheque.
TEST_F(RecebimentoCheque, OneTitlePaidByThreeChequesIsOneReceiptLinkedToEach)
{
    TituloDoCliente(1, 900);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_EQ(j.Caption(), QStringLiteral("Detalhes Recebimento"));
        // The window has no close button, because leaving it has to go through OK or Cancel, which
        // settle the open transaction.
        EXPECT_FALSE(j.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(j.Edit3->Text(), QStringLiteral("45871"));
        EXPECT_EQ(j.Label12->Caption(), QStringLiteral("Conta 45871"));
        EXPECT_EQ(j.Label22->Caption(), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(j.Label16->Caption(), QStringLiteral("0456"));
        EXPECT_EQ(j.lbTotalTitulos->Caption(), QStringLiteral("900,00"));
        // The transaction is already open when the window appears. Cheques saved in the detail are
        // written inside it, so Cancel can take them back and OK commits them together with the
        // receipts.
        EXPECT_TRUE(db.database().InTransaction());
        // The first cheque proposes the staged total and takes the title's client and cost head.
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Detalhe Recebimento Cheque"));
            db::Query& c = *d.MainTable;
            EXPECT_DOUBLE_EQ(c.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 900);
            EXPECT_EQ(c.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), 10);
            EXPECT_EQ(d.Label_NomeCliente->Caption(), QStringLiteral("Açougue Boi Gordo"));
            EXPECT_EQ(c.FieldByName(QStringLiteral("EMPENHO"))->AsString(), QStringLiteral("Vendas"));
            EXPECT_EQ(d.Label_Empenho->Caption(), QStringLiteral("Empenho"));
            EXPECT_EQ(c.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString(), QStringLiteral("CHQ"));
            // Without a reader the cheque is typed; the bar code is not.
            EXPECT_FALSE(d.B_Porta->Visible());
            EXPECT_FALSE(d.DBEdit1->ReadOnly());
            EXPECT_TRUE(d.DBEdit7->ReadOnly());
            EXPECT_TRUE(d.B_Novo->Enabled());
            // The value 400 replaces the proposed 900, which is how the title comes to need
            // further cheques.
            Digita(d, QStringLiteral("000101"), 30, 400);
            d.B_Grava->Click();
        });
        EXPECT_EQ(j.lbTotalCheque->Caption(), QStringLiteral("400,00"));
        // A later cheque proposes nothing; one title may take as many as it needs.
        EXPECT_TRUE(j.SpeedButton1->Enabled());
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("VALOR"))->IsNull());
            Digita(d, QStringLiteral("000102"), 60, 300);
            d.B_Grava->Click();
        });
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            Digita(d, QStringLiteral("000103"), 90, 200);
            // Runs the look-up of the bank by hand, as Digita wrote the code without leaving the
            // control. It puts the bank's name into BANCO.
            d.DBEdit1Exit();
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("BANCO"))->AsString(),
                      QStringLiteral("Banco Bradesco"));
            d.B_Grava->Click();
        });
        EXPECT_EQ(j.lbTotalCheque->Caption(), QStringLiteral("900,00"));
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 3);
        j.B_OK->Click();
    });
    EXPECT_FALSE(db.database().InTransaction());
    // None of these keys was typed. Client and cost head come from the title, the account from the
    // write-off type and the kind from the parameters, so a count of 3 shows that the later
    // cheques were given them as well as the first.
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE WHERE CODIGO_CLIENTE = 10 AND CODIGO_EMPENHO = 101 "
              "AND SEQUENCIAL_CONTA_CORRENTE = 5 AND SEQUENCIAL_AGENCIA = 9 AND SEQUENCIAL_ESPECIE_TITULO = "
              "40"),
        3);
    const db::Result r = db.exec(QStringLiteral(
        "SELECT ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA, "
        "CONTA_ACRESCIMO1 FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"));
    // Stops the test if there is not exactly one receipt, since the lines below read row 0.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 900);
    EXPECT_EQ(r.at(0, 3).toInt(), 2);
    EXPECT_EQ(r.at(0, 4).toDouble(), 0);
    // DISTINCT makes sure that the three links lead to three different cheques and not several
    // times to the same one.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIAL_CHEQUE_PRE) FROM "
                                "TARVO_FIN.LINK_RECEBIMENTO_CHEQUE WHERE ID_RECEBIMENTO_TITULO_CHEQUE = :R"),
                 {{QStringLiteral("R"), r.at(0, 0)}})
            .toInt(),
        3);
    // A filled write-off date is what marks the title as settled.
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
}

// The other side of the rule: several titles may share one cheque, but then no second cheque may
// be added. Otherwise it would be unclear which cheque paid which title.
TEST_F(RecebimentoCheque, TwoTitlesArePaidByOneChequeOnly)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 250.5);
    Baixa({1, 2}, [&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_EQ(j.lbTotalTitulos->Caption(), QStringLiteral("350,50"));
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 350.5);
            // No value is passed, so the cheque keeps the proposed 350.50, the sum of 100.00 and
            // 250.50.
            Digita(d, QStringLiteral("000201"), 15);
            // "Novo" saves this cheque; the second one it starts is taken back and the window closes.
            d.B_Novo->Click();
            EXPECT_EQ(d.ModalResult(), ui::mrCancel);
            EXPECT_NE(d.MainTable->State(), db::DataSetState::Insert);
        });
        EXPECT_FALSE(j.SpeedButton1->Enabled());
        // The detail closed with mrCancel, yet the cheque that "Novo" had saved is still there.
        // The cancel concerns the second one it had begun.
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 1);
        // Its short-cut works only while the button does.
        j.Adiciona2->Click();
        // The one showing counted is the detail opened earlier, so the menu item opened nothing.
        EXPECT_EQ(modal.Shown().count(QStringLiteral("TF_Recebimento_Titulo_Cheque_Detalhe")), 1);
        // A modified cheque may not start another either.
        modal.On<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_FALSE(d.B_Novo->Enabled());
            d.MainTable->FieldByName(QStringLiteral("PORTADOR"))->Value = QStringLiteral("Maria");
            d.B_Grava->Click();
        });
        j.SpeedButton2->Click();
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE WHERE PORTADOR = 'Maria' AND VALOR = 350.5"),
              1);
    // One receipt per title and one link per receipt, both links leading to the same cheque. The
    // join drops a link whose cheque does not exist, so it would show up as a lower count.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE L JOIN TARVO_FIN.CHEQUE_PRE C "
                    "ON C.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE"),
              2);
    EXPECT_FALSE(Coluna(2, "DATA_BAIXA").isNull());
}

// Rows taken out of either grid must leave the totals that OK compares, and must not be written
// off. Removing a title also changes which rule applies, as one remaining title may again take
// several cheques.
TEST_F(RecebimentoCheque, ATitleOrAChequeTakenOutLeavesTheSums)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 250);
    Baixa({1, 2}, [&](TF_Recebimento_Titulo_Cheque& j) {
        // The delete button acts on the current row, so the cursor is put on title 2 first. The
        // answer to the question is queued before the click because the question is asked during
        // it.
        ASSERT_TRUE(w().Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        j.b_exclui->Click();
        EXPECT_EQ(j.lbTotalTitulos->Caption(), QStringLiteral("100,00"));
        // One title left: it may take several cheques.
        for (const auto& [numero, valor] :
             {std::pair{"000701", 60}, std::pair{"000702", 40}, std::pair{"000703", 5}})
            Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
                Digita(d, QLatin1String(numero), 7, valor);
                d.B_Grava->Click();
            });
        // The sum is 60 + 40 + 5 = 105 against a title of 100. Deleting the cheque of 5 brings
        // both sides to 100, without which OK would refuse.
        EXPECT_EQ(j.lbTotalCheque->Caption(), QStringLiteral("105,00"));
        ASSERT_TRUE(w().Q_Cheque_Pre->Locate(QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000703")));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        j.SpeedButton3->Click();
        EXPECT_EQ(j.lbTotalCheque->Caption(), QStringLiteral("100,00"));
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE"), 2);
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE SEQUENCIAL_TITULO_RECEBER = 1"),
        1);
    // Two links for the two cheques left; the deleted one has none. Title 2 was taken out of this
    // write-off, so it stays open while title 1 is settled.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE"), 2);
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
    EXPECT_TRUE(Coluna(2, "DATA_BAIXA").isNull());
}

// OK compares the total of the cheques with the total of the titles. The first value is a whole
// cent short and is refused, the second is off by less than half a cent and passes.
TEST_F(RecebimentoCheque, ChequesAndTitlesMustAgreeToTheCent)
{
    TituloDoCliente(1, 150);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            Digita(d, QStringLiteral("000301"), 5, 149.99);
            d.B_Grava->Click();
        });
        // The refusal is an Abort after the message, and the modal result stays mrNone. The window
        // therefore remains open with its cheque, which is corrected below and accepted by the
        // next OK.
        EXPECT_THROW(j.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem "
                                 "ser diferentes !\nProcessamento Cancelado."));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtWarning);
        EXPECT_EQ(j.ModalResult(), ui::mrNone);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
        // What differs beyond the cent does not count.
        modal.On<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            // 149.996 is 0.004 away from 150 and is the same amount to the cent, while 149.99
            // above was 0.01 away.
            d.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 149.996;
            d.B_Grava->Click();
        });
        j.SpeedButton2->Click();
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 1);
}

// Zero and negative amounts are refused on leaving the value field. The refused text stays in the
// control for correction, while the record keeps its last good value and stays in insert.
TEST_F(RecebimentoCheque, AChequeOfNothingOrLessIsRefusedAsItsValueIsLeft)
{
    TituloDoCliente(1, 80);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            // Without a value the cheque keeps the proposed 80, which is the amount the field must
            // still hold after both refusals.
            Digita(d, QStringLiteral("000201"), 20);
            db::Query& c = *d.MainTable;
            for (const QString& valor : {QStringLiteral("0"), QStringLiteral("-80,00")}) {
                SCOPED_TRACE(valor.toStdString());
                EXPECT_EQ(RecusaDoDigitado(d.DBEdit8, valor), QStringLiteral("O Valor do cheque deve ser maior que zero!"));
                EXPECT_EQ(d.DBEdit8->text(), valor);
                EXPECT_DOUBLE_EQ(c.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 80);
                EXPECT_EQ(c.State(), db::DataSetState::Insert);
            }
            // An empty text from RecusaDoDigitado means that the value was taken, so the same
            // control accepts a good amount straight after the refusals.
            EXPECT_EQ(RecusaDoDigitado(d.DBEdit8, QStringLiteral("80,00")), QString());
            d.B_Grava->Click();
        });
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE WHERE VALOR = 80"), 1);
}

// Uses a reader that works like a keyboard, type "L", so the bar code arrives as typed text in the
// edit control. This reaches the checks on leaving a field and on saving without a serial port.
TEST_F(RecebimentoCheque, TheDetailRefusesAPastDueDateAndALineOfOtherThan30Characters)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET UTILIZA_LEITOR_CHEQUE = 1"));
    // The workstation is known by this environment variable, which must match ESTACAO in the row
    // below and be set before the detail opens. It holds for the whole process, so the test
    // removes it at the end.
    qputenv("ClientName", "CAIXA-TESTE");
    // A reader that types the line into the bar-code field.
    Insere(QStringLiteral("TARVO_PCP.PARAMETRO_BALANCA"),
           {{QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("ESTACAO"), QStringLiteral("CAIXA-TESTE")},
            {QStringLiteral("TIPO_LEITOR"), QStringLiteral("L")}});
    TituloDoCliente(1, 80);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            // With this reader the roles are reversed: the bar code is open and has the focus,
            // while the bank fields are locked and filled from the line. The button that opens the
            // bar code is off because the field is open already.
            EXPECT_EQ(d.Tipo_Leitor, QStringLiteral("L"));
            EXPECT_FALSE(d.DBEdit7->ReadOnly());
            EXPECT_FALSE(d.B_CodigoBarra->Enabled());
            EXPECT_TRUE(d.DBEdit1->ReadOnly());
            EXPECT_FALSE(d.b_banco->Enabled());
            EXPECT_TRUE(d.DBEdit7->Focused());
            db::Query& c = *d.MainTable;
            // Yesterday is refused in both dates; the original date gives the current one.
            const QDate hoje = QDate::currentDate();
            // In the first round the date goes into the original due date and is expected in
            // VENCIMENTO, which shows the copy. The second round enters it in the current due date
            // itself.
            for (ui::DBDateEdit* campo : {d.DBDateEdit1, d.DBDateEdit2}) {
                campo->SetFocus();
                DigitaData(campo, hoje.addDays(-1));
                // DoExit is called directly so that the Abort comes back to this line. The next
                // date is typed into the same control, which shows that the refusal does not block
                // a correction.
                EXPECT_THROW(campo->DoExit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(),
                          QStringLiteral("Data de vencimento não pode ser menor que a data atual!"));
                DigitaData(campo, hoje.addDays(20));
                campo->DoExit();
                EXPECT_EQ(c.FieldByName(QStringLiteral("VENCIMENTO"))->AsDateTime().date(), hoje.addDays(20));
            }
            // The typed line keeps its separators until it is left, then fills the cheque.
            d.DBEdit7->SetFocus();
            d.DBEdit7->selectAll();
            // One digit is missing after the agency, so 7 + 10 + 12 digits make 29. The separators
            // are removed and the rest stored before the length is checked, which is why the field
            // holds 29 characters after the refusal.
            QTest::keyClicks(d.DBEdit7, QStringLiteral("2370456<0180004525>800001234569"));
            EXPECT_THROW(d.DBEdit7->DoExit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Quantidade de caracteres inválida para o código de barras !"));
            EXPECT_EQ(c.FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString().size(), 29);
            // Saving checks the line too.
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(c.State(), db::DataSetState::Insert);
            d.DBEdit7->selectAll();
            QTest::keyClicks(d.DBEdit7, QStringLiteral("<23704567<0180004525>800001234569:"));
            d.DBEdit7->DoExit();
            EXPECT_EQ(c.FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString(), QLatin1String(kLinha));
            EXPECT_EQ(c.FieldByName(QStringLiteral("NUMERO_CHEQUE"))->AsString(), QStringLiteral("000452"));
            EXPECT_EQ(c.FieldByName(QStringLiteral("BANCO"))->AsString(), QStringLiteral("Banco Bradesco"));
            d.B_Grava->Click();
        });
        j.B_OK->Click();
    });
    // Bank, agency, account and number were not typed in this test, so the stored row shows that
    // they were cut from the line. In SQL a null part would make the whole joined text null and
    // fail the comparison.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || NUMERO_CONTA || '/' "
                                "|| NUMERO_CHEQUE || '/' || CODIGO_BARRA FROM TARVO_FIN.CHEQUE_PRE"))
            .toString(),
        QStringLiteral("237/0456/123456/000452/") + QLatin1String(kLinha));
    qunsetenv("ClientName");
}

// Cancel has to undo work that the user had already saved in two inner windows: three cheques and
// a note on the staged title. It also shows that closing the window in other ways does not get
// past OK and Cancel.
TEST_F(RecebimentoCheque, CancelTakesBackTheSavedChequesAndTheChangedTitles)
{
    TituloDoCliente(1, 300);
    TituloDoCliente(2, 200);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        for (int i = 0; i < 3; ++i)
            Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
                Digita(d, QStringLiteral("00040%1").arg(i), 10, 100);
                d.B_Grava->Click();
            });
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 3);
        // The staged title's line changed through the receipt-line window.
        modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
            l.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("três cheques");
            l.B_Grava->Click();
        });
        j.b_modifica->Click();
        // Another workstation sees none of it.
        EXPECT_EQ(VistoDeFora(*db.session().OpenSibling()), QStringLiteral("0 0 0"));
        // Only OK and Cancel end the window: its close and F4 do not.
        j.Close();
        // Closing sets the modal result to mrCancel, but the loop step then returns false and the
        // window goes on. The result alone does not tell that the window has ended.
        EXPECT_EQ(j.ModalResult(), ui::mrCancel);
        EXPECT_FALSE(j.ModalLoopStep());
        // FormKeyDown takes the key by reference and sets it to 0 to swallow it, so a variable is
        // needed and its value is checked afterwards.
        int f4 = Qt::Key_F4;
        j.FormKeyDown(f4, Qt::AltModifier);
        EXPECT_EQ(f4, 0);
        j.B_Cancela->Click();
    });
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE"), 0);
    // The title is still staged after Cancel, but its note is empty again, shown as "-". The
    // change made in the receipt-line window went back with the cheques.
    EXPECT_EQ(Trabalho("SEQUENCIAL_TITULO_RECEBER, OBSERVACAO"), QStringLiteral("1 -"));
    EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
}

// OK writes a receipt and then a link for each cheque. A failure in the middle must take back what
// OK itself wrote and keep the cheques saved before it, so that the user can press OK again.
TEST_F(RecebimentoCheque, AFailureAtTheSecondLinkLeavesNothingAndTheWindowWithItsCheques)
{
    TituloDoCliente(1, 500);
    // The trigger lets the first link in and fails the next one. The quotes are needed because the
    // dot is part of the table's name in SQLite. RAISE(ABORT) undoes only the failing statement
    // and leaves the transaction open, so the receipt and the first link have to be taken back by
    // the program.
    ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                           "CREATE TRIGGER falha BEFORE INSERT ON \"TARVO_FIN.LINK_RECEBIMENTO_CHEQUE\" "
                           "WHEN (SELECT COUNT(*) FROM \"TARVO_FIN.LINK_RECEBIMENTO_CHEQUE\") >= 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Opened before the window starts its transaction and kept to the end, so the same outside
    // session sees nothing during the failure and everything after the second OK.
    auto outra = db.session().OpenSibling();
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        for (int i = 0; i < 2; ++i)
            Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
                Digita(d, QStringLiteral("00050%1").arg(i), 10, 250);
                d.B_Grava->Click();
            });
        // The database error reaches the caller, but the window keeps the result mrNone and its
        // transaction is still open. Ending the transaction here would lose the two cheques with
        // it.
        EXPECT_THROW(j.B_OK->Click(), platform::DatabaseError);
        EXPECT_EQ(j.ModalResult(), ui::mrNone);
        EXPECT_TRUE(db.database().InTransaction());
        EXPECT_EQ(VistoDeFora(*outra), QStringLiteral("0 0 0"));
        // The receipt and the first link went back; the cheques stay, for another try.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE"), 2);
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 2);
        // Removes the obstacle over the same connection, after which a second OK with the same two
        // cheques of 250 goes through.
        ASSERT_EQ(
            sqlite3_exec(db.session().engine()->handle(), "DROP TRIGGER falha", nullptr, nullptr, nullptr),
            SQLITE_OK);
        j.B_OK->Click();
    });
    // Two cheques, one receipt and two links. The failed attempt has left no double rows behind.
    EXPECT_EQ(VistoDeFora(*outra), QStringLiteral("2 1 2"));
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
}

// Two titles paid by one cheque: OK failed at each of its statements in turn, from the same start.
TEST_F(RecebimentoCheque, AWriteOffFailedAtAnyStatementOfOkLeavesEveryTableAsItWas)
{
    TituloDoCliente(1, 300);
    TituloDoCliente(2, 200);
    FalhaEmCadaComando falha(db, dialogs);
    // The body is one complete attempt and runs again for each failing statement. It has to build
    // its own window and cheque, as nothing may carry over from one round to the next.
    falha.Executa([&] {
        NovaJanela();
        // Tells the checks after the window whether this round reached Cancel. A round whose OK
        // succeeded leaves a cheque and a settled title, to which those checks do not apply.
        bool desfeita = false;
        Baixa({1, 2}, [&](TF_Recebimento_Titulo_Cheque& j) {
            Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
                Digita(d, QStringLiteral("000801"), 10, 500);
                d.B_Grava->Click();
            });
            // Leaves the handler when the round needs no further look or the window ended with
            // mrOk. What follows is for a round in which OK was turned back and the window is
            // still open.
            if (falha.Clica([&] { j.B_OK->Click(); }) || j.ModalResult() == ui::mrOk)
                return;
            // Taken back to before OK: the window with its titles and cheques, for another try.
            EXPECT_EQ(j.ModalResult(), ui::mrNone);
            EXPECT_TRUE(db.database().InTransaction());
            EXPECT_EQ(j.DBGrid1->DataSet()->RecordCount(), 2);
            EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 1);
            EXPECT_EQ(j.lbTotalCheque->Caption(), QStringLiteral("500,00"));
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
            j.B_Cancela->Click();
            desfeita = true;
        });
        // Looked at after Baixa has returned, when Cancel has ended the window and taken back the
        // cheque as well.
        if (desfeita) {
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.CHEQUE_PRE"), 0);
            EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
        }
    });
}

// The window checks the account on opening and again on leaving the field. A missing account on
// opening brings no message, while a wrong one typed by the user brings a message and an Abort.
TEST_F(RecebimentoCheque, TheAccountOfTheTypeIsCheckedSilentlyAndATypedOneLoudly)
{
    TituloDoCliente(1, 50);
    // A type whose account cannot be changed locks the field.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.TIPO_BAIXA SET PERMITE_ALTERAR_CONTA = 0 WHERE CODIGO_TIPO_BAIXA = 2"));
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_TRUE(j.Edit3->ReadOnly());
        EXPECT_FALSE(j.b_conta->Enabled());
        j.B_Cancela->Click();
    });
    // A type without an account opens empty, editable and without a message.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = NULL, "
                           "PERMITE_ALTERAR_CONTA = 0 WHERE CODIGO_TIPO_BAIXA = 2"));
    // Empties the record of messages so that the count of 0 below speaks for this opening alone.
    dialogs.Clear();
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_TRUE(j.Edit3->Text().isEmpty());
        // The type forbids changing the account, but it has none to protect. The field stays open,
        // since otherwise no account could be entered.
        EXPECT_FALSE(j.Edit3->ReadOnly());
        // An unknown account is refused, and with accounts limited to the local company, one of
        // a company that is not its head office; the cheque takes the account typed.
        j.Edit3->SetText(QStringLiteral("99999"));
        // SetText does not leave the field, so the exit check is called by hand. A refusal also
        // clears the name beside the field, so no name stands next to a wrong number.
        EXPECT_THROW(j.Edit3Exit(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Número de Conta Corrente Inválido !"));
        EXPECT_TRUE(j.Label12->Caption().isEmpty());
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET UTILIZA_EMPRESA_LOCAL = 1"));
        j.Edit3->SetText(QStringLiteral("77777"));
        EXPECT_THROW(j.Edit3Exit(), platform::Abort);
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIN.CONTA_CORRENTE SET CODIGO_EMPRESA = 2 WHERE NUMERO_CONTA = '77777'"));
        // The field still holds 77777. The same text is accepted now that the account belongs to
        // company 2, so the check reads the account again each time it runs here.
        j.Edit3Exit();
        EXPECT_EQ(j.Label12->Caption(), QStringLiteral("Conta 77777"));
        j.Edit3->SetText(QStringLiteral("45871"));
        j.Edit3Exit();
        EXPECT_EQ(j.Label12->Caption(), QStringLiteral("Conta 45871"));
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            Digita(d, QStringLiteral("000601"), 1);
            d.B_Grava->Click();
        });
        j.B_OK->Click();
    });
    // Key 5 is account 45871, the last one typed. Account 77777, accepted a moment earlier, would
    // have given key 6.
    EXPECT_EQ(Conta("SELECT SEQUENCIAL_CONTA_CORRENTE FROM TARVO_FIN.CHEQUE_PRE"), 5);
}

// Follows a packet from the serial line to the stored cheque: bytes sent to the terminal are
// framed into a packet, cut by position and written to the record, provided the detail is the
// active window and the record is in edit.
TEST_F(RecebimentoCheque, TheSerialReaderFillsTheChequeOnlyWhileItsWindowIsInFront)
{
    PseudoTerminal leitor;
    ASSERT_FALSE(leitor.slave().isEmpty());
    db.exec(QStringLiteral(
        "UPDATE TARVO.CONFIG_TARVO SET UTILIZA_LEITOR_CHEQUE = 1, PLANO_CONTAS_UNIFICADO = 1"));
    qputenv("ClientName", "CAIXA-TESTE");
    // A pseudo-terminal takes neither 7 data bits nor a parity: the reader is set to 8, none.
    Insere(QStringLiteral("TARVO_PCP.PARAMETRO_BALANCA"),
           {{QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("ESTACAO"), QStringLiteral("CAIXA-TESTE")},
            {QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")},
            {QStringLiteral("PORTA_LEITOR"), leitor.slave()},
            {QStringLiteral("BITS_SEGUNDOS_LEITOR"), 9600},
            {QStringLiteral("BITS_DADOS_LEITOR"), 8},
            {QStringLiteral("BITS_PARADA_LEITOR"), 1},
            {QStringLiteral("PARIDADE_LEITOR"), QStringLiteral("Nenhum")},
            {QStringLiteral("CONTROLE_FLUXO_LEITOR"), QStringLiteral("Nenhum")}});
    // The single cheque keeps the proposed 700, as no value is entered later on.
    TituloDoCliente(1, 700);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            // The label depends on the unified chart of accounts, which this test switched on. In
            // the first test, with it off, the same label reads "Empenho".
            EXPECT_EQ(d.Label_Empenho->Caption(), QStringLiteral("Conta Contábil"));
            EXPECT_TRUE(d.ComPort1->isOpen());
            EXPECT_EQ(d.ComLed1->Hint(), QStringLiteral("Leitor Ativado"));
            EXPECT_EQ(d.ComPort1->settings().baudRate, 9600);
            EXPECT_TRUE(d.DBEdit1->ReadOnly());
            EXPECT_TRUE(d.DBEdit7->ReadOnly());
            EXPECT_TRUE(d.B_CodigoBarra->Enabled());
            db::Query& c = *d.MainTable;
            const auto campo = [&c](const char* nome) {
                return c.FieldByName(QLatin1String(nome))->AsString();
            };
            // Packets are dropped unless this window is active, so it has to be brought to the
            // front before the first bytes are sent.
            ASSERT_TRUE(AtivaJanela(d));
            // The bytes before the start mark \x02 are noise on the line and must not end up in
            // the cheque.
            leitor.send(QByteArray("ruído") + kPacote);
            // The bytes arrive through the event loop, so the test waits until the field fills,
            // for three seconds at most.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !campo("CODIGO_BARRA").isEmpty(); }, 3000));
            EXPECT_EQ(campo("CODIGO_BANCO"), QStringLiteral("237"));
            EXPECT_EQ(campo("CODIGO_AGENCIA"), QStringLiteral("0456"));
            EXPECT_EQ(campo("NUMERO_CHEQUE"), QStringLiteral("000452"));
            EXPECT_EQ(campo("NUMERO_CONTA"), QStringLiteral("123456"));
            EXPECT_EQ(campo("CODIGO_BARRA"), QLatin1String(kLinha));
            EXPECT_EQ(campo("BANCO"), QStringLiteral("Banco Bradesco"));
            // The focus moves to the due date, which the magnetic line does not contain and the
            // user has to enter.
            EXPECT_TRUE(d.DBDateEdit1->Focused());

            // A packet while another window is in front is dropped.
            ui::Form outra;
            outra.Show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isActiveWindow(); }, 3000));
            // A complete line of 30 digits for bank 341. Nothing but the other window in front
            // keeps it out, and if it were taken the bank would change from 237.
            leitor.send("\x02<34100001<0000009999>700009999990:\x03");
            // There is no change to wait for here, so the test gives the packet a fixed time to
            // arrive and be dropped.
            QTest::qWait(300);
            EXPECT_EQ(campo("CODIGO_BANCO"), QStringLiteral("237"));
            outra.Hide();
            ASSERT_TRUE(AtivaJanela(d));

            // The port's own set-up: a new speed, the port opened again.
            modal.On<TF_ConfiguraPortaLeitor>([](TF_ConfiguraPortaLeitor& p) {
                EXPECT_EQ(p.ComboVelocidade->Text(), QStringLiteral("9600"));
                p.ComboVelocidade->SetText(QStringLiteral("19200"));
                p.B_OK->Click();
            });
            d.B_PortaClick();
            EXPECT_EQ(d.ComPort1->settings().baudRate, 19200);
            EXPECT_TRUE(d.ComPort1->isOpen());

            // A shorter line fills what it has and may not be saved.
            ASSERT_TRUE(AtivaJanela(d));
            // Seven digits, 3410917, reach as far as the agency. The cheque number is emptied
            // rather than left at 000452 from the earlier packet, so the fields do not mix two
            // cheques.
            leitor.send("\x02<3410917:\x03");
            // Waits for the new bank and not for a filled bar code, because the bar code still
            // holds the first line and that condition would be true at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return campo("CODIGO_BANCO") == QLatin1String("341"); }, 3000));
            EXPECT_EQ(campo("CODIGO_AGENCIA"), QStringLiteral("0917"));
            EXPECT_EQ(campo("NUMERO_CHEQUE"), QString());
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Quantidade de caracteres inválida para o código de barras !"));
            leitor.send(kPacote);
            ASSERT_TRUE(QTest::qWaitFor([&] { return campo("CODIGO_BANCO") == QLatin1String("237"); }, 3000));
            // Bank, agency, account and number are written with the values just read, so in effect
            // this adds the two due dates.
            Digita(d, campo("NUMERO_CHEQUE"), 30);
            // A packet for a cheque no longer in edit cannot be stored.
            c.Post();
            // Hands the cleaned line straight to the packet handler after the record was posted.
            // The failure ends in a message and does not leave the handler as an exception. The
            // record is then put back in edit so that the detail can save it.
            d.ComDataPacket1Packet(QString::fromLatin1(kLinha));
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Erro na leitura do cheque!"));
            c.Edit();
            d.B_Grava->Click();
        });
        j.B_OK->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_BARRA FROM TARVO_FIN.CHEQUE_PRE")).toString(),
              QLatin1String(kLinha));
    qunsetenv("ClientName");
}

// A reader that cannot be opened must not stop the write-off. The detail opens with a message, and
// a button lets the user type the line that the reader would have sent.
TEST_F(RecebimentoCheque, ADeadReaderIsReportedAndTheLineCanStillBeTyped)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET UTILIZA_LEITOR_CHEQUE = 1"));
    qputenv("ClientName", "CAIXA-TESTE");
    // The port does not exist, so opening it fails while the detail is being shown. The message is
    // already there when the handler starts.
    Insere(QStringLiteral("TARVO_PCP.PARAMETRO_BALANCA"),
           {{QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("ESTACAO"), QStringLiteral("CAIXA-TESTE")},
            {QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")},
            {QStringLiteral("PORTA_LEITOR"), QStringLiteral("/dev/ttyNaoExiste99")}});
    TituloDoCliente(1, 60);
    Baixa({1}, [&](TF_Recebimento_Titulo_Cheque& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_EQ(
                dialogs.LastText(),
                QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\nVerifique as suas "
                               "configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"));
            EXPECT_FALSE(d.ComPort1->isOpen());
            EXPECT_EQ(d.ComLed1->Hint(), QStringLiteral("Leitor Desativado"));
            // "Código Barra" opens the field to the typist.
            EXPECT_TRUE(d.DBEdit7->ReadOnly());
            // The button unlocks the bar code for one entry. Leaving the field cuts the line into
            // the cheque's fields and locks it again.
            d.B_CodigoBarra->Click();
            EXPECT_FALSE(d.DBEdit7->ReadOnly());
            d.DBEdit7->selectAll();
            QTest::keyClicks(d.DBEdit7, QLatin1String(kLinha));
            d.DBEdit7->DoExit();
            EXPECT_TRUE(d.DBEdit7->ReadOnly());
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString(),
                      QStringLiteral("123456"));
            // The number is the one already cut from the line, so what this adds is the due dates.
            // The value stays at the proposed 60, which lets OK pass.
            Digita(d, QStringLiteral("000452"), 3);
            d.B_Grava->Click();
        });
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"), 1);
    qunsetenv("ClientName");
}
