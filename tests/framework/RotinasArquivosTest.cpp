// PDF files merged into the temporary folder, and the desktop routines on missing files.
#include "framework/RotinasArquivos.h"
#include "platform/Errors.h"
#include "platform/sys/PdfMerge.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Writes a PDF with numbered pages. The painter is declared after the writer, so it is destroyed
// first and finishes the document before the writer goes.
void escrevePdf(const QString& arquivo, int paginas)
{
    QPdfWriter pdf(arquivo);
    QPainter pintor(&pdf);
    for (int p = 1; p <= paginas; ++p) {
        // The writer starts on its first page, so a new page is opened only from the second on:
        // three pages need two calls.
        if (p > 1)
            pdf.newPage();
        pintor.drawText(100, 100, QStringLiteral("Página %1").arg(p));
    }
}

} // namespace

TEST(RotinasArquivos, MesclaPDFsJoinsThePagesInListOrderInTheTemporaryFolder)
{
    QTemporaryDir pasta;
    const QString um = pasta.filePath(QStringLiteral("um.pdf"));
    const QString dois = pasta.filePath(QStringLiteral("dois.pdf"));
    escrevePdf(um, 1);
    escrevePdf(dois, 2);
    // The merged file lands in the shared temporary folder, outside pasta, so a unique name keeps
    // runs from colliding and the file must be removed by hand.
    const QString nome = QStringLiteral("boletos-%1.pdf").arg(QUuid::createUuid().toString(QUuid::Id128));

    QString caminho;
    MesclaPDFs({dois, um}, nome, caminho);
    EXPECT_EQ(caminho, RetornaPastaTemporaria() + nome);
    EXPECT_EQ(sys::PdfPageCount(caminho), 3);

    // Merging again under the same name replaces the file: appending would give 3 + 1 = 4 pages.
    MesclaPDFs({um}, nome, caminho);
    EXPECT_EQ(sys::PdfPageCount(caminho), 1);
    // Removing the file first gives the last check of this test its meaning: a file found there
    // could then come only from the failed merge.
    QFile::remove(caminho);

    // A file that cannot be read reaches the caller, and the path is left as it was.
    caminho = QStringLiteral("anterior");
    EXPECT_THROW(MesclaPDFs({um, pasta.filePath(QStringLiteral("falta.pdf"))}, nome, caminho),
                 platform::Exception);
    EXPECT_EQ(caminho, QStringLiteral("anterior"));
    EXPECT_FALSE(QFile::exists(RetornaPastaTemporaria() + nome));
}

TEST(RotinasArquivos, AMissingFileIsNeitherOpenedNorPrinted)
{
    QTemporaryDir pasta;
    const QString falta = pasta.filePath(QStringLiteral("falta.pdf"));
    EXPECT_FALSE(AbreArquivo(falta));
    EXPECT_FALSE(ImprimeArquivo(falta));
}

TEST(RotinasArquivos, SpecialFoldersMapToThisDesktop)
{
    EXPECT_EQ(RetornaPastaDadosComuns(), RetornaPastaEspecial(CSIDL_COMMON_APPDATA));
    EXPECT_FALSE(RetornaPastaDadosComuns().isEmpty());
    EXPECT_TRUE(RetornaPastaTemporaria().endsWith(QLatin1Char('/')));
    // A folder number with no match gives an empty string, not an exception.
    EXPECT_TRUE(RetornaPastaEspecial(0x7FFF).isEmpty());
}

TEST(RotinasArquivos, TheBuiltInMergeNeedsNoInstallingAndNothingRunsElevated)
{
    ScriptedDialogs dialogos;
    QTemporaryDir pasta;
    // These two names are accepted although the test creates no such files, while the missing
    // library below is refused.
    EXPECT_TRUE(DllCarregavel(QStringLiteral("PDFSplitMerge.DLL")));
    EXPECT_TRUE(DllCarregavel(QStringLiteral("C:\\ProgramData\\Brelvane\\pdfkit.DLL")));
    EXPECT_FALSE(DllCarregavel(pasta.filePath(QStringLiteral("nao_existe.so"))));

    InstalaDllPDFSplitMerge(true);
    EXPECT_EQ(dialogos.Count(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    const QString dll = pasta.filePath(QStringLiteral("PDFSplitMerge.DLL"));
    RegistraDll(dll, true, true);
    // An ASSERT, because Records()[0] below needs at least one record.
    ASSERT_EQ(dialogos.Count(), 1);
    EXPECT_EQ(dialogos.LastText(), QStringLiteral("Atenção não foi possível registrar a DLL ") + dll +
                                       QStringLiteral("\rO módulo não executa programas com direitos de "
                                                      "administrador."));
    EXPECT_EQ(dialogos.Records()[0].type, ui::mtError);

    // The program and its parameters are joined with a space in the message, and the refusal comes
    // back as false.
    EXPECT_FALSE(ExecutaComoAdministrador(QStringLiteral("regsvr32"), QStringLiteral("/u ") + dll));
    EXPECT_TRUE(dialogos.LastText().startsWith(
        QStringLiteral("Atenção não foi possível registrar a DLL regsvr32 /u ")));
}
