// The list windows a big plant's staff open many times a day, on a generated year of its work
// (AnoDeAbate), each against its floor: the window's own main query, its first 100 rows, run
// straight on the session's SQLite connection with the values the window bound. Reports time to
// first paint / floor time as "ratio", the same against every query the showing ran as
// "ratio_all_queries", and the growth of peak resident memory over one showing (and over its
// floor) in a process of its own; before the measures, prints the SQLite plan of every
// statement each showing ran, and each scan of a big table. A list that reads the totals under
// its grid after its paint also reports when they arrived ("totals_arrive_ms").
//
// For a profiler: `bench_janelas --perfil=OrderListCalendar FILE [N]` repeats one showing N times
// (20 unless given) on the year in FILE, generating it there first when FILE does not exist.
#include "AnoDeAbate.h"

#include "platform/ResidentMemory.h"
#include "support/ContaPinturas.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/TF_FiltroGlobal2.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraPesquisa.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_FaturamentoPesquisa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace {

constexpr double kRatioTarget = 1.5;
constexpr double kGrowthTargetMiB = 50;
constexpr int kFloorRows = 100;

// The generated year, opened as the shared connection, and the statements SQLite ran.
struct Ano
{
    QTemporaryDir dir;
    QString caminho;
    std::shared_ptr<db::Session> session;
    std::unique_ptr<db::Database> database;
    AnoDeAbate ano;
    int ordemComAcerto = 0;
    int produtor = 0;
    int notaEntrada = 0;
    QStringList tabelasGrandes;
    QStringList executadas; // SQLite texts, in the order first run
    QSet<QString> vistas;
    QSet<void*> aninhadas; // statements of package functions, already listed
    // The queries of the showing being measured, with their values in place, as SQLite ran them.
    bool gravando = false;
    QList<QPair<QString, QByteArray>> consultas;

