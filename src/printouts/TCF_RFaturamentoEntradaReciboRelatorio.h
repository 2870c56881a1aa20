#pragma once
// The layout base of the module's receipts: one A4 page of labels with the company logo,
// shown in the report preview.
#include "platform/print/Report.h"

#include <QObject>
#include <QPointer>

class QWidget;

class TCF_RFaturamentoEntradaReciboRelatorio : public QObject
{
    Q_OBJECT
public:
    explicit TCF_RFaturamentoEntradaReciboRelatorio(QWidget* owner = nullptr);
    ~TCF_RFaturamentoEntradaReciboRelatorio() override;

    print::Report Relatorio;

    // Shows the receipt in the report preview, modally.
    void Preview();

protected:
    static QFont Fonte(double pontos, bool negrito = false);
    // A label of the receipt, kept by name so the print step can fill it.
    static print::ReportElement& Texto(print::ReportBand& band, const QString& nome, const QRectF& rect,
                                       double pontos = 9, bool negrito = false,
                                       Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
};
