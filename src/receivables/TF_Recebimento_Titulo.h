#pragma once
// The receipt window: lists the open receivable titles of a company with their fine, interest
// and updated value at a base date, and writes off the chosen ones by a write-off type. Each
// write-off stages one row per title in the session's WORK_RECEBIMENTO and hands them to the
// window of its way of receipt (receipt line, bank, cheque or conversion).
#include "framework/TF_Single_Form.h"
#include "receivables/BaixaRecebimento.h"

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <functional>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Button;
class ComboBox;
class DBText;
class DateEdit;
class DbGrid;
class Edit;
class Label;
class LookupComboBox;
class MenuItem;
class NumericEdit;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_Recebimento_Titulo;

namespace receivables {

// What the bank dialog starts from: its date, the staged total, the document and the company's
// bank history and index.
struct InicioBanco
{
    QDate data;
    double total = 0;
    QString totalTexto; // "#,###,###,##0.00"
    QString documento;  // the only title's number, else "DIVERSOS"
    QVariant historico;
    QString indice;
};

// The windows that complete a staged write-off, each shown modally over the staged rows in
// Q_Recebimento_Titulo. A road whose window is not set stops after staging and says so; the
// staged rows stay for the next write-off to clear.
struct ViasRecebimento
{
    // The receipt-line window over the one staged row; its Tag: 1 saved, 0 left.
    std::function<int(TF_Recebimento_Titulo&)> LinhaRecebimento;
    std::function<void(TF_Recebimento_Titulo&, const InicioBanco&)> Banco;
    // Q_Cheque_Pre is open on the cheques entered from now on.
    std::function<void(TF_Recebimento_Titulo&)> Cheque;
    std::function<void(TF_Recebimento_Titulo&)> Conversao;
    // The account number typed in the cheque window while it exists; null: no cheque window.
    std::function<ui::Edit*()> ContaCheque;
    // The promissory notes of the titles under key 0 of TARVO.CLAUSULA_IN, in preview.
    std::function<void(TF_Recebimento_Titulo&)> NotasPromissorias;
};

// What an entry of the liquidated list is, told by which of its keys is set.
enum class TipoLancamento { Nenhum, Fatura, Movimento, Cheque, Conversao };

} // namespace receivables

