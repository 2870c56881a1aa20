// The rural promissory note of an entry invoice's maturity, on the settlement documents' page of
// two copies: the company block with its logo, the note's body and the clause of the N.P.R.
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

// Builds the layout of one copy. Fixo and Campo place labels and named fields measured from the
// copy's top, and the texts are written later into the fields by name. A name changed here must
// change in the filling code too, because Poe skips a name the layout does not have.
void TR_DocumentosFinanceiros::MontaNotaRuralEntrada(print::ReportBand& b, int via, double y)
{
    // The fourth value sets notaEntrada, which gives the copy marks their masculine form.
    const Via v{b, via, y, true};
    auto fixo = [&v](const QRectF& r, const QString& t, double pontos = 9, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Fixo(r, t, pontos, negrito, a); };
    auto campo = [&v](const char* nome, const QRectF& r, double pontos = 9, bool negrito = false,
                      Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Campo(nome, r, pontos, negrito, a); };
    MontaEmpresa(v, true);
    fixo({120, 2, 68, 8}, QStringLiteral("   Nota Promissória Rural "), 13, true, Qt::AlignRight | Qt::AlignVCenter);
    // Elements added straight to the band must be shifted by y, which v does for labels and
    // fields. For a copy that starts at 138, this frame's top at 12 lands at 150.
    b.Add(print::ReportElement::Frame(QRectF(136, 12, 52, 12).translated(0, y)));
    fixo({137, 12, 50, 5}, QStringLiteral("Vencimento"), 7, false, Qt::AlignCenter);
    campo("Vencimento", {137, 17, 50, 6}, 8, true, Qt::AlignCenter);
    b.Add(print::ReportElement::Frame(QRectF(136, 25, 52, 9).translated(0, y)));
    campo("Valor", {137, 25, 50, 9}, 10, true, Qt::AlignRight | Qt::AlignVCenter);

    fixo({4, 36, 10, 6}, QStringLiteral("Aos"));
    campo("TextoVencimento", {14, 36, 110, 6}, 9, true);
    fixo({124, 36, 18, 6}, QStringLiteral("por esta"));
    fixo({4, 42, 54, 6}, QStringLiteral("NOTA PROMISSÓRIA RURAL,"), 9, true);
    fixo({58, 42, 22, 6}, QStringLiteral("pagaremos à "));
    campo("Produtor", {80, 42, 108, 6}, 9, true);
    fixo({4, 48, 24, 6}, QStringLiteral("CNPJ/CPF Nº "));
    campo("ProdutorCpfCnpj", {28, 48, 40, 6});
    fixo({70, 48, 48, 6}, QStringLiteral("ou à sua ordem na praça de "));
    campo("Praca", {118, 48, 70, 6});
    fixo({4, 54, 28, 6}, QStringLiteral("- a quantia de "));
    campo("Extenso", {4, 60, 184, 6}, 9, true);
    fixo({4, 66, 72, 6}, QStringLiteral("pelo valor da compra que lhe fizemos de"));
    // The sentence runs on through Quantidade and then Compra on the next row, whose text supplies
    // its own "de".
    campo("Quantidade", {76, 66, 80, 6}, 9, true);
    campo("Compra", {4, 72, 184, 6});
    fixo({4, 78, 26, 6}, QStringLiteral("Fatura Nº (s)"));
    campo("Fatura", {30, 78, 60, 6}, 9, true);
    fixo({4, 86, 90, 5}, QStringLiteral("Não tendo sido descontada ou colocada em"), 8);
    fixo({4, 91, 90, 5}, QStringLiteral("cobrança em Banco, esta N.P.R. será liquidada"), 8);
    fixo({4, 96, 90, 5}, QStringLiteral("em escritório na praça de sua emissão."), 8);
    campo("Local", {4, 104, 50, 6});
    campo("Emissao", {54, 104, 80, 6});
    b.Add(print::ReportElement::Line(100, 114 + y, 186, 114 + y));
    campo("Assinatura", {100, 115, 86, 5}, 8, false, Qt::AlignCenter);
    v.Moldura();
}

// Writes the texts particular to this note. Vencimento, Valor, Produtor, Extenso and Emissao are
// laid out above but are not touched here.
void TR_DocumentosFinanceiros::PreencheNotaRuralEntrada(const Via& v, const DocumentoLinha& l)
{
    v.Poe("TextoVencimento", l.textoVencimento);
    v.Poe("ProdutorCpfCnpj", l.produtorCpfCnpj);
    v.Poe("Praca", m_empresa.cidadeUf + QStringLiteral(", "));
    v.Poe("Quantidade", l.cabecas);
    // With "bois" as the purchase wording the row reads "de bois conforme Nota(s) Fiscal(is)".
    v.Poe("Compra", QStringLiteral("de ") + l.compraReferente + QStringLiteral(" conforme Nota(s) Fiscal(is)"));
    v.Poe("Fatura", l.notaEntrada);
    v.Poe("Local", m_empresa.cidade + QStringLiteral(", "));
    v.Poe("Assinatura", m_empresa.razaoSocial);
}
