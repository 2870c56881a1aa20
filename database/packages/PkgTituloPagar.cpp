// Payable titles: the due-date release below the minimum term.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;

void RegisterTituloPagar(db::sqlite::PackageRegistry& registry)
{
    // LiberacaoVencimentoPagar(empresa, fornecedor, numero_titulo, usuario, vencimento): 1 when
    // that due date of that title was released for the user, else 0.
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5, 5,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             db::sqlite::Binds binds;
                             binds.set(QStringLiteral("EMPRESA"), args.value(0));
                             binds.set(QStringLiteral("FORNECEDOR"), args.value(1));
                             binds.set(QStringLiteral("TITULO"), args.value(2));
                             binds.set(QStringLiteral("USUARIO"), args.value(3));
                             binds.set(QStringLiteral("VENCIMENTO"), args.value(4));
                             const auto r = engine.execute(QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_FIN.LIBERACAO_VENCIMENTO_PAGAR
 WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR AND NUMERO_TITULO = :TITULO
   AND UPPER(TRIM(USUARIO_LIBERADO)) = UPPER(TRIM(:USUARIO))
   AND TRUNC(DATA_VENCIMENTO) = TRUNC(:VENCIMENTO))"),
                                                           binds);
                             return r.at(0, 0).toInt() > 0 ? 1 : 0;
                         });
}

} // namespace database::packages
