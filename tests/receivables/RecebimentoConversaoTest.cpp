// A write-off by conversion ("V"): the conversion window, its new titles and the promissory note.
#include "Digita.h"
#include "FalhaEmCadaComando.h"
#include "Golden.h"
#include "RecebimentoFixture.h"
#include "TextoImpresso.h"

#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_RRelatorioNotaPromissoria.h"
#include "receivables/TF_Recebimento_Titulo_Conversao.h"
#include "receivables/TF_Recebimento_Titulo_Conversao_Detalhe.h"

#include <QTest>
#include <sqlite3.h>

namespace {

// Titles of client 10 with cost head 101 (a revenue group); write-off type 3 is "V". Species
// "NPR" (key 50) exists; 102 is a cost head of an expense group.
class RecebimentoConversao : public Recebimento
{
protected:
    // The base fixture is set up first, then the rows the conversion reads are added to it:
    // client, cost heads with their groups, the NPR species and the configuration.
    void SetUp() override
    {
        Recebimento::SetUp();
        Insere(QStringLiteral("TARVO_FIN.CLIENTE"), {{QStringLiteral("CODIGO_CLIENTE"), 10},
                                                     {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Açougue Boi Gordo")}});
        for (const auto& [grupo, tipo] : {std::pair{1, "R"}, std::pair{2, "D"}})
            Insere(QStringLiteral("TARVO_GER.GRUPO_EMPENHO"),
                   {{QStringLiteral("ID_GRUPO_EMPENHO"), grupo},
                    {QStringLiteral("CODIGO_GRUPO_EMPENHO"), grupo},
                    {QStringLiteral("TIPO"), QLatin1String(tipo)}});
        // 3101 and 4102 serve only the cost head test. Both belong to revenue group 1, so when
        // 4102 is refused the reason is its company and not the type of its group.
        for (const auto& [codigo, grupo, nome] : {std::tuple{101, 1, "Vendas"}, std::tuple{102, 2, "Fretes"},
                                                  std::tuple{3101, 1, "Receita de filial"},
                                                  std::tuple{4102, 1, "Receita de outra empresa"}})
            Insere(QStringLiteral("TARVO_GER.EMPENHO"), {{QStringLiteral("CODIGO_EMPENHO"), codigo},
                                                         {QStringLiteral("CODIGO_GRUPO_EMPENHO"), grupo},
                                                         {QStringLiteral("TIPO_EMPENHO_FINANCEIRO"), 1},
                                                         {QStringLiteral("DESCRICAO"), QLatin1String(nome)}});
        Insere(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"),
               {{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 50},
                {QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("NPR")},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Nota Promissória")}});
        // Both settings start at 0. The cost head test switches PLANO_CONTAS_UNIFICADO while its
        // window is open.
        db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (UTILIZA_EMPRESA_LOCAL, PLANO_CONTAS_UNIFICADO) "
                               "VALUES (0, 0)"));
        // New titles take keys well past the test's own.
        db.exec(QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
        // Together with the call above, 101 keys are drawn. Novos and NovosVistosDeFora tell new
        // titles by a key above 50, so test titles must keep keys of 50 or less and the sequence
        // has to be past that mark.
        for (int i = 0; i < 100; ++i)
            db.exec(QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
    }

    // Cost head 101 lies in the revenue group, the kind of group the detail window accepts, so
    // notes that inherit it can be saved.
    void TituloDoCliente(int chave, double valor)
    {
        Titulo(chave, valor, diaRel(10),
               {{QStringLiteral("CODIGO_CLIENTE"), 10}, {QStringLiteral("CODIGO_EMPENHO"), 101}});
    }

    // Converts the listed titles (all selected); acao runs in the conversion window.
    void Converte(std::initializer_list<int> chaves, std::function<void(TF_Recebimento_Titulo_Conversao&)> acao)
    {
        // The titles are listed before they are selected, since Seleciona takes a row position and
        // not a key. Rows 0 to size - 1 cover all of them only while the list holds nothing else.
        Lista(chaves);
        Tipo(3);
        for (int i = 0; i < int(chaves.size()); ++i)
            Seleciona(i);
        // The handler has to be in place before the write-off starts: b_baixarClick comes back
        // only after acao has ended the conversion window, so what follows Converte in a test sees
        // the final outcome.
        modal.On<TF_Recebimento_Titulo_Conversao>(std::move(acao));
        w().b_baixarClick();
    }

    // "&Adiciona" with acao in the detail.
    void Adiciona(TF_Recebimento_Titulo_Conversao& j,
                  std::function<void(TF_Recebimento_Titulo_Conversao_Detalhe&)> acao)
    {
        // Registered for each opening, because every note opens a detail of its own. The click
        // returns after acao has saved or cancelled the note and the detail is closed.
        modal.On<TF_Recebimento_Titulo_Conversao_Detalhe>(std::move(acao));
        j.b_adiciona->Click();
    }

    // A new title of that value due in 30 days, saved.
    void NovoTitulo(TF_Recebimento_Titulo_Conversao& j, double valor)
    {
        // Capturing by reference is enough here, as the handler runs before Adiciona returns.
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) { Grava(d, valor); });
    }

    // Fills the smallest set of fields a note needs and saves it through the button, so the
    // window's own checks run. A refused save leaves here as platform::Abort, with the detail
    // still open.
    static void Grava(TF_Recebimento_Titulo_Conversao_Detalhe& d, double valor)
    {
        db::Query& t = *d.MainTable;
        // Both due dates are written because the fields are set directly; the copy from the
        // original date to the due date happens in the exit handler of the edit, which is not run
        // here.
        const QVariant vencimento = QDateTime(QDate::currentDate().addDays(30), QTime(0, 0));
        t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->Value = vencimento;
        t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value = vencimento;
        t.FieldByName(QStringLiteral("VALOR"))->Value = valor;
        d.B_Grava->Click();
    }

    // The amount the detail suggests, to be read before Grava overwrites it: the total of the
    // titles less the notes already saved.
    static double Proposto(TF_Recebimento_Titulo_Conversao_Detalhe& d)
    {
        return d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    }

    // Runs on the test's own session, the one the windows work in, so it also counts rows that are
    // not committed yet.
    int Conta(const QString& sql) { return db.value(sql).toInt(); }
    // The new titles (keys above the test's own) as another workstation sees them.
    static int NovosVistosDeFora(db::Session& outra)
    {
        // A sibling session sees committed rows only. Comparing this count with Novos tells a note
        // that is merely saved in the open transaction from one that is final.
        return outra
            .Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50"))
            .at(0, 0)
            .toInt();
    }
    int Novos() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50")); }
};

} // namespace

// Follows a whole conversion of 100 + 50 into notes of 100 and 50, from the proposed values to the
// recorded items, with a second session watching when the result becomes visible.
TEST_F(RecebimentoConversao, TwoNotesCoverTwoTitlesAndTheConversionIsRecorded)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 50);
    auto outra = db.session().OpenSibling();
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao& j) {
        EXPECT_EQ(j.Caption(), QStringLiteral("Detalhes Recebimento"));
        EXPECT_EQ(j.Label_Cliente->Caption(), QStringLiteral("Cliente: 10 - Açougue Boi Gordo"));
        EXPECT_EQ(j.lbTotal->Caption(), QStringLiteral("150,00"));
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 0);
        // The transaction is open before the first note exists, so that Cancel can take back notes
        // that were already saved.
        EXPECT_TRUE(db.database().InTransaction());
        // The first note proposes the whole, with the work row's defaults.
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Detalhes Recebimento"));
            db::Query& t = *d.MainTable;
            const auto f = [&t](const char* c) { return t.FieldByName(QLatin1String(c))->Value(); };
            EXPECT_DOUBLE_EQ(Proposto(d), 150);
            EXPECT_EQ(f("CODIGO_ESPECIE").toString(), QStringLiteral("NPR"));
            EXPECT_EQ(f("DESCRICAO_ESPECIE_TITULO").toString(), QStringLiteral("Nota Promissória"));
            // The number of a new title defaults to its own key.
            EXPECT_EQ(f("NUMERO_TITULO").toString(), f("SEQUENCIAL_TITULO_RECEBER").toString());
            EXPECT_EQ(f("ORIGEM").toString(), QStringLiteral("D"));
            EXPECT_EQ(f("NUMERO_TITULO_BANCO").toString(), QStringLiteral("."));
            EXPECT_EQ(f("CODIGO_CLIENTE").toInt(), 10);
            EXPECT_EQ(f("CODIGO_EMPENHO").toInt(), 101);
            EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").toInt(), 1);
            EXPECT_EQ(f("DATA_EMISSAO").toDateTime().date(), hoje);
            EXPECT_EQ(d.Label_NomeCliente->Caption(), QStringLiteral("Açougue Boi Gordo"));
            EXPECT_EQ(d.Label_Empenho->Caption(), QStringLiteral("Empenho"));
            // The due date of a new title follows the original due date and cannot be typed.
            EXPECT_FALSE(d.DBDateEdit_Vencimento->isEnabled());
            Grava(d, 100);
        });
        // 100 of the 150 is covered, so the next detail has to propose 150 - 100 = 50.
        EXPECT_EQ(j.lbTotalTitulo->Caption(), QStringLiteral("100,00"));
        // Saved inside the conversion: no other workstation sees it yet.
        EXPECT_EQ(Novos(), 1);
        EXPECT_EQ(NovosVistosDeFora(*outra), 0);
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            EXPECT_DOUBLE_EQ(Proposto(d), 50);
            Grava(d, 50);
        });
        // With 100 + 50 saved nothing is left, and the proposal is 0. Cancelling this third note
        // must leave the total at 150, or OK would refuse the conversion.
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            EXPECT_DOUBLE_EQ(Proposto(d), 0);
            d.MainTable->Cancel();
            d.Close();
        });
        EXPECT_EQ(j.lbTotalTitulo->Caption(), QStringLiteral("150,00"));
        j.B_OK->Click();
    });
    EXPECT_FALSE(db.database().InTransaction());
    // The same count was 0 while the window was open; OK has committed both notes.
    EXPECT_EQ(NovosVistosDeFora(*outra), 2);
    const db::Result c = db.exec(QStringLiteral(
        "SELECT SEQUENCIAL_CONVERSAO, CODIGO_CLIENTE, TRUNC(DATA) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER"));
    ASSERT_EQ(c.rowCount(), 1);
    EXPECT_EQ(c.at(0, 1).toInt(), 10);
    EXPECT_EQ(c.at(0, 2).toDateTime().date(), hoje);
    // An item names either a source title or a destination title, with the other column null. Two
    // titles and two notes make four items, not two pairs.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE "
                                   "SEQUENCIAL_TITULO_ORIGEM IN (1, 2) AND SEQUENCIAL_TITULO_DESTINO IS NULL")),
              2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I JOIN "
                                   "TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                                   "I.SEQUENCIAL_TITULO_DESTINO WHERE I.SEQUENCIAL_TITULO_ORIGEM IS NULL AND "
                                   "T.SEQUENCIAL_ESPECIE_TITULO = 50 AND T.DATA_BAIXA IS NULL")),
              2);
    // 100 + 50: the notes carry exactly the amount of the titles they replace.
    EXPECT_EQ(Conta(QStringLiteral("SELECT SUM(VALOR) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50")),
              150);
    // The converted titles are settled and leave the open list the window searched again.
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
    EXPECT_FALSE(Coluna(2, "DATA_BAIXA").isNull());
    EXPECT_FALSE(Listados().contains(1));
    EXPECT_FALSE(Listados().contains(2));
}

