#include "Golden.h"

#include <QDir>
#include <QFile>

QString LeGolden(const QString& pastaTeste, const char* nome)
{
    QFile arquivo(QDir(pastaTeste).filePath(QStringLiteral("golden/") + QString::fromUtf8(nome)));
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("<sem arquivo %1>").arg(arquivo.fileName());
    return QString::fromUtf8(arquivo.readAll());
}
