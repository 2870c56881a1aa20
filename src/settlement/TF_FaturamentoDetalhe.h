#pragma once
// "Detalhes do Faturamento de Entrada": the settlements of the main window's current order.
// A user starts, alters and deletes them here; every post of a settlement passes the checks
// before saving. The caller points OrdemAtual at its list (positioned on the order) and gives
// the company chosen there before showing the window.
#include "settlement/JanelasNotaDevolucao.h"
#include "settlement/TCF_FaturamentoDetalhe.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

struct ContextoGravacao;
struct ContextoDevolucao;
struct EntradaItensNota;
class TF_ItemFaturamentoDetalhe;
class TF_FaturamentoDetalheObservacao;

namespace ui {
class Column;
class GridRow;
struct CellStyle;
} // namespace ui

class TF_FaturamentoDetalhe : public TCF_FaturamentoDetalhe
{
    Q_OBJECT
public:
    explicit TF_FaturamentoDetalhe(QWidget* owner = nullptr);
    ~TF_FaturamentoDetalhe() override;

    // --- what the main window hands over --------------------------------------------------
    // Its list, on the current order: "Número Ordem Compra", "Empresa", "Data Abate",
    // "Data Embarque", ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, PREVIDENCIA,
    // COMPRA_TRANSFERENCIA, PARTICIPA_PROGRAMA_BONUS and the header's columns.
    db::Query* OrdemAtual = nullptr;
    double EmpresaSelecionada = 0;       // the company combo's company
    QVariant DevolucaoFinanceiraDefault; // the company's default treatment of returns
    QString FuncaoAtalhos;               // the key text of "Atalhos"

    // --- settlement item window ---------------------------------------------------------------
    // NovoRegistro / AlteraRegistro of F_ItemFaturamentoDetalhe on Q_Acerto (set at creation).
    std::function<void(db::Query&)> NovoRegistroItem;
    std::function<void(db::Query&)> AlteraRegistroItem;
    // F_ItemFaturamentoDetalhe, built on first use: opening a settlement does not build its
    // item window until something works with it.
    TF_ItemFaturamentoDetalhe& ItemDetalhe();

    // --- queries -----------------------------------------------------------------------------
    db::Query* Q_Acerto;
    db::UpdateSql* Upd_Acerto;
    db::DataSource* DS_Acerto;
    db::Query* Q_Parametros;
    db::Query* Q_FormaPagamentoOC;
    db::Query* Q_Entidade;
    db::Query* Q_NotaEntrada;
    db::Query* Q_NotaEntradaParametro;
    db::Query* Q_Parametro;
    db::Query* Q_ValidaICMSNFP;
    db::Query* Q_PgtoSEFAZ;
    db::DataSource* DS_PgtoSEFAZ;
    db::Query* Q_CodSEFAZ;
    db::DataSource* DS_CodSEFAZ;
    db::Query* Q_ExibeNF;
    db::DataSource* DS_ExibeNF;
    db::Query* Q_ValidacaoAdiantamentos;
    // The advances of the order staged by the deduction dialog.
    db::Query* Q_TempAdiantamentoNotaEntrada;
    // The lot last added to the settlement and its integral flag (empty until a lot is added).
    db::Query* Q_SituacaoLote;

    // --- public fields shared with the item window, the save and the deduction dialog ----------
    QString situacao_acerto;
    QString situacao_outroacerto;
    double ValorCalculado = 0;
    double NumeroLote = 0;
    double nota_entrada = 0;
    double nota_entrada_complemento = 0;
    double conta_lotes = 0;
    double desconto_pf = 0;
    double adiantamento = 0;
    double adiantamento_compra = 0;
    double id_acerto = 0;
    double acerto_forma_pagamento = 0;
    int exclusao = 0;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    bool gerando_acerto = false;
    QString vMetodoPisCofins;

