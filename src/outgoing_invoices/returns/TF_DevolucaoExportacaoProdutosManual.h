#pragma once
// "Exportação dos Produtos Expedidos - Manual": the shipped quantity and weight of each item of
// an order of IN-list key 0, typed by hand where boxes are not moved one by one. Each edited row
// is written at once; the quantity to invoice follows the shipped quantity.
#include "framework/TF_Single_Form.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class Label;
class NumericEdit;
class Panel;
class SpeedButton;
} // namespace ui

class TF_DevolucaoExportacaoProdutosManual : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_DevolucaoExportacaoProdutosManual(QWidget* owner = nullptr);

    ui::Panel* Panel1;
    ui::Label* Label1; // "Pedido"
    ui::NumericEdit* EditPedido;
    ui::SpeedButton* b_pedido;
    ui::Label* Label4; // the order's customer
    ui::DbGrid* DBGrid1;
    db::Query* Q_Item_Pedido;
    db::UpdateSql* Upd_Item;
    db::DataSource* DS_Item_Pedido;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void EditPedidoExit();
    void b_pedidoClick();

private:
    void PostaEdicao();
};

extern QPointer<TF_DevolucaoExportacaoProdutosManual> F_DevolucaoExportacaoProdutosManual;
