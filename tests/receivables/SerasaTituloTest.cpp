// The credit-bureau tab of a receivable title on the demo: the listing item's titles and slip, the
// refusal of a batch still open, and the item's slip made through a temporary title in one unit
// of work.
#include "BoletosTituloFixture.h"
#include "MensagemErro.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Opens the tab for a title of the demo data and compares the listing item, the title count and
// the grids before and after a slip is asked for.
class SerasaTitulo : public BoletosTitulo
{
protected:
    // The change handler is called by hand once the page is set, so the tab's queries belong to
    // this title by the time a test reads them.
    TF_Titulo_Receber_Novo_Detalhe& Aba(int titulo)
    {
        TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(titulo);
        d.PageControl1->SetActivePage(d.TabSerasa);
        d.PageControl1Change();
        return d;
    }

    // Reads the item straight from the table, not through the grid. Columns are used by position:
    // 0 slip length (null while no slip is stored), 1 digit line, 2 file name, 3 generated title,
    // 4 our-number.
    db::Result Item(int item)
    {
        return db.exec(
            u"SELECT LENGTH(BOLETO_IMPRESSO), LINHA_DIGITAVEL, NOME_ARQUIVO, SEQUENCIAL_TITULO_GERADO, "
            "NUMERO_TITULO_BANCO FROM TARVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :I"_s,
            {{u"I"_s, item}});
    }

    // Taken before and after a slip, since the temporary title must not remain.
    int Titulos() { return Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s); }
};

TEST_F(SerasaTitulo, TheTabShowsTheItemsTitlesAndItsSlipRow)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Aba(3008);
    db::Query& origem = *d.Q_OrigemSerasa;
    ASSERT_EQ(origem.RecordCount(), 1);
    EXPECT_EQ(origem.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s)->AsInteger(), 3008);
    EXPECT_EQ(origem.FieldByName(u"NUMERO_TITULO"_s)->AsString(), u"NF1073-1"_s);
    EXPECT_EQ(origem.FieldByName(u"VALOR"_s)->DisplayText(), u"2.600,00"_s);
    db::Query& boleto = *d.Q_BoletoSerasa;
    ASSERT_EQ(boleto.RecordCount(), 1);
    EXPECT_EQ(boleto.FieldByName(u"NUMERO_TITULO"_s)->AsString(), u"PEFIN-3008"_s);
    EXPECT_EQ(boleto.FieldByName(u"NUMERO_REMESSA"_s)->AsInteger(), 12);
    EXPECT_TRUE(d.btnVisualizaBoletoSerasa->Enabled());
    // A title outside any listing has nothing to view.
    Aba(3016);
    // The result of Aba is dropped and d is read again, so these checks count on it giving back
    // the same form, now on title 3016.
    EXPECT_TRUE(d.Q_BoletoSerasa->IsEmpty());
    EXPECT_FALSE(d.btnVisualizaBoletoSerasa->Enabled());
}

TEST_F(SerasaTitulo, AnOpenBatchIsRefusedAndOneClosedOnlyByItsUserCountsAsClosed)
{
    const int titulos = Titulos();
    TF_Titulo_Receber_Novo_Detalhe& d = Aba(3003);
    // An open batch does not disable the button. The refusal comes only at the click.
    ASSERT_TRUE(d.btnVisualizaBoletoSerasa->Enabled());
    EXPECT_FALSE(Clica(*d.btnVisualizaBoletoSerasa));
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"Atenção! Não é possivel visualizar o boleto pois a remessa 13 ainda não "
                          "foi fechada. Por favor, verifique!"_s});
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
    EXPECT_TRUE(Item(3002).at(0, 0).isNull());
    EXPECT_EQ(Titulos(), titulos);

    // Only the closing user is filled in, which has to be enough for the batch to count as closed.
    // The tab is then loaded again to pick up the change.
    db.exec(
        u"UPDATE TARVO_FIN.SERASA_PEFIN SET USUARIO_FECHAMENTO = 'TARVO_APP' WHERE ID_SERASA_PEFIN = 3002"_s);
    d.PageControl1Change();
    dialogs.Clear();
    EXPECT_TRUE(Clica(*d.btnVisualizaBoletoSerasa)) << dialogs.Texts().join(u" | "_s).toStdString();
    // A length above 1000 shows that a real document was stored and not just some non-null value.
    EXPECT_GT(Item(3002).at(0, 0).toInt(), 1000);
    EXPECT_EQ(Titulos(), titulos);
}

