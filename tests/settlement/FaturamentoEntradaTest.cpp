// The main billing list over a seeded day: which orders each search reads, the totals, the
// row colours, the search panel's checks, the settlement and carcass buttons.
#include "ContaPinturas.h"
#include "FaturamentoEntradaFixture.h"
#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_ConsultaCarcacas.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_FaturamentoPesquisa.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Drives the billing list together with its search panel, shortcuts panel and carcass lookup, and
// checks what a user would see: the orders listed, their colours, the totals, the messages and
// which buttons are live. A test opens the list, sets filters on the panel behind its global
// pointer, starts a search and compares Ordens() with the expected order numbers. The totals are
// read apart from the list, so EsperaTotais() has to come before any comparison of their figures.
// Handlers are often called directly, because assigning a value in code is not the same as leaving
// a field or scrolling the grid. The colour rule is checked without a database, and the last
// window run uses the demo data to save screenshots.
const QColor kPreto(Qt::black);
const QColor kAzul(0, 0, 255);
const QColor kVerde(0, 128, 0);
const QColor kCancelada(0x91, 0x3D, 0x04); // 277905

} // namespace

// The cases fix an order of precedence. Without a settlement the row is pending even if a net
// value or a lot is present; next come the invoices, and only a row whose invoices are not all
// accounted for falls back to Faturada.
TEST(SituacaoFaturamento, ColourOfARowFromItsSettlementsAndInvoices)
{
    struct Caso
    {
        const char* nome;
        int ordens;
        double liquido;
        int lotes;
        // Printed and cancelled invoices are counts that matter against the number of settlements.
        // With 2 settlements, 1 printed and 1 cancelled give Impressa, because together they cover
        // both, while 1 printed and 0 cancelled leave one open and give Faturada.
        int impressa;
        int cancelada;
        SituacaoFaturamento esperado;
    } casos[] = {
        {"no settlement", 0, 0, 0, 0, 0, SituacaoFaturamento::Pendente},
        {"no settlement, stray net value", 0, 50, 1, 0, 0, SituacaoFaturamento::Pendente},
        {"settlement without value or released lot", 1, 0, 0, 0, 0, SituacaoFaturamento::Pendente},
        {"every invoice cancelled", 2, 100, 1, 0, 2, SituacaoFaturamento::Cancelada},
        {"every invoice printed", 2, 100, 1, 2, 0, SituacaoFaturamento::Impressa},
        {"printed and cancelled", 2, 100, 1, 1, 1, SituacaoFaturamento::Impressa},
        {"a lot released, no value yet", 1, 0, 1, 0, 0, SituacaoFaturamento::Faturada},
        {"one printed of two", 2, 100, 2, 1, 0, SituacaoFaturamento::Faturada},
        {"none printed", 1, 100, 1, 0, 0, SituacaoFaturamento::Faturada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SituacaoLinhaFaturamento(c.ordens, c.liquido, c.lotes, c.impressa, c.cancelada),
                  c.esperado);
    }
    // Only these two colours are checked directly; black for a pending row and blue for an
    // invoiced one are checked on the grid in the next test, with orders 501 and 504.
    EXPECT_EQ(CorSituacaoFaturamento(SituacaoFaturamento::Cancelada), kCancelada);
    EXPECT_EQ(CorSituacaoFaturamento(SituacaoFaturamento::Impressa), kVerde);
}