// OK compares the two totals as rounded to cents: one cent short is refused and leaves the window
// open, while a difference below half a cent is accepted.
TEST_F(RecebimentoConversao, TheNotesMustAddUpToTheTitlesToTheCent)
{
    TituloDoCliente(1, 150);
    const QString diferentes = QStringLiteral("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser "
                                              "diferentes !\nProcessamento Cancelado.");
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        NovoTitulo(j, 149.99);
        // Clearing the recorded dialogs leaves only what OK shows, so the list can be compared as
        // a whole.
        dialogs.Clear();
        EXPECT_THROW(j.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{diferentes});
        // Still mrNone: the refusal does not end the window, and the note can be corrected in
        // place.
        EXPECT_EQ(j.ModalResult(), ui::mrNone);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 0);
        // 149.996 reads 150,00 as the titles do.
        modal.On<TF_Recebimento_Titulo_Conversao_Detalhe>(
            [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) { Grava(d, 149.996); });
        // Changes the current note instead of adding one. A second note would bring the total to
        // 149.99 + 149.996, and OK would refuse it again.
        j.b_modifica->Click();
        j.B_OK->Click();
        EXPECT_EQ(j.ModalResult(), ui::mrOk);
    });
    // One conversion only: the refused attempt left no header behind.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 1);
}

