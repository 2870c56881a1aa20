// The trip-monitoring and traceability routines the e-document manager drives: their settings
// checks, the code and message they give back, what they record, and the REST window driven
// without showing it. The services are doubles of the sender interfaces.
#include "freight/MonitoramentoViagem.h"
#include "DuplosMonitoramento.h"
#include "TestDb.h"
#include "freight/TF_IntegracaoMonitoramentoViagens.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextEdit>

namespace {

// Runs the monitoring and traceability routines against a test database holding one company and
// one shipping list, with the senders replaced by doubles. A test changes a setting or a double's
// answer, calls a routine through the small helpers, then compares three things: the code and
// message given back, the calls logged by the doubles, and the columns left on the list. Settings
// and log last for the whole test, so a test that goes through several cases restores the one and
// clears the other between them. Two tests further down do without the fixture, one to reach the
// program's own senders and one for the log widget.
class MonitoramentoViagem : public ::testing::Test
{
protected:
    MonitoramentoViagem()
    {
        // Both integrations start switched on and with every setting the routines check filled in,
        // so a test has to spoil only the one setting it is about.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, "
            "LAYOUT_INTEGRACAO, "
            "WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO, "
            "INTEGRA_SAFE_TRACE, "
            "URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE, DESTINATARIO_SAFE_TRACE) VALUES (1, 1, "
            "'R', "
            "'https://frota.test/ws', 'frigo', 'Senha-Frota-1', '904', 1, 'https://rastreio.test', 'frigo', "
            "'Senha-Rastreio-2', 'ti@frigorifico.test')"));
        // The list has no orders yet; the traceability test adds its own.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (10, 1)"));
    }

    // The column name is spliced into the text because SQL cannot bind an identifier, while the
    // value is bound, so an empty QVariant stores NULL. There is no WHERE: the change reaches
    // every settings row, here the single one of company 1.
    void parametro(const char* coluna, const QVariant& valor)
    {
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET %1 = :V").arg(QLatin1String(coluna)),
                {{QStringLiteral("V"), valor}});
    }

    QVariant romaneio(const char* coluna) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10")
                            .arg(QLatin1String(coluna)));
    }

    // Code 0 has two meanings that the message tells apart: with an empty message nothing was
    // sent, with a text such as "0 - Motorista sem cadastro" the service refused.
    struct Resultado
    {
        int codigo = 0;
        QString mensagem;
    };
    // The 10 and the 1 are the seeded list and company. No exception is caught here, so a routine
    // that raised instead of answering with a code would fail the test.
    Resultado envia()
    {
        Resultado r;
        QString enviado, recebido;
        EnviarViagemMonitoramento(enviado, recebido, r.codigo, r.mensagem, true, 10, 1);
        return r;
    }
    // The protocol 55 is fixed and is not read from the list, so a cancellation can run without a
    // send before it. The output arguments come in another order than in the sending routine.
    Resultado cancela()
    {
        Resultado r;
        QString recebido;
        CancelarViagemMonitoramento(QStringLiteral("55"), QStringLiteral("10"), QString(), r.mensagem, true,
                                    r.codigo, recebido, 1);
        return r;
    }

    TestDb db;
    // Shared by all steps of a test: registro gathers one line per call from every double, and
    // each double answers through its replaceable resposta. Being declared after the database, it
    // is destroyed before it.
    duplos::Instalados envios;
};

