#pragma once
// "Detalhe do Acerto": one settlement of the settlement window and everything hanging on it.
// The settlement window creates it with itself and shows it through NovoRegistro and
// AlteraRegistro on its Q_Acerto; the header and totals are bound to that query. The pages'
// rows are written as each action completes.
#include "settlement/TCF_ItemFaturamentoDetalhe.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>

namespace ui {
class Column;
} // namespace ui

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Column;
class GridRow;
struct CellStyle;
} // namespace ui

class TF_FaturamentoDetalhe;
struct InclusaoLote;
struct TotaisAcerto;

class TF_ItemFaturamentoDetalhe : public TCF_ItemFaturamentoDetalhe
{
    Q_OBJECT
public:
    // owner: the settlement window whose Q_Acerto the window edits.
    explicit TF_ItemFaturamentoDetalhe(QWidget* owner);
    ~TF_ItemFaturamentoDetalhe() override;

    // --- state of the window -------------------------------------------------------------------
    QString situacao_pagamento;
    double despesas_acessorias = 0;
    double subtotal = 0;
    double desconto = 0;
    double adiantamento = 0;
    double subtotal_nota = 0;
    double total_liquido = 0;
    double valor_bruto = 0;
    double aliquota_funrural = 0;
    double deduz_adiantamento = 0;
    double bonus_fidelidade = 0;
    double bonus_qualidade = 0;
    double perc_bonus_fidelidade = 0;
    double perc_bonus_qualidade = 0;
    double vValorDevolucao = 0;
    bool gravouJustificativa = false;
    // The settlement had lots when the window was shown; closing without any removes it.
    bool LotesAoMostrar = false;
    // The entry category of the settlement generates payables (read at start-up).
    bool CategoriaGeraFinanceiro = true;

    // --- queries --------------------------------------------------------------------------------
    db::DataSource* DS_Acerto; // the settlement window's Q_Acerto
    db::Query* Q_LotesAbatidos;
    db::DataSource* DS_LotesAbatidos;
    db::Query* Q_ContaLotesAbatidos;
    db::Query* Q_TipoEntidade;
    db::Query* Q_Entidade;
    db::Query* Q_ContaEntidade;
    db::Query* Q_ContaPropriedade;
    db::Query* Q_Estado;
    db::Query* Q_Adiantamentos;
    db::Query* Q_AdiantamentosNotaEntrada;
    db::UpdateSql* Upd_AdiantamentosNotaEntrada;
    db::DataSource* DS_AdiantamentosNotaEntrada;
    db::Query* Q_NotaEntrada;
    db::Query* Q_FormaPagamento;
    db::DataSource* DS_FormaPagamento;
    db::Query* Q_OcorrenciaAcerto;
    db::DataSource* DS_OcorrenciaAcerto;
    db::Query* Q_Devolucao;
    db::DataSource* DS_Devolucao;
    db::Query* Q_DevolucaoFinanceiraDefault;
    db::DataSource* DS_DevolucaoFinanceiraDefault;
    db::Query* Q_AcertoNotaFiscal;
    db::UpdateSql* Upd_AcertoNotaFiscal;
    db::DataSource* DS_AcertoNotaFiscal;
    db::Query* Q_NotaFiscalProdutor;
    db::DataSource* DS_NotaFiscalProdutor;
    db::Query* Q_PagamentosOC;

    // --- events and handlers --------------------------------------------------------------------
    void FormShow() override;
    // The close check: a legal entity's returns, the payable titles, then the advances left out
    // (which need a stored justification). Every refusal leaves the settlement in edit.
    void FormCloseQuery(bool& canClose) override;
    // Save and new are refused while the payment lines lack a form the order was negotiated with.
    void B_GravaClick() override;
    void B_NovoClick() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_SairClick() override;
    void Atalhos1Click();
    void DezoveDBDateTimeEdit2Enter();
    void CheckBox2Click();
    // Producer and property.
    void SpeedButton12Click();
    void SpeedButton9Click();
    void DBEdit1Exit();
    void DBEdit2Exit();
    void DBEdit1KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void DBEdit2KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Lots page: "Inclui Item na Oferta" and "Exclui Item da Oferta".
    void SpeedButton4Click();
    void SpeedButton6Click();
    // The only lot available to a new settlement's property, added as the property is left.
    void IncluiLoteUnico();
    // Advances page.
    void SpeedButton3Click();
    void SpeedButton8Click();
    void Q_AdiantamentosNotaEntradaAfterOpen();
    // The invoice row moved: the pages that follow it.
    void Q_AcertoNotaFiscalAfterScroll();

