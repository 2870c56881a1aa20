// TARVO_FIS.PKG_CTE.CANCELAR_CTE: the database side of a CT-e the authority denied ('G') or whose
// cancellation came back from the server ('C'). GERAR_NOTA_ENTRADA_CARTA_FRETE: the entry note of
// a freight letter's subcontracted freight.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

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
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE WHERE ID_CTE = :ID"), {{QStringLiteral("ID"), id}})
            .toInt() == 0)
        raise(20148, QStringLiteral("CTe %1 não encontrado.").arg(id.toLongLong()));
    query(engine,
          QStringLiteral("UPDATE TARVO_FIS.CTE SET DATA_CANCELAMENTO = NVL(DATA_CANCELAMENTO, :DATA) WHERE ID_CTE = :ID"),
          {{QStringLiteral("ID"), id}, {QStringLiteral("DATA"), args.value(1)}});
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
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_CTE.CANCELAR_CTE"), QVector<ParamMode>(3, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { cancelarCte(engine, args); });

    // Freight letters.
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE"),
                          QVector<ParamMode>(1, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { gerarNotaEntradaCartaFrete(engine, args); });
}

} // namespace database::packages
