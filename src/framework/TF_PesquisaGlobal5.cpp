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
    : TF_PesquisaBase(owner, QStringLiteral("F_PesquisaGlobal5"))
{
    resize(840, 440);
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    B_Localiza->SetEnabled(false);
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->resize(width(), 38);
    Panel1->SetAlign(ui::Align::alTop);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 8, 240, 22);
    Word_Search->OnChange = [this] { Word_SearchChange(); };
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Localizar1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                  QKeySequence(Qt::Key_Return));
    Localizar1->OnClick = [this] { Localizar1Click(); };
    Word_Search->SetPopupMenu(PopupMenu2);
    EnterNaArea(Word_Search, Localizar1);
    ComboBox1 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox1->SetBounds(256, 8, 170, 22);
    ComboBox2 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox2->SetItems({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox2->SetItemIndex(0);
    ComboBox2->SetBounds(432, 8, 100, 22);
    RadioMaiuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->move(544, 10);
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioMinuscula->move(636, 10);
    RadioIdentico = new BotaoRadio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioIdentico->move(728, 10);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DataSource1);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->OnTitleClick = [this](ui::Column& column) { DBGrid1TitleClick(column); };
    DBGrid1->OnDblClick = [this] { B_OK->Click(); };

    Pesquisar1->SetCaption(QStringLiteral("&Localizar"));
    Pesquisar1->OnClick = [this] { B_LocalizaClick(); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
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
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + EntreAspas(OrderField.trimmed());
    Query->Close();
    Query->SQL = linhas;
    Query->Open();

    m_pesquisando = Style == pgWordSearch;
    B_Localiza->SetVisible(m_pesquisando);
    ToolButton1->SetVisible(m_pesquisando);
    Panel1->SetVisible(m_pesquisando);
    Pesquisar1->SetEnabled(m_pesquisando);
    Word_SearchChange();
    if (m_pesquisando) {
        ComboBox1->SetItems(Query->FieldNames());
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
    const db::Param* p = Query->FindParam(ParametroPesquisa);
    const QString valor = p ? p->AsString() : QString();
    AbrePesquisa(*Query, SQLOrdenadoPorColuna(Query->SQL.Lines(), column.FieldName), valor);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        if (EhRowid(DBGrid1->Columns(i)->FieldName))
            DBGrid1->Columns(i)->SetVisible(false);
    AjustaColunasAoConteudo(*DBGrid1);
}

void TF_PesquisaGlobal5::FormActivate()
{
    if (m_pesquisando && Word_Search->CanFocus()) {
        Word_Search->SetFocus();
        Word_Search->SelectAll();
    } else if (DBGrid1->CanFocus()) {
        DBGrid1->SetFocus();
    }
}
