// The rural promissory notes of the financial documents: the first model, one per payment line,
// and the second model, one payable title with its purchase contract on a second page.
#include "settlement/TF_RFaturamentoEntrada_Documentos.h"

#include "platform/print/ReportData.h"
#include "settlement/TF_RFaturamentoEntrada_Rural.h"

namespace {

const Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kCentro = Qt::AlignCenter;
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Formats with two decimals and a leading minus for negatives, but with no currency sign; the
// second model's layout prints "R$" as a label of its own.
QString moeda(double valor)
{
    return print::FormatValue(valor, db::FieldType::Float, QStringLiteral("#,0.00;-#,0.00"));
}

// The columns of the contract's paragraphs: each row fills one of the single ones, or the two
// halves of a signature or witness line.
enum ColunaContrato { ColTexto, ColNegrito, ColCentro, ColEsquerda, ColDireita };

} // namespace

// Draws the part both rural models share, down to the title that ends at 36. The callers place the
// body from 38 on and close the copy with Moldura.
void TR_DocumentosFinanceiros::MontaCabecalhoRural(const Via& v, bool cifraFixa)
{
    // The company block on the left, due date, amount and key on the right, the title below.
    MontaEmpresa(v);
    // The frames go straight to the band and so need the copy's top added by hand; without it both
    // copies' frames would fall on the first one.
    v.band.Add(print::ReportElement::Frame(QRectF(150, 2, 38, 11).translated(0, v.topo)));
    v.Fixo({151, 2, 36, 4}, QStringLiteral("Vencimento"), 7, false, kCentro);
    v.Campo("Vencimento", {151, 6, 36, 6}, 9, true, kCentro);
    v.band.Add(print::ReportElement::Frame(QRectF(150, 14, 38, 8).translated(0, v.topo)));
    // Used by the second model, whose amount arrives without a sign. The first model passes false,
    // since each payment line carries its own cifra. Valor starts at 159 in both cases, which
    // leaves this slot free.
    if (cifraFixa)
        v.Fixo({151, 14, 8, 8}, QStringLiteral("R$"), 10, true, kEsquerda);
    v.Campo("Valor", {159, 14, 28, 8}, 10, true, kDireita);
    v.Fixo({151, 23, 12, 5}, QStringLiteral("Chave:"), 7, false, kEsquerda);
    v.Campo("Chave", {163, 23, 24, 5}, 7, false, kEsquerda);
    v.Fixo({4, 28, 184, 8}, QStringLiteral("   Nota Promissória Rural "), 13, true, kCentro);
}

