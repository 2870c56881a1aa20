// The shipping lists of sent notes handed to trip monitoring and traceability: which lists go,
// under which number, to which service, in which order, and what the log says; the trip
// cancellation and the "Monitoramento" button. The services are doubles of the senders.
#include "DuplosMonitoramento.h"
#include "FakeHttpServer.h"
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "freight/MonitoramentoViagem.h"
#include "freight/TF_IntegracaoMonitoramentoViagens.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>

#include <optional>

namespace {

// Builds a 44-digit key: 26 fixed digits, n on 8 digits, a 1, and n again on 9. For 101 the tail
// is 00000101, 1, 000000101. The last digit is simply that of n, not a computed check digit, and
// an n of more than 8 digits would make the key too long.
QString chaveDe(int n)
{
    return QStringLiteral("50240312345678000195550010") +
           QString::number(n).rightJustified(8, QLatin1Char('0')) + QLatin1Char('1') +
           QString::number(n).rightJustified(9, QLatin1Char('0'));
}

// The log as "text|colour" lines: p black, v green, r red.
QStringList linhasDoLog(const QTextEdit& log)
{
    QStringList linhas;
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
        // The colour is that of the block's own format, so a line has a single letter even if its
        // text mixed colours. A block with no colour set reads as black.
        const QColor cor = b.charFormat().foreground().color();
        const char* nome = cor == QColor(Qt::black)       ? "p"
                           : cor == QColor(Qt::darkGreen) ? "v"
                           : cor == QColor(Qt::red)       ? "r"
                                                          : "?";
        linhas << b.text() + QLatin1Char('|') + QLatin1String(nome);
    }
    // A log holding just one blank black line also counts as empty; the separator lines made of
    // one space do not, because their text is not empty.
    if (linhas == QStringList{QStringLiteral("|p")})
        linhas.clear(); // the empty document's own block
    return linhas;
}

