// TARVO_VEN.PKG_SUPPLIER_PAY: the financing steps of an invoice (revalidation, billing, slips,
// cancellation). The financing service behind it is the database's; here each step is recorded
// on the invoice's sales order, a refusal armed on the order raises, and nothing commits.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

void etapa(Engine& engine, const QString& nome, const QVariant& nota)
{
    const db::sqlite::Result pedido = query(engine, QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO,
       P.SUPPLIER_PAY_RECUSA
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
 WHERE NS.ID_NOTA_FISCAL = :N)"),
                                            {{QStringLiteral("N"), nota}});
    if (!pedido.rowCount())
        raise(20101, QStringLiteral("Nota fiscal %1 sem pedido no Supplier Pay.").arg(nota.toString()));
    if (pedido.at(0, 1).toString().compare(nome, Qt::CaseInsensitive) == 0)
        raise(20102, QStringLiteral("Supplier Pay recusou %1 da nota fiscal %2.").arg(nome, nota.toString()));
    QString sql = QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SUPPLIER_PAY_ETAPA = :E, "
                                 "SUPPLIER_PAY_DATA_ETAPA = SYSDATE");
    if (nome == QLatin1String("cancelarfaturamento"))
        sql += QStringLiteral(", SUPPLIER_PAY_DATA_CANCELADA = SYSDATE");
    query(engine, sql + QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :P"),
          {{QStringLiteral("E"), nome}, {QStringLiteral("P"), pedido.at(0, 0)}});
}

} // namespace

void RegisterSupplierPay(db::sqlite::PackageRegistry& registry)
{
    for (const char* nome :
         {"revalidarpreautorizacao", "enviarfaturamento", "solicitarboletos", "cancelarfaturamento"}) {
        const QString procedimento = QString::fromLatin1(nome);
        registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_SUPPLIER_PAY.") + procedimento.toUpper(),
                              {ParamMode::In}, [procedimento](Engine& engine, QVector<QVariant>& args) {
                                  etapa(engine, procedimento, args.value(0));
                              });
    }
}

} // namespace database::packages
