// The TX2 text of 1,000 NF-e, each built and stored as the manager builds it before a lot goes
// out, against its floor: the statements the build ran, their values in place, run straight on
// the same SQLite connection. Reports build time / plain time as "ratio", and how many
// statements one note costs: the same number for every note, and no statement twice in one note
// (each section reads its rows in one statement, never one per row).
#include "database/ReferenceDatabase.h"
#include "edoc/NFeTX2.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kNotas = 1000;
constexpr int kPrimeira = 100001;
constexpr double kRatioTarget = 1.5;

void executa(sqlite3* banco, const QString& sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(banco, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", erro ? erro : "erro", qPrintable(sql.left(300)));
        sqlite3_free(erro);
        std::abort();
    }
}

// Copies the rows of `tabela` that `filtro` picks once per note N (1 to kNotas), the columns
// of `trocas` taking their expression of N and of the original row.
void clona(sqlite3* banco, const QString& tabela, const QString& filtro, const QMap<QString, QString>& trocas)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray pragma = "PRAGMA table_info(\"" + tabela.toUtf8() + "\")";
    sqlite3_prepare_v2(banco, pragma.constData(), -1, &s, nullptr);
    QStringList colunas, valores;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString coluna = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        colunas << coluna;
        valores << trocas.value(coluna, QStringLiteral("O.") + coluna);
    }
    sqlite3_finalize(s);
    executa(banco,
            QStringLiteral("WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < %1) "
                           "INSERT INTO \"%2\" (%3) SELECT %4 FROM \"%2\" O, C WHERE %5")
                .arg(kNotas)
                .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), filtro));
}

// The demo database with 1,000 copies of the branch's issued manual note: its item, titles, tax
// lines, a referenced note and a party allowed its XML each.
struct Base
{
    QTemporaryDir dir;
    std::shared_ptr<db::Session> session;
    std::unique_ptr<db::Database> database;

    Base()
    {
        session = database::OpenEmbedded(dir.filePath(QStringLiteral("nfe.db")), true);
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->Adopt(session);
        sqlite3* banco = session->engine()->handle();
        executa(banco, QStringLiteral("BEGIN"));
        const QString nota = QStringLiteral("(%1 - 1 + C.N)").arg(kPrimeira);
        const QString numero = QStringLiteral("(1000 + C.N)");
        clona(banco, QStringLiteral("TARVO_MAT.NOTA_SAIDA"), QStringLiteral("O.SEQUENCIAL_NOTA_SAIDA = 7004"),
              {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota},
               {QStringLiteral("ID_NOTA_FISCAL"), nota},
               {QStringLiteral("NOTA_SAIDA"), numero}});
        clona(banco, QStringLiteral("TARVO_NFE.NOTA_FISCAL"), QStringLiteral("O.ID_NOTA_FISCAL = 7004"),
              {{QStringLiteral("ID_NOTA_FISCAL"), nota},
               {QStringLiteral("SEQUENCIAL_NOTA"), nota},
               {QStringLiteral("NUMERO_NOTA"), numero},
               {QStringLiteral("NUMERO_DOCUMENTO"), numero},
               {QStringLiteral("SITUACAO"), QStringLiteral("'P'")},
               {QStringLiteral("CHAVE_ACESSO"),
                QStringLiteral("'5124031234567800027655001' || printf('%09d', %1) || '1' || "
                               "printf('%08d', %2) || '0'")
                    .arg(numero, nota)}});
        clona(banco, QStringLiteral("TARVO_MAT.ITEM_NOTA_SERVICO"),
              QStringLiteral("O.SEQUENCIAL_NOTA_SAIDA = 7004"),
              {{QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"), nota},
               {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota}});
        clona(banco, QStringLiteral("TARVO_NFE.ITEM_NOTA"), QStringLiteral("O.ID_NOTA_FISCAL = 7004"),
              {{QStringLiteral("ID_ITEM_NOTA"), nota}, {QStringLiteral("ID_NOTA_FISCAL"), nota}});
        clona(banco, QStringLiteral("TARVO_FIN.TITULO_RECEBER"),
              QStringLiteral("O.SEQUENCIAL_NOTA_SAIDA = 7004"),
              {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                QStringLiteral("O.SEQUENCIAL_TITULO_RECEBER * 10000 + C.N")},
               {QStringLiteral("NUMERO_TITULO"), numero + QStringLiteral(" || '/' || O.PARCELA")},
               {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota}});
        clona(banco, QStringLiteral("TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER"),
              QStringLiteral("O.SEQUENCIAL_NOTA_SAIDA = 7004"),
              {{QStringLiteral("ID_RELACIONAMENTO_TITULO_RECEB"),
                QStringLiteral("O.ID_RELACIONAMENTO_TITULO_RECEB * 10000 + C.N")},
               {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                QStringLiteral("O.SEQUENCIAL_TITULO_RECEBER * 10000 + C.N")},
               {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota}});
        clona(banco, QStringLiteral("TARVO_FIS.TRIBUTACAO_SAIDA"),
              QStringLiteral("O.SEQUENCIAL_NOTA_SAIDA = 7004"),
              {{QStringLiteral("SEQUENCIAL_TRIBUTACAO_SAIDA"),
                QStringLiteral("O.SEQUENCIAL_TRIBUTACAO_SAIDA * 10000 + C.N")},
               {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota}});
        executa(banco, QStringLiteral(
                           "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < %1) "
                           "INSERT INTO \"TARVO_MAT.NOTA_SAIDA_DOCUMENTOS\" (ID_NOTA_SAIDA_DOCUMENTOS, "
                           "SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL_REFERENCIADA) SELECT %2, %2, 7021 FROM C")
                           .arg(kNotas)
                           .arg(nota));
        executa(banco, QStringLiteral(
                           "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < %1) "
                           "INSERT INTO \"TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML\" (ID_NOTA_FISCAL, CNPJ_CPF) "
                           "SELECT %2, '11222333000181' FROM C")
                           .arg(kNotas)
                           .arg(nota));
        executa(banco, QStringLiteral("COMMIT"));
        executa(banco, QStringLiteral("ANALYZE"));
    }
};

