// TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA: the slaughter-scale forecast of a production line and day,
// open ("P") until it is closed ("F").
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// It ends with the dot, so a registration appends only the routine's own name.
const QString kPkg = QStringLiteral("TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.");

// Deletes the row of the line and day and inserts a new one, so a day without a forecast can be
// closed directly and a repeated call still leaves a single row. DATA and USUARIO then tell when
// and by whom the situation was last set.
void gravaPrevisao(Engine& engine, const QVector<QVariant>& args, const char* situacao)
{
    // Checked before the DELETE: a null key would match no row there, and the INSERT would go on
    // to store a forecast without line or day.
    if (args.value(0).isNull() || args.value(1).isNull())
        raise(20010, QStringLiteral("Linha de produção e data do abate são obrigatórias."));
    const QVariantMap binds{{QStringLiteral("L"), args.value(0)},
                            {QStringLiteral("D"), asDate(args.value(1))},
                            {QStringLiteral("S"), QString::fromLatin1(situacao)}};
    // TRUNC drops the time of day here, in the INSERT and in the lookup; all three must agree, or
    // the same day would be missed.
    query(engine,
          QStringLiteral("DELETE FROM TARVO_PEC.PREVISAO_ESCALA_ABATE "
                         " WHERE ID_LINHA_PRODUCAO = :L AND DATA_ABATE = TRUNC(:D)"),
          binds);
    query(engine,
          QStringLiteral("INSERT INTO TARVO_PEC.PREVISAO_ESCALA_ABATE "
                         "(ID_LINHA_PRODUCAO, DATA_ABATE, SITUACAO, DATA, USUARIO) "
                         "VALUES (:L, TRUNC(:D), :S, SYSDATE, USER)"),
          binds);
}

} // namespace

void RegisterEscalaOrdemCompra(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        kPkg + QStringLiteral("SITUACAO_PREVISAO_EMPRESA"), 2, 2,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QVariant s =
                scalar(engine,
                       QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.PREVISAO_ESCALA_ABATE "
                                      " WHERE ID_LINHA_PRODUCAO = :L AND DATA_ABATE = TRUNC(:D)"),
                       {{QStringLiteral("L"), args.value(0)}, {QStringLiteral("D"), asDate(args.value(1))}});
            // A null situation is answered as open, so a day needs no row before it is closed.
            return s.isNull() ? QStringLiteral("P") : s.toString();
        });
    registry.addProcedure(kPkg + QStringLiteral("FECHAR_PREVISAO_ESCALA"), {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { gravaPrevisao(engine, args, "F"); });
    // Reopening stores a "P" row instead of deleting the "F" one.
    registry.addProcedure(kPkg + QStringLiteral("REABRIR_PREVISAO_ESCALA"), {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { gravaPrevisao(engine, args, "P"); });
}

} // namespace database::packages
