#pragma once
// "Contas Bancárias do Favorecido": the bank account a purchase order pays the producer into,
// picked among the producer's accounts or typed. Its controls edit the new row of the order
// window's payee-account list; saving posts that row, whose checks register and link it.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBEdit;
class DBRadioGroup;
class DBText;
class GroupBox;
class Label;
class SpeedButton;
class ToolBar;
} // namespace ui

class TF_OrdemCompraContaFavorecido : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraContaFavorecido(QWidget* owner = nullptr);

    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::GroupBox* GroupBox1;
    ui::DBEdit* DBEdit3; // bank
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBText2;
    ui::DBEdit* DBEdit4; // agency
    ui::DBEdit* DBEdit8;
    ui::DBEdit* DBEdit5; // account
    ui::DBEdit* DBEdit9;
    ui::DBEdit* DBEdit2; // favoured name
    ui::DBRadioGroup* DBRadioGroup1;
    ui::Label* Label14;
    ui::DBEdit* edtCnpjCpf;
    ui::DBRadioGroup* rdgTipoFavorecido;
    ui::SpeedButton* SpeedButton3;
    db::DataSource* DS_Conta; // the order window's payee-account list
    // The producer's supplier record, where a new link's account is copied.
    db::Query* Q_Fornecedor;
    db::UpdateSql* UpdFornecedor;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravaClick();
    void B_SairClick();
    void SpeedButton3Click();
    void SpeedButton12Click();
    void DBEdit3Exit();
    void rdgTipoFavorecidoClick();

private:
    db::Query* Conta() const;
    QVariant Produtor() const;
    // Label and mask of the tax id for a person type ("J" or "F").
    void MascaraCnpjCpf(const QString& tipoPessoa);
};

extern QPointer<TF_OrdemCompraContaFavorecido> F_OrdemCompraContaFavorecido;

// Copies a payee account row's bank data into the producer's supplier record and writes it;
// without a supplier record nothing is copied. fornecedor: the dialog's supplier query, or
// null for a query of its own.
void CopiaContaFornecedor(db::Query* fornecedor, const QVariant& idEntidade, const db::Query& conta);
