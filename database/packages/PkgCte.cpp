// TARVO_FIS.PKG_CTE: CANCELAR_CTE (the database side of a CT-e the authority denied ('G') or whose
// cancellation came back from the server ('C')), DESCRICAO_SITUACAO (a CT-e's situation in words),
// DESFATURAR_CTE / DESFATURAR_CTE_ROMANEIO (a trip's CT-e taken out of its billing) and
// GERAR_NOTA_ENTRADA_CARTA_FRETE (the entry note of a freight letter's subcontracted freight). None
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

// One entry note per letter, keyed by the letter: a letter that has one already keeps it (the
// unique index refuses a second all the same). A CT-e without a letter is an error, never a
// silent success. The caller commits.
void gerarNotaEntradaCartaFrete(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant idCte = args.value(0);
    const QVariant carta =
        scalar(engine, QStringLiteral("SELECT SEQUENCIAL_CARTA_FRETE FROM TARVO_FIS.CTE_CARTA_FRETE WHERE ID_CTE = :ID"),
               {{QStringLiteral("ID"), idCte}});
    if (carta.isNull())
        raise(20149, QStringLiteral("Carta frete do CTe %1 não encontrada.").arg(idCte.toLongLong()));
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = :CF"),
               {{QStringLiteral("CF"), carta}})
            .toInt() > 0)
        return;
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
       NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, VALOR_TOTAL, SEQUENCIAL_CARTA_FRETE)
SELECT TARVO_MAT.SQ_NOTA_ENTRADA.NEXTVAL, C.CODIGO_EMPRESA, C.NUMERO_CTE, C.SERIE, 'CF', C.DATA_EMISSAO, SYSDATE, 'E',
       NVL(CF.TOTAL_SUBCONTRATACAO, 0), NVL(CF.TOTAL_SUBCONTRATACAO, 0), CF.SEQUENCIAL_CARTA_FRETE
  FROM TARVO_FIS.CTE_CARTA_FRETE CF
  JOIN TARVO_FIS.CTE C ON C.ID_CTE = CF.ID_CTE
 WHERE CF.SEQUENCIAL_CARTA_FRETE = :CF)"),
          {{QStringLiteral("CF"), carta}});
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

    // Freight letters.
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE"),
                          QVector<ParamMode>(1, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { gerarNotaEntradaCartaFrete(engine, args); });
}

} // namespace database::packages
