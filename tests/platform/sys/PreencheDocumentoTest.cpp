/*
 * Fills <<NAME>> placeholders in XML strings with PreencheXml and in whole ODT and DOCX files with
 * PreencheArquivo, both from kValores, then prints through a command read from the settings. The
 * documento_teste helpers write the models and read the copies. Small shell scripts play the print
 * program, so neither an office program nor a printer is needed. In the last test each step
 * replaces the command in QSettings before calling, so the order of its lines matters.
 */
#include "platform/sys/PreencheDocumento.h"
#include "platform/Errors.h"
#include "platform/sys/DocumentoTeste.h"

#include "DesktopDeTeste.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The values are plain text, not XML: the & of NOME has to come out as &amp; and the brackets of
// MARCA as &lt; and &gt;. The names are in capitals here, while the cases also ask for "cidade"
// and "nome".
const sys::ValoresDocumento kValores = {{QStringLiteral("NOME"), QStringLiteral("Ana & Filhos")},
                                        {QStringLiteral("CIDADE"), QStringLiteral("Lins")},
                                        {QStringLiteral("MARCA"), QStringLiteral("<<NOME>>")}};

QString preenche(const QString& xml)
{
    return QString::fromUtf8(sys::PreencheXml(xml.toUtf8(), kValores));
}

} // namespace

