// The demo manifests on the manager's MDF-e page: the one waiting for the authority resolved
// against the fake server, the page shown afterwards.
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

class MDFeGerenciadorDemo : public DemoEDoc
{
protected:
    MDFeGerenciadorDemo() : DemoEDoc(QStringLiteral("mdfe")) {}
};

} // namespace

TEST_F(MDFeGerenciadorDemo, TheExpeditionResolvesTheManifestWaitingForTheAuthority)
{
    servidor.defineConfig({QStringLiteral("ModoOperacao=Normal")});
    const QString chave = QStringLiteral("51261212345678000276580010000004031000156039");
    servidor.defineDocumento(chave, {{"situacao", "AUTORIZADA"},
                                     {"cstat", "100"},
                                     {"motivo", "Autorizado o uso do MDF-e"},
                                     {"nprotenvio", "951260000001230"},
                                     {"dtAutorizacao", "19/12/2026 09:15:30"},
                                     {"nmdf", "403"},
                                     {"serie", "1"},
                                     {"xml", "<mdfeProc versao=\"3.00\"/>"}});
    LimpaClausulaIn(16);
    for (int id : {15601, 15602, 15603, 15604})
        InsereClausulaIn(16, id);

    TF_eDoc janela;
    QString progresso;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        db::Query& lista = *e.Q_MDFe;
        EXPECT_EQ(lista.RecordCount(), 4);
        MarcaSomente(lista, "ID_MDFE", 15603);
        e.btnResolve->Click();
        progresso = e.RichProgresso->toPlainText();
        ASSERT_TRUE(e.Q_MDFe->Locate(QStringLiteral("ID_MDFE"), 15603));
        EXPECT_EQ(e.Q_MDFe->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(), QStringLiteral("Autorizada"));
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocMDFe.png")));
        e.Close();
    });
    janela.gerenciarMDFe();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(progresso.contains(QStringLiteral("MDFe: 403 : Resultado: 100  Autorizado o uso do MDF-e"))) << progresso.toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM TARVO_FIS.MDFE WHERE ID_MDFE = 15603")).toString(),
              QStringLiteral("951260000001230"));
}
