/*
 * Writes integration log rows through one reusable query: the constructor gives it the database
 * name and the PL/SQL block, and InserirLog binds the nine parameters and runs it. The query lives
 * as long as the object, so a new parameter in the block also needs a bind in InserirLog.
 */
#include "purchase_orders/TDMBrelvaneAPI.h"

#include "platform/db/Param.h"
#include "platform/db/Query.h"

TDMBrelvaneAPI::TDMBrelvaneAPI(const QString& dataBase) : Q_InserirLog(std::make_unique<db::Query>())
{
    Q_InserirLog->DatabaseName = dataBase;
    Q_InserirLog->SQL = QStringLiteral(
        "begin tarvo_mat.pkg_integracao_log.inserir_log(:p_id_integracao_recurso, :p_identificador, :p_chave, "
        ":p_situacao, :p_jsonenvio, :p_jsonretorno, :p_mensagemretorno, :p_resolve_pendencia, "
        ":p_id_brelvaneapi_contingencia); end;");
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
TDMBrelvaneAPI::~TDMBrelvaneAPI() = default;

void TDMBrelvaneAPI::InserirLog(qint64 idIntegracaoRecurso, const QString& identificador, const QString& chave,
                                const QString& situacao, const QString& jsonEnvio, const QString& jsonRetorno,
                                const QString& mensagemRetorno)
{
    db::Query& q = *Q_InserirLog;
    q.ParamByName(QStringLiteral("p_id_integracao_recurso"))->AsLargeInt = idIntegracaoRecurso;
    q.ParamByName(QStringLiteral("p_identificador"))->AsString = identificador;
    q.ParamByName(QStringLiteral("p_chave"))->AsString = chave;
    q.ParamByName(QStringLiteral("p_situacao"))->AsString = situacao;
    q.ParamByName(QStringLiteral("p_jsonenvio"))->AsString = jsonEnvio;
    q.ParamByName(QStringLiteral("p_jsonretorno"))->AsString = jsonRetorno;
    q.ParamByName(QStringLiteral("p_mensagemretorno"))->AsString = mensagemRetorno;
    // The last two parameters are not offered to callers; a row logged here carries 0 in both.
    q.ParamByName(QStringLiteral("p_resolve_pendencia"))->AsInteger = 0;
    q.ParamByName(QStringLiteral("p_id_brelvaneapi_contingencia"))->AsInteger = 0;
    q.ExecSQL();
}
