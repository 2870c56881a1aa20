// The list's state buttons per order state: which are enabled, their pictures and hints.
#include "JanelaOrdemCompra.h"

#include "platform/db/Field.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompra.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

// Checks the state buttons at two levels. The first test calls BotoesDaSituacao directly with a
// state code and the approver flag, and compares the four returned buttons with a table. The
// second opens the list window, moves its table to an order in state PE and reads the speed
// buttons, which must then agree with the PE row of that table. The link between them is the
// table's current record: the buttons follow it, so the cursor has to rest on the wanted order
// before they are read.
TEST(BotoesDaSituacao, EachStateEnablesItsButtonsWithTheirPicturesAndHints)
{
    struct Botao
    {
        bool habilitado;
        bool desfaz;
        const char* hint;
    };
    const Botao fechar{false, false, "Fecha Ordem Compra"};
    const Botao cancelar{false, false, "Cancela Aprovação"};
    const Botao calcular{false, false, "Calcula Ordem Compra"};
    const Botao aprovar{false, false, "Aprova Ordem Compra"};
    // Takes the button by value, so a row can switch it on without changing the shared base that
    // later rows reuse.
    auto com = [](Botao b, bool habilitado) {
        b.habilitado = habilitado;
        return b;
    };
    struct Caso
    {
        const char* situacao;
        bool podeAprovar;
        // The order is close, cancel, calculate, approve. For FE the approver flag changes only
        // the last one: without it approve is off, with it approve is on.
        Botao f, c, a, ap;
    } casos[] = {
        {"PE", true, com(fechar, true), com(cancelar, true), calcular, aprovar},
        {"FE", false, {true, true, "Desfazer fechamento"}, cancelar, calcular, aprovar},
        {"FE", true, {true, true, "Desfazer fechamento"}, cancelar, calcular, com(aprovar, true)},
        {"CA", true, fechar, {true, true, "Desfazer cancelamento"}, calcular, aprovar},
        {"AP", true, fechar, cancelar, calcular, {true, true, "Desfazer aprovação"}},
        {"AP", false, fechar, cancelar, calcular, {false, true, "Desfazer aprovação"}},
        {"AC", true, fechar, cancelar, {false, true, "Desfazer calculo de acerto"}, aprovar},
        {"RE", true, fechar, cancelar, calcular, aprovar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + (c.podeAprovar ? " approver" : ""));
        const std::optional<BotoesSituacao> b = BotoesDaSituacao(QString::fromLatin1(c.situacao), c.podeAprovar);
        // An ASSERT, because the lines below dereference the optional and an empty one must not be
        // read.
        ASSERT_TRUE(b.has_value());
        const std::pair<const BotaoSituacao&, const Botao&> pares[] = {
            {b->fechar, c.f}, {b->cancelar, c.c}, {b->calcular, c.a}, {b->aprovar, c.ap}};
        for (const auto& [obtido, esperado] : pares) {
            SCOPED_TRACE(esperado.hint);
            EXPECT_EQ(obtido.habilitado, esperado.habilitado);
            EXPECT_EQ(obtido.desfaz, esperado.desfaz);
            EXPECT_EQ(obtido.hint, QString::fromUtf8(esperado.hint));
        }
    }
    // Another state leaves the buttons as they are.
    EXPECT_FALSE(BotoesDaSituacao(QStringLiteral("XX"), true).has_value());
}

TEST_F(JanelaOrdemCompra, ListShowsTheCurrentOrdersStateButtons)
{
    TF_OrdemCompra& lista = Lista();
    for (QLabel* figura :
         {lista.ImageRetorna, lista.ImageFechar, lista.ImageCancelar, lista.ImageCalcular, lista.ImageAprovar})
        EXPECT_FALSE(figura->pixmap().isNull()) << figura->objectName().toStdString();
    // A reference to the list's own table, so stopping the loop with break leaves the window
    // itself on the PE order.
    db::Query& t = *lista.MainTable;
    bool achou = false;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("Situação"))->AsString() == QLatin1String("PE")) {
            achou = true;
            break;
        }
    ASSERT_TRUE(achou);
    EXPECT_TRUE(lista.SpeedButton1->Enabled());
    EXPECT_TRUE(lista.SpeedButton2->Enabled());
    EXPECT_FALSE(lista.SpeedButton3->Enabled());
    EXPECT_FALSE(lista.SpeedButton4->Enabled());
    EXPECT_EQ(lista.SpeedButton1->Hint(), QStringLiteral("Fecha Ordem Compra"));
    lista.SetWindowState(ui::WindowState::wsNormal);
    lista.resize(1280, 800);
    EXPECT_TRUE(ui::SaveScreenshot(
        lista, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraListaBotoes.png"))));
}