// Lays out one copy of the first model, with positions that depend on the company's language. The
// fields stay empty here and are found again by name when a payment line is printed.
void TR_DocumentosFinanceiros::MontaNotaRural(print::ReportBand& b, int via, double y)
{
    const Via v{b, via, y};
    // The language is read while the layout is built, so m_empresa must already be set; filling a
    // line later does not move anything.
    const bool espanhol = m_empresa.espanhol;
    MontaCabecalhoRural(v, false);

    // The Spanish due text and amount words run longer: each gets a line of its own.
    v.Fixo({4, 38, 8, 6}, QStringLiteral("Aos"), 9, false, kEsquerda);
    if (espanhol) {
        v.Campo("TextoVencimento", {12, 38, 176, 6}, 9, true, kEsquerda);
        v.Fixo({4, 44, 16, 6}, QStringLiteral(" por esta "), 9, false, kEsquerda);
        v.Fixo({20, 44, 50, 6}, QStringLiteral("NOTA PROMISSÓRIA RURAL"), 9, true, kEsquerda);
    } else {
        v.Campo("TextoVencimento", {12, 38, 108, 6}, 9, true, kEsquerda);
        v.Fixo({120, 38, 16, 6}, QStringLiteral(" por esta "), 9, false, kEsquerda);
        v.Fixo({136, 38, 52, 6}, QStringLiteral("NOTA PROMISSÓRIA RURAL"), 9, true, kEsquerda);
    }
    // The extra Spanish line pushes the rows below it down by 6: "pagaremos à" goes from 44 to 50
    // and the invoice row from 69 to 75.
    const double d = espanhol ? 6 : 0;
    v.Fixo({4, 44 + d, 22, 6}, QStringLiteral("pagaremos à "), 9, false, kEsquerda);
    v.Campo("Produtor", {26, 44 + d, 90, 6}, 9, true, kEsquerda);
    v.Fixo({118, 44 + d, 24, 6}, QStringLiteral("CNPJ/CPF Nº "), 9, false, kEsquerda);
    v.Campo("ProdutorCpfCnpj", {142, 44 + d, 46, 6}, 9, false, kEsquerda);
    v.Fixo({4, 50 + d, 48, 6}, QStringLiteral("ou à sua ordem na praça de "), 9, false, kEsquerda);
    v.Campo("Praca", {52, 50 + d, 80, 6}, 9, true, kEsquerda);
    v.Fixo({134, 50 + d, 54, 6}, via == 1 ? QStringLiteral("- a quantia de") : QStringLiteral("a quantia de"),
           9, false, kEsquerda);
    // The Spanish words take a smaller font because they must fit the same single row.
    v.Campo("Extenso", {4, 56 + d, 184, 6}, espanhol ? 8 : 9, true, kEsquerda);
    v.Fixo({4, 63 + d, 70, 6}, QStringLiteral("pelo valor da compra que lhe fizemos de"), 9, false,
           kEsquerda);
    v.Campo("Cabecas", {74, 63 + d, 16, 6}, 9, true, kCentro);
    v.Campo("GrupoAbate", {90, 63 + d, 98, 6}, 9, false, kEsquerda);
    v.Fixo({4, 69 + d, 22, 6}, QStringLiteral("Fatura Nº(s)"), 9, false, kEsquerda);
    v.Campo("NotaEntrada", {26, 69 + d, 80, 6}, 9, true, kEsquerda);

    // The closing block does not use d. The lowest shifted row ends at 69 + 6 + 6 = 81, still
    // above 86, so place and date stay put in both languages. A larger shift would run into them.
    v.Campo("Local", {4, 86, 45, 6}, 9, false, kEsquerda);
    v.Campo("Emissao", {49, 86, 80, 6}, 9, false, kEsquerda);
    // The line needs y added because it goes straight to the band, while the signature field just
    // below it gets the copy's top from v.
    b.Add(print::ReportElement::Line(100, 100 + y, 186, 100 + y));
    v.Campo("Assinatura", {100, 100, 86, 5}, 8, true, kCentro);
    v.Fixo({4, 106, 90, 5}, QStringLiteral("Não tendo sido descontada ou colocada em"), 7, false, kEsquerda);
    v.Fixo({4, 110, 90, 5}, QStringLiteral("cobrança em Banco, esta N.P.R. será liquidada"), 7, false,
           kEsquerda);
    v.Fixo({4, 114, 90, 5}, QStringLiteral("em escritório na praça de sua emissão."), 7, false, kEsquerda);
    v.Moldura();
}

// Writes the first model's own texts for one payment line. Vencimento, Valor, Produtor, Extenso
// and Emissao also belong to the layout but are not set here.
void TR_DocumentosFinanceiros::PreencheNotaRural(const Via& v, const DocumentoLinha& l)
{
    v.Poe("Chave", l.chave);
    v.Poe("TextoVencimento", l.textoVencimento);
    v.Poe("ProdutorCpfCnpj", l.produtorCpfCnpj);
    v.Poe("Praca", m_empresa.cidadeUf);
    v.Poe("Cabecas", l.cabecas);
    // The group is joined to the fixed words in one field so that they follow it without a gap:
    // "bovinos" gives "bovinos para abate conforme Nota(s) Fiscal(is)".
    v.Poe("GrupoAbate", l.grupoEspecie + QStringLiteral(" para abate conforme Nota(s) Fiscal(is)"));
    v.Poe("NotaEntrada", l.notaEntrada);
    v.Poe("Local", m_empresa.cidade + QStringLiteral(", "));
    v.Poe("Assinatura", m_empresa.razaoSocial);
}

