// The receivable-title list as a user sees it: the search panel, which titles every opening of
// the list selects (also when other windows drive it unseen), the banded grid with its colours
// and sorting, and the selection column of the batch slips.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "framework/BandasGrade.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QGuiApplication>
#include <iterator>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace receivables;

namespace {

// The grid's columns in order: band, field, caption, width, format; a column without caption is
// kept hidden for the window's rules. The bands are untitled, "Boleto", untitled, "Ordem Venda".
const char* const kBandas[] = {"", "Boleto", "", "Ordem Venda"};
// CriaPesquisa adds the columns in this order. The band number indexes kBandas, so it must stay
// within 0 to 3. DATA_BAIXA stands twice, hidden in the first band and shown as "Liquidacao" in
// the third. The "check" row must remain, because CriaPesquisa looks that column up and uses it
// without a test.
const struct
{
    int banda;
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato;
} kColunasGrade[] = {
    {0, "CODIGO_EMPRESA", "Empresa", 62, ""},
    {0, "CHAVE", "Chave", 56, ""},
    {0, "CODIGO_ESPECIE", "Esp.", 40, ""},
    {0, "NUMERO_TITULO", "Número", 84, ""},
    {0, "CODIGO_CLIENTE", "Cliente", 52, ""},
    {0, "DESCRICAO_TITULO", "Favorecido", 200, ""},
    {0, "CIDADE_CLIENTE", "Cidade", 110, ""},
    {0, "DATA_VENCIMENTO", "Vencimento", 84, "dd/mm/yyyy"},
    {0, "CIFRA", "Moeda", 44, ""},
    {0, "VALOR", "Valor", 86, ",0.00"},
    {0, "DATA_BAIXA", nullptr, 0, ""},
    {0, "TIPO_COBRANCA", nullptr, 0, ""},
    {0, "QTDE_INCONSISTENCIAS", nullptr, 0, ""},
    {0, "QTDE_BOLETOS", nullptr, 0, ""},
    {1, "check", "Gerar", 40, ""},
    {1, "GERADO", "Gerado", 50, ""},
    {1, "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 170, ""},
    {2, "VALOR_CANCELADO", "Valor Cancelado", 106, ",0.00"},
    {2, "VALOR_RECEBIDO_GRID", "Valor Recebido", 104, ",0.00"},
    {2, "VALOR_ATUALIZADO", "Valor Atualizado", 110, ",0.00"},
    {2, "DATA_EMISSAO", "Emissão", 84, "dd/mm/yyyy"},
    {2, "CODIGO_TIPO_BAIXA", "Tipo Baixa", 64, ""},
    {2, "CODIGO_EMPENHO", "Empenho", 60, ""},
    {2, "DATA_BAIXA", "Liquidacao", 84, "dd/mm/yyyy"},
    {2, "SEQUENCIAL_BORDERO", "Borderô", 60, ""},
    {3, "NUMERO_ORDEM_VENDA", "No. Ordem Venda", 100, ""},
    {3, "NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 150, ""},
    {3, "NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente", 140, ""},
};

// Gives the form in which the situation parameters travel: Q_Titulo_ReceberBeforeOpen compares
// them with "S", so another letter would switch the criterion off.
QString SimNao(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// Builds the window from top to bottom: search panel, selection panel, then the grid in the space
// left. The data sources must exist beforehand, since the company combo and the grid are bound to
// them here.
void TF_Titulo_Receber_Novo::CriaPesquisa()
{
    Panel_Pesquisa = new ui::Panel(this, QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->resize(width(), 66);
    Panel_Pesquisa->SetAlign(ui::Align::alTop);

    Label_Empresa = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Empresa"), QStringLiteral("Empresa"));
    Label_Empresa->SetBounds(8, 10, 60, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel_Pesquisa, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(72, 7, 330, 22);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1Click(); };

    CB_Abertos = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CB_Abertos"), QStringLiteral("Abertos"));
    CB_Liquidados = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CB_Liquidados"), QStringLiteral("Liquidados"));
    CB_Vencidos = new ui::CheckBox(Panel_Pesquisa, QStringLiteral("CB_Vencidos"), QStringLiteral("Vencidos"));
    int x = 420;
    // The three boxes share one handler and are told apart by the captured pointer. They stand at
    // 420, 520 and 620.
    for (ui::CheckBox* c : {CB_Abertos, CB_Liquidados, CB_Vencidos}) {
        c->SetBounds(x, 9, 96, 18);
        c->OnClick = [this, c] { CliqueCheck(c); };
        x += 100;
    }
    // One situation has to be marked from the start; CliqueCheck then keeps it so on every click.
    CB_Abertos->SetChecked(true);

    Label_Campo = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Campo"), QStringLiteral("Campo"));
    Label_Campo->SetBounds(8, 39, 60, 16);
    ComboBox1 = new ui::ComboBox(Panel_Pesquisa, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    QStringList campos;
    // The items follow the order of CamposPesquisa, because the combo's index is later used
    // directly as an index into that list. Sorting or filtering the items would make the search
    // use the wrong field.
    for (const CampoPesquisa& c : CamposPesquisa())
        campos << c.item;
    ComboBox1->SetItems(campos);
    ComboBox1->SetBounds(72, 36, 196, 22);
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    Label_Operador = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Operador"), QStringLiteral("Operador"));
    Label_Operador->SetBounds(278, 39, 56, 16);
    ComboBox2 = new ui::ComboBox(Panel_Pesquisa, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox2->SetBounds(336, 36, 96, 22);
    Label_Valor = new ui::Label(Panel_Pesquisa, QStringLiteral("Label_Valor"), QStringLiteral("Valor"));
    Label_Valor->SetBounds(442, 39, 40, 16);
    Word_Search = new ui::Edit(Panel_Pesquisa, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(484, 36, 220, 22);
    RB_Maiusculas = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RB_Maiusculas"), QStringLiteral("&Maiúsculas"));
    RB_Maiusculas->move(716, 38);
    RB_Minusculas = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RB_Minusculas"), QStringLiteral("Minúsc&ulas"));
    RB_Minusculas->move(816, 38);
    RB_Identico = new BotaoRadio(Panel_Pesquisa, QStringLiteral("RB_Identico"), QStringLiteral("I&dêntico"));
    RB_Identico->move(916, 38);
    RB_Maiusculas->SetChecked(true);
    B_Pesquisa = new ui::Button(Panel_Pesquisa, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(1000, 34, 90, 26);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    // The operator list depends on the field, so ComboBox1Change is called outright after the
    // first field is chosen; ComboBox2 is filled nowhere else.
    ComboBox1->SetItemIndex(0);
    ComboBox1Change();

    Panel_Selecao = new ui::Panel(this, QStringLiteral("Panel_Selecao"));
    Panel_Selecao->resize(width(), 34);
    Panel_Selecao->SetAlign(ui::Align::alBottom);
    b_SelecionarTodos =
        new ui::Button(Panel_Selecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_SelecionarTodos->SetBounds(8, 4, 120, 26);
    b_DesmarcarTodos =
        new ui::Button(Panel_Selecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_DesmarcarTodos->SetBounds(134, 4, 120, 26);
    b_InverterSelecao =
        new ui::Button(Panel_Selecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    b_InverterSelecao->SetBounds(260, 4, 120, 26);
    Label_Registros = new ui::Label(Panel_Selecao, QStringLiteral("Label_Registros"));
    Label_Registros->SetBounds(400, 10, 200, 16);
    b_SelecionarTodos->OnClick = [this] { b_SelecionarTodosClick(); };
    b_DesmarcarTodos->OnClick = [this] { b_DesmarcarTodosClick(); };
    b_InverterSelecao->OnClick = [this] { b_InverterSelecaoClick(); };

    auto* area = new ui::Panel(this, QStringLiteral("cxGrid1"));
    area->SetAlign(ui::Align::alClient);
    view_TituloReceber = new ui::DbGrid(area, QStringLiteral("view_TituloReceber"), DS_Titulo_Receber);
    ui::DbGrid* g = view_TituloReceber;
    g->setAlternatingRowColors(true);
    g->SetRowSelect(true);
    Bandas_TituloReceber = new BandasGrade(area, g);
    // Collects the visible fields of each band while the columns are created. Hidden columns are
    // left out, so a band is handed only the fields that the user sees.
    QStringList camposBanda[std::size(kBandas)];
    for (const auto& c : kColunasGrade) {
        ui::Column* coluna = g->AddColumn(QLatin1String(c.campo), c.titulo ? QString::fromUtf8(c.titulo) : QString(),
                                          c.largura);
        // Only "Gerar" takes input.
        coluna->ReadOnly = true;
        coluna->DisplayFormat = QLatin1String(c.formato);
        if (!c.titulo)
            coluna->SetVisible(false);
        else
            camposBanda[c.banda] << QLatin1String(c.campo);
    }
    // The bands are created after the loop, when their field lists are complete, and in the order
    // of kBandas.
    for (size_t b = 0; b < std::size(kBandas); ++b)
        Bandas_TituloReceber->Banda(QString::fromUtf8(kBandas[b]), camposBanda[b]);
    // Undoes the read-only setting that the loop gave to this column too, so it has to come after
    // the loop.
    ui::Column* gerar = g->ColumnByField(QStringLiteral("check"));
    gerar->CheckBox = true;
    gerar->ReadOnly = false;
    gerar->Alignment = Qt::AlignCenter;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Bandas_TituloReceber);
    layout->addWidget(g);
    g->OnDblClick = [this] { view_TituloReceberCellDblClick(); };
    // Comes after the columns are added, since its handlers look up GERADO in the grid.
    LigaBotaoGerado();
    g->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        view_TituloReceberCustomDrawCell(row, column, style);
    };
    g->OnTitleClick = [this](ui::Column& column) {
        // A click sorts by the column alone (turning it round when it already does); with Ctrl
        // it is added to the sorted columns.
        const bool soma = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        // With VALOR ascending as the only sorted column, a click on VALOR makes it descending; a
        // click on CHAVE then replaces it with CHAVE ascending, while Ctrl and a click would give
        // VALOR descending followed by CHAVE ascending.
        auto it = std::find_if(ColunasOrdenadas.begin(), ColunasOrdenadas.end(),
                               [&column](const ColunaOrdenada& c) { return c.campo == column.FieldName; });
        if (it != ColunasOrdenadas.end()) {
            it->descendente = !it->descendente;
            // The direction is turned before this line, so the single entry kept already carries
            // the new one.
            if (!soma)
                ColunasOrdenadas = {*it};
        } else {
            if (!soma)
                ColunasOrdenadas.clear();
            ColunasOrdenadas.push_back({column.FieldName, false});
        }
        view_TituloReceberDataControllerSortingChanged();
    };
    Grid = nullptr;
    cxGridBandTV = g;
}

// --- opening -----------------------------------------------------------------------------------

bool TF_Titulo_Receber_Novo::SomenteTitulosUsuario()
{
    // Reads the flag of the database user logged in. It is queried anew at each opening, so a
    // changed permission takes effect at the next search without restarting.
    std::unique_ptr<db::Query> funcionario;
    AbreConsulta(funcionario, QStringLiteral(
                                  "SELECT visualizar_titulo_receber FROM tarvo_rh.funcionario WHERE username = trim(user)"));
    // The narrow view is the default: a user without an employee row, or with 0, gets true, which
    // switches on CRITERIO-U. Only a nonzero flag leaves that criterion out.
    return funcionario->IsEmpty() || funcionario->Fields(0)->AsInteger == 0;
}

// Puts the operator chosen in ComboBox2 into the section named by the marker. The section should
// be switched on first, as both callers do, and the SQL is assigned only when the text really
// changed.
void TF_Titulo_Receber_Novo::AplicaOperador(const QString& marcador)
{
    const QString texto = Q_Titulo_Receber->SQL.Text();
    const QString novo = AplicaOperadorTexto(texto, marcador, ComboBox2->Text());
    if (novo != texto)
        Q_Titulo_Receber->SQL = novo;
}

// Composes the statement just before each opening, whoever asked for it: parameters and panel
// controls decide which optional sections are on, then the order is written in. Callers therefore
// only set parameters and open.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen()
{
    db::Query& q = *Q_Titulo_Receber;
    // Everything optional is switched off first. The text may still carry the sections of the
    // previous opening, as when the list is reopened for a new sorting, and those would otherwise
    // go on filtering.
    AtivaSecaoSQL(q, SecoesOpcionais(), false);
    // The server's day at midnight, so the time of day plays no part and a workstation with a
    // wrong clock selects the same titles.
    q.ParamByName(QStringLiteral("HOJE"))->Value = QDateTime(RetornaDataHoraServidor().date(), QTime());
    q.ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario().trimmed();
    QStringList ligadas;
    if (SomenteTitulosUsuario())
        ligadas << QStringLiteral("CRITERIO-U");
    // Zero stands for no company chosen; the criterion then stays off and titles of all companies
    // pass it.
    if (q.ParamByName(QStringLiteral("EMPRESA"))->AsFloat != 0)
        ligadas << QStringLiteral("CRITERIO-E");
    // A nonzero CHAVE asks for one title, so the situation criteria are left out: a liquidated
    // title is found by its key even when only open ones are marked.
    const bool porChave = q.ParamByName(QStringLiteral("CHAVE"))->AsFloat != 0;
    if (!porChave) {
        auto escolhido = [&q](const char* nome) { return q.ParamByName(QLatin1String(nome))->AsString == QLatin1String("S"); };
        ligadas << SecoesSituacao(escolhido("ABERTO"), escolhido("LIQUIDADO"), escolhido("VENCIDO"));
    }
    AtivaSecaoSQL(q, ligadas, true);
    if (porChave) {
        const QString chave = SecaoCampo(1);
        AtivaSecaoSQL(q, {chave}, true);
        // AplicaOperador reads the operator from the combo, so "=" has to be selected before the
        // call. The choice stays visible in the panel afterwards.
        ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("=")));
        AplicaOperador(chave);
    }
    const int indice = ComboBox1->ItemIndex();
    // An empty search text adds no criterion. The index test covers a combo without a selection,
    // where the index is negative. This part also runs for an opening by key, so text left in the
    // panel narrows that one as well.
    if (!Word_Search->Text().isEmpty() && indice >= 0 && indice < CamposPesquisa().size()) {
        const CampoPesquisa& campo = CamposPesquisa()[indice];
        const CasoPesquisa caso = RB_Maiusculas->Checked()   ? CasoPesquisa::Maiusculas
                                  : RB_Minusculas->Checked() ? CasoPesquisa::Minusculas
                                                             : CasoPesquisa::Identico;
        // Converted first: a value the field cannot read leaves the text as it was.
        const QVariant valor = ValorParametro(campo.tipo, ComboBox2->Text(), TextoNoCaso(Word_Search->Text(), caso));
        const QString secao = SecaoCampo(indice);
        AtivaSecaoSQL(q, {secao}, true);
        AplicaOperador(secao);
        q.ParamByName(campo.parametro)->Value = valor;
    }
    // The order goes in last, on the text with its sections settled. OrdenacaoCxGrid is prepared
    // by view_TituloReceberDataControllerSortingChanged and holds until the sorting changes.
    const QString ordenado = OrdenaTexto(q.SQL.Text(), OrdenacaoCxGrid);
    if (ordenado != q.SQL.Text())
        q.SQL = ordenado;
}

// Runs after each opening, including the close and open of a new sorting, and sets up the fields,
// the detail window and the counter again.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterOpen()
{
    db::Query& q = *Q_Titulo_Receber;
    // Amounts are shown with two decimals and the rates below with four. This touches the display
    // only; the field values keep their precision.
    for (const char* nome :
         {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA", "ABATIMENTO",
          "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID", "VALOR_TOTAL_CONVERTIDO",
          "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR"})
        q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.00");
    for (const char* nome : {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.0000");
    db::DeclareRanges(q, {{QStringLiteral("VALOR"), db::Above(0), {}, receivables::RecusaValorTitulo()}});
    // The selection column is posted at once, as a selection.
    q.FieldByName(QStringLiteral("check"))->OnChange = [this](db::Field&) {
        if (!m_postandoSelecao)
            view_TituloReceberCheckPropertiesEditValueChanged();
    };
    // The detail window exists only part of the time; when it does, its queries must follow the
    // list that has just been read.
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->AbreConsultasDoTitulo();
    AtualizaRegistros();
}

void TF_Titulo_Receber_Novo::AtualizaRegistros()
{
    // A closed list counts as zero, which reads "0 registros"; only exactly one record takes the
    // singular.
    const int n = Q_Titulo_Receber->Active() ? Q_Titulo_Receber->RecordCount() : 0;
    Label_Registros->SetCaption(n == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(n));
}

// --- the search panel ---------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::B_PesquisaClick()
{
    // A new search starts without a pending selection; marking titles sets the flag again.
    vSelecao = false;
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    Q_Titulo_Receber->Close();
    // Goes back to the base text, so that sections, operators and order are worked out afresh. The
    // parameters are filled after it and before Open, because Q_Titulo_ReceberBeforeOpen reads
    // them to choose the sections.
    Q_Titulo_Receber->SQL = sql_anterior;
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA"))->Value = empresa.isNull() ? QVariant(0) : empresa;
    // Zero clears a key left by an earlier opening; with it still set, the situation boxes would
    // be ignored.
    Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE"))->Value = 0;
    Q_Titulo_Receber->ParamByName(QStringLiteral("ABERTO"))->Value = SimNao(CB_Abertos->Checked());
    Q_Titulo_Receber->ParamByName(QStringLiteral("LIQUIDADO"))->Value = SimNao(CB_Liquidados->Checked());
    Q_Titulo_Receber->ParamByName(QStringLiteral("VENCIDO"))->Value = SimNao(CB_Vencidos->Checked());
    Q_Titulo_Receber->Open();
}

void TF_Titulo_Receber_Novo::DBLookupComboBox1Click()
{
    // Choosing a company moves Q_Empresa to it and rereads the list at once. Only EMPRESA changes
    // here: key and situation keep the values of the last opening, so boxes clicked since then
    // count only after B_PesquisaClick.
    Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), DBLookupComboBox1->KeyValue());
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    Q_Titulo_Receber->Close();
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA"))->Value = empresa.isNull() ? QVariant(0) : empresa;
    Q_Titulo_Receber->Open();
}

// Keeps at least one situation marked. Clearing "Abertos" as the last one marks "Liquidados";
// clearing either of the others as the last one marks "Abertos", so the box just cleared is not
// simply marked again.
void TF_Titulo_Receber_Novo::CliqueCheck(ui::CheckBox* clicado)
{
    if (CB_Abertos->Checked() || CB_Liquidados->Checked() || CB_Vencidos->Checked())
        return;
    (clicado == CB_Abertos ? CB_Liquidados : CB_Abertos)->SetChecked(true);
}

void TF_Titulo_Receber_Novo::ComboBox1Change()
{
    // Without a valid selection the field is treated as text. The operator returns to the first of
    // the new list, since the earlier choice may not exist for this type.
    const int indice = ComboBox1->ItemIndex();
    const TipoCampoPesquisa tipo =
        indice >= 0 && indice < CamposPesquisa().size() ? CamposPesquisa()[indice].tipo : TipoCampoPesquisa::Texto;
    ComboBox2->SetItems(OperadoresCampo(tipo));
    ComboBox2->SetItemIndex(0);
}

void TF_Titulo_Receber_Novo::FormKeyPress(QChar& Key)
{
    // Enter walks the grid's columns (wrapping) or moves to the next control.
    if (ui::MoveOnEnter(*this, Key, ui::EnterInMemo::NextControl))
        Key = QChar();
}

void TF_Titulo_Receber_Novo::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class sees the key first and may change it; the test below uses what it leaves.
    // Zeroing Key marks F9 as used before the search begins.
    TF_EntryGrid2::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F9) {
        Key = 0;
        B_PesquisaClick();
    }
}

// --- the grid -----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::view_TituloReceberCellDblClick()
{
    B_AlteraClick();
}

void TF_Titulo_Receber_Novo::view_TituloReceberCustomDrawCell(const ui::GridRow& row, const ui::Column& column,
                                                              ui::CellStyle& style)
{
    (void)column;
    // The current row counts as selected only while the grid has the focus; without it the row
    // keeps its ordinary colours.
    const bool selecionada = row.IsCurrent() && view_TituloReceber->hasFocus();
    const QVariant baixa = row.Value(QStringLiteral("DATA_BAIXA"));
    const bool liquidado = baixa.isValid() && !baixa.isNull();
    // The workstation's day: the colour only helps the eye.
    style.Foreground = CorTituloReceber(selecionada, liquidado,
                                        row.Value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date(),
                                        QDate::currentDate());
    if (selecionada)
        style.Background = QColor(0, 0, 128);
}

void TF_Titulo_Receber_Novo::view_TituloReceberDataControllerSortingChanged()
{
    // Stored before the test for an open list, so a sorting chosen while it is closed applies at
    // the next opening.
    OrdenacaoCxGrid = OrdenacaoDasColunas(ColunasOrdenadas);
    QHeaderView* titulos = view_TituloReceber->horizontalHeader();
    // The header can show a single arrow, so with several sorted columns it marks the first, which
    // weighs most in the order.
    ui::Column* primeira =
        ColunasOrdenadas.isEmpty() ? nullptr : view_TituloReceber->ColumnByField(ColunasOrdenadas.first().campo);
    titulos->setSortIndicatorShown(primeira != nullptr);
    if (primeira)
        titulos->setSortIndicator(primeira->Index(),
                                  ColunasOrdenadas.first().descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The database sorts: the list is read again in the new order, on the same title.
    if (!Q_Titulo_Receber->Active())
        return;
    // The key is remembered by value, as the rows are about to be read again in other positions.
    // An empty list has no current title to return to.
    const QVariant chave = Q_Titulo_Receber->IsEmpty() ? QVariant() : Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value();
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->Open();
    if (!chave.isNull())
        Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), chave);
}

// --- selection ------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::PostaSelecao(int valor)
{
    // Sets the mark of the current record to valor, which must be 0 or 1 because it also indexes
    // m_marca. Both the click in the grid and the batch buttons end here.
    db::Query& q = *Q_Titulo_Receber;
    // One small query per value, created at first use and kept, so marking hundreds of titles does
    // not build hundreds of queries.
    if (!m_marca[valor]) {
        m_marca[valor] = ConsultaComParametros(QStringLiteral("SELECT %1 \"check\" FROM DUAL").arg(valor));
    }
    m_postandoSelecao = true;
    // Lowers the flag when the function is left, also by an exception. If it stayed raised, later
    // clicks on the column would be ignored.
    struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_postandoSelecao};
    vSelecao = true;
    // From the batch buttons the record is at rest and has to be put into edit; from a click in
    // the grid it is already being edited, and Edit is skipped.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    q.FieldByName(QStringLiteral("check"))->AsInteger = valor;
    q.Post();
    // The mark lives in the list only: a later save of a title writes nothing for it.
    q.RefreshRecord(*m_marca[valor]);
}

void TF_Titulo_Receber_Novo::MarcaTodos(int valor)
{
    PercorreSelecao([valor](int) { return valor; });
}

void TF_Titulo_Receber_Novo::InverteSelecao()
{
    // Anything other than 1 becomes 1, so a second call brings marks of 0 and 1 back to where they
    // were.
    PercorreSelecao([](int atual) { return atual == 1 ? 0 : 1; });
}

// Walks the whole list and posts for each title the value that novoValor derives from its current
// mark. A closed list is left alone.
void TF_Titulo_Receber_Novo::PercorreSelecao(const std::function<int(int)>& novoValor)
{
    db::Query& q = *Q_Titulo_Receber;
    if (!q.Active())
        return;
    // The walk ends past the last record, so the user's place is noted here. Controls are disabled
    // meanwhile to keep the grid from following every step.
    const db::Bookmark marca = q.GetBookmark();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
        vSelecao = true;
        PostaSelecao(novoValor(q.FieldByName(QStringLiteral("check"))->AsInteger));
    }
    // The place is restored before the controls are enabled, so the grid wakes up on the original
    // title.
    if (q.BookmarkValid(marca))
        q.GotoBookmark(marca);
    q.EnableControls();
}

void TF_Titulo_Receber_Novo::b_SelecionarTodosClick()
{
    vSelecao = true;
    MarcaTodos(1);
}

void TF_Titulo_Receber_Novo::b_DesmarcarTodosClick()
{
    vSelecao = true;
    MarcaTodos(0);
}

void TF_Titulo_Receber_Novo::b_InverterSelecaoClick()
{
    vSelecao = true;
    InverteSelecao();
}

void TF_Titulo_Receber_Novo::view_TituloReceberCheckPropertiesChange()
{
    vSelecao = true;
}

void TF_Titulo_Receber_Novo::view_TituloReceberCheckPropertiesEditValueChanged()
{
    // The flag is raised before posting. Whatever the field holds is reduced to 1 or 0, the two
    // values PostaSelecao accepts.
    view_TituloReceberCheckPropertiesChange();
    PostaSelecao(Q_Titulo_Receber->FieldByName(QStringLiteral("check"))->AsInteger == 1 ? 1 : 0);
}
