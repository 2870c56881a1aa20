// A demo lot's price corrected in the price-edit mode, released for billing and the release
// undone; each release check refusing with its message, in order; the save rules of a price
// line; and the supervisory "Visualizar Tudo" entry, enabled for users who may release
// settlements, behind the session user's re-login and the right checked again.
#include "JanelaOrdemCompra.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_GeraPesagemCarcaca.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalheJustificativa.h"
#include "settlement/TF_LoginFaturamento.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// These texts serve both as the question an answer is queued for and as the expected dialog text.
// One button asks either of them, so the text shows which way it is about to go.
const QString kLibera = QStringLiteral("Deseja liberar a ordem de compra para o faturamento?");
const QString kDesfaz = QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?");

// Shared fixture: Lote opens the window and runs a test's steps inside it, Reautentica queues the
// login the price-edit mode asks for, and Liberacao and Situacoes read the outcome from the tables
// instead of from the window, so a test sees what was really stored.
class LiberacaoLote : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        // The base runs first, so the updates below act on the data it leaves, and before a window
        // is opened.
        JanelaOrdemCompra::SetUp();
        // Saving the order on the lots page: the demo receipt names the order's own producer.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET PECUARISTA_PRINCIPAL = 0"));
        // There is no WHERE, so every employee gets the price-edit permission, whichever one the
        // session user is tied to.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMITE_ALTERAR_PRECOS_LOTE = 1"));
    }

    void TearDown() override
    {
        // The search window is a global that a test may or may not have created, hence the null
        // check. It is freed before the base tears down its part.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        JanelaOrdemCompra::TearDown();
    }

    // Order 401 on its lots page, its lot 401 closed and weighed.
    void Lote(const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        // A failed ASSERT inside acao returns from acao only, so the cancelling and the exit click
        // below still run. An exception that leaves acao skips them.
        Abre(401, [&](TF_OrdemCompraDetalhe& w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            acao(w);
            // An edit left pending by the steps is cancelled, price lines before the order, so
            // that the exit click finds both datasets in browse state.
            for (db::Query* q : {w.Q_LoteAbatePreco, w.MainTable})
                if (q->State() != db::DataSetState::Browse)
                    q->Cancel();
            w.B_Sair->Click();
        });
    }

    void Reautentica()
    {
        // This only queues the handler for the next login of this class, so it has to be called
        // before the click that opens the login. The user name field is left as the window fills
        // it.
        modal.On<TF_LoginOrdemCompra>([](TF_LoginOrdemCompra& l) {
            l.Edit2->setText(database::ApplicationUserPassword());
            l.B_Ok->Click();
        });
    }

    // A null value means the lot is not released; a date means it is. Each call queries the table
    // again, so it also sees changes made behind the window's back.
    QVariant Liberacao() const
    {
        return db.value(
            QStringLiteral("SELECT DATA_LIBERACAO_FAT FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401"));
    }

    QString Situacoes() const
    {
        // The situations are joined in item order, so two released items read "L,L". LISTAGG skips
        // nulls: an item without a situation would shorten the text instead of leaving a gap.
        return db
            .value(QStringLiteral(
                "SELECT LISTAGG(SITUACAO, ',') WITHIN GROUP (ORDER BY ID_ITEM_ORDEM_COMPRA_GADO) "
                "FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 401"))
            .toString();
    }

    // Clears the release date straight in the table, without the button, its question or its
    // effect on the items. Called before Lote, it makes the window open on an unreleased lot.
    void NaoLiberado()
    {
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = NULL WHERE ID_LOTE_ABATE = 401"));
    }
};

