/*
 * Confirms deletions in the module's language or takes an answer already given, and binds the
 * base's new and save steps to this class.
 */
#include "framework/TF_DetailGrid5.h"

#include "framework/OrdenacaoTitulo.h"
#include "platform/ui/Dialogs.h"

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner) : TF_DetailGridBase(owner, Geracao::DetailGrid5) {}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno)
{
    if (ConfirmaExclusao(Pergunta, Retorno))
        ExcluiPadrao(MTable);
}

bool TF_DetailGrid5::ConfirmaExclusao(bool Pergunta, int Retorno)
{
    // A given answer other than yes ends here, before the rights are read, so no refusal message
    // appears.
    if (!Pergunta && Retorno != ui::mrYes)
        return false;
    VerificaDireitoExclusao();
    // The parameter Pergunta hides the method of that name, hence the qualified call.
    const int resposta =
        Pergunta ? ui::MessageDlg(TF_DetailGridBase::Pergunta("IDS_0", "Deseja excluir registro?"),
                                  ui::mtConfirmation, ui::mbYesNo)
                 : Retorno;
    return resposta == ui::mrYes;
}

void TF_DetailGrid5::Novo()
{
    NovoPadrao();
}

void TF_DetailGrid5::Grava()
{
    GravaPadrao();
}

void TF_DetailGrid5::CliqueTitulo(ui::Column& Column)
{
    OrdenaPelaColuna(Column);
}

void TF_DetailGrid5::ChamaNovo()
{
    TF_DetailGrid5::Novo();
}

void TF_DetailGrid5::ChamaGrava()
{
    TF_DetailGrid5::Grava();
}
