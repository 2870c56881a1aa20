// The settlement item window on the demo day, opened by the settlement window's "Novo Acerto" and
// "Altera Acerto": what start-up shows for each kind of settlement, the producer and property preset
// and linked, the guards the pages share, the staged advances written in one unit of work and the
// settlement removed when it leaves without lots.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

class ItemFaturamentoDetalhe : public FaturamentoDetalheDemo
{
};

// Runs one table of cases over orders 403 and 404. Each case first runs its own SQL and then opens
// the window anew, so what is checked is the state start-up gives and not one reached by later
// clicks.
TEST_F(ItemFaturamentoDetalhe, StartUpShowsWhatEachSettlementAllows)
{
    // One row of the table: the order to open, the SQL to run first and what the window must then
    // show. tfsa is compared just where tfsaVisivel is true, so the hidden cases leave it empty.
    struct Caso
    {
        const char* nome;
        int ordem;
        QStringList preparo;
        bool pessoaJuridica, editavel, financeiro, tfsaVisivel;
        QString tfsa;
        bool caixa;
    };
    const QString pj =
        QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403");
    const QString parametro = QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 1");
    // The order of the rows counts, because changes to PARAMETROS and NOTA_ENTRADA are not undone
    // between them. "TFSA computed" sets no more than the 12.5 discount and relies on the
    // TFSA_UTILIZA = 1 of the row before it. The last row sets the flag back to 0 while the
    // discount is still stored, which shows that a computed discount alone does not bring the
    // button back.
    const Caso casos[] = {
        {"natural person, open", 403, {}, false, true, true, false, {}, false},
        {"closed and printed", 404, {}, false, false, true, false, {}, false},
        {"legal entity", 403, {pj}, true, true, true, false, {}, false},
        {"finance flag 0",
         403,
         {QStringLiteral("UPDATE TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO SET GERA_FINANCEIRO = 0")},
         false,
         true,
         false,
         false,
         {},
         false},
        {"finance flag missing",
         403,
         {QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO")},
         false,
         true,
         true,
         false,
         {},
         false},
        {"TFSA on",
         403,
         {parametro.arg(QStringLiteral("TFSA_UTILIZA = 1"))},
         false,
         true,
         true,
         true,
         QStringLiteral("Calcular &TFSA"),
         false},
        {"TFSA computed",
         403,
         {QStringLiteral(
             "UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTO_TFSA = 12.5 WHERE SEQUENCIAL_NOTA_ENTRADA = 403")},
         false,
         true,
         true,
         true,
         QStringLiteral("Desfazer &TFSA"),
         false},
        {"TFSA off again, cash limit on",
         403,
         {parametro.arg(QStringLiteral("TFSA_UTILIZA = 0, ATIVA_ALCADA_COMPRA = 1"))},
         false,
         true,
         true,
         false,
         {},
         true},
    };
    for (const Caso& c : casos) {
        // Names the case in each failure message, since the same checks run for every row of the
        // table.
        SCOPED_TRACE(c.nome);
        for (const QString& sql : c.preparo)
            db.exec(sql);
        // False opens the settlement the order already has; the tests that create one pass true.
        Edita(c.ordem, false, [&](TF_ItemFaturamentoDetalhe& w) {
            EXPECT_EQ(w.Caption(), QStringLiteral("Detalhe do Acerto"));
            EXPECT_FALSE(w.B_Novo->Visible());
            EXPECT_FALSE(w.B_Grava->Visible());
            // The two orders belong to different producers, 1001 for order 404 and 1003 for order
            // 403, so a window showing the wrong settlement fails here.
            EXPECT_EQ(w.DBEdit1->Text(), QString::number(c.ordem == 404 ? 1001 : 1003));
            EXPECT_FALSE(w.DBTextProprietario->Caption().isEmpty());
            EXPECT_EQ(w.Panel5->Visible(), c.pessoaJuridica);
            // The legal entity panel takes its room from the pages without moving their lower
            // edge: 220 + 131 and 104 + 247 both end at 351. A change to one of these numbers
            // needs the matching change in the other.
            EXPECT_EQ(w.PageControl1->y(), c.pessoaJuridica ? 220 : 104);
            EXPECT_EQ(w.PageControl1->height(), c.pessoaJuridica ? 131 : 247);
            // The documents page and the financial return panel exclude each other: a natural
            // person gets the first, a legal entity the second.
            EXPECT_EQ(w.TabSheetDocumentos->TabVisible(), !c.pessoaJuridica);
            EXPECT_EQ(w.pnlDevolucaoFinanceira->Visible(), c.pessoaJuridica);
            // These buttons follow whether the settlement is still open, and neither the finance
            // flag nor the kind of person changes them. Of the cases here, just the closed
            // settlement of order 404 has them disabled.
            for (ui::SpeedButton* b : {w.SpeedButton12, w.SpeedButton9, w.SpeedButton1, w.SpeedButton3,
                                       w.SpeedButton7, w.SpeedButton13, w.btnIncluiNFPJ, w.SpeedButton4})
                EXPECT_EQ(b->Enabled(), c.editavel) << b->Name().toStdString();
            // The finance flag works apart from the open state: with 0 the covering panel shows
            // and the four finance pages are disabled, though the settlement can still be edited.
            // A missing parameter row counts as 1, as the "finance flag missing" case shows.
            EXPECT_EQ(w.pnlDesabilitaFinanceiro->Visible(), !c.financeiro);
            for (ui::TabSheet* p :
                 {w.TabSheetPagamento, w.TabSheetAdiantamentos, w.TabSheetOcorrencias, w.TabSheetDevolucoes})
                EXPECT_EQ(p->Enabled(), c.financeiro) << p->Name().toStdString();
            EXPECT_EQ(w.B_CalcularTFSA->Visible(), c.tfsaVisivel);
            if (c.tfsaVisivel) {
                EXPECT_EQ(w.B_CalcularTFSA->Caption(), c.tfsa);
                // A visible button still follows the open state, so visibility and enabling are
                // checked apart.
                EXPECT_EQ(w.B_CalcularTFSA->Enabled(), c.editavel);
            }
            EXPECT_EQ(w.btnDisponibilidadeCaixa->Visible(), c.caixa);
            // The cash limit parameter has to reach the grid too: the button and both cash columns
            // show or hide together.
            EXPECT_EQ(w.DBGrid2->ColumnByField(QStringLiteral("CAIXA_DISPONIVEL"))->Visible(), c.caixa);
            EXPECT_EQ(w.DBGrid2->ColumnByField(QStringLiteral("STATUS_CX"))->Visible(), c.caixa);
            // The settlement's lot shows its totals; its lines and invoice row are those of the entry
            // invoice.
            EXPECT_TRUE(w.txtTotalPagar->Visible());
            EXPECT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
            EXPECT_EQ(w.Q_FormaPagamento->RecordCount(), 2);
            EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheetPagamento);
            EXPECT_TRUE(w.LotesAoMostrar);
            EXPECT_EQ(w.Faturamento().conta_lotes, 1);
            // Three cases pass this filter: the natural person, the legal entity and the missing
            // finance flag. The last of them saves under the same file name as the first.
            if (c.ordem == 403 && c.financeiro && !c.tfsaVisivel && !c.caixa) {
                w.resize(1040, 790);
                EXPECT_TRUE(ui::SaveScreenshot(w, c.pessoaJuridica
                                                      ? QStringLiteral("ItemFaturamentoDetalhePJ.png")
                                                      : QStringLiteral("ItemFaturamentoDetalhe.png")));
            }
        });
        // Puts back the two settings that would upset the next case, the kind of person and the
        // finance flag. The flag's row is deleted before it is inserted, because one case changed
        // it and another removed it; the same two statements serve both and leave exactly one row.
        db.exec(
            QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 0 WHERE ID_ACERTO = 403"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO (CODIGO_EMPRESA, "
                               "SEQUENCIAL_CATEGORIA_ENTRADA, GERA_FINANCEIRO) VALUES (1, 1, 1)"));
    }
    // The list is not cleared between the cases, so this covers all of them: no start-up may raise
    // a message.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// With one producer and one property on the order, opening the window is enough to fill, link and
