#pragma once
// The item dialogs of the entry-invoice detail window. Both edit the current row of one of the
// window's item queries (opened with NovoRegistro, AlteraRegistro or ExcluiRegistro on it); the
// base holds what both show on their "PIS/COFINS" page, and saves an item together with the header
// and the tax lines its after-post regenerates, as one unit of work.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBMemo;
class DBText;
class PageControl;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_NotaEntradaDetalhe;

class TCF_NotaEntradaDetalheItem : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_NotaEntradaDetalheItem(QWidget* owner = nullptr);

    db::DataSource* DS_Item;
    ui::PageControl* PageControl1; // "Tributação"
    ui::TabSheet* TabSheetICMS;
    ui::TabSheet* TabSheetIPI;
    ui::TabSheet* TabSheetPisCofins;

    // --- "ICMS" ---
    ui::DBEdit* DBEditSituacaoICMS;
    ui::SpeedButton* SpeedButtonSituacaoICMS;
    ui::DBText* DBTextSituacaoICMS;
    ui::DBEdit* DBEditAliquotaICMS;
    ui::DBEdit* DBEditReducaoICMS;
    // --- "IPI" ---
    ui::DBEdit* DBEditSituacaoIPI;
    ui::SpeedButton* SpeedButtonSituacaoIPI;
    ui::DBText* DBTextSituacaoIPI;
    ui::DBEdit* DBEditAliquotaIPI;

    // --- "PIS/COFINS" ---
    ui::DBEdit* DBEditBaseCredito;
    ui::SpeedButton* SpeedButtonBaseCredito;
    ui::DBText* DBTextBaseCredito;
    ui::DBEdit* DBEditTipoCredito;
    ui::SpeedButton* SpeedButtonTipoCredito;
    ui::DBText* DBTextTipoCredito;
    ui::DBEdit* DBEditSituacaoPis;
    ui::SpeedButton* SpeedButtonSituacaoPis;
    ui::DBText* DBTextSituacaoPis;
    ui::DBEdit* DBEditBaseCalculoPis;
    ui::DBEdit* DBEditAliquotaPis;
    ui::DBEdit* DBEditAliquotaCofins;
    ui::DBEdit* DBEditCredPresumido;
    ui::DBEdit* DBEditValorPis;
    ui::DBEdit* DBEditValorCofins;

    // Deletes the item (after the question) with what its after-delete regenerates, in one
    // transaction; a failure leaves the item where it was.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta = true, int Retorno = ui::mrYes);

    void SpeedButtonSituacaoICMSClick();
    // The situation's description (the free-description item also opens or closes its rate).
    virtual void DBEditSituacaoICMSExit();
    void SpeedButtonBaseCreditoClick();
    void DBEditBaseCreditoExit();
    void SpeedButtonTipoCreditoClick();
    void DBEditTipoCreditoExit();
    void SpeedButtonSituacaoPisClick();
    void DBEditSituacaoPisExit();
    // A situation of taxation type 2 has no PIS/COFINS: rates and values zeroed and locked.
    void AjustaCamposPisCofins();
    void DBEditAliquotaPisExit();
    void DBEditAliquotaCofinsExit();

protected:
    void ChamaGrava() override;

    // The search dialog of each kind of item (column 1 returned).
    virtual QVariant Pesquisa(const QString& sql, int campoPadrao, const QString& ordem) = 0;
    // The amount the PIS and COFINS rates apply to.
    virtual double ValorBasePisCofins() const = 0;
    // Whether a situation without PIS/COFINS also zeroes the presumed credit.
    virtual bool ZeraCreditoPresumido() const = 0;

    db::Field* Campo(const char* nome) const;
    TF_NotaEntradaDetalhe* Detalhe() const;
    // The dialog's controls follow the query it was opened on.
    void LigaAoItem();
    // The ICMS and IPI pages: the caption of the ICMS situation and the columns of the ICMS
    // reduction and the IPI rate differ by kind of item.
    void MontaTributacao(const char* rotuloSituacao, const char* campoReducao, const char* campoAliquotaIPI);
    void MontaPisCofins();
    // A chosen value goes into the field as if typed, then the field's exit runs.
    void Escolhe(ui::DBEdit* edit, const QVariant& valor, void (TCF_NotaEntradaDetalheItem::*saida)());
};

// "Detalhe dos Itens  da Nota de Entrada": a free-description item of a hand-entered invoice.
class TF_NotaEntradaDetalheItem : public TCF_NotaEntradaDetalheItem
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheItem(QWidget* owner = nullptr);

    ui::DBMemo* DBMemoProduto;
    ui::DBEdit* DBEditUnidade;
    ui::SpeedButton* SpeedButtonUnidade;
    ui::DBText* DBTextUnidade;
    ui::DBEdit* DBEditQuantidade;
    ui::DBEdit* DBEditValorUnitario;
    ui::DBEdit* DBEditPeso;
    ui::DBEdit* DBEditValorTotal;
    ui::DBEdit* DBEditClassificacao;
    ui::SpeedButton* SpeedButtonClassificacao;
    ui::DBText* DBTextClassificacao;

    void FormShow() override;
    void SpeedButtonUnidadeClick();
    void DBEditUnidadeExit();
    // "Valor Total" from unit value and quantity (weight for "KG") while the item has changes.
    void CalculaValorTotal();
    void DBEditValorUnitarioExit();
    void DBEditAliquotaIPIExit();
    void DBEditSituacaoICMSExit() override;
    void SpeedButtonSituacaoIPIClick();
    // Also run before every post: an unknown or missing situation refuses the item.
    void DBEditSituacaoIPIExit();
    void SpeedButtonClassificacaoClick();
    void DBEditClassificacaoExit();

protected:
    QVariant Pesquisa(const QString& sql, int campoPadrao, const QString& ordem) override;
    double ValorBasePisCofins() const override;
    bool ZeraCreditoPresumido() const override { return false; }
};

// The IPI situation of an item: its description, and whether it is taxed (the IPI rate stays open;
// otherwise the rate is zeroed). With exigida an unknown or missing situation is refused.
bool AjustaSituacaoIPI(db::Query& item, const char* campoAliquota, bool exigida);

extern QPointer<TF_NotaEntradaDetalheItem> F_NotaEntradaDetalheItem;
