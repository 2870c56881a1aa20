// Record-editing windows driven headless over TARVO_FIS.EMPRESA: the caller's cached query
// saved and deleted in one transaction, the rights of the user, the close question and the
// title-click sort.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/OrdenacaoTitulo.h"
#include "framework/TF_DetailGrid2.h"
#include "framework/TF_DetailGrid5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// What a descendant of a later module adds: its edits, a grid, one extra button.
template <class Base> class Empresa : public Base
{
public:
    // Controls, show handler and active control are set up before DoCreate, which comes last. The
    // first test relies on this when it expects FirstTabField to be DBEdit1.
    explicit Empresa(db::Query& empresas) : Base(nullptr)
    {
        // The base is a template parameter, so its members are reached through "this"; without it
        // the compiler would not look for them in the base.
        this->setObjectName(QStringLiteral("F_EmpresaDetalhe"));
        this->SetCaption(QStringLiteral("Empresa"));
        DS_Empresa = new db::DataSource(this);
        DS_Empresa->SetDataSet(&empresas);
        DBEdit1 =
            new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_Empresa, QStringLiteral("CODIGO_EMPRESA"));
        DBEdit1->SetBounds(10, 60, 80, 21);
        DBEdit2 = new ui::DBEdit(this, QStringLiteral("DBEdit2"), DS_Empresa, QStringLiteral("RAZAO_SOCIAL"));
        DBEdit2->SetBounds(100, 60, 200, 21);
        // Counts how often the exit handler of the name field runs, which shows whether a save
        // triggers it more than once.
        DBEdit2->OnExit = [this] { ++saidas; };
        DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Empresa);
        DBGrid1->SetBounds(10, 100, 400, 120);
        B_Extra = new ui::SpeedButton(this->ToolBar1, QStringLiteral("B_Extra"), QStringLiteral("E&xtra"));
        // Starts disabled so that the read-only test can tell a restored state from a button that
        // was simply switched on.
        B_Extra->SetEnabled(false);
        this->OnShow = [this] { ++mostras; };
        this->SetActiveControl(DBEdit1); // the field the window opens on
        this->DoCreate();
    }

    // Types into a field as the user does (the value reaches the field when it is left).
    void Digita(ui::DBEdit* edit, const QString& texto)
    {
        edit->SetFocus();
        // Selecting the old text makes the typed keys replace it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, texto);
    }

    db::DataSource* DS_Empresa;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* B_Extra;
    int saidas = 0;
    int mostras = 0;
};

// Qt's moc does not accept class templates with Q_OBJECT, so the macro sits in plain subclasses.
// They also give ModalDriver a concrete type for each window.
class TF_EmpresaDetalhe : public Empresa<TF_DetailGrid5>
{
    Q_OBJECT
public:
    using Empresa::Empresa;
};

class TF_EmpresaDetalhe2 : public Empresa<TF_DetailGrid2>
{
    Q_OBJECT
public:
    using Empresa::Empresa;
    // Counts the saves and then lets the base do the work. The count rises only if the base's
    // buttons call this override.
    void Grava() override
    {
        ++gravacoes;
        TF_DetailGrid2::Grava();
    }
    int gravacoes = 0;
};

