#pragma once
// The desktop's open and print as slip tests see them: the program's settings point both at
// small scripts that only write down the file they were given. Each test gets temporary and
// settings folders of its own.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class DesktopDeTeste
{
public:
    DesktopDeTeste();
    ~DesktopDeTeste();
    DesktopDeTeste(const DesktopDeTeste&) = delete;
    DesktopDeTeste& operator=(const DesktopDeTeste&) = delete;

    // What the desktop was asked so far ("abrir FILE", "imprimir FILE" lines), once it was asked
    // to `verbo` or ten seconds went by.
    QString Espera(const QString& verbo) const;

private:
    QString Script(const QString& verbo) const;

    QByteArray m_tmpdir;
    QTemporaryDir m_temporaria;
    QTemporaryDir m_configuracao;
    QString m_log;
};
