#pragma once
// The layout shared by the search panels of the purchase-order list and of the settlement's
// main list: parties, species and order number, a date range on one of four dates, and the
// order states, and the party search both panels open from their code fields.
#include "framework/TF_Pesquisa5.h"

namespace db {
class Query;
}

namespace ui {
class CheckBox;
class DateEdit;
class Label;
class LookupComboBox;
class NumericEdit;
class PageControl;
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
class ToolBar;
} // namespace ui

class TCF_OrdemCompraPesquisa : public TF_Pesquisa5
{
    Q_OBJECT
public:
    explicit TCF_OrdemCompraPesquisa(QWidget* owner = nullptr);

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* SpeedButton1; // search (F9)
    ui::PageControl* PageControl1;
    // "Detalhes"
    ui::TabSheet* TabSheet1;
    ui::Label* Label1;
    ui::NumericEdit* NumEdit4; // assessor code
    ui::SpeedButton* SpeedButton2;
    ui::Label* Label6;
    ui::Label* Label2;
    ui::NumericEdit* NumEdit5; // rancher code
    ui::SpeedButton* SpeedButton3;
    ui::Label* Label7;
    ui::Label* Label3;
    ui::LookupComboBox* DBLookupComboBox1; // species
    ui::Label* Label4;
    ui::NumericEdit* NumEdit6; // order number
    // "Período"
    ui::TabSheet* TabSheet2;
    ui::CheckBox* CheckBox7;
    ui::RadioGroup* RadioGroup1;
    ui::Label* Label8;
    ui::DateEdit* DezoveDateTimeEdit1;
    ui::Label* Label9;
    ui::DateEdit* DezoveDateTimeEdit2;
    // "Situação"
    ui::TabSheet* TabSheet3;
    ui::CheckBox* CheckBox1;
    ui::CheckBox* CheckBox2;
    ui::CheckBox* CheckBox3;
    ui::CheckBox* CheckBox4;
    ui::CheckBox* CheckBox5;
    ui::CheckBox* CheckBox6;
    // The ids of the broker ("Assessor") and producer ("Pecuarista") relationship types.
    db::Query* Q_Tipo_Entidade;

    // Opens the entity types and what else the panel lists.
    virtual void PreparaConsultas();

protected:
    // Puts the focus into the code field and searches the entities of the named type.
    void PesquisaEntidade(ui::NumericEdit* codigo, const QString& papel);
    // Searches the entities of one relationship type and puts the chosen code into the field,
    // which then runs its own exit check.
    void PesquisaEntidadeDoTipo(ui::NumericEdit* codigo, qint64 idTipoEntidade);
    // Whether the entity has that relationship type.
    static bool EntidadeDoTipo(double idEntidade, const QVariant& idTipoEntidade);
};
