#pragma once
// Where finished text printouts go: raw jobs to a printer queue or device, and the preview
// window. The program uses the system's spooler; tests install a recorder.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace print {

class TextPrinter;

// The printer chosen for one job.
struct PrintSetup
{
    QString printerName; // spooler queue; empty: the system's default queue
    QString device;      // a device or file path written directly (no spooler) when set
    int copies = 1;
    int fromPage = 0; // 0: every page
    int toPage = 0;
};

class PrintOutput
{
public:
    virtual ~PrintOutput() = default;
    // Sends one raw job (printer codes included) to the queue or device of the setup.
    virtual void Spool(const QByteArray& job, const PrintSetup& setup, const QString& title) = 0;
    // Shows the document in the preview window; returns when the window closes.
    virtual void ShowPreview(TextPrinter& printer) = 0;
};

// The output in use, and installing another (returns the previous; null restores the system's).
PrintOutput& Output();
PrintOutput* SetPrintOutput(PrintOutput* output);

// The system's output: a device path is written directly; a queue goes to CUPS through
// `lp -o raw` (arguments passed as a list, never through a shell).
class SystemPrintOutput : public PrintOutput
{
public:
    QString LpProgram = QStringLiteral("lp");
    int TimeoutMs = 30000;

    void Spool(const QByteArray& job, const PrintSetup& setup, const QString& title) override;
    void ShowPreview(TextPrinter& printer) override;

    // The arguments given to lp for a job (the job itself goes to its standard input).
    static QStringList LpArguments(const PrintSetup& setup, const QString& title);
};

// Keeps every job and preview instead of printing: what tests install.
class RecordingPrintOutput : public PrintOutput
{
public:
    struct Job
    {
        QByteArray data;
        PrintSetup setup;
        QString title;
    };
    QVector<Job> Jobs;
    QStringList Previews; // the document text shown by each preview

    void Spool(const QByteArray& job, const PrintSetup& setup, const QString& title) override;
    void ShowPreview(TextPrinter& printer) override;
};

// Installs an output for the lifetime of a scope and restores the previous one.
class ScopedPrintOutput
{
public:
    explicit ScopedPrintOutput(PrintOutput* output) : m_previous(SetPrintOutput(output)) {}
    ~ScopedPrintOutput() { SetPrintOutput(m_previous); }
    ScopedPrintOutput(const ScopedPrintOutput&) = delete;
    ScopedPrintOutput& operator=(const ScopedPrintOutput&) = delete;

private:
    PrintOutput* m_previous;
};

} // namespace print