TEST_F(FaturamentoEntradaFixture, EachSearchListsItsOrdersOfTheDay)
{
    TF_FaturamentoEntrada& w = Janela();
    // The panel is reached through its global pointer, and each test here that uses it does so
    // after the list window has been created. Keep that order when adding a test.
    TF_FaturamentoPesquisa& p = *F_FaturamentoPesquisa;
    EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504}));
    EXPECT_EQ(Valor(501, "SITUACAO_OC").toString(), QStringLiteral("C"));
    EXPECT_EQ(Cor(501), kPreto);
    EXPECT_EQ(Cor(502), kVerde);
    EXPECT_EQ(Cor(503), kCancelada);
    EXPECT_EQ(Cor(504), kAzul);
    // Only invoiced settlements count while "Visualizar Todos" is off.
    EXPECT_DOUBLE_EQ(Valor(504, "Valor Total Acerto").toDouble(), 206);
    EsperaTotais();
    EXPECT_EQ(w.DBText5->text(), QStringLiteral("1.721,00"));

    struct Caso
    {
        const char* nome;
        // Runs after the filters are reset and before the search button is clicked, so a case
        // states only what differs from the panel's opening state.
        std::function<void()> prepara;
        QList<int> ordens;
    };
    const Caso casos[] = {
        {"all released orders", [&] { w.CheckBox1->SetChecked(true); }, {501, 502, 503, 504, 505}},
        {"assessor 510",
         [&] {
             // Setting the value does not resolve the code. The exit handler does, turning code
             // 510 into the id 1010 that the panel keeps in assessor, so it has to be called
             // before the search.
             p.NumEdit4->SetValue(510);
             p.NumEdit4Exit();
         },
         {502, 504}},
        {"rancher 501",
         [&] {
             p.NumEdit5->SetValue(501);
             p.NumEdit5Exit();
         },
         {501, 503}},
        {"cows", [&] { p.DBLookupComboBox1->SetKeyValue(2); }, {502}},
        {"order 503", [&] { p.NumEdit6->SetValue(503); }, {503}},
        {"no date", [&] { p.CheckBox7->SetChecked(false); }, {501, 502, 503, 504, 508}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // This box belongs to the list window and not to the panel, so it is reset separately.
        // Left on by the first case, it would let order 505 into the later lists.
        w.CheckBox1->SetChecked(false);
        // Clears what the previous case chose. If rancher 501 still held in the "cows" case, order
        // 502 would be missing, since his orders of the day are 501 and 503.
        p.FormShow();
        p.NumEdit6->SetValue(0);
        p.CheckBox7->SetChecked(true);
        c.prepara();
        p.SpeedButton1->Click();
        EXPECT_EQ(Ordens(), c.ordens);
    }
    // With every order, every non-cancelled settlement counts, the real one too.
    w.CheckBox1->SetChecked(true);
    p.FormShow();
    p.SpeedButton1->Click();
    EXPECT_EQ(Valor(505, "SITUACAO_OC").toString(), QStringLiteral("R"));
    // The settlement that was left out before adds 100 to order 504, from 206 to 306. The grand
    // total below rises by the same 100, from 1.721,00 to 1.821,00, so order 505 is listed without
    // adding any settlement value.
    EXPECT_DOUBLE_EQ(Valor(504, "Valor Total Acerto").toDouble(), 306);
    EsperaTotais();
    EXPECT_EQ(w.DBText5->text(), QStringLiteral("1.821,00"));
    // Checked once at the end, so a message raised by any of the searches above fails the test,
    // and the failure prints the texts.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

// Each filter switched on is read through an index of the orders, and lists the orders of its
// date, producer or number as before; "Visualizar Todos" without a date reads the company's
// orders in the list's order instead of sorting them all. (Purchase and issue dates are seven
// days before slaughter; no order is closed.)
TEST_F(FaturamentoEntradaFixture, EachFilterReadsThroughAnIndexTheOrdersItSelects)
{
    TF_FaturamentoEntrada& w = Janela();
    TF_FaturamentoPesquisa& p = *F_FaturamentoPesquisa;
    const QDate hoje = QDate::currentDate();
    struct Caso
    {
        const char* nome;
        int data; // -1: no date
        // Offset from today of the one day searched, used for both ends of the range. Order 508
        // was slaughtered ten days ago, and purchase lies seven days before slaughter, hence -17;
        // the issue date of the day's five orders is -7 for the same reason.
        int dias;
        double pecuarista;
        double ordem;
        QList<int> ordens;
        // A piece of SQLite's query plan. SQLite writes > and < there for inclusive bounds too, so
        // this text cannot show whether the first and last day count; the expected orders show
        // that, since both ends are the same day.
        QString passo; // of the plan of the list and of both totals
    };
    const Caso casos[] = {
        {"purchase date", 0, -17, 0, 0, {508}, "IX_ORDEM_COMPRA_GADO_COMPRA (CODIGO_EMPRESA=? AND DATA_COMPRA>? AND DATA_COMPRA<?)"},
        {"slaughter date", 1, 0, 0, 0, {501, 502, 503, 504, 505}, "IX_ORDEM_COMPRA_GADO_ABATE (CODIGO_EMPRESA=? AND DATA_ABATE>? AND DATA_ABATE<?)"},
        {"closing date", 2, 0, 0, 0, {}, "IX_ORDEM_COMPRA_GADO_FECHAMENTO (CODIGO_EMPRESA=? AND DATA_FECHAMENTO>? AND DATA_FECHAMENTO<?)"},
        {"issue date", 3, -7, 0, 0, {501, 502, 503, 504, 505}, "IX_ORDEM_COMPRA_GADO_EMISSAO (CODIGO_EMPRESA=? AND DATA_EMISSAO>? AND DATA_EMISSAO<?)"},
        {"rancher 501", -1, 0, 501, 0, {501, 503, 508}, "IX_ORDEM_COMPRA_GADO_PROPRIETARIO (ID_ENTIDADE_PROPRIETARIO=?)"},
        {"order 503", -1, 0, 0, 503, {503}, "(ID_ORDEM_COMPRA_GADO=?)"},
        {"every order", -1, 0, 0, 0, {501, 502, 503, 504, 505, 508}, "IX_ORDEM_COMPRA_GADO_EMPRESA (CODIGO_EMPRESA=?)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        w.CheckBox1->SetChecked(true);
        p.FormShow();
        p.CheckBox7->SetChecked(c.data >= 0);
        p.CheckBox7Click();
        // The index of the radio button picks the date column: 0 purchase, 1 slaughter, 2 closing,
        // 3 issue. With -1 there is no date filter, and neither the choice nor the dates are
        // touched.
        if (c.data >= 0) {
            p.RadioGroup1->SetItemIndex(c.data);
            p.DezoveDateTimeEdit1->SetDate(hoje.addDays(c.dias));
            p.DezoveDateTimeEdit2->SetDate(hoje.addDays(c.dias));
        }
        p.NumEdit5->SetValue(c.pecuarista);
        p.NumEdit5Exit();
        p.NumEdit6->SetValue(c.ordem);
        p.SpeedButton1->Click();
        EXPECT_EQ(Ordens(), c.ordens);
        // The plan is taken from the SQL that the search has just left in the query, so it has to
        // be read after the click and before the next case replaces it.
        const QString lista = db.plan(w.MainTable->SQL.Text());
        EXPECT_TRUE(lista.contains(c.passo)) << lista.toStdString();
        // The totals of every order read them all, through any index of the company.
        const bool todas = c.data < 0 && c.pecuarista == 0 && c.ordem == 0;
        // Only the text of the totals' SQL is examined, so there is no need to wait for their
        // figures. Both queries must follow the filter too, otherwise a fast list would still be
        // followed by a slow read of all orders.
        for (db::Query* q : {w.Q_TotalOrdemCompra, w.Q_TotalGeral}) {
            const QString plano = db.plan(q->SQL.Text());
            EXPECT_TRUE(plano.contains(todas ? QStringLiteral("(CODIGO_EMPRESA=?)") : c.passo)) << plano.toStdString();
        }
        // SQLite reports this step when it has to sort the rows itself. Its absence shows that the
        // company index already delivers them in the list's order.
        if (todas) {
            EXPECT_FALSE(lista.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) << lista.toStdString();
        }
    }
}

// The list paints before its totals, which read every order the search selects: until they
// arrive the totals show a placeholder, never the figures of an earlier search, and a search
// started before they arrive has them read once, for itself.
TEST_F(FaturamentoEntradaFixture, TotalsArriveAfterTheListHasPaintedAndNeverFromAnEarlierSearch)
{
    // The form is created here and not through Janela(), because the paint counter and the
    // AfterOpen hook must be in place before the first Show() starts a search.
    ui::CreateForm(F_FaturamentoEntrada);
    TF_FaturamentoEntrada& w = *F_FaturamentoEntrada;
    TF_FaturamentoPesquisa& p = *F_FaturamentoPesquisa;
    int pinturasAoLer = -1, leituras = 0;
    ContaPinturas pinturas(w);
    const auto depois = w.Q_TotalGeral->AfterOpen;
    // Wraps the window's own handler and still calls it, so the totals are displayed as usual. The
    // paint count is copied at the moment of reading, which is what lets the test tell whether the
    // list painted first. The hook refers to locals of the test, which outlive the window freed at
    // the end.
    w.Q_TotalGeral->AfterOpen = [&](db::Query& q) {
        ++leituras;
        pinturasAoLer = pinturas.vezes;
        depois(q);
    };
    auto textos = [&w] {
        QStringList t;
        for (ui::DBText* d : {w.DBText1, w.DBText4, w.DBText5})
            t << d->text();
        return t;
    };
    const QStringList pendentes(3, TF_FaturamentoEntrada::kTotaisPendentes);

    w.Show();
    EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504}));
    // No events have run since Show(), so the list is filled while the totals still wait.
    // Processing events before these checks would let the totals arrive and defeat them.
    EXPECT_TRUE(w.TotaisPendentes());
    EXPECT_EQ(textos(), pendentes);
    EXPECT_EQ(leituras, 0);
    // As the user sees it before the totals arrive (grabbed without letting them run).
    EXPECT_TRUE(w.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FaturamentoEntradaTotaisPendentes.png"))));
    EsperaTotais();
    EXPECT_EQ(leituras, 1);
    // The variable starts at -1 and would be 0 if the totals were read before any paint, so a
    // value above 0 covers both failures.
    EXPECT_GT(pinturasAoLer, 0);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("4"), QStringLiteral("26.912,03"), QStringLiteral("1.721,00")}));

    // Two searches before the events run: the first one's totals are never read nor shown.
    p.NumEdit5->SetValue(501);
    p.NumEdit5Exit();
    p.SpeedButton1->Click();
    EXPECT_EQ(Ordens(), (QList<int>{501, 503}));
    EXPECT_EQ(textos(), pendentes);
    // Drops the rancher filter of the first search while its totals are still pending, so the
    // second search selects different orders and stale figures could be recognised.
    p.FormShow();
    w.CheckBox1->SetChecked(true);
    p.SpeedButton1->Click();
    EXPECT_EQ(textos(), pendentes);
    EsperaTotais();
    // Three searches have been started but only two readings made: one for the opening list and
    // one for the last search. A third would mean that the replaced search had been read as well.
    EXPECT_EQ(leituras, 2);
    EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504, 505}));
    EXPECT_EQ(w.Q_TotalOrdemCompra->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), 5);
    EXPECT_EQ(w.DBText5->text(), QStringLiteral("1.821,00"));

    // A search refused before it reads keeps the list and the totals it had.
    p.CheckBox7->SetChecked(true);
    p.CheckBox7Click();
    p.DezoveDateTimeEdit1->SetDate(QDate::currentDate().addDays(1));
    EXPECT_THROW(p.SpeedButton1Click(), platform::Abort);
    // Gives a reading that the refused search might have scheduled the chance to run; without this
    // the unchanged count below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(leituras, 2);
    EXPECT_EQ(w.DBText5->text(), QStringLiteral("1.821,00"));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Data Inicial não pode ser maior que a Data Final!"));
    w.Free();
}

