// Payment forms of an order as the buyer enters them in the grid, on the demo orders, and
// the rules of a row as functions: percentages, cash status and minimum days.
#include "JanelaOrdemCompra.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/RegrasFormaPagamento.h"
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Shared by the tests of the functions and of the grid, so both must produce the identical text.
const QString kSoma = QStringLiteral("Soma do Percentual não deve ultrapassar 100%");
const QString kPercentual = QStringLiteral("Atenção, Percentual é um campo necessário");

TEST(RegrasFormaPagamento, PercentagesCashAndMinimumDays)
{
    // soma is the total already on the order. When a row is edited that total still contains the
    // row's former percentage, passed as anterior.
    struct Caso
    {
        QVariant percentual;
        bool insercao;
        double soma, anterior;
        QString esperado;
    };
    // An insertion is checked as soma + percentual: 80 + 20 = 100 passes and 80 + 30 = 110 does
    // not. An edit first takes out the old value: 80 - 40 + 60 = 100 passes, 61 gives 101 and is
    // refused. Null, zero and negative values get the message of a missing field. The thirds,
    // 66.6666 + 33.3334, must not fail over rounding.
    const Caso percentuais[] = {
        {40, true, 0, 0, {}},          {40, true, 40, 0, {}},        {30, true, 80, 0, kSoma},
        {20, true, 80, 0, {}},         {0, true, 0, 0, kPercentual}, {QVariant(), true, 0, 0, kPercentual},
        {-5, true, 0, 0, kPercentual}, {100.01, true, 0, 0, kSoma},  {60, false, 80, 40, {}},
        {61, false, 80, 40, kSoma},    {33.3334, true, 66.6666, 0, {}},
    };
    for (const Caso& c : percentuais) {
        SCOPED_TRACE(c.percentual.toString().toStdString() + " " + std::to_string(c.soma));
        EXPECT_EQ(VerificaPercentual(c.percentual, c.insercao, c.soma, c.anterior), c.esperado);
    }

    EXPECT_EQ(StatusCaixa(1000, 1000), QStringLiteral("OK"));
    EXPECT_EQ(StatusCaixa(1000.01, 1000), QStringLiteral("Excedido"));
    // In doubles 0.1 + 0.2 comes out slightly above 0.3, so a bare greater-than would report
    // Excedido. The comparison has to absorb such noise and still catch the cent in the line
    // before.
    EXPECT_EQ(StatusCaixa(0.1 + 0.2, 0.3), QStringLiteral("OK"));
    EXPECT_DOUBLE_EQ(ValorParcela(40, 1234.5), 493.8);

    // The whole text is compared, including the bare carriage return after the first sentence and,
    // in padrao, the trailing space.
    const QString porConta = QStringLiteral(
        "A forma de pagamento nao será gravada!\rPara a conta contabil 102 a data informada deverá ser maior que 45 "
        "dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia Vencimentos!");
    const QString padrao = QStringLiteral(
        "A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 40 dias! Por favor, verifique "
        "a configuração nos Parametros Financeiros, Guia Vencimentos! ");
    // Arguments are the account, its own minimum, the default minimum and the days left. 30 days
    // fall short of the account's 45, so the message names the account.
    EXPECT_EQ(VerificaDiasMinimos(QStringLiteral("102"), 45, 40, 30), porConta);
    EXPECT_EQ(VerificaDiasMinimos(QStringLiteral("102"), 20, 40, 30), QString()); // the account's own wins
    // A null minimum on the account falls back to the default of 40. With a default of 30 the same
    // 30 days pass, so the limit itself is accepted. With both null there is no check, even at 0
    // days.
    EXPECT_EQ(VerificaDiasMinimos(QStringLiteral("102"), QVariant(), 40, 30), padrao);
    EXPECT_EQ(VerificaDiasMinimos(QStringLiteral("102"), QVariant(), 30, 30), QString());
    EXPECT_EQ(VerificaDiasMinimos(QStringLiteral("102"), QVariant(), QVariant(), 0), QString());
}

class FormaPagamento : public JanelaOrdemCompra
{
protected:
    void TearDown() override
    {
        // A test may or may not have brought up the global search form, hence the check. It is
        // released before the base class takes down the rest.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        JanelaOrdemCompra::TearDown();
    }

