#pragma once
// "Detalhes da Nota Fiscal de Entrada": the editor of the current row of the entry-invoice list.
// Its header controls are bound to the list's data source and it never opens the header itself;
// the kind of invoice (service or from a settlement) is the list's filter. The sources are split by
// concern: building (_Montagem), header lookups and numbering (_Cabecalho), totals (_Totais), and
// here showing, the read-only mode, saving and closing. The item, tax, maturity and settlement
// pages fill the places their tab sheets, queries and menus hold.
#include "entry_invoices/TCF_NotaEntradaDetalhe.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class DataSource;
class Database;
class Field;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class DbGrid;
class GroupBox;
class ComboBox;
class Label;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_NotaEntrada;
class TF_NotaEntradaDetalheTributacao;

class TF_NotaEntradaDetalhe : public TCF_NotaEntradaDetalhe
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalhe(QWidget* owner = nullptr);
    ~TF_NotaEntradaDetalhe() override;

    // --- window state (reset on creation) ---
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    QString serie_inicial;
    QString especie_inicial;
    double nota_inicial = 0;
    bool servico_impressa = false;
    bool novo_acerto = false;
    QString compra_ref;
    // A closed, printed, cancelled or denied invoice: no action re-enables a change.
    bool somente_leitura = false;

    // --- top panel ---
    ui::Panel* Panel1;
    ui::DBEdit* DBEditNotaEntrada;
    ui::Label* LabelDocumento;
    ui::DBEdit* DBEditDocumento;
    ui::Label* LabelComplemento;
    ui::DBEdit* DBEditNumeroComplemento;
    ui::DBEdit* DBEditEspecie;
    ui::DBEdit* DBEditSerie;
    ui::DBEdit* DBEditFornecedor;
    ui::SpeedButton* SpeedButton8;
    ui::DBText* DBTextFornecedor;
    ui::DBEdit* DBEditPropriedade;
    ui::SpeedButton* SpeedButton5;
    ui::DBText* DBTextPropriedade;
    ui::Label* LabelEmpresa;
    ui::Panel* PanelAcertoPessoaJuridica;
    ui::DBCheckBox* DBCheckBox5;

    ui::PageControl* PageControl1;

    // --- "Corpo da Nota" ---
    ui::TabSheet* TabSheet1;
    ui::GroupBox* GroupBoxInformacoes;
    ui::DBEdit* DBEditCategoria;
    ui::SpeedButton* SpeedButton1;
    ui::DBText* DBTextCategoria;
    ui::Label* LabelEmpenho;
    ui::DBEdit* DBEditEmpenho;
    ui::SpeedButton* SpeedButton3;
    ui::DBText* DBTextEmpenho;
    ui::Label* LabelObjetoCusto;
    ui::DBEdit* DBEditObjetoCusto;
    ui::SpeedButton* SpeedButton2;
    ui::DBText* DBTextObjetoCusto;
    ui::DBEdit* DBEditTotalProdutos;
    ui::DBEdit* DBEditDescontos;
    ui::DBEdit* DBEditFrete;
    ui::DBEdit* DBEditDespesasAcessorias;
    ui::DBEdit* DBEditValorIPI;
    ui::DBEdit* DBEditValorTotal;
    ui::DBDateEdit* DBDateEmissao;
    ui::DBDateEdit* DBDateEntrada;
    ui::DBEdit* DBEditTransportadora;
    ui::SpeedButton* SpeedButton4;
    ui::DBText* DBTextTransportadora;
    ui::DBEdit* DBEditEspecieVolumes;
    ui::DBEdit* DBEditPesoBruto;
    ui::DBEdit* DBEditPesoLiquido;
    ui::DBEdit* DBEditPlaca;
    ui::DBEdit* DBEditUFPlaca;
    ui::DBEdit* DBEditOrdemCompra;
    ui::SpeedButton* b_ordem_compra;
    ui::DBText* DBTextOrdemCompra;
    ui::DBEdit* DBEditMoeda;
    ui::SpeedButton* b_moeda;
    ui::DBText* DBTextMoeda;
    ui::DBRadioGroup* DBRadioGroupTipoFrete;
    ui::DBCheckBox* DBCheckBoxImpressaoBaseICMS;
    // Maturities (their actions come with the maturities page).
    ui::GroupBox* GroupBoxVencimentos;
    ui::DbGrid* DBGridVencimentos;
    ui::SpeedButton* SpeedButton10;
    ui::SpeedButton* SpeedButton11;
    ui::SpeedButton* SpeedButton12;
    ui::SpeedButton* SpeedButton24;
    ui::SpeedButton* SpeedButton25;
    ui::GroupBox* GroupBoxObservacao;
    ui::DBMemo* DBMemoObservacoes;
    ui::GroupBox* GroupBoxObservacaoAdicional;
    ui::DBMemo* DBMemoObservacoesAdicionais;
    ui::DBCheckBox* DBCheckBoxComplemento;
    ui::DBCheckBox* DBCheckBoxDevolucao;
    ui::DBCheckBox* DBCheckBoxCondenacao;
    ui::GroupBox* GroupBoxINAC;
    ui::DBEdit* DBEditNumeroLote;
    ui::DBEdit* DBEditCondicaoPagamento;
    ui::SpeedButton* SpeedButton28;
    ui::DBText* DBTextCondicaoPagamento;

    // --- the other pages: their grids and actions are added by the item, tax and settlement work ---
    ui::TabSheet* TabSheet2; // "Itens": free-description items
    ui::SpeedButton* SpeedButton13; // "Inclui Item Nota"
    ui::SpeedButton* SpeedButton14; // "Modifica Item Nota"
    ui::SpeedButton* SpeedButton15; // "Exclui Item Nota"
    ui::DbGrid* DBGridItens;
    ui::PopupMenu* PopupMenu3;
    ui::TabSheet* TabSheet5; // "Itens": species items
    ui::SpeedButton* SpeedButton6;  // "Inclui Item Nota"
    ui::SpeedButton* SpeedButton9;  // "Modifica Item Nota"
    ui::SpeedButton* SpeedButton23; // "Exclui Item Nota"
    ui::DbGrid* DBGridItensEspecie;
    ui::PopupMenu* PopupMenu4;
    ui::TabSheet* TabSheet3; // "Tributação ICMS/IPI"
    ui::DbGrid* DBGridTributacao;
    ui::SpeedButton* SpeedButton16;
    ui::SpeedButton* SpeedButton17;
    ui::SpeedButton* SpeedButton18;
    ui::SpeedButton* SpeedButton19;
    ui::PopupMenu* PopupMenu5;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    ui::MenuItem* Executa1;
    ui::TabSheet* TabSheet4; // "Outras Tributações"
    ui::DbGrid* DBGridOutraTributacao;
    ui::SpeedButton* SpeedButton27;
    ui::PopupMenu* PopupMenu6;
    // The nature of operation the ICMS/IPI lines are typed under.
    ui::ComboBox* Edit1;
    ui::Label* LabelNaturezaOperacao;
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* SpeedButton20;
    ui::SpeedButton* SpeedButton21;
    ui::SpeedButton* SpeedButton22;
    db::UpdateSql* UpdateSQL2;
    db::UpdateSql* Upd_Outra_Tributacao;
    // The ICMS/IPI line dialog, kept for the window's life.
    TF_NotaEntradaDetalheTributacao* DialogoTributacao = nullptr;
    ui::TabSheet* TabSheet6; // "Acerto"
    ui::DbGrid* DBGridAcerto;
    ui::SpeedButton* SpeedButton31; // "Inclui Item na Oferta"
    ui::SpeedButton* SpeedButton26; // "Altera Item da Oferta", also the grid's double-click
    ui::SpeedButton* SpeedButton30; // "Exclui Item da Oferta"
    db::UpdateSql* Upd_Acerto;

    // --- queries (the shared connection) ---
    db::Query* Q_ItemNota;
    db::UpdateSql* Upd_ItemNota;
    db::DataSource* DS_ItemNota;
    db::Query* Q_ItemEspecieNota;
    db::UpdateSql* Upd_ItemEspecieNota;
    db::DataSource* DS_ItemEspecieNota;
    db::Query* Q_Tributacao;
    db::DataSource* DS_Tributacao;
    db::Query* Q_Outra_Tributacao;
    db::DataSource* DS_Outra_Tributacao;
    db::Query* Q_OutrosImpostos;
    db::Query* Q_Titulo_Pagar;
    db::DataSource* DS_Titulo_Pagar;
    db::Query* Q_Acerto;
    db::DataSource* DS_Acerto;
    db::Query* Q_Consulta_Acerto;
    db::Query* Q_Parametros;
    db::Query* Q_TributacaoUruguai;
    // Work queries of the item, tax, maturity and settlement pages; their statements and update
    // objects come with those pages.
    db::Query* Q_Empresa;
    db::Query* Q_Entidade;
    db::Query* Q_Tipo_Entidade;
    db::Query* Q_Adiantamento;
    db::Query* Q_UF_PropriedadeRural;
    db::Query* Q_Pecuarista;
    db::Query* Q_Item;
    db::Query* Q_NotaFiscalProdutorEspecie;
    db::Query* Q_CST_ICMS;

    // Binds the header controls to the list's data source.
    void Vincula(db::DataSource* fonte);

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormKeyPress(QChar& Key) override;
    void B_GravaClick() override;
    void B_NovoClick() override;

    // Every edit read-only, the page menus off; the maturities' prints and the exit stay.
    void HabilitaSomenteLeitura();

    // Saves the header before a child edit and puts it back into edit. Inside a running save it
    // joins that transaction and commits only one it started itself.
    void GravaCabecalho();
    // Tax lines of the invoice by the tax package, in the caller's transaction when there is one,
    // otherwise in one of its own.
    void GerarTributacao(int NotaAutomatica);
    // The other-tax lines of the INAC integration, then the page and the totals again.
    void GeraTributacaoINAC();

    // --- items and species items ---
    enum class AcaoItem { Adiciona, Modifica, Exclui };
    // The page actions: the header saved first, the item's dialog, then totals and tax lines.
    void SpeedButton13Click(AcaoItem acao);
    void SpeedButton6Click(AcaoItem acao);
    // The category of an invoice with items cannot change.
    void HabilitarCategoria();
    // Refuses the item whose PIS/COFINS data is incomplete (nothing checked under "METODO_A").
    void VerificaPisCofinsItem(db::Query& item);
    void Q_ItemNotaAfterInsert();
    void Q_ItemNotaBeforePost();
    void Q_ItemNotaAfterPost();
    void Q_ItemNotaAfterDelete();
    void Q_ItemEspecieNotaAfterInsert();
    void Q_ItemEspecieNotaBeforePost();
    void Q_ItemEspecieNotaAfterPost();
    void Q_ItemEspecieNotaAfterDelete();
    // The ICMS situation of a new item: the nature inside or outside the company's state and the
    // region of the invoice's state choose it among the ICMS group's rows.
    void SituacaoICMSPadrao(db::Query& item);

    // --- totals ---
    void CalculaValores();
    void Valor_Total();

    // --- header lookups and their exit checks ---
    void SpeedButton8Click();
    void DBEditFornecedorExit();
    void SpeedButton1Click();
    void DBEditCategoriaExit();
    void SpeedButton3Click();
    void DBEditEmpenhoExit();
    void SpeedButton2Click();
    void DBEditObjetoCustoExit();
    void SpeedButton4Click();
    void DBEditTransportadoraExit();
    void SpeedButton5Click();
    void DBEditPropriedadeExit();
    void b_ordem_compraClick();
    void DBEditOrdemCompraExit();
    void b_moedaClick();
    void DBEditMoedaExit();
    void SpeedButton28Click();
    void DBEditCondicaoPagamentoExit();
    void DBEditNotaEntradaExit();
    void DBEditEspecieSerieExit();
    void DBCheckBox5Click();

    void RenumeraNotaEntrada();
    QString RetornaUFEmpresa(const QVariant& codigoEmpresa);
    QString RetornaUFEntidade(const QVariant& idEntidade, const QVariant& idPropriedadeRural);

    // The list this window edits the current row of.
    TF_NotaEntrada& Lista() const;

    // --- maturities (_Vencimentos) ---
    void SpeedButton10Click(); // "Inclui Vencimento"
    void SpeedButton11Click(); // "Modifica Vencimento", also the grid's double-click
    void SpeedButton12Click(); // "Exclui Vencimento"
    void verifica_qryTituloPagar();
    // Reopens the maturities; the promissory-note prints only when there are some.
    void ReabreVencimentos();

    // --- promissory notes of the current maturity (_Promissorias) ---
    void SpeedButton24Click(); // "Impressão Nota Promissória": the issuer chosen among parties of type 7
    void SpeedButton25Click(); // "Impressão Nota Promissória Rural"

    // --- settlements linked by hand (_Acerto) ---
    void SpeedButton31Click(AcaoItem acao);
    void Q_AcertoAfterInsert();
    // Inside the settlement dialog's save: a new settlement's advance and Funrural rows, then the
    // invoice's ICMS credited at origin.
    void Q_AcertoAfterPost();
    void Q_AcertoBeforeDelete();
    // The ICMS of origin of the producer invoices of the current settlement row, over the species items.
    double IcmsRecOrigem();

    // --- tax lines and other taxes ---
    enum class AcaoTributo { Adiciona, Modifica, Exclui };
    bool ValidaNaturezaOperacao();
    void Edit1Exit();
    void SpeedButton7Click();
    void PageControl1Change();
    void DBGridTributacaoCellClick();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    // "Executa" of the ICMS/IPI page: the header saved and the tax lines generated, as one unit of
    // work (inside an item's save it joins it), then the nature's exit. It does not look at its
    // button: the item pages run it after every change.
    void SpeedButton19Click();
    void SpeedButton20Click(AcaoTributo acao);
    void SpeedButton27Click();
    // The package's other taxes of the invoice, with the header saved first, as one unit of work.
    void calcula_outras_tributacoes(const QVariant& sequencial_nota_entrada);
    void Q_TributacaoAfterInsert();
    void Q_TributacaoBeforePost();
    void Q_Outra_TributacaoAfterInsert();
    void Q_Outra_TributacaoBeforePost();
    void Q_Outra_TributacaoAfterScroll();
    // The company's country code (55 Brazil), as the other-tax page was opened with.
    QVariant CodigoPais() const;

