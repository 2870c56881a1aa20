// The integration log package: one row of TARVO_MAT.INTEGRACAO_LOG per call of an outside
// integration, written as a unit of work of its own (autonomous in the server's body): the
// record of a call stays when the caller's work rolls back.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

#include <QDateTime>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

void RegisterIntegracaoLog(db::sqlite::PackageRegistry& registry)
{
    // inserir_log(recurso, identificador, chave, situacao, json_envio, json_retorno,
    //             mensagem_retorno, resolve_pendencia, id_brelvaneapi_contingencia)
    registry.addProcedure(
        QStringLiteral("TARVO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG"), QVector<ParamMode>(9, ParamMode::In),
        [](Engine& engine, QVector<QVariant>& args) {
            db::sqlite::Binds binds;
            binds.set(QStringLiteral("RECURSO"), args.value(0));
            binds.set(QStringLiteral("IDENTIFICADOR"), args.value(1));
            binds.set(QStringLiteral("CHAVE"), args.value(2));
            binds.set(QStringLiteral("SITUACAO"), args.value(3));
            binds.set(QStringLiteral("ENVIO"), args.value(4));
            binds.set(QStringLiteral("RETORNO"), args.value(5));
            binds.set(QStringLiteral("MENSAGEM"), args.value(6));
            binds.set(QStringLiteral("RESOLVE"), args.value(7).isNull() ? QVariant(0) : args.value(7));
            binds.set(QStringLiteral("CONTINGENCIA"), args.value(8));
            engine.autonomous(QStringLiteral(R"(INSERT INTO TARVO_MAT.INTEGRACAO_LOG
  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO,
   JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_BRELVANEAPI_CONTINGENCIA)
VALUES (TARVO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, :RECURSO, SYSDATE, :IDENTIFICADOR, :CHAVE, :SITUACAO, :ENVIO,
        :RETORNO, :MENSAGEM, :RESOLVE, :CONTINGENCIA))"),
                              binds);
        });
}

} // namespace database::packages
