// The demo's shipping list 7611 sent from the manager: its authorised invoices get their bank
// slips from the slip window when the account remits "SM", and are registered with the fake
// slip service when it remits "PM", as the manager's log shows.
#include "DemoNFe.h"
#include "FakeManagerEDoc.h"
#include "FakePlugBoleto.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

// Each case gets its own database, dialogs, fakes and window, so nothing the first case stores can
// satisfy the second. The order within a case matters: the database rows and fake replies are set
// up first, the modal handler is registered next, and gerenciarRomaneio() then opens the window in
// which that handler acts as the user. The outcome is read from the database afterwards.
TEST(SupplierBoletosDemo, ASentShippingListGetsItsSlipsByTheAccountsRemittance)
{
    const struct
    {
        const char* remessa;
        const char* linha;
        const char* imagem;
    } casos[] = {{"SM", "Geração dos Boletos Concluída...", "GerenciadorEDocBoletosSM.png"},
                 {"PM", "Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...", "GerenciadorEDocBoletosPM.png"}};
    // Declared outside the loop, so both cases share one directory for settings and temporary
    // files, removed when the test ends. The path is set before any QSettings is built here,
    // because setPath() does not affect existing objects.
    QTemporaryDir pasta;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta.path());
    QSettings().setValue(QStringLiteral("Shell/Imprimir"), QStringLiteral("/bin/true"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", pasta.path().toUtf8());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.remessa);
        // These locals are destroyed in reverse order, so the window declared further down goes
        // away before the fakes and the database it works with.
        auto db = demoNFe();
        ScriptedDialogs dialogs;
        ModalDriver modal;
        FakeManagerEDoc servidor;
        FakePlugBoleto servico;
        // The demo account's next numbers, as the service knows them once registered.
        for (int n = 41251; n <= 41254; ++n)
            servico.Situacao(QStringLiteral("pb-%1").arg(n), QStringLiteral("REGISTRADO"));
        // The fake's port is known once it has been constructed, hence the update here and not in
        // the demo data.
        db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                 {{QStringLiteral("P"), servidor.port()}});
        db->exec(QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = :T "
                                "WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"),
                 {{QStringLiteral("T"), QString::fromLatin1(c.remessa)}});
        // The key is built per note: 30 fixed digits, the four of the id, six more and the id
        // again, which makes the 44 digits of an NF-e key. The two notes therefore get different
        // keys, and both start in situation D.
        db->exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = "
                                "'512603123456780001955500100000' || ID_NOTA_FISCAL || '100000' || ID_NOTA_FISCAL "
                                "WHERE ID_NOTA_FISCAL IN (7631, 7632)"));
        // Dates are counted from today, so the certificate stays 200 days from expiry whenever the
        // test runs.
        servidor.defineVencimentoCertificado(
            QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59"));
        servidor.defineAoReceber({{"situacao", "AUTORIZADA"},
                                  {"cstat", "100"},
                                  {"motivo", "Autorizado o uso da NF-e"},
                                  {"nprotenvio", "151260000007611"},
                                  {"dtAutorizacao", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                                        QStringLiteral(" 09:15:30")}});
        TF_eDoc janela;
        janela.vPausaPlugBoletoMs = 0;
        // Stands in for the real text generator. The key comes from the note's own row, so the
        // ID_A03 line and nota.chave_acesso agree with what the database holds.
        janela.GeradorTextoNFe = [&](edoc::TNFe& nota, const edoc::OpcoesTX2NFe&) {
            nota.chave_acesso =
                db->value(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                          {{QStringLiteral("N"), nota.id_nota}})
                    .toString();
            nota.NFe = QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFe") + nota.chave_acesso,
                                   QStringLiteral("SALVAR")};
        };
        QString progresso;
        modal.On<TF_eDoc>([&](TF_eDoc& e) {
            db::Query& lista = *e.Q_Romaneio;
            // A row must be in edit state before SEL is assigned, and is posted before Next()
            // moves on. With all rows marked, the click on btnEnvia covers both notes.
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
                lista.Post();
            }
            e.btnEnvia->Click();
            // The log is copied while the window is still open, into a variable outside the
            // handler so that the checks below can read it.
            progresso = e.RichProgresso->toPlainText();
            EXPECT_TRUE(ui::SaveScreenshot(e, QString::fromLatin1(c.imagem)));
            e.Close();
        });
        // Key 14 carries the shipping list number. It is emptied first so that 7611 is its sole
        // entry when the window opens.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, 7611);
        janela.gerenciarRomaneio();

        EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL "
                                           "WHERE ID_NOTA_FISCAL IN (7631, 7632) AND SITUACAO = 'A'"))
                      .toInt(),
                  2);
        EXPECT_TRUE(progresso.contains(QString::fromUtf8(c.linha))) << progresso.toStdString();
        const int registrados =
            db->value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER "
                                     "BETWEEN 7641 AND 7644 AND ID_INTEGRACAO_PLUGBOLETO IS NOT NULL"))
                .toInt();
        const int comLinha =
            db->value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER "
                                     "BETWEEN 7641 AND 7644 AND LINHA_DIGITAVEL_BOLETO IS NOT NULL"))
                .toInt();
        // The two columns tell the routes apart. Under SM all four titles carry a slip line and
        // none an integration id. Under PM all four have an id, the service saw four registrations
        // and four slips were stored.
        if (QLatin1String(c.remessa) == QLatin1String("SM")) {
            EXPECT_EQ(comLinha, 4);
            EXPECT_EQ(registrados, 0);
        } else {
            EXPECT_EQ(registrados, 4);
            EXPECT_EQ(servico.Registros().size(), 4);
            EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                                               "WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 7641 AND 7644"))
                          .toInt(),
                      4);
        }
    }
    qputenv("TMPDIR", tmpdir);
}
