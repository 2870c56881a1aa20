#pragma once
// The producer's receipt for one advance of a purchase order, twice on the page ("1ª Via"
// and "2ª Via" marked "Cópia"), with the amount in figures and in words. It reads what the
// order windows hold when it prints: the company row, the current advance and the order row.
#include "printouts/TCF_RFaturamentoEntradaReciboRelatorio.h"

#include <functional>

namespace db {
class Query;
}

class TF_RAdiantamentoRecibo : public TCF_RFaturamentoEntradaReciboRelatorio
{
    Q_OBJECT
public:
    // extenso writes an amount out in words (the order window's amount-in-words component).
    TF_RAdiantamentoRecibo(QWidget* owner, const db::Query* empresa, const db::Query* adiantamento,
                           const db::Query* ordem, std::function<QString(double)> extenso);

    // "(" + the amount in words in upper case + ")"; "()" without a current advance.
    QString ValorPorExtenso() const;

private:
    void MontaVia(print::ReportBand& band, int via);
    void PreencheVia(print::ReportBand& band);
    void CarregaLogotipo();

    const db::Query* m_empresa;
    const db::Query* m_adiantamento;
    const db::Query* m_ordem;
    std::function<QString(double)> m_extenso;
    int m_logoTag = 0;
    QImage m_logo;
};

extern QPointer<TF_RAdiantamentoRecibo> F_RAdiantamentoRecibo;