TEST_F(MonitoramentoViagem, MissingSoapSettingsAnswerWithTheirMessageAndNoCall)
{
    // One setting is nulled at a time while the others stay filled, so the message shows which
    // check answered.
    const struct
    {
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {"WEB_SERVICE_URL", "URL do webservice não está parametrizado!"},
        {"WEB_SERVICE_USUARIO", "O Usuário do webservice não está parametrizado!"},
        {"WEB_SERVICE_SENHA", "A Senha do webservice não está parametrizado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        // The old value is kept and put back at the end of the round; otherwise the next round
        // would have two settings missing and could get the earlier one's message.
        const QVariant antes =
            db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.PARAMETROS").arg(QLatin1String(c.coluna)));
        parametro(c.coluna, QVariant());
        for (const Resultado& r : {envia(), cancela()}) {
            EXPECT_EQ(r.codigo, -1);
            EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        }
        parametro(c.coluna, antes);
    }
    // The log is never cleared in this test, so one look at the end covers all six calls.
    EXPECT_TRUE(envios.registro->isEmpty()) << envios.registro->join(QLatin1Char(',')).toStdString();
}

TEST_F(MonitoramentoViagem, OnlyACompanyMonitoringTripsWithTheSoapLayoutCallsTheService)
{
    const struct
    {
        int utiliza;
        const char* layout;
        // Only the pair 1 and R may reach the service. Each other row breaks one condition:
        // monitoring off, the layout the REST window uses, or no layout at all.
        bool chama;
    } casos[] = {{1, "R", true}, {0, "R", false}, {1, "T", false}, {1, nullptr, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.utiliza << " " << (c.layout ? c.layout : "null"));
        // The size is compared with 1 or 0 for each case, so calls of the previous case must not
        // be counted.
        envios.registro->clear();
        parametro("UTILIZA_MONITORAMENTO_VIAGEM", c.utiliza);
        parametro("LAYOUT_INTEGRACAO", c.layout ? QVariant(QString::fromLatin1(c.layout)) : QVariant());
        const Resultado r = envia();
        EXPECT_EQ(envios.registro->size(), c.chama ? 1 : 0);
        // No answer is set in this test, so 7 is the double's standing reply; 0 with an empty
        // message means the routine returned without calling.
        EXPECT_EQ(r.codigo, c.chama ? 7 : 0);
        EXPECT_EQ(r.mensagem.isEmpty(), !c.chama);
    }
}

TEST_F(MonitoramentoViagem, ASentTripIsRecordedAndAFailureLeavesTheListUnsent)
{
    // The four parts of an answer are the code, the text, the copy of what was sent and the copy
    // of what came back. The code later appears both as the result and as the stored protocol.
    envios.soap->resposta = [](const QString&, const QString&) {
        return freight::RespostaViagem{812, QStringLiteral("Viagem importada"),
                                       QStringLiteral("<ImportarViagem/>"),
                                       QStringLiteral("<ImportarViagemResult>812</ImportarViagemResult>")};
    };
    Resultado r = envia();
    EXPECT_EQ(r.codigo, 812);
    EXPECT_EQ(r.mensagem, QStringLiteral("812 - Viagem importada"));
    // The whole log is compared, which also proves that the trip was sent just once.
    EXPECT_EQ(*envios.registro, QStringList{QStringLiteral("soap ImportarViagem 10")});
    EXPECT_EQ(envios.soap->ultimos.url, QStringLiteral("https://frota.test/ws"));
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("A"));
    EXPECT_EQ(romaneio("PROTOCOLO_ENVIO_MONI").toString(), QStringLiteral("812"));
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO").toString(), QStringLiteral("<ImportarViagem/>"));

    // The cancellation sends the settings' anomaly code and marks the list cancelled.
    envios.soap->resposta = [](const QString&, const QString&) {
        return freight::RespostaViagem{1, QStringLiteral("Cancelada"), {}, QStringLiteral("<ok/>")};
    };
    r = cancela();
    EXPECT_EQ(r.codigo, 1);
    // The import is still the first line of the log, so the cancellation is looked for at its end.
    EXPECT_EQ(envios.registro->last(), QStringLiteral("soap CancelarViagem 55 10"));
    EXPECT_EQ(envios.soap->ultimos.codigoCancelamento, QStringLiteral("904"));
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("C"));

    // Refused (code 0) or failed: the list keeps its state; a failure never raises.
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'P', PROTOCOLO_ENVIO_MONI = NULL"));
    envios.soap->resposta = [](const QString&, const QString&) {
        return freight::RespostaViagem{0, QStringLiteral("Motorista sem cadastro"), {}, {}};
    };
    r = envia();
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.mensagem, QStringLiteral("0 - Motorista sem cadastro"));
    // The return type has to be written out: a lambda that only throws would be deduced as void
    // and could not be stored as an answer.
    envios.soap->resposta = [](const QString&, const QString&) -> freight::RespostaViagem {
        throw platform::Exception(QStringLiteral("conexão recusada"));
    };
    // Both routines turn the exception into code -1 and put the same fixed words before its text.
    for (const Resultado& f : {envia(), cancela()}) {
        EXPECT_EQ(f.codigo, -1);
        EXPECT_EQ(f.mensagem, QStringLiteral("Falha no envio do XML. Erro: conexão recusada"));
    }
    // Checked once after the refusal and the two failures. P without protocol is also what a
    // refused import writes, so this shows that none of the three calls left A, C or a protocol
    // behind.
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(romaneio("PROTOCOLO_ENVIO_MONI").isNull());
}

