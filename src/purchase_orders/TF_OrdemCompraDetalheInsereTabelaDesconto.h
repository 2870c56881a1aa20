#pragma once
// Copies the company's carcass discount tables into the order, filtered by species, weight
// class, typification and quality (0 for all), one order row per table.
#include "framework/TF_Single_Form5.h"

#include <QVariant>

class QProgressBar;

namespace ui {
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

// Links one company table to the order with the table's percentage (no COMMIT of its own).
void LigaTabelaDesconto(const QVariant& tabela, const QVariant& ordem, const QVariant& percentual);

class TF_OrdemCompraDetalheInsereTabelaDesconto : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheInsereTabelaDesconto(QWidget* owner = nullptr);

    ui::SpeedButton* btnConfirma;
    ui::NumericEdit* nedtEspecie;
    ui::SpeedButton* btnEspecie;
    ui::Label* txtEspecie;
    ui::NumericEdit* nedtClassificacao;
    ui::SpeedButton* btnClassificacao;
    ui::Label* txtClassificacao;
    ui::NumericEdit* nedtTipificacao;
    ui::SpeedButton* btnTipificacao;
    ui::Label* txtTipificacao;
    ui::NumericEdit* nedtQualidade;
    ui::SpeedButton* btnQualidade;
    ui::Label* txtQualidade;
    ui::Label* txtEmpresa;
    QProgressBar* barraDeProgresso;

    void FormShow() override;
    void btnConfirmaClick();
    void btnEspecieClick();
    void btnClassificacaoClick();
    void btnTipificacaoClick();
    void btnQualidadeClick();

private:
    struct Filtro
    {
        ui::NumericEdit* campo;
        ui::SpeedButton* botao;
        ui::Label* descricao;
        QString tabela;
        QString chave;
    };
    // Leaving a filter field: "< Todas > " for 0 or less, the description of that id, or an
    // empty label and the focus back for an unknown id.
    void SaiFiltro(const Filtro& f);
    void Pesquisa(const Filtro& f, const QString& sql);
    QVariant Ordem() const;
    QVariant Empresa() const;

    Filtro m_especie, m_classificacao, m_tipificacao, m_qualidade;
};
