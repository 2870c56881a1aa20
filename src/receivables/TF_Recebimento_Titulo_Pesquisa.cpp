// The first tab of the receipt window: the criteria panel, the open-title list and its searches.
#include "receivables/TF_Recebimento_Titulo.h"

#include "framework/ClausulaIn.h"
#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// TARVO.CLAUSULA_IN key of this window: the titles added one by one under criteria 0, 1 and 4.
constexpr int kTitulosAdicionados = 61;

// Appended to a statement that already has its WHERE. The leading spaces keep AND apart from the
// last word before it, and the literal 61 has to stay equal to kTitulosAdicionados, because
// InsereTitulo writes its rows under that constant and this subquery reads them back.
const QString kCondicaoAdicionados = QStringLiteral(
    "   AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 61)\n");

// Turns a control's date into a bind value at midnight, so 15 March becomes 15 March 00:00. An
// invalid date, which is how the callers express an empty field, becomes a null QVariant.
QVariant dia(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

// Builds the tab from top to bottom and wires most of the handlers at the end. The lambdas capture
// this and read the member pointers when they run, so a control has to exist before its event can
// fire, not before the lambda is written.
void TF_Recebimento_Titulo::CriaPesquisa()
{
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheet1 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Títulos Pendentes"));
    TabSheet2 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Títulos Liquidados"));

    Panel_Criterio = new ui::Panel(TabSheet1, QStringLiteral("Panel_Criterio"));
    Panel_Criterio->SetAlign(ui::Align::alTop);
    Panel_Criterio->setFixedHeight(104);
    auto* p = Panel_Criterio;
    const auto rotulo = [p](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(p, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    Label_Local = rotulo("Label_Local", QStringLiteral("&Local"), 8, 6, 200);
    DBLookupComboBox1 = new ui::LookupComboBox(p, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 22, 300, 22);
    DBLookupComboBox1->SetListSource(DS_Local);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    Label_Local->SetFocusControl(DBLookupComboBox1);
    Label_Empresa = rotulo("Label_Empresa", QStringLiteral("&Empresa"), 316, 6, 200);
    DBLookupComboBox3 = new ui::LookupComboBox(p, QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->SetBounds(316, 22, 300, 22);
    DBLookupComboBox3->SetListSource(DS_Empresa);
    // Both lookups use CODIGO_EMPRESA as their key, which is what lets DBLookupComboBox1Exit copy
    // the key of one straight into the other.
    DBLookupComboBox3->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox3->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    Label_Empresa->SetFocusControl(DBLookupComboBox3);
    Label_DataBase = rotulo("Label_DataBase", QStringLiteral("Da&ta Base"), 624, 6, 100);
    DataBase = new ui::DateEdit(p, QStringLiteral("DataBase"));
    DataBase->SetBounds(624, 22, 100, 22);
    Label_DataBase->SetFocusControl(DataBase);

    Label_Criterio = rotulo("Label_Criterio", QStringLiteral("&Critério"), 8, 52, 150);
    ComboBox1 = new ui::ComboBox(p, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    // The position of each item is its meaning: ComboBox1Change, InsereTitulo, b_executaClick,
    // Edit2Exit, b_clienteClick and Reativa_Sql compare ItemIndex with 0 to 5. Inserting or
    // reordering an item means changing those comparisons too.
    ComboBox1->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Cliente"),
                         QStringLiteral("Período"), QStringLiteral("Código Barras"),
                         QStringLiteral("Representante")});
    ComboBox1->SetBounds(8, 68, 150, 22);
    Label_Criterio->SetFocusControl(ComboBox1);
    // Edit1, Edit4, Edit2 and DateEdit1 share the same top left corner (166, 68). They can overlap
    // because ComboBox1Change shows just the group that belongs to the chosen criterion.
    Edit1 = new ui::NumericEdit(p, QStringLiteral("Edit1"));
    Edit1->DisplayFormat = QStringLiteral("0");
    Edit1->DecimalPlaces = 0;
    Edit1->SetBounds(166, 68, 120, 22);
    Edit4 = new ui::Edit(p, QStringLiteral("Edit4"));
    Edit4->SetBounds(166, 68, 220, 22);
    Edit2 = new ui::NumericEdit(p, QStringLiteral("Edit2"));
    Edit2->DisplayFormat = QStringLiteral("0");
    Edit2->DecimalPlaces = 0;
    Edit2->SetBounds(166, 68, 80, 22);
    b_cliente = new ui::SpeedButton(p, QStringLiteral("b_cliente"), QStringLiteral("..."));
    b_cliente->SetBounds(248, 68, 22, 22);
    Label2 = rotulo("Label2", QString(), 274, 72, 260);
    Label_Mes = rotulo("Label_Mes", QStringLiteral("Mês &Vencimento"), 540, 52, 110);
    Edit_Mes = new ui::NumericEdit(p, QStringLiteral("Edit_Mes"));
    Edit_Mes->DisplayFormat = QStringLiteral("0");
    Edit_Mes->DecimalPlaces = 0;
    Edit_Mes->SetBounds(540, 68, 60, 22);
    Label_Mes->SetFocusControl(Edit_Mes);
    DateEdit1 = new ui::DateEdit(p, QStringLiteral("DateEdit1"));
    DateEdit1->SetBounds(166, 68, 100, 22);
    DateEdit2 = new ui::DateEdit(p, QStringLiteral("DateEdit2"));
    DateEdit2->SetBounds(274, 68, 100, 22);
    b_executa = new ui::Button(p, QStringLiteral("b_executa"), QStringLiteral("E&xecutar"));
    b_executa->SetBounds(624, 66, 100, 26);

    auto* menu = new ui::PopupMenu(p, QStringLiteral("PopupMenu_Criterio"));
    InsereTitulos1 =
        new ui::MenuItem(menu, QStringLiteral("InsereTitulos1"), QStringLiteral("Insere Títulos"));
    ExecutaConsulta1 =
        new ui::MenuItem(menu, QStringLiteral("ExecutaConsulta1"), QStringLiteral("Executa Consulta"));
    InsereTitulos1->OnClick = [this] { InsereTitulo(); };
    // The button is hidden for criteria 0, 1 and 4, whose titles are typed one by one. Without
    // this test the menu would run b_executaClick for them, and it would treat them as a period
    // search.
    ExecutaConsulta1->OnClick = [this] {
        if (b_executa->Visible())
            b_executaClick();
    };
    Panel_Criterio->SetPopupMenu(menu);

    DBGrid3 = new ui::DbGrid(TabSheet1, QStringLiteral("DBGrid3"), DS_Titulo_Aberto);
    DBGrid3->SetAlign(ui::Align::alClient);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetRowSelect(true);
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"CODIGO_EMPRESA", "Empresa", 55}, std::tuple{"SEQUENCIAL_TITULO_RECEBER", "Chave", 70},
          std::tuple{"CODIGO_ESPECIE", "Espécie", 55}, std::tuple{"NUMERO_TITULO", "Título", 110},
          std::tuple{"DESCRICAO", "Favorecido", 240}, std::tuple{"DATA_VENCIMENTO", "Vencimento", 85},
          std::tuple{"VALOR", "Valor", 95}, std::tuple{"VALOR_ABERTO", "Valor Aberto", 95},
          std::tuple{"VALOR_ATUALIZADO", "Valor Atualizado", 105}})
        DBGrid3->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
    DBGrid3->OnTitleClick = [this](ui::Column& coluna) { OrdenaPorColuna(DBGrid3, coluna); };
    // Double-click is a shortcut for the details button and obeys the same enabled state, so it
    // does nothing while the list is closed or empty.
    DBGrid3->OnDblClick = [this] {
        if (b_detalhes->Enabled())
            b_detalhesClick();
    };
    // Selected rows in white on the selection colour.
    DBGrid3->OnDrawCell = [this](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        if (DBGrid3->MultiSelect() && DBGrid3->SelectedRows().contains(row.Row())) {
            style.Background = DBGrid3->palette().color(QPalette::Highlight);
            style.Foreground = Qt::white;
        }
    };

    Panel_Baixa = new ui::Panel(TabSheet1, QStringLiteral("Panel_Baixa"));
    Panel_Baixa->SetAlign(ui::Align::alBottom);
    Panel_Baixa->setFixedHeight(44);
    Label3 = new ui::Label(Panel_Baixa, QStringLiteral("Label3"), QStringLiteral("T&ipo Baixa"));
    Label3->SetBounds(8, 14, 70, 15);
    Edit3 = new ui::NumericEdit(Panel_Baixa, QStringLiteral("Edit3"));
    Edit3->DisplayFormat = QStringLiteral("0");
    Edit3->DecimalPlaces = 0;
    Edit3->SetBounds(80, 10, 60, 22);
    Label3->SetFocusControl(Edit3);
    b_tipobaixa = new ui::SpeedButton(Panel_Baixa, QStringLiteral("b_tipobaixa"), QStringLiteral("..."));
    b_tipobaixa->SetBounds(142, 10, 22, 22);
    Label4 = new ui::Label(Panel_Baixa, QStringLiteral("Label4"));
    Label4->SetBounds(170, 14, 300, 15);
    b_baixar = new ui::Button(Panel_Baixa, QStringLiteral("b_baixar"), QStringLiteral("&Baixar"));
    b_baixar->SetBounds(480, 8, 100, 27);

    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    // The cast gives both pointers one type, which the initializer list needs to be deduced.
    // Leaving either field adds its title just as Insert does, so a user can type and press Tab.
    for (ui::Edit* e : {static_cast<ui::Edit*>(Edit1), Edit4}) {
        e->OnExit = [this] { InsereTitulo(); };
        e->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Insert) {
                key = 0;
                InsereTitulo();
            }
        };
    }
    Edit2->OnExit = [this] { Edit2Exit(); };
    Edit2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            b_clienteClick();
        }
    };
    b_cliente->OnClick = [this] { b_clienteClick(); };
    // Leaving the month runs the search at once, since it is the last value of the client and
    // representative criteria. With no code typed, b_executaClick returns before querying.
    Edit_Mes->OnExit = [this] { b_executaClick(); };
    b_executa->OnClick = [this] { b_executaClick(); };
    DataBase->OnEnter = [this] { DataBaseEnter(); };
    DataBase->OnExit = [this] { DataBaseExit(); };
    DBLookupComboBox1->OnExit = [this] { DBLookupComboBox1Exit(); };
    DBLookupComboBox1->OnSelect = [this] { DBLookupComboBox1Exit(); };
    Edit3->OnExit = [this] { Edit3Exit(); };
    Edit3->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            b_tipobaixaClick();
        }
    };
    b_tipobaixa->OnClick = [this] { b_tipobaixaClick(); };
    b_baixar->OnClick = [this] { b_baixarClick(); };
}