// save the settlement. The lambda checks what the window shows and types nothing; the second half
// recomputes the amounts from the lot's price rows and compares them with what was stored.
TEST_F(ItemFaturamentoDetalhe, NewSettlementOfOneProducerAndPropertyIsPresetSavedAndLinked)
{
    // Carried out of the lambda, because the stored rows are read after the window has closed. It
    // stays 0 if the lambda never runs, which the ASSERT_GT below catches.
    int acerto = 0;
    Edita(401, true, [&](TF_ItemFaturamentoDetalhe& w) {
        acerto = w.Campo(QStringLiteral("ID_ACERTO")).toInt();
        // Edit and not Insert: the row was already stored during start-up. With two properties to
        // choose from, the same opening stays in Insert, as a later test checks.
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        EXPECT_EQ(w.DBEdit1->Text(), QStringLiteral("1001"));
        EXPECT_EQ(w.DBTextProprietario->Caption(), QStringLiteral("João Batista Ferreira"));
        EXPECT_EQ(w.DBEdit2->Text(), QStringLiteral("2001"));
        EXPECT_EQ(w.DBTextPropriedade->Caption(), QStringLiteral("Fazenda Boa Esperança"));
        EXPECT_EQ(w.PageControl2->ActivePage(), w.TabSheetLotes);
        ASSERT_EQ(w.Q_NotaFiscalProdutor->RecordCount(), 1);
        EXPECT_EQ(
            w.Q_NotaFiscalProdutor->FieldByName(QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR"))->AsInteger(),
            7401);
        EXPECT_EQ(w.Q_Estado->FieldByName(QStringLiteral("UF"))->AsString(), QStringLiteral("MS"));
        // The order's only lot was added on leaving the property, and the settlement saved with it.
        ASSERT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
        EXPECT_EQ(w.Faturamento().situacao_acerto, QStringLiteral("A"));
        EXPECT_TRUE(w.txtTotalPagar->Visible());
        EXPECT_TRUE(w.LotesAoMostrar);
        // The lot's save generated the entry invoice, and the row shows it.
        EXPECT_GT(w.Faturamento().nota_entrada, 0);
        // The invoice number lives in two places, the window's Faturamento state and the
        // settlement row on screen. They must agree, or the row would still show its values from
        // before the save.
        EXPECT_EQ(w.Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble(), w.Faturamento().nota_entrada);
        w.resize(1040, 790);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoDetalheLote.png")));
        // The second picture needs the documents page in front, since start-up leaves the lots
        // page active.
        w.PageControl2->SetActivePage(w.TabSheetDocumentos);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoDetalheNovo.png")));
    });
    ASSERT_GT(acerto, 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT ID_PROPRIEDADE_RURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %1")
                        .arg(acerto)),
              2001);
    // The link is stored on the producer's invoice, which carries the settlement's id.
    EXPECT_EQ(
        Conta(QStringLiteral(
            "SELECT ID_ACERTO FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = 401")),
        acerto);
    // Its totals, to the cent: each species' value per arroba less the company's 1.5 % Funrural, each
    // rounded once.
    const QString porEspecie = QStringLiteral(R"(SELECT SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO) / 15 AS VALOR
  FROM TARVO_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = 401 AND P.TIPO_PESO = 'M' AND P.PESO > 0
 GROUP BY P.ID_ESPECIE_GADO_NOTA)");
    // The net value is rounded for each species before the sum, and the order of these steps
    // decides the last cent. Two species worth 100.30 each give 98.7955, rounded to 98.80, and so
    // 197.60 together; rounding the sum of 200.60 * 0.985 = 197.591 just once would give 197.59.
    const double liquido =
        db.value(QStringLiteral("SELECT SUM(ROUND(VALOR * 0.985, 2)) FROM (%1)").arg(porEspecie)).toDouble();
    // The Funrural is the rounded gross less the rounded net, not 1.5 % of the total. For two
    // species of 100.30 this is 200.60 - 197.60 = 3.00, where 1.5 % of 200.60 would round to 3.01.
    // Taken this way, net and deduction add up to the gross to the cent.
    const double funrural =
        db.value(QStringLiteral("SELECT ROUND(SUM(ROUND(VALOR, 2)) - SUM(ROUND(VALOR * 0.985, 2)), 2) FROM (%1)").arg(porEspecie))
            .toDouble();
    // Reads one column of the stored settlement. The column name is pasted into the SQL text, so
    // it has to be a literal from this test.
    auto coluna = [&](const char* c) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %2").arg(QLatin1String(c)).arg(acerto))
            .toDouble();
    };
    // Without this, a lot with no price rows would make the comparisons below hold as 0 = 0.
    EXPECT_GT(liquido, 0);
    // VALOR_BRUTO holds the amount after Funrural, the same as VALOR_LIQUIDO. The invoice total
    // below is compared with VALOR_BRUTO and is therefore net as well.
    EXPECT_DOUBLE_EQ(coluna("VALOR_BRUTO"), liquido);
    EXPECT_DOUBLE_EQ(coluna("VALOR_LIQUIDO"), liquido);
    EXPECT_EQ(coluna("ALIQUOTA_FUNRURAL"), 1.5);
    EXPECT_EQ(coluna("VALOR_FUNRURAL"), funrural);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = %1").arg(acerto)), 1);
    // Its entry invoice with items, tax lines, the order's payment lines and their titles.
    const int nota = Conta(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %1").arg(acerto));
    ASSERT_GT(nota, 0);
    // Returns the variant unconverted, because the columns read through it are text, amounts and
    // codes.
    auto notaColuna = [&](const char* c) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %2")
                            .arg(QLatin1String(c))
                            .arg(nota));
    };
    EXPECT_EQ(notaColuna("ORIGEM").toString(), QStringLiteral("F"));
    EXPECT_EQ(notaColuna("VALOR_TOTAL").toDouble(), coluna("VALOR_BRUTO"));
    EXPECT_EQ(notaColuna("SEQUENCIAL_CATEGORIA_ENTRADA").toInt(), 1);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 0);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 0);
    const int formas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // Guards the comparison below, which would also hold for an order without payment forms and a
    // settlement without lines.
    EXPECT_GT(formas, 0);
    // The inner join drops a payment line that has no title, and the condition on T drops one
    // whose title belongs to another invoice. The count reaches formas only if each of the order's
    // forms has become a line with its title on this invoice.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P JOIN TARVO_FIN.TITULO_PAGAR T "
                                   "ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                                   "WHERE P.ID_ACERTO = %1 AND T.SEQUENCIAL_NOTA_ENTRADA = %2")
                        .arg(acerto)
                        .arg(nota)),
              formas);
    // The payment lines must share out the whole net value; a cent lost in splitting it by
    // percentage would show here.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT SUM(VALOR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = %1")
                                  .arg(acerto))
                         .toDouble(),
                     liquido);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// The new settlement of order 401 is stored to link the producer's invoice, then its only lot is added
