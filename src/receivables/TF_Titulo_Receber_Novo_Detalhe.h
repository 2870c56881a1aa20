#pragma once
// The window in which one receivable title is created, altered or consulted. It owns no query of
// the title: it edits the current row of the list's Q_Titulo_Receber through the list's data
// source, whose record events carry the save rules. The list creates it with itself and frees it
// when it goes. Which fields are open follows EstadoEdicaoTitulo.
#include "framework/TF_DetailGrid2.h"

#include "receivables/EstadoEdicaoTitulo.h"

#include <QDate>
#include <QPointer>
#include <QVector>

class AbaComentariosTitulo;
class AbaObservacoesTitulo;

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
class Edit;
class GroupBox;
class Label;
class CheckBox;
class DbGrid;
class DBLookupComboBox;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
class ToolSeparator;
} // namespace ui

class PaginaInstrucoesTitulo;
class QRadioButton;

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe(QWidget* owner = nullptr);
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    db::DataSource* DS_Titulo_Receber; // the list's
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* b_parcela;
    ui::SpeedButton* B_EnviarAprovacao; // "Enviar Aprovação" or "Retornar Edição"

    // --- under the tool bar and the header ----------------------------------------------------
    ui::Panel* pnlSituacaoAprovacao;
    ui::DBText* DBTextSituacaoAprovacao;
    ui::Panel* Panel1;
    ui::DBText* DBTextChave;
    ui::DBEdit* DBEditEmpresaLocal;
    ui::SpeedButton* b_EmpresaLocal;
    ui::DBEdit* DBEditEmpresa;
    ui::SpeedButton* b_Empresa;
    ui::DBEdit* DBEditEspecie;
    ui::SpeedButton* b_Especie;
    ui::DBEdit* DBEditNumero;
    ui::DBEdit* DBEditCliente;
    ui::SpeedButton* b_Cliente;
    ui::Label* LabelCGC; // the customer's tax number
    ui::Label* LabelDocumentoOrigem; // "Documento Origem", shown for an invoice's title
    ui::Label* LabelNumeroDocumento; // its number
    ui::DBEdit* DBEditEmitente;
    ui::SpeedButton* b_Emitente;
    ui::DBEdit* edtCedente; // the assignor, CODIGO_CEDENTE
    ui::SpeedButton* btnCedente;
    ui::DBEdit* DBEditAgente;
    ui::SpeedButton* b_Agente;
    ui::Label* LabelEmpenho; // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEditEmpenho;
    ui::SpeedButton* b_Empenho;
    ui::DBEdit* DBEditObjetoCusto;
    ui::SpeedButton* b_ObjetoCusto;
    ui::DBRadioGroup* DezoveDBRadioGroup1; // "Origem"
    ui::GroupBox* gbUsuarios;
    ui::Label* LabelAprovacao; // "Aprovação" or "Reprovação"

    ui::PageControl* PageControl1;

    // --- "Documento" -----------------------------------------------------------------------------
    ui::TabSheet* TabSheet1;
    ui::Label* LabelEmissao; // "Emissão" or "Movimento"
    ui::DBDateEdit* DBDateEditEmissao;
    ui::DBDateEdit* DBDateEditVencimentoOriginal;
    ui::DBDateEdit* DBDateEditVencimento;
    ui::DBEdit* DBEditEspecieCobranca;
    ui::SpeedButton* b_EspecieCobranca;
    ui::DBEdit* DBEditBanco;
    ui::SpeedButton* b_Banco;
    ui::Label* LabelConta;
    ui::DBEdit* DBEditConta;
    ui::SpeedButton* b_Conta;
    ui::DBText* DBTextConta;
    ui::DBEdit* DBEditNotaSaida;
    ui::DBEdit* DBEditEspecieNota;
    ui::DBEdit* DBEditSerieNota;
    ui::DBEdit* DBEditMoeda;
    ui::SpeedButton* b_Moeda;
    ui::DBEdit* DBEditValor;
    ui::DBEdit* DBEditMulta;
    ui::DBEdit* DBEditMoraDiaria;
    ui::DBEdit* DBEditDesconto;
    ui::DBDateEdit* DBDateEditDesconto;
    ui::DBEdit* DBEditDespesas;
    ui::DBEdit* DBEditValorAtualizado;
    ui::DBMemo* DBMemoObservacao;

    // --- the other tabs; their pages fill them ----------------------------------------------------
    ui::TabSheet* TabSheet5; // "Instruções"
    PaginaInstrucoesTitulo* PaginaInstrucoes = nullptr;
    ui::TabSheet* TabBoleto; // "Boleto"
    ui::Panel* pnlBoletoBotao;
    ui::SpeedButton* btnVisualizaBoleto;
    ui::SpeedButton* btnEnvia;
    ui::SpeedButton* btnNovoBoleto; // "Atualizar"
    ui::SpeedButton* btnSubstituirBoleto;
    ui::SpeedButton* btnComplementar;
    ui::DbGrid* DBGridBoleto;
    ui::TabSheet* TabSheet4; // "Negociação"
    ui::TabSheet* TabSheet2; // "Histórico Recebimento"
    ui::Label* LabelLiquidado1;
    ui::Label* LabelLiquidado2;
    ui::Label* LabelLiquidado3;
    ui::Label* LabelMoedaNacional;
    ui::TabSheet* TabConversao;
    ui::TabSheet* TabSerasa; // "Serasa/PEFIN"
    ui::GroupBox* gbOrigemSerasa;
    ui::DbGrid* DBGridOrigemSerasa;
    ui::GroupBox* gbBoletoSerasa;
    ui::SpeedButton* btnVisualizaBoletoSerasa;
    ui::DbGrid* DBGridBoletoSerasa;
    ui::TabSheet* TabSheet7; // "Lucros e Perdas"
    ui::TabSheet* TabSheet3; // "Observações"
    ui::TabSheet* TabSheet6; // "Comentários"
    ui::TabSheet* TabSheet8; // "Comissão"
    ui::Panel* Pnl_ComissaoConversao;
    ui::TabSheet* TabSheet9; // "Hist. Cancelamento Baixa"

    ui::Panel* Panel8; // correspondent bank and account, read-only

    // --- queries -----------------------------------------------------------------------------------
    db::Query* Q_Documento;       // the title's origin documents
    db::Query* Q_Parametros;      // the company's finance parameters
    db::Query* Q_Bordero;         // the negotiation batch
    db::Query* Q_ParametrosVenda; // the company's sales parameters
    db::Query* Q_ContaContabil;   // the cost head's ledger account (unified chart)
    db::Query* qryTituloReceberBoleto; // the title's stored slips, the newest first
    db::DataSource* DS_TituloReceberBoleto;
    db::Query* Q_InstrucaoValor;   // an instruction changed the value after a slip was issued
    db::Query* Q_VerficaConversao; // the title was made by a substitute or complementary slip
    db::Query* Q_RetiradaBanco;    // the title carries the bank-withdrawal instruction
    db::Query* Q_SituacaoNota;     // the title's invoices and their NF-e situation
    db::Query* Q_OrigemSerasa;     // the titles of the title's credit-bureau item
    db::DataSource* DS_OrigemSerasa;
    db::Query* Q_BoletoSerasa; // the title's credit-bureau items that carry a slip
    db::DataSource* DS_BoletoSerasa;

    // The "Observações" and "Comentários" tabs (AbaObservacoesTitulo.cpp, AbaComentariosTitulo.cpp).
    AbaObservacoesTitulo* Observacoes = nullptr;
    AbaComentariosTitulo* Comentarios = nullptr;

    // --- window fields -------------------------------------------------------------------------
    bool PesquisarConta = false;
    double NewCodBanco = 0;
    double OldCodBanco = 0;
    double old_banco = 0;
    double new_banco = 0;
    double old_conta = 0;
    double new_conta = 0;
    double mora = 0;
    double multa = 0;
    int gerou_parcela = 0;
    int gerou_abatimento_integral = 0;
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool vErroHomologacao = false;
    bool vMostrouTelaImpressaoBoleto = false;
    // Set by a caller that only shows the title (the goods-return detail): every control but the
    // exit locked, the new and save entries and the instalment button hidden and the origin
    // read-only, kept over each opening, activation and change of tab.
    bool somenteLeitura = false;

    void FormCreate() override;
    void FormDestroy() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravaClick() override;
    void B_NovoClick() override;
    void B_SairClick() override;
    void b_parcelaClick();
    void PosicionaPrimeiroCampo();
    // The base save with the observation lines in the title's transaction.
    void Grava() override;

    // Reads the current title again into the list's row, writing nothing; the row ends in edit.
    // Also the instruction window's commit step: an error reaches the caller's transaction.
    void AtualizaTituloReceber();

    // The base save of the title, leaving the window open (before instalments are made).
    void GravaSemFechar();
    // The date the instalments count from: the original due date as the editor shows it.
    QDate VencimentoOriginal() const;

    // The title's queries that follow each opening of the list (its commission and the history of
    // cancelled receipts) join here with their tabs.
    void AbreConsultasDoTitulo();

    // Field states of a situation applied to the controls.
    void AplicaEstadoEdicao(const receivables::EstadoEdicao& estado);
    // The situation of the current row, the mode and the settings.
    receivables::SituacaoEdicao SituacaoAtual() const;

    // --- the header and "Documento" fields (TF_Titulo_Receber_Novo_Detalhe_Campos.cpp) ------------
    // Search buttons: each fills its field from the search dialog and runs the field's exit check.
    void b_EmpresaLocalClick();
    void b_EmpresaClick();
    void b_EspecieClick();
    void b_ClienteClick();
    void b_EmitenteClick();
    void b_AgenteClick();
    void b_EmpenhoClick();
    void b_ObjetoCustoClick();
    void b_EspecieCobrancaClick();
    void b_BancoClick();
    void b_ContaClick();
    // Exit checks; a refusal shows its message and aborts.
    void DBEditEmpresaLocalExit();
    void DBEditEmpresaExit();
    void DBEditEspecieExit();
    void DBEditClienteExit();
    void CedenteExit(); // the assignor's check, run when the customer defaults it
    void DBEditEmitenteExit();
    void DBEditAgenteExit();
    void DBEditEmpenhoExit();
    void DBEditObjetoCustoExit();
    void DBEditEspecieCobrancaExit();
    void DBEditBancoEnter();
    void DBEditBancoExit();
    void DBEditContaChange();
    void DBEditContaExit();
    void DBDateEditVencimentoOriginalExit();
    // The origin chosen: which of customer, cost head, issuer, bank and account are open.
    void DezoveDBRadioGroup1Change();
    void MostraDocumentoOrigem(bool faturamento);
    // The account search over the title's bank; the chosen row's column, null when cancelled.
    QVariant pesquisaContaCorrente(int colunaRetorno);
    // The cost-object rule of a cost head under the unified chart.
    void verifica_conta_contabil(const QVariant& codigo_empenho);
    // The account check before a post; aborts after its message when it refuses.
    void ValidaContaCorrente();

    // --- amounts, currency, receipts and the read-only tabs ----------------------------------
    // "Documento" amounts and currency (TF_Titulo_Receber_Novo_Detalhe_Valores.cpp).
    ui::DBEdit* DBEditAbatimento;
    ui::DBEdit* DBEditNumeroTituloBanco;
    ui::DBEdit* DBEditNossoNumeroCorrespondente;
    ui::Label* LabelCotacaoDia;
    ui::DBText* DBTextCotacaoDia;
    ui::DBText* DBTextCotacaoEmissao;
    ui::DBText* DBTextCifraNacional1; // the national symbol beside each rate
    ui::DBText* DBTextCifraNacional2;
    ui::DBDateEdit* DBDateEditBaixaPerda;
    ui::DBDateEdit* DBDateEditFechamentoCambio;
    ui::DBEdit* DBEditValorFechamentoCambio;
    // "Lucros e Perdas"
    ui::DBDateEdit* DBDateEditLucroPerda;
    ui::DBLookupComboBox* DBLookupIndiceLucroPerda;
    ui::DBEdit* DBEditValorLucroPerda;
    db::Query* Q_IndiceLucroPerda;
    db::DataSource* DS_IndiceLucroPerda;
    db::Query* Q_Cotacao; // the title's conversion figures

    // "Histórico Recebimento" (TF_Titulo_Receber_Novo_Detalhe_Recebimentos.cpp).
    db::Query* Q_Baixa;
    db::DataSource* DS_Baixa;
    ui::DbGrid* DBGridBaixa;
    db::Query* Q_Resumo;
    db::DataSource* DS_Resumo;
    db::Query* Q_ConfigTarvo;
    ui::Panel* PanelResumo;           // the three summary panels' holder
    ui::Panel* PanelCotacao;          // "Cotação"
    ui::Panel* PanelMoedaEstrangeira; // the title's currency
    ui::Label* lbMoedaEstrangeira;
    ui::Panel* PanelMoedaNacional; // "Moeda Nacional"
    ui::Label* LabelEmAberto;
    ui::Label* LabelAtualizado;
    ui::DBText* DBTextLiquidadoE1;
    ui::DBText* DBTextLiquidadoE2;
    ui::DBText* DBTextLiquidadoDolarE1;
    ui::DBText* DBTextLiquidadoDolarE2;
    ui::DBText* DBTextValorAberto;
    ui::DBText* DBTextValorAtualizado;
    ui::DBText* DBTextValorAbertoDolar;
    ui::DBText* DBTextValorAtualizadoDolar;

    // "Negociação" (TF_Titulo_Receber_Novo_Detalhe_Negociacao.cpp).
    db::DataSource* DS_Bordero;
    QRadioButton* rbFactoring;
    QRadioButton* rbBanco;
    ui::CheckBox* CB_RetornadoCarteira;

    // "Conversão", "Comissão", "Hist. Cancelamento Baixa"
    // (TF_Titulo_Receber_Novo_Detalhe_Conversao.cpp).
    db::Query* Q_Conversao;
    db::Query* Q_Origem;
    db::DataSource* DS_Origem;
    ui::DbGrid* DBGridOrigem;
    db::Query* Q_Destino;
    db::DataSource* DS_Destino;
    ui::DbGrid* DBGridDestino;
    db::Query* Q_Comissao;
    db::DataSource* DS_Comissao;
    ui::DbGrid* DBGridComissao;
    db::Query* Q_Comissao_Transferida;
    ui::Label* Lbl_TituloConversao;
    db::Query* Q_HistCancelamentoBaixa;
    db::DataSource* DS_HistCancelamentoBaixa;
    ui::DbGrid* DBGridHistCancelamentoBaixa;

    // Today's rate of a currency at the server's date; 1 when the query returns no row.
    double CotacaoHoje(const QVariant& indice);
    void DBEditValorExit();
    void DBEditMoedaExit();
    void DBEditDescontoEnter();
    void DBEditDescontoExit(); // also the exchange-closing rate's exit
    void AjustaDataDesconto();
    void DBLookupIndiceLucroPerdaExit();
    // The rate, title-currency and national panels and the foreign lines of the summary.
    void AjustaMoedas();
    // A settled title with receipts shows no current rate.
    void ZeraCotacaoTituloLiquidado();
    // The receipt history, its receipt currencies and its totals, for the current title.
    void AbreRecebimentos();
    // The negotiation batch; its tab shows only with a row.
    void AbreBordero();
    void MarcaRetornadoCarteira();
    void AbreConversoes();
    void AbreComissaoTransferida();
    // --- approval of manual titles (TF_Titulo_Receber_Novo_Detalhe_Aprovacao.cpp) ----------------
    // The strip and the button, shown for a manual "Diversos" title of a company that approves.
    void AjustaAprovacao();
    void ColoreSituacaoAprovacao();
    // Sends the title to approval with its occurrence report, or returns it to editing.
    void B_EnviarAprovacaoClick();

    // The slip buttons' rule of the tab change.
    void AjustaBotoesBoleto();

    // --- the slip tab (TF_Titulo_Receber_Novo_Detalhe_Boletos.cpp) -------------------------------
    // "Visualiza": the newest stored slip shown; without one, the offer to make it.
    void btnVisualizaBoletoClick();
    // "Envia": the newest stored slip attached to a notification of the customer.
    void btnEnviaClick();
    // "Atualizar": a new slip through the options dialog; in batch mode, one for every ticked
    // title of the list that has none, refusals stored as the titles' inconsistencies.
    void btnNovoBoletoClick();
    void btnComplementarClick();
    void btnSubstituirBoletoClick();
    // Passes when the title's first invoice is authorised (or it has none); otherwise raises in
    // batch mode and shows an error box and aborts in normal mode.
    void VerificaSituacaoNota(double p_sequencial_titulo_receber);
    // A title paid through an outside provider keeps only "Visualiza" and "Envia".
    void AjustaBotoesBoletoSupplier();

    // --- the credit-bureau tab (TF_Titulo_Receber_Novo_Detalhe_Serasa.cpp) ------------------------
    // Reopens the tab's queries for the title; its "Visualiza" needs an item with a slip.
    void AbreSerasa();
    // The slip of the credit-bureau item, made through a temporary title in one unit of work.
    void btnVisualizaBoletoSerasaClick();

    // The assignor chosen among the customers (TF_Titulo_Receber_Novo_Detalhe_Campos.cpp).
    void btnCedenteClick();
    // Run on every change of tab, and after the collection species is left.
    void PageControl1Change();