// Each test inserts lists and notes, calls abre to select them, runs one step of the window and
// then compares the doubles' record and the coloured log. The two companies differ in layout,
// which decides the service their trips go to.
class MonitoramentoEDoc : public ::testing::Test
{
protected:
    MonitoramentoEDoc()
    {
        // The window member is already built when this runs, so the doubles are installed after it
        // and before any test body.
        envios.emplace();
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
            "SELECT 1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande' FROM DUAL UNION ALL "
            "SELECT 2, 'Filial', '12.345.678/0002-76', 'MS', 'Dourados' FROM DUAL"));
        // Company 1 gets layout R, whose trips reach the soap double, and company 2 gets layout T,
        // whose trips reach the rest double. Traceability is on for both.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, "
            "LAYOUT_INTEGRACAO, "
            "WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO, "
            "INTEGRA_SAFE_TRACE, "
            "URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE, DESTINATARIO_SAFE_TRACE) "
            "SELECT E.K, 1, E.L, 'https://frota.test/ws', 'frigo', 'Senha-Frota-1', '904', 1, "
            "'https://rastreio.test', "
            "'frigo', 'Senha-Rastreio-2', 'ti@frigorifico.test' FROM (SELECT 1 K, 'R' L FROM DUAL "
            "UNION ALL SELECT 2, 'T' FROM DUAL) E"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                           "UTILIZA_SISTEMA_MONITORAMENTO) SELECT 1, 'Monitorada', 1 FROM DUAL UNION ALL "
                           "SELECT 2, 'Sem monitoramento', 0 FROM DUAL"));
        // Customer 5 takes part in traceability and customer 6 does not, so a note's customer
        // decides whether its order is sent there.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ATIVO_SAFE_TRACE) "
                               "SELECT 5, 'Rastreado', 1 FROM DUAL UNION ALL SELECT 6, 'Fora', 0 FROM DUAL"));
    }

    // A shipping list of the company with its carrier, status and trip protocol; transshipped
    // under a master when one is given.
    void romaneio(int seq, int empresa = 1, int transportadora = 1, const char* status = nullptr,
                  const char* protocolo = nullptr, int mestre = 0)
    {
        // A null status or protocol is bound as a database NULL, the state of a list not sent yet.
        // A master of 0 means no transshipment: the flag becomes 0 and the master column NULL.
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                "SEQUENCIAL_TRANSPORTADORA, "
                "STATUS_MONITORAMENTO, PROTOCOLO_ENVIO_MONI, TRANSBORDO_CARGA, SEQUENCIAL_ROMANEIO_MESTRE) "
                "VALUES (:S, :E, :T, :ST, :P, :TB, :M)"),
            {{QStringLiteral("S"), seq},
             {QStringLiteral("E"), empresa},
             {QStringLiteral("T"), transportadora},
             {QStringLiteral("ST"), status ? QVariant(QString::fromLatin1(status)) : QVariant()},
             {QStringLiteral("P"), protocolo ? QVariant(QString::fromLatin1(protocolo)) : QVariant()},
             {QStringLiteral("TB"), mestre ? 1 : 0},
             {QStringLiteral("M"), mestre ? QVariant(mestre) : QVariant()}});
    }

    // Note `id` of the list: its invoice in that NF-e situation, its outgoing note in `situacao`
    // ('I' approved, 'G' pending, 'C' cancelled), its order for that customer.
    void nota(int id, int romaneio, const char* situacao = "I", int cliente = 5, const char* nfe = "A",
              int empresa = 1)
    {
        // The same id serves as note, document number, outgoing note and order. That is why a
        // traceability call for note 101 of list 10 reads "safetrace 10 101".
        const QVariantMap v{{QStringLiteral("N"), id},
                            {QStringLiteral("R"), romaneio},
                            {QStringLiteral("S"), QString::fromLatin1(situacao)},
                            {QStringLiteral("C"), cliente},
                            {QStringLiteral("F"), QString::fromLatin1(nfe)},
                            {QStringLiteral("E"), empresa},
                            {QStringLiteral("K"), chaveDe(id)}};
        db.exec(
            QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                           "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                           "TIPO_DOCUMENTO) VALUES (:N, :K, :F, 1, :E, :N, '1', 'NFE', SYSDATE, 1)"),
            v);
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                    "ESPECIE, SERIE, CODIGO_CLIENTE, SITUACAO, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, "
                    "SEQUENCIAL_ROMANEIO) VALUES (:N, :E, :N, 'NFe', '1', :C, :S, :N, :N, :R)"),
                v);
        db.exec(
            QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                           "SEQUENCIAL_ROMANEIO) VALUES (:N, :E, :C, :R)"),
            v);
    }

    // The notes checked in the window (key 1) and the lists it was opened with (key 14), whose
    // page gives the company.
    void abre(std::initializer_list<int> notas, std::initializer_list<int> romaneios)
    {
        // Both keys are emptied first, or ids from an earlier abre in the same test would stay
        // selected.
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        LimpaClausulaIn(14);
        for (int r : romaneios)
            InsereClausulaIn(14, r);
        // The query has to be reopened to see the new key 14, so rows must be inserted before abre
        // is called.
        janela.Q_Romaneio->Close();
        janela.Q_Romaneio->Open();
    }

    // Reads through the optional, so it must not be called once a test has reset envios.
    QStringList chamadas() const { return *envios->registro; }
    QStringList log() const { return linhasDoLog(*janela.RichProgresso); }

    // Every note's situations, and every list's monitoring state.
    QString estado() const
    {
        // One string to compare before and after a step. Note 101 authorised and approved, on list
        // 10 that was never sent, gives "101AI 10--".
        QStringList s;
        // The inner join leaves out an invoice without an outgoing note; nota inserts both. The
        // ordering keeps the two snapshots comparable.
        const db::Result notas = db.exec(QStringLiteral(
            "SELECT NF.ID_NOTA_FISCAL, NF.SITUACAO, NS.SITUACAO FROM TARVO_NFE.NOTA_FISCAL NF "
            "JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL ORDER BY 1"));
        for (int i = 0; i < notas.rowCount(); ++i)
            s << notas.at(i, 0).toString() + notas.at(i, 1).toString() + notas.at(i, 2).toString();
        // NULL becomes a dash, so a status or protocol that gets filled in changes the string.
        const db::Result listas = db.exec(QStringLiteral(
            "SELECT SEQUENCIAL_ROMANEIO, NVL(STATUS_MONITORAMENTO, '-'), NVL(PROTOCOLO_ENVIO_MONI, '-') "
            "FROM TARVO_VEN.ROMANEIO ORDER BY 1"));
        for (int i = 0; i < listas.rowCount(); ++i)
            s << listas.at(i, 0).toString() + listas.at(i, 1).toString() + listas.at(i, 2).toString();
        return s.join(QLatin1Char(' '));
    }

    // Declaration order is lifetime order: the database is built first and destroyed last, and the
    // doubles outlive the window that calls them.
    TestDb db;
    ScriptedDialogs dialogs;
    // Optional so that a test can reset it and run with the program's own senders.
    std::optional<duplos::Instalados> envios;
    TF_eDoc janela;
};

