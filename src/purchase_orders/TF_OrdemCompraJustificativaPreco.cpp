/*
 * Modal window that collects a free-text reason. It turns the inherited exit button into the
 * confirming one and adds a cancelling one; both record the choice in Confirmou, and the typed
 * text stays in MemoJustificativa for the caller to read.
 */
#include "purchase_orders/TF_OrdemCompraJustificativaPreco.h"

#include "platform/ui/Controls.h"

QPointer<TF_OrdemCompraJustificativaPreco> F_OrdemCompraJustificativaPreco;

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraJustificativaPreco"));
    SetCaption(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    resize(480, 260);
    B_Sair->SetCaption(QStringLiteral("&Confirmar"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    bCancelar = new ui::SpeedButton(ToolBar1, QStringLiteral("bCancelar"), QStringLiteral("C&ancelar"),
                                    QStringLiteral("Fechar a tela"));
    bCancelar->OnClick = [this] { bCancelarClick(); };
    MemoJustificativa = new ui::Memo(this, QStringLiteral("MemoJustificativa"));
    MemoJustificativa->SetAlign(ui::Align::alClient);
}

void TF_OrdemCompraJustificativaPreco::B_SairClick()
{
    // Set before the inherited handler, so whatever that handler triggers already sees the
    // confirmation.
    Confirmou = true;
    TF_Single_Form5::B_SairClick();
}

void TF_OrdemCompraJustificativaPreco::bCancelarClick()
{
    Confirmou = false;
    Close();
}
