/*
 * Shows a caller's SELECT in a modal grid, lets the user narrow it by one column or reorder it by
 * a title click, and returns one column of the chosen row. Open binds the caller's parameters and
 * opens the wrapped query before it fills the search panel; later searches rewrite the query's
 * lines with the functions shared with TF_PesquisaGlobal2. A search that leaves a single row
 * presses OK by itself.
 */
#include "framework/TF_PesquisaGlobal5.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

bool EhRowid(const QString& nome)
{
    return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : TF_PesquisaColuna(owner, QStringLiteral("F_PesquisaGlobal5"))
{

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DataSource1);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->OnTitleClick = [this](ui::Column& column) { DBGrid1TitleClick(column); };
    DBGrid1->OnDblClick = [this] { B_OK->Click(); };

    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    Pesquisar1->OnClick = [this] { B_LocalizaClick(); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField, const QVariantMap& Params)
{
    // Closes the query on every exit, after the return value has been read; a destructor must not
    // throw, so a closing error is dropped.
    struct Fecha
    {
        db::Query* q;
        ~Fecha()
        {
            try {
                q->Close();
            } catch (...) {
            }
        }
    } fecha{Query};

    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                       QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
    // Placed under the ORDER BY marker, so a title click replaces it while a search leaves it
    // standing. A blank name adds no order.
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + EntreAspas(OrderField.trimmed());
    Query->Close();
    Query->SQL = linhas;
    // Values of names that stay in the SQL are kept as the search rewrites it.
    for (auto it = Params.begin(); it != Params.end(); ++it)
        Query->ParamByName(it.key())->Value = it.value();
    Query->Open();

    m_pesquisando = Style == pgWordSearch;
    B_Localiza->SetVisible(m_pesquisando);
    ToolButton1->SetVisible(m_pesquisando);
    Panel1->SetVisible(m_pesquisando);
    Pesquisar1->SetEnabled(m_pesquisando);
    // Called directly so that the button fits the text already in the field, which may stem from
    // an earlier showing.
    Word_SearchChange();
    if (m_pesquisando) {
        ComboBox1->SetItems(Query->FieldNames());
        // With the columns ROWID and NOME, DefaultField 2 selects index 1, NOME. The removal loop
        // runs backwards so that entries still to be visited keep their index.
        ComboBox1->SetItemIndex(DefaultField - 1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
        // Selected before ROWID leaves the list, so DefaultField counts ROWID as the caller's SQL does.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (EhRowid(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
    }

    if (ShowModal() != ui::mrOk)
        return {};
    return ValorDaColuna(*Query, ResultField);
}

// Leaves the value in m_valorPredicado, which B_LocalizaClick reads afterwards.
QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor)
{
    const ComparacaoPesquisa p = MontaPredicado(operador, valor);
    m_valorPredicado = p.valor;
    return p.comparacao;
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    {
        ui::WaitCursor cursor(ui::Cursor::crSQLWait);
        const CasoPesquisa caso = RadioMaiuscula->Checked()   ? CasoPesquisa::Maiusculas
                                  : RadioMinuscula->Checked() ? CasoPesquisa::Minusculas
                                                              : CasoPesquisa::Identico;
        const QString comparacao = Predicado(ComboBox2->Text(), TextoNoCaso(Word_Search->Text(), caso));
        const QString condicao = QStringLiteral("WHERE ") + ExpressaoColuna(ComboBox1->Text(), caso) +
                                 QLatin1Char(' ') + comparacao;
        // A failed search throws from here once the former rows are back, so the single-hit test
        // below never takes an old row for a new hit.
        AbrePesquisa(*Query, SQLComCondicao(Query->SQL.Lines(), condicao), m_valorPredicado);
    }
    // A single hit is the user's choice.
    if (Query->RecordCount() == 1)
        B_OK->Click();
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(ui::Column& column)
{
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    // The condition of the last search stays in the reordered text and needs its value bound
    // again.
    const db::Param* p = Query->FindParam(ParametroPesquisa);
    const QString valor = p ? p->AsString() : QString();
    AbrePesquisa(*Query, SQLOrdenadoPorColuna(Query->SQL.Lines(), column.FieldName), valor);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // ROWID is hidden and the caller's hook run before the widths are fitted, because the fitting
    // looks at visible columns and should see the hook's changes.
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (EhRowid(DBGrid1->Columns(i)->FieldName))
            DBGrid1->Columns(i)->SetVisible(false);
    if (AposAbrir)
        AposAbrir();
    AjustaColunasAoConteudo(*DBGrid1);
}

void TF_PesquisaGlobal5::FormActivate()
{
    // With pgSingle the panel is hidden and the grid takes the focus instead. Selecting the old
    // text lets typing replace it.
    if (m_pesquisando && Word_Search->CanFocus()) {
        Word_Search->SetFocus();
        Word_Search->SelectAll();
    } else if (DBGrid1->CanFocus()) {
        DBGrid1->SetFocus();
    }
}
