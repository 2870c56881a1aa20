// The re-login, mail-password and justification dialogs of the purchase orders, headless on
// the demo database: what each accepts, what it refuses with which message, what it writes
// (and what goes to the audit log), and a screenshot of each.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_AutenticaSenha.h"
#include "purchase_orders/TF_JustificativaOrdemCompraGado.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalheJustificativa.h"
#include "purchase_orders/TF_OrdemCompraJustificativaPreco.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// A wrong password and a valid user other than the session's both get this same text, so the
// message alone does not tell the two refusals apart; only the audit line does.
const QString kNaoCombinam = QStringLiteral("Senha e usuário não combinam !");

// Member order matters: the database is declared first and so destroyed last, after the message
// recorder and the modal driver. TearDown runs before any of them goes, so a purchase order form
// still open is freed while its session exists.
class DialogosOrdemCompra : public ::testing::Test
{
protected:
    // Runs before each test, so each starts from fresh demo data. ATIVA_LOG_AUDITORIA is set to 0
    // before MarcaLogAuditoria is called, and the re-login tests still expect their audit lines
    // with the flag at that value.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
        MarcaLogAuditoria();
    }

    // Only the main purchase order form is freed here, because the tests that open it leave it
    // open, also when an ASSERT ends them early. The dialogs are freed by the tests themselves or,
    // for the re-login, by the time ReautenticaUsuario returns.
    void TearDown() override
    {
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
    }

    // Flattens each audit row into one string, "user form action: remark", so that a test can
    // compare who, where and what in a single expectation.
    QStringList Auditoria() const
    {
        // The tests pick lines by position, so the order must be stable: ROWID settles rows that
        // carry the same DATA, which quick successive attempts can easily produce.
        const db::Result r = db.exec(QStringLiteral(
            "SELECT USUARIO || ' ' || FORM || ' ' || ACTION || ': ' || OBSERVACAO FROM TARVO.LOG_TARVO "
            "ORDER BY DATA, ROWID"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas;
    }

    // Puts the screenshots beside the test executable, whatever the working directory of the run.
    static QString Arquivo(const char* nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(nome));
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// One attempt in the open dialog: the user name (when given) and the password, then OK.
void tenta(TF_LoginOrdemCompra& l, const QString& senha, const QString& usuario = {})
{
    // Without a name, Edit1 keeps what the dialog proposed or what an earlier attempt typed. An
    // empty user name therefore cannot be tried through this helper.
    if (!usuario.isEmpty())
        l.Edit1->setText(usuario);
    l.Edit2->setText(senha);
    l.B_Ok->Click();
}

} // namespace

// Each case opens the dialog through ReautenticaUsuario and acts on it while it is modal.
// Afterwards the return value, the messages and the release of the form are compared. The audit
// log is read once at the end, so its lines follow the order of the cases and adding an attempt
// shifts the indexes below.
TEST_F(DialogosOrdemCompra, ReLoginAcceptsOnlyTheSessionUsersOwnPassword)
{
    const QString senha = database::ApplicationUserPassword();
    // A real user with its own correct password: when the dialog refuses it, the reason can only
    // be that it is not the session's user.
    db.session().engine()->createUser(QStringLiteral("OUTRO"), QStringLiteral("outra"));
    const int idSessao =
        db.value(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = 'TARVO_APP'")).toInt();
    // acao plays the user while the dialog is open; conectou and mensagens are what must hold once
    // it has closed.
    struct Caso
    {
        const char* nome;
        std::function<void(TF_LoginOrdemCompra&)> acao;
        bool conectou;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"the right password",
         [&](TF_LoginOrdemCompra& l) {
             EXPECT_EQ(l.Caption(), QStringLiteral("Login"));
             EXPECT_EQ(l.Edit1->text(), QStringLiteral("TARVO_APP"));
             // Either sign of focus is enough, since a window in a headless run may not receive
             // real keyboard focus.
             EXPECT_TRUE(l.Edit2->hasFocus() || l.ActiveControl() == l.Edit2);
             tenta(l, senha);
             EXPECT_EQ(l.current_user, QStringLiteral("TARVO_APP"));
             EXPECT_EQ(l.codigo_user, idSessao);
         },
         true,
         {}},
        {"three wrong passwords, then the right one",
         [&](TF_LoginOrdemCompra& l) {
             for (int i = 0; i < 3; ++i) {
                 tenta(l, QStringLiteral("errada"));
                 // A refusal must leave the same dialog open for another attempt, and current_user
                 // must stay empty until one succeeds. The fourth attempt is accepted, so three
                 // failures do not lock the user out.
                 EXPECT_FALSE(l.ModalLoopStep());
                 EXPECT_TRUE(l.current_user.isEmpty());
             }
             tenta(l, senha);
         },
         true,
         {kNaoCombinam, kNaoCombinam, kNaoCombinam}},
        {"another valid user",
         [&](TF_LoginOrdemCompra& l) {
             tenta(l, QStringLiteral("outra"), QStringLiteral("OUTRO"));
             EXPECT_FALSE(l.ModalLoopStep());
             l.B_Cancel->Click();
         },
         false,
         {kNaoCombinam}},
        {"the server cannot be reached",
         [&](TF_LoginOrdemCompra& l) {
             // The server name is wrong only for this one attempt and is set again before the
             // dialog is cancelled, so the audit query at the end of the test does not run with
             // the bad path in place.
             db.database().SetParam(QStringLiteral("SERVER NAME"), QStringLiteral("/nao/existe/banco.db"));
             tenta(l, senha);
             db.database().SetParam(QStringLiteral("SERVER NAME"), QString());
             EXPECT_FALSE(l.ModalLoopStep());
             // The previous case leaves by the B_Cancel button and this one by Cancel1; both ways
             // out must make ReautenticaUsuario return false.
             l.Cancel1->Click();
         },
         false,
         {QStringLiteral("ORA-12154")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The action has to be registered first, because ReautenticaUsuario does not return until
        // something closes the dialog.
        modal.On<TF_LoginOrdemCompra>(c.acao);
        EXPECT_EQ(ReautenticaUsuario(nullptr), c.conectou);
        // The form must be gone after success and after cancelling alike, so what a test needs
        // from its fields has to be read inside the action.
        EXPECT_TRUE(F_LoginOrdemCompra.isNull());
        QStringList vistas = dialogs.Texts();
        // Only the error code of a connection failure is compared; the text after it is cut off so
        // that the expectation does not depend on its wording.
        for (QString& v : vistas)
            v = v.startsWith(QLatin1String("ORA-12154")) ? QStringLiteral("ORA-12154") : v;
        EXPECT_EQ(vistas, c.mensagens);
        for (const ScriptedDialogs::Record& r : dialogs.Records())
            EXPECT_EQ(r.type, ui::mtError);
        // The recorder accumulates, so without this the next case would also see the messages of
        // this one.
        dialogs.Clear();
    }
    const QStringList auditoria = Auditoria();
    // One line per press of OK: 1 for the first case, 3 + 1 for the second, 1 for OUTRO and 1 for
    // the failed connection make 7. Cancelling adds none. The assertion stops the test here on a
    // short list, before the indexes below run past its end.
    ASSERT_EQ(auditoria.size(), 7);
    const QString prefixo = QStringLiteral("TARVO_APP F_LoginOrdemCompra login: ");
    EXPECT_EQ(auditoria[0],
              prefixo + QStringLiteral("Reautenticação do usuário TARVO_APP: acesso concedido"));
    EXPECT_EQ(auditoria[1],
              prefixo + QStringLiteral(
                            "Reautenticação do usuário TARVO_APP: recusada, senha e usuário não combinam"));
    // The line is booked under the session's user, not under the name typed, which appears only in
    // the remark. Index 5 follows the first case (0) and the four attempts of the second (1 to 4).
    EXPECT_EQ(auditoria[5],
              prefixo + QStringLiteral("Reautenticação recusada: o usuário informado (OUTRO) não é o "
                                       "usuário da sessão"));
    EXPECT_TRUE(
        auditoria[6].startsWith(prefixo + QStringLiteral("Reautenticação do usuário TARVO_APP: recusada, "
                                                         "falha na conexão: ORA-12154")));
    // Whatever was typed as a password, right or wrong, must not reach the log. The name OUTRO may
    // appear in it and does not trip the last check, which looks for "outra".
    for (const QString& linha : auditoria) {
        EXPECT_FALSE(linha.contains(senha)) << linha.toStdString();
        EXPECT_FALSE(linha.contains(QLatin1String("errada"))) << linha.toStdString();
        EXPECT_FALSE(linha.contains(QLatin1String("outra"))) << linha.toStdString();
    }
}

// Shows the two rules side by side: "senha1" is refused for "Senha1", while " comprador " passes
// for COMPRADOR, so blanks around the name are ignored as well as its case.
TEST_F(DialogosOrdemCompra, ReLoginSendsThePasswordAsTypedAndComparesTheNameWithoutCase)
{
    auto* engine = db.session().engine();
    engine->createUser(QStringLiteral("COMPRADOR"), QStringLiteral("Senha1"));
    // Makes COMPRADOR the session's user, with the id the engine gave it; the dialog then proposes
    // that name instead of TARVO_APP.
    engine->setUser(
        QStringLiteral("COMPRADOR"),
        db.value(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = 'COMPRADOR'")).toInt());
    // Starts at a value the test does not expect, so that the 0 checked below proves the action
    // ran and read the field.
    int codigo = -1;
    modal.On<TF_LoginOrdemCompra>([&](TF_LoginOrdemCompra& l) {
        EXPECT_EQ(l.Edit1->text(), QStringLiteral("COMPRADOR"));
        tenta(l, QStringLiteral("senha1"));
        EXPECT_FALSE(l.ModalLoopStep());
        tenta(l, QStringLiteral("Senha1"), QStringLiteral(" comprador "));
        codigo = l.codigo_user;
    });
    EXPECT_TRUE(ReautenticaUsuario(nullptr));
    EXPECT_EQ(dialogs.Texts(), QStringList{kNaoCombinam});
    // The id lookup compares the name exactly, as typed.
    EXPECT_EQ(codigo, 0);
    // One refused and one accepted attempt.
    EXPECT_EQ(Auditoria().size(), 2);
}

// The form is created and filled before it is shown, and it outlives ShowModal until Free, which
// is why its result can be read from its own fields afterwards.
TEST_F(DialogosOrdemCompra, MailPasswordPromptNeedsSomethingTyped)
{
    // confirma chooses the confirm button over the exit button, autenticou is the expected result,
    // and a null devolvida means that the text left in the password field is not checked.
    struct Caso
    {
        const char* nome;
        const char* senha;
        bool confirma;
        bool autenticou;
        const char* devolvida;
    };
    // In the last case the field already holds a password and the result is still false: a caller
    // has to look at Autenticou, not at whether edtSenha has text.
    const Caso casos[] = {
        {"blanks only, then cancelled", "   ", true, false, nullptr},
        {"a trailing blank is kept", "s3nha ", true, true, "s3nha "},
        {"cancelled with a remembered password", "lembrada", false, false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::CreateForm(F_AutenticaSenha);
        F_AutenticaSenha->edtEmail->setText(QStringLiteral("comprador@example.com"));
        F_AutenticaSenha->edtSenha->setText(QString::fromUtf8(c.senha));
        modal.On<TF_AutenticaSenha>([&](TF_AutenticaSenha& d) {
            EXPECT_EQ(d.Caption(), QStringLiteral("Autenticação da Senha de Email"));
            EXPECT_FALSE(d.edtEmail->Enabled());
            if (c.confirma) {
                d.B_Confirma->Click();
                // After the refusal the dialog is still open, so the action must close it itself
                // or ShowModal would not return.
                if (!c.autenticou) {
                    EXPECT_FALSE(d.ModalLoopStep());
                    d.Sair1->Click();
                }
            } else {
                d.B_Sair->Click();
            }
        });
        F_AutenticaSenha->ShowModal();
        EXPECT_EQ(F_AutenticaSenha->Autenticou, c.autenticou);
        if (c.devolvida) {
            EXPECT_EQ(F_AutenticaSenha->edtSenha->text(), QString::fromUtf8(c.devolvida));
        }
        // Only the first case both confirms and fails, so it alone expects the message; the other
        // two expect none.
        EXPECT_EQ(dialogs.Texts(), c.confirma && !c.autenticou
                                       ? QStringList{QStringLiteral("Informe a senha e confirme!")}
                                       : QStringList{});
        F_AutenticaSenha->Free();
        dialogs.Clear();
    }
}

// The dialog only collects the reason. GravaJustificativa writes it later, inside a transaction
// that the caller opens and ends, so the reason stands or falls with the price line it belongs to.
TEST_F(DialogosOrdemCompra, UnitValueReasonIsWrittenOnlyWithTheCallersWork)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.MOTIVO_RECLASSIFICACAO (ID_MOTIVO_RECLASSIFICACAO, DESCRICAO) "
                       "VALUES (1, 'Erro de tipificação')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.MOTIVO_RECLASSIFICACAO (ID_MOTIVO_RECLASSIFICACAO, DESCRICAO) "
                       "VALUES (2, 'Acordo com o produtor')"));
    // Any price line will do. MIN gives null on an empty table, and the assertion below then stops
    // the test instead of letting it update nothing.
    const QVariant linha =
        db.value(QStringLiteral("SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO"));
    ASSERT_FALSE(linha.isNull());
    const QString motivo = QStringLiteral(
        "SELECT ID_MOTIVO_RECLASSIFICACAO FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :ID");
    // The rollback round must come first: it has to find the column still null afterwards, which
    // would fail if the committed round had already stored 2.
    for (bool confirmada : {false, true}) {
        SCOPED_TRACE(confirmada);
        ui::CreateForm(F_OrdemCompraDetalheJustificativa);
        modal.On<TF_OrdemCompraDetalheJustificativa>([](TF_OrdemCompraDetalheJustificativa& j) {
            EXPECT_EQ(j.Caption(), QStringLiteral("Justificativa"));
            // Pressed once with no reason chosen, which must show the message and keep the dialog
            // open, then again with reason 2. Using the second reason shows that the chosen key is
            // written and not simply the first one.
            j.SpeedButton2->Click();
            EXPECT_FALSE(j.ModalLoopStep());
            j.DBLookupComboBox1->SetKeyValue(2);
            j.SpeedButton2->Click();
        });
        ASSERT_EQ(F_OrdemCompraDetalheJustificativa->ShowModal(), ui::mrOk);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("É necessário informar a Justificativa! ")});
        // The transaction begins after the dialog has closed, so it is not held open while the
        // user thinks.
        db.database().StartTransaction();
        F_OrdemCompraDetalheJustificativa->GravaJustificativa(linha);
        if (confirmada)
            db.database().Commit();
        else
            db.database().Rollback(); // the price line failed to save
        // A null after the rollback also proves that GravaJustificativa does not commit on its
        // own.
        EXPECT_EQ(db.value(motivo, {{QStringLiteral("ID"), linha}}), confirmada ? QVariant(2) : QVariant());
        F_OrdemCompraDetalheJustificativa->Free();
        dialogs.Clear();
    }
}

// The text is the same after both ways out, so Confirmou is the only thing that tells a caller
// whether to use it.
TEST_F(DialogosOrdemCompra, PriceJustificationTellsWhetherTheUserConfirmed)
{
    for (bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        ui::CreateForm(F_OrdemCompraJustificativaPreco);
        modal.On<TF_OrdemCompraJustificativaPreco>([confirma](TF_OrdemCompraJustificativaPreco& j) {
            j.MemoJustificativa->SetText(QStringLiteral("Lote de qualidade superior"));
            if (confirma)
                j.Sair1->Click(); // Escape confirms, as "&Confirmar"
            else
                j.bCancelar->Click();
        });
        F_OrdemCompraJustificativaPreco->ShowModal();
        EXPECT_EQ(F_OrdemCompraJustificativaPreco->Confirmou, confirma);
        EXPECT_EQ(F_OrdemCompraJustificativaPreco->MemoJustificativa->Text(),
                  QStringLiteral("Lote de qualidade superior"));
        F_OrdemCompraJustificativaPreco->Free();
    }
}

// The dialog works on the order that is current in the list of the main form, so that form has to
// be open, searched and positioned on order 104 before the dialog is created.
TEST_F(DialogosOrdemCompra, CancellationJustificationIsSavedWithTheOrderAlsoOnEscape)
{
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    F_OrdemCompra->B_Localiza->Click();
    db::Query& lista = *F_OrdemCompra->MainTable;
    ASSERT_TRUE(lista.Locate(QStringLiteral("Número Ordem Compra"), 104));
    // The list is put into edit state first because the dialog's memo edits a field of that
    // record.
    lista.Edit();
    ui::CreateForm(F_JustificativaOrdemCompraGado);
    modal.On<TF_JustificativaOrdemCompraGado>([](TF_JustificativaOrdemCompraGado& j) {
        EXPECT_EQ(j.B_Sair->Caption(), QStringLiteral("&Gravar"));
        j.DBMemo1->SetFocus();
        j.DBMemo1->setPlainText(QStringLiteral("Frete inviável"));
        // Leaves without touching B_Sair, the button captioned "&Gravar"; the text must be stored
        // all the same.
        j.Sair1->Click();
    });
    F_JustificativaOrdemCompraGado->ShowModal();
    F_JustificativaOrdemCompraGado->Free();
    // Saving the justification must not end the edit the caller had begun on the order.
    EXPECT_EQ(lista.State(), db::DataSetState::Edit);
    // Read from the table and not from the list, whose edit buffer would show the text even if it
    // had not been stored.
    EXPECT_EQ(db.value(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                      "WHERE ID_ORDEM_COMPRA_GADO = 104"))
                  .toString(),
              QStringLiteral("Frete inviável"));
}