    // Opens the order on its payment page, runs acao and leaves without saving the order.
    void Pagamentos(int ordem, const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        Abre(ordem, [&](TF_OrdemCompraDetalhe& w) {
            w.pageControlItens->SetActivePage(w.tabFormaPagamento);
            acao(w);
            // Drops pending changes to the order before leaving. Payment rows posted inside acao
            // are not undone by this, which is why Gravadas can still find them after the window
            // has closed.
            w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    // A new row typed in the grid: code, species and percentage, then posted. False when refused.
    static bool Linha(TF_OrdemCompraDetalhe& w, int codigo, double percentual, const char* especie = "DUP")
    {
        w.SpeedButton15->Click();
        db::Query& q = *w.Q_Forma_Pagamento;
        // Assigned through Text, as typed input. The code goes first because it fills in the
        // form's description and due date, which the checks on posting need.
        q.FieldByName(QStringLiteral("Código"))->Text = QString::number(codigo);
        q.FieldByName(QStringLiteral("ESPECIE_TITULO"))->Text = QLatin1String(especie);
        q.FieldByName(QStringLiteral("Percentual"))->AsFloat = percentual;
        // Only a refusal on posting becomes false. An Abort from the assignments above, such as an
        // unknown species, or another kind of exception still reaches the test.
        try {
            q.Post();
        } catch (const platform::Abort&) {
            // A row refused for its percentage or its days is still being edited here. The caller
            // must correct and post it, or cancel it, before going on.
            return false;
        }
        return true;
    }

    // Reads the table directly instead of the window's dataset, so it proves what was really
    // stored. Each row becomes code/percentage/date/species/form, in order of id and not of due
    // date as in the grid.
    QStringList Gravadas(int ordem) const
    {
        QStringList r;
        const db::Result res = db.exec(
            QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO || '/' || PORCENTAGEM || '/' || TO_CHAR(DATA, 'DD/MM/YYYY') "
                           "|| '/' || SEQUENCIAL_ESPECIE_TITULO || '/' || FORMA_PAGAMENTO "
                           "FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O "
                           "ORDER BY ID_FORMA_PAGAMEN_ORDEM_COMPRA"),
            {{QStringLiteral("O"), ordem}});
        for (int i = 0; i < res.rowCount(); ++i)
            r << res.at(i, 0).toString();
        return r;
    }

    // Must match the DD/MM/YYYY of the query in Gravadas, since the two are compared as text.
    static QString Dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

    // Due dates are counted from this date, so the tests set it before the window opens the order.
    // Midnight keeps a time of day out of the column.
    void AbateEm(int ordem, const QDate& d)
    {
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = :D WHERE ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("D"), QDateTime(d, QTime(0, 0))}, {QStringLiteral("O"), ordem}});
    }
    // Switches the cash limit of company 1. The tests call it before opening the window, whose
    // date column and buttons depend on it.
    void Alcada(int ativa)
    {
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = :A WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("A"), ativa}});
    }
};

