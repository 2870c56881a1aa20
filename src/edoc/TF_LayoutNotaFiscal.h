#pragma once
// "Layout Nota Fiscal": the paper-form layouts of notes printed without NF-e. New, change and
// delete go through the detail window, created once with the list and released with it.
#include "framework/TF_EntryGrid5.h"

#include <QPointer>

namespace ui {
class DbGrid;
}

class TF_LayoutNotaFiscal : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_LayoutNotaFiscal(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void MainTableAfterInsert();
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
};

extern QPointer<TF_LayoutNotaFiscal> F_LayoutNotaFiscal;
