#pragma once
// A designed report read back as pdftotext lays it out, to compare whole against a golden text.
#include <QByteArray>
#include <QString>

namespace print {
class Report;
}

// The report's text; the text and the first page's image are left in the working folder under
// nome (and nome + ".png") to compare and look at.
QString TextoImpresso(print::Report& relatorio, const QString& nome);

// The text of a PDF (a stored one, a file's bytes) as pdftotext lays it out.
QString TextoDoPdf(const QByteArray& pdf);
