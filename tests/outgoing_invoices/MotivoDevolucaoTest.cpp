// The register of goods-return reasons on the demo database, as the return wizard opens it.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/returns/TF_MotivoDevolucao.h"
#include "outgoing_invoices/returns/TF_MotivoDevolucaoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Drives the list of return reasons and its detail window against demo data loaded again for each
// test. A test registers the steps for the modal detail window first, then fires the list's new,
// edit or double-click action, which opens that window and runs the steps up to saving. It then
// compares the stored row with what the list shows. The list's cursor is shared state: the row it
// stands on is the one opened, so the tests locate a row before editing.
class MotivoDevolucao : public ::testing::Test
{
protected:
    // The demo rows go in before the form exists, because the tests read its list straight away
    // without asking for a refresh.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_MotivoDevolucao);
        F_MotivoDevolucao->Show();
    }
    void TearDown() override
    {
        if (F_MotivoDevolucao)
            F_MotivoDevolucao->Free();
    }

    TF_MotivoDevolucao& lista() { return *F_MotivoDevolucao; }
    db::Query& q() { return *F_MotivoDevolucao->Q_MotivoDevolucao; }
    // Reads the codes in the order the list shows them, so comparisons check order as well as
    // content. The walk leaves the cursor at the end, so locate a row again before opening one.
    QList<int> codigos()
    {
        QList<int> lidos;
        for (q().First(); !q().Eof(); q().Next())
            lidos << q().FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))->AsInteger();
        return lidos;
    }
    // Reads the stored row by its own query, independent of the list's filter. A column name
    // cannot be a bind parameter, so it is put into the text; pass only literal column names.
    QVariant coluna(int codigo, const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE "
                                       "CODIGO_MOTIVO_DEVOLUCAO_VENDA = :C")
                            .arg(QLatin1String(nome)),
                        {{QStringLiteral("C"), codigo}});
    }
    static QString foto(const char* nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    }

    // Declared first so that it is destroyed last, after the scripted dialogs and the modal
    // driver.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(MotivoDevolucao, ANewReasonIsActiveOrdinaryAndConfirmedAndShowsItsTexts)
{
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3, 4}));
    modal.On<TF_MotivoDevolucaoDetalhe>([&](TF_MotivoDevolucaoDetalhe& d) {
        db::Query& m = *d.MainTable;
        // The list shows 1 to 4, but inactive reason 5 exists too, so the next code is 6.
        EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))->AsInteger(), 6);
        EXPECT_EQ(m.FieldByName(QStringLiteral("ATIVO"))->AsInteger(), 1);
        EXPECT_EQ(m.FieldByName(QStringLiteral("QUEBRA_PESO"))->AsInteger(), 0);
        EXPECT_EQ(m.FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))->AsInteger(), 1);
        EXPECT_TRUE(d.chkAtivo->Checked());
        EXPECT_TRUE(d.chkConfirmarMotivo->Checked());
        EXPECT_FALSE(d.chkQuebraPeso->testAttribute(Qt::WA_TransparentForMouseEvents));
        m.FieldByName(QStringLiteral("DESCRICAO"))->AsString = QStringLiteral("Embalagem violada");
        d.cbSetor->SetKeyValue(3);
        m.FieldByName(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"))->AsInteger = 3;
        EXPECT_TRUE(ui::SaveScreenshot(d, foto("MotivoDevolucaoDetalhe.png")));
        d.B_Grava->Click();
    });
    lista().B_Novo->Click();
    // Zero pending proves that the window opened and the checks inside the handler really ran.
    EXPECT_EQ(modal.Pending(), 0);

    EXPECT_EQ(coluna(6, "DESCRICAO").toString(), QStringLiteral("Embalagem violada"));
    EXPECT_EQ(coluna(6, "ATIVO").toInt(), 1);
    EXPECT_EQ(coluna(6, "QUEBRA_PESO").toInt(), 0);
    EXPECT_EQ(coluna(6, "CONFIRMAR_MOTIVO").toInt(), 1);
    EXPECT_EQ(coluna(6, "ID_SETOR_OCORRENCIA_DEVOLUCAO").toInt(), 3);
    // Finding code 6 without reopening the list shows that saving refreshed it. The assertion
    // stops the test here, as the reads below would otherwise describe another row.
    ASSERT_TRUE(q().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), 6));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))->AsString(), QStringLiteral("Não"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR"))->AsString(), QStringLiteral("Sim"));
    lista().resize(700, 360);
    EXPECT_TRUE(ui::SaveScreenshot(lista(), foto("MotivoDevolucao.png")));
}

TEST_F(MotivoDevolucao, InactiveListsOnlyInactiveReasonsAndADeactivatedReasonLeavesTheActiveList)
{
    lista().rdgAtivos->SetItemIndex(1);
    EXPECT_EQ(codigos(), QList<int>{5});
    lista().rdgAtivos->SetItemIndex(0);
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3, 4}));

    ASSERT_TRUE(q().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), 3));
    modal.On<TF_MotivoDevolucaoDetalhe>([&](TF_MotivoDevolucaoDetalhe& d) {
        EXPECT_EQ(d.DBEdit1->Text(), QStringLiteral("3"));
        // Toggles the box from 1 to 0; the field must follow at once, before saving.
        d.chkAtivo->click();
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ATIVO"))->AsInteger(), 0);
        d.B_Grava->Click();
    });
    lista().DBGrid1->OnDblClick();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(coluna(3, "ATIVO").toInt(), 0);
    // The filter was not touched since the save, so 3 must drop out by the list's own refresh.
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 4}));
    lista().rdgAtivos->SetItemIndex(1);
    EXPECT_EQ(codigos(), (QList<int>{3, 5}));
}

TEST_F(MotivoDevolucao, AWeightLossReasonStaysOneAndAnOrdinaryOneMayBecomeOne)
{
    struct Caso
    {
        int codigo;
        bool travado;
        int quebraDepois;
    };
    // Reason 2 already counts as weight loss, so its box is locked and 1 stays 1; reason 1 starts
    // unlocked and one click takes it from 0 to 1.
    for (const Caso c : {Caso{2, true, 1}, Caso{1, false, 1}}) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(q().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), c.codigo));
        modal.On<TF_MotivoDevolucaoDetalhe>([&](TF_MotivoDevolucaoDetalhe& d) {
            // The user's click reaches only an unlocked box.
            EXPECT_EQ(d.chkQuebraPeso->testAttribute(Qt::WA_TransparentForMouseEvents), c.travado);
            // A click made in code does not pass through mouse handling, so it would toggle even a
            // locked box.
            if (!c.travado)
                d.chkQuebraPeso->click();
            d.B_Grava->Click();
        });
        lista().B_Altera->Click();
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(coluna(c.codigo, "QUEBRA_PESO").toInt(), c.quebraDepois);
        ASSERT_TRUE(q().Locate(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), c.codigo));
        EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))->AsString(), QStringLiteral("Sim"));
    }
}
