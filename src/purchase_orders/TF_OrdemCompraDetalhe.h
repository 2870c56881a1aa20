#pragma once
// The editing window of one cattle purchase order. It has no order query of its own: every
// header and "Geral" field is bound to the list window's MainTable, and the pages carry the
// items, payment forms, discount tables, advances, lots, receipts, accounts, monitoring and
// ICMS guides of the order.
#include "framework/Extenso.h"
#include "framework/TF_DetailGrid5.h"
#include "purchase_orders/TComissaoEspecie.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace print {
class TextPrinter;
}
struct TJanelaRomaneio;
class TRomaneioLayoutH;
class TRomaneioLayoutM;

namespace ui {
class Button;
class Column;
class CheckBox;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class DbGrid;
class GroupBox;
class Label;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class SpeedButton;
class TabSheet;
class ToolBar;
} // namespace ui

class tNicePlanetAPI;

// A verdict link the window may hand to the desktop: an http or https address with a host.
bool LinkMonitoramentoPermitido(const QString& endereco);

// The pictures of the three state buttons (the list window's images).
enum class TFiguraEstado { Fechar, Cancelar, Aprovar, Retorna };

// What the button rules read of the order, its company's settings and the session user.
struct TCondicoesOrdem
{
    QString situacao;
    QVariant idModificaOc;             // null: no open modification
    bool aprovacaoOrdemCompra = false; // APROVACAO_ORDEM_COMPRA = 1
    bool bloqNegociacaoAprovada = false;
    bool cancelarOrdemCompra = false; // employee flag CANCELAR_ORDEM_COMPRA_GADO
    bool alteraTabDesconto = false;   // employee flag ALTERA_TAB_DESCONTO_GADO
    bool aprovador = false;           // on the approver list
    bool habilitaBotaoInclui = false;
    bool existeLote = false;
    bool loteAtualComAcerto = false;   // the current lot's EXISTE_ACERTO = 1
    bool primeiroLoteLiberado = false; // the first lot listed has DATA_LIBERACAO_FAT
    bool geraFaturamento = false;      // gera_faturamento_ordem_compra = 1
    bool precosLoteCompletos = false;  // a lot price with every settlement column set
    bool existeAcertoComNota = false;  // a settlement of the order with producer invoices
    bool acertoEncerrado = false;      // first such row: encerrado = 1
    bool acertoSemNota = false;        // first such row: no invoice sequence
};

// The enabled state of the controls the rules drive; the caller fills it from the window,
// the rules change what they touch and leave the rest as it was.
struct TControlesOrdem
{
    bool fechar = false, cancelar = false, aprovar = false, modificar = false;
    bool itemInclui = false, itemAltera = false, itemExclui = false;
    bool pagamentoBotoes = false, pagamentoEdicao = false;
    bool descontoBotoes = false;
    bool mercadoFuturo = false;
    bool partes = false, datas = false, negociacao = false;
    bool frete = false; // freight choice, carrier field and its search
    bool acerto = false;
    TFiguraEstado figuraFechar = TFiguraEstado::Fechar;
    TFiguraEstado figuraCancelar = TFiguraEstado::Cancelar;
    TFiguraEstado figuraAprovar = TFiguraEstado::Aprovar;
    QString hintFechar, hintCancelar, hintAprovar;
};

// The control rules of AtivaBotoes (state table, approval lock, release lock, settlement
// button), without the monitoring controls.
void RegrasAtivaBotoes(const TCondicoesOrdem& c, TControlesOrdem& s);
// The approval lock applied when the window is shown.
void RegrasTravaAprovacaoShow(const TCondicoesOrdem& c, TControlesOrdem& s);
// The lock the approve button leaves behind (approved or received now, or approval undone).
void RegrasTravaAposAprovar(const TCondicoesOrdem& c, TControlesOrdem& s);

// The advance page's buttons by the order's state: add, alter and delete are locked while
// the order is approved (with approval in use), received or cancelled; the title and receipt
// buttons need an advance.
struct TBotoesAdiantamento
{
    bool edicao = false;
    bool tituloERecibo = false;
};
TBotoesAdiantamento RegrasBotoesAdiantamento(const QString& situacao, bool aprovacaoOrdemCompra,
                                             bool existeAdiantamento);

// The weighing-list data sets of a lot (header, carcass lines, summaries), each made by cria
// under its window name; the detail window keeps them and its text layouts read them.
TJanelaRomaneio
CriaConsultasRomaneio(const std::function<db::Query*(const char* nome, const QString& sql)>& cria);

// The weighing-list layouts the print button tells apart, from the configured value (any case);
// an empty or unknown value is the default list.
enum class TLayoutRomaneio { H, I, J, K, L, M, N, G, Padrao };
TLayoutRomaneio LayoutRomaneio(const QString& valor);

// The name a producer's signature card is written under: the stored name without any folder,
// made a valid file name; empty unless it names a document or a picture.
QString NomeCartaoAssinatura(const QString& nomeGravado);

