/*
 * Edits one layout row and accepts a column name only if the database's own catalogue lists it for
 * the payable titles. The name is typed or picked from a search, and leaving the field checks it.
 * Closing the window makes the bank detail read its layout rows again.
 */
#include "bank_slips/TF_BancoConfigBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "bank_slips/TF_BancoDetalhe.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_BancoConfigBoleto> F_BancoConfigBoleto;

namespace {

// The search and the check share this clause, so a picked name passes. ALL_TAB_COLUMNS shows only
// what the connected user may access.
const QString kColunasTituloPagar =
    QStringLiteral("FROM ALL_TAB_COLUMNS WHERE OWNER = 'TARVO_FIN' AND TABLE_NAME = 'TITULO_PAGAR'");

} // namespace

bool CampoTituloPagar(const QString& nome)
{
    // The comparison is exact, and Oracle keeps unquoted names in upper case, so "valor" does not
    // match a column VALOR.
    return banco::PrimeiroValor(QStringLiteral("SELECT COUNT(*) ") + kColunasTituloPagar +
                                    QStringLiteral(" AND COLUMN_NAME = :NOME_CAMPO"),
                                {{QStringLiteral("NOME_CAMPO"), nome}})
               .toInt() > 0;
}

TF_BancoConfigBoleto::TF_BancoConfigBoleto(QWidget* owner) : TCF_BancoConfigBoleto(owner)
{
    setObjectName(QStringLiteral("F_BancoConfigBoleto"));
    B_Campo->OnClick = [this] { B_CampoClick(); };
    TeclaPesquisa(DBEdit2, B_Campo, true);
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
}

void TF_BancoConfigBoleto::FormClose(ui::CloseAction& Action)
{
    TCF_BancoConfigBoleto::FormClose(Action);
    // The base handler runs first because it can refuse the close; the rows are then left alone,
    // as reopening would disturb the one still being edited.
    if (Action == ui::CloseAction::caNone || !F_BancoDetalhe)
        return;
    db::Query& linhas = *F_BancoDetalhe->Q_Config_Boleto;
    linhas.Close();
    linhas.Open();
}

void TF_BancoConfigBoleto::B_CampoClick()
{
    DBEdit2->SetFocus();
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant nome =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT COLUMN_NAME \"Nome do Campo\" ") + kColunasTituloPagar,
                                1, 1, 1, pgSingle, QStringLiteral("Nome do Campo"));
    if (nome.isNull() || !MainTable)
        return;
    if (!banco::Editando(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->Value = nome;
}

void TF_BancoConfigBoleto::DBEdit2Exit()
{
    // A blank name matches no column either, so it is refused too.
    if (!MainTable || CampoTituloPagar(MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString()))
        return;
    ui::MessageDlg(QStringLiteral("Nome de Campo Inválido!"), ui::mtError, {ui::mbOK});
    throw platform::Abort();
}
