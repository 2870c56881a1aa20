#pragma once
// How a send or resolve reply reads under the server's emission mode: contingency acceptances
// that must not look like failures, the log line of each reply and the authority's paralysis.
#include "edoc/TManagerEDoc.h"

#include <QColor>
#include <QString>

namespace edoc {

// The code a reply accepted in contingency under that mode text takes ("999", "124"); empty
// when the reply is not such an acceptance.
QString CodigoAceiteContingencia(const QString& modo, const QString& resposta);

// What was read of a reply, copied into the result, with the EPEC wait hint and the contingency
// acceptance applied. Fields the reading does not carry keep the result's values.
void AplicaRetornoContingencia(TRetornoManager& resultado, const TRetornoManager& lido, const QString& modo,
                               const QString& resposta);

// The NFC-e twin over a record its parser filled; `nfce` picks the wording of the description.
void AplicaRetornoContingenciaNFCe(TRetornoManager& resultado, const QString& modo, const QString& resposta,
                                   bool nfce);

struct LinhaLog
{
    QString texto;
    QColor cor;
};

LinhaLog LinhaRetornoNFe(const TRetornoManager& retorno, const QString& rotulo);
LinhaLog LinhaRetornoCTe(const TRetornoManager& retorno);
LinhaLog LinhaRetornoMDFe(const TRetornoManager& retorno);

// The authority's paralysis message of a reply; empty when the service is not paralysed.
QString ServicoParalisado(const QString& resposta);

} // namespace edoc
