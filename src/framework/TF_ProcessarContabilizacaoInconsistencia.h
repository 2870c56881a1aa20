#pragma once
// The accounting inconsistencies collected by the online accounting, listed (and printable)
// while the error dialog handles a "CTB_ONLINE" failure.
#include "framework/TF_Single_Form5.h"

#include <QPointer>
#include <memory>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace print {
class QueryData;
class Report;
} // namespace print

namespace ui {
class DbGrid;
class ToolSeparator;
} // namespace ui

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    ui::ToolSeparator* ToolButton2;
    ui::SpeedButton* B_Imprime;
    ui::DbGrid* cxGrid1;
    db::Query* Q_Inconsistencia;
    db::DataSource* DS_Inconsistencia;
    std::unique_ptr<print::Report> Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    void FormShow() override;
    virtual void B_ImprimeClick();
    void RelatorioBeforePrint();

private:
    std::unique_ptr<print::QueryData> m_dadosRelatorio;
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