TEST_F(MonitoramentoEDoc, OnlyListsWithEveryNoteApprovedGoToFleetMonitoringUnderTheirMaster)
{
    romaneio(10);
    nota(101, 10);
    nota(102, 10);
    romaneio(20); // one note still pending
    nota(201, 20);
    nota(202, 20, "G");
    romaneio(31, 1, 1);
    romaneio(30, 1, 1, nullptr, nullptr, 31); // transshipped: its trip is the master's
    nota(301, 30);
    romaneio(40, 1, 2); // its carrier is not monitored
    nota(401, 40);
    romaneio(50, 1, 1, "A", "77"); // sent before
    nota(501, 50);
    // Key 14 names just list 10, yet list 31 is sent as well: for this step the lists come from
    // the checked notes.
    abre({101, 102, 201, 202, 301, 401, 501}, {10});
    // A positive number is a trip accepted and 0 a refusal, so list 10 succeeds and any other list
    // fails with a reason.
    envios->soap->resposta = [](const QString&, const QString& romaneio) {
        return romaneio == QLatin1String("10")
                   ? freight::RespostaViagem{5, QStringLiteral("Viagem importada"), {}, {}}
                   : freight::RespostaViagem{0, QStringLiteral("Motorista sem cadastro"), {}, {}};
    };

    janela.enviarXMLMonitoramento();

    // List 31 appears in place of 30, whose note it carries. Lists 20, 40 and 50 leave no call
    // and, below, no log line either.
    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("soap ImportarViagem 10"),
                                       QStringLiteral("soap ImportarViagem 31")}));
    // Each attempt opens with a line of one space and its heading. Success adds two green lines,
    // the second joining number and message; a refusal adds a single red one, and the loop had
    // already gone on from list 10 to 31.
    EXPECT_EQ(log(), (QStringList{QStringLiteral(" |p"),
                                  QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 10|p"),
                                  QStringLiteral("Envio do XML Concluído!|v"),
                                  QStringLiteral("5 - Viagem importada|v"), QStringLiteral(" |p"),
                                  QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 31|p"),
                                  QStringLiteral("Erro: 0 - Motorista sem cadastro|r")}));
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT STATUS_MONITORAMENTO FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10"))
            .toString(),
        QStringLiteral("A"));

    // Settings missing: the routine's message, in red.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET WEB_SERVICE_URL = NULL"));
    // Cleared so that the last line read below can come only from the second run.
    LimpaLog(janela.RichProgresso);
    janela.enviarXMLMonitoramento();
    EXPECT_EQ(log().last(), QStringLiteral("Erro: URL do webservice não está parametrizado!|r"));
}

