#pragma once
// The order list shown on the demo database, and an order of it opened in the detail window
// for a test to act inside, as a user reaches it: the list's alter button.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/Digita.h"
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
