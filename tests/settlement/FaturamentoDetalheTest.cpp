// The settlement window on the demo day, headless: what it shows, the refusals of new, alter and
// delete, the delete in one unit of work, the closing question, the checks before a settlement is
// saved and the services the settlement windows share.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/FakeHttpServer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_FaturamentoDetalheObservacao.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Adds to the demo fixture a way to choose the payment means in the window's own query, as the
// user would before asking for a new settlement.
class FaturamentoDetalhe : public FaturamentoDetalheDemo
{
protected:
    static void MeioPagamento(TF_FaturamentoDetalhe& w, const QString& codigo, const QString& descricao)
    {
        db::Query& q = *w.Q_CodSEFAZ;
        // Edit is called from Browse alone; a query already in Edit or Insert takes the two
        // assignments as it stands. Nothing is posted, so the choice stays in the window's row
        // buffer.
        if (q.State() == db::DataSetState::Browse)
            q.Edit();
        q.FieldByName(QStringLiteral("COD_SEFAZ"))->AsString = codigo;
        q.FieldByName(QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ"))->AsString = descricao;
    }
};

const QString kTituloPago403 =
    QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE), VALOR_PAGO = VALOR "
                   "WHERE SEQUENCIAL_TITULO_PAGAR = (SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                   "WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031)");

// The invoice's remarks are changed before the window opens, so the memo's text proves that
// Observacoes() loads the invoice of settlement 403. Asking twice must give the same object, not a
// second remarks window.
TEST_F(FaturamentoDetalhe, TheRemarksAreReadWhenFirstWorkedWithAndTheCategoryAgainOnEachExitAfterTheShowing)
{
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET OBSERVACOES = 'Gado conferido na balança' "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO "
                           "WHERE ID_ACERTO = 403)"));
    TF_FaturamentoDetalhe& w = Janela(403);
    // Not on screen: neither the remarks window nor its invoice is read by the showing.
    EXPECT_FALSE(F_FaturamentoDetalheObservacao);
    EXPECT_FALSE(w.Q_NotaEntrada->Active());
    TF_FaturamentoDetalheObservacao& observacoes = w.Observacoes();
    EXPECT_EQ(&observacoes, &w.Observacoes());
    EXPECT_EQ(w.Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value(),
              w.Q_Acerto->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value());
    EXPECT_EQ(observacoes.DBMemo1->Text(), QStringLiteral("Gado conferido na balança"));

    // The showing read the category's description once; each later exit reads it again.
    for (const QString& descricao : {QStringLiteral("Compra de Gado Renomeada"), QStringLiteral("Compra de Gado, de novo")}) {
        SCOPED_TRACE(descricao.toStdString());
        // Category 1 is the one the window has loaded. Its code stays the same while the
        // description changes in the table, so the label can follow only if the exit handler
        // queries again. Two different descriptions in turn tell a reread on each exit from a
        // single late one.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = :D "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
                {{QStringLiteral("D"), descricao}});
        w.edtCategoriaEntradaExit();
        EXPECT_EQ(w.lblDescricaoCategoria->Caption(), descricao);
    }
}

