#pragma once
// "Detalhes do Imposto": an other-tax line of an entry invoice (IRRF, INSS, Funrural, CSLL or a tax
// of the company's country). Created for one action on the detail window's other-tax query.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBText;
class SpeedButton;
} // namespace ui

class TF_NotaEntradaDetalhe;

class TF_NotaEntradaDetalheOutraTributacao : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheOutraTributacao(QWidget* owner = nullptr);

    ui::DBEdit* DBEditImposto;
    ui::SpeedButton* b_imposto;
    ui::DBText* DBTextImposto;
    ui::DBEdit* DBEditBaseCalculo;
    ui::DBEdit* DBEditAliquota;
    ui::DBEdit* DBEditValor;

    // The invoice window whose line this is: its data source, header and company.
    void Vincula(TF_NotaEntradaDetalhe& detalhe);
    void FormShow() override;
    void b_impostoClick();
    void DBEditImpostoExit();
    void DBEditBaseAliquotaExit();

private:
    QPointer<TF_NotaEntradaDetalhe> m_detalhe;
    int TipoImposto() const;
    bool EmiteNfe() const;
};

// Tax types an NF-e company never types: the tax settings generate them.
bool ImpostoSomenteAutomatico(int tipoImposto);
// Types whose value is typed instead of computed from base and rate (IRRF and INSS).
bool ImpostoComValorDigitado(int tipoImposto);

extern QPointer<TF_NotaEntradaDetalheOutraTributacao> F_NotaEntradaDetalheOutraTributacao;
