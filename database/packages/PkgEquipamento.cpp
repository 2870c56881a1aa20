// TARVO_FRO.PKG_EQUIPAMENTO.UF_PLACA: the state a fleet plate is registered in, whether it is a
// vehicle's or a trailer's; null for a plate the fleet does not know.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

void RegisterEquipamento(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO_FRO.PKG_EQUIPAMENTO.UF_PLACA"), 1, 1,
        [](db::sqlite::Engine& engine, const QVector<QVariant>& args) {
            // Plates are compared as the documents write them: upper case,
            // without dashes, dots and blanks.
            QString placa;
            for (const QChar c : args.value(0).toString())
                if (c.isLetterOrNumber())
                    placa += c.toUpper();
            if (placa.isEmpty())
                return QVariant();
            const QString limpa =
                QStringLiteral("UPPER(REPLACE(REPLACE(REPLACE(%1, '-', ''), '.', ''), ' ', ''))");
            return apoio::scalar(
                engine,
                QStringLiteral("SELECT MAX(UF_PLACA) FROM TARVO_FRO.EQUIPAMENTO WHERE %1 = :P OR %2 = :P")
                    .arg(limpa.arg(QStringLiteral("NUMERO_PLACA")),
                         limpa.arg(QStringLiteral("PLACA_CARRETA"))),
                {{QStringLiteral("P"), placa}});
        });
}

} // namespace database::packages