// Members are destroyed in reverse order, so dono, the owner of the query and its update object,
// goes before the database they use. Keep db declared first.
class DetailGrid : public ::testing::Test
{
protected:
    // Starts each test with companies 1 and 2 committed to the query's table and an open query
    // sorted by code, so First lands on company 1 and Last on company 2.
    void SetUp() override
    {
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Abatedouro Dois')"));
        empresas = new db::Query(&dono);
        empresas->SQL = QStringLiteral(
            "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO_EMPRESA");
        auto* update = new db::UpdateSql(&dono);
        update->InsertSQL = QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                           "VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL)");
        // The row is found by its old code while SET writes the new one, so the code itself can be
        // changed.
        update->ModifySQL = QStringLiteral(
            "UPDATE TARVO_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, RAZAO_SOCIAL = :RAZAO_SOCIAL "
            "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
        update->DeleteSQL =
            QStringLiteral("DELETE FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
        // Posted rows stay in memory until they are applied. That lets the windows save them in a
        // transaction and lets the tests look for leftovers with UpdatesPending.
        empresas->CachedUpdates = true;
        empresas->UpdateObject = update;
        empresas->Open();
    }

    // Reads the table itself, not the cached query, so it shows what really reached the database.
    // It uses the test's own session and therefore also sees writes not yet committed. A missing
    // company gives an empty string.
    QString razao(int codigo) const
    {
        return db
            .value(QStringLiteral("SELECT RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :C"),
                   {{QStringLiteral("C"), codigo}})
            .toString();
    }
    int quantas() const { return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.EMPRESA")).toInt(); }
    // The column name is placed in the SQL text because a bind variable cannot stand for a column.
    // USER makes the restriction apply to the user connected to the database.
    void restringe(const char* coluna)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO.USUARIO_RESTRICAO (USUARIO, %1) VALUES (USER, 1)")
                    .arg(QLatin1String(coluna)));
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    QObject dono;
    db::Query* empresas = nullptr;
};

// Adds company 3 by typing and then alters company 1 through the dataset. Both must reach the
// table without a question and leave nothing cached.
TEST_F(DetailGrid, InsertsAndAltersTheCallersRowAndRunsTheTypedFieldsExitOnce)
{
    TF_EmpresaDetalhe janela(*empresas);
    // Records the argument of each OnCommit call: false for a save, true for a delete. An exact
    // list also shows that the handler ran once.
    QList<bool> commits;
    janela.OnCommit = [&](bool exclusao) { commits << exclusao; };

    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        EXPECT_EQ(w.FirstTabField, w.DBEdit1);
        EXPECT_EQ(w.ActiveControl(), w.DBEdit1);
        w.Digita(w.DBEdit1, QStringLiteral("3"));
        w.Digita(w.DBEdit2, QStringLiteral("Charqueada Tres"));
        w.B_Grava->Click(); // the name still has the focus: its value and exit check go first
    });
    janela.NovoRegistro(*empresas);
    EXPECT_EQ(razao(3), QStringLiteral("Charqueada Tres"));
    // Clicking save while the name has the focus must run its exit handler, but leaving the field
    // afterwards must not run it again.
    EXPECT_EQ(janela.saidas, 1);
    EXPECT_EQ(commits, QList<bool>{false});
    EXPECT_FALSE(empresas->UpdatesPending());
    EXPECT_EQ(empresas->State(), db::DataSetState::Browse);
    EXPECT_FALSE(db.database().InTransaction());

    // AlteraRegistro edits the row the query stands on, so the test moves to company 1 first.
    ASSERT_TRUE(empresas->Locate(QStringLiteral("CODIGO_EMPRESA"), 1));
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString =
            QStringLiteral("Frigorífico Primeiro");
        w.B_Grava->Click();
    });
    janela.AlteraRegistro(*empresas);
    EXPECT_EQ(razao(1), QStringLiteral("Frigorífico Primeiro"));
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(DetailGrid, NewButtonSavesAndStartsAnotherRowPreparedByTheShowStep)
{
    TF_EmpresaDetalhe janela(*empresas);
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        // Taken inside the window, after the opening has already run the show handler. Novo1 must
        // save company 4, start another insert and run the handler once more.
        const int mostras = w.mostras;
        w.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = 4;
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Quarta");
        w.Novo1->Click();
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        EXPECT_EQ(w.mostras, mostras + 1);
        w.B_Sair->Click(); // nothing typed in the new row: no question
    });
    janela.NovoRegistro(*empresas);
    EXPECT_EQ(razao(4), QStringLiteral("Quarta"));
    // Two starting rows plus company 4. The empty row begun by Novo1 is dropped on exit and does
    // not count.
    EXPECT_EQ(empresas->RecordCount(), 3);
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(DetailGrid, DeletesAfterTheAnswerAsked_OrGiven)
{
    struct Case
    {
        const char* nome;
        bool pergunta;
        int retorno;
        int resposta; // answer to the question; 0: no question expected
        bool exclui;
    };
    // The retorno value decides only when no question is asked. In "asked, no" it is mrYes, yet
    // the user's answer mrNo wins and the row stays. The cases share the table: the first takes it
    // from 2 rows to 1, and the last from 1 to none.
    const Case cases[] = {
        {"asked, yes", true, ui::mrYes, ui::mrYes, true},
        {"asked, no", true, ui::mrYes, ui::mrNo, false},
        {"given no", false, ui::mrNo, 0, false},
        {"given yes", false, ui::mrYes, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const int antes = quantas();
        TF_EmpresaDetalhe janela(*empresas);
        QList<bool> commits;
        janela.OnCommit = [&](bool exclusao) { commits << exclusao; };
        // Clears what earlier cases showed, so Count below refers to this case alone.
        dialogs.Clear();
        if (c.resposta)
            dialogs.Answer(c.resposta, QStringLiteral("Deseja excluir registro?"));
        empresas->First();
        janela.ExcluiRegistro(*empresas, c.pergunta, c.retorno);
        EXPECT_EQ(dialogs.Count(), c.resposta ? 1 : 0);
        EXPECT_EQ(quantas(), c.exclui ? antes - 1 : antes);
        EXPECT_EQ(commits, c.exclui ? QList<bool>{true} : QList<bool>{});
        EXPECT_FALSE(empresas->UpdatesPending());
    }
}

// The handler writes a log row and then fails. The delete and the log row must both be undone,
// which shows that OnCommit runs inside the transaction, before the commit.
TEST_F(DetailGrid, FailedDeleteBringsTheRowBackAndRollsBack)
{
    TF_EmpresaDetalhe janela(*empresas);
    janela.OnCommit = [](bool) {
        db::Query log;
        log.SQL = QStringLiteral("INSERT INTO TARVO.LOG_TARVO (USUARIO, ACTION) VALUES ('X', 'EXCLUI')");
        log.ExecSQL();
        throw platform::DatabaseError(
            QStringLiteral("ORA-02292: integrity constraint violated - child record found"));
    };
    EXPECT_THROW(janela.ExcluiRegistro(*empresas, false, ui::mrYes), platform::DatabaseError);
    EXPECT_EQ(quantas(), 2);
    // The deleted row must also come back in the query in memory, with no delete left waiting to
    // be applied later.
    EXPECT_EQ(empresas->RecordCount(), 2);
    EXPECT_FALSE(empresas->UpdatesPending());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO")).toInt(), 0);
    EXPECT_FALSE(db.database().InTransaction());
}

TEST_F(DetailGrid, UserWithoutTheDeleteRightIsRefused)
{
    restringe("NO_DELETE");
    TF_EmpresaDetalhe janela(*empresas);
    // The refusal ends in an Abort after its message has been shown, so the caller's code stops
    // without a second error.
    EXPECT_THROW(janela.ExcluiRegistro(*empresas), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Usuário sem permissão para excluir registros.")});
    EXPECT_EQ(quantas(), 2);

    TF_EmpresaDetalhe2 antiga(*empresas);
    EXPECT_THROW(antiga.ExcluiRegistro(*empresas), platform::Abort);
    EXPECT_EQ(quantas(), 2);
}

// A save that fails in OnCommit must undo the database writes but keep the window open with the
// typed values, so the user can try again.
TEST_F(DetailGrid, FailingOnCommitRollsEverythingBackAndKeepsTheWindowInEdit)
{
    TF_EmpresaDetalhe janela(*empresas);
    janela.OnCommit = [](bool) {
        db::Query log;
        log.SQL = QStringLiteral("INSERT INTO TARVO.LOG_TARVO (USUARIO, ACTION) VALUES ('X', 'GRAVA')");
        log.ExecSQL();
        throw platform::DatabaseError(QStringLiteral("ORA-20001: Empresa bloqueada"));
    };
    modal.On<TF_EmpresaDetalhe>([&](TF_EmpresaDetalhe& w) {
        w.Digita(w.DBEdit1, QStringLiteral("5"));
        w.Digita(w.DBEdit2, QStringLiteral("Quinta"));
        EXPECT_THROW(w.B_Grava->Click(), platform::DatabaseError);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.ModalResult(), ui::mrNone);
        // The row is now in Edit although it began as an insert and is not in the table. The
        // second click must still insert it, as the check for company 5 after the window closes
        // shows.
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
                  QStringLiteral("Quinta"));
        EXPECT_EQ(razao(5), QString());
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO")).toInt(), 0);
        EXPECT_FALSE(db.database().InTransaction());
        // Once the cause is gone the same values save.
        w.OnCommit = [](bool) {};
        w.B_Grava->Click();
    });
    janela.NovoRegistro(*empresas);
    EXPECT_EQ(razao(5), QStringLiteral("Quinta"));
    EXPECT_FALSE(empresas->UpdatesPending());
}

