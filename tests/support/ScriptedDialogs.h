#pragma once
// Answers the module's dialogs in tests: every dialog is recorded (kind, type, text, buttons)
// and answered from a queue the test fills beforehand; nothing ever blocks. A question with
// no answer queued fails the test, as does an answer left unused at the end.
//
//   ScriptedDialogs dialogs;
//   dialogs.Answer(ui::mrNo, "Deseja excluir registro?");
//   window.B_ExcluiClick();
//   EXPECT_EQ(dialogs.Texts(), QStringList{"Deseja excluir registro?"});
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class ScriptedDialogs : public ui::DialogService
{
public:
    // Installs itself as the dialog service (and, unless a ModalDriver is in charge, refuses
    // modal windows with a test failure) until destroyed.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    struct Record
    {
        ui::DialogKind kind = ui::DialogKind::Message;
        ui::MsgDlgType type = ui::mtInformation;
        QString text; // message text, input prompt, file dialog title
        QString caption;
        ui::MsgDlgButtons buttons;
        int answer = 0; // the modal result given (1 for accepted input/file/print, 2 cancelled)
        QString checkCaption; // a confirmation's check box, and whether it came checked
        bool checkedBefore = false;
    };

    // Queue answers, consumed in order. expectedText, when given, must equal the dialog's text.
    void Answer(int modalResult, const QString& expectedText = {});
    // A confirmation with a check box: the button, and the box's state the answer leaves.
    void AnswerCheck(int modalResult, bool checked, const QString& expectedText = {});
    void AnswerInput(const QString& value, const QString& expectedPrompt = {});
    void CancelInput(const QString& expectedPrompt = {});
    void AnswerFile(const QString& path);
    void CancelFile();
    void AnswerPrint(bool accept = true);
    // Answers the message with this exact text whenever it comes, without being queued or
    // required to come (a queued answer expecting the text still goes first).
    void AnswerWhenAsked(int modalResult, const QString& text) { m_standing[text] = modalResult; }

    // Messages whose only button is OK are answered OK without a queued answer (default);
    // with Strict they need one like any other dialog.
    bool Strict = false;

    const QList<Record>& Records() const { return m_records; }
    QStringList Texts() const; // texts of every dialog, in order
    QString LastText() const;  // "" when none
    int Count() const { return int(m_records.size()); }
    void Clear() { m_records.clear(); }
    int Pending() const { return int(m_queue.size()); }

    // DialogService
    int Message(const ui::MessageRequest& request) override;
    int MessageWithCheck(ui::CheckMessageRequest& request) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool FileDialog(ui::FileRequest& request) override;
    bool PrintDialog(ui::PrintRequest& request) override;

private:
    struct Scripted
    {
        ui::DialogKind kind;
        int result = 0;
        QString value;
        bool accept = true;
        QString expected;
        std::optional<bool> checked; // set by AnswerCheck only
    };
    std::optional<Scripted> Next(ui::DialogKind kind, const QString& text);

    std::deque<Scripted> m_queue;
    QHash<QString, int> m_standing;
    QList<Record> m_records;
    ui::DialogService* m_previous;
    ui::Form::ModalRunner m_previousRunner;
};

// Describes a dialog for failure messages.
QString DescribeDialog(const ScriptedDialogs::Record& record);
