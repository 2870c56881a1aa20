// The manager's selection on its list pages: the check-box buttons, the selected documents under
// the IN-list keys, the observations dialog of the selected notes and the slip checks.
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The scripted dialogs are given this text along with the answer, so it has to stay identical to
// the question that the window asks.
const QString kVarias = QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em "
                                       "todas NFe´s selecionadas.\rCofirma a operação?");
const QString kCinquenta = QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?");
// These two ids mark the test's own shipping list and purchase order. They must not occur in the
// demo data loaded by the fixture, because the tests count the rows listed under them.
constexpr int kRomaneio = 880077;
constexpr int kOrdem = 990777;

class SelecaoEDoc : public ::testing::Test
{
protected:
    SelecaoEDoc() { database::LoadDemo(db.session()); }

    // Shipping-list notes numbered 1..n: odd numbers in typing (checked when the list opens).
    void notasRomaneio(int n)
    {
        // One id serves as both the fiscal note and its outgoing note, so note 3 is 881003 in both
        // tables. With n = 4, notes 1 and 3 are D and come checked, while 2 and 4 are A and come
        // unchecked. Tests use n % 2 as the expected starting mark for that reason.
        for (int i = 1; i <= n; ++i) {
            const QVariantMap v{{QStringLiteral("I"), 881000 + i}, {QStringLiteral("N"), i},
                                {QStringLiteral("S"), i % 2 ? QStringLiteral("D") : QStringLiteral("A")},
                                {QStringLiteral("R"), kRomaneio}};
            db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, "
                                   "NUMERO_DOCUMENTO) VALUES (:I, :S, 1, :N)"),
                    v);
            db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                                   "SERIE, ESPECIE, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) "
                                   "VALUES (:I, 1, :N, '1', 'NFE', :I, :R, 100)"),
                    v);
        }
    }

    // Entry notes of one purchase order, in typing: (id, number, series).
    void notasOrdem(std::initializer_list<std::tuple<int, int, const char*>> notas)
    {
        // The order's closed settlement, whose invoice rows name the notes.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ENCERRADO) "
                               "VALUES (:O, :O, 1, 1)"),
                {{QStringLiteral("O"), kOrdem}});
        // Gives the notes rising creation times in the order of the list. A day has 1440 minutes,
        // so the first note is created at 00:01 and the second at 00:02 of the current day.
        int minuto = 0;
        for (const auto& [id, numero, serie] : notas) {
            const QVariantMap v{{QStringLiteral("I"), id}, {QStringLiteral("N"), numero},
                                {QStringLiteral("S"), QLatin1String(serie)}, {QStringLiteral("O"), kOrdem},
                                {QStringLiteral("M"), ++minuto}};
            db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, "
                                   "NUMERO_DOCUMENTO, SERIE, DATA_CRIACAO) VALUES (:I, 'D', 1, :N, :S, "
                                   "TRUNC(SYSDATE) + :M / 1440)"),
                    v);
            // Every note starts with the observation 'antes', which lets a test tell an untouched
            // note from one that was written.
            db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                                   "NOTA_ENTRADA, SERIE, ESPECIE, ID_ORDEM_COMPRA_GADO, ID_NOTA_FISCAL, "
                                   "OBSERVACOES_ADICIONAIS) VALUES (:I, 1, :N, :S, 'NFE', :O, :I, 'antes')"),
                    v);
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                                   "SEQUENCIAL_NOTA_ENTRADA) VALUES (:I, :O, 'F', :I)"),
                    v);
        }
    }

    static void paginaRomaneio(TF_eDoc& j)
    {
        // The list number goes under key 14 before the query is opened, since rows are fetched at
        // that moment. The page is made active as well because the selection buttons work on the
        // list of the active page.
        InsereClausulaIn(14, kRomaneio);
        j.PageControl1->SetActivePage(j.TabSheetRomaneio);
        j.Q_Romaneio->Open();
    }

    static void paginaOrdem(TF_eDoc& j)
    {
        j.PageControl1->SetActivePage(j.TabSheetOrdemCompra);
        // Unlike the shipping list, this query takes its order as a parameter, which has to be set
        // before Open.
        j.Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = kOrdem;
        j.Q_OrdemCompra->Open();
    }

    // SEL of every row by document number, whatever the filter shows.
    static QMap<int, int> marcas(db::Query& q, const QString& numero)
    {
        // The filter has to be lifted to count hidden rows too and is then put back, so a test can
        // still check afterwards what state a button left it in. The cursor is not restored; a
        // caller that needs a certain row must move to it again.
        const QString filtro = q.Filter();
        const bool filtrado = q.Filtered();
        q.SetFiltered(false);
        QMap<int, int> m;
        for (q.First(); !q.Eof(); q.Next())
            m[q.FieldByName(numero)->AsInteger()] += q.FieldByName(QStringLiteral("SEL"))->AsInteger();
        q.SetFilter(filtro);
        q.SetFiltered(filtrado);
        return m;
    }

    // Reads the stored list of an IN-list key, sorted, so that a test can compare it with a
    // literal list whatever order the rows were selected in.
    QList<int> chave(int k) const
    {
        QList<int> ids;
        const db::Result r = db.exec(QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO"),
                                     {{QStringLiteral("K"), k}});
        for (int i = 0; i < r.rowCount(); ++i)
            ids << r.at(i, 0).toInt();
        return ids;
    }

    // Goes to the table and not to the window's query, so it returns only text that was really
    // written.
    QString observacao(int id) const
    {
        return db.value(QStringLiteral("SELECT OBSERVACOES_ADICIONAIS FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :I"),
                        {{QStringLiteral("I"), id}})
            .toString();
    }

    // The database comes first and is therefore destroyed last, after the dialogs and the modal
    // driver. The windows are local to each test and are gone before any of these.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// The question appears only above fifty shown rows. The filter "> 5" leaves 55 of 60 notes: Yes
