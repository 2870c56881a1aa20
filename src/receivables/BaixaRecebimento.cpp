/*
 * Works out the amounts for settling a receivable title and provides the database helpers for its
 * receipt rows. LeParametrosBaixa reads the switches, CalculaBaixa uses them to propose the first
 * amounts, and AtualizaValor rebalances gross and net after an edit. The account lookups and the
 * search share one SQL condition, so they accept the same accounts. The functions that write rows
 * build their SQL from column lists, so the names in those lists must be real column names.
 * Nothing is remembered between calls.
 */
#include "receivables/BaixaRecebimento.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

namespace receivables {

namespace {

double centavos(double v)
{
    return db::sqlite::functions::roundNumber(v, 2);
}

// Accounts of the local company or of the company it is a branch of.
const char* const kContaDaEmpresaLocal =
    R"((C.CODIGO_EMPRESA = :LOCAL
        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL F
                                 WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL)))";

} // namespace

// Net is taken from valorAtualizado and is not derived from the other amounts. With 1000.00 open,
// 1030.00 updated, 5 days late, valorMulta 20.00 and valorMora 10.00, the switches acrescimo1Multa
// and acrescimo2Mora give gross 1000.00, net 1030.00 and additions of 20.00 and 10.00.
ValoresBaixa CalculaBaixa(const TituloParaBaixa& titulo, const QDate& dataBase, const ParametrosBaixa& p)
{
    ValoresBaixa v;
    v.valorBruto = titulo.valorAberto;
    v.valorLiquido = titulo.valorAtualizado;
    // The four switches are independent: an amount switched on for both additions is counted in
    // both, and one switched on for neither appears in none.
    if (titulo.diasAtraso > 0) {
        if (p.acrescimo1Multa)
            v.acrescimo1 += titulo.valorMulta;
        if (p.acrescimo1Mora)
            v.acrescimo1 += titulo.valorMora;
        if (p.acrescimo2Multa)
            v.acrescimo2 += titulo.valorMulta;
        if (p.acrescimo2Mora)
            v.acrescimo2 += titulo.valorMora;
    }
    // A title without a discount date never gets the early-payment discount.
    if (titulo.dataDesconto.isValid() && dataBase <= titulo.dataDesconto) {
        // The discount is a percentage of the open amount, so 2 on 1000.00 gives 20.00. The limit
        // date itself still earns it.
        const double desconto = v.valorBruto * (titulo.desconto / 100);
        if (p.desconto1DescontoAte)
            v.desconto1 += desconto;
        if (p.desconto2DescontoAte)
            v.desconto2 += desconto;
    }
    // The abatement is an amount, not a percentage, and applies whatever the dates or the delay.
    if (p.desconto1Abatimento)
        v.desconto1 += titulo.abatimento;
    if (p.desconto2Abatimento)
        v.desconto2 += titulo.abatimento;
    // Rounding comes last, on the sums: parts of 0.004 and 0.004 give 0.01, where rounding each
    // one first would give 0.
    for (double* valor :
         {&v.valorBruto, &v.valorLiquido, &v.acrescimo1, &v.acrescimo2, &v.desconto1, &v.desconto2})
        *valor = centavos(*valor);
    return v;
}

// Only one side is recalculated, the one the user did not type. Gross 1000 with additions 20 and
// 10 and a discount of 5 gives net 1025, and typing net 1025 leads back to gross 1000. The result
// is not rounded here.
ValoresBaixa AtualizaValor(const ValoresBaixa& linha, bool brutoDigitado)
{
    ValoresBaixa v = linha;
    if (brutoDigitado)
        v.valorLiquido = v.valorBruto + v.acrescimo1 + v.acrescimo2 - v.desconto1 - v.desconto2;
    else
        v.valorBruto = v.valorLiquido - v.acrescimo1 - v.acrescimo2 + v.desconto1 + v.desconto2;
    return v;
}

