#pragma once
// Unit "WSIntegracaoRavex": the contract of the fleet-monitoring SOAP service (interface
// SiviraFullWebServiceSoap), one table of the contract runtime registered once, and the client
// that sends its requests.
#include "tms_service/common/Registry.h"
#include "tms_service/common/Serializer.h"
#include "tms_service/common/Tables.h"

#include <QString>

#include <memory>

namespace freight {

// The unit's table, built once; Registry::Register registers a unit once.
const tms::UnitTable& WSIntegracaoRavexTable();

// The SOAP client the factory sets up: the endpoint calls go to, or the service description it
// names (which no code of the module reads).
struct ClienteSoap
{
    QString url;
    QString wsdlLocation;
    QString service;
    QString port;
};

// The client side of SiviraFullWebServiceSoap over a ClienteSoap, which it shares.
class SiviraFullWebServiceSoap
{
public:
    SiviraFullWebServiceSoap(std::shared_ptr<ClienteSoap> client, const tms::Registry& registry,
                             const tms::Interface& iface);

    const ClienteSoap& client() const { return *m_client; }
    const tms::Interface& interface() const { return m_interface; }

    // A fresh object of a type of the unit ("Viagem", "Entrega" ...).
    tms::Object Create(const QString& className) const;
    // A fresh request of an operation with the login it begins with.
    tms::Object Request(const QString& operation, const QString& login, const QString& senha) const;
    // Posts the request to the client's endpoint. A reply that carries no result for an
    // operation that has one is an error too: the caller never gets an empty result.
    tms::CallResult Call(const tms::Object& request) const;

    // The two operations the module calls; each result is a Retorno2.
    tms::CallResult ImportarViagem(const QString& login, const QString& senha,
                                   const tms::Object& viagem) const;
    tms::CallResult CancelarViagem(const QString& login, const QString& senha, int idViagem,
                                   const QString& identificador, const QString& cnpj,
                                   const QString& anomalia) const;

private:
    std::shared_ptr<ClienteSoap> m_client;
    const tms::Registry& m_registry;
    const tms::Interface& m_interface;
};

// The service's default endpoint (TARVO_FLEET_SOAP_URL, else the service's namespace, which is
// its address) and its published description (TARVO_FLEET_SOAP_WSDL, else that and "?WSDL").
QString EnderecoPadraoMonitoramento(const tms::Registry& registry = tms::Registry::Global());
QString WsdlPadraoMonitoramento(const tms::Registry& registry = tms::Registry::Global());

// Registers the unit (once) and returns the interface over `cliente`, or over a client of its own
// when none is given. Without WSDL the client calls `endereco`, else the default endpoint; with
// WSDL it records the description's location (`endereco`, else the default one), the service
// "SiviraFullWebService" and the port "SiviraFullWebServiceSoap12". Null when the registry holds no
// such interface; a client made here then goes with it.
std::unique_ptr<SiviraFullWebServiceSoap>
CriaClienteSoapMonitoramento(bool usaWsdl, const QString& endereco, std::shared_ptr<ClienteSoap> cliente = {},
                             tms::Registry& registry = tms::Registry::Global());

} // namespace freight