// Starts a criterion from nothing: titles gathered so far are dropped, the list is closed and the
// matching input fields are shown and emptied.
void TF_Recebimento_Titulo::ComboBox1Change()
{
    // The text list and the rows in TARVO.CLAUSULA_IN describe the same set of titles, so they are
    // cleared together. Rows left behind would reappear in the list as soon as the next title was
    // added.
    clausula_in_titulo.clear();
    LimpaClausulaIn(kTitulosAdicionados);
    Q_Titulo_Aberto->Close();
    b_detalhes->SetEnabled(false);
    const int c = ComboBox1->ItemIndex();
    // Sorts the six criteria into four input layouts. Index 4, for example, sets texto alone:
    // Edit4 is shown, and the dates, the code fields and the execute button are hidden.
    const bool chave = c == 0, texto = c == 1 || c == 4, periodo = c == 3, codigo = c == 2 || c == 5;
    Edit1->SetVisible(chave);
    Edit4->SetVisible(texto);
    for (ui::ControlBase* w : std::initializer_list<ui::ControlBase*>{DateEdit1, DateEdit2})
        w->SetVisible(periodo);
    b_executa->SetVisible(periodo || codigo);
    for (ui::ControlBase* w :
         std::initializer_list<ui::ControlBase*>{Label2, Edit2, b_cliente, Edit_Mes, Label_Mes})
        w->SetVisible(codigo);
    if (chave)
        Edit1->Clear();
    if (texto)
        Edit4->SetText(QString());
    if (periodo) {
        DateEdit1->SetText(QString());
        DateEdit2->SetText(QString());
    }
    if (codigo) {
        Label2->SetCaption(QString());
        // Zero counts as no code, so b_executaClick will not query until a client or
        // representative is given.
        Edit2->SetValue(0);
    }
}

