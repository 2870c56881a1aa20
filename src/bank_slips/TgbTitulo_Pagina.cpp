// The slip's page: payer's receipt on top, a cut line, and the compensation slip with the bars
// at the foot of the sheet, where the banks want it on A4.
#include "TgbTitulo.h"

#include "BoletoCodigo.h"

#include "platform/db/Format.h"
#include "platform/print/Report.h"
#include "platform/sys/CodigoBarras.h"

#include <QFontMetricsF>

namespace {

// Codes are compared as text, so "001" matches and "1" does not. An unlisted code still gets a
// heading, for example "Banco 999".
QString NomeBanco(const QString& codigo)
{
    static const struct
    {
        const char* codigo;
        const char* nome;
    } Nomes[] = {{"001", "Banco do Brasil"}, {"033", "Santander"}, {"041", "Banrisul"}, {"104", "Caixa"},
                 {"237", "Bradesco"},        {"341", "Itaú"},      {"399", "HSBC"},     {"422", "Safra"},
                 {"748", "Sicredi"},         {"756", "Sicoob"}};
    for (const auto& n : Nomes) {
        if (codigo == QLatin1String(n.codigo))
            return QString::fromUtf8(n.nome);
    }
    return QStringLiteral("Banco ") + codigo;
}

QString Especie(TEspecieDocumento especie)
{
    // There is no default branch, so a compiler can warn when a new kind is added to the enum.
    // Until it has a case, such a kind prints as "OU", like edOutros.
    switch (especie) {
    case edRecibo: return QStringLiteral("RC");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataServico: return QStringLiteral("DS");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edFatura: return QStringLiteral("FAT");
    case edOutros: break;
    }
    return QStringLiteral("OU");
}

QString Data(const QDateTime& data)
{
    // An unset date leaves its box blank.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Valor(double valor)
{
    return db::FormatFloat(QStringLiteral(",0.00"), valor);
}

QString Inscricao(const TgbPessoa& pessoa)
{
    const QString numero = pessoa.NumeroCPFCGC.trimmed();
    // No number means no label either, so callers can append the result to a name and trim the
    // spare spaces. Every type other than tiPessoaFisica gets the CNPJ label.
    if (numero.isEmpty())
        return {};
    return (pessoa.TipoInscricao == tiPessoaFisica ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ")) + numero;
}

QString Endereco(const TgbEndereco& e)
{
    // Blank parts are skipped, so no separator is left hanging: with only Bairro "Centro", Cidade
    // "Natal" and Estado "RN" the result is "Centro - Natal/RN". The CEP goes before the city,
    // inside the same part.
    QStringList partes;
    for (const QString& parte : {e.Rua, e.Complemento, e.Bairro})
        if (!parte.trimmed().isEmpty())
            partes << parte.trimmed();
    QString cidade = e.Cidade.trimmed();
    if (!e.Estado.trimmed().isEmpty())
        cidade += QStringLiteral("/") + e.Estado.trimmed();
    if (!e.CEP.trimmed().isEmpty())
        cidade = QStringLiteral("CEP: ") + e.CEP.trimmed() + QStringLiteral(" ") + cidade;
    if (!cidade.trimmed().isEmpty())
        partes << cidade.trimmed();
    return partes.join(QStringLiteral(" - "));
}

QString ComDigito(const QString& numero, const QString& digito)
{
    // "1234" with "5" gives "1234-5"; a blank digit gives "1234" with no trailing dash.
    return digito.trimmed().isEmpty() ? numero.trimmed() : numero.trimmed() + u'-' + digito.trimmed();
}

// Places texts, boxes and lines on the one band that holds the whole page (millimetres).
class Pagina
{
public:
    explicit Pagina(print::ReportBand& band) : m_band(band) {}

    // Every text on the page ends up here, including captions and box values. Positions are in
    // millimetres from the band's top left corner, while the font size is in points.
    void Texto(double x, double y, double w, double h, const QString& texto, double pontos, bool negrito = false,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
    {
        print::ReportElement e = print::ReportElement::Label(QRectF(x, y, w, h), texto, alinhamento);
        e.font = print::ReportFont(pontos, negrito);
        m_band.Add(e);
    }

    // A line that must show whole in its width: its font shrinks until it fits.
    void TextoInteiro(double x, double y, double w, double h, const QString& texto, double pontos)
    {
        QFont fonte(QStringLiteral("DejaVu Sans"));
        fonte.setPixelSize(1000); // measured at a large size, so hinting does not skew the ratio
        // At 1000 pixels per em, the advance divided by 1000 is the width in ems; times the point
        // size it is in points, and 25.4 / 72 turns points into millimetres.
        const double largura = QFontMetricsF(fonte).horizontalAdvance(texto) / 1000.0 * pontos * 25.4 / 72.0;
        Texto(x, y, w, h, texto, largura > w ? pontos * w / largura * 0.97 : pontos);
    }

    // A box with its caption on top and its value below.
    void Caixa(double x, double y, double w, double h, const QString& rotulo, const QString& valor,
               Qt::Alignment alinhamento = Qt::AlignLeft, bool negrito = false)
    {
        // The caption takes the top 2.8 mm and the value the rest, down to 0.3 mm above the bottom
        // edge. Callers pass only the horizontal alignment, since vertical centring is added here.
        m_band.Add(print::ReportElement::Frame(QRectF(x, y, w, h)));
        Texto(x + 0.8, y + 0.3, w - 1.6, 2.8, rotulo, 5.5);
        Texto(x + 0.8, y + 3.0, w - 1.6, h - 3.3, valor, 8.5, negrito, alinhamento | Qt::AlignVCenter);
    }

    void Linha(double x1, double y1, double x2, double y2, double espessura = 0.2)
    {
        m_band.Add(print::ReportElement::Line(x1, y1, x2, y2, espessura));
    }

    void Pontilhado(double y, double largura)
    {
        // Dashes of 1.2 mm start every 2.4 mm, and one that would pass the right edge is not
        // drawn. For 190 mm the last dash runs from 187.2 to 188.4.
        for (double x = 0; x + 1.2 <= largura; x += 2.4)
            Linha(x, y, x + 1.2, y, 0.15);
    }

    void Imagem(const QRectF& rect, const QImage& imagem)
    {
        print::ReportElement e = print::ReportElement::Picture(rect, imagem);
        // The picture must fill the given rectangle exactly: bars may be stretched in height at
        // will, but their width is what a scanner reads.
        e.keepAspect = false;
        m_band.Add(e);
    }

private:
    // A reference, so elements land straight in the report's own band, which must outlive this
    // object.
    print::ReportBand& m_band;
};

// The top row of both parts: bank name, bank code and digit, and a text on the right.
void Cabecalho(Pagina& p, double y, double largura, const QString& banco, const QString& direita, double pontos)
{
    // Name, code and text share the row in fixed columns: 0 to 48 mm, 48 to 70 mm, and 71 mm to
    // the right edge. On a 190 mm page the text has 119 mm, and its size comes from the caller
    // because the typed line is longer than the receipt's title.
    p.Texto(0, y, 48, 8, NomeBanco(banco), 12, true);
    p.Linha(48, y + 1, 48, y + 8, 0.5);
    p.Texto(48, y, 22, 8, banco + u'-' + DigitoBanco(banco), 14, true, Qt::AlignCenter);
    p.Linha(70, y + 1, 70, y + 8, 0.5);
    p.Texto(71, y, largura - 71, 8, direita, pontos, true, Qt::AlignRight | Qt::AlignVCenter);
    p.Linha(0, y + 8, largura, y + 8, 0.5);
}

} // namespace

// All the texts are worked out before relatorio is touched, so a bar code that is refused leaves
// the report as it was. After that the sheet is drawn from top to bottom with fixed positions in
// millimetres.
void TgbTitulo::Monta(print::Report& relatorio) const
{
    const TgbCodigoBarra codigo = GetCodigoBarra();
    const QString linha = codigo.GetLinhaDigitavel();
    const TgbContaBancaria& conta = Cedente.ContaBancaria;
    // Taken from the bar code itself, so the heading and the choice of agency format follow the
    // bank that is encoded in the bars.
    const QString banco = codigo.Codigo.left(3);
    const QString nossoNumero = NossoNumeroImpresso();
    auto ultimos = [](const QString& numero, int tamanho) {
        QString digitos = numero.trimmed();
        // Only leading zeros are removed, so no significant digit is lost: for four places "00710"
        // becomes "0710" and "12345" stays whole. Short numbers are padded, "2" to "02" for two
        // places.
        while (digitos.size() > tamanho && digitos.startsWith(u'0'))
            digitos.remove(0, 1);
        return digitos.rightJustified(tamanho, u'0');
    };
    // Sicredi reads cooperative, post and beneficiary as one code: "0710.02.45871".
    const QString agenciaCodigo =
        banco == QLatin1String("748")
            ? ultimos(conta.CodigoAgencia, 4) + u'.' + ultimos(conta.PostoAgencia, 2) + u'.' +
                  ultimos(Cedente.CodigoCedente, 5)
            : ComDigito(conta.CodigoAgencia, conta.DigitoAgencia) + QStringLiteral(" / ") +
                  (Cedente.CodigoCedente.trimmed().isEmpty()
                       ? ComDigito(conta.NumeroConta, conta.DigitoConta)
                       : ComDigito(Cedente.CodigoCedente, Cedente.DigitoCodigoCedente));
    const QString nomeCedente = Cedente.Nome.trimmed().isEmpty() ? Cedente.RazaoSocial : Cedente.Nome;
    const QString cedente = (nomeCedente.trimmed() + QStringLiteral("  ") + Inscricao(Cedente)).trimmed();
    const QString valorDocumento = Valor(ValorDocumento);
    // This total has its own field, separate from ValorDesconto and ValorAbatimento, which feed
    // only the instruction lines. Zero leaves the box blank.
    const QString deducao = ValorDescontoAbatimento > 0 ? Valor(ValorDescontoAbatimento) : QString();
    const QStringList instrucoes = LinhasInstrucao();

    relatorio.PageSize = QPageSize(QPageSize::A4);
    relatorio.Margins = QMarginsF(10, 10, 10, 10);
    // The page has no data rows: everything sits on the title band, and the report has to print
    // even with an empty data set.
    relatorio.Data = nullptr;
    relatorio.PrintIfEmpty = true;
    const double L = relatorio.BandWidth(); // 190 mm
    // A4 is 297 mm high, less 10 mm of margin at the top and the bottom, so this one band fills
    // the sheet.
    relatorio.TitleBand.height = 277;
    // Clearing first lets the same report be laid out again without drawing the slip twice.
    relatorio.TitleBand.elements.clear();
    Pagina p(relatorio.TitleBand);
    const double direita = L - 50; // the right column of values

    // Payer's receipt.
    Cabecalho(p, 0, L, banco, QStringLiteral("Recibo do Pagador"), 11);
    // The beneficiary, with the address an account prints on its slips under the name.
    const auto beneficiario = [&](double x, double y, double w) {
        // Without an address the name uses the normal box. With one, the box is drawn empty and
        // two smaller lines are placed by hand, the second ending 9.7 mm down, just inside the 10
        // mm frame.
        const QString endereco = Cedente.EnderecoCedente.trimmed();
        if (endereco.isEmpty()) {
            p.Caixa(x, y, w, 10, QStringLiteral("Beneficiário"), cedente);
            return;
        }
        p.Caixa(x, y, w, 10, QStringLiteral("Beneficiário"), QString());
        p.Texto(x + 0.8, y + 2.7, w - 1.6, 3.8, cedente, 8);
        p.Texto(x + 0.8, y + 6.3, w - 1.6, 3.4, endereco, 6.5);
    };
    beneficiario(0, 10, 100);
    p.Caixa(100, 10, 45, 10, QStringLiteral("Agência/Código do Beneficiário"), agenciaCodigo);
    p.Caixa(145, 10, 45, 10, QStringLiteral("Vencimento"), Data(DataVencimento), Qt::AlignRight, true);
    p.Caixa(0, 20, 100, 10, QStringLiteral("Pagador"), (Sacado.Nome + QStringLiteral("  ") + Inscricao(Sacado)).trimmed());
    p.Caixa(100, 20, 45, 10, QStringLiteral("Nosso Número"), nossoNumero, Qt::AlignRight);
    p.Caixa(145, 20, 45, 10, QStringLiteral("Nº do Documento"), NumeroDocumento, Qt::AlignRight);
    p.Caixa(0, 30, 50, 10, QStringLiteral("Data do Documento"), Data(DataDocumento));
    p.Caixa(50, 30, 25, 10, QStringLiteral("Carteira"), Carteira);
    p.Caixa(75, 30, 25, 10, QStringLiteral("Espécie Doc."), Especie(EspecieDocumento));
    p.Caixa(100, 30, 45, 10, QStringLiteral("(-) Desconto / Abatimento"), deducao, Qt::AlignRight);
    p.Caixa(145, 30, 45, 10, QStringLiteral("(=) Valor do Documento"), valorDocumento, Qt::AlignRight, true);
    // The receipt repeats the typed line only when the beneficiary's setting is "1" or "S", in
    // either case of the letter.
    const QString recibo = Cedente.LinhaDigitavelRecibPagador.trimmed().toUpper();
    if (recibo == QStringLiteral("1") || recibo == QStringLiteral("S"))
        p.Texto(0, 41, L, 6, linha, 10, true, Qt::AlignRight | Qt::AlignVCenter);
    p.Texto(0, 48, L, 4, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
    p.Pontilhado(118, L);
    p.Texto(0, 118.5, L, 3, QStringLiteral("Corte na linha pontilhada"), 5.5, false, Qt::AlignRight | Qt::AlignTop);

    // Compensation slip.
    const double y0 = 130;
    Cabecalho(p, y0, L, banco, linha, 9);
    // From here y is a running position and each row adds its height: the rows start at 138, 148,
    // 158 and 168 mm, the instructions at 178, the payer at 223, and the bars at 244. Changing one
    // height moves everything below it, the bars included.
    double y = y0 + 8;
    p.Caixa(0, y, direita, 10, QStringLiteral("Local de Pagamento"), LocalPagamento);
    p.Caixa(direita, y, 50, 10, QStringLiteral("Vencimento"), Data(DataVencimento), Qt::AlignRight, true);
    y += 10;
    beneficiario(0, y, direita);
    p.Caixa(direita, y, 50, 10, QStringLiteral("Agência/Código do Beneficiário"), agenciaCodigo, Qt::AlignRight);
    y += 10;
    p.Caixa(0, y, 26, 10, QStringLiteral("Data do Documento"), Data(DataDocumento));
    p.Caixa(26, y, 40, 10, QStringLiteral("Nº do Documento"), NumeroDocumento);
    p.Caixa(66, y, 20, 10, QStringLiteral("Espécie Doc."), Especie(EspecieDocumento));
    p.Caixa(86, y, 14, 10, QStringLiteral("Aceite"), AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N"));
    p.Caixa(100, y, direita - 100, 10, QStringLiteral("Data Processamento"), Data(DataProcessamento));
    p.Caixa(direita, y, 50, 10, QStringLiteral("Nosso Número"), nossoNumero, Qt::AlignRight);
    y += 10;
    p.Caixa(0, y, 26, 10, QStringLiteral("Uso do Banco"), conta.UsoBanco);
    p.Caixa(26, y, 20, 10, QStringLiteral("Carteira"), Carteira);
    p.Caixa(46, y, 20, 10, QStringLiteral("Espécie"), QStringLiteral("R$"));
    p.Caixa(66, y, 34, 10, QStringLiteral("Quantidade"), QString());
    p.Caixa(100, y, direita - 100, 10, QStringLiteral("Valor"), QString());
    p.Caixa(direita, y, 50, 10, QStringLiteral("(=) Valor do Documento"), valorDocumento, Qt::AlignRight, true);
    y += 10;
    const double yInstrucoes = y;
    const QStringList colunaDireita = {QStringLiteral("(-) Desconto / Abatimento"), QStringLiteral("(-) Outras Deduções"),
                                       QStringLiteral("(+) Mora / Multa"), QStringLiteral("(+) Outros Acréscimos"),
                                       QStringLiteral("(=) Valor Cobrado")};
    // Five boxes of 9 mm match the 45 mm height of the instruction box beside them. Only the first
    // can carry a value; the others are printed blank.
    for (int i = 0; i < colunaDireita.size(); ++i)
        p.Caixa(direita, y + i * 9, 50, 9, colunaDireita.at(i), i == 0 ? deducao : QString(), Qt::AlignRight);
    p.Caixa(0, yInstrucoes, direita, 45, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"), QString());
    // Ten lines are what the box holds: the last starts 40.3 mm down and ends at 44.4 of 45.
    // Further lines, and characters past the 110th in a line, are not drawn.
    for (int i = 0; i < instrucoes.size() && i < 10; ++i)
        p.TextoInteiro(1, yInstrucoes + 3.4 + i * 4.1, direita - 2, 4.1, instrucoes.at(i).left(110), 7.5);
    y += 45;
    // The frame gets no value, because three lines of 4.2 mm are placed in it by hand, the last
    // ending at 15.6 of 16 mm.
    p.Caixa(0, y, L, 16, QStringLiteral("Pagador"), QString());
    p.Texto(1, y + 3.0, L - 2, 4.2, (Sacado.Nome + QStringLiteral("  ") + Inscricao(Sacado)).trimmed(), 8.5);
    p.Texto(1, y + 7.2, L - 2, 4.2, Endereco(Sacado.Endereco), 8);
    // With no guarantor this is empty and the label is printed alone.
    const QString avalista = (SacadoAvalista.Nome + QStringLiteral("  ") + Inscricao(SacadoAvalista)).trimmed();
    p.Texto(1, y + 11.4, L - 2, 4.2, QStringLiteral("Sacador/Avalista: ") + avalista, 7.5);
    y += 16;
    p.Texto(direita - 20, y + 0.5, 70, 4, QStringLiteral("Autenticação Mecânica - FICHA DE COMPENSAÇÃO"), 6, true,
            Qt::AlignRight | Qt::AlignVCenter);

    // Interleaved 2 of 5: narrow bar 0.254 mm, wide bars three times as wide, 13 mm high.
    const QImage barras = sys::RenderBarcode(sys::BarcodeType::Interleaved2of5, codigo.Codigo, 1, 10);
    // The width follows from the image, counting one pixel as one narrow bar, so the module size
    // passed above and the 0.254 factor must change together.
    p.Imagem(QRectF(0, y + 5, barras.width() * 0.254, 13), barras);
}
