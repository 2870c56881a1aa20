#pragma once
// "Ordens de Compra de Matéria Prima": the cattle purchase orders of one production line,
// shown as a calendar of slaughter days. MainTable holds the order rows; the detail window
// edits its current row, so the insert defaults, the save rules and the delete clean-up here
// apply to every order saved anywhere in the module.
#include "framework/TF_EntryGrid5.h"

#include <QByteArray>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class CalendarioOrdemCompra;
class QLabel;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DateEdit;
class Label;
class LookupComboBox;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

// What the list's state buttons show for an order's state: enabled, picture undoing the state
// (ImageRetorna) or the normal one, and hint. Null for a state that changes nothing.
struct BotaoSituacao
{
    bool habilitado = false;
    bool desfaz = false;
    QString hint;
};
struct BotoesSituacao
{
    BotaoSituacao fechar, cancelar, calcular, aprovar;
};
std::optional<BotoesSituacao> BotoesDaSituacao(const QString& situacao, bool podeAprovar);

class TF_OrdemCompra : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget* owner = nullptr);
    ~TF_OrdemCompra() override;

    // "O" once the window has been shown by itself; a caller that drives it hidden for one
    // order sets "F". The detail window reads it when shown.
    QString form;

    // Tool bar additions.
    ui::SpeedButton* b_enviar;
    ui::SpeedButton* btnReprogramar;
    ui::SpeedButton* btnFecharPrevisao;
    // Production line and "Data Base".
    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::LookupComboBox* DBLookupComboBox1;
    ui::Label* Label2;
    ui::DateEdit* cxDatePeriodo;
    CalendarioOrdemCompra* DBPlanner2 = nullptr;
    // State buttons and legend.
    ui::Panel* Panel2;
    ui::ToolBar* ToolBar2;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton4;
    ui::Label* LabelLegenda;
    ui::Label* LabelPendentes;
    ui::Label* LabelFechadas;
    ui::Label* LabelAprovadas;
    ui::Label* LabelRecebidas;
    ui::Label* LabelCalculadas;
    ui::Label* LabelCanceladas;
    QLabel* ImageRetorna;
    QLabel* ImageFechar;
    QLabel* ImageCancelar;
    QLabel* ImageCalcular;
    QLabel* ImageAprovar;

    db::Query* Q_TotalOrdemCompra;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_Parametro_Compra;
    db::Query* Q_Parametros;
    db::Query* Q_Permissao;
    db::Query* Q_VerificaSituacao;
    db::Query* QPrecoOriginacao;
    db::Query* Q_Relatorio;
    db::Query* Q_RelatorioAdiantamento;

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void B_PrintClick() override;
    void DBLookupComboBox1CloseUp();
    void MainTableAfterScroll();
    void MainTableAfterOpen() override;
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    void Q_Parametro_CompraAfterOpen();
    void DBPlanner2ItemDblClick();
    // The calendar reports the moved order's new slaughter day (the order is the current row).
    void DBPlanner2ItemMove(const QDate& novoDia);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void b_enviarClick();
    void B_Pesquisa_PrincipalClick();
    void btnReprogramarClick();
    void btnFecharPrevisaoClick();

    // Routines other windows call; each works on MainTable's current row unless an argument
    // says otherwise.
    bool VerificaSituacao(bool validar_recebimento);
    bool ValidaPropriedade(double id_proprietario, double id_propriedade);
    bool validarOCTerceiro();
    bool VerificaExisteAbate();
    bool VerificaExisteEscalaAbate();
    void InsereLog(double ordem_compra, const QString& tipo);
    bool ValidaPlanejamentos();
    void validaFormaPagamento(double id_ordem_compra);
    bool validarParametrizacaoAprovacaoPrecoAcimaTabela();
    bool ValidaSeExistenciaAcerto();
    bool ValidaNecessidadeAtualizaRecebimento();
    bool ValidaNecessidadeAtualizaNotaFiscal();
    bool ValidaDocumentacaoAssinatura(db::Query& dataSet);
    void fecharOrdemCompraGado();
    void gerarAnexoParaAprovacao();
    void gravaPDFOrdemCompra(double AIdOrdemCompraGado);
    void AtivaBotoes(db::Query& M_Table);
    void ReposicionarCalendario();
    // The chosen production line and its company (the order's own when driven hidden).
    double EmpresaLinha() const;
    double LinhaProducao() const;
    // The list's and the totals' order condition: by its number when one order is sought (read
    // through its key), or the one that also takes 0 for every order.
    static void CondicaoOrdem(db::Query& consulta, bool umaOrdem);
    // `usada`: the date flag the search sets to 1 (ORDEM_COMPRA, ABATE, FECHAMENTO, EMISSAO), or none.
    static void CondicaoData(db::Query& consulta, const char* usada);

    // The calendar's period: "Data Base" minus and plus 14 days (valid after a refresh).
    QDate PeriodoInicio() const { return m_inicio; }
    QDate PeriodoFim() const { return m_fim; }

private:
    enum class Operacao { Novo, Altera, Exclui };
    void AbreDetalhe(Operacao operacao);
    void ReabreParametros();
    // Moves the focus to a control of the detail window, when it is shown and can take it.
    void FocaCampoDetalhe(const QString& nomeControle);
    bool RegrasAntesGravar();
    // Writes the values into the current row and saves it inside the caller's unit of work.
    void GravaLinhaSituacao(const QVariantMap& valores);
    // Runs a state operation that writes the current row: its cache is cleared once the
    // operation returns, undone when it fails.
    bool OperacaoDaLinha(const std::function<bool()>& operacao);
    // Q_Relatorio on one order; both report queries closed.
    void AbreRelatorio(double ordem);
    void FechaRelatorios();
    // The open order's report (or approval attachment) as PDF, through a file of the user's
    // temporary folder that is removed at once; empty without rows.
    QByteArray PdfDaOrdem(bool anexo, const QString& nome);

    QDate m_inicio;
    QDate m_fim;
};

extern QPointer<TF_OrdemCompra> F_OrdemCompra;