// Three orders give the three states of the window: 403 has one open settlement, 404 a closed one
// and 401 none. The buttons, the caption of B_Encerrar, the row colour and the payment means are
// compared across them.
TEST_F(FaturamentoDetalhe, ShowsTheOrdersSettlementWithLegendCategoryDatesAndButtons)
{
    TF_FaturamentoDetalhe& w = Janela(403);
    // Fatal on failure, because the field checks that follow need a current row.
    ASSERT_EQ(w.Q_Acerto->RecordCount(), 1);
    EXPECT_EQ(w.Q_Acerto->FieldByName(QStringLiteral("ID_ACERTO"))->AsInteger, 403);
    EXPECT_EQ(w.Q_Acerto->FieldByName(QStringLiteral("PROPRIETARIO"))->AsString(), QStringLiteral("Maria Aparecida Lopes"));
    EXPECT_EQ(w.Q_Acerto->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("F"));
    EXPECT_GT(w.Q_Acerto->FieldByName(QStringLiteral("TOTAL_PRECO_OC"))->AsFloat, 0);
    EXPECT_TRUE(w.Q_Acerto->FieldByName(QStringLiteral("Valor Total"))->DisplayText().startsWith(QStringLiteral("R$ ")));
    EXPECT_EQ(w.lblNaoEmitidas->Caption(), QStringLiteral("* Não Emitidas"));
    EXPECT_EQ(w.lblEmitidas->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(w.lblDenegadas->Caption(), QStringLiteral("* Denegadas"));
    EXPECT_EQ(w.lblCanceladas->palette().color(QPalette::WindowText), CorDaTela(QStringLiteral("277905")));
    EXPECT_EQ(w.edtCategoriaEntrada->Value(), 1);
    EXPECT_EQ(w.lblDescricaoCategoria->Caption(), QStringLiteral("Compra de Gado para Abate"));
    EXPECT_EQ(w.Q_CodSEFAZ->FieldByName(QStringLiteral("COD_SEFAZ"))->AsString(), QStringLiteral("16"));
    EXPECT_FALSE(w.DBLKPgtoSEFAZ->Enabled());
    EXPECT_EQ(w.cxDateEdit1->Date(), QDate::currentDate());
    EXPECT_EQ(w.cxDateEdit2->Date(), QDate::currentDate());
    EXPECT_TRUE(w.SpeedButton5->Enabled());
    EXPECT_TRUE(w.SpeedButton6->Enabled());
    EXPECT_TRUE(w.SpeedButton8->Enabled());
    EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Encerrar"));
    EXPECT_TRUE(w.Imprime1->isVisible());
    EXPECT_EQ(w.Parametros1->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(w.Q_ExibeNF->RecordCount(), 1);
    w.resize(1100, 700);
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalhe.png")));

    // A closed settlement is drawn in the legend's green, an open one as the grid draws it.
    auto cor = [](TF_FaturamentoDetalhe& j) {
        // The style starts without a colour of its own. If the drawing handler leaves Foreground
        // alone it stays invalid, which is how an open settlement is told from one painted in the
        // legend's colour.
        ui::CellStyle estilo;
        j.DBGrid1DrawColumnCell(ui::GridRow(j.Q_Acerto, 0), *j.DBGrid1->Columns(0), estilo);
        return estilo.Foreground;
    };
    EXPECT_FALSE(cor(w).isValid());
    // Opening order 404 frees the window behind w, so w must not be used from here on. The same
    // happens to encerrado when order 401 is opened.
    TF_FaturamentoDetalhe& encerrado = Janela(404);
    EXPECT_EQ(encerrado.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
    EXPECT_EQ(cor(encerrado), QColor(0, 128, 0));

    // No settlement yet: only a new one; the payment means are chosen here.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DATA_ENTRADA_INFERIOR_SAIDA = 1 WHERE CODIGO_EMPRESA = 1"));
    TF_FaturamentoDetalhe& nova = Janela(401);
    EXPECT_TRUE(nova.Q_Acerto->IsEmpty());
    EXPECT_FALSE(nova.SpeedButton5->Enabled());
    EXPECT_FALSE(nova.SpeedButton6->Enabled());
    EXPECT_FALSE(nova.SpeedButton8->Enabled());
    EXPECT_TRUE(nova.DBLKPgtoSEFAZ->Enabled());
    // With DATA_ENTRADA_INFERIOR_SAIDA at 1 the second date stands one day before the first. On
    // opening, today gives yesterday; after the first date is changed to 10 March 2026, its exit
    // handler moves the second to 9 March.
    EXPECT_EQ(nova.cxDateEdit2->Date(), QDate::currentDate().addDays(-1));
    nova.cxDateEdit1->SetDate(QDate(2026, 3, 10));
    nova.cxDateEdit1Exit();
    EXPECT_EQ(nova.cxDateEdit2->Date(), QDate(2026, 3, 9));
}

// Confirming the deductions needs the item window, so it is built on the way although nobody
// opened it. The 10 typed as expenses must end up in VALOR_DESPESAS of settlement 403 in the
// database, not just in the window's row.
TEST_F(FaturamentoDetalhe, TheItemWindowIsBuiltWhenSomethingWorksWithIt)
{
    TF_FaturamentoDetalhe& w = Janela(403);
    EXPECT_TRUE(F_ItemFaturamentoDetalhe.isNull());
    // The deductions of the window's own menu confirm on the item window's invoices all the same.
    ModalDriver modal;
    bool confirmou = false;
    // The callback is registered before the click because the deductions window is modal.
    // Confirmado() is read inside it, while the window is sure to exist, and carried out in a
    // local.
    modal.On<TF_FaturamentoDetalheDesconto>([&](TF_FaturamentoDetalheDesconto& d) {
        d.edtDespesa->SetValue(10);
        d.B_Ok->Click();
        confirmou = d.Confirmado();
    });
    w.Parametros1->Click();
    EXPECT_TRUE(confirmou) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(F_ItemFaturamentoDetalhe.isNull());
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT VALOR_DESPESAS FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
                         .toDouble(),
                     10);
}

TEST_F(FaturamentoDetalhe, DetailOfTheMainWindowOpensTheSettlementOfItsOrder)
{
    ui::CreateForm(F_FaturamentoEntrada);
    F_FaturamentoEntrada->Show();
    ASSERT_TRUE(F_FaturamentoEntrada->MainTable->Locate(QStringLiteral("Número Ordem Compra"), 404));
    // Called directly, so that the main window follows the located order without the test relying
    // on Locate to fire the handler.
    F_FaturamentoEntrada->MainTableAfterScroll();
    ModalDriver modal;
    // The -1 tells a callback that never ran from a settlement list that was empty. The count and
    // the rancher's name are copied out because the detail window is gone once B_Sair has closed
    // it, as the null F_FaturamentoDetalhe below confirms.
    int acertos = -1;
    QString pecuarista;
    modal.On<TF_FaturamentoDetalhe>([&](TF_FaturamentoDetalhe& w) {
        acertos = w.Q_Acerto->RecordCount();
        pecuarista = w.DBEditPecuarista->Text();
        EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
        w.resize(1100, 700);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheEncerrado.png")));
        w.B_Sair->Click();
    });
    F_FaturamentoEntrada->B_Altera->Click();
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_FaturamentoDetalhe")});
    EXPECT_EQ(acertos, 1);
    EXPECT_EQ(pecuarista, QStringLiteral("João Batista Ferreira"));
    EXPECT_TRUE(F_FaturamentoDetalhe.isNull());
    // TearDown frees the settlement window alone, so the main window opened here has to be freed
    // by the test.
    F_FaturamentoEntrada->Free();
}

// The click on B_Grava opens the purchase order modally. The callback must therefore be in place
// first and must leave by B_Sair, or the click would not return. If a dialog refused the opening,
// its text is printed with the failed comparison.
TEST_F(FaturamentoDetalhe, DetailsOpenThePurchaseOrder)
{
    TF_FaturamentoDetalhe& w = Janela(403);
    ModalDriver modal;
    QString numero;
    modal.On<TF_OrdemCompraDetalhe>([&numero](TF_OrdemCompraDetalhe& d) {
        numero = d.MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->AsString();
        d.B_Sair->Click();
    });
    w.B_Grava->Click();
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_OrdemCompraDetalhe")});
    EXPECT_EQ(numero, QStringLiteral("403")) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
}

// Each case opens an order, prepares one obstacle, presses a button and compares the whole list of
// dialogs; the number of settlements must not change. The cases share one database and run in
// table order, so what one changes is still there for the next: the closed registry port, the
// transfer flag of order 403 and the ICMS difference of order 401 all persist. After the table,
// order 401 is put right and must get through with no dialog.
TEST_F(FaturamentoDetalhe, NewAlterAndDeleteRefuseWithTheirMessages)
{
    FakeHttpServer registro;
    // Points company 1 at the local server, so the CNPJ check of order 406 gets the reply queued
    // by its case instead of calling an outside service.
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                           "EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :PORTA, 'G1', 'edoc', 'segredo')"),
            {{QStringLiteral("PORTA"), registro.port()}});
    // The values index botoes further down, so their order must stay that of SpeedButton4,
    // SpeedButton5 and SpeedButton6.
    enum Botao { Novo, Altera, Exclui };
    // One refusal. prepara runs with the window already open and may be empty; mensagens is the
    // full list in the order shown, with the Yes/No question included. The transfer case answered
    // Yes, for example, expects the question followed by the missing species message.
    struct Caso
    {
        const char* nome;
        int ordem;
        Botao botao;
        std::function<void(TF_FaturamentoDetalhe&)> prepara;
        QStringList mensagens;
        int respostaPergunta = 0; // answer to a Yes/No question, 0 for none
    };
    const QString informe = QStringLiteral("Atenção! Informe a Categoria de Entrada!");
    const QString divergencia = QStringLiteral(
        "Atenção! Essa Ordem de Compra possui Notas do Produtor com divergência de valor na Base e Valor de ICMS! A soma "
        "dos valores dos itens não conferem com a nota! Por favor, verifique!");
    const QString transferencia =
        QStringLiteral("Esta Ordem de Compra está marcada como Transferência. Confirma esta Operação?");
    const Caso casos[] = {
        {"no category", 401, Novo, [](TF_FaturamentoDetalhe& w) { w.edtCategoriaEntrada->SetValue(0); }, {informe}},
        {"category not printing notes", 401, Novo,
         [this](TF_FaturamentoDetalhe& w) {
             // Category 2 loses its print flag before it is typed in, so the category exists and
             // is refused for the flag alone.
             db.exec(QStringLiteral("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 0 "
                                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"));
             w.edtCategoriaEntrada->SetValue(2);
         },
         {QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! A opção Imprime Nota deve estar "
                         "Marcada. ")}},
        {"payment means 99 without description", 401, Novo,
         [](TF_FaturamentoDetalhe& w) { MeioPagamento(w, QStringLiteral("99"), QString()); },
         {QStringLiteral("Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário "
                         "informar a Descrição do Meio de Pagamento na aba NF-e! Por favor, verifique!"),
          QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser "
                         "diferente de \"OUTROS\"! Por favor, verifique!")}},
        {"ICMS of the producer invoice differs from its items", 401, Novo,
         [this](TF_FaturamentoDetalhe&) {
             // One unit more in the invoice's ICMS breaks its agreement with the items. The later
             // cases of the table use other orders, and the final run on order 401 subtracts the
             // unit again.
             db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = VALOR_ICMS + 1 "
                                    "WHERE ID_ORDEM_COMPRA_GADO = 401"));
         },
         {divergencia}},
        {"inactive CNPJ", 406, Novo,
         [&registro](TF_FaturamentoDetalhe&) {
             FakeHttpServer::Reply r;
             // The registry answers normally and finds the taxpayer; cSit 0 marks the registration
             // as not active. This keeps the refusal apart from the connection failure tested
             // next.
             r.body = "<cStat>111</cStat><infCad><IE>1</IE><CNPJ>11222333000181</CNPJ><UF>MS</UF><cSit>0</cSit></infCad>";
             r.contentType = "text/xml";
             registro.enqueue(r);
         },
         {QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.")}},
        {"registry unreachable", 406, Novo,
         [this](TF_FaturamentoDetalhe&) {
             db.exec(QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO")); // the day cache would answer
             // Nothing listens on this port, so the connection itself fails. The setting stays for
             // the rest of the test, which means the cases after this one have to give their
             // results without a live registry.
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         {QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por "
                         "favor, tente novamente mais tarde.")}},
        {"producer not a supplier", 402, Novo, {},
         {QStringLiteral("É necessário cadastrar o Pecuarista como Fornecedor! ")}},
        {"transfer purchase not confirmed", 403, Altera,
         [this](TF_FaturamentoDetalhe& w) {
             db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET COMPRA_TRANSFERENCIA = 1 "
                                    "WHERE ID_ORDEM_COMPRA_GADO = 403"));
             // The window reads the order through lista, whose rows were fetched before the
             // update. It is reopened so that the transfer flag is visible when the button is
             // pressed.
             lista->Close();
             lista->Open();
             (void)w;
         },
         {transferencia}, ui::IDNO},
        {"transfer purchase without transfer species", 403, Altera,
         [this](TF_FaturamentoDetalhe&) {
             // COMPRA_TRANSFERENCIA is still 1 from the case before, so this case depends on
             // running after it. Answered Yes this time, the question lets the check go on to the
             // missing species.
             lista->Close();
             lista->Open();
         },
         {transferencia, QStringLiteral("ATENÇÃO: Informar a Espécie Transferência no cadastro de Parâmetro Compra "
                                        "de Gado, na aba geral ")},
         ui::IDYES},
        {"closed settlement", 404, Exclui,
         [this](TF_FaturamentoDetalhe&) { db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 404")); },
         {QStringLiteral("Exclusão não permitida! Nota já impressa!")}},
        {"settlement with lots", 403, Exclui, {},
         {QStringLiteral("Atenção!\rAntes de Excluir este Acerto é necessário excluir os Lotes Abatidos relacionados a "
                         "este Acerto.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_FaturamentoDetalhe& w = Janela(c.ordem);
        // A new settlement needs payment means, so an order without one starts from code 01. This
        // comes before prepara, which can then replace it, as the case with code 99 does.
        if (w.Q_Acerto->IsEmpty())
            MeioPagamento(w, QStringLiteral("01"), QString());
        int editados = 0;
        // The hooks that would bring up the item window are replaced by counters. They show
        // whether the checks let the click through, and no modal window has to be driven.
        w.NovoRegistroItem = [&editados](db::Query&) { ++editados; };
        w.AlteraRegistroItem = [&editados](db::Query&) { ++editados; };
        if (c.prepara)
            c.prepara(w);
        // Queued ahead of the click for the two transfer cases. IDNO ends with the question alone,
        // while IDYES goes on to the next check.
        if (c.respostaPergunta)
            dialogs.Answer(c.respostaPergunta, transferencia);
        // Counted after prepara, so that a difference can come only from the click.
        const int acertos = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO"));
        // Drops what opening and preparing may have shown; the comparison is to cover the click
        // alone.
        dialogs.Clear();
        ui::SpeedButton* botoes[] = {w.SpeedButton4, w.SpeedButton5, w.SpeedButton6};
        // One handler serves the three buttons and tells them apart by the sender it is given, so
        // calling it with each button covers new, alter and delete.
        w.SpeedButton4Click(botoes[c.botao]);
        EXPECT_EQ(dialogs.Texts(), c.mensagens);
        // Deleting a settlement with lots opens it for alteration first.
        EXPECT_EQ(editados, c.botao == Exclui && c.ordem == 403 ? 1 : 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO")), acertos);
    }
    // With every check passed the item window edits a new settlement.
    TF_FaturamentoDetalhe& w = Janela(401);
    MeioPagamento(w, QStringLiteral("01"), QString());
    // Takes back the unit the ICMS case added, so the producer's invoice agrees with its items
    // again and the last obstacle on order 401 is gone.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = VALOR_ICMS - 1 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    QString modo;
    // The mode is read inside the hook, at the moment the editing would begin. It must be N, and
    // the row handed over must belong to the window's own Q_Acerto. If the hook never ran, modo
    // would stay empty and the last comparison would fail.
    w.NovoRegistroItem = [&modo, &w](db::Query& q) {
        modo = w.situacao_acerto;
        EXPECT_EQ(&q, w.Q_Acerto);
    };
    dialogs.Clear();
    w.SpeedButton4Click(w.SpeedButton4);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(modo, QStringLiteral("N"));
}

TEST_F(FaturamentoDetalhe, DeletingAnOpenSettlementRemovesItsRowsAndUnlinksItsTitles)
{
    // A settlement with lots is refused before the delete begins, so the lot has to go first.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
    // An advance title paid to the producer and booked on the invoice stays, unlinked.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, "
                           "SEQUENCIAL_NOTA_ENTRADA) VALUES (9001, 1, 100, 403)"));
    // Counted with title 9001 included. The successful delete further down must leave two fewer,
    // which are the titles of the two payment lines of settlement 403.
    const int titulos = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR"));

    // A failure half-way leaves everything as it was.
    db.exec(QStringLiteral("DROP TABLE TARVO_PEC.ITEM_ESPECIE_NOTA"));
    TF_FaturamentoDetalhe& w = Janela(403);
    try {
        w.SpeedButton4Click(w.SpeedButton6);
        // Reached only if the delete went through without the table; without this line the test
        // would pass over a missing exception.
        ADD_FAILURE() << "the delete did not fail";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao excluir o acerto \r"))) << e.message().toStdString();
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403")), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")), titulos);
    // Title 9001 still naming invoice 403 shows that its unlinking was undone with the rest, or
    // had not been reached.
    EXPECT_EQ(Conta(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")),
              403);
    w.Free();
    // The table comes back empty and with two columns, which is as much of it as this delete
    // needs.
    db.exec(QStringLiteral("CREATE TABLE TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA NUMBER(10), "
                           "SEQUENCIAL_NOTA_ENTRADA NUMBER(15))"));

    TF_FaturamentoDetalhe& outra = Janela(403);
    dialogs.Clear();
    outra.SpeedButton4Click(outra.SpeedButton6);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_TRUE(outra.Q_Acerto->IsEmpty());
    // One count per table that held rows of settlement 403 or its invoice. The trace names the
    // query, since the failing comparison is the same line for all four.
    for (const char* sql : {"SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403",
                            "SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403",
                            "SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403",
                            "SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE SEQUENCIAL_NOTA_ENTRADA = 403"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Conta(QString::fromUtf8(sql)), 0);
    }
    // The payment lines' titles went with them; the advance title stays without the invoice.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")), titulos - 2);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_FIN.TITULO_PAGAR "
                                        "WHERE SEQUENCIAL_TITULO_PAGAR = 9001"))
                    .isNull());
    // Settlements 404 and 405 belong to the neighbours; their survival shows that the delete is
    // limited to its own keys.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO IN (404, 405)")), 2);
}

