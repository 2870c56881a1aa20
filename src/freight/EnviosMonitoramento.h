#pragma once
// The outside calls of trip monitoring and traceability, one small interface per service. The
// program installs senders that fail until each service's client is built (the fleet-monitoring
// SOAP one is: ViagemMonitoramentoSoap.h); tests install their own. A sender raises on any
// failure (no answer, a time-out, an answer it cannot read).
#include "platform/Errors.h"

#include <QString>
#include <memory>

namespace freight {

// What a service answered about a trip: its code (above 0 is success) and its text, with the
// request and the answer as they travelled, for the call's record.
struct RespostaViagem
{
    int codigo = 0;
    QString texto;
    QString enviado;
    QString recebido;
};

// The company's fleet-monitoring settings (TARVO_VEN.PARAMETROS).
struct ParametrosViagemSoap
{
    int codigoEmpresa = 0;
    QString url;
    QString usuario;
    QString senha;
    QString codigoCancelamento;
};

// The fleet-monitoring SOAP service: the operations ImportarViagem and CancelarViagem.
class EnvioViagemSoap
{
public:
    virtual ~EnvioViagemSoap() = default;
    virtual RespostaViagem ImportarViagem(const ParametrosViagemSoap& parametros,
                                          qint64 sequencialRomaneio) = 0;
    // The anomaly code sent is the settings' cancellation code.
    virtual RespostaViagem CancelarViagem(const ParametrosViagemSoap& parametros, const QString& idViagem,
                                          const QString& identificador, const QString& cnpj) = 0;
};

struct ParametrosSafeTrace
{
    int codigoEmpresa = 0;
    QString url;
    QString usuario;
    QString senha;
    QString destinatario;
};

// The traceability library's envioXML: one order of a shipping list; the service's answer text.
class EnvioSafeTrace
{
public:
    virtual ~EnvioSafeTrace() = default;
    virtual QString envioXML(const ParametrosSafeTrace& parametros, qint64 sequencialRomaneio,
                             qint64 sequencialPedido) = 0;
};

// A REST call that got no usable connection: the address is wrong or unreachable (Url), or the
// way out is blocked (Acesso: refused by a proxy or firewall, or timed out).
class FalhaComunicacaoViagem : public platform::Exception
{
public:
    enum class Tipo { Url, Acesso };
    FalhaComunicacaoViagem(Tipo tipo, const QString& detalhe) : platform::Exception(detalhe), m_tipo(tipo) {}
    Tipo tipo() const { return m_tipo; }

private:
    Tipo m_tipo;
};

struct RespostaViagemRest
{
    bool faturada = false; // the service took the trip
    QString retorno;       // its answer, shown as it came
};

// The REST trip-monitoring services, chosen by the company's LAYOUT_INTEGRACAO.
class EnvioViagemRest
{
public:
    virtual ~EnvioViagemRest() = default;
    virtual RespostaViagemRest EnviaViagem(const QString& layoutIntegracao, int codigoEmpresa,
                                           qint64 sequencialRomaneio) = 0;
};

// The senders in use. Replacing one returns the previous, so a caller can put it back.
EnvioViagemSoap& envioViagemSoap();
EnvioSafeTrace& envioSafeTrace();
EnvioViagemRest& envioViagemRest();
std::unique_ptr<EnvioViagemSoap> instalaEnvioViagemSoap(std::unique_ptr<EnvioViagemSoap> envio);
std::unique_ptr<EnvioSafeTrace> instalaEnvioSafeTrace(std::unique_ptr<EnvioSafeTrace> envio);
std::unique_ptr<EnvioViagemRest> instalaEnvioViagemRest(std::unique_ptr<EnvioViagemRest> envio);

} // namespace freight
