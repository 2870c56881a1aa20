// A demo shipping list sent from the manager with trip monitoring and traceability on: the
// notes authorised by the fake document server, then the trip and the meat data handed to the
// service doubles, as the log shows them.
#include "AvisoHomologacao.h"
#include "DemoNFe.h"
#include "DuplosMonitoramento.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextEdit>

// Everything the window does happens inside gerenciarRomaneio: the settings, the fake server and
// the modal handler must all be in place before that call, and the checks read what it left in the
// database, the log and the call record.
TEST(MonitoramentoEDocDemo, ASentShippingListGoesToTripMonitoringAndTraceability)
{
    auto db = demoNFe();
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    duplos::Instalados envios;
    // The 4512 given here is followed to both ends: the log shows it before the message, and the
    // list stores it as its trip protocol.
    envios.soap->resposta = [](const QString&, const QString& romaneio) {
        return freight::RespostaViagem{
            4512, QStringLiteral("Viagem do romaneio %1 importada").arg(romaneio), {}, {}};
    };

    const int romaneio = 7301;
    // The fake server chooses its port at run time, so the settings have to take it before the
    // manager connects.
    db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
             {{QStringLiteral("P"), servidor.port()}});
    db->exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R', "
        "WEB_SERVICE_URL = 'https://frota.test/ws', WEB_SERVICE_USUARIO = 'frigo', WEB_SERVICE_SENHA = "
        "'Senha-Frota-1', "
        "INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = 'https://rastreio.test', USUARIO_SAFE_TRACE = 'frigo', "
        "SENHA_SAFE_TRACE = 'Senha-Rastreio-2', DESTINATARIO_SAFE_TRACE = 'ti@frigorifico.test' WHERE "
        "CODIGO_EMPRESA = 2"));
    // One carrier is flagged and the next update gives that same carrier to the list, by the same
    // MIN subquery; without the pair the list would not count as monitored.
    db->exec(QStringLiteral(
        "UPDATE TARVO_VEN.TRANSPORTADORA SET UTILIZA_SISTEMA_MONITORAMENTO = 1 WHERE "
        "SEQUENCIAL_TRANSPORTADORA = (SELECT MIN(SEQUENCIAL_TRANSPORTADORA) FROM TARVO_VEN.TRANSPORTADORA)"));
    db->exec(QStringLiteral(
        "UPDATE TARVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = (SELECT MIN(SEQUENCIAL_TRANSPORTADORA) "
        "FROM TARVO_VEN.TRANSPORTADORA) WHERE SEQUENCIAL_ROMANEIO = 7301"));
    // Both customers' orders take part in traceability; the notes wait in typing.
    db->exec(QStringLiteral(
        "UPDATE TARVO_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 1 WHERE CODIGO_CLIENTE IN (7001, 7004)"));
    db->exec(QStringLiteral(
        "UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (7021, 7022)"));
    // Counted from today so that the certificate is still 200 days from its end whenever the test
    // runs.
    servidor.defineVencimentoCertificado(
        QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" 23:59:59"));
    servidor.defineAoReceber({{"situacao", "AUTORIZADA"},
                              {"cstat", "100"},
                              {"motivo", "Autorizado o uso da NF-e"},
                              {"nprotenvio", "150260000004512"},
                              {"dtAutorizacao", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                                    QStringLiteral(" 09:15:30")}});

    TF_eDoc janela;
    // Stands in for the real text generator: it takes the access key already stored for the note
    // and wraps it in a minimal three-line text.
    janela.GeradorTextoNFe = [&](edoc::TNFe& nota, const edoc::OpcoesTX2NFe&) {
        nota.chave_acesso =
            db->value(
                  QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                  {{QStringLiteral("N"), nota.id_nota}})
                .toString();
        nota.NFe = QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFe") + nota.chave_acesso,
                               QStringLiteral("SALVAR")};
    };
    // Both results are copied out while the window is still open, so the checks below do not
    // depend on what closing it does to its controls.
    QString progresso;
    bool botaoVisivel = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        botaoVisivel = e.btnMonitoramento->Visible();
        db::Query& lista = *e.Q_Romaneio;
        // Ticks SEL row by row, with Edit and Post around each change, since the send works on the
        // ticked lists.
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
            lista.Post();
        }
        // The click returns after the whole send, hand-offs included, which is why the log can be
        // read on the next line.
        e.btnEnvia->Click();
        progresso = e.RichProgresso->toPlainText();
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocMonitoramento.png")));
        e.Close();
    });
    InsereClausulaIn(14, romaneio);
    janela.gerenciarRomaneio();
    // Dialogs other than the one semAvisoHomologacao filters out fail the test; the failure
    // message prints the unfiltered texts.
    EXPECT_EQ(semAvisoHomologacao(dialogs.Texts()).size(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(botaoVisivel);
    EXPECT_EQ(db->value(QStringLiteral(
                            "SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (7021, 7022) "
                            "AND SITUACAO = 'A'"))
                  .toInt(),
              2);
    // One trip call for the list comes first, then one traceability call for each of 7201 and
    // 7202, which are not the note ids 7021 and 7022. Comparing the whole record also proves that
    // the REST double was not called.
    EXPECT_EQ(*envios.registro,
              (QStringList{QStringLiteral("soap ImportarViagem 7301"), QStringLiteral("safetrace 7301 7201"),
                           QStringLiteral("safetrace 7301 7202")}));
    // Looks for fragments and not whole lines, so other progress lines may stand between them.
    for (const char* linha : {"Iniciando o envio do XML da Viagem... Romaneio: 7301",
                              "Envio do XML Concluído!", "4512 - Viagem do romaneio 7301 importada",
                              "Iniciando o envio do XML da Safe Trace... Romaneio: 7301"})
        EXPECT_TRUE(progresso.contains(QString::fromUtf8(linha))) << linha << "\n" << progresso.toStdString();
    // Status and protocol are joined to be checked in one go: A for the accepted trip, 4512 from
    // the double's answer.
    EXPECT_EQ(
        db->value(QStringLiteral(
                      "SELECT STATUS_MONITORAMENTO || '/' || PROTOCOLO_ENVIO_MONI FROM TARVO_VEN.ROMANEIO "
                      "WHERE SEQUENCIAL_ROMANEIO = 7301"))
            .toString(),
        QStringLiteral("A/4512"));
}