TEST_F(FaturamentoEntradaFixture, TotalsOfACompanyBuyingPerArrobaAreExact)
{
    TF_FaturamentoEntrada& w = Janela();
    // 18.3 x 301.75 = 5522.025 and 18.3 / 15 x 301.75 = 368.135: halves rounded away from zero.
    EXPECT_DOUBLE_EQ(Valor(503, "Valor Total Compra").toDouble(), 5522.03);
    EXPECT_DOUBLE_EQ(Valor(501, "Valor Total Compra").toDouble(), 9900);
    EsperaTotais();
    db::Query& ordens = *w.Q_TotalOrdemCompra;
    EXPECT_EQ(ordens.FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), 4);
    EXPECT_EQ(ordens.FieldByName(QStringLiteral("TOTAL BOI"))->AsInteger(), 4);
    EXPECT_EQ(ordens.FieldByName(QStringLiteral("TOTAL VACA"))->AsInteger(), 3);
    // Orders 502 and 504 make up 11490 of the purchase total, which is 766 after division by 15.
    // Order 501 gives 9900 / 15 = 660 and order 503 gives 368.14, and together they make 1794.14.
    EXPECT_DOUBLE_EQ(ordens.FieldByName(QStringLiteral("TOTAL REAIS"))->AsFloat(), 1794.14);
    db::Query& geral = *w.Q_TotalGeral;
    EXPECT_DOUBLE_EQ(geral.FieldByName(QStringLiteral("VALOR_TOTAL_COMPRA"))->AsFloat(), 26912.03);
    EXPECT_DOUBLE_EQ(geral.FieldByName(QStringLiteral("VALOR_TOTAL_ACERTO"))->AsFloat(), 1721);
    EXPECT_EQ(w.DBText1->text(), QStringLiteral("4"));
    EXPECT_EQ(w.DBText4->text(), QStringLiteral("26.912,03"));
    // A company buying per kilogram: "TOTAL REAIS" is the purchase value itself.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'K'"));
    // The parameter changed behind the window's back, so the search is repeated and its totals
    // awaited before the new unit can show.
    w.Pesquisa();
    EsperaTotais();
    EXPECT_DOUBLE_EQ(w.Q_TotalOrdemCompra->FieldByName(QStringLiteral("TOTAL REAIS"))->AsFloat(), 26912.03);
}

