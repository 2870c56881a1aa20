#pragma once
// "Detalhes dos Itens da Nota de Entrada": a species item of an invoice produced by a settlement.
// An NF-e company's stored item keeps its species, quantity and unit value.
#include "entry_invoices/TF_NotaEntradaDetalheItem.h"

class TF_NotaEntradaDetalheItemEspecie : public TCF_NotaEntradaDetalheItem
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheItemEspecie(QWidget* owner = nullptr);

    ui::DBEdit* DBEditEspecie;
    ui::SpeedButton* SpeedButtonEspecie;
    ui::DBText* DBTextEspecie;
    ui::DBEdit* DBEditQuantidade;
    ui::DBEdit* DBEditValorUnitario;
    ui::DBEdit* DBEditValorTotal;
    ui::DBEdit* DBEditUnidade;
    ui::DBText* DBTextUnidade;

    void FormShow() override;
    // Species, quantity and unit value editable or read-only.
    void AjustaSomenteLeitura(bool editavel);
    void SpeedButtonEspecieClick();
    void DBEditEspecieExit();
    void DBEditQuantidadeValorExit();
    // The IPI page is shown only: the settlement decides it.
    void DBEditSituacaoIPIExit();

protected:
    QVariant Pesquisa(const QString& sql, int campoPadrao, const QString& ordem) override;
    double ValorBasePisCofins() const override;
    bool ZeraCreditoPresumido() const override { return true; }
};

extern QPointer<TF_NotaEntradaDetalheItemEspecie> F_NotaEntradaDetalheItemEspecie;
