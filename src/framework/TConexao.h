#pragma once
// The web-hook connection: its own database connection, the test whether a resource of an
// outside API is configured, the JSON request with its reply rules, and the call log in
// TARVO_MAT.INTEGRACAO_LOG. A sender creates one per call and frees it afterwards.
#include "framework/Json.h"
#include "platform/net/Http.h"

#include <QString>
#include <memory>

namespace db {
class Database;
class Query;
} // namespace db

// What a status code of a call means for the log: situation, summary kept on the resource,
// and whether the call stays pending.
struct ClasseStatusIntegracao
{
    QString situacao;
    QString resumo;
    bool pendente = true;
};
ClasseStatusIntegracao ClassificaStatusIntegracao(int statusCode);

class TConexao
{
public:
    TConexao(); // runs DataModuleCreate: connects, or throws
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // The connection's own session; its name is unique to this instance.
    std::unique_ptr<db::Database> Conexao;
    net::Http idHTTP;
    std::unique_ptr<db::Query> TDadosAPI;
    std::unique_ptr<db::Query> TIntegracaoRecurso;
    std::unique_ptr<db::Query> TIntegracaoLog;

    void DataModuleCreate();
    void ConexaoAfterConnect();

    // Both on the shared connection (callable without an instance).
    static bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    static QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);

    static QString RetornaOperacao(const QString& AOperacao);
    // {"documento": ..., "operacao": ..., "id_integracao": <key as a number>}; the caller adds "dados".
    static json::Object RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                        const QString& Aid_integracao);
    // {"errorCode": "404", "status": "Erro", "message": mensagem} as text.
    static QString RetornaJsonErro(const QString& AMensagem);

    // Sends the document and returns the reply (or the "status" value with AJsonRetorno "N").
    // Transport failures and replies out of the standard are logged and then raised as
    // platform::Exception; HTTP error statuses are logged and returned.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const json::Object& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // A web-hook document posted to the resource's service path of the API, always by POST (the
    // document's "operacao" tells the receiver), with the operation letter in the call log. The
    // reply as RequestJson gives it ("OK" with AJsonRetorno "N"), or the failure's text: nothing
    // is raised.
    static QString EnviaDocumento(const QString& ANomeApi, const QString& ANomeRecurso, const json::Object& ADocumento,
                                  const QString& AChave, const QString& AOperacao, const QString& AJsonRetorno);

private:
    void GravaLog(const QString& ANomeApi, const QString& AServico, const QString& AChave,
                  const QString& AIdentificador, const QString& AJsonEnvio, const QString& AJsonRetorno,
                  const QString* AMensagem, int AStatusCode);
};

// The one instance a web-hook sender works with while its call lasts.
extern std::unique_ptr<TConexao> DM_Conexao;

// Transactions of the module's second connections. IsolationLevel -1 keeps the connection's
// default; 0 read committed, 1 repeatable read, 2 dirty read.
struct TTransactionDesc
{
    int TransactionID = 0;
    int GlobalID = 0;
    int IsolationLevel = -1;
};
void IniciaTransacaoFD(db::Database& conexao, const TTransactionDesc& descricao);
void ConfirmaTransacaoFD(db::Database& conexao);
void DesfazTransacaoFD(db::Database& conexao);
