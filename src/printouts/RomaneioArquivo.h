#pragma once
// The weighing lists written for the producer's e-mail: the default list and layout G as text
// files (or printed after the set-up dialog), each running its own queries for one lot. They set
// up and open the print component they are given, write the whole document and close it whatever
// happens; a failure writes no file and reaches the caller.
#include <QString>
#include <QVariant>

namespace print {
class TextPrinter;
}

// CodigoEmpresa names the company heading the "LAYOUT_A" sub-layout.
void GeraArquivoRomaneioPadrao(print::TextPrinter& RDprint, bool Imprimir, const QString& NomeArquivo,
                               const QVariant& CodigoEmpresa, double IdLoteAbate);
void GeraArquivoRomaneioLayoutG(print::TextPrinter& RDprint, bool Imprimir, const QString& NomeArquivo,
                                double IdLoteAbate);
