// TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA: the daily purchase cash of a company. A day's purchases
// are the instalments due that day of its orders past "PE" and not cancelled; what is left of
// the day's forecast cash after purchases and billing is the cash available.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

const QString kPkg = QStringLiteral("TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.");

// Recalculates one company's day from the stored instalments instead of adding to the old figure,
// so running it twice gives the same result. A day with no row in ALCADA_COMPRA_DIARIA stays
// without one, since both statements only update; a null date matches nothing.
void ajustaSaldo(Engine& engine, const QVariant& empresa, const QVariant& data)
{
    // An instalment's time of day is cut off before the match, so DATA here has to hold a plain
    // day. A day left without instalments gets 0, not null, and an order with a null SITUACAO is
    // not counted.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA A "
                         "   SET VALOR_COMPRADO = (SELECT NVL(SUM(F.VALOR_PARCELA), 0) "
                         "                           FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F "
                         "                           JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON "
                         "O.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO "
                         "                          WHERE O.CODIGO_EMPRESA = A.CODIGO_EMPRESA "
                         "                            AND O.SITUACAO NOT IN ('PE', 'CA') "
                         "                            AND TRUNC(F.DATA) = A.DATA) "
                         " WHERE A.CODIGO_EMPRESA = :E AND A.DATA = TRUNC(:D)"),
          {{QStringLiteral("E"), empresa}, {QStringLiteral("D"), asDate(data)}});
    // Must run second, because it reads the VALOR_COMPRADO just written. With 1000 forecast,
    // instalments of 300 and 250 and 100 billed, 350 is left; the result may go below zero.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA "
                         "   SET CAIXA_DISPONIVEL = NVL(CAIXA_PREVISTO, 0) - NVL(VALOR_COMPRADO, 0) - "
                         "NVL(VALOR_FATURADO, 0) "
                         " WHERE CODIGO_EMPRESA = :E AND DATA = TRUNC(:D)"),
          {{QStringLiteral("E"), empresa}, {QStringLiteral("D"), asDate(data)}});
}

} // namespace

void RegisterAlcadaCompraDiaria(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(
        kPkg + QStringLiteral("AJUSTA_SALDO_NA_DATA"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { ajustaSaldo(engine, args.value(0), args.value(1)); });
    // Takes the company and then the order; the balance adjusted is that of the company passed in.
    registry.addProcedure(
        kPkg + QStringLiteral("REPROCESSA_SALDO_PELA_OC"), {ParamMode::In, ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            // DISTINCT on the truncated date makes two instalments on one day cost a single
            // recalculation.
            const db::sqlite::Result datas = query(
                engine,
                QStringLiteral("SELECT DISTINCT TRUNC(DATA) FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                               " WHERE ID_ORDEM_COMPRA_GADO = :O AND DATA IS NOT NULL"),
                {{QStringLiteral("O"), args.value(1)}});
            for (int i = 0; i < datas.rowCount(); ++i)
                ajustaSaldo(engine, args.value(0), datas.at(i, 0));
        });
}

} // namespace database::packages