// The check is made on the typed text when it is entered, before it reaches the field, so a
// refused amount neither replaces the proposed value nor ends the insert.
TEST_F(RecebimentoConversao, ANoteOfNothingOrLessIsRefusedAsItsValueIsLeft)
{
    TituloDoCliente(1, 150);
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            db::Query& t = *d.MainTable;
            // Kept to show after each refusal that the field still holds the proposed 150.
            const QVariant proposto = t.FieldByName(QStringLiteral("VALOR"))->Value();
            for (const QString& valor : {QStringLiteral("0"), QStringLiteral("-150,00")}) {
                SCOPED_TRACE(valor.toStdString());
                // RecusaDoDigitado gives the message of the refusal, or an empty text when the
                // amount is accepted, as with 150,00 below.
                EXPECT_EQ(RecusaDoDigitado(d.DBEdit_Valor, valor), QStringLiteral("O Valor do título deve ser maior que zero!"));
                // The text stays in the edit for the user to correct, although the field did not
                // take it.
                EXPECT_EQ(d.DBEdit_Valor->text(), valor);
                EXPECT_EQ(t.FieldByName(QStringLiteral("VALOR"))->Value(), proposto);
                EXPECT_EQ(t.State(), db::DataSetState::Insert);
            }
            EXPECT_EQ(RecusaDoDigitado(d.DBEdit_Valor, QStringLiteral("150,00")), QString());
            Grava(d, 150);
        });
        j.B_OK->Click();
        EXPECT_EQ(j.ModalResult(), ui::mrOk);
    });
    // The only note saved is the one with the accepted amount.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50 "
                                   "AND VALOR = 150")),
              1);
}