// Without the fixture no doubles are installed, so the routines and the window meet the senders
// the program itself supplies.
TEST(MonitoramentoViagemPrograma, TheProgramsSendersFailWithTheRoutinesOwnTexts)
{
    TestDb db;
    // SENHA_SAFE_TRACE is left out, and the traceability call below still gets as far as its
    // sender: that password is not among the settings it insists on.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, "
        "WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, "
        "USUARIO_SAFE_TRACE, DESTINATARIO_SAFE_TRACE) VALUES (1, 1, 'R', 'u', 'us', 'pw', 1, 'u', 'us', "
        "'d@x.test')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ATIVO_SAFE_TRACE) VALUES (5, 'C', 1)"));
    // Traceability sends per order, so list 10 needs an order of an active customer for its sender
    // to be reached at all.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                           "SEQUENCIAL_ROMANEIO) VALUES (70, 1, 5, 10)"));
    QString enviado, recebido, mensagem;
    int codigo = 0;
    EnviarViagemMonitoramento(enviado, recebido, codigo, mensagem, true, 10, 1);
    // The trip sender is the real client: an address it cannot reach is its failure.
    EXPECT_EQ(codigo, -1);
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Falha no envio do XML. Erro: "))) << mensagem.toStdString();
    // The text of an absent sender begins with the same words, so the prefix alone would not show
    // that the real client was tried.
    EXPECT_NE(mensagem, QStringLiteral("Falha no envio do XML. Erro: serviço não disponível nesta instalação"));
    QString texto;
    try {
        EnviarRomaneioSafeTrace(texto, true, 10, 1);
        // Reached only when the call returns normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "sent";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Falha no envio do XML. Erro: serviço não disponível nesta instalação"));
    }
    TF_IntegracaoMonitoramentoViagens janela;
    janela.vCodigoEmpresa = 1;
    janela.vSequencialRomaneio = 10;
    // The window is never shown, so its show handler is called by hand, after company and list are
    // set and before the click.
    janela.FormShow();
    janela.btn_EnviaClick();
    EXPECT_FALSE(janela.vViagemFaturada);
    EXPECT_EQ(janela.memoRetorno->Text(),
              QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API"));
}

TEST_F(MonitoramentoViagem, TraceabilitySendsTheOrdersOfActiveCustomersAndRaisesItsFailures)
{
    // The three customers cover the flag's values 1, 0 and NULL; NULL counts as not active.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ATIVO_SAFE_TRACE) "
                           "SELECT 5, 'Ativo', 1 FROM DUAL UNION ALL SELECT 6, 'Fora', 0 FROM DUAL "
                           "UNION ALL SELECT 7, 'Nulo', NULL FROM DUAL"));
    // Only 71 and 74 qualify: 72 and 73 belong to customers that are not active, and 75 is on list
    // 11.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO) SELECT 71, 1, 5, 10 FROM DUAL UNION ALL SELECT 72, 1, 6, 10 FROM DUAL "
        "UNION ALL SELECT 73, 1, 7, 10 FROM DUAL UNION ALL SELECT 74, 1, 5, 10 FROM DUAL "
        "UNION ALL SELECT 75, 1, 5, 11 FROM DUAL"));
    // Hides the fixture's envia() for the rest of this test: here the routine gives back a text
    // and reports trouble by raising.
    auto envia = [] {
        QString texto;
        EnviarRomaneioSafeTrace(texto, true, 10, 1);
        return texto;
    };
    EXPECT_EQ(envia(), QStringLiteral("OK"));
    EXPECT_EQ(*envios.registro,
              (QStringList{QStringLiteral("safetrace 10 71"), QStringLiteral("safetrace 10 74")}));

    // Gives back the message of the exception the send must raise. If none comes, the test is
    // marked failed and the empty text makes the caller's comparison fail too.
    auto falha = [&](const char* comoFalha) {
        try {
            envia();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        ADD_FAILURE() << comoFalha << " did not raise";
        return QString();
    };
    // An answer beginning with FALHA is raised with its own text unchanged, whereas an exception
    // from the sender gets the routine's prefix in front, as the next step shows.
    envios.safeTrace->resposta = [](qint64, qint64 pedido) {
        return pedido == 71 ? QStringLiteral("FALHA: estrutura do XML inválida") : QStringLiteral("OK");
    };
    EXPECT_EQ(falha("FALHA"), QStringLiteral("FALHA: estrutura do XML inválida"));
    envios.safeTrace->resposta = [](qint64, qint64) -> QString {
        throw platform::Exception(QStringLiteral("sem rede"));
    };
    EXPECT_EQ(falha("send"), QStringLiteral("Falha no envio do XML. Erro: sem rede"));

    const struct
    {
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {"URL_SAFE_TRACE", "URL do webservice não está parametrizado!"},
        {"USUARIO_SAFE_TRACE", "O Usuário do webservice não está parametrizado!"},
        {"DESTINATARIO_SAFE_TRACE", "O email do destinatário de Notificação em caso de falha de "
                                    "envio/estrutura não está parametrizado!"},
    };
    // Drops the calls of the steps above, so the check at the end speaks only for the missing
    // settings and the switched-off integration.
    envios.registro->clear();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        const QVariant antes =
            db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.PARAMETROS").arg(QLatin1String(c.coluna)));
        parametro(c.coluna, QVariant());
        EXPECT_EQ(falha(c.coluna), QString::fromUtf8(c.mensagem));
        parametro(c.coluna, antes);
    }
    // Without the integration nothing is sent and nothing raised.
    parametro("INTEGRA_SAFE_TRACE", 0);
    EXPECT_TRUE(envia().isEmpty());
    EXPECT_TRUE(envios.registro->isEmpty());
}

