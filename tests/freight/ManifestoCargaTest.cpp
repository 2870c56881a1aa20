// Cargo manifests: the browse window's filter, buttons, cancel and back to generated; the editing
// window's numbering, bill lookup and the invoices it adds.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC.h"
#include "freight/TF_ManifestoCarga.h"
#include "freight/TF_ManifestoCargaDetalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

// A plain function again, tested without a window. A generated manifest can be altered, deleted,
// printed and cancelled; a printed one goes back or is cancelled; a cancelled one can only go
// back. The missing delete right changes nothing but the delete digit of a generated manifest.
TEST(BotoesDoManifesto, TheSituationAndTheDeleteRightEnableTheButtons)
{
    const struct
    {
        const char* situacao;
        bool semDireito;
        const char* botoes; // alter, delete, print, back to generated, cancel
    } casos[] = {
        {"G", false, "11101"}, {"G", true, "10101"}, {"I", false, "00011"},
        {"I", true, "00011"},  {"C", false, "00010"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + (c.semDireito ? " sem direito" : ""));
        const BotoesManifesto b = BotoesDoManifesto(QString::fromLatin1(c.situacao), c.semDireito);
        QString botoes;
        // Must keep the order of the digits given in the table above.
        for (bool e : {b.altera, b.exclui, b.imprime, b.libera, b.cancela})
            botoes += e ? u'1' : u'0';
        EXPECT_EQ(botoes, QLatin1String(c.botoes));
    }
}

// Numbers are separated by commas, with blanks allowed around them. One bad piece rejects the
// whole list: "1001, 10.5" gives nothing, not 1001 alone, so the caller sees an empty list and no
// partial one.
TEST(NumerosDasNotas, OnlyAListOfWholeNumbersNamesInvoices)
{
    EXPECT_EQ(NumerosDasNotas(u"1001, 1002,1003"_s), (QList<qint64>{1001, 1002, 1003}));
    EXPECT_TRUE(NumerosDasNotas(u"1001;1002"_s).isEmpty());
    EXPECT_TRUE(NumerosDasNotas(u"1001, 10.5"_s).isEmpty());
    EXPECT_TRUE(NumerosDasNotas(u"1001) OR (1=1"_s).isEmpty());
    EXPECT_TRUE(NumerosDasNotas(QString()).isEmpty());
}

