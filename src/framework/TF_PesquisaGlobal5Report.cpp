/*
 * Runs a search dialog over the SQL in parametrosPesquisa and returns values of one result column,
 * from the current row or from the ticked rows. Open copies the parameters, opens the query, ties
 * a fixed set of grid columns to its fields and shows the window, whose FormShow starts a search
 * at once. Ticks are edits of the SEL field in the query, read back by ListaEscolhida after OK.
 * The parameters serve one showing: Open resets them at its end, so a caller fills them before
 * each call.
 */
#include "framework/TF_PesquisaGlobal5Report.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QHeaderView>

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

const QString CampoSel = QStringLiteral("SEL");

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : TF_PesquisaColuna(owner, QStringLiteral("F_PesquisaGlobal5Report"))
{
    resize(840, 480);

    pnlAtivo = new ui::Panel(this, QStringLiteral("pnlAtivo"));
    pnlAtivo->resize(width(), 28);
    pnlAtivo->SetAlign(ui::Align::alTop);
    chkAtivos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
    chkAtivos->move(8, 5);
    chkAtivos->setChecked(true);
    chkAtivos->OnClick = [this] { chkAtivosClick(); };
    chkInativos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
    chkInativos->move(110, 5);
    chkInativos->OnClick = [this] { chkInativosClick(); };

    pnlMultiplasSelecao = new ui::Panel(this, QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->resize(width(), 36);
    pnlMultiplasSelecao->SetAlign(ui::Align::alBottom);
    b_SelecionarTodos = new ui::Button(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                       QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->SetBounds(8, 5, 120, 25);
    b_SelecionarTodos->OnClick = [this] { b_SelecionarTodosClick(); };
    b_DesmarcarTodos = new ui::Button(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                      QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->SetBounds(134, 5, 120, 25);
    b_DesmarcarTodos->OnClick = [this] { b_DesmarcarTodosClick(); };
    b_InverterSelecao = new ui::Button(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                       QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->SetBounds(260, 5, 120, 25);
    b_InverterSelecao->OnClick = [this] { b_InverterSelecaoClick(); };

    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    // Edits stay in the query's cache instead of going to the database at once, so ticking a row
    // is a selection and not a stored change.
    Query->CachedUpdates = true;
    Query->UpdateObject = UpdateSQL1;

    cxGrid1 = new ui::DbGrid(this, QStringLiteral("cxGrid1"), DataSource1);
    cxGrid1->SetAlign(ui::Align::alClient);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The columns are created without fields, and LigaColunas binds them at each Open, so one grid
    // serves different queries. The tick column must come first, since AjustaLarguras treats
    // section 0 as the tick column.
    grdColunSelecionado = cxGrid1->AddColumn(QString(), QStringLiteral(" "), 24);
    grdColunSelecionado->CheckBox = true;
    // The same 1 and 0 that MarcaLinhas writes; ListaEscolhida takes 1 as ticked.
    grdColunSelecionado->ValueChecked = QStringLiteral("1");
    grdColunSelecionado->ValueUnchecked = QStringLiteral("0");
    for (int i = 0; i < ColunasDados; ++i) {
        grdColunas[size_t(i)] = cxGrid1->AddColumn(QString(), QStringLiteral(" "), 100);
        grdColunas[size_t(i)]->ReadOnly = true;
    }
    grdAtivo = cxGrid1->AddColumn(QString(), QStringLiteral(" "), 40);
    grdAtivo->ReadOnly = true;
    grdAtivo->SetVisible(false);
    cxGrid1->OnDblClick = [this] { cxGrid1DBTableView1DblClick(); };
    cxGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        cxGrid1DBTableView1CustomDrawCell(row, column, style);
    };

    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    Pesquisar1->OnClick = [this] { B_LocalizaClick(); };
}

void TF_PesquisaGlobal5Report::ResetaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    ResetaParametros();
}

// Each search starts again from these lines, so no earlier condition is carried over. m_sql must
// have been set by Open.
QStringList TF_PesquisaGlobal5Report::LinhasBase() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), m_sql, QStringLiteral(") T "),
            QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
}

