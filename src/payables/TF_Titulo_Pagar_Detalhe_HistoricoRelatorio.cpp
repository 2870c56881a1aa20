// The printout of the payment history: the title in the header, one line per write-off and the
// summary of the page below, previewed on screen.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/ColunasRelatorio.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kFormatoDinheiro = QStringLiteral("#,0.00;-#,0.00");
constexpr double kFonte = 7.5;
constexpr double kLinha = 4.2;
// Tops of the summary's rows, in millimetres from the top of its band; "Em Aberto" takes the
// foreign row's place when that row is hidden.
constexpr double kTopoLiquidadoEstrangeiro = 21.960;
constexpr double kTopoEmAberto = 26.194;

const ColunaRelatorio kColunas[] = {
    {"Conc.", "CONCILIADO", 0, 9, false},        {"Data", "DATA", 10, 16, false},
    {"Tipo", "CODIGO_TIPO_BAIXA", 27, 7, false}, {"Moeda", "CIFRA", 34, 10, false},
    {"Bruto", "VALOR_BRUTO", 44, 17, true},      {"Acréscimos", "ACRESCIMOS", 62, 17, true},
    {"Descontos", "DESCONTOS", 80, 16, true},    {"Líquido", "VALOR_LIQUIDO", 97, 17, true},
    {"Banco", "CODIGO_BANCO", 117, 10, false},   {"Agência", "CODIGO_AGENCIA", 128, 12, false},
    {"Conta", "NUMERO_CONTA", 141, 15, false},   {"Documento", "DOCUMENTO", 157, 20, false},
    {"Usuário", "USUARIO", 178, 12, false},
};

print::ReportElement& texto(print::ReportBand& banda, const print::ReportElement& e, bool negrito = false)
{
    return TextoRelatorio(banda, e, kFonte, negrito);
}

