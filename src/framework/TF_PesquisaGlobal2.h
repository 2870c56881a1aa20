#pragma once
// The search dialog driven by SQL text; one instance for the module's life. Also the search
// condition, shared with TF_PesquisaGlobal5 and TF_PesquisaGlobal5Report: the caller's SQL
// wrapped in an outer select, one column compared with what the user typed, the typed value
// always bound as a parameter.
#include "framework/TF_PesquisaGlobal.h"

#include <QStringList>

// The style argument of the search dialogs: the grid only, or the grid and the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// How the searched column and the typed text are compared.
enum class CasoPesquisa { Maiusculas, Minusculas, Identico };

// The bind parameter that carries the typed value of a search.
extern const QString ParametroPesquisa;

// A search comparison: "LIKE :VALOR_PESQUISA" and the value that parameter takes.
struct ComparacaoPesquisa
{
    QString comparacao;
    QString valor;
};
// The comparison for an operator of the dialogs' list ("Contendo", "Iniciado", "Finalizado",
// "=", "<", "<=", ">", ">=", "<>"); any other operator is refused.
ComparacaoPesquisa MontaPredicado(const QString& operador, const QString& valor);
// Its two halves: the SQL operator ("LIKE" for the three text operators) and the typed value,
// trimmed, with the "%" the operator asks for.
QString OperadorPesquisa(const QString& operador);
QString ValorPesquisa(const QString& operador, const QString& valor);

// A column name in double quotes (inner quotes doubled).
QString EntreAspas(const QString& nome);
// The column expression and the typed text in the chosen case.
QString ExpressaoColuna(const QString& campo, CasoPesquisa caso);
QString TextoNoCaso(const QString& texto, CasoPesquisa caso);

// The wrapped query's lines with the search condition line put under the last
// "/* Clausula WHERE */" marker, the previous condition gone and the order part kept.
QStringList SQLComCondicao(const QStringList& linhas, const QString& linhaCondicao);
// The lines ordered ascending by a column: the last "/* Clausula ORDER BY */" marker and
// everything after it give way to the new order.
QStringList SQLOrdenadoPorColuna(const QStringList& linhas, const QString& campo);
// Gives the query new lines and the typed value and opens it; when that fails the query gets
// its previous lines back, reopens, and the error goes on to the caller.
void AbrePesquisa(db::Query& consulta, const QStringList& linhas, const QString& valor);
// Column n (1-based) of the query's current row; null when the query has no row.
QVariant ValorDaColuna(const db::Query& consulta, int n);

class TF_PesquisaGlobal2 : public TF_PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    BotaoRadio* RadioMinuscula;
    BotaoRadio* RadioMaiuscula;
    BotaoRadio* RadioIdentico;
    ui::Button* B_Pesquisa;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;

    // ResultField, DefaultField and DefaultOperator count from 1. Null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    QString Predicado(const QString& operador, const QString& valor);
    void B_PesquisaClick();
    void Localizar1Click();
    void DBGrid1TitleClick(ui::Column& column);
    void FormActivate() override;

protected:
    void QueryAfterOpen() override;

private:
    QString m_valorPredicado;
};

extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
