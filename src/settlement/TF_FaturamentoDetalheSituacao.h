#pragma once
// "Detalhes do Faturamento de Entrada" for the real settlements of the main window's current
// order: what is actually settled with the producer, with no invoice, tax lines or titles.
// Opened from the shortcut panel; every change is written to the audit log.
#include "settlement/TCF_FaturamentoDetalhe.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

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

class TF_FaturamentoDetalheDesconto;

class TF_FaturamentoDetalheSituacao : public TCF_FaturamentoDetalhe
{
    Q_OBJECT
public:
    explicit TF_FaturamentoDetalheSituacao(QWidget* owner = nullptr);

    // The main window's list, on the current order, and the company chosen there.
    db::Query* OrdemAtual = nullptr;
    double EmpresaSelecionada = 0;
    // The main window was opened for consultation: only viewing.
    bool Consulta = false;

    db::Query* Q_OutroAcerto;
    db::UpdateSql* Upd_OutroAcerto;
    db::DataSource* DS_OutroAcerto;
    db::Query* Q_Parametros;
    db::Query* Q_Entidade; // the owner's supplier role
    ui::SpeedButton* B_Liberar;

    // Shared with the item window and the deduction dialog.
    QString situacao_outroacerto;
    double NumeroLote = 0;
    double desconto_pf = 0;
    double adiantamento = 0;
    double adiantamento_compra = 0;
    int exclusao = 0;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void SpeedButton4Click(QObject* Sender);
    void B_LiberarClick();
    // "Imprimir Documentos": the promissory notes of the current real settlement.
    void SpeedButton8Click();
    void Parametros1Click();
    void Q_OutroAcertoAfterInsert();
    void Q_OutroAcertoAfterPost();
    void HabilitaBotoes();
    // The deduction dialog on the current real settlement ("R"); reabre reads its advances again.
    void PreparaDesconto(TF_FaturamentoDetalheDesconto& d, std::function<void()> reabre);
    void AtivaQueryAcerto();

    double Empresa() const;
    double OrdemCompra() const;
    QVariant Ordem(const QString& coluna) const;
    QVariant Acerto(const QString& coluna) const;

private:
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    void Audita(const QString& acao, const QVariant& acerto);
    QVariant m_novo; // the key the last new row took
};

extern QPointer<TF_FaturamentoDetalheSituacao> F_FaturamentoDetalheSituacao;

// The shortcut panel's "Insere Acerto Real": the real settlements of the list's current order,
// shown modally and released.
void MostraFaturamentoDetalheSituacao(db::Query* lista, double empresa);
