#include "ScriptedDialogs.h"

#include "ModalDriver.h"

#include <gtest/gtest.h>

namespace {

const char* KindName(ui::DialogKind kind)
{
    switch (kind) {
    case ui::DialogKind::Message:
        return "message";
    case ui::DialogKind::InputQuery:
        return "input box";
    case ui::DialogKind::OpenFile:
        return "open-file dialog";
    case ui::DialogKind::SaveFile:
        return "save-file dialog";
    case ui::DialogKind::SelectFolder:
        return "folder dialog";
    case ui::DialogKind::Print:
        return "print dialog";
    }
    return "dialog";
}

bool SameKind(ui::DialogKind scripted, ui::DialogKind asked)
{
    // One file answer serves the open, save and folder dialogs alike.
    auto isFile = [](ui::DialogKind k) {
        return k == ui::DialogKind::OpenFile || k == ui::DialogKind::SaveFile ||
               k == ui::DialogKind::SelectFolder;
    };
    return scripted == asked || (isFile(scripted) && isFile(asked));
}

} // namespace

QString DescribeDialog(const ScriptedDialogs::Record& record)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(KindName(record.kind)), record.text);
}

ScriptedDialogs::ScriptedDialogs() : m_previous(ui::SetDialogs(this))
{
    m_previousRunner = ui::Form::SetModalRunner([](ui::Form& form) {
        if (ModalDriver* driver = ModalDriver::Current()) {
            driver->Run(form);
            return;
        }
        ADD_FAILURE() << "Unexpected modal window " << form.metaObject()->className() << " \""
                      << form.objectName().toStdString() << "\" (no ModalDriver)";
        form.SetModalResult(ui::mrCancel);
        if (!form.ModalLoopStep())
            ModalDriver::ForceEnd(form);
    });
}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::Form::SetModalRunner(m_previousRunner);
    ui::SetDialogs(m_previous);
    for (const Scripted& s : m_queue)
        ADD_FAILURE() << "Scripted answer left unused: " << KindName(s.kind)
                      << (s.expected.isEmpty() ? std::string() : " \"" + s.expected.toStdString() + "\"");
}

void ScriptedDialogs::Answer(int modalResult, const QString& expectedText)
{
    m_queue.push_back({ui::DialogKind::Message, modalResult, {}, true, expectedText});
}

void ScriptedDialogs::AnswerCheck(int modalResult, bool checked, const QString& expectedText)
{
    m_queue.push_back({ui::DialogKind::Message, modalResult, {}, true, expectedText, checked});
}

void ScriptedDialogs::AnswerInput(const QString& value, const QString& expectedPrompt)
{
    m_queue.push_back({ui::DialogKind::InputQuery, ui::mrOk, value, true, expectedPrompt});
}

void ScriptedDialogs::CancelInput(const QString& expectedPrompt)
{
    m_queue.push_back({ui::DialogKind::InputQuery, ui::mrCancel, {}, false, expectedPrompt});
}

void ScriptedDialogs::AnswerFile(const QString& path)
{
    m_queue.push_back({ui::DialogKind::OpenFile, ui::mrOk, path, true, {}});
}

void ScriptedDialogs::CancelFile()
{
    m_queue.push_back({ui::DialogKind::OpenFile, ui::mrCancel, {}, false, {}});
}

void ScriptedDialogs::AnswerPrint(bool accept)
{
    m_queue.push_back({ui::DialogKind::Print, accept ? ui::mrOk : ui::mrCancel, {}, accept, {}});
}

QStringList ScriptedDialogs::Texts() const
{
    QStringList texts;
    for (const Record& r : m_records)
        texts << r.text;
    return texts;
}

QString ScriptedDialogs::LastText() const
{
    return m_records.isEmpty() ? QString() : m_records.last().text;
}

std::optional<ScriptedDialogs::Scripted> ScriptedDialogs::Next(ui::DialogKind kind, const QString& text)
{
    if (m_queue.empty())
        return std::nullopt;
    Scripted next = m_queue.front();
    if (!SameKind(next.kind, kind)) {
        ADD_FAILURE() << "A " << KindName(next.kind) << " answer was queued, but a " << KindName(kind)
                      << " came: \"" << text.toStdString() << "\"";
        return std::nullopt;
    }
    m_queue.pop_front();
    if (!next.expected.isEmpty() && next.expected != text)
        ADD_FAILURE() << "Expected " << KindName(kind) << " \"" << next.expected.toStdString() << "\", got \""
                      << text.toStdString() << "\"";
    return next;
}

