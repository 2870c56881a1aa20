#pragma once
// The older listing: the columns keep the grid's own alignments and only visible columns print.
#include "framework/TF_Listagem5.h"

class TF_Listagem : public TF_Listagem5
{
public:
    TF_Listagem();

    bool CriaRelatorio(ui::DbGrid& grid);
};
