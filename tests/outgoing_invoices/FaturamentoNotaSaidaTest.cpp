// The invoiced-note detail on the demo's shipping list 13301 of the plant company 2: note 3
// (13321) with items, discounts, tax lines and titles, note 4 (13322) with none of them.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Covers the detail's rules for totals, locking, orders, clients, titles, discounts and tax lines.
// A test either puts a note in edit and calls the detail's handlers with no window shown, or shows
// the detail modally and runs its checks inside. Both ways work on the list form's query of notes:
// the detail writes its results to the current row, and the tests read them back from there. Cases
// that change the configuration or the company's activity do so before the note is opened again,
// since the detail follows the values found then.
class FaturamentoNotaSaida : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
        // Tests leave notes in edit, so closing may ask whether to save. The standing No keeps
        // unsaved note changes out of the database.
        dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 13301;
        F_Nota_Faturada->Romaneio.codigo_empresa = 2;
        F_Nota_Faturada->Romaneio.empresa = 2;
        F_Nota_Faturada->Ativa_Query(13301);
    }
    void TearDown() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    db::Query& notas() { return *F_Nota_Faturada->Q_Nota_Fiscal; }
    // The field belongs to the list's current row, so it shows what the detail has written there
    // even before the note is saved.
    db::Field* campo(const char* nome) { return notas().FieldByName(QLatin1String(nome)); }
    TF_Faturamento_Nota_Saida& detalhe() { return *F_Faturamento_Nota_Saida; }
    // The note current and in edit, as the list hands it to the detail, without showing it.
    void edita(int nota)
    {
        // Reads the list again, so each case starts from the stored note and not from what an
        // earlier case left on screen.
        F_Nota_Faturada->Ativa_Query(13301);
        ASSERT_TRUE(notas().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota));
        notas().Edit();
    }
    // Shows the detail on the note in alter mode, runs acao in it and closes it.
    void abre(int nota, const std::function<void(TF_Faturamento_Nota_Saida&)>& acao)
    {
        F_Nota_Faturada->Ativa_Query(13301);
        ASSERT_TRUE(notas().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota));
        bool aberta = false;
        modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& d) {
            aberta = true;
            acao(d);
            // The action may already have closed the window, in which case a second close is not
            // wanted.
            if (d.isVisible())
                d.B_Sair->Click();
        });
        detalhe().AlteraRegistro(notas());
        EXPECT_TRUE(aberta);
        EXPECT_EQ(modal.Pending(), 0);
    }
    // Counts the rows that tie titles to the note, so a title without that link would not be
    // counted.
    int titulos(int nota)
    {
        return db.value(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                        {{u"N"_s, nota}})
            .toInt();
    }
    // Changes the activity of company 2 in the database; notes opened afterwards are expected to
    // follow it.
    void ramo(const char* atividade)
    {
        db.exec(u"UPDATE TARVO_FIS.EMPRESA SET RAMO_ATIVIDADE = :R WHERE CODIGO_EMPRESA = 2"_s,
                {{u"R"_s, QString::fromLatin1(atividade)}});
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(FaturamentoNotaSaida, TheTotalsFollowTheBillingMethodAndThePlantsRules)
{
    // Note 4: an item without boxes and one with boxes worth the same (both count), an item of
    // 0.125 that Oracle's ROUND takes to 0.13, a promotional and a special discount, IPI and ST
    // lines, and freight.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET FRETE = 30 WHERE SEQUENCIAL_NOTA_SAIDA = 13322"_s);
    // Item 91 is worth 10 x 20 less 10 % = 180. Item 92 has 10 kg at 20 less 10 %, again 180. Item
    // 93 rounds from 0.125 to 0.13. Together they make 360.13.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, DESCONTO_PERCENTUAL) "
            "SELECT I.K, 13322, I.P, I.Q, I.PESO, I.V, I.D FROM (SELECT 91 K, 15322 P, 10 Q, 0 PESO, 20 V, 10 D FROM DUAL "
            "UNION ALL SELECT 92, 7102, 4, 10, 20, 10 FROM DUAL UNION ALL SELECT 93, 15322, 1, 0, 0.125, 0 FROM DUAL) I"_s);
    // The two boxes of 5 add up to the item's weight of 10, not to its quantity of 4.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (SEQUENCIAL_ITEM_SAIDA_PRODUTO, PESO) "
            "SELECT 92, 5 FROM DUAL UNION ALL SELECT 92, 5 FROM DUAL"_s);
    // The two types are needed because a plant takes only PR off the total, 20 instead of 35.
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA_DESCONTO (ID_NOTA_SAIDA_DESCONTO, SEQUENCIAL_NOTA_SAIDA, TIPO, VALOR) "
            "SELECT 91, 13322, 'PR', 20 FROM DUAL UNION ALL SELECT 92, 13322, 'ES', 15 FROM DUAL"_s);
    // The 12 is the IPI line and the 7 the ST line. The third line, of 99, enters none of the
    // expected totals, so counting it by mistake would show at once.
    db.exec(u"INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_DEBITADO) "
            "SELECT 91, 13322, 2, 1, 12 FROM DUAL UNION ALL SELECT 92, 13322, 1, 5, 7 FROM DUAL "
            "UNION ALL SELECT 93, 13322, 1, 1, 99 FROM DUAL"_s);
    struct Case
    {
        const char* ramo;
        const char* calculo;
        int freteFixo;
        double total;
    };
    // The totals come to 355.13, 337.13, 359.13 and 389.13. The first two differ by method, the
    // last two by the category's fixed freight alone.
    const Case cases[] = {
        {"OUTR", "METODO_A", 0, 360.13 - 35 + 30},      // freight in, no IPI
        {"OUTR", "METODO_D", 0, 360.13 - 35 + 12},      // IPI in, freight out
        {"FRIG", "METODO_A", 0, 360.13 - 20 + 12 + 7},  // "ES" not taken off; IPI and ST in
        {"FRIG", "METODO_A", 1, 360.13 - 20 + 12 + 7 + 30}, // a category of fixed freight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ramo) + " " + c.calculo + " " + std::to_string(c.freteFixo));
        ramo(c.ramo);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"_s, {{u"C"_s, QString::fromLatin1(c.calculo)}});
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET FRETE_VALOR_FIXO = :F WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s,
                {{u"F"_s, c.freteFixo}});
        edita(13322);
        detalhe().Atualiza_Totais();
        EXPECT_DOUBLE_EQ(campo("TOTAL_PRODUTOS")->AsFloat(), 360.13);
        // The expected value is itself a sum of doubles, so a tiny tolerance replaces the exact
        // comparison.
        EXPECT_NEAR(campo("VALOR_TOTAL")->AsFloat(), c.total, 1e-9);
        // "Descontos" shows every discount, the special one too.
        EXPECT_EQ(detalhe().Q_Total_Desconto->FieldByName(u"TOTAL_DESCONTO"_s)->DisplayText(), u"35,00"_s);
        notas().Cancel();
    }
}

