/*
 * Gathers the options for one purchase order's settlement, opens the queries behind it and hands
 * the resulting report to the preview or to a printer. The constructor creates the controls,
 * queries and reports once; FormShow then loads the figures for vORDEM_COMPRA, which must be set
 * by then. A preview or print click copies the controls into the v fields, passes these to
 * AbreRelatorioAcerto, and asks RelatorioDoLayout which report now has open data. Rates come from
 * DetalheOrdem when it names the same order, otherwise from a database read that is kept until the
 * next opening.
 */
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include "framework/JanelaTemporaria.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "printouts/RelatorioAcerto.h"
#include "printouts/RelatorioAcertoDados.h"
#include "printouts/RomaneioLayoutH.h"

#include <QGuiApplication>
#include <QPalette>

// A QPointer turns null by itself when the window is destroyed, so a test for null is enough to
// tell whether it still exists.
QPointer<TF_OrdemCompraDetalheRelAdiantamento> F_OrdemCompraDetalheRelAdiantamento;

namespace {

// The query is returned unopened and belongs to dono, so the raw pointers kept in the window are
// not deleted by hand.
db::Query* consulta(QObject* dono, const char* nome, const QString& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = sql;
    return q;
}

// Stores the value without running anything; callers set every parameter first and then call Open.
void parametro(db::Query& q, const char* nome, const QVariant& valor)
{
    q.ParamByName(QLatin1String(nome))->Value = valor;
}

} // namespace

TF_OrdemCompraDetalheRelAdiantamento::TF_OrdemCompraDetalheRelAdiantamento(QWidget* owner)
    : TF_Print_Form5(owner)
{
    using namespace relatorio_acerto;
    setObjectName(QStringLiteral("F_OrdemCompraDetalheRelAdiantamento"));
    SetCaption(QStringLiteral("Relatório de Acerto"));
    resize(520, 260);
    B_Envia->SetVisible(true);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alClient);
    // Captions start at x = 12 and are 124 wide, ending at 136, six pixels before the values at
    // 142. A value 366 wide ends at 508, which leaves the same margin of 12 in the window's width
    // of 520.
    auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(Panel1, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 18);
        return l;
    };
    rotulo("Label1", QStringLiteral("Ordem de Compra:"), 12, 16, 124);
    lblOrdemCompra = rotulo("lblOrdemCompra", QString(), 142, 16, 366);
    rotulo("Label2", QStringLiteral("Pecuarista:"), 12, 40, 124);
    lblPecuarista = rotulo("lblPecuarista", QString(), 142, 40, 366);
    rotulo("Label3", QStringLiteral("E-mail:"), 12, 64, 124);
    lblEmail = rotulo("lblEmail", QString(), 142, 64, 366);

    auto caixa = [this](const char* nome, const QString& texto, int y, int w) {
        auto* c = new ui::CheckBox(Panel1, QLatin1String(nome), texto);
        c->SetBounds(94, y, w, 20);
        return c;
    };
    ckbInformaValorAdiantamento = caixa("ckbInformaValorAdiantamento", QStringLiteral("Valor do Adiantamento"), 100, 170);
    ckbInformaValorAdiantamento->OnClick = [this] { ckbInformaValorAdiantamentoClick(); };
    edtValorAdiantamento = new ui::NumericEdit(Panel1, QStringLiteral("edtValorAdiantamento"));
    edtValorAdiantamento->SetBounds(270, 99, 110, 22);
    edtValorAdiantamento->SetHint(QStringLiteral("Informe o Valor do Adiantamento"));
    // Keeps the field in step while the user types, so code that reads it before a preview or
    // print click sees the current amount.
    edtValorAdiantamento->OnChange = [this] { vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value(); };
    chkRomaneioDoAbate =
        caixa("chkRomaneioDoAbate", QStringLiteral("Enviar o Romaneio do Abate por e-mail"), 128, 320);
    ckbImprimirGraxaria = caixa("ckbImprimirGraxaria", QStringLiteral("Imprimir Graxaria"), 154, 320);
    ckbImprimirContasBancarias = caixa(
        "ckbImprimirContasBancarias", QStringLiteral("Imprimir Contas Bancárias do Pecuarista no Cabeçalho"), 180, 370);

    Q_Parametros = consulta(this, "Q_Parametros", SqlParametros());
    Q_Parametro_Compra = consulta(this, "Q_Parametro_Compra", SqlParametroCompra());
    Q_RelatorioA = consulta(this, "Q_RelatorioA", SqlRelatorioA());
    Q_AcertoFormaPagamento = consulta(this, "Q_AcertoFormaPagamento", SqlAcertoFormaPagamento());
    Q_RelatorioB = consulta(this, "Q_RelatorioB", SqlRelatorioB());
    // This query and Q_ContasBancariasPecuarista run the same SQL but are separate objects, so the
    // header list and the fallback list can be open together, each at its own row.
    Q_ContasBancarias = consulta(this, "Q_ContasBancarias", SqlContasPecuarista());
    Q_AcertoContasBancarias = consulta(this, "Q_AcertoContasBancarias", SqlContasOrdem());
    Q_ContasBancariasPecuarista = consulta(this, "Q_ContasBancariasPecuarista", SqlContasPecuarista());
    Q_PesagemFeto = consulta(this, "Q_PesagemFeto", SqlPesagemFeto());
    Q_ResumoAcabamento = consulta(this, "Q_ResumoAcabamento", SqlResumoAcabamento());
    Q_ResumoIdade = consulta(this, "Q_ResumoIdade", SqlResumoIdade());

    // Both reports receive this window itself, so they are created after the controls and queries
    // above have been assigned; before that the pointers hold no valid value.
    ppRelatorioA = std::make_unique<RelatorioAcertoA>(*this);
    ppRelatorioB = std::make_unique<RelatorioAcertoB>(*this);

    // Design settings of the weighing lists: accents transliterated, one copy, no preview.
    RDprint1 = new print::TextPrinter(this);
    RDprint1->setObjectName(QStringLiteral("RDprint1"));
    // At 6 lines per inch, 66 lines make a page 11 inches long; at 10 characters per inch, 90
    // columns take 9 inches.
    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteColunas = 90;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->FonteTamanhoPadrao = print::Pitch::S10cpp;
    RDprint1->Transliterate = true;
    RDprint1->Preview = false;
    RDprint1->Copias = 1;
    // The list and its two summaries go through the same wrapper, so that all three cover the same
    // lots. They must exist before the layout object below, which is built from references to
    // them.
    Q_RomaneioAbate = consulta(this, "Q_RomaneioAbate", SqlSobreLotesRelatorio(SqlRomaneioAbate()));
    Q_ResumoRomaneioAbate =
        consulta(this, "Q_ResumoRomaneioAbate", SqlSobreLotesRelatorio(SqlResumoRomaneioAbate()));
    Q_ResumoRomaneioAbate2 =
        consulta(this, "Q_ResumoRomaneioAbate2", SqlSobreLotesRelatorio(SqlResumoRomaneioAbate2()));
    rbRelatorioRomaneioAbate =
        std::make_unique<TRomaneioLayoutH>(*Q_RomaneioAbate, *Q_ResumoRomaneioAbate, *Q_ResumoRomaneioAbate2);
    B_Envia->OnClick = [this] { EnviarEmail(); };
    Impressora = [](print::Report& r, const print::PrintSetup& setup) { r.Print(setup); };
}

