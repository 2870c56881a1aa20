// The duplicate ("duplicata") of invoices paid by duplicate: its query and its designed report,
// one page per title with the first and second copy.
#include "bank_slips/TF_eDocImpressaoBoleto.h"

#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QImage>

namespace {

// The second copy starts this far below the first.
constexpr double kSegundaVia = 140.23;

using print::ReportElement;

// Adds a fixed caption. The rectangle is given relative to the copy's top edge and moved down by
// `topo` without changing its size, so one set of coordinates serves both copies. The font is set
// through the reference that Add returns, before anything else is added to the band.
void Rotulo(print::ReportBand& banda, double topo, const QRectF& r, const QString& texto, double pontos = 7,
            bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    ReportElement& e = banda.Add(ReportElement::Label(r.translated(0, topo), texto, alinhamento));
    e.font = print::ReportFont(pontos, negrito);
}

// Adds a value read by column name. `campo` has to match a column alias of the first SELECT in
// Q_Duplicata, so renaming an alias there means changing it here too. An empty `formato` is what
// the text columns pass; amounts and dates bring their own mask.
void Campo(print::ReportBand& banda, double topo, const QRectF& r, const QString& campo, double pontos = 8,
           bool negrito = false, const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    ReportElement& e = banda.Add(ReportElement::Data(r.translated(0, topo), campo, formato, alinhamento));
    e.font = print::ReportFont(pontos, negrito);
}

// Takes a column name like Campo, but builds a Memo element. It serves the two long texts, the
// amount in words and the acknowledgement, which get boxes 9 mm high instead of a single row.
void Texto(print::ReportBand& banda, double topo, const QRectF& r, const QString& campo, double pontos)
{
    ReportElement& e = banda.Add(ReportElement::Memo(r.translated(0, topo), campo));
    e.font = print::ReportFont(pontos);
}

// Both y values are relative to the copy and get `topo` added, while x is measured from the band's
// left edge.
void Linha(print::ReportBand& banda, double topo, double x1, double y1, double x2, double y2)
{
    banda.Add(ReportElement::Line(x1, y1 + topo, x2, y2 + topo));
}

void Moldura(print::ReportBand& banda, double topo, const QRectF& r)
{
    banda.Add(ReportElement::Frame(r.translated(0, topo)));
}

// One copy of the duplicate, `topo` millimetres below the band's top.
void Via(print::ReportBand& banda, double topo, const QString& via, double largura)
{
    // Right-hand boxes are computed from this width and the columns up to x = 160 are fixed, so
    // the layout needs a band wider than 162 mm. Below that the due date's width, w - 162, would
    // turn negative.
    const double w = largura;
    // The picture starts with a null image because the logo belongs to the title's company and is
    // known only per record. The BeforePrint handler set in CriaDuplicata fills it in.
    ReportElement& logo = banda.Add(ReportElement::Picture(QRectF(0, topo, 34, 22), QImage()));
    // The offset cut to a whole number keeps the two names apart: "Logotipo0" for the first copy
    // and "Logotipo140" for the second, from 140.23.
    logo.name = QStringLiteral("Logotipo") + QString::number(int(topo));

    // Starting at 38 with width w - 68, the company name ends at w - 30, which leaves 2 mm before
    // the copy label that begins at w - 28.
    Campo(banda, topo, QRectF(38, 0, w - 68, 6), QStringLiteral("empresa"), 11, true);
    Rotulo(banda, topo, QRectF(w - 28, 0, 28, 6), via, 9, true, Qt::AlignRight);
    Campo(banda, topo, QRectF(38, 6.5, w - 38, 4.5), QStringLiteral("endereco_empresa"));
    Campo(banda, topo, QRectF(38, 11, w - 38, 4.5), QStringLiteral("bairro_empresa"));
    Campo(banda, topo, QRectF(38, 15.5, w - 38, 4.5), QStringLiteral("cidade_fone_empresa"));
    Campo(banda, topo, QRectF(38, 20, w - 38, 4.5), QStringLiteral("cnpj_Insc_empresa"));

    Rotulo(banda, topo, QRectF(0, 26, 32, 5), QStringLiteral("DATA DE EMISSÃO:"), 8, true);
    Campo(banda, topo, QRectF(33, 26, 30, 5), QStringLiteral("data_emissao"), 8, false,
          QStringLiteral("dd/mm/yyyy"));

    // The value table: invoice, duplicate, the bank's box and the due date.
    const double t = 32;
    // The table spans 32 to 48 mm. Its rules and texts are placed from `t`, so the table moves as
    // one block, but the discount row below has its own fixed start at 50 and would not follow.
    Moldura(banda, topo, QRectF(0, t, w, 16));
    // The horizontal rules stop at 120 and resume at 160, so the bank's box between them stays one
    // open cell. The second rule, at t + 9.5, ends at 120 because the due date has a heading but
    // no sub-heading.
    Linha(banda, topo, 0, t + 5, 120, t + 5);
    Linha(banda, topo, 160, t + 5, w, t + 5);
    Linha(banda, topo, 0, t + 9.5, 120, t + 9.5);
    // These verticals run the full height and part the four blocks. The next pair starts below the
    // headings, at t + 5, and splits invoice and duplicate into amount and number.
    for (double x : {60.0, 120.0, 160.0})
        Linha(banda, topo, x, t, x, t + 16);
    for (double x : {30.0, 90.0})
        Linha(banda, topo, x, t + 5, x, t + 16);
    Rotulo(banda, topo, QRectF(0, t, 60, 5), QStringLiteral("F A T U R A"), 8, true, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(60, t, 60, 5), QStringLiteral("D U P L I C A T A"), 8, true, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(121, t + 1, 38, 8), QStringLiteral("Para uso da Instituição Financeira"), 6,
           false, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(160, t, w - 160, 5), QStringLiteral("VENCIMENTO"), 8, true, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(0, t + 5, 30, 4.5), QStringLiteral("Valor R$"), 7, false, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(30, t + 5, 30, 4.5), QStringLiteral("Número"), 7, false, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(60, t + 5, 30, 4.5), QStringLiteral("Valor R$"), 7, false, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(90, t + 5, 30, 4.5), QStringLiteral("N° Ordem"), 7, false, Qt::AlignHCenter);
    // The value boxes sit 1 mm inside their cells: this one runs from 1 to 29 in a cell from 0 to
    // 30, so right-aligned amounts do not touch the rule.
    Campo(banda, topo, QRectF(1, t + 10, 28, 5.5), QStringLiteral("valor_fatura"), 8, false,
          QStringLiteral(",0.00"), Qt::AlignRight);
    Campo(banda, topo, QRectF(31, t + 10, 28, 5.5), QStringLiteral("numero_fatura"), 8, false, {},
          Qt::AlignHCenter);
    Campo(banda, topo, QRectF(61, t + 10, 28, 5.5), QStringLiteral("valor_duplicata"), 8, false,
          QStringLiteral(",0.00"), Qt::AlignRight);
    Campo(banda, topo, QRectF(91, t + 10, 28, 5.5), QStringLiteral("numero_duplicata"), 8, false, {},
          Qt::AlignHCenter);
    Campo(banda, topo, QRectF(161, t + 7, w - 162, 6), QStringLiteral("data_vencimento"), 9, true,
          QStringLiteral("dd/mm/yyyy"), Qt::AlignHCenter);

    // The discount row fills the gap between the value table, which ends at 48, and the customer
    // frame, which starts at 56. At 5 mm high it ends at 55.
    const double d = 50;
    Rotulo(banda, topo, QRectF(0, d, 21, 5), QStringLiteral("Desconto de "));
    Campo(banda, topo, QRectF(21, d, 22, 5), QStringLiteral("desconto"), 8, false, QStringLiteral(",0.00"));
    Rotulo(banda, topo, QRectF(44, d, 7, 5), QStringLiteral("até"));
    Campo(banda, topo, QRectF(52, d, 25, 5), QStringLiteral("data_desconto"), 8, false,
          QStringLiteral("dd/mm/yyyy"));

    // The customer.
    const double s = 56;
    Moldura(banda, topo, QRectF(0, s, w, 27));
    // Rows are 5 mm apart and the last ends at 21 + 5 = 26, inside the 27 mm frame; another row
    // needs a taller frame and everything below moved. The column `cidade` is used twice on
    // purpose, as the customer's city and as the place of payment.
    const struct
    {
        double y;
        const char* rotulo;
        const char* campo;
    } sacado[] = {{1, "Nome Sacado:", "sacado"},
                  {6, "Endereço:", "endereco"},
                  {11, "Município:", "cidade"},
                  {16, "Praça Pagto.:", "cidade"},
                  {21, "Insc. CNPJ N°:", "cnpj"}};
    for (const auto& l : sacado) {
        // The captions hold accented letters and are decoded as UTF-8. The column names are plain
        // ASCII, so Latin-1 is enough for them.
        Rotulo(banda, topo, QRectF(2, s + l.y, 24, 5), QString::fromUtf8(l.rotulo));
        Campo(banda, topo, QRectF(27, s + l.y, 90, 5), QLatin1String(l.campo), 8, true);
    }
    // State and postal code share the city's row (s + 11), and the state registration shares the
    // CNPJ row (s + 21). They begin at 118 because the left-hand values end at 27 + 90 = 117.
    Rotulo(banda, topo, QRectF(118, s + 11, 13, 5), QStringLiteral("Estado:"));
    Campo(banda, topo, QRectF(131, s + 11, 10, 5), QStringLiteral("uf"), 8, true);
    Rotulo(banda, topo, QRectF(143, s + 11, 9, 5), QStringLiteral("Cep:"));
    Campo(banda, topo, QRectF(152, s + 11, w - 153, 5), QStringLiteral("cep"), 8, true);
    Rotulo(banda, topo, QRectF(118, s + 21, 25, 5), QStringLiteral("Inscr. Est. N°:"));
    Campo(banda, topo, QRectF(143, s + 21, w - 144, 5), QStringLiteral("inscricao_estadual"), 8, true);

    // The amount in words and the acceptance.
    const double e = 85;
    Moldura(banda, topo, QRectF(0, e, w, 11));
    Linha(banda, topo, 24, e, 24, e + 11);
    Rotulo(banda, topo, QRectF(1, e + 0.5, 22, 5), QStringLiteral("VALOR POR"), 7, true, Qt::AlignHCenter);
    Rotulo(banda, topo, QRectF(1, e + 5, 22, 5), QStringLiteral("EXTENSO"), 7, true, Qt::AlignHCenter);
    Texto(banda, topo, QRectF(26, e + 1, w - 27, 9), QStringLiteral("valor_extenso"), 8);
    Texto(banda, topo, QRectF(0, 98, w, 9), QStringLiteral("Mensagem"), 7.5);

    // The lowest box of a copy is the issuer's signature caption, ending at 111 + 23.5 + 4 =
    // 138.5. Anything added below it has to stay under 140.23, where the second copy begins.
    const double a = 111;
    Rotulo(banda, topo, QRectF(0, a, 60, 5), QStringLiteral("Em ______/_______/_______"), 8);
    Rotulo(banda, topo, QRectF(0, a + 5.5, 60, 4), QStringLiteral("Data do Aceite"), 7, false,
           Qt::AlignHCenter);
    Linha(banda, topo, 70, a + 5, 140, a + 5);
    Rotulo(banda, topo, QRectF(70, a + 5.5, 70, 4), QStringLiteral("Assinatura do Sacado"), 7, false,
           Qt::AlignHCenter);
    Campo(banda, topo, QRectF(112, a + 12, w - 112, 5), QStringLiteral("empresa"), 8, true, {},
          Qt::AlignHCenter);
    Linha(banda, topo, 125, a + 23, w, a + 23);
    Rotulo(banda, topo, QRectF(125, a + 23.5, w - 125, 4), QStringLiteral("Assinatura do emitente"), 7, false,
           Qt::AlignHCenter);
}

} // namespace

