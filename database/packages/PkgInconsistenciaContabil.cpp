// The online accounting's inconsistencies: the package collects them per session while the
// accounting runs, writes them to TARVO_FIS.INCONSISTENCIA_CONTABILIZACAO when asked (the
// error dialog lists them from there) and forgets them when reset.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

namespace {

const QString kPendentes = QStringLiteral("TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.G_PENDENTES");

} // namespace

void RegisterInconsistenciaContabil(db::sqlite::PackageRegistry& registry)
{
    // What the accounting calls for each inconsistency it meets: (company, date, key, kind,
    // document, description).
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA"),
                          {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              QVariantList pendentes = engine.packageVariable(kPendentes).toList();
                              pendentes.append(QVariant(QVariantList(args.cbegin(), args.cend())));
                              engine.setPackageVariable(kPendentes, pendentes);
                          });
    registry.addProcedure(
        QStringLiteral("TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), {},
        [](Engine& engine, QVector<QVariant>&) {
            const QVariantList pendentes = engine.packageVariable(kPendentes).toList();
            for (const QVariant& linha : pendentes) {
                const QVariantList v = linha.toList();
                db::sqlite::Binds binds;
                binds.set(QStringLiteral("EMPRESA"), v.value(0));
                binds.set(QStringLiteral("DATA"), v.value(1));
                binds.set(QStringLiteral("CHAVE"), v.value(2));
                binds.set(QStringLiteral("ESPECIE"), v.value(3));
                binds.set(QStringLiteral("DOCUMENTO"), v.value(4));
                binds.set(QStringLiteral("DESCRICAO"), v.value(5));
                engine.execute(QStringLiteral("INSERT INTO TARVO_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                              "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                              "VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)"),
                               binds);
            }
            // Written once: a second call records nothing twice.
            engine.setPackageVariable(kPendentes, QVariantList());
        });
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), {},
                          [](Engine& engine, QVector<QVariant>&) { engine.setPackageVariable(kPendentes, QVariantList()); });
}

} // namespace database::packages