TEST_F(SerasaTitulo, AClosedItemsSlipIsStoredOnTheItemAndNoTitleIsLeft)
{
    const int titulos = Titulos();
    TF_Titulo_Receber_Novo_Detalhe& d = Aba(3008);
    EXPECT_TRUE(Clica(*d.btnVisualizaBoletoSerasa)) << dialogs.Texts().join(u" | "_s).toStdString();
    const db::Result item = Item(3001);
    EXPECT_GT(item.at(0, 0).toInt(), 1000);
    EXPECT_TRUE(item.at(0, 1).toString().startsWith(u"00190."_s)) << item.at(0, 1).toString().toStdString();
    EXPECT_FALSE(item.at(0, 2).toString().isEmpty());
    // The link to the temporary title is cleared again, because that title is deleted before the
    // unit of work ends.
    EXPECT_TRUE(item.at(0, 3).isNull());
    const QString nosso = item.at(0, 4).toString();
    EXPECT_NE(nosso, u"."_s);
    EXPECT_EQ(Titulos(), titulos);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'PEFIN-3008'"_s),
              0);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Pedidos(u"abrir"_s, 1).size(), 1);
    // The grid shows the link cleared; a second slip keeps the item's our-number.
    EXPECT_TRUE(d.Q_BoletoSerasa->FieldByName(u"SEQUENCIAL_TITULO_GERADO"_s)->IsNull());
    EXPECT_TRUE(Clica(*d.btnVisualizaBoletoSerasa));
    // The item already has a number by now, so the second slip reuses it and does not draw
    // another.
    EXPECT_EQ(Item(3001).at(0, 4).toString(), nosso);
    EXPECT_EQ(Titulos(), titulos);
}

TEST_F(SerasaTitulo, AFailureAfterTheSlipWasStoredLeavesNeitherTitleNorLinkNorSlip)
{
    // A TEMP trigger exists only on the connection that creates it, so it has to go through the
    // session's own handle. It refuses the deletion of the temporary title, a step that comes
    // after the slip was stored. The table name is quoted because the dot is part of it.
    sqlite3* banco = db.session().engine()->handle();
    ASSERT_EQ(
        sqlite3_exec(banco,
                     "CREATE TEMP TRIGGER FALHA_EXCLUSAO BEFORE DELETE ON main.\"TARVO_FIN.TITULO_RECEBER\" "
                     "BEGIN SELECT RAISE(ABORT, 'exclusão recusada'); END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(banco);
    const int titulos = Titulos();
    // The account's slip counter is noted because drawing an our-number moves it, and the failure
    // has to take that back too.
    const QVariant contador = db.value(u"SELECT NUMERO_BOLETO FROM TARVO_FIN.CONTA_CORRENTE "
                                       "WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    TF_Titulo_Receber_Novo_Detalhe& d = Aba(3008);
    const QString erro = MensagemErro([&] { d.btnVisualizaBoletoSerasa->Click(); });
    // Removed before the checks, so that it is gone even if one of them ends the test.
    sqlite3_exec(banco, "DROP TRIGGER FALHA_EXCLUSAO", nullptr, nullptr, nullptr);
    EXPECT_TRUE(erro.contains(u"exclusão recusada"_s)) << erro.toStdString();
    const db::Result item = Item(3001);
    EXPECT_TRUE(item.at(0, 0).isNull());
    EXPECT_TRUE(item.at(0, 3).isNull());
    // The dot shows that the item is back to having no our-number, along with the missing slip and
    // link.
    EXPECT_EQ(item.at(0, 4).toString(), u"."_s);
    EXPECT_EQ(Titulos(), titulos);
    EXPECT_EQ(db.value(u"SELECT NUMERO_BOLETO FROM TARVO_FIN.CONTA_CORRENTE "
                       "WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s),
              contador);
    EXPECT_FALSE(db.database().InTransaction());
    // The grid must agree with the table after the rollback and not keep showing a link to a title
    // that no longer exists.
    EXPECT_TRUE(d.Q_BoletoSerasa->FieldByName(u"SEQUENCIAL_TITULO_GERADO"_s)->IsNull());
}

} // namespace