    // --- operations -------------------------------------------------------------------------------
    void AtivaQuery();
    double Redonda(double VR, std::uint8_t casas);
    void habilitaTxtTotais();
    void HabilitaNotaPJ(bool ativo);
    void HabilitaComplemento(bool ativo);
    void HabilitaEdicaoAcerto(bool ativo);
    bool VerificaAcertoEncerrado();
    bool ExisteDevolucao(double ID_ACERTO);
    void VinculaNotasFiscaisProdutor(const QVariant& propriedade, double notaFiscalProdutor, double acerto,
                                     double ordem);
    bool FormasPagamentoDivergentes();
    // Steps 6 to 8 of "Inclui Adiantamento": the staged advances written as advance rows of the
    // entry invoice, in one unit of work with the settlement's advance value.
    void LancaAdiantamentosStaged();
    // Lines of the current invoice, advances of its entry invoice, occurrences of the settlement.
    void AtivaFormaPagamento();
    void AtivaAdiantamentosNotaEntrada();
    void AtivaOcorrencias();

    // --- occurrences page -------------------------------------------------------------------------
    db::UpdateSql* Upd_OcorrenciaAcerto = nullptr;
    // "Inclui Ocorrência" and "Exclui Ocorrência".
    void SpeedButton7Click();
    void SpeedButton10Click();
    void Q_OcorrenciaAcertoAfterInsert();
    void Q_OcorrenciaAcertoBeforePost();
    void Q_OcorrenciaAcertoAfterPost();
    void Q_OcorrenciaAcertoAfterDelete();
    void DBGrid4ColExit(ui::Column* deixada);
    void DBGrid4DrawColumnCell(const ui::GridRow& linha, ui::CellStyle& estilo);
    void PesquisaOcorrencia();
    // Posts a pending occurrence; an untouched new row is dropped without stopping the caller.
    void PostaOcorrencia();
    // The settlement list read again, on the same settlement, back in edit.
    void RecarregaAcerto(const QVariant& id);
    // The sum of the advances deducted on the settlement's invoices (one entry invoice, or all with 0).
    double valorAdiantamentoNotaFiscalPessoaJuridica(double vSequencialNotaEntrada, double vIdAcerto);

    // --- payment page -----------------------------------------------------------------------------
    db::UpdateSql* Upd_FormaPagamento = nullptr;
    db::Query* Q_ValorTotal = nullptr;
    db::Query* Q_DiaUtil = nullptr;
    // "Inclui Pagamento", "Altera Pagamento", "Exclui Pagamento", the grid and the popup entries.
    void SpeedButton1Click(QObject* Sender);
    void Q_FormaPagamentoAfterInsert();
    void Q_FormaPagamentoBeforePost();
    void AjustaColunasPagamento();

    // State funds through the settlement package: one block each, then the screen reloaded from
    // the stored settlement (also after a failure, which is raised afterwards).
    void CalculaFundepec();
    void CalculaFundeinfra();
    void CalculaFundesa();
    void DesfazFundepec();
    void DesfazFundeinfra();
    void DesfazFundesa();
    // The bracket of a change that moves the funds' base: Fundepec, Fundesa, Fundeinfra undone
    // before it, Fundepec, Fundeinfra, Fundesa computed after it.
    void DesfazFundos();
    void CalculaFundos();

    // --- returns page ------------------------------------------------------------------------------
    db::UpdateSql* Upd_Devolucao = nullptr;
    // "Inclui Devolução" and "Exclui Devolução".
    void SpeedButton13Click();
    void SpeedButton14Click();
    void Q_DevolucaoBeforeInsert();
    void Q_DevolucaoAfterInsert();
    void Q_DevolucaoBeforePost();
    // Posting and deleting a return each rewrite the settlement, its return notes and funds in
    // one unit of work.
    void Q_DevolucaoAfterPost();
    void Q_DevolucaoBeforeDelete();
    void Q_DevolucaoAfterDelete();
    // Leaving a column of the returns grid (left: the column left) and leaving the grid.
    void DBGrid5ColExit(ui::Column* left);
    void DBGrid5Exit();
    void PesquisaEspecieDevolucao();
    // The combo of the returns' financial treatment is locked while the settlement has returns.
    void HabilitaDevolucaoFinanceira();
    // The Funrural the producer's invoice carries apart (company setting 2), else 0.
    double ValorFunruralDestacado(double ID_ACERTO);
    // A legal-entity settlement whose gross value and returns do not cover its invoices: true
    // after the warning, with the settlement back in edit.
    bool ValorDevolucaoDivergente();

