#pragma once
// One species line of a complement or own invoice row: species, quantity, unit value and total.
// The invoice dialog creates it and runs NovoRegistro / AlteraRegistro / ExcluiRegistro on its
// species lines.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_ItemFaturamentoDetalheNotasFiscais;

class TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento(QWidget* owner);

    db::DataSource* DS_EspecieComplemento; // the invoice dialog's species lines
    db::Query* qPesquisaEspecieComplemento;

    ui::Label* lblEspecie;
    ui::DBEdit* edtEspecie;
    ui::SpeedButton* spbEspecie;
    ui::DBText* txtDescricaoEspecie;
    ui::Label* lblQuantidade;
    ui::DBEdit* edtQuantidade;
    ui::Label* lblValorUnitario; // "Valor Unitário", or "Valor" for a line without quantity
    ui::DBEdit* edtValorUnitario;
    ui::Label* lblValorTotal;
    ui::DBEdit* edtValorTotal;

    // The invoice row's entry category is a complement category.
    bool CategoriaComplemento = false;

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void B_GravaClick() override;
    void CalculaValorTotalEspecie();
    bool ValidaQuantidadeEspecie();
    void edtEspecieExit();
    void spbEspecieClick();
    // The species offered for a line (0: all of them, for the search).
    QString SqlPesquisaEspecieComplemento() const;
    QVariantMap ParametrosPesquisaEspecie(const QVariant& especie) const;

private:
    TF_ItemFaturamentoDetalheNotasFiscais& Notas() const;
    QPointer<TF_ItemFaturamentoDetalheNotasFiscais> m_notas;
};

extern QPointer<TF_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento>
    F_ItemFaturamentoDetalheNotasFiscaisEspecieComplemento;
