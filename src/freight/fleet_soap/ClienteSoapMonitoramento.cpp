/*
 * Makes the client of the fleet-monitoring SOAP service and turns its calls into checked requests.
 * The factory at the end registers the service's table, gives the shared client an address or a
 * WSDL location and finds the interface by name. Each operation then builds a request with the
 * login, sets its own parameters and hands it to Call, which checks it, sends it and reports a
 * missing result as an error.
 */
#include "freight/fleet_soap/WSIntegracaoRavex.h"

namespace freight {

namespace {

// Both names must match the unit and the interface in WSIntegracaoRavexTable, or the factory finds
// no interface to use and returns null.
const QString interfaceName = QStringLiteral("SiviraFullWebServiceSoap");
const QString unit = QStringLiteral("WSIntegracaoRavex");

// An unset variable and one holding only blanks both come out empty, so callers test isEmpty()
// before they fall back to a default.
QString setting(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name)).trimmed();
}

// The namespace the unit registers with, which is the service's address.
QString serviceNamespace(const tms::Registry& registry)
{
    return registry.namespaces().Resolve(QStringLiteral("{fleet}/sivirafull/Service.asmx"));
}

} // namespace

// Call compares an operation's interface with m_interface by address, so `iface` must be the
// registry's own entry, not a copy of it.
SiviraFullWebServiceSoap::SiviraFullWebServiceSoap(std::shared_ptr<ClienteSoap> client,
                                                   const tms::Registry& registry, const tms::Interface& iface)
    : m_client(std::move(client)), m_registry(registry), m_interface(iface)
{
}

tms::Object SiviraFullWebServiceSoap::Create(const QString& className) const
{
    return m_registry.Create(unit, className);
}

tms::Object SiviraFullWebServiceSoap::Request(const QString& operation, const QString& login,
                                              const QString& senha) const
{
    tms::Object request = m_registry.Request(m_interface.name, operation);
    request.Set(QStringLiteral("Login"), login).Set(QStringLiteral("Senha"), senha);
    return request;
}

tms::CallResult SiviraFullWebServiceSoap::Call(const tms::Object& request) const
{
    const tms::Operation* operation = request.type().operation;
    // The null test comes first because the other two dereference `operation`. Comparing addresses
    // refuses a same-named operation of another interface, such as CancelarViagem of the HTTP GET
    // form, and the last test refuses an object of the right operation that isn't its request.
    if (!operation || operation->interface != &m_interface || &operation->request != &request.type())
        throw tms::ContractError(
            QStringLiteral("%1 não é um pedido de %2.").arg(request.type().className, m_interface.name));
    const QString call = m_interface.name + QLatin1Char('.') + operation->name;
    // Without an address nothing is sent: the caller gets an error with a trace of the request,
    // not an exception.
    if (m_client->url.isEmpty()) {
        tms::CallResult result;
        result.error = QStringLiteral("%1: o cliente não tem o endereço do serviço.").arg(call);
        result.trace = tms::Trace(request);
        return result;
    }
    tms::CallResult result = tms::Call(m_client->url, request);
    // A reply without an error but with a nil result becomes an error, and its response is
    // cleared. Operations that return nothing, such as GravarLog, are exempt.
    if (result.ok() && operation->hasResult() && result.result.IsNil()) {
        result.error = QStringLiteral("%1: a resposta do serviço não trouxe o resultado.").arg(call);
        result.response = tms::Object();
        result.resultAssigned = false;
    }
    return result;
}

tms::CallResult SiviraFullWebServiceSoap::ImportarViagem(const QString& login, const QString& senha,
                                                         const tms::Object& viagem) const
{
    tms::Object request = Request(QStringLiteral("ImportarViagem"), login, senha);
    request.Set(QStringLiteral("Viagem"), viagem);
    return Call(request);
}

tms::CallResult SiviraFullWebServiceSoap::CancelarViagem(const QString& login, const QString& senha,
                                                         int idViagem, const QString& identificador,
                                                         const QString& cnpj, const QString& anomalia) const
{
    tms::Object request = Request(QStringLiteral("CancelarViagem"), login, senha);
    request.Set(QStringLiteral("IdViagem"), idViagem)
        .Set(QStringLiteral("Identificador"), identificador)
        .Set(QStringLiteral("Cnpj"), cnpj)
        .Set(QStringLiteral("Anomalia"), anomalia);
    return Call(request);
}

QString EnderecoPadraoMonitoramento(const tms::Registry& registry)
{
    const QString configured = setting("TARVO_FLEET_SOAP_URL");
    return configured.isEmpty() ? serviceNamespace(registry) : configured;
}

QString WsdlPadraoMonitoramento(const tms::Registry& registry)
{
    const QString configured = setting("TARVO_FLEET_SOAP_WSDL");
    return configured.isEmpty() ? serviceNamespace(registry) + QStringLiteral("?WSDL") : configured;
}

std::unique_ptr<SiviraFullWebServiceSoap> CriaClienteSoapMonitoramento(bool usaWsdl, const QString& endereco,
                                                                       std::shared_ptr<ClienteSoap> cliente,
                                                                       tms::Registry& registry)
{
    registry.Register(WSIntegracaoRavexTable());
    if (!cliente)
        cliente = std::make_shared<ClienteSoap>();
    // In both branches `endereco` wins, then the environment variable, then the service's
    // namespace, which gets "?WSDL" added for the WSDL location.
    if (usaWsdl) {
        cliente->wsdlLocation = endereco.isEmpty() ? WsdlPadraoMonitoramento(registry) : endereco;
        cliente->service = QStringLiteral("SiviraFullWebService");
        cliente->port = QStringLiteral("SiviraFullWebServiceSoap12");
    } else {
        cliente->url = endereco.isEmpty() ? EnderecoPadraoMonitoramento(registry) : endereco;
    }
    const tms::Interface* iface = registry.InterfaceByName(interfaceName);
    if (!iface || iface->unit != unit)
        return nullptr; // a client made here goes with `cliente`
    return std::make_unique<SiviraFullWebServiceSoap>(std::move(cliente), registry, *iface);
}

} // namespace freight
