// The workstation of the soak (bench/soak.sh): several of them save settlements on one demo
// database while the script kills them at random.
//   soak_worker FILE prepare     creates the demo database (and moves the settlement keys past
//                                the demo's own rows)
//   soak_worker FILE save        saves settlements until killed: each a new key drawn as the
//                                module draws it, the settlement copied from a demo one, its lot
//                                and two payment lines (the second makes its payable title), in
//                                one unit of work; prints "salvo KEY" once committed
//   soak_worker FILE check KEYS  the file intact, every key of KEYS (one a line) saved, and no
//                                sequence behind the keys it handed out; prints what is wrong
// Status 0 when all is well.
#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kModelo = 404; // the demo's closed settlement

struct Chave
{
    const char* tabela;
    const char* coluna;
    const char* sequencia;
};
const Chave kChaves[] = {
    {"TARVO_PEC.ACERTO", "ID_ACERTO", "TARVO_PEC.SQ_ACERTO"},
    {"TARVO_PEC.ACERTO_LOTE", "ID_ACERTO_LOTE", "TARVO_PEC.SQ_ACERTO_LOTE"},
    {"TARVO_PEC.ACERTO_FORMA_PAGAMENTO", "ID_ACERTO_FORMA_PAGAMENTO", "TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"},
    {"TARVO_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "TARVO_FIN.SQ_TITULO_PAGAR"},
};

qint64 numero(db::Session& sessao, const QString& sql)
{
    const db::Result r = sessao.Execute(sql);
    return r.rowCount() ? r.at(0, 0).toLongLong() : 0;
}

void prepara(db::Session& sessao)
{
    for (const Chave& c : kChaves) {
        const qint64 maior =
            numero(sessao, QStringLiteral("SELECT NVL(MAX(%1), 0) FROM %2").arg(QLatin1String(c.coluna), QLatin1String(c.tabela)));
        const qint64 proximo = numero(sessao, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(c.sequencia)));
        if (proximo <= maior) {
            sessao.Execute(QStringLiteral("DROP SEQUENCE %1").arg(QLatin1String(c.sequencia)));
            sessao.Execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY 1")
                               .arg(QLatin1String(c.sequencia))
                               .arg(maior + 1));
        }
    }
}

void salva(db::Session& sessao)
{
    // the settlement's columns but its key, as the model has them
    QStringList colunas;
    for (const db::Column& c : sessao.Execute(QStringLiteral("SELECT * FROM TARVO_PEC.ACERTO WHERE 1 = 0")).columns)
        if (c.name != QLatin1String("ID_ACERTO"))
            colunas << c.name;
    const QString copia = QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, %1) SELECT :ID, %1 FROM TARVO_PEC.ACERTO "
                                         "WHERE ID_ACERTO = %2")
                              .arg(colunas.join(QStringLiteral(", ")))
                              .arg(kModelo);
    for (;;) {
        const qint64 chave = qint64(ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO")));
        db::Binds b;
        b.set(QStringLiteral("ID"), chave);
        sessao.StartTransaction();
        try {
            sessao.Execute(copia, b);
            sessao.Execute(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                                          "VALUES (TARVO_PEC.SQ_ACERTO_LOTE.NEXTVAL, :ID, 404)"),
                           b);
            // the total read before the lines are written, as the window does
            const double total = sessao.Execute(QStringLiteral("SELECT VALOR_LIQUIDO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID"), b)
                                     .at(0, 0)
                                     .toDouble();
            for (const char* situacao : {"R", "C"}) {
                db::Binds linha = b;
                linha.set(QStringLiteral("SITUACAO"), QString::fromLatin1(situacao));
                linha.set(QStringLiteral("VALOR"), total / 2);
                sessao.Execute(
                    QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                                   "SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, "
                                   "PERCENTAGEM, VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO) "
                                   "SELECT TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO.NEXTVAL, :ID, SEQUENCIAL_NOTA_ENTRADA, "
                                   "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, SYSDATE, 50, :VALOR, CODIGO_EMPENHO, "
                                   ":SITUACAO FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 404 "
                                   "FETCH FIRST 1 ROWS ONLY"),
                    linha);
            }
            sessao.Commit();
        } catch (...) {
            sessao.Rollback();
            throw;
        }
        std::printf("salvo %lld\n", static_cast<long long>(chave));
        std::fflush(stdout);
    }
}

int confere(db::Session& sessao, const QString& arquivoChaves)
{
    int falhas = 0;
    char* erro = nullptr;
    QStringList integridade;
    sqlite3_exec(
        sessao.engine()->handle(), "PRAGMA integrity_check",
        [](void* p, int, char** valores, char**) {
            *static_cast<QStringList*>(p) << QString::fromUtf8(valores[0] ? valores[0] : "");
            return 0;
        },
        &integridade, &erro);
    if (erro || integridade != QStringList{QStringLiteral("ok")}) {
        std::printf("arquivo danificado: %s %s\n", erro ? erro : "", qPrintable(integridade.join(QLatin1Char(' '))));
        ++falhas;
    }
    sqlite3_free(erro);
    QSet<qint64> salvas;
    const db::Result linhas = sessao.Execute(QStringLiteral("SELECT ID_ACERTO FROM TARVO_PEC.ACERTO"));
    for (int i = 0; i < linhas.rowCount(); ++i)
        salvas.insert(linhas.at(i, 0).toLongLong());
    QFile chaves(arquivoChaves);
    if (chaves.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : chaves.readAll().split('\n')) {
            if (!linha.trimmed().isEmpty() && !salvas.contains(linha.trimmed().toLongLong())) {
                std::printf("salvamento perdido: acerto %s\n", linha.trimmed().constData());
                ++falhas;
            }
        }
    }
    for (const Chave& c : kChaves) {
        const qint64 maior =
            numero(sessao, QStringLiteral("SELECT NVL(MAX(%1), 0) FROM %2").arg(QLatin1String(c.coluna), QLatin1String(c.tabela)));
        const qint64 ultimo = numero(sessao, QStringLiteral("SELECT LAST_VALUE FROM ORA_SYS_SEQUENCES WHERE NAME = '%1'")
                                                 .arg(QLatin1String(c.sequencia)));
        if (ultimo < maior) {
            std::printf("%s em %lld, atrás da chave %lld de %s: repetiria\n", c.sequencia, static_cast<long long>(ultimo),
                        static_cast<long long>(maior), c.tabela);
            ++falhas;
        }
    }
    std::printf("conferido: %lld acertos, %d falha(s)\n", static_cast<long long>(salvas.size()), falhas);
    return falhas == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: soak_worker ARQUIVO prepare|save|check [CHAVES]\n");
        return 2;
    }
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    const QByteArray modo = argv[2];
    try {
        auto sessao = database::OpenEmbedded(arquivo, modo == "prepare");
        db::Database banco(QStringLiteral("Data_Base"));
        banco.Adopt(sessao);
        if (modo == "prepare")
            prepara(*sessao);
        else if (modo == "save")
            salva(*sessao);
        else
            return confere(*sessao, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    } catch (const platform::Exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
