/*
 * Shows the purchase orders with their settlement state by colour, opens the settlement of the
 * selected one, and keeps the totals under the list. The constructor builds controls and queries
 * without reading data; FormCreate adds the search and shortcut windows, and FormShow picks the
 * company, reads its parameters and starts the first search. Searches go through the button of
 * F_FaturamentoPesquisa, both on showing and after a change of company or a closed settlement.
 * Moving between rows decides which buttons are usable. Totals are read later than the list, and a
 * counter drops the requests that a newer search has overtaken.
 */
#include "settlement/TF_FaturamentoEntrada.h"

#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/AfterPaint.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "settlement/TF_ConsultaCarcacas.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_FaturamentoEntrada_Consultas.h"
#include "settlement/TF_FaturamentoPesquisa.h"

#include <QHBoxLayout>
#include <QKeySequence>

// A QPointer turns null by itself when the window is destroyed, so testing it is enough to know
// whether the window exists.
QPointer<TF_FaturamentoEntrada> F_FaturamentoEntrada;

using namespace faturamento_entrada;

namespace {

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Colours as the suite stores them (0x00BBGGRR).
QColor CorDelphi(int valor)
{
    // Red is the lowest byte. Example: 277905 is 0x043D91, which gives red 145, green 61, blue 4.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

// A name the query does not return is skipped, so a list may hold columns that are missing from
// some results. The query must be open, as its fields are looked up here.
void FormataCampos(db::Query& consulta, std::initializer_list<const char*> nomes, const QString& formato)
{
    for (const char* nome : nomes)
        if (db::Field* f = consulta.FindField(QString::fromUtf8(nome)))
            f->DisplayFormat = formato;
}

} // namespace

// Sorts a line by comparing its number of orders with how many are printed and how many cancelled.
// The order of the tests matters, since one line can satisfy several of them.
SituacaoFaturamento SituacaoLinhaFaturamento(int ordensCompra, double vlLiquido, int qtdLtAbate, int impressa,
                                             int cancelada)
{
    // Must come first: with no orders and nothing cancelled, the next test would compare 0 with 0
    // and call the line cancelled.
    if (ordensCompra == 0 || (vlLiquido == 0 && qtdLtAbate == 0))
        return SituacaoFaturamento::Pendente;
    // Tested before the printed state because 3 orders with 3 cancelled and 0 printed also satisfy
    // 0 + 3 == 3 below.
    if (ordensCompra == cancelada)
        return SituacaoFaturamento::Cancelada;
    // Cancelled orders do not hold a line back: of 3 orders, 2 printed and 1 cancelled count as
    // printed. The second comparison covers a line whose orders are all printed while some are
    // cancelled too, where the sum exceeds the number of orders.
    if (impressa + cancelada == ordensCompra || ordensCompra == impressa)
        return SituacaoFaturamento::Impressa;
    // What is left is partly done: 3 orders with 1 printed and 1 cancelled make 2, so the line
    // stays invoiced.
    return SituacaoFaturamento::Faturada;
}

// The legend and the grid both take their colours from here, so a change shows in both.
QColor CorSituacaoFaturamento(SituacaoFaturamento situacao)
{
    switch (situacao) {
    case SituacaoFaturamento::Pendente:
        return QColor(Qt::black);
    case SituacaoFaturamento::Faturada:
        return QColor(0, 0, 255);
    case SituacaoFaturamento::Impressa:
        return QColor(0, 128, 0);
    case SituacaoFaturamento::Cancelada:
        return CorDelphi(277905);
    }
    // Reached only by a value outside the enumeration.
    return QColor(Qt::black);
}

// Decides who may use the shortcuts menu and the search window's TrazerTudo1 item.
bool PodeLiberarAcerto(const QString& usuario)
{
    db::Query q;
    // MAX without grouping returns one row in every case, so reading the field below needs no
    // empty check. An unknown user gives NULL, hence 0 and no permission; among several rows for
    // one user, a single 1 is enough. Case and outer spaces of the name do not matter.
    q.SQL = QStringLiteral("SELECT NVL(MAX(LIBERAR_ACERTO), 0) LIBERAR_ACERTO FROM TARVO_RH.FUNCIONARIO "
                           " WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USUARIO))");
    q.ParamByName(QStringLiteral("USUARIO"))->AsString = usuario;
    q.Open();
    return q.FieldByName(QStringLiteral("LIBERAR_ACERTO"))->AsInteger() == 1;
}

TF_FaturamentoEntrada::TF_FaturamentoEntrada(QWidget* owner) : TCF_OrdemCompra(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoEntrada"));
    AbreTabelaAoMostrar = false; // the showing reads the list through the search window
    SetCaption(QStringLiteral("Faturamento de Entrada"));
    resize(1100, 640);

    // Creating and deleting are hidden both on the toolbar and in the popup menu; the two places
    // have to be kept in step.
    B_Novo->SetVisible(false);
    B_Exclui->SetVisible(false);
    B_Altera->SetCaption(QStringLiteral("&Detalhe"));
    B_Print->SetCaption(QStringLiteral("&Carcaças"));
    // Stays off until MainTableAfterScroll finds a row with carcasses.
    B_Print->SetEnabled(false);
    Novo1->SetVisible(false);
    Exclui1->SetVisible(false);
    Imprime1->SetVisible(false);
    // Shown to everyone, usable only by staff who may release settlements.
    Atalhos1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Atalhos1"), QStringLiteral("Atalhos"));
    Atalhos1->SetEnabled(false);
    Atalhos1->OnClick = [this] { Atalhos1Click(); };
    B_Pesquisa_Principal->OnClick = [this] { B_Pesquisa_PrincipalClick(); };
    // The entry-invoice list has no other way in from the module's entry point.
    auto* notasEntrada = new ui::SpeedButton(ToolBar1, QStringLiteral("B_NotasEntrada"),
                                             QStringLiteral("Notas Fiscais de Entrada"),
                                             QStringLiteral("Notas Fiscais de Entrada"));
    notasEntrada->SetFlat(true);
    notasEntrada->OnClick = [] { MostraNotasFiscaisEntrada(); };
    // Moves the button to just before ToolButton2. The position is looked up after the removal, so
    // it is already right for the shortened row; if ToolButton2 were not in the layout, the index
    // of -1 would append the button at the end.
    if (auto* linha = qobject_cast<QHBoxLayout*>(ToolBar1->layout())) {
        linha->removeWidget(notasEntrada);
        linha->insertWidget(linha->indexOf(ToolButton2), notasEntrada);
    }

    CheckBox1 = new ui::CheckBox(Panel1, QStringLiteral("CheckBox1"), QStringLiteral("Visualizar Todos"));
    CheckBox1->SetBounds(450, 6, 160, 20);
    CheckBox1->SetEnabled(false);

    Label5->SetCaption(QStringLiteral("Valor Total Compra"));
    // Widens the panel to make room for the fifth total, added on the next line.
    Panel3->resize(Panel3->width() + 156, Panel3->height());
    DBText5 = Total(Label6, "Label6", QStringLiteral("Valor Total Acerto"), "DBText5", 4);

    // The legend sits on the state bar, under the grid.
    auto legenda = [this](const char* nome, const char* texto, const QColor& cor) {
        auto* l = new ui::Label(ToolBar2, QString::fromLatin1(nome), QString::fromUtf8(texto));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setContentsMargins(4, 0, 4, 0);
        ToolBar2->AddControl(l);
        return l;
    };
    LabelLegenda = legenda("LabelLegenda", "   Legenda:", Qt::black);
    LabelPendente =
        legenda("LabelPendente", "Pendente", CorSituacaoFaturamento(SituacaoFaturamento::Pendente));
    LabelFaturada =
        legenda("LabelFaturada", "Faturada", CorSituacaoFaturamento(SituacaoFaturamento::Faturada));
    LabelImpressa =
        legenda("LabelImpressa", "Impressa", CorSituacaoFaturamento(SituacaoFaturamento::Impressa));
    LabelCancelada = legenda("LabelCancelada", "Cancelada/Denegada",
                             CorSituacaoFaturamento(SituacaoFaturamento::Cancelada));

    // Queries made here belong to the window, which deletes them with itself, and are also
    // registered as its components.
    auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SQL = sql;
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    auto fonte = [this](const char* nome, db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QString::fromLatin1(nome));
        ds->SetDataSet(q);
        return ds;
    };
    // These three hold the unaltered statements, from which the working queries below take their
    // text.
    MainTableOld = consulta("MainTableOld", SqlLista());
    Q_TotalOrdemCompraOld = consulta("Q_TotalOrdemCompraOld", SqlTotalOrdemCompra());
    Q_TotalGeralOld = consulta("Q_TotalGeralOld", SqlTotalGeral());
    MainTable->SQL = MainTableOld->SQL.Text();
    // Ties the state of the buttons to the current row.
    MainTable->AfterScroll = [this](db::Query&) { MainTableAfterScroll(); };
    Q_TotalOrdemCompra = consulta("Q_TotalOrdemCompra", Q_TotalOrdemCompraOld->SQL.Text());
    // The number formats are put on when the query opens, because its fields are looked up in the
    // open query.
    Q_TotalOrdemCompra->AfterOpen = [this](db::Query&) { Q_TotalOrdemCompraAfterOpen(); };
    DS_TotalOrdemCompra = fonte("DS_TotalOrdemCompra", Q_TotalOrdemCompra);
    Q_TotalGeral = consulta("Q_TotalGeral", Q_TotalGeralOld->SQL.Text());
    Q_TotalGeral->AfterOpen = [this](db::Query&) { Q_TotalGeralAfterOpen(); };
    DS_TotalGeral = fonte("DS_TotalGeral", Q_TotalGeral);
    // Lists only the companies the database permits. Sorting by the second column sorts by the
    // shown text, which begins with the code padded to two digits, so 07 comes before 12.
    Q_Empresa = consulta("Q_Empresa", QStringLiteral(R"(SELECT CODIGO_EMPRESA,
       '('||to_char(codigo_empresa,'09')||') '||razao_social RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA
 WHERE TARVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
 ORDER BY 2)"));
    DS_Empresa = fonte("DS_Empresa", Q_Empresa);
    Q_Parametros = consulta("Q_Parametros", QStringLiteral("SELECT FUNCAO FROM TARVO_PEC.PARAMETROS "
                                                           " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Missing flags are read as 0. A return default that is blank or SD becomes OC; any other
    // value passes unchanged.
    Q_ParametrosMateriais =
        consulta("Q_ParametrosMateriais",
                 QStringLiteral(R"(SELECT NVL(ABATIMENTO_TITULO_DEVOLUCAO, 0) ABATIMENTO_TITULO_DEVOLUCAO,
       NVL(GERA_ADIANTAMENTO_DEVOLUCAO, 0) GERA_ADIANTAMENTO_DEVOLUCAO,
       NVL(GERAR_TITULO_RECEBER, 0) GERAR_TITULO_RECEBER,
       CASE WHEN DEVOLUCAO_MT_PRIMA_DEFAULT IS NULL OR DEVOLUCAO_MT_PRIMA_DEFAULT = 'SD' THEN 'OC'
            ELSE DEVOLUCAO_MT_PRIMA_DEFAULT END DEVOLUCAO_FINANCEIRA_DEFAULT
  FROM TARVO_MAT.PARAMETRO_MATERIAIS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // Only asked whether it has a row: that is what allows the detail button.
    Q_NotasProdutor = consulta("Q_NotasProdutor", QStringLiteral(R"(SELECT /*3320*/ ID_NOTA_FISCAL_PRODUTOR
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR
 WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado)"));

    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1CloseUp(); };

    // The first three totals come from one query and the last two from the other, and AgendaTotais
    // closes and opens both together.
    DBText1->SetDataSource(DS_TotalOrdemCompra);
    DBText1->SetDataField(QStringLiteral("QUANTIDADE"));
    DBText2->SetDataSource(DS_TotalOrdemCompra);
    DBText2->SetDataField(QStringLiteral("TOTAL BOI"));
    DBText3->SetDataSource(DS_TotalOrdemCompra);
    DBText3->SetDataField(QStringLiteral("TOTAL VACA"));
    DBText4->SetDataSource(DS_TotalGeral);
    DBText4->SetDataField(QStringLiteral("VALOR_TOTAL_COMPRA"));
    DBText5->SetDataSource(DS_TotalGeral);
    DBText5->SetDataField(QStringLiteral("VALOR_TOTAL_ACERTO"));

    // Designed order for now; FormShow lays the columns out again in their shown order.
    AdicionaColunas(false);
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    DBGrid1->OnTitleClick = [this](ui::Column& column) { DBGrid1TitleClick(column); };
    DBGrid1->OnDblClick = [this] { B_Altera->Click(); };
}

TF_FaturamentoEntrada::~TF_FaturamentoEntrada() = default;

void TF_FaturamentoEntrada::FormCreate()
{
    TCF_OrdemCompra::FormCreate();
    // Kept in a replaceable function, which B_AlteraClick tests before calling.
    AbreFaturamentoDetalhe = [this] { MostraFaturamentoDetalhe(*this); };
    // Both windows must exist before the first showing, because FormShow runs its search through
    // the first and adjusts the buttons of the second.
    ui::CreateForm(F_FaturamentoPesquisa, this);
    ui::CreateForm(F_FaturamentoEntradaAtalhos, this);
}

void TF_FaturamentoEntrada::FormDestroy()
{
    TCF_OrdemCompra::FormDestroy();
    // Either window may already be gone, so each pointer is tested before it is freed.
    if (F_FaturamentoPesquisa)
        F_FaturamentoPesquisa->Free();
    if (F_FaturamentoEntradaAtalhos)
        F_FaturamentoEntradaAtalhos->Free();
}

// The order counts: the company list is opened before a company is chosen, and the company is
// chosen before the parameters and the search that depend on it.
void TF_FaturamentoEntrada::FormShow()
{
    TCF_OrdemCompra::FormShow();
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    const QVariant empresa = RetornaEmpresa();
    // The user's own company is taken if it is among the permitted ones, otherwise the first of
    // the list. With an empty list no company is set here.
    if (Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa))
        DBLookupComboBox1->SetKeyValue(empresa);
    else if (!Q_Empresa->IsEmpty())
        DBLookupComboBox1->SetKeyValue(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    ReabreParametros();
    Atalhos1->SetEnabled(PodeLiberarAcerto(RetornaUsuario()));
    if (F_FaturamentoPesquisa) {
        F_FaturamentoPesquisa->PreparaConsultas();
        // Follows the permission just read for the shortcuts menu, so both open or close together.
        F_FaturamentoPesquisa->TrazerTudo1->SetEnabled(Atalhos1->Enabled());
    }
    // The shown columns are in place before the rows arrive: laid out once, not again over them.
    AjustaColunas();
    Pesquisa();
    // Covers the case where the search did not open the list, for instance because the search
    // window does not exist.
    if (!MainTable->Active())
        MainTable->Open();
    if (F_FaturamentoEntradaAtalhos)
        F_FaturamentoEntradaAtalhos->AjustaBotoes(OrigemAtalhos::Principal);
}

void TF_FaturamentoEntrada::AdicionaColunas(bool mostrada)
{
    // Designed with "Data Abate" last; once shown it is third and "Comprador" is wider.
    // Dates need a little more than their designed 76 pixels in this font.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        int larguraMostrada;
    } colunas[] = {
        {"Número Ordem Compra", "Nº OC", 71, 71},
        {"Data", "Data", 84, 84},
        {"Data Abate", "Data Abate", 84, 84},
        {"Pecuarista", "Pecuarista", 250, 250},
        {"Comprador", "Comprador", 120, 165},
        {"Valor Total Compra", "Valor Total Compra", 133, 133},
        {"Valor Total Acerto", "Valor Total Acerto", 138, 138},
    };
    // The columns are rebuilt from nothing, so a second call does not double them.
    DBGrid1->ClearColumns();
    for (const auto& c : colunas) {
        // Skipped in its place and added after the loop, so the designed order is Nº OC, Data,
        // Pecuarista, Comprador, the two values and then Data Abate.
        if (!mostrada && QLatin1String(c.campo) == QLatin1String("Data Abate"))
            continue;
        DBGrid1->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo),
                           mostrada ? c.larguraMostrada : c.largura);
    }
    if (!mostrada)
        DBGrid1->AddColumn(QStringLiteral("Data Abate"), QStringLiteral("Data Abate"), 84);
}

void TF_FaturamentoEntrada::AjustaColunas()
{
    AdicionaColunas(true);
}

// No selection gives 0, and the parameter queries then run for company 0.
double TF_FaturamentoEntrada::EmpresaSelecionada() const
{
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    return empresa.isNull() ? 0 : empresa.toDouble();
}

void TF_FaturamentoEntrada::ReabreParametros()
{
    // Both queries take the same company and are reopened together, so their settings do not come
    // from two different companies.
    for (db::Query* q : {Q_Parametros, Q_ParametrosMateriais}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = EmpresaSelecionada();
        q->Open();
    }
    // The key text of FUNCAO ("Ctrl+Shift+F12"); an empty or unknown text gives no shortcut.
    const QString funcao =
        Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("FUNCAO"))->AsString();
    // The parsed key is written back as text and must match what was stored, apart from case.
    // "Shift+Ctrl+F12" is written back as "Ctrl+Shift+F12" and so gives no shortcut. Checking the
    // count first keeps the access to the first key valid, and it also rules out sequences of
    // several strokes.
    QKeySequence tecla = QKeySequence::fromString(funcao.trimmed(), QKeySequence::PortableText);
    if (tecla.count() != 1 || tecla[0].key() == Qt::Key_unknown ||
        tecla.toString(QKeySequence::PortableText).compare(funcao.trimmed(), Qt::CaseInsensitive) != 0)
        tecla = QKeySequence();
    // Assigned even when empty, so a company without a key does not keep the shortcut of the one
    // before.
    Atalhos1->SetShortCut(tecla);
}

// Presses the search window's own button, so the search runs with that window's filters even while
// it is hidden. Without the window nothing happens.
void TF_FaturamentoEntrada::Pesquisa()
{
    if (F_FaturamentoPesquisa)
        F_FaturamentoPesquisa->SpeedButton1->Click();
}

void TF_FaturamentoEntrada::DBLookupComboBox1CloseUp()
{
    // The search reads the newly chosen company's orders; the next line brings its parameters and
    // shortcut key.
    Pesquisa();
    ReabreParametros();
}

void TF_FaturamentoEntrada::MainTableAfterOpen()
{
    TCF_OrdemCompra::MainTableAfterOpen();
    // Set at each opening, since the formats belong to the fields of the open result.
    FormataCampos(*MainTable,
                  {"Valor Total Compra", "Valor Total Acerto", "Distância Terra", "Distância Asfalto",
                   "Distância Total", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "VALOR_ICMS", "VALOR_FUNRURAL",
                   "ALIQUOTA_FUNRURAL", "KM_FRETE", "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA",
                   "VALOR_COMISSAO", "VL_LIQUIDO"},
                  kFormatoValor);
}

// Runs at each change of row and asks the database about that row's order, so anything added here
// slows down moving through the list.
void TF_FaturamentoEntrada::MainTableAfterScroll()
{
    if (!MainTable->Active())
        return;
    bool temNota = false;
    // With an empty list temNota stays false: the detail is off and SpeedButton5 on.
    if (!MainTable->IsEmpty()) {
        Q_NotasProdutor->Close();
        Q_NotasProdutor->ParamByName(QStringLiteral("id_ordem_compra_gado"))->Value =
            MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->Value();
        Q_NotasProdutor->Open();
        temNota = !Q_NotasProdutor->IsEmpty();
    }
    B_Altera->SetEnabled(temNota);
    Altera1->SetEnabled(temNota);
    // This button is the opposite of the detail: usable only while the order has no producer note.
    if (F_FaturamentoEntradaAtalhos)
        F_FaturamentoEntradaAtalhos->SpeedButton5->SetEnabled(!temNota);
    B_Print->SetEnabled(!MainTable->IsEmpty() &&
                        MainTable->FieldByName(QStringLiteral("QUANTIDADE_CARCACAS"))->AsInteger() > 0);
}

const QString TF_FaturamentoEntrada::kTotaisPendentes = QStringLiteral("Calculando...");

// Puts the totals off until the list has been painted, so the rows appear without waiting for the
// sums. Meanwhile the five texts show the pending caption.
void TF_FaturamentoEntrada::AgendaTotais()
{
    // Each request takes a number, and only the newest one may read. If search 4 is followed by
    // search 5 before the painting is done, the callback of 4 finds 5 in the counter and returns.
    const unsigned pesquisa = ++m_pesquisaTotais;
    m_totaisPendentes = true;
    // Closed at once, so that the previous search's sums do not stand under the new rows.
    for (db::Query* q : {Q_TotalOrdemCompra, Q_TotalGeral})
        q->Close();
    for (ui::DBText* t : {DBText1, DBText2, DBText3, DBText4, DBText5})
        t->SetCaption(kTotaisPendentes);
    ui::AfterPendingPaints(this, [this, pesquisa] {
        if (pesquisa != m_pesquisaTotais || !MainTable->Active())
            return; // a later search reads its own
        // The flag is lowered only by the request that really reads; one that returns above leaves
        // the totals marked as pending.
        m_totaisPendentes = false;
        for (db::Query* q : {Q_TotalOrdemCompra, Q_TotalGeral})
            q->Open();
    });
}

void TF_FaturamentoEntrada::Q_TotalOrdemCompraAfterOpen()
{
    FormataCampos(*Q_TotalOrdemCompra, {"TOTAL REAIS"}, kFormatoValor);
    DS_TotalOrdemCompra->NotifyRecordChanged(); // the totals show in their format
}

void TF_FaturamentoEntrada::Q_TotalGeralAfterOpen()
{
    FormataCampos(*Q_TotalGeral, {"VALOR_TOTAL_COMPRA", "VALOR_TOTAL_ACERTO"}, kFormatoValor);
    // The opened record is announced again so the texts are redrawn with the format just set.
    DS_TotalGeral->NotifyRecordChanged();
}

void TF_FaturamentoEntrada::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column,
                                                  ui::CellStyle& style)
{
    // Only the two value columns get a background: 14286847 is 0xD9FFFF, a pale yellow, and
    // 14803455 is 0xE1E1FF, a pale red. The text colour below applies to the whole row.
    if (column.FieldName == QLatin1String("Valor Total Compra"))
        style.Background = CorDelphi(14286847);
    else if (column.FieldName == QLatin1String("Valor Total Acerto"))
        style.Background = CorDelphi(14803455);
    // Values are taken from the row being drawn. MainTable stands on the selected row, so reading
    // it would colour the whole grid by that one.
    auto numero = [&row](const char* campo) { return row.Value(QString::fromLatin1(campo)).toDouble(); };
    style.Foreground = CorSituacaoFaturamento(SituacaoLinhaFaturamento(
        int(numero("ORDENS_COMPRA")), numero("VL_LIQUIDO"), int(numero("QTD_LT_ABATE")),
        int(numero("IMPRESSA")), int(numero("CANCELADA"))));
}

