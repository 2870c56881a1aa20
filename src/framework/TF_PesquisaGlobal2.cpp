/*
 * Turns a column, an operator and typed text into a WHERE line with a bound value, splices that
 * line into an SQL text held as a list of lines, and shows the result in a modal grid. Open wraps
 * the caller's SELECT in an outer one that ends in two marker comments; searches and title clicks
 * find their place by these markers. Both start from the lines the query holds at that moment, so
 * a search keeps the current order and a new order keeps the current condition. Both also go
 * through AbrePesquisa, which puts the old query back when the new one fails.
 */
#include "framework/TF_PesquisaGlobal2.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

const QString ParametroPesquisa = QStringLiteral("VALOR_PESQUISA");

namespace {

const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Scans from the end because the caller's own SQL stands above the wrapper's markers and may hold
// the same comment text. Returns -1 when no line has the marker.
int UltimaLinhaCom(const QStringList& linhas, const QString& marca)
{
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marca))
            return i;
    return -1;
}

} // namespace

// --- the search condition ----------------------------------------------------------------------

ComparacaoPesquisa MontaPredicado(const QString& operador, const QString& valor)
{
    // "Iniciado" with " ana " gives "LIKE :VALOR_PESQUISA" and the value "ana%".
    return {OperadorPesquisa(operador) + QStringLiteral(" :") + ParametroPesquisa, ValorPesquisa(operador, valor)};
}

QString OperadorPesquisa(const QString& operador)
{
    static const QStringList curingas{"Contendo", "Iniciado", "Finalizado"};
    static const QStringList comparadores{"=", "<", "<=", ">", ">=", "<>"};
    if (curingas.contains(operador))
        return QStringLiteral("LIKE");
    // Only operators of the fixed list reach the SQL text.
    if (!comparadores.contains(operador))
        throw platform::Exception(QStringLiteral("Operador de pesquisa inválido: ") + operador);
    return operador;
}

QString ValorPesquisa(const QString& operador, const QString& valor)
{
    // Trimmed before the wildcards are joined on, so that stray blanks do not become part of the
    // pattern: " ana " under "Finalizado" gives "%ana". The comparison operators get the trimmed
    // text alone.
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + v + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return v + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + v;
    return v;
}

// Doubling keeps an inner quote from ending the identifier early: A"B becomes "A""B".
QString EntreAspas(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Has to be given the same caso as TextoNoCaso. Upper("NOME") compared with text left in small
// letters would find nothing.
QString ExpressaoColuna(const QString& campo, CasoPesquisa caso)
{
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return QStringLiteral("Upper(") + EntreAspas(campo) + QLatin1Char(')');
    case CasoPesquisa::Minusculas:
        return QStringLiteral("Lower(") + EntreAspas(campo) + QLatin1Char(')');
    case CasoPesquisa::Identico:
        break;
    }
    return EntreAspas(campo);
}

QString TextoNoCaso(const QString& texto, CasoPesquisa caso)
{
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return texto.toUpper();
    case CasoPesquisa::Minusculas:
        return texto.toLower();
    case CasoPesquisa::Identico:
        break;
    }
    return texto;
}

QStringList SQLComCondicao(const QStringList& linhas, const QString& linhaCondicao)
{
    QStringList sql = linhas;
    int w = UltimaLinhaCom(sql, MarcaWhere);
    const int o = UltimaLinhaCom(sql, MarcaOrderBy);
    if (w < 0)
        w = o >= 0 ? o : int(sql.size());
    else if (o - w > 0)
        sql.erase(sql.begin() + w, sql.begin() + o);
    // The marker is written again above the condition so that the next search finds and replaces
    // the pair.
    sql.insert(w, MarcaWhere);
    sql.insert(w + 1, linhaCondicao);
    return sql;
}

QStringList SQLOrdenadoPorColuna(const QStringList& linhas, const QString& campo)
{
    QStringList sql = linhas;
    // A marker on the first line is the caller's own text, not the order part.
    const int o = UltimaLinhaCom(sql, MarcaOrderBy);
    if (o >= 1)
        sql.erase(sql.begin() + o, sql.end());
    // The marker returns with the new order; the next title click cuts from it, and SQLComCondicao
    // needs it to know where the old condition ends.
    sql << MarcaOrderBy << QStringLiteral("ORDER BY ") + EntreAspas(campo);
    return sql;
}

void AbrePesquisa(db::Query& consulta, const QStringList& linhas, const QString& valor)
{
    // Lines and value are read before either is overwritten; the catch block below needs both to
    // rebuild the previous search.
    const QStringList anteriores = consulta.SQL.Lines();
    const db::Param* parametro = consulta.FindParam(ParametroPesquisa);
    const QVariant valorAnterior = parametro ? parametro->Value() : QVariant();

    consulta.Close();
    consulta.SQL = linhas;
    // The parameter is absent until a first search has added a condition, for instance when a
    // title is clicked right after Open.
    if (db::Param* p = consulta.FindParam(ParametroPesquisa))
        p->AsString = valor;
    try {
        consulta.Open();
    } catch (...) {
        // Held before the second attempt, which has a try of its own: if reopening fails as well,
        // that error is dropped and the caller still receives the first one.
        const std::exception_ptr erro = std::current_exception();
        // The user keeps the rows of the previous search.
        try {
            consulta.SQL = anteriores;
            if (db::Param* p = consulta.FindParam(ParametroPesquisa))
                p->Value = valorAnterior;
            consulta.Open();
        } catch (...) {
        }
        std::rethrow_exception(erro);
    }
}

