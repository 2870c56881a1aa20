/*
 * Checks the folder functions and the starting of a program on a file, with cp as the program, so
 * that a copy in destino proves which name it received. Files are made in a temporary folder, and
 * a missing one has to give false.
 */
#include "platform/sys/Arquivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(Arquivos, FileNameReachesTheProgramAsOneArgument)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("destino");
    // Quotes, a semicolon and a substitution would all act if a shell read the name.
    const QString name = QStringLiteral("boleto; touch 'x' $(id) \"nf\".pdf");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();

    // The option -t names the target first, which leaves the end of the command free for the file.
    const QString command = QStringLiteral("cp -t \"%1\"").arg(dir.filePath("destino"));
    EXPECT_TRUE(sys::RunWithFile(command, dir.filePath(name)));
    // Polls for up to 5 seconds, as the copy may not be there yet when RunWithFile returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("destino/" + name)); }, 5000));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

TEST(Arquivos, MissingFileStartsNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("destino");
    const QString command = QStringLiteral("cp -t \"%1\"").arg(dir.filePath("destino"));
    EXPECT_FALSE(sys::RunWithFile(command, dir.filePath("falta.pdf")));
    EXPECT_FALSE(sys::RunWithFile(command, dir.filePath("destino"))); // a folder is not a file
    EXPECT_FALSE(sys::OpenFile(dir.filePath("falta.pdf")));
    EXPECT_FALSE(sys::PrintFile(dir.filePath("falta.pdf")));
}

// TempFolder ends in a slash and CommonDataFolder does not, so callers join names to them
// differently.
TEST(Arquivos, Folders)
{
    EXPECT_TRUE(sys::TempFolder().endsWith('/'));
    EXPECT_TRUE(QDir(sys::TempFolder()).exists());
    EXPECT_EQ(sys::ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(sys::CommonDataFolder().endsWith('/'));
    EXPECT_TRUE(QDir::isAbsolutePath(sys::CommonDataFolder()));
}