int ScriptedDialogs::Message(const ui::MessageRequest& request)
{
    Record record{ui::DialogKind::Message, request.type, request.text, request.caption, request.buttons, 0};
    const QList<int> allowed = request.buttons.Results();
    const bool okOnly = allowed == QList<int>{ui::mrOk};
    std::optional<Scripted> answer;
    const bool queuedForIt = !m_queue.empty() && m_queue.front().expected == request.text;
    if (m_standing.contains(request.text) && !queuedForIt)
        answer = Scripted{ui::DialogKind::Message, m_standing.value(request.text), {}, true, request.text};
    else if (!okOnly || Strict ||
        (!m_queue.empty() && m_queue.front().kind == ui::DialogKind::Message &&
         m_queue.front().result == ui::mrOk))
        answer = Next(ui::DialogKind::Message, request.text);
    if (answer) {
        record.answer = answer->result;
        if (!allowed.contains(answer->result))
            ADD_FAILURE() << "Answer " << answer->result << " is not a button of the message \""
                          << request.text.toStdString() << "\"";
    } else if (okOnly && !Strict) {
        record.answer = ui::mrOk;
    } else {
        ADD_FAILURE() << "Unexpected message (no scripted answer): \"" << request.text.toStdString() << "\"";
        // Cancel when there is one, else the last button: the safest way out of a question.
        record.answer =
            allowed.contains(ui::mrCancel) ? int(ui::mrCancel) : allowed.value(allowed.size() - 1);
    }
    m_records << record;
    return record.answer;
}

int ScriptedDialogs::MessageWithCheck(ui::CheckMessageRequest& request)
{
    const bool antes = request.checked;
    // The box follows the queued answer only when that answer is the one the message takes.
    std::optional<bool> marcada;
    const QString& texto = request.message.text;
    if (!m_queue.empty() && m_queue.front().kind == ui::DialogKind::Message &&
        (!m_standing.contains(texto) || m_queue.front().expected == texto))
        marcada = m_queue.front().checked;
    const int answer = Message(request.message);
    m_records.last().checkCaption = request.checkCaption;
    m_records.last().checkedBefore = antes;
    if (marcada)
        request.checked = *marcada;
    return answer;
}

bool ScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    Record record{ui::DialogKind::InputQuery, ui::mtCustom, prompt, caption,
                  {ui::mbOK, ui::mbCancel},   ui::mrCancel};
    std::optional<Scripted> answer = Next(ui::DialogKind::InputQuery, prompt);
    if (!answer)
        ADD_FAILURE() << "Unexpected input box (no scripted answer): \"" << prompt.toStdString() << "\"";
    else if (answer->accept) {
        value = answer->value;
        record.answer = ui::mrOk;
    }
    m_records << record;
    return record.answer == ui::mrOk;
}

bool ScriptedDialogs::FileDialog(ui::FileRequest& request)
{
    Record record{request.kind, ui::mtCustom, request.title, {}, {ui::mbOK, ui::mbCancel}, ui::mrCancel};
    std::optional<Scripted> answer = Next(request.kind, request.title);
    if (!answer)
        ADD_FAILURE() << "Unexpected " << KindName(request.kind) << " (no scripted answer): \""
                      << request.title.toStdString() << "\"";
    else if (answer->accept) {
        request.fileName = answer->value;
        record.answer = ui::mrOk;
    }
    m_records << record;
    return record.answer == ui::mrOk;
}

bool ScriptedDialogs::PrintDialog(ui::PrintRequest& request)
{
    Record record{ui::DialogKind::Print, ui::mtCustom, {}, {}, {ui::mbOK, ui::mbCancel}, ui::mrCancel};
    std::optional<Scripted> answer = Next(ui::DialogKind::Print, {});
    if (!answer)
        ADD_FAILURE() << "Unexpected print dialog (no scripted answer)";
    else if (answer->accept) {
        record.answer = ui::mrOk;
        if (request.printerName.isEmpty())
            request.printerName = QStringLiteral("Scripted");
    }
    m_records << record;
    return record.answer == ui::mrOk;
}