// Takes the button through undo, price correction, release and undo again in a single window, so
// each step starts from the state the previous one left on screen as well as in the tables.
TEST_F(LiberacaoLote, CorrectsADemoLotsPriceReleasesItAndUndoesTheRelease)
{
    // The order works with price releases: each line has one at its price, the corrected
    // one of exactly its new price.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_LIBERACAO_PRECO = 1"));
    // The lowest id among the lot's species 1 lines gives the same line on each run. The same id
    // is later used to locate the row, bind the queries and check the stored price.
    const int linha =
        db.value(QStringLiteral("SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO "
                                "WHERE ID_LOTE_ABATE = 401 AND ID_ESPECIE_GADO = 1"))
            .toInt();
    // Each price line gets a release row that reuses the line's id as its own. The CASE gives the
    // line about to be corrected 320 and the others their current price, so with price releases
    // switched on no line is above its released price.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO_LIBERADO (ID_LOTE_ABATE_PRECO_LIBERADO, "
                "ID_LOTE_ABATE_PRECO, PRECO_LIBERADO) SELECT ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE_PRECO, "
                "CASE WHEN ID_LOTE_ABATE_PRECO = :L THEN 320 ELSE VALOR_UNITARIO END "
                "FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401"),
            {{QStringLiteral("L"), linha}});
    Lote([&](TF_OrdemCompraDetalhe& w) {
        // Released by the demo: the button undoes it.
        EXPECT_TRUE(w.b_LiberaFaturamento->Enabled());
        // The hint is how the test tells the button's direction: it must change with each release
        // and each undo.
        EXPECT_EQ(w.b_LiberaFaturamento->Hint(),
                  QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
        // Price editing is closed while the lot is released and opens once the release is undone,
        // as checked again after the click.
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        // Answers are queued ahead of the click, because the question is asked and answered inside
        // the click handler.
        dialogs.Answer(ui::mrYes, kDesfaz);
        w.b_LiberaFaturamentoClick();
        EXPECT_TRUE(Liberacao().isNull());
        EXPECT_TRUE(w.SpeedButton1->Enabled());
        EXPECT_EQ(w.b_LiberaFaturamento->Hint(),
                  QStringLiteral("Libera Ordem de Compra para o Faturamento."));

        // The price-edit mode opens the adjusted unit price of a carcass line to an allowed employee.
        Reautentica();
        // The price-edit mode puts the current row in edit, so the cursor must be on the wanted
        // line before the button is clicked.
        ASSERT_TRUE(w.Q_LoteAbatePreco->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), linha));
        w.SpeedButton1Click();
        ui::DbGrid* g = w.cxGrid1DBBandedTableView1;
        // The mode opens selected columns only: adjusted price and paid heads can be typed, while
        // total and weight stay read-only.
        EXPECT_FALSE(g->ColumnByField(QStringLiteral("VALOR_UNITARIO"))->ReadOnly);
        EXPECT_FALSE(g->ColumnByField(QStringLiteral("QUANTIDADE_ACERTO"))->ReadOnly);
        EXPECT_TRUE(g->ColumnByField(QStringLiteral("TOTAL"))->ReadOnly);
        EXPECT_TRUE(g->ColumnByField(QStringLiteral("PESO"))->ReadOnly);
        db::Query& q = *w.Q_LoteAbatePreco;
        // An ASSERT, since the assignment and the Post below make sense only on a row already in
        // edit.
        ASSERT_EQ(q.State(), db::DataSetState::Edit);
        // Read before the Post, so the expected total rests on the weight the line had when its
        // price was changed.
        const double liquido = q.FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat();
        q.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat = 320;
        q.Post();
        EXPECT_DOUBLE_EQ(
            db.value(QStringLiteral("SELECT VALOR_UNITARIO FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE "
                                    "ID_LOTE_ABATE_PRECO = :L"),
                     {{QStringLiteral("L"), linha}})
                .toDouble(),
            320);
        // Finds the line again so that TOTAL is read from the right row wherever the Post has left
        // the cursor.
        EXPECT_TRUE(q.Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), linha));
        // The price is per 15 units of net weight: a net weight of 300 at 320 gives 300 * 320 / 15
        // = 6400. The tolerance of 0.01 allows for a total rounded to cents.
        EXPECT_NEAR(q.FieldByName(QStringLiteral("TOTAL"))->AsFloat(), liquido * 320 / 15, 0.01);

        // Released again: every check passes, the items are released, the grid is locked.
        dialogs.Clear();
        // With the earlier texts cleared, a list holding just the question proves that no check
        // showed a message of its own.
        dialogs.Answer(ui::mrYes, kLibera);
        w.b_LiberaFaturamentoClick();
        EXPECT_EQ(dialogs.Texts(), QStringList{kLibera});
        EXPECT_FALSE(Liberacao().isNull());
        EXPECT_EQ(Situacoes(), QStringLiteral("L,L"));
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        EXPECT_TRUE(g->ColumnByField(QStringLiteral("VALOR_UNITARIO"))->ReadOnly);
        EXPECT_EQ(w.b_LiberaFaturamento->Hint(),
                  QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
        // Exactly one line at 320: the release kept the corrected price and did not carry it over
        // to the lot's other lines.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT COUNT(*) FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401 "
                               "AND VALOR_UNITARIO = 320"))
                      .toInt(),
                  1);

        // A normal window state and a fixed size keep the picture independent of the screen the
        // test runs on.
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("OrdemCompraLiberacaoLote.png"))));

        // Undone: the date is cleared; a No leaves it.
        dialogs.Answer(ui::mrNo, kDesfaz);
        // The same click is tried with both answers. No must leave the date in place, which also
        // provides the released lot that the Yes below needs.
        w.b_LiberaFaturamentoClick();
        EXPECT_FALSE(Liberacao().isNull());
        dialogs.Answer(ui::mrYes, kDesfaz);
        w.b_LiberaFaturamentoClick();
        EXPECT_TRUE(Liberacao().isNull());
    });
}