    // Generates the year into a file of its own, or into `arquivo` when it does not exist yet;
    // opens `arquivo` when it does (the file a measuring parent made).
    explicit Ano(const QString& arquivo = {})
    {
        caminho = arquivo.isEmpty() ? dir.filePath(QStringLiteral("ano.db")) : arquivo;
        const bool gera = !QFile::exists(caminho);
        session = database::OpenEmbedded(caminho, true);
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->Adopt(session);
        if (gera) {
            QElapsedTimer relogio;
            relogio.start();
            const QStringList linhas = ano.Gera(*session);
            std::printf("A year generated in %.1f s (seed %u):\n", double(relogio.elapsed()) / 1000, ano.semente);
            for (const QString& l : linhas)
                std::printf("  %s\n", qPrintable(l));
        }
        session->Execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ordemComAcerto = ano.OrdemComMaisLotes(*session, ano.hoje.addDays(-3));
        db::Binds ordem = Binds({{QStringLiteral("ID"), ordemComAcerto}});
        produtor = session
                       ->Execute(QStringLiteral("SELECT E.CODIGO_ENTIDADE FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
                                                "JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
                                                "WHERE O.ID_ORDEM_COMPRA_GADO = :ID"),
                                 ordem)
                       .at(0, 0)
                       .toInt();
        notaEntrada = session
                          ->Execute(QStringLiteral("SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA "
                                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :ID"),
                                    ordem)
                          .at(0, 0)
                          .toInt();
        sqlite3* banco = session->engine()->handle();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(banco, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
        QStringList tabelas;
        while (sqlite3_step(s) == SQLITE_ROW)
            tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        for (const QString& nome : std::as_const(tabelas)) {
            const QByteArray conta = "SELECT COUNT(*) FROM \"" + nome.toUtf8() + '"';
            if (sqlite3_prepare_v2(banco, conta.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
                sqlite3_column_int64(s, 0) >= 10000)
                tabelasGrandes << nome;
            sqlite3_finalize(s);
        }
        sqlite3_trace_v2(session->engine()->handle(), SQLITE_TRACE_STMT, &Ano::Rastreia, this);
    }

    static db::Binds Binds(const QVariantMap& valores)
    {
        db::Binds b;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            b.set(it.key(), it.value());
        return b;
    }

    static int Rastreia(unsigned, void* contexto, void* p, void*)
    {
        auto* self = static_cast<Ano*>(contexto);
        // A statement of a package function called from SQL is part of the query that called it
        // (its floor runs it too): its plan is listed once, it is not a query of the showing.
        const bool aninhada = self->session->engine()->routineDepth() > 0;
        if (aninhada && self->aninhadas.contains(p))
            return 0;
        if (aninhada)
            self->aninhadas.insert(p);
        const char* texto = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        const QString sql = QString::fromUtf8(texto ? texto : "").trimmed();
        if (sql.isEmpty() || !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            return 0;
        if (!self->vistas.contains(sql)) {
            self->vistas.insert(sql);
            self->executadas << sql;
        }
        if (self->gravando && !aninhada) {
            char* expandida = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            self->consultas.append({sql, QByteArray(expandida ? expandida : "")});
            sqlite3_free(expandida);
        }
        return 0;
    }

    // Each statement run so far with its plan; the full scans of big tables listed again at the end.
    void ImprimePlanos(const QString& nome)
    {
        const QByteArray janela = nome.toUtf8();
        std::printf("\n== plans of %s (%lld statements)\n", janela.constData(), qlonglong(executadas.size()));
        sqlite3_trace_v2(session->engine()->handle(), 0, nullptr, nullptr);
        QStringList varreduras, varredurasUmaVez;
        for (const QString& sql : std::as_const(executadas)) {
            sqlite3_stmt* s = nullptr;
            const QByteArray explica = "EXPLAIN QUERY PLAN " + sql.toUtf8();
            if (sqlite3_prepare_v2(session->engine()->handle(), explica.constData(), -1, &s, nullptr) != SQLITE_OK)
                continue;
            std::printf("-- %s\n", qPrintable(sql.simplified().left(160)));
            // The plan names a table by its alias when it has one.
            QHash<QString, QString> tabelaDe;
            static const QRegularExpression referencia(
                QStringLiteral("\"([A-Z_]+\\.[A-Z_0-9$#]+)\"(?:\\s+(?:AS\\s+)?\"?([A-Za-z_][A-Za-z_0-9]*)\"?)?"));
            for (auto it = referencia.globalMatch(sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                tabelaDe.insert(m.captured(1), m.captured(1));
                if (!m.captured(2).isEmpty())
                    tabelaDe.insert(m.captured(2), m.captured(1));
            }
            // A scan inside a subquery that does not depend on the outer row runs once; inside an
            // EXISTS it stops at the first row.
            QHash<int, QPair<int, QString>> passos;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const QString passo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
                passos.insert(sqlite3_column_int(s, 0), {sqlite3_column_int(s, 1), passo});
                std::printf("   %s\n", qPrintable(passo));
                if (!passo.startsWith(QLatin1String("SCAN ")))
                    continue;
                const QString tabela = tabelaDe.value(passo.section(QLatin1Char(' '), 1, 1));
                if (!tabelasGrandes.contains(tabela))
                    continue;
                bool umaVez = false;
                for (int pai = sqlite3_column_int(s, 1); pai != 0 && passos.contains(pai); pai = passos[pai].first) {
                    const QString& acima = passos[pai].second;
                    if (acima.contains(QLatin1String("SUBQUERY"))) {
                        umaVez = !acima.startsWith(QLatin1String("CORRELATED"));
                        break;
                    }
                }
                (umaVez ? varredurasUmaVez : varreduras)
                    << tabela + QStringLiteral(" (") + passo + QStringLiteral("): ") + sql.simplified().left(200);
            }
            sqlite3_finalize(s);
        }
        std::printf("full scans of big tables in %s: %lld\n", janela.constData(), qlonglong(varreduras.size()));
        for (const QString& v : std::as_const(varreduras))
            std::printf("   SCAN %s\n", qPrintable(v));
        std::printf("scans of big tables in subqueries run once (an uncorrelated EXISTS reads one row): %lld\n",
                    qlonglong(varredurasUmaVez.size()));
        for (const QString& v : std::as_const(varredurasUmaVez))
            std::printf("   SCAN %s\n", qPrintable(v));
        executadas.clear();
        vistas.clear();
        aninhadas.clear();
        sqlite3_trace_v2(session->engine()->handle(), SQLITE_TRACE_STMT, &Ano::Rastreia, this);
    }
};

Ano* g_ano = nullptr;

// Runs a statement straight on the session's SQLite connection, its values in place, reading
// up to `linhas` rows; returns the seconds it took.
double DiretoNoSQLite(const QByteArray& sql, int linhas)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(g_ano->session->engine()->handle(), sql.constData(), -1, &s, nullptr) == SQLITE_OK)
        for (int i = 0; i < linhas && sqlite3_step(s) == SQLITE_ROW; ++i)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_value(s, c);
    sqlite3_finalize(s);
    return double(t.nsecsElapsed()) / 1e9;
}

// The floors of one showing: the window's main query as SQLite ran it, its first 100 rows; and
// every query the showing ran (each different one once), its first 100 rows.
struct Piso
{
    QByteArray principal;
    int vezesPrincipal = 0; // how often the showing ran its main query
    QList<QByteArray> todas;

    static Piso De(const db::Query& consulta)
    {
        Piso p;
        const QString texto = g_ano->session->engine()->translate(consulta.SQL.Text()).trimmed();
        QSet<QByteArray> vistas;
        for (const auto& [sql, expandida] : std::as_const(g_ano->consultas)) {
            if (sql == texto) {
                p.principal = expandida;
                ++p.vezesPrincipal;
            }
            if (!vistas.contains(expandida)) {
                vistas.insert(expandida);
                p.todas << expandida;
            }
        }
        return p;
    }
    double Principal() const { return DiretoNoSQLite(principal, kFloorRows); }
    double Todas() const
    {
        double total = 0;
        for (const QByteArray& sql : todas)
            total += DiretoNoSQLite(sql, kFloorRows);
        return total;
    }
};

// What one showing measured: its time to first paint, its floor and the rows its grid read;
// for a list that reads its totals after its paint, when they arrived and how many paints
// came before them.
struct Vez
{
    double segundos = 0;
    Piso piso;
    int linhasLidas = 0;
    double totais = -1;
    int pinturasAntesDosTotais = -1;
};

// Runs `mostra` (which opens or searches and returns once the window has painted) against its
// floor, each iteration, and reports the ratio, the memory growth and the rows the grid read.
// The growth of peak resident memory over one showing (or one run of the floor's statement),
// measured in a process of its own on the same file, once Qt has shown a first small window.
double CrescimentoEmProcessoProprio(const QStringList& argumentos)
{
    QProcess medida;
    medida.start(QCoreApplication::applicationFilePath(), argumentos);
    medida.waitForFinished(600000);
    bool ok = false;
    const double mib = medida.readAllStandardOutput().trimmed().split('\n').last().toDouble(&ok);
    return ok ? mib : -1;
}

std::map<QString, std::function<Vez()>>& Mostras()
{
    static std::map<QString, std::function<Vez()>> mostras;
    return mostras;
}

// What the showings measured so far, summed in seconds.
struct Medidas
{
    double janela = 0, piso = 0, pisoTodas = 0;
    bool achouPrincipal = true;
    Vez ultima;
    double totais = 0;
    int comTotais = 0;
    int pinturasAntesDosTotais = -1; // the fewest of any showing

    // One showing and its floors.
    void Mais(const std::function<Vez()>& mostra)
    {
        g_ano->consultas.clear();
        g_ano->gravando = true;
        ultima = mostra();
        g_ano->gravando = false;
        // A closed list's values released by a worker are gone before the floors run. Not by
        // waitForDone: it ends the pool's threads, and the next showing's paint, which fills
        // through the same pool, would start them again.
        while (QThreadPool::globalInstance()->activeThreadCount() > 0)
            QThread::msleep(1);
        janela += ultima.segundos;
        if (ultima.totais >= 0) {
            totais += ultima.totais;
            ++comTotais;
            pinturasAntesDosTotais = pinturasAntesDosTotais < 0 ? ultima.pinturasAntesDosTotais
                                                                : std::min(pinturasAntesDosTotais, ultima.pinturasAntesDosTotais);
        }
        achouPrincipal = achouPrincipal && !ultima.piso.principal.isEmpty();
        piso += ultima.piso.Principal();
        pisoTodas += ultima.piso.Todas();
    }
};

void Mede(benchmark::State& state, const QString& nome, const std::function<Vez()>& mostra)
{
    Medidas m;
    for (auto _ : state)
        m.Mais(mostra);
    const double janela = m.janela, piso = m.piso, pisoTodas = m.pisoTodas;
    const bool achouPrincipal = m.achouPrincipal;
    const QByteArray principal = m.ultima.piso.principal;
    const int linhas = m.ultima.linhasLidas, execucoes = m.ultima.piso.vezesPrincipal;
    if (!achouPrincipal)
        state.SkipWithError("the window's main query was not among the statements it ran");
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("piso.sql")));
    if (arquivo.open(QIODevice::WriteOnly))
        arquivo.write(principal);
    arquivo.close();
    const double crescimento =
        CrescimentoEmProcessoProprio({QStringLiteral("--memoria=") + nome, g_ano->caminho});
    const double crescimentoPiso =
        CrescimentoEmProcessoProprio({QStringLiteral("--memoria-piso=") + arquivo.fileName(), g_ano->caminho});
    state.counters["ratio"] = piso > 0 ? janela / piso : 0;
    state.counters["target"] = kRatioTarget;
    state.counters["ratio_all_queries"] = pisoTodas > 0 ? janela / pisoTodas : 0;
    state.counters["growth_MiB"] = crescimento;
    state.counters["growth_target_MiB"] = kGrowthTargetMiB;
    state.counters["floor_growth_MiB"] = crescimentoPiso;
    state.counters["first_paint_ms"] = janela * 1000 / double(state.iterations());
    state.counters["floor_ms"] = piso * 1000 / double(state.iterations());
    state.counters["floor_all_ms"] = pisoTodas * 1000 / double(state.iterations());
    if (m.comTotais > 0) {
        state.counters["totals_arrive_ms"] = m.totais * 1000 / m.comTotais;
        state.counters["paints_before_totals"] = m.pinturasAntesDosTotais;
    }
    state.counters["rows_read"] = linhas;
    state.counters["main_query_runs"] = execucoes;
    if (janela / std::max(piso, 1e-9) > kRatioTarget || crescimento < 0 || crescimento > kGrowthTargetMiB)
        state.SetLabel("OVER TARGET");
}

