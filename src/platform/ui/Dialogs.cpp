/*
 * Turns the program's message, input, file and print calls into request structs and hands them to
 * the dialog service in use. The free functions fill a request, call Dialogs() and copy the answer
 * back to the caller's arguments. SetDialogs swaps the service, and while none is installed the Qt
 * one answers. The Qt half builds the native boxes: MontaCaixa fills a message box and records the
 * modal result of each button, which is looked up after the box closes. Reference arguments of the
 * input, file and print calls are written only when the user accepts.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QCheckBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {

namespace {

// Built on first use and kept until the program ends, so references handed out by Dialogs() stay
// valid.
QtDialogs& QtService()
{
    static QtDialogs service;
    return service;
}

// Returns the slot itself by reference, so SetDialogs can assign through it. Null means that no
// service is installed.
DialogService*& Current()
{
    static DialogService* service = nullptr;
    return service;
}

// Must keep the same order as the choices table in MontaCaixa, so that position n in Results() is
// the button that defaultButton n selects.
constexpr MsgDlgBtn kButtonOrder[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                      mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};

// "Arquivos texto (*.txt)|*.txt|Todos (*.*)|*.*" becomes "Arquivos texto (*.txt);;Todos (*.*)".
QString QtFilter(const QString& filter)
{
    // Without a bar the text is already a Qt filter, or empty, and passes unchanged.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs of label and patterns; a last label without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        // Qt separates patterns with spaces, so "Imagens|*.jpg;*.png" becomes "Imagens (*.jpg
        // *.png)". A label that already has a parenthesis is kept as written, and the pattern part
        // is then not used.
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!label.contains(QLatin1Char('(')))
            label += QStringLiteral(" (%1)").arg(patterns);
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

QList<int> MsgDlgButtons::Results() const
{
    QList<int> results;
    for (MsgDlgBtn b : kButtonOrder)
        if (contains(b))
            results << ButtonResult(b);
    return results;
}

int ButtonResult(MsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    // Help has no modal result of its own and answers mrNone, the same value as a box closed with
    // no button.
    case mbHelp:
        return mrNone;
    case mbClose:
        return mrClose;
    }
    return mrNone;
}

QString MessageCaption(MsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Aviso");
    case mtError:
        return QStringLiteral("Erro");
    case mtInformation:
        return QStringLiteral("Informação");
    case mtConfirmation:
        return QStringLiteral("Confirmação");
    case mtCustom:
        break;
    }
    return QCoreApplication::applicationName();
}

// Looked up again on each call, so a newly installed service takes effect from the next dialog.
DialogService& Dialogs()
{
    return Current() ? *Current() : QtService();
}

// Only the pointer is swapped: the caller keeps ownership, and the service must outlive its
// installation. Passing the returned value back restores the earlier state, also when it is null.
DialogService* SetDialogs(DialogService* service)
{
    DialogService* previous = Current();
    Current() = service;
    return previous;
}

// An empty button set becomes a single OK. The caption stays empty, so the box shows the one of
// its type; the help context is ignored.
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int)
{
    MessageRequest request;
    request.type = type;
    request.text = text;
    request.buttons = buttons.isEmpty() ? MsgDlgButtons{mbOK} : buttons;
    return Dialogs().Message(request);
}

int MessageDlgCheck(CheckMessageRequest& request)
{
    return Dialogs().MessageWithCheck(request);
}

// The custom type gives a box with no icon, titled with the application name, and the request's
// default OK button.
void ShowMessage(const QString& text)
{
    MessageRequest request;
    request.type = mtCustom;
    request.text = text;
    Dialogs().Message(request);
}

// Splits the flags by hexadecimal digit: the lowest picks the buttons, the next the icon, the
// third the default button. MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2 is 0x124: 0x4 gives Yes and
// No, 0x20 the confirmation type, and 1 the second button, No.
int MessageBox(const QString& text, const QString& caption, int flags)
{
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        request.buttons = mbOKCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        request.buttons = mbAbortRetryIgnore;
        break;
    case MB_YESNOCANCEL:
        request.buttons = mbYesNoCancel;
        break;
    case MB_YESNO:
        request.buttons = mbYesNo;
        break;
    case MB_RETRYCANCEL:
        request.buttons = {mbRetry, mbCancel};
        break;
    default:
        request.buttons = {mbOK};
        break;
    }
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        request.type = mtError;
        break;
    case MB_ICONQUESTION:
        request.type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        request.type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        request.type = mtInformation;
        break;
    default:
        request.type = mtCustom;
        break;
    }
    request.defaultButton = (flags >> 8) & 0xF;
    // A message box answers with the same numbers as the modal results (IDYES = mrYes ...).
    return Dialogs().Message(request);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return Dialogs().InputQuery(caption, prompt, value);
}

// Cancelling returns the default, so the caller can't tell it from accepting the default
// unchanged; InputQuery reports the difference.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    return Dialogs().InputQuery(caption, prompt, value) ? value : defaultValue;
}

// The name passed in is the proposal, and it is left as it was when the user cancels.
bool OpenDialog(QString& fileName, const QString& filter, const QString& title, const QString& initialDir)
{
    FileRequest request;
    request.kind = DialogKind::OpenFile;
    request.filter = filter;
    request.title = title;
    request.initialDir = initialDir;
    request.fileName = fileName;
    if (!Dialogs().FileDialog(request))
        return false;
    fileName = request.fileName;
    return true;
}

bool SaveDialog(QString& fileName, const QString& filter, const QString& title, const QString& initialDir,
                const QString& defaultExt)
{
    FileRequest request;
    request.kind = DialogKind::SaveFile;
    request.filter = filter;
    request.title = title;
    request.initialDir = initialDir;
    request.fileName = fileName;
    request.defaultExt = defaultExt;
    if (!Dialogs().FileDialog(request))
        return false;
    fileName = request.fileName;
    return true;
}

// The directory passed in is where the dialog starts, and the chosen folder replaces it.
bool SelectDirectory(const QString& caption, QString& directory)
{
    FileRequest request;
    request.kind = DialogKind::SelectFolder;
    request.title = caption;
    request.initialDir = directory;
    if (!Dialogs().FileDialog(request))
        return false;
    directory = request.fileName;
    return true;
}

bool PrintDialog(PrintRequest& request)
{
    return Dialogs().PrintDialog(request);
}

// --- Qt dialogs ---------------------------------------------------------------------------

namespace {

// The box of a message: icon, caption, text and the buttons with the result each answers.
void MontaCaixa(QMessageBox& box, const MessageRequest& request, QHash<QAbstractButton*, int>& results)
{
    switch (request.type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setWindowTitle(request.caption.isEmpty() ? MessageCaption(request.type) : request.caption);
    box.setText(request.text);
    struct Choice
    {
        MsgDlgBtn button;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    // The order of the rows gives defaultButton its meaning. Where each button appears is decided
    // by Qt from its role and the platform's style.
    static const Choice choices[] = {
        {mbYes, "&Sim", QMessageBox::YesRole},
        {mbNo, "&Não", QMessageBox::NoRole},
        {mbOK, "OK", QMessageBox::AcceptRole},
        {mbCancel, "Cancelar", QMessageBox::RejectRole},
        {mbAbort, "&Abortar", QMessageBox::RejectRole},
        {mbRetry, "&Repetir", QMessageBox::AcceptRole},
        {mbIgnore, "&Ignorar", QMessageBox::AcceptRole},
        {mbAll, "&Todos", QMessageBox::YesRole},
        {mbNoToAll, "N&ão para Todos", QMessageBox::NoRole},
        {mbYesToAll, "Sim para &Todos", QMessageBox::YesRole},
        {mbHelp, "Aj&uda", QMessageBox::HelpRole},
        {mbClose, "&Fechar", QMessageBox::RejectRole},
    };
    int index = 0;
    for (const Choice& c : choices) {
        if (!request.buttons.contains(c.button))
            continue;
        QPushButton* b = box.addButton(QString::fromUtf8(c.text), c.role);
        // Buttons added with their own text have no standard code that exec could return, so the
        // result is kept by button pointer.
        results.insert(b, ButtonResult(c.button));
        // Counts only the buttons present: with Yes, No and Cancel, defaultButton 1 is No. An
        // index past the last one sets no default here.
        if (index++ == request.defaultButton)
            box.setDefaultButton(b);
        // Escape and the window's close button answer Cancel, or No when there is no Cancel. With
        // neither, Qt's own rules choose the escape button.
        if (c.button == mbCancel || (c.button == mbNo && !request.buttons.contains(mbCancel)))
            box.setEscapeButton(b);
    }
}

int ResultadoCaixa(QMessageBox& box, const MessageRequest& request, const QHash<QAbstractButton*, int>& results)
{
    box.exec();
    // The fallback applies when the box closed without a button being recorded.
    return results.value(box.clickedButton(),
                         request.buttons.contains(mbCancel) ? int(mrCancel) : int(mrNone));
}

} // namespace

int QtDialogs::Message(const MessageRequest& request)
{
    QMessageBox box(DialogParent());
    QHash<QAbstractButton*, int> results;
    MontaCaixa(box, request, results);
    return ResultadoCaixa(box, request, results);
}

// The caller owns the box and shows it. The local map is gone on return, so each button carries
// its result in the "modalResult" property, which MessageWithCheck reads back.
std::unique_ptr<QMessageBox> CreateCheckMessageBox(const CheckMessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QHash<QAbstractButton*, int> results;
    MontaCaixa(*box, request.message, results);
    auto* check = new QCheckBox(request.checkCaption);
    check->setChecked(request.checked);
    check->setFixedWidth(request.checkWidth);
    box->setCheckBox(check);
    if (request.height > 0)
        box->setMinimumHeight(request.height);
    for (auto it = results.constBegin(); it != results.constEnd(); ++it)
        it.key()->setProperty("modalResult", it.value());
    return box;
}

int QtDialogs::MessageWithCheck(CheckMessageRequest& request)
{
    std::unique_ptr<QMessageBox> box = CreateCheckMessageBox(request, DialogParent());
    box->exec();
    // The check state is returned whichever button closed the box, Cancel included.
    request.checked = box->checkBox()->isChecked();
    if (QAbstractButton* b = box->clickedButton())
        return b->property("modalResult").toInt();
    return request.message.buttons.contains(mbCancel) ? int(mrCancel) : int(mrNone);
}

bool QtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Accepting an empty text also counts as an answer: the value becomes empty and the result is
    // true.
    if (ok)
        value = text;
    return ok;
}

bool QtDialogs::FileDialog(FileRequest& request)
{
    QString chosen;
    // Folder and proposed name are joined when both are given: "C:/dados" and "rel.txt" start at
    // "C:/dados/rel.txt". With only one of them, that one is used alone.
    const QString start = request.fileName.isEmpty() ? request.initialDir
                          : request.initialDir.isEmpty()
                              ? request.fileName
                              : request.initialDir + QLatin1Char('/') + request.fileName;
    switch (request.kind) {
    case DialogKind::SaveFile: {
        // A dialog object is needed here because the static save function takes no default suffix;
        // Qt adds the suffix to a name typed without one.
        QFileDialog dialog(DialogParent(), request.title, start, QtFilter(request.filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!request.defaultExt.isEmpty())
            dialog.setDefaultSuffix(request.defaultExt);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
        break;
    }
    case DialogKind::SelectFolder:
        // Only the title and initial folder matter for this kind; filter, proposed name and
        // extension are not read.
        chosen = QFileDialog::getExistingDirectory(DialogParent(), request.title, request.initialDir);
        break;
    default:
        chosen = QFileDialog::getOpenFileName(DialogParent(), request.title, start, QtFilter(request.filter));
        break;
    }
    // An empty path means cancelled for all kinds, and the request keeps its proposed name.
    if (chosen.isEmpty())
        return false;
    request.fileName = chosen;
    return true;
}

bool QtDialogs::PrintDialog(PrintRequest& request)
{
    // Serves only to carry settings into and out of the dialog: nothing is printed here, and the
    // caller gets the choices through the request.
    QPrinter printer;
    printer.setCopyCount(request.copies);
    if (!request.printerName.isEmpty())
        printer.setPrinterName(request.printerName);
    QPrintDialog dialog(&printer, DialogParent());
    // With maxPage 0 the page count is unknown, and no limits are set on the range.
    if (request.maxPage > 0)
        dialog.setMinMax(request.minPage, request.maxPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.copies = printer.copyCount();
    request.fromPage = printer.fromPage();
    request.toPage = printer.toPage();
    request.printerName = printer.printerName();
    return true;
}

} // namespace ui
