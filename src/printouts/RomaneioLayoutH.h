#pragma once
// "Romaneio de Abate" in its designed layout H: every carcass of the lot with its two sides
// numbered as bands ("0001", "0002" ...), weights, category, typification and weight range, the
// totals, and two summaries (by species, class, typification and quality, and by species). The
// bands are built once; the data sets may be reopened for one lot or several and printed again.
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QString>

namespace db {
class Query;
}

// The carcass rows of the lot :ID_LOTE_ABATE with the order's header data.
const QString& SqlRomaneioAbate();
// The summaries of the lot :ID_LOTE_ABATE: by species, class, typification and quality (half heads
// under each side's own typification and quality where the company separates the sides), and by
// species.
const QString& SqlResumoRomaneioAbate();
const QString& SqlResumoRomaneioAbate2();
// One of the statements above over the lots of a statement instead of one lot: the key-1 lots of
// TARVO.CLAUSULA_IN when :FILTRA_LOTE_ABATE is 1, every lot of :ID_ORDEM_COMPRA_GADO when 0.
QString SqlSobreLotesRelatorio(const QString& sqlDoLote);

class TRomaneioLayoutH
{
public:
    TRomaneioLayoutH(db::Query& romaneio, db::Query& resumo, db::Query& resumo2);
    TRomaneioLayoutH(const TRomaneioLayoutH&) = delete;
    TRomaneioLayoutH& operator=(const TRomaneioLayoutH&) = delete;

    print::Report Report;

private:
    void MontaCabecalho();
    void MontaResumo();
    void MontaResumo2();

    print::QueryData m_dados;
    print::QueryData m_dadosResumo;
    print::QueryData m_dadosResumo2;
    print::Report m_resumo;
    print::Report m_resumo2;
};