TEST_F(MonitoramentoEDoc, CancellationSkipsAListWithAnApprovedNoteAndSendsTheTripProtocol)
{
    romaneio(10, 1, 1, "A", "900");
    nota(101, 10, "C");
    romaneio(20, 1, 1, "M", "901"); // still has an approved note
    nota(201, 20, "C");
    nota(202, 20, "I");
    // This list differs from list 10 in two ways, status P and no protocol; the test shows that it
    // is passed over, not which of the two decides.
    romaneio(30, 1, 1, "P");
    nota(301, 30, "C");
    romaneio(40, 1, 1, "M", "903");
    nota(401, 40, "C");
    abre({101, 201, 301, 401}, {10});
    // The sign tells the outcome: 1 cancels the trip of list 10, while -2 is an error for list 40.
    envios->soap->resposta = [](const QString&, const QString& romaneio) {
        return romaneio == QLatin1String("10")
                   ? freight::RespostaViagem{1, QStringLiteral("Cancelada"), {}, {}}
                   : freight::RespostaViagem{-2, QStringLiteral("Viagem já encerrada"), {}, {}};
    };

    janela.cancelarXMLMonitoramento(*janela.Q_Romaneio);

    // The protocol comes before the list number, so 900 belongs to list 10 and 903 to list 40.
    // List 20 is held back by note 202, although that note was not among the checked ones.
    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("soap CancelarViagem 900 10"),
                                       QStringLiteral("soap CancelarViagem 903 40")}));
    // No CNPJ reaches the service in a cancellation.
    EXPECT_TRUE(envios->soap->ultimoCnpj.isEmpty());
    // A success says the answer twice, inside the "Cancelada!" line and then alone. The separators
    // here are empty lines, not the single space used when sending.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("|p"),
                                  QStringLiteral("Iniciando o cancelamento da Integração da Viagem...|p"),
                                  QStringLiteral("Integração Viagem Cancelada! 1 - Cancelada|v"),
                                  QStringLiteral("1 - Cancelada|v"), QStringLiteral("|p"),
                                  QStringLiteral("Iniciando o cancelamento da Integração da Viagem...|p"),
                                  QStringLiteral("Erro: -2 - Viagem já encerrada|r")}));
}

TEST_F(MonitoramentoEDoc, WithBothSwitchesOffOnlyTheRestStepRunsAndSaysNothingWithoutLists)
{
    romaneio(10);
    nota(101, 10);
    abre({101}, {10});
    // These two flags gate the trip and traceability steps of monitoramentoAposEnvio; the REST
    // step is reached without them.
    janela.utilizaSistemaMonitoramento = false;
    janela.utilizaIntegracaoSafeTrace = false;
    janela.monitoramentoAposEnvio();
    // List 10 belongs to the layout R company, so the REST step finds nothing to send and does not
    // even write its heading.
    EXPECT_TRUE(chamadas().isEmpty()) << chamadas().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(log().isEmpty()) << log().join(QLatin1Char('\n')).toStdString();

    // A list of the company that monitors trips with the REST service goes, and only there.
    romaneio(60, 2);
    nota(601, 60, "I", 5, "A", 2);
    // Reopening with list 60 moves the window to company 2, whose layout T the REST step looks
    // for.
    abre({601}, {60});
    janela.monitoramentoAposEnvio();
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("rest T 2 60")});
    // The heading is written once there is a list to send. No answer was set, so the last line is
    // the double's default text.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("Iniciando Integração Trafegus|p"), QStringLiteral(" |p"),
                                  QStringLiteral("Envio da Integração da Viagem Concluída!|v"),
                                  QStringLiteral("Viagem 60 integrada|v")}));
}