Base& base()
{
    static Base b;
    return b;
}

// The statements the build ran, each with its values in place; only those of the build itself
// (they all name the note's record), not those a database function runs inside one of them.
struct Rastro
{
    bool gravando = false;
    QList<QByteArray> expandidas;
    QStringList textos;

    static int Registra(unsigned, void* contexto, void* p, void*)
    {
        auto* self = static_cast<Rastro*>(contexto);
        auto* s = static_cast<sqlite3_stmt*>(p);
        const char* texto = sqlite3_sql(s);
        if (!self->gravando || !texto || !std::strstr(texto, "NOTA_FISCAL"))
            return 0;
        char* expandida = sqlite3_expanded_sql(s);
        self->expandidas << QByteArray(expandida ? expandida : "");
        self->textos << QString::fromUtf8(texto);
        sqlite3_free(expandida);
        return 0;
    }
};

// The plain work: each statement stepped through all its rows. Compiling a statement is left
// out: a plain program compiles each of the build's few statements once; `compilacao` gets the
// time the statements took to compile, had each been compiled every time.
double plano(sqlite3* banco, const QList<QByteArray>& sqls, double& compilacao)
{
    qint64 nanos = 0, compilando = 0;
    for (const QByteArray& sql : sqls) {
        sqlite3_stmt* s = nullptr;
        QElapsedTimer t;
        t.start();
        const int preparo = sqlite3_prepare_v2(banco, sql.constData(), -1, &s, nullptr);
        compilando += t.nsecsElapsed();
        if (preparo != SQLITE_OK)
            continue;
        t.restart();
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_value(s, c);
        nanos += t.nsecsElapsed();
        sqlite3_finalize(s);
    }
    compilacao += double(compilando) / 1e9;
    return double(nanos) / 1e9;
}

void TX2De1000Notas(benchmark::State& state)
{
    Base& b = base();
    sqlite3* banco = b.session->engine()->handle();
    double construcao = 0, piso = 0, compilacao = 0;
    int porNota = 0, desiguais = 0, repetidas = 0;
    for (auto _ : state) {
        // Once watched, to learn the statements; then timed on its own, unwatched.
        Rastro rastro;
        sqlite3_trace_v2(banco, SQLITE_TRACE_STMT, &Rastro::Registra, &rastro);
        qsizetype antes = 0;
        edoc::GeradorTX2NFe observado;
        for (int n = 0; n < kNotas; ++n) {
            edoc::TNFe nota;
            nota.id_nota = kPrimeira + n;
            rastro.gravando = true;
            observado.gerar(nota, edoc::OpcoesTX2NFe{});
            rastro.gravando = false;
            const QStringList daNota = rastro.textos.mid(antes);
            antes = rastro.textos.size();
            if (n == 0)
                porNota = int(daNota.size());
            else if (daNota.size() != porNota)
                ++desiguais;
            repetidas += int(daNota.size() - QSet<QString>(daNota.cbegin(), daNota.cend()).size());
        }
        sqlite3_trace_v2(banco, 0, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        edoc::GeradorTX2NFe gerador;
        for (int n = 0; n < kNotas; ++n) {
            edoc::TNFe nota;
            nota.id_nota = kPrimeira + n;
            gerador.gerar(nota, edoc::OpcoesTX2NFe{});
        }
        construcao += double(t.nsecsElapsed()) / 1e9;
        piso += plano(banco, rastro.expandidas, compilacao);
    }
    state.counters["ratio"] = piso > 0 ? construcao / piso : 0;
    state.counters["target"] = kRatioTarget;
    state.counters["notes"] = kNotas;
    state.counters["statements_per_note"] = porNota;
    state.counters["notes_with_other_count"] = desiguais;
    state.counters["statements_run_twice"] = repetidas;
    state.counters["build_s"] = construcao / double(state.iterations());
    state.counters["floor_s"] = piso / double(state.iterations());
    state.counters["floor_compile_s"] = compilacao / double(state.iterations());
}

BENCHMARK(TX2De1000Notas)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