// A caption and the label its value goes in, named `nome`.
void campo(print::ReportBand& banda, const char* titulo, const char* nome, double x, double y, double largura,
           Qt::Alignment alinhamento = Qt::AlignLeft)
{
    texto(banda, print::ReportElement::Label(QRectF(x, y, 22, kLinha), QString::fromUtf8(titulo)), true).name =
        QLatin1String(nome) + QStringLiteral("Titulo");
    texto(banda, print::ReportElement::Label(QRectF(x + 22, y, largura, kLinha), QString(), alinhamento)).name =
        QLatin1String(nome);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::CriaRelatorioHistorico()
{
    RB_Relatorio = std::make_unique<print::Report>();
    RB_Dados = std::make_unique<print::QueryData>(*Q_Baixa);
    print::Report& r = *RB_Relatorio;
    r.Title = QStringLiteral("Histórico Pagamento");
    r.Data = RB_Dados.get();
    r.PageSize = QPageSize(QPageSize::A4);
    r.Margins = QMarginsF(10, 10, 10, 10);
    const double largura = r.BandWidth();

    print::ReportBand& cabecalho = r.PageHeader;
    cabecalho.height = 36;
    cabecalho.Add(print::ReportElement::Picture(QRectF(0, 0, 40, 16), QImage())).name = QStringLiteral("ppImage1");
    print::ReportElement& titulo = cabecalho.Add(
        print::ReportElement::Label(QRectF(45, 3, largura - 45, 8), QStringLiteral("Histórico Pagamento"), Qt::AlignRight));
    titulo.font.setPointSize(13);
    titulo.font.setBold(true);
    campo(cabecalho, "Empresa:", "ppEmpresa", 0, 18, 160);
    campo(cabecalho, "N° Título:", "ppNumeroTitulo", 0, 23, 70);
    campo(cabecalho, "Vencimento:", "ppVencimento", 100, 23, 40);
    campo(cabecalho, "Fornecedor:", "ppFornecedor", 0, 28, 70);
    campo(cabecalho, "Valor:", "ppValor", 100, 28, 30, Qt::AlignRight);
    cabecalho.Add(print::ReportElement::Line(0, 34, largura, 34, 0.3));

    r.ColumnHeader.height = 6;
    FormaColunas forma;
    forma.topoTitulo = 0.5;
    forma.alturaTitulo = kLinha;
    forma.linha = kLinha;
    forma.fonte = kFonte;
    forma.formatoValor = kFormatoDinheiro;
    MontaColunasRelatorio(r, kColunas, forma);
    r.ColumnHeader.Add(print::ReportElement::Line(0, 5.5, largura, 5.5));

    print::ReportBand& resumo = r.Summary;
    resumo.height = kTopoEmAberto + 6;
    resumo.Add(print::ReportElement::Line(0, 1, largura, 1));
    const struct
    {
        const char* titulo;
        const char* nome;
        double topo;
    } linhas[] = {{"Original", "ppOriginal", kTopoLiquidadoEstrangeiro - 3 * 4.2333},
                  {"Atualizado", "ppAtualizado", kTopoLiquidadoEstrangeiro - 2 * 4.2333},
                  {"Liquidado", "ppLiquidado", kTopoLiquidadoEstrangeiro - 4.2333},
                  {"Liquidado", "ppLiquidado1", kTopoLiquidadoEstrangeiro},
                  {"Em Aberto", "ppEmAberto", kTopoEmAberto}};
    for (const auto& l : linhas) {
        texto(resumo, print::ReportElement::Label(QRectF(120, l.topo, 30, kLinha), QString::fromUtf8(l.titulo)), true)
            .name = QLatin1String(l.nome) + QStringLiteral("Titulo");
        texto(resumo, print::ReportElement::Label(QRectF(150, l.topo, 40, kLinha), QString(), Qt::AlignRight)).name =
            QLatin1String(l.nome);
    }

    print::ReportBand& rodape = r.PageFooter;
    rodape.height = 8;
    rodape.Add(print::ReportElement::Line(0, 1, largura, 1, 0.3));
    texto(rodape, print::ReportElement::Label(QRectF(0, 2.5, 60, kLinha), QStringLiteral("Tarvo")));
    texto(rodape, print::ReportElement::Label(QRectF(80, 2.5, 15, kLinha), QStringLiteral("Emissão :")));
    texto(rodape, print::ReportElement::System(QRectF(95, 2.5, 40, kLinha), print::SystemValue::DateTime));
    texto(rodape, print::ReportElement::System(QRectF(largura - 30, 2.5, 30, kLinha), print::SystemValue::PageNofM,
                                               QStringLiteral("Página "), Qt::AlignRight));
    r.BeforePrint = [this](print::Report&) { RB_RelatorioBeforePrint(); };
}

void TF_Titulo_Pagar_Detalhe::RB_RelatorioBeforePrint()
{
    print::Report& r = *RB_Relatorio;
    print::ReportElement* logo = r.Find(QStringLiteral("ppImage1"));
    if (logo && logo->visible && !m_logotipoHistorico) {
        m_logotipoHistorico = true;
        // A company without a readable logo prints without one.
        logo->image = RetornaLogotipoEmpresa();
    }
    db::Query& t = *MainTable;
    auto poe = [&r](const char* nome, const QString& valor) { r.Find(QLatin1String(nome))->text = valor; };
    auto dinheiro = [](double v) { return db::FormatFloat(kFormatoDinheiro, v); };
    poe("ppEmpresa", t.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->AsString());
    poe("ppNumeroTitulo", t.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
    poe("ppFornecedor", t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->AsString());
    poe("ppVencimento", t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date().toString(
                            QStringLiteral("dd/MM/yyyy")));
    poe("ppValor", dinheiro(t.FieldByName(QStringLiteral("VALOR"))->AsFloat()));

    auto resumo = [this](const char* nome) {
        return Q_Resumo->Active() && !Q_Resumo->IsEmpty() ? Q_Resumo->FieldByName(QLatin1String(nome))->AsFloat()
                                                          : 0.0;
    };
    poe("ppOriginal", dinheiro(t.FieldByName(QStringLiteral("VALOR"))->AsFloat()));
    poe("ppAtualizado", dinheiro(t.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat()));
    poe("ppLiquidado", dinheiro(resumo("VALOR_LIQUIDADO_N")));
    poe("ppLiquidado1", dinheiro(resumo("VALOR_LIQUIDADO1_E")));
    poe("ppEmAberto", dinheiro(Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat()));
    r.Find(QStringLiteral("ppLiquidado1Titulo"))->text = LabelLiquidado->Caption();
    // The foreign line follows the window; without it "Em Aberto" moves up into its place.
    const bool estrangeira = !LabelLiquidado->isHidden();
    for (const char* nome : {"ppLiquidado1", "ppLiquidado1Titulo"})
        r.Find(QLatin1String(nome))->visible = estrangeira;
    const double topo = estrangeira ? kTopoEmAberto : kTopoLiquidadoEstrangeiro;
    for (const char* nome : {"ppEmAberto", "ppEmAbertoTitulo"})
        r.Find(QLatin1String(nome))->rect.moveTop(topo);
}

void TF_Titulo_Pagar_Detalhe::b_imprimirClick()
{
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), ui::mtInformation, {ui::mbOK});
        return;
    }
    // The printout walks the history's rows: the grid waits, and keeps its row, until it is done.
    DadosParados parada(*Q_Baixa);
    VisualizaRelatorio(*RB_Relatorio);
}
