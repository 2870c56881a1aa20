#pragma once
// The demo's invoiced notes as the item tests open them: shipping list 13301 of the meat plant
// company 2 in the invoiced-notes window, note 3 (13321) current.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida_Item.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <functional>

class NotaFaturadaDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 13301;
        F_Nota_Faturada->Romaneio.codigo_empresa = 2;
        F_Nota_Faturada->Romaneio.empresa = 2;
        F_Nota_Faturada->Ativa_Query(13301);
        ASSERT_TRUE(notas().Locate(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), 13321));
    }
    void TearDown() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    db::Query& notas() { return *F_Nota_Faturada->Q_Nota_Fiscal; }
    // Shows the detail of note 13321 in alter mode, runs acao in it and closes it.
    void abre(const std::function<void(TF_Faturamento_Nota_Saida&)>& acao)
    {
        modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& d) {
            acao(d);
            d.B_Sair->Click();
        });
        F_Faturamento_Nota_Saida->AlteraRegistro(notas());
        EXPECT_EQ(modal.Pending(), 0);
    }
    // Opens the item window on the note's item through the detail's modify button.
    void modificaItem(int item, const std::function<void(TF_Faturamento_Nota_Saida&, TF_Faturamento_Nota_Saida_Item&)>& acao)
    {
        bool aberta = false;
        abre([&](TF_Faturamento_Nota_Saida& d) {
            ASSERT_TRUE(d.Q_Item_Saida->Locate(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"), item));
            modal.On<TF_Faturamento_Nota_Saida_Item>([&](TF_Faturamento_Nota_Saida_Item& w) {
                aberta = true;
                acao(d, w);
                w.B_Sair->Click();
            });
            d.b_modificaClick();
        });
        EXPECT_TRUE(aberta);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
