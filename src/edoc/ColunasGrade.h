#pragma once
// The manager's list grids: the check-box column and the read-only columns from one table, and
// the MDF-e page's print column.
#include "platform/ui/DbGrid.h"

#include <QString>
#include <initializer_list>

namespace edoc {

// Where the MDF-e page puts its print buttons: the voiding button's column, which that page hides.
constexpr int kEsquerdaImpressaoMDFe = 187;

struct ColunaGrade
{
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato = "";
};

inline void criaColunasGrade(ui::DbGrid* grade, std::initializer_list<ColunaGrade> colunas)
{
    ui::Column* sel = grade->AddColumn(QStringLiteral("SEL"), QString(), 24);
    sel->CheckBox = true;
    for (const ColunaGrade& c : colunas) {
        ui::Column* coluna = grade->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        coluna->ReadOnly = true;
        coluna->DisplayFormat = QLatin1String(c.formato);
    }
}

} // namespace edoc
