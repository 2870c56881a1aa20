#pragma once
// The slip-registration service on two ports of 127.0.0.1 (registration and state; PDF
// downloads). It checks the three headers and the content type, records every request with
// its raw body and answers each title by its "nosso número" and each registered slip by its
// id as the test scripts them.
#include "FakeHttpServer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>

class FakePlugBoleto
{
public:
    // How the registration of one "nosso número" is answered.
    enum class Registro { Sucesso, Falha, Erro400, Erro403, Erro500 };

    static constexpr const char* kCnpjSh = "11222333000181";
    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    static constexpr const char* kCnpjCedente = "12345678000195";

    // Sets the service settings of the environment (and restores them when destroyed), with
    // no waits between the tries of a PDF.
    FakePlugBoleto();
    ~FakePlugBoleto();

    void Registra(const QString& nossoNumero, Registro resposta, const QString& texto = {});
    // The registration of this "nosso número" answers only this status.
    void RecusaRegistro(const QString& nossoNumero, int status) { std::lock_guard l(m_mutex); m_status.insert(nossoNumero, status); }
    // When not 0, the batch PDF request (StatusPedidoPdf) or its download (StatusDownloadPdf)
    // answers only this status.
    std::atomic<int> StatusPedidoPdf = 0;
    std::atomic<int> StatusDownloadPdf = 0;
    // State of a registered slip ("REGISTRADO", "FALHA", "SALVO", "REJEITADO"); an id without
    // a state is unknown to the service. `motivo` is the failure reason.
    void Situacao(const QString& id, const QString& situacao, const QString& motivo = {});
    // The PDF request of this id answers "FALHA".
    void PdfFalha(const QString& id) { std::lock_guard l(m_mutex); m_pdfFalha << id; }
    // The first download of each protocol answers a reply that is not yet a PDF.
    bool PdfAtrasado = true;

    // A small valid PDF whose text is the ids it holds.
    static QByteArray Pdf(const QStringList& ids);

    FakeHttpServer servico;
    FakeHttpServer downloads;
    // Every request of both ports, in order.
    std::vector<FakeHttpServer::Request> Requisicoes() const;
    // Raw bodies of the registrations received.
    QList<QByteArray> Registros() const;

private:
    FakeHttpServer::Reply Servico(const FakeHttpServer::Request& r);
    FakeHttpServer::Reply Download(const FakeHttpServer::Request& r);
    static std::optional<FakeHttpServer::Reply> Cabecalhos(const FakeHttpServer::Request& r);

    mutable std::mutex m_mutex;
    QHash<QString, std::pair<Registro, QString>> m_registro;
    QHash<QString, int> m_status;
    QHash<QString, std::pair<QString, QString>> m_situacao;
    QStringList m_pdfFalha;
    QHash<QString, QStringList> m_protocolos;
    QHash<QString, int> m_baixados;
    int m_proximo = 0;
    QHash<QByteArray, QByteArray> m_ambiente;
};
