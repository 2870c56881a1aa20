// The observation and comment tabs of the receivable-title detail, the follow-up window, and the
// slip inconsistencies of a title with the list's "Gerado" button.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/AbaComentariosTitulo.h"
#include "receivables/AbaObservacoesTitulo.h"
#include "receivables/TF_Acompanhamento_Titulo_Receber.h"
#include "receivables/TF_Titulo_Receber_Inconsistencias.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

namespace {

// Field names of the observation query. What is typed under DIA comes back from the table as
// OBSERVACAO1 and VALOR as OBSERVACAO4, so the query's names differ from the stored columns that
// Observacoes reads.
const QString kDia = QStringLiteral("DIA");
const QString kValor = QStringLiteral("VALOR");

// Fixture shared by the tests below. It seeds one company, one customer and title 501, then drives
// the list and detail forms by calling their handlers directly. Results are checked twice where it
// matters: in the form's query, which may hold unsaved changes, and in the table through separate
// SELECTs.
class ObservacoesComentarios : public Recebiveis
{
protected:
    // Does not chain to the base SetUp, so the rows these tests rely on are inserted here. Titles
    // come last because they refer to the customer, the title kind and the commitment code seeded
    // before them.
    void SetUp() override
    {
        // Each entry is a single statement passed to its own exec. The sequence is recreated at
        // 1001 so that its numbers stay clear of the keys chosen by hand (501 and 601 to 603). The
        // DROP needs the sequence to exist already.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "DROP SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER",
                 "CREATE SEQUENCE TARVO_FIN.SQ_TITULO_RECEBER START WITH 1001 INCREMENT BY 1",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL, CODIGO_COOPERATIVA) "
                 "VALUES (0, 1, 5)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, "
                 "CODIGO_ESPECIE_COBRANCA) VALUES (1, 1, '-', 5)",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES "
                 "(1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
                 "DESCRICAO) "
                 "VALUES (1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (10, "
                 "'Serra Azul', '12345678000199', 1)",
             })
            db.exec(QString::fromUtf8(linha));
        // The login is asked of the database rather than fixed, because the comment tests compare
        // authors with the connected user. The employee row below is tied to the same login.
        usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO) "
                               "VALUES (1, :U, '1')"),
                {{QStringLiteral("U"), usuario}});
        Fonte(501);
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    // Inserts a complete title straight into the database under a key chosen by the caller. Key
    // 501 gets the number "NF501/1". The original due date equals the date passed as the third
    // argument.
    void Fonte(int chave)
    {
        Titulo(chave, 250, dia(2030, 1, 10),
               {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF%1/1").arg(chave)},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 1, 10)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)},
                {QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                {QStringLiteral("CODIGO_EMPENHO"), 301},
                {QStringLiteral("CODIGO_INDICE"), 1},
                {QStringLiteral("ORIGEM"), QStringLiteral("D")}});
    }

    // The goods-return window is created in just one test, so its pointer is checked before it is
    // freed. It goes before the list form, the reverse of the order of creation.
    void TearDown() override
    {
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // Narrows the list to one title, puts that row in edit and runs the detail's FormShow by hand,
    // so no window has to be displayed. The query must be in Edit before FormShow, as the detail
    // works on the list's own Q_Titulo_Receber. Repeated calls return the same form object.
    TF_Titulo_Receber_Novo_Detalhe& Abre(int chave)
    {
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, chave, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Edit();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        return *F_Titulo_Receber_Novo_Detalhe;
    }

    // A new hand-made title typed in the detail; returns its key.
    QVariant Novo()
    {
        // The list is opened on title 501 just to have an open query to insert into. The new row
        // is left unposted in Insert state, so the caller decides what triggers its first save.
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, 501, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Insert();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        db::Query& t = *lista.Q_Titulo_Receber;
        // QVariantMap iterates in key order, not in the order written here: CODIGO_CLIENTE is
        // assigned first and VALOR last. A field whose change handler depends on another field
        // would see that order.
        const QVariantMap campos{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("OBS-1")},
                                 {QStringLiteral("ORIGEM"), QStringLiteral("D")},
                                 {QStringLiteral("VALOR"), 80},
                                 {QStringLiteral("CODIGO_CLIENTE"), 10},
                                 {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                                 {QStringLiteral("CODIGO_EMPENHO"), 301},
                                 {QStringLiteral("CODIGO_INDICE"), 1},
                                 {QStringLiteral("DATA_VENCIMENTO"), dia(2030, 5, 1)}};
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            t.FieldByName(it.key())->Value = it.value();
        // The key can be read although nothing has been saved yet, which lets the tests look for
        // the title in the table before and after its save.
        return t.FieldByName(QStringLiteral("CHAVE"))->Value();
    }

    // Types one observation line; the empty cells stay null.
    static void Linha(db::Query& o, const char* dia, const char* nota, const char* serie,
                      const QVariant& valor)
    {
        // A null pointer skips the assignment, so the field stays null instead of becoming empty
        // text. Inside this function the parameter hides the fixture's date helper dia().
        if (dia)
            o.FieldByName(kDia)->Value = QString::fromLatin1(dia);
        if (nota)
            o.FieldByName(QStringLiteral("N_NOTA"))->Value = QString::fromLatin1(nota);
        if (serie)
            o.FieldByName(QStringLiteral("SERIE"))->Value = QString::fromLatin1(serie);
        // An invalid QVariant, written {} by the callers, means no value was typed. A zero would
        // be valid and would be assigned.
        if (valor.isValid())
            o.FieldByName(kValor)->Value = valor;
    }

    // The stored lines of a title as "day|invoice|series|value".
    QStringList Observacoes(const QVariant& titulo)
    {
        // Reads the table and not the form's query, so lines still held in the cache do not show
        // up. Ordering by id keeps the list comparable. A null column prints as nothing, so a line
        // without a series would read "12|1190||300.5".
        const db::Result r =
            db.exec(QStringLiteral("SELECT OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4 FROM "
                                   "TARVO_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = :T "
                                   "ORDER BY ID_TITULO_RECEBER_OBSERVACAO"),
                    {{QStringLiteral("T"), titulo}});
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << QStringLiteral("%1|%2|%3|%4")
                          .arg(r.at(i, 0).toString(), r.at(i, 1).toString(), r.at(i, 2).toString(),
                               r.at(i, 3).toString());
        return linhas;
    }

    void Comentario(int id, int titulo, const QDateTime& quando, const QString& texto, const QString& autor,
                    const QVariant& proxima = {})
    {
        // Writes the comment behind the form's back, with author, moment and id under the test's
        // control. Without a last argument the next follow-up date is stored as null.
        Insere(QStringLiteral("TARVO_FIN.COMENTARIO_TITULO_RECEBER"),
               {{QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), id},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                {QStringLiteral("DATA_OCORRENCIA"), quando},
                {QStringLiteral("COMENTARIO"), texto},
                {QStringLiteral("USUARIO"), autor},
                {QStringLiteral("DATA_PROX_OCORRENCIA"), proxima}});
    }

    // The detail on the title with its comment tab selected.
    AbaComentariosTitulo& AbaComentarios(int titulo = 501)
    {
        // Another tab is selected first so that going to the comment tab is a real page change
        // even when an earlier call left it active, as happens in the loop over the deletion
        // cases.
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(titulo);
        d.PageControl1->SetActivePage(d.TabSheet1);
        d.PageControl1->SetActivePage(d.TabSheet6);
        return *d.Comentarios;
    }

    // Login of the database session, filled in SetUp; a comment counts as the user's own when its
    // USUARIO equals it.
    QString usuario;
    ScriptedDialogs dialogs;
};

} // namespace

