#pragma once
// "Opções": what to do with the freight bills of a shipping list whose notes all have one: edit
// them in the freight-bill list, or generate more.
#include "framework/TFilter5.h"

namespace db {
class Query;
}
namespace ui {
class RadioGroup;
}

class TF_Nota_Faturada_CTRC : public TFilter5
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada_CTRC(QWidget* owner = nullptr);

    ui::RadioGroup* RadioGroup1; // "Editar CTRC" (0), "Gerar CTRC" (1)
    db::Query* Q_FreteCTRC;

    void SpeedButton2Click() override;

private:
    void EditaFretes();
};