// checks 6 to 55, No checks 6 to 60. The filter "<= 50" shows exactly fifty, so all are checked
// without asking.
TEST_F(SelecaoEDoc, SelectingAllShippingListNotesAsksAboutTheFirstFiftyShown)
{
    notasRomaneio(60);
    const struct
    {
        const char* filtro; // the grid's filter: the rows shown
        int resposta;       // 0: no question expected
        int primeiro, ultimo; // numbers checked afterwards; the rest keep their computed value
    } casos[] = {
        {"NUMERO_DOCUMENTO > 5", ui::mrYes, 6, 55},
        {"NUMERO_DOCUMENTO > 5", ui::mrNo, 6, 60},
        {"NUMERO_DOCUMENTO <= 50", 0, 1, 50},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro + std::to_string(c.resposta));
        // Drops the records of the previous case, since the count below is taken per case.
        dialogs.Clear();
        // A new window for each case starts again from the marks computed when the list opens; the
        // marks made in the previous case were never stored.
        TF_eDoc janela;
        paginaRomaneio(janela);
        janela.Q_Romaneio->SetFilter(QLatin1String(c.filtro));
        janela.Q_Romaneio->SetFiltered(true);
        if (c.resposta)
            dialogs.Answer(c.resposta, kCinquenta);
        janela.btnSelecionarTodos->Click();
        EXPECT_EQ(dialogs.Count(), c.resposta ? 1 : 0);
        if (c.resposta) {
            EXPECT_EQ(dialogs.Records().at(0).caption, QStringLiteral("Atenção"));
        }
        const QMap<int, int> m = marcas(*janela.Q_Romaneio, QStringLiteral("NUMERO_DOCUMENTO"));
        for (int n = 1; n <= 60; ++n) {
            // Works because the two cases with a question both use the filter "> 5" and the one
            // without uses "<= 50". A new case with another filter needs this line changed too.
            const bool mostrada = c.resposta ? n > 5 : n <= 50;
            // In the first case note 57 is shown but lies beyond the fiftieth, so it ends at 0
            // although it was loaded checked. Note 3 is hidden by the filter and keeps its 1.
            const int esperado = mostrada ? (n >= c.primeiro && n <= c.ultimo ? 1 : 0) : n % 2;
            EXPECT_EQ(m.value(n), esperado) << n;
        }
        // The button must leave the user's filter on. The check is still valid after marcas(),
        // which restores the state it found.
        EXPECT_TRUE(janela.Q_Romaneio->Filtered());
    }
}

