#pragma once
// The priority of a new monitoring request, its observation and, when the order has two
// properties, the property it is for (the properties under key 26 of the IN-list table).
#include "framework/TF_Global_Form.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class GroupBox;
class Label;
class LookupComboBox;
class Memo;
class Panel;
class RadioGroup;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraDetalhePrioridadeMonitoramento : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* owner = nullptr);

    ui::SpeedButton* btnSolicitar;
    ui::SpeedButton* btnCancelar;
    ui::Panel* pnlPropriedade;
    ui::Label* lblPropriedade;
    ui::LookupComboBox* cmbPropriedade;
    ui::RadioGroup* rdgPrioridade; // item index = value (0 normal, 1 urgent)
    ui::GroupBox* gbObservacao;
    ui::Memo* edtObservacao;
    db::Query* Q_Propriedade;
    db::DataSource* DS_Propriedade;

    bool vConfirmaSolicitacao = false;
    bool vNovaSolicitacao = false;

    void FormCreate() override;
    void FormShow() override;
    void btnSolicitarClick();
    void btnCancelarClick();
};

extern QPointer<TF_OrdemCompraDetalhePrioridadeMonitoramento> F_OrdemCompraDetalhePrioridadeMonitoramento;
