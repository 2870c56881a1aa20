#pragma once
// Client of the slip-registration service: titles of accounts with remittance type "PM" or
// "PA" are registered with the service, whose PDF of the slip is stored with the title, or
// opened or printed for a whole list of titles.
#include "framework/Json.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class QTextEdit;
namespace db {
class Query;
}
namespace net {
class Http;
}

// The installation's settings of the service (README): never written in the source.
struct ConfiguracaoPlugBoleto
{
    QString urlRegistro;  // TARVO_PLUGBOLETO_URL
    QString urlImpressao; // TARVO_PLUGBOLETO_URL_IMPRESSAO
    QString cnpjSh;       // TARVO_PLUGBOLETO_CNPJ_SH
    QString tokenSh;      // TARVO_PLUGBOLETO_TOKEN_SH: a secret, never shown or logged
    QString cnpjCedente;  // TARVO_PLUGBOLETO_CNPJ_CEDENTE
    // The requested PDF is asked for every `intervaloMs` until it comes, at most `tentativas`
    // times (TARVO_PLUGBOLETO_INTERVALO in seconds, TARVO_PLUGBOLETO_TENTATIVAS).
    int intervaloMs = 1000;
    int tentativas = 30;

    // Raises platform::Exception naming the settings that are missing.
    static ConfiguracaoPlugBoleto Le();
};

struct TDadosBoleto
{
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QString origem;
    QString justificativa;
    QByteArray arquivoBoleto;
};

// Registers every row of `titulos` with the service; `log` (optional) receives the failures
// in red and the successes in green.
void RegistrarBoletoPlugBoleto(db::Query& titulos, db::Query& observacao, QTextEdit* log);
// Fetches the PDF of every registered title and stores it: "TITULOS_RECEBER" always,
// "E-DOC" only for titles without a stored slip. `sistema` "FINANCEIRO" or "GESTAO_VENDAS".
void ConsultarBoletoPlugBoleto(db::Query& titulos, const QString& sistema, const QString& tipoChamada,
                               const QString& justificativa);
// One PDF of every registered title, saved as "BRELVANEPlugBoleto.pdf" in `pasta` (ending
// with a separator) or in a private temporary folder, then opened ("Open") or printed
// ("Print"). Returns the file written.
QString ImprimirLotePlugBoleto(db::Query& titulos, const QString& acao, QTextEdit* log, const QString& pasta);

std::unique_ptr<net::Http> CriaClienteHttpPlugBoleto(const ConfiguracaoPlugBoleto& configuracao);
// One object per row of `titulos`, from the first: the mapped keys, then the messages.
json::Array MontaJsonBoletos(db::Query& titulos, db::Query& observacao);
json::Object MontaJsonImpressao(const db::Query& titulos, const QStringList& ids);
// The messages of an observation: its sentences up to the eighth, each trimmed, cut to 70
// characters and without accents; the text after the last "." is dropped.
QStringList MensagensObservacao(const QString& observacao);
// The observation template of the title of `titulos`' current row with its placeholders filled.
QString AplicaModeloObservacao(const QString& modelo, const db::Query& titulos);
void GravaBoletoTitulo(const TDadosBoleto& dados, const QString& sistema, const QString& justificativa);
void AdicionaLog(QTextEdit* log, const QString& texto, const QColor& cor);