// Prepares the second model from a private copy of the title, so the caller's object may go away
// before printing. The company, issuer and payment line members stay empty here, and the texts
// come from m_titulo.
TR_DocumentosFinanceiros::TR_DocumentosFinanceiros(QWidget* owner, const TituloNotaRural& titulo,
                                                   bool contrato)
    : TCF_RFaturamentoEntradaReciboRelatorio(owner),
      m_tipo(TipoDocumentoFinanceiro::NotaPromissoriaRuralModelo2),
      m_titulo(std::make_unique<TituloNotaRural>(titulo))
{
    setObjectName(QStringLiteral("R_DocumentosFinanceiros"));
    Relatorio.Title = QStringLiteral("Nota Promissória Rural");
    // The title fills the first page; the contract takes the second, and nothing runs past it.
    auto* dados = new print::TableData({QStringLiteral("LINHA")});
    // The row's value is not printed. It is there so that the detail band has one record, since
    // PrintIfEmpty is off and the real data sits in m_titulo.
    dados->AddRow({0});
    // m_dados owns the table and Relatorio.Data keeps the bare pointer, so the table has to live
    // as long as the report may print.
    m_dados.reset(dados);
    Relatorio.Data = dados;
    Relatorio.PrintIfEmpty = false;
    // Both copies share a single band of 2 * 138 = 276. Copy 1 starts at 0 and copy 2 at 138.
    Relatorio.Detail.height = 2 * kAlturaVia;
    for (int via = 1; via <= 2; ++via)
        MontaNotaRural2(Relatorio.Detail, via, (via - 1) * kAlturaVia);
    Relatorio.Detail.BeforePrint = [this](print::ReportBand& b) { Preenche(b); };
    // The contract's clauses are composed at once from m_titulo, so this must come after the title
    // has been stored.
    if (contrato)
        MontaContrato();
}

// Lays out one copy of the second model. It keeps the rows of the first but takes other field
// names, such as Fornecedor and CpfCnpj, which PreencheNotaRural2 must use, and it adds a row for
// the observation.
void TR_DocumentosFinanceiros::MontaNotaRural2(print::ReportBand& b, int via, double y)
{
    const Via v{b, via, y};
    MontaCabecalhoRural(v, true);

    v.Fixo({4, 38, 8, 6}, QStringLiteral("Aos"), 9, false, kEsquerda);
    v.Campo("VencimentoExtenso", {12, 38, 108, 6}, 9, true, kEsquerda);
    v.Fixo({120, 38, 16, 6}, QStringLiteral(" por esta "), 9, false, kEsquerda);
    v.Fixo({136, 38, 52, 6}, QStringLiteral("NOTA PROMISSÓRIA RURAL"), 9, true, kEsquerda);
    v.Fixo({4, 44, 22, 6}, QStringLiteral("pagaremos à "), 9, false, kEsquerda);
    v.Campo("Fornecedor", {26, 44, 90, 6}, 9, true, kEsquerda);
    v.Fixo({118, 44, 24, 6}, QStringLiteral("CNPJ/CPF Nº "), 9, false, kEsquerda);
    v.Campo("CpfCnpj", {142, 44, 46, 6}, 9, false, kEsquerda);
    // The parenthesis opened here is closed by the label after the field, so the two labels must
    // change together. With "Campo Grande - MS" the first copy reads "na praça de (Campo Grande -
    // MS)- a quantia de".
    v.Fixo({4, 50, 22, 6}, QStringLiteral("na praça de ("), 9, false, kEsquerda);
    v.Campo("Praca", {26, 50, 80, 6}, 9, true, kEsquerda);
    v.Fixo({106, 50, 40, 6}, via == 1 ? QStringLiteral(")- a quantia de") : QStringLiteral(") a quantia de"),
           9, false, kEsquerda);
    v.Campo("Extenso", {4, 56, 184, 6}, 9, true, kEsquerda);
    v.Fixo({4, 63, 70, 6}, QStringLiteral("pelo valor da compra que lhe fizemos de"), 9, false, kEsquerda);
    // Wider than in the first model, because it takes the count and its words together instead of
    // the count alone.
    v.Campo("Cabecas", {74, 63, 56, 6}, 9, true, kEsquerda);
    v.Campo("GrupoAbate", {130, 63, 58, 6}, 9, false, kEsquerda);
    v.Fixo({4, 69, 70, 6}, QStringLiteral("conforme Nota(s) Fiscal(is) Fatura Nº(s)"), 9, false, kEsquerda);
    v.Campo("NotaEntrada", {74, 69, 80, 6}, 9, true, kEsquerda);
    v.Campo("Observacao", {4, 75, 184, 6}, 8, false, kEsquerda);

    v.Campo("Local", {4, 86, 45, 6}, 9, false, kEsquerda);
    v.Campo("Emissao", {49, 86, 80, 6}, 9, false, kEsquerda);
    b.Add(print::ReportElement::Line(100, 104 + y, 186, 104 + y));
    v.Campo("Assinatura", {100, 104, 86, 5}, 8, true, kCentro);
    v.Moldura();
}