// No value means cancelled or failed. A list that is present but empty means OK was pressed with
// no rows, or with several rows and none ticked.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> lista;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        m_multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->SetVisible(m_multipla);
        // When the caller names no status column, an SQL text that contains ATIVO in any letter
        // case switches the status filter on, with ATIVO as the column.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        // Searches during the showing read this copy and m_sql, not parametrosPesquisa.
        m_campoAtivo = p.nomeCampoAtivo;
        pnlAtivo->SetVisible(!m_campoAtivo.isEmpty());
        m_sql = p.Sql;

        Query->Close();
        Query->SQL = LinhasBase();
        Query->Open();
        ToolButton1->SetVisible(true);
        B_Localiza->SetVisible(true);
        Panel1->SetVisible(true);
        Pesquisar1->SetEnabled(true);

        LigaColunas();
        // The status column and SEL are not offered for searching, and DefaultField counts what
        // remains: with SEL, CODIGO and NOME, DefaultField 2 selects NOME.
        QStringList pesquisaveis;
        for (const QString& nome : Query->FieldNames())
            if (nome.compare(m_campoAtivo, Qt::CaseInsensitive) != 0 &&
                nome.compare(CampoSel, Qt::CaseInsensitive) != 0)
                pesquisaveis << nome;
        ComboBox1->SetItems(pesquisaveis);
        AjustaLarguras(int(pesquisaveis.size()));
        ComboBox1->SetItemIndex(p.DefaultField - 1);
        ComboBox2->SetItemIndex(p.DefaultOperator - 1);

        if (ShowModal() == ui::mrOk)
            lista = ListaEscolhida();
    } catch (...) {
        // Not reported: the caller gets what was built up to the failure.
    }
    // Reset and closing wait until here because ListaEscolhida needs both ResultField and the open
    // query.
    ResetaParametros();
    try {
        Query->Close();
    } catch (...) {
    }
    return lista;
}

void TF_PesquisaGlobal5Report::LigaColunas()
{
    const QStringList campos = Query->FieldNames();
    // With multi-selection the first column is "SEL" and drives the tick column.
    grdColunSelecionado->FieldName = m_multipla && !campos.isEmpty() ? campos[0] : QString();
    grdColunSelecionado->SetTitle(QString());
    grdColunSelecionado->SetVisible(m_multipla);
    for (int k = 0; k < ColunasDados; ++k) {
        ui::Column* coluna = grdColunas[size_t(k)];
        // With multi-selection field 0 is the tick column, so data column 0 shows field 1; without
        // it, data column 0 shows field 0. Data columns left without a field are hidden, and
        // fields past the last data column get none.
        const int campo = m_multipla ? k + 1 : k;
        const bool temCampo = campo < campos.size();
        coluna->FieldName = temCampo ? campos[campo] : QString();
        coluna->SetTitle(temCampo ? campos[campo] : QString());
        coluna->SetVisible(temCampo);
    }
    grdAtivo->FieldName = m_campoAtivo;
    grdAtivo->SetVisible(false);
    cxGrid1->Reload();
}

void TF_PesquisaGlobal5Report::AjustaLarguras(int colunasPesquisaveis)
{
    QHeaderView* cabecalho = cxGrid1->horizontalHeader();
    // Up to three searchable columns share the grid's whole width. The call without an index sets
    // every section, so the exception for section 0, the tick column, has to follow it.
    if (colunasPesquisaveis <= 3) {
        cabecalho->setSectionResizeMode(QHeaderView::Stretch);
        cabecalho->setSectionResizeMode(0, QHeaderView::Interactive);
        grdColunSelecionado->SetWidth(24);
        return;
    }
    cabecalho->setSectionResizeMode(QHeaderView::Interactive);
    AjustaColunasAoConteudo(*cxGrid1);
    // The fitting also covers the tick column when it is visible, so its narrow width is put back
    // afterwards.
    grdColunSelecionado->SetWidth(24);
}

