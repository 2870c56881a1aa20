/*
 * Builds the small contract the service tests run against and the fake peers that make a call
 * fail. The two unit functions return plain data in which types, envelopes and operations refer to
 * one another by name, and TestRegistry puts both units into one registry, where a name with the
 * WSCargas prefix leads from the manifest unit to the cargo unit. The helpers turn golden files
 * into the serializer's one-line form and wrap reply bodies. CallPeer starts a server that behaves
 * as a FailingPeer says, or stops it first, and then makes the call.
 */
#include "ContractTables.h"

#include "support/Golden.h"

using namespace tms;

namespace {

// The rules a property row carries, as one comma-separated text to which a row can add more, as
// SenhaCertificado does with secret. Nillable decides whether SetNil is accepted: MDFe2.Numero is
// only optional and refuses it.
const QString optionalNillable = QStringLiteral("optional, nillable");
const QString optional = QStringLiteral("optional");
const QString requiredNillable = QStringLiteral("required, nillable");
const QString required = QStringLiteral("required");

} // namespace

// A type row gives the class, its element class, the XML name and the namespace, then the
// properties. The two companies show why these are kept apart: both have the XML name Empresa, so
// their namespaces and class names must tell them apart.
UnitTable CargasTable()
{
    UnitTable unit;
    unit.unit = "WSCargas";
    // Used from the other unit, as the parameter of EnviarArquivoXMLMDFe. A namespace in braces is
    // a placeholder filled from the registry's Namespaces, as {service} becomes ns::service by
    // default.
    unit.simpleTypes = {{"StreamBody", "StreamBody", "{message}", "base64Binary"}};
    // Each row lists the texts a value may have, accents included. Set refuses any other, as it
    // does "Extraviado" for StatusMDFe.
    unit.enumerations = {
        {"DiaSemana",
         "Dominio.ObjetosDeValor.Zevevuzuro.Enumeradores",
         {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"}},
        {"TipoContaBanco",
         "Dominio.ObjetosDeValor.Zevevuzuro.Enumeradores",
         {"Nenhum", "Corrente", "Poupança", "Salario"}},
        {"TipoEmbarcacao",
         "Dominio.ObjetosDeValor.Zevevuzuro.Enumeradores",
         {"Nenhum", "Alvarenga", "Barcaca", "LançamentoDeLinhas", "BarcoAMotor"}},
        {"StatusMDFe",
         "Dominio.Enumeradores",
         {"Todos", "EmDigitacao", "Pendente", "Enviado", "Autorizado", "EmEncerramento", "Encerrado",
          "EmCancelamento", "Cancelado", "Rejeicao", "EmitidoContingencia", "AguardandoCompraValePedagio",
          "EventoInclusaoMotoristaEnviado"}},
        {"TipoDocumentoRetorno",
         "Dominio.ObjetosDeValor.Zevevuzuro.Enumeradores",
         {"Nenhum", "PDF", "XML", "Todos"}},
    };
    unit.arrays = {
        {"ArrayOfDiaSemana", "ArrayOfDiaSemana", "Dominio.ObjetosDeValor.Zevevuzuro.Enumeradores",
         "DiaSemana", "DiaSemana"},
        {"ArrayOfstring", "ArrayOfstring", "{arrays}", "string", "string"},
        {"ArrayOfint", "ArrayOfint", "{arrays}", "int", "int"},
        {"ArrayOfanyType", "ArrayOfanyType", "{arrays}", "anyType", "anyType"},
    };
    // A fourth text in a property row, given for arrays, names the item element. References go by
    // name, so CargaIntegracao2 can use Cliente2 and Navio2 ahead of their rows.
    unit.types = {
        {"CargaIntegracao2",
         "CargaIntegracao",
         "CargaIntegracao",
         "Dominio.ObjetosDeValor.WebService.Carga",
         {
             {"CubagemTotal", "decimal", optional},
             {"Destinatario", "Cliente2", optionalNillable},
             {"DiasRestricaoEntrega", "array of DiaSemana", optionalNillable, "DiaSemana"},
             {"Navio", "Navio2", optionalNillable},
             {"NumeroCarga", "string", optionalNillable},
         }},
        {"Cliente2",
         "Cliente",
         "Cliente",
         "Dominio.ObjetosDeValor",
         {
             {"Cidade", "string", optionalNillable},
             {"Cidades", "array of anyType", optionalNillable, "anyType"},
             {"Codigo", "double", optional},
             {"CodigoAtividade", "int", optional},
             {"ProtocoloCotacao", "long", optional},
         }},
        {"Navio2",
         "Navio",
         "Navio",
         "Dominio.ObjetosDeValor.Zevevuzuro.Carga",
         {
             {"Codigo", "int", optional},
             {"Descricao", "string", optionalNillable},
             {"TipoEmbarcacao", "TipoEmbarcacao", optional},
         }},
        // "Empresa" in two namespaces; Empresa3 refers to DadosBancarios2 before its row.
        {"Empresa3",
         "Empresa",
         "Empresa",
         "Dominio.ObjetosDeValor.Zevevuzuro.Pessoas",
         {
             {"Ativo", "boolean", optionalNillable},
             {"CNPJ", "string", optionalNillable},
             {"DadosBancarios", "DadosBancarios2", optionalNillable},
             {"RazaoSocial", "string", optionalNillable},
         }},
        {"Empresa4",
         "Empresa2",
         "Empresa",
         "Dominio.ObjetosDeValor",
         {
             {"CNPJ", "string", optionalNillable},
             {"CodigoIBGECidade", "int", optional},
             {"RazaoSocial", "string", optionalNillable},
             {"SenhaCertificado", "string", "optional, nillable, secret"},
         }},
        {"DadosBancarios2",
         "DadosBancarios",
         "DadosBancarios",
         "Dominio.ObjetosDeValor.Zevevuzuro.Pessoas",
         {
             {"Agencia", "string", optionalNillable},
             {"NumeroConta", "string", optionalNillable},
             {"TipoContaBanco", "TipoContaBanco", optional},
         }},
        // The booking family keeps its own order and always writes its properties.
        {"BookingContainerDetails2",
         "BookingContainerDetails",
         "BookingContainerDetails",
         "Dominio.ObjetosDeValor.WebService.Carga",
         {
             {"EmptyGate", "dateTime", required},
             {"TerminalName", "string", requiredNillable},
             {"ContainerAtCY", "dateTime", required},
             {"ContainerNumber", "string", requiredNillable},
             {"SealNumber", "string", requiredNillable},
             {"EmptyGateInDestination", "dateTime", required},
         }},
        {"BookingPortageCargoDetails2",
         "BookingPortageCargoDetails",
         "BookingPortageCargoDetails",
         "Dominio.ObjetosDeValor.WebService.Carga",
         {{"TotalNumberOfPackages", "int", required}}},
    };
    return unit;
}

// The manifest unit. It declares its own two types and the envelopes, and borrows the companies,
// the status, the document type and StreamBody from the cargo unit by prefixed names.
UnitTable MDFeTable()
{
    UnitTable unit;
    unit.unit = "WSMDFe";
    // This unit's own names for the two companies, crosswise to the cargo unit's.
    unit.aliases = {{"Empresa3", "WSCargas.Empresa4"}, {"Empresa4", "WSCargas.Empresa3"}};
    // The prefix matters for the companies: WSCargas.Empresa3 is the cargo unit's own class, while
    // a bare Empresa3 here is the alias for WSCargas.Empresa4.
    unit.types = {
        {"MDFe2",
         "MDFe",
         "MDFe",
         "Dominio.ObjetosDeValor.WebService.MDFe",
         {
             {"Chave", "string", optionalNillable},
             {"ChavesDeCTe", "array of string", optionalNillable, "string"},
             {"DataAutorizacao", "dateTime", optional},
             {"Numero", "int", optional},
             {"StatusMDFe", "WSCargas.StatusMDFe", optional},
             {"TransportadoraEmitente", "WSCargas.Empresa3", optionalNillable},
         }},
        {"MDFeAquaviario2",
         "MDFeAquaviario",
         "MDFeAquaviario",
         "Dominio.ObjetosDeValor.WebService.MDFe",
         {
             {"MDFe", "MDFe2", optionalNillable},
             {"TransportadoraEmitente", "WSCargas.Empresa4", optionalNillable},
             {"UsarDadosCTe", "boolean", optional},
         }},
    };
    // Each row wraps the type in its third place; the fourth names the items if that is an array.
    // Envelopes nest: the last one holds PaginacaoOfMDFeUBGeyIFJ2, which holds an array of MDFe2
    // with items named MDFe. The boolean and the enumeration are only optional, while the string
    // and the classes may also be nil.
    unit.envelopes = {
        {"RetornoOfboolean2", "RetornoOfboolean", "boolean", {}, optional},
        {"RetornoOfstring2", "RetornoOfstring", "string", {}, optionalNillable},
        {"RetornoOfMDFeUBGeyIFJ2", "RetornoOfMDFeUBGeyIFJ", "MDFe2", {}, optionalNillable},
        {"RetornoOfStatusMDFeCgwIm_SdB2",
         "RetornoOfStatusMDFeCgwIm_SdB",
         "WSCargas.StatusMDFe",
         {},
         optional},
        {"PaginacaoOfMDFeUBGeyIFJ2", "PaginacaoOfMDFeUBGeyIFJ", "array of MDFe2", "MDFe"},
        {"RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2",
         "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU",
         "PaginacaoOfMDFeUBGeyIFJ2",
         {},
         optionalNillable},
    };
    const QString tipoDocumento = QStringLiteral("WSCargas.TipoDocumentoRetorno");
    // %operationName% in the action pattern is replaced for each operation, so one pattern serves
    // all six. An operation row holds the name, the parameters with their types, and the envelope
    // that its reply is read into.
    unit.interfaces = {
        {"IMDFe",
         "{service}",
         "utf-8",
         "{service}IMDFe/%operationName%",
         "document",
         {
             {"BuscarMDFes",
              {{"protocoloIntegracaoCarga", "int"},
               {"tipoDocumentoRetorno", tipoDocumento},
               {"inicio", "int"},
               {"limite", "int"}},
              "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
             {"BuscarMDFePorProtocolo",
              {{"protocoloMDFe", "int"}, {"tipoDocumentoRetorno", tipoDocumento}},
              "RetornoOfMDFeUBGeyIFJ2"},
             {"EnviarArquivoXMLMDFe", {{"arquivo", "WSCargas.StreamBody"}}, "RetornoOfstring2"},
             {"ConsultaStatusMDFePorChaveCTe", {{"chaveCTe", "string"}}, "RetornoOfStatusMDFeCgwIm_SdB2"},
             {"EnviarMDFeAquaviario", {{"mdfeAquaviario", "MDFeAquaviario2"}}, "RetornoOfboolean2"},
             {"AtualizarSituacaoMDFeAquaviario",
              {{"chaveMDFe", "string"},
               {"statusMDFe", "WSCargas.StatusMDFe"},
               {"protocolo", "string"},
               {"dataEvento", "dateTime"},
               {"mensagemRetornoSefaz", "string"},
               {"motivo", "string"}},
              "RetornoOfboolean2"},
         }},
    };
    return unit;
}

// Each call returns a registry of its own, so tests share no state. Both units are needed even for
// a manifest alone, since its company and status types have their rows in the cargo unit.
std::unique_ptr<Registry> TestRegistry()
{
    auto registry = std::make_unique<Registry>(Namespaces{});
    registry->Register(CargasTable());
    registry->Register(MDFeTable());
    return registry;
}

// Drops blank lines, indentation and line breaks. Lines are joined with nothing between them, so a
// golden line may only be broken where the message itself has no space.
QByteArray GoldenXml(const char* name)
{
    QByteArray xml;
    for (const QString& line : GOLDEN(name).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        xml += line.trimmed().toUtf8();
    return xml + '\n'; // the writer ends the document with a line break
}

// Always labelled as SOAP XML; a test that wants another type or a delay changes the returned
// reply.
FakeHttpServer::Reply SoapReply(const QByteArray& body, int status)
{
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.contentType = "text/xml; charset=utf-8";
    reply.body = body;
    return reply;
}

// Each cause is a fragment to look for in the error and not the whole message, since the runtime
// puts the operation's name before it.
std::vector<FailingPeer> FailingPeers(const QByteArray& lateReply)
{
    return {
        {"stopped", nullptr, "Connection refused."},
        {"stalled past the time-out",
         [lateReply] {
             // lateReply is captured by value because the function outlives this call. The answer
             // itself is a good one, so only the delay can make the call fail.
             FakeHttpServer::Reply stalled = SoapReply(lateReply);
             stalled.delayMs = 5000;
             return stalled;
         },
         "Connection timed out."},
        {"plain text",
         [] {
             // The status stays 200, so the refusal has to come from the content and not from the
             // HTTP code.
             FakeHttpServer::Reply text = SoapReply("Servico em manutencao");
             text.contentType = "text/plain";
             return text;
         },
         "Resposta SOAP inválida"},
    };
}

CallResult CallPeer(const FailingPeer& peer, const Object& request)
{
    // Holding request by reference is enough, as the other overload runs the function before it
    // returns.
    return CallPeer(peer, [&](const QString& url) { return Call(url, request); });
}

CallResult CallPeer(const FailingPeer& peer, const std::function<CallResult(const QString& url)>& call)
{
    // Held by pointer so that it can be destroyed early; otherwise it lives until the call has
    // returned.
    auto server = std::make_unique<FakeHttpServer>();
    // Read before a possible reset, because a stopped peer is the address of a server that was
    // there and is gone: the connection is then refused.
    const QString url = server->url("/servico");
    if (peer.reply)
        server->enqueue(peer.reply());
    else
        server.reset();
    return call(url);
}
