// Receivable titles (TARVO_FIN.PKG_TITULO_RECEBER and the stand-alone title functions): the open,
// received, cancelled and updated values, the charges due at a date, the title number of an
// instalment and the descriptions the lists show. Nothing here writes or commits.
//
// The formulas, each held once in `valores`:
// - received up to a date = the gross values of the title's receipts (bank, direct, cheque and
//   conversion, TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER) dated on or before it, all of them without
//   a date, each brought into the title's currency (a euro receipt is no dollar of a dollar title);
// - open = value - received, not below 0;
// - late days = date - due date; fine and interest only when it is above 0 and something is open;
// - interest: under CALCULO_MORA 'METODO_C' MORA_DIARIA is a daily rate of the open value, else a
//   daily amount; fine: under CALCULO_MULTA 'METODO_C' MULTA is an amount, else a rate of the open
//   value;
// - discount: DESCONTO percent of the open value while the date is not after DATA_DESCONTO;
// - updated = open + fine + interest - discount - rebate (ABATIMENTO), not below 0.
// Every amount is rounded to cents as Oracle's ROUND does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <optional>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::functions::roundNumber;
using namespace apoio;

namespace {

// The title's receipts up to :ATE (all of them when it is null), each in the currency it came in
// (the title's when it names none, the national one when neither does) with its own rate; asked
// with the title as a value, not from a correlated subquery, so that each receipt table is
// searched by its title index.
const QString kRecebimentos = QStringLiteral(R"(SELECT R.VALOR_BRUTO, R.DATA,
       NVL(R.MOEDA_RECEBIMENTO, NVL(T.CODIGO_INDICE, (SELECT MAX(C.MOEDA_NACIONAL) FROM TARVO.CONFIG_TARVO C))) MOEDA,
       R.VALOR_COTACAO, T.CODIGO_INDICE
  FROM TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :T AND (:ATE IS NULL OR R.DATA < TRUNC(:ATE) + 1))");

double centavos(double v)
{
    return roundNumber(v, 2);
}

QDate dia(const QVariant& v)
{
    return asDate(v).toDateTime().date();
}

// A receipt's value brought from the currency it came in into `para`: at its own rate (the national
// value of one unit of the foreign currency it met: its own currency's, or the title's for one in
// reais) or its day's quote. Null when a quote is missing.
QVariant converteRecebimento(Engine& engine, double valor, const QVariant& moeda, double cotacao,
                             const QVariant& para, const QVariant& dia)
{
    return converteMoeda(engine, valor, moeda, cotacao, para, moedaNacional(engine, moeda) ? cotacao : 0, dia);
}

// The gross received up to the date in the currency `destino` (the title's when null), each receipt
// converted from its own currency. Unknown when a quote is missing.
std::optional<double> recebido(Engine& engine, const QVariant& titulo, const QVariant& ate, QVariant destino)
{
    const db::sqlite::Result r =
        query(engine, kRecebimentos, {{QStringLiteral("T"), titulo}, {QStringLiteral("ATE"), ate}});
    double total = 0;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QVariant para = destino.isValid() && !destino.isNull() ? destino : r.at(i, 4);
        const QVariant v =
            converteRecebimento(engine, r.at(i, 0).toDouble(), r.at(i, 2), r.at(i, 3).toDouble(), para, r.at(i, 1));
        if (v.isNull())
            return std::nullopt;
        total += v.toDouble();
    }
    return total;
}

struct Valores
{
    double valor = 0;
    double recebido = 0;
    double aberto = 0;
    double multa = 0;
    double mora = 0;
    double desconto = 0;
    double abatimento = 0;
    double atualizado() const
    {
        if (aberto <= 0)
            return 0;
        return std::max(0.0, centavos(aberto + multa + mora - desconto - abatimento));
    }
};