// With ten notes and the filter "> 4", inverting turns 5 from 1 to 0 and 6 from 0 to 1, while the
// hidden notes 1 to 4 keep their marks. Clearing then brings 5 to 10 down to 0 and again leaves
// the hidden ones alone.
TEST_F(SelecaoEDoc, InvertingFlipsOnlyTheShownRowsAndClearingReopensFirst)
{
    notasRomaneio(10);
    TF_eDoc janela;
    paginaRomaneio(janela);
    janela.Q_Romaneio->SetFilter(QStringLiteral("NUMERO_DOCUMENTO > 4"));
    janela.Q_Romaneio->SetFiltered(true);
    janela.btnInverterSelecao->Click();
    QMap<int, int> m = marcas(*janela.Q_Romaneio, QStringLiteral("NUMERO_DOCUMENTO"));
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(m.value(n), n > 4 ? 1 - n % 2 : n % 2) << n;

    janela.btnDesmarcarTodos->Click();
    m = marcas(*janela.Q_Romaneio, QStringLiteral("NUMERO_DOCUMENTO"));
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(m.value(n), n > 4 ? 0 : n % 2) << n;
    EXPECT_EQ(dialogs.Count(), 0);

    // Pages without a list of their own: the buttons do nothing.
    janela.PageControl1->SetActivePage(janela.TabSheetNFe);
    janela.btnSelecionarTodos->Click();
    // Compares with the marks read before the page change, so a button that still acted on the
    // shipping list would be caught.
    EXPECT_EQ(marcas(*janela.Q_Romaneio, QStringLiteral("NUMERO_DOCUMENTO")), m);
}

TEST_F(SelecaoEDoc, TheSelectionGoesUnderKeyOneWithItsColumnsAndStaysInMemory)
{
    notasRomaneio(4);
    // Notes 1 and 3 come checked; 2 is checked by hand as a re-delivery.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, LINHA_DIGITAVEL_BOLETO) "
                           "VALUES (770001, '23790.12345 60000.000004 00000.000000 1 00000000010000')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (770001, 881001)"));
    // The NULL checks that an unset parameter reaches the selection as 0, and the 1 beside it that
    // a set one is carried over.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = NULL, IMPRIME_DOCUMENTO_PDF = 1"));
    // Leftover numbers are placed under keys 1 and 10. The selection must replace the first and
    // empty the second; otherwise an action reading the key would take in a note that was not
    // selected.
    InsereClausulaIn(1, 999999);
    InsereClausulaIn(10, 999998);
    TF_eDoc janela;
    paginaRomaneio(janela);
    // Fatal, because a failed search would leave the cursor on another row and the edit below
    // would check the wrong note.
    ASSERT_TRUE(janela.Q_Romaneio->Locate(QStringLiteral("NUMERO_DOCUMENTO"), 2));
    janela.Q_Romaneio->Edit();
    janela.Q_Romaneio->FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
    janela.Q_Romaneio->FieldByName(QStringLiteral("REENTREGA"))->AsString = QStringLiteral("Sim");
    janela.Q_Romaneio->Post();

    // Collects the checked rows, writes their ids under key 1 and returns a query with the extra
    // columns that later actions read. Three rows are expected: 1 and 3 from loading, 2 from the
    // edit above. The re-delivery counter counts only the row marked "Sim".
    db::Query* q = janela.selecionarNFe();
    EXPECT_EQ(chave(1), (QList<int>{881001, 881002, 881003}));
    EXPECT_TRUE(chave(10).isEmpty());
    EXPECT_EQ(janela.V_QtdeReentradaSelecionado, 1);
    ASSERT_EQ(q->RecordCount(), 3);
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NFE_TARJA_CANCELADA"))->AsInteger(), 0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("IMPRIME_DOCUMENTO_PDF"))->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("LINHA_DIGITAVEL"))->AsString(),
              QStringLiteral("23790.12345 60000.000004 00000.000000 1 00000000010000"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString().isEmpty(), false);
    // These columns have no source in this selection but must still exist, because reading a field
    // by a name that is absent would fail. They are expected as 0.
    for (const char* constante : {"CTE_IMPORTADO_TERCEIRO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PEDIDO_DESTINO",
                                  "FINALIZADA_TRANFERENCIA_PEDIDO", "BOTAO_TRANFERENCIA_PEDIDO", "QTD_ITENS_LEITOR"})
        EXPECT_EQ(q->FieldByName(QLatin1String(constante))->AsInteger(), 0) << constante;
    QList<int> numeros;
    for (q->First(); !q->Eof(); q->Next())
        numeros << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsInteger();
    EXPECT_EQ(numeros, (QList<int>{1, 2, 3}));

    // What an action marks on the selection is never written back.
    q->First();
    // The edit and post succeed on the returned rows, yet the table must still say D. The
    // selection is a working copy on which an action can note its progress.
    q->Edit();
    q->FieldByName(QStringLiteral("SITUACAO"))->AsString = QStringLiteral("A");
    q->Post();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 881001")).toString(),
              QStringLiteral("D"));

    // The NF-e page gives its one note.
    janela.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = 881004;
    janela.Q_NFe->Open();
    janela.PageControl1->SetActivePage(janela.TabSheetNFe);
    EXPECT_EQ(janela.selecionarNFe()->RecordCount(), 1);
    // The earlier three ids are gone: each selection replaces the content of key 1 instead of
    // adding to it.
    EXPECT_EQ(chave(1), QList<int>{881004});
}

