#pragma once
// The conversion of a write-off by letter "V": the staged titles of one client above ("Origem")
// and below ("Destino") the promissory-note titles that replace them, created one by one; OK
// records the conversion when the new titles add up to the converted ones. The whole conversion
// is one unit of work held from the window's opening: the new titles are saved inside it, OK
// commits it, Cancel (or leaving any other way) takes it all back.
#include "receivables/UnidadeBaixa.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class GroupBox;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo_Conversao : public receivables::JanelaBaixa
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao(QWidget* owner = nullptr);
    ~TF_Recebimento_Titulo_Conversao() override;

    ui::Label* Label_Cliente;
    ui::GroupBox* GroupBox_Origem;
    ui::DbGrid* DBGrid1; // the converted titles
    ui::SpeedButton* b_exclui_origem;
    ui::Label* Label_Total;
    ui::Label* lbTotal; // Q_Total
    ui::GroupBox* GroupBox_Destino;
    ui::DbGrid* DBGrid2; // the new titles
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::SpeedButton* B_Imprime;
    ui::Label* Label_TotalTitulo;
    ui::Label* lbTotalTitulo;
    ui::PopupMenu* PopupMenu_Origem;
    ui::MenuItem* ExcluiOrigem1;
    ui::PopupMenu* PopupMenu_Destino;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    db::Query* Q_Total;
    db::Query* Q_Titulo_Destino;
    db::UpdateSql* Upd_Titulo_Destino;
    db::DataSource* DS_Titulo_Destino;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_OKClick() override;

    void b_exclui_origemClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void B_ImprimeClick();
    void Q_Titulo_DestinoNewRecord(db::Query& DataSet);

private:
    void ReabreTotal();
    void MostraTotalTitulo();
    void EstadoBotoes();
    QList<db::Query*> ListasDaUnidade() const override;

    double valor_novo_titulo = 0;
};

extern QPointer<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;
