#pragma once
// "Romaneio Abate": the slaughter list of one lot (each registered carcass with its weight, sex,
// age, typification, quality, class, destination, occurrence flag and cold chamber), then the
// slaughter summary with the lot's yields, the negotiation values and the quality occurrences
// with the weight loss. The order detail window creates it, calls visualizarRomaneio and releases
// it; the window itself is never shown.
#include "framework/TF_Print_Form5.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QHash>
#include <QPointer>

namespace db {
class Query;
}

class TF_OrdemCompraDetalheRomaneioAbate : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRomaneioAbate(QWidget* owner = nullptr);
    ~TF_OrdemCompraDetalheRomaneioAbate() override;

    db::Query* QRelatorio;    // one row per registration, with the lot's figures
    db::Query* Q_ResumoAbate; // the lot's dead-weight price lines
    db::Query* Q_Negociacao;  // the negotiation, only where the company groups by unit price
    db::Query* Q_Ocorrencias; // occurrences that take kilograms off
    print::Report Relatorio;

    // Opens the four queries for the lot and shows the list in the report preview. A negotiation
    // that needs a Funrural rate nobody configured is refused with a message and shows nothing.
    void visualizarRomaneio(double id_lote_abate);

private:
    void MontaRelatorio();
    void MontaResumo();
    void MontaNegociacao();
    void MontaOcorrencias();
    void RelatorioBeforePrint();
    void NegociacaoTitleBeforePrint(print::ReportBand& banda);
    // Fills the band's labels of lot figures (named "lote_" + column) as the list's first row
    // holds them; empty without registrations.
    void PoeFiguras(print::ReportBand& banda);

    print::QueryData m_dadosRelatorio;
    print::QueryData m_dadosResumo;
    print::QueryData m_dadosNegociacao;
    print::QueryData m_dadosOcorrencias;
    print::Report m_resumo;
    print::Report m_negociacao;
    print::Report m_ocorrencias;
    QHash<QString, QString> m_figuras;
};

extern QPointer<TF_OrdemCompraDetalheRomaneioAbate> F_OrdemCompraDetalheRomaneioAbate;

// The message of a negotiation that needs the Funrural rate while none is configured.
extern const QString kRomaneioSemAliquotaFunrural;
