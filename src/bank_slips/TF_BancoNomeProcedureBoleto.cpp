/*
 * Posts the bank record being edited and closes the dialog with mrOk.
 */
#include "bank_slips/TF_BancoNomeProcedureBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_BancoNomeProcedureBoleto> F_BancoNomeProcedureBoleto;

TF_BancoNomeProcedureBoleto::TF_BancoNomeProcedureBoleto(QWidget* owner) : TCF_BancoNomeProcedureBoleto(owner)
{
    setObjectName(QStringLiteral("F_BancoNomeProcedureBoleto"));
    B_Ok->OnClick = [this] { B_OkClick(); };
}

void TF_BancoNomeProcedureBoleto::B_OkClick()
{
    // Taking the focus away first lets the field still being typed in hand over its text before
    // Post.
    SetActiveControl(nullptr);
    if (db::DataSource* registro = banco::RegistroBanco()) {
        db::Query* bancoAtual = registro->DataSet();
        if (banco::Editando(bancoAtual)) {
            bancoAtual->Post();
            // Post ends the edit state, so Edit reopens it for further changes to the bank.
            bancoAtual->Edit();
        }
    }
    SetModalResult(ui::mrOk);
}
