#pragma once
// The list of payable titles and the owner of the one query through which every title is
// inserted, changed and deleted: the title's defaults and rules run in the events of
// Q_TituloPagar, whichever window started the edit. Windows of other areas create the list
// hidden, open or insert a row and hand it to the title detail window.
#include "framework/TF_EntryGrid2.h"

#include <QImage>
#include <QPointer>
#include <QVariant>
#include <memory>

class BotaoRadio;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace print {
class QueryData;
class Report;
} // namespace print

namespace ui {
class Button;
struct CellStyle;
class CheckBox;
class Column;
class ComboBox;
class DbGrid;
class Edit;
class GridRow;
class Label;
class LookupComboBox;
class Panel;
} // namespace ui

class TF_Titulo_Pagar : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar() override;

    // The companies the user may see, plus 0 "<Todas>".
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    // Parameters chave (not 0: that title alone), empresa (0: every company), Usuario, aberto,
    // liquidado, vencido ("S"/"N"), RETORNO_PAGFOR (1: waiting for an electronic-payment return)
    // and one per search field; HOJE is set at every opening.
    db::Query* Q_TituloPagar;
    db::UpdateSql* UpdateSQL1;
    db::DataSource* DS_TituloPagar;

    // The search panel above the grid.
    ui::Panel* Panel_Pesquisa;
    ui::Label* Label_Empresa;
    ui::LookupComboBox* Combo_Empresa;
    ui::Label* Label_Campo;
    ui::ComboBox* ComboBox1; // search field
    ui::Label* Label_Operador;
    ui::ComboBox* ComboBox2; // operator
    ui::Label* Label_Conteudo;
    ui::Edit* Word_Search;
    BotaoRadio* RadioMaiuscula;
    BotaoRadio* RadioMinuscula;
    BotaoRadio* RadioIdentico;
    ui::CheckBox* CheckBox1; // Abertos
    ui::CheckBox* CheckBox2; // Liquidados
    ui::CheckBox* CheckBox3; // Vencidos
    ui::CheckBox* CheckBox4; // PagFor
    ui::Button* B_Pesquisa;
    ui::DbGrid* DBGrid1;
    // The "PagFor" column's pictures: nothing waiting, and waiting for the bank's return.
    QImage Image1;
    QImage Image2;
    // The title listing and the rows it walks (the list's query).
    std::unique_ptr<print::Report> ppRelatorio;
    std::unique_ptr<print::QueryData> ppDados;
    // ALTERA_TITULO_PAGAR of the session's company.
    db::Query* Q_BloqueiaAlteracaoTitulo;
    // The complements of the title's occurrences that rebate it.
    db::Query* Q_Ocorrencias;
    // The payment receipt of the selected titles, shown when the installation prints receipts.
    ui::SpeedButton* B_Recibo;

    // "O" from creation until the list is shown, "T" once shown; "O" lifts the origin restriction
    // of deletes.
    QString v_origem = QStringLiteral("O");
    // Set by callers inserting a title for an entry invoice or an advance.
    bool titulo = false;
    // 1 while the goods-return wizard creates the title, with the return's company, customer and value.
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0;
    double v_ClienteDevolucao = 0;
    double v_ValorDevolucao = 0;
    // The text of Q_TituloPagar as designed, every section in it.
    QString sql_titulo_pagar;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    void FormKeyPress(QChar& Key) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void B_PrintClick() override;
    // The payment receipt of the selected titles in the installation's layout
    // (TF_Titulo_Pagar_Recibo.cpp).
    void B_ReciboClick();

    // --- search ------------------------------------------------------------------------------
    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    void CheckBox2Click();
    void CheckBox4Click();
    // True when the user sees only the titles they created: their employee row says so, or they
    // have none.
    bool SomenteTitulosProprios();
    // In the criteria line of the section, the comparison becomes the operator's.
    void AplicaOperadorCriterio(const QString& secao, const QString& operador);
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    void DBGrid1MouseUp();
    void ppRelatorioBeforePrint();

    void Q_TituloPagarBeforeOpen();
    void Q_TituloPagarAfterOpen();
    void DeclaraFaixasEncargos();
    void Q_TituloPagarAfterInsert();
    void Q_TituloPagarAfterEdit();
    void Q_TituloPagarBeforePost();
    void Q_TituloPagarAfterPost();
    void Q_TituloPagarBeforeDelete();

    // A new title of origin "D" while the company limits how far back its issue date may go.
    bool habilitarDataEmissao(db::Query& DataSet);
    // How many days back a hand-made title may be issued; 0 for no limit.
    qint16 DiasEmissaoTituloAvulso();
    // The issue-date window of a new hand-made title, counted on the server's date.
    bool ValidaDataEmissao(db::Query& DataSet);
    void AjustaTipoDesconto();

    // --- for windows of other areas driving the list -----------------------------------------
    // Opens the list on one title of any company and state, as the user may see it (an empty
    // list: the user may not touch the title).
    void AbreNaChave(const QVariant& chave);
    // Opens the list as a caller adding a title of its own (entry invoice, advance) and inserts
    // the row the caller fills.
    db::Query& InsereTitulo();
    // The goods-return wizard's new title: inserted with the return's values and completed in
    // the detail window; the key of the saved title, 0 when none was saved.
    QVariant NovoTituloDevolucao(double empresa, double cliente, double valor);

private:
    // Builds the search panel, the grid and the listing (TF_Titulo_Pagar_Pesquisa.cpp,
    // TF_Titulo_Pagar_Listagem.cpp).
    void CriaPesquisa();
    void CriaRelatorio();
    void CriaRecibo();
    // The state parameters from the check boxes, the company from the company list.
    void ParametrosDaPesquisa();
    // The word search of an opening: its section, operator and parameter; false when the typed
    // value does not suit the field (the user has been told).
    bool AplicaPesquisa();
    void Parametros(const QVariant& chave, const QVariant& empresa);
    // The origin choices of the detail window for the current row (after edit and post).
    void OpcoesOrigem();

    QVariant m_chaveInserida; // the key the last insert took
    bool m_logotipoCarregado = false;
};

extern QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;
