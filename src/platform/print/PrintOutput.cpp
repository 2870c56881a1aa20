/*
 * Delivers print jobs and previews through one output for the whole process, which can be
 * replaced. With none installed, the system's output writes a job straight to the setup's device
 * path or, when that is empty, feeds it to the lp command. Failures to open, write or spool are
 * thrown as exceptions. The setup's page range is not read here: the job is sent as it comes.
 */
#include "platform/print/PrintOutput.h"

#include "platform/Errors.h"
#include "platform/print/TextPrinter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace print {

namespace {

// Returned by reference so that reading and installing share one slot. The pointer is not owned:
// an installed output must live until it is replaced.
PrintOutput*& current()
{
    static PrintOutput* output = nullptr;
    return output;
}

SystemPrintOutput& systemOutput()
{
    static SystemPrintOutput output;
    return output;
}

} // namespace

PrintOutput& Output()
{
    return current() ? *current() : systemOutput();
}

// A null return means the system's output was in use; passing it back, as ScopedPrintOutput does,
// restores that state.
PrintOutput* SetPrintOutput(PrintOutput* output)
{
    PrintOutput* previous = current();
    current() = output;
    return previous;
}

// Queue "a", two copies and title "b" give: -d a -o raw -n 2 -t b. One copy and an empty queue or
// title add nothing, leaving lp its defaults.
QStringList SystemPrintOutput::LpArguments(const PrintSetup& setup, const QString& title)
{
    QStringList args;
    if (!setup.printerName.isEmpty())
        args << QStringLiteral("-d") << setup.printerName;
    args << QStringLiteral("-o") << QStringLiteral("raw");
    if (setup.copies > 1)
        args << QStringLiteral("-n") << QString::number(setup.copies);
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    return args;
}

void SystemPrintOutput::Spool(const QByteArray& job, const PrintSetup& setup, const QString& title)
{
    if (!setup.device.isEmpty()) {
        QFile device(setup.device);
        // Append keeps what a plain file already holds, so successive jobs follow one another.
        if (!device.open(QIODevice::WriteOnly | QIODevice::Append))
            throw platform::Exception(QStringLiteral("Não foi possível abrir a impressora %1: %2")
                                          .arg(setup.device, device.errorString()));
        // A device takes no copy count, so the job is written once per copy; zero or less still
        // gives one.
        for (int copy = 0; copy < std::max(1, setup.copies); ++copy) {
            if (device.write(job) != job.size())
                throw platform::Exception(QStringLiteral("Falha ao enviar a impressão para %1: %2")
                                              .arg(setup.device, device.errorString()));
        }
        return;
    }
    QProcess lp;
    // Brings lp's error messages into readAll, from which the refusal text below is made.
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(LpProgram, LpArguments(setup, title));
    if (!lp.waitForStarted(TimeoutMs))
        throw platform::Exception(QStringLiteral("Não foi possível iniciar o spooler de impressão (%1): %2")
                                      .arg(LpProgram, lp.errorString()));
    lp.write(job);
    // Ends lp's standard input; without it lp would keep waiting for more of the job until the
    // timeout.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(TimeoutMs)) {
        lp.kill();
        lp.waitForFinished();
        throw platform::Exception(QStringLiteral("O spooler de impressão não respondeu."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw platform::Exception(QStringLiteral("A impressão foi recusada: %1")
                                      .arg(QString::fromLocal8Bit(lp.readAll()).trimmed()));
}

void SystemPrintOutput::ShowPreview(TextPrinter& printer)
{
    QDialog dialog;
    dialog.setWindowTitle(printer.Titulo.isEmpty() ? QStringLiteral("Visualização") : printer.Titulo);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTextEdit(&dialog);
    view->setReadOnly(true);
    view->setLineWrapMode(QTextEdit::NoWrap);
    std::unique_ptr<QTextDocument> document = printer.PreviewDocument();
    view->setDocument(document.get());
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton* print = buttons->addButton(QStringLiteral("&Imprime"), QDialogButtonBox::ActionRole);
    // The window closes only when Setup returns true; otherwise the preview stays open.
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        if (printer.Setup())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(900, 700);
    dialog.exec();
    // The document was declared after the dialog and is destroyed before it, so the view must let
    // go of it first.
    view->setDocument(nullptr);
}

void RecordingPrintOutput::Spool(const QByteArray& job, const PrintSetup& setup, const QString& title)
{
    Jobs.append(Job{job, setup, title});
}

void RecordingPrintOutput::ShowPreview(TextPrinter& printer)
{
    // Opens no window, so the call returns at once.
    Previews.append(printer.PreviewDocument()->toPlainText());
}

} // namespace print