// Defined here because the header only forward-declares the report classes, and unique_ptr needs
// the complete types to delete them. The reports, being members, go before the base class deletes
// the child queries they were built on.
TF_OrdemCompraDetalheRelAdiantamento::~TF_OrdemCompraDetalheRelAdiantamento() = default;

void TF_OrdemCompraDetalheRelAdiantamento::FormShow()
{
    TF_Print_Form5::FormShow();
    // With the box already ticked there is no change of state to rely on, so the handler is called
    // directly to set the edit and vINFORMA_ADTO. This comes before the amount is loaded, because
    // the handler writes zero whenever the box is unticked.
    if (ckbInformaValorAdiantamento->Checked())
        ckbInformaValorAdiantamentoClick();
    else
        ckbInformaValorAdiantamento->SetChecked(true);
    ckbImprimirGraxaria->SetChecked(false);

    db::Query adiantamento;
    adiantamento.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ SUM(VALOR_ADIANTAMENTO) VALOR
  FROM TARVO_PEC.ACERTO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND cancelado = 0)");
    parametro(adiantamento, "ID_ORDEM_COMPRA_GADO", vORDEM_COMPRA);
    adiantamento.Open();
    // SUM without GROUP BY returns one row even when nothing matches, so the absence of advances
    // shows as null, not as an empty result; the edit then keeps its value. Advances of 1000 and
    // 500 plus a cancelled one of 200 give 1500.
    if (!adiantamento.Fields(0)->IsNull()) {
        edtValorAdiantamento->SetValue(adiantamento.Fields(0)->AsFloat());
        vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value();
    }
    // The window can be shown again for another order, so names left from an earlier showing are
    // dropped.
    nomeArquivoRomaneio.clear();
    nomeArquivoRomaneioLotes.clear();

    db::Query ordem;
    ordem.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ E.NOME
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
    parametro(ordem, "ID_ORDEM_COMPRA_GADO", vORDEM_COMPRA);
    ordem.Open();
    db::Query email;
    email.SQL = relatorio_acerto::SqlEmailPecuarista();
    parametro(email, "ID_ORDEM_COMPRA_GADO", vORDEM_COMPRA);
    email.Open();
    // The cast to a whole number matters: QString::number on a double keeps six significant
    // digits, so order 1234567 would read 1.23457e+06.
    lblOrdemCompra->SetCaption(QString::number(qint64(vORDEM_COMPRA)));
    // An order whose owner has no matching entity yields no row through the join, and the label is
    // left blank.
    lblPecuarista->SetCaption(ordem.IsEmpty() ? QString() : ordem.Fields(0)->AsString());
    lblEmail->SetCaption(email.IsEmpty() ? QString() : email.Fields(0)->AsString());
}