TEST_F(FormaPagamento, PercentagesOfAnOrderAddUpToAtMostAHundred)
{
    // Read from the demo order so that the expected due dates follow its data instead of a fixed
    // day.
    const QDate abate = Coluna("DATA_ABATE", 102).toDateTime().date();
    Pagamentos(102, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(Linha(w, 1, 40));
        EXPECT_TRUE(Linha(w, 2, 40));
        // 40 + 40 are already stored, so 30 more would make 110.
        EXPECT_FALSE(Linha(w, 2, 30));
        EXPECT_EQ(dialogs.LastText(), kSoma);
        // The refused row stays in editing; its cell notes a percentage above 100 (the stored
        // rows do not), and corrected to 20 it is written.
        db::Field* percentual = w.Q_Forma_Pagamento->FieldByName(QStringLiteral("Percentual"));
        EXPECT_FALSE(percentual->DisplayText().contains(QStringLiteral("> 100")));
        percentual->AsFloat = 120;
        EXPECT_TRUE(percentual->DisplayText().endsWith(QStringLiteral("  > 100")))
            << percentual->DisplayText().toStdString();
        // The row in editing is skipped: the note on a value above 100 belongs to it alone, and
        // the stored rows must not pick it up.
        for (int linha = 0; linha < w.Q_Forma_Pagamento->RecordCount(); ++linha) {
            if (linha != w.Q_Forma_Pagamento->CurrentRow()) {
                EXPECT_FALSE(w.Q_Forma_Pagamento->DisplayTextAt(linha, percentual->Index()).contains(QLatin1Char('>')));
            }
        }
        // 80 + 20 reaches exactly 100, which is allowed.
        w.Q_Forma_Pagamento->FieldByName(QStringLiteral("Percentual"))->AsFloat = 20;
        w.Q_Forma_Pagamento->Post();
        // The order is already full, but 100 + 0 does not exceed the limit; the row is refused for
        // having no percentage.
        EXPECT_FALSE(Linha(w, 1, 0));
        EXPECT_EQ(dialogs.LastText(), kPercentual);
        // Removes the refused row, which would otherwise remain in editing and upset the count of
        // three.
        w.Q_Forma_Pagamento->Cancel();
        // Rows are listed by due date.
        EXPECT_EQ(w.Q_Forma_Pagamento->RecordCount(), 3);
        w.Q_Forma_Pagamento->First();
        EXPECT_EQ(w.Q_Forma_Pagamento->FieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"))->AsString(),
                  QStringLiteral("A Vista"));
    });
    // Form 1 falls due on the slaughter date and form 2 thirty days later. The second 2/20 row is
    // the one first refused at 30 and then corrected.
    EXPECT_EQ(Gravadas(102), (QStringList{QStringLiteral("1/40/") + Dia(abate) + QStringLiteral("/1/VI"),
                                          QStringLiteral("2/40/") + Dia(abate.addDays(30)) + QStringLiteral("/1/PR"),
                                          QStringLiteral("2/20/") + Dia(abate.addDays(30)) + QStringLiteral("/1/PR")}));
    EXPECT_EQ(dialogs.Texts(), (QStringList{kSoma, kPercentual}));
}

TEST_F(FormaPagamento, DueDatesFallOnBusinessDaysUnderTheCashLimit)
{
    // Beginning 31 days ahead keeps the slaughter date, set 30 days before the Saturday, in the
    // future. Qt numbers Saturday as 6.
    QDate sabado = QDate::currentDate().addDays(31);
    while (sabado.dayOfWeek() != 6)
        sabado = sabado.addDays(1);
    // Form 2 adds 30 days, so its due date lands exactly on the Saturday.
    AbateEm(102, sabado.addDays(-30));
    for (int ativa : {0, 1}) {
        SCOPED_TRACE(ativa);
        Alcada(ativa);
        // Each pass starts without stored rows, so the two settings are compared on equal terms.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 102"));
        Pagamentos(102, [&](TF_OrdemCompraDetalhe& w) {
            db::Query& q = *w.Q_Forma_Pagamento;
            w.SpeedButton15->Click();
            q.FieldByName(QStringLiteral("Código"))->Text = QStringLiteral("2");
            // With the limit on, Saturday moves two days to Monday; with it off, the calendar date
            // stands.
            const QDate esperado = ativa ? sabado.addDays(2) : sabado;
            EXPECT_EQ(q.FieldByName(QStringLiteral("Data"))->AsDateTime().date(), esperado);
            // The limit also closes the date column to typing. The assignment below goes to the
            // field itself and so works in both passes.
            EXPECT_EQ(w.grd_FormaPagamento->ColumnByField(QStringLiteral("Data"))->ReadOnly, ativa == 1);
            // The same form again keeps a due date the user moved; another form recomputes it.
            const QDate movida = esperado.addDays(3);
            q.FieldByName(QStringLiteral("Data"))->Value = QDateTime(movida, QTime(0, 0));
            q.FieldByName(QStringLiteral("Código"))->Text = QStringLiteral("2");
            EXPECT_EQ(q.FieldByName(QStringLiteral("Data"))->AsDateTime().date(), movida);
            q.FieldByName(QStringLiteral("Código"))->Text = QStringLiteral("1");
            // Form 1 adds no days. Thirty days are four weeks and two days, so the date before the
            // Saturday is a Thursday and needs no move in either pass.
            EXPECT_EQ(q.FieldByName(QStringLiteral("Data"))->AsDateTime().date(),
                      ativa ? sabado.addDays(-30 + (sabado.addDays(-30).dayOfWeek() == 7 ? 1 : 0))
                            : sabado.addDays(-30));
            // An unknown code leaves code 0 and no form.
            q.FieldByName(QStringLiteral("Código"))->Text = QStringLiteral("999");
            EXPECT_EQ(q.FieldByName(QStringLiteral("Código"))->AsInteger(), 0);
            EXPECT_TRUE(q.FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->IsNull());
            q.Cancel();
        });
    }
}

