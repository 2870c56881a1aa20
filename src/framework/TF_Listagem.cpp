/*
 * Builds the listing as a data grid under kind Listagem.
 */
#include "framework/TF_Listagem.h"

TF_Listagem::TF_Listagem() : TF_Listagem5(print::ListingKind::Listagem) {}

bool TF_Listagem::CriaRelatorio(ui::DbGrid& grid)
{
    return Monta(grid, print::ListingGrid::DataGrid);
}
