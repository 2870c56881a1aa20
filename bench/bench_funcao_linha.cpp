// A package function called once per row against the same read written as a scalar subquery:
// 3,500 generated orders with the distance of their property.
#include "AnoDeAbate.h"
#include "database/ReferenceDatabase.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Times two statements that fetch the same distance for the same number of orders, one calling the
// package function in each row and one spelling the lookup out as a subquery. The fixture
// generates a short run of days once, in a temporary database. Both statements run once before the
// timed loop, which checks their row counts and leaves first-run costs out of the measure. The
// difference between the two sums is then spread over the rows to give the extra cost of one call.
constexpr double kRatioTarget = 2;

const QString kComFuncao = QStringLiteral(
    "SELECT C.ID_ORDEM_COMPRA_GADO, "
    "TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, "
    "'T') D FROM TARVO_PEC.ORDEM_COMPRA_GADO C WHERE ROWNUM <= 3500");
// The distance recorded for the property and the order's company comes first, then the property's
// own, and 0 when both are missing.
const QString kComSubconsulta = QStringLiteral(
    "SELECT C.ID_ORDEM_COMPRA_GADO, "
    "(SELECT NVL((SELECT D.DISTANCIA_TERRA FROM TARVO_PEC.PROPRIEDADE_RURAL_DISTANCIA D "
    "WHERE D.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL AND D.CODIGO_EMPRESA = C.CODIGO_EMPRESA), "
    "NVL(P.DISTANCIA_TERRA, 0)) FROM TARVO_PEC.PROPRIEDADE_RURAL P "
    "WHERE P.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL) D FROM TARVO_PEC.ORDEM_COMPRA_GADO C WHERE ROWNUM <= 3500");

struct Ano
{
    QTemporaryDir dir;
    std::shared_ptr<db::Session> session;

    Ano()
    {
        session = database::OpenEmbedded(dir.filePath(QStringLiteral("ano.db")), true);
        AnoDeAbate ano;
        // Has to yield at least the 3,500 orders both statements are limited to; at 192 a day, 19
        // days would still do with 3,648.
        ano.dias = 20; // 3,840 orders
        ano.Gera(*session);
    }
};

Ano& ano()
{
    static Ano a;
    return a;
}

qint64 le(const QString& sql)
{
    const db::Result r = ano().session->Execute(sql);
    return r.rowCount();
}

// Both reads in each iteration, so the ratio is measured under the same conditions.
void FuncaoPorLinhaSobreSubconsulta(benchmark::State& state)
{
    ano();
    if (le(kComFuncao) != 3500 || le(kComSubconsulta) != 3500) {
        state.SkipWithError("the generated year holds fewer than 3,500 orders");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double funcao = 0, subconsulta = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(le(kComSubconsulta));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(le(kComFuncao));
        const auto t2 = Clock::now();
        subconsulta += std::chrono::duration<double>(t1 - t0).count();
        funcao += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = subconsulta > 0 ? funcao / subconsulta : 0;
    state.counters["target"] = kRatioTarget;
    // The library divides this by the iteration count. A total difference of 0.105 s is 30
    // microseconds per row, and over 30 iterations that is 1 microsecond a call beyond the
    // subquery's cost.
    state.counters["us_per_call"] =
        benchmark::Counter((funcao - subconsulta) * 1e6 / 3500, benchmark::Counter::kAvgIterations);
}
BENCHMARK(FuncaoPorLinhaSobreSubconsulta)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
