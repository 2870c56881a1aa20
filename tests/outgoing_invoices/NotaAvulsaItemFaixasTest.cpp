// The ranges of a manual note item's discounts and tax rates on the demo's item: a value typed
// outside is refused as the field is left, naming the field as the window labels it, and a post
// that finds one (a rate stored earlier) writes nothing.
#include "JanelaAtiva.h"
#include "NotaAvulsaDemo.h"
#include "RegiaoDeTeste.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaItemFaixas : public NotaAvulsaItemDemo
{
protected:
    // Types over the edit's text and leaves it with Tab, letting the focus settle.
    static void digitaESai(ui::DBEdit* edit, const QString& texto)
    {
        edit->SetFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        QTest::keyClick(edit, Qt::Key_Tab);

        // A refusal may bring the focus back through queued events, and handling these can queue
        // more; hence several rounds before the caller looks.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it covers the whole
    // test.
    RegiaoDeTeste regiao; // as the module starts
};

TEST_F(NotaAvulsaItemFaixas, ADiscountOrRateTypedOutsideItsRangeIsRefusedAsTheFieldIsLeft)
{
    using J = TF_Nota_Avulsa_Detalhe_Item;
    struct Caso
    {
        // Pointers to members, because the table is built before a window exists; each case
        // applies them to the window it opens.
        ui::DBEdit* J::*edit;
        ui::TabSheet* J::*pagina; // the tax page holding it
        const char* campo;
        QString digitado;
        QString recusa; // empty: taken
        // Compared only when the value is taken. A refused case is checked against what the field
        // held before instead.
        double gravado;
    };
    const QString inss = u"O campo INSS % aceita valores de 0,00 a 100,00."_s;
    // The cases sit at the edges: 100 is taken and 100,01 refused, 0 taken and -0,01 refused. The
    // discount value and the ICMS rate name only a lower limit in their messages.
    const Caso casos[] = {
        {&J::edtDescontoPercentual, &J::tsIcms, "DESCONTO_PERCENTUAL", u"100,01"_s,
         u"O campo Desconto % aceita valores de 0,00 a 100,00."_s, 0},
        {&J::edtDescontoPercentual, &J::tsIcms, "DESCONTO_PERCENTUAL", u"100"_s, {}, 100},
        {&J::edtDescontoValor, &J::tsIcms, "DESCONTO_VALOR", u"-5"_s,
         u"O campo Desconto Valor aceita valores a partir de 0,00."_s, 0},
        {&J::edtDescontoValor, &J::tsIcms, "DESCONTO_VALOR", u"0"_s, {}, 0},
        {&J::edtIcms, &J::tsIcms, "ICMS", u"-1"_s,
         u"O campo Alíquota ICMS aceita valores a partir de 0,0000."_s, 0},
        {&J::edtInss, &J::tsOutros, "INSS", u"100,5"_s, inss, 0},
        {&J::edtInss, &J::tsOutros, "INSS", u"-0,01"_s, inss, 0},
        {&J::edtInss, &J::tsOutros, "INSS", u"11"_s, {}, 11},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((QLatin1String(c.campo) + u' ' + c.digitado).toStdString());
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            ASSERT_TRUE(AtivaJanela(i));
            ui::DBEdit* edit = i.*c.edit;
            // The page has to be in front first, since a widget on a hidden page cannot receive
            // the focus.
            i.pcImpostos->SetActivePage(i.*c.pagina);
            const QVariant antes = itemCampo(c.campo)->Value();
            digitaESai(edit, c.digitado);
            if (c.recusa.isEmpty()) {
                EXPECT_EQ(dialogs.Texts(), QStringList());
                EXPECT_DOUBLE_EQ(itemCampo(c.campo)->AsFloat(), c.gravado);
                // Leaves only the lambda of this case; the loop goes on with the next one.
                return;
            }
            EXPECT_EQ(dialogs.Texts(), QStringList{c.recusa});
            // The record keeps its old value while the edit keeps the rejected text, so the user
            // can correct what was typed.
            EXPECT_EQ(itemCampo(c.campo)->Value(), antes);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), c.digitado);
        });
    }
}

TEST_F(NotaAvulsaItemFaixas, TheRefusalOnTheDemoItemLeavesTheTypedDiscountFocusedUnderItsMessage)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(AtivaJanela(i));
        digitaESai(i.edtDescontoPercentual, u"150"_s);
        ASSERT_EQ(dialogs.Texts(), QStringList{u"O campo Desconto % aceita valores de 0,00 a 100,00."_s});
        ASSERT_EQ(QApplication::focusWidget(), i.edtDescontoPercentual);
        // The window as the user sees it, the error box over it.
        QPixmap tela = i.grab();
        // The message was recorded by the test's dialogs, so a box with the same text is built
        // here and only grabbed, never run.
        QMessageBox caixa(QMessageBox::Critical, u"Erro"_s, dialogs.LastText(), QMessageBox::Ok);
        caixa.adjustSize();
        const QPixmap mensagem = caixa.grab();
        QPainter p(&tela);
        const QRect onde(
            QPoint((tela.width() - mensagem.width()) / 2, (tela.height() - mensagem.height()) / 2),
            mensagem.size());
        p.drawPixmap(onde.topLeft(), mensagem);
        p.setPen(Qt::darkGray);
        // The frame falls one pixel outside the box on each side: for a box 300 wide at x = 250,
        // its vertical lines are at 249 and 550.
        p.drawRect(onde.adjusted(-1, -1, 0, 0));
        // The painter must let go of the pixmap before it is saved.
        p.end();
        EXPECT_TRUE(
            tela.save(QDir(QCoreApplication::applicationDirPath()).filePath(u"NotaAvulsaItemFaixa.png"_s)));
    });
}

// The rate is stored by SQL, so no field is left with a bad value and only the check made on
// posting can find it.
TEST_F(NotaAvulsaItemFaixas, APostFindingARateStoredOutsideItsRangeWritesNothing)
{
    db.exec(
        u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET ALIQUOTA_PERCENTUAL_PIS = 150 WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
    // Taken after the update, so it already holds the 150 and later differences come from the
    // window alone.
    const QStringList antes = itens();
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Changes a field other than the rate: the refusal shows that the post also checks values
        // the user did not touch.
        itemCampo("DESCRICAO")->AsString = u"Descrição alterada"_s;
        i.B_Grava->click();
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{u"O campo Alíquota PIS aceita valores de 0,0000 a 100,0000."_s});
        EXPECT_TRUE(i.isVisible());
        // Still in Edit, so the changed description is kept in the window and goes out with the
        // second save.
        EXPECT_EQ(cabecalho->Q_Item_Servico->State(), db::DataSetState::Edit);
        EXPECT_EQ(itens(), antes);
        // Put right, it is saved.
        dialogs.Clear();
        itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = 1.65;
        i.B_Grava->click();
        EXPECT_EQ(dialogs.Texts(), QStringList());
    });
    EXPECT_NE(itens(), antes);
    EXPECT_DOUBLE_EQ(db.value(u"SELECT ALIQUOTA_PERCENTUAL_PIS FROM TARVO_MAT.ITEM_NOTA_SERVICO "
                              "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s)
                         .toDouble(),
                     1.65);
}

} // namespace
