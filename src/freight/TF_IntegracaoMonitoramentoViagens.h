#pragma once
// The REST trip-monitoring window: one shipping list's trip sent to the service the company's
// LAYOUT_INTEGRACAO names. The e-document manager drives it without showing it.
#include "framework/TF_Global_Form.h"

#include "platform/net/Http.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace db {
class Query;
} // namespace db

namespace ui {
class Button;
class Memo;
} // namespace ui

class TF_IntegracaoMonitoramentoViagens : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* owner = nullptr);

    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    // True once the service took the trip.
    bool vViagemFaturada = false;

    // The failure record an operation leaves for the button handler.
    int vIdApi = 0;
    int vStatusCode = 0;
    QString vRecurso;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vIdentificador;
    QString vMsgRetorno;
    bool vErro = false;
    QString accessToken;
    QString actionButton;
    // The service letter of the company: "P", "T" or "X".
    QString vIntegracao;
    // Request time-out of every call.
    int tempoLimiteMs = 30000;

    ui::Button* btn_Envia;
    // The service's answer, or why there was none.
    ui::Memo* memoRetorno;
    db::Query* Q_Parametros;
    db::Query* Q_Romaneio;

    // Loads the company's parameters and the shipping list; works without the window showing.
    void FormShow() override;
    void btn_EnviaClick();

    // One resource row of an API (Q_ParametrosIntegracao).
    struct ParametrosIntegracao
    {
        bool encontrado = false;
        bool semCredenciais = true; // user or password null
        qint64 idApi = 0;
        QString integracao, operador, usuario, senha, token, nomeRecurso, recurso;
        qint64 idRecurso = 0;
        QDateTime dataInicial;
    };
    ParametrosIntegracao Q_ParametrosIntegracao(double AIdAPI, const QString& ARecurso) const;

    // What an operation gives the call frame; the frame builds, sends and judges the call.
    struct Chamada
    {
        net::HttpMethod metodo = net::HttpMethod::Post;
        QString linhaInicio;                          // black start line, none when empty
        QString sufixo;                               // appended to the resource's URL
        QList<QPair<QString, QString>> substituicoes; // path placeholders, values encoded
        QByteArray corpo = "{}";
        QString pendente;   // vIdentificador of a failure
        QString linhaFalha; // red line, followed by the reply text
        // True when the reply is the expected one; may write back and log the success.
        std::function<bool(int status, const QJsonObject& resposta, const QString& texto)> julga;
    };
    // Steps of every operation; false after filling the failure record.
    bool ExecutaChamada(double AIdAPI, const QString& ARecurso, const Chamada& chamada);

    bool Autenticacao(double AIdAPI, const QString& ARecurso);
    bool ValidaParametrizacao(double AIdAPI, const QString& AIntegracao);
    void exibirLog(const QString& texto, const QColor& cor = Qt::black);
    double Sequence(const QString& ANome_Sequence);
    // Raises the status-class message for client errors.
    static void ValidaStatusHttp(int statusCode);
    static QString getCamposJsonString(const QString& json, const QString& value);
    // kind: 0 "I", 1 "U", 2 "G", 3 "D", 4 "P".
    void GravaLogIntegracao(const QString& recurso, int tipo, const QString& identificador,
                            const QString& retorno, const QString& envio, const QString& chave, int statusCode,
                            double idApi, bool movePonteiro = true);

    // The failure record's row, as a button handler writes it (kind 0, the list as key).
    void GravaLogFalha();

    // Set by the e-document manager that drives the window: while it shows, progress lines go
    // to its own log (true when it took the line).
    std::function<bool(const QString&, const QColor&)> logDoGerenciador;

private:
    // Configuration checks of a call (user and password, then the resource row).
    // `ambas`: the resource check runs even after the login one failed (authentication).
    bool verificaConfiguracao(const ParametrosIntegracao& p, double AIdAPI, const QString& ARecurso, bool ambas);
    void resetaCliente();
    // Binds the window's company and list and opens the query.
    void abreDaLista(db::Query& q) const;
    void falha(int status, const QString& recurso, const QString& envio, const QString& identificador,
               const QString& linha);
    QString mascara(const QString& texto) const;

    std::unique_ptr<net::Http> restClient;
    // The authenticator installed by Autenticacao, kept across resets.
    QString m_usuarioBasic, m_senhaBasic, m_bearer;
    QString m_senhaEmUso;
};

extern QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
