// TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL (and VENCIMENTO_PRORROGADO, the due date a title keeps) and
// TARVO.DIAS_UTEIS: working days of a company, Monday to Friday except its holidays
// (TARVO_FIN.FERIADO, a row without company counts for all).
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QSet>

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

namespace {

QSet<QDate> feriados(Engine& engine, const QVariant& empresa, const QDate& de, const QDate& ate)
{
    const db::sqlite::Result r =
        query(engine,
              QStringLiteral(
                  "SELECT DATA FROM TARVO_FIN.FERIADO WHERE (CODIGO_EMPRESA IS NULL OR CODIGO_EMPRESA = :E) "
                  "   AND DATA BETWEEN TRUNC(:DE) AND TRUNC(:ATE)"),
              {{QStringLiteral("E"), empresa},
               {QStringLiteral("DE"), QDateTime(de, QTime(0, 0))},
               {QStringLiteral("ATE"), QDateTime(ate, QTime(0, 0))}});
    QSet<QDate> dias;
    for (int i = 0; i < r.rowCount(); ++i)
        dias.insert(asDate(r.at(i, 0)).toDateTime().date());
    return dias;
}

bool diaUtil(const QDate& d, const QSet<QDate>& folgas)
{
    return d.dayOfWeek() <= 5 && !folgas.contains(d);
}

QDate dataDe(const QVariant& v)
{
    return asDate(v).toDateTime().date();
}

} // namespace

void RegisterFinanceiro(db::sqlite::PackageRegistry& registry)
{
    // The first working day on or after the date.
    const auto proximoDiaUtil = [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
        const QDate inicio = dataDe(args.value(1));
        if (!inicio.isValid())
            return QVariant();
        const QSet<QDate> folgas = feriados(engine, args.value(0), inicio, inicio.addDays(60));
        QDate d = inicio;
        while (!diaUtil(d, folgas))
            d = d.addDays(1);
        return QDateTime(d, QTime(0, 0));
    };
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_FINANCEIRO.DIA_UTIL"), 2, 2, proximoDiaUtil);
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO"), 2, 2, proximoDiaUtil);
    // 1 per working day from the first date to the second, both included.
    registry.addFunction(QStringLiteral("TARVO.DIAS_UTEIS"), 3, 3,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const QDate de = dataDe(args.value(1));
                             const QDate ate = dataDe(args.value(2));
                             if (!de.isValid() || !ate.isValid())
                                 return QVariant();
                             const QSet<QDate> folgas = feriados(engine, args.value(0), de, ate);
                             int dias = 0;
                             for (QDate d = de; d <= ate; d = d.addDays(1))
                                 dias += diaUtil(d, folgas) ? 1 : 0;
                             return dias;
                         });
}

} // namespace database::packages
