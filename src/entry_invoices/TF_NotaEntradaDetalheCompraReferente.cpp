/*
 * Small dialog that asks for the wording of a purchase reference and passes it on. Each time it is
 * shown it replaces the edit's text with a proposal chosen from the radio buttons of
 * F_NotaEntrada. When the edit is left, the text goes into compra_ref of the window bound by
 * Vincula, so Vincula has to run before that.
 */
#include "entry_invoices/TF_NotaEntradaDetalheCompraReferente.h"

#include "entry_invoices/TF_NotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

QPointer<TF_NotaEntradaDetalheCompraReferente> F_NotaEntradaDetalheCompraReferente;

QString CompraReferentePadrao(bool servico, bool automatica)
{
    // Tested first, so servico wins if both flags are set; with neither, the edit starts blank.
    if (servico)
        return QStringLiteral("Lenha");
    if (automatica)
        return QStringLiteral("Bovinos para Abate");
    return {};
}

TF_NotaEntradaDetalheCompraReferente::TF_NotaEntradaDetalheCompraReferente(QWidget* owner) : TFilter5(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheCompraReferente"));
    SetCaption(QStringLiteral("Compra Referente"));
    FormPosition = ui::Position::poScreenCenter;
    resize(300, 110);
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(16, 60, 260, 21);
    // The note has room for no more.
    Edit1->SetMaxLength(22);
    Edit1->OnExit = [this] { Edit1Exit(); };
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Ok1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Ok1"), QStringLiteral("&Ok"), QKeySequence(Qt::Key_Return));
    Ok1->OnClick = [this] { SpeedButton2Click(); };
    SetPopupMenu(PopupMenu1);
}

void TF_NotaEntradaDetalheCompraReferente::Vincula(TF_NotaEntradaDetalhe& detalhe)
{
    m_detalhe = &detalhe;
}

void TF_NotaEntradaDetalheCompraReferente::FormShow()
{
    TFilter5::FormShow();
    const bool servico = F_NotaEntrada && F_NotaEntrada->RadioButton1->Checked();
    const bool automatica = F_NotaEntrada && F_NotaEntrada->RadioButton2->Checked();
    Edit1->SetText(CompraReferentePadrao(servico, automatica));
    if (Edit1->CanFocus())
        Edit1->SetFocus();
}

void TF_NotaEntradaDetalheCompraReferente::Edit1Exit()
{
    // The QPointer turns null when the detail window is destroyed, and the text is then dropped.
    if (m_detalhe)
        m_detalhe->compra_ref = Edit1->Text();
}
