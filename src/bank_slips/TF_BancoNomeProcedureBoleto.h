#pragma once
// "Impressão de Boletos": the name of the procedure that prints the bank's slips on text
// printers; kept on the bank record and stored with the bank's next save.
#include "bank_slips/TCF_BancoNomeProcedureBoleto.h"

#include <QPointer>

class TF_BancoNomeProcedureBoleto : public TCF_BancoNomeProcedureBoleto
{
    Q_OBJECT
public:
    explicit TF_BancoNomeProcedureBoleto(QWidget* owner = nullptr);

    void B_OkClick();
};

extern QPointer<TF_BancoNomeProcedureBoleto> F_BancoNomeProcedureBoleto;
