// TARVO_VEN.PKG_DEVOLUCAO_PEDIDO: a goods return recorded against its sales order, the returned
// quantity and discount of each of the order's products, and the instructions a return gives its
// titles, tied to the return so that it can find and undo them. Nothing here commits.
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
    // INCLUI_DEVOLUCAO(order, note, reason, abatement order, kind, OUT return): the return's row.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(6);
            if (apoio::scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                              {{QStringLiteral("P"), args.value(0)}})
                    .toInt() == 0)
                apoio::raise(20401,
                             QStringLiteral("Pedido %1 não encontrado.").arg(args.value(0).toLongLong()));
            const QVariant id =
                apoio::scalar(engine, QStringLiteral("SELECT TARVO_VEN.SQ_DEVOLUCAO_PEDIDO.NEXTVAL FROM DUAL"));
            apoio::query(engine, QStringLiteral(R"(INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO,
  SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA, CODIGO_MOTIVO_DEVOLUCAO, SEQUENCIAL_PEDIDO_ABATIMENTO, TIPO_DEVOLUCAO,
  DATA_DEVOLUCAO, USUARIO_DEVOLUCAO) VALUES (:ID, :P, :N, :M, :A, :T, SYSDATE, USER))"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("P"), args.value(0)},
                          {QStringLiteral("N"), args.value(1)},
                          {QStringLiteral("M"), args.value(2)},
                          {QStringLiteral("A"), args.value(3)},
                          {QStringLiteral("T"), args.value(4)}});
            args[5] = id;
        });
    // ATUALIZA_PEDIDO(return, order, reason, product, kind, discount, quantity, abatement order):
    // the product's returned quantity and discount on the order and on the return.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO"),
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In,
         ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            args.resize(8);
            const QVariantMap v{{QStringLiteral("ID"), args.value(0)}, {QStringLiteral("P"), args.value(1)},
                                {QStringLiteral("M"), args.value(2)},  {QStringLiteral("PR"), args.value(3)},
                                {QStringLiteral("T"), args.value(4)},  {QStringLiteral("D"), args.value(5)},
                                {QStringLiteral("Q"), args.value(6)}};
            if (apoio::scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO WHERE "
                                                     "ID_DEVOLUCAO_PEDIDO = :ID"),
                              v)
                    .toInt() == 0)
                apoio::raise(20402,
                             QStringLiteral("Devolução %1 não encontrada.").arg(args.value(0).toLongLong()));
            apoio::query(engine, QStringLiteral(R"(UPDATE TARVO_VEN.ITEM_PEDIDO
   SET QUANTIDADE_DEVOLVIDA = :Q, DESCONTO = :D,
       CODIGO_MOTIVO_DEVOLUCAO = :M, TIPO_DEVOLUCAO = :T
 WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_PRODUTO = :PR)"),
                         v);
            apoio::query(engine, QStringLiteral(R"(INSERT INTO TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO,
  SEQUENCIAL_PRODUTO, QUANTIDADE_DEVOLVIDA, DESCONTO) VALUES (:ID, :PR, :Q, :D))"),
                         v);
        });
}

} // namespace database::packages