// Each block edits the same line and posts it, then checks three things: the message, the state
// the dataset is left in, and the value stored. Blocks refused with the edit kept must cancel it
// themselves before the next one starts.
TEST_F(LiberacaoLote, PriceLineSaveRules)
{
    NaoLiberado();
    // A line of oxen with no typification discount, and its stored values.
    const int linha =
        db.value(QStringLiteral("SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO "
                                "WHERE ID_LOTE_ABATE = 401 AND ID_TIPIFICACAO_GADO = 1"))
            .toInt();
    // Reads a column of the line from the table, not from the dataset, where a refused value may
    // still be pending. A column name cannot be a bind variable, so it is put into the text, while
    // the id is bound.
    auto guardado = [&](const char* coluna) {
        return db.value(
            QStringLiteral("SELECT %1 FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :L")
                .arg(QLatin1String(coluna)),
            {{QStringLiteral("L"), linha}});
    };
    // Taken before the window opens, as the baseline for the refused price and for the "plus one"
    // changes below.
    const double unitario = guardado("VALOR_UNITARIO").toDouble();
    Lote([&](TF_OrdemCompraDetalhe& w) {
        db::Query& q = *w.Q_LoteAbatePreco;
        // The ASSERT leaves only this lambda: if the line is not found, the calling test goes on
        // without an open edit.
        auto edita = [&] {
            ASSERT_TRUE(q.Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), linha));
            q.Edit();
        };
        auto campo = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
        Reautentica();
        // The click turns the price-edit mode on and leaves a row in edit. The Cancel returns to
        // browse, so that each block below opens its own edit.
        w.SpeedButton1Click();
        q.Cancel();

        // Released meanwhile: the edit is cancelled with the error.
        edita();
        campo("VALOR_UNITARIO")->AsFloat = 999;
        // The release is written to the table while the edit is open, as another session would do.
        // The window still shows an unreleased lot, so the Post can refuse only by looking at the
        // database.
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE WHERE ID_LOTE_ABATE = 401"));
        dialogs.Clear();
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção! Não é possivel alterar as informações pois o lote ja foi "
                                 "liberado para o Faturamento. Por favor, verifique."));
        // Unlike the refusals further down, this one drops the edit, since nothing on a released
        // lot could be corrected and posted again.
        EXPECT_EQ(q.State(), db::DataSetState::Browse);
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO").toDouble(), unitario);
        NaoLiberado();

        // More paid heads than weighed: refused, the edit kept.
        edita();
        // One head above the line's current paid quantity is enough to pass the limit.
        campo("QUANTIDADE_ACERTO")->AsFloat = campo("QUANTIDADE_ACERTO")->AsFloat() + 1;
        dialogs.Clear();
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Quantidade maior que a permitida! "));
        // The row stays in edit so the user can correct the figure, hence the explicit Cancel that
        // follows.
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        q.Cancel();

        // A changed unit price needs its reason: cancelled, refused and kept in edit.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_MOTIVO_RECLASSIFICACAO = 1"));
        // An open query keeps the rows it has fetched, so the window would not notice the changed
        // parameter without a close and reopen.
        w.Q_Parametros->Close();
        w.Q_Parametros->Open();
        edita();
        campo("VALOR_UNITARIO")->AsFloat = unitario + 1;
        // Queues a cancel for the reason window, named by its class, before the Post that opens
        // it.
        modal.Close(QStringLiteral("TF_OrdemCompraDetalheJustificativa"), ui::mrCancel);
        dialogs.Clear();
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! "));
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        q.Cancel();

        // At quota level 2 neither the head count nor the reason is checked.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2"));
        // This parameter is read from the order list window's own query, so that is the one to
        // reopen, not the detail window's.
        F_OrdemCompra->Q_Parametro_Compra->Close();
        F_OrdemCompra->Q_Parametro_Compra->Open();
        edita();
        // Both rules are broken in a single edit while the reason parameter is still on. A Post
        // without dialogs therefore shows that level 2 skips both checks.
        campo("VALOR_UNITARIO")->AsFloat = unitario + 1;
        campo("QUANTIDADE_ACERTO")->AsFloat = campo("QUANTIDADE_ACERTO")->AsFloat() + 1;
        dialogs.Clear();
        q.Post();
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO").toDouble(), unitario + 1);
        // Both parameters go back to 0 and both queries are reopened, so the species block below
        // runs under the ordinary rules and needs no reason window queued.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 0"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_MOTIVO_RECLASSIFICACAO = 0"));
        F_OrdemCompra->Q_Parametro_Compra->Close();
        F_OrdemCompra->Q_Parametro_Compra->Open();
        w.Q_Parametros->Close();
        w.Q_Parametros->Open();

        // The invoice species changed to cows on a line without price: the cows' negotiated
        // price becomes both the negotiated and the adjusted one; with a price it stays.
        db.exec(
            QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = 0, QUANTIDADE_ACERTO = "
                           "QUANTIDADE WHERE ID_LOTE_ABATE_PRECO = :L"),
            {{QStringLiteral("L"), linha}});
        // The update above went around the dataset, so the lines are loaded again. Otherwise the
        // edit would start from the old price instead of 0.
        w.AbrePrecosLote();
        edita();
        // Traced: the adjusted price is 0, so species 2 sets the negotiated and the adjusted price
        // to 298. Going back to species 1 then sets the negotiated one to 312.5, but the adjusted
        // one is no longer zero and stays at 298.
        campo("ID_ESPECIE_GADO_NOTA")->AsInteger = 2;
        q.Post();
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO_ORIGINAL").toDouble(), 298);
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO").toDouble(), 298);
        edita();
        campo("ID_ESPECIE_GADO_NOTA")->AsInteger = 1;
        q.Post();
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO_ORIGINAL").toDouble(), 312.5);
        EXPECT_DOUBLE_EQ(guardado("VALOR_UNITARIO").toDouble(), 298);
    });
}

