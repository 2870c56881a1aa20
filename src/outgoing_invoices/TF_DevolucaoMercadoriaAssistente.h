#pragma once
// The goods-return wizard. The receivable windows read whether it has the receivable list open
// for a new title of the return.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_DevolucaoMercadoriaAssistente : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_DevolucaoMercadoriaAssistente(QWidget* owner = nullptr);

    // True while the wizard's new receivable title is being made.
    bool titulo_devolucao = false;
};

extern QPointer<TF_DevolucaoMercadoriaAssistente> F_DevolucaoMercadoriaAssistente;
