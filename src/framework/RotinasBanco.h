#pragma once
// Global routines on the shared connection "Data_Base": keyed lookups, configuration values,
// sequences, who and where the session is, SQL text edits and the audit log.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;

namespace db {
class Database;
class Params;
class Query;
} // namespace db

// The first column of the row whose campoChave equals valor (bound as text); null when none.
// tabela is a comma-separated list of tables, each with an optional alias; the key column an
// identifier. campos and condicao come from the code only; a second statement, a comment or a
// sub-query in the names is refused.
QVariant BuscaCampo(const QString& tabela, const QString& campos, const QString& campoChave,
                    const QString& condicao, const QVariant& valor);
// Every column of that row as text ("" for null), or null when there is no row.
std::unique_ptr<db::Params> BuscaCampos(const QString& tabela, const QString& campos, const QString& campoChave,
                                        const QString& condicao, const QVariant& valor);
// A column of TARVO.CONFIG_TARVO; null when the table is empty.
QVariant BuscaValorConfig(const QString& coluna);

// Next value of a qualified sequence; a lock another session keeps beyond the wait says the
// database is busy and nothing was saved, a missing sequence (or a name that is none) is
// "Sequence <name> não existe!", and any other failure is the engine's own error.
double ProximoSequencial(const QString& nomeSequence);

QString RetornaUsuario();
int RetornaCodigoUsuario();
QVariant RetornaEmpresa();
QString RetornaNomeEmpresa(double codigoEmpresa);
QImage RetornaLogotipoEmpresa();  // a null image when there is none or it cannot be read
QDateTime RetornaDataHoraServidor();
QString RetornaNomeInstalacao();
QString RetornaNomeEstacao();
QString RetornaMensagemErroPkg(const QString& mensagemTecnica);

// The workstation rule on its own, for the environment the caller read.
QString NomeEstacao(const QString& clientName, const QString& computerName);

db::Query* AbreConsulta(std::unique_ptr<db::Query>& consulta, const QString& sql);
// A query component of a window: named, owned by dono, with its statement.
db::Query* CriaConsulta(QObject* dono, const QString& nome, const QString& sql);
// A statement of the code opened with its values bound by name.
std::unique_ptr<db::Query> ConsultaComParametros(const QString& sql, const QVariantMap& parametros = {});
// The same for a statement that returns no rows.
void ExecutaComParametros(const QString& sql, const QVariantMap& parametros = {});
void SubstituiNoSQL(db::Query& consulta, const QString& antigo, const QString& novo);
void AtivaSecaoSQL(db::Query& consulta, const QStringList& secoes, bool ativa);
// The section switch on a text, as AtivaSecaoSQL applies it.
QString AtivaSecaoTexto(const QString& sql, const QStringList& secoes, bool ativa);
bool RegistroAlterado(const db::Query* consulta);

// Set once a browse window has been created; the audit log writes only after that.
void MarcaLogAuditoria();
bool LogAuditoriaAtivo();
void GravaLogAuditoria(const QString& texto, const QString& acao, const QString& formulario);

// One unit of work on a connection: trabalho joins the transaction already running, or runs in
// one of its own, committed when it ends and rolled back when it fails.
void UnidadeDeTrabalho(db::Database& banco, const std::function<void()>& trabalho);
// One step of the unit of work open on banco, behind the savepoint ponto: a failure takes back
// only what the step did and the unit goes on, neither committed nor rolled back here. Without
// an open unit the step is a unit of its own.
void PassoDaUnidade(db::Database& banco, const QString& ponto, const std::function<void()>& passo);