// Settlement 403 without its lot, with a return of two oxen and both return notes generated for it;
// returns the keys of the exit and entry notes.
std::pair<QVariant, QVariant> AcertoComDevolucao(TestDb& db, std::unique_ptr<db::Query>& lista)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
    // The return is consistent in itself: 2 animals at 1500 make the total of 3000.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, "
                           "TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (900, 403, 1, 'C', 2, 1500, 3000)"));
    // Opening the window replaces lista and frees a window left from before, so references to that
    // one end here. The new window stays open until the next opening or TearDown. The keys of both
    // notes are read back from the settlement's row, and a null key means that the note was not
    // generated.
    AbreFaturamentoDetalhe(lista, 403).GeraDevolucao();
    return {db.value(QStringLiteral("SELECT SEQ_NOTA_SAIDA_DEVOLUCAO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")),
            db.value(QStringLiteral("SELECT SEQ_NOTA_ENTRADA_DEVOLUCAO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))};
}

// Each way of deleting runs twice on the same generated notes. With the entry note printed, the
// dump of the database must be identical before and after. With the note back in typing, no row
// may cite the settlement, its own invoice or either return note any more.
TEST_F(FaturamentoDetalhe, ASettlementGoesWithItsReturnsAndNotesInTypingAndStaysWhileANoteIsPrinted)
{
    // The single delete, and the delete of every settlement of the order the closing question runs.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET OBRIGATORIO_DESC_ADIANTAMENTO = 1 WHERE CODIGO_EMPRESA = 1"));
    // An advance of 500 that no settlement deducts is what makes the closing question appear. It
    // is stored before the inicio copy is taken, so each restore brings it back along with the
    // parameter.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR) VALUES (903, 403, 500)"));
    const QString pergunta = QStringLiteral(
        "ATENÇÃO: Esta Ordem de Compra possui Adiantamento e o(s) Acerto(s) não possui(em). Deseja Cancelar?");
    struct Caso
    {
        const char* nome;
        std::function<void(TF_FaturamentoDetalhe&)> exclui;
        QStringList perguntas;
    };
    const Caso casos[] = {
        {"Exclui Acerto",
         [](TF_FaturamentoDetalhe& w) {
             // A refusal can end the handler with Abort, which is no failure here: the dialogs and
             // the dump decide the result. Other exceptions still escape and fail the test.
             try {
                 w.SpeedButton4Click(w.SpeedButton6);
             } catch (const platform::Abort&) {
             }
         },
         {}},
        {"the closing question",
         [&](TF_FaturamentoDetalhe& w) {
             // IDYES agrees to cancel the settlements, not to close. The window must stay open
             // whether the cancel succeeds or is stopped by the printed note, so podeFechar is
             // false in both rounds.
             dialogs.Answer(ui::IDYES, pergunta);
             bool podeFechar = true;
             w.FormCloseQuery(podeFechar);
             EXPECT_FALSE(podeFechar);
         },
         {pergunta}},
    };
    sqlite3* banco = db.session().engine()->handle();
    // Both cases delete settlement 403, so each starts from this copy of the prepared database.
    const CopiaDoBanco inicio(banco);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The window is freed before the restore, so it does not stay open on data that is being
        // replaced. In the first case there is none yet, hence the test for null.
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
        inicio.Restaura(banco);
        const auto [saida, entrada] = AcertoComDevolucao(db, lista);
        // Fatal on failure: with a null key the updates below would match no row, and the printed
        // note would never be printed.
        ASSERT_FALSE(saida.isNull() || entrada.isNull());
        // The refusal quotes the note's number, which is a different column from the key used to
        // find it.
        const QString numero = db.value(QStringLiteral("SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA "
                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                        {{QStringLiteral("N"), entrada}})
                                   .toString();

        // A printed note stops the delete with its number; nothing goes.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                {{QStringLiteral("N"), entrada}});
        // Taken after the note has been marked, so the comparison shows what the delete did and
        // not the preparation.
        const QStringList antes = Despejo(banco);
        dialogs.Clear();
        c.exclui(Janela(403));
        EXPECT_EQ(dialogs.Texts(), c.perguntas + QStringList{QStringLiteral("A NF de Devolução (") + numero +
                                                             QStringLiteral(") já foi impressa, portanto não pode ser "
                                                                            "excluída.\rCaso deseje excluí-la, por favor "
                                                                            "cancele-a primeiro")});
        EXPECT_EQ(DiferencaDespejo(antes, Despejo(banco)), QString());
        // A refused delete must also end its unit of work, or the next round would start inside
        // it.
        EXPECT_FALSE(db.database().InTransaction());

        // Still in typing, the notes with their items and tax lines go with the settlement and its returns.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                {{QStringLiteral("N"), entrada}});
        dialogs.Clear();
        c.exclui(Janela(403));
        EXPECT_EQ(dialogs.Texts(), c.perguntas);
        // The four keys are the settlement, the exit note, the generated entry note and the
        // settlement's own invoice 403. The rows found are joined into one text and compared with
        // an empty one, so a failure prints the rows left behind.
        for (const auto& [coluna, valor] : {std::pair{"ID_ACERTO", 403.0}, std::pair{"SEQUENCIAL_NOTA_SAIDA", saida.toDouble()},
                                            std::pair{"SEQUENCIAL_NOTA_ENTRADA", entrada.toDouble()},
                                            std::pair{"SEQUENCIAL_NOTA_ENTRADA", 403.0}})
            EXPECT_EQ(LinhasQueCitam(banco, coluna, valor).join(QLatin1Char('\n')).toStdString(), "") << coluna;
        // Goes through the global, because the window was passed straight to exclui and no
        // reference to it was kept.
        EXPECT_EQ(F_FaturamentoDetalhe->Q_Acerto->RecordCount(), 0);
    }
}

// The delete failing at each of its statements in turn leaves the settlement, its returns and notes whole.
TEST_F(FaturamentoDetalhe, ADeleteFailingAtAnyStatementLeavesEverythingAsItWas)
{
    // Generates the return and both notes once; the copy taken next includes them, so each pass
    // deletes the same full set of rows.
    AcertoComDevolucao(db, lista);
    sqlite3* banco = db.session().engine()->handle();
    db::sqlite::Engine& engine = *db.session().engine();
    const CopiaDoBanco inicio(banco);
    const QStringList antes = Despejo(banco);
    // A trial delete that is meant to succeed. The statements it runs, counted from just before
    // the click, give the upper bound of the loop.
    TF_FaturamentoDetalhe& limpa = Janela(403);
    const qint64 primeiro = engine.statementsRun();
    limpa.SpeedButton4Click(limpa.SpeedButton6);
    const qint64 comandos = engine.statementsRun() - primeiro;
    // The trial must really have deleted the settlement; otherwise the count would measure a
    // refusal and the loop would test very little.
    ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 0);
    ASSERT_GT(comandos, 10);
    int naUnidade = 0;
    // Pass n lets n - 1 statements of the click succeed and fails the next. The loop normally ends
    // early, at the first failure that falls after the commit, when the settlement is already
    // gone.
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // A window is open at the start of each pass, at first the one of the trial delete. The
        // restore then also undoes that trial, so pass 1 begins with the settlement in place.
        F_FaturamentoDetalhe->Free();
        inicio.Restaura(banco);
        TF_FaturamentoDetalhe& w = Janela(403);
        // The engine's message carries its running total, not the count since it was armed. If 500
        // statements have run when the window is open and n is 3, the text to find is "statement
        // 503 made to fail". The total has to be read after Janela, whose own statements count
        // too.
        const QString falha = QStringLiteral("statement %1 made to fail").arg(engine.statementsRun() + n);
        engine.failStatement(n);
        QString mensagem;
        try {
            w.SpeedButton4Click(w.SpeedButton6);
        } catch (const platform::Exception& e) {
            mensagem = e.message();
        }
        // Disarmed before the checks, whose own queries could otherwise reach the failing
        // statement when the click ran fewer than n.
        engine.failStatement(0);
        EXPECT_FALSE(db.database().InTransaction());
        // Past the commit only the lists are read again.
        if (Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")) == 0)
            break;
        // The engine's text must reach the caller inside the final message. A failure swallowed on
        // the way would leave mensagem empty and be caught here.
        EXPECT_TRUE(mensagem.contains(falha)) << mensagem.toStdString();
        // Failures inside the delete's unit of work carry this prefix, while those of the checks
        // before it need not. Counting them tells the two stretches apart.
        if (mensagem.startsWith(QStringLiteral("Erro ao excluir o acerto \r")))
            ++naUnidade;
        const QString diferenca = DiferencaDespejo(antes, Despejo(banco));
        if (!diferenca.isEmpty()) {
            ADD_FAILURE() << mensagem.toStdString() << "\n" << diferenca.toStdString();
            // Stops at the first difference, so the report shows one statement and its leftovers
            // and not the same damage for many values of n.
            return;
        }
    }
    // Without this the test could pass while the failures hit just the checks ahead of the unit of
    // work, with no rollback ever exercised.
    EXPECT_GT(naUnidade, 10);
}

TEST_F(FaturamentoDetalhe, ASettlementWithAPaidTitleIsNeverDeleted)
{
    // Removes the reason for the lot refusal, so the paid title is what stops the delete.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
    db.exec(kTituloPago403);
    // The refusal lists the key of the paid title, so it is looked up rather than written into the
    // expected text.
    const QVariant titulo = db.value(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    TF_FaturamentoDetalhe& w = Janela(403);
    dialogs.Clear();
    w.SpeedButton4Click(w.SpeedButton6);
    // After the heading comes one line per paid title: the key, four spaces and the payment date
    // as dd/MM/yyyy. The date is today's because kTituloPago403 stores the current day.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Atenção!\r\rO Acerto não pode ser modificado. Existem títulos a pagar "
                                         "baixados.\rChave     Data Baixa\r") +
                          titulo.toString() + QStringLiteral("    ") +
                          QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r")});
    // Neither the two payment lines nor the invoice may go; the check on paid titles has to come
    // before the first row is removed.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403")), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")), 1);
}

TEST_F(FaturamentoDetalhe, ClosingWithAnUndeductedAdvanceAsksToCancelTheSettlements)
{
    const QString pergunta = QStringLiteral(
        "ATENÇÃO: Esta Ordem de Compra possui Adiantamento e o(s) Acerto(s) não possui(em). Deseja Cancelar?");
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET OBRIGATORIO_DESC_ADIANTAMENTO = 1 WHERE CODIGO_EMPRESA = 1"));
    // Each advance gets the key 900 plus its order, so order 403 gives 1303 and order 404 gives
    // 1304, both with a value of 500 that no settlement deducts.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR) SELECT 900 + ID_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, 500 "
                           "FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO IN (403, 404)"));
    // The order of the cases matters. The No on order 403 leaves its settlement for the later Yes,
    // and after that Yes the closing lines find the order with none. Order 403 still has its lot
    // in this test, and the cancel removes the settlement all the same, unlike the delete button,
    // which refuses it.
    struct Caso
    {
        const char* nome;
        int ordem;
        int resposta;
        int restantes;
        QStringList depois; // messages after the question
    } casos[] = {
        {"No keeps the window", 403, ui::IDNO, 1, {}},
        {"a closed settlement stops the cancel", 404, ui::IDYES, 1, {QStringLiteral("Exclusão não permitida! Nota já impressa!")}},
        {"Yes empties the list", 403, ui::IDYES, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_FaturamentoDetalhe& w = Janela(c.ordem);
        dialogs.Clear();
        dialogs.Answer(c.resposta, pergunta);
        bool podeFechar = true;
        w.FormCloseQuery(podeFechar);
        // False even after Yes: the question cancels settlements and keeps the window open, with
        // its list read again.
        EXPECT_FALSE(podeFechar);
        EXPECT_EQ(dialogs.Texts(), QStringList{pergunta} + c.depois);
        EXPECT_EQ(w.Q_Acerto->RecordCount(), c.restantes);
        // The window's list and the table are checked separately, so a list that was emptied
        // without deleting its rows would not pass.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = %1").arg(c.ordem)),
                  c.restantes);
    }
    // Nothing to ask once the order has no settlement with a gross value.
    TF_FaturamentoDetalhe& w = Janela(403);
    dialogs.Clear();
    bool podeFechar = true;
    w.FormCloseQuery(podeFechar);
    EXPECT_TRUE(podeFechar);
    EXPECT_EQ(dialogs.Count(), 0);
}

