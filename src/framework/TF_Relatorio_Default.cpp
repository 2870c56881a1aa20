#include "framework/TF_Relatorio_Default.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/print/Listing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

// The report lays text out at its PDF resolution; measuring at the same one keeps a line that
// fits here from wrapping on paper.
constexpr double kDpi = 1200;
constexpr double kMmPorPolegada = 25.4;

const QPaintDevice* Medida()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
        return image;
    }();
    return &device;
}

double Pixels(double mm)
{
    return mm * kDpi / kMmPorPolegada;
}

// The design picture stays when the company has no logo.
QImage FiguraDeProjeto()
{
    QImage figura(1, 1, QImage::Format_ARGB32);
    figura.fill(Qt::transparent);
    return figura;
}

} // namespace

TF_Relatorio_Default::TF_Relatorio_Default()
{
    Relatorio.PrintIfEmpty = true;
    print::ApplyDefaultFrame(Relatorio, QStringLiteral("Título do Relatório"), FiguraDeProjeto(),
                             QStringLiteral("Tarvo"));
    Relatorio.BeforePrint = [this](print::Report&) { CarregaLogotipo(); };
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

void TF_Relatorio_Default::CarregaLogotipo()
{
    print::ReportElement* imagem = Relatorio.Find(QStringLiteral("QRImage1"));
    if (!imagem || !Relatorio.PageHeader.visible || m_logotipoLido)
        return;
    m_logotipoLido = true;
    try {
        const QImage logotipo = RetornaLogotipoEmpresa();
        if (!logotipo.isNull())
            imagem->image = logotipo;
    } catch (...) {
        // A missing or unreadable logo leaves the design picture.
    }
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

QStringList LinhasDoMemo(const QFont& fonte, double larguraMm, const QString& texto)
{
    QTextLayout layout(texto, fonte, const_cast<QPaintDevice*>(Medida()));
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    QStringList linhas;
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(Pixels(larguraMm));
        QString texto_linha = texto.mid(linha.textStart(), linha.textLength());
        while (!texto_linha.isEmpty() && texto_linha.back().isSpace())
            texto_linha.chop(1);
        linhas << texto_linha;
    }
    layout.endLayout();
    return linhas;
}

QString CabeNaLinha(const QFont& fonte, double larguraMm, const QString& texto)
{
    const QFontMetricsF medida(fonte, Medida());
    const double largura = Pixels(larguraMm);
    // The widths grow with the length: the first length that does not fit ends the search.
    qsizetype baixo = 0, alto = texto.size();
    while (baixo < alto) {
        const qsizetype meio = (baixo + alto + 1) / 2;
        if (medida.horizontalAdvance(texto.left(meio)) <= largura)
            baixo = meio;
        else
            alto = meio - 1;
    }
    return texto.left(baixo);
}
