#pragma once
// The list of receivable titles and the owner of the one query on which every title is created,
// altered and deleted: the detail window edits the list's current row, and the row's events
// carry the save rules. Windows of other areas create the list unseen, set its fields and
// parameters, open it and trigger New or Alter.
#include "framework/TF_EntryGrid2.h"

#include "receivables/PesquisaTituloReceber.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class BandasGrade;
class BotaoRadio;

namespace print {
class QueryData;
class Report;
} // namespace print

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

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
class SpeedButton;
class MenuItem;
} // namespace ui

class TF_Titulo_Receber_Novo : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo(QWidget* owner = nullptr);
    ~TF_Titulo_Receber_Novo() override;

    // Tool bar entries of this window.
    ui::SpeedButton* b_reabertura; // hidden and disabled: nothing in the window offers it
    ui::SpeedButton* b_exportar;
    ui::SpeedButton* b_Boleto;
    ui::MenuItem* Exportar1;

    // The search panel.
    ui::Panel* Panel_Pesquisa;
    ui::Label* Label_Empresa;
    ui::LookupComboBox* DBLookupComboBox1;
    ui::Label* Label_Campo;
    ui::ComboBox* ComboBox1; // field; its index is the criterion's number
    ui::Label* Label_Operador;
    ui::ComboBox* ComboBox2; // operator
    ui::Label* Label_Valor;
    ui::Edit* Word_Search;
    BotaoRadio* RB_Maiusculas;
    BotaoRadio* RB_Minusculas;
    BotaoRadio* RB_Identico;
    ui::CheckBox* CB_Abertos;
    ui::CheckBox* CB_Liquidados;
    ui::CheckBox* CB_Vencidos;
    ui::Button* B_Pesquisa;

    // The grid, its bands and the selection bar under it.
    BandasGrade* Bandas_TituloReceber;
    ui::DbGrid* view_TituloReceber;
    ui::Panel* Panel_Selecao;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Label* Label_Registros;

    db::Query* Q_Titulo_Receber;
    db::UpdateSql* Upd_Titulo_Receber;
    db::DataSource* DS_Titulo_Receber;
    // The companies the user may see, plus 0 "<Todas>".
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;

    // Set by callers (see the fields' use in the save rules and at destruction).
    bool avulsa = false;
    double vSeqNotaSaida = 0;
    double vSeqPedido = 0;
    bool cte = false;
    double id_cte = 0;
    bool AdiantamentoFornecedorDetalhe = false;
    double telaAdiantamentoFornecedor = 0;
    double id_adiantamento_fornecedor = 0;
    bool consulta = false;
    bool ConsultaParametrosCobranca = false;
    // True while the selection column changes: the save rules leave those posts alone.
    bool vSelecao = false;
    QString OrdenacaoCxGrid;
    QString sql_anterior;
    int plano_contas_unificado = 0;
    // The batch slip channel.
    int BoletosNovos = 0;
    QString ImprimeVisualiza;
    QDateTime ImpressaoBoletoDataBase;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    void B_PesquisaClick();
    void DBLookupComboBox1Click();
    // The situation box just clicked: the last one may not be unchecked.
    void CliqueCheck(ui::CheckBox* clicado);
    void ComboBox1Change();
    void Q_Titulo_ReceberBeforeOpen();
    void Q_Titulo_ReceberAfterOpen();
    void view_TituloReceberCellDblClick();
    void view_TituloReceberCustomDrawCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    // The grid's sorted columns as they stand after a title click.
    void view_TituloReceberDataControllerSortingChanged();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void view_TituloReceberCheckPropertiesChange();
    void view_TituloReceberCheckPropertiesEditValueChanged();
    void b_reaberturaClick();
    // The titles on screen to a CSV file (ExportacaoTitulosReceber.cpp).
    void b_exportarClick();

    // --- printouts (TF_Titulo_Receber_Novo_Relatorios.cpp) ----------------------------------------
    // The listing of the titles on screen, in the grid's order, previewed.
    void B_PrintClick() override;
    // The occurrence report of a title at a date: previewed, or with GeraArquivo 1 printed to a PDF
    // stored in TARVO_FIN.TITULO_RECEBER_ANEXO inside the caller's unit of work (a failure raises
    // and leaves no file behind).
    void GeraRelatorio(const QVariant& Chave, const QDate& Data, int GeraArquivo);
    void ppReport_OcorrenciaBeforePrint();
    std::unique_ptr<print::Report> ppRelatorio;
    std::unique_ptr<print::Report> ppReport_Ocorrencia;
    db::Query* Q_RelatorioTituloReceber = nullptr;

    // The record events of a title (TF_Titulo_Receber_Novo_Regras.cpp). Other windows call
    // AfterInsert first from their own insert handler.
    void Q_Titulo_ReceberAfterInsert(db::Query& DataSet);
    void Q_Titulo_ReceberAfterEdit(db::Query& DataSet);
    void Q_Titulo_ReceberBeforePost(db::Query& DataSet);
    void Q_Titulo_ReceberAfterPost(db::Query& DataSet);
    // Whether the emission-date window applies to the row: a new hand-made title with a window set.
    bool habilitarDataEmissao(db::Query& DataSet);

    // The columns the grid sorts by, in sort order (a title click sorts by one, with Ctrl added).
    QVector<receivables::ColunaOrdenada> ColunasOrdenadas;

    // --- for the windows of other areas --------------------------------------------------------
    // Closes the list and sets its company, key and situations ("S" or "N" for all three).
    void Parametros(const QVariant& empresa, const QVariant& chave, const QString& situacoes);

    // --- slip inconsistencies (TF_Titulo_Receber_Novo_Inconsistencias.cpp) -----------------------
    // One message stored for the title, on the main connection; a failure reaches the caller.
    void InsereInconsistencia(const QVariant& sequencial_titulo_receber, const QString& msg);
    // The title's messages removed before a new attempt.
    void ExcluiInconsistencias(const QVariant& sequencial_titulo_receber);
    // Whether the row's "Gerado" cell carries the button that shows the messages.
    bool view_TituloReceberGeradoGetProperties(const ui::GridRow& row);
    void cxEditRepository1ButtonItem1PropertiesButtonClick();

    // --- batch slips of the ticked titles (TF_Titulo_Receber_Novo_Boletos.cpp) -------------------
    void b_BoletoClick();