// Every case tries to post an advance of 1000 against a gross value of 800, and what surrounds the
// row decides which check speaks. The cases build on one another: the first clears
// EMPENHO_A_VISTA, the second fills it and clears EMPENHO_A_PRAZO, the third fills that too. The
// lots still to settle then go from two to one to none, where the same figures are accepted.
TEST_F(FaturamentoDetalhe, ChecksBeforeSavingRefuseAndKeepTheRowInEdit)
{
    // Two more lots of order 403 are slaughtered and still to settle.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SITUACAO_LOTE) "
                           "VALUES (4031, 403, 'C')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SITUACAO_LOTE) "
                           "VALUES (4032, 403, 'C')"));
    const QString curta = QStringLiteral(
        "Operação não permitida! O Valor do Adiantamento (1.000,00) é maior que o Valor Bruto do Acerto (800,00)!");
    // The refusal gains a hint while more than one lot is still to settle, since the advance can
    // then wait for a later settlement. With a single lot left the text of curta is expected
    // instead.
    const QString tente = QStringLiteral(
        "Operação não permitida! O Valor do Adiantamento (1.000,00) é maior que o Valor Bruto do Acerto (800,00)! Tente "
        "deduzir o Adiantamento somente na inclusão dos próximos lotes desta Ordem de Compra! ");
    // When there are expenses they are named and added to the advance: 1000 plus 50 makes 1050,
    // against a gross value of 800.
    const QString comDespesas = QStringLiteral(
        "Operação não permitida! O Valor do Adiantamento (1.000,00) mais o Valor das Despesas (50,00) é maior que o "
        "Valor Bruto do Acerto (800,00)!");
    struct Caso
    {
        const char* nome;
        QString preparo; // SQL run before the window opens
        double despesas;
        bool ontem;      // issue date yesterday
        QString mensagem; // empty: the post goes through
    };
    const QString semVista = QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = NULL");
    // The case issued yesterday runs while two lots are still to settle and the advance is too
    // high, yet it expects the date message alone. So the date is checked before the advance, and
    // the first failing check ends the post.
    const Caso casos[] = {
        {"no cash cost head", semVista, 0, false,
         QStringLiteral("Por favor parametrize no tarvo.config_tarvo o campo EMPENHO_A_VISTA! Processo interrompido.")},
        {"no term cost head",
         QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = 101, EMPENHO_A_PRAZO = NULL"), 0, false,
         QStringLiteral("Por favor parametrize no tarvo.config_tarvo o campo EMPENHO_A_PRAZO! Processo interrompido.")},
        {"two lots to settle", QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_PRAZO = 102"), 0, false, tente},
        {"issued yesterday against an invoice of today", QString(), 0, true,
         QStringLiteral("Data de Faturamento não permitida!  Já existem notas emitidas com data superior a ") +
             QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("!")},
        {"one lot to settle", QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4032"), 0, false,
         curta},
        {"one lot to settle, with expenses", QString(), 50, false, comDespesas},
        {"no lot to settle", QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4031"), 0, false,
         QString()},
        {"paid title", kTituloPago403, 0, false, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The changes persist from case to case, and they are made before the window opens so that
        // it loads the prepared data. An empty text keeps the state left by the case before.
        if (!c.preparo.isEmpty())
            db.exec(c.preparo);
        TF_FaturamentoDetalhe& w = Janela(403);
        if (c.ontem)
            w.cxDateEdit1->SetDate(QDate::currentDate().addDays(-1));
        db::Query& q = *w.Q_Acerto;
        // Post runs its checks on the edited row, so the figures are set here and not in the
        // table. The net value of 0 is the same in all cases; of the amounts, just the expenses
        // vary.
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat = 1000;
        q.FieldByName(QStringLiteral("VALOR_DESPESAS"))->AsFloat = c.despesas;
        q.FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat = 800;
        q.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat = 0;
        dialogs.Clear();
        // The paid-title case also has an empty mensagem, but there it does not mean acceptance.
        // Its text contains a title key, so the case is recognised by its SQL and only the start
        // of the message is compared.
        const bool pago = c.preparo == kTituloPago403;
        if (c.mensagem.isEmpty() && !pago) {
            q.Post();
            EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
            EXPECT_EQ(q.FieldByName(QStringLiteral("DEVOLUCAO_FINANCEIRA"))->AsString(), QStringLiteral("SD"));
            // Drops the posted change before it reaches the table. The later case that reads
            // VALOR_ADIANTAMENTO from the database still expects 0.
            q.CancelUpdates();
            continue;
        }
        EXPECT_THROW(q.Post(), platform::Abort);
        // The refusal must leave the typed values in the row, so the user can correct them and
        // post again. Losing the Edit state would mean losing the input.
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        ASSERT_EQ(dialogs.Count(), 1);
        if (pago)
            EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Atenção!\r\rO Acerto não pode ser modificado.")));
        else
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
        // Leaves Edit without the checks running once more; the query after it confirms that
        // nothing of the refused row was written.
        q.Cancel();
        EXPECT_EQ(Conta(QStringLiteral("SELECT VALOR_ADIANTAMENTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 0);
    }
}

TEST_F(FaturamentoDetalhe, ALegalEntitysTypedInvoiceIsCopiedIntoTheSettlementRowWhenPosted)
{
    // The flag is set before the window opens, so that the row is loaded as a legal entity's
    // settlement, whose invoice data is typed in and not generated.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // Reads the row afresh on each call, so the same helper serves before and after a post.
        // The series is taken first, as the value the blank field must not overwrite.
        auto campo = [&](const char* nome) { return w.Acerto().FieldByName(QLatin1String(nome))->Value(); };
        const QVariant serie = campo("SERIE_NOTA_ENTRADA");
        w.edtNotaPJ->SetValue(4567);
        // Typed with a blank on each side on purpose: " NFE " has to arrive in the row as "NFE".
        w.edtEspeciePJ->SetText(QStringLiteral(" NFE "));
        w.edtSeriePJ->SetText(QStringLiteral("  ")); // blank: the row keeps its own
        w.edtValorNotaPJ->SetValue(98765.43);
        w.edtValorComplemento->SetValue(1234.5);
        w.edtNotaComplemento->SetValue(4568);
        w.edtEspecieComplemento->SetText(QStringLiteral("NFC"));
        w.edtSerieComplemento->SetText(QStringLiteral("2"));
        // Without the complement box the complement's number, species and series stay out.
        w.CheckBox2->SetChecked(false);
        w.Acerto().Post();
        EXPECT_EQ(campo("NOTA_ENTRADA").toInt(), 4567);
        EXPECT_EQ(campo("ESPECIE_NOTA_ENTRADA").toString(), QStringLiteral("NFE"));
        EXPECT_EQ(campo("SERIE_NOTA_ENTRADA"), serie);
        EXPECT_DOUBLE_EQ(campo("VALOR_TOTAL_NOTA_ENTRADA").toDouble(), 98765.43);
        // The complement's value goes into the row even with the box unchecked, unlike its number,
        // species and series.
        EXPECT_DOUBLE_EQ(campo("VALOR_TOTAL_NOTA_COMPLEMENTO").toDouble(), 1234.5);
        EXPECT_NE(campo("ESPECIE_NOTA_COMPLEMENTO").toString(), QStringLiteral("NFC"));
        // Post has left the edit state, so the second round has to open the row again.
        w.Acerto().Edit();
        w.CheckBox2->SetChecked(true);
        // Typed again after the box is checked, so the result does not depend on what changing the
        // box does to the three fields.
        w.edtNotaComplemento->SetValue(4568);
        w.edtEspecieComplemento->SetText(QStringLiteral("NFC"));
        w.edtSerieComplemento->SetText(QStringLiteral("2"));
        w.Acerto().Post();
        EXPECT_EQ(campo("NOTA_ENTRADA_COMPLEMENTO").toInt(), 4568);
        EXPECT_EQ(campo("ESPECIE_NOTA_COMPLEMENTO").toString(), QStringLiteral("NFC"));
        EXPECT_EQ(campo("SERIE_NOTA_COMPLEMENTO").toString(), QStringLiteral("2"));
        // Puts the row back into Edit, the state in which Edita handed it over, before Edita
        // clicks the exit button.
        w.Acerto().Edit();
    });
}

// Two conditions are needed for the refusal: an advance not fully deducted and a positive net
// value. The first half of the test has both, the second removes just the net value.
TEST_F(FaturamentoDetalhe, DocumentsRefuseARemainingAdvanceWhileTheNetValueIsPositive)
{
    const QString mensagem = QStringLiteral("ATENÇÃO: Não é possível imprimir os documentos porque não foi descontado o "
                                            "valor total dos Adiantamentos no(s) acerto(s) desta Ordem de Compra!");
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET OBRIGATORIO_DESC_ADIANTAMENTO = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR) VALUES (903, 403, 1000)"));
    TF_FaturamentoDetalhe& w = Janela(403);
    dialogs.Clear();
    EXPECT_THROW(w.SpeedButton8Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{mensagem});

    // The advance of 1000 is still not deducted, so getting through now shows that a net value of
    // 0 is enough to lift the refusal. The window is opened again to load the changed row.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_LIQUIDO = 0 WHERE ID_ACERTO = 403"));
    TF_FaturamentoDetalhe& semLiquido = Janela(403);
    dialogs.Clear();
    ModalDriver modal;
    // The print window is answered by its class name and cancelled. Its appearance is the proof
    // that the check let the click pass.
    modal.Close(QStringLiteral("TF_RFaturamentoEntrada"), ui::mrCancel);
    semLiquido.SpeedButton8Click();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_RFaturamentoEntrada")});
}

TEST(ServicosAcerto, RedondaRoundsHalvesToTheEvenNeighbour)
{
    const struct
    {
        double valor, esperado;
    } casos[] = {{0.125, 0.12}, {0.375, 0.38}, {2.675, 2.68}, {1.115, 1.12}, {-0.125, -0.12}, {10.004, 10.0}, {3.0, 3.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_DOUBLE_EQ(Redonda(c.valor, 2), c.esperado);
    }
}

// Calls the two checks directly, without a window. Each returns whether the input is accepted and
// reports a refusal through dialogs, so both the result and the texts are compared.
TEST(ServicosAcerto, PaymentMeansAndEntryCategoryChecks)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    const QString vazia = QStringLiteral(
        "Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a Descrição "
        "do Meio de Pagamento na aba NF-e! Por favor, verifique!");
    const QString curta = QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e "
                                         "deverá ser diferente de \"OUTROS\"! Por favor, verifique!");
    const QString outros = QStringLiteral("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de "
                                          "\"OUTROS\"! Por favor, verifique!");
    // Code 01 needs no description. With 99, an empty one fails twice, as missing and as too
    // short, and both messages appear; a single letter fails the length alone. "outras" and
    // "Outros" are both refused, so the comparison is wider than the exact word in the message.
    const struct
    {
        const char* codigo;
        const char* descricao;
        bool aceita;
        QStringList mensagens;
    } meios[] = {
        {"01", "", true, {}},         {"99", "AB", true, {}},           {"99", "", false, {vazia, curta}},
        {"99", "A", false, {curta}}, {"99", "outras", false, {outros}}, {"99", "Outros", false, {outros}},
    };
    for (const auto& c : meios) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.descricao);
        dialogs.Clear();
        EXPECT_EQ(ValidaCodFormaPgtoSefaz(QString::fromLatin1(c.codigo), QString::fromUtf8(c.descricao)), c.aceita);
        EXPECT_EQ(dialogs.Texts(), c.mensagens);
    }

    // The print flag is null here, not 0, and must count as unmarked just the same.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                           "VISIBILIDADE, IMPRIME_NOTA_DEVOLUCAO) VALUES (7, 'Sem impressão', 'F', NULL)"));
    // 0 stands for no category given, 99 has no row in the table, and 7 exists but does not print.
    // Each has its own message, and the empty text for category 1 means that it is accepted.
    const struct
    {
        double categoria;
        QString mensagem;
    } categorias[] = {
        {1, {}},
        {0, QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada! (Detalhes do Faturamento de Entrada)")},
        {99, QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! (Detalhes do Faturamento de "
                            "Entrada)")},
        {7, QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! A opção Imprime Nota deve "
                           "estar Marcada. ")},
    };
    for (const auto& c : categorias) {
        SCOPED_TRACE(c.categoria);
        dialogs.Clear();
        EXPECT_EQ(ValidaCategoriaEntrada(c.categoria), c.mensagem.isEmpty());
        // Clear has emptied the record, so for an accepted category LastText must still be empty:
        // success shows no dialog.
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
    }
}

