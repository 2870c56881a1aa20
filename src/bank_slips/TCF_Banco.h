#pragma once
// The layout of the bank list: the grid of banks over the list's query.
#include "framework/TF_EntryGrid5.h"

namespace ui {
class DbGrid;
}

class TCF_Banco : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TCF_Banco(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
};
