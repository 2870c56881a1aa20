// The "Títulos" tab of a manual note on the demo's note 7001 of company 2: a new title through
// the receivables window, the category that forbids titles, the delete of a written-off title
// and the check of the titles' sum against the note.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

namespace {

using namespace Qt::StringLiterals;

// Plays a user on the titles tab of note 7001 and checks the outcome in the tab's query, the
// dialog texts and the tables. A handler given to modal.On runs inside the click that opens the
// title window, so handlers and dialog answers must be registered before that click. The window
// saves or is left there, control returns to the note, and the note's warnings about the sum are
// then read from dialogs. Checks placed after abre read the database once the work in the note's
// window is over. The inherited db, modal and dialogs are the state these steps share.
class NotaAvulsaTitulos : public NotaAvulsaAbas
{
protected:
    // The action gets the open note window. What a test needs once that window is done with, such
    // as a title's key, has to be held in a variable declared outside the lambda.
    void abre(const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao) { abreComEmitidas(7001, acao); }
    // Counts link rows, not titles: a title deleted with its link left behind would still be
    // counted here.
    int titulosDaNota()
    {
        return conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    }
    // The amounts come in already formatted, as in "2.230,00", so comparing the whole text also
    // checks the thousands point and the decimal comma that the window writes.
    static QString aviso(const char* duplicatas, const char* total)
    {
        return u"AVISO: O valor total das duplicatas ( %1 ) não confere com o total da nota ( %2 ) !"_s.arg(
            QLatin1String(duplicatas), QLatin1String(total));
    }
};

// Reads the values a new title starts with and then leaves without saving.
TEST_F(NotaAvulsaTitulos, ANewTitleCarriesTheNotesClientOriginSpeciesAndCurrency)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_TRUE(d.edtCliente->ReadOnly()); // the note has titles
        bool aberto = false;
        // Registered ahead of the click on B_Adiciona_Titulo below, which opens the window and
        // runs this lambda before it returns.
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& t) {
            aberto = true;
            db::Query& q = *t.MainTable;
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            // The key is already there while the row is in Insert, which lets a caller note it
            // before the save.
            EXPECT_GT(q.FieldByName(u"CHAVE"_s)->AsInteger(), 0);
            EXPECT_EQ(q.FieldByName(u"CODIGO_EMPRESA"_s)->AsInteger(), 2);
            EXPECT_EQ(q.FieldByName(u"CODIGO_CLIENTE"_s)->AsInteger(), 7001);
            EXPECT_EQ(q.FieldByName(u"ORIGEM"_s)->AsString(), u"F"_s);
            EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7001);
            EXPECT_EQ(q.FieldByName(u"CODIGO_ESPECIE"_s)->AsString(), u"DUP"_s);
            EXPECT_EQ(q.FieldByName(u"CODIGO_INDICE"_s)->AsInteger(), 1);
            // Leaving with the row still in Insert brings up the question whether to save,
            // answered No by the line registered before the click.
            t.B_Sair->Click();
        });
        dialogs.AnswerWhenAsked(ui::mrNo, u"Deseja gravar o registro?"_s);
        d.B_Adiciona_Titulo->Click();
        // Without this check the test would pass with its inner expectations skipped if the window
        // had not opened.
        EXPECT_TRUE(aberto);
    });
}

