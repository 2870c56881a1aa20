#pragma once
// "Acerto": the settlements of one cattle purchase order. The caller sets FIdOrdemCompraGado
// before showing the window; the list reads only that order's settlements.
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

    double FIdOrdemCompraGado = 0;

    ui::DbGrid* DBGrid1;
    ui::SpeedButton* B_Atualiza;
    db::Query* Q_Parametros;

    void FormShow() override;
    void B_AtualizaClick();
};

extern QPointer<TF_Acerto> F_Acerto;