// Returns nullopt when the company has no row in PARAMETROS, so callers must test the result. The
// accounts are left joins, so one that is not configured comes back null and does not hide the
// whole row.
std::optional<ParametrosBaixa> LeParametrosBaixa(const QVariant& empresaLocal)
{
    auto q =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5130*/ CA1.CONTA CONTA_CA1, CA2.CONTA CONTA_CA2,
       CD1.CONTA CONTA_CD1, CD2.CONTA CONTA_CD2,
       P.REC_ACRESCIMO1_MULTA, P.REC_ACRESCIMO1_MORA, P.REC_ACRESCIMO2_MULTA, P.REC_ACRESCIMO2_MORA,
       P.REC_DESCONTO1_DESCONTO_ATE, P.REC_DESCONTO1_ABATIMENTO, P.REC_DESCONTO2_DESCONTO_ATE,
       P.REC_DESCONTO2_ABATIMENTO
  FROM TARVO_FIN.PARAMETROS P
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2
 WHERE P.CODIGO_EMPRESA = :EMPRESA)"),
                              {{QStringLiteral("EMPRESA"), empresaLocal}});
    if (q->IsEmpty())
        return std::nullopt;
    // Fields are read by position, accounts at 0 to 3 and switches at 4 to 11, so the SELECT list
    // and these indexes must change together. Only the value 1 turns a switch on.
    const auto liga = [&](int coluna) { return q->Fields(coluna)->AsInteger() == 1; };
    ParametrosBaixa p;
    p.contaAcrescimo1 = q->Fields(0)->Value();
    p.contaAcrescimo2 = q->Fields(1)->Value();
    p.contaDesconto1 = q->Fields(2)->Value();
    p.contaDesconto2 = q->Fields(3)->Value();
    p.acrescimo1Multa = liga(4);
    p.acrescimo1Mora = liga(5);
    p.acrescimo2Multa = liga(6);
    p.acrescimo2Mora = liga(7);
    p.desconto1DescontoAte = liga(8);
    p.desconto1Abatimento = liga(9);
    p.desconto2DescontoAte = liga(10);
    p.desconto2Abatimento = liga(11);
    return p;
}

QVariant ChaveContaLocal(const QVariant& conta, const QVariant& empresaLocal)
{
    // Zero means no account. Text that is not a number, such as "1.1.01", also converts to 0 and
    // returns null without a query.
    if (!conta.isValid() || conta.isNull() || conta.toString().trimmed().isEmpty() || conta.toDouble() == 0)
        return QVariant();
    // MIN guarantees exactly one row, so the field can be read without an empty test: it is null
    // when no account matches and the lowest key when several do.
    auto q =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5131*/ MIN(C.CODIGO_CONTA_CONTABIL)
  FROM TARVO_FIS.CONTA_CONTABIL C
 WHERE C.CONTA = :CONTA
   AND )") + QLatin1String(kContaDaEmpresaLocal),
                              {{QStringLiteral("CONTA"), conta}, {QStringLiteral("LOCAL"), empresaLocal}});
    return q->Fields(0)->Value();
}

// A blank account gives an empty text without a query. MIN works on the description here, so of
// several matches the first in sort order is returned.
QString DescricaoContaLocal(const QString& conta, const QVariant& empresaLocal)
{
    if (conta.trimmed().isEmpty())
        return QString();
    auto q = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #5150*/ MIN(C.DESCRICAO)
  FROM TARVO_FIS.CONTA_CONTABIL C
 WHERE C.CONTA = :CONTA
   AND )") + QLatin1String(kContaDaEmpresaLocal),
        {{QStringLiteral("CONTA"), conta.trimmed()}, {QStringLiteral("LOCAL"), empresaLocal}});
    return q->Fields(0)->AsString();
}

// Each name serves as field of the source row, column of the table and SQL parameter alike, so the
// spelling has to agree in all three.
QStringList ColunasLinhaRecebimento()
{
    return {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
            QStringLiteral("CONTA_ACRESCIMO1"),
            QStringLiteral("CODIGO_TIPO_BAIXA"),
            QStringLiteral("VALOR_BRUTO"),
            QStringLiteral("VALOR_LIQUIDO"),
            QStringLiteral("ACRESCIMO1"),
            QStringLiteral("ACRESCIMO2"),
            QStringLiteral("DESCONTO1"),
            QStringLiteral("DESCONTO2"),
            QStringLiteral("DATA"),
            QStringLiteral("CONTA_ACRESCIMO2"),
            QStringLiteral("CONTA_DESCONTO1"),
            QStringLiteral("CONTA_DESCONTO2")};
}