void TF_FaturamentoEntrada::DBGrid1TitleClick(ui::Column& column)
{
    CliqueTitulo(column);
}

void TF_FaturamentoEntrada::B_Pesquisa_PrincipalClick()
{
    if (F_FaturamentoPesquisa)
        F_FaturamentoPesquisa->Show();
}

void TF_FaturamentoEntrada::B_AlteraClick()
{
    // Only an order in situation C opens; for other orders the click does nothing and shows no
    // message.
    if (!MainTable->Active() || MainTable->IsEmpty() ||
        MainTable->FieldByName(QStringLiteral("SITUACAO_OC"))->AsString() != QLatin1String("C"))
        return;
    // The list is refreshed on both ways out, since a settlement that fails may already have
    // changed data.
    try {
        if (AbreFaturamentoDetalhe)
            AbreFaturamentoDetalhe();
    } catch (...) {
        // The list is read again also when the settlement fails; its failure is the one shown.
        try {
            Pesquisa();
        } catch (...) {
        }
        // The inner handler has ended by now, so this rethrows the settlement's exception and not
        // the one from the search.
        throw;
    }
    Pesquisa();
}

void TF_FaturamentoEntrada::B_PrintClick()
{
    TCF_OrdemCompra::B_PrintClick();
    ui::CreateForm(F_ConsultaCarcacas, this);
    // Frees the window when the method ends, also when ShowModal throws. The pointer is tested
    // because the window may already have been destroyed by then.
    struct Libera
    {
        ~Libera()
        {
            if (F_ConsultaCarcacas)
                F_ConsultaCarcacas->Free();
        }
    } libera;
    F_ConsultaCarcacas->ShowModal();
}

void TF_FaturamentoEntrada::Atalhos1Click()
{
    // Names this list as the origin, the same value FormShow uses when it adjusts the shortcut
    // window's buttons.
    AbreAtalhosFaturamento(OrigemAtalhos::Principal);
}