// One window shows notes of companies of both kinds in turn: each show reads the items and the
// titles with its own note's queries (the plant's item quantity is its own, the others' the
// weighings' weight; only the plant's titles count their next number).
TEST_F(FaturamentoNotaSaida, EachShowReadsItsNotesItemsAndTitlesWithItsOwnQueries)
{
    // The quantity of 4 differs from the 10.5 kg of the boxes, so the value read tells which query
    // was used.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES (92, 13322, 7102, 4, 10, 20)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (SEQUENCIAL_ITEM_SAIDA_PRODUTO, PESO) "
            "SELECT 92, 5.5 FROM DUAL UNION ALL SELECT 92, 5 FROM DUAL"_s);
    const struct
    {
        const char* ramo;
        double quantidade;
        // The two kinds alternate, so the window has to switch its queries in both directions.
        // SOAP reads like a plant, AGRI like OUTR.
        bool contador;
    } casos[] = {{"FRIG", 4, true}, {"OUTR", 10.5, false}, {"SOAP", 4, true}, {"AGRI", 10.5, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ramo);
        ramo(c.ramo);
        abre(13322, [&](TF_Faturamento_Nota_Saida& d) {
            db::Query& itens = *d.Q_Item_Saida;
            ASSERT_TRUE(itens.Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 92));
            EXPECT_DOUBLE_EQ(itens.FieldByName(u"QUANTIDADE"_s)->AsFloat(), c.quantidade);
            // FindField gives null for a missing column, which is the expected result in half of
            // the cases.
            EXPECT_EQ(d.Q_Titulos->FindField(u"CONTADOR"_s) != nullptr, c.contador);
        });
    }
}

