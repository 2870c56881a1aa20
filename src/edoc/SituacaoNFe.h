#pragma once
// The situation writes of an NF-e in TARVO_NFE.NOTA_FISCAL as the server's answers move it, and
// the replication-mode block that wraps writes the other databases must not receive.
#include <QString>
#include <functional>

struct TRetornoManager;

namespace db {
class Query;
}

namespace edoc {

// Runs the statements (PL/SQL, ";"-terminated) between the switching on and off of the
// replication mode, switched off again when any of them fails, and commits unless the caller's
// unit of work is open; `parametros` binds their values.
void executarForaDaReplicacao(const QString& comandos, const std::function<void(db::Query&)>& parametros);

// One block on the main connection, in the caller's unit of work or one of its own; a failure
// raises the prefix with the database's message.
void executaBloco(const QString& prefixo, const QString& bloco, const std::function<void(db::Query&)>& parametros);

// Each write commits unless the caller's unit of work is open, and raises its prefix with the
// database's message on a failure.
// 'P' and the database user who transmitted it.
void setarSituacaoNFeProcessamento(double idNota);
// 'A' with the answer's protocol and authorisation time ("dd/MM/yyyy HH:mm:ss").
void setarSituacaoNFeAutorizada(const TRetornoManager& retorno);
// 'D', typing again.
void setarSituacaoNFeDigitacao(double idNota);
// Denied, by the database's own routine.
void setarSituacaoNFeDenegada(double idNota);
// The authorised XML kept with the note.
void gravarArquivoNFe(double idNota, const QString& xml);
// The database's carrier rules for the note; raises "Problemas na Validação" with the rule's text.
void validarRegraTransportadora(double idNota);

} // namespace edoc
