#pragma once
// The dialog that makes further instalments of the title the detail window has open; the detail
// fills the count, the value and the first due date before showing it and reads back the key of
// the last instalment made.
#include "framework/TF_Single_Form.h"

#include <QPointer>

namespace ui {
class DateEdit;
class Edit;
class Label;
class RadioGroup;
} // namespace ui

class TF_GerarParcelasContasPagar : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(QWidget* owner = nullptr);

    ui::Edit* Edit1;                   // number of instalments
    ui::RadioGroup* DezoveRadioGroup1; // due-date rule
    ui::DateEdit* cxDateEdit1;         // first due date
    ui::Label* Label4;
    ui::Label* Label7; // the instalment value

    QString v_numero_titulo;
    // The key of the last instalment made; 0 when none was.
    double v_new_sequencial = 0;
};

extern QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;
