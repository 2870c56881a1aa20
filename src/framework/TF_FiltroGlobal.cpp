/*
 * Builds a filtered and sorted SELECT around a base query from criteria the user types or
 * assembles with buttons. Filtro loads the main query's parameters and fields and shows the
 * dialog, or runs hidden; ExecutaOK then translates the criterion, checks the chosen order, tries
 * the statement on Query1 and only then publishes ResultCommand with ParametersValues. The
 * criterion is read by a small parser that rebuilds the SQL from known fields, fixed keywords and
 * bound literals, so the typed text itself is not pasted into the statement. SQL_MAINTABLE and
 * CONDICAO_EXTRA have to be in place before ExecutaOK runs.
 */
#include "framework/TF_FiltroGlobal.h"

#include "framework/MolduraJanela.h"

#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QGridLayout>
#include <QListWidget>
#include <memory>

QPointer<TF_FiltroGlobal> F_FiltroGlobal;

namespace {

// --- the criterion grammar ------------------------------------------------------------------

enum class Tipo { Fim, Campo, Palavra, Texto, Numero, Simbolo };

// One piece of the criterion. For a quoted piece texto holds the content without its quotes;
// posicao is the offset of the first character in the source, used for error messages and to see
// whether two pieces touch.
struct Token
{
    Tipo tipo = Tipo::Fim;
    QString texto;
    qsizetype posicao = 0;
};

// Cuts the criterion into tokens and closes the list with a Fim token. Double quotes make a field
// name, single quotes a text, so NOME = 'ANA' gives Palavra, Simbolo, Texto, Fim. An unknown
// character or an unclosed quote throws ErroCriterio with up to 20 characters from that point.
QVector<Token> separa(const QString& s)
{
    QVector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto erro = [&](qsizetype pos) {
        throw ErroCriterio(QStringLiteral("Critério inválido a partir de \"%1\".").arg(s.mid(pos, 20)));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.posicao = i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted name or text: the quote doubled stands for itself.
            const QChar aspa = c;
            QString valor;
            ++i;
            bool fechou = false;
            while (i < n) {
                if (s[i] == aspa) {
                    if (i + 1 < n && s[i + 1] == aspa) {
                        valor += aspa;
                        i += 2;
                        continue;
                    }
                    ++i;
                    fechou = true;
                    break;
                }
                valor += s[i++];
            }
            if (!fechou)
                erro(t.posicao);
            t.tipo = aspa == QLatin1Char('"') ? Tipo::Campo : Tipo::Texto;
            t.texto = valor;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // A decimal comma ("10,5") is told from a list's comma by the reader.
            if (j + 1 < n && s[j] == QLatin1Char('.') && s[j + 1].isDigit()) {
                // The point belongs to the number only with a digit after it: 10.5 is one token,
                // while 10. leaves a lone point that matches no symbol and is refused.
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.tipo = Tipo::Numero;
            t.texto = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                             s[j] == QLatin1Char('$') || s[j] == QLatin1Char('#')))
                ++j;
            t.tipo = Tipo::Palavra;
            t.texto = s.mid(i, j - i);
            i = j;
        } else {
            // The two-character operators come first, since the first match wins: with < ahead of
            // <=, the text <= would come out as two tokens.
            static const QStringList simbolos = {
                QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("="),
                QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("("),  QStringLiteral(")"),
                QStringLiteral(","),  QStringLiteral("-"),  QStringLiteral("+")};
            bool achou = false;
            for (const QString& simbolo : simbolos) {
                if (s.mid(i, simbolo.size()) == simbolo) {
                    t.tipo = Tipo::Simbolo;
                    t.texto = simbolo;
                    i += simbolo.size();
                    achou = true;
                    break;
                }
            }
            if (!achou)
                erro(i);
        }
        tokens.append(t);
    }
    // The end token lets the reader look at the current token without a bounds check; its position
    // is the length of the text.
    tokens.append(Token{Tipo::Fim, QString(), n});
    return tokens;
}

// Recursive-descent reader over the tokens. Each parsing method starts at m_pos, consumes what it
// recognises and returns the SQL for it, with literals moved to m_valores. For instance IDADE > 18
// OR NOME LIKE 'A%' becomes two comparisons joined by OR, one with :FILTRO_1 (18 as Float) and one
// with :FILTRO_2 (A% as String). A reader serves one criterion: neither the position nor the
// counter is reset.
class Leitor
{
public:
    Leitor(const QString& criterio, const QStringList& campos, const QStringList& ocupados)
        : m_fonte(criterio), m_tokens(separa(criterio)), m_campos(campos), m_ocupados(ocupados)
    {
    }

