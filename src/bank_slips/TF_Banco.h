#pragma once
// "Banco": the banks of the register. Accounts payable opens it from its "Cadastrar Bancos"
// buttons, shows it modally and releases it; the detail window edits the current row.
#include "bank_slips/TCF_Banco.h"

#include <QPointer>

class TF_Banco : public TCF_Banco
{
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* owner = nullptr);

    void FormCreate() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    // Links the bank to the first account with the typed number; an unknown number keeps the
    // link it had.
    void MainTableBeforePost();
};

extern QPointer<TF_Banco> F_Banco;
