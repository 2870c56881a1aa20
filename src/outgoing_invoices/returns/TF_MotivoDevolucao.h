#pragma once
// "Motivo Devolução": the register of goods-return reasons, active or inactive as the radio
// group above the grid chooses; new, alter and delete go through the detail window.
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class Panel;
class RadioGroup;
} // namespace ui

class TF_MotivoDevolucao : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_MotivoDevolucao(QWidget* owner = nullptr);
    ~TF_MotivoDevolucao() override;

    ui::Panel* Panel1;
    ui::RadioGroup* rdgAtivos; // "Ativo" (1), "Inativo" (0)
    ui::DbGrid* DBGrid1;
    db::Query* Q_MotivoDevolucao;
    db::UpdateSql* Upd_MotivoDevolucao;
    db::DataSource* DS_MotivoDevolucao;

    // The ATIVO value the radio group chooses.
    int Ativo() const;
    // Reopens the list with the chosen ATIVO value.
    void AbreLista();

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void rdgAtivosClick();
    void Q_MotivoDevolucaoAfterInsert();
    void Q_MotivoDevolucaoBeforePost();
};

extern QPointer<TF_MotivoDevolucao> F_MotivoDevolucao;
