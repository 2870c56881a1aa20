#pragma once
// "Detalhe Acerto": one settlement of the purchase-order settlement list, its values and ICMS
// demonstrative, and the payment lines kept through the payment-line dialog. The header shows
// the list's row and is read-only: the list writes nothing back.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DbGrid;
class GroupBox;
class SpeedButton;
} // namespace ui

class TF_AcertoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_AcertoDetalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Acerto; // the list's current row
    db::Query* Q_FormaPagamento;
    db::UpdateSql* Upd_FormaPagamento;
    db::DataSource* DS_FormaPagamento;
    db::Query* Q_ValorTotal;

    // Header.
    ui::DBDateEdit* DBDateEditData;
    ui::DBEdit* DBEditPecuarista;
    ui::SpeedButton* SpeedButtonPecuarista;
    ui::DBEdit* DBEditNomePecuarista;
    ui::DBEdit* DBEditPropriedade;
    ui::SpeedButton* SpeedButtonPropriedade;
    ui::DBEdit* DBEditNomePropriedade;
    // "Faturamento".
    ui::GroupBox* GroupBoxFaturamento;
    ui::DBEdit* DBEditNFP;
    ui::DBEdit* DBEditValorBruto;
    ui::DBEdit* DBEditAliquotaFunrural;
    ui::DBEdit* DBEditFunrural;
    ui::DBEdit* DBEditICMSOrigem;
    ui::DBEdit* DBEditAdiantamentos;
    ui::DBEdit* DBEditIRRF;
    ui::DBEdit* DBEditCSLL;
    ui::DBEdit* DBEditLiquido;
    // "Pagamento".
    ui::GroupBox* GroupBoxPagamento;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* B_IncluiFormaPagamento;
    ui::SpeedButton* B_AlteraFormaPagamento;
    ui::SpeedButton* B_ExcluiFormaPagamento;
    // "Demonstrativo de ICMS".
    ui::GroupBox* GroupBoxDemonstrativo;
    ui::DBDateEdit* DBDateEditDataICMS;
    ui::DBEdit* DBEditCidadeICMS;
    ui::DBEdit* DBEditEspecieICMS;
    ui::DBEdit* DBEditSerieICMS;
    ui::DBMemo* DBMemoDocumentoICMS;

    void FormShow() override;
    // The three payment buttons, the grid's double click and the popup entries.
    void FormaPagamentoClick(QObject* Sender);
    void Q_FormaPagamentoNewRecord();
    void Q_FormaPagamentoBeforePost();
    void AtivaFormaPagamento();

private:
    QVariant Acerto(const char* coluna) const;
};

extern QPointer<TF_AcertoDetalhe> F_AcertoDetalhe;
