#pragma once
// "Compra Referente": the wording of the purchase the rural promissory note refers to. Leaving the
// edit hands the text to the detail window, which prints it.
#include "framework/TFilter5.h"

#include <QPointer>

namespace ui {
class Edit;
class MenuItem;
class PopupMenu;
} // namespace ui

class TF_NotaEntradaDetalhe;

class TF_NotaEntradaDetalheCompraReferente : public TFilter5
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheCompraReferente(QWidget* owner = nullptr);

    ui::Edit* Edit1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Ok1;

    // The detail window whose compra_ref receives the text.
    void Vincula(TF_NotaEntradaDetalhe& detalhe);
    void FormShow() override;
    void Edit1Exit();

private:
    QPointer<TF_NotaEntradaDetalhe> m_detalhe;
};

// The proposed wording for the list's filter: firewood for services, cattle for settlements.
QString CompraReferentePadrao(bool servico, bool automatica);

extern QPointer<TF_NotaEntradaDetalheCompraReferente> F_NotaEntradaDetalheCompraReferente;