// The detail opens for changes only when the list is marked C and no box of the note is
// distributed.
TEST_F(FaturamentoNotaSaida, ADistributedListWithoutDistributedBoxesOpensEverything)
{
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (91, 13311)"_s);
    // The box is tied to item 13361, which belongs to the note shown, so its flag decides whether
    // the note is locked.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, DISTRIBUIDO, "
            "ID_ITEM_SAIDA_PRODUTO) VALUES (91, 91, 0, 13361)"_s);
    struct Case
    {
        const char* distribuir;
        int distribuido; // the box handed to the note as distributed
        bool aberta;
    };
    // N locks the note even without distributed boxes, and one distributed box locks a list marked
    // C.
    const Case cases[] = {{"N", 0, false}, {"C", 0, true}, {"C", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.distribuir) + std::to_string(c.distribuido));
        F_Nota_Faturada->Romaneio.distribuir = QString::fromLatin1(c.distribuir);
        db.exec(u"UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = :D WHERE ID_ITEM_PEDIDO_LOTE = 91"_s,
                {{u"D"_s, c.distribuido}});
        abre(13321, [&](TF_Faturamento_Nota_Saida& d) {
            EXPECT_EQ(d.b_adiciona_desconto->Enabled(), c.aberta);
            EXPECT_EQ(d.b_pedido->Enabled(), c.aberta);
            EXPECT_EQ(d.DBEdit22->ReadOnly(), !c.aberta);
            EXPECT_TRUE(d.B_Sair->Enabled());
            // The computed texts stay read-only, and the generation stays locked while titles exist.
            EXPECT_TRUE(d.DBEdit26->ReadOnly());
            // Note 13321 has titles in all three cases, so this lock does not depend on the
            // distribution.
            EXPECT_FALSE(d.b_GerarTitulo->Enabled());
        });
    }
}

// Leaving the order field checks the number against the list and takes the category from the order
// found.
TEST_F(FaturamentoNotaSaida, ThePlantsOrderMustBelongToTheShippingList)
{
    struct Case
    {
        const char* pedido;
        bool recusa;
        double categoria;
    };
    // Order 999999 is refused, 133012 brings category 701, and an empty number is accepted and
    // clears the category, which then reads as 0. The category given for the refused order is not
    // checked.
    const Case cases[] = {{"999999", true, 701}, {"133012", false, 701}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pedido);
        edita(13321);
        campo("NUMERO_PEDIDO")->AsString = QString::fromLatin1(c.pedido);
        // Counted beforehand so that the accepted cases can prove that no message was shown.
        const int antes = dialogs.Count();
        if (c.recusa) {
            EXPECT_THROW(detalhe().DBEdit4Exit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), u"O Pedido digitado não consta no Romaneio a ser Faturado !!!"_s);
        } else {
            detalhe().DBEdit4Exit();
            EXPECT_EQ(dialogs.Count(), antes);
            EXPECT_DOUBLE_EQ(campo("SEQUENCIAL_CATEGORIA_PEDIDO")->AsFloat(), c.categoria);
            // An order found fixes its category; without one the category is typed.
            EXPECT_EQ(detalhe().b_categoria->Enabled(), *c.pedido == 0);
        }
        // Holds after a refusal too: Abort stops the handler but leaves the note in edit, so the
        // number can be corrected.
        EXPECT_EQ(notas().State(), db::DataSetState::Edit);
        notas().Cancel();
    }
}