// Saves a third title that completes the note's total: 1,230.00 of the first title + 1,000.00 of
// title 7402 + 230.00 of the new one = 2,460.00.
TEST_F(NotaAvulsaTitulos, ATitleAddedFromTheNoteIsStoredWithItsValuesAndLinkedToTheNote)
{
    // The second instalment short by what the new title brings.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 1000 WHERE SEQUENCIAL_TITULO_RECEBER = 7402"_s);
    // A working day, so the save keeps the date as typed whatever day the test runs.
    const QDate vencimento = db.exec(u"SELECT TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL(2, :D) FROM DUAL"_s,
                                     {{u"D"_s, QDateTime(QDate::currentDate().addDays(90), QTime())}})
                                 .at(0, 0)
                                 .toDateTime()
                                 .date();
    // Declared outside the lambdas because the handler fills it, the tab is searched by it and the
    // queries after the note's window bind it.
    QVariant chave;
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& t) {
            db::Query& q = *t.MainTable;
            chave = q.FieldByName(u"CHAVE"_s)->Value();
            q.FieldByName(u"NUMERO_TITULO"_s)->AsString = u"7001/3"_s;
            q.FieldByName(u"CODIGO_EMPENHO"_s)->AsInteger = 301;
            q.FieldByName(u"ID_ESPECIE_COBRANCA"_s)->AsInteger = 3001;
            q.FieldByName(u"VALOR"_s)->AsFloat = 230;
            q.FieldByName(u"DATA_VENCIMENTO_ORIGINAL"_s)->AsDateTime = QDateTime(vencimento, QTime());
            q.FieldByName(u"DATA_VENCIMENTO"_s)->AsDateTime = QDateTime(vencimento, QTime());
            t.B_Grava->Click();
            // The dialog texts go into the failure message, so a refused save shows its reason.
            EXPECT_EQ(q.State(), db::DataSetState::Browse) << dialogs.Texts().join(u" | "_s).toStdString();
            // The save may have closed the window by itself; Sair is clicked only if it is still
            // open.
            if (t.isVisible())
                t.B_Sair->Click();
        });
        d.B_Adiciona_Titulo->Click();
        // The titles cover the note again: no warning, and the new one is in the tab.
        EXPECT_EQ(dialogs.Texts(), QStringList{});
        // The note's two titles plus the new one, so the list was read again after the title
        // window.
        EXPECT_EQ(d.Q_Titulo_Receber->RecordCount(), 3);
        ASSERT_TRUE(d.Q_Titulo_Receber->Locate(u"SEQUENCIAL_TITULO_RECEBER"_s, chave));
        // The tab names what the title's codes stand for.
        const auto mostra = [&d](const char* nome) { return d.Q_Titulo_Receber->FieldByName(QLatin1String(nome))->AsString(); };
        // The handler typed neither species, client nor currency, so these three descriptions
        // follow from the values the note handed over. The codes it did type are 301, shown as
        // "Venda de Carne Bovina", and 3001, shown as the Banco do Brasil collection.
        EXPECT_EQ(mostra("CODIGO_ESPECIE"), u"DUP"_s);
        EXPECT_EQ(mostra("DESCRICAO_ESPECIE_TITULO"), u"Duplicata"_s);
        EXPECT_EQ(mostra("DESCRICAO_TITULO_RECEBER"), u"Supermercado Cuiabá Ltda"_s);
        EXPECT_EQ(mostra("DESCRICAO_EMPENHO"), u"Venda de Carne Bovina"_s);
        EXPECT_EQ(mostra("DESCRICAO_INDICE"), u"Real"_s);
        EXPECT_EQ(mostra("DESCRICAO_ESPECIE_COBRANCA"), u"Cobrança Bancária Banco do Brasil"_s);
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Receber->FieldByName(u"VALOR_LIQUIDO"_s)->AsFloat(), 230);
    });
    // Reads the stored row itself instead of trusting the tab. The LEFT JOIN keeps the title in
    // the result when its species is missing, so that failure appears at the species column and
    // not as an absent row.
    const db::Result t = db.exec(
        u"SELECT T.CODIGO_EMPRESA, T.CODIGO_CLIENTE, T.ORIGEM, T.SEQUENCIAL_NOTA_SAIDA, E.CODIGO_ESPECIE, "
        "T.CODIGO_INDICE, T.VALOR, T.NUMERO_TITULO, TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY'), T.MANUAL "
        "FROM TARVO_FIN.TITULO_RECEBER T "
        "LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "WHERE T.SEQUENCIAL_TITULO_RECEBER = :C"_s,
        {{u"C"_s, chave}});
    // An ASSERT, because reading row 0 below makes sense only if the row was found.
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.at(0, 0).toInt(), 2);
    EXPECT_EQ(t.at(0, 1).toInt(), 7001);
    EXPECT_EQ(t.at(0, 2).toString(), u"F"_s);
    EXPECT_EQ(t.at(0, 3).toInt(), 7001);
    EXPECT_EQ(t.at(0, 4).toString(), u"DUP"_s);
    EXPECT_EQ(t.at(0, 5).toInt(), 1);
    EXPECT_DOUBLE_EQ(t.at(0, 6).toDouble(), 230);
    EXPECT_EQ(t.at(0, 7).toString(), u"7001/3"_s);
    EXPECT_EQ(t.at(0, 8).toString(), vencimento.toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(t.at(0, 9).toInt(), 0); // made by the note, not by hand in finance
    // The link is a row of its own: 0 would mean a title the note does not know, 2 a link made
    // twice.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001 "
                    "AND SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave.toInt())),
              1);
}

// Lowers title 7402 through the window; the sum that no longer matches brings a warning, yet the
// title stays stored with its new amount.
TEST_F(NotaAvulsaTitulos, AModifiedTitleIsStoredAndItsNewSumCheckedAgainstTheNote)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        // The modify button works on the current row, so the cursor has to be on 7402 before the
        // click. A failed ASSERT inside a lambda leaves just that lambda; the checks after abre
        // still run.
        ASSERT_TRUE(d.Q_Titulo_Receber->Locate(u"SEQUENCIAL_TITULO_RECEBER"_s, 7402));
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& t) {
            db::Query& q = *t.MainTable;
            // The list opened on that title alone, whatever its situation.
            EXPECT_EQ(q.State(), db::DataSetState::Edit);
            EXPECT_EQ(q.RecordCount(), 1);
            EXPECT_EQ(q.FieldByName(u"CHAVE"_s)->AsInteger(), 7402);
            q.FieldByName(u"CODIGO_EMPENHO"_s)->AsInteger = 301;
            // With the other title at 1,230.00 the sum becomes 2,230.00 against a note of
            // 2,460.00, which are the two amounts in the warning expected below.
            q.FieldByName(u"VALOR"_s)->AsFloat = 1000;
            t.B_Grava->Click();
            EXPECT_EQ(q.State(), db::DataSetState::Browse) << dialogs.Texts().join(u" | "_s).toStdString();
            if (t.isVisible())
                t.B_Sair->Click();
        });
        d.B_Modifica_Titulo->Click();
        // The whole list is compared, so a second warning or an unexpected question would fail as
        // well.
        EXPECT_EQ(dialogs.Texts(), QStringList{aviso("2.230,00", "2.460,00")});
        // Located again before reading, as the list may have been reread and the cursor may stand
        // on another title.
        ASSERT_TRUE(d.Q_Titulo_Receber->Locate(u"SEQUENCIAL_TITULO_RECEBER"_s, 7402));
        EXPECT_DOUBLE_EQ(d.Q_Titulo_Receber->FieldByName(u"VALOR"_s)->AsFloat(), 1000);
    });
    EXPECT_DOUBLE_EQ(db.value(u"SELECT VALOR FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7402"_s).toDouble(),
                     1000);
    // Changing a title adds no link and removes none.
    EXPECT_EQ(titulosDaNota(), 2);
}

