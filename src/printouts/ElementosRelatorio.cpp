/*
 * Places captions, fields, column tables and their totals on the bands of a report. A table is
 * described once as a list of Coluna; Colunas and Totais both walk it from x 0, adding up the
 * widths, so a total lands under its column as long as both are given the same list.
 */
#include "printouts/ElementosRelatorio.h"

namespace elementos_relatorio {

namespace {

Qt::Alignment Alinhamento(const Coluna& c)
{
    return (*c.formato ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Leaves a margin inside the column: with width 10 at x 20, numbers span 20.5 to 29.5 and text 21
// to 29.5. The format's first character decides, so a text column needs an empty string and not a
// null pointer.
QRectF Celula(const Coluna& c, double x, double y, double altura)
{
    return *c.formato ? QRectF(x + 0.5, y, c.largura - 1, altura) : QRectF(x + 1, y, c.largura - 1.5, altura);
}

} // namespace

print::ReportElement& Rotulo(print::ReportBand& banda, const QRectF& rect, const QString& texto,
                             double pontos, bool negrito, Qt::Alignment alinha)
{
    print::ReportElement& e = banda.Add(print::ReportElement::Label(rect, texto, alinha));
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

print::ReportElement& Dado(print::ReportBand& banda, const QRectF& rect, const QString& campo,
                           const QString& formato, double pontos, bool negrito, Qt::Alignment alinha)
{
    print::ReportElement& e = banda.Add(print::ReportElement::Data(rect, campo, formato, alinha));
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

void Par(print::ReportBand& banda, double x, double y, double larguraRotulo, double larguraValor,
         const QString& rotulo, const char* campo, const QString& formato, double pontos)
{
    Rotulo(banda, {x, y, larguraRotulo, 4.5}, rotulo, pontos, true);
    Dado(banda, {x + larguraRotulo, y, larguraValor, 4.5}, QString::fromUtf8(campo), formato, pontos);
}

void Colunas(std::span<const Coluna> colunas, print::ReportBand& titulos, double yTitulo,
             print::ReportBand& detalhe, double pontos)
{
    double x = 0;
    for (const Coluna& c : colunas) {
        Rotulo(titulos, Celula(c, x, yTitulo, 4.5), QString::fromUtf8(c.titulo), pontos, true, Alinhamento(c))
            .name = QStringLiteral("titulo_") + QString::fromUtf8(c.campo);
        Dado(detalhe, Celula(c, x, 0.25, 4), QString::fromUtf8(c.campo), QString::fromUtf8(c.formato), pontos,
             false, Alinhamento(c));
        x += c.largura;
    }
}

void Totais(std::span<const Coluna> colunas, std::initializer_list<const char*> campos,
            print::ReportBand& banda, double y, print::Aggregate agregado, double pontos)
{
    double x = 0;
    for (const Coluna& c : colunas) {
        for (const char* campo : campos) {
            if (qstrcmp(campo, c.campo) != 0)
                continue;
            print::ReportElement e =
                agregado == print::Aggregate::None
                    ? print::ReportElement::Data(Celula(c, x, y, 4.5), QString::fromUtf8(c.campo),
                                                 QString::fromUtf8(c.formato), Alinhamento(c))
                    : print::ReportElement::Total(Celula(c, x, y, 4.5), agregado, QString::fromUtf8(c.campo),
                                                  QString::fromUtf8(c.formato));
            e.name = QStringLiteral("total_") + QString::fromUtf8(c.campo);
            e.font = print::ReportFont(pontos, true);
            banda.Add(e);
        }
        // Advances for columns without a total too, or the totals after them would slide to the
        // left.
        x += c.largura;
    }
}

void TituloComColunas(print::Report& relatorio, const QString& titulo, std::span<const Coluna> colunas,
                      double pontos)
{
    // The measures here depend on each other: the title ends at 7.5, the captions run from 8.5 to
    // 13, the rule is at 13.5 and the band closes at 14. The detail of 4.5 holds fields 4 high
    // that start at 0.25.
    relatorio.TitleBand.height = 14;
    Rotulo(relatorio.TitleBand, {0, 2, 120, 5.5}, titulo, pontos, true);
    double largura = 0;
    for (const Coluna& c : colunas)
        largura += c.largura;
    relatorio.TitleBand.Add(print::ReportElement::Line(0, 13.5, largura, 13.5));
    relatorio.Detail.height = 4.5;
    // pontos sizes the title only; the captions and fields keep the default of Colunas, 7.
    Colunas(colunas, relatorio.TitleBand, 8.5, relatorio.Detail);
}

} // namespace elementos_relatorio