QVariant ValorDaColuna(const db::Query& consulta, int n)
{
    // Checked ahead of the range, so an empty result gives null even for a column number that does
    // not exist. After that n = 1 reads Fields(0).
    if (!consulta.Active() || consulta.IsEmpty())
        return {};
    if (n < 1 || n > consulta.FieldCount())
        throw platform::Exception(QStringLiteral("A pesquisa não tem a coluna %1.").arg(n));
    return consulta.Fields(n - 1)->Value();
}

// --- TF_PesquisaGlobal2 ------------------------------------------------------------------------

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : TF_PesquisaBase(owner, QStringLiteral("F_PesquisaGlobal2"))
{
    KeyPreview = true;
    FormPosition = ui::Position::poScreenCenter;
    resize(840, 440);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->resize(width(), 38);
    Panel1->SetAlign(ui::Align::alTop);
    ComboBox1 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox1->SetBounds(8, 8, 150, 22);
    ComboBox2 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    // The item text itself goes to OperadorPesquisa, so these words must stay the ones it accepts.
    // DefaultOperator counts along this order: 1 is "Contendo", 4 is "=".
    ComboBox2->SetItems({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox2->SetItemIndex(0);
    ComboBox2->SetBounds(164, 8, 96, 22);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(266, 8, 200, 22);
    RadioMinuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioMinuscula->move(476, 10);
    RadioMaiuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->move(576, 10);
    RadioMaiuscula->SetChecked(true);
    RadioIdentico = new BotaoRadio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioIdentico->move(676, 10);
    B_Pesquisa = new ui::Button(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(746, 6, 86, 25);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Localizar1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_Return));
    Localizar1->OnClick = [this] { Localizar1Click(); };
    Panel1->SetPopupMenu(PopupMenu2);
    // Enter runs Localizar1, which searches and then moves to the grid; the button searches
    // without moving the focus.
    EnterNaArea(Panel1, Localizar1);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DataSource1);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->OnTitleClick = [this](ui::Column& column) { DBGrid1TitleClick(column); };
    DBGrid1->OnDblClick = [this] { B_OK->Click(); };

    Pesquisar1->OnClick = [this] { B_PesquisaClick(); };
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // Closes the query on every way out, exceptions included. The return value is worked out
    // before this destructor runs, so the chosen row can still be read. Errors in closing are
    // swallowed because a destructor must not throw.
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

    Query->Close();
    Query->SQL =
        QStringList{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), MarcaWhere, MarcaOrderBy};
    // Opened unfiltered and before the panel is set up, because ComboBox1 takes its entries from
    // the fields of the open query.
    Query->Open();

    const bool pesquisa = Style == pgWordSearch;
    B_Pesquisa->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Pesquisar1->SetEnabled(pesquisa);
    if (pesquisa) {
        ComboBox1->SetItems(Query->FieldNames());
        ComboBox1->SetItemIndex(DefaultField - 1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }

    if (ShowModal() != ui::mrOk)
        return {};
    return ValorDaColuna(*Query, ResultField);
}

// Hands back half of the result and leaves the value in m_valorPredicado, so it must run before
// AbrePesquisa is given that member.
QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor)
{
    const ComparacaoPesquisa p = MontaPredicado(operador, valor);
    m_valorPredicado = p.valor;
    return p.comparacao;
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    const CasoPesquisa caso = RadioMaiuscula->Checked()   ? CasoPesquisa::Maiusculas
                              : RadioMinuscula->Checked() ? CasoPesquisa::Minusculas
                                                          : CasoPesquisa::Identico;
    const QString comparacao = Predicado(ComboBox2->Text(), TextoNoCaso(Word_Search->Text(), caso));
    // With NOME, "Contendo", capitals and "ana" typed, the line is WHERE Upper("NOME") LIKE
    // :VALOR_PESQUISA and the bound value "%ANA%".
    const QString condicao =
        QStringLiteral("WHERE ") + ExpressaoColuna(ComboBox1->Text(), caso) + QLatin1Char(' ') + comparacao;
    AbrePesquisa(*Query, SQLComCondicao(Query->SQL.Lines(), condicao), m_valorPredicado);
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::Column& column)
{
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    // The reordered text still holds the condition of the last search, so its value is read here
    // and bound again. Without a parameter the empty string is not used.
    const db::Param* p = Query->FindParam(ParametroPesquisa);
    const QString valor = p ? p->AsString() : QString();
    AbrePesquisa(*Query, SQLOrdenadoPorColuna(Query->SQL.Lines(), column.FieldName), valor);
}

void TF_PesquisaGlobal2::QueryAfterOpen()
{
    AjustaColunasAoConteudo(*DBGrid1);
}

void TF_PesquisaGlobal2::FormActivate()
{
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
}