// The notes differ only in series, so a button that looked rows up by number would find the first
// one twice and leave the second as it was. The sum would then be 1 instead of 2.
TEST_F(SelecaoEDoc, TwoNotesOfOneOrderWithTheSameNumberAreBothSelected)
{
    notasOrdem({{882001, 7, "1"}, {882002, 7, "2"}});
    // Moves both notes out of typing so that neither comes checked, which gives a clean start of
    // 0.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (882001, 882002)"));
    TF_eDoc janela;
    paginaOrdem(janela);
    EXPECT_EQ(marcas(*janela.Q_OrdemCompra, QStringLiteral("NUMERO")).value(7), 0);
    janela.btnSelecionarTodos->Click();
    EXPECT_EQ(marcas(*janela.Q_OrdemCompra, QStringLiteral("NUMERO")).value(7), 2);
    janela.selecionarNFe();
    EXPECT_EQ(chave(1), (QList<int>{882001, 882002}));
    janela.btnInverterSelecao->Click();
    EXPECT_EQ(marcas(*janela.Q_OrdemCompra, QStringLiteral("NUMERO")).value(7), 0);
}

TEST_F(SelecaoEDoc, ObservationsGoToEverySelectedNoteOnlyWhenConfirmed)
{
    notasOrdem({{882001, 7, "1"}, {882002, 7, "2"}, {882003, 8, "1"}});
    const QList<int> todas{882001, 882002, 882003};
    TF_eDoc janela;
    paginaOrdem(janela);
    // The handler is registered before the click because the dialog is modal: the click does not
    // return until the dialog has been dealt with. The handler also checks that the cursor stands
    // at the end of the existing text, ready for adding to it.
    auto escreve = [&](const QString& texto) {
        modal.On<TF_eDocObservacao>([texto](TF_eDocObservacao& o) {
            EXPECT_EQ(o.Caption(), QStringLiteral("Observações"));
            EXPECT_FALSE(o.B_Novo->Visible());
            EXPECT_FALSE(o.DBMemoObservacao->ReadOnly());
            EXPECT_EQ(o.DBMemoObservacao->textCursor().position(), o.DBMemoObservacao->Text().length());
            o.DBMemoObservacao->SetText(texto);
            o.B_Grava->Click();
        });
        janela.btnObservacoesOrdemCompra->Click();
    };

    // One note: no question.
    janela.Q_OrdemCompra->First();
    janela.btnDesmarcarTodos->Click();
    // Moves to the first row again, since the button walks through the list and may leave the
    // cursor elsewhere.
    janela.Q_OrdemCompra->First();
    janela.Q_OrdemCompra->Edit();
    janela.Q_OrdemCompra->FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
    janela.Q_OrdemCompra->Post();
    // Takes the id from the row itself, so the test does not depend on how the query sorts the
    // notes.
    const int primeira = janela.Q_OrdemCompra->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsInteger();
    escreve(QStringLiteral("uma"));
    EXPECT_EQ(dialogs.Count(), 0);
    for (int id : todas)
        EXPECT_EQ(observacao(id), id == primeira ? QStringLiteral("uma") : QStringLiteral("antes")) << id;

    // Three: "No" leaves them as they were, "Yes" writes all.
    janela.btnSelecionarTodos->Click();
    dialogs.Answer(ui::mrNo, kVarias);
    escreve(QStringLiteral("nenhuma"));
    EXPECT_EQ(dialogs.Records().back().caption, QStringLiteral("Atenção"));
    for (int id : todas)
        EXPECT_NE(observacao(id), QStringLiteral("nenhuma"));
    dialogs.Answer(ui::mrYes, kVarias);
    escreve(QStringLiteral("todas\nas três"));
    for (int id : todas)
        EXPECT_EQ(observacao(id), QStringLiteral("todas\nas três")) << id;

    // A failure at the second note leaves none written and says why.
    sqlite3* banco = db.session().engine()->handle();
    // The trigger makes the update of note 882002 fail. RAISE(ABORT) undoes only the failing
    // statement and leaves the transaction open, so a note already written stays changed until the
    // dialog's code rolls back. It is a TEMP trigger, visible only to this connection, hence the
    // session's own handle.
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER FALHA_OBS BEFORE UPDATE ON main.\"TARVO_MAT.NOTA_ENTRADA\" "
                           "WHEN OLD.ID_NOTA_FISCAL = 882002 BEGIN SELECT RAISE(ABORT, 'nota travada'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kVarias);
    escreve(QStringLiteral("falha"));
    sqlite3_exec(banco, "DROP TRIGGER FALHA_OBS", nullptr, nullptr, nullptr);
    // Two dialogs are expected: the confirmation question and then the error message.
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Problemas ao gravar Observações!\r")));
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("nota travada")));
    for (int id : todas)
        EXPECT_EQ(observacao(id), QStringLiteral("todas\nas três")) << id;
    // A transaction left open after the failure would keep later writes of the session pending.
    EXPECT_FALSE(db.database().InTransaction());
}