// Without UnidadeDoChamador, saving commits the transaction that was already open, along with
// whatever the caller wrote in it.
TEST_F(DetailGrid, SaveCommitsTheTransactionTheCallerOpened)
{
    db.database().StartTransaction();
    db.exec(QStringLiteral("INSERT INTO TARVO.LOG_TARVO (USUARIO, ACTION) VALUES ('CHAMADOR', 'ANTES')"));
    TF_EmpresaDetalhe janela(*empresas);
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Um Alterado");
        w.B_Grava->Click();
    });
    janela.AlteraRegistro(*empresas);
    EXPECT_FALSE(db.database().InTransaction());
    // An empty transaction is opened and rolled back to prove the point: the caller's log row
    // survives, so it had already been committed.
    db.database().StartTransaction();
    db.database().Rollback();
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE USUARIO = 'CHAMADOR'")).toInt(),
        1);
    EXPECT_EQ(razao(1), QStringLiteral("Um Alterado"));
}

// With UnidadeDoChamador set, the window works inside the caller's transaction. A save or delete
// leaves it open, and a failure undoes just that one step.
TEST_F(DetailGrid, InsideTheCallersUnitSavesAndDeletesLeaveTheCommitToItAndAFailureOnlyItsOwnStep)
{
    TF_EmpresaDetalhe2 janela(*empresas);
    janela.UnidadeDoChamador = true;
    db.database().StartTransaction();
    db.exec(QStringLiteral("INSERT INTO TARVO.LOG_TARVO (USUARIO, ACTION) VALUES ('CHAMADOR', 'ANTES')"));
    // Makes only the first call fail: 1 is greater than 0, so it throws and leaves 0. The second
    // save and the delete then find 0 or less and pass.
    int falhas = 1;
    janela.OnCommit = [&falhas](bool) {
        db::Query log;
        log.SQL = QStringLiteral("INSERT INTO TARVO.LOG_TARVO (USUARIO, ACTION) VALUES ('X', 'GRAVA')");
        log.ExecSQL();
        if (falhas-- > 0)
            throw platform::DatabaseError(QStringLiteral("ORA-20001: Empresa bloqueada"));
    };
    modal.On<TF_EmpresaDetalhe2>([&](TF_EmpresaDetalhe2& w) {
        w.Digita(w.DBEdit1, QStringLiteral("5"));
        w.Digita(w.DBEdit2, QStringLiteral("Quinta"));
        // The failed save takes back its own writes only; the caller's unit goes on.
        EXPECT_THROW(w.B_Grava->Click(), platform::DatabaseError);
        EXPECT_TRUE(db.database().InTransaction());
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
        // The one row left is the caller's, written before the window opened. The log row of the
        // failed save is gone, while the transaction is still open.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO")).toInt(), 1);
        w.B_Grava->Click();
    });
    janela.NovoRegistro(*empresas);
    ASSERT_TRUE(empresas->Locate(QStringLiteral("CODIGO_EMPRESA"), 2));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    janela.ExcluiRegistro(*empresas);
    EXPECT_TRUE(db.database().InTransaction());
    EXPECT_EQ(razao(5), QStringLiteral("Quinta"));
    // Two companies at the start, plus company 5, minus company 2.
    EXPECT_EQ(quantas(), 2);
    // Another session sees none of it until the caller ends its unit; here it rolls back.
    auto outra = db.session().OpenSibling();
    EXPECT_EQ(outra->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.EMPRESA")).at(0, 0).toInt(), 2);
    // Ending the unit with a rollback undoes the save, the delete and the log rows together,
    // because none of them was committed along the way.
    db.database().Rollback();
    EXPECT_EQ(razao(5), QString());
    EXPECT_EQ(razao(2), QStringLiteral("Abatedouro Dois"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO")).toInt(), 0);
}

// Without the right to update, the window opens locked. Once the right is back, the same window
// object must return each control to the state it had before the lock.
TEST_F(DetailGrid, ReadOnlyShowingLocksAllButExitAndTheNextNewRecordGivesTheControlsBack)
{
    restringe("NO_UPDATE");
    TF_EmpresaDetalhe janela(*empresas);
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        for (ui::SpeedButton* b : {w.B_Novo, w.B_Grava, w.B_Extra})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_TRUE(w.B_Sair->Enabled());
        for (ui::MenuItem* m : {w.Novo1, w.Grava1, w.Adiciona1, w.Modifica1, w.Exclui1})
            EXPECT_FALSE(m->Enabled()) << m->objectName().toStdString();
        EXPECT_TRUE(w.Sair1->Enabled());
        EXPECT_TRUE(w.DBGrid1->ReadOnly());
        // While the window is locked the show handler is taken away, so a descendant's preparation
        // of the row does not run. The next normal showing puts it back.
        EXPECT_FALSE(w.TemShowHandler());
        // Changes cannot be saved, so closing asks nothing.
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Não grava");
        w.Sair1->Click();
    });
    janela.AlteraRegistro(*empresas);
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(razao(1), QStringLiteral("Frigorífico Um"));
    // The value set while the window was locked must be dropped on closing, or a later save could
    // write it.
    EXPECT_FALSE(empresas->UpdatesPending());

    db.exec(QStringLiteral("DELETE FROM TARVO.USUARIO_RESTRICAO"));
    // Kept to show that the restored handler runs exactly once when the window opens again.
    const int mostras = janela.mostras;
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        EXPECT_TRUE(w.B_Novo->Enabled());
        EXPECT_TRUE(w.B_Grava->Enabled());
        EXPECT_FALSE(w.B_Extra->Enabled()); // its own earlier state
        EXPECT_TRUE(w.Grava1->Enabled());
        EXPECT_TRUE(w.Exclui1->Enabled());
        EXPECT_FALSE(w.DBGrid1->ReadOnly());
        EXPECT_TRUE(w.TemShowHandler());
        w.B_Sair->Click();
    });
    janela.NovoRegistro(*empresas);
    EXPECT_EQ(janela.mostras, mostras + 1);
    EXPECT_EQ(empresas->RecordCount(), 2);
}

