/*
 * Builds minimal ODT and DOCX archives around a body given by the caller and reads their text
 * back. Each writer wraps the body in root elements that declare its namespace prefix and stores
 * the result as UTF-8, in content.xml or in word/document.xml. Parte picks whichever of the two
 * the archive holds, so Texto works for both formats without being told which one it has.
 */
#pragma once
// Small ODT and DOCX files for tests of the filler: the given body inside the document's XML.
#include "platform/sys/Zip.h"

#include <QString>
#include <QXmlStreamReader>

namespace documento_teste {

// `corpo` is paragraph XML: text:p elements for ODT, w:p elements for DOCX.
inline void EscreveOdt(const QString& arquivo, const QString& corpo)
{
    sys::ZipWriter zip(arquivo);
    // ODF packaging wants this entry first and uncompressed, hence its place ahead of the others
    // and the false.
    zip.addData(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", false);
    zip.addData(QStringLiteral("META-INF/manifest.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>");
    // The body goes in as it is, so a placeholder must arrive with its brackets already written as
    // &lt;&lt; and &gt;&gt;.
    zip.addData(QStringLiteral("content.xml"),
                (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                                "<office:body><office:text>") +
                 corpo + QStringLiteral("</office:text></office:body></office:document-content>"))
                    .toUtf8());
    zip.close();
}

inline void EscreveDocx(const QString& arquivo, const QString& corpo)
{
    sys::ZipWriter zip(arquivo);
    zip.addData(QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    zip.addData(
        QStringLiteral("word/document.xml"),
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
         corpo + QStringLiteral("</w:body></w:document>"))
            .toUtf8());
    zip.close();
}

// The document's part with its text, and whether it is well-formed XML.
inline QString Parte(const QString& arquivo)
{
    const sys::ZipReader zip(arquivo);
    return QString::fromUtf8(zip.read(zip.contains(QStringLiteral("content.xml"))
                                          ? QStringLiteral("content.xml")
                                          : QStringLiteral("word/document.xml")));
}

inline QString Texto(const QString& arquivo, bool* bemFormado = nullptr)
{
    QXmlStreamReader xml(Parte(arquivo));
    QString texto;
    // Pieces of text are joined with nothing between them, so "Li" and "ns" in two runs give
    // "Lins". A syntax error also makes atEnd() true, which ends the loop with the text read so
    // far.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters)
            texto += xml.text();
    if (bemFormado)
        *bemFormado = !xml.hasError();
    return texto;
}

} // namespace documento_teste