double Desde(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}


// Lets the window lay itself out and paint as the event loop paints it on screen, once; a
// window the loop had nothing to paint of is painted whole.
void Pinta(QWidget& janela)
{
    ContaPinturas pinturas(janela);
    QCoreApplication::processEvents();
    if (pinturas.vezes == 0)
        janela.repaint();
}

// --- the windows -------------------------------------------------------------------------------

// Called by a search as the user clicks its button: the search is measured from there, not
// from the opening of its dialog and the typing in it.
using Clique = std::function<void()>;

// Opens a list window (its single instance `janela`) and, when given, runs one search in it;
// measures from the opening, or from the search's click, to the painted window.
template <class Janela>
Vez MostraLista(QPointer<Janela>& janela, QSize tamanho, const std::function<void(Janela&, const Clique&)>& pesquisa)
{
    QElapsedTimer t;
    t.start();
    ui::CreateForm(janela);
    // The totals read after the list's paint: the paint ends as their reading starts.
    double totaisComecam = -1, totaisChegam = -1;
    int pinturasAntes = -1;
    ContaPinturas pinturas(*janela);
    if constexpr (std::is_same_v<Janela, TF_FaturamentoEntrada>) {
        janela->Q_TotalOrdemCompra->BeforeOpen = [&](db::Query&) {
            totaisComecam = Desde(t);
            pinturasAntes = pinturas.vezes;
        };
        const auto depois = janela->Q_TotalGeral->AfterOpen;
        janela->Q_TotalGeral->AfterOpen = [&, depois](db::Query& q) {
            depois(q);
            totaisChegam = Desde(t);
        };
    }
    janela->resize(tamanho);
    janela->Show();
    if (pesquisa) {
        Pinta(*janela);
        pesquisa(*janela, [&] {
            QCoreApplication::processEvents(); // the dialog the user typed in is on screen
            g_ano->consultas.clear();          // the search alone is measured
            totaisComecam = totaisChegam = -1;
            pinturas.vezes = 0;
            t.restart();
        });
    }
    Pinta(*janela);
    Vez vez{totaisComecam >= 0 ? totaisComecam : Desde(t), Piso::De(*janela->MainTable),
            janela->MainTable->FetchedCount(), totaisChegam, pinturasAntes};
    janela->Free();
    return vez;
}