// Rows are read by index and not by moving the cursor, so the current record stays where it is. A
// closed query sums to 0, and a null cell adds 0.
double SomaColuna(const db::Query& q, const char* coluna)
{
    if (!q.Active())
        return 0;
    const int indice = q.FieldByName(QLatin1String(coluna))->Index();
    double soma = 0;
    for (int linha = 0; linha < q.RecordCount(); ++linha)
        soma += q.ValueAt(linha, indice).toDouble();
    return soma;
}

void InsereRecebimento(const QString& tabela, const QStringList& colunas, const db::Query& origem,
                       const QVariantMap& extras)
{
    // Values in extras are given by the caller, while colunas are copied from the source row. A
    // name in both would appear twice in the INSERT, so the two must not overlap.
    const QStringList todas = extras.keys() + colunas;
    db::Query grava;
    // The template holds the first colon and the join adds the others: columns A and B give "(A,
    // B)" and "(:A, :B)".
    grava.SQL = QStringLiteral("INSERT INTO %1 (%2)\nVALUES (:%3)")
                    .arg(tabela, todas.join(QStringLiteral(", ")), todas.join(QStringLiteral(", :")));
    for (auto it = extras.cbegin(); it != extras.cend(); ++it)
        grava.ParamByName(it.key())->Value = it.value();
    for (const QString& coluna : colunas) {
        const db::Field* f = origem.FieldByName(coluna);
        QVariant valor;
        // Every column except these two is sent as a number, so a new text or date column needs
        // its own case here.
        if (coluna == QLatin1String("DATA"))
            valor = f->AsDateTime();
        else if (coluna == QLatin1String("OBSERVACAO"))
            valor = f->AsString();
        else
            valor = f->AsFloat();
        grava.ParamByName(coluna)->Value = valor;
    }
    grava.ExecSQL();
}

// The condition expects the account table under the alias C and a bound :LOCAL parameter, in any
// statement that takes it in.
QString CondicaoEmpresaLocal()
{
    return QLatin1String(kContaDaEmpresaLocal);
}

// The caller has to bind :LOCAL and :wordsearch. LIKE gets the search text as it is, so wildcards
// must already be part of it.
QString SqlPesquisaContaLocal()
{
    return QStringLiteral(R"(SELECT /*PRG #5151*/ C.DESCRICAO "Descrição", C.CONTA "Conta Contábil"
  FROM TARVO_FIS.CONTA_CONTABIL C
 WHERE C.DESCRICAO LIKE :wordsearch
   AND )") +
           QLatin1String(kContaDaEmpresaLocal) + QStringLiteral("\n ORDER BY C.DESCRICAO");
}

// Columns listed in datas lose their time of day: DATA becomes "TRUNC(:DATA)" in the INSERT and
// "DATA = TRUNC(:DATA)" in the UPDATE, while VALOR is bound as ":VALOR". The key is inserted only
// if it is itself in colunas.
void EscreveTabela(db::UpdateSql& upd, const QString& tabela, const QStringList& colunas,
                   const QString& chave, const QStringList& datas)
{
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        const QString v = datas.contains(c) ? QStringLiteral("TRUNC(:%1)").arg(c) : u':' + c;
        valores << v;
        atribuicoes << c + QStringLiteral(" = ") + v;
    }
    upd.InsertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    // The OLD_ prefix selects the row by the key it was read with, even if the key is among the
    // columns being changed.
    upd.ModifySQL = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3")
                        .arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave);
    upd.DeleteSQL = QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(tabela, chave);
}

// Assigns only a value that differs, so a call with the present value leaves the row untouched.
// The second test is needed because two nulls of different QVariant types may compare as unequal.
void PoeValor(db::Field* campo, const QVariant& valor)
{
    if (campo->Value() == valor || (campo->IsNull() && valor.isNull()))
        return;
    campo->Value = valor;
}

} // namespace receivables
