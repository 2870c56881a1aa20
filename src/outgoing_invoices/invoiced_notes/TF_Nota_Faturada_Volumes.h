#pragma once
// "Alterar Volumes Nota Fiscal Saída": the volume count of every note of the shipping list,
// typed in a grid over the invoiced notes' own query and saved through its update object.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
}
namespace ui {
class DbGrid;
}

class TF_Nota_Faturada_Volumes : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada_Volumes(QWidget* owner = nullptr);

    db::DataSource* DS_Notas;
    ui::DbGrid* DBGrid1;

    void FormShow() override;
};

extern QPointer<TF_Nota_Faturada_Volumes> F_Nota_Faturada_Volumes;