Vez ListaDeOrdens(const std::function<void(TF_OrdemCompra&, const Clique&)>& pesquisa = {})
{
    return MostraLista(F_OrdemCompra, QSize(1200, 700), pesquisa);
}

Vez Faturamento(
    const std::function<void(TF_FaturamentoEntrada&, TF_FaturamentoPesquisa&, const Clique&)>& pesquisa = {})
{
    std::function<void(TF_FaturamentoEntrada&, const Clique&)> busca;
    if (pesquisa)
        busca = [&](TF_FaturamentoEntrada& w, const Clique& clique) { pesquisa(w, *F_FaturamentoPesquisa, clique); };
    return MostraLista(F_FaturamentoEntrada, QSize(1200, 700), busca);
}

void TodosSemData(TF_FaturamentoEntrada& w, TF_FaturamentoPesquisa& p, const Clique& clique = [] {})
{
    w.CheckBox1->SetChecked(true);
    p.CheckBox7->SetChecked(false);
    p.CheckBox7Click();
    p.CheckBox4->SetChecked(true);
    clique();
    p.SpeedButton1->Click();
}

Vez AcertoDaOrdem()
{
    ModalDriver modal;
    Vez vez;
    ui::CreateForm(F_FaturamentoEntrada);
    F_FaturamentoEntrada->resize(1200, 700);
    F_FaturamentoEntrada->Show();
    F_FaturamentoPesquisa->NumEdit6->SetValue(g_ano->ordemComAcerto);
    TodosSemData(*F_FaturamentoEntrada, *F_FaturamentoPesquisa);
    F_FaturamentoEntrada->MainTableAfterScroll();
    Pinta(*F_FaturamentoEntrada);
    QElapsedTimer t;
    modal.On<TF_FaturamentoDetalhe>([&](TF_FaturamentoDetalhe& d) {
        d.resize(1100, 700);
        Pinta(d);
        vez = {Desde(t), Piso::De(*d.Q_Acerto), d.Q_Acerto->FetchedCount()};
        d.B_Sair->Click();
    });
    g_ano->consultas.clear();
    t.start();
    F_FaturamentoEntrada->B_Altera->Click();
    F_FaturamentoEntrada->Free();
    return vez;
}

