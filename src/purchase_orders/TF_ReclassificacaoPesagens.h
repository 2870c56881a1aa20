#pragma once
// "Reclassificação Pesagens": the carcass weighings of one slaughter lot corrected before the
// lot's weighing is closed (species, typification and quality of each half), rewritten with
// their weight class and mirrored into the slaughter records; and the closing of the lot.
#include "framework/TF_Single_Form5.h"

#include <QVariant>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class DBLookupComboBox;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_ReclassificacaoPesagens : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ReclassificacaoPesagens(QWidget* owner = nullptr);

    // What the caller hands over: the lot and the company's INFORMAR_ANIMAIS_MORTOS.
    QVariant vIdLoteAbate;
    int vInformarAnimaisMortos = 0;

    ui::SpeedButton* B_Confirma;
    ui::SpeedButton* btnEncerrarLote;
    ui::GroupBox* GroupBoxPesagens;
    ui::DbGrid* CXG_Pesagens;
    ui::Panel* PanelEdicao;
    ui::DBLookupComboBox* cbxEspecie;
    ui::DBLookupComboBox* cbxTipificacaoA;
    ui::DBLookupComboBox* cbxQualidadeA;
    ui::DBLookupComboBox* cbxTipificacaoB;
    ui::DBLookupComboBox* cbxQualidadeB;
    ui::Label* lblTipificacaoB;
    ui::Label* lblQualidadeB;
    db::Query* Q_Pesagens;
    db::UpdateSql* Upd_Pesagens;
    db::DataSource* DS_Pesagens;
    db::Query* Q_Lote;
    db::Query* Q_Especie;
    db::Query* Q_Tipificacao;
    db::Query* Q_Qualidade;
    db::Query* Q_Classificacao;
    db::Query* Q_Parametros;

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void B_ConfirmaClick();
    void btnEncerrarLoteClick();

    bool BandaBVisivel() const { return m_bandaB; }

private:
    void AbrePesagens();
    void Q_PesagensBeforePost();
    void PostaEscolha();
    // The active weight class for a species, total weight and company; null when none.
    QVariant Classificacao(const QVariant& especie, const QVariant& peso, const QVariant& empresa) const;
    // The dead-animals dialog: true when the counts were saved.
    bool ConfirmaMortos();

    bool m_bandaB = false;
};
