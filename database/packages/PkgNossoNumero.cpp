// The our-number of a receivable title (TARVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO) and the
// beneficiary code as remittances and slips print it (TARVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE).
// Nothing here commits: the caller's unit of work decides.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// Gives a receivable title its bank number from a counter kept on the bank or on the current
// account, and trims the beneficiary code for print. geraNossoNumero reads the title, stops if
// semNumero finds it already numbered, takes the next value from proximo, then writes the counter
// and the title. Null, blank and a lone "." all count as no number.
bool semNumero(const QVariant& numero)
{
    const QString texto = numero.toString().trimmed();
    return numero.isNull() || texto.isEmpty() || texto == QLatin1String(".");
}

// The next number of the counter: one past the last used, never below the range start.
qint64 proximo(const QVariant& ultimo, const QVariant& inicio)
{
    // A counter never used starts at 1, or at the range start if there is one: last 5 with start
    // 1000 gives 1000, and last 1000 gives 1001.
    const qint64 usado = ultimo.isNull() ? 0 : qint64(ultimo.toDouble());
    const qint64 primeiro = inicio.isNull() ? 1 : qint64(inicio.toDouble());
    return std::max(usado + 1, primeiro);
}

void geraNossoNumero(Engine& engine, const QVariant& titulo)
{
    // A correspondent bank takes precedence over the title's own, and its account is used only
    // when both are set. Otherwise the account is the title's, or failing that the one of its own
    // bank.
    const db::sqlite::Result t = query(engine, QStringLiteral(R"(SELECT T.NUMERO_TITULO_BANCO,
       NVL(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO) BANCO,
       CASE WHEN T.BANCO_CORRESPONDENTE IS NOT NULL AND T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL
            THEN T.SEQ_CONTA_CORRESPONDENTE
            ELSE NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE) END CONTA
  FROM TARVO_FIN.TITULO_RECEBER T
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
                                       {{QStringLiteral("T"), titulo}});
    if (!t.rowCount())
        raise(20001, QStringLiteral("Título a receber %1 não encontrado.").arg(titulo.toString()));
    // A title keeps the number the bank already knows it by.
    if (!semNumero(t.at(0, 0)))
        return;
    const QVariant banco = t.at(0, 1);
    const QVariant conta = t.at(0, 2);
    const db::sqlite::Result b =
        query(engine,
              QStringLiteral(
                  "SELECT TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = :B"),
              {{QStringLiteral("B"), banco}});
    // A title without a bank also ends here, since a null :B matches no row.
    if (!b.rowCount())
        raise(20002, QStringLiteral("O título %1 não tem banco para o nosso número.").arg(titulo.toString()));
    qint64 numero = 0;
    // Type "B" numbers per bank, with no range start; any other type, null included, numbers per
    // current account.
    if (b.at(0, 0).toString().trimmed() == QLatin1String("B")) {
        numero = proximo(b.at(0, 1), QVariant());
        query(engine, QStringLiteral("UPDATE TARVO_FIN.BANCO SET NUMERO_BOLETO = :N WHERE CODIGO_BANCO = :B"),
              {{QStringLiteral("N"), numero}, {QStringLiteral("B"), banco}});
    } else {
        const db::sqlite::Result c = query(engine, QStringLiteral(R"(SELECT NUMERO_BOLETO, NOSSO_NUMERO_INI
  FROM TARVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :C)"),
                                           {{QStringLiteral("C"), conta}});
        if (!c.rowCount())
            raise(20003, QStringLiteral("O título %1 não tem conta corrente para o nosso número.")
                             .arg(titulo.toString()));
        numero = proximo(c.at(0, 0), c.at(0, 1));
        // The counter stores the number just given, so the next title on this account gets the one
        // after it.
        query(engine,
              QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :N WHERE "
                             "SEQUENCIAL_CONTA_CORRENTE = :C"),
              {{QStringLiteral("N"), numero}, {QStringLiteral("C"), conta}});
    }
    // Stored as text, without padding; once it is there, a further call for this title returns
    // early and uses up no number.
    query(engine,
          QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :N WHERE "
                         "SEQUENCIAL_TITULO_RECEBER = :T"),
          {{QStringLiteral("N"), QString::number(numero)}, {QStringLiteral("T"), titulo}});
}

} // namespace

void RegisterNossoNumero(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { geraNossoNumero(engine, args.value(0)); });
    // FORMATA_CODIGO_CEDENTE(bank, code || digit): the code followed by its digit, trimmed.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE"), 2, 2,
                         [](Engine&, const QVector<QVariant>& args) -> QVariant {
                             // A blank or null code gives null rather than an empty text.
                             const QString codigo = args.value(1).toString().trimmed();
                             return codigo.isEmpty() ? QVariant() : QVariant(codigo);
                         });
}

} // namespace database::packages
