#pragma once
// The tax-line dialog of a manual note: it edits the current row of the header's tax lines; the
// header fixes the line's key, defaults and checks before it is posted. Its other fields come
// with the dialog's own work.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace ui {
class DBEdit;
}

class TF_Nota_Avulsa_Detalhe_Tributacao : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner = nullptr);

    // "Natureza Operação".
    ui::DBEdit* DBEdit1;
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;
