#include "freight/EnviosMonitoramento.h"

#include "freight/ViagemMonitoramentoSoap.h"

namespace freight {
namespace {

const QString kIndisponivel = QStringLiteral("serviço não disponível nesta instalação");

class SafeTraceIndisponivel : public EnvioSafeTrace
{
public:
    QString envioXML(const ParametrosSafeTrace&, qint64, qint64) override
    {
        throw platform::Exception(kIndisponivel);
    }
};

class ViagemRestIndisponivel : public EnvioViagemRest
{
public:
    RespostaViagemRest EnviaViagem(const QString&, int, qint64) override
    {
        throw FalhaComunicacaoViagem(FalhaComunicacaoViagem::Tipo::Url, kIndisponivel);
    }
};

template <class T, class Padrao> std::unique_ptr<T>& slot()
{
    // Created on first use, once per pair of template arguments. An accessor and its installer
    // must name the same pair, or they would work on different slots.
    static std::unique_ptr<T> envio = std::make_unique<Padrao>();
    return envio;
}

template <class T> std::unique_ptr<T> troca(std::unique_ptr<T>& atual, std::unique_ptr<T> novo)
{
    // After the swap, novo owns the previous sender. References taken earlier still point to it,
    // so they last only as long as the caller keeps it. The new sender must not be null, as the
    // accessors dereference it.
    std::swap(atual, novo);
    return novo;
}

} // namespace

EnvioViagemSoap& envioViagemSoap()
{
    return *slot<EnvioViagemSoap, EnvioViagemSoapServico>();
}
EnvioSafeTrace& envioSafeTrace()
{
    return *slot<EnvioSafeTrace, SafeTraceIndisponivel>();
}
EnvioViagemRest& envioViagemRest()
{
    return *slot<EnvioViagemRest, ViagemRestIndisponivel>();
}

std::unique_ptr<EnvioViagemSoap> instalaEnvioViagemSoap(std::unique_ptr<EnvioViagemSoap> envio)
{
    return troca(slot<EnvioViagemSoap, EnvioViagemSoapServico>(), std::move(envio));
}

std::unique_ptr<EnvioSafeTrace> instalaEnvioSafeTrace(std::unique_ptr<EnvioSafeTrace> envio)
{
    return troca(slot<EnvioSafeTrace, SafeTraceIndisponivel>(), std::move(envio));
}

std::unique_ptr<EnvioViagemRest> instalaEnvioViagemRest(std::unique_ptr<EnvioViagemRest> envio)
{
    return troca(slot<EnvioViagemRest, ViagemRestIndisponivel>(), std::move(envio));
}

} // namespace freight
