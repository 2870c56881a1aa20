#pragma once
// "Detalhes do Acerto" of a real settlement: its producer and property, the lots that fix its
// amounts, its payment lines, advances, occurrences and ICMS statement. It edits the row of the
// real-settlements window (F_FaturamentoDetalheSituacao), which opens it.
#include "settlement/TCF_ItemFaturamentoDetalhe.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Column;
}

class TF_FaturamentoDetalheSituacao;

class TF_ItemFaturamentoDetalheSituacao : public TCF_ItemFaturamentoDetalhe
{
    Q_OBJECT
public:
    explicit TF_ItemFaturamentoDetalheSituacao(QWidget* owner = nullptr);

    QString situacao_pagamento;
    double valor_bruto = 0;
    double subtotal = 0;
    double adiantamento = 0;
    double total_liquido = 0;

    db::Query* Q_LotesAbatidos;
    db::DataSource* DS_LotesAbatidos;
    db::Query* Q_FormaPagamento;
    db::UpdateSql* Upd_FormaPagamento;
    db::DataSource* DS_FormaPagamento;
    db::Query* Q_AdiantamentosNotaEntrada;
    db::DataSource* DS_AdiantamentosNotaEntrada;
    db::Query* Q_OcorrenciaAcerto;
    db::UpdateSql* Upd_OcorrenciaAcerto;
    db::DataSource* DS_OcorrenciaAcerto;
    db::Query* Q_ContaEntidade;    // producers of the order's producer invoices
    db::Query* Q_ContaPropriedade; // the producer's properties with receipts in the order
    db::Query* Q_Estado;
    db::Query* Q_Quantidade_Itens;
    ui::MenuItem* AliquotaFunrural1;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;

    // The lots page.
    void IncluiLote();
    void ExcluiLote();
    // The candidate lots of the settlement's property: their number and the first one.
    int ContaCandidatos(double* primeiro) const;
    void SpeedButton12Click();
    void SpeedButton9Click();
    void DBEdit1Exit();
    void DBEdit2Exit();
    // A new settlement takes the order's only producer and that producer's only property.
    void PreencheProdutorEPropriedade();
    // The property's state and the item count of the settlement's lots with lote, read again for
    // the deduction dialog.
    QString Estado();
    double QuantidadeItens(double lote);

    // The payment page.
    void SpeedButton1Click(QObject* Sender);
    void AtivaFormaPagamento();

    // The advances page.
    void IncluiAdiantamentos();
    void ExcluiAdiantamentos();
    void AtivaAdiantamentos();

    // The occurrences page.
    void IncluiOcorrencia();
    void AlteraOcorrencia();
    void ExcluiOcorrencia();
    void Q_OcorrenciaAcertoBeforePost();
    void Q_OcorrenciaAcertoAfterPost();
    void PesquisaOcorrencia();
    void DBGrid4ColExit(ui::Column* deixada);
    void AtivaOcorrencias();

    void AliquotaFunrural1Click();

    db::Query& Acerto() const;
    QVariant Campo(const QString& nome) const;
    TF_FaturamentoDetalheSituacao& Situacao() const { return *m_situacao; }

private:
    void MontaFinanceiro();
    // Posts the settlement row (the parent's after-post runs), writes it and edits it again.
    void PostaAcerto();
    void EditaAcerto();
    bool Encerrado() const;
    bool RecusaComAdiantamentos();
    void HabilitaLotes();

    TF_FaturamentoDetalheSituacao* m_situacao;
    bool m_semLoteAoAbrir = false;
};

extern QPointer<TF_ItemFaturamentoDetalheSituacao> F_ItemFaturamentoDetalheSituacao;