    // An empty criterion gives empty text and no values. Tokens left over after a full expression
    // are an error, as the bracket in IDADE = 1 ) is.
    CriterioSQL Le()
    {
        CriterioSQL r;
        if (atual().tipo != Tipo::Fim)
            r.texto = expressao();
        if (atual().tipo != Tipo::Fim)
            erro();
        r.valores = m_valores;
        return r;
    }

private:
    // m_pos moves forward only past tokens already recognised, so it stops at Fim and stays inside
    // the list.
    const Token& atual() const { return m_tokens[m_pos]; }
    bool palavra(const char* p) const
    {
        return atual().tipo == Tipo::Palavra &&
               atual().texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(const char* p) const
    {
        return atual().tipo == Tipo::Simbolo && atual().texto == QLatin1String(p);
    }
    [[noreturn]] void erro() const
    {
        if (atual().tipo == Tipo::Fim)
            throw ErroCriterio(QStringLiteral("Critério incompleto."));
        throw ErroCriterio(
            QStringLiteral("Critério inválido a partir de \"%1\".").arg(m_fonte.mid(atual().posicao, 20)));
    }
    void espera(const char* s)
    {
        if (!simbolo(s))
            erro();
        ++m_pos;
    }
    // Portuguese E and OU count as AND and OR on input; the SQL gets the English words.
    bool conector() const { return palavra("AND") || palavra("OR") || palavra("E") || palavra("OU"); }
    // These words can't be an unquoted field name; a field called E has to be typed in double
    // quotes.
    bool palavraReservada() const
    {
        return conector() || palavra("LIKE") || palavra("BETWEEN") || palavra("TO_DATE") || palavra("IS") ||
               palavra("NOT") || palavra("IN") || palavra("NULL");
    }

    // Joins the terms left to right without adding brackets, so the database's own precedence
    // applies and AND binds tighter than OR. Brackets typed by the user are carried over by termo.
    QString expressao()
    {
        QString r = termo();
        while (conector()) {
            const bool ou = palavra("OR") || palavra("OU");
            ++m_pos;
            r += ou ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            r += termo();
        }
        return r;
    }

    QString termo()
    {
        if (palavra("NOT")) {
            ++m_pos;
            return QStringLiteral("NOT ") + termo();
        }
        if (simbolo("(")) {
            ++m_pos;
            QString r = QStringLiteral("( ") + expressao() + QStringLiteral(" )");
            espera(")");
            return r;
        }
        return comparacao();
    }

    // Accepts a name only if it is among m_campos, matched without regard to case, and returns the
    // listed spelling: nome finds NOME. This keeps other columns and functions out of the SQL.
    QString campo()
    {
        const Token& t = atual();
        if (t.tipo != Tipo::Campo && (t.tipo != Tipo::Palavra || palavraReservada()))
            erro();
        for (const QString& listado : m_campos) {
            if (listado.compare(t.texto, t.tipo == Tipo::Campo ? Qt::CaseSensitive : Qt::CaseInsensitive) ==
                    0 ||
                (t.tipo == Tipo::Campo && listado.compare(t.texto, Qt::CaseInsensitive) == 0)) {
                ++m_pos;
                return CampoEntreAspas(listado);
            }
        }
        throw ErroCriterio(QStringLiteral("Campo \"%1\" não está entre os campos disponíveis.").arg(t.texto));
    }

    // A comparison has a field on the left and literals on the right, so two fields can't be
    // compared: valor refuses a name.
    QString comparacao()
    {
        const QString nome = campo();
        if (palavra("IS")) {
            ++m_pos;
            const bool nao = palavra("NOT");
            if (nao)
                ++m_pos;
            if (!palavra("NULL"))
                erro();
            ++m_pos;
            return nome + (nao ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // After a field, NOT is legal just before LIKE, BETWEEN or IN; a NOT in front of a whole
        // term is handled in termo.
        const bool nao = palavra("NOT");
        if (nao) {
            ++m_pos;
            if (!palavra("LIKE") && !palavra("BETWEEN") && !palavra("IN"))
                erro();
        }
        const QString negacao = nao ? QStringLiteral(" NOT") : QString();
        if (palavra("LIKE")) {
            ++m_pos;
            if (atual().tipo != Tipo::Texto)
                erro();
            return nome + negacao + QStringLiteral(" LIKE ") +
                   parametro(atual().texto, db::FieldType::String, 1);
        }
        if (palavra("BETWEEN")) {
            ++m_pos;
            const QString de = valor();
            // This AND belongs to BETWEEN, so it is consumed here before expressao could take it
            // for a connector. In IDADE BETWEEN 1 AND 5 AND NOME = 'ANA' just the second AND joins
            // terms.
            if (!palavra("AND") && !palavra("E"))
                erro();
            ++m_pos;
            return nome + negacao + QStringLiteral(" BETWEEN ") + de + QStringLiteral(" AND ") + valor();
        }
        if (palavra("IN")) {
            // A list of literals only: a sub-query is not a value.
            ++m_pos;
            espera("(");
            // Set before the first valor, because it turns off the decimal comma: IN (10,5) holds
            // 10 and 5, while = 10,5 is 10.5. An empty list fails in that first valor.
            m_lista = true;
            QStringList itens{valor()};
            while (simbolo(",")) {
                ++m_pos;
                itens << valor();
            }
            m_lista = false;
            espera(")");
            return nome + negacao + QStringLiteral(" IN (") + itens.join(QStringLiteral(", ")) +
                   QLatin1Char(')');
        }
        static const char* const operadores[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char* op : operadores) {
            if (simbolo(op)) {
                ++m_pos;
                return nome + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + valor();
            }
        }
        erro();
    }

    QString valor()
    {
        if (atual().tipo == Tipo::Texto)
            return parametro(atual().texto, db::FieldType::String, 1);
        QString sinal;
        if (simbolo("-") || simbolo("+")) {
            sinal = atual().texto;
            ++m_pos;
        }
        if (atual().tipo == Tipo::Numero) {
            QString numero = sinal + atual().texto;
            // Outside a list, digits, a comma and digits written together are one decimal number.
            const Token& virgula = m_tokens[m_pos + 1];
            // The positions prove that digits, comma and digits touch: in 10,5 the comma is at 0 +
            // 2 and the 5 at 2 + 1. With a space, as in 10, 5, the value is 10 and the comma left
            // behind is refused. Looking two tokens ahead stays in range because the comma check
            // comes first and a comma is not the last token.
            if (!m_lista && !numero.contains(QLatin1Char('.')) && virgula.tipo == Tipo::Simbolo &&
                virgula.texto == QLatin1String(",") &&
                virgula.posicao == atual().posicao + atual().texto.size() &&
                m_tokens[m_pos + 2].tipo == Tipo::Numero &&
                m_tokens[m_pos + 2].posicao == virgula.posicao + 1 &&
                !m_tokens[m_pos + 2].texto.contains(QLatin1Char('.'))) {
                numero += QLatin1Char('.') + m_tokens[m_pos + 2].texto;
                return parametro(numero.toDouble(), db::FieldType::Float, 3);
            }
            return parametro(numero.toDouble(), db::FieldType::Float, 1);
        }
        // After a sign only a number may follow, so a signed TO_DATE is refused.
        if (sinal.isEmpty() && palavra("TO_DATE")) {
            ++m_pos;
            espera("(");
            if (atual().tipo != Tipo::Texto)
                erro();
            const QString texto = atual().texto.trimmed();
            ++m_pos;
            espera(",");
            if (atual().tipo != Tipo::Texto)
                erro();
            const QString formato = atual().texto.trimmed().toUpper();
            if (formato != QLatin1String("DD-MM-YYYY") && formato != QLatin1String("DD/MM/YYYY"))
                erro();
            ++m_pos;
            espera(")");
            // Both separators are tried whichever mask was given, and one-digit days and months
            // are fine: 5/3/2024 and 5-3-2024 both end up as 05/03/2024. An impossible date such
            // as 31/02/2024 is invalid in both.
            QDate data = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
            if (!data.isValid())
                data = QDate::fromString(texto, QStringLiteral("d-M-yyyy"));
            if (!data.isValid())
                throw ErroCriterio(QStringLiteral("Data inválida: \"%1\".").arg(texto));
            // The date travels as bound text, rewritten with slashes, inside a TO_DATE with a
            // fixed mask; Oracle takes other punctuation in place of the mask's hyphens. The
            // tokens were consumed above, hence the 0.
            return QStringLiteral("TO_DATE(%1, 'DD-MM-YYYY')")
                .arg(parametro(data.toString(QStringLiteral("dd/MM/yyyy")), db::FieldType::String, 0));
        }
        erro();
    }

    // Binds a literal; avanca tokens are consumed after it.
    QString parametro(const QVariant& v, db::FieldType tipo, int avanca)
    {
        // No column holds a longer text, and the engine refuses such a pattern.
        if (tipo == db::FieldType::String && v.toString().size() > kTamanhoMaximoPesquisa)
            throw ErroCriterio(
                QStringLiteral("Um texto do critério passa de %1 caracteres.").arg(kTamanhoMaximoPesquisa));
        QString nome;
        // The counter goes on from the last name and skips those the base query already uses: with
        // FILTRO_1 occupied the first literal becomes FILTRO_2. A clash would bind one value in
        // both places.
        do
            nome = QStringLiteral("FILTRO_%1").arg(++m_proximo);
        while (m_ocupados.contains(nome, Qt::CaseInsensitive));
        m_valores.append({v, nome, tipo});
        m_pos += avanca;
        return QLatin1Char(':') + nome;
    }

    QString m_fonte;
    QVector<Token> m_tokens;
    qsizetype m_pos = 0;
    QStringList m_campos;
    QStringList m_ocupados;
    QVector<TParametroFiltro> m_valores;
    int m_proximo = 0;
    bool m_lista = false; // inside IN ( ... ), where a comma always separates
};

// Lets db::Query find the parameter names by giving it the SQL; the query is temporary and not
// opened.
QStringList nomesDeParametros(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SQL = sql;
    QStringList nomes;
    for (int i = 0; i < q->ParamCount(); ++i)
        nomes << q->Params(i)->Name();
    return nomes;
}

QListWidget* lista(QWidget* parent, const char* nome, bool ordenada)
{
    auto* l = new QListWidget(parent);
    ui::RegisterComponent(l, QString::fromLatin1(nome), ui::ComponentKind::Other);
    l->setSortingEnabled(ordenada);
    return l;
}

QStringList itensDe(const QListWidget* l)
{
    QStringList itens;
    for (int i = 0; i < l->count(); ++i)
        itens << l->item(i)->text();
    return itens;
}

// Suffix that marks a descending item in the chosen list. Adiciona appends it, Filtro looks for
// it, Remove strips it and ExecutaOK moves it out of the quotes, so they all need the same text,
// leading space included.
const QString kDesc = QStringLiteral(" desc");

} // namespace

CriterioSQL TraduzCriterio(const QString& criterio, const QStringList& campos,
                           const QStringList& nomesOcupados)
{
    // A control character typed or pasted in never reaches the database (line breaks do not count).
    if (TemCaracteresDeControle(criterio, true))
        throw ErroCriterio(QStringLiteral("O critério contém caracteres de controle."));
    return Leitor(criterio, campos, nomesOcupados).Le();
}

// Writes the items as one comma-separated line. An item that is empty or has a space, control
// character, comma or double quote goes in quotes with inner quotes doubled: NOME and DATA desc
// give NOME,"DATA desc". DeCommaText reads it back to the same items.
QString ParaCommaText(const QStringList& itens)
{
    QStringList partes;
    for (const QString& item : itens) {
        bool aspas = item.isEmpty();
        for (QChar c : item)
            if (c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"'))
                aspas = true;
        if (aspas) {
            QString q = item;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            partes << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            partes << item;
        }
    }
    return partes.join(QLatin1Char(','));
}

// Reads the line back. Without quotes an item ends at a space as well as at a comma, so A B is two
// items. Two commas in a row give an empty item, but a comma at the end adds none.
QStringList DeCommaText(const QString& texto)
{
    QStringList itens;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        while (i < n && texto[i] <= QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            while (i < n && texto[i] > QLatin1Char(' ') && texto[i] != QLatin1Char(','))
                item += texto[i++];
        }
        itens << item;
        while (i < n && texto[i] <= QLatin1Char(' '))
            ++i;
        if (i < n && texto[i] == QLatin1Char(','))
            ++i;
    }
    return itens;
}

// The query to filter isn't known yet, so the field lists stay empty here and Filtro fills them on
// each call.
TF_FiltroGlobal::TF_FiltroGlobal(QWidget* owner) : Form(owner)
{
    SetCaption(QStringLiteral("Filtro"));
    SetBorderStyle(ui::BorderStyle::bsDialog);
    FormPosition = ui::Position::poScreenCenter;
    KeyPreview = true;
    resize(560, 400);

    const MolduraJanela moldura = CriaMoldura(this, false);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    ToolBar1 = moldura.ToolBar1;
    B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela->OnClick = [this] { B_CancelaClick(); };

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheet1 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Critério de Seleção"));
    auto* criterio = new QGridLayout(TabSheet1);
    Label1 = new ui::Label(TabSheet1, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"));
    ListFieldWhere = lista(TabSheet1, "ListFieldWhere", true);
    Label2 = new ui::Label(TabSheet1, QStringLiteral("Label2"), QStringLiteral("Critério"));
    MemoWhere = new ui::Memo(TabSheet1, QStringLiteral("MemoWhere"));
    SpeedButton1 = new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"));
    SpeedButton2 =
        new ui::SpeedButton(TabSheet1, QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"));
    SpeedButton1->OnClick = [this] { MemoWhere->SetText(QString()); };
    // StrWhere is the memo's text at the time Filtro was called, so this undoes the edits of the
    // current showing.
    SpeedButton2->OnClick = [this] { MemoWhere->SetText(StrWhere); };
    GroupBox1 = new ui::GroupBox(TabSheet1, QStringLiteral("GroupBox1"), QStringLiteral("Operadores"));
    auto* operadores = new QGridLayout(GroupBox1);
    int n = 0;
    auto botao = [&](const char* nome, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(GroupBox1, QString::fromLatin1(nome), caption, hint);
        operadores->addWidget(b, n / 4, n % 4);
        ++n;
        return b;
    };
    B_Igual = botao("B_Igual", QStringLiteral("="), QStringLiteral("Igual"));
    B_Diferente = botao("B_Diferente", QStringLiteral("<>"), QStringLiteral("Diferente"));
    B_Menor = botao("B_Menor", QStringLiteral("<"), QStringLiteral("Menor"));
    B_Maior = botao("B_Maior", QStringLiteral(">"), QStringLiteral("Maior"));
    B_MenorIgual = botao("B_MenorIgual", QStringLiteral("<="), QStringLiteral("Menor ou Igual"));
    B_MaiorIgual = botao("B_MaiorIgual", QStringLiteral(">="), QStringLiteral("Maior ou Igual"));
    B_AbreParenteses = botao("B_AbreParenteses", QStringLiteral("("), QStringLiteral("Abre Parênteses"));
    B_FechaParenteses = botao("B_FechaParenteses", QStringLiteral(")"), QStringLiteral("Fecha Parênteses"));
    B_E = botao("B_E", QStringLiteral("E"), QString());
    B_OU = botao("B_OU", QStringLiteral("OU"), QString());
    B_Iniciado = botao("B_Iniciado", QStringLiteral("Iniciado por"), QString());
    B_Contendo = botao("B_Contendo", QStringLiteral("Contendo"), QString());
    B_Finalizado = botao("B_Finalizado", QStringLiteral("Finalizado por"), QString());
    B_Periodo = botao("B_Periodo", QStringLiteral("Período"), QString());
    B_Igual->OnClick = [this] {
        Acrescenta(Expressao(QStringLiteral("Valor igual a"), QStringLiteral("=")));
    };
    B_Diferente->OnClick = [this] {
        Acrescenta(Expressao(QStringLiteral("Diferente de"), QStringLiteral("<>")));
    };
    B_Menor->OnClick = [this] { Acrescenta(Expressao(QStringLiteral("Menor que"), QStringLiteral("<"))); };
    B_Maior->OnClick = [this] { Acrescenta(Expressao(QStringLiteral("Maior que"), QStringLiteral(">"))); };
    B_MenorIgual->OnClick = [this] {
        Acrescenta(Expressao(QStringLiteral("Menor ou igual a"), QStringLiteral("<=")));
    };
    B_MaiorIgual->OnClick = [this] {
        Acrescenta(Expressao(QStringLiteral("Maior ou igual a"), QStringLiteral(">=")));
    };
    B_AbreParenteses->OnClick = [this] { Acrescenta(QStringLiteral(" ( ")); };
    B_FechaParenteses->OnClick = [this] { Acrescenta(QStringLiteral(" ) ")); };
    B_E->OnClick = [this] { Acrescenta(QStringLiteral(" AND ")); };
    B_OU->OnClick = [this] { Acrescenta(QStringLiteral(" OR ")); };
    B_Iniciado->OnClick = [this] { Acrescenta(ExpressaoLike(1)); };
    B_Contendo->OnClick = [this] { Acrescenta(ExpressaoLike(2)); };
    B_Finalizado->OnClick = [this] { Acrescenta(ExpressaoLike(3)); };
    B_Periodo->OnClick = [this] { Periodo(); };
    criterio->addWidget(Label1, 0, 0);
    criterio->addWidget(ListFieldWhere, 1, 0, 3, 1);
    criterio->addWidget(Label2, 0, 1, 1, 2);
    criterio->addWidget(MemoWhere, 1, 1, 1, 2);
    criterio->addWidget(SpeedButton1, 2, 1);
    criterio->addWidget(SpeedButton2, 2, 2);
    criterio->addWidget(GroupBox1, 3, 1, 1, 2);

    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Classificação"));
    auto* ordem = new QGridLayout(TabSheet2);
    Label3 = new ui::Label(TabSheet2, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"));
    ListFieldOrder = lista(TabSheet2, "ListFieldOrder", true);
    Label4 = new ui::Label(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Classificar por"));
    // Unsorted, because the sequence of its items is the sequence of the sort keys.
    ListFieldOrderSelect = lista(TabSheet2, "ListFieldOrderSelect", false);
    ckDesc = new ui::CheckBox(TabSheet2, QStringLiteral("ckDesc"), QStringLiteral("Decrescente"));
    B_adiciona = new ui::SpeedButton(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = new ui::SpeedButton(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    B_adiciona->OnClick = [this] { Adiciona(); };
    B_Remove->OnClick = [this] { Remove(); };
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
            [this] { ui::Guard([this] { Adiciona(); }); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
            [this] { ui::Guard([this] { Remove(); }); });
    ordem->addWidget(Label3, 0, 0);
    ordem->addWidget(ListFieldOrder, 1, 0, 4, 1);
    ordem->addWidget(B_adiciona, 1, 1);
    ordem->addWidget(B_Remove, 2, 1);
    ordem->addWidget(ckDesc, 3, 1);
    ordem->addWidget(Label4, 0, 2);
    ordem->addWidget(ListFieldOrderSelect, 1, 2, 4, 1);

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    AddComponent(Query1, ui::ComponentKind::Query);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

QString TF_FiltroGlobal::OrdemCommaText() const
{
    return ParaCommaText(itensDe(ListFieldOrderSelect));
}

// Call this before Filtro, which leaves the chosen fields out of the available list. The text
// isn't checked here; ExecutaOK refuses names that are not fields.
void TF_FiltroGlobal::SetOrdemCommaText(const QString& texto)
{
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(DeCommaText(texto));
}

// Returns the SQL for the caller, with ParametersValues holding the values for it; MainTable
// itself isn't changed. Cancelling returns the query's current SQL and leaves the values read from
// it here. With Oculto the criterion already in the memo is applied without showing the window,
// and a refusal leaves as platform::Abort.
QString TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto)
{
    // Kept as a plain pointer for Literal and ExecutaOK, so the query must outlive the use of the
    // dialog.
    MTable = &MainTable;
    ParametersValues.clear();
    // The current values are saved because the base query's own parameters need them again in the
    // new statement, for the trial and for the result.
    for (int i = 0; i < MainTable.ParamCount(); ++i) {
        const db::Param* p = MainTable.Params(i);
        ParametersValues.append({p->Value(), p->Name(), p->DataType});
    }
    ParametersCount = int(ParametersValues.size());

    const QStringList campos = MainTable.FieldNames();
    ListFieldWhere->clear();
    ListFieldWhere->addItems(campos);
    const QStringList escolhidos = itensDe(ListFieldOrderSelect);
    ListFieldOrder->clear();
    for (const QString& campo : campos)
        if (!escolhidos.contains(campo) && !escolhidos.contains(campo + kDesc))
            ListFieldOrder->addItem(campo);
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        ExecutaOK();
        return ResultCommand;
    }
    if (ShowModal() == ui::mrOk)
        return ResultCommand;
    return MainTable.SQL.Text();
}

// Checks everything before it publishes anything: ResultCommand and ParametersValues are assigned
// at the very end, so a refusal leaves the earlier result as it was.
void TF_FiltroGlobal::ExecutaOK()
{
    // Shows the reason and then throws, so none of the calls below returns; Abort is the type that
    // TF_Erro::Translate drops without a second message.
    auto recusa = [](const QString& motivo) {
        ui::MessageDlg(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                motivo,
            ui::mtError, {ui::mbOK});
        throw platform::Abort();
    };
    const QStringList campos = MTable ? MTable->FieldNames() : QStringList();
    // The line break keeps the two texts apart; otherwise a parameter at the end of the base query
    // could run into the first word of the condition, :P and ATIVO reading as :PATIVO.
    const QStringList ocupados = nomesDeParametros(SQL_MAINTABLE + QLatin1Char('\n') + CONDICAO_EXTRA);

    CriterioSQL criterio;
    try {
        criterio = TraduzCriterio(MemoWhere->Text(), campos, ocupados);
    } catch (const ErroCriterio& e) {
        recusa(e.message());
    }

    QString c;
    const bool temCriterio = !criterio.texto.trimmed().isEmpty();
    const bool temExtra = !CONDICAO_EXTRA.trimmed().isEmpty();
    // Each part gets its own brackets. Without them A OR B with the extra condition C would read A
    // OR (B AND C), and rows matching A would escape the extra condition.
    if (temCriterio && temExtra)
        c = QStringLiteral("(") + criterio.texto + QStringLiteral(") AND (") + CONDICAO_EXTRA +
            QStringLiteral(")");
    else if (temCriterio)
        c = QStringLiteral("(") + criterio.texto + QStringLiteral(")");
    else if (temExtra)
        c = QStringLiteral("(") + CONDICAO_EXTRA + QStringLiteral(")");

    // The order items are field names of the list, ascending or with " desc".
    QString ordem;
    const QStringList escolhidos = itensDe(ListFieldOrderSelect);
    if (!escolhidos.isEmpty()) {
        for (const QString& item : escolhidos) {
            // The list can come from SetOrdemCommaText, so each name is checked against the
            // query's fields before it goes into the SQL.
            const QString nome = item.endsWith(kDesc) ? item.chopped(kDesc.size()) : item;
            if (!campos.contains(nome, Qt::CaseInsensitive))
                recusa(QStringLiteral("Campo \"%1\" não está entre os campos disponíveis.").arg(nome));
        }
        QString lista = ParaCommaText(escolhidos).trimmed();
        for (const QString& item : escolhidos) {
            if (!item.endsWith(kDesc))
                continue;
            // An item with the suffix holds a space, so it comes quoted as a whole, and the suffix
            // has to move outside the quotes: "DATA desc" loses its last six characters, gets the
            // quote back and becomes "DATA" desc.
            QString citado = ParaCommaText({item});
            if (citado.startsWith(QLatin1Char('"')))
                lista.replace(citado, citado.chopped(kDesc.size() + 1) + QStringLiteral("\"") + kDesc);
        }
        ordem = QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + lista;
    }

    // The base query becomes an inline view, so the criterion can name its output columns and its
    // own WHERE is left alone.
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    // The trial adds 1 = 0, so the database checks the statement but returns no rows. With NOME =
    // 'ANA' it has where (NOME = :FILTRO_1) and 1 = 0, and the result is the same without the last
    // condition.
    const QString teste =
        base +
        (c.isEmpty() ? QStringLiteral(" where 1 = 0")
                     : QStringLiteral(" where ") + c.trimmed() + QStringLiteral(" and 1 = 0")) +
        ordem;
    const QString resultado =
        base + (c.isEmpty() ? QString() : QStringLiteral(" where ") + c.trimmed()) + ordem;

    // The criterion's values are searched first: the main query may still carry a FILTRO_1 from an
    // earlier filter, and its old value must not win over the new one.
    auto valorDe = [&](const QString& nome, TParametroFiltro& p) {
        for (const TParametroFiltro& v : criterio.valores)
            if (v.Nome.compare(nome, Qt::CaseInsensitive) == 0) {
                p = v;
                return true;
            }
        for (const TParametroFiltro& v : ParametersValues)
            if (v.Nome.compare(nome, Qt::CaseInsensitive) == 0) {
                p = v;
                return true;
            }
        return false;
    };

    Query1->Close();
    Query1->SQL = teste;
    for (int i = 0; i < Query1->ParamCount(); ++i) {
        TParametroFiltro p{QVariant(), QString(), db::FieldType::Unknown};
        if (valorDe(Query1->Params(i)->Name(), p)) {
            Query1->Params(i)->Value = p.Valor;
            Query1->Params(i)->DataType = p.Tipo;
        }
    }
    try {
        Query1->Open();
        Query1->Close();
    } catch (const platform::Exception& e) {
        recusa(e.message());
    } catch (const std::exception& e) {
        recusa(QString::fromUtf8(e.what()));
    }

    // The values are rebuilt in the order of the names found in the final SQL, which drops those
    // of an earlier filter no longer used. A name without a value stays in the list with an empty
    // QVariant and type Unknown.
    QVector<TParametroFiltro> necessarios;
    for (const QString& nome : nomesDeParametros(resultado)) {
        TParametroFiltro p{QVariant(), nome, db::FieldType::Unknown};
        valorDe(nome, p);
        necessarios.append(p);
    }
    ParametersValues = necessarios;
    ParametersCount = int(necessarios.size());
    ResultCommand = resultado;
}

// A refused criterion throws out of ExecutaOK, so the modal result isn't set and the window stays
// open for correction.
void TF_FiltroGlobal::B_OKClick()
{
    ExecutaOK();
    SetModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick()
{
    SetModalResult(ui::mrCancel);
}

void TF_FiltroGlobal::FormKeyPress(QChar& Key)
{
    // Character 27 is Esc; it is blanked and then handled as a click on Cancela.
    if (Key == QChar(27)) {
        Key = QChar();
        B_CancelaClick();
    }
}

// Adds at the end of the memo, not at the cursor. An empty piece means that a prompt was cancelled
// or no field was chosen, and changes nothing.
void TF_FiltroGlobal::Acrescenta(const QString& pedaco)
{
    if (!pedaco.isEmpty())
        MemoWhere->SetText(MemoWhere->Text() + pedaco);
}

QString TF_FiltroGlobal::CampoSelecionado() const
{
    const QListWidgetItem* item = ListFieldWhere->currentItem();
    // An item can be current without being selected, so both are checked.
    return item && item->isSelected() ? item->text() : QString();
}

// Writes a typed value in the notation Leitor reads, by the field's type. A date 5/3/2024 becomes
// TO_DATE('05/03/2024', 'DD-MM-YYYY'), D'AVILA becomes 'D''AVILA', and other types go in as typed
// and are judged when OK is pressed.
QString TF_FiltroGlobal::Literal(const QString& campo, const QString& valor)
{
    db::Field* field = MTable ? MTable->FindField(campo) : nullptr;
    const db::FieldType tipo = field ? field->DataType() : db::FieldType::String;
    if (tipo == db::FieldType::DateTime) {
        const QDate data = QDate::fromString(valor.trimmed(), QStringLiteral("d/M/yyyy"));
        if (!data.isValid()) {
            ui::MessageDlg(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), ui::mtError,
                           {ui::mbOK});
            throw platform::Abort();
        }
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(data.toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (tipo == db::FieldType::String || tipo == db::FieldType::Unknown) {
        QString texto = valor;
        texto.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + texto + QLatin1Char('\'');
    }
    return valor;
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, {ui::mbOK});
        return {};
    }
    QString valor;
    if (!ui::InputQuery(titulo, campo, valor) || valor.isEmpty())
        return {};
    return QLatin1Char(' ') + CampoEntreAspas(campo) + QLatin1Char(' ') + operador + QLatin1Char(' ') +
           Literal(campo, valor);
}

// opcao places the wildcard: for ANA, 1 gives 'ANA%', 2 gives '%ANA%' and 3 gives '%ANA'. The
// value is written as text whatever the field's type, because the reader takes only a quoted text
// after LIKE.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty())
        throw platform::Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    const QString titulo = opcao == 1   ? B_Iniciado->Caption()
                           : opcao == 2 ? B_Contendo->Caption()
                                        : B_Finalizado->Caption();
    QString valor;
    if (!ui::InputQuery(titulo, campo, valor) || valor.isEmpty())
        return {};
    valor.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString padrao = opcao == 1   ? valor + QLatin1Char('%')
                           : opcao == 2 ? QLatin1Char('%') + valor + QLatin1Char('%')
                                        : QLatin1Char('%') + valor;
    return QLatin1Char(' ') + CampoEntreAspas(campo) + QStringLiteral(" like '") + padrao + QLatin1Char('\'');
}

// Asks for both ends and appends once, so stopping at either prompt leaves the memo as it was. The
// first value goes through Literal before the second is asked, so a bad date stops at once.
void TF_FiltroGlobal::Periodo()
{
    const QString campo = CampoSelecionado();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, {ui::mbOK});
        return;
    }
    QString inicial;
    if (!ui::InputQuery(QStringLiteral("Valor Inicial"), campo, inicial) || inicial.isEmpty())
        return;
    const QString de = Literal(campo, inicial);
    QString final_;
    if (!ui::InputQuery(QStringLiteral("Valor Final"), campo, final_) || final_.isEmpty())
        return;
    const QString ate = Literal(campo, final_);
    Acrescenta(QLatin1Char(' ') + CampoEntreAspas(campo) + QStringLiteral(" BETWEEN ") + de +
               QStringLiteral(" AND ") + ate);
}

void TF_FiltroGlobal::Adiciona()
{
    QListWidgetItem* item = ListFieldOrder->currentItem();
    if (!item)
        return;
    const QString campo = item->text();
    // takeItem hands the item over to the caller, so it must be deleted; its text was copied
    // first.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->Checked() ? campo + kDesc : campo);
}

void TF_FiltroGlobal::Remove()
{
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    QString campo = item->text();
    // The suffix goes, so the field returns to the available list under its plain name and can be
    // added again in either direction.
    if (campo.endsWith(kDesc))
        campo.chop(kDesc.size());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    ListFieldOrder->addItem(campo);
}
