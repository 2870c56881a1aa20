#pragma once
// "Justificativa Adiantamento Acerto": why advances of the producer were left out of the
// settlement, stored at once when confirmed (committed unless a caller's unit of work is open).
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace ui {
class Memo;
class SpeedButton;
} // namespace ui

class TF_ItemFaturamentoDetalheJustificativaAdiantamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ItemFaturamentoDetalheJustificativaAdiantamento(QWidget* owner = nullptr);

    ui::Memo* edtJustificativa;
    ui::SpeedButton* btnConfirmar;

    void FormShow() override;
    // Stores the justification for the settlement being edited; sets the item window's
    // gravouJustificativa and closes.
    void btnConfirmarClick();
};

extern QPointer<TF_ItemFaturamentoDetalheJustificativaAdiantamento> F_ItemFaturamentoDetalheJustificativaAdiantamento;