TEST_F(FaturamentoEntradaFixture, SearchPanelRefusesBadDatesAndCodes)
{
    Janela();
    TF_FaturamentoPesquisa& p = *F_FaturamentoPesquisa;
    // Start after end: the warning, and the list stays as it was.
    p.DezoveDateTimeEdit1->SetDate(QDate::currentDate().addDays(1));
    // The refusal shows its message and then throws Abort, which leaves the click through the
    // caller. The search is never reached, so the list below is unchanged.
    EXPECT_THROW(p.SpeedButton1->Click(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Data Inicial não pode ser maior que a Data Final!"));
    EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504}));
    // Without dates the check passes.
    p.CheckBox7->SetChecked(false);
    EXPECT_FALSE(p.RadioGroup1->Enabled());
    EXPECT_TRUE(p.DezoveDateTimeEdit1->IsEmpty());
    p.SpeedButton1->Click();
    // The cases below count dialogs from zero, so the date warning has to be forgotten first.
    dialogs.Clear();

    struct Caso
    {
        const char* nome;
        ui::NumericEdit* codigo;
        double valor;
        QString mensagem; // empty: accepted
        QString rotulo;
        double id;
    };
    const QString assessorInvalido = QStringLiteral("O Código selecionado não é um assessor válido! ");
    const QString pecuaristaInvalido = QStringLiteral("O Código selecionado não é um pecuarista válido! ");
    // In each field the first refused code comes after an accepted one, so the empty label and the
    // id 0 prove that the earlier choice was dropped and not just never made.
    const Caso casos[] = {
        {"assessor", p.NumEdit4, 510, {}, QStringLiteral("Carlos Assessoria Pecuária"), 1010},
        {"rancher as assessor", p.NumEdit4, 501, assessorInvalido, QString(), 0},
        {"unknown assessor", p.NumEdit4, 999, assessorInvalido, QString(), 0},
        {"no assessor", p.NumEdit4, 0, {}, QStringLiteral("<Todos>"), 0},
        {"rancher", p.NumEdit5, 502, {}, QStringLiteral("Agropecuária Santa Clara"), 1002},
        {"owner without the rancher role", p.NumEdit5, 503, pecuaristaInvalido, QString(), 0},
        {"assessor as rancher", p.NumEdit5, 510, pecuaristaInvalido, QString(), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool assessor = c.codigo == p.NumEdit4;
        ui::Label* rotulo = assessor ? p.Label6 : p.Label7;
        c.codigo->SetValue(c.valor);
        if (c.mensagem.isEmpty()) {
            assessor ? p.NumEdit4Exit() : p.NumEdit5Exit();
            EXPECT_EQ(dialogs.Count(), 0);
            EXPECT_EQ(c.codigo->Value(), c.valor);
        } else {
            EXPECT_THROW(assessor ? p.NumEdit4Exit() : p.NumEdit5Exit(), platform::Abort);
            EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
            EXPECT_TRUE(c.codigo->IsEmpty());
        }
        EXPECT_EQ(rotulo->Caption(), c.rotulo);
        EXPECT_EQ(assessor ? p.assessor : p.proprietario, c.id);
        dialogs.Clear();
    }
}

