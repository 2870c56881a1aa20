#pragma once
// The dialog in which one advance to the producer of a purchase order is added, changed or
// deleted: payment date, value, kind, deduction at the final settlement, the payable title's
// species, cost head, local company and the payee with the bank account the money goes to.
// It edits the current row of the order detail window's advance list; the window's advance
// checks run when the row is posted. It also prints the advance slip.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db

namespace print {
class Report;
}

namespace ui {
class CheckBox;
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBRadioGroup;
class DBText;
class GroupBox;
class Label;
class LookupComboBox;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraDetalhe;

// The business base of the advance dialog.
class TCF_OrdemCompraAdiantamento : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_OrdemCompraAdiantamento(QWidget* owner = nullptr);
};

class TF_OrdemCompraAdiantamento : public TCF_OrdemCompraAdiantamento
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraAdiantamento(QWidget* owner = nullptr);
    ~TF_OrdemCompraAdiantamento() override;

    // The configuration value of the same name, read when the dialog is shown.
    int plano_contas_unificado = 0;

    db::DataSource* DS_Adiantamento;
    db::Query* Q_EspecieTitulo;
    db::DataSource* DS_EspecieTitulo;
    db::Query* Q_AdiantamentoICMS;
    db::Query* Q_Fornecedor;

    ui::SpeedButton* B_Imprimir;
    ui::DBDateEdit* DezoveDBDateTimeEdit1; // payment date
    ui::DBEdit* DBEdit1;                   // value
    ui::DBComboBox* DBComboBox1;           // kind
    ui::DBCheckBox* DBCheckBox1;           // deduct at the final settlement
    ui::LookupComboBox* DBLookupComboBox1; // title species
    ui::Label* Label6;                     // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit6;                   // cost head
    ui::SpeedButton* SpeedButton1;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit7; // local company
    ui::SpeedButton* SpeedButton2;
    ui::DBText* DBText3;
    ui::GroupBox* GroupBox1; // Favorecido
    ui::DBEdit* DBEdit2;     // payee name
    ui::DBEdit* DBEdit3;     // bank
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBText2;
    ui::DBEdit* DBEdit4; // agency
    ui::DBEdit* DBEdit8; // agency digit
    ui::DBEdit* DBEdit5; // account
    ui::DBEdit* DBEdit9; // account digit
    ui::DBRadioGroup* DBRadioGroup1;
    ui::DBRadioGroup* rdgTipoFavorecido;
    ui::Label* Label14; // "CNPJ" or "CPF"
    ui::DBEdit* edtCnpjCpf;
    ui::SpeedButton* SpeedButton3; // the producer's registered accounts
    ui::CheckBox* ChkBxIncluirContaCorrenteEntidade;

    // What the detail window reads when the row is posted.
    bool EspecieTituloAberta() const;
    QVariant EspecieTituloAtual() const;
    bool DeduzAcertoFinal() const;

    void FormShow() override;
    void B_GravaClick() override;
    void B_ImprimirClick();
    void DBComboBox1Exit();
    void SpeedButton3Click();
    void DBEdit3Exit();
    void SpeedButton12Click();
    void SpeedButton1Click();
    void DBEdit6Exit();
    void SpeedButton2Click();
    void DBEdit7Exit();
    void rdgTipoFavorecidoClick();

    // The slip of the current advance ("Adiantamento Ordem Compra Matéria-Prima").
    void MontaFicha(print::Report& relatorio);

private:
    TF_OrdemCompraDetalhe* Detalhe() const;
    QVariant Ordem(const QString& nomes) const;
    db::Field* Campo(const char* nome) const;
    void MascaraPorTipo(const QString& tipo);
    QVariant Pesquisa(const QString& sql, int resultado, int padrao, int operador);
    void AtualizaFornecedor();
    // A coded field's exit checks the row only while the user edits it, not while showing.
    bool CampoEmEdicao() const;
    bool m_mostrando = false;
};

extern QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;