TEST_F(FormaPagamento, MinimumDaysPerAccountAndByDefault)
{
    // The demo company's own finance parameters.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 40 WHERE CODIGO_EMPRESA = 1"));
    // This 102 is an account code, the one named in the message, not the number of the order
    // opened below. The id is copied from company 1's parameters so that the row belongs to them.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, "
                           "DIAS_MINIMO_VENCIMENTO) SELECT ID_PARAMETRO, 102, 45 FROM TARVO_FIN.PARAMETROS "
                           "WHERE CODIGO_EMPRESA = 1"));
    Pagamentos(102, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(Linha(w, 2, 50));
        // Guards the call to last() on an empty list. Inside the lambda it leaves only the lambda,
        // so Pagamentos still closes the window.
        ASSERT_FALSE(dialogs.Records().isEmpty());
        EXPECT_EQ(dialogs.Records().last().caption, w.Caption());
        EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral(
            "A forma de pagamento nao será gravada!\rPara a conta contabil 102 a data informada deverá ser maior que 45")));
        w.Q_Forma_Pagamento->Cancel();
        // Deleted while the window is open: the next refusal must quote the default 40, which
        // shows that the minimum is looked up again on each attempt and not kept from the opening.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PARAMETROS_EMPENHO"));
        EXPECT_FALSE(Linha(w, 2, 50));
        EXPECT_TRUE(dialogs.LastText().startsWith(
            QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 40")));
        w.Q_Forma_Pagamento->Cancel();
    });
    EXPECT_TRUE(Gravadas(102).isEmpty());
}

