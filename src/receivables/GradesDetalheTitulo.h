#pragma once
// The read-only grids of the receivable detail's tabs: a data source over a query, a grid of
// captioned columns, the value column summed in the footer and the display format of amounts.
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

#include <initializer_list>

namespace receivables {

struct ColunaGrade
{
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato = nullptr; // the column's display format, when it has one
};

inline db::DataSource* FonteDe(QObject* dono, db::Query* q)
{
    auto* ds = new db::DataSource(dono);
    ds->SetDataSet(q);
    return ds;
}

inline ui::DbGrid* GradeLeitura(QWidget* pai, const char* nome, db::DataSource* ds,
                                std::initializer_list<ColunaGrade> colunas)
{
    auto* g = new ui::DbGrid(pai, QLatin1String(nome), ds);
    g->SetReadOnly(true);
    for (const ColunaGrade& c : colunas) {
        ui::Column* coluna = g->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        if (c.formato)
            coluna->DisplayFormat = QLatin1String(c.formato);
    }
    return g;
}

// The last column, the value, summed in the footer.
inline void SomaValor(ui::DbGrid* g)
{
    ui::Column* valor = g->Columns(g->ColumnCount() - 1);
    valor->Footer = ui::SummaryKind::Sum;
    valor->FooterFormat = QStringLiteral(",0.00");
    g->SetShowFooter(true);
}

inline void Formata(db::Query& q, std::initializer_list<const char*> campos, const char* formato)
{
    for (const char* nome : campos)
        q.FieldByName(QLatin1String(nome))->DisplayFormat = QLatin1String(formato);
}

} // namespace receivables