// --- observations ------------------------------------------------------------------------------

TEST_F(ObservacoesComentarios, ALineWithoutValueGoesOnPostAndOnSaveAndACompleteOneIsStoredWithTheTitle)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    AbaObservacoesTitulo& aba = *d.Observacoes;
    db::Query& o = *aba.Q_Observacao;
    EXPECT_EQ(o.FieldByName(kValor)->DisplayFormat, QStringLiteral("##,###,##0.00"));

    // The typed line has day, invoice and series but no value. Post accepts it without an error
    // and the line disappears from the list.
    aba.b_add_pagarClick();
    Linha(o, "10", "1187", "1", {});
    o.Post();
    EXPECT_EQ(o.RecordCount(), 0);

    aba.b_add_pagarClick();
    Linha(o, "12", "1190", "2", 300.5);
    o.Post();
    // Linha never fills the title's key, so the value seen here was put in by the tab itself.
    EXPECT_EQ(o.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsInteger(), 501);
    // The last line is still being typed when the title is saved.
    aba.b_add_pagarClick();
    // This line has no value and is left unposted on purpose. The save must finish the pending
    // typing by itself and drop the line, leaving just the one with 300.5.
    Linha(o, "15", "1201", nullptr, {});
    EXPECT_TRUE(Observacoes(501).isEmpty()); // nothing before the title's save
    d.GravaSemFechar();
    EXPECT_EQ(Observacoes(501), QStringList{QStringLiteral("12|1190|2|300.5")});
    EXPECT_EQ(o.RecordCount(), 1);
    // After a successful save the cache is marked as applied; otherwise the next save would try to
    // write the same line again.
    EXPECT_FALSE(o.UpdatesPending());

    // Changing a stored line to lose its value removes it at the next save; "Exclui" at once.
    aba.b_modifica_pagarClick();
    EXPECT_EQ(o.State(), db::DataSetState::Edit);
    // Clearing the value makes a stored line incomplete. Post takes it out of the typed list, yet
    // the row is still in the table on the next check, because the removal waits for the title's
    // save.
    o.FieldByName(kValor)->Clear();
    o.Post();
    EXPECT_EQ(Observacoes(501).size(), 1);
    aba.b_add_pagarClick();
    Linha(o, "20", "1300", "1", 10);
    // One save carries two changes: the removal of the line that lost its value and the insertion
    // of the line still being typed. The result is the single line of day 20.
    d.GravaSemFechar();
    EXPECT_EQ(Observacoes(501), QStringList{QStringLiteral("20|1300|1|10")});
    // Unlike a line that lost its value, an excluded line leaves the table without a call to
    // GravaSemFechar, and nothing stays pending for a later save.
    aba.b_exclui_pagarClick();
    EXPECT_TRUE(Observacoes(501).isEmpty());
    EXPECT_FALSE(o.UpdatesPending());
    // An empty list gains no line from the save.
    d.GravaSemFechar();
    EXPECT_TRUE(Observacoes(501).isEmpty());
}

