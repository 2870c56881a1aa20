#pragma once
// The layout every cheque position dialog shares: the line and the column of one printed item,
// bound to the bank record, with "&Ok" and "&Cancela".
#include "platform/ui/Form.h"

namespace ui {
class Button;
class DBNumericEdit;
class Label;
} // namespace ui

class TCF_BancoDetalheChequeValores : public ui::Form
{
    Q_OBJECT
public:
    // caption and the record's columns of the item's line and column.
    TCF_BancoDetalheChequeValores(QWidget* owner, const QString& caption, const QString& campoLinha,
                                  const QString& campoColuna);

    ui::Label* Label1;
    ui::DBNumericEdit* DBSpinEdit1; // line
    ui::Label* Label2;
    ui::DBNumericEdit* DBSpinEdit2; // column
    ui::Button* B_Ok;
    ui::Button* B_Cancela;

    void FormShow() override;
};
