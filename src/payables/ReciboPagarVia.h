#pragma once
// One copy ("via") of a payment receipt as a chain of blocks. Each block is a small report that
// flows below the band printing the receipt and grows with the wrapped texts it holds, so that a
// long list of titles or payments pushes what follows down instead of printing over it.
#include "platform/print/Report.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class ViaRecibo
{
public:
    ViaRecibo();
    ~ViaRecibo();
    ViaRecibo(ViaRecibo&&) noexcept;
    ViaRecibo& operator=(ViaRecibo&&) noexcept;

    // Starts a block `altura` millimetres high; the elements added next go into it.
    void Bloco(double altura);
    // A fixed text of the block.
    print::ReportElement& Texto(const QRectF& rect, const QString& texto, double pontos = 9, bool negrito = false,
                                Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter);
    // A one-line text the receipt's handler fills, found by its name.
    print::ReportElement& Campo(const QString& nome, const QRectF& rect, double pontos = 9, bool negrito = false,
                                Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter);
    // A wrapped text the handler fills; its block grows to hold it.
    print::ReportElement& Memo(const QString& nome, const QRectF& rect, double pontos = 9, bool negrito = false);
    void Linha(double x1, double y1, double x2, double y2, double espessura = 0.2);
    void Moldura(const QRectF& rect, double espessura = 0.2);
    // The company's logo, given before each printing.
    void Logotipo(const QRectF& rect);

    void Poe(const QString& nome, const QString& texto);
    QString Valor(const QString& nome) const;
    // Shows or hides the whole block that holds the named element.
    void MostraBloco(const QString& nome, bool visivel);
    void PoeLogotipo(const QImage& logotipo);

    // Hangs the blocks below the band, after those it already has.
    void Anexa(print::ReportBand& banda);

private:
    print::ReportElement& Adiciona(const print::ReportElement& elemento, double pontos, bool negrito);
    print::ReportElement* Procura(const QString& nome) const;
    std::vector<std::unique_ptr<print::Report>> m_blocos;
};
