/*
 * Shows the two remark columns of an entry invoice in two memos that share one data source. The
 * dataset is borrowed from the owning settlement window, and showing the window asks the global
 * settlement window to insert the remarks through MainTable.
 */
#include "settlement/TF_FaturamentoDetalheObservacao.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "settlement/TF_FaturamentoDetalhe.h"

QPointer<TF_FaturamentoDetalheObservacao> F_FaturamentoDetalheObservacao;

TF_FaturamentoDetalheObservacao::TF_FaturamentoDetalheObservacao(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoDetalheObservacao"));
    SetCaption(QStringLiteral("Faturamento Detalhe Observações"));
    resize(620, 420);
    B_Novo->SetVisible(false);
    DS_NotaEntrada = new db::DataSource(this);
    // With an owner of another type the cast gives null and the data source is given no dataset
    // here. The pointer is read once, so the owner must have created Q_NotaEntrada before
    // constructing this window.
    if (auto* fat = qobject_cast<TF_FaturamentoDetalhe*>(owner))
        DS_NotaEntrada->SetDataSet(fat->Q_NotaEntrada);
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"),
                                 QStringLiteral("Observações Adicionais de Interesse do Fisco"));
    GroupBox1->SetBounds(8, 44, 604, 180);
    DBMemo1 = new ui::DBMemo(GroupBox1, QStringLiteral("DBMemo1"), DS_NotaEntrada, QStringLiteral("OBSERVACOES"));
    DBMemo1->SetBounds(8, 20, 588, 152);
    GroupBox2 = new ui::GroupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Observações Adicionais"));
    GroupBox2->SetBounds(8, 230, 604, 180);
    DBMemo2 =
        new ui::DBMemo(GroupBox2, QStringLiteral("DBMemo2"), DS_NotaEntrada, QStringLiteral("OBSERVACOES_ADICIONAIS"));
    DBMemo2->SetBounds(8, 20, 588, 152);
}

void TF_FaturamentoDetalheObservacao::FormShow()
{
    TF_DetailGrid5::FormShow();
    if (F_FaturamentoDetalhe && MainTable)
        F_FaturamentoDetalhe->inserirObservacoesNota(*MainTable);
}