    // --- the settlement's invoices and the producer-invoice links ----------------------------------
    void Q_AcertoNotaFiscalAfterInsert();
    void Q_AcertoNotaFiscalBeforePost();
    // Writes the row, then the database builds its entry invoice and apportions the Funrural.
    void Q_AcertoNotaFiscalAfterPost();
    void Q_AcertoNotaFiscalBeforeDelete();
    void Q_AcertoNotaFiscalAfterDelete();
    void Q_OcorrenciaAcertoBeforeDelete();
    void btnIncluiNFPJClick(); // "Inclui NF PJ / NFe"
    void btnExcluiNFPJClick(); // "Exclui NF PJ / NFe"
    void btnVinculaNFPClick();
    void btnDesvinculaNFPClick();
    // The company works under country code 5860 (document numbers with the configured mask).
    bool PaisComMascara() const;
    void FormataNumeroNota(db::Query& q, const char* coluna) const;
    // The global search over producer invoices, with the country's number mask for this search only.
    QVariant PesquisaNotaProdutor(const QString& sql, int resultado, int padrao, const QVariantMap& parametros);

    // Each visible column gets its title and a share of the room left by its field's size.
    void AjustaLarguraColunas(ui::DbGrid* grade);
    // The stored settlement has no gross value and is open.
    bool limpaAcerto();
    db::Query* Q_VerificaAdiantamento = nullptr;

    // --- early-slaughter incentive, TFSA, Fundepec, daily purchase cash ------------------------------
    // The incentive of the eligible lots (the settlement's, or the lot alone), in ten-thousandths.
    qint64 BuscaValorIncentivoPrecoce(double vcodigo_empresa, double vId_Acerto, double vId_Lote_Abate);
    // The lot's incentive as an item of the entry invoice, its taxes rebuilt; nothing for a
    // complement or a missing key.
    void GeraItemPrecoce(double vcodigo_empresa, double vId_Acerto, double vId_Lote_Abate, double vSequencialNota,
                         int vComplemento);
    // Frees the lot's incentive and takes it off the settlement's, never below 0.
    void RetiraIncentivoPrecoce(double vId_Lote_Abate);
    // "Calcular &TFSA" / "Desfazer &TFSA": the computed discount locks every editing control but
    // this button.
    void B_CalcularTFSAClick();
    // "Calc. FUNDEPEC" (button and menu entry, Ctrl+F12), for users who may release settlements.
    ui::MenuItem* CalcFundepec1 = nullptr;
    void btnFundepecClick();
    void HabilitaFundepec();
    void btnDisponibilidadeCaixaClick();

    // The settlement row and a column of it.
    db::Query& Acerto() const;
    QVariant Campo(const QString& coluna) const;
    bool Inserindo() const;
    bool PessoaJuridica() const;
    TF_FaturamentoDetalhe& Faturamento() const { return *m_faturamento; }

private:
    void MontaIncentivo();
    void MontaFechamento();
    bool RecusaFormasPagamento();
    void MontaConsultas();
    void MontaGrades();
    void LigaEventos();
    void MontaPagamento();
    void MontaOcorrencias();
    [[noreturn]] void recusaOcorrencia(const QString& mensagem);
    QVariant LinhaNotaAtual() const;
    void AtivaTotais();
    void AbreDevolucaoFinanceira();
    void PreencheProdutorEPropriedade();
    void LeGeraFinanceiro();
    // Edits the settlement row, posts it with its cached change written, and leaves it in edit
    // (the settlement's save hangs from its post).
    void PostaAcerto();
    QVariant NotaEntradaAtual() const;
    // Lots page.
    InclusaoLote DadosInclusao(double lote) const;
    void CopiaTotais(const TotaisAcerto& t);
    bool AcertoNovo() const;
    // A new settlement stored only to link its producer invoices goes again when its first lot's
    // save fails, and the row is typed again: nothing of the failed save stays.
    void DescartaAcertoNovo();
    bool RecusaNotasPJ();
    void ExigeSemAdiantamentos();
    void DepoisDosLotes();

    // Invoices.
    void LigaNotasFiscais();
    void ValidaChaveNotaFiscal();
    void LiberaDialogoNotas();
    bool RecusaVinculoComLotes(const QString& mensagem);
    // State funds.
    void ExecutaFundo(const char* procedimento);
    void RecarregaAcerto();

    // Returns page.
    void MontaDevolucoes();
    void RecusaNotaDevolucao(const QString& acao);
    void GravaDevolucao(bool exclusao);
    // The return notes follow the returns: generated again while any remain, deleted with the last.
    void GeraNotasDevolucao(bool restam);
    bool m_saindoColunaDevolucao = false;

    QPointer<TF_FaturamentoDetalhe> m_faturamento;
};

extern QPointer<TF_ItemFaturamentoDetalhe> F_ItemFaturamentoDetalhe;