TEST_F(RecebimentoConversao, WithoutTheNprSpeciesTheNoteHasNone)
{
    // The species goes before the window opens, so the lookup of NPR for the new note finds no
    // row. Its fields then stay null and the note is saved without a species.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.ESPECIE_TITULO"));
    TituloDoCliente(1, 80);
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->IsNull());
            EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))->IsNull());
            Grava(d, 80);
        });
        j.B_OK->Click();
    });
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 50 "
                                   "AND SEQUENCIAL_ESPECIE_TITULO IS NULL")),
              1);
}

// Removing a source title changes the total but not the notes, and Cancel takes back both the
// removal and the notes, even though each note was saved.
TEST_F(RecebimentoConversao, RemovingAConvertedTitleLowersTheTotalAndCancelLeavesNothing)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 50);
    auto outra = db.session().OpenSibling();
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao& j) {
        NovoTitulo(j, 30);
        NovoTitulo(j, 20);
        // The remove button acts on the current row of the main window's work query, so the cursor
        // is put on title 2 first.
        ASSERT_TRUE(w().Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2));
        // The answer is queued before the click, because the question is asked while the click is
        // running.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        j.b_exclui_origem->Click();
        // 100 + 50 less the removed 50.
        EXPECT_EQ(j.lbTotal->Caption(), QStringLiteral("100,00"));
        EXPECT_EQ(j.DBGrid1->DataSet()->RecordCount(), 1);
        // The notes already saved stay; the next proposes what the smaller total leaves.
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 2);
        EXPECT_EQ(Novos(), 2);
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            // The total is now 100 and the notes amount to 30 + 20, which leaves 50.
            EXPECT_DOUBLE_EQ(Proposto(d), 50);
            d.MainTable->Cancel();
            d.Close();
        });
        EXPECT_EQ(NovosVistosDeFora(*outra), 0);
        // Only OK and Cancel end the window.
        j.Close();
        EXPECT_FALSE(j.ModalLoopStep());
        j.B_Cancela->Click();
    });
    EXPECT_FALSE(db.database().InTransaction());
    // Counted in the window's own session, so the notes are really gone and not just invisible to
    // others.
    EXPECT_EQ(Novos(), 0);
    EXPECT_EQ(NovosVistosDeFora(*outra), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 0);
    EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
    EXPECT_TRUE(Coluna(2, "DATA_BAIXA").isNull());
}

