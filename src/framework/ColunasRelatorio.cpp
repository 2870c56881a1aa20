#include "framework/ColunasRelatorio.h"

#include "platform/db/Query.h"
#include "platform/print/Listing.h"

print::ReportElement& TextoRelatorio(print::ReportBand& banda, const print::ReportElement& elemento, double fonte,
                                     bool negrito)
{
    print::ReportElement& e = banda.Add(elemento);
    e.font.setPointSizeF(fonte);
    e.font.setBold(negrito);
    return e;
}

void MontaColunasRelatorio(print::Report& r, std::span<const ColunaRelatorio> colunas, const FormaColunas& forma)
{
    for (const ColunaRelatorio& c : colunas) {
        const Qt::Alignment alinhamento = c.valor ? Qt::AlignRight : Qt::AlignLeft;
        TextoRelatorio(r.ColumnHeader,
                       print::ReportElement::Label(QRectF(c.esquerda, forma.topoTitulo, c.largura, forma.alturaTitulo),
                                                   QString::fromUtf8(c.titulo), alinhamento),
                       forma.fonte, true);
        TextoRelatorio(r.Detail,
                       print::ReportElement::Data(QRectF(c.esquerda, 0, c.largura, forma.linha), QLatin1String(c.campo),
                                                  c.valor ? forma.formatoValor : QString(), alinhamento),
                       forma.fonte);
        if (c.valor && forma.totais)
            TextoRelatorio(r.Summary,
                           print::ReportElement::Total(QRectF(c.esquerda, forma.topoTotal, c.largura, 5),
                                                       print::Aggregate::Sum, QLatin1String(c.campo),
                                                       forma.formatoValor),
                           forma.fonte, true);
    }
    r.Detail.height = forma.linha;
}

void CaixasMarcadas(print::ReportBand& banda, const QStringList& rotulos, double x, double passo, double fonte,
                    const QString& prefixo)
{
    for (int i = 0; i < rotulos.size(); ++i) {
        banda.Add(print::ReportElement::Frame(QRectF(x, 1, 3.5, 3.5)));
        TextoRelatorio(banda, print::ReportElement::Label(QRectF(x, 1, 3.5, 3.5), QString(), Qt::AlignCenter), fonte,
                       true)
            .name = prefixo + QString::number(i + 1);
        TextoRelatorio(banda, print::ReportElement::Label(QRectF(x + 4.5, 0.5, passo - 6, 5), rotulos[i]), fonte);
        x += passo;
    }
}

void MontaListagem(print::Report& r, const QString& titulo, std::span<const ColunaRelatorio> colunas,
                   const FormaListagem& forma)
{
    constexpr double fonte = 8;
    r.PageSize = QPageSize(QPageSize::A4);
    r.Orientation = QPageLayout::Landscape;
    r.Margins = forma.margens;
    print::ApplyDefaultFrame(r, titulo);
    print::ReportBand& cabecalho = r.ColumnHeader;
    cabecalho.height = 13;
    TextoRelatorio(cabecalho, print::ReportElement::Label(QRectF(forma.xEmpresa, 0.5, 15, 5), QStringLiteral("Empresa:")),
                   fonte, true);
    TextoRelatorio(cabecalho, print::ReportElement::Label(QRectF(forma.xEmpresa + 17, 0.5, 150, 5), QString()), fonte)
        .name = QStringLiteral("ppEmpresa");
    CaixasMarcadas(cabecalho, forma.situacoes, forma.xSituacoes, 24, fonte, QStringLiteral("ppCheckBox"));
    FormaColunas c;
    c.topoTitulo = 7;
    c.linha = 4.5;
    c.fonte = fonte;
    c.formatoValor = forma.formatoValor;
    c.totais = true;
    MontaColunasRelatorio(r, colunas, c);
    cabecalho.Add(print::ReportElement::Line(0, 12.5, r.BandWidth(), 12.5));
    r.Summary.height = 8;
    r.Summary.Add(print::ReportElement::Line(0, 0.5, r.BandWidth(), 0.5));
    TextoRelatorio(r.Summary, print::ReportElement::Label(QRectF(forma.xTotal, 1.5, 30, 5), QStringLiteral("Total")),
                   fonte, true);
}

DadosParados::DadosParados(db::Query& q) : m_q(q), m_linha(q.Active() ? q.RecNo() : 0)
{
    q.DisableControls();
}

DadosParados::~DadosParados()
{
    try {
        if (m_q.Active() && m_linha > 0)
            m_q.SetRecNo(m_linha);
    } catch (...) {
    }
    m_q.EnableControls();
}