// Looks up the typed title within the selected company and local, adds its key to the gathered set
// and reopens the list with the whole set. The field is then emptied for the next title.
void TF_Recebimento_Titulo::InsereTitulo()
{
    const int c = ComboBox1->ItemIndex();
    // Focusing the field again leaves the other one, whose exit lands here.
    if ((c != 0 && c != 1 && c != 4) || m_inserindo)
        return;
    m_inserindo = true;
    // Resets the flag on every way out, including the early return for an empty field and the
    // Abort thrown below. If it stayed true, no further title could be added.
    const auto fim = qScopeGuard([this] { m_inserindo = false; });
    ui::Edit* campo = c == 0 ? static_cast<ui::Edit*>(Edit1) : Edit4;
    // An empty field is not an error: the user may simply be passing through, and the field is
    // also empty right after a successful insertion.
    if (c == 0 ? Edit1->Value() == 0 : Edit4->Text().trimmed().isEmpty())
        return;
    QString condicao;
    QString mensagem;
    QVariant valor;
    if (c == 0) {
        condicao = QStringLiteral("SEQUENCIAL_TITULO_RECEBER = :VALOR AND DATA_BAIXA IS NULL");
        mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !");
        valor = qint64(Edit1->Value());
    } else if (c == 1) {
        condicao = QStringLiteral("NUMERO_TITULO = :VALOR AND DATA_BAIXA IS NULL");
        mensagem = QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!");
        valor = Edit4->Text().trimmed();
    } else {
        // A slip's bank number finds its title even once written off.
        condicao = QStringLiteral("NUMERO_TITULO_BANCO = :VALOR");
        mensagem = QStringLiteral("Título receber inexistente nesta empresa!");
        valor = Edit4->Text().trimmed();
    }
    // Only the fixed condition goes into the text; the typed value is bound. An EMPRESA of 0,
    // which is also what a lookup without a selection converts to, makes DECODE compare
    // CODIGO_EMPRESA with itself and so accepts every company, while 3 accepts company 3 alone. If
    // several titles share a number, the lowest key is taken.
    auto titulo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5144*/ SEQUENCIAL_TITULO_RECEBER
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE %1
   AND CODIGO_EMPRESA = DECODE(:EMPRESA, 0, CODIGO_EMPRESA, :EMPRESA)
   AND CODIGO_EMPRESA_LOCAL = :LOCAL
 ORDER BY SEQUENCIAL_TITULO_RECEBER
 FETCH FIRST 1 ROWS ONLY)")
                                            .arg(condicao),
                                        {{QStringLiteral("VALOR"), valor},
                                         {QStringLiteral("EMPRESA"), DBLookupComboBox3->KeyValue().toInt()},
                                         {QStringLiteral("LOCAL"), EmpresaLocal()}});
    if (titulo->IsEmpty()) {
        ui::MessageDlg(mensagem, ui::mtError, {ui::mbOK});
        campo->SetFocus();
        // Throwing instead of returning also stops whatever called this method, so an action that
        // began by leaving the field does not go on with a title that was not found.
        throw platform::Abort();
    }
    const QVariant chave = titulo->Fields(0)->Value();
    // The comma goes in only between keys: 1204 followed by 1310 gives "1204,1310".
    if (!clausula_in_titulo.isEmpty())
        clausula_in_titulo += u',';
    clausula_in_titulo += QString::number(chave.toLongLong());
    InsereClausulaIn(kTitulosAdicionados, chave);
    // The row has to be inserted before this call, because the subquery reads the table when the
    // list opens. Earlier titles are listed as well, since their rows stay until the criterion
    // changes.
    AbreTitulos(sql_anterior_titulo + kCondicaoAdicionados);
    if (c == 0)
        Edit1->Clear();
    else
        Edit4->SetText(QString());
    // Focus is moved only once the window is on screen, so a title can also be inserted before it
    // is shown.
    if (isVisible())
        campo->SetFocus();
}

