#pragma once
// The meat-traceability data of a shipping list (unit WSIntegracaoSafeTrace): its orders with
// their shipped boxes and the raw-material entries of those boxes, as plain records that no
// SOAP registry knows; the document text the traceability library reads element by element;
// and the storing of the documents.
#include <QString>

#include <optional>
#include <vector>

namespace freight {

// Each record lists its properties in declaration order, which is the element order of the
// document: visit(v) calls v.text, v.integer, v.object or v.list once per property.

struct loteDesossa
{
    QString inter;

    template <typename V> void visit(V& v) const { v.text("inter", inter); }
};

struct caixa
{
    qint32 codigoArquivo = 2;
    QString numeroPedido;
    qint64 codigoProduto = 0;
    QString nomeProduto;
    QString pesoLiquidoProduto;
    QString idCaixa;
    QString dataDesossa;
    std::optional<freight::loteDesossa> loteDesossa;
    QString sifFrigorifico;
    QString numeroNota;
    QString palete;
    qint64 cnpjDestino = 0;

    template <typename V> void visit(V& v) const
    {
        v.integer("codigoArquivo", codigoArquivo);
        v.text("numeroPedido", numeroPedido);
        v.integer("codigoProduto", codigoProduto);
        v.text("nomeProduto", nomeProduto);
        v.text("pesoLiquidoProduto", pesoLiquidoProduto);
        v.text("idCaixa", idCaixa);
        v.text("dataDesossa", dataDesossa);
        v.object("loteDesossa", loteDesossa);
        v.text("sifFrigorifico", sifFrigorifico);
        v.text("numeroNota", numeroNota);
        v.text("palete", palete);
        v.integer("cnpjDestino", cnpjDestino);
    }
};

struct entrada
{
    qint32 codigoArquivo = 1;
    QString numeroPedido;
    QString dataAbate;
    QString loteAbate;
    QString sequencialAbateLote;
    QString sexo;
    QString idBanda;
    qint32 qtdeDentes = 0;
    QString acabamento;
    QString pesoCarcacaQuente;
    QString dataDesossa;
    QString loteDesossa;
    QString nomeQuarto;
    QString sifFrigorifico;
    QString razaosocialFrigorifico;
    qint64 cnpjFrigorifico = 0;
    QString ufFrigorifico;
    QString municipioFrigorifico;
    QString nomePropriedade;
    QString razaoSocialPropriedade;
    qint64 cnpjPropriedade = 0;
    QString ufPropriedade;
    QString nirfPropriedade;
    QString municipioPropriedade;
    QString latitudePropriedade;
    QString longitudePropriedade;
    QString CAR;
    QString codPropriedade;
    QString nfPropriedade;
    QString GTA;
    QString sifDesossa;

    template <typename V> void visit(V& v) const
    {
        v.integer("codigoArquivo", codigoArquivo);
        v.text("numeroPedido", numeroPedido);
        v.text("dataAbate", dataAbate);
        v.text("loteAbate", loteAbate);
        v.text("sequencialAbateLote", sequencialAbateLote);
        v.text("sexo", sexo);
        v.text("idBanda", idBanda);
        v.integer("qtdeDentes", qtdeDentes);
        v.text("acabamento", acabamento);
        v.text("pesoCarcacaQuente", pesoCarcacaQuente);
        v.text("dataDesossa", dataDesossa);
        v.text("loteDesossa", loteDesossa);
        v.text("nomeQuarto", nomeQuarto);
        v.text("sifFrigorifico", sifFrigorifico);
        v.text("razaosocialFrigorifico", razaosocialFrigorifico);
        v.integer("cnpjFrigorifico", cnpjFrigorifico);
        v.text("ufFrigorifico", ufFrigorifico);
        v.text("municipioFrigorifico", municipioFrigorifico);
        v.text("nomePropriedade", nomePropriedade);
        v.text("razaoSocialPropriedade", razaoSocialPropriedade);
        v.integer("cnpjPropriedade", cnpjPropriedade);
        v.text("ufPropriedade", ufPropriedade);
        v.text("nirfPropriedade", nirfPropriedade);
        v.text("municipioPropriedade", municipioPropriedade);
        v.text("latitudePropriedade", latitudePropriedade);
        v.text("longitudePropriedade", longitudePropriedade);
        v.text("CAR", CAR);
        v.text("codPropriedade", codPropriedade);
        v.text("nfPropriedade", nfPropriedade);
        v.text("GTA", GTA);
        v.text("sifDesossa", sifDesossa);
    }
};

struct pedido
{
    QString tipoProteina;
    QString numeroPedido;
    QString emailRetorno;
    QString sifFrigorifico;
    QString siglaWebService;
    std::vector<entrada> entradas;
    std::vector<caixa> caixas;
    // Set by the setters: the lists were given.
    bool entradas_Specified = false;
    bool caixas_Specified = false;

    void Setentradas(std::vector<entrada> value)
    {
        entradas = std::move(value);
        entradas_Specified = true;
    }
    void Setcaixas(std::vector<caixa> value)
    {
        caixas = std::move(value);
        caixas_Specified = true;
    }

    template <typename V> void visit(V& v) const
    {
        v.text("tipoProteina", tipoProteina);
        v.text("numeroPedido", numeroPedido);
        v.text("emailRetorno", emailRetorno);
        v.text("sifFrigorifico", sifFrigorifico);
        v.text("siglaWebService", siglaWebService);
        v.list("entradas", entradas);
        v.list("caixas", caixas);
    }
};

struct romaneio
{
    std::vector<pedido> pedidos;
    bool pedidos_Specified = false;

    void Setpedidos(std::vector<pedido> value)
    {
        pedidos = std::move(value);
        pedidos_Specified = true;
    }

    template <typename V> void visit(V& v) const { v.list("pedidos", pedidos); }
};

// The data of the orders of shipping list `sequencialRomaneio` (only `sequencialPedido` when it is
// not 0) whose customers take part in the traceability, each with its shipped boxes, once per
// invoice, and the raw-material entries of their production tables. Any failure is raised as
// "Erro na geração dos dados de Integração Safe Trace: " and its message.
romaneio MontarDadosSafeTrace(double sequencialRomaneio, double sequencialPedido = 0);

// The document text: the declaration, then the object's element, without the envelope the
// writer puts around it ("Envelope" and "Body", and the list's own "romaneio" element): a list
// gives its "pedidos" element, an order its "pedido" element.
QString TextoXMLSafeTrace(const romaneio& lista);
QString TextoXMLSafeTrace(const pedido& ordem);

// Stores the list document in TARVO_VEN.SAFETRACE and each order's in TARVO_VEN.SAFETRACE_PEDIDO,
// updating the row that exists or inserting one waiting to be sent ("E"), in one unit of work:
// the first failing statement leaves none of the list's rows changed and is raised as
// "Erro na gravação do XML de Integração Safe Trace " and its message.
void GravarXMLSafeTrace(const romaneio& lista, double sequencialRomaneio);

} // namespace freight
