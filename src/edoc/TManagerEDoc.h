#pragma once
// The client of the document server ("Manager eDoc") that the e-document manager owns: the
// company's connection settings, the one HTTP client, the request builder, the server's
// exception replies and the reader of a document's reply line.
#include "platform/net/Http.h"

#include <QString>
#include <QVariant>
#include <exception>
#include <memory>

namespace db {
class Query;
}

// One reply line of the server, as every document kind reads it.
struct TRetornoManager
{
    double id_documento = 0;
    QString protocolo;
    QString chaveAcesso;
    QString digitoChaveAcesso;
    QString formaEmissao;
    QString modeloDocumento;
    QString codigoRetorno;
    QString descricaoRetorno;
    QString situacao;
    QString descricaoSituacao;
    QString eMailEnviado;
    QString destinatariosEmail;
    QString descricaoFormaEmissao;
    QString dataCancelamento;
    QString dataAutorizacao;
    QString numero_documento;
    QString serie_documento;
    QString protocoloCancelamento;
    QString xmlDestinatario;
    QString dataEncerramento;
    QString protocoloEncerramento;
    QString retorno_completo;
    bool EPEC = false;
};

// A failure's own text: a module exception keeps its message, any other its what().
QString MensagemErro(const std::exception& e);

// The package's cancellation of a system NF-e, run as the session's user on the main database;
// a null variant passes NULL. Raises the database's error as it comes.
void ExecutaCancelarNFe(const QVariant& idNotaFiscal, const QVariant& reimprime, const QString& justificativa,
                        const QVariant& dataCancelamento, const QString& motivo, const QVariant& idRecepcao,
                        const QVariant& pedidoDestino);

// The server's NFC-e (or NF-e) service status: its environment text ("Produção"), the states of
// the contingency and normal services, and the mode (0 normal, 1 FS-DA, 2 DPEC, 3 SCAN).
struct TStatusNFCe
{
    QString Ambiente;
    QString SitScan;
    QString SitSefaz;
    int Modo = 0;
};

// Reads a status reply of the server: the environment, the text after "AMBIENTE=" up to
// "MODOATUAL" with its "|" and ";" blanked; empty when the reply has none.
TStatusNFCe ValidarStatusNFeParametros(const QString& retorno);

// The manager's page a reply belongs to: it decides the fields after the twelfth, the closing
// tag of the document's XML and how a situation is described.
enum class PaginaEDoc { NFe, CTe, Viagem, MDFe, NFSe };

// A query string or form body. The protocol's own texts (field names, "=", "&", field lists,
// fixed words) go as written; every value from data or from the user is encoded once, so it can
// never add a field of its own.
class ParametrosManager
{
public:
    ParametrosManager& Texto(const QString& fixo);
    ParametrosManager& Valor(const QString& valor);
    // "&" when something came before, the name, "=" and the encoded value.
    ParametrosManager& Campo(const QString& nome, const QString& valor);

    bool Vazio() const { return m_texto.isEmpty(); }
    QByteArray Montado() const { return m_texto.toUtf8(); }

private:
    QString m_texto;
};

// The credentials cookie the server reads: "ManagerAPIWeb=cnpj=...&grupo=...&usuario=...&senha=...;".
// It holds the password: it goes only into the request header, never into a log or a message.
QByteArray CookieManagerEDoc(const QString& cnpj, const QString& grupo, const QString& usuario,
                             const QString& senha);

// The server's state word of a reply turned into a situation letter (words compared in upper
// case; `motivo` is the reply's reason text). A word with no letter of its own stays as it is.
QString LetraSituacao(const QString& palavra, const QString& motivo, bool epec, bool paginaMDFe);

class TManagerEDoc
{
public:
    TManagerEDoc();
    ~TManagerEDoc();
    TManagerEDoc(const TManagerEDoc&) = delete;
    TManagerEDoc& operator=(const TManagerEDoc&) = delete;

    // Caption of the owning window: the set-up's error box shows it.
    QString Legenda;
    PaginaEDoc Pagina = PaginaEDoc::NFe;

    std::unique_ptr<db::Query> Q_Parametros;
    net::Http IdHTTP1;
    QString ServerURL; // "http://host:port", empty until a set-up succeeds
    QString delimitador;

    // Reads the company's settings and prepares the connection for that company and issuer (a
    // null tax number takes the company's own). A missing setting is shown in an error box and
    // leaves no connection at all, so no request can leave with another company's credentials.
    bool setarParametrosEDoc(const QVariant& codigoEmpresa, const QVariant& cnpj);
    bool Configurado() const { return !ServerURL.isEmpty(); }

    // A request under "/ManagerAPIWeb/" ("nfe/consulta", "printmanager"); the reply's text. A
    // transport failure or an HTTP error status raises a message naming the server's address.
    QString Get(const QString& caminho, const ParametrosManager& consulta = {});
    QString Post(const QString& caminho, const ParametrosManager& formulario);

    // Raises the server's exception carried by a reply: name, a blank and the message.
    void validaException(const QString& resposta) const;
    static bool validaExceptionSemRetornarExcecao(const QString& resposta);

    // One reply line of a document consultation into the record.
    void lerRetornoNFe(const QString& linha, TRetornoManager& retorno, double idDocumento) const;
    void consultarNFe(const QString& chaveAcesso, TRetornoManager& retorno, double idDocumento);
    void descartarNFe(const QString& chaveAcesso);

    // The document's XML cut out of a reply field (its 9-character wrapper dropped, cut after the
    // closing tag of the page's kind); empty when the tag is missing.
    QString extraiXmlDocumento(const QString& resposta) const;

private:
    QString Requisita(net::HttpMethod metodo, const QString& caminho, const QByteArray& dados);
    void Desconfigura();

    bool m_ocupado = false;
};
