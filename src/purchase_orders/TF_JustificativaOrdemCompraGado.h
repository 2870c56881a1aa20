#pragma once
// "Justificativa Ordem de Compra Gado": the reason an order is cancelled, typed into the
// order row itself and saved with it when the window closes.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBMemo;
}

class TF_JustificativaOrdemCompraGado : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_JustificativaOrdemCompraGado(QWidget* owner = nullptr);

    db::DataSource* DS_OrdemCompra;
    ui::DBMemo* DBMemo1;

    // The order row the memo edits (the list window's current row unless set).
    void Vincula(db::Query& ordem);
    // "&Gravar" and Escape: the row is saved and put back into edit, then the window closes.
    void B_SairClick() override;
};

extern QPointer<TF_JustificativaOrdemCompraGado> F_JustificativaOrdemCompraGado;
