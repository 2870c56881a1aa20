// The purchase-order calendar over a list of orders: the period around "Data Base", where each
// order sits, its text and colours, following the list's current row, double click and
// moving an order to another slaughter day.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/CalendarioOrdemCompra.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Stores eight orders around a base day and opens them through a query with cached updates, from
// which the calendar builds its items. Control goes both ways: the query's current row and edits
// show in the calendar, while selecting or moving an item acts on the query and, through its
// update statement, on the table. The calendar works out the period that limits the query, so the
// period has to be set before the query is opened. Dialogs and reported errors are captured, so
// refused moves can be checked too.
const QDate Base(2026, 3, 1);

// The columns of the order list the calendar reads, over the same table and with the same
// row numbering by slaughter day.
const char* const ListaSql = R"(
select C.ID_ORDEM_COMPRA_GADO "Número Ordem Compra",
       C.DATA_ABATE "Data Abate",
       C.SITUACAO "Situação",
       C.CABECA,
       row_number() over (partition by C.DATA_ABATE
                          order by C.DATA_ABATE, C.ID_ORDEM_COMPRA_GADO) - 1 CAMPO_RESOURCE,
       '<P align="center" bgcolor="clSilver"><B><FONT color="clYellow">Não Solicitado</FONT></B></P>' || chr(13) || chr(10) ||
       '<P align="left">O.C: Nº ' || C.ID_ORDEM_COMPRA_GADO || '</P>' || chr(13) || chr(10) ||
       '<P align="left">Cabeças: ' || C.CABECA || '</P>' NUMERO_DESCRICAO_OC,
       TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(C.ID_LINHA_PRODUCAO, C.DATA_ABATE) SITUACAO_ESCALA_OC
  from TARVO_PEC.ORDEM_COMPRA_GADO C
 where C.DATA_ABATE between :DATA_INICIO and :DATA_FIM
 order by C.DATA_ABATE, C.ID_ORDEM_COMPRA_GADO)";

struct Calendario : ::testing::Test
{
    Calendario()
    {
        // Three orders share the base day and are inserted out of number order, so places 0, 1 and
        // 2 for 95, 120 and 130 must come from the query's row numbering. 101 and 102 lie exactly
        // on the two edges of the period.
        struct Ordem
        {
            int id;
            QDate abate;
            // Each code here gives its own text colour, except 'XX', which the calendar does not
            // know and shows in the default.
            const char* situacao;
        } ordens[] = {
            {120, Base, "FE"},
            {95, Base, "PE"},
            {130, Base, "CA"},
            {101, Base.addDays(-14), "AP"},
            {102, Base.addDays(14), "RE"},
            {103, Base.addDays(3), "AC"},
            {104, Base.addDays(3), "XX"},
            {105, Base.addDays(15), "PE"}, // outside the period
        };
        // Heads are the order number over 10 in whole numbers, so 95 has 9 and 120 has 12; the
        // text check repeats the same division.
        for (const Ordem& o : ordens)
            db.exec(QStringLiteral("insert into TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, "
                                   "CODIGO_EMPRESA, ID_LINHA_PRODUCAO, SITUACAO, DATA_ABATE, CABECA) "
                                   "values (:ID, 1, 7, :S, :D, :C)"),
                    {{QStringLiteral("ID"), o.id},
                     {QStringLiteral("S"), QString::fromLatin1(o.situacao)},
                     {QStringLiteral("D"), o.abate},
                     {QStringLiteral("C"), o.id / 10}});
        // The forecast of the 4th day after "Data Base" is closed.
        db.exec(QStringLiteral("insert into TARVO_PEC.PREVISAO_ESCALA_ABATE (ID_LINHA_PRODUCAO, DATA_ABATE, "
                               "SITUACAO, DATA, USUARIO) values (7, :D, 'F', SYSDATE, USER)"),
                {{QStringLiteral("D"), Base.addDays(3)}});

        // The parameters bear the aliases of the list's columns, quoted because of their spaces.
        // The OLD_ prefix takes the key as it was before the edit, which is what finds the stored
        // row.
        upd.ModifySQL.SetText(
            QStringLiteral("update TARVO_PEC.ORDEM_COMPRA_GADO set DATA_ABATE = :\"Data Abate\" "
                           " where ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\""));
        lista.SQL.SetText(QString::fromUtf8(ListaSql));
        // A posted row waits in the cache until it is applied through upd, so posting alone does
        // not reach the table.
        lista.CachedUpdates = true;
        lista.UpdateObject = &upd;

        janela.resize(1000, 600);
        calendario = new CalendarioOrdemCompra(&janela);
        calendario->resize(1000, 600);
        // The flag is read at each call, so a test can switch it later without setting a new
        // function.
        calendario->UtilizaFechamentoPrevisao = [this] { return utilizaPrevisao; };
        // The calendar is attached while the query is still closed and fills itself from the
        // opening that follows.
        calendario->SetDataSet(&lista);
        Abre(Base);
    }