// and saved; that save failing at each of its statements in turn leaves nothing of either behind.
TEST_F(ItemFaturamentoDetalhe, ANewSettlementWhoseFirstSaveFailsAtAnyStatementLeavesNothing)
{
    db::sqlite::Engine& engine = *db.session().engine();
    sqlite3* banco = engine.handle();
    // Taken before the first run, so that every pass of the loop starts from the same content;
    // antes is the dump of that same moment.
    const CopiaDoBanco inicio(banco);
    const QStringList antes = Despejo(banco);
    // Opens the new settlement; the save of its lot fails at its falharEm-th statement (none with 0)
    // and the statements it ran are returned.
    auto novo = [&](qint64 falharEm) {
        qint64 comandos = 0;
        TF_FaturamentoDetalhe& w = Janela(401);
        // The window's own handler does the saving. It is kept and called from inside the
        // replacement, so the real save runs while its statements are counted or made to fail.
        const auto gravacao = w.Q_Acerto->AfterPost;
        w.Q_Acerto->AfterPost = [&, gravacao](db::Query& q) {
            // The handler also runs for the earlier save, the one that links the producer's
            // invoice. Situation "N" picks out the save of the lot, so that the earlier one is
            // neither counted nor made to fail.
            const bool lote = w.situacao_acerto == QLatin1String("N");
            const qint64 inicioGravacao = engine.statementsRun();
            // Set immediately before the save, so that the count starts at its first statement and
            // not at one of the window's start-up queries.
            if (lote && falharEm > 0)
                engine.failStatement(falharEm);
            gravacao(q);
            if (lote)
                comandos = engine.statementsRun() - inicioGravacao;
        };
        ModalDriver modal;
        // The counting run is the one that gets an answer for the item window, a click on B_Sair.
        // The failing runs set up none.
        if (falharEm == 0)
            modal.On<TF_ItemFaturamentoDetalhe>([](TF_ItemFaturamentoDetalhe& item) { item.B_Sair->Click(); });
        w.SpeedButton4->click();
        // Clears any failure still set, so that it cannot strike the queries and the dump that
        // follow.
        engine.failStatement(0);
        return comandos;
    };
    // A run without failure tells how many statements the save has, and so how many passes the
    // loop needs: with 40 statements it would run 40 times, failing at the 1st, the 2nd and so on.
    // Statements added to the save later are covered without a change here.
    const qint64 comandos = novo(0);
    // A count of 0 would let the loop below run no pass and the test succeed without having
    // checked anything.
    ASSERT_GT(comandos, 10);
    ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = 401")), 1);
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // The window left by the previous run is released before the database is put back, so that
        // each pass opens a new one on the restored content.
        F_FaturamentoDetalhe->Free();
        inicio.Restaura(banco);
        dialogs.Clear();
        novo(n);
        // One message for each failed save: none would hide the failure from the user, and a
        // second would mean that later steps went on after it.
        EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(db.database().InTransaction());
        // Comparing complete dumps also finds leftovers in tables this test does not name, such as
        // the invoice, its titles or the producer's link.
        const QString diferenca = DiferencaDespejo(antes, Despejo(banco));
        if (!diferenca.isEmpty()) {
            ADD_FAILURE() << dialogs.LastText().toStdString() << "\n" << diferenca.toStdString();
            // Stops at the first statement that leaves something behind, since the following ones
            // would mostly repeat the same long difference.
            return;
        }
    }
}

