#pragma once
// The freight bills (CTRC) of a company and period, by situation: pending, printed, cancelled.
// A caller may narrow the list further by appending its own WHERE to MainTable's statement,
// which wraps the filtered bills for that.
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
}
namespace ui {
class CheckBox;
class DateEdit;
class Label;
class LookupComboBox;
class Panel;
} // namespace ui

class TF_Fretes_CTRC : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Fretes_CTRC(QWidget* owner = nullptr);

    // 1 when the bills are opened for editing (from the invoiced notes).
    int editar_frete = 0;

    db::Query* Q_Fretes;
    db::DataSource* DS_Fretes;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    ui::Panel* Panel_Filtro;
    ui::LookupComboBox* DBLookupComboBox1; // company key
    ui::DateEdit* DezoveDateTimeEdit1;     // first issue date
    ui::DateEdit* DezoveDateTimeEdit2;     // last issue date
    ui::CheckBox* cbPendentes;
    ui::CheckBox* cbImpressos;
    ui::CheckBox* cbCancelados;
    ui::DbGrid* DBGrid1;
};

extern QPointer<TF_Fretes_CTRC> F_Fretes_CTRC;
