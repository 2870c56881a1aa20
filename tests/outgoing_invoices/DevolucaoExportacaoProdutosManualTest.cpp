// The shipped quantities of a re-invoicing order typed by hand, on the demo shipping list.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "outgoing_invoices/returns/TF_DevolucaoExportacaoProdutosManual.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own database and dialog script as members, but the window itself lives in a
// global pointer, so the fixture has to free it between tests.
class ProdutosManual : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
    }
    void TearDown() override
    {
        // The pointer is null when a test fails before opening the window, hence the guard.
        if (F_DevolucaoExportacaoProdutosManual)
            F_DevolucaoExportacaoProdutosManual->Free();
    }

    // Opens the window for the given orders. List 0 is emptied first because it is filled outside
    // the window and could still hold the orders of an earlier call; the orders must be in it
    // before the form is created and shown.
    TF_DevolucaoExportacaoProdutosManual& abre(QList<int> pedidos)
    {
        LimpaClausulaIn(0);
        for (int p : pedidos)
            InsereClausulaIn(0, double(p));
        ui::CreateForm(F_DevolucaoExportacaoProdutosManual);
        F_DevolucaoExportacaoProdutosManual->Show();
        return *F_DevolucaoExportacaoProdutosManual;
    }
    QVariant item(int chave, const char* coluna)
    {
        // A column name cannot be bound as a parameter, so it is spliced into the text while the
        // key is bound. Reading through the database instead of the window's query shows what was
        // really written.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :I")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("I"), chave}});
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ProdutosManual, WithoutOrdersItOpensOnOrderZeroWithNoCustomerNorItems)
{
    TF_DevolucaoExportacaoProdutosManual& w = abre({});
    EXPECT_EQ(w.EditPedido->Value(), 0);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("-"));
    // A closed query and an open one without rows are both accepted; Active() comes first so that
    // IsEmpty() is asked of an open query alone.
    EXPECT_FALSE(w.Q_Item_Pedido->Active() && !w.Q_Item_Pedido->IsEmpty());
}

TEST_F(ProdutosManual, ATypedQuantityIsShippedAndToInvoiceAtOnceAndAnOpenEditIsSavedOnClose)
{
    TF_DevolucaoExportacaoProdutosManual& w = abre({7202, 7201});
    EXPECT_EQ(w.EditPedido->Value(), 7201);
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Supermercado Cuiabá Ltda"));
    db::Query& q = *w.Q_Item_Pedido;
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString(), QStringLiteral("7102"));
    w.resize(700, 300);
    EXPECT_TRUE(ui::SaveScreenshot(
        w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DevolucaoExportacaoProdutosManual.png"))));

    q.Edit();
    q.FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO"))->AsFloat = 10;
    q.Post();
    EXPECT_EQ(item(7201, "QUANTIDADE_EXPEDIDO").toDouble(), 10);
    // Only the shipped quantity was typed; the quantity to invoice must have followed it to 10 in
    // the stored row.
    EXPECT_EQ(item(7201, "QUANTIDADE_FATURAR").toDouble(), 10);
    EXPECT_EQ(item(7201, "QUANTIDADE_PESO").toDouble(), 150);

    // A row the grid would add is taken away at once.
    q.Append();
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(q.RecordCount(), 1);

    // An order that does not exist changes nothing.
    w.EditPedido->SetValue(99999);
    // SetValue moves no focus, so the exit handler that looks the order up is called by hand.
    w.EditPedidoExit();
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Supermercado Cuiabá Ltda"));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->AsInteger(), 7201);

    // Closing with an edit still open writes it.
    q.Edit();
    q.FieldByName(QStringLiteral("QUANTIDADE_PESO"))->AsFloat = 148.5;
    w.Close();
    EXPECT_EQ(item(7201, "QUANTIDADE_PESO").toDouble(), 148.5);
    // The item of the other listed order was not edited and keeps its 8.
    EXPECT_EQ(item(7202, "QUANTIDADE_EXPEDIDO").toDouble(), 8);
}
