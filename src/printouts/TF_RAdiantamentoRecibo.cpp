/*
 * Prints a receipt as two copies of one layout, the first in the report's title band and the
 * second in its summary band. The constructor lays out both bands once, with fixed wording and
 * named elements that are still empty. When a band is about to print, PreencheVia reads the
 * current rows of the company, advance and order queries and puts the values into the elements by
 * name. Those names are thus the contract between MontaVia and PreencheVia, and a change on one
 * side must be matched on the other.
 */
#include "printouts/TF_RAdiantamentoRecibo.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/print/ReportData.h"

// A QPointer, so it reads as null again once the object it points to has been destroyed.
QPointer<TF_RAdiantamentoRecibo> F_RAdiantamentoRecibo;

namespace {

// A column of the current row as printed; empty without a row or a column of that name.
QString texto(const db::Query* q, const QString& nome)
{
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    db::Field* f = q->FindField(nome);
    return f ? f->AsString().trimmed() : QString();
}

// Height of one copy. Both bands use it, so the two copies take 272 together, and the outer frame
// is drawn 4 shorter (132) to leave a gap between them.
const double kAlturaVia = 136;

} // namespace

// The three queries are kept as plain pointers and read again at print time, so they must outlive
// this object. A null query is accepted and prints as empty fields.
TF_RAdiantamentoRecibo::TF_RAdiantamentoRecibo(QWidget* owner, const db::Query* empresa,
                                               const db::Query* adiantamento, const db::Query* ordem,
                                               std::function<QString(double)> extenso)
    : TCF_RFaturamentoEntradaReciboRelatorio(owner), m_empresa(empresa), m_adiantamento(adiantamento),
      m_ordem(ordem), m_extenso(std::move(extenso))
{
    setObjectName(QStringLiteral("F_RAdiantamentoRecibo"));
    Relatorio.Title = QStringLiteral("Recibo");
    Relatorio.TitleBand.height = kAlturaVia;
    Relatorio.Summary.height = kAlturaVia;
    // Only the layout is made here; no query is read until a band prints, so the same object can
    // print again with other current rows.
    MontaVia(Relatorio.TitleBand, 1);
    MontaVia(Relatorio.Summary, 2);
    Relatorio.BeforePrint = [this](print::Report&) { CarregaLogotipo(); };
    // Both bands run the same fill, which keeps the figures of the two copies identical.
    Relatorio.TitleBand.BeforePrint = [this](print::ReportBand& b) { PreencheVia(b); };
    Relatorio.Summary.BeforePrint = [this](print::ReportBand& b) { PreencheVia(b); };
}

// Also gives "()" when no words function was supplied or when Valor is missing or null, so the
// receipt never spells out a zero for an amount that was not entered.
QString TF_RAdiantamentoRecibo::ValorPorExtenso() const
{
    const bool temAdiantamento = m_adiantamento && m_adiantamento->Active() && !m_adiantamento->IsEmpty();
    // Calling an empty std::function would throw, hence the test before the amount is looked up.
    if (!temAdiantamento || !m_extenso)
        return QStringLiteral("()");
    db::Field* valor = m_adiantamento->FindField(QStringLiteral("Valor"));
    if (!valor || valor->IsNull())
        return QStringLiteral("()");
    return QLatin1Char('(') + m_extenso(valor->AsFloat).toUpper() + QLatin1Char(')');
}

// Reached from the report's BeforePrint and again from each band's fill; after the first call the
// others return at once.
void TF_RAdiantamentoRecibo::CarregaLogotipo()
{
    // Loaded once per report; a company without a readable logo prints without it.
    if (m_logoTag != 0)
        return;
    // Set before the attempt, so a load that fails is not repeated for the second copy or for a
    // later print by this object.
    m_logoTag = 1;
    try {
        // An exception here would stop the whole receipt, so it ends in an empty image instead.
        m_logo = RetornaLogotipoEmpresa();
    } catch (...) {
        m_logo = QImage();
    }
}

