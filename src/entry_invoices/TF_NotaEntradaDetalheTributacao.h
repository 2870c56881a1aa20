#pragma once
// An ICMS or IPI line of an entry invoice, typed or adjusted by the fiscal staff. It edits the current
// row of the detail window's ICMS/IPI query and lives as long as that window.
#include "framework/TF_DetailGrid2.h"

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBRadioGroup;
class SpeedButton;
} // namespace ui

class TF_NotaEntradaDetalheTributacao : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheTributacao(QWidget* owner = nullptr);

    ui::DBRadioGroup* RadioGroupTipoImposto; // "Tipo Imposto"
    ui::DBRadioGroup* RadioGroupTipo;        // "Tipo"
    ui::DBEdit* DBEditBaseCalculo;
    ui::DBEdit* DBEditAliquota;
    ui::SpeedButton* LabelPercentualAliquota;
    ui::DBEdit* DBEditValorImposto;
    ui::DBEdit* DBEditAliquotaCorrespondente;
    ui::SpeedButton* LabelPercentualCorrespondente;
    ui::DBEdit* DBEditObservacoes;

    void Vincula(db::DataSource* fonte);
    void FormShow() override;
    // Which of rate, value and corresponding rate the tax type and the taxation kind leave open.
    void AbilitaDesabilita();
    void DBEditAliquotaExit();
};
