// The producer's e-mail from the settlement window on the demo's open invoiced settlement of order
// 403: the statement window opened with only "&Envia", the weighing lists ticked, and the queue
// holding one row with the statement and the list of the order's lot as its hand-checked page.
#include "FaturamentoDetalheFixture.h"
#include "support/Golden.h"
#include "support/ModalDriver.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EmailPecuarista : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        qputenv("TMPDIR", temporaria.path().toUtf8());
        FaturamentoDetalheDemo::SetUp();
        // The slaughter on a fixed day, so the lists' dates stand still.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = TO_DATE('05/03/2024', "
                               "'DD/MM/YYYY') WHERE ID_ORDEM_COMPRA_GADO = 403"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA = TO_DATE('05/03/2024', 'DD/MM/YYYY'), "
                               "DATA_INICIO = TO_DATE('05/03/2024 06:30', 'DD/MM/YYYY HH24:MI') "
                               "WHERE ID_ORDEM_COMPRA_GADO = 403"));
    }

    void TearDown() override
    {
        FaturamentoDetalheDemo::TearDown();
        qunsetenv("TMPDIR");
    }

    QTemporaryDir temporaria;
    ModalDriver modal;
};

} // namespace

TEST_F(EmailPecuarista, TheSettlementWindowQueuesTheStatementWithAWeighingListPerLot)
{
    bool enviou = false;
    modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
        r.chkRomaneioDoAbate->SetChecked(true);
        EXPECT_TRUE(ui::SaveScreenshot(r, QStringLiteral("EmailPecuarista.png")));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?"));
        r.B_Envia->Click();
        enviou = true;
        r.B_Sair->Click();
    });
    Janela(403).btnEnviaEmailPecuarista->Click();
    ASSERT_TRUE(enviou);
    EXPECT_EQ(dialogs.Count(), 1) << dialogs.LastText().toStdString();

    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO.NOTIFICACAO")), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT DESTINATARIO FROM TARVO.NOTIFICACAO")).toString(),
              QStringLiteral("maria.lopes@example.com"));
    const db::Result anexos = db.exec(QStringLiteral(
        "SELECT NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO ORDER BY ID_NOTIFICACAO_ANEXO"));
    ASSERT_EQ(anexos.rowCount(), 2);
    EXPECT_EQ(anexos.at(0, 0).toString(), QStringLiteral("ACERTO_OC403.PDF"));
    EXPECT_TRUE(anexos.at(0, 1).toByteArray().startsWith("%PDF"));
    const char* const listas[][2] = {{"ROMANEIO_DE_ABATE_ACERTO_OC403LOTE_403.txt", "EmailRomaneio403.txt"}};
    for (int i = 0; i < 1; ++i) {
        SCOPED_TRACE(listas[i][0]);
        EXPECT_EQ(anexos.at(i + 1, 0).toString(), QString::fromUtf8(listas[i][0]));
        const QString texto = QString::fromUtf8(anexos.at(i + 1, 1).toByteArray());
        EXPECT_EQ(texto.toStdString(), GOLDEN(listas[i][1]).toStdString());
        if (texto != GOLDEN(listas[i][1])) {
            QFile copia(QString::fromUtf8(listas[i][1]) + QStringLiteral(".real"));
            if (copia.open(QIODevice::WriteOnly))
                copia.write(texto.toUtf8());
        }
    }
    // The run's folder went with it.
    EXPECT_EQ(QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}