TEST_F(ItemFaturamentoDetalhe, WithTwoPropertiesNothingIsPresetAndTheChosenOneIsLinked)
{
    // A second property of the same producer and an invoice for it on order 401. The producer is
    // still the only one and can be preset, while the property now has two candidates, 2001 and
    // 2006.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
        "VALUES (2006, 1001, 'Fazenda Água Limpa', '79100-000')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
        "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, ESPECIE) "
        "VALUES (4011, 401, 2006, 1001, 7411, '1', 'NFP')"));
    // A producer invoice of another order never shows in the search.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ENTIDADE = 1001, ID_PROPRIEDADE_RURAL = 2003 "
        "WHERE ID_NOTA_FISCAL_PRODUTOR = 402"));
    int acerto = 0;
    Edita(401, true, [&](TF_ItemFaturamentoDetalhe& w) {
        // The id is already set while the row is still an insert, so it can be read before
        // anything is stored.
        acerto = w.Campo(QStringLiteral("ID_ACERTO")).toInt();
        EXPECT_EQ(w.DBEdit1->Text(), QStringLiteral("1001"));
        EXPECT_TRUE(w.DBEdit2->Text().isEmpty());
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Insert);
        EXPECT_EQ(w.Q_NotaFiscalProdutor->RecordCount(), 0);
        // The shortcut panel does not reload the settlement list under a row not stored yet.
        w.Atalhos1Click();
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Insert);
        EXPECT_EQ(w.DBEdit1->Text(), QStringLiteral("1001"));

        ModalDriver pesquisa;
        // The producers searched are those of the order's producer invoices.
        QStringList produtores;
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                produtores << d.Query->FieldByName(QStringLiteral("Entidade"))->AsString();
            // Cancelling must leave the preset producer as it was, which is checked below.
            d.B_Cancela->Click();
        });
        w.DBEdit1->SetFocus();
        QTest::keyClick(w.DBEdit1, Qt::Key_F3);
        // The order now has two producer invoices, both of producer 1001, and the search must list
        // that producer once.
        EXPECT_EQ(produtores, QStringList{QStringLiteral("1001")});
        EXPECT_EQ(w.DBEdit1->Text(), QStringLiteral("1001"));

        QStringList oferecidas, filtradas;
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidas << d.Query->FieldByName(QStringLiteral("Propriedade Rural"))->AsString();
            // A search typed in the dialog keeps the order and the producer bound.
            d.Word_Search->SetText(QStringLiteral("Fazenda"));
            d.B_Localiza->Click();
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                filtradas << d.Query->FieldByName(QStringLiteral("Propriedade Rural"))->AsString();
            // The loop above left the query at its end, so the wanted row has to be found before
            // B_OK takes the current one.
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Propriedade Rural"), 2006));
            d.B_OK->Click();
        });
        w.SpeedButton9->Click();
        // Sorted because the check is about which properties are offered, not in what order.
        oferecidas.sort();
        filtradas.sort();
        EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("2001"), QStringLiteral("2006")}));
        EXPECT_EQ(filtradas, oferecidas);
        EXPECT_EQ(w.DBTextPropriedade->Caption(), QStringLiteral("Fazenda Água Limpa"));
        // Choosing the property stored the new settlement, taking it from Insert to Edit. The
        // producer's invoice can only be linked once that row exists.
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        ASSERT_EQ(w.Q_NotaFiscalProdutor->RecordCount(), 1);
        EXPECT_EQ(
            w.Q_NotaFiscalProdutor->FieldByName(QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR"))->AsInteger(),
            7411);
    });
    ASSERT_GT(acerto, 0);
    EXPECT_EQ(
        Conta(QStringLiteral(
            "SELECT ID_ACERTO FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = 4011")),
        acerto);
    // The invoice of the property that was not chosen must stay free, although it belongs to the
    // same order and producer.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT ID_ACERTO FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                                        "WHERE ID_NOTA_FISCAL_PRODUTOR = 401"))
                    .isNull());
}

