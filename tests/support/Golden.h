#pragma once
// Golden files kept beside a test program's sources, in its golden/ folder.
#include <QString>

// The file's text, or a marker naming the missing file so the comparison shows it.
QString LeGolden(const QString& pastaTeste, const char* nome);

// The golden file of the calling test program's own folder.
#define GOLDEN(nome) LeGolden(QStringLiteral(QT_TESTCASE_SOURCEDIR), nome)
