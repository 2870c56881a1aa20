#pragma once
// "Atualizar Observação das Notas ": the body observation of the selected generated notes,
// replaced by the typed text or extended with it.
#include "framework/TFilter.h"

#include <QPointer>

namespace ui {
class Label;
class Memo;
class RadioGroup;
} // namespace ui

class TF_AtualizaObservacaoNota : public TFilter
{
    Q_OBJECT
public:
    explicit TF_AtualizaObservacaoNota(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::Memo* mmObservacao;  // "Observação Corpo"
    ui::RadioGroup* rgModo;  // "Sobrepor" (0) or "Acrescentar" (1)

    void FormShow() override;
    void B_OKClick() override;
};

extern QPointer<TF_AtualizaObservacaoNota> F_AtualizaObservacaoNota;
