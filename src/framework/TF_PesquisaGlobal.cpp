/*
 * Runs modal searches over SQL supplied by the caller and returns one column of the chosen row.
 * AbrePesquisaGlobal loads the SQL and parameters into a single reused window, then Open runs the
 * query, shows the grid, copies the chosen row to Results and closes the query. Each new search or
 * title click reopens the same Query, and its AfterOpen event refits the columns. The helpers for
 * Enter, column widths and title sorting work on any area or grid passed to them.
 */
#include "framework/TF_PesquisaGlobal.h"

#include "framework/MolduraJanela.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <vector>

// The one shared window; QPointer turns null if it is destroyed, and the next AbrePesquisaGlobal
// then creates another.
QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

// --- shared pieces --------------------------------------------------------------------------

BotaoRadio::BotaoRadio(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
    : Control(parent, name, ui::ComponentKind::Other)
{
    setText(caption);
    SetHint(hint);
    adjustSize();
}

namespace {

// The keypad's Enter arrives with KeypadModifier, so that bit is masked out. Ctrl+Enter or
// Shift+Enter does not count and keeps its usual handling.
bool EhEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Claims Enter for the area before the window's short-cuts see it, then runs the item when
// the key press reaches the area (a control that ignores Enter passes it up to its parent).
class FiltroEnter : public QObject
{
public:
    // The area is the parent, so the filter is destroyed with it and needs no other owner.
    FiltroEnter(QWidget* area, ui::MenuItem* item) : QObject(area), m_item(item) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
        // firing a short-cut such as OK1, which would close the dialog.
        if (event->type() == QEvent::ShortcutOverride && EhEnter(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && EhEnter(static_cast<QKeyEvent*>(event))) {
            // The key is consumed even when the item is gone or disabled, so Enter does not travel
            // on to a parent. Guard wraps the click because Qt does not support exceptions leaving
            // an event handler.
            if (m_item && m_item->isEnabled())
                ui::Guard([this] { m_item->Click(); });
            return true;
        }
        return false;
    }

private:
    // The item belongs to a menu and may be destroyed before the area; QPointer then reads as
    // null.
    QPointer<ui::MenuItem> m_item;
};

} // namespace

// Gives each visible column bound to a field the width of its widest text, title included,
// measured in the grid's font. A missing or closed query leaves the widths as they are.
void AjustaColunasAoConteudo(ui::DbGrid& grid)
{
    // Only the first 100 rows are measured, which bounds the cost on large results; a longer text
    // further down may be cut off.
    constexpr int linhasMedidas = 100;
    constexpr int larguraMaxima = 400;
    const db::Query* consulta = grid.DataSet();
    if (!consulta || !consulta->Active())
        return;
    const QFontMetrics medida(grid.font());
    const int linhas = qMin(consulta->RecordCount(), linhasMedidas);
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        ui::Column* coluna = grid.Columns(i);
        const db::Field* campo = coluna->Field();
        if (!coluna->Visible() || !campo)
            continue;
        // The title gets 16 pixels of margin and a cell 12. A 50-pixel title gives 66; a widest
        // cell of 80 raises that to 92, while one of 600 gives 612 and is held to 400.
        int largura = medida.horizontalAdvance(coluna->Title()) + 16;
        for (int r = 0; r < linhas; ++r)
            largura =
                qMax(largura, medida.horizontalAdvance(consulta->DisplayTextAt(r, campo->Index())) + 12);
        coluna->SetWidth(qMin(largura, larguraMaxima));
    }
}

void EnterNaArea(QWidget* area, ui::MenuItem* item)
{
    area->installEventFilter(new FiltroEnter(area, item));
}

TF_PesquisaBase::TF_PesquisaBase(QWidget* owner, const QString& name) : ui::Form(owner)
{
    setObjectName(name);
    SetCaption(QStringLiteral("Pesquisa "));
    resize(760, 440);

    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    AddComponent(Query, ui::ComponentKind::Query);
    DataSource1 = new db::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    AddComponent(DataSource1, ui::ComponentKind::DataSource);
    DataSource1->SetDataSet(Query);
    // Runs after each successful open, so searches and re-sorts refit the grid without asking for
    // it.
    Query->AfterOpen = [this](db::Query&) { QueryAfterOpen(); };

    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
    B_Tabela = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    B_Tabela->SetVisible(false);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Pesquisar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                                  QKeySequence(Qt::Key_F3));
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    OK1 = new ui::MenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"),
                           QKeySequence(Qt::Key_Return));
    // Goes through the button rather than calling B_OKClick, so a handler put on B_OK later also
    // serves the menu and Enter.
    OK1->OnClick = [this] { B_OK->Click(); };
    Cancela1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                QKeySequence(Qt::Key_Escape));
    Cancela1->OnClick = [this] { B_Cancela->Click(); };
    SetPopupMenu(PopupMenu1);
}