    // What the list does on a refresh: period first, then the orders of the period.
    void Abre(const QDate& dataBase)
    {
        // This comes first because the limits below are taken from the calendar; in the other
        // order the list would be opened for the previous period.
        calendario->SetPeriodo(dataBase);
        lista.Close();
        lista.ParamByName(QStringLiteral("DATA_INICIO"))->Value = calendario->DataInicio();
        lista.ParamByName(QStringLiteral("DATA_FIM"))->Value = calendario->DataFim();
        lista.Open();
    }
    const ui::PlannerItem& Item(int ordem)
    {
        const int i = calendario->FindItem(qint64(ordem));
        EXPECT_GE(i, 0) << ordem;
        // After a failed lookup, already recorded above, the test goes on with item 0 instead of
        // index -1. This needs at least one item in the calendar.
        return calendario->Items()[qMax(0, i)];
    }
    // Reads the table itself, past the list's cache, so it tells what was really saved.
    QDate AbateNoBanco(int ordem)
    {
        return db
            .value(QStringLiteral("select DATA_ABATE from TARVO_PEC.ORDEM_COMPRA_GADO "
                                  "where ID_ORDEM_COMPRA_GADO = :ID"),
                   {{QStringLiteral("ID"), ordem}})
            .toDateTime()
            .date();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    db::UpdateSql upd;
    db::Query lista;
    bool utilizaPrevisao = true;
    // Qt deletes the calendar together with this parent. As the window is declared after the query
    // it is destroyed earlier, so the calendar does not outlive its data set.
    QWidget janela;
    CalendarioOrdemCompra* calendario = nullptr;
};

TEST_F(Calendario, PeriodAroundABaseOnTheFirstOfTheMonth)
{
    EXPECT_EQ(calendario->objectName(), QStringLiteral("DBPlanner2"));
    // February 2026 has 28 days, so 14 days back from 1 March is the 15th; 14 days before, the
    // base day and 14 after make the 29 columns.
    EXPECT_EQ(calendario->DataInicio(), QDate(2026, 2, 15));
    EXPECT_EQ(calendario->DataFim(), QDate(2026, 3, 15));
    EXPECT_EQ(calendario->DayCount(), 29);
    EXPECT_EQ(calendario->ModeMonth(), 3);
    EXPECT_EQ(calendario->ModeYear(), 2026);
    // Columns count from 0, so 14 is the base day: the view starts there, with the two weeks
    // before it to the left.
    EXPECT_EQ(calendario->LeftCol(), 14);
    EXPECT_EQ(calendario->CellToDate(calendario->LeftCol()), Base);
    EXPECT_EQ(calendario->Positions(), 100);
    EXPECT_EQ(calendario->PositionSize(), 90);
}

TEST_F(Calendario, OrdersOfThePeriodWithTheirPlacesTextsAndColours)
{
    EXPECT_EQ(calendario->ItemCount(), 7);
    EXPECT_EQ(calendario->FindItem(qint64(105)), -1);

    const QColor amarelo(0xFF, 0xFF, 0x80);
    const QColor cinza(0xF0, 0xF0, 0xF0);
    // 103 and 104 are grey because the forecast of their day is closed, while their text colour
    // still depends on the code alone.
    struct Case
    {
        int ordem;
        QDate dia;
        int posicao;
        QColor texto; // invalid: the default item's
        QColor fundo; // invalid: the default item's
    } cases[] = {
        {95, Base, 0, Qt::black, {}},
        {120, Base, 1, QColor(0xFF, 0, 0), {}},
        {130, Base, 2, QColor(0xFF, 0, 0xFF), {}},
        {101, Base.addDays(-14), 0, QColor(0, 0, 0xFF), {}},
        {102, Base.addDays(14), 0, QColor(0, 0x80, 0), {}},
        {103, Base.addDays(3), 0, QColor(0x80, 0, 0x80), cinza},
        {104, Base.addDays(3), 1, {}, cinza},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ordem);
        const ui::PlannerItem& item = Item(c.ordem);
        EXPECT_EQ(item.Day, c.dia);
        EXPECT_EQ(item.Position, c.posicao);
        EXPECT_EQ(item.TextColor, c.texto);
        EXPECT_EQ(item.Color, c.fundo);
        EXPECT_EQ(ui::PlannerPlainText(item.Text),
                  QStringLiteral("Não Solicitado\nO.C: Nº %1\nCabeças: %2").arg(c.ordem).arg(c.ordem / 10));
    }
    EXPECT_EQ(calendario->DefaultItem.Color, amarelo);
    // Leaves a picture in the working directory; nothing is compared with it.
    ui::SaveScreenshot(janela, QDir::current().filePath(QStringLiteral("calendario_ordem_compra.png")));