// Company 1's bill 500 carries invoices 1001 and 1002; the same number is a bill of company 9,
// which the user may not see, and of company 2.
class Manifestos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three bills numbered 500 have keys 5, 8 and 10. Company 1's comes last and has the
        // highest key, so a lookup by number alone that took the first match would pick the wrong
        // one.
        const QStringList sql{
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico')"_s,
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Frigorífico')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'Mercado Cuiabano')"_s,
            u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL) VALUES (20, 'Mercado', 'Mercado Cuiabano Ltda')"_s,
            u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, NOTAS_MANIFESTO) "
            "VALUES (5, 9, 500, 'I', '1003')"_s,
            u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, NOTAS_MANIFESTO) "
            "VALUES (8, 2, 500, 'I', '1003')"_s,
            u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, NOTAS_MANIFESTO, "
            "ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, VALOR_TOTAL) VALUES (10, 1, 500, 'I', '1001,1002', 1, 2, 340.5)"_s,
        };
        for (const QString& s : sql)
            db.exec(s);
        // Each value is the number times 2.5, so an item shows which invoice it came from: 1001 is
        // worth 2502.5 and 1002 is worth 2505.
        for (int n : {1001, 1002, 1003})
            db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, "
                    "VALOR_TOTAL) VALUES (:N, 1, :N, 20, :V)"_s,
                    {{u"N"_s, n}, {u"V"_s, n * 2.5}});
    }
    void TearDown() override
    {
        if (F_ManifestoCarga)
            F_ManifestoCarga->Free();
    }
    // The company is set first, since the window lists the manifests of the current one.
    TF_ManifestoCarga& abre()
    {
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"_s);
        ui::CreateForm(F_ManifestoCarga);
        F_ManifestoCarga->Show();
        return *F_ManifestoCarga;
    }
    void manifesto(int id, int numero, const char* situacao, int empresa = 1)
    {
        // Every manifest made here belongs to bill 10, whatever its company, and so shows that
        // bill's recipient and its total of 340.5.
        db.exec(u"INSERT INTO TARVO_PEC.MANIFESTO_CARGA (ID_MANIFESTO_CARGA, NUMERO_MANIFESTO, DATA_EMISSAO, SITUACAO, "
                "ID_FRETE_CTRC, CODIGO_EMPRESA) VALUES (:ID, :N, TRUNC(SYSDATE), :S, 10, :E)"_s,
                {{u"ID"_s, id}, {u"N"_s, numero}, {u"S"_s, QString::fromLatin1(situacao)}, {u"E"_s, empresa}});
    }
    db::Query& q() { return *F_ManifestoCarga->Q_ManifestoCarga; }
    QList<int> listados()
    {
        QList<int> ids;
        for (int i = 0; i < q().RecordCount(); ++i)
            ids << q().ValueAt(i, q().FieldByName(u"ID_MANIFESTO_CARGA"_s)->Index()).toInt();
        return ids;
    }
    // Reads the stored items, not the editor's list, as texts such as "1001=2502.5" in invoice
    // order.
    QStringList itens(int manifesto)
    {
        QStringList r;
        const db::Result linhas = db.exec(u"SELECT SEQUENCIAL_NOTA_SAIDA, VALOR_NOTA FROM TARVO_PEC.ITEM_MANIFESTO_CARGA "
                                          "WHERE ID_MANIFESTO_CARGA = :M ORDER BY SEQUENCIAL_NOTA_SAIDA"_s,
                                          {{u"M"_s, manifesto}});
        for (int i = 0; i < linhas.rowCount(); ++i)
            r << linhas.at(i, 0).toString() + u'=' + linhas.at(i, 1).toString();
        return r;
    }
    // A new manifest in the editor: acao runs in it, then it closes.
    void novo(const std::function<void(TF_ManifestoCargaDetalhe&)>& acao)
    {
        // The handler is registered before the click, because B_Novo opens the editor as a modal
        // window and the click returns only after it closes. Leaving is skipped when acao has
        // closed the editor itself.
        modal.On<TF_ManifestoCargaDetalhe>([&](TF_ManifestoCargaDetalhe& d) {
            acao(d);
            if (d.isVisible())
                d.B_Sair->Click();
        });
        F_ManifestoCarga->B_Novo->Click();
        // A handler still waiting would mean that the editor never opened and that the checks
        // inside acao did not run.
        EXPECT_EQ(modal.Pending(), 0);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// At first only the generated box counts, so manifest 1 is alone. Manifest 4 is generated too but
// belongs to company 2, and stays out with every combination of boxes.
TEST_F(Manifestos, TheBoxesChooseTheCompanysManifests)
{
    manifesto(1, 1, "G");
    manifesto(2, 2, "I");
    manifesto(3, 3, "C");
    manifesto(4, 4, "G", 2);
    TF_ManifestoCarga& j = abre();
    EXPECT_EQ(j.Caption(), u"Emissão de Manifesto Carga "_s);
    EXPECT_EQ(listados(), (QList<int>{1}));
    EXPECT_EQ(q().FieldByName(u"DESTINATARIO"_s)->AsString(), u"Mercado Cuiabano"_s);
    EXPECT_EQ(q().FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"340,50"_s);
    // Here checking a box is enough to refresh the list; no exit handler is called as in the
    // freight list's tests.
    j.cbImpressos->SetChecked(true);
    j.cbCancelados->SetChecked(true);
    EXPECT_EQ(listados(), (QList<int>{1, 2, 3}));
    for (ui::CheckBox* c : {j.cbGeradas, j.cbImpressos, j.cbCancelados})
        c->SetChecked(false);
    EXPECT_TRUE(listados().isEmpty());
}

// Going back to generated changes the situation but leaves the user and date of the cancellation
// on the record.
TEST_F(Manifestos, CancelThenBackToGeneratedKeepsTheCancellation)
{
    manifesto(1, 1, "I");
    TF_ManifestoCarga& j = abre();
    j.cbImpressos->SetChecked(true);
    // With this box checked the manifest stays listed after it is cancelled, so B_LiberaClick
    // still has a current record to work on.
    j.cbCancelados->SetChecked(true);
    EXPECT_FALSE(j.B_Altera->Enabled());
    EXPECT_TRUE(j.B_Cancela->Enabled() && j.B_Libera->Enabled());
    dialogs.Answer(ui::mrNo, u"Deseja Realmente Cancelar o MANIFESTO ??"_s);
    j.B_CancelaClick();
    EXPECT_EQ(db.value(u"SELECT SITUACAO FROM TARVO_PEC.MANIFESTO_CARGA"_s).toString(), u"I"_s);
    dialogs.Answer(ui::mrYes, u"Deseja Realmente Cancelar o MANIFESTO ??"_s);
    j.B_CancelaClick();
    EXPECT_FALSE(j.B_Cancela->Enabled());
    dialogs.Answer(ui::mrYes, u"Deseja Voltar o MANIFESTO para a Situação Gerada ??"_s);
    j.B_LiberaClick();
    // The last column is the distance in days between the cancellation and today, so 0 means it
    // was dated today and not cleared.
    const db::Result r = db.exec(u"SELECT SITUACAO, USUARIO_CANCELAMENTO, TRUNC(DATA_CANCELAMENTO) - TRUNC(SYSDATE) "
                                 "FROM TARVO_PEC.MANIFESTO_CARGA"_s);
    EXPECT_EQ(r.at(0, 0).toString(), u"G"_s);
    EXPECT_EQ(r.at(0, 1).toString(), RetornaUsuario());
    EXPECT_EQ(r.at(0, 2).toDouble(), 0.0);
    EXPECT_TRUE(j.B_Altera->Enabled());
}

// Covers how a manifest gets its number: 1 in an empty table, otherwise one above the highest, and
// a new one on saving if another user has taken it meanwhile.
TEST_F(Manifestos, TheFirstManifestGetsOneAndASecondEditorTheNextNumber)
{
    TF_ManifestoCarga& j = abre();
    novo([&](TF_ManifestoCargaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_MANIFESTO"_s)->AsInteger(), 1);
        d.DBMemo1->SetText(u"entrega ção"_s);
        // The handler changes the key in place. It raises plain letters and lets "ç" through
        // unchanged, yet the stored text is fully upper case, so saving must raise the accented
        // letters too.
        QChar tecla = u'a';
        d.DBMemo1->OnKeyPress(tecla);
        EXPECT_EQ(tecla, u'A');
        tecla = u'ç';
        d.DBMemo1->OnKeyPress(tecla);
        EXPECT_EQ(tecla, u'ç');
        // The text is also written to the field itself, which is what gets saved.
        d.MainTable->FieldByName(u"OBSERVACAO"_s)->AsString = u"entrega ção"_s;
        d.B_Grava->Click();
    });
    const db::Result r = db.exec(u"SELECT NUMERO_MANIFESTO, SITUACAO, CODIGO_EMPRESA, OBSERVACAO, USUARIO_EMISSAO "
                                 "FROM TARVO_PEC.MANIFESTO_CARGA"_s);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toInt(), 1);
    EXPECT_EQ(r.at(0, 1).toString(), u"G"_s);
    EXPECT_EQ(r.at(0, 2).toInt(), 1);
    EXPECT_EQ(r.at(0, 3).toString(), u"ENTREGA ÇÃO"_s);
    EXPECT_EQ(r.at(0, 4).toString(), RetornaUsuario());

    // Two editors on 6: another workstation saves 7 while this one shows it; this one gets 8.
    db.exec(u"UPDATE TARVO_PEC.MANIFESTO_CARGA SET NUMERO_MANIFESTO = 6"_s);
    novo([&](TF_ManifestoCargaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_MANIFESTO"_s)->AsInteger(), 7);
        // Stored behind the open editor's back: it already shows 7, so saving has to notice the
        // clash and move on to 8.
        manifesto(99, 7, "G");
        d.B_Grava->Click();
        EXPECT_EQ(dialogs.LastText(),
                  u"O número 7 já foi utilizado por outro manifesto: este foi gravado com o número 8."_s);
        EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_MANIFESTO"_s)->AsInteger(), 8);
    });
    EXPECT_EQ(db.value(u"SELECT LISTAGG(NUMERO_MANIFESTO, ',') WITHIN GROUP (ORDER BY NUMERO_MANIFESTO) "
                       "FROM TARVO_PEC.MANIFESTO_CARGA"_s)
                  .toString(),
              u"6,7,8"_s);
    // The list holds the two manifests made in the editor and the one inserted directly, so it was
    // refreshed after the save.
    EXPECT_EQ(j.Q_ManifestoCarga->RecordCount(), 3);
}

