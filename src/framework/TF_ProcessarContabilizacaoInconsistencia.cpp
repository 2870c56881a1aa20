/*
 * Window that lists accounting inconsistencies in a grid and prints them as a report over the same
 * query. One table, kColunas, lays out both, so screen and paper show the same columns in the same
 * order. The constructor only prepares query, grid and report; FormCreate fetches the company name
 * and the period and opens the query. When printing starts, RelatorioBeforePrint copies those two
 * texts into the page header.
 */
#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QPrinter>

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

struct Coluna
{
    const char* campo;
    const char* titulo;
    int largura;     // grid pixels
    double esquerda; // report millimetres
    double tamanho;
};

// On paper each column starts 1 mm after the previous one ends, as in 17 + 20 + 1 = 38, and the
// last ends at 111 + 79 = 190, the width of the title. A wider or added column means shifting
// those after it and staying within 190.
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 60, 0, 16}, {"DATA", "Data", 80, 17, 20},
    {"CHAVE", "Chave", 100, 38, 25},          {"ESPECIE", "Espécie", 80, 64, 20},
    {"DOCUMENTO", "Documento", 100, 85, 25},  {"DESCRICAO", "Descrição", 360, 111, 79},
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(860, 480);

    ToolButton2 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton2"));
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->DatabaseName = QStringLiteral("Data_Base");
    // The alias descricao carries the first 250 characters for the grid, while i.* still brings
    // the whole descricao_erro, which the report prints.
    Q_Inconsistencia->SQL = QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                                           "tarvo_fis.inconsistencia_contabilizacao i "
                                           "order by i.data, i.especie");
    DS_Inconsistencia = new db::DataSource(this);
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = new ui::DbGrid(this, QStringLiteral("cxGrid1"), DS_Inconsistencia);
    cxGrid1->SetAlign(ui::Align::alClient);
    cxGrid1->SetReadOnly(true);
    // The titles contain accented letters and need fromUtf8; the field names are plain ASCII.
    for (const Coluna& c : kColunas)
        cxGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    // Index 0 is the Empresa column, since the columns were added in the order of kColunas;
    // reordering the table moves the row count to another column.
    ui::Column* empresa = cxGrid1->Columns(0);
    empresa->Footer = ui::SummaryKind::Count;
    empresa->FooterFormat = QStringLiteral("Total:,0");
    cxGrid1->SetShowFooter(true);

    // The report over the same rows.
    Relatorio = std::make_unique<print::Report>();
    Relatorio->Title = QStringLiteral("Relação Inconsistências Contabilização");
    m_dadosRelatorio = std::make_unique<print::QueryData>(*Q_Inconsistencia);
    // Data takes a raw pointer, so the window keeps m_dadosRelatorio as a member to have it alive
    // whenever the report prints.
    Relatorio->Data = m_dadosRelatorio.get();
    QFont negrito;
    negrito.setBold(true);
    Relatorio->PageHeader.height = 22;
    print::ReportElement& titulo = Relatorio->PageHeader.Add(
        print::ReportElement::Label({0, 0, 190, 7}, Relatorio->Title, Qt::AlignHCenter));
    titulo.font = negrito;
    Relatorio->PageHeader.Add(print::ReportElement::Label({0, 9, 20, 5}, QStringLiteral("Empresa:")));
    // Created empty and filled at print time. The name, like QRPeriodo below, must match the one
    // RelatorioBeforePrint looks up.
    Relatorio->PageHeader.Add(print::ReportElement::Label({21, 9, 169, 5}, QString())).name =
        QStringLiteral("QREmpresa");
    Relatorio->PageHeader.Add(print::ReportElement::Label({0, 15, 20, 5}, QStringLiteral("Período:")));
    Relatorio->PageHeader.Add(print::ReportElement::Label({21, 15, 169, 5}, QString())).name =
        QStringLiteral("QRPeriodo");
    Relatorio->ColumnHeader.height = 6;
    Relatorio->Detail.height = 5;
    for (const Coluna& c : kColunas) {
        print::ReportElement& cabecalho = Relatorio->ColumnHeader.Add(
            print::ReportElement::Label({c.esquerda, 0, c.tamanho, 5}, QString::fromUtf8(c.titulo)));
        cabecalho.font = negrito;
        const QString campo = QString::fromLatin1(c.campo);
        // The description is a memo over the full error text instead of the shortened column that
        // the grid shows.
        if (campo == QLatin1String("DESCRICAO"))
            Relatorio->Detail.Add(
                print::ReportElement::Memo({c.esquerda, 0, c.tamanho, 5}, QStringLiteral("DESCRICAO_ERRO")));
        else
            Relatorio->Detail.Add(print::ReportElement::Data({c.esquerda, 0, c.tamanho, 5}, campo));
    }
    Relatorio->PageFooter.height = 6;
    Relatorio->PageFooter.Add(
        print::ReportElement::System({0, 1, 60, 5}, print::SystemValue::Date, QStringLiteral("Emissão: ")));
    Relatorio->PageFooter.Add(print::ReportElement::System({150, 1, 40, 5}, print::SystemValue::PageNumber,
                                                           QStringLiteral("Pag.: "), Qt::AlignRight));
    // The texts are copied this late because the constructor runs before FormCreate has fetched
    // them.
    Relatorio->BeforePrint = [this](print::Report&) { RelatorioBeforePrint(); };
}

// Defined here, where Report and QueryData are complete types: the header only declares them, and
// unique_ptr needs the full type to delete its object.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().toDouble());
    // Both ends of the period are the same day. The two strings are public and read at each print,
    // so a value set after FormCreate is the one that appears.
    const QString hoje = RetornaDataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // A default-constructed QPrinter targets the system's default printer; no dialog is opened
    // here to choose another.
    QPrinter printer;
    Relatorio->Print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio->Find(QStringLiteral("QREmpresa"))->text = sEmpresaContabil;
    Relatorio->Find(QStringLiteral("QRPeriodo"))->text = sPeriodoContabil;
}
