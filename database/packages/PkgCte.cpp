// TARVO_FIS.PKG_CTE: CANCELAR_CTE (the database side of a CT-e the authority denied ('G') or whose
// cancellation came back from the server ('C')), DESCRICAO_SITUACAO (a CT-e's situation in words)
// and DESFATURAR_CTE / DESFATURAR_CTE_ROMANEIO (a trip's CT-e taken out of its billing). None
// commits: the calling block does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QHash>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The CT-e must exist, so that a call never reports success having changed nothing; its
// cancellation date is the one given unless it already has one. The caller commits.
void cancelarCte(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant id = args.value(0);
    const QString tipo = args.value(2).toString();
    if (tipo != QLatin1String("G") && tipo != QLatin1String("C"))
        raise(20147, QStringLiteral("Tipo de cancelamento do CTe inválido: %1.").arg(tipo));
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE WHERE ID_CTE = :ID"),
               {{QStringLiteral("ID"), id}})
            .toInt() == 0)
        raise(20148, QStringLiteral("CTe %1 não encontrado.").arg(id.toLongLong()));
    query(
        engine,
        QStringLiteral(
            "UPDATE TARVO_FIS.CTE SET DATA_CANCELAMENTO = NVL(DATA_CANCELAMENTO, :DATA) WHERE ID_CTE = :ID"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("DATA"), args.value(1)}});
}

const QString kExigeCte = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE WHERE ID_CTE = :C");

// The order lines of trips that carry the CT-e: by its own order line or by their direct link.
const QString kLinhasDoCte = QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
 WHERE (VP.ID_CTE = :C
        OR VP.ID_CTE_VIAGEM_PEDIDO = (SELECT CT.ID_CTE_VIAGEM_PEDIDO FROM TARVO_FIS.CTE CT WHERE CT.ID_CTE = :C))
   AND (:V = 0 OR VP.ID_CTE_VIAGEM = :V))");

// The CT-e leaves its trip's billing: open again for the freight department and without its
// receivable titles. A written-off title refuses it all. viagem 0: whichever trip carries it.
void desfaturarCte(Engine& engine, const QVariant& viagem, const QVariant& cte)
{
    const QVariantMap binds{{QStringLiteral("C"), cte}, {QStringLiteral("V"), viagem.isNull() ? 0 : viagem}};
    if (scalar(engine, kExigeCte, binds).toInt() == 0)
        raise(20148, QStringLiteral("CTe %1 não encontrado.").arg(cte.toLongLong()));
    if (scalar(engine, kLinhasDoCte, binds).toInt() == 0)
        raise(20149, binds.value(QStringLiteral("V")).toLongLong() == 0
                         ? QStringLiteral("CTe %1 não pertence a uma viagem.").arg(cte.toLongLong())
                         : QStringLiteral("CTe %1 não pertence à viagem %2.")
                               .arg(cte.toLongLong())
                               .arg(viagem.toLongLong()));
    const QString titulos =
        QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CTR.SEQUENCIAL_TITULO_RECEBER "
                       "FROM TARVO_FIS.CTE_TITULO_RECEBER CTR WHERE CTR.ID_CTE = :C)");
    recusaTitulosBaixados(engine, titulos, binds);
    apagaTitulos(engine, titulos, binds);
    query(engine, QStringLiteral("DELETE FROM TARVO_FIS.CTE_TITULO_RECEBER WHERE ID_CTE = :C"), binds);
    query(engine, QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = :C"), binds);
}

} // namespace

void RegisterCte(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_CTE.CANCELAR_CTE"),
                          QVector<ParamMode>(3, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { cancelarCte(engine, args); });
    // DESFATURAR_CTE(trip, CT-e); the shipping-list form names no trip (its first argument, 0).
    registry.addProcedure(
        QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { desfaturarCte(engine, args.value(0), args.value(1)); });
    registry.addProcedure(
        QStringLiteral("TARVO_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { desfaturarCte(engine, 0, args.value(1)); });
    // The situation letter in words, as the CT-e page words it; null in, null out.
    registry.addFunction(
        QStringLiteral("TARVO_FIS.PKG_CTE.DESCRICAO_SITUACAO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            static const QHash<QString, QString> textos{
                {QStringLiteral("D"), QStringLiteral("Em Digitação")},
                {QStringLiteral("P"), QStringLiteral("Em Processamento")},
                {QStringLiteral("A"), QStringLiteral("Autorizada")},
                {QStringLiteral("C"), QStringLiteral("Cancelada")},
                {QStringLiteral("G"), QStringLiteral("Denegada")}};
            if (args.value(0).isNull())
                return QVariant();
            const QString letra = args.value(0).toString().trimmed().toUpper();
            return textos.value(letra, letra);
        },
        true);
}

} // namespace database::packages