    // --- events --------------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;
    // "&Bônus": the producer's bonuses, for users allowed to change the bonus programme.
    void B_BonusClick();
    // Empty remarks of an entry invoice being edited take the company's greatest remark.
    void inserirObservacoesNota(db::Query& nota);
    // F_FaturamentoDetalheObservacao, built when the remarks are first worked with, its invoice
    // read then for the current settlement; released with this window.
    TF_FaturamentoDetalheObservacao& Observacoes();
    void Q_AcertoAfterOpen();
    void Q_AcertoAfterInsert();
    void Q_AcertoAfterScroll();
    void Q_AcertoAfterDelete();
    void Q_AcertoBeforePost();
    // The settlement's save, as one unit of work with whatever posted the row.
    void Q_AcertoAfterPost();
    // A settlement whose insert was undone is typed again with these values (one per field).
    void RedigitaAcerto(const QVariantList& valores);
    void Q_AcertoBeforeDelete();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    // New, alter and delete: the side buttons and the grid menu's entries.
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton8Click();
    void SpeedButton1Click();
    void B_GravaClick() override;
    void B_SairClick() override;
    void Atalhos1Click();
    void cxDateEdit1Exit();
    void edtCategoriaEntradaExit();
    void edtCategoriaEntradaKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void spbCategoriaEntradaClick();
    void DBLKPgtoSEFAZExit();

    // --- public methods and services -------------------------------------------------------------
    void AtivaQueryAcerto();
    void HabilitaBotoes();
    double BuscaAliquotaFunrural();
    int VerificaDestacaFunrural();
    double TotalNotasPessoaJuridica(double p_id_acerto);
    double ValorOcorrencia(double ID_Acerto);
    bool ValidaValorTitulosPagar(double ID_Acerto, bool Alertar);
    bool ValidaEmpenhoTransferencia(double CodigoEmpenho);
    double Redonda(double VR, std::uint8_t casas);
    // The return notes of the current settlement, inside the caller's unit of work when one is open.
    void GeraDevolucao();
    bool SomarQuantidadeDevolvidaNotaEntrada();
    void GeraOcorrenciaDevolucao();
    bool AcertoApuradoSigsif();
    bool TituloBaixadoAcerto(double ID_Acerto, bool Alertar);
    bool ValidaCategoriaEntrada();
    double CategoriaEntradaContabiliza();
    bool ValidaCodFormaPgtoSefaz(const QString& vCodPgto, const QString& vNomePgto);
    bool VerificarAcertoPessoaJuridica();
    void validaDocumentos();

    // --- the settlement's fiscal documents and its return notes ----------------------------------
    // The return notes named by the settlement (reopened for it by each operation).
    db::Query* Q_NotaEntradaDevolucao;
    db::Query* Q_NotaSaidaDevolucao;
    // Where printing and opening a return note continue once this window's checks pass.
    JanelasNotaDevolucao JanelasDevolucao;
    // Print, cancel and details of the document list's selected return note.
    ui::SpeedButton* SpeedButton11 = nullptr;
    ui::SpeedButton* SpeedButton13 = nullptr;
    ui::SpeedButton* SpeedButton14 = nullptr;
    void CriaBotoesNotasDevolucao();
    void Q_ExibeNFAfterOpen();
    void DBGridDevolucoesDrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    // Deleting the return notes: refused while one is authorised or printed; cancelled and denied
    // notes are only unlinked. One unit of work, joining the caller's transaction when open.
    void ExcluiNotaDevolucao();
    // The same for the notes of the settlement given, which need not be the current one.
    void ExcluiNotaDevolucao(const QVariant& idAcerto);
    void ExcluiNotaDevolucaoSaida();
    void ExcluiNotaDevolucaoEntrada();
    // Print, cancel and details of the selected document row's return note.
    void SpeedButton11Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton7Click() {}
    void ImprimeNotaEntradaDevolucao();
    void ImprimeNotaSaidaDevolucao();
    void CancelaNotaEntradaDevolucao();
    void CancelaNotaSaidaDevolucao();
    void DetalhesNotaDevolucaoEntrada();
    void DetalhesNotaDevolucaoSaida();
    void ReabreExibeNF();
    // The return note of that kind (exit or entry), reopened for the current settlement or the one given.
    db::Query& ReabreNotaDevolucao(bool saida);
    db::Query& ReabreNotaDevolucao(bool saida, const QVariant& idAcerto);

