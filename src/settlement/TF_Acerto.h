#pragma once
// "Acerto": the settlements of one cattle purchase order. The caller sets FIdOrdemCompraGado
// before showing the window; the list reads only that order's invoiced settlements, one row
// per text of producer invoices of its lots. "Altera" shows the settlement's detail.
#include "framework/TF_EntryGrid5.h"

#include <QPointer>

namespace ui {
class DbGrid;
class SpeedButton;
} // namespace ui

class TF_Acerto : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_Acerto(QWidget* owner = nullptr);
    ~TF_Acerto() override;

    double FIdOrdemCompraGado = 0;

    ui::DbGrid* DBGrid1;
    ui::SpeedButton* B_Atualiza;
    db::Query* Q_Parametros;

    void FormShow() override;
    void B_AlteraClick() override;
    void B_AtualizaClick();
    void MainTableAfterOpen() override;
};

extern QPointer<TF_Acerto> F_Acerto;