// Works through the guards one after another in a single open window. Each block clears away what
// would trip the next, so a block moved or left out can change the results after it.
TEST_F(ItemFaturamentoDetalhe, GuardsOfThePages)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // Typing in the ICMS demonstrative is the settlement's "D" mode.
        w.DBEditCidadeICMS->SetFocus();
        EXPECT_EQ(w.Faturamento().situacao_acerto, QStringLiteral("D"));

        // After the shortcut panel the list is read again under an untouched row, and kept under a typed one.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET CIDADE_ICMS = 'DOURADOS' WHERE ID_ACERTO = 403"));
        db::Field* cidade = w.Acerto().FieldByName(QStringLiteral("CIDADE_ICMS"));
        w.Atalhos1Click();
        EXPECT_EQ(cidade->AsString(), QStringLiteral("DOURADOS"));
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        cidade = w.Acerto().FieldByName(QStringLiteral("CIDADE_ICMS"));
        // Writing to the field is what makes the row a typed one. The table then gets BONITO, so
        // COXIM can only survive if the list was not read again.
        cidade->AsString = QStringLiteral("COXIM");
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET CIDADE_ICMS = 'BONITO' WHERE ID_ACERTO = 403"));
        w.Atalhos1Click();
        EXPECT_EQ(cidade->AsString(), QStringLiteral("COXIM"));

        const QString encerrado = QStringLiteral("Atenção! Acerto já foi encerrado. Por favor, verifique!");
        const QString devolucao = QStringLiteral("Atenção! Operação não permitida, existe devolução lançada "
                                                 "neste acerto. \rPara continuar exclua a devolução!");
        const QString divergem =
            QStringLiteral("Atenção! A(s) Forma(s) de Pagamento divergem da negociada na Ordem de Compra.");

        // Returns: another settlement's return does not count.
        struct CasoDevolucao
        {
            const char* nome;
            int acerto;
            bool existe;
        };
        // The rows pile up: the return of settlement 404 is still there when the one of 403 is
        // added. The first case has acerto 0 and inserts nothing. The settlement number serves as
        // the return's own id too, which keeps the two ids apart.
        for (const CasoDevolucao& c :
             {CasoDevolucao{"none", 0, false}, CasoDevolucao{"another settlement's", 404, false},
              CasoDevolucao{"its own", 403, true}}) {
            SCOPED_TRACE(c.nome);
            if (c.acerto)
                db.exec(
                    QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, "
                                   "ID_ESPECIE_GADO, TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) "
                                   "VALUES (:ID, :ID, 1, 'C', 1, 100, 100)"),
                    {{QStringLiteral("ID"), c.acerto}});
            dialogs.Clear();
            EXPECT_EQ(w.ExisteDevolucao(403), c.existe);
            // ExisteDevolucao shows the warning itself when it finds a return, so a caller should
            // not add a second one; on false it stays silent.
            EXPECT_EQ(dialogs.Texts(), c.existe ? QStringList{devolucao} : QStringList{});
        }
        // Removes the returns and closes the query, so that neither the table nor rows already
        // read affect the payment and leaving checks that follow.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_DEVOLUCAO"));
        w.Q_Devolucao->Close();

        // Payment forms: fewer term or cash lines than the order refuse leaving; extra lines do not.
        struct CasoForma
        {
            const char* nome;
            QString sql;
            bool divergem;
        };
        // Each case builds on the ones before it. The second term form on the order makes the
        // settlement one line short, the next case evens this out and the third line goes one
        // over, which is allowed. In the last case that extra term line does not make up for the
        // missing cash line: the kinds are compared separately and not by their total.
        const CasoForma formas[] = {
            {"as negotiated", {}, false},
            {"order with a second term form",
             QStringLiteral(
                 "INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                 "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, DATA, "
                 "SEQUENCIAL_ESPECIE_TITULO, "
                 "FORMA_PAGAMENTO) VALUES (60403, 403, 2, 0, TRUNC(SYSDATE) + 60, 1, 'PR')"),
             true},
            {"a second term line",
             QStringLiteral(
                 "INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                 "SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, "
                 "PERCENTAGEM, "
                 "VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO) VALUES (4033, 403, 403, 2, 1, TRUNC(SYSDATE) + "
                 "60, "
                 "0, 1, 102, 'C')"),
             false},
            {"a third term line",
             QStringLiteral(
                 "INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                 "SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, "
                 "PERCENTAGEM, "
                 "VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO) VALUES (4034, 403, 403, 2, 1, TRUNC(SYSDATE) + "
                 "90, "
                 "0, 1, 102, 'C')"),
             false},
            {"no cash line",
             QStringLiteral(
                 "DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"),
             true},
        };
        for (const CasoForma& c : formas) {
            SCOPED_TRACE(c.nome);
            if (!c.sql.isEmpty())
                db.exec(c.sql);
            // Called before each comparison because the lines were changed by direct SQL, past the
            // window's own query.
            w.AtivaFormaPagamento();
            EXPECT_EQ(w.FormasPagamentoDivergentes(), c.divergem);
        }
        dialogs.Clear();
        // The last case still diverges here, so the click has to show the one message and leave
        // the window open.
        w.B_Sair->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{divergem});
        EXPECT_TRUE(w.isVisible());
        // Takes form 40403 off the order to match the cash line the settlement has lost. While the
        // two diverge, B_Sair refuses to close the window.
        db.exec(QStringLiteral(
            "DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = "
            "40403"));

        // Closed from another connection meanwhile: the advances page stops after the one warning.
        AceitaTitulosMenores();
        dialogs.Clear();
        EXPECT_FALSE(w.VerificaAcertoEncerrado());
        // Written through a second connection, so the window's own row knows nothing of it. The
        // check can turn true only by asking the database again.
        db.session().OpenSibling()->Execute(
            QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 403"));
        EXPECT_TRUE(w.VerificaAcertoEncerrado());
        w.SpeedButton3->Click();
        // The first message comes from the direct call and the second from the button. A third
        // would mean that the advances page went on after the warning.
        EXPECT_EQ(dialogs.Texts(), (QStringList{encerrado, encerrado}));
    });
}