TEST_F(FaturamentoEntradaFixture, DetailOpensOnlyOrdersWithProducerInvoices)
{
    TF_FaturamentoEntrada& w = Janela();
    int aberturas = 0;
    // Takes the place of opening the detail window, so the test can count the openings and change
    // data as if the user had saved something there.
    w.AbreFaturamentoDetalhe = [&] {
        ++aberturas;
        // A settlement saved meanwhile shows once the list is read again.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = 300 WHERE ID_ACERTO = 504"));
    };
    // The returned value is not needed; the call makes order 504 the current row, on which the
    // state of the buttons depends.
    Valor(504, "SITUACAO_OC");
    EXPECT_TRUE(w.B_Altera->Enabled());
    EXPECT_FALSE(F_FaturamentoEntradaAtalhos->SpeedButton5->Enabled());
    w.B_Altera->Click();
    EXPECT_EQ(aberturas, 1);
    EXPECT_DOUBLE_EQ(Valor(504, "Valor Total Acerto").toDouble(), 306);

    w.CheckBox1->SetChecked(true);
    w.Pesquisa();
    Valor(505, "SITUACAO_OC");
    w.MainTableAfterScroll();
    EXPECT_FALSE(w.B_Altera->Enabled());
    EXPECT_FALSE(w.Altera1->Enabled());
    EXPECT_TRUE(F_FaturamentoEntradaAtalhos->SpeedButton5->Enabled());
    // The button is disabled, so the handler is called directly, as is the grid's double click.
    // Both must refuse order 505 on their own, and the count stays at 1.
    w.B_AlteraClick();
    w.DBGrid1->OnDblClick();
    EXPECT_EQ(aberturas, 1);
}

