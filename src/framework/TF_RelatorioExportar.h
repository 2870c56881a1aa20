#pragma once
// The export window of the report bases: the user picks the format (Excel or PDF) and the file.
#include "framework/TF_Consult_Form5.h"

#include <QPointer>

namespace db {
class Query;
}
namespace print {
class Report;
}
namespace ui {
class ComboBox;
class Edit;
class Label;
} // namespace ui

class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::ComboBox* cxComboFormaExportar;
    ui::Label* Label2;
    ui::Edit* caminho;
    ui::SpeedButton* b_arquivo;

    db::Query* Q_Registro = nullptr;
    print::Report* ppRelatorio = nullptr;
    double NumeroTotalColunas = 0;

    void FormCreate() override;
    void FormDestroy() override;
    void FormShow() override;
    void b_arquivoClick();
    void B_LocalizaClick() override;
};

extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