// The value half goes to m_valorPredicado, to be bound by the AbrePesquisa call that follows.
QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor)
{
    const ComparacaoPesquisa p = MontaPredicado(operador, valor);
    m_valorPredicado = p.valor;
    return p.comparacao;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    const bool filtraSituacao = !m_campoAtivo.isEmpty();
    // With neither box ticked no row could qualify, so the user is told and the rows on show stay
    // as they are.
    if (filtraSituacao && !chkAtivos->Checked() && !chkInativos->Checked()) {
        ui::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    {
        ui::WaitCursor cursor(ui::Cursor::crSQLWait);
        const CasoPesquisa caso = RadioMaiuscula->Checked()   ? CasoPesquisa::Maiusculas
                                  : RadioMinuscula->Checked() ? CasoPesquisa::Minusculas
                                                              : CasoPesquisa::Identico;
        const QString comparacao = Predicado(ComboBox2->Text(), TextoNoCaso(Word_Search->Text(), caso));
        // Built on LinhasBase rather than on the query's present lines; otherwise the status line
        // added below would pile up from search to search.
        QStringList linhas =
            SQLComCondicao(LinhasBase(), QStringLiteral("WHERE ") + ExpressaoColuna(ComboBox1->Text(), caso) +
                                             QLatin1Char(' ') + comparacao);
        // Both boxes ticked means no status test. The AND may follow the ORDER BY marker because
        // the marker is an SQL comment and no order is written under it in this dialog: WHERE
        // Upper("NOME") LIKE :VALOR_PESQUISA, the marker, then AND ATIVO = 1.
        if (filtraSituacao && chkAtivos->Checked() != chkInativos->Checked())
            linhas << QStringLiteral(" AND ") + m_campoAtivo +
                          (chkAtivos->Checked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
        AbrePesquisa(*Query, linhas, m_valorPredicado);
    }
    // A single row presses OK, and this holds for the search FormShow starts as well.
    if (Query->RecordCount() == 1)
        B_OK->Click();
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_LocalizaClick();
    if (cxGrid1->CanFocus())
        cxGrid1->SetFocus();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    // FormShow sets the boxes itself and ends with one search, so a click event raised meanwhile
    // must not start another.
    if (!m_mostrando)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    if (!m_mostrando)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

// Writes novo(old SEL) into each row of the present result; rows the last search left out are not
// touched. Does nothing when the query is closed or empty or has no SEL field.
void TF_PesquisaGlobal5Report::MarcaLinhas(int (*novo)(int))
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    db::Field* sel = Query->FindField(CampoSel);
    if (!sel)
        return;
    // Settles an edit still open, such as a tick just made in the grid, before the walk leaves
    // that row.
    Query->CheckBrowseMode();
    const db::Bookmark atual = Query->GetBookmark();
    // Keeps the grid from following the cursor through every row. Each way out must undo this and
    // return to the bookmark, hence the same two calls in the catch block.
    Query->DisableControls();
    try {
        for (Query->First(); !Query->Eof(); Query->Next()) {
            Query->Edit();
            sel->AsInteger = novo(sel->AsInteger());
            Query->Post();
        }
    } catch (...) {
        Query->GotoBookmark(atual);
        Query->EnableControls();
        throw;
    }
    Query->GotoBookmark(atual);
    Query->EnableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    MarcaLinhas([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    MarcaLinhas([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // Any value other than 1 counts as not ticked: 1 becomes 0, while 0 or 2 becomes 1.
    MarcaLinhas([](int marcado) { return marcado == 1 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    // ListaEscolhida goes by SEL when there are several rows, so the double-clicked row is ticked
    // before OK. Rows ticked earlier stay ticked and are returned with it.
    if (m_multipla && Query->Active() && !Query->IsEmpty())
        if (db::Field* sel = Query->FindField(CampoSel)) {
            Query->Edit();
            sel->AsInteger = 1;
            Query->Post();
        }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(const ui::GridRow& row, const ui::Column&,
                                                                 ui::CellStyle& style)
{
    // The current row returns early, so its white text is not turned red for an inactive record.
    if (row.IsCurrent()) {
        style.Background = QColor(0x0A, 0x24, 0x6A);
        style.Foreground = Qt::white;
        return;
    }
    style.Foreground = Qt::black;
    if (!m_campoAtivo.isEmpty()) {
        const QVariant situacao = row.Value(m_campoAtivo);
        if (situacao.isNull() || !situacao.isValid() || situacao.toDouble() != 1)
            style.Foreground = Qt::red;
    }
}

QStringList TF_PesquisaGlobal5Report::ListaEscolhida()
{
    QStringList lista;
    if (!Query->Active() || Query->IsEmpty())
        return lista;
    // A tick still being edited is posted first, so that the loop below reads it.
    Query->CheckBrowseMode();
    // With multi-selection counted from 0, "SEL" being column 0; without it, from 1.
    const int indice = m_multipla ? parametrosPesquisa.ResultField : parametrosPesquisa.ResultField - 1;
    if (indice < 0 || indice >= Query->FieldCount())
        throw platform::Exception(
            QStringLiteral("A pesquisa não tem a coluna %1.").arg(parametrosPesquisa.ResultField));
    db::Field* resultado = Query->Fields(indice);
    if (!m_multipla) {
        lista << resultado->AsString();
        return lista;
    }
    // A lone row is returned ticked or not, because a single hit presses OK without anyone having
    // ticked it.
    if (Query->RecordCount() == 1) {
        lista << resultado->AsString();
        return lista;
    }
    db::Field* sel = Query->FieldByName(CampoSel);
    const db::Bookmark atual = Query->GetBookmark();
    Query->DisableControls();
    // Collects in the order of the result and from the last search alone.
    for (Query->First(); !Query->Eof(); Query->Next())
        if (sel->AsInteger() == 1)
            lista << resultado->AsString();
    Query->GotoBookmark(atual);
    Query->EnableControls();
    return lista;
}

void TF_PesquisaGlobal5Report::FormShow()
{
    m_mostrando = true;
    chkAtivos->SetChecked(true);
    chkInativos->SetChecked(false);
    m_mostrando = false;
    // Emptied before the search, so that a text operator gets a pattern of wildcards alone and no
    // old text narrows the first rows.
    Word_Search->SetText(QString());
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormActivate()
{
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
}

// The unnamed argument is left as it is, so closing is not refused here. After OK the parameters
// must survive, as ListaEscolhida still reads ResultField once the window has closed.
void TF_PesquisaGlobal5Report::FormCloseQuery(bool&)
{
    if (ModalResult() != ui::mrOk)
        ResetaParametros();
}