// Answers Cancel and then No to the close question. Cancel keeps the window open. No discards the
// edit made in the window and also the change the caller had cached on company 2.
TEST_F(DetailGrid, CloseQuestionCancelKeepsTheWindowAndNoDiscardsEveryCachedUpdate)
{
    // A change the caller cached on another row before opening the window.
    empresas->Last();
    empresas->Edit();
    empresas->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Mudada antes");
    empresas->Post();
    empresas->First();
    TF_EmpresaDetalhe janela(*empresas);
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    // Answers are used in the order they are queued, so the first exit gets Cancel and the second
    // gets No.
    dialogs.Answer(ui::mrCancel, pergunta);
    dialogs.Answer(ui::mrNo, pergunta);
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        w.Digita(w.DBEdit2, QStringLiteral("Mudada agora"));
        w.B_Sair->Click();
        // By the time the step returns false the Cancel answer has been used, and the window is
        // still visible, so the close was stopped.
        EXPECT_FALSE(w.ModalLoopStep());
        EXPECT_TRUE(w.isVisible());
        w.B_Sair->Click();
    });
    janela.AlteraRegistro(*empresas);
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_FALSE(empresas->UpdatesPending());
    EXPECT_EQ(empresas->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
              QStringLiteral("Frigorífico Um"));
    // Company 2 was never touched in this window, yet its cached change must be gone too.
    empresas->Last();
    EXPECT_EQ(empresas->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
              QStringLiteral("Abatedouro Dois"));
    EXPECT_EQ(razao(1), QStringLiteral("Frigorífico Um"));
}

