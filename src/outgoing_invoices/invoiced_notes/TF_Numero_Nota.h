#pragma once
// "Formulário Inicial": the number of the first pre-printed form of a printing, proposed from
// the invoiced-notes window's v_numero_aux and handed back as text in its v_aux.
#include "framework/TFilter.h"

#include <QPointer>

namespace ui {
class Label;
class NumericEdit;
} // namespace ui

class TF_Numero_Nota : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Numero_Nota(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::NumericEdit* Edit_Numero;
    // 1 when the dialog ended with OK.
    int ok = 0;

    void FormShow() override;
    void B_OKClick() override;
    void B_CancelaClick() override;

private:
    void DevolveNumero();
};

extern QPointer<TF_Numero_Nota> F_Numero_Nota;