TEST_F(NotaAvulsaTitulos, ACategoryWithoutTitlesRefusesTheNewTitle)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        // Set straight on the window in place of a category configured that way; with 2 the add
        // button answers with the refusal.
        d.vObrigatorioTituloReceber = 2;
        d.B_Adiciona_Titulo->Click();
        // value(0) gives an empty text when no dialog was shown, so a missing refusal fails the
        // comparison and does not read past the list.
        EXPECT_EQ(dialogs.Texts().value(0),
                  u"Atenção! Para esta Categoria de Saída está configurado que não é permitido lançamento de Título a "
                  "Receber! Verifique!"_s);
    });
    EXPECT_EQ(modal.Pending(), 0);
}

// Deletes the same title twice: first while it is written off in the table, which must change
// nothing, then reopened, when title and link both go.
TEST_F(NotaAvulsaTitulos, AWrittenOffTitleIsNotDeletedAnOpenOneGoesWithItsLinks)
{
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja excluir registro?"_s);
    const int antes = titulosDaNota();
    // With no title there would be no row to read a key from and nothing to delete.
    ASSERT_GT(antes, 0);
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& t = *d.Q_Titulo_Receber;
        t.First();
        // Key and number are copied now, because the row is gone from the list after the second
        // delete.
        const int chave = t.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s)->AsInteger();
        const QString numero = t.FieldByName(u"NUMERO_TITULO"_s)->AsString();
        // Written off after the list was read.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('10/03/2026', 'DD/MM/YYYY') "
                "WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave));
        // The refusal leaves the click as platform::Abort, after its text was shown; code calling
        // this click has to expect the exception.
        EXPECT_THROW(d.B_Exclui_Titulo->Click(), platform::Abort);
        // contains rather than equality, since the question about deleting may stand in the same
        // list.
        EXPECT_TRUE(dialogs.Texts().contains(
            u"O título a receber %1 foi baixado em 10/03/2026 e não pode ser excluído nem alterado."_s.arg(numero)));
        EXPECT_EQ(titulosDaNota(), antes);
        // Reopens the title so that the second attempt differs from the first in nothing but the
        // write-off.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave));
        dialogs.Clear();
        dialogs.AnswerWhenAsked(ui::mrOk, QString());
        d.B_Exclui_Titulo->Click();
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1"_s.arg(chave)), 0);
        // The tab's list has to drop the row too, while the window is still open.
        EXPECT_EQ(d.Q_Titulo_Receber->RecordCount(), antes - 1);
    });
    EXPECT_EQ(titulosDaNota(), antes - 1);
}

TEST_F(NotaAvulsaTitulos, TheTitlesSumIsComparedWithTheNotesTotalToTheCent)
{
    // Zeroes the note's titles, then gives 100.00 to the one with the lowest key: the sum is
    // exactly 100.00 however many titles there are.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 0 WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT "
            "SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001)"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 100 WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT "
            "MIN(SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001)"_s);
    // 100.004 is 100.00 to the cent and brings no warning, 100.01 is one cent off and does. The
    // last case shows the grouping of thousands in the text.
    const struct
    {
        double total;
        QStringList textos;
    } casos[] = {
        {100.004, {}},
        {100.0, {}},
        {100.01, {aviso("100,00", "100,01")}},
        {1234567.5, {aviso("100,00", "1.234.567,50")}},
    };
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.total);
            // Texts pile up from one case to the next; without this the two warning cases would be
            // compared with each other's leftovers.
            dialogs.Clear();
            // Assigning a field needs the row in an editing state. The first case puts it there
            // and the later ones find it so.
            if (d.MainTable->State() == db::DataSetState::Browse)
                d.MainTable->Edit();
            d.MainTable->FieldByName(u"VALOR_TOTAL"_s)->AsFloat = c.total;
            // Called directly, so the comparison is checked on the value in the window, with no
            // save in between.
            d.Total_Titulo();
            EXPECT_EQ(dialogs.Texts(), c.textos);
        }
        // Drops the made-up total, which must not reach the table.
        d.MainTable->Cancel();
    });
}

} // namespace