TEST_F(FaturamentoEntradaFixture, CarcassLookupListsTheReweighedCarcassesOfTheOrder)
{
    TF_FaturamentoEntrada& w = Janela();
    Valor(502, "QUANTIDADE_CARCACAS");
    w.MainTableAfterScroll();
    EXPECT_FALSE(w.B_Print->Enabled());
    EXPECT_EQ(Valor(501, "QUANTIDADE_CARCACAS").toInt(), 1);
    w.MainTableAfterScroll();
    EXPECT_TRUE(w.B_Print->Enabled());
    EXPECT_EQ(w.B_Print->Caption(), QStringLiteral("&Carcaças"));
    ModalDriver modal;
    // Registered before the click, because the lookup is modal and the click returns only once
    // this handler has closed it with B_Sair.
    modal.On<TF_ConsultaCarcacas>([](TF_ConsultaCarcacas& c) {
        db::Query& q = *c.Q_Carcacas;
        EXPECT_EQ(c.Caption(), QStringLiteral("Consulta Classificação das Carcaças"));
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("Espécie"))->AsString(), QStringLiteral("BOI"));
        // DisplayText is compared, not the stored value, so the leading zeros and the decimal
        // comma that the user sees are part of the check.
        EXPECT_EQ(q.FieldByName(QStringLiteral("Número Carcaça1"))->DisplayText(), QStringLiteral("0007"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("Total"))->DisplayText(), QStringLiteral("269,8"));
        c.B_Sair->Click();
    });
    w.B_Print->Click();
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_ConsultaCarcacas")});
    // The global pointer is null again after closing, so the next click starts from a new form.
    EXPECT_FALSE(F_ConsultaCarcacas);
}

TEST(FaturamentoEntradaDemo, WindowsOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto arquivo = [](const char* nome) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
    };
    ui::CreateForm(F_FaturamentoEntrada);
    TF_FaturamentoEntrada& w = *F_FaturamentoEntrada;
    w.resize(1200, 600);
    w.Show();
    EXPECT_GE(w.MainTable->RecordCount(), 1);
    EXPECT_TRUE(ui::SaveScreenshot(w, arquivo("FaturamentoEntrada.png")));
    F_FaturamentoPesquisa->Show();
    EXPECT_TRUE(ui::SaveScreenshot(*F_FaturamentoPesquisa, arquivo("FaturamentoPesquisa.png")));
    F_FaturamentoEntradaAtalhos->Show();
    EXPECT_TRUE(ui::SaveScreenshot(*F_FaturamentoEntradaAtalhos, arquivo("FaturamentoEntradaAtalhos.png")));
    // The first order with re-weighed carcasses.
    db::Query& t = *w.MainTable;
    // Stops on the first order that has carcasses or at the end of the list. The assertion below
    // separates the two, since the lookup needs a current row with something to show.
    for (t.First(); !t.Eof() && t.FieldByName(QStringLiteral("QUANTIDADE_CARCACAS"))->AsInteger() == 0;)
        t.Next();
    ASSERT_FALSE(t.Eof());
    modal.On<TF_ConsultaCarcacas>([&arquivo](TF_ConsultaCarcacas& c) {
        EXPECT_GE(c.Q_Carcacas->RecordCount(), 1);
        EXPECT_TRUE(ui::SaveScreenshot(c, arquivo("ConsultaCarcacas.png")));
        c.B_Sair->Click();
    });
    w.B_Print->Click();
    w.Free();
}

