#pragma once
// The detail of one payable title: the current row of the title list's Q_TituloPagar, edited
// in place and written by the base's save (the list's before-post and after-post rules run then).
// A header over twelve pages; which fields may change follows the mode the opener chose, the
// title's approval, origin and invoice, and whether the list itself is on screen.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QVariant>
#include <initializer_list>
#include <memory>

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
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class DbGrid;
class Edit;
class GroupBox;
class Label;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class SpeedButton;
class TabSheet;
class ToolSeparator;
} // namespace ui

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar_Detalhe() override;

    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* b_parcela; // instalments of the title

    // --- header ------------------------------------------------------------------------------
    db::DataSource* DS_TituloPagar;
    ui::Panel* Panel1;
    ui::DBText* DBTextChave;
    ui::DBEdit* DBEdit20; // company
    ui::SpeedButton* b_Empresa;
    ui::DBText* DBTextEmpresa;
    ui::DBEdit* DBEdit13; // local company
    ui::SpeedButton* B_Local;
    ui::DBText* DBText16; // local company's name
    ui::DBEdit* DBEdit15; // species code
    ui::SpeedButton* B_Especie;
    ui::DBText* DBTextEspecie;
    ui::DBEdit* DBEdit1; // title number
    ui::DBEdit* DBEdit2; // supplier
    ui::SpeedButton* b_Fornecedor;
    ui::DBText* DBTextFornecedor;
    ui::DBText* DBTextCNPJ;
    ui::Label* LabelContrato;
    ui::DBEdit* DBEditContrato;
    ui::SpeedButton* B_Contrato;
    ui::Label* LabelDocumento;
    ui::DBEdit* DBEditDocumento;
    ui::SpeedButton* b_Matricula;
    ui::DBRadioGroup* RG_Origem;
    ui::DBText* DBTextCotacaoDia;

    ui::PageControl* PageControl1;

    // --- "Documento" ---------------------------------------------------------------------------
    ui::TabSheet* TabSheet1;
    ui::Label* LabelEmissao;
    ui::DBDateEdit* DBDateEdit1; // issue
    ui::DBDateEdit* DBDateEdit2; // original due date
    ui::DBDateEdit* DBDateEdit3; // due date
    ui::DBEdit* DBEdit7;         // amount
    ui::DBEdit* DBEditMoeda;     // currency
    ui::SpeedButton* b_Moeda;
    ui::DBText* DBTextMoeda;
    ui::DBEdit* DBEditJurosMulta; // fine %
    ui::DBEdit* DBEditMulta;
    ui::DBEdit* DBEditJurosMora; // daily interest %
    ui::DBEdit* DBEditMoraDiaria;
    ui::DBEdit* DBEditValorJuros;
    ui::DBEdit* DBEditDesconto;
    ui::DBComboBox* DBComboTipoDesconto; // "%" or "$"
    ui::DBDateEdit* DBDateEdit4;         // last day of the discount
    ui::DBEdit* DBEditDescontoDiario;
    ui::DBEdit* DBEditDespesas;
    ui::DBEdit* DBEditAbatimento;
    ui::DBEdit* DBEditValorAtualizado;
    ui::DBEdit* DBEditTaxaBoleto;
    ui::DBEdit* DBEditBanco; // carrier bank
    ui::SpeedButton* b_Banco;
    ui::DBText* DBTextBanco;
    ui::DBEdit* DBEdit9; // bank's number of the title
    ui::Panel* pnlFechamentoCambio;
    ui::DBDateEdit* DBDateFechamentoCambio;
    ui::DBEdit* DBEditValorFechamentoCambio;
    ui::GroupBox* gbUsuarios;
    ui::PageControl* pgcObservacao;
    ui::TabSheet* tsObservacao;
    ui::DBMemo* DBMemo1; // observation
    ui::TabSheet* tsObservacaoPagFor;
    ui::DBMemo* DBMemo2; // observation of the electronic payment

    // --- "Distribuição Financeira" ---------------------------------------------------------------
    ui::TabSheet* TabSheet2;
    db::DataSource* DS_Custo_Titulo_Pagar;
    ui::DbGrid* DBGrid2;
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::Panel* pnlTabelaRateio; // apportionment table, unified chart only
    ui::Edit* Edit2;
    ui::SpeedButton* SpeedButton4;
    ui::SpeedButton* SpeedButton5;
    ui::Label* LabelTabelaRateio; // the chosen table's description
    ui::Label* LabelValorTitulo;  // "Valor Título"
    ui::Label* LabelDistribuido;  // "Distribuído"
    ui::Label* LabelADistribuir;  // "A Distribuir"

    // --- "Favorecido" --------------------------------------------------------------------------
    ui::TabSheet* tbFavorecido;
    ui::DBEdit* edtFavorecido;
    ui::SpeedButton* btnFavorecido;
    ui::Label* LabelCgcFavorecido; // "CNPJ" or "CPF"
    ui::DBEdit* edtCgcFavorecido;  // read-only, under the configured mask of the person type

    // --- "Modalidade Pagamento" ----------------------------------------------------------------
    ui::TabSheet* TabSheet4;
    db::DataSource* DS_Titulo_Modalidade;
    ui::DbGrid* DBGrid3;
    ui::SpeedButton* SpeedButton1; // Ad&iciona
    ui::SpeedButton* SpeedButton2; // &Modifica
    ui::SpeedButton* SpeedButton3; // Excl&ui
    ui::PopupMenu* PopupModalidade;
    ui::MenuItem* AdicionaModalidade1;
    ui::MenuItem* ModificaModalidade1;
    ui::MenuItem* ExcluiModalidade1;

    // --- "Histórico Pagamento" -----------------------------------------------------------------
    ui::TabSheet* TabSheet3;
    db::DataSource* DS_Baixa;
    ui::DbGrid* DBGridBaixa;
    ui::SpeedButton* b_imprimir;
    ui::PopupMenu* PopupBaixa;
    ui::MenuItem* Imprime1; // Ctrl+P
    // The summary under the grid: the legend, then one column per panel (national, quotation,
    // foreign), each a title over its values; a row of the summary is a caption with its amount
    // in the national and in the foreign panel.
    struct LinhaResumo
    {
        ui::Label* rotulo = nullptr;
        ui::Label* nacional = nullptr;
        ui::Label* estrangeira = nullptr;
        void SetVisible(bool visivel) const;
        void SetTop(int y) const;
    };
    ui::Panel* pLegenda;
    ui::Label* LabelMoedaNacional; // the national panel's title
    ui::Panel* pResumoNacional;
    ui::Panel* pCotacao; // title of the quotation panel
    ui::Panel* pResumoCotacao;
    ui::Label* LabelValorCambio;
    ui::Label* LabelCotacaoHoje;
    ui::Panel* pMoedaEstrangeira; // title of the foreign panel: the currency's sign
    ui::Panel* pResumoEstrangeira;
    LinhaResumo ResumoOriginal;
    LinhaResumo ResumoAtualizado;
    LinhaResumo ResumoLiquidado;
    LinhaResumo ResumoLiquidado1; // first foreign currency
    LinhaResumo ResumoLiquidado2; // second foreign currency
    LinhaResumo ResumoEmAberto;
    ui::Label* LabelLiquidado;  // caption of the first foreign row
    ui::Label* LabelLiquidado2; // caption of the second foreign row

    // --- "Ocorrências" -------------------------------------------------------------------------
    ui::TabSheet* TabSheet5;
    db::DataSource* DS_HistoricoOcorrencia;
    ui::DbGrid* DBGrid4;
    ui::SpeedButton* b_add_ocorrencia;
    ui::SpeedButton* b_del_ocorrencia;
    ui::PopupMenu* PopupOcorrencia;
    ui::MenuItem* AdicionaOcorrencia1;
    ui::MenuItem* ExcluiOcorrencia1;

    // --- "Anexos" ------------------------------------------------------------------------------
    ui::TabSheet* tabAnexos;
    ui::DbGrid* cxGridAnexos;
    ui::SpeedButton* btnAdicionaAnexo;
    ui::SpeedButton* btnModificaAnexo;
    ui::SpeedButton* btnExcluiAnexo;
    db::DataSource* DS_TituloPagarAnexos;
    ui::PopupMenu* PopupAnexos;
    ui::MenuItem* AdicionaAnexo1;
    ui::MenuItem* ModificaAnexo1;
    ui::MenuItem* ExcluiAnexo1;

    // --- the pages of the invoices, cancellations, conversion and advances ---------------------
    ui::TabSheet* TabSheet6; // "Nota Entrada", or "Compensação" for an advance title
    ui::DbGrid* DBGridNotaEntrada;
    db::DataSource* DS_NotaEntrada;
    ui::SpeedButton* SpeedButton6;        // "&Vencimentos"
    ui::SpeedButton* B_AnexosNotaEntrada; // " &Anexos"
    ui::PopupMenu* PopupNotaEntrada;
    ui::MenuItem* Vencimentos1;
    ui::Panel* pnlCompensacao;
    db::DataSource* DS_Total;
    ui::GroupBox* gbTipoBaixa; // "Tipo Baixa"
    ui::DbGrid* DBGridTipoBaixa;
    db::DataSource* DS_TipoBaixa;
    ui::TabSheet* TabSheet7; // cancelled electronic payments
    ui::DbGrid* DBGridCancelamentoPagFor;
    db::DataSource* DS_HistoricoCancelamentoPagFor;
    ui::TabSheet* tbs_Conversao;
    ui::DbGrid* DBGridConversaoOrigem;
    ui::DbGrid* DBGridConversaoDestino;
    ui::TabSheet* tabTitulosAdiantamento;
    ui::DbGrid* DBGridTitulosAdiantamento;
    db::DataSource* DS_TitulosAdiantamento;
    ui::Label* LabelTotalPago; // "Total Pago"
    ui::TabSheet* tbHistoricoCancelamentoBaixa;
    ui::DbGrid* DBGridCancelamentoBaixa;
    db::DataSource* DS_HistoricoCancelamento;

    // --- queries ---------------------------------------------------------------------------------
    // The cost distribution of the title and its totals.
    db::Query* Q_Custo_Titulo_Pagar;
    db::UpdateSql* UPD_Custo_Titulo_Pagar;
    db::Query* Q_Total_Custo;
    db::DataSource* DS_Total_Custo;
    // What of an advance title was compensated (parameter Chave).
    db::Query* Q_Total;
    // The payment modalities of the title and their total.
    db::Query* Q_Titulo_Modalidade;
    db::UpdateSql* UPD_Titulo_Modalidade;
    db::Query* Q_Total_Modalidade;
    // The occurrences recorded against the title.
    db::Query* Q_HistoricoOcorrencia;
    db::UpdateSql* UPD_HistoricoOcorrencia;
    // What was paid on the title.
    db::Query* Q_Baixa;
    // The international-currency account setting and the first two foreign currencies paid.
    db::Query* Q_ConfigTarvo;
    // What was paid by currency: national, first and second foreign.
    db::Query* Q_Resumo;
    // The signs of the national, main foreign and the two paid foreign currencies.
    db::Query* Q_Cifras;
    // Cancelled electronic payments and cancelled write-offs of the title.
    db::Query* Q_HistoricoCancelamentoPagFor;
    db::Query* Q_HistoricoCancelamento;
    // The advance titles that paid this title.
    db::Query* Q_TitulosAdiantamento;
    // The titles an advance paid by write-off.
    db::Query* Q_TipoBaixa;
    // The history's printout: the rows, the title and its summary.
    std::unique_ptr<print::Report> RB_Relatorio;
    std::unique_ptr<print::QueryData> RB_Dados;
    // The title as the destination of a conversion.
    db::Query* Q_Conversao;
    // The titles that entered and came out of the title's conversion.
    db::Query* Q_ConversaoOrigem = nullptr;
    db::Query* Q_ConversaoDestino = nullptr;
    db::DataSource* DS_ConversaoOrigem = nullptr;
    db::DataSource* DS_ConversaoDestino = nullptr;
    // The files attached to the title (never their content).
    db::Query* Q_TituloPagarAnexos;
    db::UpdateSql* UPD_TituloPagarAnexos;
    // The entry invoices the title pays.
    db::Query* Q_NotaEntrada;

    // --- fields ----------------------------------------------------------------------------------
    // 1: full edit mode; 0: locked mode. Set by the opener before showing.
    int AtivaOuDesativa = 1;
    // 1: the title belongs to a closed entry invoice; set by the entry-invoice window.
    int v_nota_entrada_fechado = 0;
    // Makes the origin "Adiantamento" selectable.
    bool AdiantamentoFornecedorDetalhe = false;
    // The user answered No to saving at the last closing.
    bool nao_gravou = false;
    // 1 once instalments were generated in this showing.
    int gerou_parcela = 0;
    // The user may change the distribution of an approved or seen title.
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int oldOrigem = 0;
    // The payment-history query as designed.
    QString sql_baixa;

    void FormCreate() override;
    void FormDestroy() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;

    void B_GravaClick() override;
    void B_NovoClick() override;
    // Saves in return mode: the goods-return wizard's own transaction holds the writes.
    void Gravar();
    void b_parcelaClick();
    void PageControl1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // --- the modality rows (TF_Titulo_Pagar_Detalhe_PaginaModalidade.cpp) ------------------------
    // The statements of the modality rows and their totals.
    void PreparaModalidades();
    // A new row: its key and title, credit to an account for what the other rows leave open,
    // and the supplier's account type.
    void Q_Titulo_ModalidadeAfterInsert();
    // The rows read: "Ad&iciona" while they leave something open, and the portfolio value of a
    // title not written off as what they leave open, stored on its own (the title is not saved).
    void Q_Titulo_ModalidadeAfterOpen();
    // The rules a row must pass on its bank and the title (RegrasModalidadeTitulo); a refusal
    // keeps the row in edit.
    void Q_Titulo_ModalidadeBeforePost();
    // Reads the title again from the database into the list row, writing nothing.
    void RecarregaTitulo();

    // What may change in full edit (1) or locked (0) mode.
    void AtivaDesativaControle(int modo);

    // --- header lookups (TF_Titulo_Pagar_Detalhe_Cabecalho.cpp) ----------------------------------
    void b_FornecedorClick();
    void DBEdit2Exit();
    void DBEdit15Exit();
    void B_EspecieClick();
    void DBEdit13Exit();
    void B_LocalClick();
    void DBEdit20Exit();
    // The number without the signs and accents the banks refuse.
    void DBEdit1Exit();
    // Refuses (aborting, the edit focused) a company outside the user's permitted ones.
    void VerificaEmpresaPermitida(QWidget* edit, const QVariant& empresa);
    // Payees are the favoured parties of the title supplier's entity's bank accounts.
    void btnFavorecidoClick();
    void b_EmpresaClick();
    void b_BancoClick();
    void DBEditBancoExit();
    void b_MoedaClick();
    // Contracts of the row's supplier or without one, of the types that take titles.
    void B_ContratoClick();
    // Enrolments in the courses of the row's company; the chosen one becomes the document.
    void b_MatriculaClick();
    void edtFavorecidoExit();
    // "CNPJ" for a company ("J"), else "CPF", and the configuration's mask for that type.
    void RotuloDocumentoFavorecido(const QString& tipoPessoa);

    // --- origin (TF_Titulo_Pagar_Detalhe_Origem.cpp) ---------------------------------------------
    // While the list is on screen, a hand-made title ("D", "P") may only become "Outras Despesas".
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void SugereEmpresaLocal();
    void RG_OrigemEnter();
    // The header fields that follow the option value: issue label, invoice page, contract, document.
    void RG_OrigemChange();
    void RG_OrigemClick();
    void RG_OrigemExit();
    // Leaving the contract: it must be the supplier's (or have none) and of a billing type.
    void DBEditContratoExit();
    // The titles of the title's conversion; the tab shows with destination titles.
    void AbreConversao();

    // --- attachments (TF_Titulo_Pagar_Detalhe_PaginaAnexos.cpp) -----------------------------------
    void btnAdicionaAnexoClick();
    void btnModificaAnexoClick();
    void btnExcluiAnexoClick();
    // Opens the current attachment's file (the grid's file-name link).
    void cxGridAnexosAbreArquivo();
    void AbreAnexos();

    // --- occurrences (TF_Titulo_Pagar_Detalhe_OcorrenciaPagina.cpp) --------------------------------
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    // The observation of the current occurrence in the read-only viewer.
    void MostraObservacaoOcorrencia();
    // The rules every deletion of an occurrence passes; refuses by aborting.
    void Q_HistoricoOcorrenciaBeforeDelete();
    void AbreOcorrencias();

    // --- entry invoices (TF_Titulo_Pagar_Detalhe_NotaEntrada.cpp) --------------------------------
    void SpeedButton6Click();
    void B_AnexosNotaEntradaClick();
    void AbreNotasEntrada();

    // --- money and distribution -------------------------------------------------------------------
    // Regenerates the cost rows an entry invoice owns of its title; runs after every save of the
    // title, inside that save's unit of work.
    void GeraCustoTituloPagar();
    // Refuses (aborting) a distribution that does not add up to the title where the species asks.
    void Verifica_Rateio();
    // --- the distribution page (TF_Titulo_Pagar_Detalhe_Distribuicao.cpp) ------------------------
    // 1 when the user may add (0), alter (1) or delete (2) rows of this title; aborts otherwise.
    int VerificaPermissaoDistribuicao(int tipo);
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Edit2Exit();
    void DBEdit7Exit();
    // Reopens the totals of the rows and shows them with the title's currency mask.
    void AbreTotalCusto();
    void VerificaFechamentoCambio();
    void ExibePainelMoeda(bool exibe);
    // --- the page's money (TF_Titulo_Pagar_Detalhe_Valores.cpp) ----------------------------------
    // The stored updated value and the row's net value today, written while the row is edited.
    void Calcula_Valor_Liquido();
    // Leaving the value or the exchange-closing value: costs, percentages and a new title's amounts.
    void RegrasValor();
    void DBEditMoedaExit();
    // A limit date after the due date is refused, emptied and focused.
    void VerificaDataDesconto();
    void SaiDesconto(bool tipo);
    void SaiVencimentoOriginal();
    void SaiVencimento();
    // Neither the national nor the main foreign currency: the page shows its daily quotation.
    bool MoedaTerceira() const;
    // --- payment history (TF_Titulo_Pagar_Detalhe_Historico.cpp) ---------------------------------
    // Reopens the history as designed, for the title, on the server's day; printing needs rows.
    void AbreHistorico();
    // "Em Aberto" of the summary: the history's open value, or the updated value without history.
    double EmAberto() const;
    // Gross paid without a payment modality, reversals subtracted; leaves the history filtered.
    double TotalBaixadoSemModalidade();
    // The summary's currency queries, captions, rows and amounts.
    void AbreResumo();
    void b_imprimirClick();
    // --- cancellations, advances and compensation (TF_Titulo_Pagar_Detalhe_Adiantamento.cpp) ------
    // The cancelled electronic payments, the write-off kinds of an advance, the advance titles
    // and the cancelled write-offs; the first and third tabs only with rows.
    void AbreCancelamentosAdiantamentos();
    // "Compensação" with its totals and write-off kinds for an advance title, "Nota Entrada" else.
    void MostraCompensacao(bool adiantamento);