// Runs in a single editor session: a number without a bill, the right bill, an insert that breaks,
// a repeated insert and a removal. The manifest is then opened again with a list of invoices that
// cannot be read.
TEST_F(Manifestos, TheBillsInvoicesAreAddedOnceAndAllOrNone)
{
    abre();
    // Covers the question about unsaved data wherever it may come up, since the steps below change
    // fields and then add items or leave.
    dialogs.AnswerWhenAsked(ui::mrYes, u"Dados alterados. Deseja gravar o registro?"_s);
    int manifesto = 0;
    novo([&](TF_ManifestoCargaDetalhe& d) {
        // The key is already known in the new record, and is kept outside the handler to read the
        // items and find the manifest later.
        manifesto = d.MainTable->FieldByName(u"ID_MANIFESTO_CARGA"_s)->AsInteger();
        // No bill of that number: nothing to add.
        d.MainTable->FieldByName(u"NUMERO_CTRC"_s)->AsInteger = 777;
        d.SpeedButton2Click();
        EXPECT_EQ(dialogs.LastText(), u"Nenhuma Nota Fiscal Encontrada para o Frete Informado!"_s);
        // Bill 500 of company 1 (the manifest's), not company 9's or 2's.
        d.MainTable->FieldByName(u"NUMERO_CTRC"_s)->AsInteger = 500;
        d.DBNumEdit2Exit();
        // Leaving the number field looks up the bill and takes over its key and its list of
        // invoices; key 10 shows that the manifest's company decided among the three bills.
        EXPECT_EQ(d.MainTable->FieldByName(u"ID_FRETE_CTRC"_s)->AsInteger(), 10);
        EXPECT_EQ(d.notas, u"1001,1002"_s);

        // The second insert fails: none stays.
        sqlite3* banco = db.session().engine()->handle();
        // The trigger lets invoice 1001 in and stops 1002. RAISE(ABORT) undoes only the failing
        // insert, so an empty item list proves that the window rolled back the first one itself.
        ASSERT_EQ(sqlite3_exec(banco,
                               "CREATE TEMP TRIGGER FALHA_ITEM BEFORE INSERT ON main.\"TARVO_PEC.ITEM_MANIFESTO_CARGA\" "
                               "WHEN NEW.SEQUENCIAL_NOTA_SAIDA = 1002 BEGIN SELECT RAISE(ABORT, 'item travado'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_THROW(d.SpeedButton2Click(), platform::DatabaseError);
        EXPECT_TRUE(itens(manifesto).isEmpty());
        sqlite3_exec(banco, "DROP TRIGGER FALHA_ITEM", nullptr, nullptr, nullptr);

        // The second click finds both invoices already there and must add neither again.
        d.SpeedButton2Click();
        d.SpeedButton2Click();
        EXPECT_EQ(itens(manifesto), (QStringList{u"1001=2502.5"_s, u"1002=2505"_s}));
        EXPECT_EQ(d.Q_ManifestoCargaItem->RecordCount(), 2);
        dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        d.b_ExcluiClick();
        EXPECT_EQ(itens(manifesto).size(), 1);
    });
    // A list that is not of whole numbers finds nothing.
    db.exec(u"UPDATE TARVO_PEC.FRETE_CTRC SET NOTAS_MANIFESTO = '1003;1004' WHERE ID_FRETE_CTRC = 10"_s);
    // The same manifest is made current, so that B_Altera opens it. Invoice 1003 exists, but the
    // semicolon spoils the list, so the one remaining item stays alone.
    ASSERT_TRUE(q().Locate(u"ID_MANIFESTO_CARGA"_s, manifesto));
    modal.On<TF_ManifestoCargaDetalhe>([&](TF_ManifestoCargaDetalhe& d) {
        d.SpeedButton2Click();
        d.B_Sair->Click();
    });
    F_ManifestoCarga->B_Altera->Click();
    EXPECT_EQ(itens(manifesto).size(), 1);
}

// Opens the manifests from the freight list, which hands over the number of its current bill; the
// key follows only when the number field is left.
TEST_F(Manifestos, AManifestStartedFromTheFreightListShowsItsBillsNumber)
{
    db.exec(u"INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (10, 'Campo Grande', 'MS')"_s);
    db.exec(u"INSERT INTO TARVO_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (5, 'CARNE')"_s);
    // The freight list leaves out bills without cargo nature, cities or a date in the period, so
    // bill 10 is completed before that window opens.
    db.exec(u"UPDATE TARVO_PEC.FRETE_CTRC SET ID_NATUREZA_CARGA = 5, ID_CIDADE_COLETA = 10, ID_CIDADE_ENTREGA = 10, "
            "DATA_EMISSAO = TRUNC(SYSDATE) WHERE ID_FRETE_CTRC = 10"_s);
    db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"_s);
    ui::CreateForm(F_Fretes_CTRC);
    F_Fretes_CTRC->Show();
    F_Fretes_CTRC->cbImpressos->SetChecked(true);
    ASSERT_EQ(F_Fretes_CTRC->Q_Fretes->RecordCount(), 1);
    // The freight window is the owner. Company and the frete flag are set by hand and Atualizar
    // fills the list, in place of the usual Show.
    ui::CreateForm(F_ManifestoCarga, F_Fretes_CTRC.data());
    F_ManifestoCarga->DBLookupComboBox1->SetKeyValue(1);
    F_ManifestoCarga->frete = 1;
    F_ManifestoCarga->Atualizar();
    novo([&](TF_ManifestoCargaDetalhe& d) {
        EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_CTRC"_s)->AsInteger(), 500);
        EXPECT_TRUE(d.MainTable->FieldByName(u"ID_FRETE_CTRC"_s)->IsNull());
        d.DBNumEdit2Exit();
        EXPECT_EQ(d.MainTable->FieldByName(u"ID_FRETE_CTRC"_s)->AsInteger(), 10);
        d.B_Grava->Click();
    });
    EXPECT_EQ(db.value(u"SELECT ID_FRETE_CTRC FROM TARVO_PEC.MANIFESTO_CARGA"_s).toInt(), 10);
    // The fixture's TearDown looks after the manifest window only, so the freight window is freed
    // here.
    F_Fretes_CTRC->Free();
}

// Stands outside the fixture because the demo data brings its own companies, so it sets up its
// database and dialogs and frees its window itself.
TEST(ManifestosDemo, TheBrowseWindowOnTheDemoManifest)
{
    TestDb demo;
    ScriptedDialogs dialogs;
    database::LoadDemo(demo.session());
    demo.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
    ui::CreateForm(F_ManifestoCarga);
    TF_ManifestoCarga& j = *F_ManifestoCarga;
    j.Show();
    j.cbImpressos->SetChecked(true);
    db::Query& q = *j.Q_ManifestoCarga;
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(u"SITUACAO"_s)->AsString(), u"I"_s);
    EXPECT_EQ(q.FieldByName(u"DESTINATARIO"_s)->AsString(), u"Casa de Carnes Cuiabana Ltda"_s);
    j.resize(900, 260);
    const QDir pasta(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(ui::SaveScreenshot(j, pasta.filePath(u"ManifestoCarga.png"_s)));
    // A printed manifest is only looked at: its invoices, as the editor lists them.
    ModalDriver modal;
    ui::CreateForm(F_ManifestoCargaDetalhe, &j);
    // Registered before ConsultaRegistro, which opens the editor on the current manifest as a
    // modal window.
    modal.On<TF_ManifestoCargaDetalhe>([&](TF_ManifestoCargaDetalhe& d) {
        EXPECT_EQ(d.Q_ManifestoCargaItem->RecordCount(), 2);
        // The manifest is printed, so its invoices are listed but can be neither removed nor added
        // to.
        EXPECT_FALSE(d.b_Exclui->Enabled() || d.SpeedButton2->Enabled());
        EXPECT_TRUE(ui::SaveScreenshot(d, pasta.filePath(u"ManifestoCargaDetalheDemo.png"_s)));
        d.B_Sair->Click();
    });
    F_ManifestoCargaDetalhe->ConsultaRegistro(q);
    j.Free();
}

} // namespace
