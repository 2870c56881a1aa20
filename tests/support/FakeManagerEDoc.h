#pragma once
// A document server ("Manager eDoc") on 127.0.0.1 for the e-document tests: routes
// "/ManagerAPIWeb/" + kind + "/" + operation, decodes query strings and forms, reads the TX2
// lots it is sent, keeps each document's fields as the test scripts them and answers
// consultations with exactly the fields asked for, in their order, joined by the configured
// delimiter. Every request is recorded. Dead, slow and garbage peers come from the underlying
// FakeHttpServer (falhaProxima, closedPort).
//
//   FakeManagerEDoc servidor;
//   servidor.autoriza(chave, "135240000000001", "<nfeProc>...</nfeProc>");
//   manager.consultarNFe(chave, retorno, 7); // letter "A"
#include "support/FakeHttpServer.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <vector>

namespace db {
class Session;
}

class FakeManagerEDoc
{
public:
    struct Pedido
    {
        QByteArray metodo;
        QByteArray alvo;   // path and query as sent
        QByteArray cookie; // the Cookie header's value
        QByteArray corpo;
        QByteArray tipoConteudo; // the Content-Type header's value
        QString caminho; // after "/ManagerAPIWeb/": "nfe/consulta"
        QList<QPair<QString, QString>> campos; // query or form fields, decoded, in order

        // The decoded value of a field (name compared without case); empty when absent.
        QString valor(const QString& nome) const;
        bool tem(const QString& nome) const;
        // The fields' names in the order they came.
        QStringList nomes() const;
    };

    explicit FakeManagerEDoc(const QString& delimitador = QStringLiteral("|"));

    quint16 port() const { return m_http.port(); }
    FakeHttpServer& http() { return m_http; }

    // A document's fields by the names the consultations ask for (compared without case;
    // "xmotivo" is "motivo", "nnf" is "numero"). Merged into what the document already has.
    void defineDocumento(const QString& chave, const QMap<QString, QString>& campos);
    // The document authorised: status 100, protocol, authorisation time and its XML. The
    // "nfe/xml" operation answers the field "xml" when set, else that XML.
    void autoriza(const QString& chave, const QString& protocolo, const QString& xml);
    QMap<QString, QString> documento(const QString& chave) const;
    bool existe(const QString& chave) const;
    // The fields every document sent in a lot starts with ("situacao" REGISTRADA unless set).
    void defineAoReceber(const QMap<QString, QString>& campos);
    // What one document says each time it is received, in order (the last stays for later
    // receptions), merged over the fields every document starts with.
    void respondeAoReceber(const QString& chave, const QList<QMap<QString, QString>>& recepcoes);
    // A key every lot's consultation lists too, after the lot's own (a document defined apart).
    void listaEmTodoLote(const QString& chave);
    // A manifest lot is answered one line per manifest received: lot, key and a text. This sets
    // the line of one key as it stands; an empty line leaves the key out of the answer.
    void linhaEnvioMDFe(const QString& chave, const QString& linha);
    // The keys (or integration ids) of the documents of a lot, in the lot's order.
    QStringList lote(const QString& numero) const;

    // An "EXCEPTION" reply for every request to that path ("nfe/descarta").
    void excecao(const QString& caminho, const QString& nome, const QString& mensagem);
    // The text a path answers with where the server has no document logic ("nfe/status").
    void defineResposta(const QString& caminho, const QString& texto);
    // A file the server offers for download outside "/ManagerAPIWeb/" (the address its "imprime"
    // and "exportaxml" replies name, set with defineResposta): served as these bytes. Returns its
    // full address.
    QString defineArquivo(const QString& caminho, const QByteArray& conteudo);
    // The lines "name=value" of the configuration query, and the certificate's expiry.
    void defineConfig(const QStringList& linhas);
    void defineVencimentoCertificado(const QString& dataHora);
    // Every reply waits this long.
    void defineAtraso(int ms);
    // The next request is answered with this reply as it stands (status, hang-up, raw bytes).
    void falhaProxima(const FakeHttpServer::Reply& resposta);
    // The same for the next request to that path ("nfe/envia") only.
    void falhaEm(const QString& caminho, const FakeHttpServer::Reply& resposta);

    std::vector<Pedido> pedidos() const;
    // The requests to that path ("mdfe/encerra") only, in order.
    std::vector<Pedido> pedidos(const QString& caminho) const;

    // A cancellation ("nfe/cancela", "nfse/cancela"; CT-e and manifests: see evento) is answered with the request's key between
    // a code and a message; a receipt's ("nfce/cancela") with "nprotcanc|cstat|motivo", and a
    // "situacao" set here (AUTORIZADA) leaves it uncancelled. An NF-e the server knows is then cancelled: "CANCELADA", a
    // cancellation protocol and time, or the fields set here for that key.
    void respondeAoCancelar(const QString& chave, const QMap<QString, QString>& campos);
    // The fields a document takes when resolved ("nfce/resolve", "nfe/resolve"), before its reply.
    void respondeAoResolver(const QString& chave, const QMap<QString, QString>& campos);
    // The next request naming that key ("chaveNota") is answered with this reply as it stands.
    void falhaNaChave(const QString& chave, const FakeHttpServer::Reply& resposta);

