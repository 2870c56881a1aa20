#pragma once
// A listing of any grid, built at run time from its columns on the module's page frame (title,
// company logo, issue date and page number): what the list windows' print button previews.
#include "platform/print/Listing.h"
#include "platform/print/Report.h"

#include <QPointer>
#include <memory>

namespace db {
class Query;
}

namespace print {
class QueryData;
}

namespace ui {
class DbGrid;
}

class TF_Listagem5
{
public:
    TF_Listagem5();
    virtual ~TF_Listagem5();
    TF_Listagem5(const TF_Listagem5&) = delete;
    TF_Listagem5& operator=(const TF_Listagem5&) = delete;

    // The report; its column header and detail bands are the listing's ColumnHeaderBand1 and
    // DetailBand1, its page frame holds QRLabel1 (title) and QRImage1 (logo).
    print::Report Relatorio;

    // Lists the grid's dataset: a data grid, a table view or a banded view. False when the
    // grid has no dataset (nothing is built).
    bool CriaRelatorio(ui::DbGrid& grid, print::ListingGrid view = print::ListingGrid::DataGrid);
    // Columns printed and those that did not fit even on a landscape page.
    const print::ListingResult& Colunas() const { return m_colunas; }

    // The title label of the page header.
    void SetTitulo(const QString& titulo);
    QString Titulo();

    // Shows the listing in the report preview window.
    void Preview();

protected:
    explicit TF_Listagem5(print::ListingKind kind);
    bool Monta(ui::DbGrid& grid, print::ListingGrid view);

private:
    void CarregaLogotipo();
    print::ListingKind m_kind;
    std::unique_ptr<print::QueryData> m_dados;
    QPointer<db::Query> m_dataSet;
    print::ListingResult m_colunas;
    int m_tagLogotipo = 0;
};
