/*
 * Previews promissory notes, one detail band for each title listed in TARVO.CLAUSULA_IN under key
 * 0, so that list must be filled before the main query opens. The constructor lays out the bands
 * once and ties them to two queries. Before each note prints, its band handler reopens the second
 * query for that note, which feeds the subreport of paid titles, and puts the due date and the
 * amount, spelled out, into named blank labels. VisualizaNotasPromissorias creates the report,
 * runs it and destroys it.
 */
#include "receivables/TF_RRelatorioNotaPromissoria.h"

#include "framework/Extenso.h"
#include "platform/db/Query.h"
#include "platform/print/ReportData.h"

std::unique_ptr<TF_RRelatorioNotaPromissoria> F_RRelatorioNotaPromissoria;

namespace {

using print::ReportElement;

// The page of the pre-printed note form, in millimetres.
constexpr double kLarguraPagina = 210.1;
// With the 10 mm margins set below, 137.6 - 20 - 79.1 leaves 38.5 mm under the note for the list
// of titles.
constexpr double kAlturaPagina = 137.6;
constexpr double kAlturaNota = 79.1;

// Oracle pads 'Month' with blanks to a fixed width, hence the RTRIM, and the explicit date
// language keeps the month Portuguese whatever the session uses. The inner joins drop a title that
// has no matching company or client row. The column aliases are the names the band fields and
// DetailBandBeforePrint look up, so rename them together.
const char* const kSqlRelatorio = R"(SELECT /*PRG# 8005*/ t.sequencial_titulo_receber,
       TO_CHAR(t.data_vencimento, 'DD') dia_vencimento,
       RTRIM(TO_CHAR(t.data_vencimento, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) mes_vencimento,
       TO_CHAR(t.data_vencimento, 'YYYY') ano_vencimento,
       t.numero_titulo, t.valor,
       e.razao_social razao_social_empresa, e.cgc cgc_empresa,
       e.cidade || '/' || e.uf cidade_uf,
       c.razao_social razao_social_cliente, c.cgc cgc_cliente,
       'RG: ' || c.inscricao_estadual rg_cliente,
       c.endereco || ' ' || c.numero || ' - ' || c.bairro || ' - ' || c.cidade || '/' || c.uf endereco_cliente,
       e.cidade || '/' || e.uf || ', ' || TO_CHAR(t.data_emissao, 'DD/MM/YYYY') data_emissao
  FROM tarvo_fin.titulo_receber t
  JOIN tarvo_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
  JOIN tarvo_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
 WHERE t.sequencial_titulo_receber IN (SELECT numero FROM tarvo.clausula_in WHERE chave = 0)
 ORDER BY t.sequencial_titulo_receber)";

// The link table's title key is the note itself, while the receipt's title key is the title that
// was settled. There is one row per linked receipt, so a title with two receipts linked to the
// same note is listed twice.
const char* const kSqlTitulos = R"(SELECT /*PRG# 8005*/ t.numero_titulo, t.valor, r.valor_liquido
  FROM tarvo_fin.link_recebimento_nota l
  JOIN tarvo_fin.recebimento_titulo r ON r.id_recebimento_titulo = l.id_recebimento_titulo
  JOIN tarvo_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
 WHERE l.sequencial_titulo_receber = :sequencial_titulo_receber
 ORDER BY t.numero_titulo)";

QFont Arial(double pontos, bool negrito = false)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSizeF(pontos);
    fonte.setBold(negrito);
    return fonte;
}

// Adds a fixed text 5 mm high and returns the band's own element, so a caller can still change its
// font, name or visibility.
ReportElement& Rotulo(print::ReportBand& banda, double x, double y, double w, const QString& texto,
                      Qt::Alignment alinhamento = Qt::AlignLeft)
{
    ReportElement& e = banda.Add(ReportElement::Label(QRectF(x, y, w, 5), texto, alinhamento));
    e.font = Arial(9);
    return e;
}

ReportElement& Campo(print::ReportBand& banda, double x, double y, double w, const char* campo,
                     const QString& formato = {}, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    ReportElement& e =
        banda.Add(ReportElement::Data(QRectF(x, y, w, 5), QLatin1String(campo), formato, alinhamento));
    e.font = Arial(9);
    return e;
}

// An empty label whose text is filled in for each note. The name is the key DetailBandBeforePrint
// finds it by, and its font and width also decide where the words break.
ReportElement& Linha(print::ReportBand& banda, const char* nome, double x, double y, double w)
{
    ReportElement& e = Rotulo(banda, x, y, w, QString());
    e.name = QLatin1String(nome);
    e.font = Arial(10);
    return e;
}

QString Estrelas(int vezes)
{
    return QStringLiteral(" *").repeated(vezes);
}

} // namespace

