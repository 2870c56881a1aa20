// Payable titles: the due-date release below the minimum term, the compensated part of advance
// titles, their descriptions and net values, the settled, paid, open and updated values, the number
// of a new title of an invoice, the refunds of supplier advances, the value of a currency index and
// the joined texts of a payment receipt.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"
#include "database/packages/ValorLiquidoTitulo.h"

#include <QDateTime>
#include <optional>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

// The day a value is asked for: the argument's date part, today (server) when absent.
QDate diaPedido(const QVector<QVariant>& args, int posicao)
{
    const QVariant d = asDate(args.value(posicao));
    return d.isNull() ? db::sqlite::functions::currentDateTime().date() : d.toDateTime().date();
}

double dinheiro(double valor)
{
    return db::sqlite::functions::roundNumber(valor, 2);
}

// The payments of a title up to a day, added in one currency (the title's when `moeda` is null).
// Payments by bank movement and payments without one count from their date; a reversed payment
// counts from the date of the movement it reversed and is taken back on the reversal's date, so
// that a value on a past day is the value that day had. `coluna` is VALOR_BRUTO (the part of the
// title written off) or VALOR_LIQUIDO (the money paid). A payment in another currency is brought
// over through the national currency: at the payment's own exchange rate (VALOR_COTACAO) between
// the national and the foreign currency when it has one, else at the index of its day. Null when
// the title does not exist or a quote is missing.
QVariant pagamentos(Engine& engine, const QVariant& titulo, const QDate& dia, QVariant moeda, const QString& coluna)
{
    const QVariant indiceTitulo = scalar(
        engine,
        QStringLiteral("SELECT NVL(CODIGO_INDICE, 0) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
        {{QStringLiteral("T"), titulo}});
    if (indiceTitulo.isNull())
        return QVariant();
    if (moeda.isNull())
        moeda = indiceTitulo;
    const Result linhas = query(engine, QStringLiteral(R"(SELECT 1 SINAL, P.DATA, P.MOEDA_PAGAMENTO, P.VALOR_COTACAO, P.%1 VALOR
  FROM TARVO_FIN.PAGAMENTO_TITULO P
 WHERE P.SEQUENCIAL_TITULO_PAGAR = :T AND TRUNC(P.DATA) <= :D
UNION ALL
SELECT 1, F.DATA, NULL, NULL, F.%1
  FROM TARVO_FIN.PAGAMENTO_FATURA F
 WHERE F.SEQUENCIAL_TITULO_PAGAR = :T AND TRUNC(F.DATA) <= :D
UNION ALL
SELECT 1, NVL(M.DATA, E.DATA), EP.MOEDA_PAGAMENTO, EP.VALOR_COTACAO, EP.%1
  FROM TARVO_FIN.ESTORNO_PAGAMENTO_TITULO EP
  JOIN TARVO_FIN.ESTORNO_PAGAMENTO E ON E.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO
  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.ID_MOVIMENTO_ESTORNADO
 WHERE EP.SEQUENCIAL_TITULO_PAGAR = :T AND TRUNC(NVL(M.DATA, E.DATA)) <= :D
UNION ALL
SELECT -1, E.DATA, EP.MOEDA_PAGAMENTO, EP.VALOR_COTACAO, EP.%1
  FROM TARVO_FIN.ESTORNO_PAGAMENTO_TITULO EP
  JOIN TARVO_FIN.ESTORNO_PAGAMENTO E ON E.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO
 WHERE EP.SEQUENCIAL_TITULO_PAGAR = :T AND TRUNC(E.DATA) <= :D)")
                                                   .arg(coluna),
                                {{QStringLiteral("T"), titulo},
                                 {QStringLiteral("D"), QDateTime(dia, QTime())}});
    const QVariant nacional = scalar(engine, QStringLiteral("SELECT MOEDA_NACIONAL FROM TARVO.CONFIG_TARVO"));
    double total = 0;
    for (int i = 0; i < linhas.rowCount(); ++i) {
        QVariant origem = linhas.at(i, 2);
        if (origem.isNull())
            origem = indiceTitulo;
        const bool origemNacional = !nacional.isNull() && origem.toInt() == nacional.toInt();
        const bool destinoNacional = !nacional.isNull() && moeda.toInt() == nacional.toInt();
        // The payment's rate relates the national currency to the one foreign currency it met.
        const double cotacao = origemNacional != destinoNacional ? linhas.at(i, 3).toDouble() : 0;
        const QVariant convertido =
            converteMoeda(engine, linhas.at(i, 4).toDouble(), origem, cotacao, moeda, cotacao, linhas.at(i, 1));
        if (convertido.isNull())
            return QVariant();
        total += linhas.at(i, 0).toInt() * convertido.toDouble();
    }
    return db::sqlite::functions::round15(total);
}

// What of the title is still owed on the day, in its currency: its value less what was written
// off, 0 once the title has a write-off date.
std::optional<double> valorAberto(Engine& engine, const QVariant& titulo, const QDate& dia)
{
    const Result t = query(engine,
                           QStringLiteral("SELECT VALOR, DATA_BAIXA FROM TARVO_FIN.TITULO_PAGAR "
                                          "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), titulo}});
    if (t.rowCount() == 0)
        return std::nullopt;
    if (!t.at(0, 1).isNull())
        return 0.0;
    const QVariant liquidado = pagamentos(engine, titulo, dia, QVariant(), QStringLiteral("VALOR_BRUTO"));
    if (liquidado.isNull())
        return std::nullopt;
    return dinheiro(t.at(0, 0).toDouble() - dinheiro(liquidado.toDouble()));
}

QDate diaDe(const QVariant& v)
{
    const QVariant d = asDate(v);
    return d.isNull() ? QDate() : d.toDateTime().date();
}

// A column of the receipt's titles (key 0 of the session's IN-list) whose payee (the customer, or
// the supplier when there is none) is `favorecido`, joined in the order given, each text once; on
// a payment day, only the titles paid that day, as the receipts of that day list them.
QVariant concatenaRecibo(Engine& engine, const QVector<QVariant>& args, const QString& coluna, const QString& ordem,
                         const QString& separador)
{
    const QVariant dia = asDate(args.value(1));
    return juntar(query(engine,
                        QStringLiteral(R"(SELECT %1 FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 0)
   AND NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = :F
   AND (:D IS NULL OR EXISTS (SELECT 1 FROM TARVO_FIN.PAGAMENTO_TITULO P
                               WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
                                 AND TRUNC(P.DATA) = TRUNC(:D)))
 ORDER BY %2, T.SEQUENCIAL_TITULO_PAGAR)")
                            .arg(coluna, ordem),
                        {{QStringLiteral("F"), args.value(0)},
                         {QStringLiteral("D"), dia.isNull() ? QVariant() : QVariant(dia.toDateTime())}}),
                  separador);
}

} // namespace

void RegisterTituloPagar(db::sqlite::PackageRegistry& registry)
{
    // LiberacaoVencimentoPagar(empresa, fornecedor, numero_titulo, usuario, vencimento): 1 when
    // that due date of that title was released for the user, else 0.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5, 5,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             db::sqlite::Binds binds;
                             binds.set(QStringLiteral("EMPRESA"), args.value(0));
                             binds.set(QStringLiteral("FORNECEDOR"), args.value(1));
                             binds.set(QStringLiteral("TITULO"), args.value(2));
                             binds.set(QStringLiteral("USUARIO"), args.value(3));
                             binds.set(QStringLiteral("VENCIMENTO"), args.value(4));
                             const auto r = engine.execute(QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_FIN.LIBERACAO_VENCIMENTO_PAGAR
 WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR AND NUMERO_TITULO = :TITULO
   AND UPPER(TRIM(USUARIO_LIBERADO)) = UPPER(TRIM(:USUARIO))
   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:VENCIMENTO))"),
                                                           binds);
                             return r.at(0, 0).toInt() > 0 ? 1 : 0;
                         });
    // What of an advance title the finance module compensated by paying other titles with it; this
    // database keeps no such payment. The deductions entry invoices record against the title
    // (ADIANTAMENTO_NOTA_ENTRADA) are no compensation: the settlement subtracts them on its own, so
    // counting them here took them off twice.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"), 1, 1,
                         [](Engine&, const QVector<QVariant>&) { return QVariant(0); });
    registry.addFunction(
        QStringLiteral("TARVO_FIN.DESCRICAO_TITULO"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(engine,
                          QStringLiteral(R"(SELECT NVL(E.CODIGO_ESPECIE || ' ', '') || T.NUMERO_TITULO ||
       NVL(' - ' || F.RAZAO_SOCIAL, '')
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :T)"),
                          {{QStringLiteral("T"), args.value(0)}});
        });
    // Net value: the title's value less what advances already compensated of it.
    registry.addFunction(QStringLiteral("TARVO_FIN.VALOR_LIQUIDO_PAGAR"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QStringLiteral(R"(SELECT NVL(T.VALOR, 0) - NVL((SELECT SUM(A.VALOR)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA A WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)
  FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :T)"),
                                           {{QStringLiteral("T"), args.value(0)}});
                         });
    // The amount refunded of a supplier advance: what its refunding receivables received.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return zeroSeNulo(scalar(engine,
                                                      QStringLiteral(R"(SELECT SUM(NVL(R.VALOR_RECEBIDO, 0))
  FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO A
  JOIN TARVO_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = A.SEQUENCIAL_TITULO_RECEBER
 WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :A)"),
                                                      {{QStringLiteral("A"), args.value(0)}}));
                         });
    // COMPLEMENTO_TITULO(invoice, setting, range number, OUT number): the invoice's number (the range's
    // last number when the setting is 1), a slash and the next instalment of its titles.
    registry.addProcedure(
        QStringLiteral("TARVO_FIN.COMPLEMENTO_TITULO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(4);
            const Result r = query(engine, QStringLiteral(R"(SELECT N.NOTA_ENTRADA,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
  FROM TARVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N)"),
                                   {{QStringLiteral("N"), args.value(0)}});
            if (r.rowCount() == 0)
                raise(20140,
                      QStringLiteral("Nota de Entrada %1 não encontrada.").arg(args.value(0).toLongLong()));
            const QVariant numero =
                args.value(1).toInt() == 1 && !args.value(2).isNull() ? args.value(2) : r.at(0, 0);
            args[3] = QStringLiteral("%1/%2").arg(numero.toLongLong()).arg(r.at(0, 1).toInt() + 1);
        });
    // VALOR_INDICE(index, date): the last quote on or before the date; the national currency (and no
    // index, as the slips read it) is 1, an index without a quote 0.
    registry.addFunction(QStringLiteral("TARVO_FIN.VALOR_INDICE"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             if (args.value(0).isNull())
                                 return 1;
                             const QVariant valor = cotacaoMoeda(engine, args.value(0), asDate(args.value(1)));
                             return valor.isNull() ? QVariant(0) : valor;
                         });

    // The texts a payment receipt prints for a payee's titles: CONCATENA_NUMERO_TITULO,
    // CONCATENA_DATA_EMISSAO, CONCATENA_DATA_VENCIMENTO and CONCATENA_OBS_TITULO_RECIBO of
    // (payee, payment day or null).
    const struct
    {
        const char* nome;
        const char* coluna;
        const char* ordem;
        const char* separador;
    } concatenacoes[] = {
        {"CONCATENA_NUMERO_TITULO", "T.NUMERO_TITULO", "T.NUMERO_TITULO", ", "},
        {"CONCATENA_DATA_EMISSAO", "TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY')", "T.DATA_EMISSAO", ", "},
        {"CONCATENA_DATA_VENCIMENTO", "TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY')", "T.DATA_VENCIMENTO", ", "},
        {"CONCATENA_OBS_TITULO_RECIBO", "TRIM(T.OBSERVACAO)", "T.NUMERO_TITULO", "; "},
    };
    for (const auto& c : concatenacoes)
        registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.") + QLatin1String(c.nome), 2, 2,
                             [c](Engine& engine, const QVector<QVariant>& args) {
                                 return concatenaRecibo(engine, args, QLatin1String(c.coluna),
                                                        QLatin1String(c.ordem), QLatin1String(c.separador));
                             });

    // VALOR_LIQUIDADO(title [, date [, index]]): the part of the title written off up to the day
    // (today when absent), in the index's currency (the title's when absent). Not rounded.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO"), 1, 3,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return pagamentos(engine, args.value(0), diaPedido(args, 1), args.value(2),
                                               QStringLiteral("VALOR_BRUTO"));
                         });
    // VALOR_PAGO(title [, date]): the money paid on the title up to the day, with its additions and
    // discounts, in the title's currency, rounded to cents.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const QVariant pago = pagamentos(engine, args.value(0), diaPedido(args, 1), QVariant(),
                                                              QStringLiteral("VALOR_LIQUIDO"));
                             return pago.isNull() ? pago : QVariant(dinheiro(pago.toDouble()));
                         });
    // VALOR_ABERTO(title [, date]): VALOR less the settled part (rounded to cents), 0 once the title
    // has a write-off date; not floored, so an overpaid title shows what was paid too much.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const auto aberto = valorAberto(engine, args.value(0), diaPedido(args, 1));
                             return aberto ? QVariant(*aberto) : QVariant();
                         });
    // VALOR_ATUALIZADO(title [, date]): the open value with the fine, interest, discounts and slip fee
    // of the day by the title window's net-value rule, rounded to cents. The charges count from
    // the original due date, or from the due date when the title has none.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO"), 1, 2,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QDate dia = diaPedido(args, 1);
            const auto aberto = valorAberto(engine, args.value(0), dia);
            if (!aberto)
                return QVariant();
            const Result t = query(engine, QStringLiteral(R"(SELECT DATA_BAIXA, ABATIMENTO,
       NVL(DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO), MULTA, MORA_DIARIA, VALOR_JUROS, DATA_DESCONTO, DESCONTO,
       TIPO_DESCONTO, DESCONTO_DIARIO, TAXA_BOLETO
  FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T)"),
                                   {{QStringLiteral("T"), args.value(0)}});
            ValoresTituloPagar v;
            v.baixado = !t.at(0, 0).isNull();
            v.valor = *aberto;
            v.abatimento = t.at(0, 1).toDouble();
            v.vencimentoOriginal = diaDe(t.at(0, 2));
            v.multa = t.at(0, 3).toDouble();
            v.moraDiaria = t.at(0, 4).toDouble();
            v.valorJuros = t.at(0, 5).toDouble();
            v.dataDesconto = diaDe(t.at(0, 6));
            v.desconto = t.at(0, 7).toDouble();
            v.descontoPercentual = t.at(0, 8).toString() != QLatin1String("V");
            v.descontoDiario = t.at(0, 9).toDouble();
            v.taxaBoleto = t.at(0, 10).toDouble();
            return dinheiro(ValorLiquidoTitulo(v, dia));
        });
}

} // namespace database::packages
