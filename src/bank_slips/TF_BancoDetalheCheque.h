#pragma once
// "Cheque": where a cheque printer puts each item of a cheque of the bank. Each item button opens
// the line and column of that item; the positions go into the bank record, which the bank
// detail saves or discards when it closes.
#include "bank_slips/TCF_BancoDetalheCheque.h"

#include <QPointer>

class TF_BancoDetalheCheque : public TCF_BancoDetalheCheque
{
    Q_OBJECT
public:
    explicit TF_BancoDetalheCheque(QWidget* owner = nullptr);

    void B_ValorClick();
    void B_Extenso1Click();
    void B_Extenso2Click();
    void B_NominalClick();
    void B_DataClick();
    void B_AnoClick();
    void B_SairClick() override;
};

extern QPointer<TF_BancoDetalheCheque> F_BancoDetalheCheque;
