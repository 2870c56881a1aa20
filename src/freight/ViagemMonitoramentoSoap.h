#pragma once
// A shipping list's trip as the fleet-monitoring SOAP service takes it: the trip filled from the
// database, the XML copies of a call kept on the list, and the sender that calls the service.
#include "freight/EnviosMonitoramento.h"
#include "tms_service/common/Object.h"

#include <QString>

class QXmlStreamWriter;

namespace freight {

class SiviraFullWebServiceSoap;

// The service takes at most this many items per invoice (an item's Sequencia is one byte).
constexpr int kMaximoItensNota = 255;

// The trip of one shipping list. Without a header row (no list, its company's postal code
// resolving to no city, or no sales region) the trip goes with nothing filled. An invoice with
// more items than the service numbers is refused before anything is sent.
tms::Object PreencheViagemMonitoramento(const SiviraFullWebServiceSoap& ws, qint64 sequencialRomaneio,
                                        int codigoEmpresa);

// The object as an element named `elemento` (empty: its type's name), one child per member in
// wire order. Written without regard to the locale: decimals with a point, dates as
// "yyyy-MM-dd hh:mm:ss", Booleans "True"/"False".
void GravaObjetoXml(QXmlStreamWriter& xml, const tms::Object& objeto, const QString& elemento = {});

// The copy of a request (`login` and an empty Senha before the object) or, with `resposta`, of a
// reply (the object under the operation's name and "Response").
QString GeraXmlMonitoramento(const QString& operacao, const QString& ns, const QString& login,
                             const tms::Object& objeto, bool resposta);

// The program's sender: the real service at the settings' address.
class EnvioViagemSoapServico : public EnvioViagemSoap
{
public:
    RespostaViagem ImportarViagem(const ParametrosViagemSoap& parametros, qint64 sequencialRomaneio) override;
    RespostaViagem CancelarViagem(const ParametrosViagemSoap& parametros, const QString& idViagem,
                                  const QString& identificador, const QString& cnpj) override;
};

} // namespace freight