Vez NotasDeEntrada(bool pesquisa)
{
    std::function<void(TF_NotaEntrada&, const Clique&)> filtro;
    if (pesquisa)
        filtro = [](TF_NotaEntrada& w, const Clique& clique) {
            ModalDriver modal;
            modal.On<TF_FiltroGlobal2>([&clique](TF_FiltroGlobal2& f) {
                f.Q_Criterio->Append();
                f.Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString = QString();
                f.Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString = QStringLiteral("NOTA_ENTRADA");
                f.Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString = QStringLiteral("IGUAL");
                f.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString = QString::number(g_ano->notaEntrada);
                f.Q_Criterio->Post();
                clique();
                f.B_OK->Click();
            });
            w.B_FiltroClick();
        };
    return MostraLista(F_NotaEntrada, QSize(1100, 600), filtro);
}

// --- the measures ---------------------------------------------------------------------------------

void BuscaOrdemPeloNumero(TF_OrdemCompra& w, const Clique& clique)
{
    w.B_Pesquisa_Principal->Click();
    TF_OrdemCompraPesquisa& p = *F_OrdemCompraPesquisa;
    p.NumEdit6->SetValue(g_ano->ordemComAcerto);
    for (auto* c : {p.CheckBox4, p.CheckBox5, p.CheckBox6})
        c->SetChecked(true);
    clique();
    p.SpeedButton1->Click();
}

void BuscaPeloProdutor(TF_FaturamentoEntrada& w, TF_FaturamentoPesquisa& p, const Clique& clique)
{
    w.CheckBox1->SetChecked(true);
    p.CheckBox7->SetChecked(false);
    p.CheckBox7Click();
    p.CheckBox4->SetChecked(true);
    p.NumEdit5->SetValue(g_ano->produtor);
    p.NumEdit5Exit();
    clique();
    p.SpeedButton1->Click();
}

// Each showing by name, measured in this order; a measuring child finds its showing here too.
void RegistraMostras()
{
    const std::pair<const char*, std::function<Vez()>> mostras[] = {
        {"OrderListCalendar", [] { return ListaDeOrdens(); }},
        {"OrderListSearchByNumber", [] { return ListaDeOrdens(BuscaOrdemPeloNumero); }},
        {"SettlementMainBusyDay", [] { return Faturamento(); }},
        {"SettlementMainViewAll", [] { return Faturamento(TodosSemData); }},
        {"SettlementMainSearchByProducer", [] { return Faturamento(BuscaPeloProdutor); }},
        {"SettlementOfOneOrder", [] { return AcertoDaOrdem(); }},
        {"EntryInvoiceList", [] { return NotasDeEntrada(false); }},
        {"EntryInvoiceFilterByNumber", [] { return NotasDeEntrada(true); }},
    };
    for (const auto& [nome, mostra] : mostras) {
        Mostras()[QString::fromLatin1(nome)] = mostra;
        benchmark::RegisterBenchmark(nome, [nome = QString::fromLatin1(nome)](benchmark::State& state) {
            Mede(state, nome, Mostras()[nome]);
        })->Unit(benchmark::kMillisecond)->Iterations(3);
    }
}

} // namespace

