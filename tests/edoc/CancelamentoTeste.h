#pragma once
// What the cancellation tests of the manager's pages share: the question answered yes and the
// cancellation dialog confirmed with the justification typed.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDocCancelamento.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QString>

inline void confirmaCancelamento(ScriptedDialogs& dialogs, ModalDriver& modal, const QString& pergunta,
                                 const QString& justificativa)
{
    dialogs.Answer(ui::mrYes, pergunta);
    modal.On<TF_eDocCancelamento>([justificativa](TF_eDocCancelamento& d) {
        d.MemoJustificativaCancelamento->SetText(justificativa);
        d.SpeedButton3Click();
    });
}
