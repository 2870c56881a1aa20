#pragma once
// Every message box, confirmation, input box, file or folder dialog and print dialog of the
// module goes through one service: Qt dialogs in the program, a scripted driver in tests.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

class QMessageBox;
class QWidget;

namespace ui {

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum MsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};

// A set of message-box buttons: MessageDlg(text, mtConfirmation, {mbYes, mbNo}).
class MsgDlgButtons
{
public:
    MsgDlgButtons() = default;
    MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons)
    {
        for (MsgDlgBtn b : buttons)
            m_bits |= 1u << b;
    }
    bool contains(MsgDlgBtn b) const { return m_bits & (1u << b); }
    bool isEmpty() const { return m_bits == 0; }
    bool operator==(const MsgDlgButtons& other) const = default;
    // The modal results the buttons answer with, in button order.
    QList<int> Results() const;

private:
    unsigned m_bits = 0;
};

inline const MsgDlgButtons mbYesNo{mbYes, mbNo};
inline const MsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const MsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const MsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result a button answers with (mbYes gives mrYes = 6 ...).
int ButtonResult(MsgDlgBtn button);

// Flags and answers of Application.MessageBox, with the platform's numbers.
enum MessageBoxFlag : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

enum class DialogKind { Message, InputQuery, OpenFile, SaveFile, SelectFolder, Print };

// One message box as the service receives it.
struct MessageRequest
{
    MsgDlgType type = mtInformation;
    QString text;
    QString caption; // empty: the type's own caption
    MsgDlgButtons buttons{mbOK};
    int defaultButton = 0; // index in button order
};

struct FileRequest
{
    DialogKind kind = DialogKind::OpenFile;
    QString title;
    QString filter; // "Arquivos texto (*.txt)|*.txt|Todos (*.*)|*.*" or a Qt filter
    QString initialDir;
    QString fileName; // proposed name
    QString defaultExt;
};

struct PrintRequest
{
    int copies = 1;
    int fromPage = 0; // 0: all pages
    int toPage = 0;
    int minPage = 1;
    int maxPage = 0;
    QString printerName; // the chosen printer on return
};

// A confirmation with one check box under its text; `checked` holds the box's state on return.
struct CheckMessageRequest
{
    MessageRequest message;
    QString checkCaption;
    bool checked = false;
    int height = 0;       // pixels; 0: as the text needs
    int checkWidth = 300; // the box sits under the text, at the left
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual int Message(const MessageRequest& request) = 0;
    // A service without its own check box shows the message alone and leaves the box as it was.
    virtual int MessageWithCheck(CheckMessageRequest& request) { return Message(request.message); }
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // True with the chosen path in fileName; false when cancelled.
    virtual bool FileDialog(FileRequest& request) = 0;
    virtual bool PrintDialog(PrintRequest& request) = 0;
};

// The service in use, and installing another (returns the previous; null restores Qt's).
DialogService& Dialogs();
DialogService* SetDialogs(DialogService* service);

// The shapes the windows call.
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const QString& text);
// Application.MessageBox: flags combine MB_ buttons, icon and default button; answers IDYES ...
int MessageBox(const QString& text, const QString& caption, int flags = MB_OK);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
bool OpenDialog(QString& fileName, const QString& filter = {}, const QString& title = {},
                const QString& initialDir = {});
bool SaveDialog(QString& fileName, const QString& filter = {}, const QString& title = {},
                const QString& initialDir = {}, const QString& defaultExt = {});
bool SelectDirectory(const QString& caption, QString& directory);
bool PrintDialog(PrintRequest& request);

int MessageDlgCheck(CheckMessageRequest& request);

// The Qt box of a confirmation with a check box, not yet shown (what the program runs, and what
// a screenshot shows).
std::unique_ptr<QMessageBox> CreateCheckMessageBox(const CheckMessageRequest& request, QWidget* parent);

// The caption a message box of that type shows.
QString MessageCaption(MsgDlgType type);

// Qt's dialogs: what the program uses.
class QtDialogs : public DialogService
{
public:
    int Message(const MessageRequest& request) override;
    int MessageWithCheck(CheckMessageRequest& request) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool FileDialog(FileRequest& request) override;
    bool PrintDialog(PrintRequest& request) override;
};

} // namespace ui