// Fills both copies of the band from the stored title in one call. The company block is taken from
// the title's own columns, because this model's constructor leaves m_empresa empty.
void TR_DocumentosFinanceiros::PreencheNotaRural2(print::ReportBand& b)
{
    const TituloNotaRural& t = *m_titulo;
    EmpresaDocumento empresa;
    empresa.razaoSocial = t.razaoSocialEmpresa;
    empresa.filial = t.filialEmpresa;
    // Despite its name, enderecoEmpresa holds city and postal code, as the query builds it; the
    // street and number are in filialEmpresa.
    empresa.cidadeCep = t.enderecoEmpresa;
    empresa.inscricaoEstadual = t.inscricaoEstadualEmpresa;
    empresa.fone = t.foneEmpresa;
    empresa.cnpj = t.cgcEmpresa;
    for (int via = 1; via <= 2; ++via) {
        // The top is 0 for the second copy too, because nothing is placed here: the fields are
        // found by name and copy number, and keep the position given by the layout.
        const Via v{b, via, 0};
        PreencheEmpresa(v, empresa, false);
        v.Poe("Vencimento", t.vencimento);
        v.Poe("Valor", moeda(t.valor));
        v.Poe("Chave", t.chave);
        v.Poe("VencimentoExtenso", t.vencimentoExtenso);
        v.Poe("Fornecedor", t.razaoSocialFornecedor);
        v.Poe("CpfCnpj", t.cpfCnpj);
        v.Poe("Praca", t.cidadeUfEmpresa);
        v.Poe("Extenso", t.valorExtenso);
        v.Poe("Cabecas", t.cabecasExtensoNpr);
        v.Poe("GrupoAbate", t.grupoEspecie + QStringLiteral(" para abate"));
        v.Poe("NotaEntrada", t.notaEntrada);
        v.Poe("Observacao", t.observacaoNpr);
        v.Poe("Local", t.cidadeEmpresa);
        v.Poe("Emissao", t.emissao);
        v.Poe("Assinatura", t.razaoSocialEmpresa);
    }
}

