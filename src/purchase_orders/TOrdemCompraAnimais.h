#pragma once
// The "OrdemCompraAnimais" document of one purchase order (header, payment forms and items)
// and its posting to the integration API through the web-hook connection. Created for one
// report and freed afterwards.
#include "framework/Json.h"

#include <QString>
#include <memory>

namespace db {
class Query;
}

class TOrdemCompraAnimais
{
public:
    TOrdemCompraAnimais();
    ~TOrdemCompraAnimais();
    TOrdemCompraAnimais(const TOrdemCompraAnimais&) = delete;
    TOrdemCompraAnimais& operator=(const TOrdemCompraAnimais&) = delete;

    std::unique_ptr<db::Query> TDadosOrdemCompraAnimais;
    std::unique_ptr<db::Query> TFormaPagamentoOrdemCompraAnimais;
    std::unique_ptr<db::Query> TItemOrdemCompraAnimal;

    // Builds and posts the document; "OK", or the text of the failure.
    QString Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais, const QString& AOperacao,
                                    const QString& AJsonRetorno);
    // The document alone; throws platform::Exception when the order is not found.
    json::Object Documento(const QString& AId_OrdemCompraAnimais, const QString& AOperacao);

    static const QString NomeApi;     // "BrelvaneWebhooks"
    static const QString NomeRecurso; // "OrdemCompraAnimais"
};