class TF_OrdemCompraDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhe(QWidget* owner = nullptr);
    ~TF_OrdemCompraDetalhe() override;

    // --- tool bars -----------------------------------------------------------------------
    ui::SpeedButton* bVisualizarCartaoAssinatura;
    ui::MenuItem* Visualizar1;
    ui::ToolBar* ToolBar2;
    ui::SpeedButton* SpeedButton25; // Fechar
    ui::SpeedButton* SpeedButton28; // Cancelar
    ui::SpeedButton* SpeedButton38; // Aprovar
    ui::SpeedButton* btnModificar;
    ui::SpeedButton* btnCalcularAcerto; // the layout's calculation button, never shown

    // --- header --------------------------------------------------------------------------
    ui::Panel* Panel4;
    ui::DBEdit* DBEditNumero;
    ui::Panel* Panel5;
    ui::DBEdit* DBEdit7; // buyer
    ui::SpeedButton* SpeedButton14;
    ui::DBEdit* DBEditNomeComprador;
    ui::Panel* Panel25;
    ui::DBEdit* DBEdit1; // broker
    ui::SpeedButton* SpeedButton12;
    ui::DBEdit* DBEditNomeAssessor;
    ui::DBEdit* DBEdit2; // producer
    ui::SpeedButton* SpeedButton9;
    ui::DBEdit* DBEditNomePecuarista;
    ui::DBEdit* DBEdit3; // rural property
    ui::SpeedButton* SpeedButton10;
    ui::DBEdit* DBEditPropriedade;
    ui::DBEdit* DBEditCidade;
    ui::DBEdit* DBEditUF;
    ui::DBEdit* DBEditKmAsfalto;
    ui::DBEdit* DBEditKmTerra;
    ui::DBEdit* DBEditKmTotal;
    ui::Label* lblCAR;
    ui::DBEdit* DBEditCAR;
    ui::DBEdit* DBEditLatitude;
    ui::DBEdit* DBEditLongitude;
    ui::DBText* DBTextRoteiro;
    ui::Panel* PNL_ResponsavelAbate;
    ui::DBEdit* DBEDT_ResponsavelAbate;
    ui::SpeedButton* BTN_ResponsavelAbate;
    ui::DBEdit* DBEditNomeResponsavelAbate;
    ui::Panel* Panel64;
    ui::DBEdit* DBEditSituacao;
    ui::DBEdit* DBEditAbertura;
    ui::DBEdit* DBEditUsuarioAbertura;
    ui::DBEdit* DBEditFechamento;
    ui::DBEdit* DBEditUsuarioFechamento;
    ui::DBEdit* DBEditAprovacao;
    ui::DBEdit* DBEditUsuarioAprovacao;
    ui::Label* lblValidade;
    ui::DBDateEdit* DBDateValidade;

    // --- pages ---------------------------------------------------------------------------
    ui::PageControl* PageControl2;
    ui::TabSheet* TabSheet2;  // Negociação
    ui::TabSheet* TabSheet5;  // Adiantamentos
    ui::TabSheet* TabSheet12; // Lotes Abate
    ui::TabSheet* TabSheet9;  // Recebimento
    ui::TabSheet* tabContaBancaria;
    ui::TabSheet* tabApiIntegracao;
    ui::TabSheet* TabSheet3; // Observação
    ui::TabSheet* tabMonitoramento;
    ui::TabSheet* TbS_GuiaRecolhimentoICMS;

    // Negociação: upper tabs
    ui::PageControl* PageControl1;
    ui::TabSheet* TabGeral;
    ui::TabSheet* TabPesoVivo;
    ui::TabSheet* tbPropriedadeRecebimento;
    ui::TabSheet* TabPesoVivoLote;
    ui::DBDateEdit* DBDateEmbarque;
    ui::DBDateEdit* DBDateAbate;
    ui::DBEdit* DBEdit4; // currency
    ui::SpeedButton* b_moeda;
    ui::DBEdit* DBEditDescricaoMoeda;
    ui::DBRadioGroup* cxDBRadioGroup1; // slaughter type
    ui::Panel* PanelTipoAbate;
    ui::DBRadioGroup* cxDBRadioGroupNegociacao; // weight basis
    ui::DBCheckBox* DBCheckBox2;                // Pesar no Balanção
    ui::DBCheckBox* DBCheckBoxFunrural;         // Funrural Livre / Desconto Livre
    ui::DBCheckBox* DBCheckBoxCompraTransferencia;
    ui::DBCheckBox* DBCheckBoxProgramaBonus;
    ui::DBCheckBox* DBCheckBoxDesconsideraDespesa;
    ui::DBCheckBox* DBCheckBoxRastreado;
    ui::DBEdit* DBEdt_Procedencia; // slaughter destination, typed as its code
    ui::SpeedButton* b_destino_abate;
    ui::DBEdit* DBEditDescricaoDestino;
    ui::Label* lb_Comissao;
    ui::DBEdit* DBE_Comissao;
    ui::Panel* pnlCartaoAssinatura;
    ui::GroupBox* gbNegociacaoMercadoFuturo;
    ui::DBCheckBox* ckbNegociacaoMercadoFuturo;
    ui::DBText* txtDescricaoSituacaoMercadoFuturo;
    ui::DBMemo* edtJustificativaMercadoFuturo;
    // Peso Vivo of the order: typed origin weight, yield, profit and cost change; the rest computed
    ui::DBEdit* edtPesoOrigem;
    ui::DBEdit* edtPesoLiquidoBalancao;
    ui::DBEdit* edtRendimentoNegociado;
    ui::DBEdit* edtRendimentoReal;
    ui::DBEdit* edtQuebraPesoViagem;
    ui::DBEdit* edtQuebraSobra;
    ui::DBEdit* edtLucroLote;
    ui::DBEdit* edtReducaoCusto;
    // Peso Vivo per lot
    ui::SpeedButton* bNegociacaoPesoVivoLote;
    ui::DbGrid* cxGrid6DBBandedTableView1;
    ui::DBEdit* edtPecuaristaReceb;
    ui::SpeedButton* btnPecuaristaReceb;
    ui::DBText* txtPecuaristaReceb;
    ui::DBEdit* edtPropriedadeReceb;
    ui::SpeedButton* btnPropriedadeReceb;
    ui::DBText* txtPropriedadeSec;
    // Negociação: lower tabs
    ui::PageControl* pageControlItens;
    ui::TabSheet* tabItens;
    ui::TabSheet* tabFormaPagamento;
    ui::TabSheet* tabTransporte;
    ui::TabSheet* tabTabelaDesconto;
    ui::SpeedButton* SpeedButton6;  // item add
    ui::SpeedButton* SpeedButton11; // item alter
    ui::SpeedButton* SpeedButton13; // item delete
    ui::DbGrid* DBGrid13;           // items
    ui::DBEdit* DBEditCabeca;
    ui::DBEdit* DBEditValorTotal;
    ui::SpeedButton* SpeedButton15; // payment add
    ui::SpeedButton* SpeedButton16; // payment delete
    ui::DbGrid* grd_FormaPagamento;
    ui::SpeedButton* btnDisponibilidadeCaixa;
    ui::PopupMenu* PopupFormaPagamento;
    ui::MenuItem* Adiciona5;
    ui::MenuItem* Exclui5;
    ui::DBRadioGroup* DezoveDBRadioGroup1;
    ui::DBEdit* DBEdit6;
    ui::SpeedButton* b_transportadora;
    ui::DBEdit* DBEditNomeTransportadora;
    ui::SpeedButton* btnIncluirTabelaDesconto;
    ui::SpeedButton* btnAlterarTabelaDesconto;
    ui::DbGrid* tbvTabelaDesconto;

    // Adiantamentos
    ui::SpeedButton* SpeedButton18; // add
    ui::SpeedButton* SpeedButton19; // alter
    ui::SpeedButton* SpeedButton20; // delete
    ui::SpeedButton* SpeedButton7;  // generate or open the payable title
    ui::SpeedButton* SpeedButton8;  // receipt
    ui::DbGrid* DBGridAdiantamento;
    ui::PopupMenu* PopupAdiantamento;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    ui::DBText* DBTextValorTotal;
    ui::DBText* DBTextDeducaoAcerto;
    // Recebimento
    ui::Panel* pnlOrdemRecebimento;
    ui::DBEdit* DBEditOrdemRecebimento;
    ui::SpeedButton* bPesquisaOrdemRecebimento;
    ui::DBText* DBTextOrdemRecebimento;
    ui::SpeedButton* b_vincularOrdemRecebimento;
    ui::DbGrid* DBGridRecebimento;
    ui::DbGrid* DBGridGadoRecebido;
    ui::PopupMenu* PopupGadoRecebido;
    ui::MenuItem* AdicionaGado1;
    ui::MenuItem* ModificaGado1;
    ui::MenuItem* ExcluiGado1;
    // Lotes Abate: the lots with their button bar, the lot prices with their tool bar and
    // totals, and the settlement remark
    ui::DbGrid* cxGrid2DBTableView1; // lots
    ui::SpeedButton* SpeedButton39;  // slaughter scale
    ui::SpeedButton* btnCancelaLote;
    ui::SpeedButton* btnRetornaLote;
    ui::PopupMenu* PopupLotes;
    ui::MenuItem* Detalhes1;
    ui::SpeedButton* SpeedButton1; // alter lot prices
    ui::SpeedButton* SpeedButton2; // generate weighings
    ui::SpeedButton* SpeedButton3; // print the weighing list
    ui::SpeedButton* SpeedButton4; // alter the classification
    ui::SpeedButton* SpeedButton5; // print the settlement
    ui::SpeedButton* b_LiberaFaturamento;
    ui::SpeedButton* btnAcerto;
    ui::CheckBox* cbxReciboUnico;
    ui::DBMemo* DBMemoObsAcerto;
    ui::PageControl* PageControlPrecosLote;
    ui::TabSheet* tabCarcacasAbatidas;
    ui::TabSheet* tabPrecoPesoVivo;
    ui::DbGrid* cxGrid1DBBandedTableView1; // lot prices
    ui::Label* lblValorBruto;
    ui::Label* lblValorLiquido;
    ui::Label* lblFunrural;
    ui::Label* lblFunruralDescricao;
    ui::Panel* pnlBonus;
    ui::Label* lblBonusFidelidade;
    ui::Label* lblBonusUE;
    ui::Label* lblBonusQualidade;
    ui::DBText* txtValorBruto;
    ui::DBText* txtCabecas;
    ui::DBText* txtDesconto;
    ui::DBText* txtPercBonusFidelidade;
    ui::DBText* txtBonusFidelidade;
    ui::DBText* txtPercBonusUE;
    ui::DBText* txtBonusUE;
    ui::DBText* txtPercBonusQualidade;
    ui::DBText* txtBonusQualidade;
    ui::DBText* txtValorLiquido;
    ui::DBText* txtValorComissao;
    // Contas Bancárias
    ui::SpeedButton* btn_NovoContaBancaria;
    ui::SpeedButton* btn_ExcluiContaBancaria;
    ui::DbGrid* DBGridContasBancarias;
    // API Integração
    ui::DBEdit* DBEditOrdemOrigem;
    // Observação
    ui::DBMemo* DBMemoRecebimento;
    ui::DBMemo* DBMemoGeral;
    ui::DBMemo* DBMemoTransporte;
    // Monitoramento (requests; the verdicts of the chosen one), the TAC numbers and their
    // request buttons on "Geral" and "Propriedade Recebimento"
    ui::DbGrid* DBGridMonitoramento;
    ui::DbGrid* DBGridResultadoMonitoramento;
    ui::SpeedButton* bNovaSolicitacao;
    ui::SpeedButton* btnAtualizaSolicitacao;
    ui::Panel* pnlMonitoramentoTAC;
    ui::DBEdit* DBEdtNumeroTAC;
    ui::SpeedButton* btnIntegracaoNicePlanet;
    ui::DBEdit* edtMonitTacReceb;
    ui::SpeedButton* btnSolicitacaoReceb;
    // Guia Recolhimento ICMS
    ui::DbGrid* DBGridGuiaICMS;

    // --- data ----------------------------------------------------------------------------
    db::DataSource* DS_OrdemCompra; // the list window's MainTable while the window edits it
    db::Query* Q_Item_Ordem_Compra_Gado;
    db::UpdateSql* Upd_Item_Ordem_Compra;
    db::DataSource* DS_Item_Ordem_Compra_Gado;
    db::Query* Q_Forma_Pagamento;
    db::UpdateSql* UpdForma_Pagamento;
    db::DataSource* DS_Forma_Pagamento;
    db::Query* Q_CaixaDisponivel;
    db::Query* Q_DiaUtil;
    db::Query* Q_Entidade;
    db::Query* Q_Tipo_Entidade;
    db::Query* Q_Adiantamento;
    db::UpdateSql* UpdAdiantamento;
    db::DataSource* DS_Adiantamento;
    db::Query* Q_Total_Adiantamento;
    db::DataSource* DS_Total_Adiantamento;
    db::Query* Q_Empresa; // the order's company, for the receipt
    db::Query* Q_Recebimento;
    db::DataSource* DS_Recebimento;
    db::Query* Q_GadoRecebido;
    db::DataSource* DS_GadoRecebido;
    db::Query* Q_LoteAbate;
    db::UpdateSql* Upd_LoteAbate_obsAcerto;
    db::DataSource* DS_LoteAbate;
    db::Query* Q_Consulta_Acerto;
    db::Query* Q_AdiantamentoAcerto;
    db::Query* Q_VerificaAcerto;
    db::Query* Q_LoteAbatePreco;
    db::UpdateSql* Upd_LoteAbatePreco;
    db::DataSource* DS_LoteAbatePreco;
    db::Query* Q_TotalLoteAbatePreco;
    db::Query* Q_TotalLAPreco;
    db::DataSource* DS_TotalLAPreco;
    db::Query* Q_BuscaPeso;
    db::Query* Q_EspecieGado;
    db::Query* Q_EspecieGadoPauta;
    db::Query* Q_ValorNegociado;
    db::Query* Q_LoteAbatePrecoLiberado;
    db::Query* Q_PesagemCarcaca;
    db::Query* Q_Principal;
    // Weighing list: the fixed-width print component and the summaries of the text layouts.
    print::TextPrinter* RDprint1;
    db::Query* Q_TotalEspecie;
    db::Query* Q_Totalizacao;
    db::Query* Q_CalcTotalClassif;
    db::Query* Q_TotalTipificacao;
    db::Query* Q_TotalQualidade;
    db::Query* Q_TotalLayout_D;
    db::Query* Q_ClassificacaoPreco; // layout L: each weight class at the lot's prices
    // The designed weighing lists: layout H and its summaries, layout M and its summaries.
    db::Query* Q_RomaneioAbate;
    db::Query* Q_ResumoRomaneioAbate;
    db::Query* Q_ResumoRomaneioAbate2;
    std::unique_ptr<TRomaneioLayoutH> rbRelatorioRomaneioAbate;
    db::Query* Q_LayoutM;
    db::Query* Q_TotalGeral_Classi;
    db::Query* Q_Animais_Detalhe;
    db::Query* Q_Condenados;
    db::Query* Q_TotalGeral;
    db::Query* Q_Classificacao;
    db::Query* Q_Tipificacao;
    db::Query* Q_Qualidade;
    std::unique_ptr<TRomaneioLayoutM> ppLayout_M;
    // The lots of the settlements of a lot, by lot number.
    db::Query* Q_AcertoLote;
    db::Query* Q_Atualiza_Pesos;
    db::Query* Q_LoteAbateNegociacao;
    db::UpdateSql* UPDSQL_LoteAbateNefociacao;
    db::DataSource* DS_LoteAbateNegociacao;
    db::Query* Q_TotaisNegociacaoPesoVivo;
    db::Query* Q_TabelaDesconto;
    db::DataSource* DS_TabelaDesconto;
    db::Query* Q_AcertoContasBancarias;
    db::UpdateSql* UpdAcertoContasBancarias;
    db::DataSource* DS_AcertoContasBancarias;
    db::Query* Q_OrdemCompraMonitoramento;
    db::UpdateSql* Upd_OrdemCompraMonitoramento;
    db::DataSource* DS_OrdemCompraMonitoramento;
    db::Query* Q_Monitoramento;
    db::DataSource* DS_Monitoramento;
    db::Query* Qr_OrdemComprasGuia;
    db::DataSource* DS_OrdemComprasGuia;
    db::Query* Q_PropriedadeRural;
    db::DataSource* DS_PropriedadeRural;
    db::Query* Q_Parametros;
    db::Query* Q_Funcionario;
    // Items: totals, quota, release and origination price of an item being saved.
    db::Query* Q_Totais;
    db::Query* Q_ValorCota;
    db::Query* Q_LiberacaoCota;
    db::Query* QPrecoOriginacaoItem;
    // Discount tables: the link row's update and the tables of a species to link or unlink.
    db::UpdateSql* UDT_TabelaDesconto;
    db::Query* Q_ConsultaTabelaDesconto;
    db::Query* Q_PecuaristaCartaoAssinatura;
    db::Query* Q_RetornaKM;
    db::Query* Q_AtualizaPauta;
    db::Query* Q_PautaCompraGado;

    // --- public fields -------------------------------------------------------------------
    bool v_atualizando_situacao = false;
    double v_id_modifica_oc = 0;
    int gera_faturamento_ordem_compra = 0;
    int digita_funrural_ordem_compra = 0;
    bool digita_comissao = false;
    double v_aliquota_funrural = 0;
    double id_lote_abate = 0;
    QDateTime data_abate;
    double primeira_cabeca = 0;
    double ultima_cabeca = 0;
    TExtenso Extenso; // amounts in words on the receipts

    // --- operations ----------------------------------------------------------------------
    void AtivaBotoes(db::Query& M_Table);
    void HabilitaPartesOrdem(bool habilita);
    void TravaAposAprovar();
    void AtivaQuery();
    void AtivaEntidade(const QVariant& codigo_entidade);
    bool habilitaBotaoInclui();
    void btnAcertoClick();

    // Header: parties and places typed as codes or searched (F3), checked when left.
    void SpeedButton12Click();
    void DBEdit1Enter();
    void DBEdit1Exit();
    void AtualizaComissaoItens();
    void SpeedButton9Click();
    void DBEdit2Enter();
    void DBEdit2Exit();
    void SpeedButton10Click();
    void DBEdit3Enter();
    void DBEdit3Exit();
    void BTN_ResponsavelAbateClick();
    void DBEDT_ResponsavelAbateExit();
    void AjustaResponsavelAbate(const QString& tipoAbate);
    void cxDBRadioGroup1Click();
    void cxDBRadioGroupNegociacaoClick();
    void DezoveDBRadioGroup1Click();
    void b_transportadoraClick();
    void DBEdit6Exit();
    void b_moedaClick();
    void DBEdit4Exit();
    void b_destino_abateClick();
    void DBEdt_ProcedenciaExit();
    void SpeedButton14Click();
    void DBEdit7Exit();
    void VerificaCartaoAssinatura();
    void AbreCartaoAssinatura();

    // Commission, future-market negotiation and Funrural rate.
    TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor);
    double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado);
    void DigitaValorComissao();
    void HabilitaValorComissao(bool habilita);
    void HabilitaNegociacaoMercadoFuturo(bool AHabilitar);
    void ckbNegociacaoMercadoFuturoClick();
    void liberaDadosNegociacao(bool libera);
    void atualizaAliquotaFunrural();

    // Receipt-order link and the receiving producer and property.
    // True when a lot of the order is released for billing: the link is then frozen.
    bool AtivaVinculoRecebimento(bool avisar);
    void VinculaOrdemRecebimento();
    void bPesquisaOrdemRecebimentoClick();
    void DBEditOrdemRecebimentoExit();
    void b_vincularOrdemRecebimentoClick();
    void btnPecuaristaRecebClick();
    void edtPecuaristaRecebExit();
    void btnPropriedadeRecebClick();
    void edtPropriedadeRecebExit();

    // Items page: the item dialog's add, change and delete, the rules of an item's save,
    // the order's totals and the instalment values that follow them.
    void SpeedButton6Click();
    void SpeedButton11Click();
    void SpeedButton13Click();
    void CalculaTotais();
    void GravaParcelasCaixa();
    bool validarLoteEncerradoComNegociacaoOC();
    void Q_Item_Ordem_Compra_GadoAfterInsert();
    void Q_Item_Ordem_Compra_GadoBeforePost();
    void Q_Item_Ordem_Compra_GadoBeforeDelete();

    // Discount tables of the order.
    void InsereTabelasDescontoEspecie(const QVariant& ordem, const QVariant& especie,
                                      const QVariant& empresa);
    void ExcluiTabelasDescontoEspecie(const QVariant& item, const QVariant& ordem, const QVariant& especie,
                                      const QVariant& empresa);
    void btnIncluirTabelaDescontoClick();
    void btnAlterarTabelaDescontoClick();
    void Q_TabelaDescontoAfterPost();

    // Supplier monitoring.
    void AtivaMonitoramento();
    void AtualizaBotoesMonitoramento();
    // btnIntegracaoNicePlanet, btnSolicitacaoReceb and bNovaSolicitacao.
    void btnIntegracaoNicePlanetClick(ui::SpeedButton* Sender);
    void btnAtualizaSolicitacaoClick();
    void Q_OrdemCompraMonitoramentoAfterInsert();
    void Q_OrdemCompraMonitoramentoAfterPost();
    void Q_OrdemCompraMonitoramentoAfterScroll();
    void AbreArquivoRetornoMonitoramento();

    // Payment forms and the daily purchase cash (TF_OrdemCompraDetalhe_FormaPagamento.cpp).
    void SpeedButton15Click();
    void SpeedButton16Click();
    void btnDisponibilidadeCaixaClick();
    void grd_FormaPagamentoButtonClick(ui::Column& column);
    void grd_FormaPagamentoFocusedColumnChanged(ui::Column* left);
    // A payment form (by code) or a title species applied to the current row.
    void AplicaFormaPagamento(const QVariant& codigo, bool pesquisa);
    void AplicaEspecieTitulo(const QString& codigo);
    void Q_Forma_PagamentoAfterInsert();
    void Q_Forma_PagamentoBeforePost();
    void Q_Forma_PagamentoAfterPost();
    void AtualizaParcelaCaixa();
    void AtivaBotoesLoteAlcada();

    // Advances to the producer, their payable titles and receipts
    // (TF_OrdemCompraDetalhe_Adiantamento.cpp).
    void Ativa_Adiantamento();
    // Add, alter and delete: Sender is SpeedButton18, 19 or 20 (the menu and the grid's
    // double click pass theirs).
    void SpeedButton18Click(ui::SpeedButton* Sender);
    void SpeedButton7Click();
    void SpeedButton8Click();
    void Q_AdiantamentoAfterInsert();
    void Q_AdiantamentoBeforePost();
    void Q_AdiantamentoAfterPost();
    void Q_AdiantamentoBeforeDelete();
    void Q_AdiantamentoAfterScroll();
    void Q_AdiantamentoAfterOpen();
    void Q_Total_AdiantamentoAfterOpen();

    // Slaughter lots (TF_OrdemCompraDetalhe_Lotes.cpp).
    // Whether a first lot may be entered for the order; refusals show their message.
    bool LancarLoteAbatePreco(double v_idOrdemCompraGado);
    void cxGrid2DBTableView1FocusedRecordChanged();
    void cxGrid2DBTableView1CellClick();
    void SpeedButton39Click();
    // The slaughter-floor windows (TF_OrdemCompraDetalhe_Abate.cpp): the day's scale of the
    // order's line, and the reclassification of the weighings of the focused price line's lot
    // ("Alterar Classificação").
    void AbreEscalaAbate();
    void AbreReclassificacaoPesagens();
    void btnCancelaLoteClick();
    void btnRetornaLoteClick();
    void Q_LoteAbateAfterInsert();
    void Q_LoteAbateAfterPost();
    void Q_LoteAbateAfterDelete();

    // Lot prices and their totals (TF_OrdemCompraDetalhe_LotesPreco.cpp).
    bool AgruparPorIdade();
    void AtualizaPesoLiquido();
    // The current line's Funrural discount; refuses when no rate is configured.
    double CalculaDescontoFunrural();
    void PageControlPrecosLoteChange();
    // Reopens the focused lot's prices with the advances already settled for it.
    void AbrePrecosLote();
    void AbreTotaisLote();
    void cxGrid1DBBandedTableView1ButtonClick(ui::Column& column);

    // The weighing list of the focused lot in the configured layout, and the settlement statement
    // of the chosen lots (TF_OrdemCompraDetalhe_Impressoes.cpp).
    void SpeedButton3Click();
    void SpeedButton5Click();
    // The lots the statement reports, in the order they go under key 1 of the IN-list table.
    QList<double> LotesRelatorioAcerto();
    // The print component, data sets and carcass range the text layouts read.
    TJanelaRomaneio JanelaRomaneio();

    // Payee bank accounts (TF_OrdemCompraDetalhe_ContasBancarias.cpp).
    void btn_NovoContaBancariaClick();
    void btn_ExcluiContaBancariaClick();
    // False when the entity has that account registered as inactive.
    bool ValidaContaFavorecido(double CodEntidade, double Banco, const QString& Agencia,
                               const QString& Conta);
    void Q_AcertoContasBancariasAfterInsert();
    void Q_AcertoContasBancariasBeforePost();

    // What the rules read, gathered from the order, the settings and the database.
    TCondicoesOrdem CondicoesOrdem(db::Query& M_Table);
    TControlesOrdem ControlesAtuais() const;
    void AplicaControles(const TControlesOrdem& antes, const TControlesOrdem& s);

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;
    void FormKeyPress(QChar& Key) override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void PageControl2Change();
    void PageControl1Change();
    void pageControlItensChange();

    // --- states and transitions (TF_OrdemCompraDetalhe_Situacao.cpp) ----------------------
    // What a caller writes with a state operation, in the same unit of work, given the
    // state the package left behind.
    using NaMesmaUnidade = std::function<void(const QString& situacao)>;
    // Run by the window's state buttons and by the list window: false when the user answered
    // No; a refused precondition aborts after its message.
    bool Fechar(db::Query& M_Table, const NaMesmaUnidade& naUnidade = {});
    bool Cancelar(db::Query& M_Table, const NaMesmaUnidade& naUnidade = {});
    bool Calcular(db::Query& M_Table, const NaMesmaUnidade& naUnidade = {});
    // The order web hook is posted once the approval (or its undo) is committed.
    bool Aprovar(db::Query& M_Table, const NaMesmaUnidade& naUnidade = {});
    QString situacao_ordem_compra(double v_id_ordem_comrpa);
    // Writes the stored state into the order row and saves it, with the list's state check
    // held off meanwhile.
    void AtualizaSituacaoOrdem();
    void SpeedButton25Click();
    void SpeedButton28Click();
    void SpeedButton38Click();
    void btnModificarClick();
    bool ValidaAlteracaoValorPrazo();
    bool ValidaNumeroMonitoramentoTac();
    void AtivaEdicaoItensPagamento();
    void EnviaWebhookOrdemCompra(const QString& AIdOrdemCompra, const QString& AOperacao);
    // Posts the order web hook after a committed approval; a failure only warns.
    void AvisaWebhookOrdemCompra(const QString& AIdOrdemCompra, const QString& AOperacao);
    // The session user is on the approver list of the order's company.
    bool UsuarioAprovador(db::Query& M_Table);
    // UsuarioAprovador after the approval's re-login; a refusal is shown and written to the
    // audit log under the calling window's name.
    bool ConfereAprovador(db::Query& M_Table, const QString& formulario);

    // Live-weight negotiation of the order and of its lots (TF_OrdemCompraDetalhe_Negociacao.cpp).
    void AtualizaNegociacaoPesoVivo();
    void bNegociacaoPesoVivoLoteClick();
    void Q_LoteAbateNegociacaoBeforePost();
    void Q_LoteAbateNegociacaoAfterPost();

    // Release of the focused lot for billing and its undo
    // (TF_OrdemCompraDetalhe_LiberacaoFaturamento.cpp).
    db::Query* Q_AtualizaItem;
    db::Query* Q_VerificaTabelaDesconto;
    db::Query* Q_VerificaPrecos;
    void b_LiberaFaturamentoClick();
    // The lot's prices against the purchase quota and the price releases; refuses with its
    // message after marking the order's items.
    void ValidaCotaLiberacaoPreco();
    void AtualizaSituacaoItens(const QString& situacao);
    bool VerificaCurralNaoAlocado();
    bool VerificaLoteEncerradoAbate();
    void BloqueiaGradePrecos();

    // The lot prices' edit mode and weighing tools (TF_OrdemCompraDetalhe_EdicaoPrecos.cpp).
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Visualizar1Click();
    void Q_LoteAbatePrecoBeforePost();
    void Q_LoteAbatePrecoAfterScroll();

