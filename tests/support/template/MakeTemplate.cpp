// Builds the empty-schema database every test starts from, once per build instead of once per
// test process: under the sanitizers the schema takes most of a short test's time and memory.
#include "database/ReferenceDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    database::OpenEmbedded(partial, false);  // closed again at once: the file is complete
    // Renamed only when whole, so that a test never copies half a schema.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