TEST_F(ObservacoesComentarios, AddingALineToANewTitleStoresTheTitleExceptInAGoodsReturn)
{
    // Covers both ways of adding a line to a title that is not stored yet. Ordinarily the title is
    // saved first, so that the line has a stored parent; in a goods return both wait for the final
    // save.
    const QVariant chave = Novo();
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    db::Query& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    db::Query& o = *d.Observacoes->Q_Observacao;
    // The click alone stores the title: its row can be read from the table, its query has gone
    // from Insert to Edit, and the new line already carries its key.
    d.Observacoes->b_add_pagarClick();
    EXPECT_EQ(Coluna(chave.toInt(), "NUMERO_TITULO").toString(), QStringLiteral("OBS-1"));
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_EQ(o.State(), db::DataSetState::Insert);
    EXPECT_EQ(o.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value(), chave);
    Linha(o, "03", "77", "1", 80);
    d.GravaSemFechar();
    EXPECT_EQ(Observacoes(chave), QStringList{QStringLiteral("03|77|1|80")});
    // Drops the edit still open on the first title, so that the next Novo can reopen the list
    // query from a settled state.
    t.Cancel();

    ui::CreateForm(F_DevolucaoMercadoriaAssistente);
    // This flag on the goods-return window is what makes the detail treat the title as a return.
    // It is set before Novo so that it already holds when FormShow runs.
    F_DevolucaoMercadoriaAssistente->titulo_devolucao = true;
    const QVariant devolucao = Novo();
    d.Observacoes->b_add_pagarClick();
    EXPECT_EQ(t.State(), db::DataSetState::Insert);
    // An invalid result means there is no such row. It differs from the isNull check used in the
    // failed-save test, where the row exists and the column is empty.
    EXPECT_FALSE(Coluna(devolucao.toInt(), "NUMERO_TITULO").isValid());
    Linha(o, "04", "78", "1", 40);
    o.Post();
    // The return's save writes both the way it writes the title, leaving the caches to the wizard.
    d.GravaSemFechar();
    EXPECT_EQ(Coluna(devolucao.toInt(), "NUMERO_TITULO").toString(), QStringLiteral("OBS-1"));
    EXPECT_EQ(Observacoes(devolucao), QStringList{QStringLiteral("04|78|1|40")});
    // The rows are in the table, yet both queries still report pending updates. The two facts
    // belong together in a goods return: code that clears the caches here would change what is
    // left for the wizard.
    EXPECT_TRUE(o.UpdatesPending());
    EXPECT_TRUE(t.UpdatesPending());
}

