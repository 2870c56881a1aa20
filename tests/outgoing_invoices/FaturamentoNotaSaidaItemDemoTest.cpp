// The item window shown on the demo's beef item of note 3 of shipping list 13301, with its three
// weighings, as a user opens it from the invoiced-note detail; and the discount type chosen from
// its list there.
#include "FaturamentoNotaSaidaDemo.h"

#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

using FaturamentoNotaSaidaItemDemo = NotaFaturadaDemo;

// Both tests open note 13321 through the fixture's helpers and act inside the window those helpers
// show. The first reads the item grid and then opens item 13361 in its own window; the second adds
// a discount row and picks its type from the list in the grid cell. The fixture closes the windows
// after each action, so what the second test stored is read from the database once the detail has
// gone.
TEST_F(FaturamentoNotaSaidaItemDemo, TheDemoItemShowsItsThreeWeighings)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    abre([&](TF_Faturamento_Nota_Saida& d) {
        EXPECT_EQ(d.DBGrid1->ColumnByField(u"VALOR_UNITARIO_PAUTA"_s)->Title(), u"Valor Unit. Pauta"_s);
        ASSERT_TRUE(d.Q_Item_Saida->Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 13361));
        EXPECT_EQ(d.Q_Item_Saida->FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"2.500,00"_s);
        EXPECT_EQ(d.Q_Item_Saida->FieldByName(u"QUANTIDADE"_s)->DisplayText(), u"100,000"_s);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaItensGrade.png"_s)));
    });
    // The weighings make up its 100 kg: the window closes (the driver fails it otherwise).
    modificaItem(13361, [&](TF_Faturamento_Nota_Saida&, TF_Faturamento_Nota_Saida_Item& w) {
        EXPECT_EQ(w.Caption(), u"Detalhes Item"_s);
        EXPECT_EQ(w.height(), 218); // a meat plant's window
        EXPECT_FALSE(w.DBEdit7->ReadOnly());
        EXPECT_EQ(w.DBEdit2->Text(), u"CONTRAFILÉ BOVINO RESFRIADO"_s);
        EXPECT_EQ(w.Q_Item_Lote->RecordCount(), 3);
        // Index 0 is the weight choice, so the kilos of the weighings are compared with the
        // quantity of 100. Under the unit choice the three weighings would be counted and refused
        // against 100.
        EXPECT_EQ(w.DBRadioGroup1->ItemIndex(), 0);
        EXPECT_FALSE(w.Modifica1->isVisible());
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(pasta).filePath(u"FaturamentoNotaSaidaItem.png"_s)));
    });
}

// Works the grid's own editor instead of writing the field, so the list, its choice and the stored
// code are checked together.
TEST_F(FaturamentoNotaSaidaItemDemo, TheDiscountTypeIsChosenFromItsListAndStoredAsItsType)
{
    abre([&](TF_Faturamento_Nota_Saida& d) {
        d.Valores1->trigger();
        d.b_adiciona_descontoClick();
        ui::DbGrid& g = *d.DBGrid_Desconto;
        const QModelIndex celula = g.model()->index(g.DataSet()->CurrentRow(), 0);
        g.setCurrentIndex(celula);
        // The combo box is looked up among the viewport's children, where Qt places a cell's
        // editor, so the cell must be in edit before the search.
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
        // In Qt, setCurrentIndex does not emit activated, which stands for a choice made by the
        // user, so the test emits it by hand.
        Q_EMIT lista->activated(2);
        EXPECT_EQ(d.Q_Desconto_Nota->FieldByName(u"DESCRICAO_TIPO"_s)->AsString(), u"Concedido"_s);
        d.Q_Desconto_Nota->FieldByName(u"VALOR"_s)->AsFloat = 10;
        d.Q_Desconto_Nota->Post();
    });
    // The row holds the code CO for the chosen text "Concedido", the entry at index 2 of the list.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = 13321 "
                       "AND TIPO = 'CO' AND VALOR = 10"_s)
                  .toInt(),
              1);
}