TEST_F(DetailGrid, CloseQuestionYesSavesAndAFailedSaveStaysOpenWithTheErrorShown)
{
    TF_EmpresaDetalhe janela(*empresas);
    bool falha = true;
    // The flag is captured by reference, so the code running in the window can end the failure
    // between the two exits.
    janela.OnCommit = [&](bool) {
        if (falha)
            throw platform::DatabaseError(QStringLiteral("ORA-20002: Período fechado"));
    };
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    dialogs.Answer(ui::mrYes, pergunta);
    dialogs.Answer(ui::mrYes, pergunta);
    modal.On<TF_EmpresaDetalhe>([&](TF_EmpresaDetalhe& w) {
        w.Digita(w.DBEdit2, QStringLiteral("Sim"));
        w.B_Sair->Click();
        // The error must not escape as an exception here: it is shown as a message, the window
        // stays open and the row stays in Edit for another try.
        EXPECT_FALSE(w.ModalLoopStep());
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
        falha = false;
        w.B_Sair->Click();
    });
    janela.AlteraRegistro(*empresas);
    // The exact order matters: the question, the error of the failed save, and the question again
    // on the second exit. The second save must show nothing more.
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{pergunta, QStringLiteral("ORA-20002: Período fechado"), pergunta}));
    EXPECT_EQ(razao(1), QStringLiteral("Sim"));
}