TEST_F(MonitoramentoEDoc, EachRestListIsTriedAndAStatusThatIsNoStatusIsSaidAndPassedOver)
{
    // The five lists cover the status cases: NULL and "0" may go, "2" is passed over in silence
    // and "X" is not a number. List 40 has a sendable status but gets a pending note below.
    for (const auto& [seq, status] : std::initializer_list<std::pair<int, const char*>>{
             {10, nullptr}, {20, "X"}, {30, "2"}, {40, nullptr}, {50, "0"}}) {
        romaneio(seq, 2, 1, status);
        nota(seq * 10 + 1, seq, "I", 5, "A", 2);
    }
    nota(402, 40, "G", 5, "A", 2);
    // No note is checked: the REST step takes its lists from the window's query, unlike the trip
    // step for company 1.
    abre({}, {10, 20, 30, 40, 50});
    // Only list 10 is refused, so the later calls prove that a refusal does not end the loop.
    envios->rest->resposta = [](qint64 romaneio) {
        return romaneio == 10 ? freight::RespostaViagemRest{false, QStringLiteral("Placa não cadastrada")}
                              : freight::RespostaViagemRest{true, QStringLiteral("Viagem integrada")};
    };

    janela.enviarMonitoramentoViagem();

    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("rest T 2 10"), QStringLiteral("rest T 2 50")}));
    // One heading serves the whole run, and a blank line precedes each list actually tried. List
    // 20 gets its red line without that blank, and lists 30 and 40 get nothing.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("Iniciando Integração Trafegus|p"), QStringLiteral(" |p"),
                                  QStringLiteral("Erro: Placa não cadastrada|r"),
                                  QStringLiteral("Status de monitoramento inválido (X) do Romaneio: 20|r"),
                                  QStringLiteral(" |p"),
                                  QStringLiteral("Envio da Integração da Viagem Concluída!|v"),
                                  QStringLiteral("Viagem integrada|v")}));
    // One integration window per list sent, owned by the manager and never shown.
    const auto janelas = janela.findChildren<TF_IntegracaoMonitoramentoViagens*>();
    // Two windows for lists 10 and 50: the lists passed over must not create one.
    EXPECT_EQ(janelas.size(), 2);
    for (auto* j : janelas)
        EXPECT_FALSE(j->isVisible());
}

TEST_F(MonitoramentoEDoc, ATraceabilityFailureIsSaidInRedAndTheNextListIsSent)
{
    romaneio(10);
    nota(101, 10);
    romaneio(20);
    nota(201, 20);
    nota(202, 20, "I", 6); // a customer outside traceability: no order of it goes
    romaneio(30);
    nota(301, 30, "I", 6);
    // List 30 is opened through note 301, whose customer is outside traceability, so it should
    // yield neither a call nor a starting line.
    abre({101, 201, 202, 301}, {10});
    // The answer is plain text: "OK" is success, and the failing text is quoted whole in the log,
    // its own "FALHA:" included.
    envios->safeTrace->resposta = [](qint64 romaneio, qint64) {
        return romaneio == 10 ? QStringLiteral("FALHA: estrutura inválida") : QStringLiteral("OK");
    };

    janela.enviarXMLSafeTrace();

    // Note 202 is missing although it shares list 20 with 201: the customer filter works by order,
    // not by list.
    EXPECT_EQ(chamadas(),
              (QStringList{QStringLiteral("safetrace 10 101"), QStringLiteral("safetrace 20 201")}));
    EXPECT_EQ(
        log(),
        (QStringList{
            QStringLiteral(" |p"), QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 10|p"),
            QStringLiteral(
                "Falha ao enviar o XML da Safe Trace do Romaneio: 10. Erro: FALHA: estrutura inválida|r"),
            QStringLiteral(" |p"), QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 20|p"),
            QStringLiteral("Envio do XML Concluído!|v")}));
}

TEST_F(MonitoramentoEDoc, TheButtonSendsOnlyWhenConfirmed)
{
    romaneio(10);
    nota(101, 10);
    abre({101}, {10});
    const QString pergunta = QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?");
    // The answer is queued before the click, because the dialog is asked and answered within it.
    dialogs.Answer(ui::mrNo, pergunta);
    janela.btnMonitoramento->Click();
    EXPECT_TRUE(chamadas().isEmpty());
    dialogs.Answer(ui::mrYes, pergunta);
    janela.btnMonitoramento->Click();
    // The record covers both clicks, so a single call means that the refused one sent nothing.
    // Traceability is absent too: this button runs the trip step alone.
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("soap ImportarViagem 10")});
    // The question comes up at both clicks and no other dialog follows the send.
    EXPECT_EQ(dialogs.Texts(), (QStringList{pergunta, pergunta}));
}