// The right is tested at two moments: when the window opens, where it decides whether the entry is
// enabled, and on use, after the password. SpeedButton2 becoming visible is the sign that access
// was granted.
TEST_F(LiberacaoLote, VisualizarTudoIsEnabledForUsersWhoMayReleaseSettlementsAndCheckedAgainWhenUsed)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
    MarcaLogAuditoria();
    // Returns the entries of this action in time order, with ROWID deciding between entries that
    // carry the same time.
    auto auditoria = [this] {
        const db::Result r = db.exec(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO "
                                                    "WHERE ACTION = 'visualizar tudo' ORDER BY DATA, ROWID"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas;
    };
    // Changes the right of the session's own user only. It affects the entry's enabled state when
    // called before Lote, and only the check on use when called with the window open.
    auto liberaAcerto = [this](int pode) {
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = :P WHERE USERNAME = 'TARVO_APP'"),
                {{QStringLiteral("P"), pode}});
    };
    // A different login window from the one Reautentica answers, so the two handlers cannot stand
    // in for each other.
    auto loginProprio = [this] {
        modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
            l.Edit2->setText(database::ApplicationUserPassword());
            l.B_Ok->Click();
        });
    };

    // Without the right the entry is there but disabled: its shortcut asks no password.
    liberaAcerto(0);
    Lote([&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.Visualizar1->Visible());
        EXPECT_FALSE(w.Visualizar1->Enabled());
        EXPECT_EQ(w.Visualizar1->ShortCut(), QKeySequence(QStringLiteral("Ctrl+Shift+F12")));
        // The handler is called directly, although the entry is disabled and no login is queued.
        // It must return without asking for a password and without showing the button.
        w.Visualizar1Click();
        EXPECT_FALSE(w.SpeedButton2->Visible());
    });
    EXPECT_EQ(modal.Pending(), 0);

    liberaAcerto(1);
    Lote([&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.Visualizar1->Enabled());
        EXPECT_FALSE(w.SpeedButton2->Visible());
        // Only the session user's own password opens it.
        modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
            // The password is right but the user name is not the session user's, so the button
            // must stay hidden.
            l.Edit1->setText(QStringLiteral("OUTRO_USUARIO"));
            l.Edit2->setText(database::ApplicationUserPassword());
            l.B_Ok->Click();
        });
        w.Visualizar1Click();
        EXPECT_FALSE(w.SpeedButton2->Visible());
        loginProprio();
        w.Visualizar1Click();
        EXPECT_TRUE(w.SpeedButton2->Visible());

        // The weighing generation opens on the focused lot with its expected heads.
        modal.On<TF_GeraPesagemCarcaca>([](TF_GeraPesagemCarcaca& g) {
            EXPECT_EQ(g.LabelLote->Caption(), QStringLiteral("401"));
            // Lot 401 expects 14 heads, which the window must propose by itself before the
            // generation is started.
            EXPECT_DOUBLE_EQ(g.NumEdit1->Value(), 14);
            g.SpeedButton1Click();
        });
        w.SpeedButton2Click();
        // No handler left over means the weighing window really opened. Without this, the checks
        // inside its handler could be skipped unnoticed.
        EXPECT_EQ(modal.Pending(), 0);

        // The right withdrawn while the window is open: refused after the password, the button
        // left as it is.
        liberaAcerto(0);
        dialogs.Clear();
        // The login must still be queued although the right is gone, because the refusal comes
        // only after the password is accepted.
        loginProprio();
        w.Visualizar1Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Usuário sem permissão para esta operação!")});
        EXPECT_TRUE(w.SpeedButton2->Visible());
    });
    EXPECT_EQ(modal.Pending(), 0);
    // Two entries in all: the access granted and the refusal for lack of the right. Neither the
    // call on the disabled entry nor the login with another user name adds one.
    EXPECT_EQ(auditoria(), (QStringList{QStringLiteral("Ordem de Compra 401: geração de pesagens exibida"),
                                        QStringLiteral("Ordem de Compra 401: \"Visualizar Tudo\" recusado, "
                                                       "usuário sem permissão")}));
}