private:
    // Builds the search panel, the grid and the selection bar (TF_Titulo_Receber_Novo_Pesquisa.cpp).
    void CriaPesquisa();
    void CriaRelatorios();
    std::unique_ptr<print::QueryData> ppDados;
    std::unique_ptr<print::QueryData> ppDadosOcorrencia;
    bool m_logotipoOcorrencia = false; // read once, with the report's first printing
    void AplicaOperador(const QString& marcador);
    void MarcaTodos(int valor);
    void InverteSelecao();
    // Every row of the list gets the mark novoValor gives for its current one.
    void PercorreSelecao(const std::function<int(int)>& novoValor);
    bool SomenteTitulosUsuario();
    void RelacionaTitulosNota(double notaSaida, double pedido, int chaveLista);
    // Sets "check" of the current row and posts it as a selection, keeping it out of what a save
    // writes back.
    void PostaSelecao(int valor);
    void AtualizaRegistros();
    // The "Gerado" column's button follows the current row.
    void LigaBotaoGerado();

    bool ValidaDataEmissao(db::Query& DataSet);
    qint16 DiasEmissaoTituloAvulso();
    double ArredondaValor(int casas, double valor);
    void VerificaContaContabil(db::Query& t, bool inserindo);
    // Links the saved title to an outgoing note (and order) in the save's transaction.
    void RelacionaTituloNota(const QVariant& titulo, const QVariant& notaSaida, const QVariant& pedido);

    // What the grid shows of a row for the batch slips, read before the run moves the query.
    struct LinhaGrade
    {
        QVariant chave;
        bool marcado = false;
        bool semBoleto = false;
        QString tipoCobranca;
        bool liquidado = false;
    };
    static QList<LinhaGrade> LinhasGrade(db::Query& q);
    int QuantidadeSelecionados();
    int QuantidadeBoletosNovos();
    void ImprimeDivergenciaHomologacao();
    // The new slips through the detail's batch; the stored slips of the ticked rows, one title.
    void GeraBoletosNovosLote();
    void ImprimeBoletosGeradosLote();
    void ImprimeBoletoGeradoLote(const LinhaGrade& linha);

    std::unique_ptr<db::Query> m_marca[2]; // one-row "check" values 0 and 1
    bool m_postandoSelecao = false;
};

extern QPointer<TF_Titulo_Receber_Novo> F_Titulo_Receber_Novo;
