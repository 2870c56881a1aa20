#pragma once
// The query window of the newer generation: locate, details, print and chart buttons, and
// sorting by a clicked grid title.
#include "framework/TF_Single_Form5.h"

namespace ui {
class Column;
class ToolSeparator;
} // namespace ui

class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr);

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_grafico;

    // Commits the value being typed in a search field; descendants search after it.
    virtual void B_LocalizaClick();
    // Attached by descendants to their grids' title clicks: ascending sort by the column.
    void CliqueTitulo(ui::Column& Column);
};
