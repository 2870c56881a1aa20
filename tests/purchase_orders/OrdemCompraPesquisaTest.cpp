// The list's search panel: which orders each filter leaves in the list and its totals, the
// code checks of the party fields, F3 and the two exclusive producer fields.
#include "JanelaOrdemCompra.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraPesquisa.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fixture seeds one company with six orders, opens the list and then its search panel, so a
// test starts with F_OrdemCompraPesquisa already created and visible. A test changes the panel's
// controls, presses SpeedButton1 and reads the outcome back through Ordens and Total. The orders
// differ in state, slaughter date, producer and broker, so that each filter leaves a
// distinguishable set.
class OrdemCompraPesquisa : public testing::Test
{
protected:
    void SetUp() override
    {
        // Entity codes and ids differ on purpose: the panel is typed code 501 while the orders
        // store id 1001. The relationship rows give the role: 15 makes 1001 and 1003 producers,
        // and 16 makes 1010 a broker.
        const char* const linhas[] = {
            "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
            "'11111111000191')",
            "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, DIAS_LIMITE_ABATE) VALUES (1, 30)",
            "INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA) VALUES (1)",
            "INSERT INTO TARVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, "
            "'Abate Bovinos')",
            "INSERT INTO TARVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 1, "
            "'Desossa')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'BOI', 'M')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'VACA', 'F')",
            "INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (15, 5, "
            "'Pecuarista')",
            "INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (16, 6, "
            "'Assessor')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1001, 501, 'João Batista', 'F', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1003, 503, 'Maria Lopes', 'F', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1010, 510, 'Carlos Assessoria', 'F', 1)",
            "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1001, 15)",
            "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1003, 15)",
            "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1010, 16)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // With the panel's starting states only 95, 120 and 150 show: 130 is approved and 140
        // cancelled. The fourth argument counts days from today, so 95 is slaughtered today and
        // 140 three days ago.
        Ordem(95, 1, "FE", 0, 1001, 0);
        Ordem(120, 1, "PE", 2, 1001, 1010);
        Ordem(130, 1, "AP", 2, 1003, 1010);
        Ordem(140, 1, "CA", -3, 1001, 0);
        Ordem(150, 1, "PE", 20, 1003, 0);
        Ordem(160, 2, "PE", 2, 1001, 0); // another line
        // Order 120 is the only one with an item, of species 2, so the species filter can match
        // nothing else.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                               "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA) "
                               "VALUES (1, 120, 2, 5, 14, 300)"));
        ui::CreateForm(F_OrdemCompra);
        F_OrdemCompra->Show();
        F_OrdemCompra->B_Pesquisa_Principal->Click();
    }

    // This runs before the fixture's members are destroyed, so the forms are released while db
    // still exists. Both pointers are tested first because a test may end without the form behind
    // them.
    void TearDown() override
    {
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
    }

    void Ordem(int id, int linha, const char* situacao, int diasAbate, int produtor, int assessor)
    {
        // The dates are relative to the database's current day, which keeps the day offsets in the
        // expectations valid whenever the tests run. DIAS is bound once and fills both the
        // shipping and the slaughter date. A broker of 0 is stored as NULL, meaning an order
        // without one.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
                    "ID_LINHA_PRODUCAO, SITUACAO, DATA_COMPRA, DATA_EMISSAO, DATA_EMBARQUE, DATA_ABATE, USUARIO, "
                    "ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, CODIGO_INDICE, CABECA) "
                    "VALUES (:ID, 'C', 1, :LINHA, :SIT, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + :DIAS, "
                    "TRUNC(SYSDATE) + :DIAS, 'TARVO_APP', :PROD, :ASS, 1, 15)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("LINHA"), linha},
                 {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                 {QStringLiteral("DIAS"), diasAbate},
                 {QStringLiteral("PROD"), produtor},
                 {QStringLiteral("ASS"), assessor ? QVariant(assessor) : QVariant()}});
    }

    // Walks the list's own dataset, so it sees what the last search left there, and leaves the
    // cursor at the end. The ids are sorted so that expectations do not depend on the order of the
    // list.
    static QList<int> Ordens()
    {
        QList<int> ids;
        db::Query& t = *F_OrdemCompra->MainTable;
        for (t.First(); !t.Eof(); t.Next())
            ids << t.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The totals come from a separate query, so a filter applied to the list alone would show up
    // here. QUANTIDADE is compared with the number of orders, not heads: each order has 15 heads,
    // yet three orders must give 3.
    static int Total()
    {
        return F_OrdemCompra->Q_TotalOrdemCompra->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(OrdemCompraPesquisa, EachFilterLeavesItsOrdersInTheListAndTotals)
{
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    EXPECT_TRUE(F_OrdemCompra->B_Pesquisa_Principal->isVisible());
    EXPECT_TRUE(p.isVisible());
    const QDate hoje = QDate::currentDate();
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        QList<int> ordens;
    };
    // Each case's prepara only stores the steps; they run later, after the loop has put the panel
    // back to its starting state. The lambdas hold references to p and hoje, which outlive the
    // loop.
    const Caso casos[] = {
        {"pending, closed and received of any date", [] {}, {95, 120, 150}},
        {"no state ticked", [&] { for (auto* c : {p.CheckBox1, p.CheckBox2, p.CheckBox3}) c->SetChecked(false); },
         {}},
        {"every state", [&] { for (auto* c : {p.CheckBox4, p.CheckBox5, p.CheckBox6}) c->SetChecked(true); },
         {95, 120, 130, 140, 150}},
        {"dates ignored while the range is off",
         [&] {
             // No order is slaughtered five or six days from now, so applying this range would
             // empty the list. Getting all three orders back shows that the dates are not used.
             p.DezoveDateTimeEdit1->SetDate(hoje.addDays(5));
             p.DezoveDateTimeEdit2->SetDate(hoje.addDays(6));
         },
         {95, 120, 150}},
        {"slaughter range",
         [&] {
             // The handler is called by hand after the box is set, so the case does not depend on
             // SetChecked raising the click. Up to today plus 5 the range takes 95 (today) and 120
             // (in 2 days) but not 150 (in 20 days).
             p.CheckBox7->SetChecked(true);
             p.CheckBox7Click();
             p.DezoveDateTimeEdit2->SetDate(hoje.addDays(5));
         },
         {95, 120}},
        {"one date emptied: today's slaughter",
         [&] {
             p.CheckBox7->SetChecked(true);
             p.CheckBox7Click();
             p.DezoveDateTimeEdit2->SetDate(hoje.addDays(5));
             // With the first date empty the search does not become open-ended: 120, slaughtered
             // in 2 days and before the remaining end date, drops out and only today's order 95
             // stays.
             p.DezoveDateTimeEdit1->SetDate(QDate());
         },
         {95}},
        {"order date range",
         [&] {
             p.CheckBox7->SetChecked(true);
             p.CheckBox7Click();
             // Item 0 switches the range to the order date. Every seeded order was bought
             // yesterday, so 150 comes back although its slaughter is 20 days away.
             p.RadioGroup1->SetItemIndex(0);
             p.DezoveDateTimeEdit1->SetDate(hoje.addDays(-1));
         },
         {95, 120, 150}},
        {"order number", [&] { p.NumEdit6->SetValue(150); }, {150}},
        {"species", [&] { p.DBLookupComboBox1->SetKeyValue(2); }, {120}},
        {"broker",
         [&] {
             // Code 510 is the broker of both 120 and 130, but 130 is approved and that state is
             // not ticked, so only 120 remains. The exit handler is what turns the typed code into
             // the filter.
             p.NumEdit4->SetValue(510);
             p.NumEdit4Exit();
         },
         {120}},
        {"producer of the order",
         [&] {
             // Code 503 is the producer of 130 and 150; the states again remove 130.
             p.NumEdit5->SetValue(503);
             p.NumEdit5Exit();
         },
         {150}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The loop does not reset broker, producer or species itself, so hiding and showing the
        // panel matters. Order 150 has neither a broker nor an item: the last case would find
        // nothing if 510 or species 2 were still in force.
        p.Hide();
        p.CheckBox7->SetChecked(false);
        p.CheckBox7Click();
        p.RadioGroup1->SetItemIndex(1);
        for (auto* s : {p.CheckBox1, p.CheckBox2, p.CheckBox3})
            s->SetChecked(true);
        for (auto* s : {p.CheckBox4, p.CheckBox5, p.CheckBox6})
            s->SetChecked(false);
        p.NumEdit6->SetValue(0);
        p.Show();
        c.prepara();
        p.SpeedButton1->Click();
        EXPECT_EQ(Ordens(), c.ordens);
        EXPECT_EQ(Total(), c.ordens.size());
    }
    EXPECT_TRUE(ui::SaveScreenshot(
        p, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraPesquisa.png"))));
}

TEST_F(OrdemCompraPesquisa, CodeChecksRefuseOtherRolesAndTheProducerFieldsExcludeEachOther)
{
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    // A producer is no broker: the message, the field emptied, and no broker filter left.
    p.NumEdit4->SetValue(501);
    // The handler shows its message and then throws Abort, so the test must catch the exception
    // before it can look at the field.
    EXPECT_THROW(p.NumEdit4Exit(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O Código selecionado não é um assessor válido! ")});
    EXPECT_TRUE(p.NumEdit4->IsEmpty());
    EXPECT_EQ(p.Label6->Caption(), QString());
    // No order has entity 1001 as broker, so a filter kept from the refused code would leave the
    // list empty.
    p.SpeedButton1->Click();
    EXPECT_EQ(Ordens(), (QList<int>{95, 120, 150}));
    // Cleared so that the next comparison of Texts sees only the message of the second refusal.
    dialogs.Clear();

    // A code in one producer field greys the other; 0 frees it again.
    p.NumEdit5->SetValue(501);
    p.NumEdit5Exit();
    EXPECT_EQ(p.Label7->Caption(), QStringLiteral("João Batista"));
    EXPECT_FALSE(p.NumEdit1->Enabled());
    EXPECT_FALSE(p.SpeedButton4->Enabled());
    p.NumEdit5->SetValue(0);
    p.NumEdit5Exit();
    EXPECT_EQ(p.Label7->Caption(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(p.NumEdit1->Enabled());
    EXPECT_TRUE(p.SpeedButton4->Enabled());

    // A broker typed as the invoice producer is refused and leaves the order's producer free.
    p.NumEdit1->SetValue(510);
    EXPECT_THROW(p.NumEdit1Exit(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O Código selecionado não é um pecuarista válido! ")});
    EXPECT_TRUE(p.NumEdit5->Enabled());
    // The refused code must leave no entity id behind.
    EXPECT_EQ(p.proprietario, 0);
}

TEST_F(OrdemCompraPesquisa, F3OpensTheEntitySearchOfItsField)
{
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    struct Caso
    {
        ui::NumericEdit* codigo;
        ui::Label* nome;
        QList<int> oferecidos;
        int escolha;
        QString texto;
    } casos[] = {
        {p.NumEdit4, p.Label6, {510}, 510, QStringLiteral("Carlos Assessoria")},
        {p.NumEdit1, p.Label10, {501, 503}, 503, QStringLiteral("Maria Lopes")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The handler is registered before the key press because the search opens as a modal
        // dialog and keyClick returns only once it has closed. Reading the offered codes moves the
        // cursor to the end, so Locate has to return to the chosen row before OK1 is clicked.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            QList<int> codigos;
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                codigos << d.Query->FieldByName(QStringLiteral("Entidade"))->AsInteger();
            std::sort(codigos.begin(), codigos.end());
            EXPECT_EQ(codigos, c.oferecidos);
            EXPECT_TRUE(d.Query->Locate(QStringLiteral("Entidade"), c.escolha));
            d.OK1->Click();
        });
        QTest::keyClick(c.codigo, Qt::Key_F3);
        EXPECT_EQ(c.codigo->Value(), c.escolha);
        EXPECT_EQ(c.nome->Caption(), c.texto);
    }
    // The invoice producer's code greyed the order's producer field.
    EXPECT_FALSE(p.NumEdit5->Enabled());
}

// The panel over the list on the demo database: every pending order of the line, whatever date.
TEST_F(JanelaOrdemCompra, SearchPanelOnTheDemoDatabase)
{
    TF_OrdemCompra& lista = Lista();
    lista.B_Pesquisa_Principal->Click();
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    p.CheckBox2->SetChecked(false);
    p.CheckBox3->SetChecked(false);
    p.SpeedButton1->Click();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(lista.MainTable->IsEmpty());
    for (lista.MainTable->First(); !lista.MainTable->Eof(); lista.MainTable->Next())
        EXPECT_EQ(lista.MainTable->FieldByName(QStringLiteral("Situação"))->AsString(), QStringLiteral("PE"));
    p.PageControl1->SetActivePage(p.TabSheet3);
    EXPECT_TRUE(ui::SaveScreenshot(
        p, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraPesquisaDemo.png"))));
}

TEST_F(OrdemCompraPesquisa, TheCalendarReadsEveryOrderAgainAfterASearchForOne)
{
    TF_OrdemCompra& lista = *F_OrdemCompra;
    lista.B_LocalizaClick();
    const QList<int> calendario = Ordens();
    // At least two orders are needed for the later search by number to narrow the list visibly.
    ASSERT_GT(calendario.size(), 1);
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    // Ordens sorts its result, so first() is the lowest id. The number stays in the panel when
    // B_LocalizaClick runs again, and that call must still bring back every order.
    p.NumEdit6->SetValue(calendario.first());
    p.SpeedButton1->Click();
    EXPECT_EQ(Ordens(), QList<int>{calendario.first()});
    EXPECT_EQ(Total(), 1);
    lista.B_LocalizaClick();
    EXPECT_EQ(Ordens(), calendario);
}