TEST_F(FormaPagamento, AnInstalmentOfTheDaysCashIsOkAndOneCentMoreIsExceeded)
{
    Alcada(1);
    QDate segunda = QDate::currentDate().addDays(8); // past the demo's week of cash
    // A Monday is a business day, so the due date of form 1 stays on the slaughter date and meets
    // the cash row inserted for that day.
    while (segunda.dayOfWeek() != 1)
        segunda = segunda.addDays(1);
    AbateEm(102, segunda);
    Pagamentos(102, [&](TF_OrdemCompraDetalhe& w) {
        const double total = w.MainTable->FieldByName(QStringLiteral("Valor Total"))->AsFloat();
        // With a total of zero, the instalment and the cash would both be zero and the comparison
        // would prove nothing.
        ASSERT_GT(total, 0);
        // Inserted from inside the window because the order total is known only here. The cash of
        // the day is exactly half the total, the same as a 50% instalment.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, "
                               "DATA, CAIXA_PREVISTO, CAIXA_DISPONIVEL) VALUES (900, 1, :D, :C, :C)"),
                {{QStringLiteral("D"), QDateTime(segunda, QTime(0, 0))}, {QStringLiteral("C"), total / 2}});
        EXPECT_TRUE(Linha(w, 1, 50));
        db::Query& q = *w.Q_Forma_Pagamento;
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("STATUS_CX"))->AsString(), QStringLiteral("OK"))
            << db.value(QStringLiteral("SELECT VALOR_PARCELA || ' ' || CAIXA_DISPONIVEL || ' ' || TO_CHAR(DATA, 'DD/MM/YYYY') FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 102")).toString().toStdString() << " " << total;
        EXPECT_NEAR(q.FieldByName(QStringLiteral("VALOR_PARCELA"))->AsFloat(), total / 2, 0.005);

        // One cent less cash puts the unchanged instalment over the limit: 500.00 against 499.99,
        // for example.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA SET CAIXA_DISPONIVEL = CAIXA_DISPONIVEL - 0.01 "
                               "WHERE ID_ALCADA_COMPRA_DIARIA = 900"));
        // The status is worked out when the row is posted, so the same 50 is written again to have
        // it compared with the new cash.
        q.Edit();
        q.FieldByName(QStringLiteral("Percentual"))->AsFloat = 50;
        q.Post();
        EXPECT_EQ(q.FieldByName(QStringLiteral("STATUS_CX"))->AsString(), QStringLiteral("Excedido"));
        // Calls the drawing handler directly with a default style, so the red can only come from
        // the handler.
        ui::CellStyle estilo;
        w.grd_FormaPagamento->OnDrawCell(ui::GridRow(&q, 0), *w.grd_FormaPagamento->Columns(0), estilo);
        EXPECT_EQ(estilo.Foreground, QColor(Qt::red));
        EXPECT_TRUE(w.grd_FormaPagamento->ColumnByField(QStringLiteral("STATUS_CX"))->Visible());

        // The cash button shows the week from the row's due date.
        modal.On<TF_DisponibilidadeCaixaDetalhe>([&](TF_DisponibilidadeCaixaDetalhe& d) {
            EXPECT_EQ(d.cxDatalInicioVigencia->Date(), segunda);
            EXPECT_EQ(d.Q_Principal->RecordCount(), 7);
            d.B_Sair->Click();
        });
        w.btnDisponibilidadeCaixa->Click();

        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraFormaPagamento.png"))));
    });
    // An exceeded instalment is stored and flagged by its status and colour; no message is shown
    // for it.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FormaPagamento, ASettledLotRefusesAnyChangeAndTheLimitLocksAClosedOrder)
{
    // Finds a demo order with an active lot in a closed, uncancelled settlement and at least one
    // payment form to edit. A null lot state counts as active. Ordering by id before taking one
    // row makes the choice repeatable.
    const QVariant faturada = db.value(QStringLiteral(
        "SELECT L.ID_ORDEM_COMPRA_GADO FROM TARVO_PEC.ACERTO_LOTE AL "
        "JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO "
        "JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE "
        "WHERE A.ENCERRADO = 1 AND A.CANCELADO = 0 AND NVL(L.SITUACAO, 'A') = 'A' "
        "AND EXISTS (SELECT 1 FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F "
        "WHERE F.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO) ORDER BY 1 FETCH FIRST 1 ROWS ONLY"));
    ASSERT_FALSE(faturada.isNull());
    const QStringList antes = Gravadas(faturada.toInt());
    Pagamentos(faturada.toInt(), [&](TF_OrdemCompraDetalhe& w) {
        db::Query& q = *w.Q_Forma_Pagamento;
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("Percentual"))->AsFloat = 10;
        // Here the edit is dropped along with the refusal and the dataset is back in Browse,
        // unlike a wrong percentage, which leaves the row open for correction.
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(q.State(), db::DataSetState::Browse);
    });
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")});
    EXPECT_EQ(Gravadas(faturada.toInt()), antes);

    // Needed for the two openings that follow: under the limit a closed order has its payment grid
    // locked, while a pending one stays open.
    Alcada(1);
    Pagamentos(105, [&](TF_OrdemCompraDetalhe& w) { // closed
        EXPECT_FALSE(w.SpeedButton15->Enabled());
        EXPECT_TRUE(w.grd_FormaPagamento->ReadOnly());
        EXPECT_FALSE(w.SpeedButton6->Enabled());
    });
    Pagamentos(101, [&](TF_OrdemCompraDetalhe& w) { // pending
        EXPECT_TRUE(w.SpeedButton15->Enabled());
        EXPECT_FALSE(w.grd_FormaPagamento->ReadOnly());
    });
}

TEST_F(FormaPagamento, SearchButtonsInTheCells)
{
    Pagamentos(102, [&](TF_OrdemCompraDetalhe& w) {
        w.SpeedButton15->Click();
        // Each handler must be in place before the click on the cell button that opens its search
        // window.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2));
            p.B_OK->Click();
        });
        w.grd_FormaPagamento->ClickCellButton(*w.grd_FormaPagamento->ColumnByField(QStringLiteral("Código")));
        // The species search is accepted on the row where it opens; the check below expects that
        // to be DUP.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) { p.B_OK->Click(); });
        w.grd_FormaPagamento->ClickCellButton(*w.grd_FormaPagamento->ColumnByField(QStringLiteral("ESPECIE_TITULO")));
        db::Query& q = *w.Q_Forma_Pagamento;
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO"))->AsString(), QStringLiteral("A Prazo"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("ESPECIE_TITULO"))->AsString(), QStringLiteral("DUP"));
        // An unknown species typed is refused.
        EXPECT_THROW(q.FieldByName(QStringLiteral("ESPECIE_TITULO"))->Text = QStringLiteral("XYZ"), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção, Espécie é um campo necessário"));
        q.Cancel();
    });
}

} // namespace
