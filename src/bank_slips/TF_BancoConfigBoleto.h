#pragma once
// "Detalhes Pagamento Eletrônico": one row of a bank's slip field layout, edited on the bank
// detail's layout query. The receiving column must be a column of the payable titles.
#include "bank_slips/TCF_BancoConfigBoleto.h"

#include <QPointer>

class TF_BancoConfigBoleto : public TCF_BancoConfigBoleto
{
    Q_OBJECT
public:
    explicit TF_BancoConfigBoleto(QWidget* owner = nullptr);

    void FormClose(ui::CloseAction& Action) override;
    void B_CampoClick();
    // Refuses a name that is not a column of TARVO_FIN.TITULO_PAGAR.
    void DBEdit2Exit();
};

// Whether the name is a column of TARVO_FIN.TITULO_PAGAR (the name is bound, never spliced).
bool CampoTituloPagar(const QString& nome);

extern QPointer<TF_BancoConfigBoleto> F_BancoConfigBoleto;
