/*
 * Starts desktop programs on a file and resolves the folders the module uses. Opening and printing
 * each take their command from the settings or a fixed fallback and pass it to one shared
 * launcher. The launcher checks the file, splits the command and starts the program detached.
 */
#include "platform/sys/Arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>

namespace sys {

namespace {

QString command(const char* key, const char* fallback)
{
    const QString configured = QSettings().value(QLatin1String(key)).toString().trimmed();
    return configured.isEmpty() ? QLatin1String(fallback) : configured;
}

} // namespace

bool RunWithFile(const QString& command, const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return true;
    // For "lp -n 2" the program is "lp" and the arguments are "-n", "2" and the file's path. The
    // path joins after the split, so spaces in it do not break it up.
    const QString program = arguments.takeFirst();
    arguments << QFileInfo(file).absoluteFilePath();
    if (!QProcess::startDetached(program, arguments))
        qWarning() << "could not start" << program;
    // The result only says whether the file existed; a failed start is just logged.
    return true;
}

bool OpenFile(const QString& file)
{
    return RunWithFile(command("Shell/Abrir", "xdg-open"), file);
}

bool PrintFile(const QString& file)
{
    return RunWithFile(command("Shell/Imprimir", "lp"), file);
}

QString CommonDataFolder()
{
    const QString configured = QSettings().value(QStringLiteral("Pastas/DadosComuns")).toString().trimmed();
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/tarvo"));
}

QString TempFolder()
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/');
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace sys
