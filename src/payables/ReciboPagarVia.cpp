/*
 * Builds a receipt copy as a chain of one-band reports and fills it by element name. Bloco must
 * come before any element, since elements go into the last block's title band. Texts and logo can
 * be replaced between printings without rebuilding the layout. Anexa lends the blocks to a band by
 * raw pointer, so the copy must outlive the band's use of them.
 */
#include "payables/ReciboPagarVia.h"

#include <stdexcept>

ViaRecibo::ViaRecibo() = default;
ViaRecibo::~ViaRecibo() = default;
ViaRecibo::ViaRecibo(ViaRecibo&&) noexcept = default;
// Moving keeps the block addresses, so bands already holding them stay valid; the blocks the
// target had before are destroyed.
ViaRecibo& ViaRecibo::operator=(ViaRecibo&&) noexcept = default;

void ViaRecibo::Bloco(double altura)
{
    auto bloco = std::make_unique<print::Report>();
    // A block has no rows of its own: it prints its title band once, for the receipt's row.
    bloco->PrintIfEmpty = true;
    bloco->TitleBand.height = altura;
    m_blocos.push_back(std::move(bloco));
}

print::ReportElement& ViaRecibo::Adiciona(const print::ReportElement& elemento, double pontos, bool negrito)
{
    if (m_blocos.empty())
        throw std::logic_error("ViaRecibo: element before the first block");
    // The font is set on the element the band returns, because the one passed in is constant.
    print::ReportElement& e = m_blocos.back()->TitleBand.Add(elemento);
    e.font.setPointSizeF(pontos);
    e.font.setBold(negrito);
    return e;
}

print::ReportElement& ViaRecibo::Texto(const QRectF& rect, const QString& texto, double pontos, bool negrito,
                                       Qt::Alignment alinha)
{
    return Adiciona(print::ReportElement::Label(rect, texto, alinha), pontos, negrito);
}

print::ReportElement& ViaRecibo::Campo(const QString& nome, const QRectF& rect, double pontos, bool negrito,
                                       Qt::Alignment alinha)
{
    print::ReportElement& e = Adiciona(print::ReportElement::Label(rect, QString(), alinha), pontos, negrito);
    e.name = nome;
    return e;
}

print::ReportElement& ViaRecibo::Memo(const QString& nome, const QRectF& rect, double pontos, bool negrito)
{
    print::ReportElement& e = Adiciona(print::ReportElement::Memo(rect, QString()), pontos, negrito);
    e.name = nome;
    return e;
}

void ViaRecibo::Linha(double x1, double y1, double x2, double y2, double espessura)
{
    // The size 9 and plain weight only satisfy Adiciona; a line carries no text.
    Adiciona(print::ReportElement::Line(x1, y1, x2, y2, espessura), 9, false);
}

void ViaRecibo::Moldura(const QRectF& rect, double espessura)
{
    Adiciona(print::ReportElement::Frame(rect, espessura), 9, false);
}

void ViaRecibo::Logotipo(const QRectF& rect)
{
    Adiciona(print::ReportElement::Picture(rect, QImage()), 9, false).name = QStringLiteral("Logo");
}

print::ReportElement* ViaRecibo::Procura(const QString& nome) const
{
    // With a name used twice, the first block's element is found, so Poe and Valor see that one
    // only.
    for (const auto& bloco : m_blocos)
        if (print::ReportElement* e = bloco->TitleBand.Find(nome))
            return e;
    return nullptr;
}

void ViaRecibo::Poe(const QString& nome, const QString& texto)
{
    // An unknown name is ignored without notice.
    if (print::ReportElement* e = Procura(nome))
        e->text = texto;
}

QString ViaRecibo::Valor(const QString& nome) const
{
    const print::ReportElement* e = Procura(nome);
    // An unknown name and an empty text look alike to the caller.
    return e ? e->text : QString();
}

void ViaRecibo::MostraBloco(const QString& nome, bool visivel)
{
    // Unlike Procura it does not stop at the first match: each block holding the name is switched.
    for (const auto& bloco : m_blocos)
        if (bloco->TitleBand.Find(nome))
            bloco->TitleBand.visible = visivel;
}

void ViaRecibo::PoeLogotipo(const QImage& logotipo)
{
    // Goes over the elements directly so that several logos are filled; testing the kind spares a
    // text that is also named "Logo".
    for (const auto& bloco : m_blocos)
        for (print::ReportElement& e : bloco->TitleBand.elements)
            if (e.kind == print::ElementKind::Image && e.name == QLatin1String("Logo"))
                e.image = logotipo;
}

void ViaRecibo::Anexa(print::ReportBand& banda)
{
    // Calling this twice for the same band would append the blocks twice.
    for (const auto& bloco : m_blocos)
        banda.SubReports.append(bloco.get());
}
