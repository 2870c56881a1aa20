/*
 * Writes archives with sys::ZipWriter and reads them back with sys::ZipReader, checking contents,
 * entry order and errors. An archive remains on disk only if close() was called; a writer
 * destroyed before that leaves no file.
 */
#include "platform/sys/Zip.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Zip, RoundTripOfBytesAndFiles)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("nota fiscal.xml");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'x'));
    file.close();
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: five control bytes plus "%PDF" make 9.
    const QByteArray binary("\x00\x01\xff\r\n%PDF", 9);

    const QString archive = dir.filePath("lote.zip");
    {
        sys::ZipWriter zip(archive);
        zip.addData("relatório.txt", "Ação concluída");
        zip.addData("pasta/boleto.pdf", binary, false);
        zip.addFile("nfe/nota.xml", source);
        zip.addData("vazio.txt", {});
        zip.close();
    }

    sys::ZipReader zip(archive);
    EXPECT_EQ(zip.entries(), QStringList({"relatório.txt", "pasta/boleto.pdf", "nfe/nota.xml", "vazio.txt"}));
    EXPECT_EQ(zip.read("relatório.txt"), "Ação concluída");
    EXPECT_EQ(zip.read("pasta/boleto.pdf"), binary);
    EXPECT_EQ(zip.read("nfe/nota.xml"), QByteArray(100000, 'x'));
    EXPECT_TRUE(zip.read("vazio.txt").isEmpty());
    EXPECT_TRUE(zip.contains("nfe/nota.xml"));
    EXPECT_FALSE(zip.contains("outro.txt"));
    // A missing entry throws, whereas an empty one reads as no bytes, so a caller can tell them
    // apart.
    EXPECT_THROW(zip.read("outro.txt"), platform::Exception);
    // Compressed where asked: the repeated file takes far less room than its bytes.
    EXPECT_LT(QFile(archive).size(), 10000);
}

TEST(Zip, FailuresAreErrorsAndAnUnclosedArchiveIsDiscarded)
{
    QTemporaryDir dir;
    {
        sys::ZipWriter zip(dir.filePath("descartado.zip"));
        zip.addData("a.txt", "a");
        // A source that cannot be read is reported at once. The writer then leaves its scope
        // without close(), although a.txt had been added.
        EXPECT_THROW(zip.addFile("b.txt", dir.filePath("nao-existe.txt")), platform::Exception);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("descartado.zip")));

    QFile text(dir.filePath("texto.zip"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("isto não é um zip");
    text.close();
    // The constructor itself refuses the file, so no reader exists for something that is not a zip
    // or not there.
    EXPECT_THROW(sys::ZipReader(dir.filePath("texto.zip")), platform::Exception);
    EXPECT_THROW(sys::ZipReader(dir.filePath("falta.zip")), platform::Exception);
}
