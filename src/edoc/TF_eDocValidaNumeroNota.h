#pragma once
// "Formulário de Confirmação": before notes are printed on paper forms the user types the
// number of the first form, which must be the first note's number.
#include "framework/TFilter5.h"

namespace ui {
class Edit;
class GroupBox;
class Label;
} // namespace ui

class TF_eDocValidaNumeroNota : public TFilter5
{
    Q_OBJECT
public:
    explicit TF_eDocValidaNumeroNota(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    ui::Label* Label1;
    ui::Edit* Edit1;

    double v_numero_nota = 0;

    void SpeedButton2Click() override;
};
