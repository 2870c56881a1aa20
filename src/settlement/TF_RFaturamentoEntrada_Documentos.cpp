/*
 * Builds and fills the printed notes and receipts: one detail band per payment line, holding two
 * copies of the same document. The constructor lays the band out once, with the Monta methods
 * placing fixed texts and named fields; at print time Preenche takes the next line and writes its
 * values into those fields. The two stages meet through the field names, a base name plus the copy
 * number, so a rename has to be made on both sides. The position in the lines is m_atual, which
 * returns to zero when a run starts. The free functions prepare single pieces of text.
 */
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

#include "framework/Extenso.h"
#include "framework/RotinasBanco.h"
#include "platform/print/ReportData.h"
#include "settlement/TF_RFaturamentoEntrada_Rural.h"

#include <cmath>

namespace {

// Compares in whole cents, so floating-point noise does not count: 100.001 and 100.00 both become
// 10000 and match, while 100.01 becomes 10001 and does not.
bool mesmoValor(double a, double b)
{
    return std::llround(a * 100.0) == std::llround(b * 100.0);
}

// Forms the key that layout and filling share: "Valor" with copy 2 gives "Valor2". The name is
// read as Latin-1, so it has to stay plain ASCII.
QString comSufixo(const char* nome, int via)
{
    return QLatin1String(nome) + QString::number(via);
}

} // namespace

QString TextoVencimento(int dia, const QString& mesAno, bool espanhol)
{
    return DiaExtenso(dia, espanhol ? IdiomaExtenso::Espanhol : IdiomaExtenso::Portugues) +
           (espanhol ? QStringLiteral(" dia(s) del mes de ") : QStringLiteral(" dia(s) do mes de ")) + mesAno;
}

QString MascaraInscricao(const QString& texto)
{
    // The tests run on the trimmed text, but a value that fails them goes back as it came, outer
    // spaces included. "123456789" becomes "12345678-9", while a 14-digit number or one that
    // already has a hyphen is left alone.
    const QString t = texto.trimmed();
    if (t.size() != 9)
        return texto;
    for (const QChar c : t)
        if (!c.isDigit())
            return texto;
    return t.left(8) + u'-' + t.right(1);
}

// Picks the opening words of a receipt's reference by comparing liquido with acumulado. With two
// lines and a liquido of 1000.00, an acumulado of 400.00 gives "parcial" and one of 1000.00 gives
// "saldo"; a single line with 1000.00 gives "total".
QString InicioReferenciaRecibo(int via, int linhas, double liquido, double valorNota, double acumulado,
                               bool espanhol)
{
    const bool uma = linhas == 1, varias = linhas > 1;
    const bool liquidoIgual = mesmoValor(liquido, acumulado);
    enum { Nenhum, Total, Parcial, Saldo } caso = Nenhum;
    // The first copy also takes a single line as total when acumulado matches valorNota, and it
    // requires liquido to be the larger for a partial. With several lines, 1000.00 against an
    // acumulado of 1000.01 is therefore "saldo" here and "parcial" on the second copy.
    if (via == 1) {
        if (uma && (liquidoIgual || mesmoValor(valorNota, acumulado)))
            caso = Total;
        else if (varias && !liquidoIgual && liquido > acumulado)
            caso = Parcial;
        else if (varias)
            caso = Saldo;
    } else {
        if (uma && liquidoIgual)
            caso = Total;
        else if (varias && !liquidoIgual)
            caso = Parcial;
        else if (varias)
            caso = Saldo;
    }
    // Each text ends in at least one space, so further words can be joined on directly. Some
    // Spanish texts differ between the copies by an accent or a space, so merging them would
    // change the print.
    switch (caso) {
    case Total:
        return espanhol ? (via == 1 ? QStringLiteral("total liquido de la factura  ")
                                    : QStringLiteral("total líquido de la factura  "))
                        : QStringLiteral("total líquido da ");
    case Parcial:
        return espanhol ? (via == 1 ? QStringLiteral("parcial do total líquido de la factura   ")
                                    : QStringLiteral("parcial do total líquido de la factura  "))
                        : QStringLiteral("parcial do total líquido da ");
    case Saldo:
        return espanhol ? QStringLiteral("saldo do total líquido de la factura  ")
                        : QStringLiteral("saldo do total líquido da ");
    // Reached with no lines, or with a single line whose values do not match; the result is then
    // an empty text.
    case Nenhum:
        break;
    }
    return {};
}

