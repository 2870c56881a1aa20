#pragma once
// "Reprogramar para Nova Data de Abate": moves one order to a new slaughter and shipping date
// with the due dates of its payment forms, checking and re-balancing the daily purchase cash
// of the old and new dates when the company works with it.
#include "framework/TF_Single_Form5.h"

namespace db {
class Query;
} // namespace db

namespace ui {
class DateEdit;
class Label;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraReprogramar : public TF_Single_Form5
{
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget* owner, double idOrdemCompraGado);

    ui::SpeedButton* btnReprogramar;
    ui::Label* Label1;
    ui::DateEdit* edtDataAbate;
    ui::Label* Label2;
    ui::DateEdit* edtDataEmbarque;

    double FIDOrdemCompraGado;

    db::Query* Q_OrdemCompra;
    db::Query* Q_Parametro;
    db::Query* Q_FormaPagamento;
    db::Query* Q_FormaPagamentoOLD;
    db::Query* Q_CaixaDisponivel;
    db::Query* Q_ExecutaAlteracao;

    void btnReprogramarClick();

private:
    // Shows the error and returns false for the first check the dates or the order fail.
    bool ValidaReprogramacao();
    // Every instalment's new due date must have cash for it; false after the warning.
    bool ValidaCaixaDisponivel(const QDate& novaDataAbate);
    void AjustaSaldos(db::Query& formas);
    void AbreFormas(const QDate& novaDataAbate);
};