// Builds the query and the report layout but does not open the query: the invoice keys must be in
// TARVO.CLAUSULA_IN under key 8 before it is opened. Both copies are drawn into one detail band,
// so each row of the query, one title, yields both. The logo is the only content set by code per
// record; the rest is bound by column name.
void TF_eDocImpressaoBoleto::CriaDuplicata()
{
    // The outer SELECT takes its column names from the first branch of the UNION ALL, and the
    // second branch matches by position alone. A new column must therefore go into both branches
    // at the same place. Titles of companies outside EMPRESAS_PERMITIDAS drop out through the
    // inner join, while a title without a customer record still comes through with those fields
    // empty.
    Q_Duplicata = new db::Query(this);
    Q_Duplicata->setObjectName(QStringLiteral("Q_Duplicata"));
    // Titles of the invoice itself carry their own value; titles of the invoice's order carry
    // the invoice's total. The branches never meet: the second wants a link without invoice.
    // Amounts are worded in reais (index 1), cents included.
    Q_Duplicata->SQL = QStringLiteral(R"(SELECT *
  FROM (SELECT E.RAZAO_SOCIAL empresa,
               E.ENDERECO || DECODE(E.NUMERO, NULL, '', ', ' || E.NUMERO) endereco_empresa,
               E.BAIRRO bairro_empresa,
               E.CIDADE || '-' || E.UF || '             ' || 'Fone ' || E.FONE cidade_fone_empresa,
               'Insc. CNPJ: ' || E.CGC || '             ' || 'Insc. Est.: ' || E.INSCRICAO_ESTADUAL cnpj_Insc_empresa,
               NS.NOTA_SAIDA numero_fatura,
               NS.VALOR_TOTAL valor_fatura,
               T.NUMERO_TITULO numero_duplicata,
               T.VALOR valor_duplicata,
               T.DATA_EMISSAO data_emissao,
               T.DATA_VENCIMENTO data_vencimento,
               T.DESCONTO desconto,
               T.DATA_DESCONTO data_desconto,
               C.RAZAO_SOCIAL sacado,
               C.ENDERECO || DECODE(C.NUMERO, NULL, '', ', ' || C.NUMERO) endereco,
               C.CIDADE cidade,
               C.UF uf,
               C.CEP cep,
               TARVO.FORMATA_CNPJ(C.CGC) cnpj,
               C.INSCRICAO_ESTADUAL inscricao_estadual,
               '**' || TARVO.EXTENSO(T.VALOR, 1) || '**' valor_extenso,
               NS.SEQUENCIAL_NOTA_SAIDA sequencial_nota_saida,
               E.LOGOTIPO logotipo,
               'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à ' ||
               E.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.' Mensagem,
               T.SEQUENCIAL_TITULO_RECEBER sequencial_titulo_receber
          FROM TARVO.CLAUSULA_IN CI
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = CI.NUMERO
          JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
          JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
          JOIN TARVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
         WHERE CI.CHAVE = 8
        UNION ALL
        SELECT E.RAZAO_SOCIAL,
               E.ENDERECO || DECODE(E.NUMERO, NULL, '', ', ' || E.NUMERO),
               E.BAIRRO,
               E.CIDADE || '-' || E.UF || '             ' || 'Fone ' || E.FONE,
               'Insc. CNPJ: ' || E.CGC || '             ' || 'Insc. Est.: ' || E.INSCRICAO_ESTADUAL,
               NS.NOTA_SAIDA,
               NS.VALOR_TOTAL,
               T.NUMERO_TITULO,
               NS.VALOR_TOTAL,
               T.DATA_EMISSAO,
               T.DATA_VENCIMENTO,
               T.DESCONTO,
               T.DATA_DESCONTO,
               C.RAZAO_SOCIAL,
               C.ENDERECO || DECODE(C.NUMERO, NULL, '', ', ' || C.NUMERO),
               C.CIDADE,
               C.UF,
               C.CEP,
               TARVO.FORMATA_CNPJ(C.CGC),
               C.INSCRICAO_ESTADUAL,
               '**' || TARVO.EXTENSO(NS.VALOR_TOTAL, 1) || '**',
               NS.SEQUENCIAL_NOTA_SAIDA,
               E.LOGOTIPO,
               'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à ' ||
               E.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.',
               T.SEQUENCIAL_TITULO_RECEBER
          FROM TARVO.CLAUSULA_IN CI
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = CI.NUMERO
          JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
                                                        AND R.SEQUENCIAL_NOTA_SAIDA IS NULL
          JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
          JOIN TARVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
          LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
         WHERE CI.CHAVE = 8) D
 ORDER BY D.sacado, D.numero_fatura, D.data_vencimento)");

    ppBDEPpDuplicata = std::make_unique<print::QueryData>(*Q_Duplicata);
    ppRpDuplicata = std::make_unique<print::Report>();
    print::Report& r = *ppRpDuplicata;
    r.Title = QStringLiteral("Duplicata");
    r.PageSize = QPageSize(QPageSize::A4);
    r.Orientation = QPageLayout::Portrait;
    r.Margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // The report gets a plain pointer and does not own the data. The class declares
    // ppBDEPpDuplicata before ppRpDuplicata, so on destruction the report goes first; keep that
    // order.
    r.Data = ppBDEPpDuplicata.get();
    r.PrintIfEmpty = false;
    // Two copies take 280.46 mm, and A4 less its margins leaves 297 - 12.7 = 284.3 mm. The
    // remaining 3.84 mm cannot hold another band, which gives one title per page. Larger margins
    // or a larger copy offset would break the fit.
    r.Detail.height = 2 * kSegundaVia;
    // Read only after page size, orientation and margins are set. The elements keep positions
    // computed from this number, so changing the page setup later would not move them.
    const double largura = r.BandWidth();
    Via(r.Detail, 0, QStringLiteral("1ª Via"), largura);
    Via(r.Detail, kSegundaVia, QStringLiteral("2ª Via"), largura);
    // Cut line between the copies.
    r.Detail.Add(ReportElement::Line(0, kSegundaVia - 2, largura, kSegundaVia - 2, 0.1));
    // Runs against the query's current row, so the logo follows the company of the title being
    // printed.
    r.Detail.BeforePrint = [this](print::ReportBand& banda) {
        // A fresh image for each call: when the company has no logo or the blob cannot be decoded,
        // it stays null and clears the picture instead of repeating the previous title's logo.
        QImage logotipo;
        if (Q_Duplicata->Active() && !Q_Duplicata->Eof())
            logotipo.loadFromData(Q_Duplicata->FieldByName(QStringLiteral("logotipo"))->AsBlob);
        // Elements are picked by kind, not by name, which reaches the logo of both copies. Any
        // other picture added to this band would be overwritten with the logo as well.
        for (ReportElement& e : banda.elements)
            if (e.kind == print::ElementKind::Image)
                e.image = logotipo;
    };
}