private:
    void MontaConsultasLiberacao();
    // Checks 4 to 9 of a release; a refusal shows its warning and aborts.
    void VerificaLiberacao();
    void LigaEdicaoPrecos();
    // Opens the price columns the mode allows on the current line.
    void AbreColunasPreco(bool entrando);
    void MontaConsultasNegociacao();
    void MontaPaginaNegociacao();
    void ExecutaOperacao(db::Query& M_Table, const QString& chamada, const QVariantMap& binds,
                         const NaMesmaUnidade& naUnidade);
    void GravaSituacao();

    // The advance tab follows the user's order permission.
    void MostraAbaPermissao();
    void MontaCabecalho(QWidget* area);
    void MontaNegociacao();
    void MontaPaginas();
    void MontaConsultas();
    QVariant Campo(const QString& nome) const;
    bool Editando() const;
    int ParametroCompra(const QString& coluna) const;
    int Parametro(const QString& coluna) const;
    void RestricoesModo(const QString& modo);
    void TravaAprovacaoShow();
    void TravaEscalaAcerto();
    void SomenteLeitura();
    void AbreLotes(const QVariant& ordem);
    void GravaEAltera();
    void PostaPendentes(bool aplica);
    void DefineDatas(bool habilita);
    void DefinePartes(bool habilita);
    void DefineNegociacao(bool habilita);
    void DefinePagamento(bool botoes, bool edicao);
    void AtualizaListaOrdens();

    // Items and discount-table pages: their queries, controls and wiring.
    void MontaConsultasItens();
    void MontaPaginaItens();
    void MontaConsultasTabelaDesconto();
    void MontaPaginaTabelaDesconto();
    void ReabreTabelaDesconto();
    // The item's price situation by the company's rule; refuses with its message.
    void RegraPrecoItem(db::Query& item);

    void MontaConsultasLotes();
    void MontaPaginaLotes();
    void MontaConsultasRomaneio();
    void MontaImpressoes();
    void MontaConsultasLotesPreco();
    void MontaPaginaLotesPreco(QWidget* area);
    // The lot page's preparation each time it becomes current.
    void PreparaPaginaLotes();
    // Cancel ('C') or return ('A') the focused lot.
    void SituacaoLote(const QString& pergunta, const QString& situacao);
    void ReprocessaSaldoOrdem();
    double AdiantamentoLote(const QVariant& lote);
    // A typed value of a price column, while a line is edited.
    void ValidaColunaPreco(const QString& campo);
    // The "Total" and "Vlr.Funrural" cells of a line being edited.
    void AtualizaCelulasPreco();
    bool m_validandoPreco = false;
    bool liberado_faturamento = false;
    double quantidade_anterior = 0;

    void MontaConsultasFormaPagamento();
    void MontaPaginaFormaPagamento();
    bool AlcadaCompra();
    double m_percentualAnterior = 0;
    QVariant m_parcelaEditada; // key of the payment row being typed
    bool m_aplicandoFormaPagamento = false;
    void MontaConsultasContasBancarias();
    void MontaPaginaContasBancarias();
    void MontaConsultasAdiantamento();
    void MontaPaginaAdiantamento();
    void GeraTituloAdiantamento();
    void AbreTituloAdiantamento();

    // Header wiring, its queries and the steps the exits share.
    void MontaConsultasCabecalho();
    void LigaCabecalho();
    void LigaComissao();
    void LigaRecebimento();
    void MontaConsultasMonitoramento();
    void MontaMonitoramento();
    void LigaMonitoramento();
    // The order's property and/or its receipt property under a key of the IN-list table.
    void PropriedadesNaClausulaIn(int chave, bool principal, bool recebimento);
    void ReabreMonitoramento();
    QString CarDaPropriedade(const QVariant& propriedade) const;
    QString UnidadeMonitoramento() const;
    void GravaNumeroTac(const QVariant& propriedade, const QString& monitoramento);
    void NovaSolicitacaoMonitoramento(tNicePlanetAPI& api, const QString& ordem);
    QVariant PesquisaGlobal5(const QString& sql, int campoPadrao = 3);
    // Shows the block of the property's latest blocking entry, when it is one.
    bool PropriedadeBloqueada(const QVariant& propriedade);
    void EditaOrdem();
    bool EntidadeComPapel(const QVariant& idEntidade, const char* papel);
    void RegraFrete();
    // The producer of an order being shown: its owner role and the Funrural choice it allows.
    void ValidaPecuaristaShow();

    QString vAssessorAnterior;
    QString vPecuaristaAnterior;
    QString GuardaEntradaUF;
    QString GuardaSaidaUF;
    double quantidade_inicial = 0;
    bool vLiberandoFaturamento = false;
    bool permite_alterar_precos_lote = false;
    bool login_alteracao_LoteAbatePreco = false;
    bool m_pagamentoEdicao = false;
    std::array<TFiguraEstado, 3> m_figuras{TFiguraEstado::Fechar, TFiguraEstado::Cancelar,
                                           TFiguraEstado::Aprovar};
};

extern QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;