// The latest date decides and, on the same day, the highest id. The static check and the exit
// handler of the client field must agree on it.
TEST_F(FaturamentoNotaSaida, ABlockedClientIsRefusedByItsLatestEntry)
{
    struct Case
    {
        const char* historico; // entries (id, days back, type)
        bool bloqueado;
    };
    // In the last case the block has id 8 and the release id 7 on the same day, so the client is
    // blocked even though the release is listed second.
    const Case cases[] = {
        {"SELECT 1 I, 2 D, 'L' T FROM DUAL UNION ALL SELECT 2, 1, 'B' FROM DUAL", true},
        {"SELECT 1 I, 1 D, 'L' T FROM DUAL UNION ALL SELECT 2, 2, 'B' FROM DUAL", false}, // released later
        {"SELECT 5 I, 1 D, 'L' T FROM DUAL UNION ALL SELECT 6, 1, 'B' FROM DUAL", true},  // same day: highest id
        {"SELECT 8 I, 1 D, 'B' T FROM DUAL UNION ALL SELECT 7, 1, 'L' FROM DUAL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.historico);
        // The history is emptied so that only the entries of the current case decide.
        db.exec(u"DELETE FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE"_s);
        // TRUNC drops the time of day, so entries the same number of days back have equal dates
        // and really fall to the comparison of ids.
        db.exec(u"INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
                "SELECT H.I, 7004, TRUNC(SYSDATE) - H.D, H.T FROM (%1) H"_s.arg(QLatin1String(c.historico)));
        EXPECT_EQ(TF_Faturamento_Nota_Saida::ClienteBloqueado(7004), c.bloqueado);
        edita(13321);
        campo("CODIGO_CLIENTE")->AsInteger = 7004;
        if (c.bloqueado) {
            EXPECT_THROW(detalhe().DBEdit6Exit(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), u"Não é possível realizar esta operação com um cliente bloqueado !"_s);
        } else {
            detalhe().DBEdit6Exit();
            EXPECT_EQ(campo("RAZAO_SOCIAL")->AsString(), u"Açougue Boi Bom ME"_s);
        }
        notas().Cancel();
    }
}

// Reads the rows offered in the search window, then picks one and checks that it reaches the note.
TEST_F(FaturamentoNotaSaida, TheClientSearchOffersTheOrdersRepresentativesClientsThatAreNotBlocked)
{
    db.exec(u"INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
            "VALUES (1, 7004, TRUNC(SYSDATE), 'B')"_s);
    // Counted from the database, so the expected number still holds if the demo gains clients.
    const int todos = db.value(u"SELECT COUNT(*) FROM TARVO_FIN.CLIENTE"_s).toInt();
    struct Case
    {
        const char* calculo;
        int oferecidos;
    };
    // Under "METODO_C" any client but the blocked one; otherwise those of the order's
    // representative (7001 and the blocked 7004).
    const Case cases[] = {{"METODO_A", 1}, {"METODO_C", todos - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calculo);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"_s, {{u"C"_s, QString::fromLatin1(c.calculo)}});
        edita(13321);
        // Cleared first, so the 7001 found at the end can only come from the search.
        campo("CODIGO_CLIENTE")->Clear();
        QStringList vistos;
        modal.On<TF_PesquisaGlobal2>([&vistos](TF_PesquisaGlobal2& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                vistos << p.Query->FieldByName(u"Código"_s)->AsString();
            // The loop has run the query to its end, so the client must be located again before
            // B_OK takes the current row.
            ASSERT_TRUE(p.Query->Locate(u"Código"_s, 7001));
            p.B_OK->Click();
        });
        detalhe().b_clienteClick();
        EXPECT_EQ(vistos.size(), c.oferecidos);
        EXPECT_FALSE(vistos.contains(u"7004"_s));
        EXPECT_EQ(campo("CODIGO_CLIENTE")->AsInteger(), 7001);
        EXPECT_EQ(campo("RAZAO_SOCIAL")->AsString(), u"Supermercado Cuiabá Ltda"_s);
        notas().Cancel();
    }
    // The search window outlives the click in a global pointer, so it is freed here if it was
    // created.
    if (F_PesquisaGlobal2)
        F_PesquisaGlobal2->Free();
}

// Each missing or unknown entry stops the generation with its own message, before a title is
// written.
TEST_F(FaturamentoNotaSaida, GeneratingTitlesChecksAgentSpeciesAndCondition)
{
    struct Case
    {
        const char *especie, *agente, *condicao, *texto;
    };
    // Each row has exactly one wrong value, so the message names the check that failed. A 0 counts
    // as not given, while 9999 is given but not on file.
    const Case cases[] = {
        {"7651", "0", "3060", "Agente de Vendas deve ser informado!"},
        {"0", "7951", "3060", "Espécie de cobrança deve ser informada!"},
        {"7651", "7951", "0", "Condição de Pagamento deve ser informada!"},
        {"7651", "7951", "9999", "Condição de Pagamento não cadastrada!"},
    };
    edita(13322);
    TF_Faturamento_Nota_Saida& d = detalhe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        d.Edit1->SetText(QString::fromLatin1(c.especie));
        d.Edit2->SetText(QString::fromLatin1(c.agente));
        d.Edit3->SetText(QString::fromLatin1(c.condicao));
        EXPECT_THROW(d.b_GerarTituloClick(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(titulos(13322), 0);
    // The failed attempts must not cost the user the note's edit state.
    EXPECT_EQ(notas().State(), db::DataSetState::Edit);
}

// Generates titles for a note that has none, then opens a note that has them. Both must end with
// the generation locked.
TEST_F(FaturamentoNotaSaida, TitlesAreGeneratedOnceFromTheConditionAndThenLockTheGeneration)
{
    abre(13322, [&](TF_Faturamento_Nota_Saida& d) {
        EXPECT_TRUE(d.b_GerarTitulo->Enabled());
        EXPECT_TRUE(d.Q_Titulos->IsEmpty());
        d.Edit1->SetText(u"7651"_s);
        d.Edit2->SetText(u"7951"_s);
        d.Edit3->SetText(u"3060"_s);
        d.b_GerarTituloClick();
        ASSERT_EQ(d.Q_Titulos->RecordCount(), 2);
        // The condition of 30/60 days splits the note's total of 4.175,50 into two equal titles.
        EXPECT_EQ(d.Q_Titulos->FieldByName(u"VALOR"_s)->DisplayText(), u"2.087,75"_s);
        EXPECT_EQ(d.Q_Titulos->FieldByName(u"RAZAO_SOCIAL_REPRESENTANTE"_s)->AsString(),
                  u"Marcos Antônio Representações Ltda"_s);
        // The search buttons are locked along with the generation, so its inputs cannot change
        // once titles exist.
        for (QWidget* w : std::initializer_list<QWidget*>{d.b_GerarTitulo, d.b_especie, d.b_agente, d.b_condicao})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.Edit1->ReadOnly());
    });
    EXPECT_EQ(titulos(13322), 2);
    // The demo note with titles opens with the generation locked and its agent and species shown.
    abre(13321, [&](TF_Faturamento_Nota_Saida& d) {
        EXPECT_FALSE(d.b_GerarTitulo->Enabled());
        EXPECT_EQ(d.Edit1->Text(), u"7651"_s);
        EXPECT_EQ(d.Edit2->Text(), u"7951"_s);
        EXPECT_EQ(d.lb_especie->Caption(), u"Cobrança Bancária Bradesco"_s);
        EXPECT_EQ(d.Edit3->Text(), u"3060"_s);
        EXPECT_EQ(d.lb_condicao->Caption(), u"30/60 dias"_s);
    });
}

// The same handler must work inside a transaction opened by others and also on its own.
TEST_F(FaturamentoNotaSaida, GeneratedTitlesInsideACallersTransactionGoWithItsRollback)
{
    db::Database& base = db::Database::Get(u"Data_Base"_s);
    edita(13322);
    TF_Faturamento_Nota_Saida& d = detalhe();
    d.Edit1->SetText(u"7651"_s);
    d.Edit2->SetText(u"7951"_s);
    d.Edit3->SetText(u"3060"_s);
    base.StartTransaction();
    d.b_GerarTituloClick();
    // A commit inside the handler would end the caller's transaction, and the rollback below would
    // no longer remove the titles.
    EXPECT_TRUE(base.InTransaction());
    EXPECT_EQ(titulos(13322), 2);
    base.Rollback();
    EXPECT_EQ(titulos(13322), 0);
    // Alone, the generation is its own unit of work and stays.
    d.b_GerarTituloClick();
    EXPECT_FALSE(base.InTransaction());
    EXPECT_EQ(titulos(13322), 2);
}

// Adds a title by hand from the detail: the title window must open already filled from the note,
// the species and the agent.
TEST_F(FaturamentoNotaSaida, APlantsTitleTakesTheNotesTotalAndNumberWithItsCounter)
{
    const QDate vencimento = QDate::currentDate().addDays(30);
    QVariant chave;
    abre(13322, [&](TF_Faturamento_Nota_Saida& d) {
        d.Edit1->SetText(u"7651"_s);
        d.Edit2->SetText(u"7951"_s);
        bool aberto = false;
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& t) {
            aberto = true;
            db::Query& q = *t.MainTable;
            // Kept outside the window's handler so that the stored title can be found after both
            // windows have closed.
            chave = q.FieldByName(u"CHAVE"_s)->Value();
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_DOUBLE_EQ(q.FieldByName(u"VALOR"_s)->AsFloat(), 4175.5);
            // The title number joins the note's number 4 with the counter, which is 1 because the
            // note has no titles yet.
            EXPECT_EQ(q.FieldByName(u"NUMERO_TITULO"_s)->AsString(), u"4-1"_s);
            EXPECT_EQ(q.FieldByName(u"ORIGEM"_s)->AsString(), u"F"_s);
            EXPECT_EQ(q.FieldByName(u"CODIGO_CLIENTE"_s)->AsInteger(), 7004);
            EXPECT_EQ(q.FieldByName(u"CODIGO_ESPECIE"_s)->AsString(), u"DUP"_s);
            EXPECT_EQ(q.FieldByName(u"CODIGO_EMPENHO"_s)->AsInteger(), 301);
            EXPECT_EQ(q.FieldByName(u"CODIGO_REPRESENTANTE"_s)->AsInteger(), 7951);
            EXPECT_FALSE(t.B_Novo->isVisibleTo(&t));
            // The due dates are the only fields the test fills in; the rest of the row comes from
            // the detail.
            q.FieldByName(u"DATA_VENCIMENTO_ORIGINAL"_s)->AsDateTime = QDateTime(vencimento, QTime());
            q.FieldByName(u"DATA_VENCIMENTO"_s)->AsDateTime = QDateTime(vencimento, QTime());
            t.B_Grava->Click();
            // Browse shows that the save went through. If it did not, the texts of the dialogs
            // explain the failure.
            EXPECT_EQ(q.State(), db::DataSetState::Browse) << dialogs.Texts().join(u" | "_s).toStdString();
            if (t.isVisible())
                t.B_Sair->Click();
        });
        d.b_adicionartituloClick();
        EXPECT_TRUE(aberto);
        EXPECT_EQ(d.Q_Titulos->RecordCount(), 1);
        // One title added by hand locks the generation just as generated ones do.
        EXPECT_FALSE(d.b_GerarTitulo->Enabled());
    });
    EXPECT_EQ(db.value(u"SELECT NUMERO_TITULO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                       {{u"T"_s, chave}})
                  .toString(),
              u"4-1"_s);
    EXPECT_EQ(titulos(13322), 1);
}

// Covers the default type of a new discount, the refusal of a bad value, the immediate effect on
// the total and the code stored for each description.
TEST_F(FaturamentoNotaSaida, ADiscountIsStoredAsItsTypeAndCountedAtOnce)
{
    abre(13321, [&](TF_Faturamento_Nota_Saida& d) {
        db::Query& q = *d.Q_Desconto_Nota;
        d.b_adiciona_descontoClick();
        EXPECT_EQ(q.FieldByName(u"TIPO"_s)->AsString(), u"PR"_s);
        EXPECT_EQ(q.FieldByName(u"DESCRICAO_TIPO"_s)->AsString(), u"Promocional"_s);
        q.FieldByName(u"DESCRICAO_TIPO"_s)->AsString = u"Concedido"_s;
        // A negative or empty value would raise the total: refused, the row kept as typed.
        for (const QVariant& valor : {QVariant(-5.0), QVariant()}) {
            // Both refusals leave the row in insert, so the loop can try the next value on the
            // same row.
            q.FieldByName(u"VALOR"_s)->Value = valor;
            EXPECT_THROW(q.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), u"O Valor do desconto deve ser informado e não pode ser negativo."_s);
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
        }
        q.FieldByName(u"VALOR"_s)->AsFloat = 100;
        q.Post();
        EXPECT_EQ(q.RecordCount(), 3);
        // The 100 goes off the total at once, from 2850 to 2750, and the sum shown rises from 90
        // to 190.
        EXPECT_DOUBLE_EQ(campo("VALOR_TOTAL")->AsFloat(), 2750);
        EXPECT_EQ(d.DBEdit25->Text(), u"190,00"_s);
        // A description outside the list is an exchange.
        ASSERT_TRUE(q.Locate(u"ID_NOTA_SAIDA_DESCONTO"_s, 13371));
        d.b_modifica_descontoClick();
        // The text is not one of the four known descriptions, so the row is stored as TR.
        q.FieldByName(u"DESCRICAO_TIPO"_s)->AsString = u"Outro"_s;
        q.Post();
    });
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = 13321 AND "
                       "TIPO = 'CO' AND VALOR = 100"_s)
                  .toInt(),
              1);
    EXPECT_EQ(db.value(u"SELECT TIPO FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE ID_NOTA_SAIDA_DESCONTO = 13371"_s).toString(),
              u"TR"_s);
}

