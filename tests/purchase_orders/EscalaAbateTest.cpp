// The slaughter-scale window on a demo day of line 1: the lots in sequence, moved earlier and
// later, the export lock of the outside scale system, the moves frozen by the company's
// closing of the scale once a carcass is weighed, a new lot and the refused deletion.
#include "JanelaOrdemCompra.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompraAlteraEscalaAbate.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

// Drives the slaughter-scale window against the demo database and checks both the rows it shows
// and the values stored. SetUp puts three lots on a day twenty days ahead, and Escala opens the
// window on that day unless told otherwise, so the tests start from the order 108, 109, 107.
// Sequencia, Atual, Liberado and Travado read the window through w, so Escala must have run before
// them. A test that needs a second look at changed data frees the window and calls Escala again.
// The last test instead reaches the window from the order's detail window.
class EscalaAbate : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        // The base loads the demo data that the UPDATE below rearranges, so it has to run first.
        // DECODE gives 108 sequence 1 and 109 sequence 2, and 107 falls to the default 3.
        JanelaOrdemCompra::SetUp();
        // Three lots of line 1 on one day, in the order 108, 109, 107; 109 has pens.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA = TRUNC(SYSDATE) + 20, "
                               "SEQUENCIA = DECODE(ID_LOTE_ABATE, 108, 1, 109, 2, 3) "
                               "WHERE ID_LOTE_ABATE IN (107, 108, 109)"));
    }

    void TearDown() override
    {
        // A QPointer turns null when its object is destroyed, so a test that never opened the
        // window, such as the last one, frees nothing here.
        if (w)
            w->Free();
        JanelaOrdemCompra::TearDown();
    }

    // Creates the form, hands it the order, line, day and producer, and only then shows it, so the
    // inputs are in place when the window first appears.
    TF_OrdemCompraAlteraEscalaAbate& Escala(int ordem = 107, int dias = 20)
    {
        ui::CreateForm(w);
        w->vIdOrdemCompraGado = ordem;
        w->vIdLinhaProducao = 1;
        w->vDataAbate = QDate::currentDate().addDays(dias);
        w->vPecuarista = QStringLiteral("João Batista Ferreira");
        // The comma operator counts the call in novos and then answers true, which lets the new
        // lot through. A test replaces this callback to refuse one.
        w->LancarLoteAbatePreco = [this](double) { return ++novos, true; };
        w->Show();
        return *w;
    }

    // Reads the rows by position with ValueAt instead of walking the cursor. The move test calls
    // Atual right after it and still expects the selected lot.
    QList<int> Sequencia() const
    {
        QList<int> lotes;
        db::Query* q = w->MainTable;
        for (int r = 0; r < q->RecordCount(); ++r)
            lotes << q->ValueAt(r, q->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Index()).toInt();
        return lotes;
    }

    int Atual() const { return w->MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger(); }

    // Not the opposite of Travado: with some buttons on and others off, both are false. Travado
    // also demands that the menu items Novo1 and Exclui1 are off.
    bool Liberado() const
    {
        return w->B_Novo->Enabled() && w->B_Exclui->Enabled() && w->SpeedButton1->Enabled() &&
               w->SpeedButton3->Enabled();
    }
    bool Travado() const
    {
        return !w->B_Novo->Enabled() && !w->B_Exclui->Enabled() && !w->Novo1->Enabled() &&
               !w->Exclui1->Enabled() && !w->SpeedButton1->Enabled() && !w->SpeedButton3->Enabled();
    }

    QPointer<TF_OrdemCompraAlteraEscalaAbate> w;
    // Lives in the fixture, so it starts at 0 for each test but keeps counting when one test opens
    // the window twice.
    int novos = 0;
};

