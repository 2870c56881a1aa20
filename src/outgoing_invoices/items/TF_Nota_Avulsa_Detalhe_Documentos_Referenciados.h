#pragma once
// The documents a manual note refers to: the system's entry or outgoing fiscal documents of an
// entity, picked from a list, or a third party's access key. Created for each use; it writes
// the references itself, all or none.
#include "framework/TF_Consult_Form.h"

#include <QPointer>

class BotaoRadio;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DateEdit;
class DbGrid;
class Edit;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_Nota_Avulsa_Detalhe_Documentos_Referenciados : public TF_Consult_Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Documentos_Referenciados(QWidget* owner = nullptr);

    // The note that receives the references, and its client (the entity offered first).
    double vSeqeuncialNotaSaida = 0;
    QVariant vCodigoCliente;

    BotaoRadio* RBNotaEntrada;
    BotaoRadio* RBNotaSaida;
    BotaoRadio* rdbTerceiro;
    ui::Panel* pnlFiltros;
    ui::Edit* EdtCategora;
    ui::SpeedButton* BCategoria;
    ui::Label* LblCategoria;
    ui::Edit* EdtEntidade;
    ui::SpeedButton* BEntidade;
    ui::Label* LblEntidade;
    ui::DateEdit* EdtDataEmissaoInicial;
    ui::DateEdit* EdtDataEmissaoFinal;
    ui::Panel* pnlChave;
    ui::Edit* edtChaveAcesso;
    ui::DbGrid* gridDocumentos;
    ui::SpeedButton* blocaliza;
    ui::SpeedButton* bConfirmar;
    ui::SpeedButton* bCancelar;
    db::Query* Q_Documentos;
    db::DataSource* DS_Documentos;

    void FormShow() override;
    void RBNotaEntradaClick();
    void RBNotaSaidaClick();
    void rdbTerceiroClick();
    void BCategoriaClick();
    void EdtCategoraExit();
    void BEntidadeClick();
    void EdtEntidadeExit();
    void blocalizaClick();
    void bConfirmarClick();

private:
    void MostraPainelChave(bool flag);
    void LimpaCategoria();
    int tipoDocumento() const;
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Documentos_Referenciados> F_Nota_Avulsa_Detalhe_Documentos_Referenciados;
