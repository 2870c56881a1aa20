#pragma once
// The e-document manager on its purchase-order page: the NF-e documents of one order (its entry
// invoices and the settlements' return notes) with their situation, shown modally.
#include "framework/TF_Single_Form5.h"

#include <QPointer>
#include <memory>

class TManagerEDoc;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class Label;
} // namespace ui

class TF_eDoc : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_eDoc(QWidget* owner = nullptr);
    ~TF_eDoc() override;

    // The document server's connection: settings, HTTP client, address and reply delimiter.
    std::unique_ptr<TManagerEDoc> Manager;

    ui::Label* lblOrdemCompra;
    ui::DbGrid* grdOrdemCompra;
    db::Query* Q_OrdemCompra;
    db::DataSource* DS_OrdemCompra;

    // Opens the purchase-order page on the order's documents and shows the manager modally.
    void gerenciarOrdemCompra(int AIdOrdemCompra);
};

extern QPointer<TF_eDoc> F_eDoc;
