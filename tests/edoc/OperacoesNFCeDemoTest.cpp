// The demo's factory shop authorises its first receipt of today through the fake server and then
// cancels it, as the point of sale's front end would: the server's protocol is kept on the receipt.
#include "DemoEDoc.h"
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"

#include <QTextEdit>

namespace {

// Each test sees the demo's own data for the "nfce" scenario. The fixture only redirects the
// document server's address to the fake one.
class OperacoesNFCeDemo : public DemoEDoc
{
protected:
    OperacoesNFCeDemo() : DemoEDoc(QStringLiteral("nfce"))
    {
        // The fake server's port is known only at run time, so it is stored here, before the test
        // body configures the window with setarParametrosEDocNFCe.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
    }
    // Empties the global holder so that the next test doesn't inherit this one's object.
    ~OperacoesNFCeDemo() override { Global_Library.reset(); }

    // The column name is spliced into the text because an identifier cannot be a bind variable, so
    // pass only literals.
    QVariant coluna(const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 19101").arg(QLatin1String(nome)));
    }
};

TEST_F(OperacoesNFCeDemo, TheShopsAuthorisedReceiptIsCancelledWithTheServersProtocol)
{
    const QString chave = coluna("CHAVE_ACESSO").toString();
    // Replies are scripted per key, so the key is read from the row first.
    servidor.respondeAoReceber(chave, {{{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                        {QStringLiteral("cstat"), QStringLiteral("100")},
                                        {QStringLiteral("nprotenvio"), QStringLiteral("151260000000777")}}});
    servidor.respondeAoCancelar(chave, {{QStringLiteral("nprotcanc"), QStringLiteral("151260000000901")}});
    TF_eDoc janela;
    janela.setarParametrosEDocNFCe(2, tcDBE, 19101, oePDV);
    QTextEdit fita;
    // Stops the test here if authorisation fails, as the cancellation below needs an authorised
    // receipt.
    ASSERT_TRUE(janela.EnviarNFCe(19101, &fita, {1, QStringLiteral("NORMAL"), QString()}, teNFCE))
        << fita.toPlainText().toStdString();
    ASSERT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));

    fita.clear();
    janela.CancelarNFCe(19101, chave, QStringLiteral("Venda registrada em duplicidade"), &fita, QStringLiteral("GERENTE"),
                        teNFCE);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C")) << fita.toPlainText().toStdString();
    // Ends in 901, not the 777 of the authorisation, so storing the wrong protocol would show.
    EXPECT_EQ(coluna("CANCELAMENTO_PROTOCOLO").toString(), QStringLiteral("151260000000901"));
    EXPECT_EQ(coluna("CANCELAMENTO_MOTIVO").toString(), QStringLiteral("Venda registrada em duplicidade"));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("   Evento Registrado e Vinculado a NFCe!")));
    EXPECT_TRUE(coluna("LOG_OPERACAO_VENDA").toString().contains(QStringLiteral("Cancelando NFCe...")));
}

} // namespace
