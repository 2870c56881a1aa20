#pragma once
// The client of the document server ("Manager eDoc") that the e-document manager owns: the
// company's connection settings, the one HTTP client, the request builder, the server's
// exception replies and the reader of a document's reply line.
#include "platform/Errors.h"
#include "platform/net/Http.h"

#include <QList>
#include <QPair>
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

// The server gave no reply a document's outcome can be read from: the request failed on its way
// (time-out, refused connection, hang-up, an answer that is not HTTP) or came back with an HTTP
// error status. The document stays where it is: the authority may have decided meanwhile.
class FalhaComunicacaoEDoc : public platform::Exception
{
public:
    FalhaComunicacaoEDoc(const QString& mensagem, bool semResposta)
        : platform::Exception(mensagem), m_semResposta(semResposta) {}
    // Nothing came back at all: the next request to that server would wait as long.
    bool semResposta() const { return m_semResposta; }

private:
    bool m_semResposta;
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

// Read a status reply of the server: the environment, the mode and the states of the two
// services, each value with its "|" and ";" blanked; a part the reply lacks stays empty, and a
// mode word the reader does not know keeps `anterior`'s mode. The NF-e reading also knows
// SVC-AN or EPEC (4) and SVC-RS (5).
TStatusNFCe ValidarStatusNFCe(const QString& retorno, const TStatusNFCe& anterior = {});
TStatusNFCe ValidarStatusNFeParametros(const QString& retorno, const TStatusNFCe& anterior = {});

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
    // The whole form as one text of "name=value" lines, each ended by CR LF, encoded once (the
    // "email" requests). A line break inside a value becomes a blank: it cannot start a field.
    ParametrosManager& Linhas(const QList<QPair<QString, QString>>& campos);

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
    // The connection from settings read elsewhere (the points of sale's): each of host, port,
    // group, user, password and delimiter must be non-blank, in that order, else its message is
    // raised and no connection is left.
    struct Configuracao
    {
        QString host, porta, cnpj, grupo, usuario, senha, delimitador;
    };
    void configurar(const Configuracao& c);
    // No server, no credentials, no delimiter.
    void desconfigurar() { Desconfigura(); }
    bool Configurado() const { return !ServerURL.isEmpty(); }

    // The same form posted with a content type of the caller's ("text/html").
    QString Post(const QString& caminho, const ParametrosManager& formulario, const QByteArray& tipoConteudo);
    // A request under "/ManagerAPIWeb/" ("nfe/consulta", "printmanager"); the reply's text. A
    // transport failure or an HTTP error status raises FalhaComunicacaoEDoc naming the server's
    // address.
    QString Get(const QString& caminho, const ParametrosManager& consulta = {});
    QString Post(const QString& caminho, const ParametrosManager& formulario);

    // A file the server prepared at an address it replied with (a PDF or XML to fetch), as its
    // bytes. Only an address on the configured server's own scheme, host and port is followed,
    // with the same time-outs and certificate checks; the file must start with `inicio`
    // ("%PDF-", "<"). Anything else raises naming the server, and nothing comes back.
    QByteArray Baixa(const QString& endereco, const QByteArray& inicio);

    // Raises the server's exception carried by a reply: name, a blank and the message.
    void validaException(const QString& resposta) const;
    // The message validaException would raise; empty when the reply carries no exception.
    QString mensagemExcecao(const QString& resposta) const;
    static bool validaExceptionSemRetornarExcecao(const QString& resposta);

    // One reply line of a document consultation into the record.
    void lerRetornoNFe(const QString& linha, TRetornoManager& retorno, double idDocumento) const;
    // The reply about the document of that key. A line about another document is refused naming
    // the server and both keys, so nothing of it reaches the asked one; the record read carries
    // the asked key, which discards and XML fetches then use.
    void lerRetornoDocumento(const QString& linha, TRetornoManager& retorno, double idDocumento,
                             const QString& chaveAcesso) const;
    void consultarNFe(const QString& chaveAcesso, TRetornoManager& retorno, double idDocumento);
    void descartarNFe(const QString& chaveAcesso);

    // The document's XML cut out of a reply field (its 9-character wrapper dropped, cut after the
    // closing tag of the page's kind); empty when the tag is missing.
    QString extraiXmlDocumento(const QString& resposta) const;

private:
    QString Requisita(net::HttpMethod metodo, const QString& caminho, const QByteArray& dados);
    QByteArray RequisitaEndereco(net::HttpMethod metodo, const QString& endereco, const QByteArray& dados);
    void Desconfigura();

    bool m_ocupado = false;
    QByteArray m_tipoConteudo = "application/x-www-form-urlencoded"; // of the form being posted
};
