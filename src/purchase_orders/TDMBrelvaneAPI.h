#pragma once
// The integration log of the monitoring client: one row per call through
// TARVO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG on the client's database connection.
#include <QString>
#include <memory>

namespace db {
class Query;
}

class TDMBrelvaneAPI
{
public:
    explicit TDMBrelvaneAPI(const QString& dataBase);
    ~TDMBrelvaneAPI();
    TDMBrelvaneAPI(const TDMBrelvaneAPI&) = delete;
    TDMBrelvaneAPI& operator=(const TDMBrelvaneAPI&) = delete;

    void InserirLog(qint64 idIntegracaoRecurso, const QString& identificador, const QString& chave,
                    const QString& situacao, const QString& jsonEnvio, const QString& jsonRetorno,
                    const QString& mensagemRetorno);

    std::unique_ptr<db::Query> Q_InserirLog;
};
