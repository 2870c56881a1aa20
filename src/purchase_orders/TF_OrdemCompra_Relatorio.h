#pragma once
// The purchase-order printouts of the list window: the order report sent to the producer and
// kept with a future-market negotiation, and the approval attachment of the workflow. Both
// read Q_Relatorio (one row per item of one order) and Q_RelatorioAdiantamento.
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QString>

namespace db {
class Query;
}

namespace relatorio_ordem_compra {

QString SqlRelatorio();
QString SqlRelatorioAdiantamento();

// ppReport1: the order; ppReportAnexo: the order with its price-table columns and the
// justification of a price above the table.
enum class Modelo { Ordem, Anexo };

// One of the two reports laid out over the open Q_Relatorio of one order. The advances
// sub-report reopens Q_RelatorioAdiantamento for the order when it prints.
class Relatorio
{
public:
    Relatorio(Modelo modelo, db::Query& Q_Relatorio, db::Query& Q_RelatorioAdiantamento);
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    print::Report& Report() { return m_relatorio; }

private:
    void ppHeaderBand1BeforePrint(print::ReportBand& banda);
    void ppGroupFooterBand1BeforePrint(print::ReportBand& banda);
    void ppReport1BeforePrint(print::Report& relatorio);

    Modelo m_modelo;
    db::Query& m_ordem;
    db::Query& m_adiantamentos;
    print::QueryData m_dadosOrdem;
    print::QueryData m_dadosAdiantamentos;
    print::Report m_relatorio;
    print::Report m_subAdiantamentos;
};

} // namespace relatorio_ordem_compra
