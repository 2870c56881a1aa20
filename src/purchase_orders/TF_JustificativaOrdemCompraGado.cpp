/*
 * Edits the cancellation reason directly in an order's row through a data source, by default the
 * list window's MainTable. Leaving the window is also the save: the row is posted, pending cached
 * updates are applied and committed, and the row returns to edit before the base class closes the
 * form.
 */
#include "purchase_orders/TF_JustificativaOrdemCompraGado.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompra.h"

QPointer<TF_JustificativaOrdemCompraGado> F_JustificativaOrdemCompraGado;

TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_JustificativaOrdemCompraGado"));
    SetCaption(QStringLiteral("Justificativa Ordem de Compra Gado"));
    resize(480, 260);
    B_Sair->SetCaption(QStringLiteral("&Gravar"));
    DS_OrdemCompra = new db::DataSource(this);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"), DS_OrdemCompra,
                             QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"));
    DBMemo1->SetAlign(ui::Align::alClient);
    if (F_OrdemCompra && F_OrdemCompra->MainTable)
        DS_OrdemCompra->SetDataSet(F_OrdemCompra->MainTable);
}

void TF_JustificativaOrdemCompraGado::Vincula(db::Query& ordem)
{
    DS_OrdemCompra->SetDataSet(&ordem);
}

void TF_JustificativaOrdemCompraGado::B_SairClick()
{
    // Focus leaves the memo first, so that text still being typed reaches the row before it is
    // posted.
    SetActiveControl(nullptr);
    if (db::Query* ordem = DS_OrdemCompra->DataSet(); ordem && ordem->Active()) {
        // A failed save keeps the window open with the text, for another try.
        if (ordem->State() == db::DataSetState::Edit || ordem->State() == db::DataSetState::Insert)
            ordem->Post();
        // A data set without cached updates has nothing left to send after the post, so this step
        // is skipped for it.
        if (ordem->CachedUpdates && ordem->UpdatesPending()) {
            ordem->ApplyUpdates();
            ordem->CommitUpdates();
        }
        ordem->Edit();
    }
    TF_Single_Form5::B_SairClick();
}