// Builds the second page in two parts: a heading drawn in the summary band, and a subreport whose
// table has one row per paragraph. The clauses are turned into final text here, so a later change
// to m_titulo would not reach them.
void TR_DocumentosFinanceiros::MontaContrato()
{
    const TituloNotaRural& t = *m_titulo;
    // The contract's heading opens the second page: the notes fill the first.
    print::ReportBand& s = Relatorio.Summary;
    s.height = 30;
    // Only used to draw the heading's labels. The number 3 keeps it apart from the note's copies 1
    // and 2 and agrees with the name Logo3.
    const Via v{s, 3, 0};
    print::ReportElement& logo = s.Add(print::ReportElement::Picture(QRectF(2, 2, 34, 20), QImage()));
    logo.name = QStringLiteral("Logo3");
    v.Fixo({40, 4, 148, 6}, QStringLiteral("INSTRUMENTO PARTICULAR DE COMPRA E"), 11, true, kDireita);
    v.Fixo({40, 10, 148, 6}, QStringLiteral("VENDA DE GADO PARA ABATE, QUE ENTRE SI FAZEM"), 11, true,
           kDireita);
    v.Fixo({40, 16, 148, 6}, t.razaoSocialEmpresa + QStringLiteral(" E O VENDEDOR"), 11, true, kDireita);
    // The picture is added empty and gets its image just before the band prints. Index 2 is the
    // last of the three logo slots.
    s.BeforePrint = [this](print::ReportBand& b) {
        if (print::ReportElement* e = b.Find(QStringLiteral("Logo3")))
            e->image = Logotipo(2);
    };

    const QString cabecas = QString::number(t.cabecas);
    // The order must follow ColunaContrato, whose values serve as indexes both into this list and
    // into each row.
    const QStringList colunas{QStringLiteral("TEXTO"), QStringLiteral("NEGRITO"), QStringLiteral("CENTRO"),
                              QStringLiteral("ESQUERDA"), QStringLiteral("DIREITA")};
    auto* dados = new print::TableData(colunas);
    // Adds one row with the text in the chosen column. The third argument counts only for
    // ColEsquerda and is dropped for the other columns.
    auto linha = [dados](ColunaContrato coluna, const QString& texto, const QString& direita = {}) {
        // The other columns stay empty on purpose: three of the memos below share one rectangle,
        // and two filled columns in a row would print over each other.
        QVariantList valores{QString(), QString(), QString(), QString(), QString()};
        valores[coluna] = texto;
        if (coluna == ColEsquerda)
            valores[ColDireita] = direita;
        dados->AddRow(valores);
    };
    // Passing all values in one arg call replaces the markers in a single pass, so a name that
    // happens to contain "%2" is not expanded again.
    linha(ColTexto, QStringLiteral("VENDEDOR: %1, inscrição nº %2, CPF/CNPJ nº %3, com endereço em %4.")
                        .arg(t.razaoSocialFornecedor, t.rgInscricao, t.cpfCnpj, t.endereco));
    linha(ColTexto,
          QStringLiteral("COMPRADORA: %1, CNPJ nº %2, estabelecida em %3, %4 - %5.")
              .arg(t.razaoSocialEmpresa, t.cgcEmpresa, t.filialEmpresa, t.cidadeEmpresa, t.ufEmpresa));
    linha(ColTexto,
          QStringLiteral("As partes acima têm entre si justo e contratado o presente instrumento, que se "
                         "regerá pelas cláusulas seguintes."));
    linha(ColNegrito, QStringLiteral("CAPÍTULO I - DO OBJETO"));
    linha(ColTexto,
          QStringLiteral("Cláusula 1ª - O presente contrato tem por objeto a compra e venda de %1 (%2) "
                         "cabeça(s) de gado para abate.")
              .arg(cabecas, t.cabecasExtenso));
    linha(ColNegrito, QStringLiteral("CAPÍTULO II - DO PREÇO"));
    // The price is the sum of all the invoice's titles, not the value of the title on the note,
    // and the words come from that same sum; the two must stay paired.
    linha(ColTexto,
          QStringLiteral("Cláusula 2ª - Pela compra a COMPRADORA pagará ao VENDEDOR o valor de %1 (%2), "
                         "referente à(s) Nota(s) Fiscal(is) %3.")
              .arg(print::FormatValue(t.valorVencimentos, db::FieldType::Float,
                                      QStringLiteral("R$ #,0.00;-#,0.00")),
                   t.valorContratoExtenso, t.notaEntradaContrato));
    linha(ColTexto,
          QStringLiteral("Cláusula 3ª - O pagamento será representado por Nota Promissória Rural e feito por "
                         "transferência para a conta corrente nº %1, agência %2, banco %3, do VENDEDOR.")
              .arg(t.contaCorrenteFornecedor, t.codigoAgencia, t.descricaoBanco));
    linha(ColNegrito, QStringLiteral("CAPÍTULO III - DO PRAZO DE PAGAMENTO"));
    // All due dates arrive as one text already joined with " / ", so this is one paragraph however
    // many titles there are.
    linha(ColTexto, QStringLiteral("Cláusula 4ª - O pagamento será feito nos vencimentos: %1.")
                        .arg(t.vencimentoContrato));
    linha(ColNegrito, QStringLiteral("CAPÍTULO IV - DAS DISPOSIÇÕES FINAIS"));
    linha(ColTexto,
          QStringLiteral("Cláusula 5ª - O título emitido em razão deste contrato não poderá ser endossado, "
                         "transferido ou cedido a terceiros."));
    linha(ColTexto,
          QStringLiteral("Cláusula 6ª - Fica eleito o foro da comarca de %1/%2 para dirimir as questões "
                         "deste contrato.")
              .arg(t.cidadeEmpresa, t.ufEmpresa));
    linha(ColCentro, QStringLiteral("%1 - %2, %3").arg(t.cidadeEmpresa, t.ufEmpresa, t.emissao));
    // A row with no text leaves a blank step before the signature lines.
    linha(ColEsquerda, QString(), QString());
    const QString traco(34, u'_');
    // From here to the witnesses' data each row carries two halves, the buyer on the left and the
    // seller on the right, and the names must keep the order of the lines above them.
    linha(ColEsquerda, traco, traco);
    linha(ColEsquerda, t.razaoSocialEmpresa, t.razaoSocialFornecedor);
    linha(ColEsquerda, QStringLiteral("COMPRADORA"), QStringLiteral("VENDEDOR"));
    linha(ColTexto, QStringLiteral("Testemunhas:"));
    linha(ColEsquerda, QStringLiteral("Nome:"), QStringLiteral("Nome:"));
    linha(ColEsquerda, QStringLiteral("CPF:"), QStringLiteral("CPF:"));
    linha(ColEsquerda, QStringLiteral("RG:"), QStringLiteral("RG:"));
    // The member takes ownership only now, after the last row; the report below keeps just the
    // bare pointer.
    m_dadosContrato.reset(dados);

    m_contrato = std::make_unique<print::Report>();
    m_contrato->Data = dados;
    print::ReportBand& d = m_contrato->Detail;
    // Each memo starts at 2 and is 5 high, so it ends exactly at the band's 7, and the 2 on top
    // separates one paragraph from the next.
    d.height = 7;
    // The memo is bound to a column by its name, so each row shows text only in the memos whose
    // columns it filled. Bold headings also get the larger size, 10 instead of 9.
    auto memo = [&d](const QString& campo, const QRectF& r, bool negrito, Qt::Alignment a) {
        print::ReportElement& e = d.Add(print::ReportElement::Memo(r, campo));
        e.font = Fonte(negrito ? 10 : 9, negrito);
        e.alignment = a | Qt::AlignTop;
    };
    memo(colunas[ColTexto], {4, 2, 182, 5}, false, Qt::AlignJustify);
    memo(colunas[ColNegrito], {4, 2, 182, 5}, true, Qt::AlignLeft);
    memo(colunas[ColCentro], {4, 2, 182, 5}, false, Qt::AlignHCenter);
    // The halves run from 14 to 94 and from 106 to 186, which leaves 12 between the two
    // signatures.
    memo(colunas[ColEsquerda], {14, 2, 80, 5}, false, Qt::AlignLeft);
    memo(colunas[ColDireita], {106, 2, 80, 5}, false, Qt::AlignLeft);
    // The band holds a bare pointer to the subreport, so m_contrato must stay alive until printing
    // is over.
    s.SubReports.append(m_contrato.get());
}
