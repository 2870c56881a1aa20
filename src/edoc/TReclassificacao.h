#pragma once
// The "Reclassificacao" document of one stock reclassification (its header and the moves from
// one product to another) and its posting to the integration API through the web-hook
// connection. Created for one report and freed afterwards.
#include "framework/Json.h"

#include <QString>
#include <memory>
#include <optional>

namespace db {
class Query;
}

class TReclassificacao
{
public:
    TReclassificacao();
    ~TReclassificacao();
    TReclassificacao(const TReclassificacao&) = delete;
    TReclassificacao& operator=(const TReclassificacao&) = delete;

    // Both read by the id (:ID_RECLASSIFICACAO) and the kind (:TIPO: "OP", "NF", "FAT", "EP").
    std::unique_ptr<db::Query> QReclassificacao;
    std::unique_ptr<db::Query> QItemReclassificacao;

    // Builds and posts the document; "OK" when nothing had to be sent or the API accepted it,
    // otherwise the failure's text. Nothing is raised.
    QString Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                                 const QString& ATipoReclassificacao, const QString& AJsonRetorno);

    // The document alone, read on the shared connection (so inside the caller's transaction);
    // none when the reclassification has no header. A header without moves throws
    // platform::Exception with the refusal's text.
    std::optional<json::Object> Documento(const QString& AId_Reclassificacao, const QString& AOperacao,
                                          const QString& ATipoReclassificacao);
    // Posts a document built by Documento: always by POST, the operation letter in the call log.
    // "OK", or the text of the failure; nothing is raised.
    static QString Envia(const json::Object& ADocumento, const QString& AId_Reclassificacao,
                         const QString& AOperacao, const QString& AJsonRetorno);

    // The shipping list's orders hold boxes taken from stock-account entries of products with a
    // fiscal item type: only then is its billing a reclassification.
    static bool RomaneioComContaCorrente(double ASequencialRomaneio);

    static const QString NomeApi;     // "BrelvaneWebhooks"
    static const QString NomeRecurso; // "Reclassificacao"
};

// The unit's one instance while a report lasts.
extern std::unique_ptr<TReclassificacao> DM_Reclassificacao;