// One row of the refusal table: how to spoil the data, whether the release question is reached,
// and what must be seen afterwards.
struct CasoRecusa
{
    const char* nome;
    // Run in order before the window opens, so it loads the data already changed.
    QStringList preparo;
    bool pergunta; // the question comes before the check
    // Compared as the beginning of the message shown, so it may stop before a variable part such
    // as the list of species.
    QString mensagem;
    const char* itens; // the order items' situations afterwards
};

// A subquery in parentheses, appended to statements that end in "= ". It picks the lot's lowest
// price line and does not filter by species. It must stay above kRecusas, whose rows are built
// from it during start-up, in order of definition.
const QString kLinhaBoi = QStringLiteral(
    "(SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401)");

// Rows with false are refused before the question, the others after a Yes. The figures 0.004 for
// the price and 0.9 for the net weight are above zero and still refused, so those checks are not
// plain comparisons with zero. A live-weight order appears twice: with the lot not closed it stops
// before the question, with it closed it gets as far as the head counts. Only the last case
// changes the items, to "A,A", although the lot stays unreleased.
const CasoRecusa kRecusas[] = {
    {"pen not allocated",
     {QStringLiteral(
         "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
         "ID_ESPECIE_GADO, QUANTIDADE, NUMERO_CURRAL) VALUES (9001, 401, 1, 1, 'X9')")},
     false,
     QStringLiteral(
         "Atenção!\r\rExiste Curral não alocado para o Abate:\rX9 - ( BOI )\r\rVerifique a Escala do Abate!"),
     "O,O"},
    {"not closed at slaughter",
     {QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET USUARIO_ENCERRAMENTO = NULL WHERE ID_LOTE_ABATE = 401"),
      // a live-weight order's button stays enabled until closing
      QStringLiteral(
          "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401")},
     false,
     QStringLiteral("Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi "
                    "encerrado no Abate."),
     "O,O"},
    {"no discount table",
     {QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTROLE_DESCONTO = 1")},
     true,
     QStringLiteral(
         "Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: "),
     "O,O"},
    {"no unit price",
     {QStringLiteral(
          "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = 0.004 WHERE ID_LOTE_ABATE_PRECO = ") +
      kLinhaBoi},
     true,
     QStringLiteral("Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a "
                    "zero.\rProcesso Interrompido"),
     "O,O"},
    {"no invoice species on a lot in state C",
     {QStringLiteral(
          "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET ID_ESPECIE_GADO_NOTA = NULL WHERE ID_LOTE_ABATE_PRECO = ") +
      kLinhaBoi},
     true,
     QStringLiteral("Existe Classificação sem Espécie Nota Preenchida.\rProcesso Interrompido"),
     "O,O"},
    {"no price-list species",
     {QStringLiteral(
          "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET ESPECIE_PAUTA = NULL WHERE ID_LOTE_ABATE_PRECO = ") +
      kLinhaBoi},
     true,
     QStringLiteral("Existe Classificação sem Espécie Pauta Preenchida.\rProcesso Interrompido"),
     "O,O"},
    {"no net weight",
     {QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO = 0.9, DESCONTO = 0, PESO_LIQUIDO = 0.9 "
                     "WHERE ID_LOTE_ABATE_PRECO = ") +
      kLinhaBoi},
     true,
     QStringLiteral("Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a "
                    "zero.\rProcesso Interrompido"),
     "O,O"},
    {"price-list species not the slaughtered one",
     {QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET ESPECIE_PAUTA = 2 WHERE ID_LOTE_ABATE_PRECO = ") +
      kLinhaBoi},
     true,
     QStringLiteral("Existe Espécie Pauta diferente da Espécie Abatida.\rProcesso Interrompido"),
     "O,O"},
    {"more dead than live heads on a live-weight order",
     {QStringLiteral(
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401")},
     true,
     QStringLiteral(
         "Quantidades divergentes entre peso vivo e peso morto da Espécie BOI.\rProcesso Interrompido"),
     "O,O"},
    {"price above the calculated one without a release",
     {QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_LIBERACAO_PRECO = 1"),
      QStringLiteral(
          "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = 330 WHERE ID_LOTE_ABATE_PRECO = ") +
          kLinhaBoi},
     true,
     QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"),
     "A,A"},
};

class RecusaLiberacao : public LiberacaoLote, public ::testing::WithParamInterface<CasoRecusa>
{
};

// Runs once for each row of kRecusas, each time on a fixture set up anew, so one row's damage does
// not reach the next.
TEST_P(RecusaLiberacao, RefusesWithItsMessageAndKeepsTheLotUnreleased)
{
    const CasoRecusa& c = GetParam();
    // Comes before the row's statements, so that the button releases instead of undoing and the
    // null date at the end means something.
    NaoLiberado();
    for (const QString& sql : c.preparo)
        db.exec(sql);
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.Clear();
        // An answer is queued only where the question is expected; the dialog count below confirms
        // whether it was asked.
        if (c.pergunta)
            dialogs.Answer(ui::mrYes, kLibera);
        try {
            w.b_LiberaFaturamentoClick();
        } catch (const platform::Abort&) {
            // a refusal after the question aborts silently
        }
        // Stops here when nothing was shown, as there would be no last text to compare.
        ASSERT_FALSE(dialogs.Texts().isEmpty());
        EXPECT_TRUE(dialogs.LastText().startsWith(c.mensagem)) << dialogs.LastText().toStdString();
        // Two dialogs are the question and the refusal; one is the refusal alone. An extra message
        // or a missing question fails here.
        EXPECT_EQ(dialogs.Count(), c.pergunta ? 2 : 1);
        EXPECT_TRUE(Liberacao().isNull());
        EXPECT_EQ(Situacoes(), QLatin1String(c.itens));
    });
}