class TF_Recebimento_Titulo : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo(QWidget* owner = nullptr);
    ~TF_Recebimento_Titulo() override;

    ui::SpeedButton* b_detalhes;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1; // "Títulos Pendentes"
    ui::TabSheet* TabSheet2; // "Títulos Liquidados"

    // The criteria panel.
    ui::Panel* Panel_Criterio;
    ui::Label* Label_Local;
    ui::LookupComboBox* DBLookupComboBox1; // Local
    ui::Label* Label_Empresa;
    ui::LookupComboBox* DBLookupComboBox3; // Empresa
    ui::Label* Label_DataBase;
    ui::DateEdit* DataBase;
    ui::Label* Label_Criterio;
    ui::ComboBox* ComboBox1;
    ui::NumericEdit* Edit1; // key
    ui::Edit* Edit4;        // title number or bank number
    ui::NumericEdit* Edit2; // client or representative
    ui::Label* Label2;
    ui::SpeedButton* b_cliente;
    ui::Label* Label_Mes;
    ui::NumericEdit* Edit_Mes;
    ui::DateEdit* DateEdit1;
    ui::DateEdit* DateEdit2;
    ui::Button* b_executa;
    ui::MenuItem* InsereTitulos1;
    ui::MenuItem* ExecutaConsulta1;

    ui::DbGrid* DBGrid3;

    // The write-off bar.
    ui::Panel* Panel_Baixa;
    ui::Label* Label3;
    ui::NumericEdit* Edit3; // write-off type
    ui::SpeedButton* b_tipobaixa;
    ui::Label* Label4;
    ui::Button* b_baixar;

    db::Query* Q_Local;
    db::DataSource* DS_Local;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_Titulo_Aberto;
    db::DataSource* DS_Titulo_Aberto;
    db::Query* Q_Recebimento_Titulo;
    db::UpdateSql* Upd_Recebimento_Titulo;
    db::DataSource* DS_Recebimento_Titulo;
    db::Query* Q_Movimento;
    db::UpdateSql* Upd_Movimento;
    db::Query* Q_Cheque_Pre;
    db::UpdateSql* Upd_Cheque_Pre;
    db::DataSource* DS_Cheque_Pre;

    // The tab "Títulos Liquidados": the receipts of a period and the titles each settled.
    ui::Panel* Panel_Liquidados;
    ui::Label* Label_Periodo;
    ui::DateEdit* DezoveDateTimeEdit1;
    ui::DateEdit* DezoveDateTimeEdit2;
    ui::Label* Label_TipoBaixa;
    ui::LookupComboBox* DBLookupComboBox2;
    ui::SpeedButton* SpeedButton1; // search (F9)
    ui::MenuItem* ExecutaConsulta2;
    ui::Label* Label_ValorTotal;
    ui::DBText* DBText_ValorTotal;
    ui::Label* Label_Quantidade;
    ui::DBText* DBText_Quantidade;
    ui::Panel* Panel_Movimento;
    ui::SpeedButton* b_cancelar;
    ui::SpeedButton* B_Imprime;
    ui::DbGrid* DBGrid1; // "Movimento"
    ui::Panel* Panel_Detalhes;
    ui::SpeedButton* SpeedButton2; // cancels one title of a bank movement
    ui::SpeedButton* b_modifica;
    ui::DbGrid* DBGrid2; // "Detalhes do Movimento"
    db::Query* Q_Baixa;
    db::DataSource* DS_Baixa;
    db::Query* Q_Tipo_Baixa;
    db::DataSource* DS_Tipo_Baixa;
    db::Query* Q_Recebimento_Fatura;
    db::Query* Q_Recebimento;
    db::Query* Q_Recebimento_Titulo_Cheque;
    db::Query* Q_Recebimento_Conversao;
    db::DataSource* DS_Titulos; // the title query of the current entry
    db::Query* Q_Soma_Liquido;
    db::UpdateSql* Upd_Recebimento_Liquidado;

    QString v_tipo_baixa;
    double v_total_cheques_inserido = 0;
    int permite_cancelar = 0;
    bool devolucao = false;
    bool devolucao_integral = false;
    // In return mode: the open-title statement of the return, searched with its client and
    // month conditions in place of the window's own.
    QString sql_titulos_devolucao;
    receivables::ViasRecebimento vias;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

    // The write-off (TF_Recebimento_Titulo.cpp).
    void Edit3Exit();
    void b_tipobaixaClick();
    void b_baixarClick();
    void b_detalhesClick();
    // The local company of the write-off: the Local list's, in return mode the current title's.
    QVariant EmpresaLocal() const;
    int CodigoTipoBaixa() const;

    // The open-title search (TF_Recebimento_Titulo_Pesquisa.cpp).
    void ComboBox1Change();
    void InsereTitulo(); // criteria 0, 1, 4
    void b_executaClick();
    void Edit2Exit();
    void b_clienteClick();
    void DataBaseEnter();
    void DataBaseExit();
    void DBLookupComboBox1Exit();
    void Reativa_Sql();

    // The liquidated receipts (TF_Recebimento_Titulo_Liquidados.cpp).
    void PageControl1Change();
    void SpeedButton1Click();
    void Q_BaixaAfterOpen();
    void Q_BaixaAfterScroll();
    void b_cancelarClick();
    void SpeedButton2Click();
    void b_modificaClick();
    void B_ImprimeClick();
    receivables::TipoLancamento Lancamento() const;

private:
    // The staged-row statement over a receipt table aliased W: the work table, or a stored
    // receipt brought back to change its accounts.
    static QString SqlLinhas(const QString& tabela, const QString& condicao);
    void CriaPesquisa();
    void CriaLiquidados();
    // Cancelling is checked again when done, not only by the buttons' state.
    void VerificaPermissaoCancelar();
    void FechaTitulosLiquidados();
    void CriaConsultas();
    QString SqlPeriodo() const;
    void AbreTitulos(const QString& sql, const QVariantMap& extras = {});
    void EstadoDetalhes();

    // One work row from the current open title.
    void EstagiaTitulo(const receivables::ParametrosBaixa& p);
    void ViaUmTitulo(const receivables::ParametrosBaixa& p);
    void ViaVariosTitulos(const receivables::ParametrosBaixa& p);
    void ReabreRecebimento(const QString& condicao, const QVariantMap& parametros);
    void Q_Recebimento_TituloBeforePost();
    void Q_Cheque_PreBeforeInsert();
    void Q_Cheque_PreAfterInsert();
    void Q_Cheque_PreBeforePost();
    void ViaIndisponivel();

    QString sql_anterior;
    QString sql_anterior_titulo;
    QString sql_anterior_cheque;
    QString clausula_in_titulo;
    QDate v_data_base;
    bool m_inserindo = false;
};

extern QPointer<TF_Recebimento_Titulo> F_Recebimento_Titulo;

// The receipt window the bank, cheque and receipt-line windows complete a write-off of; an error
// when it is not open.
TF_Recebimento_Titulo& JanelaRecebimento();