TEST(PreencheDocumento, ReplacesPlaceholdersOncePerPass)
{
    // In the case split over runs, the > inside the quoted attribute must not be taken for the end
    // of the tag. The last case shows that untouched text is written anew: &#38; becomes &amp; and
    // &apos; becomes a plain quote.
    struct Case
    {
        const char* xml;
        const char* esperado;
    } cases[] = {
        {"<p>&lt;&lt;NOME&gt;&gt;</p>", "<p>Ana &amp; Filhos</p>"},
        {"<p>&lt;&lt;cidade&gt;&gt; e &lt;&lt;Cidade&gt;&gt;</p>", "<p>Lins e Lins</p>"},
        // split over runs: the value goes to the first run, the rest of the placeholder leaves
        {"<p><r>&lt;&lt;CI</r><r a=\"x>y\">DADE&gt;&gt;!</r></p>", "<p><r>Lins</r><r a=\"x>y\">!</r></p>"},
        // a value holding a placeholder is not searched again
        {"<p>&lt;&lt;MARCA&gt;&gt;</p>", "<p>&lt;&lt;NOME&gt;&gt;</p>"},
        // unknown names and lone brackets stay
        {"<p>&lt;&lt;OUTRO&gt;&gt; &lt;&lt; &lt;&lt;NOME&gt;&gt;</p>",
         "<p>&lt;&lt;OUTRO&gt;&gt; &lt;&lt; Ana &amp; Filhos</p>"},
        {"<p>a &#38; b &apos;&lt;&lt;</p>", "<p>a &amp; b '&lt;&lt;</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(preenche(QString::fromUtf8(c.xml)), QString::fromUtf8(c.esperado));
    }
}

TEST(PreencheDocumento, FillsOdtAndDocxCopiesAndLeavesTheModel)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* modelo;
        // The writer to use, so that one loop serves both formats.
        void (*escreve)(const QString&, const QString&);
        const char* corpo;
    } cases[] = {
        {"modelo.odt", documento_teste::EscreveOdt,
         "<text:p>Sr(a). &lt;&lt;nome&gt;&gt;, <text:span>&lt;&lt;CID</text:span>ADE&gt;&gt; "
         "&lt;&lt;MARCA&gt;&gt;</text:p>"},
        {"modelo.docx", documento_teste::EscreveDocx,
         "<w:p><w:r><w:t>Sr(a). &lt;&lt;nome&gt;&gt;, &lt;&lt;CID</w:t></w:r><w:r><w:t>ADE&gt;&gt; "
         "&lt;&lt;MARCA&gt;&gt;</w:t></w:r></w:p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelo);
        const QString modelo = dir.filePath(QString::fromUtf8(c.modelo));
        c.escreve(modelo, QString::fromUtf8(c.corpo));
        // The model's bytes before the fill, compared further down to show that filling changes
        // the copy alone.
        const QByteArray antes = [&] {
            QFile f(modelo);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString copia = dir.filePath(QStringLiteral("copia-") + QString::fromUtf8(c.modelo));
        sys::PreencheArquivo(modelo, copia, kValores);

        bool bemFormado = false;
        // The XML reader decodes entities, so the expected text has a plain & and plain brackets.
        // CIDADE is found although a tag cuts it into CID and ADE.
        EXPECT_EQ(documento_teste::Texto(copia, &bemFormado),
                  QStringLiteral("Sr(a). Ana & Filhos, Lins <<NOME>>"));
        EXPECT_TRUE(bemFormado);
        QFile f(modelo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes);
        // The rule that mimetype comes first belongs to ODF, so the copy has to keep the order of
        // the entries.
        if (QString::fromUtf8(c.modelo).endsWith(QLatin1String(".odt"))) {
            const sys::ZipReader zip(copia);
            EXPECT_EQ(zip.entries().first(), QStringLiteral("mimetype"));
        }
    }
    // Neither of these models was created, so both calls have to end in an exception.
    EXPECT_THROW(sys::PreencheArquivo(dir.filePath("antigo.doc"), dir.filePath("x.doc"), kValores),
                 platform::Exception);
    EXPECT_THROW(sys::PreencheArquivo(dir.filePath("falta.odt"), dir.filePath("x.odt"), kValores),
                 platform::Exception);
}

TEST(PreencheDocumento, OfficeProgramFailuresAreReported)
{
    DesktopDeTeste desktop;
    QTemporaryDir dir;
    // The space in the name checks that the path reaches the program as one argument.
    const QString documento = dir.filePath("carta 1.odt");
    documento_teste::EscreveOdt(documento, QStringLiteral("<text:p/>"));
    // Writes an executable shell script and returns its path, to which the caller may add
    // arguments. The file is closed before use because Linux refuses to run a file that is still
    // open for writing.
    const auto script = [&](const QString& nome, const QString& corpo) {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\n" + corpo + "\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return caminho;
    };
    // The limit is in seconds, as the last message shows, and cuts short the script that would
    // sleep for 30.
    QSettings().setValue("Escritorio/TempoLimite", 1);

    // With no command set there is nothing to run; the text returned is the error, and an empty
    // one means success.
    QSettings().remove("Escritorio/Imprimir");
    EXPECT_FALSE(sys::EscritorioDisponivel());
    EXPECT_FALSE(sys::ImprimeNoEscritorio(documento).isEmpty());

    QSettings().setValue("Escritorio/Imprimir", dir.filePath("nao-existe") + " -p");
    EXPECT_FALSE(sys::EscritorioDisponivel());
    EXPECT_FALSE(sys::ImprimeNoEscritorio(documento).isEmpty());

    const QString log = dir.filePath("args.log");
    // printf repeats its format for each argument, so the log shows where one ends and the next
    // begins: --headless|-p|path|. A path split at its space would show an extra bar.
    QSettings().setValue("Escritorio/Imprimir",
                         script("ok.sh", "printf '%s|' \"$@\" > '" + log + "'") + " --headless -p");
    EXPECT_TRUE(sys::EscritorioDisponivel());
    EXPECT_EQ(sys::ImprimeNoEscritorio(documento), QString());
    QFile argumentos(log);
    ASSERT_TRUE(argumentos.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(argumentos.readAll()), "--headless|-p|" + documento + "|");

    // On a failing exit code, here 3, what the program printed becomes the error message.
    QSettings().setValue("Escritorio/Imprimir", script("falha.sh", "echo 'impressora offline'; exit 3"));
    EXPECT_EQ(sys::ImprimeNoEscritorio(documento), QStringLiteral("impressora offline"));

    // exec puts sleep in the shell's own process, so no child is left that could outlive it.
    QSettings().setValue("Escritorio/Imprimir", script("trava.sh", "exec sleep 30"));
    EXPECT_EQ(sys::ImprimeNoEscritorio(documento),
              QStringLiteral("O programa de impressão não terminou em 1 segundos."));
}
