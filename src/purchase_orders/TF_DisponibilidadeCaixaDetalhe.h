#pragma once
// The company's daily purchase cash over the next seven working days from a base date: cash
// foreseen, bought, billed, to be paid and left. Read only; opened from a payment form.
#include "framework/TF_Consult_Form5.h"

#include <QDate>
#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DateEdit;
class DbGrid;
class Label;
} // namespace ui

class TF_DisponibilidadeCaixaDetalhe : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_DisponibilidadeCaixaDetalhe(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::DateEdit* cxDatalInicioVigencia;
    ui::DbGrid* cxGrid1DBBandedTableView1;
    db::Query* Q_Principal;
    db::DataSource* DS_Principal;

    // The company whose cash is shown.
    double vCodigoEmpresa = 0;

    void FormCreate() override;
    void B_LocalizaClick() override;
    // The base date set by the caller, checked as a typed one.
    void DefineDataBase(const QDate& data);
    void cxDatalInicioVigenciaPropertiesChange();

private:
    bool m_ajustandoData = false;
};

extern QPointer<TF_DisponibilidadeCaixaDetalhe> F_DisponibilidadeCaixaDetalhe;