// Showing a row for consultation switches off saving and new records for that showing only.
// Afterwards the newer window gives each control its earlier state.
TEST_F(DetailGrid, ConsultShowsTheRowWithSavingAndNewDisabledAndGivesTheirStatesBack)
{
    TF_EmpresaDetalhe janela(*empresas);
    // Disabled beforehand, so the last check on this window can tell a restored state from one
    // that was simply switched on.
    janela.Novo1->SetEnabled(false);
    modal.On<TF_EmpresaDetalhe>([](TF_EmpresaDetalhe& w) {
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Browse);
        EXPECT_FALSE(w.B_Grava->Enabled());
        EXPECT_FALSE(w.B_Novo->Enabled());
        EXPECT_FALSE(w.Grava1->Enabled());
        w.B_Sair->Click();
    });
    janela.ConsultaRegistro(*empresas);
    EXPECT_TRUE(janela.B_Grava->Enabled());
    EXPECT_TRUE(janela.B_Novo->Enabled());
    EXPECT_FALSE(janela.Novo1->Enabled());

    TF_EmpresaDetalhe2 antiga(*empresas);
    antiga.Novo1->SetEnabled(false);
    modal.On<TF_EmpresaDetalhe2>([](TF_EmpresaDetalhe2& w) { w.B_Sair->Click(); });
    antiga.ConsultaRegistro(*empresas);
    // The older generation behaves differently: after consulting, Novo1 is enabled even though it
    // was disabled before.
    EXPECT_TRUE(antiga.Novo1->Enabled());
}

// Compares the two generations under another language. Captions such as New and Delete are
// translated in both, while the hints and the newer window's save caption stay in Portuguese. The
// delete question is translated only in the newer one.
TEST_F(DetailGrid, OlderGenerationCallsTheOverridingSaveAndAsksInPortuguese)
{
    ui::LangDispatcher idiomas;
    idiomas.SetActiveLanguage(ui::lnEnglish);
    TF_EmpresaDetalhe nova(*empresas);
    TF_EmpresaDetalhe2 antiga(*empresas);
    EXPECT_EQ(nova.B_Novo->Caption(), QStringLiteral("&New"));
    EXPECT_EQ(nova.Sair1->Caption(), QStringLiteral("E&xit"));
    EXPECT_EQ(nova.B_Grava->Caption(), QStringLiteral("&Grava"));
    EXPECT_EQ(antiga.Exclui1->Caption(), QStringLiteral("&Delete"));
    EXPECT_EQ(nova.B_Novo->Hint(), QStringLiteral("Gravar e inserir um registro"));
    EXPECT_EQ(antiga.B_Novo->Hint(), QStringLiteral("Grava e insere um novo registro"));

    // Each question is answered No, so both companies remain and the test is about the wording
    // alone.
    dialogs.Answer(ui::mrNo, QStringLiteral("Do you delete record?"));
    nova.ExcluiRegistro(*empresas);
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja excluir registro?"));
    antiga.ExcluiRegistro(*empresas);

    modal.On<TF_EmpresaDetalhe2>([](TF_EmpresaDetalhe2& w) {
        w.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = 6;
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Sexta");
        w.B_Novo->Click();
        w.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = 7;
        w.MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString = QStringLiteral("Sétima");
        w.B_Grava->Click();
    });
    antiga.NovoRegistro(*empresas);
    // One save comes from B_Novo, which stores company 6 and starts another row, and one from
    // B_Grava, which stores company 7. Both must go through the overridden Grava.
    EXPECT_EQ(antiga.gravacoes, 2);
    EXPECT_EQ(razao(6), QStringLiteral("Sexta"));
    EXPECT_EQ(razao(7), QStringLiteral("Sétima"));
    // Changing the language must also update windows that already exist, not just those created
    // later.
    idiomas.SetActiveLanguage(ui::lnSpanish);
    EXPECT_EQ(nova.B_Sair->Caption(), QStringLiteral("&Salir"));
    EXPECT_EQ(nova.Adiciona1->Caption(), QStringLiteral("&Añade"));
}

