#pragma once
// The detail of one payable title: the current row of the title list's Q_TituloPagar, edited
// in place and written by the base's save (the list's before-post rules run then).
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class Label;
class PageControl;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe(QWidget* owner = nullptr);

    db::DataSource* DS_TituloPagar;
    ui::DBText* DBTextChave;
    ui::DBEdit* DBEdit20; // company
    ui::SpeedButton* b_Empresa;
    ui::DBText* DBTextEmpresa;
    ui::DBEdit* DBEdit13; // local company
    ui::SpeedButton* B_Local;
    ui::DBText* DBTextLocal;
    ui::DBEdit* DBEdit15; // species code
    ui::SpeedButton* B_Especie;
    ui::DBText* DBTextEspecie;
    ui::DBEdit* DBEdit1; // title number
    ui::DBEdit* DBEdit2; // supplier
    ui::SpeedButton* b_Fornecedor;
    ui::DBText* DBTextFornecedor;
    ui::DBRadioGroup* RG_Origem;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1; // Documento
    ui::DBDateEdit* DBDateEdit1; // issue
    ui::DBDateEdit* DBDateEdit2; // original due date
    ui::DBDateEdit* DBDateEdit3; // due date
    ui::DBEdit* DBEdit7;         // amount
    ui::DBEdit* DBEdit9;         // bank's number of the title
    ui::DBEdit* DBEditEmpenho;
    ui::DBEdit* DBEditDesconto;  // discount
    ui::DBDateEdit* DBDateEdit4; // last day of the discount
    ui::DBMemo* DBMemo1;         // observation
    ui::SpeedButton* b_parcela;  // instalments of the title

    // The cost distribution of the title.
    db::Query* Q_Custo_Titulo_Pagar;
    // What of an advance title was compensated (parameter Chave).
    db::Query* Q_Total;

    // 1: editable (save and checks run); 0: view only.
    int AtivaOuDesativa = 1;
    // 1: the title belongs to a closed invoice and is only shown, as a title of a tax line is.
    int v_nota_entrada_fechado = 0;
    // Makes the origin "Adiantamento" selectable.
    bool AdiantamentoFornecedorDetalhe = false;

    void FormShow() override;
    void b_FornecedorClick();
    void DBEdit2Exit();
    void DBEdit15Exit();
    void B_EspecieClick();
    void DBEdit13Exit();
    void B_LocalClick();
    // Regenerates the cost rows an entry invoice owns of its title; runs after every save of the
    // title, inside that save's unit of work.
    void GeraCustoTituloPagar();
    // While the list is on screen, a hand-made title ("D", "P") may only become "Outras Despesas".
    void desabilita_origem_avulso();

private:
    // A title of a closed invoice or of a tax line is shown without its edit controls and save.
    void TravaTituloDaNota();
};

extern QPointer<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;
