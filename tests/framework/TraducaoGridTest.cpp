// The grid-translation file beside the host: the language sections counted as the file
// orders them.
#include "framework/TDataModule_Library.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TraducaoGrid, LanguageSectionsCountInTheOrderOfTheFile)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile escrita(arquivo);
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly));
    // Sorted by name the sections would be English, Portuguese, Spanish.
    escrita.write("\xEF\xBB\xBF"
                  "[Spanish]\r\n"
                  "cxSGridNone=Ninguno\r\n"
                  "[Portuguese (Brazil)]\r\n"
                  "; the module's language\r\n"
                  "cxSGridNone = Nenhum\r\n"
                  "sdxPrint=Imprimir relatório\r\n"
                  "cxSFilter=Filtro: a=b\r\n"
                  "[English]\r\n"
                  "cxSGridNone=None\r\n");
    escrita.close();

    const QHash<QString, QString> textos = LeTraducaoGrid(arquivo, 1);
    EXPECT_EQ(textos.size(), 3);
    EXPECT_EQ(textos.value(QStringLiteral("cxSGridNone")), QStringLiteral("Nenhum"));
    EXPECT_EQ(textos.value(QStringLiteral("sdxPrint")), QStringLiteral("Imprimir relatório"));
    EXPECT_EQ(textos.value(QStringLiteral("cxSFilter")), QStringLiteral("Filtro: a=b"));
    EXPECT_EQ(LeTraducaoGrid(arquivo, 0).value(QStringLiteral("cxSGridNone")), QStringLiteral("Ninguno"));
    EXPECT_TRUE(LeTraducaoGrid(arquivo, 3).isEmpty());

    // A file saved in the older single-byte code page reads all the same.
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly));
    escrita.write("[A]\n[B]\nsdxPrint=Imprimir relat\xF3rio\n");
    escrita.close();
    EXPECT_EQ(LeTraducaoGrid(arquivo, 1).value(QStringLiteral("sdxPrint")), QStringLiteral("Imprimir relatório"));

    EXPECT_THROW(LeTraducaoGrid(pasta.filePath(QStringLiteral("nao_existe.ini")), 1), platform::Exception);
}
