// The road of one cattle purchase, from the new order to its entry invoice's NF-e text, its
// printouts and its first payable title paid, then a customer's title collected by slip, driven
// through the windows as the road test drives them, against its floor: the rows the road leaves
// in the database written directly, one plain statement per row, in one transaction. Reports road
// time / plain time as "ratio", and each step's time beside the rows it leaves and their direct
// write's time, so that a step waiting on a time-out or a sleep shows.
#include "road/Road.h"
#include "settlement/DespejoBanco.h"

#include "platform/db/sqlite/Engine.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <sqlite3.h>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point de, Relogio::time_point ate)
{
    return std::chrono::duration<double>(ate - de).count();
}

class RoadBench : public Road
{
public:
    void TestBody() override {}
    void Prepara() { SetUp(); }
    void Encerra() { TearDown(); }
    sqlite3* Banco() const { return db.session().engine()->handle(); }

    // The road's steps in order, each one's time added to tempos; the database after step k saved
    // as banco(k), outside the timing.
    void Percorre(benchmark::State& state, std::vector<double>& tempos, const std::function<QString(size_t)>& banco)
    {
        const std::vector<void (Road::*)()> passos{
            &Road::BuyerEntersClosesAndApprovesTheOrder, &Road::LotIsPutOnTheSlaughterScale,
            &Road::CattleAreReceived, &Road::LotIsSlaughteredPricedAndReleased, &Road::OrderAppearsInTheDaysList,
            &Road::SettlementTakesTheLotAndIsSaved, &Road::EntryInvoiceIsListedAndItsNFeTextGenerated,
            &Road::WeighingListAndSettlementStatementArePrinted, &Road::PayableTitlesAreListedAndTheFirstGetsItsModality,
            &Road::FirstTitleIsPaid, &Road::PaymentShowsAndItsReceiptIsPrinted,
            &Road::CustomerTitleIsTypedAndItsSlipGenerated, &Road::TheSlipIsGeneratedAndMailed,
            &Road::MailServiceSendsTheQueue, &Road::BankReceiptIsEnteredAndCancelled};
        tempos.resize(passos.size());
        for (size_t i = 0; i < passos.size(); ++i) {
            const auto t0 = Relogio::now();
            (this->*passos[i])();
            tempos[i] += segundos(t0, Relogio::now());
            state.PauseTiming();
            Salva(banco(i + 1));
            state.ResumeTiming();
        }
    }
    void Salva(const QString& arquivo) const;
};

// Rows of the road's final database that the starting one does not hold, per table.
struct Linhas
{
    QString tabela;
    int colunas = 0;
    std::vector<sqlite3_value*> valores;
};