// Forces an error in the database to check that the screen goes back to the stored discounts.
TEST_F(FaturamentoNotaSaida, AFailedDiscountDeleteKeepsTheDiscountAndRecomputesTheTotals)
{
    // The stored total is stale: the recomputation shows.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s);
    abre(13321, [&](TF_Faturamento_Nota_Saida& d) {
        // The statement names a table that does not exist, so the deletion fails only when it
        // reaches the database, after the user has said yes.
        d.Upd_Desconto_Nota->DeleteSQL = u"DELETE FROM TARVO_MAT.NAO_EXISTE WHERE ID = :OLD_ID_NOTA_SAIDA_DESCONTO"_s;
        dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        d.b_exclui_descontoClick();
        // One dialog is the question, the other reports the failure.
        EXPECT_EQ(dialogs.Count(), 2) << dialogs.Texts().join(u" | "_s).toStdString();
        // The failed deletion must not stay pending, or a later save would try it again; the row
        // is back in the grid.
        EXPECT_FALSE(d.Q_Desconto_Nota->UpdatesPending());
        EXPECT_EQ(d.Q_Desconto_Nota->RecordCount(), 2);
        // The stale 1 is replaced although nothing was deleted, so the totals are recomputed after
        // a failure too.
        EXPECT_DOUBLE_EQ(campo("VALOR_TOTAL")->AsFloat(), 2850);
    });
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s).toInt(), 2);
}

