#pragma once
// The "AcertoPecuarista" document of one settlement (header, payment lines and fiscal documents
// with their items) and its posting to the integration API through the web-hook connection.
// Created for one report and freed afterwards.
#include "framework/Json.h"

#include <QString>
#include <memory>

namespace db {
class Query;
}

class TAcertoPecuarista
{
public:
    TAcertoPecuarista();
    ~TAcertoPecuarista();
    TAcertoPecuarista(const TAcertoPecuarista&) = delete;
    TAcertoPecuarista& operator=(const TAcertoPecuarista&) = delete;

    std::unique_ptr<db::Query> TDadosAcerto;
    std::unique_ptr<db::Query> TFormaPagamentoAcerto;
    std::unique_ptr<db::Query> TDocumentoAcerto;
    std::unique_ptr<db::Query> TItemDocumentoAcerto;

    // Builds and posts the document; "OK" (also when the web hook is not configured), or the
    // text of the failure. Nothing is raised.
    QString Post_AcertoPecuarista(const QString& AId_Acerto, const QString& AOperacao, const QString& AJsonRetorno);

    // The document alone, read on the shared connection (so inside the caller's transaction);
    // throws platform::Exception with the refusal's text.
    json::Object Documento(const QString& AId_Acerto, const QString& AOperacao);
    // Posts a document built by Documento: always with the method of an insert, the operation
    // letter recorded in the call log. "OK", or the text of the failure; nothing is raised.
    static QString Envia(const json::Object& ADocumento, const QString& AId_Acerto, const QString& AOperacao,
                         const QString& AJsonRetorno);

    static const QString NomeApi;     // "BrelvaneWebhooks"
    static const QString NomeRecurso; // "AcertoPecuarista"
};
