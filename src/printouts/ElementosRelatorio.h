#pragma once
// The small pieces the designed printouts of this folder place on their bands: captions, fields,
// caption-and-field pairs, and column tables whose captions head the fields of a detail.
#include "platform/print/Report.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <initializer_list>
#include <span>

namespace elementos_relatorio {

print::ReportElement& Rotulo(print::ReportBand& banda, const QRectF& rect, const QString& texto,
                             double pontos = 7, bool negrito = false,
                             Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter);
print::ReportElement& Dado(print::ReportBand& banda, const QRectF& rect, const QString& campo,
                           const QString& formato = {}, double pontos = 7, bool negrito = false,
                           Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter);
// A caption and its field on one line.
void Par(print::ReportBand& banda, double x, double y, double larguraRotulo, double larguraValor,
         const QString& rotulo, const char* campo, const QString& formato = {}, double pontos = 8);

struct Coluna
{
    const char* titulo;
    const char* campo;
    double largura;
    const char* formato; // a number format puts the column to the right
};

// Captions over the columns, side by side from x 0, and their fields in the detail.
void Colunas(std::span<const Coluna> colunas, print::ReportBand& titulos, double yTitulo,
             print::ReportBand& detalhe, double pontos = 7);
// Sums (or the row's value, with Aggregate::None) under the columns whose field is named.
void Totais(std::span<const Coluna> colunas, std::initializer_list<const char*> campos,
            print::ReportBand& banda, double y, print::Aggregate agregado = print::Aggregate::Sum,
            double pontos = 7);

// A sub-report's title with the column captions under it, and the columns' fields in its detail.
void TituloComColunas(print::Report& relatorio, const QString& titulo, std::span<const Coluna> colunas,
                      double pontos = 9);

} // namespace elementos_relatorio