// The title's values at the date (today without one); nothing for an unknown title.
std::optional<Valores> valores(Engine& engine, const QVariant& titulo, const QVariant& data)
{
    const QVariant ate = asDate(data);
    const db::sqlite::Result r =
        query(engine, QStringLiteral(R"(SELECT T.VALOR, T.DATA_VENCIMENTO, T.MULTA, T.MORA_DIARIA, T.DESCONTO,
       T.DATA_DESCONTO, T.ABATIMENTO,
       (SELECT UPPER(MAX(C.CALCULO_MORA)) FROM TARVO.CONFIG_TARVO C) CALCULO_MORA,
       (SELECT UPPER(MAX(C.CALCULO_MULTA)) FROM TARVO.CONFIG_TARVO C) CALCULO_MULTA
  FROM TARVO_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
              {{QStringLiteral("T"), titulo}});
    if (r.rowCount() == 0)
        return std::nullopt;
    const auto numero = [&](int coluna) { return r.at(0, coluna).toDouble(); };
    Valores v;
    v.valor = numero(0);
    const std::optional<double> noTitulo = recebido(engine, titulo, ate, QVariant());
    if (!noTitulo)
        return std::nullopt;
    v.recebido = centavos(*noTitulo);
    v.aberto = std::max(0.0, centavos(v.valor - v.recebido));
    v.abatimento = numero(6);
    if (v.aberto <= 0)
        return v;
    const QDate base =
        ate.isValid() && !ate.isNull() ? dia(ate) : db::sqlite::functions::currentDateTime().date();
    const QDate vencimento = dia(r.at(0, 1));
    const qint64 atraso = vencimento.isValid() ? vencimento.daysTo(base) : 0;
    const QLatin1String metodoC("METODO_C");
    if (atraso > 0) {
        const double mora = numero(3);
        v.mora = centavos(r.at(0, 7).toString() == metodoC ? v.aberto * mora / 100 * double(atraso)
                                                           : mora * double(atraso));
        const double multa = numero(2);
        v.multa = centavos(r.at(0, 8).toString() == metodoC ? multa : v.aberto * multa / 100);
    }
    const QDate limiteDesconto = dia(r.at(0, 5));
    if (limiteDesconto.isValid() && base <= limiteDesconto)
        v.desconto = centavos(v.aberto * numero(4) / 100);
    return v;
}

// A function of (title[, date]) that reads one of the title's values.
void valorDoTitulo(db::sqlite::PackageRegistry& registry, const char* nome, double (*campo)(const Valores&))
{
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.") + QLatin1String(nome), 1, 2,
                         [campo](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const auto v = valores(engine, args.value(0), args.value(1));
                             return v ? QVariant(campo(*v)) : QVariant();
                         });
}

QVariant porTitulo(Engine& engine, const QString& sql, const QVariant& titulo)
{
    return scalar(engine, sql, {{QStringLiteral("T"), titulo}});
}

// The rate of the index on the day, as TARVO_FIN.VALOR_INDICE gives it.
double valorIndice(Engine& engine, const QVariant& indice, const QVariant& dia)
{
    return scalar(engine, QStringLiteral("SELECT TARVO_FIN.VALOR_INDICE(:I, :D) FROM DUAL"),
                  {{QStringLiteral("I"), indice}, {QStringLiteral("D"), asDate(dia)}})
        .toDouble();
}

} // namespace

