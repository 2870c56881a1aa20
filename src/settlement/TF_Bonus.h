#pragma once
// "Bônus": the fidelity bonus of the producer of the current purchase order, in the company
// chosen in the combo. Opened from the settlement window; every change is justified.
#include "framework/TF_EntryGrid5.h"

#include <QPointer>

namespace ui {
class DbGrid;
class Label;
class LookupComboBox;
class Panel;
} // namespace ui

class TF_BonusDetalhe;

class TF_Bonus : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_Bonus(QWidget* owner = nullptr);
    ~TF_Bonus() override;

    // The order and company the list is shown for (the settlement window's, when it owns this one).
    double OrdemCompra = 0;
    double Empresa = 0;

    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::LookupComboBox* cbEmpresa;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    ui::DbGrid* DBGrid1;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void MainTableAfterOpen() override;
    void MainTableAfterInsert();
    void MainTableBeforePost();
};

extern QPointer<TF_Bonus> F_Bonus;