private:
    void MontaAcerto();
    void MontaVencimentos();
    void MontaPromissorias();
    bool TemVencimentos() const;
    void MostraTitulosAdiantamento();
    QVariant CgcFornecedor() const;
    void PreparaTituloVencimento(double restante);
    QVariant NumeroTituloVencimento();
    void ExcluiTituloVencimento();
    void DesanexaTituloAdiantamento();

    void MontaConsultas();
    void MontaConsultasItens();
    void MontaPaginasItens();
    void MontaTopo();
    void MontaCorpoDaNota();
    void MontaPaginas();
    void LigaCabecalho();

    db::Database& Conexao() const;
    db::Field* Campo(const char* nome) const;
    bool Editando() const;
    void EditaCabecalho();
    // The header row again as a new, unsaved one with the values it had (a failed save of a new
    // invoice must not leave it looking stored).
    // Posts and writes the header and runs the commit hook, inside the caller's transaction.
    void PostaCabecalho();
    void RestauraInclusao(const QVector<QVariant>& valores);
    QVector<QVariant> ValoresCabecalho() const;
    void GuardaValoresIniciais();
    bool NumeracaoControlada() const;
    bool AcertoEncerrado() const;
    void ReabreOutraTributacao();
    QVariant CodigoPaisEmpresa() const;
    QVariant Pesquisa(const QString& sql, int coluna, int campoPadrao = 1, bool porPalavra = false);
    void ReabreConsultaDaNota(db::Query* q);
    bool PodeCalcular() const;
    // Products less discounts, plus freight, expenses and IPI, less the calculated other taxes (and
    // the other-tax lines when the INAC integration is on).
    double ValorTotalLiquido(double produtos);
    double TotalImpostosOutraTributacao();

    void MontaConsultasTributacao();
    void MontaPaginasTributacao();
    // The combo's list: the distinct natures of the invoice's tax lines.
    void PreencheNaturezas();
    QString NaturezaDigitada() const;
    // Package work of the tax pages as one unit of work, with the header saved first when asked; a
    // failure leaves the header as stored and a new invoice still new. Inside a running save it joins.
    void TrabalhoDaNota(const std::function<void()>& trabalho, bool gravaCabecalho);
    bool NotaGravada() const;
    // Once nothing is left uncommitted: the list's notice of a number taken again at the save.
    void AvisaNumeroAlterado();
};

extern QPointer<TF_NotaEntradaDetalhe> F_NotaEntradaDetalhe;
