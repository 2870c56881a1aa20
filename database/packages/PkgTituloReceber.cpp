// Receivable titles: the title number of an instalment, the open and the received amounts.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;

void RegisterTituloReceber(db::sqlite::PackageRegistry& registry)
{
    // formatanumerotituloreceber(empresa, numero, parcela, separador, formato): the number,
    // the separator and the instalment, zero-filled to the format's length when one is given.
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER"), 5, 5,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString numero = args.value(1).toString().trimmed();
            const QVariant parcela = args.value(2);
            if (!parcela.isValid() || parcela.isNull())
                return numero;
            const QString formato = args.value(4).toString();
            const QString texto = QString::number(qint64(parcela.toDouble()));
            return numero + args.value(3).toString() +
                   (formato.isEmpty() ? texto : texto.rightJustified(formato.size(), QLatin1Char('0')));
        },
        true);
    // VALOR_ABERTO(title[, date]): value less what was received; VALOR_RECEBIDO_NOMINAL(title).
    const std::pair<const char*, const char*> valores[] = {
        {"VALOR_ABERTO", "NVL(VALOR, 0) - NVL(VALOR_RECEBIDO, 0)"},
        {"VALOR_RECEBIDO_NOMINAL", "NVL(VALOR_RECEBIDO, 0)"},
    };
    for (const auto& [nome, expressao] : valores) {
        const QString sql =
            QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T")
                .arg(QLatin1String(expressao));
        registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.") + QLatin1String(nome), 1, 2,
                             [sql](Engine& engine, const QVector<QVariant>& args) {
                                 db::sqlite::Binds binds;
                                 binds.set(QStringLiteral("T"), args.value(0));
                                 return engine.execute(sql, binds).cells.value(0);
                             });
    }
}

} // namespace database::packages