// Generates the lines for a note left without them and checks what the step writes on the note
// itself.
TEST_F(FaturamentoNotaSaida, GeneratingTheTaxLinesFillsTheNoteNature)
{
    // The demo's own line is removed first, so the one found afterwards must come from the
    // generation.
    db.exec(u"DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s);
    abre(13321, [&](TF_Faturamento_Nota_Saida& d) {
        EXPECT_TRUE(d.Q_Tributacao_Saida->IsEmpty());
        d.b_gerarClick();
        db::Query& t = *d.Q_Tributacao_Saida;
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(t.FieldByName(u"DESCRICAO_IMPOSTO"_s)->AsString(), u"ICMS"_s);
        EXPECT_EQ(t.FieldByName(u"TIPO_TRIBUTACAO"_s)->AsString(), u"Tributado"_s);
        // The base is the full value of the items, 2500 + 400, with no discount taken off; 12 % of
        // 2900 gives the 348 below.
        EXPECT_EQ(t.FieldByName(u"BASE_CALCULO"_s)->DisplayText(), u"2900,00"_s);
        EXPECT_EQ(t.FieldByName(u"ALIQUOTA"_s)->DisplayText(), u"12,0000"_s);
        EXPECT_DOUBLE_EQ(t.FieldByName(u"IMPOSTO_DEBITADO"_s)->AsFloat(), 348);
        // The nature is read from the list's row, which shows that the generation fills the note
        // and not just the tax lines.
        EXPECT_EQ(campo("CODIGO_NATUREZA_OPERACAO")->AsString(), u"5101"_s);
        EXPECT_EQ(campo("DESCRICAO_NATUREZA_OPERACAO")->AsString(), u"VENDA DE PRODUÇÃO DO"_s);
    });
}

} // namespace
