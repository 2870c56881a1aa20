/*
 * Gets a PDF's text by running pdftotext with -layout and reading its standard output as UTF-8.
 * Both functions keep the PDF in a QTemporaryDir, which removes it on return, so that just the
 * text, and for a report its copies in the working folder, outlive the call.
 */
#include "TextoImpresso.h"

#include "platform/print/Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QString TextoImpresso(print::Report& relatorio, const QString& nome)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));
    relatorio.ExportPdf(arquivo);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Waits up to 30 seconds; the text is whatever the tool has printed by then.
    p.waitForFinished(30000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QFile saida(QDir::current().filePath(nome));
    if (saida.open(QIODevice::WriteOnly))
        saida.write(texto.toUtf8());
    relatorio.PageImage(1).save(QDir::current().filePath(nome + QStringLiteral(".png")));
    return texto;
}

QString TextoDoPdf(const QByteArray& pdf)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("x.pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    // Closed before the tool starts, so that the buffered bytes are on disk when it reads them.
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
