/*
 * Builds the standard page frame of a report and swaps its placeholder picture for the company's
 * logo when printing first needs it.
 */
#include "framework/TF_Relatorio_Default.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/print/Listing.h"

QImage FiguraDeProjeto()
{
    // A valid but invisible picture; the fill is needed because a new QImage has undefined pixels.
    QImage figura(1, 1, QImage::Format_ARGB32);
    figura.fill(Qt::transparent);
    return figura;
}

void CarregaLogotipoEmpresa(print::ReportElement& imagem)
{
    try {
        const QImage logotipo = RetornaLogotipoEmpresa();
        if (!logotipo.isNull())
            imagem.image = logotipo;
    } catch (...) {
        // A missing or unreadable logo leaves the design picture.
    }
}

TF_Relatorio_Default::TF_Relatorio_Default()
{
    Relatorio.PrintIfEmpty = true;
    print::ApplyDefaultFrame(Relatorio, QStringLiteral("Título do Relatório"), FiguraDeProjeto(),
                             QStringLiteral("Tarvo"));
    // The handler captures this, so the object must stay at its address while the report is in
    // use.
    Relatorio.BeforePrint = [this](print::Report&) { CarregaLogotipo(); };
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

void TF_Relatorio_Default::CarregaLogotipo()
{
    print::ReportElement* imagem = Relatorio.Find(QStringLiteral("QRImage1"));
    if (!imagem || !Relatorio.PageHeader.visible || m_logotipoLido)
        return;
    // Set before loading, so a failed attempt is not repeated at each print. A hidden header
    // returns earlier without setting it, and the logo can still load once the header is shown.
    m_logotipoLido = true;
    CarregaLogotipoEmpresa(*imagem);
}

void TF_Relatorio_Default::SetTitulo(const QString& titulo)
{
    Relatorio.Title = titulo;
    if (print::ReportElement* label = Relatorio.Find(QStringLiteral("QRLabel1")))
        label->text = titulo;
}

void TF_Relatorio_Default::Preview()
{
    VisualizaRelatorio(Relatorio);
}
