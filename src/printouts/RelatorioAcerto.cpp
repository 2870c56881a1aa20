/*
 * Builds two layouts of the settlement statement for a cattle producer: A lists the order with one
 * block of totals, B breaks the lines into sections with totals for each. The constructors lay out
 * the bands once; before-print hooks then reopen side queries with the window's current choices
 * and fill the totals, which print as a sub-report of the summary in A and of the section footer
 * in B. The main query of each layout is read here but not opened. Hooks and sub-report lists hold
 * addresses inside the report objects, so these must stay in place while in use.
 */
#include "printouts/RelatorioAcerto.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "printouts/RelatorioAcertoDados.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include <span>

namespace {

const QString kValor = QStringLiteral(",0.00");
constexpr double kLinha = 4.2; // height of a text line, millimetres

print::ReportElement& Rotulo(print::ReportBand& banda, const QRectF& r, const QString& texto, double pontos = 7,
                             bool negrito = false, Qt::Alignment alinha = Qt::AlignLeft)
{
    print::ReportElement& e = banda.Add(print::ReportElement::Label(r, texto, alinha));
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

// The element takes the field's name, which is how ColunaIdade and the totals block find it again
// after the layout is built.
print::ReportElement& Campo(print::ReportBand& banda, const QRectF& r, const QString& campo,
                            const QString& formato = {}, Qt::Alignment alinha = Qt::AlignLeft, double pontos = 7,
                            bool negrito = false)
{
    print::ReportElement& e = banda.Add(print::ReportElement::Data(r, campo, formato, alinha));
    e.name = campo;
    e.font = print::ReportFont(pontos, negrito);
    return e;
}

// Unlike a running sum of widths, x is written out for each column, so widening one means moving
// those to its right: in layout A "Qtde" starts at 110 with width 10 and "Peso" must start at 120.
struct Coluna
{
    const char* titulo;
    const char* campo;
    double x;
    double largura;
    const char* formato; // empty: text, to the left
};

// A heading over each column and its field in the detail; numbers to the right.
void Colunas(std::span<const Coluna> colunas, print::ReportBand& titulos, double yTitulo, print::ReportBand& detalhe)
{
    for (const Coluna& c : colunas) {
        const QString formato = QString::fromUtf8(c.formato);
        const Qt::Alignment alinha = formato.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        print::ReportElement& t =
            Rotulo(titulos, {c.x + 0.5, yTitulo, c.largura - 1, kLinha}, QString::fromUtf8(c.titulo), 7, true, alinha);
        // The heading is named "tit" plus the field, for example "titIDADE", so heading and field
        // can be changed together by name.
        t.name = QStringLiteral("tit") + QString::fromUtf8(c.campo);
        Campo(detalhe, {c.x + 0.5, 0, c.largura - 1, kLinha}, QString::fromUtf8(c.campo), formato, alinha);
    }
}

// The age column shows only where the company settles by age; the finish column takes its room.
void ColunaIdade(print::Report& r, print::ReportBand& titulos, bool visivel, const Coluna& qualidade,
                 const Coluna& idade)
{
    // The same change goes to the headings and to the detail, or the two would no longer line up.
    for (print::ReportBand* banda : {&titulos, &r.Detail}) {
        for (print::ReportElement& e : banda->elements) {
            if (e.name == QLatin1String("titIDADE") || e.name == QLatin1String("IDADE"))
                e.visible = visivel;
            // The width is computed from the column table and not from the current width, so
            // printing again does not widen it twice. In layout A the finish column is 24 wide and
            // the age column 16: the box is 23 wide with the age shown and 39 without, running
            // from 70.5 to 109.5, just short of the next column at 110. This needs the age column
            // directly to the right of the finish column.
            if (e.name == QLatin1String("titQUALIDADE") || e.name == QLatin1String("QUALIDADE"))
                e.rect.setWidth(qualidade.largura - 1 + (visivel ? 0 : idade.largura));
        }
    }
}

// Logo, company and title on every page; the logo is read once per report.
void Cabecalho(print::ReportBand& banda, const QString& titulo)
{
    // Only the place of the logo is set here, with an empty image; CarregaLogo finds it by name
    // and fills it at the first print.
    print::ReportElement logo = print::ReportElement::Picture({0, 0, 28, 16}, QImage());
    logo.name = QStringLiteral("imgLogo");
    banda.Add(logo);
    Campo(banda, {32, 0, 158, 6}, QStringLiteral("EMPRESA"), {}, Qt::AlignLeft, 11, true);
    Rotulo(banda, {32, 6.5, 158, 5}, titulo, 9, true);
}

void CarregaLogo(print::Report& r, bool& carregado)
{
    if (carregado)
        return;
    // Set before the lookup, so a company without a logo is not asked for again at each print.
    carregado = true;
    if (print::ReportElement* logo = r.Find(QStringLiteral("imgLogo")))
        logo->image = RetornaLogotipoEmpresa();
}

// The database user, the printing moment and the page on every page.
void Rodape(print::Report& r)
{
    r.PageFooter.height = 6;
    r.PageFooter.Add(print::ReportElement::Line(0, 0.5, r.BandWidth(), 0.5, 0.2));
    // Left empty while the layout is built; MostraUsuario finds it by name and writes the user
    // when printing starts.
    print::ReportElement& usuario = Rotulo(r.PageFooter, {0, 1.2, 80, kLinha}, QString(), 6.5);
    usuario.name = QStringLiteral("lblUsuario");
    r.PageFooter.Add(print::ReportElement::System({80, 1.2, 60, kLinha}, print::SystemValue::DateTime,
                                                  QStringLiteral("Emissão: "), Qt::AlignCenter))
        .font = print::ReportFont(6.5);
    // Takes what the band has left after the 140 used by the user and the printing moment.
    r.PageFooter.Add(print::ReportElement::System({140, 1.2, r.BandWidth() - 140, kLinha}, print::SystemValue::PageNofM,
                                                  QStringLiteral("Página "), Qt::AlignRight))
        .font = print::ReportFont(6.5);
}

// What both layouts share: their data, the company's header with the title and a rule at its foot,
// and the footer.
void Moldura(print::Report& r, print::ReportData& dados, double alturaCabecalho, const std::function<void()>& antes)
{
    r.Title = QStringLiteral("Relatório de Acerto");
    r.Margins = {10, 8, 10, 8};
    r.Data = &dados;
    // Keeps its own copy of the callback, which outlives this call. The callbacks passed in
    // capture the report object by address.
    r.BeforePrint = [antes](print::Report&) { antes(); };
    r.PageHeader.height = alturaCabecalho;
    Cabecalho(r.PageHeader, QStringLiteral("DEMONSTRATIVO DE ACERTO DO PECUARISTA"));
    r.PageHeader.Add(
        print::ReportElement::Line(0, alturaCabecalho - 1.5, r.BandWidth(), alturaCabecalho - 1.5, 0.4));
    Rodape(r);
}

void MostraUsuario(print::Report& r)
{
    if (print::ReportElement* e = r.Find(QStringLiteral("lblUsuario")))
        e->text = QStringLiteral("Usuário: ") + RetornaUsuario();
}

// A titled list under a band: title and column headings, then one line per row; nothing without rows.
void Lista(print::Report& sub, print::ReportData& dados, const QString& titulo, std::span<const Coluna> colunas)
{
    // Only the address of the data is kept, so it must live as long as the sub-report. The title
    // runs from 1.5 to 5.7 and the headings from 5.7 to 9.9, inside a title band 10.4 high. Call
    // this once per sub-report, since it adds elements and does not clear earlier ones.
    sub.Data = &dados;
    sub.PrintIfEmpty = false;
    sub.TitleBand.height = 2 * kLinha + 2;
    Rotulo(sub.TitleBand, {0, 1.5, 120, kLinha}, titulo, 7.5, true);
    sub.Detail.height = kLinha;
    Colunas(colunas, sub.TitleBand, kLinha + 1.5, sub.Detail);
}

// Used for the accounts in the header and for those at the end, so the three account queries that
// can feed these lists all need these four fields.
const Coluna kContas[] = {
    {"Banco", "BANCO", 0, 70, ""},
    {"Agência", "AGENCIA", 70, 30, ""},
    {"Conta", "CONTA", 100, 40, ""},
    {"Tipo", "TIPO_CONTA", 140, 30, ""},
};

const Coluna kFetos[] = {
    {"Seq. Abate", "SEQUENCIA_ABATE", 0, 22, "0"},
    {"Peso", "PESO", 22, 25, ",0.000"},
    {"Tara", "TARA", 47, 25, ",0.000"},
    {"Peso Bruto", "PESO_BRUTO", 72, 25, ",0.000"},
};

// An empty query gives a null value instead of a field lookup. Through Numero this becomes 0 and
// Texto gives an empty string, so the tests on the parameter queries read as "not set" when there
// is no row.
QVariant Valor(const db::Query& q, const char* campo)
{
    return q.IsEmpty() ? QVariant() : q.FieldByName(QLatin1String(campo))->Value();
}

double Numero(const db::Query& q, const char* campo)
{
    return Valor(q, campo).toDouble();
}

QString Texto(const db::Query& q, const char* campo)
{
    return q.IsEmpty() ? QString() : q.FieldByName(QLatin1String(campo))->AsString();
}

void Parametro(db::Query& q, const char* nome, const QVariant& valor)
{
    q.ParamByName(QLatin1String(nome))->Value = valor;
}

// Closes first, so the rows of an earlier order or section are gone and Open runs with the
// parameters just set.
void Reabre(db::Query& q, std::initializer_list<std::pair<const char*, QVariant>> parametros)
{
    q.Close();
    for (const auto& [nome, valor] : parametros)
        Parametro(q, nome, valor);
    q.Open();
}

} // namespace

// --- the totals block ------------------------------------------------------------------------

TotaisRelatorio::TotaisRelatorio()
{
    // Without rows the whole block is left out, which is how an empty statement prints no totals.
    Sub.PrintIfEmpty = false;
    Sub.Detail.height = kLinha;
    Campo(Sub.Detail, {90, 0, 68, kLinha}, QStringLiteral("ROTULO"), {}, Qt::AlignRight, 7.5);
    Campo(Sub.Detail, {158, 0, 32, kLinha}, QStringLiteral("VALOR"), {}, Qt::AlignRight, 7.5);
    print::ReportElement traco = print::ReportElement::Line(130, 0.3, 190, 0.3);
    traco.name = QStringLiteral("traco");
    Sub.Detail.Add(traco);
    // Runs for each row of the totals table. The same elements serve all rows, so bold and rule
    // are set both on and off; otherwise the style of one row would carry over to the next. The
    // table is reached through m_dados at that moment and not captured, because Limpa replaces it.
    Sub.Detail.BeforePrint = [this](print::ReportBand& banda) {
        const bool destaque = m_dados->Value(QStringLiteral("DESTAQUE")).toInt() == 1;
        for (const char* nome : {"ROTULO", "VALOR"})
            banda.Find(QLatin1String(nome))->font.setBold(destaque);
        banda.Find(QStringLiteral("traco"))->visible = m_dados->Value(QStringLiteral("TRACO")).toInt() == 1;
    };
    Limpa();
}

void TotaisRelatorio::Limpa()
{
    // Assigning the new table destroys the old one, so Sub.Data must be pointed at the new one
    // right after. The column order here is the order in which Linha gives its values.
    m_dados = std::make_unique<print::TableData>(QStringList{QStringLiteral("ROTULO"), QStringLiteral("VALOR"),
                                                             QStringLiteral("DESTAQUE"), QStringLiteral("TRACO")});
    Sub.Data = m_dados.get();
}

void TotaisRelatorio::Linha(const QString& rotulo, const QString& valor, bool destaque, bool traco)
{
    // The flags are stored as 1 and 0 because the band's hook compares them with 1.
    m_dados->AddRow({rotulo, valor, destaque ? 1 : 0, traco ? 1 : 0});
}

// Adds the deductions whose captions and switches come from the company parameters p. The amounts
// come through valor, so layout A can read them from its query and layout B from its copy of the
// last printed line.
void TotaisRelatorio::DescontosDaEmpresa(const db::Query& p, const std::function<double(const char*)>& valor,
                                         bool sempreFunrural)
{
    auto desconto = [&](const QString& rotulo, const char* campo) {
        Linha(QStringLiteral("(-) ") + rotulo, db::FormatFloat(kValor, valor(campo)));
    };
    // Printed when the caller insists or the company's parameter asks for it, whatever the amount,
    // so a row of zero is possible.
    if (sempreFunrural || Numero(p, "IMPRIME_INSS") == 1)
        desconto(Texto(p, "DESCRICAO_FUNRURAL"), "VALOR_FUNRURAL");
    const QString fundepec =
        valor("VALOR_FUNDESA") > 0 ? QStringLiteral("Fundesa") : Texto(p, "DESCRICAO_CAMPO_FUNDEPEC");
    // A configured caption is enough to print the row even at zero, and an amount other than zero
    // is enough even without a caption. The next deduction follows the same rule.
    if (!fundepec.isEmpty() || valor("VALOR_FUNDEPEC") != 0)
        desconto(fundepec, "VALOR_FUNDEPEC");
    if (!Texto(p, "DESCRICAO_CAMPO_FUNDEINFRA").isEmpty() || valor("VALOR_FUNDEINFRA") != 0)
        desconto(Texto(p, "DESCRICAO_CAMPO_FUNDEINFRA"), "VALOR_FUNDEINFRA");
}

// --- layout A --------------------------------------------------------------------------------

namespace {

// ReportBeforePrint passes entries 3 and 4 to ColunaIdade as the finish and age columns, so
// inserting or moving a column before them means changing those indexes too. The columns end at
// 190, where the header pairs and the totals block end as well.
const Coluna kColunasA[] = {
    {"Espécie", "ESPECIE", 0, 22, ""},
    {"Classificação", "CLASSIFICACAO", 22, 28, ""},
    {"Tipificação", "TIPIFICACAO", 50, 20, ""},
    {"Acabamento", "QUALIDADE", 70, 24, ""},
    {"Idade", "IDADE", 94, 16, ""},
    {"Qtde", "QUANTIDADE", 110, 10, ",0"},
    {"Peso", "PESO", 120, 17, ",0.00"},
    {"Peso Líq.", "PESO_LIQUIDO", 137, 17, ",0.00"},
    {"Valor Unit.", "VALOR_UNITARIO", 154, 16, ",0.00"},
    {"Total", "TOTAL", 170, 20, ",0.00"},
};

// A caption and its value in the header: a label named nome, filled from the statement, or the
// field nome of the data.
enum class TipoValor { Rotulo, Campo };
// largura covers caption and value together. A pair at x 32 with largura 80 has its caption from
// 32 to 56 and its value from 56 to 112, where the next pair starts; a shorter caption, like the
// 10 given for the hour, leaves more room to the value.
void ParCabecalho(print::ReportBand& banda, double x, double y, double largura, const QString& rotulo,
                  const char* nome, TipoValor tipo = TipoValor::Rotulo, double larguraRotulo = 24)
{
    print::ReportElement& r = Rotulo(banda, {x, y, larguraRotulo, kLinha}, rotulo, 7, true);
    r.name = QStringLiteral("tit") + QLatin1String(nome);
    const QRectF valor(x + larguraRotulo, y, largura - larguraRotulo, kLinha);
    if (tipo == TipoValor::Campo)
        Campo(banda, valor, QLatin1String(nome));
    else
        Rotulo(banda, valor, QString()).name = QLatin1String(nome);
}

} // namespace

RelatorioAcertoA::RelatorioAcertoA(TF_OrdemCompraDetalheRelAdiantamento& janela)
    : m_janela(janela), m_linhas(*janela.Q_RelatorioA), m_vencimentos(*janela.Q_AcertoFormaPagamento),
      m_fetos(*janela.Q_PesagemFeto), m_contasCabecalho(*janela.Q_ContasBancarias)
{
    print::Report& r = Report;
    // The last header line starts at 31 and ends at 35.2, and Moldura draws the rule at 36.5. A
    // further line needs a greater height here.
    Moldura(r, m_linhas, 38, [this] { ReportBeforePrint(); });
    print::ReportBand& cab = r.PageHeader;
    ParCabecalho(cab, 32, 13, 80, QStringLiteral("Ordem Compra:"), "lblOrdemCompra");
    ParCabecalho(cab, 112, 13, 78, QStringLiteral("Lotes:"), "lblLotes");
    ParCabecalho(cab, 32, 17.5, 80, QStringLiteral("Pecuarista:"), "lblPecuarista");
    ParCabecalho(cab, 112, 17.5, 78, QStringLiteral("Assessor:"), "lblAssessor");
    ParCabecalho(cab, 32, 22, 80, QStringLiteral("Propriedade:"), "lblPropriedade");
    ParCabecalho(cab, 112, 22, 42, QStringLiteral("Data Abate:"), "lblData");
    ParCabecalho(cab, 154, 22, 36, QStringLiteral("Hora:"), "lblHora", TipoValor::Rotulo, 10);
    ParCabecalho(cab, 32, 26.5, 80, QStringLiteral("Cidade:"), "lblCidade");
    ParCabecalho(cab, 112, 26.5, 78, QStringLiteral("Estado:"), "lblEstado");
    ParCabecalho(cab, 32, 31, 80, QStringLiteral("Moneda:"), "lblMoeda");

    // Printed once: the producer's accounts when asked, then the column headings on every page.
    print::ReportGroup contas;
    contas.key = QStringLiteral("NUMERO_ORDEM");
    contas.header.height = 0;
    Lista(m_subContasCabecalho, m_contasCabecalho, QStringLiteral("CONTAS BANCÁRIAS"), kContas);
    contas.header.SubReports.append(&m_subContasCabecalho);
    // The list stores a copy, so the group must be complete by now. This one becomes Groups[0] and
    // the headings become Groups[1]; ReportBeforePrint reaches both by position. They share the
    // key NUMERO_ORDEM, so they open together, and only the second sets reprintHeader.
    r.Groups.append(contas);

    print::ReportGroup titulos;
    titulos.key = QStringLiteral("NUMERO_ORDEM");
    titulos.reprintHeader = true;
    titulos.header.height = kLinha + 4;
    r.Detail.height = kLinha;
    // The headings run from 2.5 to 6.7 in this header, above the rule at 7.7 and the end of the
    // band at 8.2.
    Colunas(kColunasA, titulos.header, 2.5, r.Detail);
    titulos.header.Add(print::ReportElement::Line(0, kLinha + 3.5, r.BandWidth(), kLinha + 3.5));
    r.Groups.append(titulos);

    // The totals, the due dates, the fetus weighings and the accounts chosen for the order.
    r.Summary.height = 2;
    r.Summary.Add(print::ReportElement::Line(0, 1, r.BandWidth(), 1, 0.4));
    m_subVencimentos.Data = &m_vencimentos;
    m_subVencimentos.PrintIfEmpty = false;
    m_subVencimentos.Detail.height = kLinha + 1;
    Rotulo(m_subVencimentos.Detail, {0, 1, 26, kLinha}, QStringLiteral("Vencimento(s):"), 7.5, true,
           Qt::AlignLeft | Qt::AlignTop);
    print::ReportElement datas = print::ReportElement::Memo({26, 1, 164, kLinha}, QStringLiteral("VENCIMENTOS"));
    datas.font = print::ReportFont(7.5);
    m_subVencimentos.Detail.Add(datas);

    Lista(m_subFetos, m_fetos, QStringLiteral("Pesagem de Fetos"), kFetos);
    // The data given here is only a starting value: ReportBeforePrint points the sub-report at the
    // accounts it picks before adding it to the summary.
    Lista(m_subContasResumo, m_contasCabecalho, QStringLiteral("Contas Bancárias para Depósito"), kContas);
}

void RelatorioAcertoA::PreencheCabecalho()
{
    const db::Query& q = *m_janela.Q_RelatorioA;
    auto define = [this](const char* nome, const QString& texto) {
        Report.Find(QLatin1String(nome))->text = texto;
    };
    const QString inicio = Texto(q, "DATA_INICIO_ABATE");
    define("lblOrdemCompra", Texto(q, "NUMERO_ORDEM"));
    define("lblAssessor", Texto(q, "ASSESSOR"));
    define("lblPecuarista", Texto(q, "PECUARISTA"));
    define("lblPropriedade", Texto(q, "PROPRIEDADE"));
    define("lblCidade", Texto(q, "CIDADE"));
    define("lblData", inicio.left(10));
    define("lblEstado", Texto(q, "NOMEUF"));
    define("lblLotes", Texto(q, "NUMERO_LOTE"));
    define("lblHora", inicio.mid(10, 9).trimmed());
    define("lblMoeda", Texto(q, "DESCRICAO_MOEDA"));
    const bool moeda = BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() != 55;
    for (const char* nome : {"titlblMoeda", "lblMoeda"})
        Report.Find(QLatin1String(nome))->visible = moeda;
}

void RelatorioAcertoA::ReportBeforePrint()
{
    CarregaLogo(Report, m_logoCarregado);
    MostraUsuario(Report);
    ColunaIdade(Report, Report.Groups[1].header, m_janela.AgruparPorIdade(), kColunasA[3], kColunasA[4]);

    db::Query& linhas = *m_janela.Q_RelatorioA;
    // The producer and the order's totals are read from the current row, so the query must stand
    // on its first row and not where an earlier print left it.
    linhas.First();
    const QVariant produtor = Valor(linhas, "ID_ENTIDADE_PECUARISTA");
    const QVariant ordem = m_janela.vORDEM_COMPRA;

    // The producer's accounts in the header when asked; otherwise, where the company pays into
    // chosen accounts, those of the order (or all the producer's when none was chosen) at the end.
    const bool noCabecalho = m_janela.ckbImprimirContasBancarias->Checked();
    // Set on each print, both ways, because the window's option can change between two prints of
    // the same report.
    Report.Groups[0].header.visible = noCabecalho;
    if (noCabecalho)
        Reabre(*m_janela.Q_ContasBancarias, {{"ID_ENTIDADE", produtor}});
    // Assigned anew and not appended to, so the accounts list added by an earlier print does not
    // stay or appear twice. It also takes that list out of the summary before the next line frees
    // its data.
    Report.Summary.SubReports = {&m_totais.Sub, &m_subVencimentos, &m_subFetos};
    m_contasResumo.reset();
    if (!noCabecalho && Numero(*m_janela.Q_Parametro_Compra, "CONTA_BANCARIA_FAVORECIDO") == 1) {
        Reabre(*m_janela.Q_AcertoContasBancarias, {{"ID_ORDEM_COMPRA_GADO", ordem}});
        db::Query* contas = m_janela.Q_AcertoContasBancarias;
        if (contas->IsEmpty()) {
            Reabre(*m_janela.Q_ContasBancariasPecuarista, {{"ID_ENTIDADE", produtor}});
            contas = m_janela.Q_ContasBancariasPecuarista;
        }
        // Made at print time because the query behind it depends on whether the order has chosen
        // accounts. The member keeps it alive while the sub-report prints from it.
        m_contasResumo = std::make_unique<print::QueryData>(*contas);
        m_subContasResumo.Data = m_contasResumo.get();
        Report.Summary.SubReports.append(&m_subContasResumo);
    }

    // Layout A has no sections, so the last two parameters are constants, where layout B passes
    // the window's choice and the current section. Both layouts use this same query, so each has
    // to reopen it for its own print.
    Reabre(*m_janela.Q_PesagemFeto, {{"ID_ORDEM_COMPRA_GADO", ordem},
                                     {"FILTRA_LOTE_ABATE", m_janela.vFILTRA_LOTE_ABATE},
                                     {"IMPRIME_RECIBO_UNICO", 1},
                                     {"SECAO", 0}});
    MontaTotais();
    linhas.First();
}

// Fills the totals table from the current row of the statement, which carries the amounts of the
// whole order; nothing is added up over the rows. The order of the calls is the order of the
// printed lines.
void RelatorioAcertoA::MontaTotais()
{
    const db::Query& q = *m_janela.Q_RelatorioA;
    const db::Query& p = *m_janela.Q_Parametros;
    m_totais.Limpa();
    if (q.IsEmpty())
        return;
    // Used for the bold totals only. The other amounts keep two decimals through valor, and the
    // average unit value has four.
    const QString formatoTotal = relatorio_acerto::FormatoTotalGeral(Texto(q, "DESCRICAO_MOEDA"));
    auto valor = [&q](const char* campo) { return db::FormatFloat(kValor, Numero(q, campo)); };
    auto linha = [&](const QString& rotulo, const char* campo) { m_totais.Linha(rotulo, valor(campo)); };

    const double totalGeral = Numero(q, "TOTAL_GERAL");
    m_totais.Linha(QStringLiteral("Total Geral"), db::FormatFloat(formatoTotal, totalGeral), true);
    if (Numero(*m_janela.Q_Parametro_Compra, "PROGRAMA_BONUS") == 1) {
        linha(QStringLiteral("(+) Bônus Fidelidade"), "BONUS_FIDELIDADE");
        linha(QStringLiteral("(+) Bônus UE"), "BONUS_UE");
        linha(QStringLiteral("(+) Bônus Qualidade"), "BONUS_QUALIDADE");
        // The amount with bonuses is added up here: 10000 with bonuses of 100, 50 and 25 gives a
        // second "Total Geral" of 10175, under a rule. Without the bonus programme only the first
        // total prints.
        const double comBonus = totalGeral + Numero(q, "BONUS_FIDELIDADE") + Numero(q, "BONUS_UE") +
                                Numero(q, "BONUS_QUALIDADE");
        m_totais.Linha(QStringLiteral("Total Geral"), db::FormatFloat(formatoTotal, comBonus), true, true);
    }
    linha(QStringLiteral("(-) Adiantamento"), "VALOR_ADIANTAMENTO");
    m_totais.DescontosDaEmpresa(p, [&q](const char* campo) { return Numero(q, campo); }, false);
    linha(QStringLiteral("(-) IRRF"), "VALOR_IRRF");
    linha(QStringLiteral("(-) CSLL"), "VALOR_CSLL");
    // The amount is DESPESAS in both cases; the parameter changes the caption only.
    linha(Numero(p, "DIGITA_FUNRURAL_ORDEM_COMPRA") == 1 ? QStringLiteral("(-) Descontos")
                                                         : QStringLiteral("(-) Despesas"),
          "DESPESAS");
    if (Numero(p, "IMPR_FRETE_COMISS_DESPESA_GTA") == 1) {
        linha(QStringLiteral("(+) Comissão"), "VALOR_COMISSAO");
        linha(QStringLiteral("(+) Frete"), "VALOR_FRETE");
        linha(QStringLiteral("(+) GTA"), "VALOR_GTA");
    }
    // Read ready from the query and not worked out from the rows above, so adding or hiding a row
    // here does not change the net value.
    m_totais.Linha(QStringLiteral("Valor Líquido"), db::FormatFloat(formatoTotal, Numero(q, "VALOR_TOTAL_GERAL")),
                   true, true);
    m_totais.Linha(QStringLiteral("Valor Unitário Médio"),
                   db::FormatFloat(QStringLiteral(",0.0000"), Numero(q, "VALOR_UNITARIO_MEDIO")));
}

// --- layout B --------------------------------------------------------------------------------

namespace {

// As in layout A, entries 3 and 4 are the finish and age columns that ReportBeforePrint passes to
// ColunaIdade by index. Here they are 22 and 14 wide, so the finish box grows from 21 to 35 when
// the age is hidden.
const Coluna kColunasB[] = {
    {"Espécie", "ESPECIE", 0, 20, ""},
    {"Classificação", "CLASSIFICACAO", 20, 26, ""},
    {"Tipificação", "TIPIFICACAO", 46, 18, ""},
    {"Acabamento", "QUALIDADE", 64, 22, ""},
    {"Idade", "IDADE", 86, 14, ""},
    {"Qtde", "QUANTIDADE", 100, 10, ",0"},
    {"Peso Líq.", "PESO_LIQUIDO", 110, 18, ",0.00"},
    {"Arrobas", "ARROBAS", 128, 15, ",0.00"},
    {"@/Cab.", "MEDIA_ARROBA", 143, 11, ",0.00"},
    {"Valor @", "VALOR_UNITARIO", 154, 15, ",0.00"},
    {"Total", "VALOR_TOTAL", 169, 21, ",0.00"},
};

const Coluna kAcabamento[] = {
    {"Acabamento", "ACABAMENTO", 0, 40, ""},
    {"Qtde", "QUANTIDADE", 40, 14, ",0"},
    {"Peso Líquido", "PESO_LIQUIDO", 54, 22, ",0.00"},
    {"%", "PERCENTUAL", 76, 12, "0"},
    {"Média Kg", "MEDIA_KG", 88, 18, ",0.00"},
    {"Média @", "MEDIA_ARROBA", 106, 18, ",0.00"},
};

const Coluna kIdades[] = {
    {"Idade", "IDADE", 0, 50, ""},
    {"Qtde", "QUANTIDADE", 50, 16, ",0"},
    {"%", "PERCENTUAL", 66, 14, "0"},
};

} // namespace

RelatorioAcertoB::RelatorioAcertoB(TF_OrdemCompraDetalheRelAdiantamento& janela)
    : m_janela(janela), m_linhas(*janela.Q_RelatorioB), m_acabamento(*janela.Q_ResumoAcabamento),
      m_fetos(*janela.Q_PesagemFeto), m_idades(*janela.Q_ResumoIdade)
{
    print::Report& r = Report;
    // The header has three lines of pairs, the last one ending at 26.2, with the rule at 27.5. Its
    // values are fields of the data and need no filling before the print.
    Moldura(r, m_linhas, 29, [this] { ReportBeforePrint(); });
    print::ReportBand& cab = r.PageHeader;
    ParCabecalho(cab, 32, 13, 80, QStringLiteral("Ordem Compra:"), "NUMERO_ORDEM", TipoValor::Campo);
    ParCabecalho(cab, 112, 13, 78, QStringLiteral("Assessor:"), "ASSESSOR", TipoValor::Campo);
    ParCabecalho(cab, 32, 17.5, 80, QStringLiteral("Pecuarista:"), "PECUARISTA", TipoValor::Campo);
    ParCabecalho(cab, 112, 17.5, 78, QStringLiteral("Propriedade:"), "PROPRIEDADE", TipoValor::Campo);
    ParCabecalho(cab, 32, 22, 80, QStringLiteral("Cidade:"), "CIDADE", TipoValor::Campo);
    ParCabecalho(cab, 112, 22, 78, QStringLiteral("Estado:"), "NOMEUF", TipoValor::Campo);

    // One section per lot (or one for all): its caption and headings, its lines, its totals.
    print::ReportGroup secao;
    secao.key = QStringLiteral("SECAO");
    secao.reprintHeader = true;
    // Holds the lot line from 1 to 5.2, the headings from 5.7 to 9.9 and the rule at 10.4, in a
    // height of 11.4.
    secao.header.height = 2 * kLinha + 3;
    Rotulo(secao.header, {0, 1, 12, kLinha}, QStringLiteral("Lote:"), 8, true);
    Campo(secao.header, {12, 1, 120, kLinha}, QStringLiteral("LOTE"), {}, Qt::AlignLeft, 8, true);
    r.Detail.height = kLinha;
    Colunas(kColunasB, secao.header, kLinha + 1.5, r.Detail);
    secao.header.Add(print::ReportElement::Line(0, 2 * kLinha + 2, r.BandWidth(), 2 * kLinha + 2));
    // Copies every field of the line about to print. The section footer works from this copy and
    // not from the query, whose cursor may by then stand on the first line of the next section.
    // Clearing first keeps nothing from the line before.
    r.Detail.BeforePrint = [this](print::ReportBand&) {
        const db::Query& q = *m_janela.Q_RelatorioB;
        m_linha.clear();
        for (const QString& nome : q.FieldNames())
            m_linha.insert(nome, q.FieldByName(nome)->Value());
    };

    print::ReportBand& rodape = secao.footer;
    rodape.height = 1.5;
    rodape.Add(print::ReportElement::Line(0, 0.5, r.BandWidth(), 0.5));
    Lista(m_subAcabamento, m_acabamento, QStringLiteral("Resumo por Acabamento de Carcaça"), kAcabamento);
    Lista(m_subFetos, m_fetos, QStringLiteral("Pesagem de Fetos"), kFetos);
    rodape.SubReports = {&m_totais.Sub, &m_subAcabamento, &m_subFetos};
    // The hook belongs to the footer band because its sub-reports need the totals and lists of the
    // section that has just ended. It is set, like the rest of the footer, before the group is
    // copied into Groups.
    rodape.BeforePrint = [this](print::ReportBand&) { RodapeSecaoBeforePrint(); };
    r.Groups.append(secao);

    r.Summary.height = 2;
    Lista(m_subIdades, m_idades, QStringLiteral("Resumo por Idade do Animal"), kIdades);
    r.Summary.SubReports = {&m_subIdades};
}

void RelatorioAcertoB::ReportBeforePrint()
{
    CarregaLogo(Report, m_logoCarregado);
    MostraUsuario(Report);
    // The section is the only group in this layout, so its headings are in Groups[0], not in
    // Groups[1] as in layout A.
    ColunaIdade(Report, Report.Groups[0].header, m_janela.AgruparPorIdade(), kColunasB[3], kColunasB[4]);
    // The summary by age covers the order and closes the report, so it is opened once here; the
    // lists by section are reopened in the footer.
    Reabre(*m_janela.Q_ResumoIdade, {{"ID_ORDEM_COMPRA_GADO", m_janela.vORDEM_COMPRA},
                                     {"FILTRA_LOTE_ABATE", m_janela.vFILTRA_LOTE_ABATE}});
}

// Rebuilds the totals for the section just printed and reopens its two lists. The values come from
// m_linha, so the detail must have printed at least one line of the section first. A name that is
// not in the copy reads as 0.
void RelatorioAcertoB::RodapeSecaoBeforePrint()
{
    auto valor = [this](const char* campo) { return m_linha.value(QLatin1String(campo)).toDouble(); };
    auto linha = [&](const QString& rotulo, const char* campo, const QString& formato = kValor) {
        m_totais.Linha(rotulo, db::FormatFloat(formato, valor(campo)));
    };
    // Each section starts from an empty table, or its totals would follow those of the section
    // before.
    m_totais.Limpa();
    linha(QStringLiteral("Cabeças"), "CABECAS_SECAO", QStringLiteral(",0"));
    linha(QStringLiteral("Peso Líquido"), "PESO_SECAO");
    linha(QStringLiteral("Média @/Cabeça"), "TOTAL_ARROBA");
    m_totais.Linha(QStringLiteral("Total"), db::FormatFloat(kValor, valor("TOTAL_SECAO")), true);
    // The section's net value takes the Funrural off whatever the company prints, so it shows.
    m_totais.DescontosDaEmpresa(*m_janela.Q_Parametros, valor, true);
    linha(QStringLiteral("(-) Adiantamento"), "VALOR_ADIANTAMENTO");
    // Taken from the line as the query gives it, not worked out from the rows above.
    m_totais.Linha(QStringLiteral("Valor Líquido"), db::FormatFloat(kValor, valor("VALOR_LIQUIDO")), true, true);
    linha(QStringLiteral("Valor Unitário Médio"), "MEDIA_VALOR_UNITARIO", QStringLiteral(",0.0000"));
    m_totais.Linha(QStringLiteral("Vencimento"),
                   db::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                      m_linha.value(QStringLiteral("VENCIMENTO")).toDateTime()));

    // Both queries take the same four parameters. SECAO comes from the copied line, so the lists
    // match the section whose footer is printing.
    const std::initializer_list<std::pair<const char*, QVariant>> parametros{
        {"ID_ORDEM_COMPRA_GADO", m_janela.vORDEM_COMPRA},
        {"FILTRA_LOTE_ABATE", m_janela.vFILTRA_LOTE_ABATE},
        {"IMPRIME_RECIBO_UNICO", m_janela.vIMPRIME_RECIBO_UNICO},
        {"SECAO", m_linha.value(QStringLiteral("SECAO"))}};
    // The sub-reports were tied to these queries in the constructor, so reopening them is enough
    // to give each footer its own rows; a list that comes back empty is left out.
    Reabre(*m_janela.Q_ResumoAcabamento, parametros);
    Reabre(*m_janela.Q_PesagemFeto, parametros);
}