TEST_F(ObservacoesComentarios, AFailedTitleSaveWritesNoLineAndKeepsBothChangesForAnotherTry)
{
    // The title and its lines must be saved in one transaction. The test changes both, makes the
    // commit fail, then saves again without retyping anything.
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    db::Query& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    db::Query& o = *d.Observacoes->Q_Observacao;
    t.FieldByName(QStringLiteral("OBSERVACAO"))->Value = QStringLiteral("cobrar em março");
    d.Observacoes->b_add_pagarClick();
    Linha(o, "09", "1402", "1", 120);
    // The handler stands in for a database failure at commit time, with Oracle's deadlock code 60.
    // The exception must reach the caller of GravaSemFechar and not be swallowed.
    d.OnCommit = [](bool) { throw platform::DatabaseError(QStringLiteral("ORA-00060: deadlock"), 60); };
    EXPECT_THROW(d.GravaSemFechar(), platform::DatabaseError);
    EXPECT_TRUE(Observacoes(501).isEmpty());
    EXPECT_TRUE(Coluna(501, "OBSERVACAO").isNull());
    // An open transaction here would hold its locks and mix the retry with the failed attempt.
    // Beyond the rollback, the title must be back in Edit with its typed text and the line must
    // still count as unsaved.
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_EQ(t.FieldByName(QStringLiteral("OBSERVACAO"))->AsString(), QStringLiteral("cobrar em março"));
    EXPECT_TRUE(o.UpdatesPending());
    EXPECT_EQ(o.RecordCount(), 1);

    // With a handler that does nothing the same save succeeds, which shows that the first attempt
    // left both caches complete.
    d.OnCommit = [](bool) {};
    d.GravaSemFechar();
    EXPECT_EQ(Coluna(501, "OBSERVACAO").toString(), QStringLiteral("cobrar em março"));
    EXPECT_EQ(Observacoes(501), QStringList{QStringLiteral("09|1402|1|120")});
}

// --- comments ----------------------------------------------------------------------------------

TEST_F(ObservacoesComentarios, CommentsShowNewestFirstCutAt200AndAnEditKeepsTheWholeText)
{
    ModalDriver modal;
    // Builds a text of exactly 300 characters. Each "palavraN " has 9, so the loop stops at 34
    // words, or 306; the 7 letters of "Ligação" plus the first 293 of those give 300. The accents
    // make characters and UTF-8 bytes differ, and the cut at 200 is counted in characters.
    QString longo;
    for (int i = 0; longo.size() < 300; ++i)
        longo += QStringLiteral("palavra%1 ").arg(i % 10);
    longo = QStringLiteral("Ligação") + longo.left(300 - 7);
    ASSERT_EQ(longo.size(), 300);
    const QDateTime agora = QDateTime::currentDateTime();
    // The ages of 5, 1 and 3 days give the order 902, 903, 901, which matches neither rising nor
    // falling ids, so sorting by id could not pass by accident.
    Comentario(901, 501, agora.addDays(-5), QStringLiteral("primeiro contato"), usuario);
    Comentario(902, 501, agora.addDays(-1), longo, usuario);
    Comentario(903, 501, agora.addDays(-3), QStringLiteral("segundo contato"), QStringLiteral("OUTRO"));
    AbaComentariosTitulo& aba = AbaComentarios();
    db::Query& c = *aba.Q_Comentario;
    QStringList ordem;
    for (c.First(); !c.Eof(); c.Next())
        ordem << c.FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsString();
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("902"), QStringLiteral("903"), QStringLiteral("901")}));
    c.First();
    const int coluna = aba.DBGrid4->ColumnByField(QStringLiteral("COMENTARIO"))->Index();
    EXPECT_EQ(aba.DBGrid4->model()->index(0, coluna).data().toString(), longo.left(200));

    // The handler is registered before the click, because the window is modal and the click does
    // not return until it closes. The window must load the full 300 characters although the list
    // holds 200; saving the cut text would lose the rest.
    modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
        EXPECT_EQ(w.Caption(), QStringLiteral("Acompanhamento de Cobrança"));
        EXPECT_EQ(w.DBRichEditComentario->Text(), longo);
        // Swaps the 7 letters of "Ligação" for the 10 of "Telefonema", giving 303 characters. The
        // change at the start shows in the list, while the tail beyond 200 proves that the whole
        // text was written.
        w.DBRichEditComentario->SetText(QStringLiteral("Telefonema") + longo.mid(7));
        w.B_Grava->Click();
    });
    aba.b_Mod_ComentarioClick();
    // Zero pending means the expected window really opened; without this check the assertions
    // inside the handler could be skipped unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    const QString gravado =
        db.value(QStringLiteral("SELECT COMENTARIO FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER WHERE "
                                "ID_COMENTARIO_TITULO_RECEBER = 902"))
            .toString();
    EXPECT_EQ(gravado, QStringLiteral("Telefonema") + longo.mid(7));
    EXPECT_EQ(c.FieldByName(QStringLiteral("COMENTARIO"))->AsString(), gravado.left(200));
    EXPECT_FALSE(c.UpdatesPending());

    // A new comment carries its author, moment and title; leaving without saving stores nothing.
    modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
        EXPECT_FALSE(w.cbProxAcompanhamento->Checked());
        w.DBRichEditComentario->SetText(QStringLiteral("Cliente pediu segunda via"));
        w.B_Grava->Click();
    });
    aba.b_add_adicionaClick();
    const db::Result novo = db.exec(QStringLiteral(
        "SELECT USUARIO, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER "
        "WHERE COMENTARIO = 'Cliente pediu segunda via'"));
    ASSERT_EQ(novo.rowCount(), 1);
    EXPECT_EQ(novo.at(0, 0).toString(), usuario);
    EXPECT_EQ(novo.at(0, 1).toInt(), 501);
    // The moment is stamped during the save, so it is compared with a tolerance of 60 seconds
    // either way.
    EXPECT_LE(std::abs(novo.at(0, 2).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
    modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
        w.DBRichEditComentario->SetText(QStringLiteral("desisti"));
        // The answer is queued before leaving, since the question comes up during the click on
        // B_Sair. Answering no discards the text: the three seeded comments and the one saved
        // above make four.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        w.B_Sair->Click();
    });
    aba.b_add_adicionaClick();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER")).toInt(),
              4);
    EXPECT_EQ(c.RecordCount(), 4);
}