TEST_F(MonitoramentoEDoc, TheProgramsSendersFailInRedWithTheirOwnTexts)
{
    // Removing the doubles puts the program's own senders back in use; from here the call record
    // is no longer available.
    envios.reset();
    // Nothing listens on the closed port, so the connection fails at once without leaving the
    // machine. With no WHERE, the address changes for both companies.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET WEB_SERVICE_URL = :URL"),
            {{QStringLiteral("URL"), QStringLiteral("http://127.0.0.1:%1/ws").arg(FakeHttpServer::closedPort())}});
    romaneio(10);
    nota(101, 10);
    romaneio(60, 2);
    nota(601, 60, "I", 5, "A", 2);
    abre({101}, {10, 60});
    janela.utilizaSistemaMonitoramento = true;
    janela.utilizaIntegracaoSafeTrace = true;
    janela.monitoramentoAposEnvio();
    // Matched by its beginning, as the end of the line is the network error's own text; exactly
    // one, since list 10 is the one trip sent this way.
    const QStringList l = log();
    // The trip sender is the real client: the list's address unreachable is its red line.
    EXPECT_EQ(l.filter(QStringLiteral("Erro: Falha no envio do XML. Erro: SiviraFullWebServiceSoap.ImportarViagem: "))
                  .size(),
              1)
        << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.contains(
        QStringLiteral("Falha ao enviar o XML da Safe Trace do Romaneio: 10. Erro: Falha no envio do "
                       "XML. Erro: serviço não disponível nesta instalação|r")));
    // The last line belongs to the REST step for list 60, which shows that two failed steps before
    // it did not stop the sequence.
    EXPECT_EQ(l.last(), QStringLiteral("Erro: Falha de Comunicação, verifique a URL no Cadastro de API|r"));
    // A failed hand-off leaves the status NULL, so the list can still be sent later.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT COUNT(*) FROM TARVO_VEN.ROMANEIO WHERE STATUS_MONITORAMENTO IS NOT NULL"))
                  .toInt(),
              0);
}