// The parameter names must match those AbreTitulos looks for, and INICIAL and FINAL have to appear
// together because finding the first makes it bind the second.
QString TF_Recebimento_Titulo::SqlPeriodo() const
{
    return QStringLiteral(" AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) ");
}

// Replaces the statement of the open-title list, binds its parameters from the criteria panel and
// opens it. The base statements differ in the parameters they use, so the common ones are bound
// only where found.
void TF_Recebimento_Titulo::AbreTitulos(const QString& sql, const QVariantMap& extras)
{
    db::Query& q = *Q_Titulo_Aberto;
    q.Close();
    q.SQL = sql;
    if (db::Param* empresa = q.FindParam(QStringLiteral("EMPRESA")))
        empresa->Value = DBLookupComboBox3->KeyValue().toInt();
    if (db::Param* local = q.FindParam(QStringLiteral("LOCAL")))
        local->Value = DBLookupComboBox1->KeyValue();
    if (db::Param* base = q.FindParam(QStringLiteral("DATA_BASE")))
        base->Value = dia(DataBase->IsEmpty() ? QDate() : DataBase->Date());
    // An empty date is bound as null, and BETWEEN with a null bound is not true for a row inside
    // the other bound, so both dates are needed for the period to find titles.
    if (db::Param* inicial = q.FindParam(QStringLiteral("INICIAL"))) {
        inicial->Value = dia(DateEdit1->IsEmpty() ? QDate() : DateEdit1->Date());
        q.ParamByName(QStringLiteral("FINAL"))->Value =
            dia(DateEdit2->IsEmpty() ? QDate() : DateEdit2->Date());
    }
    // Values that depend on the criterion come from the caller, and each key must name a parameter
    // present in sql.
    for (auto it = extras.cbegin(); it != extras.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.Open();
}

// Runs the client, representative and period searches by adding a condition to the base statement.
// The list is closed first, so leaving early shows no rows from the previous search.
void TF_Recebimento_Titulo::b_executaClick()
{
    Q_Titulo_Aberto->Close();
    QString sql = devolucao && !sql_titulos_devolucao.isEmpty() ? sql_titulos_devolucao : sql_anterior_titulo;
    // The client and representative conditions start directly with AND, which would otherwise run
    // into the last word of the base statement.
    if (!sql.endsWith(u'\n'))
        sql += u'\n';
    const int c = ComboBox1->ItemIndex();
    QVariantMap extras;
    if (c == 2 || c == 5) {
        if (Edit2->Value() == 0)
            return;
        sql += c == 2 ? QStringLiteral("AND CODIGO_CLIENTE = :codigo ")
                      : QStringLiteral("AND CODIGO_REPRESENTANTE = :codigo ");
        // Compares the month as two-digit text, in any year. Month 3 is bound as "03", which
        // equals the 'MM' text of March; an unpadded "3" would match nothing. Month 0 is bound as
        // "00"; DECODE compares it as a number because its first search value is numeric, so it
        // matches 0 and the due month is compared with itself, which lets every month through.
        sql += QStringLiteral(
            "AND TO_CHAR(Data_Vencimento, 'MM') = DECODE( :MES, 0, TO_CHAR(Data_Vencimento, 'MM'), :MES ) ");
        extras.insert(QStringLiteral("codigo"), qint64(Edit2->Value()));
        extras.insert(QStringLiteral("MES"),
                      QStringLiteral("%1").arg(int(Edit_Mes->Value()), 2, 10, QLatin1Char('0')));
    } else {
        // The order is checked only when both dates are filled. Equal dates pass and search a
        // single day.
        if (!DateEdit1->IsEmpty() && !DateEdit2->IsEmpty() && DateEdit2->Date() < DateEdit1->Date()) {
            ui::MessageDlg(QStringLiteral("Data Inicial não pode ser maior que Data Final !"), ui::mtError,
                           {ui::mbOK});
            DateEdit1->SetText(QString());
            DateEdit1->SetFocus();
            return;
        }
        sql += SqlPeriodo();
    }
    AbreTitulos(sql, extras);
    PageControl1->SetActivePage(TabSheet1);
}

// Shows the name behind the typed code. Any criterion other than 2 is taken as representative,
// which holds because Edit2 is visible only for 2 and 5.
void TF_Recebimento_Titulo::Edit2Exit()
{
    const bool cliente = ComboBox1->ItemIndex() == 2;
    Label2->SetCaption(
        BuscaCampo(cliente ? QStringLiteral("TARVO_FIN.Cliente") : QStringLiteral("TARVO_FIN.Representante"),
                   QStringLiteral("razao_social"),
                   cliente ? QStringLiteral("codigo_cliente") : QStringLiteral("codigo_representante"),
                   QString(), qint64(Edit2->Value()))
            .toString());
}

// Lets the user pick the client or representative by name and puts the chosen code in Edit2. Both
// statements keep the same column order because a single Open call, with the same column
// arguments, serves the two.
void TF_Recebimento_Titulo::b_clienteClick()
{
    const bool cliente = ComboBox1->ItemIndex() == 2;
    const QString sql =
        cliente ? QStringLiteral(R"(SELECT /*PRG #5145*/ razao_social "Razão Social", codigo_cliente "Código",
       nome_fantazia "Fantasia"
  FROM TARVO_FIN.Cliente
 WHERE razao_social LIKE :wordsearch
/* Clausula WHERE */)")
                : QStringLiteral(
                      R"(SELECT /*PRG #5146*/ razao_social "Razão Social", codigo_representante "Código",
       nome_fantasia "Fantasia"
  FROM TARVO_FIN.Representante
 WHERE razao_social LIKE :wordsearch
/* Clausula WHERE */)");
    // The search form is created on first use and kept for later searches.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant codigo = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    // An empty result means nothing was chosen, so the code already in the field stays.
    if (codigo.isNull() || codigo.toString().isEmpty())
        return;
    Edit2->SetValue(codigo.toDouble());
    // The code was set by the program rather than typed, so the name beside it is refreshed here
    // without waiting for the field to be left.
    Edit2Exit();
}

// Keeps the date as it was on entry, so that DataBaseExit can tell a real change from a mere
// visit. Empty is kept as an invalid QDate, and two of those compare equal, so a field left empty
// causes no reload.
void TF_Recebimento_Titulo::DataBaseEnter()
{
    v_data_base = DataBase->IsEmpty() ? QDate() : DataBase->Date();
}

void TF_Recebimento_Titulo::DataBaseExit()
{
    const QDate nova = DataBase->IsEmpty() ? QDate() : DataBase->Date();
    if (nova == v_data_base)
        return;
    v_data_base = nova;
    // Bound before Reativa_Sql because, outside the period criterion, that method reopens the
    // query with the parameters it already holds.
    if (db::Param* base = Q_Titulo_Aberto->FindParam(QStringLiteral("DATA_BASE")))
        base->Value = dia(nova);
    Reativa_Sql();
}

// Makes the company follow the local, both on selection and on leaving the field. When focus has
// gone to one of the date fields, the company chosen separately is kept.
void TF_Recebimento_Titulo::DBLookupComboBox1Exit()
{
    QWidget* destino = QApplication::focusWidget();
    if (destino == DataBase || destino == DateEdit1 || destino == DateEdit2)
        return;
    DBLookupComboBox3->SetKeyValue(DBLookupComboBox1->KeyValue());
}

// Refreshes the list after the base date changes. The period statement is rebuilt and opened even
// if the list was closed; for other criteria an open list is closed and reopened, which keeps its
// SQL and bound values such as codigo and MES, and a closed one stays closed.
void TF_Recebimento_Titulo::Reativa_Sql()
{
    if (ComboBox1->ItemIndex() == 3) {
        AbreTitulos(sql_anterior_titulo + u'\n' + SqlPeriodo(), {});
    } else if (Q_Titulo_Aberto->Active()) {
        Q_Titulo_Aberto->Close();
        Q_Titulo_Aberto->Open();
    }
    EstadoDetalhes();
}

// Details need a title to act on, so the button requires the first tab in front and an open list
// with rows. Active is tested before IsEmpty so that a closed query is not asked for its rows.
void TF_Recebimento_Titulo::EstadoDetalhes()
{
    b_detalhes->SetEnabled(PageControl1->ActivePage() == TabSheet1 && Q_Titulo_Aberto->Active() &&
                           !Q_Titulo_Aberto->IsEmpty());
}