namespace receivables {

// For day 5, "março" and 2024 the result is the words for 5, then " dia(s) do mês de março do ano
// de ", then the words for 2024.
QString VencimentoPorExtenso(int dia, const QString& mes, int ano)
{
    return QuantidadePorExtenso(dia) + QStringLiteral(" dia(s) do mês de ") + mes + QStringLiteral(" do ano de ") +
           QuantidadePorExtenso(ano);
}

std::pair<QString, QString> LinhasPorExtenso(const QString& texto, const QFont& fonte1, double largura1,
                                             const QFont& fonte2, double largura2)
{
    // The 300 stars are added before wrapping, so a short text still runs on into a second line.
    // Both lines are broken at largura1; each then gets 80 more stars and goes to FitLine with its
    // own font and width, which lets the second fill a wider label. value() gives an empty string
    // when a line is missing, so no bounds check is needed.
    const QStringList linhas = print::WrapLines(fonte1, largura1, texto + Estrelas(300));
    return {print::FitLine(fonte1, largura1, linhas.value(0) + Estrelas(80)),
            print::FitLine(fonte2, largura2, linhas.value(1) + Estrelas(80))};
}

} // namespace receivables

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria()
    : Q_Relatorio(std::make_unique<db::Query>()), Q_Titulos(std::make_unique<db::Query>())
{
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SQL = QString::fromUtf8(kSqlRelatorio);
    Q_Titulos->setObjectName(QStringLiteral("Q_Titulos"));
    Q_Titulos->SQL = QString::fromUtf8(kSqlTitulos);
    // The reports below receive these adapters as raw pointers, so the adapters and the queries
    // they read must live as long as the reports.
    m_dadosRelatorio = std::make_unique<print::QueryData>(*Q_Relatorio);
    m_dadosTitulos = std::make_unique<print::QueryData>(*Q_Titulos);

    print::Report& r = Relatorio;
    SetTitulo(QStringLiteral("Nota Promissória"));
    r.PageSize = QPageSize(QSizeF(kLarguraPagina, kAlturaPagina), QPageSize::Millimeter,
                           QStringLiteral("Nota Promissória"), QPageSize::ExactMatch);
    r.Orientation = QPageLayout::Portrait;
    r.Margins = QMarginsF(10, 10, 10, 10);
    // The note is a form of its own: no page header or footer.
    r.PageHeader.visible = false;
    r.PageFooter.visible = false;
    r.PrintIfEmpty = false;
    r.Data = m_dadosRelatorio.get();
    const double w = r.BandWidth();

    print::ReportBand& d = r.Detail;
    d.height = kAlturaNota;
    d.Add(ReportElement::Frame(QRectF(0, 0, w, kAlturaNota - 2), 0.4));
    Rotulo(d, 100, 3, 22, QStringLiteral("Vencimento"));
    Campo(d, 122, 3, 7, "dia_vencimento");
    Rotulo(d, 129, 3, 5, QStringLiteral("de"));
    Campo(d, 134, 3, 24, "mes_vencimento");
    Rotulo(d, 158, 3, 5, QStringLiteral("de"));
    Campo(d, 163, 3, 12, "ano_vencimento");
    Rotulo(d, 3, 10, 7, QStringLiteral("Nº"));
    Campo(d, 10, 10, 60, "numero_titulo");
    // The width w - 123 from x = 120 puts the right edge at w - 3, the inset used on the left as
    // well. The larger bold font is why the height grows from 5 to 7.
    ReportElement& valor = Campo(d, 120, 9, w - 123, "valor", QStringLiteral("R$,0.00"), Qt::AlignRight);
    valor.font = Arial(12, true);
    valor.rect.setHeight(7);
    Rotulo(d, 3, 18, 12, QStringLiteral("Ao (s)"));
    Linha(d, "QRLabelVencimento1", 15, 18, 120);
    // The rule follows the label above it: 18 + 5 = 23 for its height, and 15 + 120 = 135 for its
    // end. Move or widen both together.
    d.Add(ReportElement::Line(15, 23, 135, 23, 0.1));
    Linha(d, "QRLabelVencimento2", 3, 24, w - 6);
    d.Add(ReportElement::Line(3, 29, w - 3, 29, 0.1));
    Rotulo(d, 3, 31, 100, QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA"));
    Rotulo(d, 3, 37, 6, QStringLiteral("ao"));
    Campo(d, 9, 37, 110, "razao_social_empresa");
    Rotulo(d, 121, 37, 18, QStringLiteral("CPF/CNPJ"));
    Campo(d, 139, 37, w - 142, "cgc_empresa");
    Rotulo(d, 3, 43, 48, QStringLiteral("ou à sua ordem, a quantia de"));
    // These two names, like the two due date ones, must match those passed in
    // DetailBandBeforePrint, which uses the elements it finds without a null check.
    Linha(d, "QRLabelValor1", 51, 43, 100);
    Linha(d, "QRLabelValor2", 3, 49, w - 6);
    Rotulo(d, 3, 55, 74, QStringLiteral("em moeda corrente deste país, pagável em "));
    Campo(d, 77, 55, 80, "cidade_uf");
    Campo(d, 100, 61, w - 103, "data_emissao", {}, Qt::AlignHCenter);
    d.Add(ReportElement::Line(100, 71, w - 3, 71, 0.2));
    Rotulo(d, 3, 62, 18, QStringLiteral("Emitente:"));
    Campo(d, 21, 62, 78, "razao_social_cliente");
    Rotulo(d, 3, 67, 18, QStringLiteral("CPF/CNPJ:"));
    Campo(d, 21, 67, 36, "cgc_cliente");
    Campo(d, 58, 67, 40, "rg_cliente");
    Rotulo(d, 3, 72, 18, QStringLiteral("Endereço:"));
    Campo(d, 21, 72, w - 24, "endereco_cliente");
    // The handlers capture this and the subreport is linked by address, so the object must stay
    // where it was built; VisualizaNotasPromissorias keeps it on the heap.
    d.BeforePrint = [this](print::ReportBand& banda) { DetailBandBeforePrint(banda); };
    d.SubReports << &m_titulos;

    // The titles the note pays; the list prints even when it is empty.
    print::Report& s = m_titulos;
    s.PrintIfEmpty = true;
    // Margins and page size are copied from the note because the list's columns are placed with
    // the same w.
    s.Margins = r.Margins;
    s.PageSize = r.PageSize;
    s.Data = m_dadosTitulos.get();
    s.ColumnHeader.height = 5;
    Rotulo(s.ColumnHeader, 80, 0, 38, QStringLiteral("Número Título"));
    Rotulo(s.ColumnHeader, 120, 0, 30, QStringLiteral("Valor Título"), Qt::AlignRight);
    Rotulo(s.ColumnHeader, 152, 0, w - 155, QStringLiteral("Valor Liquidado"), Qt::AlignRight);
    // The column header arms the caption and the first row after it uses it up. With three titles
    // under one header, only the first row shows "Nota Promissória referente...", and a header
    // printed again brings it back for the next row.
    s.ColumnHeader.BeforePrint = [this](print::ReportBand&) { m_legenda = true; };
    s.Detail.height = 5;
    Rotulo(s.Detail, 3, 0, 76, QStringLiteral("Nota Promissória referente ao(s) Título(s) :")).name =
        QStringLiteral("QRLabelReferente");
    Campo(s.Detail, 80, 0, 38, "numero_titulo");
    Campo(s.Detail, 120, 0, 30, "valor", QStringLiteral(",0.00"), Qt::AlignRight);
    Campo(s.Detail, 152, 0, w - 155, "valor_liquido", QStringLiteral(",0.00"), Qt::AlignRight);
    s.Detail.BeforePrint = [this](print::ReportBand& banda) {
        if (ReportElement* legenda = banda.Find(QStringLiteral("QRLabelReferente")))
            legenda->visible = m_legenda;
        m_legenda = false;
    };
}

TF_RRelatorioNotaPromissoria::~TF_RRelatorioNotaPromissoria() = default;

void TF_RRelatorioNotaPromissoria::DetailBandBeforePrint(print::ReportBand& banda)
{
    db::Query& q = *Q_Relatorio;
    const auto campo = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    // 1
    Q_Titulos->Close();
    // The parameter is set while the query is closed and the query is reopened for each note;
    // without this the list would still hold the previous note's titles.
    Q_Titulos->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value =
        campo("sequencial_titulo_receber")->Value();
    Q_Titulos->Open();
    // 2, 3
    const auto escreve = [&banda](const QString& texto, const char* nome1, const char* nome2) {
        ReportElement* l1 = banda.Find(QLatin1String(nome1));
        ReportElement* l2 = banda.Find(QLatin1String(nome2));
        // Font and width are read from the labels themselves, so a layout change in the
        // constructor moves the line break without any edit here.
        const auto [linha1, linha2] =
            receivables::LinhasPorExtenso(texto, l1->font, l1->rect.width(), l2->font, l2->rect.width());
        l1->text = linha1;
        l2->text = linha2;
    };
    // Day and year arrive as text from TO_CHAR, so "05" becomes 5 before it is spelled out.
    escreve(receivables::VencimentoPorExtenso(campo("dia_vencimento")->AsString().toInt(),
                                              campo("mes_vencimento")->AsString(),
                                              campo("ano_vencimento")->AsString().toInt()),
            "QRLabelVencimento1", "QRLabelVencimento2");
    // 4
    escreve(ValorPorExtenso(campo("valor")->AsFloat()), "QRLabelValor1", "QRLabelValor2");
}

void VisualizaNotasPromissorias()
{
    F_RRelatorioNotaPromissoria = std::make_unique<TF_RRelatorioNotaPromissoria>();
    // The guard clears the global on every way out, including an exception from Open or Preview.
    // Preview must therefore be done with the report when it returns.
    const auto libera = qScopeGuard([] { F_RRelatorioNotaPromissoria.reset(); });
    F_RRelatorioNotaPromissoria->Q_Relatorio->Close();
    F_RRelatorioNotaPromissoria->Q_Relatorio->Open();
    F_RRelatorioNotaPromissoria->Preview();
}
