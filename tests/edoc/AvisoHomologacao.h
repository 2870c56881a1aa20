#pragma once
// The slip step after a send warns when the demo's accounts are not homologated for slips, or
// when the sent notes have no slip to print; tests of other steps read the dialogs without them.
#include <QStringList>

inline QStringList semAvisoHomologacao(QStringList textos)
{
    textos.removeIf([](const QString& t) {
        return t.startsWith(QStringLiteral("ATENÇÃO: Não está homologada")) ||
               t == QStringLiteral("Não há boletos a serem impressos!");
    });
    return textos;
}