void RegisterTituloReceber(db::sqlite::PackageRegistry& registry)
{
    // formatanumerotituloreceber(empresa, numero, parcela, separador, formato): the number, the
    // separator (the company's SEPARADOR_SUFIXO_PARCELA when none is given) and the instalment,
    // zero-filled to the format's length when one is given.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER"), 5, 5,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QString numero = args.value(1).toString().trimmed();
            const QVariant parcela = args.value(2);
            if (!parcela.isValid() || parcela.isNull())
                return numero;
            QString separador = args.value(3).toString();
            if (separador.isEmpty())
                separador =
                    scalar(engine,
                           QStringLiteral("SELECT MAX(SEPARADOR_SUFIXO_PARCELA) FROM TARVO_FIN.PARAMETROS "
                                          "WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), args.value(0)}})
                        .toString();
            const QString formato = args.value(4).toString();
            const QString texto = QString::number(qint64(parcela.toDouble()));
            return numero + separador +
                   (formato.isEmpty() ? texto : texto.rightJustified(formato.size(), QLatin1Char('0')));
        });

    valorDoTitulo(registry, "VALOR_ABERTO", [](const Valores& v) { return v.aberto; });
    valorDoTitulo(registry, "VALOR_ATUALIZADO", [](const Valores& v) { return v.atualizado(); });
    valorDoTitulo(registry, "VALOR_MULTA", [](const Valores& v) { return v.multa; });
    valorDoTitulo(registry, "VALOR_MORA", [](const Valores& v) { return v.mora; });
    // What may be taken off at the date: the early-payment discount and the rebate.
    valorDoTitulo(registry, "VALOR_DESCONTO", [](const Valores& v) { return v.desconto + v.abatimento; });
    valorDoTitulo(registry, "VALOR_RECEBIDO_NOMINAL", [](const Valores& v) { return v.recebido; });
    // Everything received on the title, whatever the date (a CT-e with any of it is not cancelled).
    valorDoTitulo(registry, "VALOR_RECEBIDO_TODOS", [](const Valores& v) { return v.recebido; });

    // VALOR_LIQUIDADO(title, date, index): the gross received up to the date, each receipt
    // converted from its currency into the index (the title's when absent) at its date; unknown
    // when a quote is missing.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO"), 1, 3,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const auto total =
                                 recebido(engine, args.value(0), asDate(args.value(1)), args.value(2));
                             return total ? QVariant(centavos(*total)) : QVariant();
                         });
    // VALOR_MOEDA_TITULO(title, value, currency, rate, date): a receipt's value, in the currency it
    // came in (the title's when null) at its own rate (null when none), in the title's currency.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO"), 5, 5,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const db::sqlite::Result t =
                query(engine, QStringLiteral(R"(SELECT NVL(T.CODIGO_INDICE, (SELECT MAX(C.MOEDA_NACIONAL) FROM TARVO.CONFIG_TARVO C))
  FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
                      {{QStringLiteral("T"), args.value(0)}});
            if (t.rowCount() == 0 || args.value(1).isNull())
                return QVariant();
            const QVariant para = t.at(0, 0);
            const QVariant moeda = args.value(2).isNull() ? para : args.value(2);
            return converteRecebimento(engine, args.value(1).toDouble(), moeda, args.value(3).toDouble(), para,
                                       asDate(args.value(4)));
        });
    // VALOR_CANCELADO(title): what cancellation write-offs (type letter 'N') settled.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return porTitulo(engine, QStringLiteral(R"(SELECT NVL(SUM(R.VALOR_BRUTO), 0)
  FROM TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER R
  JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :T AND B.TIPO = 'N')"),
                                              args.value(0));
                         });
    // codigo_transacao(title, letter): the ledger transaction of the title's latest write-off of
    // that letter.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO"), 2, 2,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(engine, QStringLiteral(R"(SELECT TT.CODIGO_TRANSACAO
  FROM TARVO_FIN.TRANSACAO_BAIXAS_EFETUADAS E
  JOIN TARVO_FIN.TRANSACAO_TIPO_BAIXA TT ON TT.ID_TRANSACAO_TIPO_BAIXA = E.ID_TRANSACAO_TIPO_BAIXA
 WHERE E.SEQUENCIAL_TITULO_RECEBER = :T AND TT.TIPO = :TIPO
 ORDER BY E.DATA DESC, E.ID_TRANSACAO_BAIXAS_EFETUADAS DESC FETCH FIRST 1 ROWS ONLY)"),
                          {{QStringLiteral("T"), args.value(0)}, {QStringLiteral("TIPO"), args.value(1)}});
        });
    // possui_retirada_banco(title): 1 when the title carries the company's bank-withdrawal instruction.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return porTitulo(engine, QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_FIN.INSTRUCAO_TITULO I
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :T AND I.CODIGO_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO)"),
                                              args.value(0))
                                                .toInt() > 0
                                        ? 1
                                        : 0;
                         });
    // The write-off type of a converted title: the one its write-off was staged with in this
    // session, else the first receivable type of letter 'V'.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.TIPO_BAIXA_CONVERSAO"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            QVariant tipo =
                porTitulo(engine, QStringLiteral(R"(SELECT MIN(W.CODIGO_TIPO_BAIXA) FROM WORK_RECEBIMENTO W
  JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = W.CODIGO_TIPO_BAIXA
 WHERE W.SEQUENCIAL_TITULO_RECEBER = :T AND B.TIPO = 'V')"),
                          args.value(0));
            if (tipo.isNull())
                tipo =
                    scalar(engine, QStringLiteral("SELECT MIN(CODIGO_TIPO_BAIXA) FROM TARVO_FIN.TIPO_BAIXA "
                                                  "WHERE TIPO = 'V' AND RECEBER = 1"));
            if (tipo.isNull())
                raise(20131,
                      QStringLiteral("Não há tipo de baixa de conversão (tipo V) para receber cadastrado."));
            return tipo;
        });

    // VALOR_TITULO_LUCRO_PERDA(title, date): the title's value at the rate of its gain/loss index.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.VALOR_TITULO_LUCRO_PERDA"), 1, 2,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const db::sqlite::Result r =
                query(engine,
                      QStringLiteral("SELECT VALOR, CODIGO_INDICE_LUCRO_PERDA FROM TARVO_FIN.TITULO_RECEBER "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                      {{QStringLiteral("T"), args.value(0)}});
            if (r.rowCount() == 0)
                return QVariant();
            return centavos(r.at(0, 0).toDouble() * valorIndice(engine, r.at(0, 1), args.value(1)));
        });
    // CARTEIRA_ATUAL(title): the portfolio of its negotiation batch while it is in one, else the
    // portfolio of its collection species.
    registry.addFunction(QStringLiteral("TARVO_FIN.CARTEIRA_ATUAL"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return porTitulo(engine, QStringLiteral(R"(SELECT CASE
         WHEN T.SEQUENCIAL_BORDERO IS NOT NULL AND NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) <> 1 THEN B.CODIGO_CARTEIRA
         ELSE E.CODIGO_CARTEIRA END
  FROM TARVO_FIN.TITULO_RECEBER T
  LEFT JOIN TARVO_FIN.BORDERO B ON B.SEQUENCIAL_BORDERO = T.SEQUENCIAL_BORDERO
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
                                              args.value(0));
                         });
    registry.addFunction(QStringLiteral("TARVO_FIN.DESCRICAO_TITULO_RECEBER"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return porTitulo(
                                 engine,
                                 QStringLiteral("SELECT DESCRICAO_TITULO FROM TARVO_FIN.V_TITULO_RECEBER "
                                                "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                 args.value(0));
                         });
    registry.addFunction(QStringLiteral("TARVO_FIN.DESCRICAO_REPRESENTANTE"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QStringLiteral("SELECT RAZAO_SOCIAL FROM TARVO_FIN.REPRESENTANTE "
                                                          "WHERE CODIGO_REPRESENTANTE = :R"),
                                           {{QStringLiteral("R"), args.value(0)}});
                         });
    // PARCELA(title): the instalment printed on the slip: the title's PARCELA, else the digits after
    // the last "-", "/" or the company's separator of its number, else "1".
    registry.addFunction(QStringLiteral("TARVO_FIN.PARCELA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const db::sqlite::Result r =
                                 query(engine, QStringLiteral(R"(SELECT T.PARCELA, T.NUMERO_TITULO,
       (SELECT MAX(P.SEPARADOR_SUFIXO_PARCELA) FROM TARVO_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA)
  FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
                                       {{QStringLiteral("T"), args.value(0)}});
                             if (r.rowCount() == 0)
                                 return QVariant();
                             if (!r.at(0, 0).isNull())
                                 return QString::number(r.at(0, 0).toLongLong());
                             const QString numero = r.at(0, 1).toString().trimmed();
                             QStringList separadores{QStringLiteral("-"), QStringLiteral("/")};
                             if (!r.at(0, 2).toString().isEmpty())
                                 separadores << r.at(0, 2).toString();
                             qsizetype corte = -1;
                             qsizetype largura = 0;
                             for (const QString& s : separadores) {
                                 const qsizetype at = numero.lastIndexOf(s);
                                 if (at > corte) {
                                     corte = at;
                                     largura = s.size();
                                 }
                             }
                             const QString sufixo = corte >= 0 ? numero.mid(corte + largura) : QString();
                             bool digitos = !sufixo.isEmpty();
                             for (const QChar c : sufixo)
                                 digitos = digitos && c.isDigit();
                             return digitos ? sufixo : QStringLiteral("1");
                         });
}

} // namespace database::packages
