#pragma once
// "Detalhes Bônus": one fidelity bonus and the finish, weight, age and EU bonuses of the order's
// lots. The bonus row is saved before its first lot row; each lot row is written when posted
// or deleted, and a changed one needs a justification.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBEdit;
class DBMemo;
class DbGrid;
class GroupBox;
class Label;
class SpeedButton;
} // namespace ui

class TF_BonusDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_BonusDetalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Bonus; // the list's row
    db::Query* Q_BonusLote;
    db::UpdateSql* Upd_BonusLote;
    db::DataSource* DS_BonusLote;

    ui::DBEdit* edtOrdemCompra;
    ui::DBEdit* edtBonusFidelidade;
    ui::DBMemo* memJustificativa;
    ui::GroupBox* GroupBox1;
    ui::DbGrid* cxGrid1;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;

    // The order whose lots the lot search offers.
    double OrdemCompra = 0;

    // Binds the record fields to the bonus list.
    void Vincula(db::Query& bonus);
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void Q_BonusLoteAfterOpen();
    void Q_BonusLoteAfterInsert();
    void Q_BonusLoteBeforePost();
    void cxGrid1Enter();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void PesquisaLote();

private:
    // A bonus row being edited is saved and put back into edit, so lot rows refer to a stored bonus.
    void GravaBonus();
    void AbreLotes();
};

extern QPointer<TF_BonusDetalhe> F_BonusDetalhe;
