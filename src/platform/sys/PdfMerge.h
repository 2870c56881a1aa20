#pragma once
// Merging PDF files into one, in-process (qpdf).
#include <QString>
#include <QStringList>

namespace sys {

// Writes the pages of `inputs`, in list order, into `output` (replaced when it exists).
// Raises platform::Exception naming the file and the cause when an input cannot be read or
// the output cannot be written; the output is then left as it was.
void MergePdfs(const QStringList& inputs, const QString& output);

// Number of pages of a PDF file; raises platform::Exception when it cannot be read.
int PdfPageCount(const QString& file);

} // namespace sys
