// TARVO_FIN.PKG_CLIENTE: what a customer's credit box weighs beside its titles and cheques.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;

void RegisterCliente(db::sqlite::PackageRegistry& registry)
{
    // PEDIDOS_PENDENTES(customer, company, order): the value of the customer's open orders of the
    // company not yet invoiced, the order being typed left out (its value is not yet an order's).
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES"), 3, 3,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return apoio::scalar(
                                 engine,
                                 QStringLiteral(R"(SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                    THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO
                    ELSE I.QUANTIDADE * I.VALOR_UNITARIO END), 0)
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE P.CODIGO_CLIENTE = :C AND P.CODIGO_EMPRESA = :E AND P.SITUACAO = 'A'
   AND P.SEQUENCIAL_PEDIDO <> NVL(:P, -1)
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO))"),
                                 {{QStringLiteral("C"), args.value(0)},
                                  {QStringLiteral("E"), args.value(1)},
                                  {QStringLiteral("P"), args.value(2)}});
                         });
}

} // namespace database::packages
