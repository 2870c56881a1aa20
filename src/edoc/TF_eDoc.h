#pragma once
// The e-document manager on its purchase-order page: the NF-e documents of one order (its entry
// invoices and the settlements' return notes) with their situation, shown modally.
#include "framework/TF_Single_Form5.h"

#include <QColor>
#include <QPointer>
#include <memory>

class TManagerEDoc;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class GroupBox;
class Label;
class PageControl;
class TabSheet;
} // namespace ui

class QTextEdit;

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

    // The NF-e and NFS-e pages: the slip generator reads which one is in use.
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetNFe;
    ui::TabSheet* TabSheetNFSe;
    // The progress log the manager and its neighbours write to.
    ui::GroupBox* GroupBoxProgresso;
    QTextEdit* RichProgresso;

    // One line in the colour, bold unless black; the log takes the focus when it can and the
    // window repaints before the caller goes on.
    void exibirLog(const QString& texto, const QColor& cor = Qt::black);
};

extern QPointer<TF_eDoc> F_eDoc;
