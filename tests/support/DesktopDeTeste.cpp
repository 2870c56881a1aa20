/*
 * Stands in for the desktop by writing one shell script per verb into the settings folder and
 * storing its path as a setting. The scripts append what they were given to one log, which Espera
 * polls until the verb shows up.
 */
#include "DesktopDeTeste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

DesktopDeTeste::DesktopDeTeste() : m_tmpdir(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(m_temporaria.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao.path());
    m_log = m_configuracao.filePath(QStringLiteral("shell.log"));
    // Must follow setPath, which affects only QSettings objects created later; before it, the
    // script path would land in the user's real settings.
    QSettings().setValue(QStringLiteral("Shell/Abrir"), Script(QStringLiteral("abrir")));
    QSettings().setValue(QStringLiteral("Shell/Imprimir"), Script(QStringLiteral("imprimir")));
}

DesktopDeTeste::~DesktopDeTeste()
{
    qputenv("TMPDIR", m_tmpdir);
}

QString DesktopDeTeste::Script(const QString& verbo) const
{
    const QString caminho = m_configuracao.filePath(verbo + QStringLiteral(".sh"));
    QFile script(caminho);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\necho \"%1 $1\" >> %2\n").arg(verbo, m_log).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return caminho;
}

QString DesktopDeTeste::Espera(const QString& verbo) const
{
    QDeadlineTimer prazo(10000);
    QString pedidos;
    while (!pedidos.contains(verbo) && !prazo.hasExpired()) {
        // Reopened each round: the log does not exist until a script first writes to it, so a
        // failed open just means another wait.
        QFile log(m_log);
        if (log.open(QIODevice::ReadOnly))
            pedidos = QString::fromUtf8(log.readAll());
        if (!pedidos.contains(verbo))
            QThread::msleep(50);
    }
    return pedidos;
}