private:
    friend class TF_Titulo_Receber_Novo; // its save rules lock fields of this window
    void LigaCampos();
    bool EditandoTitulo() const;
    // Opens the global search on `sql` and returns the chosen value (null when cancelled).
    QVariant Pesquisa(ui::Edit* campo, const QString& sql, int resultado, bool palavra,
                      const QVariantMap& parametros = {});
    // Builds the controls (TF_Titulo_Receber_Novo_Detalhe_Montagem.cpp).
    void CriaCabecalho();
    void CriaDocumento();
    void CriaPaginas();
    void CriaValores();
    void CriaRecebimentos();
    void CriaNegociacao();
    void CriaConversao();
    void CriaAprovacao();
    void CriaBoleto();
    void CriaSerasa();
    void GeraBoletoSerasa(const QVariant& id, const QDate& dataBase, double empresa);
    // The slip actions' shared steps (TF_Titulo_Receber_Novo_Detalhe_Boletos.cpp).
    bool SemBoleto(); // no stored slip: offers to make one
    bool PossuiHistoricoRecebimento(const QVariant& chave);
    bool ValorOriginalModificado(const QVariant& chave);
    void NovoBoletoLote();
    // The checks both replacements of a withdrawn slip share; false when refused (told).
    bool PodeReporBoleto(const QString& recusaConversao, int& retirada);
    void AbreReposicaoBoleto(const QString& modo);
    // The values the replacement of a withdrawn slip changed, read into the row.
    void AtualizaValoresTitulo();
    // The fields a sent title keeps locked (as an invoiced one), or a returned one opens (as new).
    void TravaAprovacao(bool travar);
    bool m_mostrando = false; // from the opening to the closing

    // An edit open (editable, white, its search on) or locked (read-only, grey, its search off).
    void Trava(ui::Edit* campo, bool travado);
    ui::Edit* Campo(receivables::CampoTitulo c) const;
    ui::SpeedButton* BuscaDe(ui::Edit* campo) const;
    // Every field back to open and enabled, as the next opening expects it.
    void RestauraControles();
    // Everything but "Sair" disabled: the view of the collection parameters.
    void VisaoParametrosCobranca();
    // The read-only showing of somenteLeitura, applied after what the window itself opens.
    void TravaSomenteLeitura();
    void AjustesFinais(); // step 12 of the opening
    void OrigensPermitidas();
    bool TituloDevolucao() const;
    bool ModoConsulta() const;

    // Tool bar entries the collection-parameter view disabled, enabled again at closing.
    QVector<QPointer<ui::SpeedButton>> m_desabilitadosVisao;
};

extern QPointer<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;