    // NFS-e. The RPS the server holds are rows of the table TspdNFSe in a database file of its
    // own (the one the key dialog writes to, reached as an embedded database by the user and
    // password below); "nfse/envia", "consulta", "resolve" and "descarta" work on those rows.
    // A batch answers one line per RPS: its new handle, its integration id and a text, or the
    // "EspdManNFSeJaExiste" exception naming "rps(N)" and "série(S)" when the company's RPS of
    // that number and series is there already. A consultation that matches nothing answers
    // "Nenhum registro encontrado". The resolve of a sent RPS ('ENVIADA') authorises it.
    QString arquivoNFSe();
    static QString usuarioBancoNFSe() { return QStringLiteral("EDOC_NFSE"); }
    static QString senhaBancoNFSe() { return QStringLiteral("s3nha-do-servidor"); }
    // The fields an RPS of that integration id gets when received (situacao 'ENVIADA' unless set).
    void respondeAoReceberNFSe(const QString& idIntegracao, const QMap<QString, QString>& campos);
    // An RPS the server holds already (fields by column name); returns its handle.
    qint64 registraNFSe(const QMap<QString, QString>& campos);
    // The server's row of that handle, or of that integration id; empty when there is none.
    QMap<QString, QString> nfse(qint64 handle) const;
    QMap<QString, QString> nfsePorIntegracao(const QString& idIntegracao) const;
    // The exception name of an RPS received again, as the server spells it.
    void defineNomeJaExiste(const QString& nome);
    // Printing ("nfe/imprime", "cte/imprime", "mdfe/imprime", "nfse/imprime") of a document the
    // server knows (by "ChaveNota"): on a printer (Url 0 or 2) answered "OK"; asked for its PDF
    // (Url 1) answered with the address of a one-page PDF naming the kind and key ("DANFE 5124..."),
    // or of the bytes set here. An unknown key gets the not-found exception. A path scripted with
    // defineResposta answers as scripted.
    void definePdf(const QString& chave, const QByteArray& conteudo);
    // A one-page PDF whose only text is `texto` (ASCII).
    static QByteArray Pdf(const QString& texto);

    // E-mails ("nfe/email", "cte/email", "mdfe/email", "nfse/email"): the form is one encoded
    // text of "name=value" lines, recorded as the request's fields. A document the server knows
    // (by "ChaveNota", or by the NFS-e's "Handle") is e-mailed to the address; any other is
    // answered with the kind's HandleNotFound exception. These are the e-mail requests, in order.
    std::vector<Pedido> emails() const;

private:
    FakeHttpServer::Reply responde(const FakeHttpServer::Request& request);
    QString trata(const Pedido& pedido);
    QString linha(const QMap<QString, QString>& documento, const QStringList& campos) const;
    QString excecaoTexto(const QString& nome, const QString& mensagem) const;
    QString naoEncontrado(const QString& tipo) const;
    QString recebeLote(const QString& tipo, const QString& arquivo);
    QString chaveDe(const Pedido& pedido) const;
    QString cancela(const QString& tipo, const Pedido& pedido);
    // "nfe/inutiliza", "nfse/inutiliza", "cte/inutiliza": a range with all its fields is
    // homologated under a new protocol; a missing field is rejected naming it.
    QString inutiliza(const QString& tipo, const Pedido& pedido);
    QString imprime(const QString& tipo, const Pedido& pedido);
    QString email(const QString& tipo, const Pedido& pedido);

    mutable std::mutex m_mutex;
    QString m_delimitador;
    QMap<QString, QMap<QString, QString>> m_documentos; // by key
    QMap<QString, QStringList> m_lotes;
    QMap<QString, QString> m_aoReceber;
    QMap<QString, QString> m_linhasEnvioMDFe;
    QHash<QString, QPair<QString, QString>> m_excecoes;
    QHash<QString, QString> m_respostas;
    QStringList m_config;
    QString m_vencimento;
    int m_atraso = 0;
    int m_inutilizacoes = 0;
    std::vector<FakeHttpServer::Reply> m_falhas;
    QHash<QString, FakeHttpServer::Reply> m_falhasEm;
    QHash<QString, QList<QMap<QString, QString>>> m_recepcoes;
    QStringList m_extrasLote;
    QHash<QString, QMap<QString, QString>> m_aoCancelar;
    QHash<QString, FakeHttpServer::Reply> m_falhasNaChave;
    QHash<QString, QMap<QString, QString>> m_aoResolver;
    std::vector<Pedido> m_pedidos;
    QHash<QByteArray, QByteArray> m_arquivos; // download path -> bytes
    // NFS-e
    void abreBancoNFSe(); // with the lock held
    QString trataNFSe(const Pedido& pedido, const QString& operacao);
    QString recebeLoteNFSe(const Pedido& pedido);
    QList<QMap<QString, QString>> linhasNFSe(const QString& filtro) const;
    qint64 insereNFSe(const QMap<QString, QString>& campos);
    std::unique_ptr<QTemporaryDir> m_pastaNFSe;
    QString m_arquivoNFSe;
    std::shared_ptr<db::Session> m_bancoNFSe;
    QHash<QString, QMap<QString, QString>> m_aoReceberNFSe;
    QString m_nomeJaExiste = QStringLiteral("EspdManNFSeJaExisteException");
    qint64 m_proximoHandle = 7001;
    // Events of a CT-e or manifest the server knows ("cte/cancela", "mdfe/cancela", "mdfe/encerra",
    // "mdfe/inccond") are answered "protocol|status|message" under a new protocol. A cancellation
    // takes the "cstat" and "motivo" set with respondeAoCancelar (status 135 when none; 101 also
    // cancels a CT-e, any other refuses it and changes nothing); a closing leaves the manifest
    // "ENCERRADA" with its date and protocol; a driver is kept in the field "condutores". A missing
    // field is refused with status 999 naming it.
    QString evento(const QString& tipo, const QString& operacao, const Pedido& pedido);
    int m_eventos = 0;
    QHash<QString, QByteArray> m_pdfs;        // key -> the PDF its printing offers
    FakeHttpServer m_http; // last: its thread stops before the state it reads goes away
};