// Draws one copy at coordinates relative to its band. The via number changes only the caption at
// the foot and the "Cópia" mark. New content has to stay above 132, where the frame ends; the
// lowest element now ends at 128 (122 + 6).
void TF_RAdiantamentoRecibo::MontaVia(print::ReportBand& b, int via)
{
    // Adds wording that does not depend on data. These labels get no name, so PreencheVia cannot
    // reach them.
    auto fixo = [&b](const QRectF& r, const QString& t, double pontos = 9, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        b.Add(print::ReportElement::Label(r, t, a)).font = print::ReportFont(pontos, negrito);
    };
    b.Add(print::ReportElement::Frame({0, 0, 190, kAlturaVia - 4}, 0.3));
    print::ReportElement& logo = b.Add(print::ReportElement::Picture({2, 2, 34, 20}, QImage()));
    // The picture starts empty; PreencheVia finds it under this name and gives it the loaded
    // image.
    logo.name = QStringLiteral("Logo");

    fixo({40, 2, 18, 5}, QStringLiteral("Empresa:"), 8, true);
    Texto(b, QStringLiteral("Empresa"), {58, 2, 90, 5}, 8);
    fixo({40, 7, 18, 5}, QStringLiteral("Filial:"), 8, true);
    Texto(b, QStringLiteral("Filial"), {58, 7, 90, 5}, 8);
    Texto(b, QStringLiteral("Endereco"), {58, 12, 90, 5}, 8);
    fixo({40, 17, 18, 5}, QStringLiteral("Inscr. Est."), 8, true);
    Texto(b, QStringLiteral("InscricaoEstadual"), {58, 17, 35, 5}, 8);
    fixo({95, 17, 18, 5}, QStringLiteral("Fone/Fax"), 8, true);
    Texto(b, QStringLiteral("Fone"), {113, 17, 35, 5}, 8);
    fixo({40, 22, 18, 5}, QStringLiteral("CNPJ"), 8, true);
    Texto(b, QStringLiteral("Cnpj"), {58, 22, 60, 5}, 8);

    fixo({150, 2, 38, 8}, QStringLiteral("Recibo"), 16, true, Qt::AlignCenter);
    b.Add(print::ReportElement::Frame({150, 12, 38, 14}));
    fixo({151, 12, 36, 5}, QStringLiteral("Valor Recebido"), 7, false, Qt::AlignCenter);
    fixo({151, 18, 8, 7}, QStringLiteral("R$"), 10, true);
    Texto(b, QStringLiteral("Valor"), {159, 18, 28, 7}, 10, true, Qt::AlignRight | Qt::AlignVCenter);
    b.Add(print::ReportElement::Line(0, 30, 190, 30));

    fixo({4, 34, 106, 6}, QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"));
    // The company name is printed twice, in the heading and here, under two names, because each
    // element is filled separately.
    Texto(b, QStringLiteral("Firma"), {112, 34, 76, 6}, 9, true);
    fixo({4, 40, 50, 6}, QStringLiteral("a importância líquida de R$"));
    // Repeats the amount of the box at the top; PreencheVia fills both from one formatted string,
    // so they cannot differ.
    Texto(b, QStringLiteral("ValorDeclarado"), {56, 40, 40, 6}, 9, true);
    Texto(b, QStringLiteral("Extenso"), {4, 46, 184, 10}, 9, true);
    fixo({4, 57, 48, 6}, QStringLiteral("referente ao pagamento de:"));
    fixo({52, 57, 100, 6}, QStringLiteral("adiantamento para compras futuras"), 9, true);
    fixo({4, 63, 74, 6}, QStringLiteral("relativo ao negócio de compra de gado de"));
    Texto(b, QStringLiteral("Pecuarista"), {78, 63, 110, 6}, 9, true);
    fixo({4, 69, 16, 6}, QStringLiteral("I.E. Nº"));
    Texto(b, QStringLiteral("InscricaoPecuarista"), {20, 69, 60, 6});
    fixo({84, 69, 8, 6}, QStringLiteral("UF"));
    Texto(b, QStringLiteral("UF"), {92, 69, 12, 6});
    fixo({4, 75, 184, 6},
         QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada "
                        "mais tendo a receber."),
         8);

    // Place and date form one line: the place takes 4 to 49 and the date starts at 49.
    Texto(b, QStringLiteral("Local"), {4, 84, 45, 6});
    Texto(b, QStringLiteral("Data"), {49, 84, 80, 6});

    b.Add(print::ReportElement::Line(100, 100, 186, 100));
    fixo({100, 100, 86, 5}, QStringLiteral("Assinatura"), 8, false, Qt::AlignCenter);
    fixo({4, 106, 20, 5}, QStringLiteral("Nome:"), 8, true);
    Texto(b, QStringLiteral("Nome"), {24, 106, 110, 5}, 8);
    fixo({4, 111, 20, 5}, QStringLiteral("Endereço:"), 8, true);
    Texto(b, QStringLiteral("Propriedade"), {24, 111, 110, 5}, 8);
    fixo({4, 116, 20, 5}, QStringLiteral("Cidade:"), 8, true);
    Texto(b, QStringLiteral("Cidade"), {24, 116, 110, 5}, 8);
    fixo({4, 121, 20, 5}, QStringLiteral("CPF/CNPJ:"), 8, true);
    Texto(b, QStringLiteral("CpfCnpj"), {24, 121, 110, 5}, 8);

    fixo({160, 122, 28, 6}, via == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 8, true,
         Qt::AlignRight | Qt::AlignVCenter);
    // The mark covers the same area as the signature caption (both start at y 100), so it is
    // printed in light grey.
    if (via == 2) {
        print::ReportElement& copia = b.Add(print::ReportElement::Label({130, 100, 56, 20}, QStringLiteral("Cópia"),
                                                                         Qt::AlignCenter));
        copia.font = print::ReportFont(28, true);
        copia.color = QColor(160, 160, 160);
    }
}

