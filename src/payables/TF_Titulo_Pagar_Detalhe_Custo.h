#pragma once
// The dialog that edits one cost row of a payable title, on the title detail's Q_Custo_Titulo_Pagar:
// value, cost head (a ledger account in the unified chart), cost object, note and history, with the
// head's and the object's checks as they are left.
#include "framework/TF_DetailGrid2.h"
#include "payables/RegrasCustoTituloPagar.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBMemo;
class DBText;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner = nullptr);

    db::DataSource* DS_Custo;       // the detail window's cost rows
    db::DataSource* DS_Total_Custo; // and their totals
    ui::DBEdit* DBEdit1;            // value
    ui::GroupBox* GroupDestino;     // "Destino"
    ui::Label* LabelEmpenho;        // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit3;            // head
    ui::SpeedButton* b_empenho;
    ui::DBText* DBTextEmpenho;
    ui::DBEdit* DBEdit2; // cost object
    ui::SpeedButton* b_objeto;
    ui::DBText* DBTextObjeto;
    ui::Label* L_Conta_Contabil;
    ui::DBMemo* DBMemo1; // note
    ui::Panel* Panelhistorico;
    ui::DBEdit* DBEdit4; // history code
    ui::SpeedButton* btn_historico;
    ui::Label* LabelHistorico;
    ui::Label* DBTextDistribuido; // the detail window's totals
    ui::Label* DBTextADistribuir;

    // The head's ledger account (unified chart).
    db::Query* Q_ContaContabil;

    // Read from the configuration at each show.
    int plano_contas_unificado = 0;

    // The detail window's rows and totals this dialog edits.
    void Liga(db::Query* custos, db::Query* totais);

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravaClick() override;

    // Fills, frees or clears the object as the head's account says.
    void verifica_conta_contabil(const QVariant& codigo_empenho);
    void DBEdit3Exit();
    void DBEdit2Exit();
    void DBEdit4Exit();
    void b_empenhoClick();
    void b_objetoClick();
    void btn_historicoClick();

private:
    db::Query& Custo() const;
    QVariant EmpresaTitulo() const;
    // The ledger account label from the head's classic links for the company and object.
    void MostraContaClassica();
    void Recusa(ui::DBEdit* edit, const QString& texto);
    db::Query* m_totais = nullptr;
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;