TEST_F(MonitoramentoViagem, TheRestWindowSendsWithoutShowingAndSaysCommunicationFailures)
{
    parametro("LAYOUT_INTEGRACAO", QStringLiteral("T"));
    TF_IntegracaoMonitoramentoViagens janela;
    janela.vCodigoEmpresa = 1;
    janela.vSequencialRomaneio = 10;
    // One window serves every case, so each send must replace the memo's text and the flag left by
    // the one before.
    auto envia = [&] {
        janela.FormShow();
        janela.btn_EnviaClick();
        return janela.memoRetorno->Text();
    };
    // The successful send comes first on purpose: it leaves vViagemFaturada true, so the first
    // failure below proves that the flag is taken back.
    EXPECT_EQ(envia(), QStringLiteral("Viagem 10 integrada"));
    EXPECT_TRUE(janela.vViagemFaturada);
    EXPECT_FALSE(janela.isVisible());
    // The logged line carries the layout, the company and the list.
    EXPECT_EQ(*envios.registro, QStringList{QStringLiteral("rest T 1 10")});

    using Falha = freight::FalhaComunicacaoViagem;
    const struct
    {
        // A std::function lets rows that throw and rows that return share one table. The "x"
        // carried by the two communication failures never reaches the memo, which gets a fixed
        // sentence chosen by the failure's type.
        std::function<freight::RespostaViagemRest(qint64)> resposta;
        const char* memo;
    } casos[] = {
        {[](qint64) -> freight::RespostaViagemRest { throw Falha(Falha::Tipo::Url, QStringLiteral("x")); },
         "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {[](qint64) -> freight::RespostaViagemRest { throw Falha(Falha::Tipo::Acesso, QStringLiteral("x")); },
         "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {[](qint64) -> freight::RespostaViagemRest {
             // Any other platform exception is shown with its own text, without a prefix.
             throw platform::Exception(QStringLiteral("resposta ilegível"));
         },
         "resposta ilegível"},
        {[](qint64) {
             // A refusal is a normal answer with false and the service's text; the memo shows that
             // text alone.
             return freight::RespostaViagemRest{false, QStringLiteral("Placa não cadastrada")};
         },
         "Placa não cadastrada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.memo);
        envios.rest->resposta = c.resposta;
        EXPECT_EQ(envia(), QString::fromUtf8(c.memo));
        EXPECT_FALSE(janela.vViagemFaturada);
    }
}

TEST(RegistraLog, LinesKeepTheirColourAndOnlyColouredOnesAreBold)
{
    QTextEdit log;
    // Both logging functions write to the same widget, so the test also shows that their lines
    // look and follow each other alike.
    RegistraLogMonitoramento(&log, QStringLiteral("Iniciando"), Qt::black);
    RegistraLogSafeTrace(&log, QStringLiteral("Concluído"), Qt::darkGreen);
    RegistraLogMonitoramento(&log, QStringLiteral("Erro: x"), Qt::red);
    // Pins three lines with no blank one before, between or after, which also keeps the index
    // below inside the array of three colours.
    EXPECT_EQ(log.toPlainText(), QStringLiteral("Iniciando\nConcluído\nErro: x"));
    const QColor cores[] = {Qt::black, Qt::darkGreen, Qt::red};
    int i = 0;
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next(), ++i) {
        // Each log line is a text block of its own, and the format of its first fragment stands
        // for the line.
        const QTextCharFormat f = b.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), cores[i]) << i;
        EXPECT_EQ(f.fontWeight(), i == 0 ? QFont::Normal : QFont::Bold) << i;
    }
    // After clearing, the next line must again be the first, without an empty block left in front
    // of it.
    LimpaLog(&log);
    RegistraLogMonitoramento(&log, QStringLiteral("de novo"), Qt::black);
    EXPECT_EQ(log.toPlainText(), QStringLiteral("de novo"));
}

} // namespace