// The dialogs are shown without a modal loop, so no action has to be registered to close them.
TEST_F(DialogosOrdemCompra, ScreenshotsOfTheDialogs)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.MOTIVO_RECLASSIFICACAO (ID_MOTIVO_RECLASSIFICACAO, DESCRICAO) "
                       "VALUES (1, 'Erro de tipificação')"));
    // Frees the form as soon as its picture is saved, so the references passed in must not be used
    // afterwards.
    auto foto = [](ui::Form& f, const char* nome) {
        f.Show();
        EXPECT_TRUE(ui::SaveScreenshot(f, Arquivo(nome))) << nome;
        f.Free();
    };
    auto* login = ui::CreateForm(F_LoginOrdemCompra);
    login->Edit2->setText(QStringLiteral("segredo"));
    foto(*login, "LoginOrdemCompra.png");
    auto* senha = ui::CreateForm(F_AutenticaSenha);
    senha->edtEmail->setText(QStringLiteral("comprador@example.com"));
    foto(*senha, "AutenticaSenha.png");
    auto* motivo = ui::CreateForm(F_OrdemCompraDetalheJustificativa);
    foto(*motivo, "OrdemCompraDetalheJustificativa.png");
    auto* preco = ui::CreateForm(F_OrdemCompraJustificativaPreco);
    preco->MemoJustificativa->SetText(QStringLiteral("Lote de qualidade superior, acabamento uniforme."));
    foto(*preco, "OrdemCompraJustificativaPreco.png");
    // The cancellation dialog takes its text from the current order, so the main form is opened
    // and positioned first. It stays open after the picture and is freed by TearDown.
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    F_OrdemCompra->B_Localiza->Click();
    ASSERT_TRUE(F_OrdemCompra->MainTable->Locate(QStringLiteral("Número Ordem Compra"), 104));
    auto* cancelamento = ui::CreateForm(F_JustificativaOrdemCompraGado);
    foto(*cancelamento, "JustificativaOrdemCompraGado.png");
}
