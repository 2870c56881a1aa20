// The listing of the titles the list shows: one line per title with its four amounts, their
// totals, the company and the state boxes of the search in the header.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/Listing.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

namespace {

const QString kFormatoValor = QStringLiteral("##,##0.00");
constexpr double kLinha = 4.5;
constexpr double kFonte = 8;

// The line's columns: title, field, left and width in millimetres, right-aligned, amount.
const struct
{
    const char* titulo;
    const char* campo;
    double esquerda;
    double largura;
    bool direita;
    bool valor;
} kColunasListagem[] = {
    {"Emp.", "CODIGO_EMPRESA", 0, 10, true, false},
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", 11, 16, true, false},
    {"Esp.", "CODIGO_ESPECIE", 29, 10, false, false},
    {"Número", "NUMERO_TITULO", 40, 26, false, false},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 67, 66, false, false},
    {"Emissão", "DATA_EMISSAO", 134, 18, false, false},
    {"Vencimento", "DATA_VENCIMENTO", 153, 22, false, false},
    {"Vr. Original", "VALOR", 177, 26, true, true},
    {"Vr. Aberto", "VALOR_ABERTO", 204, 26, true, true},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", 231, 27, true, true},
    {"Vr.Pago", "VALOR_PAGO", 259, 25, true, true},
};

print::ReportElement& Texto(print::ReportBand& banda, const print::ReportElement& elemento, bool negrito = false)
{
    print::ReportElement& e = banda.Add(elemento);
    e.font.setPointSizeF(kFonte);
    e.font.setBold(negrito);
    return e;
}

} // namespace

void TF_Titulo_Pagar::CriaRelatorio()
{
    ppRelatorio = std::make_unique<print::Report>();
    ppDados = std::make_unique<print::QueryData>(*Q_TituloPagar);
    print::Report& r = *ppRelatorio;
    r.Data = ppDados.get();
    r.PageSize = QPageSize(QPageSize::A4);
    r.Orientation = QPageLayout::Landscape;
    r.Margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    print::ApplyDefaultFrame(r, QStringLiteral("Listagem de Títulos a Pagar"));
    // The company's logo comes in before the first printing.
    r.PageHeader.Add(print::ReportElement::Picture(QRectF(0, 0, 45, 18), QImage())).name = QStringLiteral("ppImage1");
    r.PageFooter.Find(QStringLiteral("QRLabelSistema"))->name = QStringLiteral("ppUsuario");

    print::ReportBand& cabecalho = r.ColumnHeader;
    cabecalho.height = 13;
    Texto(cabecalho, print::ReportElement::Label(QRectF(0, 0.5, 15, 5), QStringLiteral("Empresa:")), true);
    Texto(cabecalho, print::ReportElement::Label(QRectF(17, 0.5, 150, 5), QString())).name =
        QStringLiteral("ppEmpresa");
    const char* const estados[] = {"Abertos", "Liquidados", "Vencidos", "PagFor"};
    double x = 190;
    for (int i = 0; i < 4; ++i) {
        cabecalho.Add(print::ReportElement::Frame(QRectF(x, 1, 3.5, 3.5)));
        Texto(cabecalho, print::ReportElement::Label(QRectF(x, 1, 3.5, 3.5), QString(), Qt::AlignCenter), true)
            .name = QStringLiteral("ppCheckBox%1").arg(i + 1);
        Texto(cabecalho, print::ReportElement::Label(QRectF(x + 4.5, 0.5, 18, 5), QString::fromLatin1(estados[i])));
        x += 24;
    }
    for (const auto& c : kColunasListagem) {
        const Qt::Alignment alinhamento = c.direita ? Qt::AlignRight : Qt::AlignLeft;
        Texto(cabecalho,
              print::ReportElement::Label(QRectF(c.esquerda, 7, c.largura, 5), QString::fromUtf8(c.titulo),
                                          alinhamento),
              true);
        Texto(r.Detail,
              print::ReportElement::Data(QRectF(c.esquerda, 0, c.largura, kLinha), QLatin1String(c.campo),
                                         c.valor ? kFormatoValor : QString(), alinhamento));
        if (c.valor)
            Texto(r.Summary,
                  print::ReportElement::Total(QRectF(c.esquerda, 1.5, c.largura, 5), print::Aggregate::Sum,
                                              QLatin1String(c.campo), kFormatoValor),
                  true);
    }
    cabecalho.Add(print::ReportElement::Line(0, 12.5, r.BandWidth(), 12.5));
    r.Detail.height = kLinha;
    r.Summary.height = 8;
    r.Summary.Add(print::ReportElement::Line(0, 0.5, r.BandWidth(), 0.5));
    Texto(r.Summary, print::ReportElement::Label(QRectF(134, 1.5, 30, 5), QStringLiteral("Total")), true);
    r.BeforePrint = [this](print::Report&) { ppRelatorioBeforePrint(); };
}

void TF_Titulo_Pagar::ppRelatorioBeforePrint()
{
    print::Report& r = *ppRelatorio;
    if (!m_logotipoCarregado) {
        m_logotipoCarregado = true;
        // A company without a readable logo prints without one.
        r.Find(QStringLiteral("ppImage1"))->image = RetornaLogotipoEmpresa();
    }
    r.Find(QStringLiteral("ppEmpresa"))->text = Combo_Empresa->Text();
    r.Find(QStringLiteral("ppUsuario"))->text = QStringLiteral("Usuário: ") + RetornaUsuario();
}

void TF_Titulo_Pagar::B_PrintClick()
{
    // The button is the listing's only way in here, so its header always shows the search's boxes.
    const ui::CheckBox* caixas[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (int i = 0; i < 4; ++i)
        ppRelatorio->Find(QStringLiteral("ppCheckBox%1").arg(i + 1))->text =
            caixas[i]->Checked() ? QStringLiteral("X") : QString();
    // The listing walks the list's rows: the grid waits, and keeps its row, until it is done.
    db::Query& q = *Q_TituloPagar;
    q.DisableControls();
    struct Repinta
    {
        db::Query& q;
        int linha;
        ~Repinta()
        {
            try {
                if (q.Active() && linha > 0)
                    q.SetRecNo(linha);
            } catch (...) {
            }
            q.EnableControls();
        }
    } repinta{q, q.RecNo()};
    VisualizaRelatorio(*ppRelatorio);
}
