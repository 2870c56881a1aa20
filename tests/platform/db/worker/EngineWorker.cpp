// engine-worker FILE draw N   draws N values of TARVO_TESTE.SQ_CHAVE, one in four inside a unit
//                             of work that is rolled back; prints each value.
// engine-worker FILE units N  N units of work as a window saves a new record: the key drawn as
//                             the module draws it, then the counter read, the record inserted and
//                             the counter written back in one transaction; prints each key and,
//                             last, "espera" with the longest unit in milliseconds.
// Errors go to standard error and end the program with status 1.
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const QString kSequencia = QStringLiteral("TARVO_TESTE.SQ_CHAVE");

void sorteia(db::Session& sessao, int vezes)
{
    for (int i = 0; i < vezes; ++i) {
        const bool desfeita = i % 4 == 3;
        if (desfeita)
            sessao.StartTransaction();
        const qint64 valor =
            sessao.Execute(QStringLiteral("SELECT ") + kSequencia + QStringLiteral(".NEXTVAL FROM DUAL")).at(0, 0).toLongLong();
        if (desfeita)
            sessao.Rollback();
        std::printf("%lld\n", static_cast<long long>(valor));
    }
}

void grava(db::Session& sessao, int vezes)
{
    qint64 maisLonga = 0;
    for (int i = 0; i < vezes; ++i) {
        const qint64 chave = qint64(ProximoSequencial(kSequencia));
        QElapsedTimer relogio;
        relogio.start();
        sessao.StartTransaction();
        try {
            const qint64 lido =
                sessao.Execute(QStringLiteral("SELECT TOTAL FROM TARVO_TESTE.CONTADOR WHERE ID = 1")).at(0, 0).toLongLong();
            db::Binds valores;
            valores.set(QStringLiteral("CHAVE"), chave);
            valores.set(QStringLiteral("TOTAL"), lido + 1);
            sessao.Execute(QStringLiteral("INSERT INTO TARVO_TESTE.REGISTRO (ID) VALUES (:CHAVE)"), valores);
            sessao.Execute(QStringLiteral("UPDATE TARVO_TESTE.CONTADOR SET TOTAL = :TOTAL WHERE ID = 1"), valores);
            sessao.Commit();
        } catch (...) {
            sessao.Rollback();
            throw;
        }
        maisLonga = std::max(maisLonga, relogio.elapsed());
        std::printf("%lld\n", static_cast<long long>(chave));
    }
    std::printf("espera %lld\n", static_cast<long long>(maisLonga));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: engine-worker ARQUIVO draw|units N\n");
        return 2;
    }
    try {
        auto sessao = db::Session::Embedded(QString::fromLocal8Bit(argv[1]));
        db::Database banco(QStringLiteral("Data_Base"));
        banco.Adopt(sessao);
        const QByteArray modo = argv[2];
        const int vezes = QByteArray(argv[3]).toInt();
        if (modo == "draw")
            sorteia(*sessao, vezes);
        else
            grava(*sessao, vezes);
    } catch (const platform::Exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
