/*
 * Confirms deletions with a fixed question and routes the base's new and save steps through
 * virtual methods.
 */
#include "framework/TF_DetailGrid2.h"

#include "platform/ui/Dialogs.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner) : TF_DetailGridBase(owner, Geracao::DetailGrid2) {}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable)
{
    // Raises for a user without the right, so the question never appears.
    VerificaDireitoExclusao();
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    ExcluiPadrao(MTable);
}

void TF_DetailGrid2::Novo()
{
    NovoPadrao();
}

void TF_DetailGrid2::Grava()
{
    GravaPadrao();
}

void TF_DetailGrid2::ChamaNovo()
{
    Novo();
}

void TF_DetailGrid2::ChamaGrava()
{
    Grava();
}