TEST_F(SelecaoEDoc, ObservationsRefuseAnEmptyOrSentSelectionAndShowACancelledNoteReadOnly)
{
    notasOrdem({{882001, 7, "1"}, {882002, 8, "1"}});
    TF_eDoc janela;
    paginaOrdem(janela);
    janela.btnDesmarcarTodos->Click();
    // Called directly and not through the button, so that the Abort raised after the message can
    // be observed here.
    EXPECT_THROW(janela.observacoes(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Selecione uma nota para prosseguir!")});

    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 882002"));
    // Checks one note in typing and one already in A; a single note outside typing is enough to
    // refuse the whole selection.
    janela.btnSelecionarTodos->Click();
    EXPECT_THROW(janela.observacoes(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"));

    // A cancelled first note: the text is shown and cannot be changed.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 882001"));
    dialogs.Clear();
    // The checks inside the handler run only if the dialog opens. Without this flag the test would
    // pass even when it never appeared.
    bool viu = false;
    modal.On<TF_eDocObservacao>([&](TF_eDocObservacao& o) {
        viu = true;
        EXPECT_TRUE(o.DBMemoObservacao->ReadOnly());
        EXPECT_EQ(o.DBMemoObservacao->Text(), QStringLiteral("antes"));
        o.B_Sair->Click();
    });
    janela.observacoes();
    EXPECT_TRUE(viu);
    EXPECT_EQ(dialogs.Count(), 0);
}

// The order page is active and its note, being in typing, comes checked. If the dialog ignored the
// row type and wrote to the selected notes, 882001 would receive the manifest's text.
TEST_F(SelecaoEDoc, AManifestRowNeverTouchesTheNotes)
{
    notasOrdem({{882001, 7, "1"}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, INFORMACAO_COMPLEMENTAR) "
                           "VALUES (55, 1, 'carga')"));
    TF_eDoc janela;
    paginaOrdem(janela);
    janela.Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE"))->AsInteger = 55;
    janela.Q_Observacoes->Open();
    // Fatal, because the rest of the test means something only when the open row is a manifest.
    ASSERT_EQ(janela.Q_Observacoes->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("mdf"));
    // The dialog is created but not shown; gravaObservacoes() is called directly and works on the
    // row opened in the window's Q_Observacoes.
    TF_eDocObservacao dialogo(&janela);
    dialogo.DBMemoObservacao->SetText(QStringLiteral("texto do manifesto"));
    dialogo.gravaObservacoes();
    EXPECT_EQ(observacao(882001), QStringLiteral("antes"));
    // The manifest's text goes to the checked manifests of the MDF-e page: none on this page.
    EXPECT_EQ(db.value(QStringLiteral("SELECT INFORMACAO_COMPLEMENTAR FROM TARVO_FIS.MDFE WHERE ID_MDFE = 55")).toString(),
              QStringLiteral("carga"));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SelecaoEDoc, ScreenshotOfTheObservationsOverTheDemoOrder)
{
    // The demo's invoiced order, its notes back in typing.
    const int ordem = db.value(QStringLiteral("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM TARVO_MAT.NOTA_ENTRADA "
                                              "WHERE ID_ORDEM_COMPRA_GADO IS NOT NULL AND ID_NOTA_FISCAL IS NOT NULL"))
                          .toInt();
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O"),
            {{QStringLiteral("O"), ordem}});
    // Notes in typing come checked and may have their observations changed, so the button can open
    // the dialog without any row being selected by hand.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL "
                           "FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_ORDEM_COMPRA_GADO = :O)"),
            {{QStringLiteral("O"), ordem}});
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET OBSERVACOES_ADICIONAIS = 'Gado entregue na planta 1.' "
                           "WHERE ID_ORDEM_COMPRA_GADO = :O"),
            {{QStringLiteral("O"), ordem}});
    TF_eDoc janela;
    janela.PageControl1->SetActivePage(janela.TabSheetOrdemCompra);
    janela.Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = ordem;
    janela.Q_OrdemCompra->Open();
    ASSERT_FALSE(janela.Q_OrdemCompra->IsEmpty());
    janela.show();
    bool viu = false;
    // Both pictures are taken inside the handler, while the dialog is open over the window. It
    // leaves through B_Sair, so the demo text is not saved again.
    modal.On<TF_eDocObservacao>([&](TF_eDocObservacao& o) {
        viu = true;
        EXPECT_EQ(o.DBMemoObservacao->Text(), QStringLiteral("Gado entregue na planta 1."));
        EXPECT_TRUE(ui::SaveScreenshot(janela, QStringLiteral("GerenciadorEDocObservacoesOrdem.png")));
        EXPECT_TRUE(ui::SaveScreenshot(o, QStringLiteral("EDocObservacao.png")));
        o.B_Sair->Click();
    });
    janela.btnObservacoesOrdemCompra->Click();
    EXPECT_TRUE(viu);
}

