#pragma once
// The cargo insurer's endorsement service (SOAP, RPC, ISO-8859-1) and the endorsement of one
// CT-e with it: what is sent, reading the insurer's XML answer. The service's host is the
// installation setting TARVO_AVERBACAO_HOST; the insurer's login lives in its row and goes
// only into the call's parameters.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace net {
class Http;
} // namespace net

enum class TTipoRetorno { trAverbado, trErroAverbacao, trTeste, trNaoUtilizaWebService, trNaoPossuiSeguradora };

struct TEnvioAverbacao
{
    bool utilizaWebService = false;
    QString usuario;
    QString senha;
    QString codAtm;
    QString xmlCte;
    QString xmlCteCancel;
    int retorno = -1; // 1 uses the service, 0 does not, -1 no insurance row to endorse
};

struct TXMLAverbacao
{
    QString XML;
    QString NumDoc;
    QString SerieDoc;
    QString FilialDoc;
    QString CNPJEmissor;
    QString DataAverbacao;
    QString HoraAverbacao;
    QString ProtocoloAverbacao;
    QString CodigoErro;
    QString ValorEnviado;
    QString ValorEsperado;
    QString Limite;
    QString DescCompletaErro;
    TTipoRetorno tipoRetorno = TTipoRetorno::trErroAverbacao;
};

// The service's operations; each answers the insurer's text. A transport failure, an HTTP
// error or a SOAP fault raises platform::Exception naming the cause, with the login masked.
class ATMWebSvrPortType
{
public:
    static const QString Namespace; // "urn:ATMWebSvr"
    // The 46 transport fields of averbaATM, in the order they are sent.
    static const QStringList CamposAverbaATM;

    // Posts to endereco through transporte (owned by the caller when given).
    ATMWebSvrPortType(const QString& endereco, net::Http* transporte = nullptr);
    ~ATMWebSvrPortType();
    ATMWebSvrPortType(const ATMWebSvrPortType&) = delete;
    ATMWebSvrPortType& operator=(const ATMWebSvrPortType&) = delete;

    const QString& endereco() const { return m_endereco; }

    QString averbaCTe(const QString& usuario, const QString& senha, const QString& codatm, const QString& xmlCTe);
    QString averbaCTe20(const QString& usuario, const QString& senha, const QString& codatm, const QString& xmlCTe);
    QString averbaNFe(const QString& usuario, const QString& senha, const QString& codatm, const QString& xmlNFe);
    QString averbaNFe20(const QString& usuario, const QString& senha, const QString& codatm, const QString& xmlNFe);
    // campos: the values of CamposAverbaATM, in its order (missing ones go empty).
    QString averbaATM(const QString& usuario, const QString& senha, const QString& codatm, const QStringList& campos);
    QString listaErros(const QString& usuario, const QString& senha, const QString& codatm);
    QString AddBackMail(const QString& usuario, const QString& senha, const QString& codatm, const QString& aplicacao,
                        const QString& assunto, const QString& remetentes, const QString& destinatarios,
                        const QString& corpo, const QString& chave, const QString& chaveresp);

private:
    QString chama(const QString& operacao, const QList<QPair<QString, QVariant>>& parametros);

    QString m_endereco;
    std::unique_ptr<net::Http> m_proprio;
    net::Http* m_http;
};

// The service at endereco, or (empty) at the setting's host: its SOAP endpoint "/index.soap".
// Reading the service from its WSDL (wsdl true) is not available here and is refused.
std::unique_ptr<ATMWebSvrPortType> RetornaServicoAverbacao(bool wsdl, const QString& endereco = QString(),
                                                           net::Http* transporte = nullptr);

// The sending data of a CT-e of type 0 from its first insurance row of responsibility 4 that is
// not cancelled ("C"), with its insurer's login.
TEnvioAverbacao BuscaDadosAverbacao(double idCte);
// The insurer's answer; one without the element of its kind raises platform::Exception.
TXMLAverbacao LeRetornoAverbacao(const QString& resposta);
// Mode 0 endorses the CT-e, 1 its cancellation; an insurer off the service, or no insurance row,
// sends nothing (trNaoUtilizaWebService, trNaoPossuiSeguradora).
TXMLAverbacao AverbaCTe(int modo, double idCte);

// The text with each secret (user, password, company code) as "***": for messages and stored answers.
QString MascaraSegredos(QString texto, const TEnvioAverbacao& envio);