// Unticking discards the amount: the edit and vVALOR_ADIANTAMENTO both go to zero, and ticking
// again does not bring the old figure back.
void TF_OrdemCompraDetalheRelAdiantamento::ckbInformaValorAdiantamentoClick()
{
    const bool informa = ckbInformaValorAdiantamento->Checked();
    if (!informa)
        edtValorAdiantamento->SetValue(0);
    edtValorAdiantamento->SetReadOnly(!informa);
    QPalette cores = edtValorAdiantamento->palette();
    // The colour is taken from the application's palette, not from the edit's own, which this
    // method has already altered; that way ticking restores the normal background.
    cores.setColor(QPalette::Base,
                   QGuiApplication::palette().color(informa ? QPalette::Base : QPalette::Button));
    edtValorAdiantamento->setPalette(cores);
    vINFORMA_ADTO = informa ? 1 : 0;
    if (!informa)
        vVALOR_ADIANTAMENTO = 0;
}

void TF_OrdemCompraDetalheRelAdiantamento::B_VisualizaClick(ui::SpeedButton* Sender)
{
    TF_Print_Form5::B_VisualizaClick();
    // The amount and the graxaria flag are read from the controls at each click, overriding
    // whatever the caller put in these fields. vINFORMA_ADTO is not read again here; it holds what
    // the checkbox handler last set.
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->Value();
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->Checked() ? 1 : 0;
    AbreRelatorioAcerto(vIMPRIME_GRAXARIA, vIMPRIME_RECIBO_UNICO, vINFORMA_ADTO, vFILTRA_LOTE_ABATE,
                        vVALOR_ADIANTAMENTO, vORDEM_COMPRA);
    print::Report* relatorio = RelatorioDoLayout();
    if (!relatorio)
        return;
    // The data is already open when the printer is asked for. If no printer is chosen, the
    // optional is empty and nothing is printed.
    if (Sender == B_Imprime) {
        if (const std::optional<print::PrintSetup> destino = EscolheImpressora())
            Impressora(*relatorio, *destino);
        return;
    }
    // The lambda can hold a plain pointer because the report is owned by this window through
    // ppRelatorioA or ppRelatorioB.
    UsaELibera(F_Preview, this, [relatorio](TF_Preview& preview) { preview.Execute(*relatorio); });
}

