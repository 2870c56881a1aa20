// The item window shown on the demo's beef item of note 3 of shipping list 13301, with its three
// weighings, as a user opens it from the invoiced-note detail; and the discount type chosen from
// its list there.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida_Item.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FaturamentoNotaSaidaItemDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
        dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 13301;
        F_Nota_Faturada->Romaneio.codigo_empresa = 2;
        F_Nota_Faturada->Romaneio.empresa = 2;
        F_Nota_Faturada->Ativa_Query(13301);
        ASSERT_TRUE(F_Nota_Faturada->Q_Nota_Fiscal->Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 13321));
    }
    void TearDown() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }
    void abre(const std::function<void(TF_Faturamento_Nota_Saida&)>& acao)
    {
        modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& d) {
            acao(d);
            d.B_Sair->Click();
        });
        F_Faturamento_Nota_Saida->AlteraRegistro(*F_Nota_Faturada->Q_Nota_Fiscal);
        EXPECT_EQ(modal.Pending(), 0);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(FaturamentoNotaSaidaItemDemo, TheDemoItemShowsItsThreeWeighings)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    bool mostrada = false;
    abre([&](TF_Faturamento_Nota_Saida& d) {
        EXPECT_EQ(d.DBGrid1->ColumnByField(u"VALOR_UNITARIO_PAUTA"_s)->Title(), u"Valor Unit. Pauta"_s);
        ASSERT_TRUE(d.Q_Item_Saida->Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 13361));
        EXPECT_EQ(d.Q_Item_Saida->FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"2.500,00"_s);
        EXPECT_EQ(d.Q_Item_Saida->FieldByName(u"QUANTIDADE"_s)->DisplayText(), u"100,000"_s);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaItensGrade.png"_s)));
        modal.On<TF_Faturamento_Nota_Saida_Item>([&](TF_Faturamento_Nota_Saida_Item& w) {
            mostrada = true;
            EXPECT_EQ(w.Caption(), u"Detalhes Item"_s);
            EXPECT_EQ(w.height(), 218); // a meat plant's window
            EXPECT_FALSE(w.DBEdit7->ReadOnly());
            EXPECT_EQ(w.DBEdit2->Text(), u"CONTRAFILÉ BOVINO RESFRIADO"_s);
            EXPECT_EQ(w.Q_Item_Lote->RecordCount(), 3);
            EXPECT_EQ(w.DBRadioGroup1->ItemIndex(), 0);
            EXPECT_FALSE(w.Modifica1->isVisible());
            EXPECT_TRUE(ui::SaveScreenshot(w, QDir(pasta).filePath(u"FaturamentoNotaSaidaItem.png"_s)));
            // The weighings make up its 100 kg: the window closes (the driver fails it otherwise).
            w.B_Sair->Click();
        });
        d.b_modificaClick();
    });
    EXPECT_TRUE(mostrada);
}

TEST_F(FaturamentoNotaSaidaItemDemo, TheDiscountTypeIsChosenFromItsListAndStoredAsItsType)
{
    abre([&](TF_Faturamento_Nota_Saida& d) {
        d.Valores1->trigger();
        d.b_adiciona_descontoClick();
        ui::DbGrid& g = *d.DBGrid_Desconto;
        const QModelIndex celula = g.model()->index(g.DataSet()->CurrentRow(), 0);
        g.setCurrentIndex(celula);
        g.edit(celula);
        auto* lista = g.viewport()->findChild<QComboBox*>(u"PickList"_s);
        ASSERT_NE(lista, nullptr);
        EXPECT_FALSE(lista->isEditable()); // no free text
        QStringList itens;
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        EXPECT_EQ(itens, QStringList({u"Promocional"_s, u"Especial"_s, u"Concedido"_s, u"Troca"_s}));
        EXPECT_EQ(lista->currentText(), u"Promocional"_s);
        lista->setCurrentIndex(2);
        Q_EMIT lista->activated(2);
        EXPECT_EQ(d.Q_Desconto_Nota->FieldByName(u"DESCRICAO_TIPO"_s)->AsString(), u"Concedido"_s);
        d.Q_Desconto_Nota->FieldByName(u"VALOR"_s)->AsFloat = 10;
        d.Q_Desconto_Nota->Post();
    });
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = 13321 "
                       "AND TIPO = 'CO' AND VALOR = 10"_s)
                  .toInt(),
              1);
}