TEST_F(ObservacoesComentarios, OnlyTheAuthorModifiesAndTheSalesParametersDecideWhoDeletes)
{
    const QString recusaAlterar = QStringLiteral(
        "Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!");
    const QString recusaExcluir = QStringLiteral(
        "Não foi possível excluir o comentário. Por favor, verifique os parametros de \"Crédito e Cobrança\" "
        "nos Parâmetros de Vendas!");
    // Deletion is allowed when the comment is the user's own and own-delete is on, or when
    // others-delete is on and the user is a collection user, whoever wrote it. A company without a
    // parameter row allows neither.
    struct Caso
    {
        const char* nome;
        bool proprio;  // the comment is the user's own
        int parametro; // -1: the company has no sales parameters; else usuario*10 + outros
        bool cobranca; // the user is a collection user of the company
        bool exclui;
    } casos[] = {
        {"own, own-delete on", true, 10, false, true},
        {"own, both off", true, 0, false, false},
        {"own, no parameter row", true, -1, true, false},
        {"another's, own-delete on", false, 10, true, false},
        {"another's, others-delete on, collection user", false, 1, true, true},
        {"another's, others-delete on, not a collection user", false, 1, false, false},
        {"own, others-delete on, collection user", true, 1, true, true},
        {"own, others-delete on, not a collection user", true, 1, false, false},
    };
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ModalDriver modal;
        // The cases share one database, so the parameters of the previous case are removed before
        // this one sets its own.
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.PARAMETROS"));
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.PARAMETROS_USUARIO_COBRANCA"));
        // Splits the two-digit code: 10 gives own-delete 1 and others-delete 0, while 1 gives 0
        // and 1. With -1 no row is inserted, which is a different case from a row with both flags
        // at 0.
        if (c.parametro >= 0)
            Insere(QStringLiteral("TARVO_VEN.PARAMETROS"),
                   {{QStringLiteral("CODIGO_EMPRESA"), 1},
                    {QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR"), c.parametro / 10},
                    {QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR"), c.parametro % 10}});
        if (c.cobranca)
            Insere(QStringLiteral("TARVO_VEN.PARAMETROS_USUARIO_COBRANCA"),
                   {{QStringLiteral("CODIGO_EMPRESA"), 1}, {QStringLiteral("USUARIO"), usuario}});
        ++id;
        Comentario(id, 501, QDateTime::currentDateTime(), QStringLiteral("comentário %1").arg(id),
                   c.proprio ? usuario : QStringLiteral("OUTRO"));
        AbaComentariosTitulo& aba = AbaComentarios();
        // Comments whose deletion was refused in earlier cases are still in the list, so the row
        // is found by its id and not by position.
        ASSERT_TRUE(aba.Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), id));
        dialogs.Clear();

        // Modify: the author alone, collection user or not.
        if (c.proprio)
            modal.Close(QStringLiteral("TF_Acompanhamento_Titulo_Receber"), ui::mrCancel);
        // For the author the window opens and no message appears; for anyone else there is one
        // message and no window. The collection role and the parameters do not matter here.
        aba.b_Mod_Comentario->Click();
        if (c.proprio) {
            EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_Acompanhamento_Titulo_Receber")});
            EXPECT_EQ(dialogs.Count(), 0);
        } else {
            ASSERT_EQ(dialogs.Count(), 1);
            EXPECT_EQ(dialogs.Records().at(0).text, recusaAlterar);
            EXPECT_EQ(dialogs.Records().at(0).caption, QStringLiteral("Mensagem do Sistema"));
            EXPECT_EQ(dialogs.Records().at(0).type, ui::mtInformation);
            EXPECT_TRUE(modal.Shown().isEmpty());
        }
        dialogs.Clear();

        // The confirmation is queued just for cases that may delete. In a refused case the single
        // dialog must be the refusal, so the question must not be asked first.
        if (c.exclui)
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        aba.b_Del_comentario->Click();
        const int resta = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER "
                                                  "WHERE ID_COMENTARIO_TITULO_RECEBER = :I"),
                                   {{QStringLiteral("I"), id}})
                              .toInt();
        EXPECT_EQ(resta, c.exclui ? 0 : 1);
        if (!c.exclui) {
            ASSERT_EQ(dialogs.Count(), 1);
            EXPECT_EQ(dialogs.Records().at(0).text, recusaExcluir);
            EXPECT_EQ(dialogs.Records().at(0).caption, QStringLiteral("Mensagem do Sistema"));
            EXPECT_EQ(dialogs.Records().at(0).type, ui::mtInformation);
        }
        // A queued yes that was never used would mean the comment went away without asking for
        // confirmation.
        EXPECT_EQ(dialogs.Pending(), 0);
        // Leaves the title's edit so that the next case can reopen the same list and detail forms.
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    }
}

