#pragma once
// "Observação": the observation of one occurrence, read only; made for each use.
#include "platform/ui/Form.h"

namespace ui {
class Memo;
}

class TF_Titulo_Pagar_Ocorrencia : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* owner = nullptr);

    ui::Memo* Memo1;
};
