// The demo's open order of the branch sends its boxes to an order of the head office's database
// (behind the link MASTER) and takes them back, typed and clicked as a user does.
#include "Digita.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QString foto(const char* nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
}

const QString kPergunta =
    QStringLiteral("Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?");

} // namespace

TEST(ExportacaoProdutosExpedidosDemo, TheBranchOrdersBoxesGoToTheHeadOfficesOrderAndComeBack)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    db.AttachLink(QStringLiteral("MASTER"));
    database::LoadMasterDemo(db.session());
    ScriptedDialogs dialogs;
    ui::CreateForm(F_ExportacaoProdutosExpedidos);
    TF_ExportacaoProdutosExpedidos& w = *F_ExportacaoProdutosExpedidos;
    // The test screen is small: the window shows at the size of the plant's office screens.
    w.SetWindowState(ui::WindowState::wsNormal);
    w.resize(1360, 620);
    w.Show();

    Digita(w, w.nedtPedOrigem, QStringLiteral("7801"));
    Digita(w, w.Edt_ItemOrigem, QStringLiteral("0"));
    Digita(w, w.nedtPedDestino, QStringLiteral("7851"));
    Digita(w, w.Edt_ItemDestino, QStringLiteral("0"));
    Sai(w);
    ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(w.lblPedidoOrigem->Caption(), QStringLiteral("Supermercado Cuiabá Ltda"));
    EXPECT_EQ(w.lblPedidoDestino->Caption(), QStringLiteral("Distribuidora Pantanal de Carnes Ltda"));
    EXPECT_EQ(w.cxGridOrigem->model()->rowCount(), 6);
    EXPECT_EQ(w.cxGridOrigem->model()->index(0, 1).data().toString(),
              QStringLiteral(" 00007102 - CONTRAFILÉ BOVINO RESFRIADO"));
    EXPECT_EQ(w.cxGridOrigem->model()->index(0, 3).data().toString(), QStringLiteral("24,8"));
    EXPECT_EQ(w.cxGridOrigem->model()->index(0, 5).data().toString(), QStringLiteral("1940"));
    EXPECT_EQ(w.cxGridOrigem->model()->index(5, 5).data().toString(), QStringLiteral("2145"));
    EXPECT_TRUE(ui::SaveScreenshot(w, foto("ExportacaoProdutosExpedidos.png")));

    dialogs.Answer(ui::mrYes, kPergunta);
    w.btnOrigemDestinoTodos->Click();
    EXPECT_EQ(dialogs.Count(), 1) << dialogs.LastText().toStdString();
    EXPECT_EQ(w.Q_Origem->RecordCount(), 0);
    EXPECT_EQ(w.Q_Destino->RecordCount(), 6);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO IN "
                                      "(7801, 7802)"))
                  .toInt(),
              0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_ITEM_PEDIDO || ':' || QUANTIDADE_EXPEDIDO || ':' || "
                                      "EXPEDIDO, ' ') WITHIN GROUP (ORDER BY SEQUENCIAL_ITEM_PEDIDO) "
                                      "FROM TARVO_VEN.ITEM_PEDIDO@MASTER WHERE SEQUENCIAL_PEDIDO = 7851"))
                  .toString(),
              QStringLiteral("7851:4:1 7852:2:1"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.CONTROLE_ETIQUETA")).toInt(), 6);
    EXPECT_TRUE(ui::SaveScreenshot(w, foto("ExportacaoProdutosExpedidosTransferidas.png")));

    dialogs.Answer(ui::mrYes, kPergunta);
    w.btnDestinoOrigemTodos->Click();
    EXPECT_EQ(w.Q_Origem->RecordCount(), 6);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE@MASTER")).toInt(), 2);
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_ITEM_PEDIDO || ':' || QUANTIDADE_EXPEDIDO, ' ') "
                                      "WITHIN GROUP (ORDER BY SEQUENCIAL_ITEM_PEDIDO) FROM TARVO_VEN.ITEM_PEDIDO "
                                      "WHERE SEQUENCIAL_PEDIDO = 7801"))
                  .toString(),
              QStringLiteral("7801:4 7802:2"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.CONTROLE_ETIQUETA")).toInt(), 0);
    w.Free();
}