TEST_F(FaturamentoEntradaFixture, TitleSortsAndTheCompanyComboSearchesAgain)
{
    TF_FaturamentoEntrada& w = Janela();
    w.DBGrid1->OnTitleClick(*w.DBGrid1->ColumnByField(QStringLiteral("Valor Total Compra")));
    // Ascending by purchase value: 503 is worth 5522.03 and 501 is worth 9900, with 504 below them
    // and 502 above.
    EXPECT_EQ(Ordens(), (QList<int>{504, 503, 501, 502}));

    // The shortcut of "Atalhos" follows the chosen company's key text.
    struct Caso
    {
        const char* funcao;
        QKeySequence tecla;
    } casos[] = {
        {"Ctrl+Alt+F5", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5)},
        {"", QKeySequence()},
        {"Tecla qualquer", QKeySequence()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.funcao);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNCAO = :F"),
                {{QStringLiteral("F"), QString::fromLatin1(c.funcao)}});
        // Stands for choosing a company in the combo. It reads the key text again and repeats the
        // search, which also puts the list back in order number after the sort by title.
        w.DBLookupComboBox1CloseUp();
        EXPECT_EQ(w.Atalhos1->ShortCut(), c.tecla);
        EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504}));
    }
    w.DBLookupComboBox1->SetKeyValue(2);
    w.DBLookupComboBox1CloseUp();
    EXPECT_TRUE(Ordens().isEmpty());
    EsperaTotais();
    // A company without orders still yields a totals row, with the count 0, so the field can be
    // read without checking for an empty result.
    EXPECT_EQ(w.Q_TotalOrdemCompra->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), 0);
    EXPECT_TRUE(w.Atalhos1->ShortCut().isEmpty());
}

TEST_F(FaturamentoEntradaFixture, F3LooksUpEntitiesOfTheRoleOnly)
{
    Janela();
    TF_FaturamentoPesquisa& p = *F_FaturamentoPesquisa;
    ModalDriver modal;
    struct Caso
    {
        const char* nome;
        ui::NumericEdit* codigo;
        QStringList oferecidos;
        int escolhido;
        QString rotulo;
    };
    const Caso casos[] = {
        {"assessor", p.NumEdit4, {QStringLiteral("510")}, 510, QStringLiteral("Carlos Assessoria Pecuária")},
        {"rancher",
         p.NumEdit5,
         {QStringLiteral("501"), QStringLiteral("502")},
         502,
         QStringLiteral("Agropecuária Santa Clara")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList oferecidos;
        // Notes each entity that the lookup offers before choosing one, so the test sees that
        // entities of the other role are left out as well as that the choice comes back.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos << d.Query->FieldByName(QStringLiteral("Entidade"))->AsString();
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Entidade"), c.escolhido));
            d.B_OK->Click();
        });
        // The key is passed by reference, and the handler sets it to 0 to mark it as used. A
        // literal could not show that.
        int f3 = Qt::Key_F3;
        c.codigo->OnKeyDown(f3, Qt::NoModifier);
        EXPECT_EQ(f3, 0);
        oferecidos.sort();
        EXPECT_EQ(oferecidos, c.oferecidos);
        EXPECT_EQ(c.codigo->Value(), c.escolhido);
        EXPECT_EQ((c.codigo == p.NumEdit4 ? p.Label6 : p.Label7)->Caption(), c.rotulo);
    }
    EXPECT_EQ(p.assessor, 1010);
    EXPECT_EQ(p.proprietario, 1002);
    // Both lookups stay in force, so this search combines assessor 510 with rancher 502.
    p.SpeedButton1->Click();
    EXPECT_EQ(Ordens(), (QList<int>{502, 504}));
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}