TEST_F(EscalaAbate, ListsTheDayInSequenceAndMovesTheSelectedLot)
{
    Escala();
    EXPECT_FALSE(w->B_Altera->Visible());
    EXPECT_FALSE(w->B_Print->Visible());
    EXPECT_FALSE(w->DBLookupComboBox1->isEnabled());
    EXPECT_FALSE(w->DezoveDateTimeEdit1->isEnabled());
    ASSERT_EQ(Sequencia(), (QList<int>{108, 109, 107}));
    EXPECT_TRUE(Liberado());
    // Pens of lot 109: the demo order's received items, 14 heads.
    ASSERT_TRUE(w->MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), 109));
    // The expected figure is summed from the pens instead of written as a number, so it follows
    // the demo data.
    EXPECT_EQ(
        w->MainTable->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(),
        db.value(QStringLiteral(
                     "SELECT SUM(QUANTIDADE) FROM TARVO_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = 109"))
            .toInt());
    // The day's total equals this one lot's quantity because the other two lots contribute
    // nothing. Pens on 107 or 108 would make a sum necessary here.
    EXPECT_EQ(w->txtTotalGeral->Caption().toInt(),
              w->MainTable->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger());

    struct Passo
    {
        ui::SpeedButton* botao;
        QList<int> esperado;
    };
    // Each step starts from the result of the one before, so their order matters. Lot 109 goes
    // from second to first, stays there, returns to second, drops to third and stays there.
    const Passo passos[] = {
        {w->SpeedButton3, {109, 108, 107}},                                     // earlier
        {w->SpeedButton3, {109, 108, 107}},                                     // already first
        {w->SpeedButton1, {108, 109, 107}},                                     // later
        {w->SpeedButton1, {108, 107, 109}}, {w->SpeedButton1, {108, 107, 109}}, // already last
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.botao->objectName().toStdString());
        p.botao->Click();
        EXPECT_EQ(Sequencia(), p.esperado);
        EXPECT_EQ(Atual(), 109); // the moved lot stays selected
    }
    // Two effective moves later took 109 from 1 to 2 to 3. Reading the table shows that the moves
    // were stored and not just displayed.
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIA FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 109"))
                  .toInt(),
              3);

    // A title click sorts by its column; the sequence's own order comes back with its title.
    w->DBGrid1->OnTitleClick(*w->DBGrid1->ColumnByField(QStringLiteral("ID_ORDEM_COMPRA_GADO")));
    // Sorting by order number only changes the view. Going back to SEQUENCIA therefore gives 108,
    // 107, 109, the order the clicks left.
    EXPECT_EQ(Sequencia(), (QList<int>{107, 108, 109}));
    w->DBGrid1->OnTitleClick(*w->DBGrid1->ColumnByField(QStringLiteral("SEQUENCIA")));
    EXPECT_EQ(Sequencia(), (QList<int>{108, 107, 109}));

    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::SaveScreenshot(
        *w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("EscalaAbate.png"))));
}

TEST_F(EscalaAbate, AnExportedOrUncheckableDayIsReadOnly)
{
    struct Caso
    {
        // The first case has an export row but no INAC user and stays open, so the row alone does
        // not lock the day.
        const char* nome;
        bool usuarioInac;
        bool exportado;
        bool falha;
        bool travado;
    };
    const Caso casos[] = {
        {"no INAC user: the history is not read", false, true, false, false},
        {"INAC user, day not exported", true, false, false, false},
        {"INAC user, day exported", true, true, false, true},
        {"the check fails", true, false, true, true},
    };
    // The user is created once, by the second case, which raises this from 0 to 1. Nothing removes
    // it again, so the case without the user must come first.
    int usuario = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the row of the case before. It needs the table, which the failing case drops
        // afterwards, so that case has to stay last.
        db.exec(QStringLiteral("DELETE FROM INAC.HISTORICO_EXPORTACAO_ESCALA"));
        if (c.usuarioInac && usuario++ == 0)
            db.session().engine()->createUser(QStringLiteral("INAC"), QStringLiteral("inac"));
        if (c.exportado)
            db.exec(QStringLiteral("INSERT INTO INAC.HISTORICO_EXPORTACAO_ESCALA (ID_HISTORICO_EXPORTACAO, "
                                   "CODIGO_EMPRESA, DATA_ABATE) VALUES (1, 1, TRUNC(SYSDATE) + 20)"));
        if (c.falha)
            db.exec(QStringLiteral("DROP TABLE \"INAC.HISTORICO_EXPORTACAO_ESCALA\""));
        Escala();
        EXPECT_EQ(Travado(), c.travado);
        EXPECT_EQ(Liberado(), !c.travado);
        EXPECT_EQ(w->DiaBloqueado(), c.travado);
        // When the check cannot be made the day is locked, just as if it had been exported, and
        // the user is told why.
        if (c.falha) {
            EXPECT_TRUE(
                dialogs.LastText().startsWith(QStringLiteral("Não foi possível verificar a exportação")))
                << dialogs.LastText().toStdString();
        }
        w->Free();
    }
}

TEST_F(EscalaAbate, ClosingTheScaleFreezesTheMovesOnceACarcassIsWeighed)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET FECHAMENTO_ESCALA_ABATE = 1 WHERE CODIGO_EMPRESA = 1"));
    Escala();
    EXPECT_TRUE(w->SpeedButton3->Enabled());
    EXPECT_TRUE(w->SpeedButton1->Enabled());
    // The window is opened afresh after the weighing is stored, so its opening sees the new row.
    w->Free();
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) "
        "VALUES (9001, 109, 130, 131)"));
    Escala();
    EXPECT_FALSE(w->SpeedButton3->Enabled());
    EXPECT_FALSE(w->SpeedButton1->Enabled());
    // Only the moves are frozen: a new lot can still be added, so this state is neither Liberado
    // nor Travado.
    EXPECT_TRUE(w->B_Novo->Enabled());
}