// Writes the staged advances twice: first with a row that cannot be stored, to see everything
// undone, then with good rows, to see how each kind ends up on the invoice.
TEST_F(ItemFaturamentoDetalhe, StagedAdvancesOfALegalEntityAreWrittenWholeOrNotAtAll)
{
    JustificaAoSair = true;
    const char* const preparo[] = {
        "UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403",
        // An advance of the order paid by a title, one without title, and a finance advance title.
        "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR) VALUES (9201, "
        "1, 300)",
        "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR) VALUES (9202, "
        "1, 200)",
        "INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "VALOR, TIPO, "
        "CODIGO_EMPENHO, SEQUENCIAL_TITULO_PAGAR) VALUES (9101, 403, 300, 'ADIANTAMENTO', 101, 9201)",
        "INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "VALOR, TIPO) "
        "VALUES (9103, 403, 50, 'FRETE')",
        "INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_PAGAR, "
        "VALOR) "
        "VALUES (1, 9202, 200)",
        // Deducted earlier on the same invoice.
        "INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
        "SEQUENCIAL_NOTA_ENTRADA, VALOR, "
        "ID_ADIANTAMENTO_COMPRA_GADO) VALUES (9301, 403, 10, 9103)",
    };
    for (const char* sql : preparo)
        db.exec(QString::fromUtf8(sql));
    // Stages one advance for order 403. empenho goes into the SQL as text so that "NULL" can be
    // passed; the other values are bound. What chave holds depends on tipo: for ADIANTAMENTO and
    // FINANCEIRO it is the title, 9201 or 9202, and for FRETE the advance itself, 9103, although
    // the column is named after the advance in each case.
    auto estagia = [this](const char* empenho, double valor, const char* tipo, const char* chave) {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, "
                    "CODIGO_EMPENHO, VALOR, TIPO, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (403, %1, :VALOR, "
                    ":TIPO, :CHAVE)")
                    .arg(QLatin1String(empenho)),
                {{QStringLiteral("VALOR"), valor},
                 {QStringLiteral("TIPO"), QLatin1String(tipo)},
                 {QStringLiteral("CHAVE"), QLatin1String(chave)}});
    };
    const QString linhasDaNota = QStringLiteral(
        "SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403");
    const QString staged = QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA");
    const QString titulosNaNota =
        QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 403 "
                       "AND SEQUENCIAL_TITULO_PAGAR IN (9201, 9202)");

    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ASSERT_TRUE(w.Panel5->Visible());
        // The deduction of 10 made earlier, row 9301, is the one line the invoice starts with. The
        // counts below build on it.
        ASSERT_EQ(w.Q_AdiantamentosNotaEntrada->RecordCount(), 1);

        // The second staged row cannot be written: nothing of the action stays.
        estagia("101", 300, "ADIANTAMENTO", "9201");
        // "T9202" is not a number and fails as a title key. The good row is staged first, so there
        // is something to undo when this one fails.
        estagia("NULL", 200, "FINANCEIRO", "T9202");
        try {
            w.LancaAdiantamentosStaged();
            ADD_FAILURE() << "the second row was written";
        } catch (const platform::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Problemas ao Incluir Adiantamento Nota de Entrada (Acerto): \r")))
                << e.message().toStdString();
        }
        EXPECT_EQ(Conta(linhasDaNota), 1);
        // Both staged rows must survive the failure, including the one that could have been
        // written, so the action can be repeated once the bad row is put right.
        EXPECT_EQ(Conta(staged), 2);
        EXPECT_EQ(Conta(titulosNaNota), 0);
        EXPECT_EQ(
            Conta(QStringLiteral("SELECT VALOR_ADIANTAMENTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")),
            0);
        // The open row in the window must not keep the advance either, or a later save of it would
        // store an amount the invoice does not have.
        EXPECT_EQ(w.Acerto().FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat(), 0);

        // Staged right: each row on the invoice, titles linked, the settlement's advance the titled rows.
        db.exec(
            QStringLiteral("DELETE FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA WHERE TIPO = 'FINANCEIRO'"));
        estagia("NULL", 200, "FINANCEIRO", "9202");
        estagia("101", 50, "FRETE", "9103");
        w.LancaAdiantamentosStaged();
        // The earlier line plus the three staged ones. The row for 9201 was not staged again: it
        // is still there from the failed attempt.
        EXPECT_EQ(Conta(linhasDaNota), 4);
        EXPECT_EQ(Conta(staged), 0);
        EXPECT_EQ(Conta(titulosNaNota), 2);
        // The freight advance has no title, so its line keeps the advance's id and leaves the
        // title null. Advance 9103 was inserted without CODIGO_EMPENHO, so the 101 comes from the
        // staged row.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE "
                                       "SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ADIANTAMENTO_COMPRA_GADO = 9103 "
                                       "AND SEQUENCIAL_TITULO_PAGAR IS NULL AND CODIGO_EMPENHO = 101")),
                  1);
        // 300 + 200 = 500. The freight of 50 has no title and is left out, as is the 10 deducted
        // earlier.
        EXPECT_EQ(
            Conta(QStringLiteral("SELECT VALOR_ADIANTAMENTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")),
            500);
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        QStringList tipos;
        db::Query& lista = *w.Q_AdiantamentosNotaEntrada;
        for (lista.First(); !lista.Eof(); lista.Next())
            tipos << lista.FieldByName(QStringLiteral("TIPO"))->AsString();
        tipos.sort();
        // FRETE appears twice, once for the earlier deduction of 10 and once for the new 50, both
        // from advance 9103. An earlier deduction does not stop the same advance from being
        // deducted again.
        EXPECT_EQ(tipos, (QStringList{QStringLiteral("ADIANTAMENTO"), QStringLiteral("FINANCEIRO"),
                                      QStringLiteral("FRETE"), QStringLiteral("FRETE")}));
        EXPECT_EQ(lista.FieldByName(QStringLiteral("VALOR"))->DisplayFormat, QStringLiteral("##,###,##0.00"));
    });
}

TEST_F(ItemFaturamentoDetalhe, LeavingASettlementWithoutItsLotsRemovesIt)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // The settlement did have its lot when the window opened; the test is about one that loses
        // it afterwards.
        ASSERT_TRUE(w.LotesAoMostrar);
        // The lot is deleted behind the window, so both clicks below have to notice that it is
        // gone.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
        w.SpeedButton3->Click();
        w.B_Sair->Click();
    });
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 0);
    // The settlement window's list has to follow the removal and not go on showing the deleted
    // row; 403 was the only settlement in it.
    EXPECT_TRUE(F_FaturamentoDetalhe->Q_Acerto->IsEmpty());
    // Advances wait for the lots; nothing else is asked on the way out.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{
                  QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto.")});
}

} // namespace