private:
    // Builds the controls (TF_Titulo_Pagar_Detalhe_Montagem.cpp).
    void CriaCabecalho();
    void CriaDocumento();
    void CriaPaginas();
    void CriaPaginaAnexos();
    void CriaPaginaOcorrencias();
    // Saves the title before an occurrence changes, as adding and deleting need it stored.
    void GravaAntesDaOcorrencia();
    void CriaPaginaNotaEntrada();
    void CriaDistribuicao();
    void CriaValores();
    void CriaHistorico();
    void CriaResumo();
    void CriaRelatorioHistorico();
    void CriaAdiantamentos();
    void RB_RelatorioBeforePrint();
    // Whether the entry invoice's rows must be written again: the title has no rows or its value
    // differs from the stored one, under the configured first day.
    bool PrecisaRegerarCusto();
    void RegeraCusto();
    // After the title's rows are applied, inside the save's transaction: the regeneration the
    // post asked for, and the total check of "Novo".
    void AposAplicarTitulo();

    // With data replication the company comes from the replicated record and cannot change.
    void RegraEmpresa();
    // An edit, and the search button beside it, enabled or not in the colour that says so.
    void Habilita(QWidget* controle, bool habilita);
    void HabilitaVarios(std::initializer_list<QWidget*> controles, bool habilita);
    // The discount type: open in white, locked in grey.
    void HabilitaTipoDesconto(bool habilita);
    void MostraNotaEntrada(const QString& origem);
    // The option locks of the show for payroll, advance and conversion titles.
    void TravasOrigem();
    // A title of a closed invoice or of an invoice's tax is shown without its edits.
    void TravaTituloDaNota();
    // Reopens the rows of the title's pages.
    void AbrePaginas();
    void AbreModalidades();
    void AbreCustos();
    // Saves the title as the mode asks (Gravar in return mode, the base save otherwise).
    void GravaTitulo();
    // The question and save of the closing; false keeps the window open.
    bool PerguntaGravar();
    // The minimum term between issue and due date; false keeps the window open.
    bool VerificaPrazoMinimo();
    void RestauraControles();
    bool ModoDevolucao() const;
    bool Editando() const;

    // "Novo" hidden by this window for a contract title, shown again for the next title; a
    // caller's own hiding stays.
    bool m_novoOcultoContrato = false;
    // In return mode the closing applied the title inside the wizard's transaction.
    bool m_aplicadoNaDevolucao = false;
    // The title whose rows the running save regenerates once the title is applied.
    QVariant m_custoPendente;
    // "Novo" checks the total inside its save.
    bool m_rateioNaGravacao = false;
    // What the summary appends to the foreign panel's title (the first paid foreign currency).
    QString m_sufixoEstrangeira;
    // The title whose invoice links the user removed: written by its next save, inside it.
    QVariant m_desvinculaNotas;
    bool m_saindoOrigem = false;
    // The company's logo is put into the printout once.
    bool m_logotipoHistorico = false;
};

extern QPointer<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;
// The payment-history query as designed, "/*FILTRO*/" marking the payments' condition.
extern const char* const kSqlBaixa;
