#pragma once
// "Relatório de Acerto": the settlement report of a purchase order with the producer's e-mail.
// The caller sets the public fields and hides or moves the controls it does not offer before
// showing it modally.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace ui {
class CheckBox;
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraDetalheRelAdiantamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRelAdiantamento(QWidget* owner = nullptr);

    double vORDEM_COMPRA = 0;
    double VCOD_EMPRESA = 0;
    double vFILTRA_LOTE_ABATE = 0;
    double vINFORMA_ADTO = 0;
    double vIMPRIME_RECIBO_UNICO = 0;

    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Visualiza;
    ui::Label* lblOrdemCompra;
    ui::Label* lblPecuarista;
    ui::Label* lblEmail;
    ui::CheckBox* chkRomaneioDoAbate;
    ui::CheckBox* ckbInformaValorAdiantamento;
    ui::NumericEdit* edtValorAdiantamento;

    void FormShow() override;
};

extern QPointer<TF_OrdemCompraDetalheRelAdiantamento> F_OrdemCompraDetalheRelAdiantamento;
