// The dialog service as tests script it: answers, recorded texts, and failures for dialogs
// nobody expected.
#include "support/ScriptedDialogs.h"

#include "platform/ui/Dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Printers.h"

// Scripts the answers to message, input, file and print dialogs, then checks what the calling code
// gets back and what was recorded. A test creates a ScriptedDialogs, queues its answers first and
// only then calls the ui functions, each of which takes the next answer of its kind. Questions
// with no answer, answers with another text and answers left over are reported as test failures,
// which the tests catch with EXPECT_NONFATAL_FAILURE.
TEST(Dialogs, ScriptedConfirmationAnsweredNo)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja excluir registro?"));
    // The literal 7 pins the number behind mrNo, not just its name.
    EXPECT_EQ(ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo), 7);
    ASSERT_EQ(dialogs.Count(), 1);
    const ScriptedDialogs::Record& r = dialogs.Records()[0];
    EXPECT_EQ(r.type, ui::mtConfirmation);
    EXPECT_EQ(r.buttons, ui::mbYesNo);
    EXPECT_EQ(r.answer, ui::mrNo);
}

TEST(Dialogs, MessageBoxFlagsGiveTypeButtonsAndAnswers)
{
    struct Case
    {
        int flags;
        int answer;
        ui::MsgDlgType type;
        ui::MsgDlgButtons buttons;
    };
    const Case cases[] = {
        {ui::MB_YESNO + ui::MB_ICONQUESTION, ui::IDYES, ui::mtConfirmation, ui::mbYesNo},
        {ui::MB_YESNOCANCEL + ui::MB_ICONWARNING, ui::IDCANCEL, ui::mtWarning, ui::mbYesNoCancel},
        {ui::MB_OKCANCEL + ui::MB_ICONINFORMATION, ui::IDOK, ui::mtInformation, ui::mbOKCancel},
        {ui::MB_OK + ui::MB_ICONERROR, ui::IDOK, ui::mtError, {ui::mbOK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh script for each case keeps the count at 1 and the record at index 0.
        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer);
        EXPECT_EQ(ui::MessageBox(QStringLiteral("Atenção! Confirma?"), QStringLiteral("Atenção"), c.flags),
                  c.answer);
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records()[0].type, c.type);
        EXPECT_EQ(dialogs.Records()[0].buttons, c.buttons);
        EXPECT_EQ(dialogs.Records()[0].caption, QStringLiteral("Atenção"));
    }
}

TEST(Dialogs, InformationIsRecordedWithoutAnAnswerQuestionsNeedOne)
{
    ScriptedDialogs dialogs;
    ui::ShowMessage(QStringLiteral("Registro gravado."));
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Registro gravado.")});
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        answer = ui::MessageDlg(QStringLiteral("Continuar?"), ui::mtConfirmation, ui::mbYesNoCancel),
        "Unexpected message");
    // After reporting the failure the question still returns, as if cancelled, so the calling code
    // can run on.
    EXPECT_EQ(answer, ui::mrCancel);
    // The leftover answer is reported when the script goes out of scope, hence the inner block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs unused;
            unused.Answer(ui::mrYes);
        },
        "left unused");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs strict;
            strict.Answer(ui::mrYes, QStringLiteral("Deseja gravar?"));
            ui::MessageDlg(QStringLiteral("Deseja sair?"), ui::mtConfirmation, ui::mbYesNo);
        },
        "Expected message \"Deseja gravar?\"");
}

TEST(Dialogs, InputFileAndPrintAnswers)
{
    ScriptedDialogs dialogs;
    dialogs.AnswerInput(QStringLiteral("123"), QStringLiteral("Número do lote:"));
    dialogs.CancelInput();
    dialogs.AnswerFile(QStringLiteral("/tmp/romaneio.txt"));
    dialogs.CancelFile();
    dialogs.AnswerPrint();

    QString lote = QStringLiteral("0");
    EXPECT_TRUE(ui::InputQuery(QStringLiteral("Lote"), QStringLiteral("Número do lote:"), lote));
    EXPECT_EQ(lote, QStringLiteral("123"));
    // CancelInput is next in the input queue, so InputBox returns its default, 9.
    EXPECT_EQ(ui::InputBox(QStringLiteral("Lote"), QStringLiteral("Outro:"), QStringLiteral("9")),
              QStringLiteral("9"));
    QString file;
    EXPECT_TRUE(ui::SaveDialog(file, QStringLiteral("Texto (*.txt)|*.txt")));
    EXPECT_EQ(file, QStringLiteral("/tmp/romaneio.txt"));
    QString folder = QStringLiteral("/tmp");
    // SelectDirectory draws on the same queue as SaveDialog and takes the CancelFile; a cancelled
    // choice leaves folder untouched.
    EXPECT_FALSE(ui::SelectDirectory(QStringLiteral("Pasta"), folder));
    EXPECT_EQ(folder, QStringLiteral("/tmp"));
    ui::PrintRequest print;
    EXPECT_TRUE(ui::PrintDialog(print));
    // Cancelled dialogs are recorded too: two inputs, two file choices and one print.
    EXPECT_EQ(dialogs.Count(), 5);
    EXPECT_EQ(dialogs.Pending(), 0);
}
