/*
 * Merges PDF files and counts their pages through qpdf. Both operations open files with the same
 * helper, which turns library errors into platform exceptions that name the file. A merge collects
 * the pages in memory while the source documents stay open, writes them to a temporary file next
 * to the output, then closes the sources and moves the result into place.
 */
#include "platform/sys/PdfMerge.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Only the std::shared_ptr interface of qpdf; no PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

namespace sys {

namespace {

std::unique_ptr<QPDF> openPdf(const QString& file)
{
    if (!QFileInfo::exists(file))
        throw platform::Exception(
            QStringLiteral("Arquivo PDF não encontrado: %1").arg(QDir::toNativeSeparators(file)));
    auto pdf = std::make_unique<QPDF>();
    try {
        // Damage that qpdf can repair would otherwise print warnings to the error stream; errors
        // it cannot recover from still arrive as exceptions.
        pdf->setSuppressWarnings(true);
        pdf->processFile(QFile::encodeName(file).constData());
    } catch (const std::exception& error) {
        throw platform::Exception(QStringLiteral("Arquivo PDF inválido: %1\r%2")
                                      .arg(QDir::toNativeSeparators(file), QString::fromUtf8(error.what())));
    }
    return pdf;
}

} // namespace

void MergePdfs(const QStringList& inputs, const QString& output)
{
    if (inputs.isEmpty())
        throw platform::Exception(QStringLiteral("Nenhum arquivo PDF para mesclar."));

    // The sources must outlive the writer: the merged pages still refer to their objects.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF merged;
    merged.emptyPDF();
    QPDFPageDocumentHelper target(merged);
    for (const QString& input : inputs) {
        sources.push_back(openPdf(input));
        try {
            // The false argument appends the page at the end instead of inserting it at the front,
            // which keeps the pages in list order.
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                target.addPage(page, false);
        } catch (const std::exception& error) {
            throw platform::Exception(
                QStringLiteral("Arquivo PDF inválido: %1\r%2")
                    .arg(QDir::toNativeSeparators(input), QString::fromUtf8(error.what())));
        }
    }

    // Written beside the target first, so an input may also be the output and a failure
    // leaves no half-written file.
    const QString partial = output + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial); // the writer keeps the pointer
    try {
        QPDFWriter writer(merged, partialName.constData());
        writer.setStaticID(false);
        writer.write();
    } catch (const std::exception& error) {
        QFile::remove(partial);
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar o PDF %1\r%2")
                .arg(QDir::toNativeSeparators(output), QString::fromUtf8(error.what())));
    }
    // Closes the input files before the output is replaced. One of them may be the output itself,
    // and Windows refuses to delete a file that is still open.
    sources.clear();
    // QFile::rename does not overwrite an existing file, so the old output has to go first.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        QFile::remove(partial);
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar o PDF %1").arg(QDir::toNativeSeparators(output)));
    }
}

int PdfPageCount(const QString& file)
{
    const auto pdf = openPdf(file);
    return int(QPDFPageDocumentHelper(*pdf).getAllPages().size());
}

} // namespace sys