TEST_F(ObservacoesComentarios, TheNextFollowUpDateIsOpenOnlyWhenCheckedAndUncheckingKeepsIt)
{
    ModalDriver modal;
    // Comment 1 has no follow-up date and comment 2 has one, to check both starting states of the
    // checkbox.
    Comentario(1, 501, QDateTime::currentDateTime().addDays(-1), QStringLiteral("sem data"), usuario);
    Comentario(2, 501, QDateTime::currentDateTime().addDays(-2), QStringLiteral("com data"), usuario,
               dia(2030, 3, 4));
    AbaComentariosTitulo& aba = AbaComentarios();
    const QColor branco(Qt::white);
    const QColor cinza(240, 240, 240);
    modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
        ui::DBDateEdit& data = *w.DBDateEditProxAcompanhamento;
        EXPECT_FALSE(w.cbProxAcompanhamento->Checked());
        EXPECT_FALSE(data.Enabled());
        EXPECT_EQ(data.palette().color(QPalette::Base), cinza);
        w.cbProxAcompanhamento->SetChecked(true);
        EXPECT_TRUE(data.Enabled());
        EXPECT_EQ(data.palette().color(QPalette::Base), branco);
        // The date is set while the box is checked. Unchecking then disables the editor but does
        // not clear the field, so 7 June 2030 is still displayed and still saved.
        w.MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->Value = dia(2030, 6, 7);
        w.cbProxAcompanhamento->SetChecked(false);
        EXPECT_FALSE(data.Enabled());
        EXPECT_EQ(data.Text(), QStringLiteral("07/06/2030"));
        w.B_Grava->Click();
    });
    ASSERT_TRUE(aba.Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 1));
    aba.DBGrid4DblClick();
    // TO_CHAR fixes the format in the query, so the comparison does not depend on how the session
    // or the driver renders dates.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT TO_CHAR(DATA_PROX_OCORRENCIA, 'DD/MM/YYYY') FROM "
                                "TARVO_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 1"))
            .toString(),
        QStringLiteral("07/06/2030"));

    modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
        // The box is not stored: on opening it follows the date, checked because comment 2 already
        // has one.
        EXPECT_TRUE(w.cbProxAcompanhamento->Checked());
        EXPECT_TRUE(w.DBDateEditProxAcompanhamento->Enabled());
        EXPECT_EQ(w.DBDateEditProxAcompanhamento->palette().color(QPalette::Base), branco);
        w.B_Sair->Click();
    });
    ASSERT_TRUE(aba.Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 2));
    aba.DBGrid4DblClick();
    EXPECT_EQ(modal.Pending(), 0);
}

