// What the receipt and instruction windows ask the database: who may use a write-off type or an
// instruction code (TARVO_FIN.PKG_TIPO_BAIXA, TARVO_FIN.PKG_INSTRUCAO_COBRANCA), the new value an
// instruction's complement carries, and the post-dated cheques (TARVO_FIN.PKG_CHEQUE_PRE).
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// 1 when the list `tabela` has no row for the key (open to all) or lists `valor` for it.
QVariant permitido(Engine& engine, const QString& tabela, const QString& chave, const QVariant& codigo,
                   const QString& coluna, const QVariant& valor)
{
    const QString sql = QStringLiteral(R"(SELECT CASE
         WHEN NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :K) THEN 1
         WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = :K AND %3 = :V) THEN 1
         ELSE 0 END FROM DUAL)")
                            .arg(tabela, chave, coluna);
    return scalar(engine, sql, {{QStringLiteral("K"), codigo}, {QStringLiteral("V"), valor}});
}

QString usuario(Engine& engine)
{
    return engine.user().trimmed().toUpper();
}

// The complement of an instruction read as the title's new value: a date (DD/MM/YYYY) for a due
// date change, else a number ("1.234,56" or "1234.56"). "." and blanks carry no value.
QVariant valorComplemento(const QString& complemento, const QString& campo)
{
    const QString texto = complemento.trimmed();
    if (texto.isEmpty() || texto == QLatin1String("."))
        return QVariant();
    if (campo == QLatin1String("D")) {
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            raise(
                20132,
                QStringLiteral("O complemento \"%1\" da instrução não é uma data (DD/MM/AAAA).").arg(texto));
        return QDateTime(d, QTime(0, 0));
    }
    QString n = texto;
    n.remove(QLatin1Char(' '));
    if (n.contains(QLatin1Char(','))) {
        n.remove(QLatin1Char('.'));
        n.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double valor = n.toDouble(&ok);
    if (!ok)
        raise(20133, QStringLiteral("O complemento \"%1\" da instrução não é um número.").arg(texto));
    return valor;
}

} // namespace

void RegisterRecebimento(db::sqlite::PackageRegistry& registry)
{
    // A write-off type is open to every user and account unless it lists its own.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return permitido(engine, QStringLiteral("TARVO_FIN.TIPO_BAIXA_USUARIO"),
                                              QStringLiteral("CODIGO_TIPO_BAIXA"), args.value(0),
                                              QStringLiteral("UPPER(TRIM(USUARIO))"), usuario(engine));
                         });
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE"), 2, 2,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return permitido(engine, QStringLiteral("TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE"),
                                              QStringLiteral("CODIGO_TIPO_BAIXA"), args.value(0),
                                              QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), args.value(1));
                         });
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return permitido(engine, QStringLiteral("TARVO_FIN.INSTRUCAO_COBRANCA_USUARIO"),
                                              QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), args.value(0),
                                              QStringLiteral("UPPER(TRIM(USUARIO))"), usuario(engine));
                         });
    // VALOR_COMPLEMENTO(complement, field letter): what the instruction hooks write into the title.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_INSTRUCAO_COBRANCA.VALOR_COMPLEMENTO"), 2, 2,
        [](Engine&, const QVector<QVariant>& args) {
            return valorComplemento(args.value(0).toString(), args.value(1).toString());
        },
        true);

    // VALOR_ABERTO(cheque, date): what the cheque still stands for at the date: nothing once it has
    // a write-off type; all of it while it is not yet good or after it came back unpaid.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN CODIGO_TIPO_BAIXA IS NOT NULL THEN 0
         WHEN DATA_DEVOLUCAO IS NOT NULL AND TRUNC(DATA_DEVOLUCAO) <= TRUNC(NVL(:D, SYSDATE)) THEN NVL(VALOR, 0)
         WHEN TRUNC(VENCIMENTO) > TRUNC(NVL(:D, SYSDATE)) THEN NVL(VALOR, 0)
         ELSE 0 END
  FROM TARVO_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C)"),
                                           {{QStringLiteral("C"), args.value(0)},
                                            {QStringLiteral("D"), asDate(args.value(1))}});
                         });
    // EXCLUIR(cheque): removes the cheque with the receipts it paid (and their links to the other
    // cheques of that write-off); the titles go back to open through the receipts' hooks.
    registry.addProcedure(
        QStringLiteral("TARVO_FIN.PKG_CHEQUE_PRE.EXCLUIR"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            const QVariantMap cheque{{QStringLiteral("C"), args.value(0)}};
            const db::sqlite::Result recebimentos =
                query(engine,
                      QStringLiteral("SELECT DISTINCT ID_RECEBIMENTO_TITULO_CHEQUE "
                                     "FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE "
                                     "WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                      cheque);
            for (int i = 0; i < recebimentos.rowCount(); ++i) {
                const QVariantMap r{{QStringLiteral("R"), recebimentos.at(i, 0)}};
                query(engine,
                      QStringLiteral("DELETE FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE "
                                     "WHERE ID_RECEBIMENTO_TITULO_CHEQUE = :R"),
                      r);
                query(engine,
                      QStringLiteral("DELETE FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE "
                                     "WHERE ID_RECEBIMENTO_TITULO_CHEQUE = :R"),
                      r);
            }
            query(engine,
                  QStringLiteral("DELETE FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE "
                                 "WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                  cheque);
            query(engine, QStringLiteral("DELETE FROM TARVO_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                  cheque);
        });
}

} // namespace database::packages
