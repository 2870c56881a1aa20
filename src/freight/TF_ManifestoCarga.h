#pragma once
// "Emissão de Manifesto Carga ": a company's cargo manifests by situation ('G' generated, 'I'
// printed, 'C' cancelled). The freight-bill list also drives it unseen to start a manifest for
// its current bill (frete 1).
#include "framework/TF_EntryGrid2.h"

#include <QPointer>
#include <QString>

namespace db {
class DataSource;
class UpdateSql;
} // namespace db
namespace ui {
struct CellStyle;
class CheckBox;
class Column;
class GridRow;
class Label;
class LookupComboBox;
class Panel;
} // namespace ui

// What the current manifest's situation and the user's rights enable.
struct BotoesManifesto
{
    bool altera = false;
    bool exclui = false;
    bool imprime = false;
    bool libera = false;
    bool cancela = false;
};
BotoesManifesto BotoesDoManifesto(const QString& situacao, bool semDireitoExcluir);

class TF_ManifestoCarga : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_ManifestoCarga(QWidget* owner = nullptr);
    ~TF_ManifestoCarga() override;

    // 1 when started from the freight-bill list, for its current bill.
    int frete = 0;

    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Libera;
    ui::Panel* Panel_Filtro;
    ui::Label* Label1; // "Empresa"
    ui::LookupComboBox* DBLookupComboBox1;
    ui::CheckBox* cbGeradas;
    ui::CheckBox* cbImpressos;
    ui::CheckBox* cbCancelados;
    ui::DbGrid* DBGrid1;

    db::Query* Q_ManifestoCarga;
    db::UpdateSql* U_ManifestoCarga;
    db::DataSource* DS_ManifestoCarga;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;

    void FormCreate() override;
    void FormShow() override;
    void Atualizar();

    // New, Alter (and the grid's double click) and Delete, through the editing window.
    enum class Operacao { Novo, Altera, Exclui };
    void B_NovoClick() override { Opera(Operacao::Novo); }
    void B_AlteraClick() override { Opera(Operacao::Altera); }
    void B_ExcluiClick() override { Opera(Operacao::Exclui); }
    void B_CancelaClick();
    void B_LiberaClick();

    void Q_ManifestoCargaAfterOpen();
    void Q_ManifestoCargaAfterInsert();
    void Q_ManifestoCargaBeforePost();
    void Q_ManifestoCargaAfterScroll();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);

private:
    void Opera(Operacao operacao);
    // Sets the current manifest's situation (with the cancellation's date and user for 'C').
    void MudaSituacao(const QString& pergunta, const QString& sql);
};

extern QPointer<TF_ManifestoCarga> F_ManifestoCarga;