void TF_PesquisaBase::B_OKClick()
{
    // Ends ShowModal; Open treats any result other than mrOk as a cancel.
    SetModalResult(ui::mrOk);
}

void TF_PesquisaBase::B_CancelaClick()
{
    SetModalResult(ui::mrCancel);
}

// --- TF_PesquisaGlobal ------------------------------------------------------------------------

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner)
    : TF_PesquisaBase(owner, QStringLiteral("F_PesquisaGlobal"))
{
    resize(800, 440);
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->resize(width(), 38);
    Panel1->SetAlign(ui::Align::alTop);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 8, 250, 22);
    Word_Search->SetText(QStringLiteral("%"));
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"));
    Label1->move(268, 11);
    RadioButton1 = new BotaoRadio(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                                  QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->move(392, 10);
    RadioButton1->SetChecked(true);
    RadioButton2 = new BotaoRadio(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                                  QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton2->move(490, 10);
    RadioButton3 = new BotaoRadio(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                                  QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton3->move(594, 10);
    B_Pesquisa = new ui::Button(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(704, 6, 86, 25);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Pesquisar2 = new ui::MenuItem(PopupMenu2, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_Return));
    Pesquisar2->OnClick = [this] { Pesquisar2Click(); };
    Panel1->SetPopupMenu(PopupMenu2);
    // Covers the whole panel: Enter that the text box or a radio button ignores climbs to Panel1
    // and starts the search, not OK.
    EnterNaArea(Panel1, Pesquisar2);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DataSource1);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->OnTitleClick = [this](ui::Column& column) { OrdenaGridPorTitulo(*DBGrid1, column); };
    DBGrid1->OnDblClick = [this] { B_OK->Click(); };

    Pesquisar1->OnClick = [this] { B_PesquisaClick(); };
}

// Needs Query's SQL, ResultField and WordSearch set beforehand. A null return can mean a cancel,
// an empty result, a null field or a ResultField out of range. On cancel, Results keeps the values
// of the previous choice.
QVariant TF_PesquisaGlobal::Open()
{
    // The query is closed whichever way the dialog ends.
    struct Fecha
    {
        db::Query* q;
        ~Fecha()
        {
            // This destructor may run while another exception is unwinding, and a second one
            // escaping would end the program; errors on closing are therefore dropped.
            try {
                q->Close();
            } catch (...) {
            }
        }
    } fecha{Query};

    // The show step's query work runs before the window appears, so an error of the caller's
    // SQL reaches the caller with no dialog on the screen.
    Pesquisar1->SetEnabled(WordSearch);
    // Clears what the previous use of the shared window left, so the first search is not narrowed
    // by old text.
    Word_Search->SetText(QString());
    Panel1->SetVisible(WordSearch);
    if (WordSearch) {
        // With WordSearch set, the SQL must have a parameter named WordSearch; B_PesquisaClick
        // fills it before opening.
        B_PesquisaClick();
    } else {
        Query->Close();
        Query->Open();
    }

    if (ShowModal() != ui::mrOk)
        return {};
    // An accepted dialog may have no row under the cursor. Results then still gets one entry per
    // field, all null, so its size always follows the query.
    const bool temLinha = Query->Active() && !Query->IsEmpty();
    QVariantList valores;
    for (int i = 0; i < Query->FieldCount(); ++i)
        valores << (temLinha ? Query->Fields(i)->Value() : QVariant());
    // The values are copied here because fecha closes the query as the function returns.
    Results = valores;
    return GetResults(ResultField);
}

// The window is reused between calls, so everything a call depends on is set again here.
// Parameters are filled after the SQL, since they belong to the new text; resultado counts columns
// from 1.
QVariant AbrePesquisaGlobal(const QString& sql, int resultado, bool palavra, const QVariantMap& parametros)
{
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL = sql;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // The index starts at 1: with three columns, 3 gives Results[2], while 0 and 4 give null.
    return index >= 1 && index <= Results.size() ? Results[index - 1] : QVariant();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    // The text is trimmed and upper-cased, so the SQL must compare it with upper-case data. " ana
    // " becomes "%ANA%" by content, "ANA%" by start and "%ANA" by end; empty text leaves just
    // wildcards.
    const QString w = Word_Search->Text().trimmed().toUpper();
    QString valor;
    if (RadioButton2->Checked())
        valor = w + QLatin1Char('%');
    else if (RadioButton3->Checked())
        valor = QLatin1Char('%') + w;
    else
        valor = QLatin1Char('%') + w + QLatin1Char('%');
    // Typed text is data: it travels as the parameter, never as SQL text.
    Query->ParamByName(QStringLiteral("WordSearch"))->AsString = valor;
    // The new parameter value takes effect only when the query is opened again.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    // With the focus out of Panel1, the next Enter is no longer claimed for searching and can
    // confirm the chosen row.
    DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::QueryAfterOpen()
{
    AjustaColunasAoConteudo(*DBGrid1);
}

void TF_PesquisaGlobal::FormActivate()
{
    // Without a word search Panel1 is hidden, so the grid takes the focus.
    if (WordSearch && Word_Search->CanFocus())
        Word_Search->SetFocus();
    else if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

// --- sorting by a clicked title -----------------------------------------------------------------

QString SQLOrdenadoGridPorTitulo(const QString& sql, const QString& campo)
{
    // Quotes make the database take the field name exactly as written, including case and spaces.
    const QString campoEntreAspas = QLatin1Char('"') + campo + QLatin1Char('"');
    const int onde = sql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const int ordem = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);

    QString base = sql;
    if (onde >= 0)
        base = sql.left(onde);
    else if (ordem >= 0)
        base = sql.left(ordem);
    QString condicao;
    // 6 is the length of "where " and, below, 9 that of "order by ". From "select A from T where B
    // = 1 order by C" the condition is "B = 1 " and the old order "C".
    if (onde >= 0)
        condicao = ordem > onde ? sql.mid(onde + 6, ordem - onde - 6) : sql.mid(onde + 6);
    const QString ordemAntiga = ordem >= 0 ? sql.mid(ordem + 9) : QString();

    QString novo = base;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    // The marker comment is part of the match, so only a clause written by this function counts as
    // ascending. A first click on A gives "A" ASC, the second DESC, the third ASC again; clicking
    // another column starts at ASC and replaces the old order.
    const bool eraAscendente =
        sql.contains(QStringLiteral(" order by ") + campoEntreAspas + QStringLiteral(" ASC /* ORDER ASC */"));
    const QString direcao =
        eraAscendente ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordemAntiga.trimmed() != campoEntreAspas)
        novo += QStringLiteral(" order by ") + campoEntreAspas + direcao;
    return novo;
}

// Sorts by running the query again with a new order, so the database does the sorting and the
// cursor's row is not kept.
void OrdenaGridPorTitulo(ui::DbGrid& grid, const ui::Column& column)
{
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    db::Query* consulta = grid.DataSet();
    if (!consulta)
        return;

    struct Valor
    {
        QString nome;
        QVariant valor;
        db::FieldType tipo;
    };
    // Names, values and types are copied before the SQL changes, because the parameters are tied
    // to the text and must be refilled after each assignment.
    std::vector<Valor> parametros;
    for (int i = 0; i < consulta->ParamCount(); ++i) {
        const db::Param* p = consulta->Params(i);
        parametros.push_back({p->Name(), p->Value(), p->DataType});
    }
    const auto devolveParametros = [&] {
        // A parameter the new text no longer has, such as one used only in the old order clause,
        // is skipped. The type is set after the value so that the saved type has the last word.
        for (const Valor& v : parametros)
            if (db::Param* p = consulta->FindParam(v.nome)) {
                p->Value = v.valor;
                p->DataType = v.tipo;
            }
    };

    const QStringList anterior = consulta->SQL.Lines();
    consulta->SQL = QStringList{SQLOrdenadoGridPorTitulo(consulta->SQL.Text(), column.FieldName)};
    devolveParametros();
    try {
        consulta->Close();
        consulta->Open();
    } catch (...) {
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::mtError, {ui::mbOK});
        // Puts the former text and parameters back and reopens, so the user returns to the list as
        // it was before the click. If this open fails too, its error leaves instead of Abort.
        consulta->SQL = anterior;
        devolveParametros();
        consulta->Open();
        throw platform::Abort();
    }
}
