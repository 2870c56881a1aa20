#pragma once
// The invoice dialog of a settlement: one row of the item window's invoice list, a producer-issued
// invoice ("J"), its complement ("C") or the plant's own NF-e ("P"), with the species lines of a
// complement or own invoice. The item window creates it, runs NovoRegistro on its invoice list and
// frees it.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class DbGrid;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_ItemFaturamentoDetalhe;

class TF_ItemFaturamentoDetalheNotasFiscais : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_ItemFaturamentoDetalheNotasFiscais(QWidget* owner);
    ~TF_ItemFaturamentoDetalheNotasFiscais() override;

    // --- state of one showing ---------------------------------------------------------------------
    QString chaveAcessoProdutor; // of the producer invoice chosen for a "J" row
    bool saiuPeloSair = false;
    bool postouParaEspecies = false;
    QString categoria_nota_propria;
    QString descricao_categoria;

    // --- queries ------------------------------------------------------------------------------------
    db::DataSource* DS_AcertoNotaFiscal; // the item window's invoice list
    db::Query* Q_ModeloDocumento;
    db::DataSource* DS_ModeloDocumento;
    db::Query* Q_EspecieComplemento;
    db::UpdateSql* Upd_EspecieComplemento;
    db::DataSource* DS_EspecieComplemento;

    // --- controls, top to bottom --------------------------------------------------------------------
    ui::DBRadioGroup* rgTipoNota;
    ui::Panel* pnlCategoria;
    ui::DBEdit* edtCategoria;
    ui::SpeedButton* spbCategoria;
    ui::DBText* txtDescricaoCategoria;
    ui::Panel* pnlCategoriaComplemento;
    ui::DBEdit* edtCategoriaComplemento;
    ui::SpeedButton* spbCategoriaComplemento;
    ui::DBText* txtDescricaoCategoriaComplemento;
    ui::Label* lblModelo;
    ui::DBLookupComboBox* cbModeloDocumento;
    ui::Panel* pnlChave;
    ui::DBEdit* edtChaveAcesso;
    ui::Label* lblNumero;
    ui::DBEdit* edtNumero;
    ui::SpeedButton* spbPesquisaNota; // "Pesquisa nota fiscal de produtor"
    ui::Label* lblEspecie;
    ui::DBEdit* edtEspecie;
    ui::Label* lblSerie;
    ui::DBEdit* edtSerie;
    ui::Panel* pnlDatas;
    ui::DBDateEdit* edtDataEmissao;
    ui::DBDateEdit* edtDataEntrada;
    ui::Panel* pnlTotais;
    ui::Panel* pnlICMS;
    ui::DBEdit* edtBaseICMS;
    ui::DBEdit* edtAliquotaICMS;
    ui::DBEdit* edtValor;
    ui::DBMemo* memoObservacao;
    ui::GroupBox* grpEspecies; // "Espécies que serão complementadas" or "Itens"
    ui::DbGrid* DBGridEspecies;
    ui::SpeedButton* spbAdicionaEspecie;
    ui::SpeedButton* spbAlteraEspecie;
    ui::SpeedButton* spbExcluiEspecie;

    // --- handlers -----------------------------------------------------------------------------------
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void rgTipoNotaClick();
    void RegrasModelo();
    void spbPesquisaNotaClick();
    void edtChaveAcessoExit();
    void ValorSugerido(const char* coluna);
    void edtCategoriaExit();
    void edtCategoriaComplementoExit();
    void spbCategoriaClick();
    void spbCategoriaComplementoClick();
    void spbAdicionaEspecieClick();
    void spbAlteraEspecieClick();
    void spbExcluiEspecieClick();
    bool ValidaTotalEspecies();
    void AtivaEspecies();

    // Writes key, species and model typed here back to the producer invoice.
    static void atualizaNotafiscalProdutor(const QVariant& id_nota_fiscal_produtor, const QVariant& modelo_documento,
                                           const QString& chave_Acesso, const QString& especie);
    // The entry categories offered (complemento: only complement categories); with a category the
    // query is restricted to it and opened, with 0 only its text is returned.
    static QString SqlPesquisaCategoria(bool complemento);
    // The description and complement flag of an offered category; false when it is not offered.
    static bool LeCategoria(bool complemento, const QVariant& categoria, QString* descricao, bool* notaComplemento);

    db::Query& Nota() const;
    QString TipoNota() const;
    TF_ItemFaturamentoDetalhe& Item() const { return *m_item; }

private:
    void MontaConsultas();
    void MontaTela();
    void LigaEventos();
    void CategoriaSaida(bool complemento);
    void PesquisaCategoria(bool complemento);
    void EditaNota();
    // The species grid and its buttons beside it.
    void MostraEspecies(bool mostra);

    QPointer<TF_ItemFaturamentoDetalhe> m_item;
};

extern QPointer<TF_ItemFaturamentoDetalheNotasFiscais> F_ItemFaturamentoDetalheNotasFiscais;

// The series an NF-e access key carries (characters 23 to 25), without leading zeros; the
// characters as they are when they are no number.
QString SerieDaChave(const QString& chave);