TR_DocumentosFinanceiros::TR_DocumentosFinanceiros(QWidget* owner, TipoDocumentoFinanceiro tipo,
                                                   const EmpresaDocumento& empresa,
                                                   const EmitenteDocumento& emitente,
                                                   const QVector<DocumentoLinha>& linhas)
    : TCF_RFaturamentoEntradaReciboRelatorio(owner),
      m_tipo(tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralModelo2 ? TipoDocumentoFinanceiro::NotaPromissoriaRural
                                                                         : tipo),
      m_empresa(empresa), m_emitente(emitente),
      m_linhas(linhas)
{
    // From here on m_tipo no longer tells the second rural model apart: the initializer stored it
    // as the plain rural note, so title and layout follow that type.
    setObjectName(QStringLiteral("R_DocumentosFinanceiros"));
    const bool rural = m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRural ||
                       m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralEntrada;
    Relatorio.Title = m_tipo == TipoDocumentoFinanceiro::Recibo ? QStringLiteral("Recibo")
                      : rural                                  ? QStringLiteral("Nota Promissória Rural")
                                                               : QStringLiteral("Nota Promissória");
    // One row per payment line; the band fills the page with both copies.
    auto* dados = new print::TableData({QStringLiteral("LINHA")});
    // The rows only decide how many times the detail band prints. Preenche reads m_linhas through
    // m_atual and never the LINHA value, so there must be exactly one row per line.
    for (int i = 0; i < m_linhas.size(); ++i)
        dados->AddRow({i});
    // m_dados owns the table and the report gets just the raw pointer, so the table must stay in
    // place for as long as the report may run.
    m_dados.reset(dados);
    Relatorio.Data = dados;
    // Without payment lines there are no rows, and no blank form should come out.
    Relatorio.PrintIfEmpty = false;
    Relatorio.Detail.height = 2 * kAlturaVia;
    // Copy 1 starts at 0 and copy 2 one kAlturaVia lower, which together fill the band height set
    // above.
    for (int via = 1; via <= 2; ++via) {
        if (m_tipo == TipoDocumentoFinanceiro::Recibo)
            MontaRecibo(Relatorio.Detail, via, (via - 1) * kAlturaVia);
        else if (m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRural)
            MontaNotaRural(Relatorio.Detail, via, (via - 1) * kAlturaVia);
        else if (m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralEntrada)
            MontaNotaRuralEntrada(Relatorio.Detail, via, (via - 1) * kAlturaVia);
        else
            MontaNota(Relatorio.Detail, via, (via - 1) * kAlturaVia);
    }
    // The same object may run more than once, for instance as a preview and then on paper. Without
    // this reset the second run would start past the last line and Preenche would write nothing.
    Relatorio.BeforePrint = [this](print::Report&) { m_atual = 0; };
    Relatorio.Detail.BeforePrint = [this](print::ReportBand& b) { Preenche(b); };
}

TR_DocumentosFinanceiros::~TR_DocumentosFinanceiros() = default;

// The rectangle is relative to the copy, and topo moves it to that copy's place in the band. The
// label is given no name here because its text is the same on every page.
void TR_DocumentosFinanceiros::Via::Fixo(const QRectF& r, const QString& t, double pontos, bool negrito,
                                         Qt::Alignment a) const
{
    band.Add(print::ReportElement::Label(r.translated(0, topo), t, a)).font = Fonte(pontos, negrito);
}

