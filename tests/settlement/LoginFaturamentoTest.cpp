// The settlement's re-login: one attempt, then it closes; only the session user's own
// password connects, and a connection that cannot be made is reported as such.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_LoginFaturamento.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

// Drives the re-login form through a table of credentials and one cancellation, and checks what
// the caller can still read once the window has closed. Each row creates the form, queues a
// ModalDriver handler that fills the fields and sends Enter to FormKeyDown, runs ShowModal, and
// reads conectou and current_user before Free. The rows share one database, so the log entries
// they leave add up and are counted after the loop, ahead of the Escape pass.
TEST(LoginFaturamento, OneAttemptThenTheCallerReadsConectou)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
    MarcaLogAuditoria();
    // OUTRO exists with exactly the password its row types, so that row fails for not being the
    // session user and not for bad credentials.
    db.session().engine()->createUser(QStringLiteral("OUTRO"), QStringLiteral("outra"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    struct Caso
    {
        const char* nome;
        const char* usuario; // null: as prefilled
        QString senha;
        const char* servidor;
        bool conectou;
        bool mensagem;
    };
    const QString naoCombinam = QStringLiteral("Senha e usuário não combinam !");
    const Caso casos[] = {
        {"the right password", nullptr, database::ApplicationUserPassword(), nullptr, true, false},
        {"a wrong password", nullptr, QStringLiteral("errada"), nullptr, false, true},
        {"the password in another case", nullptr, database::ApplicationUserPassword().toUpper(), nullptr,
         false, true},
        {"another valid user", "OUTRO", QStringLiteral("outra"), nullptr, false, true},
        {"the server cannot be reached", nullptr, database::ApplicationUserPassword(), "/nao/existe/banco.db",
         false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set again for every row before the form is created, so a path from one row never reaches
        // the next; a null servidor clears it.
        db.database().SetParam(QStringLiteral("SERVER NAME"),
                               c.servidor ? QString::fromUtf8(c.servidor) : QString());
        ui::CreateForm(F_LoginFaturamento);
        // Registered before ShowModal, which does not return until the handler's key press has
        // closed the form.
        modal.On<TF_LoginFaturamento>([&](TF_LoginFaturamento& l) {
            EXPECT_EQ(l.Edit1->text(), QStringLiteral("TARVO_APP"));
            if (c.usuario)
                l.Edit1->setText(QString::fromUtf8(c.usuario));
            l.Edit2->setText(c.senha);
            int enter = Qt::Key_Return;
            l.FormKeyDown(enter, Qt::NoModifier);
        });
        F_LoginFaturamento->ShowModal();
        EXPECT_EQ(F_LoginFaturamento->conectou, c.conectou);
        EXPECT_EQ(F_LoginFaturamento->current_user, c.conectou ? QStringLiteral("TARVO_APP") : QString());
        // The second connection only proves the password.
        EXPECT_FALSE(F_LoginFaturamento->Database_Login->Connected());
        F_LoginFaturamento->Free();
        EXPECT_EQ(dialogs.Count(), c.mensagem ? 1 : 0);
        if (c.mensagem && c.servidor) {
            EXPECT_TRUE(dialogs.LastText().startsWith(QLatin1String("ORA-12154")));
        } else if (c.mensagem) {
            EXPECT_EQ(dialogs.LastText(), naoCombinam);
        }
        // Emptied so that the next row's expected count of 0 or 1 starts from nothing.
        dialogs.Clear();
    }
    // The last row left the unreachable path in the parameter.
    db.database().SetParam(QStringLiteral("SERVER NAME"), QString());
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_LoginFaturamento'"))
            .toInt(),
        5);
    // The password is searched for anywhere in the text, so no attempt, right or wrong, may write
    // it to the log.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE OBSERVACAO LIKE :SENHA"),
                       {{QStringLiteral("SENHA"),
                         QStringLiteral("%") + database::ApplicationUserPassword() + QStringLiteral("%")}})
                  .toInt(),
              0);

    // Escape cancels without trying.
    ui::CreateForm(F_LoginFaturamento);
    modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
        int escape = Qt::Key_Escape;
        l.FormKeyDown(escape, Qt::NoModifier);
    });
    F_LoginFaturamento->ShowModal();
    EXPECT_FALSE(F_LoginFaturamento->conectou);
    // The closed form still exists until Free; Show displays it without blocking, so the picture
    // can be taken with the password field filled.
    F_LoginFaturamento->Edit2->setText(QStringLiteral("segredo"));
    F_LoginFaturamento->Show();
    EXPECT_TRUE(ui::SaveScreenshot(
        *F_LoginFaturamento,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("LoginFaturamento.png"))));
    F_LoginFaturamento->Free();
}