// OK writes several rows. When one of them fails, everything OK wrote is undone, but the
// transaction and the notes saved before OK survive, so the same window can try again.
TEST_F(RecebimentoConversao, AFailureAtTheSecondItemKeepsTheNotesForAnotherTry)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 50);
    // The trigger lets the first item in, as it counts 0 rows, and stops the second, as it counts
    // 1. RAISE(ABORT) undoes only the failing statement, so the header and the first item are left
    // for the window itself to take back.
    ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                           "CREATE TRIGGER falha BEFORE INSERT ON \"TARVO_FIN.ITEM_CONVERSAO_RECEBER\" "
                           "WHEN (SELECT COUNT(*) FROM \"TARVO_FIN.ITEM_CONVERSAO_RECEBER\") >= 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto outra = db.session().OpenSibling();
    Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao& j) {
        NovoTitulo(j, 150);
        EXPECT_THROW(j.B_OK->Click(), platform::DatabaseError);
        EXPECT_EQ(j.ModalResult(), ui::mrNone);
        // An open transaction together with the empty tables below shows a partial undo: a full
        // rollback would also have lost the note that Novos still counts.
        EXPECT_TRUE(db.database().InTransaction());
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER")), 0);
        EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
        EXPECT_EQ(Novos(), 1);
        EXPECT_EQ(j.DBGrid1->DataSet()->RecordCount(), 2);
        EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 1);
        // With the trigger gone the same click must succeed, without entering the note again.
        ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(), "DROP TRIGGER falha", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        j.B_OK->Click();
    });
    EXPECT_EQ(NovosVistosDeFora(*outra), 1);
    // Two source titles and one note. A leftover from the failed attempt would raise the count.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER")), 3);
    EXPECT_FALSE(Coluna(2, "DATA_BAIXA").isNull());
}

// Two titles converted into two notes: OK failed at each of its statements in turn, from the same
// start.
TEST_F(RecebimentoConversao, AConversionFailedAtAnyStatementOfOkLeavesEveryTableAsItWas)
{
    TituloDoCliente(1, 100);
    TituloDoCliente(2, 50);
    FalhaEmCadaComando falha(db, dialogs);
    falha.Executa([&] {
        // Each round begins with a fresh main window, so nothing selected or listed in the round
        // before carries over.
        NovaJanela();
        // Set only in a round that was cancelled. The checks after the window hold for such a
        // round, not for one where OK went through.
        bool desfeita = false;
        Converte({1, 2}, [&](TF_Recebimento_Titulo_Conversao& j) {
            NovoTitulo(j, 90);
            NovoTitulo(j, 60);
            // The round ends here when Clica returns true or the window closed with mrOk. What
            // follows is for an OK that did not go through.
            if (falha.Clica([&] { j.B_OK->Click(); }) || j.ModalResult() == ui::mrOk)
                return;
            // Taken back to before OK: the window with its titles and notes, for another try.
            EXPECT_EQ(j.ModalResult(), ui::mrNone);
            EXPECT_TRUE(db.database().InTransaction());
            EXPECT_EQ(j.DBGrid1->DataSet()->RecordCount(), 2);
            EXPECT_EQ(j.DBGrid2->DataSet()->RecordCount(), 2);
            EXPECT_EQ(Novos(), 2);
            EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER")), 0);
            // The window has to be ended for Converte to return, and Cancel also removes the notes
            // of 90 and 60 before the next round.
            j.B_Cancela->Click();
            desfeita = true;
        });
        if (desfeita) {
            EXPECT_EQ(Novos(), 0);
            EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
        }
    });
}

// With the only title removed and no note added both totals are zero. They agree, so the
// comparison of totals alone would let it pass; the empty conversion has a message of its own.
TEST_F(RecebimentoConversao, OkWithNothingIsRefused)
{
    TituloDoCliente(1, 100);
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        ASSERT_TRUE(w().Q_Recebimento_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 1));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        j.b_exclui_origem->Click();
        dialogs.Clear();
        EXPECT_THROW(j.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Dados inválidos ! Processo Cancelado.")});
        // With nothing left to remove the button does nothing.
        dialogs.Clear();
        // Calls the handler directly. It stops with Abort before asking the usual question, hence
        // no dialog is counted.
        EXPECT_THROW(j.b_exclui_origemClick(), platform::Abort);
        EXPECT_EQ(dialogs.Count(), 0);
        j.B_Cancela->Click();
    });
    EXPECT_EQ(Trabalho(), QStringLiteral("1"));
}

