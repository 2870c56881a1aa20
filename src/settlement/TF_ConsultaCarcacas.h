#pragma once
// "Consulta Classificação das Carcaças": the re-weighed carcasses of the main list's order.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class Label;
class Panel;
} // namespace ui

class TF_ConsultaCarcacas : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ConsultaCarcacas(QWidget* owner = nullptr);

    ui::Panel* Panel1; // the "Carcaça 1" and "Carcaça 2" sections over their columns
    ui::Label* Label1;
    ui::Label* Label2;
    ui::DbGrid* DBGrid1;
    db::Query* Q_Carcacas;
    db::DataSource* DS_Carcacas;

    void FormShow() override;
    void Q_CarcacasAfterOpen();
};

extern QPointer<TF_ConsultaCarcacas> F_ConsultaCarcacas;
