/*
 * Lets the user open one small position dialog per printed cheque item from a single window. The
 * constructor ties each item button to its handler, and each handler passes its own global
 * QPointer to MostraPosicao, where the pointer's type decides which dialog is used. The dialogs
 * are shown modally, one at a time, with this window as owner.
 */
#include "bank_slips/TF_BancoDetalheCheque.h"

#include "bank_slips/TF_BancoDetalheChequeValores.h"
#include "framework/JanelaTemporaria.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_BancoDetalheCheque> F_BancoDetalheCheque;

namespace {

template <class T> void MostraPosicao(QPointer<T>& janela, QWidget* dono)
{
    UsaELibera(janela, dono, [](T& dialogo) { dialogo.ShowModal(); });
}

} // namespace

TF_BancoDetalheCheque::TF_BancoDetalheCheque(QWidget* owner) : TCF_BancoDetalheCheque(owner)
{
    setObjectName(QStringLiteral("F_BancoDetalheCheque"));
    B_Valor->OnClick = [this] { B_ValorClick(); };
    B_Extenso1->OnClick = [this] { B_Extenso1Click(); };
    B_Extenso2->OnClick = [this] { B_Extenso2Click(); };
    B_Nominal->OnClick = [this] { B_NominalClick(); };
    B_Data->OnClick = [this] { B_DataClick(); };
    B_Ano->OnClick = [this] { B_AnoClick(); };
}

void TF_BancoDetalheCheque::B_ValorClick()
{
    MostraPosicao(F_BancoDetalheChequeValores, this);
}

void TF_BancoDetalheCheque::B_Extenso1Click()
{
    MostraPosicao(F_BancoDetalheChequeExtenso1, this);
}

void TF_BancoDetalheCheque::B_Extenso2Click()
{
    MostraPosicao(F_BancoDetalheChequeExtenso2, this);
}

void TF_BancoDetalheCheque::B_NominalClick()
{
    MostraPosicao(F_BancoDetalheChequeNominal, this);
}

void TF_BancoDetalheCheque::B_DataClick()
{
    MostraPosicao(F_BancoDetalheChequeData, this);
}

void TF_BancoDetalheCheque::B_AnoClick()
{
    MostraPosicao(F_BancoDetalheChequeAno, this);
}

void TF_BancoDetalheCheque::B_SairClick()
{
    TCF_BancoDetalheCheque::B_SairClick();
    // Leaving the two fields writes what is still being typed in them.
    DBEdit2->SetFocus();
    // Both calls are needed, because focusing the field that already has the focus would not leave
    // it. Coming from DBEdit1 the first call leaves it; coming from DBEdit2 the second does.
    DBEdit1->SetFocus();
}