// Works on the SQL as a list of lines. Lines below the last order marker are replaced by a single
// ORDER BY on the clicked field, and both markers are added at the end when none is found.
TEST(CliqueTitulo, RewritesTheOrderByBelowItsMarker)
{
    struct Case
    {
        const char* nome;
        QStringList sql;
        QString campo;
        QStringList esperado;
    };
    const QString onde = QStringLiteral("/* Clausula WHERE */");
    const QString ordem = QStringLiteral("/* Clausula ORDER BY */");
    // In "earlier order replaced" the final comment line goes too, since it stands below the
    // marker. With two markers the first is left alone because it belongs to the inner query. A
    // field named X"Y is written as "X""Y", so the quote inside it does not end the name.
    const Case cases[] = {
        {"no markers",
         {QStringLiteral("SELECT * FROM T")},
         QStringLiteral("NOME"),
         {QStringLiteral("SELECT * FROM T"), onde, ordem, QStringLiteral("ORDER BY \"NOME\"")}},
        {"earlier order replaced",
         {QStringLiteral("SELECT * FROM T"), onde, ordem, QStringLiteral("ORDER BY \"ID\""),
          QStringLiteral("-- fim")},
         QStringLiteral("DATA"),
         {QStringLiteral("SELECT * FROM T"), onde, ordem, QStringLiteral("ORDER BY \"DATA\"")}},
        {"last of two markers",
         {QStringLiteral("SELECT * FROM (SELECT * FROM T"), ordem + QStringLiteral(" ORDER BY ID)"), ordem,
          QStringLiteral("ORDER BY ID")},
         QStringLiteral("ID"),
         {QStringLiteral("SELECT * FROM (SELECT * FROM T"), ordem + QStringLiteral(" ORDER BY ID)"), ordem,
          QStringLiteral("ORDER BY \"ID\"")}},
        {"marker on the first line only counts as none",
         {ordem + QStringLiteral(" SELECT * FROM T")},
         QStringLiteral("A"),
         {ordem + QStringLiteral(" SELECT * FROM T"), onde, ordem, QStringLiteral("ORDER BY \"A\"")}},
        {"quote doubled",
         {QStringLiteral("SELECT 1 \"X\"\"Y\" FROM DUAL")},
         QStringLiteral("X\"Y"),
         {QStringLiteral("SELECT 1 \"X\"\"Y\" FROM DUAL"), onde, ordem,
          QStringLiteral("ORDER BY \"X\"\"Y\"")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SQLOrdenadoPor(c.sql, c.campo), c.esperado);
    }
}

// Follows a title click through to the data: the query's text is rewritten, the query is open
// again and its rows come in the new order.
TEST_F(DetailGrid, TitleClickReopensTheGridsQuerySorted)
{
    TF_EmpresaDetalhe janela(*empresas);
    ui::Column* razaoSocial = janela.DBGrid1->AddColumn(QStringLiteral("RAZAO_SOCIAL"));
    janela.DBGrid1->OnTitleClick = [&](ui::Column& c) { janela.CliqueTitulo(c); };
    // Calls the grid's handler directly with the column, which stands in for a mouse click on the
    // title.
    janela.DBGrid1->OnTitleClick(*razaoSocial);
    EXPECT_TRUE(empresas->Active());
    EXPECT_EQ(empresas->SQL.Lines().last(), QStringLiteral("ORDER BY \"RAZAO_SOCIAL\""));
    // The query already has the marker, so sorting must reuse it rather than add a second.
    EXPECT_EQ(empresas->SQL.Lines().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    empresas->First();
    // Sorted by name, "Abatedouro Dois" comes before "Frigorífico Um", so company 2 is now first.
    // The original order by code would put company 1 there.
    EXPECT_EQ(empresas->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 2);
    // The mouse pointer must be back to normal once the sort is done.
    EXPECT_EQ(ui::CurrentCursor(), ui::Cursor::crDefault);
}

} // namespace

#include "DetailGridTest.moc"