void TR_DocumentosFinanceiros::Via::Campo(const char* nome, const QRectF& r, double pontos, bool negrito,
                                          Qt::Alignment a) const
{
    Texto(band, comSufixo(nome, via), r.translated(0, topo), pontos, negrito, a);
}

// A field that the current layout lacks is skipped without notice. Preenche relies on this to
// offer common values to several types: a receipt has no "Vencimento", so that call does nothing.
// A misspelt name goes just as unnoticed.
void TR_DocumentosFinanceiros::Via::Poe(const char* nome, const QString& texto) const
{
    if (print::ReportElement* e = band.Find(comSufixo(nome, via)))
        e->text = texto;
}

void TR_DocumentosFinanceiros::Via::Moldura() const
{
    // The copy's frame and marks: "1ª Via" above, "2ª Via" with "Cópia" below.
    band.Add(print::ReportElement::Frame(QRectF(0, 0, 190, kAlturaVia - 6).translated(0, topo), 0.3));
    // notaEntrada changes only the ordinal sign. The mark starts at 150, which leaves room for
    // "Cópia", ending at 146, on the same line.
    const QString marca = notaEntrada ? (via == 1 ? QStringLiteral("1º Via") : QStringLiteral("2º Via"))
                                      : (via == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"));
    Fixo({150, 122, 36, 6}, marca, 8, true, Qt::AlignRight | Qt::AlignVCenter);
    if (via == 2)
        Fixo({110, 122, 36, 6}, QStringLiteral("Cópia"), 8, true, Qt::AlignRight | Qt::AlignVCenter);
}

void TR_DocumentosFinanceiros::MontaNota(print::ReportBand& b, int via, double y)
{
    const bool servico = m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaServico;
    const Via v{b, via, y, servico};
    auto fixo = [&v](const QRectF& r, const QString& t, double pontos = 9, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Fixo(r, t, pontos, negrito, a); };
    auto campo = [&v](const char* nome, const QRectF& r, double pontos = 9, bool negrito = false,
                      Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Campo(nome, r, pontos, negrito, a); };
    fixo({4, 3, 80, 9}, QStringLiteral("Nota Promissória "), 16, true);
    // Elements added straight to the band bypass Via, so y must be applied by hand; otherwise the
    // second copy's box would land on the first copy.
    b.Add(print::ReportElement::Frame(QRectF(90, 3, 40, 12).translated(0, y)));
    fixo({91, 3, 38, 5}, QStringLiteral("Número"), 7, false, Qt::AlignCenter);
    fixo({91, 8, 38, 6}, QStringLiteral("Não Negociável"), 9, true, Qt::AlignCenter);
    b.Add(print::ReportElement::Frame(QRectF(134, 3, 52, 12).translated(0, y)));
    fixo({135, 3, 50, 5}, QStringLiteral("Vencimento"), 7, false, Qt::AlignCenter);
    campo("Vencimento", {135, 8, 50, 6}, 9, true, Qt::AlignCenter);
    campo("Valor", {134, 18, 52, 7}, 11, true, Qt::AlignRight | Qt::AlignVCenter);

    fixo({4, 28, 10, 6}, QStringLiteral("Aos"));
    campo("TextoVencimento", {14, 28, 120, 6}, 9, true);
    // Both wordings fill the line from 4 to 60, where the document's name begins, so the rest of
    // the sentence needs no second layout.
    if (servico) {
        fixo({4, 34, 56, 6}, QStringLiteral("pagarei por esta única via de"));
    } else {
        fixo({4, 34, 16, 6}, QStringLiteral("pagarei "));
        fixo({20, 34, 40, 6}, QStringLiteral("por esta única via de "));
    }
    fixo({60, 34, 40, 6}, QStringLiteral("NOTA PROMISSÓRIA "), 9, true);
    fixo({100, 34, 5, 6}, QStringLiteral("a"));
    campo("Produtor", {106, 34, 82, 6}, 9, true);
    fixo({4, 40, 26, 6}, QStringLiteral("CNPJ/CPF Nº "));
    campo("ProdutorCpfCnpj", {30, 40, 50, 6});
    fixo({82, 40, 60, 6}, QStringLiteral("ou à sua ordem, a quantia de "));
    campo("Extenso", {4, 47, 184, 6}, 9, true);
    fixo({4, 54, 70, 6}, QStringLiteral("em moeda corrente deste País."));
    fixo({4, 60, 22, 6}, QStringLiteral("Pagável em"));
    campo("PagavelEm", {26, 60, 80, 6});

    fixo({4, 72, 22, 5}, QStringLiteral("Emitente"), 8, true);
    campo("Emitente", {26, 72, 100, 5}, 8);
    fixo({4, 77, 22, 5}, QStringLiteral("CPF/CNPJ"), 8, true);
    campo("EmitenteCpfCnpj", {26, 77, 100, 5}, 8);
    fixo({4, 82, 22, 5}, QStringLiteral("Endereço"), 8, true);
    campo("EmitenteEndereco", {26, 82, 160, 5}, 8);
    campo("Local", {4, 96, 50, 6});
    campo("Emissao", {54, 96, 80, 6});
    b.Add(print::ReportElement::Line(100, 118 + y, 186, 118 + y));
    v.Moldura();
}

void TR_DocumentosFinanceiros::MontaRecibo(print::ReportBand& b, int via, double y)
{
    const Via v{b, via, y};
    auto fixo = [&v](const QRectF& r, const QString& t, double pontos = 9, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Fixo(r, t, pontos, negrito, a); };
    auto campo = [&v](const char* nome, const QRectF& r, double pontos = 9, bool negrito = false,
                      Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) { v.Campo(nome, r, pontos, negrito, a); };
    // The company block reaches 148 at most, which leaves the strip from 150 onwards to the title
    // and the value box.
    MontaEmpresa(v);
    fixo({150, 2, 38, 8}, QStringLiteral("  Recibo"), 16, true, Qt::AlignCenter);
    b.Add(print::ReportElement::Frame(QRectF(150, 12, 38, 14).translated(0, y)));
    fixo({151, 12, 36, 5}, QStringLiteral("Valor Recebido"), 7, false, Qt::AlignCenter);
    campo("Valor", {151, 18, 36, 7}, 10, true, Qt::AlignRight | Qt::AlignVCenter);
    fixo({151, 27, 12, 5}, QStringLiteral("Chave:"), 7);
    campo("Chave", {163, 27, 24, 5}, 7);

    fixo({4, 34, 106, 6}, QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"));
    campo("Firma", {112, 34, 76, 6}, 9, true);
    fixo({4, 40, 42, 6}, QStringLiteral("a importância líquida de"));
    // Shows the same text as "Valor" but needs a name of its own, since Poe fills one element per
    // name.
    campo("ValorDeclarado", {46, 40, 50, 6}, 9, true);
    campo("Extenso", {4, 46, 184, 6}, 9, true);
    fixo({4, 53, 46, 6}, QStringLiteral("referente ao pagamento de"));
    campo("Referencia", {50, 53, 138, 6}, 9, true);
    fixo({4, 59, 74, 6}, QStringLiteral("relativo ao negócio de compra de gado de"));
    campo("Produtor", {78, 59, 110, 6}, 9, true);
    fixo({4, 65, 16, 6}, QStringLiteral(".E.Nº "));
    campo("Inscricao", {20, 65, 60, 6});
    fixo({84, 65, 8, 6}, QStringLiteral("UF"));
    campo("Uf", {92, 65, 12, 6});
    campo("Local", {4, 76, 45, 6});
    campo("Emissao", {49, 76, 80, 6});
    b.Add(print::ReportElement::Line(100, 94 + y, 186, 94 + y));
    fixo({100, 94, 86, 5}, QStringLiteral("Assinatura"), 8, false, Qt::AlignCenter);
    fixo({4, 100, 20, 5}, QStringLiteral("Nome"), 8, true);
    campo("Nome", {24, 100, 110, 5}, 8);
    fixo({4, 105, 20, 5}, QStringLiteral("Endereço"), 8, true);
    campo("Endereco", {24, 105, 110, 5}, 8);
    fixo({4, 110, 20, 5}, QStringLiteral("Cidade"), 8, true);
    campo("Cidade", {24, 110, 110, 5}, 8);
    fixo({4, 115, 20, 5}, QStringLiteral("CPF/CNPJ:"), 8, true);
    campo("CpfCnpj", {24, 115, 110, 5}, 8);
    v.Moldura();
}

void TR_DocumentosFinanceiros::MontaEmpresa(const Via& v, bool rotulosNotaEntrada)
{
    // The logo and the company block of the receipt and the rural notes.
    print::ReportElement& logo =
        v.band.Add(print::ReportElement::Picture(QRectF(2, 2, 34, 20).translated(0, v.topo), QImage()));
    // The picture is created with an empty image; the name lets PreencheEmpresa find it later and
    // put the logo in.
    logo.name = comSufixo("Logo", v.via);
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    v.Fixo({40, 2, 18, 5}, rotulosNotaEntrada ? QStringLiteral("Empresa:") : QStringLiteral("Empresa"), 8, true,
           esquerda);
    v.Campo("Empresa", {58, 2, 90, 5}, 8, false, esquerda);
    v.Fixo({40, 7, 18, 5}, rotulosNotaEntrada ? QStringLiteral("Filial:") : QStringLiteral("Filial"), 8, true,
           esquerda);
    v.Campo("Filial", {58, 7, 90, 5}, 8, false, esquerda);
    if (rotulosNotaEntrada)
        v.Fixo({40, 12, 18, 5}, QStringLiteral("Endereço"), 8, true, esquerda);
    v.Campo("CidadeCep", {58, 12, 90, 5}, 8, false, esquerda);
    v.Fixo({40, 17, 18, 5}, QStringLiteral("Inscr. Est."), 8, true, esquerda);
    v.Campo("InscricaoEstadual", {58, 17, 35, 5}, 8, false, esquerda);
    // With the entry note's labels the phone goes below the CNPJ, at 27. Otherwise it shares the
    // line of the state registration, whose value ends at 93, and its own value runs from 113 to
    // 148.
    const QPointF fone = rotulosNotaEntrada ? QPointF(40, 27) : QPointF(95, 17);
    v.Fixo({fone.x(), fone.y(), 18, 5}, QStringLiteral("Fone/Fax"), 8, true, esquerda);
    v.Campo("Fone", {fone.x() + 18, fone.y(), 35, 5}, 8, false, esquerda);
    v.Fixo({40, 22, 18, 5}, QStringLiteral("CNPJ"), 8, true, esquerda);
    v.Campo("Cnpj", {58, 22, 60, 5}, 8, false, esquerda);
}

void TR_DocumentosFinanceiros::PreencheEmpresa(const Via& v, const EmpresaDocumento& empresa, bool mascara)
{
    v.Poe("Empresa", empresa.razaoSocial);
    v.Poe("Filial", empresa.filial);
    v.Poe("CidadeCep", empresa.cidadeCep);
    v.Poe("InscricaoEstadual", empresa.inscricaoEstadual);
    v.Poe("Fone", empresa.fone);
    // Even with mascara set, only a value of nine digits gains a hyphen; a 14-digit CNPJ prints as
    // stored.
    v.Poe("Cnpj", mascara ? MascaraInscricao(empresa.cnpj) : empresa.cnpj);
    // The second model's three images read the logo once each; the other documents share one.
    const int imagem = m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralModelo2 ? v.via - 1 : 0;
    if (print::ReportElement* logo = v.band.Find(comSufixo("Logo", v.via)))
        logo->image = Logotipo(imagem);
}

// Loads each image on first use and returns the kept one afterwards. The index is not
// range-checked, so callers must pass one that m_logo holds.
const QImage& TR_DocumentosFinanceiros::Logotipo(int imagem)
{
    if (!m_logoLido[imagem]) {
        // Set before the attempt, so a failed read is not repeated for every copy and page. The
        // failure leaves a null image and the document still prints.
        m_logoLido[imagem] = true;
        try {
            m_logo[imagem] = RetornaLogotipoEmpresa();
        } catch (...) {
            m_logo[imagem] = QImage();
        }
    }
    return m_logo[imagem];
}

void TR_DocumentosFinanceiros::Preenche(print::ReportBand& b)
{
    if (m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralModelo2) {
        PreencheNotaRural2(b);
        return;
    }
    // Guards the index when the band fires more often than there are lines; the fields then keep
    // their current texts.
    if (m_atual >= m_linhas.size())
        return;
    const DocumentoLinha& l = m_linhas[m_atual++];
    // Both sections of the mask keep two decimals, and a negative amount gets its minus sign after
    // cifra, directly before the number.
    const QString valor =
        l.cifra + u' ' + print::FormatValue(l.valor, db::FieldType::Float, QStringLiteral("#,0.00;-#,0.00"));
    for (int via = 1; via <= 2; ++via) {
        // The offset can be 0 because Poe finds fields by name and places nothing.
        const Via v{b, via, 0};
        auto poe = [&v](const char* nome, const QString& texto) { v.Poe(nome, texto); };
        poe("Vencimento", l.vencimento);
        poe("Valor", valor);
        poe("Extenso", l.extenso);
        poe("Produtor", l.produtor);
        poe("Emissao", l.emissao);
        if (m_tipo == TipoDocumentoFinanceiro::Recibo) {
            // Spanish documents print the company's number and, below, the producer's registration
            // as stored; the others pass both through the nine-digit mask.
            PreencheEmpresa(v, m_empresa, !m_empresa.espanhol);
            poe("Firma", m_empresa.razaoSocial);
            poe("Chave", l.chave);
            poe("ValorDeclarado", valor);
            // An empty reference is not written, so the field keeps the text it already has.
            if (!l.referencia[via - 1].isEmpty())
                poe("Referencia", l.referencia[via - 1]);
            poe("Inscricao", m_empresa.espanhol ? l.produtorInscricao : MascaraInscricao(l.produtorInscricao));
            poe("Uf", l.produtorUf);
            poe("Local", m_empresa.cidade + QStringLiteral(" ,"));
            poe("Nome", l.produtor);
            poe("Endereco", l.produtorEndereco);
            poe("Cidade", l.produtorCidade);
            poe("CpfCnpj", l.produtorCpfCnpj);
        } else if (m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRural) {
            PreencheEmpresa(v, m_empresa, !m_empresa.espanhol);
            PreencheNotaRural(v, l);
        } else if (m_tipo == TipoDocumentoFinanceiro::NotaPromissoriaRuralEntrada) {
            // The entry note prints the company's number as stored in either language, unlike the
            // two types above.
            PreencheEmpresa(v, m_empresa, false);
            PreencheNotaRuralEntrada(v, l);
        } else {
            // The plain and the service note share this branch, as both are laid out by MontaNota
            // with the same field names.
            poe("TextoVencimento", l.textoVencimento);
            poe("ProdutorCpfCnpj", l.produtorCpfCnpj);
            poe("PagavelEm", m_empresa.cidade);
            poe("Emitente", m_emitente.nome);
            poe("EmitenteCpfCnpj", m_emitente.cpfCnpj);
            poe("EmitenteEndereco", m_emitente.endereco);
            poe("Local", m_empresa.cidade + QStringLiteral(", "));
        }
    }
}
