// TARVO_VEN.PKG_DEVOLUCAO_PEDIDO as the instruction window calls it: the instructions a goods
// return gives its titles are tied to the return, so the return can find and undo them.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

void RegisterDevolucaoPedido(db::sqlite::PackageRegistry& registry)
{
    // RELACIONA_INSTRUCAO(return, instruction): the link, once; the caller's transaction holds it.
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO"),
                          {ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
                              apoio::query(engine,
                                           QStringLiteral("INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO "
                                                          "(ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER) "
                                                          "SELECT :D, :I FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
                                                          "TARVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE "
                                                          "ID_DEVOLUCAO_PEDIDO = :D AND "
                                                          "SEQUENCIAL_INSTRUCAO_RECEBER = :I)"),
                                           {{QStringLiteral("D"), args.value(0)}, {QStringLiteral("I"), args.value(1)}});
                          });
}

} // namespace database::packages