    // --- closing and reopening, the e-document manager and the producer's e-mail ----------
    db::Query* Q_Transacao;
    db::Query* Q_NotaDescontoTFSA;
    void B_EncerrarClick();
    void SpeedButton15Click();
    void btnEnviaEmailPecuaristaClick();
    bool VerificaCaixaDisponivelAcerto();
    bool VerificarNotasAutorizadas(double id_acerto, bool mensagem);
    void CalculaTFSA(double p_codigo_empresa, double p_sequencial_nota_entrada);

    // The list row's company, order and a column of it.
    double Empresa() const;
    double OrdemCompra() const;
    QVariant Ordem(const QString& coluna) const;

private:
    // The save's steps, inside its unit of work.
    void GravaAcerto();
    bool NovaNotaAcerto(const ContextoGravacao& c);
    void AtualizaNotaAcerto(const ContextoGravacao& c);
    void LancaAdiantamentosEFormas(const ContextoGravacao& c);
    void CorrigeTitulos(const ContextoGravacao& c);
    void CreditaIcmsProdutor(const ContextoGravacao& c);
    EntradaItensNota EntradaItens(const ContextoGravacao& c, double lote, double aliquota) const;
    bool m_gravandoAcerto = false;
    // The category whose description the label shows; reused only while the window is being shown.
    bool m_mostrando = false;
    qint64 m_categoriaDescrita = -1;
    QString m_descricaoCategoria;

    void MontaConsultas();
    void MontaDocumentos();
    void MontaGradeDocumentos();
    // The selected document row is an exit note.
    bool LinhaSaida() const;
    db::Query* NotaDaLinha(bool saida);
    // The ICMS-group check before an entry return note reaches the entry-invoice window.
    void VerificaGrupoIcms();

    void MontaEncerramento();
    // Closes the current settlement as one unit of work and reports it after the commit.
    void EncerraAcerto();
    void AtualizaBotaoEncerrar();
    void ExecutaAcaoAcerto(QObject* Sender);
    bool VerificaAdiantamentoAoFechar();
    // Deletes every settlement of the order in one unit of work.
    void ExcluiAcerto();
    // Refuses, with the single delete's message, a settlement that is closed or has paid titles.
    bool PodeExcluirAcerto(double idAcerto, bool encerrado);
    // Deletes one settlement and what hangs from it, its return notes still in typing and its
    // returns too, inside the caller's transaction; an issued return note refuses the delete.
    void ApagaAcerto(double idAcerto, const QVariant& notaEntrada, const QVariant& notaComplemento);
    QVariant Acerto(const QString& coluna) const;
    // The producer firm's invoice typed in the item window, copied into a legal entity's settlement row.
    void CopiaNotaPessoaJuridica(const TF_ItemFaturamentoDetalhe& item);
    void PosicionaCategoria();
    void AtualizaBonus();
    // The bonus button and the remarks' update object.
    void MontaBonusObservacoes();
    void LiberaObservacoes();
    // What the return notes' generation reads from the window.
    ContextoDevolucao DadosDevolucao();
};

extern QPointer<TF_FaturamentoDetalhe> F_FaturamentoDetalhe;

class TF_FaturamentoEntrada;
// The main window's "&Detalhe": the settlement of its current order, shown modally and released.
void MostraFaturamentoDetalhe(TF_FaturamentoEntrada& lista);
// "&Detalhes" of the settlement windows: the purchase order opened for editing.
void AbreOrdemCompraDoAcerto(double empresa, double linhaProducao, double ordem);
