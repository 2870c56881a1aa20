#pragma once
// The layout of the settlement window: the order's header, the entry data of a new
// settlement, the settlements of the order with their side bar and legend, and the fiscal
// documents of the current settlement. It carries no behaviour.
#include "framework/RotinasControles.h"
#include "framework/TF_DetailGrid5.h"

namespace db {
class DataSource;
}

namespace ui {
class CheckBox;
class DBEdit;
class DBLookupComboBox;
class DateEdit;
class DbGrid;
class GroupBox;
class Label;
class MenuItem;
class NumericEdit;
class Panel;
class SpeedButton;
} // namespace ui

class TCF_FaturamentoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_FaturamentoDetalhe(QWidget* owner = nullptr);

    // --- tool bar ------------------------------------------------------------------------
    ui::SpeedButton* B_Encerrar;
    ui::SpeedButton* SpeedButton15; // e-document manager
    ui::SpeedButton* B_Bonus;

    // --- header: the main window's current order -------------------------------------------
    db::DataSource* DS_Cabecalho; // follows the caller's list row
    ui::Panel* PanelCabecalho;
    ui::DBEdit* DBEditNumero;
    ui::DBEdit* DBEditCodigoAssessor;
    ui::SpeedButton* SpeedButtonAssessor;
    ui::DBEdit* DBEditAssessor;
    ui::DBEdit* DBEditCodigoPecuarista;
    ui::SpeedButton* SpeedButtonPecuarista;
    ui::DBEdit* DBEditPecuarista;
    ui::DBEdit* DBEditCodigoPropriedade;
    ui::SpeedButton* SpeedButtonPropriedade;
    ui::DBEdit* DBEditPropriedade;
    ui::DBEdit* DBEditCidade;
    ui::DBEdit* DBEditUF;
    ui::DBEdit* DBEditKmAsfalto;
    ui::DBEdit* DBEditKmTerra;
    ui::DBEdit* DBEditKmTotal;
    ui::DBEdit* DBEditAbertura;
    ui::DBEdit* DBEditFechamento;
    ui::DBEdit* DBEditAbate;
    ui::DBEdit* DBEditComprador;

    // --- entry data ------------------------------------------------------------------------
    ui::Panel* PanelEntrada;
    ui::NumericEdit* edtCategoriaEntrada;
    ui::SpeedButton* spbCategoriaEntrada;
    ui::Label* lblDescricaoCategoria;
    ui::DBLookupComboBox* DBLKPgtoSEFAZ;
    ui::DBEdit* dbeDescricaoMeioPagamento;
    ui::DateEdit* cxDateEdit1; // issue date
    ui::DateEdit* cxDateEdit2; // entry date
    ui::CheckBox* CheckBox1;   // "NF de Terceiros"
    ui::DBEdit* DBEditPrevidencia;

    // --- settlements ---------------------------------------------------------------------
    ui::GroupBox* GroupBoxFaturamentos;
    ui::DbGrid* DBGrid1;
    ui::Panel* PanelBotoesAcerto;
    ui::SpeedButton* SpeedButton4; // Novo Acerto
    ui::SpeedButton* SpeedButton5; // Altera Acerto
    ui::SpeedButton* SpeedButton6; // Exclui Acerto
    ui::SpeedButton* SpeedButton8; // Documentos Financeiros
    ui::SpeedButton* btnEnviaEmailPecuarista;
    ui::Label* LabelLegenda;
    ui::Label* LabelEncerrados;
    ui::Label* LabelNaoEncerrados;
    ui::Label* LabelCancelados;

    // --- fiscal documents ------------------------------------------------------------------
    ui::GroupBox* GroupBoxNotas;
    ui::DbGrid* DBGridDevolucoes;
    ui::Label* lblNaoEmitidas;
    ui::Label* lblEmitidas;
    ui::Label* lblCanceladas;
    ui::Label* lblDenegadas;

    // --- menus ----------------------------------------------------------------------------
    ui::MenuItem* Atalhos1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Parametros1;
};

