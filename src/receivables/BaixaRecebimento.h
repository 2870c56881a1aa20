#pragma once
// The values a write-off stages for one open title: the gross and net values, the two additions
// (fine and interest) and the two discounts (early-payment discount and rebate) at a base date,
// as the company's financial parameters distribute them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Field;
class Query;
class UpdateSql;
} // namespace db

namespace receivables {

// The receipt columns of TARVO_FIN.PARAMETROS for one local company: the visible numbers of the
// four ledger accounts (null when none) and the eight switches.
struct ParametrosBaixa
{
    QVariant contaAcrescimo1, contaAcrescimo2, contaDesconto1, contaDesconto2;
    bool acrescimo1Multa = false, acrescimo1Mora = false;
    bool acrescimo2Multa = false, acrescimo2Mora = false;
    bool desconto1DescontoAte = false, desconto1Abatimento = false;
    bool desconto2DescontoAte = false, desconto2Abatimento = false;
};

// What the write-off reads of a listed open title; the charges and the updated value are the
// package's values at the base date.
struct TituloParaBaixa
{
    double valorAberto = 0;
    double valorAtualizado = 0;
    double valorMulta = 0;
    double valorMora = 0;
    double diasAtraso = 0;
    QDate dataDesconto;  // null: no early-payment discount
    double desconto = 0; // percentage
    double abatimento = 0;
};

struct ValoresBaixa
{
    double valorBruto = 0;
    double valorLiquido = 0;
    double acrescimo1 = 0, acrescimo2 = 0;
    double desconto1 = 0, desconto2 = 0;
};

// Additions only for a late title; the discount up to and including its date; the rebate always.
// A charge switched into both additions goes into both. Amounts come out in cents, as the work
// table keeps them; the net value stays the package's updated value.
ValoresBaixa CalculaBaixa(const TituloParaBaixa& titulo, const QDate& dataBase,
                          const ParametrosBaixa& parametros);

// The receipt line kept consistent by the value the user types: with the gross value typed the net
// is gross + additions - discounts, with the net typed the gross is net - additions + discounts.
// Left to right in double precision, without rounding of its own (the work table keeps cents).
ValoresBaixa AtualizaValor(const ValoresBaixa& linha, bool brutoDigitado);

// The parameters of the local company; none when the company has no parameter row.
std::optional<ParametrosBaixa> LeParametrosBaixa(const QVariant& empresaLocal);

// The key of the ledger account with that visible number belonging to the local company or to a
// company the local company is a branch of; null for no number, 0 or no such account.
QVariant ChaveContaLocal(const QVariant& conta, const QVariant& empresaLocal);
// The description of that ledger account of the local company (or of its head office); empty
// when there is none.
QString DescricaoContaLocal(const QString& conta, const QVariant& empresaLocal);
// The columns every receipt table copies of its line, from the title to the last account (the
// direct receipt adds the observation, the bank receipt the movement before them).
QStringList ColunasLinhaRecebimento();

// The sum of a number column over every row of the dataset, without moving it.
double SomaColuna(const db::Query& q, const char* coluna);

// One receipt row inserted into tabela from the current row of origem, column by column: numbers
// as numbers (an empty account is written as 0), DATA as date and time, OBSERVACAO as text.
// extras: columns whose values do not come from origem (the receipt's own key).
void InsereRecebimento(const QString& tabela, const QStringList& colunas, const db::Query& origem,
                       const QVariantMap& extras = {});

// The value into the field unless it holds it already: a value left as it is does not count as a
// change (nor brings the close question).
void PoeValor(db::Field* campo, const QVariant& valor);

// INSERT, UPDATE and DELETE of a table by its listed columns, keyed by chave; the columns of
// datas go through TRUNC.
void EscreveTabela(db::UpdateSql& upd, const QString& tabela, const QStringList& colunas, const QString& chave,
                   const QStringList& datas);

// The condition that a row C belongs to the local company :LOCAL or to a company that lists it as
// its branch (ledger and bank accounts).
QString CondicaoEmpresaLocal();
// The ledger accounts a receipt line may choose, for TF_PesquisaGlobal in word-search style (the
// local company bound as :LOCAL).
QString SqlPesquisaContaLocal();

} // namespace receivables