TEST(ServicosAcerto, FunruralRateByIncidenceAndPersonType)
{
    TestDb db;
    database::LoadDemo(db.session());
    // The two company rates differ from each other and from the ranchers' own rates below, so the
    // result tells which source was used.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = 1.5, FUNRURAL_PESSOA_JURIDICA = 2.05 "
                           "WHERE CODIGO_EMPRESA = 1"));
    // With no incidence or with R the company rate for the person type applies; the 3.0 stored for
    // entity 1003 must be ignored in favour of 1.5. With P the rancher's own rate applies, and a
    // missing one gives 0, with no return to the company rate. Entity 1010 is no rancher and also
    // gives 0.
    const struct
    {
        const char* nome;
        int entidade;
        const char* incidencia; // null: not set
        QVariant aliquota;
        double esperada;
    } casos[] = {
        {"natural person by type", 1001, nullptr, QVariant(), 1.5},
        {"legal entity by type", 1002, nullptr, QVariant(), 2.05},
        {"by type, explicitly", 1003, "R", 3.0, 1.5},
        {"his own rate", 1004, "P", 0.2, 0.2},
        {"his own rate, unset", 1004, "P", QVariant(), 0},
        {"no rancher", 1010, nullptr, QVariant(), 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both columns are written in each case, null included, so the second case of entity 1004
        // clears the 0.2 left by the first. For an entity that is no rancher the update touches no
        // row.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET INCIDENCIA_FUNRURAL = :I, ALIQUOTA_FUNRURAL = :A "
                               "WHERE ID_ENTIDADE = :E"),
                {{QStringLiteral("I"), c.incidencia ? QVariant(QString::fromLatin1(c.incidencia)) : QVariant()},
                 {QStringLiteral("A"), c.aliquota},
                 {QStringLiteral("E"), c.entidade}});
        EXPECT_DOUBLE_EQ(BuscaAliquotaFunrural(1, c.entidade), c.esperada);
    }
}

} // namespace