// The configuration decides whether the field is a cost head or an account of the unified chart,
// and with it the caption, the check and the wording of the refusal. All cases run in one
// conversion window.
TEST_F(RecebimentoConversao, TheCostHeadIsRefusedInBothCharts)
{
    TituloDoCliente(1, 100);
    struct Caso
    {
        // Written to PLANO_CONTAS_UNIFICADO: 0 gives the caption "Empenho", 1 gives "Conta
        // Contábil".
        int plano;
        int empenho;
        const char* mensagem; // empty: saved
    };
    // 102 is of an expense group and is refused in both charts, each with its own message. 4102
    // passes the group rule but not the company rule. 3101 and 101 are saved.
    const Caso casos[] = {
        {0, 102, "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"},
        {1, 102, "A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"},
        {1, 4102,
         "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
         "configurá-la no cadastro de Plano de Contas! "},
        // an account of the head office of the title's company
        {1, 3101, ""},
        {0, 101, ""},
    };
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.empenho);
            // Changed with the conversion window already open, and the next detail has to show the
            // new caption, so the setting cannot be read once for the whole conversion.
            db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = :P"),
                    {{QStringLiteral("P"), c.plano}});
            dialogs.Clear();
            // Notes saved by earlier cases stay in the transaction, so each case is measured
            // against the count just before it.
            const int antes = Novos();
            Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
                EXPECT_EQ(d.Label_Empenho->Caption(),
                          c.plano ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
                d.MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value = c.empenho;
                if (*c.mensagem)
                    EXPECT_THROW(Grava(d, 10), platform::Abort);
                else
                    Grava(d, 10);
                // After a refusal the detail is still open with its insert pending, so the test
                // cancels and closes it; a successful save closes the detail by itself.
                if (*c.mensagem) {
                    // The messages are UTF-8 literals with accents; read as Latin-1 they would
                    // never match.
                    EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
                    d.MainTable->Cancel();
                    d.Close();
                }
            });
            EXPECT_EQ(Novos(), antes + (*c.mensagem ? 0 : 1));
        }
        // The two accepted notes come to 20 against a title of 100, so OK would refuse them;
        // Cancel drops them.
        j.B_Cancela->Click();
    });
}

// The handlers of entering and leaving an edit are called directly, because the fields are set in
// code and no focus moves between the controls.
TEST_F(RecebimentoConversao, TheDetailsDatesAndCurrencyMask)
{
    TituloDoCliente(1, 100);
    Insere(QStringLiteral("TARVO_FIN.INDICE"), {{QStringLiteral("CODIGO_INDICE"), 2},
                                                {QStringLiteral("DESCRICAO"), QStringLiteral("Dólar")},
                                                {QStringLiteral("MASCARA"), QStringLiteral("US$ ,0.00")}});
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        Adiciona(j, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            db::Query& t = *d.MainTable;
            // Returns the field itself and not its value, so the same helper serves for reading,
            // writing and the display format.
            const auto f = [&t](const char* c) { return t.FieldByName(QLatin1String(c)); };
            // The original due date is the due date of a new title.
            f("DATA_VENCIMENTO_ORIGINAL")->Value = diaRel(45);
            d.DBDateEdit_VencimentoOriginalExit();
            EXPECT_EQ(f("DATA_VENCIMENTO")->Value(), diaRel(45));
            EXPECT_FALSE(d.DBDateEdit_Vencimento->isEnabled());
            // Without a discount its date is cleared and skipped.
            d.DBEdit_DescontoEnter();
            // Entering the discount enables its date, whatever the amount. Only when the date
            // itself is entered is the missing discount noticed: the 5-day date set below is then
            // cleared and the control disabled.
            EXPECT_TRUE(d.DBDateEdit_Desconto->isEnabled());
            f("DATA_DESCONTO")->Value = diaRel(5);
            d.DBDateEdit_DescontoEnter();
            EXPECT_TRUE(f("DATA_DESCONTO")->IsNull());
            EXPECT_FALSE(d.DBDateEdit_Desconto->isEnabled());
            // The currency's mask goes to the amounts.
            f("CODIGO_INDICE")->Value = 2;
            // Leaving the currency code looks up row 2 and brings its description and its mask
            // into the note.
            d.DBEdit_IndiceExit();
            EXPECT_EQ(f("DESCRICAO_INDICE")->AsString(), QStringLiteral("Dólar"));
            for (const char* c : {"VALOR", "MULTA", "DESPESAS"})
                EXPECT_EQ(f(c)->DisplayFormat, QStringLiteral("US$ ,0.00")) << c;
            t.Cancel();
            d.Close();
        });
        j.B_Cancela->Click();
    });
}

