#pragma once
// The messages stored for the list's current title when a slip step failed, in the order they
// were stored; read only.
#include "framework/TCF_DetailGrid7.h"

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
}

class TF_Titulo_Receber_Inconsistencias : public TCF_DetailGrid7
{
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Inconsistencias(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
    db::Query* Q_Inconsistencias;
    db::DataSource* DS_Inconsistencias;

    void FormShow() override;

private:
    void AjustaLinhas();
};
