#pragma once
// The layout of the settlement item window: the settlement's producer and property, the totals,
// the invoices of the producer's firm, the finance pages, the ICMS demonstrative and the lots.
// It carries no behaviour; its close handler is empty, so closing asks no save question.
#include "framework/TF_DetailGrid5.h"

namespace ui {
class CheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBText;
class DbGrid;
class Edit;
class GroupBox;
class Label;
class MenuItem;
class NumericEdit;
class PageControl;
class Panel;
class PopupMenu;
class SpeedButton;
class TabSheet;
} // namespace ui

class TCF_ItemFaturamentoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_ItemFaturamentoDetalhe(QWidget* owner = nullptr);

    void FormClose(ui::CloseAction& Action) override;

    // --- header ------------------------------------------------------------------------------
    ui::Panel* PanelCabecalho;
    ui::DBDateEdit* DBDateEditData;
    ui::DBEdit* DBEdit1; // producer code
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBTextProprietario;
    ui::DBEdit* DBEdit2; // rural property
    ui::SpeedButton* SpeedButton9;
    ui::DBText* DBTextPropriedade;

    // --- "Faturamento" -------------------------------------------------------------------------
    ui::GroupBox* GroupBoxFaturamento;
    ui::Panel* PanelTotais;
    // The fourteen value controls habilitaTxtTotais shows and hides, in the order of the panel.
    ui::DBText* txtValorNegociado;
    ui::DBText* txtICMSOrigem;
    ui::DBText* txtBonusQualidade;
    ui::DBText* txtBonusFidelidade;
    ui::DBText* txtIncentivoPrecoce;
    ui::DBText* txtCustoTotal;
    ui::DBText* txtFunrural;
    ui::DBText* txtAliquotaFunrural;
    ui::DBText* txtFundeinfra;
    ui::DBText* txtAliquotaFundeinfra;
    ui::DBText* txtFundesa;
    ui::DBText* txtTotalLiquido;
    ui::DBText* txtAdiantamento;
    ui::DBText* txtTotalPagar;
    ui::Label* Label4; // the producer's Funrural rate, hidden
    ui::Label* Label5; // "%", hidden
    ui::SpeedButton* B_CalcularTFSA;
    ui::SpeedButton* btnFundepec;

    // Invoices of the producer's firm and the plant's own NF-e.
    ui::GroupBox* Panel5;
    ui::DbGrid* DBGrid6;
    ui::SpeedButton* btnIncluiNFPJ;
    ui::SpeedButton* btnExcluiNFPJ;
    // The older invoice edits, hidden at start-up.
    ui::CheckBox* CheckBox2; // "Complemento"
    ui::Label* lblNotaPJ;
    ui::NumericEdit* edtNotaPJ;
    ui::Label* lblEspeciePJ;
    ui::Edit* edtEspeciePJ;
    ui::Label* lblSeriePJ;
    ui::Edit* edtSeriePJ;
    ui::Label* lblValorNotaPJ;
    ui::NumericEdit* edtValorNotaPJ;
    ui::Label* lblNotaComplemento;
    ui::NumericEdit* edtNotaComplemento;
    ui::Label* lblEspecieComplemento;
    ui::Edit* edtEspecieComplemento;
    ui::Label* lblSerieComplemento;
    ui::Edit* edtSerieComplemento;
    ui::Label* lblValorComplemento;
    ui::NumericEdit* edtValorComplemento;

    // Finance pages.
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetPagamento;
    ui::DbGrid* DBGrid2;
    ui::SpeedButton* SpeedButton1; // "Inclui Pagamento"
    ui::SpeedButton* SpeedButton2; // "Altera Pagamento"
    ui::SpeedButton* SpeedButton5; // "Exclui Pagamento"
    ui::SpeedButton* btnDisponibilidadeCaixa;
    ui::TabSheet* TabSheetAdiantamentos;
    ui::DbGrid* DBGrid3;
    ui::SpeedButton* SpeedButton3; // "Inclui Adiantamento"
    ui::SpeedButton* SpeedButton8; // "Exclui Adiantamentos"
    ui::TabSheet* TabSheetOcorrencias;
    ui::DbGrid* DBGrid4;
    ui::SpeedButton* SpeedButton7;  // "Inclui Ocorrência"
    ui::SpeedButton* SpeedButton10; // "Exclui Ocorrência"
    ui::SpeedButton* SpeedButton11; // the base's third button, hidden
    ui::TabSheet* TabSheetDevolucoes;
    ui::Panel* pnlDevolucaoFinanceira;
    ui::DBLookupComboBox* cbDevolucaoFinanceira;
    ui::DbGrid* DBGrid5;
    ui::SpeedButton* SpeedButton13; // "Inclui Devolução"
    ui::SpeedButton* SpeedButton14; // "Exclui Devolução"
    ui::SpeedButton* SpeedButton15; // "Altera Devolução", hidden
    ui::Panel* pnlDesabilitaFinanceiro;

    // ICMS demonstrative.
    ui::GroupBox* GroupBoxDemonstrativo;
    ui::DBDateEdit* DezoveDBDateTimeEdit2;
    ui::DBEdit* DBEditCidadeICMS;
    ui::DBEdit* DBEditEspecieICMS;
    ui::DBEdit* DBEditSerieICMS;
    ui::DBMemo* DBMemoDocumentoICMS;

    // --- lots and referenced documents --------------------------------------------------------
    ui::PageControl* PageControl2;
    ui::TabSheet* TabSheetLotes;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* SpeedButton4; // "Inclui Item na Oferta"
    ui::SpeedButton* SpeedButton6; // "Exclui Item da Oferta"
    ui::TabSheet* TabSheetDocumentos;
    ui::DbGrid* DBGrid7;
    ui::SpeedButton* btnVinculaNFP;
    ui::SpeedButton* btnDesvinculaNFP;

    // --- menus ----------------------------------------------------------------------------------
    ui::MenuItem* Atalhos1;
    // The payment grid takes the base's PopupMenu2; the lots grid has its own.
    ui::PopupMenu* PopupLotes;
    ui::MenuItem* AdicionaLote1;
    ui::MenuItem* ExcluiLote1;
    // Disabled and invisible entries only: the other grids open no default menu.
    ui::PopupMenu* PopupVazio;
};
