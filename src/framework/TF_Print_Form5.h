#pragma once
// The report-parameter window of the newer generation: preview, print and exit with the
// double-click guard, translated texts, the preview of a designed report, and exports of a
// query or a report to a spreadsheet or PDF file.
//
// The spreadsheet files are written directly (XLSX) and opened with the desktop's default
// application; no office program is driven by automation.
#include "framework/TF_Global_Form5.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace db {
class Query;
}
namespace print {
class Report;
}
namespace ui {
class SpeedButton;
class ToolSeparator;
class Translator;
} // namespace ui

// Opens a spreadsheet file with the desktop's program for it; a warning when there is none.
void AbreNaPlanilha(QWidget* janela, const QString& arquivo);

class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* owner = nullptr);

    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_Exportar;
    ui::SpeedButton* B_Envia;
    ui::SpeedButton* B_Sair;
    ui::ToolSeparator* ToolButton1;
    ui::Translator* siLang1;

    bool BotaoClicado = false;
    std::function<void()> EventoVisualizaFilho;
    std::function<void()> EventoImprimeFilho;
    // For descendants.
    db::Query* MainTable = nullptr;
    print::Report* ppRelatorio = nullptr;
    double QuantidadeColunas = 0;
    QString caminho;

    // Descendants bind their handlers to the buttons (or override these) before creation.
    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    virtual void B_SairClick();
    void B_ConfiguraClick();
    void ToolButton6Click();

    void FormCreate() override;
    void FormShow() override {}
    void FormKeyPress(QChar& key) override;

    // Shows the report in the preview window.
    void Preview(print::Report& Report);
    // The rows of the query from its first, the first NumeroTotalColunas fields (0: all) with
    // their titles; numbers and dates typed as such. Errors reach the caller.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // Every field by its type in the sheet "Relatório"; offers to open the file.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    void exportar_pdf(print::Report& ppRelatorio, const QString& caminho);
    // Lets the user choose the format and the file.
    void exportar_relatorio(db::Query* Q_Registro, print::Report* ppRelatorio, int NumeroTotalColunas);

private:
    bool ConfirmaSobrescrever(const QString& arquivo);
};

extern QPointer<TF_Print_Form5> F_Print_Form5;