// A measuring child: one showing, or the floor's statement, on the parent's file; prints the
// growth of its peak resident memory in MiB.
int MedeMemoria(const QString& pedido, const QString& caminho)
{
    ScriptedDialogs dialogs;
    Ano ano(caminho);
    g_ano = &ano;
    // Qt's own first costs (fonts, style) come before the measure: a small grid window shown once.
    {
        ui::Form primeira(nullptr);
        auto* q = new db::Query(&primeira);
        q->SQL = QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA");
        auto* ds = new db::DataSource(&primeira);
        ds->SetDataSet(q);
        new ui::DbGrid(&primeira, QStringLiteral("DBGrid1"), ds);
        q->Open();
        primeira.Show();
        Pinta(primeira);
    }
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    if (limpa.open(QIODevice::WriteOnly))
        limpa.write("5");
    limpa.close();
    const double antes = StatusMiB(QStringLiteral("self"), "VmRSS:");
    if (pedido.startsWith(QLatin1String("--memoria-piso="))) {
        QFile arquivo(pedido.section(QLatin1Char('='), 1));
        if (!arquivo.open(QIODevice::ReadOnly))
            return 1;
        DiretoNoSQLite(arquivo.readAll(), kFloorRows);
    } else {
        const auto mostra = Mostras().find(pedido.section(QLatin1Char('='), 1));
        if (mostra == Mostras().end())
            return 1;
        mostra->second();
    }
    std::printf("%f\n", StatusMiB(QStringLiteral("self"), "VmHWM:") - antes);
    return 0;
}

// A profiling run: one showing, once to warm up and then `vezes` times, on the year in `caminho`
// (generated there first when the file does not exist); prints the mean time of a showing and of
// its floors, as the benchmark measures them, and the floor's statement.
int Perfila(const QString& nome, const QString& caminho, int vezes)
{
    ScriptedDialogs dialogs;
    Ano ano(caminho);
    g_ano = &ano;
    const auto mostra = Mostras().find(nome);
    if (mostra == Mostras().end())
        return 1;
    mostra->second();
    Medidas m;
    for (int i = 0; i < vezes; ++i)
        m.Mais(mostra->second);
    const double n = std::max(vezes, 1) / 1000.0;
    std::printf("%s: %.3f ms a showing, floor %.3f ms, all its queries %.3f ms (%d showings)\n", qPrintable(nome),
                m.janela / n, m.piso / n, m.pisoTodas / n, vezes);
    std::printf("its floor, as SQLite ran it:\n%s\n", m.ultima.piso.principal.constData());
    // What the last showing read more than once, with the same values.
    QHash<QByteArray, int> vezesDe;
    for (const auto& consulta : std::as_const(g_ano->consultas))
        ++vezesDe[consulta.second];
    std::printf("statements of one showing: %lld, run more than once with the same values:\n",
                qlonglong(g_ano->consultas.size()));
    for (auto it = vezesDe.cbegin(); it != vezesDe.cend(); ++it)
        if (it.value() > 1)
            std::printf("  %dx %s\n", it.value(), it.key().left(160).constData());
    return 0;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() == 3 && argumentos[1].startsWith(QLatin1String("--memoria"))) {
        RegistraMostras();
        return MedeMemoria(argumentos[1], argumentos[2]);
    }
    if (argumentos.size() >= 3 && argumentos[1].startsWith(QLatin1String("--perfil="))) {
        RegistraMostras();
        return Perfila(argumentos[1].section(QLatin1Char('='), 1), argumentos[2],
                       argumentos.size() > 3 ? argumentos[3].toInt() : 20);
    }
    benchmark::Initialize(&argc, argv);
    RegistraMostras();
    ScriptedDialogs dialogs;
    Ano ano;
    g_ano = &ano;
    // Every showing once, its statements' plans printed, before anything is timed.
    for (const auto& [nome, mostra] : Mostras()) {
        mostra();
        ano.ImprimePlanos(nome);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (dialogs.Count() > 0) {
        std::printf("Dialogs the windows showed:\n");
        for (const QString& texto : dialogs.Texts())
            std::printf("  %s\n", qPrintable(texto));
    }
    return 0;
}