// The note is printed from a title that exists only in the open transaction, so printing must work
// in the conversion's session and not wait for OK.
TEST_F(RecebimentoConversao, TheNoteOfANewTitlePrintsBeforeOk)
{
    TituloDoCliente(1, 100);
    Insere(QStringLiteral("TARVO_FIN.CLIENTE"), {{QStringLiteral("CODIGO_CLIENTE"), 11}});
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET CIDADE = 'Campo Grande', UF = 'MS'"));
    QString texto;
    Converte({1}, [&](TF_Recebimento_Titulo_Conversao& j) {
        // Without a note there is nothing to print; the button becomes usable once one is saved.
        EXPECT_FALSE(j.B_Imprime->Enabled());
        NovoTitulo(j, 100);
        EXPECT_EQ(j.B_Imprime->Caption(), QStringLiteral("Im&prime"));
        modal.On<TF_Preview>([&](TF_Preview& p) {
            ASSERT_TRUE(F_RRelatorioNotaPromissoria);
            // The text is taken while the preview is open, because the report lives only as long
            // as the printing: the global pointer is null again at the end of the test.
            texto = TextoImpresso(F_RRelatorioNotaPromissoria->Relatorio, QStringLiteral("conversao_preview.txt"));
            p.B_Sair->Click();
        });
        j.B_Imprime->Click();
        j.B_Cancela->Click();
    });
    EXPECT_TRUE(texto.contains(QStringLiteral("R$100,00"))) << texto.toStdString();
    // City and state of the company are joined with a slash on the printed note.
    EXPECT_TRUE(texto.contains(QStringLiteral("Campo Grande/MS"))) << texto.toStdString();
    EXPECT_FALSE(F_RRelatorioNotaPromissoria);
}

// --- the promissory note ----------------------------------------------------------------------

namespace {

// Prints the report without any window: the tests put titles and receipts in the tables, name the
// notes to print and compare the resulting text.
class NotaPromissoria : public Recebiveis
{
protected:
    // The company and the client are the two parties of the note. Changing a value that is printed
    // here also means changing the golden texts.
    void SetUp() override
    {
        Insere(QStringLiteral("TARVO_FIS.EMPRESA"), {{QStringLiteral("CODIGO_EMPRESA"), 1},
                                                     {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Frigorífico Pantanal Ltda")},
                                                     {QStringLiteral("CGC"), QStringLiteral("03.512.445/0001-08")},
                                                     {QStringLiteral("CIDADE"), QStringLiteral("Campo Grande")},
                                                     {QStringLiteral("UF"), QStringLiteral("MS")}});
        Insere(QStringLiteral("TARVO_FIN.CLIENTE"),
               {{QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Açougue Boi Gordo Ltda")},
                {QStringLiteral("CGC"), QStringLiteral("12.345.678/0001-90")},
                {QStringLiteral("INSCRICAO_ESTADUAL"), QStringLiteral("28.331.904-1")},
                {QStringLiteral("ENDERECO"), QStringLiteral("Rua 14 de Julho")},
                {QStringLiteral("NUMERO"), QStringLiteral("1500")},
                {QStringLiteral("BAIRRO"), QStringLiteral("Centro")},
                {QStringLiteral("CIDADE"), QStringLiteral("Campo Grande")},
                {QStringLiteral("UF"), QStringLiteral("MS")}});
    }

    // The key doubles as the title's number. The issue date is fixed, and the due date comes from
    // the test, so the printed text does not depend on the day it runs.
    void Nota(int chave, double valor, const QDate& vencimento)
    {
        Titulo(chave, valor, QDateTime(vencimento, QTime(0, 0)),
               {{QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("NUMERO_TITULO"), QStringLiteral("%1").arg(chave)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 2, 14)}});
    }

    // A title of that number paid by a receipt of that net value, linked to the note.
    void Referente(int nota, int titulo, double valor, double liquido)
    {
        // The one number titulo is the key of the title, the bank movement, the receipt and the
        // link, so each call in a test needs a different one. 20 gives the title number "NF20-1".
        Titulo(titulo, valor, dia(2025, 1, 31), {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF%1-1").arg(titulo)}});
        Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO"), {{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), titulo},
                                                                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                                                                {QStringLiteral("ID_RECEBIMENTO_TITULO"), titulo},
                                                                {QStringLiteral("VALOR_BRUTO"), liquido},
                                                                {QStringLiteral("VALOR_LIQUIDO"), liquido}});
        // The link joins the note to the receipt, not to the paid title; the title is reached
        // through the receipt.
        Insere(QStringLiteral("TARVO_FIN.LINK_RECEBIMENTO_NOTA"), {{QStringLiteral("ID_LINK_RECEBIMENTO_NOTA"), titulo},
                                                                   {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), nota},
                                                                   {QStringLiteral("ID_RECEBIMENTO_TITULO"), titulo}});
    }

