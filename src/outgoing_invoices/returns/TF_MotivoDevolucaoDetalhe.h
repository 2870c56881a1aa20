#pragma once
// "Motivo Devolução Detalhe": one goods-return reason of the list's query. A weight-loss reason
// stays one: its flag is read-only once stored.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class Label;
} // namespace ui

class TF_MotivoDevolucaoDetalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_MotivoDevolucaoDetalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Motivo;
    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // "Código"
    ui::Label* Label2;
    ui::DBEdit* DBEdit2; // "Descrição"
    ui::DBCheckBox* chkQuebraPeso;
    ui::DBCheckBox* chkConfirmarMotivo;
    ui::Label* Label3;
    ui::DBLookupComboBox* cbSetor; // "Setor Ocorrência"
    ui::DBCheckBox* chkAtivo;
    db::Query* Q_Setor;
    db::DataSource* DS_Setor;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
};

extern QPointer<TF_MotivoDevolucaoDetalhe> F_MotivoDevolucaoDetalhe;
