// The listing of the titles the list shows: one line per title with its four amounts, their
// totals, the company and the state boxes of the search in the header.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/ColunasRelatorio.h"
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

// The line's columns: title, field, left and width in millimetres, amount.
const ColunaRelatorio kColunasListagem[] = {
    {"Emp.", "CODIGO_EMPRESA", 0, 10, false},
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", 11, 16, false},
    {"Esp.", "CODIGO_ESPECIE", 29, 10, false},
    {"Número", "NUMERO_TITULO", 40, 26, false},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 67, 66, false},
    {"Emissão", "DATA_EMISSAO", 134, 18, false},
    {"Vencimento", "DATA_VENCIMENTO", 153, 22, false},
    {"Vr. Original", "VALOR", 177, 26, true},
    {"Vr. Aberto", "VALOR_ABERTO", 204, 26, true},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", 231, 27, true},
    {"Vr.Pago", "VALOR_PAGO", 259, 25, true},
};

} // namespace

void TF_Titulo_Pagar::CriaRelatorio()
{
    ppRelatorio = std::make_unique<print::Report>();
    ppDados = std::make_unique<print::QueryData>(*Q_TituloPagar);
    print::Report& r = *ppRelatorio;
    r.Data = ppDados.get();
    FormaListagem forma;
    forma.situacoes = {QStringLiteral("Abertos"), QStringLiteral("Liquidados"), QStringLiteral("Vencidos"),
                       QStringLiteral("PagFor")};
    forma.xSituacoes = 190;
    forma.xTotal = 134;
    forma.margens = QMarginsF(6.35, 6.35, 6.35, 6.35);
    forma.formatoValor = kFormatoValor;
    MontaListagem(r, QStringLiteral("Listagem de Títulos a Pagar"), kColunasListagem, forma);
    // The company's logo comes in before the first printing.
    r.PageHeader.Add(print::ReportElement::Picture(QRectF(0, 0, 45, 18), QImage())).name = QStringLiteral("ppImage1");
    r.PageFooter.Find(QStringLiteral("QRLabelSistema"))->name = QStringLiteral("ppUsuario");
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
    DadosParados parada(*Q_TituloPagar);
    VisualizaRelatorio(*ppRelatorio);
}