// --- inconsistencies ----------------------------------------------------------------------------

TEST_F(ObservacoesComentarios, GeradoShowsItsButtonForTitlesWithMessagesAndTheWindowListsThem)
{
    // Crosses the two facts behind the "Gerado" column, a slip row and inconsistency messages,
    // then opens the window from the list.
    ModalDriver modal;
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    auto boleto = [this](int id, int titulo) {
        Insere(QStringLiteral("TARVO_FIN.TITULO_RECEBER_BOLETO"),
               {{QStringLiteral("ID_TITULO_RECEBER_BOLETO"), id},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo}});
    };
    for (int t : {601, 602, 603})
        Fonte(t);
    lista.InsereInconsistencia(601, QStringLiteral("Cliente sem endereço de cobrança."));
    lista.InsereInconsistencia(601, QStringLiteral("Conta corrente sem carteira."));
    boleto(1, 602);
    boleto(2, 603);
    lista.InsereInconsistencia(603, QStringLiteral("Nosso número fora da faixa."));

    struct Caso
    {
        int titulo;
        const char* gerado;
        bool botao;
    } casos[] = {{601, "Não", true}, {602, "Sim", false}, {603, "Não", true}, {501, "Não", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        lista.Parametros(0, c.titulo, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        ASSERT_EQ(lista.Q_Titulo_Receber->RecordCount(), 1);
        // Button belongs to the column, not to a cell, so it has to be set again whenever the list
        // is opened on another title. Going from 603 to 501 checks that it is also switched off.
        ui::Column& gerado = *lista.view_TituloReceber->ColumnByField(QStringLiteral("GERADO"));
        EXPECT_EQ(lista.Q_Titulo_Receber->FieldByName(QStringLiteral("GERADO"))->AsString(),
                  QString::fromUtf8(c.gerado));
        EXPECT_EQ(gerado.Button, c.botao);
        EXPECT_EQ(gerado.Title(), QStringLiteral("Gerado"));
    }

    lista.Parametros(0, 601, QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    // QPointer turns null when the object it watches is destroyed, so it can tell after the click
    // whether the window was released.
    QPointer<TF_Titulo_Receber_Inconsistencias> janela;
    modal.On<TF_Titulo_Receber_Inconsistencias>([&](TF_Titulo_Receber_Inconsistencias& w) {
        janela = &w;
        EXPECT_EQ(w.Caption(), QStringLiteral("Detalhes Inconsistência"));
        EXPECT_FALSE(w.B_Novo->Visible());
        EXPECT_FALSE(w.B_Grava->Visible());
        EXPECT_TRUE(w.DBGrid1->ReadOnly());
        // The messages are read from the grid's model in display order, which must be the order in
        // which they were inserted. The message of title 603 must not appear.
        QStringList mensagens;
        for (int i = 0; i < w.DBGrid1->model()->rowCount(); ++i)
            mensagens << w.DBGrid1->model()->index(i, 0).data().toString();
        EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Cliente sem endereço de cobrança."),
                                          QStringLiteral("Conta corrente sem carteira.")}));
        EXPECT_EQ(w.DBGrid1->Columns(0)->Title(), QStringLiteral("Inconsistência"));
        w.B_Sair->Click();
    });
    lista.view_TituloReceber->ClickCellButton(
        *lista.view_TituloReceber->ColumnByField(QStringLiteral("GERADO")));
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(janela.isNull()); // released after the showing

    // A new attempt clears the title's messages; a message without a title is refused.
    lista.ExcluiInconsistencias(601);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA")).toInt(),
              1);
    EXPECT_THROW(lista.InsereInconsistencia(QVariant(), QStringLiteral("sem título")),
                 platform::DatabaseError);
    // The count is unchanged, so the refused insert left no row behind.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA")).toInt(),
              1);
}
