// The demo's factory shop: its two receipts of today turned into NFC-e text on the point of
// sale's own connection, as the front end would before sending them.
#include "DemoEDoc.h"
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QTextEdit>

namespace {

// Points every PARAMETROS row of the demo database at the fake server's port, then builds the text
// of receipts 19101 and 19102 for company 2. The set-up has to come first, because it decides
// which server is asked for the environment. Expected lines are looked up one by one, so other
// lines of the text may change without failing the test.
class NFCeDemo : public DemoEDoc
{
protected:
    NFCeDemo() : DemoEDoc(QStringLiteral("nfce"))
    {
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
    }
    // The library is a global that would outlive the test. It is dropped here, before the base
    // class's destructor runs.
    ~NFCeDemo() override { Global_Library.reset(); }
};

TEST_F(NFCeDemo, TheShopsReceiptsAreBuiltOnThePointOfSaleConnection)
{
    TF_eDoc janela;
    janela.setarParametrosEDocNFCe(2, tcDBE, 19101, oePDV);
    ASSERT_TRUE(Global_Library);
    EXPECT_NE(Global_Library->DBXConnection->Handle(), db.handle());

    QTextEdit fita;
    // The day comes from the database's clock because the demo receipts are dated today; a fixed
    // date would hold for one day only.
    const QString hoje = db.value(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")).toString();
    const struct
    {
        double id;
        QStringList linhas;
    } casos[] = {
        {19101,
         {QStringLiteral("NNF_B08=1"), QStringLiteral("DHEMI_B09=") + hoje + QStringLiteral("T09:00:00-03:00"),
          QStringLiteral("CNPJ_C02=12345678000276"), QStringLiteral("CMUN_C10=5107602"),
          QStringLiteral("XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
          QStringLiteral("tPag_YA02=01"), QStringLiteral("vPag_YA03=50.00"), QStringLiteral("vTroco_YA09=5.15"),
          QStringLiteral("Impressora=LOJA-CAIXA1")}},
        {19102,
         {QStringLiteral("NNF_B08=2"), QStringLiteral("CPF_E03=52998224725"),
          QStringLiteral("XNOME_E04=NFC-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
          QStringLiteral("tPag_YA02=04"), QStringLiteral("tBand_YA06=01"), QStringLiteral("cAut_YA07=887766"),
          QStringLiteral("EmailDestinatario=cliente@exemplo.com.br")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        TNFCe nfce;
        nfce.id_NFCe = c.id;
        janela.gerarTX2NFCe(nfce, &fita); // the environment comes from the server's NFC-e status
        ASSERT_FALSE(nfce.NFCe.isEmpty());
        EXPECT_EQ(nfce.NFCe.first(), QStringLiteral("INCLUIR"));
        EXPECT_EQ(nfce.NFCe.last(), QStringLiteral("SALVAR"));
        for (const QString& linha : c.linhas)
            EXPECT_TRUE(nfce.NFCe.contains(linha)) << linha.toStdString();
        // The match is by substring: one key line starting with 51, as the shop's city code
        // 5107602 does. The remaining digits are not compared.
        EXPECT_EQ(nfce.NFCe.filter(QStringLiteral("ID_A03=NFCE51")).size(), 1);
    }
}

} // namespace