    QString Imprime(std::initializer_list<int> notas, const QString& nome)
    {
        // List 0 holds the keys of the notes to print. It is emptied first, so that no key of an
        // earlier print remains, and filled before the query is opened.
        LimpaClausulaIn(0);
        for (int n : notas)
            InsereClausulaIn(0, n);
        TF_RRelatorioNotaPromissoria relatorio;
        relatorio.Q_Relatorio->Open();
        return TextoImpresso(relatorio.Relatorio, nome);
    }
};

} // namespace

TEST_F(NotaPromissoria, TheDueDateAndTheValueInWords)
{
    // Day and year are turned into words, while the month's name is taken as it is given.
    EXPECT_EQ(receivables::VencimentoPorExtenso(31, QStringLiteral("Março"), 2025),
              QStringLiteral("trinta e um dia(s) do mês de Março do ano de dois mil e vinte e cinco"));
    // Both lines wrap at the first line's width; words past the second line are cut, and the rest of
    // each line is " *".
    const QFont fonte(QStringLiteral("Arial"), 9);
    const auto [l1, l2] = receivables::LinhasPorExtenso(QStringLiteral("um dois três quatro cinco seis"), fonte,
                                                        25, fonte, 60);
    EXPECT_TRUE(l1.startsWith(QStringLiteral("um dois"))) << l1.toStdString();
    EXPECT_TRUE(l1.endsWith(QStringLiteral(" *"))) << l1.toStdString();
    // "seis" would begin a third line at the first line's width. It is dropped, and the space
    // after "cinco" is filled with stars instead.
    EXPECT_TRUE(l2.startsWith(QStringLiteral("quatro cinco * *"))) << l2.toStdString();
    EXPECT_FALSE(l2.contains(QStringLiteral("seis")));
    // Words that fit the first line leave the second all " *".
    const auto [c1, c2] = receivables::LinhasPorExtenso(QStringLiteral("um centavo"), fonte, 60, fonte, 60);
    EXPECT_TRUE(c1.startsWith(QStringLiteral("um centavo * *"))) << c1.toStdString();
    // A hundred repeats are more than the width holds; FitLine cuts them, which gives the full
    // line of stars expected here.
    EXPECT_EQ(c2, print::FitLine(fonte, 60, QStringLiteral("*") + QStringLiteral(" *").repeated(100)));
    // FitLine returns a text unchanged when it fits, so these two checks show that neither line is
    // too wide. The last one shows that the first line has no room for two more stars, so the
    // filling went as far as it could.
    EXPECT_EQ(print::FitLine(fonte, 25, l1), l1);
    EXPECT_EQ(print::FitLine(fonte, 60, l2), l2);
    EXPECT_NE(print::FitLine(fonte, 25, l1 + QStringLiteral(" * *")), l1 + QStringLiteral(" * *"));
}

TEST_F(NotaPromissoria, ALongValueAndDateEachTakeTwoLinesWithTheTitlesPaid)
{
    Nota(501, 1234.56, QDate(2025, 3, 31));
    Referente(501, 20, 1000, 1000);
    // A title of 300 with a receipt of 234.56: it is the net receipts, 1000 + 234.56, that add up
    // to the note's 1234.56, not the titles' own values.
    Referente(501, 21, 300, 234.56);
    EXPECT_EQ(Imprime({501}, QStringLiteral("nota_promissoria_1234_56.txt")), GOLDEN("nota_promissoria_1234_56.txt"));
}

TEST_F(NotaPromissoria, AShortValueAndDateLeaveTheirSecondLinesStarredAndNoTitles)
{
    // One cent due on 1 January keeps both texts in words short. Referente is not called, so the
    // note has no paid titles to name.
    Nota(502, 0.01, QDate(2025, 1, 1));
    EXPECT_EQ(Imprime({502}, QStringLiteral("nota_promissoria_0_01.txt")), GOLDEN("nota_promissoria_0_01.txt"));
}