std::vector<Linhas> LinhasEscritas(const QString& inicio, const QString& fim)
{
    sqlite3* banco = nullptr;
    sqlite3_open(inicio.toUtf8().constData(), &banco);
    sqlite3_exec(banco, QStringLiteral("ATTACH '%1' AS fim").arg(fim).toUtf8().constData(), nullptr, nullptr, nullptr);
    QStringList tabelas;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(banco, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    std::vector<Linhas> escritas;
    for (const QString& tabela : tabelas) {
        const QByteArray sql =
            QStringLiteral("SELECT * FROM fim.\"%1\" EXCEPT SELECT * FROM main.\"%1\"").arg(tabela).toUtf8();
        if (sqlite3_prepare_v2(banco, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            continue;
        Linhas l{tabela, sqlite3_column_count(s), {}};
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < l.colunas; ++i)
                l.valores.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
        sqlite3_finalize(s);
        if (!l.valores.empty())
            escritas.push_back(std::move(l));
    }
    sqlite3_close(banco);
    return escritas;
}

// The floor: those rows written into the starting database, a prepared statement per table and
// one execution per row, committed once.
qint64 EscreveDireto(const QString& arquivo, const std::vector<Linhas>& escritas)
{
    sqlite3* banco = nullptr;
    sqlite3_open(arquivo.toUtf8().constData(), &banco);
    sqlite3_exec(banco, "BEGIN", nullptr, nullptr, nullptr);
    qint64 linhas = 0;
    for (const Linhas& l : escritas) {
        QStringList marcas;
        for (int i = 0; i < l.colunas; ++i)
            marcas << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO \"%1\" VALUES (%2)")
                                   .arg(l.tabela, marcas.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(banco, sql.constData(), -1, &s, nullptr);
        for (size_t inicio = 0; inicio < l.valores.size(); inicio += size_t(l.colunas)) {
            for (int i = 0; i < l.colunas; ++i)
                sqlite3_bind_value(s, i + 1, l.valores[inicio + size_t(i)]);
            sqlite3_step(s);
            sqlite3_reset(s);
            ++linhas;
        }
        sqlite3_finalize(s);
    }
    sqlite3_exec(banco, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(banco);
    return linhas;
}

void SalvaEm(sqlite3* banco, const QString& arquivo)
{
    sqlite3* destino = nullptr;
    sqlite3_open(arquivo.toUtf8().constData(), &destino);
    CopiaDoBanco(banco).Restaura(destino);
    sqlite3_close(destino);
}

void RoadBench::Salva(const QString& arquivo) const
{
    SalvaEm(Banco(), arquivo);
}

void Libera(std::vector<Linhas>& escritas)
{
    for (Linhas& l : escritas)
        for (sqlite3_value* v : l.valores)
            sqlite3_value_free(v);
}

// The rows written between two saved databases, written directly into the first; its time.
double EscreveDiferenca(const QString& antes, const QString& depois, qint64& linhas)
{
    std::vector<Linhas> escritas = LinhasEscritas(antes, depois);
    const auto t0 = Relogio::now();
    linhas = EscreveDireto(antes, escritas);
    const double tempo = segundos(t0, Relogio::now());
    Libera(escritas);
    return tempo;
}

void WholeRoad(benchmark::State& state)
{
    double tempoRoad = 0;
    double tempoDireto = 0;
    std::vector<double> passos;
    std::vector<double> diretos;
    std::vector<qint64> linhasPasso;
    qint64 linhas = 0;
    bool falhou = false;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir pasta;
        const QString inicio = pasta.filePath(QStringLiteral("inicio.db"));
        auto banco = [&pasta](size_t passo) { return pasta.filePath(QStringLiteral("passo%1.db").arg(passo)); };
        RoadBench road;
        road.Prepara();
        road.Salva(inicio);
        road.Salva(banco(0));
        state.ResumeTiming();

        const auto t0 = Relogio::now();
        road.Percorre(state, passos, banco);
        const auto t1 = Relogio::now();

        state.PauseTiming();
        falhou = falhou || road.HasFailure();
        road.Encerra();
        tempoRoad += segundos(t0, t1);
        tempoDireto += EscreveDiferenca(inicio, banco(passos.size()), linhas);
        diretos.resize(passos.size());
        linhasPasso.resize(passos.size());
        for (size_t i = 0; i < passos.size(); ++i)
            diretos[i] += EscreveDiferenca(banco(i), banco(i + 1), linhasPasso[i]);
        state.ResumeTiming();
    }
    if (falhou)
        state.SkipWithError("the road failed: see the messages above");
    state.counters["ratio"] = tempoDireto > 0 ? tempoRoad / tempoDireto : 0;
    state.counters["rows"] = double(linhas);
    // Each step's time, the rows it leaves and their direct write's time.
    const char* const nomes[] = {"order",      "scale",    "receipt",  "lot",         "list",
                                 "settlement", "nfe",      "printouts", "payables",   "payment",
                                 "payment_receipt", "receivable", "slip", "mail", "bank_receipt"};
    for (size_t i = 0; i < passos.size() && i < std::size(nomes); ++i) {
        const std::string nome = nomes[i];
        state.counters[nome + "_ms"] = passos[i] * 1000 / double(state.iterations());
        state.counters[nome + "_rows"] = double(linhasPasso[i]);
        state.counters[nome + "_direct_ms"] = diretos[i] * 1000 / double(state.iterations());
    }
}
BENCHMARK(WholeRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsEmpty("TARVO_SOURCE_DIR"))
        qputenv("TARVO_SOURCE_DIR", TARVO_SOURCE_DIR_PADRAO);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