    // Without the forecast closing the closed day looks like any other.
    utilizaPrevisao = false;
    // Changing the flag tells the calendar nothing, so the items are built again by hand. Only the
    // grey goes; the text colour stays.
    calendario->Carrega();
    EXPECT_FALSE(Item(103).Color.isValid());
    EXPECT_EQ(Item(103).TextColor, QColor(0x80, 0, 0x80));

    // Three orders of one day stack in order-number order, one position below the other.
    EXPECT_EQ(calendario->ItemRect(calendario->FindItem(qint64(120))).top() -
                  calendario->ItemRect(calendario->FindItem(qint64(95))).top(),
              90);
}

TEST_F(Calendario, TheSelectedItemAndTheListsCurrentRowFollowEachOther)
{
    // Moving the list's cursor is enough to change the selection; the calendar itself is not
    // called.
    lista.Locate(QStringLiteral("Número Ordem Compra"), 130);
    EXPECT_EQ(calendario->SelectedItem(), calendario->FindItem(qint64(130)));

    calendario->SelectItem(calendario->FindItem(qint64(102)));
    EXPECT_EQ(lista.FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger, 102);

    // Rows added and removed in the list show at once.
    lista.Append();
    lista.FieldByName(QStringLiteral("Número Ordem Compra"))->Value = 140;
    lista.FieldByName(QStringLiteral("Data Abate"))->AsDateTime = QDateTime(Base.addDays(1), QTime());
    // The query numbers its rows when it is opened, so an appended row has to be given its place
    // by hand.
    lista.FieldByName(QStringLiteral("CAMPO_RESOURCE"))->Value = 0;
    lista.FieldByName(QStringLiteral("Situação"))->Value = QStringLiteral("PE");
    // The row has not been posted yet: the item follows the edit itself, which is why Cancel takes
    // it away again.
    EXPECT_EQ(Item(140).Day, Base.addDays(1));
    EXPECT_EQ(Item(140).TextColor, QColor(Qt::black));
    EXPECT_EQ(calendario->SelectedItem(), calendario->FindItem(qint64(140)));
    lista.Cancel();
    EXPECT_EQ(calendario->FindItem(qint64(140)), -1);
    ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), 130));
    lista.Delete();
    EXPECT_EQ(calendario->FindItem(qint64(130)), -1);
    // Seven items less the deleted 130; the cancelled 140 leaves no trace.
    EXPECT_EQ(calendario->ItemCount(), 6);

    // Another "Data Base" reads another period.
    Abre(QDate(2026, 3, 20));
    // The new period runs from 6 March to 3 April, so 102 and 105 alone lie in it, and 105,
    // outside before, now shows.
    EXPECT_EQ(calendario->DataInicio(), QDate(2026, 3, 6));
    EXPECT_EQ(calendario->ItemCount(), 2);
    EXPECT_EQ(Item(102).Day, QDate(2026, 3, 15));
    EXPECT_EQ(Item(105).Day, QDate(2026, 3, 16));
    EXPECT_EQ(calendario->FindItem(qint64(95)), -1);
}

TEST_F(Calendario, DoubleClickOpensTheOrderOnlyWhileAlterIsAllowed)
{
    ui::SpeedButton altera(&janela, QStringLiteral("B_Altera"));
    QStringList abertas;
    // Notes the list's current order, not the clicked item, so an entry of 120 also shows that the
    // double click made that row current.
    altera.OnClick = [&] { abertas << lista.FieldByName(QStringLiteral("Número Ordem Compra"))->AsString; };
    calendario->BotaoAltera = &altera;

    // The button's enabled state acts as the permission: while it is disabled, the double click
    // passes without effect.
    altera.SetEnabled(false);
    calendario->ItemDblClick(calendario->FindItem(qint64(120)));
    EXPECT_TRUE(abertas.isEmpty());

    altera.SetEnabled(true);
    calendario->ItemDblClick(calendario->FindItem(qint64(120)));
    EXPECT_EQ(abertas, QStringList{QStringLiteral("120")});

    // Once set, this handler runs in place of the button's click: a single entry is added, and it
    // is not 95.
    calendario->OnAbreOrdem = [&] { abertas << QStringLiteral("lista"); };
    calendario->ItemDblClick(calendario->FindItem(qint64(95)));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("120"), QStringLiteral("lista")}));
}

