#pragma once
// One discount row of a purchase order: species, weight class, typification and quality of
// the company's table and the percentage negotiated for the order. From the order only the
// percentage can be changed; the row is saved through the caller's discount list.
#include "framework/TF_DetailGrid5.h"

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_TabelaDescontoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_TabelaDescontoDetalhe(QWidget* owner = nullptr);

    int vCodigoEmpresa = 0;
    db::DataSource* DS_TabelaDesconto;
    ui::DBEdit* edtEspecie;
    ui::SpeedButton* btnEspecie;
    ui::DBText* txtEspecie;
    ui::DBEdit* edtClassificacao;
    ui::SpeedButton* btnClassificacao;
    ui::DBText* txtClassificacao;
    ui::DBText* txtPesoInicial;
    ui::DBText* txtPesoFinal;
    ui::DBEdit* edtTipificacao;
    ui::SpeedButton* btnTipificacao;
    ui::DBText* txtTipificacao;
    ui::DBEdit* edtQualidade;
    ui::SpeedButton* btnQualidade;
    ui::DBText* txtQualidade;
    ui::DBEdit* edtDesconto;
    ui::DBText* txtEmpresa;

    void FormShow() override;
    void B_NovoClick() override;
    void edtEspecieExit();
    void edtClassificacaoExit();
    void edtTipificacaoExit();
    void edtQualidadeExit();
    void btnEspecieClick();
    void btnClassificacaoClick();
    void btnTipificacaoClick();
    void btnQualidadeClick();

private:
    // The key fields and their searches are open only on a new row.
    void HabilitaChaves();
    // Species, typification, quality: the description of the id, or id and description
    // emptied and the focus kept for an unknown one.
    void SaiChave(ui::DBEdit* campo, const QString& tabela, const QString& chave, const QString& descricao);
    void Pesquisa(ui::DBEdit* campo, const QString& sql, const std::function<void()>& saida);
    db::Field* F(const QString& nome) const;
};
