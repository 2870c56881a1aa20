#pragma once
// One container and service order of an export note: it edits the current row of the header's
// containers, whose key and checks the header fixes.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBLookupComboBox;
} // namespace ui

class TF_Nota_Avulsa_Detalhe_Container : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Container(QWidget* owner = nullptr);

    ui::DBEdit* edtNumeroOS;        // "Número OS"
    ui::DBEdit* edtNumeroContainer; // "Número Container"
    ui::DBLookupComboBox* cbTipoContainer;
    db::Query* Q_TipoContainer;
    db::DataSource* DS_TipoContainer;

    void Vincula(db::DataSource* containers);
    void FormShow() override;
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Container> F_Nota_Avulsa_Detalhe_Container;
