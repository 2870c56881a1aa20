#pragma once
// The codes the collection and PIX tests read: the central bank's published BR Code examples, and
// leaving one of the modality window's controls as focus does, giving the text of its refusal.
#include "ScriptedDialogs.h"

#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

#include <QString>

// The static and dynamic examples of the central bank's BR Code manual.
inline const QString kPixEstatico =
    QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000"
                   "53039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D");
inline const QString kPixDinamico =
    QStringLiteral("00020101021226770014BR.GOV.BCB.PIX2555pix.example.com/qr/93598be0-1bd0-4997-"
                   "8318-81776a1d8a995204000053039865802BR5907EMPRESA6009SAO PAULO62070503***"
                   "6304EEAB");

// The control left (its value written, then its exit); the text of the refusal, "" when it passed.
inline QString RecusaAoSair(ScriptedDialogs& dialogs, TF_Titulo_Pagar_Detalhe_Modalidade& m,
                            const QString& controle)
{
    dialogs.Clear();
    try {
        ui::ControlBase::Of(m.Controle<QWidget>(controle))->DoExit();
    } catch (const platform::Abort&) {
        return dialogs.LastText();
    }
    return {};
}