void TF_OrdemCompraDetalheRelAdiantamento::AbreRelatorioAcerto(double graxaria, double reciboUnico,
                                                               double informaAdiantamento, double filtraLote,
                                                               double valorAdiantamento, double ordemCompra)
{
    for (db::Query* contas : {Q_ContasBancarias, Q_AcertoContasBancarias, Q_ContasBancariasPecuarista})
        contas->Close();
    // Closing the data first also decides the outcome of an early exit: with both report queries
    // inactive, RelatorioDoLayout returns null instead of a statement left from the previous
    // opening.
    for (db::Query* q : {Q_Parametros, Q_Parametro_Compra, Q_RelatorioA, Q_AcertoFormaPagamento, Q_RelatorioB})
        q->Close();
    parametro(*Q_Parametros, "ID_ORDEM_COMPRA_GADO", ordemCompra);
    Q_Parametros->Open();
    // Without a parameter row the company code is passed as null, and the purchase parameters are
    // still opened.
    parametro(*Q_Parametro_Compra, "CODIGO_EMPRESA",
              Q_Parametros->IsEmpty() ? QVariant() : Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_Parametro_Compra->Open();

    const QString layout = LayoutAcerto();
    if (layout != QLatin1String("A") && layout != QLatin1String("B"))
        return;
    // The rates are read before any data opens, so a refusal leaves nothing half open.
    m_aliquotasLidas = false;
    // The rate functions look up vORDEM_COMPRA, not the ordemCompra argument, so the two must name
    // the same order, as they do when B_VisualizaClick calls. Either function may throw Abort,
    // which skips everything below.
    const double aliquota = layout == QLatin1String("A") ? AliquotaFunruralAtual() : AliquotaFunruralExibida();
    db::Query& dados = layout == QLatin1String("A") ? *Q_RelatorioA : *Q_RelatorioB;
    parametro(dados, "ADIANTAMENTO", valorAdiantamento);
    parametro(dados, "INFORMA_ADTO", informaAdiantamento);
    parametro(dados, "ID_ORDEM_COMPRA_GADO", ordemCompra);
    parametro(dados, "FILTRA_LOTE_ABATE", filtraLote);
    parametro(dados, "GRAXARIA", graxaria);
    parametro(dados, "ALIQUOTA_FUNRURAL", aliquota);
    // The single-receipt choice is a parameter for layout B alone; layout A is opened without it.
    if (layout == QLatin1String("B"))
        parametro(dados, "IMPRIME_RECIBO_UNICO", reciboUnico);
    dados.Open();
    if (layout == QLatin1String("A")) {
        // Runs once Q_RelatorioA is open. Layout B needs neither this step nor the payment-form
        // query that follows.
        ppRelatorioA->PreencheCabecalho();
        parametro(*Q_AcertoFormaPagamento, "ID_ORDEM_COMPRA_GADO", ordemCompra);
        parametro(*Q_AcertoFormaPagamento, "FILTRA_LOTE_ABATE", filtraLote);
        Q_AcertoFormaPagamento->Open();
    }
}

// Gives an empty string while Q_Parametros is closed or has no row, which callers treat like any
// unknown layout. They compare exactly, so a lower-case "a" matches neither layout.
QString TF_OrdemCompraDetalheRelAdiantamento::LayoutAcerto() const
{
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty())
        return QString();
    return Q_Parametros->FieldByName(QStringLiteral("LAYOUT_ACERTO"))->AsString();
}

print::Report* TF_OrdemCompraDetalheRelAdiantamento::RelatorioDoLayout()
{
    const QString layout = LayoutAcerto();
    if (layout == QLatin1String("A") && Q_RelatorioA->Active())
        return &ppRelatorioA->Report;
    if (layout == QLatin1String("B") && Q_RelatorioB->Active())
        return &ppRelatorioB->Report;
    return nullptr;
}

// With the detail window on order 100 and this statement on order 101, the result is false and the
// rates come from the database. The exact comparison of doubles holds because the keys are whole
// numbers.
bool TF_OrdemCompraDetalheRelAdiantamento::DetalheDaOrdem() const
{
    return DetalheOrdem && DetalheOrdem->ordem == vORDEM_COMPRA;
}

// One read serves both rates and the age grouping. The flag is set last, so after a refusal, which
// warns the user and throws Abort, the next call queries again.
void TF_OrdemCompraDetalheRelAdiantamento::LeAliquotasDoBanco()
{
    if (m_aliquotasLidas)
        return;
    const relatorio_acerto::AliquotasDecididas lidas = relatorio_acerto::LeAliquotasOrdem(vORDEM_COMPRA);
    if (!lidas.recusa.isEmpty()) {
        ui::MessageDlg(lidas.recusa, ui::mtWarning, ui::MsgDlgButtons{ui::mbOK});
        throw platform::Abort();
    }
    m_aliquotaAtual = lidas.aliquotas.atual;
    m_aliquotaExibida = lidas.aliquotas.exibida;
    m_agruparPorIdade = lidas.aliquotas.agruparPorIdade;
    m_aliquotasLidas = true;
}

double TF_OrdemCompraDetalheRelAdiantamento::AliquotaFunruralAtual()
{
    if (DetalheDaOrdem())
        return DetalheOrdem->aliquotaFunrural;
    LeAliquotasDoBanco();
    return m_aliquotaAtual;
}

// Takes the text shown on the detail window's label, not its aliquotaFunrural, so layouts A and B
// can work with different rates for the same order.
double TF_OrdemCompraDetalheRelAdiantamento::AliquotaFunruralExibida()
{
    if (DetalheDaOrdem()) {
        // The label's text read as a number; anything else counts as 0.
        double valor = 0;
        return db::ParseNumber(DetalheOrdem->aliquotaExibida.trimmed(), valor) ? valor : 0;
    }
    LeAliquotasDoBanco();
    return m_aliquotaExibida;
}

// Shares the read made for the rates. If called before any rate was read, it triggers that read
// itself and can therefore end in the same Abort.
bool TF_OrdemCompraDetalheRelAdiantamento::AgruparPorIdade()
{
    if (DetalheDaOrdem())
        return DetalheOrdem->agruparPorIdade;
    LeAliquotasDoBanco();
    return m_agruparPorIdade;
}