// Runs for each band as it prints and overwrites the text each time, so nothing from an earlier
// print remains, even where a value is now empty.
void TF_RAdiantamentoRecibo::PreencheVia(print::ReportBand& b)
{
    // A name the band does not have is skipped silently, so a misspelt name shows up only as a
    // blank on the paper.
    auto poe = [&b](const char* nome, const QString& valor) {
        if (print::ReportElement* e = b.Find(QLatin1String(nome)))
            e->text = valor;
    };
    // Stays empty when there is no current advance or its Valor is null, which leaves the amount
    // blank instead of printing 0.00.
    QString valor;
    if (m_adiantamento && m_adiantamento->Active() && !m_adiantamento->IsEmpty())
        if (db::Field* f = m_adiantamento->FindField(QStringLiteral("Valor")); f && !f->IsNull())
            valor = print::FormatValue(f->Value(), db::FieldType::Float, QStringLiteral(",0.00"));
    const QString empresa = texto(m_empresa, QStringLiteral("RAZAO_SOCIAL"));
    poe("Empresa", empresa);
    poe("Firma", empresa);
    poe("Filial", texto(m_empresa, QStringLiteral("Filial")));
    poe("Endereco", texto(m_empresa, QStringLiteral("Endereço")));
    poe("InscricaoEstadual", texto(m_empresa, QStringLiteral("INSCRICAO_ESTADUAL")));
    poe("Fone", texto(m_empresa, QStringLiteral("FAX")));
    poe("Cnpj", texto(m_empresa, QStringLiteral("CGC")));
    poe("Valor", valor);
    poe("ValorDeclarado", valor);
    poe("Extenso", ValorPorExtenso());
    const QString pecuarista = texto(m_ordem, QStringLiteral("Pecuarista"));
    poe("Pecuarista", pecuarista);
    poe("InscricaoPecuarista", texto(m_ordem, QStringLiteral("RG_INSCRICAO")));
    poe("UF", texto(m_ordem, QStringLiteral("UF")));
    // The comma is part of the value because the date follows directly on the same line.
    poe("Local", texto(m_empresa, QStringLiteral("CIDADE")) + QStringLiteral(", "));
    // The date is the order's issue date, not the day of printing.
    poe("Data", texto(m_ordem, QStringLiteral("Emissão")));
    poe("Nome", pecuarista);
    poe("Propriedade", texto(m_ordem, QStringLiteral("Propriedade Rural")));
    poe("Cidade", texto(m_ordem, QStringLiteral("Cidade")));
    poe("CpfCnpj", texto(m_ordem, QStringLiteral("CPF_CNPJ")));
    if (print::ReportElement* logo = b.Find(QStringLiteral("Logo"))) {
        // Makes sure the image is there even if the band is filled before the report's own
        // BeforePrint has run.
        CarregaLogotipo();
        logo->image = m_logo;
    }
}
