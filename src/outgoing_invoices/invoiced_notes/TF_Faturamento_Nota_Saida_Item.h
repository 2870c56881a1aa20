#pragma once
// One item of an invoiced note ("Detalhes Item"): its product, quantity, weight and price, edited
// on the detail window's item query, and its batch weighings, each saved as it is posted.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class DbGrid;
class DBEdit;
class DBRadioGroup;
class GroupBox;
class Label;
class SpeedButton;
} // namespace ui

// An item's total: the weight (a meat plant's weight item) or the quantity times the unit price
// less the discount, rounded to cents with ties to the even cent.
double ValorTotalItem(bool frigorifico, const QString& tipo_unidade_medida, int indice_tipo, double quantidade,
                      double peso, double valor_unitario, double desconto);

// What the weighings of an item give against its quantity: an empty text when they agree, else
// the message that refuses them. Unit items count their weighings, the others sum their weight.
QString ConferePesagens(bool unidade, int pesagens, double peso_pesagens, double quantidade);

class TF_Faturamento_Nota_Saida_Item : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Faturamento_Nota_Saida_Item(QWidget* owner = nullptr);

    ui::Label* lb_produto;
    ui::DBEdit* DBEdit1; // "Produto"
    ui::SpeedButton* b_produto;
    ui::DBEdit* DBEdit2; // the product's description
    ui::DBEdit* DBEdit3; // "Quantidade"
    ui::DBEdit* DBEdit4; // "Valor Unitário"
    ui::Label* lb_desconto;
    ui::Label* lb_percentual;
    ui::DBEdit* DBEdit5; // "Desconto"
    ui::DBEdit* DBEdit6; // "Valor Total"
    ui::DBEdit* DBEdit7; // "Peso"
    ui::DBEdit* DBEdit8; // "Valor Unit. Pauta"
    ui::DBRadioGroup* DBRadioGroup1; // "P" weight, "U" unit
    ui::GroupBox* GroupBox_Pesagens;
    ui::DbGrid* DBGrid1; // "Pesagens"
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;

    db::DataSource* DS_Item;
    db::Query* Q_Item_Lote;
    db::UpdateSql* Upd_Item_Lote;
    db::DataSource* DS_Item_Lote;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_NovoClick() override;

    void Valor_Total();
    // Refuses weighings that do not match the item's quantity, the item back in edit.
    void Verifica_Pesagens();
    void b_produtoClick();
    void DBEdit1Exit();

    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void Q_Item_LoteAfterInsert(db::Query& DataSet);
    void Q_Item_LoteAfterPost(db::Query& DataSet);

private:
    db::Query& Item() const;
    bool Frigorifico() const;
    void AbreLotes();
    void PostaLote();
    // The batch writes and the note's net weight moved by diferenca, in one unit of work.
    void GravaLotes(double diferenca);
    double peso_lote_anterior = 0; // the weight of the batch being edited, as stored
};

extern QPointer<TF_Faturamento_Nota_Saida_Item> F_Faturamento_Nota_Saida_Item;
