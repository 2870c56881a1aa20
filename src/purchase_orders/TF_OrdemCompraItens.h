#pragma once
// The dialog in which one item of a purchase order is added, changed or deleted: breed,
// species, head count, average weight, unit value, broker's commission, payment kind and,
// where the order's quota or negotiated-species rules ask for it, a justification. It edits
// the current row of the order detail window's items query; the window's item rules run when
// the row is posted.
#include "framework/TF_DetailGrid5.h"
#include "purchase_orders/TComissaoEspecie.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraDetalhe;

// The business base of the item dialog.
class TCF_OrdemCompraItens : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_OrdemCompraItens(QWidget* owner = nullptr);
};

class TF_OrdemCompraItens : public TCF_OrdemCompraItens
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraItens(QWidget* owner = nullptr);

    db::DataSource* DS_Item;
    ui::Label* Label1;
    ui::DBEdit* DBEdit5; // breed code
    ui::SpeedButton* b_raca;
    ui::DBText* DBText1;
    ui::Label* Label2;
    ui::DBEdit* DBEdit1; // species id
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBText2;
    ui::Label* Label3;
    ui::DBEdit* DBEdit2; // head count
    ui::Label* Label4;
    ui::DBEdit* DBEdit3; // average weight
    ui::Label* Label7;   // purchase unit
    ui::Label* Label5;
    ui::DBEdit* DBEdit4; // unit value
    ui::Label* Label6;
    ui::DBEdit* DBEdit6; // commission rate
    ui::DBRadioGroup* rdgFormaPagamento;
    ui::Label* lblJustificativa;
    ui::DBMemo* mmJustificativa;

    // The broker's commission settings, read when the dialog is shown.
    TComissaoEspecie comissao;

    void FormShow() override;
    void B_NovoClick() override;
    void DBEdit1Exit();
    void SpeedButton12Click();
    void DBEdit5Exit();
    void b_racaClick();
    // The justification is asked for (the memo is shown).
    bool JustificativaVisivel() const;

private:
    TF_OrdemCompraDetalhe* Detalhe() const;
    QVariant PesquisaCodigo(const QString& sql);
};

extern QPointer<TF_OrdemCompraItens> F_OrdemCompraItens;