// Tests are named by position because GoogleTest accepts only letters, digits and underscores in
// these names: "no unit price" runs as number 3. Inserting or moving a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Checks, RecusaLiberacao, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<CasoRecusa>& i) {
                             return std::to_string(i.index);
                         });

// The counterpart of the "no unit price" refusal: a zero price is accepted when the line's
// typification is marked GRAXARIA.
TEST_F(LiberacaoLote, ARenderingLineWithoutPriceDoesNotBlockTheRelease)
{
    NaoLiberado();
    db.exec(
        QStringLiteral("UPDATE TARVO_PEC.TIPIFICACAO_GADO SET GRAXARIA = 1 WHERE ID_TIPIFICACAO_GADO = 2"));
    // Every line of typification 2 in the lot loses its price, while the others keep theirs and
    // still have to pass the price check.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = 0 WHERE ID_LOTE_ABATE = 401 AND "
        "ID_TIPIFICACAO_GADO = 2"));
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.Answer(ui::mrYes, kLibera);
        w.b_LiberaFaturamentoClick();
        EXPECT_FALSE(Liberacao().isNull());
        // The weighing reclassification opens from the price box.
        modal.Close(QStringLiteral("TF_ReclassificacaoPesagens"), ui::mrCancel);
        // The event is called directly, with the close already queued. The empty queue afterwards
        // proves that the reclassification window opened.
        w.SpeedButton4->OnClick();
        EXPECT_EQ(modal.Pending(), 0);
    });
}

// Besides the empty date, the price-edit button must still be enabled: a No may not lock the lot
// on screen either.
TEST_F(LiberacaoLote, ANoToTheQuestionReleasesNothing)
{
    NaoLiberado();
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.Answer(ui::mrNo, kLibera);
        w.b_LiberaFaturamentoClick();
        EXPECT_TRUE(Liberacao().isNull());
        EXPECT_TRUE(w.SpeedButton1->Enabled());
    });
}

} // namespace