// Peers that refuse, hang past the time-out or answer garbage: each a red line with its cause,
// the next list still tried, and no note or list changed.
TEST_F(MonitoramentoEDoc, DeadSlowAndGarbagePeersGiveARedLineAndTheNextListIsStillTried)
{
    romaneio(10);
    nota(101, 10);
    romaneio(20);
    nota(201, 20);
    romaneio(60, 2);
    nota(601, 60, "I", 5, "A", 2);
    romaneio(70, 2);
    nota(701, 70, "I", 5, "A", 2);
    // Two lists per service: 10 and 20, through their checked notes, for trips and traceability,
    // and 60 and 70, through the window, for REST. The first meets the bad peer and the second
    // shows that the loop goes on.
    abre({101, 201}, {10, 20, 60, 70});
    janela.utilizaSistemaMonitoramento = true;
    janela.utilizaIntegracaoSafeTrace = true;
    const QString antes = estado();

    // The body is a valid answer, so the delay alone must cause the failure; it has to stay longer
    // than the time-out of the HTTP doubles.
    FakeHttpServer::Reply lento;
    lento.delayMs = 900;
    lento.body = R"({"codigo": 9, "texto": "tarde"})";
    // Raw bytes in place of an HTTP response, while the html case below is a proper response whose
    // body is not the expected JSON.
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x15\x03garbage";
    FakeHttpServer::Reply html;
    html.body = "<html>proxy</html>";
    html.contentType = "text/html";
    const struct
    {
        const char* nome;
        std::optional<FakeHttpServer::Reply> primeira; // none: nothing listens
        const char* causa;
        // The REST step words its causes differently: garbage counts as a communication failure
        // there but as an unreadable answer in the other two, and only the html case reads the
        // same for all.
        const char* causaRest;
    } casos[] = {
        {"recusa", std::nullopt, "conexão recusada",
         "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {"lento", lento, "sem resposta no tempo limite",
         "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {"lixo", lixo, "resposta ilegível", "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {"html", html, "resposta ilegível", "resposta ilegível"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // One peer per service: the first call of each gets the bad answer, the second a good one.
        FakeHttpServer soap, rastreio, rest;
        // Without a first reply the address is a closed port, so the servers created for this
        // round are never contacted.
        auto url = [&](FakeHttpServer& s) {
            return c.primeira ? s.url(QStringLiteral("/ws"))
                              : QStringLiteral("http://127.0.0.1:%1/ws").arg(FakeHttpServer::closedPort());
        };
        // The queued reply is used up by the first request and the default one answers those that
        // follow.
        for (FakeHttpServer* s : {&soap, &rastreio, &rest}) {
            if (c.primeira)
                s->enqueue(*c.primeira);
            FakeHttpServer::Reply bom;
            bom.body = R"({"codigo": 12, "texto": "aceito"})";
            s->setDefaultReply(bom);
        }
        // These replace the recording doubles with senders that make real HTTP calls, so the
        // results are read from the log and the servers, not from chamadas.
        envios->usa(std::make_unique<duplos::ViagemSoapHttp>(url(soap)));
        envios->usa(std::make_unique<duplos::SafeTraceHttp>(url(rastreio)));
        envios->usa(std::make_unique<duplos::ViagemRestHttp>(url(rest)));
        LimpaLog(janela.RichProgresso);

        janela.monitoramentoAposEnvio();

        const QStringList l = log();
        SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
        const QString causa = QString::fromUtf8(c.causa);
        // Nothing listening fails the second list of each service too; else it goes.
        const int falhas = c.primeira ? 1 : 2;
        // Count compares whole lines, so the cause and the red colour must match exactly.
        EXPECT_EQ(l.count(QStringLiteral("Erro: Falha no envio do XML. Erro: %1|r").arg(causa)), falhas);
        EXPECT_EQ(l.count(QStringLiteral("Erro: %1|r").arg(QString::fromUtf8(c.causaRest))), falhas);
        // List 10 must fail in all four cases, list 20 only when nothing listens; with a peer
        // present its line must be absent.
        for (int romaneio : {10, 20})
            EXPECT_EQ(l.contains(QStringLiteral(
                                     "Falha ao enviar o XML da Safe Trace do Romaneio: %1. Erro: Falha no "
                                     "envio do XML. Erro: %2|r")
                                     .arg(romaneio)
                                     .arg(causa)),
                      romaneio == 10 || !c.primeira);
        EXPECT_EQ(l.contains(QStringLiteral("12 - aceito|v")), c.primeira.has_value());
        // The two completions are list 20's trip and list 20's traceability; the REST step words
        // its success differently.
        EXPECT_EQ(l.count(QStringLiteral("Envio do XML Concluído!|v")), c.primeira ? 2 : 0);
        // Contains also works on whole lines here, so "12 - aceito" from the trip step cannot
        // satisfy this check for REST.
        EXPECT_EQ(l.contains(QStringLiteral("aceito|v")), c.primeira.has_value());
        if (c.primeira) {
            // Two requests for two lists: a failed call is not repeated.
            EXPECT_EQ(soap.requests().size(), 2u);
            EXPECT_EQ(rest.requests().size(), 2u);
            // The list the service took is marked; put it back for the comparison.
            db.exec(QStringLiteral("UPDATE TARVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = NULL, "
                                   "PROTOCOLO_ENVIO_MONI = NULL WHERE SEQUENCIAL_ROMANEIO = 20"));
        }
        EXPECT_EQ(estado(), antes);
    }
}

// After a send: the fleet monitoring, the traceability and the REST step, in that order, once
// the notes' answers are stored; a hand-off that fails leaves every note as the send left it.
TEST_F(MonitoramentoEDoc, AfterASendTheThreeStepsFollowInOrderAndNeverTouchTheNotes)
{
    FakeManagerEDoc servidor;
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', "
                "'segredo', '|')"),
            {{QStringLiteral("P"), servidor.port()}});
    // Loads the settings inserted just above, so the order matters; without them the send could
    // not reach the fake server, hence an ASSERT.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    janela.GeradorTextoNFe = [](edoc::TNFe& nota, const edoc::OpcoesTX2NFe&) {
        nota.chave_acesso = chaveDe(nota.id_nota.toInt());
        nota.NFe = QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFe") + nota.chave_acesso,
                               QStringLiteral("SALVAR")};
    };
    servidor.defineAoReceber({{"situacao", "AUTORIZADA"},
                              {"cstat", "100"},
                              {"motivo", "Autorizado o uso da NF-e"},
                              {"nprotenvio", "150240000000001"},
                              {"dtAutorizacao", "15/03/2024 10:21:05"}});
    romaneio(10);
    // The invoices start as D, not yet authorised, while their outgoing notes are already
    // approved. The send has to turn D into A before the hand-offs.
    nota(101, 10, "I", 5, "D");
    nota(102, 10, "I", 5, "D");
    romaneio(60, 2);
    nota(601, 60, "I", 5, "A", 2);
    abre({101, 102}, {10, 60});
    janela.utilizaSistemaMonitoramento = true;
    janela.utilizaIntegracaoSafeTrace = true;
    // Each service sees the notes already authorised.
    QStringList situacoes;
    // Called from inside each double, so it records what the database held at the moment of that
    // call and not at the end.
    auto situacaoDasNotas = [&] {
        situacoes << db.value(QStringLiteral(
                                  "SELECT LISTAGG(SITUACAO, ',') WITHIN GROUP (ORDER BY ID_NOTA_FISCAL) "
                                  "FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (101, 102)"))
                         .toString();
    };
    envios->soap->resposta = [&](const QString&, const QString&) {
        situacaoDasNotas();
        return freight::RespostaViagem{3, QStringLiteral("ok"), {}, {}};
    };
    envios->safeTrace->resposta = [&](qint64, qint64) {
        situacaoDasNotas();
        return QStringLiteral("OK");
    };
    // The return type is written out because a lambda that only throws would otherwise be deduced
    // as returning void.
    envios->rest->resposta = [&](qint64) -> freight::RespostaViagemRest {
        situacaoDasNotas();
        throw std::runtime_error("serviço caiu");
    };
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 101);
    InsereClausulaIn(1, 102);
    // Reopened after key 1 is filled, so that the query passed to the send holds notes 101 and
    // 102.
    janela.Q_NFeSelecionada->Close();
    janela.Q_NFeSelecionada->Open();

    janela.enviarNFeFacade(*janela.Q_NFeSelecionada);

    const QStringList c = chamadas();
    // An ASSERT, because the lines below index the record: one trip call, two traceability calls
    // and one REST call.
    ASSERT_EQ(c.size(), 4) << c.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(c.at(0), QStringLiteral("soap ImportarViagem 10"));
    EXPECT_EQ(c.at(1), QStringLiteral("safetrace 10 101"));
    EXPECT_EQ(c.at(2), QStringLiteral("safetrace 10 102"));
    EXPECT_TRUE(c.at(3).startsWith(QStringLiteral("rest "))) << c.at(3).toStdString();
    // Four snapshots, one per call, each with both notes at A: the authorisation was stored before
    // the first hand-off.
    EXPECT_EQ(situacoes, QStringList(4, QStringLiteral("A,A")));
    const QStringList l = log();
    // The exception from the REST double is caught and its text ends the red line, so it does not
    // escape from enviarNFeFacade.
    EXPECT_EQ(l.last(),
              QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: 60. Erro: "
                             "serviço caiu|r"))
        << l.join(QLatin1Char('\n')).toStdString();
    // Both notes keep their authorisation and protocol although the last step threw.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE SITUACAO = 'A' "
                                      "AND NUMERO_PROTOCOLO = '150240000000001'"))
                  .toInt(),
              2);
}

} // namespace