// A slip passes if its title has an authorisation code, or if its account and collection type are
// homologated. The test starts with the code, removes it to get the refusal, then adds the
// homologation row to pass again.
TEST_F(SelecaoEDoc, SlipsPassByAuthorisationCodeOrHomologationAndTheCategoryMarksDocumentsWithoutFiscalValue)
{
    notasRomaneio(1);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
                           "VALUES (7701, '12345', '6')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
                           "VALUES (7702, '555', '1')"));
    // The correspondent account comes before the title's own.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA, "
                           "SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE, SUPPLIER_CODIGO_AUTORIZACAO) "
                           "VALUES (770011, 3, 7702, 7701, :A)"),
            {{QStringLiteral("A"), QStringLiteral("AUT-9")}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (770011, 881001)"));
    // boletosHomologados() takes no argument; it finds the notes to check through IN-list key 7,
    // so the note must be stored there first.
    InsereClausulaIn(7, 881001);
    TF_eDoc janela;
    EXPECT_TRUE(janela.boletosHomologados());
    EXPECT_EQ(dialogs.Count(), 0);

    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = NULL "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 770011"));
    EXPECT_FALSE(janela.boletosHomologados());
    // The message names 12345-6, the correspondent account 7701, and not 555-1, the title's own.
    // Collection type 3 is padded to five digits, 00003.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 12345-6, espécie "
                                         "de cobrança 00003  e não será possível a emissão do boleto, por favor, contacte "
                                         "o administrador do sistema!")});
    // The row must be for account 7701, the one chosen above; a row for 7702 would not homologate
    // this slip.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
                           "HOMOLOGADO) VALUES (3, 7701, 1)"));
    EXPECT_TRUE(janela.boletosHomologados());

    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                           "GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (7790, 'Remessa interna', 1)"));
    // The category exists but the note does not refer to it yet, so the answer is false. It
    // becomes true once the outgoing note carries the category with the flag set.
    EXPECT_FALSE(janela.geraDocumentoSemValidadeFiscal(881001));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 7790 WHERE ID_NOTA_FISCAL = 881001"));
    EXPECT_TRUE(janela.geraDocumentoSemValidadeFiscal(881001));
}

} // namespace
