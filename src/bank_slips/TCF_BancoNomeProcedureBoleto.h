#pragma once
// The layout of the slip print procedure dialog: the procedure's name on the bank record.
#include "platform/ui/Form.h"

namespace ui {
class Button;
class DBEdit;
class Label;
} // namespace ui

class TCF_BancoNomeProcedureBoleto : public ui::Form
{
    Q_OBJECT
public:
    explicit TCF_BancoNomeProcedureBoleto(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // PROCEDURE_IMPRIME_BOLETO
    ui::Button* B_Ok;
    ui::Button* B_Cancela;
};
