// The expedition sends the demo manifest being typed from the manager's MDF-e page: it goes to
// processing with its whole text and comes back authorised from the fake document server.
#include "ConfereCTeMDFeTX2.h"
#include "DemoEDoc.h"
#include "MarcaLinha.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

// Everything the test drives (servidor, modal, dialogs, db) is inherited from DemoEDoc; the only
// choice made here is the "mdfe" argument.
class EnvioMDFeDemo : public DemoEDoc
{
protected:
    EnvioMDFeDemo() : DemoEDoc(QStringLiteral("mdfe")) {}
};

} // namespace

TEST_F(EnvioMDFeDemo, TheExpeditionSendsTheManifestBeingTypedAndItIsAuthorised)
{
    // Numbering has to be off at the server: with NumeroAutomatico=1 the send stops before
    // anything goes out.
    servidor.defineConfig({QStringLiteral("ModoOperacao=Normal"), QStringLiteral("NumeroAutomatico=0")});
    const QString chave = QStringLiteral("51261212345678000276580010000004021000156023");
    servidor.respondeAoReceber(chave, {{{"situacao", "AUTORIZADA"},
                                        {"cstat", "100"},
                                        {"motivo", "Autorizado o uso do MDF-e"},
                                        {"nprotenvio", "951260000001244"},
                                        {"dtAutorizacao", "19/12/2026 10:02:11"},
                                        {"nmdf", "402"},
                                        {"serie", "1"},
                                        {"xml", "<mdfeProc versao=\"3.00\"/>"}}});
    // List 16 is emptied before the four ids go in, so that entries left from before cannot join
    // them.
    LimpaClausulaIn(16);
    for (int id : {15601, 15602, 15603, 15604})
        InsereClausulaIn(16, id);

    TF_eDoc janela;
    QString progresso;
    // The handler has to be registered before gerenciarMDFe, because it does its work while the
    // window is open. The progress text is copied out for the checks that come after the window
    // closes.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        db::Query& lista = *e.Q_MDFe;
        // Four manifests are in the list but one is marked, so the lot carries 15602 alone.
        MarcaSomente(lista, "ID_MDFE", 15602);
        e.btnEnvia->Click();
        progresso = e.RichProgresso->toPlainText();
        ASSERT_TRUE(e.Q_MDFe->Locate(QStringLiteral("ID_MDFE"), 15602));
        EXPECT_EQ(e.Q_MDFe->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(), QStringLiteral("Autorizada"));
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("EnvioMDFeDemo.png")));
        e.Close();
    });
    janela.gerenciarMDFe();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(progresso.contains(QStringLiteral("MDFe 402 adicionado ao lote."))) << progresso.toStdString();
    // The column name is spliced into the SQL because a bind parameter can stand for a value, not
    // for an identifier.
    const auto coluna = [this](const char* nome) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.MDFE WHERE ID_MDFE = 15602").arg(QLatin1String(nome)));
    };
    // Went through processing (who sent it) with its whole text, and came back authorised.
    EXPECT_FALSE(coluna("USUARIO_TRANSMISSAO").toString().isEmpty());
    // The text is read back from the table, not from the request, so this also shows that the send
    // stored it.
    const QString tx2 = coluna("ARQUIVO_TX2").toString();
    for (const char* parte : {"id_3=MDFe51261212345678000276580010000004021000156023", "qCarga_75=21480.3501",
                              "cMunCarrega_21=5107909", "placa_rodo_6=RTE4F56", "placa_rodo_17=RTE5G67",
                              "nAver_159=0102603000118", "vComp_195=6800.00"})
        EXPECT_TRUE(tx2.contains(QLatin1String(parte))) << parte;
    // Complete for the authority: its key, the five NF-e it declares in Goiânia, the carrier it pays.
    tx2::ConfereMDFe(tx2.split(QStringLiteral("\r\n")));
    for (const char* parte : {"qNFe_71=5", "cMunDescarga_46=5208707", "verProc_17=Tarvo 1.0", "CNPJ_187=11222333000181"})
        EXPECT_TRUE(tx2.contains(QLatin1String(parte))) << parte;
    // The stored letter A is what the window's list showed above as "Autorizada".
    EXPECT_EQ(coluna("SITUACAO_MDFE").toString(), QStringLiteral("A"));
    // This is the nprotenvio given to the fake server, so the protocol made the whole trip back to
    // the table.
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("951260000001244"));
}
