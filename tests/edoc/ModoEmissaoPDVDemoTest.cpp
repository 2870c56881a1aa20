// The demo's factory shop loses its link: the points of sale go offline, a receipt is issued in
// contingency, the shop returns to normal and the receipt is brought in line with the authority.
#include "DemoEDoc.h"
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"

#include <QTextEdit>

namespace {

class ModoEmissaoPDVDemo : public DemoEDoc
{
protected:
    ModoEmissaoPDVDemo() : DemoEDoc(QStringLiteral("nfce"))
    {
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
    }
    ~ModoEmissaoPDVDemo() override { Global_Library.reset(); }

    QVariant coluna(const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 19101").arg(QLatin1String(nome)));
    }
};

TEST_F(ModoEmissaoPDVDemo, AnOfflineReceiptIsBroughtInLineAfterTheShopReturnsToNormal)
{
    TF_eDoc janela;
    janela.setarParametrosEDocNFCe(2, tcDBE, 19101, oePDV);
    QTextEdit fita;
    const QDateTime agora = db.value(QStringLiteral("SELECT TRUNC(SYSDATE, 'MI') FROM DUAL")).toDateTime();

    ASSERT_TRUE(janela.SetarModoManagerNFCe(QStringLiteral("9")));
    janela.AtualizarTipoEmissaoPDVs(QStringLiteral("9"), tcDBE, 2, QStringLiteral("Sem internet"), agora);
    janela.InserirLogTipoEmissao(19101, 9, 1, 2, QStringLiteral("Sem internet"), QStringLiteral("CAIXA"),
                                 QStringLiteral("OFFLINE"), tcDBE);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.PDV WHERE CODIGO_EMPRESA = 2 AND ATIVO = 1 "
                                      "AND TIPO_EMISSAO <> '9'")).toInt(),
              0);

    // Issued offline: the server keeps it registered until the authority can be reached.
    const QMap<QString, QString> registrada{{QStringLiteral("situacao"), QStringLiteral("REGISTRADA")},
                                            {QStringLiteral("xmotivo"), QStringLiteral("Emitida em contingência")}};
    servidor.defineAoReceber(registrada);
    janela.EnviarNFCe(19101, &fita, {9, QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")}, teNFCE);
    const QString chave = coluna("CHAVE_ACESSO").toString();
    ASSERT_FALSE(chave.isEmpty()) << fita.toPlainText().toStdString();
    EXPECT_NE(coluna("SITUACAO").toString(), QStringLiteral("A")) << fita.toPlainText().toStdString();

    ASSERT_TRUE(janela.SetarModoManagerNFCe(QStringLiteral("1")));
    janela.AtualizarTipoEmissaoPDVs(QStringLiteral("1"), tcDBE, 2, QString(), QDateTime());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.PDV WHERE CODIGO_EMPRESA = 2 AND ATIVO = 1 "
                                      "AND (TIPO_EMISSAO <> '1' OR CONTINGENCIA_DATA IS NOT NULL)")).toInt(),
              0);
    EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/modo")).back().valor(QStringLiteral("modo")), QStringLiteral("1"));

    // Back online, the authority has authorised it.
    servidor.defineDocumento(chave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                     {QStringLiteral("cstat"), QStringLiteral("100")},
                                     {QStringLiteral("xmotivo"), QStringLiteral("Autorizado o uso da NF-e")},
                                     {QStringLiteral("nprotenvio"), QStringLiteral("151260000000888")}});
    EXPECT_TRUE(janela.ReenviarNFCe(19101, &fita, {1, QStringLiteral("NORMAL"), QString()}, QStringLiteral("CAIXA"), teNFCE, 0))
        << fita.toPlainText().toStdString();
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("151260000000888"));
}

} // namespace
