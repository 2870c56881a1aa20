#pragma once
// The order list shown on the demo database, and an order of it opened in the detail window
// for a test to act inside, as a user reaches it: the list's alter button.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Types into an edit of a dialog as a user does: the focus on it, its text replaced by the
// keys typed. The text reaches the field when the focus moves on or the dialog saves.
inline void Digita(ui::Form& janela, ui::DBEdit* edit, const QString& texto)
{
    janela.SetActiveControl(nullptr);
    janela.SetActiveControl(edit);
    edit->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, texto);
}

class JanelaOrdemCompra : public ::testing::Test
{
protected:
    void SetUp() override { database::LoadDemo(db.session()); }

    void TearDown() override
    {
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
    }

    TF_OrdemCompra& Lista()
    {
        if (!F_OrdemCompra) {
            ui::CreateForm(F_OrdemCompra);
            F_OrdemCompra->Show();
        }
        return *F_OrdemCompra;
    }

    // Opens an order of the list in the detail window and runs acao inside it.
    void Abre(int ordem, std::function<void(TF_OrdemCompraDetalhe&)> acao)
    {
        TF_OrdemCompra& lista = Lista();
        lista.B_Localiza->Click();
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        modal.On<TF_OrdemCompraDetalhe>(std::move(acao));
        lista.B_Altera->Click();
    }

    // A stored column of an order.
    QVariant Coluna(const char* coluna, int ordem) const
    {
        return db.value(
            QStringLiteral("SELECT %1 FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID")
                .arg(QLatin1String(coluna)),
            {{QStringLiteral("ID"), ordem}});
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
