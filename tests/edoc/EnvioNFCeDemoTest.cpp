// The demo's factory shop sends its first receipt of today through the fake server, as the point
// of sale's front end would: typed, sent with its real text, authorised and its log stored.
#include "DemoEDoc.h"
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"

#include <QTextEdit>

namespace {

class EnvioNFCeDemo : public DemoEDoc
{
protected:
    EnvioNFCeDemo() : DemoEDoc(QStringLiteral("nfce"))
    {
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
    }
    ~EnvioNFCeDemo() override { Global_Library.reset(); }

    QVariant coluna(const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 19101").arg(QLatin1String(nome)));
    }
};

TEST_F(EnvioNFCeDemo, TheShopsFirstReceiptGoesFromTypingToAuthorised)
{
    const QString chave = coluna("CHAVE_ACESSO").toString();
    ASSERT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));
    servidor.respondeAoReceber(chave, {{{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                        {QStringLiteral("cstat"), QStringLiteral("100")},
                                        {QStringLiteral("xmotivo"), QStringLiteral("Autorizado o uso da NF-e")},
                                        {QStringLiteral("nprotenvio"), QStringLiteral("151260000000777")},
                                        {QStringLiteral("xmldestinatario"), QStringLiteral("<nfeProc versao=\"4.00\"/>")}}});
    TF_eDoc janela;
    janela.setarParametrosEDocNFCe(2, tcDBE, 19101, oePDV);
    QTextEdit fita;
    ASSERT_TRUE(janela.EnviarNFCe(19101, &fita, {1, QStringLiteral("NORMAL"), QString()}, teNFCE))
        << fita.toPlainText().toStdString();

    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("151260000000777"));
    EXPECT_FALSE(coluna("DATA_AUTORIZACAO").isNull());
    EXPECT_EQ(coluna("XML_SEFAZ").toString(), QStringLiteral("<nfeProc versao=\"4.00\"/>"));
    // The real text went out and was kept; the server read the receipt's key from it.
    const auto envios = servidor.pedidos(QStringLiteral("nfce/envia"));
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_TRUE(envios[0].valor(QStringLiteral("arquivo")).contains(QStringLiteral("ID_A03=NFCE") + chave));
    EXPECT_EQ(coluna("TXT2").toString(), envios[0].valor(QStringLiteral("arquivo")));
    EXPECT_TRUE(coluna("LOG_OPERACAO_VENDA").toString().contains(QStringLiteral("Autorizado o uso da NFCe")));
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA").toString(), fita.toPlainText());
    EXPECT_FALSE(coluna("LOG_OPERACAO_VENDA").toString().contains(QStringLiteral("senha=")));
    // The second one is still typing.
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 19102")).toString(),
              QStringLiteral("D"));
}

} // namespace
