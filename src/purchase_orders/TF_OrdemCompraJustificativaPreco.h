#pragma once
// "Justifique Negociação Acima da Tabela de Preços": the reason an order is priced above the
// price table, asked when it is closed. "C&ancelar" gives up the closing.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace ui {
class Memo;
class SpeedButton;
class ToolSeparator;
} // namespace ui

class TF_OrdemCompraJustificativaPreco : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraJustificativaPreco(QWidget* owner = nullptr);

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* bCancelar;
    ui::Memo* MemoJustificativa;

    // True when the user confirmed ("&Confirmar" or Escape); the caller stops otherwise.
    bool Confirmou = false;

    void B_SairClick() override;
    void bCancelarClick();
};

extern QPointer<TF_OrdemCompraJustificativaPreco> F_OrdemCompraJustificativaPreco;
