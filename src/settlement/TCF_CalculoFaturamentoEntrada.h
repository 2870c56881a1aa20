#pragma once
// The layout of "Calculo do Faturamento de Entrada": the price-table figures of the settlement,
// the share of the difference embedded into the invoice, and the promissory-note payment lines.
// It has no behaviour of its own.
#include "framework/TF_DetailGrid5.h"

class BotaoRadio;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class CheckBox;
class DBEdit;
class DbGrid;
class GroupBox;
class Label;
class NumericEdit;
} // namespace ui

class TCF_CalculoFaturamentoEntrada : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_CalculoFaturamentoEntrada(QWidget* owner = nullptr);

    BotaoRadio* RadioButton1; // "Cálculo para a Ordem de Compra"
    BotaoRadio* RadioButton2; // "Cálculo por Lote"

    // Price-table grid.
    ui::GroupBox* GroupBox1;
    ui::DbGrid* DBGrid1;
    ui::DBEdit* DBEditIcmsPauta;
    ui::DBEdit* DBEditAliquotaIcmsPauta;
    ui::Label* LabelAliquotaFunruralPauta; // "Alíquota " + the Funrural label
    ui::DBEdit* DBEditAliquotaFunruralPauta;
    ui::DBEdit* DBEditAdiantamentoPauta;
    ui::DBEdit* DBEditTotalLiquidoPauta;
    ui::DBEdit* DBEditRomaneio;
    ui::SpeedButton* SpeedButton1; // "Atualiza Acerto com Valores da Pauta"
    ui::SpeedButton* SpeedButton2; // "Insere Acréscimo para a Pauta"
    ui::SpeedButton* SpeedButton3; // "Atualiza Valores acrescentando o Valor Acréscimo"

    // The share of the difference embedded.
    ui::GroupBox* GroupBox2;
    ui::CheckBox* CheckBox1; // "&Integral"
    ui::Label* Label1;       // "% Sobre o Valor da Pauta"
    ui::NumericEdit* NumEdit1;
    ui::SpeedButton* B_Executa;

    // Calculation grid.
    ui::GroupBox* GroupBox3;
    ui::DbGrid* DBGrid2;
    ui::DBEdit* DBEditProdutos;
    ui::DBEdit* DBEditIcmsCalculo;
    ui::DBEdit* DBEditAliquotaIcmsCalculo;
    ui::DBEdit* DBEditSubtotal;
    ui::Label* LabelAliquotaFunruralCalculo;
    ui::DBEdit* DBEditAliquotaFunruralCalculo;
    ui::Label* LabelValorFunrural; // "Valor " + the Funrural label
    ui::DBEdit* DBEditValorFunrural;
    ui::DBEdit* DBEditAdiantamentoCalculo;
    ui::DBEdit* DBEditValorLiquido;
    ui::DBEdit* DBEditNP;
    ui::SpeedButton* SpeedButton5; // "Atualiza Acerto com Valores Calculados"

    // Promissory-note payment lines.
    ui::GroupBox* GroupBox4;
    ui::DbGrid* DBGrid3;
    ui::SpeedButton* SpeedButton6; // "Altera Item da Oferta"
    ui::SpeedButton* SpeedButton7; // "Exclui Item da Oferta"
    ui::SpeedButton* SpeedButton8; // "Imprimir Nota Promissória"

    ui::MenuItem* Executa1;
    ui::PopupMenu* PopupMenu3; // price-table grid
    ui::MenuItem* AtualizaAcerto1;
    ui::MenuItem* InsereAcrescimo1;
    ui::MenuItem* AtualizaAcertoAcrescimo1;
    ui::PopupMenu* PopupMenu4; // calculation grid
    ui::MenuItem* AtualizaAcerto2;
    ui::PopupMenu* PopupMenu5; // payment grid
    ui::MenuItem* ImprimeFormaPagamento1;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;

    db::Query* Q_Pauta;
    db::DataSource* DS_Pauta;
    db::Query* Q_Calculo;
    db::DataSource* DS_Calculo;
    db::Query* Q_AcertoFormaPagamento;
    db::UpdateSql* Upd_AcertoFormaPagamento;
    db::DataSource* DS_AcertoFormaPagamento;
};
