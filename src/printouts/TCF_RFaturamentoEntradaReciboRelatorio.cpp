/*
 * Gives the receipts derived from it one A4 report, a common font source and a helper that places
 * empty named labels on a band, then hands the finished report to the preview.
 */
#include "printouts/TCF_RFaturamentoEntradaReciboRelatorio.h"

#include "framework/TF_Preview.h"

#include <QWidget>

TCF_RFaturamentoEntradaReciboRelatorio::TCF_RFaturamentoEntradaReciboRelatorio(QWidget* owner) : QObject(owner)
{
    Relatorio.PageSize = QPageSize(QPageSize::A4);
    // QMarginsF takes left, top, right and bottom: 10 at the sides, 8 above and below.
    Relatorio.Margins = QMarginsF(10, 8, 10, 8);
}

TCF_RFaturamentoEntradaReciboRelatorio::~TCF_RFaturamentoEntradaReciboRelatorio() = default;

QFont TCF_RFaturamentoEntradaReciboRelatorio::Fonte(double pontos, bool negrito)
{
    return print::ReportFont(pontos, negrito);
}

print::ReportElement& TCF_RFaturamentoEntradaReciboRelatorio::Texto(print::ReportBand& band, const QString& nome,
                                                                    const QRectF& rect, double pontos, bool negrito,
                                                                    Qt::Alignment alinhamento)
{
    print::ReportElement& e = band.Add(print::ReportElement::Label(rect, QString(), alinhamento));
    // Text stays empty here, so a label needs its name to be found later.
    e.name = nome;
    e.font = Fonte(pontos, negrito);
    return e;
}

void TCF_RFaturamentoEntradaReciboRelatorio::Preview()
{
    VisualizaRelatorio(Relatorio);
}
