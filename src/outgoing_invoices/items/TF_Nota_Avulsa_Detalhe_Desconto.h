#pragma once
// A discount of a manual note: its type, percentage and value. The header creates it and
// releases it with itself; no control of the note shows it yet, since nothing keeps its rows.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace ui {
class DBEdit;
class DBRadioGroup;
} // namespace ui

class TF_Nota_Avulsa_Detalhe_Desconto : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Desconto(QWidget* owner = nullptr);

    ui::DBRadioGroup* rgTipo; // TIPO
    ui::DBEdit* edtPercentual;
    ui::DBEdit* edtValor;
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Desconto> F_Nota_Avulsa_Detalhe_Desconto;