TEST_F(EscalaAbate, ANewLotTakesTheNextSequenceAndLotNumber)
{
    // An empty day: the first lot gets sequence 1.
    Escala(107, 40);
    ASSERT_TRUE(w->MainTable->IsEmpty());
    EXPECT_FALSE(w->SpeedButton3->Enabled());
    w->B_Novo->Click();
    EXPECT_EQ(novos, 1);
    ASSERT_EQ(w->MainTable->RecordCount(), 1);
    EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("SEQUENCIA"))->AsInteger(), 1);
    EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("NUMERO_LOTE"))->AsInteger(),
              8); // order 107 had lot 7
    EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger(), 107);
    EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("RASTREADO"))->AsInteger(), 0);
    EXPECT_TRUE(w->SpeedButton3->Enabled());
    w->Free();

    // A seeded day: the highest sequence plus one; a refused check adds nothing.
    Escala();
    w->B_Novo->Click();
    EXPECT_EQ(w->MainTable->RecordCount(), 4);
    w->MainTable->Last();
    // The seeded lots hold 1, 2 and 3, so the new one gets 4.
    EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("SEQUENCIA"))->AsInteger(), 4);
    w->LancarLoteAbatePreco = [](double) { return false; };
    w->B_Novo->Click();
    EXPECT_EQ(w->MainTable->RecordCount(), 4);
}

TEST_F(EscalaAbate, ALotWithPensIsKeptAndOneWithoutIsDeletedWithoutAQuestion)
{
    Escala();
    QVariant recarregou;
    // The assignment both records that the window asked for a reload and supplies the returned
    // day. While recarregou is null, the callback has not run.
    w->RecarregaLotes = [&] { return recarregou = QDateTime(QDate::currentDate().addDays(20), QTime()); };
    ASSERT_TRUE(w->MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), 109));
    w->B_Exclui->Click();
    ASSERT_EQ(dialogs.Records().size(), 1);
    EXPECT_EQ(
        dialogs.Records().at(0).text,
        QStringLiteral("O Lote não pode ser excluído.\rVerifique na Escala do Abate a Alocação de Currais"));
    EXPECT_EQ(dialogs.Records().at(0).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(Sequencia(), (QList<int>{108, 109, 107}));
    EXPECT_TRUE(recarregou.isNull());

    dialogs.Clear();
    ASSERT_TRUE(w->MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), 107));
    w->B_Exclui->Click();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(Sequencia(), (QList<int>{108, 109}));
    EXPECT_TRUE(
        db.value(QStringLiteral("SELECT 1 FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 107")).isNull());
    EXPECT_FALSE(recarregou.isNull());
}

TEST_F(EscalaAbate, TheLotsPageOpensTheScaleOfItsOrdersDay)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET PECUARISTA_PRINCIPAL = 0"));
    Abre(107, [&](TF_OrdemCompraDetalhe& d) {
        d.PageControl2->setCurrentWidget(d.TabSheet12);
        modal.On<TF_OrdemCompraAlteraEscalaAbate>([&](TF_OrdemCompraAlteraEscalaAbate& e) {
            EXPECT_EQ(e.vIdOrdemCompraGado, 107);
            EXPECT_EQ(e.LinhaEscolhida().toInt(), 1);
            EXPECT_EQ(e.DezoveDateTimeEdit1->Date(), QDate::currentDate().addDays(20)); // the lot's date
            EXPECT_EQ(e.MainTable->RecordCount(), 3);
            ASSERT_TRUE(e.MainTable->Locate(QStringLiteral("ID_LOTE_ABATE"), 107));
            // The order 108, 109, 107 becomes 108, 107, 109, which is why the stored sequence read
            // at the end is 2.
            e.SpeedButton3->Click(); // up to second
            e.resize(1100, 420);
            QCoreApplication::processEvents();
            EXPECT_TRUE(ui::SaveScreenshot(e, QDir(QCoreApplication::applicationDirPath())
                                                  .filePath(QStringLiteral("EscalaAbateDoLote.png"))));
            e.B_Sair->Click();
        });
        d.SpeedButton39Click();
        // A handler still pending would mean that the window never opened and none of its
        // expectations ran.
        EXPECT_EQ(modal.Pending(), 0);
        if (d.MainTable->State() == db::DataSetState::Edit)
            d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIA FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 107"))
                  .toInt(),
              2);
}

} // namespace