TEST_F(Calendario, MovingAnOrderSavesItsNewSlaughterDay)
{
    // The list's save rule: the moved order takes the next free row of its new day.
    lista.BeforePost = [this](db::Query& q) {
        // Counts the other orders already on the new day. 103 and 104 are there, so 95 gets place
        // 2.
        q.FieldByName(QStringLiteral("CAMPO_RESOURCE"))->Value =
            db.value(QStringLiteral("select count(*) from TARVO_PEC.ORDEM_COMPRA_GADO "
                                    "where DATA_ABATE = :D and ID_ORDEM_COMPRA_GADO <> :ID"),
                     {{QStringLiteral("D"), q.FieldByName(QStringLiteral("Data Abate"))->AsDateTime()},
                      {QStringLiteral("ID"), q.FieldByName(QStringLiteral("Número Ordem Compra"))->Value()}});
    };
    const int coluna = calendario->DateToCell(Base.addDays(3));
    // The drop asks for place 5 but 2 is expected, so the save rule decides the place and not the
    // height of the drop.
    calendario->ItemMove(calendario->FindItem(qint64(95)), coluna, 5);

    EXPECT_EQ(AbateNoBanco(95), Base.addDays(3));
    EXPECT_EQ(lista.State(), db::DataSetState::Browse);
    // The change has been applied and cleared from the cache, not merely posted.
    EXPECT_FALSE(lista.UpdatesPending());
    EXPECT_EQ(Item(95).Day, Base.addDays(3));
    EXPECT_EQ(Item(95).Position, 2);
    EXPECT_EQ(calendario->SelectedItem(), calendario->FindItem(qint64(95)));
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // A drop on the same day writes nothing.
    lista.BeforePost = [](db::Query&) { ADD_FAILURE() << "posted"; };
    // The order already lies in this column, and a different place alone does not count as a move;
    // a post would run into the rule above and fail the test.
    calendario->ItemMove(calendario->FindItem(qint64(95)), coluna, 0);
}

TEST_F(Calendario, ARefusedOrFailedMoveLeavesTheOrderWhereItWas)
{
    QStringList erros;
    // Reported errors go to this list. The handler captures a local by reference, so the former
    // handler has to be put back before the test ends.
    const auto anterior =
        ui::SetExceptionHandler([&](std::exception_ptr e) { erros << ui::ExceptionMessage(e); });

    // Refused by a save rule: its message, the row left in editing, nothing written.
    lista.BeforePost = [](db::Query&) {
        // Abort stops the post without an error report of its own, so this message is all the user
        // sees and erros stays empty.
        ui::ShowMessage(QStringLiteral("A Data do Abate deve estar entre: 01/03/2026 A 03/03/2026"));
        throw platform::Abort();
    };
    calendario->ItemMove(calendario->FindItem(qint64(120)), calendario->DateToCell(Base.addDays(10)), 0);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("A Data do Abate deve estar entre: 01/03/2026 A 03/03/2026")});
    EXPECT_EQ(lista.State(), db::DataSetState::Edit);
    EXPECT_EQ(AbateNoBanco(120), Base);
    EXPECT_TRUE(erros.isEmpty());
    // The refused edit is still open with the new day; cancelling it brings back the old day and
    // the item with it.
    lista.Cancel();
    EXPECT_EQ(Item(120).Day, Base);

    // Refused by the database: the error reported, the cache and the item back as they were.
    lista.BeforePost = nullptr;
    // With the rule gone the post goes through, and the failure comes when the cached change is
    // applied, since the database refuses a null SITUACAO.
    upd.ModifySQL.SetText(QStringLiteral("update TARVO_PEC.ORDEM_COMPRA_GADO set SITUACAO = null "
                                         " where ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\""));
    calendario->ItemMove(calendario->FindItem(qint64(120)), calendario->DateToCell(Base.addDays(10)), 0);
    ui::SetExceptionHandler(anterior);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(AbateNoBanco(120), Base);
    // The failed change is dropped from the cache; left there, it would be sent again with the
    // next save.
    EXPECT_FALSE(lista.UpdatesPending());
    EXPECT_EQ(lista.FieldByName(QStringLiteral("Data Abate"))->AsDateTime().date(), Base);
    EXPECT_EQ(Item(120).Day, Base);
}

} // namespace
