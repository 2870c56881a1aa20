#pragma once
// The client of the supplier socio-environmental monitoring service ("SMGEO"): its address
// and credentials come from TARVO_MAT.INTEGRACAO_API, its operations from
// TARVO_MAT.INTEGRACAO_RECURSO. Every operation authenticates for a token first and writes its
// call to the integration log. One client serves one user action and is freed afterwards.
#include <QDateTime>
#include <QString>
#include <memory>

namespace db {
class Query;
}
namespace net {
enum class HttpMethod;
}
class TDMBrelvaneAPI;

struct TAutenticacao
{
    QString status; // "Autenticado" or empty
    QString smessage;
    QString token;
    QString jsonEnviado; // as logged: without the password
    QString jsonRetorno; // as logged: without the token
};

struct TPecuarista
{
    QString idPecuarista;
    QString status;
};

struct TPropriedade
{
    QString idPropriedade;
    TPecuarista pecuarista;
    QString idVinculo;
    QString status;
    QString jsonEnvio;
    QString jsonRetorno;
};

struct TVinculo
{
    QString idVinculo;
    QString status;
};

struct TArquivo
{
    QString idArquivo;
    QString url;
    QString status;
};

struct TNFe
{
    QString idNFe;
    QString status;
};

struct TGTA
{
    QString idGTA;
    QString status;
};

// One call as the integration log keeps it.
struct TResultado
{
    bool result = false;
    QString jsonEnvio;
    QString jsonRetorno;
    QString mensagemRetorno;
    QString situacaoIntegracao;
    QString chave;
    QString situacao;
};

struct TMonitoramento
{
    QString idSolicitacao;
    QDateTime data_solicitacao;
    QString observacoes;
    QString parecer;
    QString status_solicitacao;
    QString status_solicitacao_descricao;
    QDateTime data_conclusao;
    QString status_compra;
    QString status_servico;
    QString status_monitoramento;
    QString status_monitoramento_descricao;
    QString smessage;
    QString monitoramento;
    QString bioma;
    QString latitude;
    QString longitude;
    QString coordenadas_alteradas;
    QString tipo_monitoramento;
    QDateTime data_monitoramento;
    QString analista;
    QString anotacoes;
    QString status;
    QString latitudeDecimal;
    QString longitudeDecimal;
    QString id_smba;
    QString nao_teve_comercializacao;
    QDateTime data_cadastro_partida;
    QString user_alteracao_partida;
    QString blockChainHash;
    QString analise_cartografica_complemento;
    QString analise_cartografica_parecer;
    QString pdf;
};

// Texts of the request and verdict situations "0" to "3"; empty for anything else.
QString DescricaoSituacaoSolicitacao(const QString& situacao);
QString DescricaoSituacaoMonitoramento(const QString& situacao);

// "yyyy-mm-dd hh:nn:ss" as "dd/mm/yyyy hh:nn:ss"; empty stays empty.
QString FormataDataHoraBrasil(const QString& texto);
// The last position (1-based) of a character, 0 when absent.
int UltimaPosicao(QChar caractere, const QString& texto);
// The text up to and including its last "}".
QString TextoAteUltimaChave(const QString& texto);
// {"Erro": texto}
QString JsonErro(const QString& texto);

class tNicePlanetAPI
{
public:
    // Loads the "SMGEO" configuration of the named database connection.
    explicit tNicePlanetAPI(const QString& dataBase = QStringLiteral("Data_Base"));
    ~tNicePlanetAPI();
    tNicePlanetAPI(const tNicePlanetAPI&) = delete;
    tNicePlanetAPI& operator=(const tNicePlanetAPI&) = delete;

    // A refused login comes back in the result; any other failure is raised with the prefix
    // "Autenticação SMGEO - ".
    TAutenticacao autenticacao(const QString& chave, const QString& prefixo);

    // Files a new request (idSolicitacao empty) or consults one. Never raises: a failure comes
    // back in status_servico and smessage, and is shown when exibirMensagem is true.
    TMonitoramento obterMonitoramento(const QString& car, const QString& unidade_origem,
                                      const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                      bool exibirMensagem, const QString& prioridade, const QString& observacao,
                                      const QString& id_propriedade_rural);

    TPecuarista inserirPecuarista(const QString& idPecuarista, const QString& jsonEnvio, QString& jsonRetorno);
    TPecuarista alterarPecuarista(const QString& idPecuarista, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade inserirPropriedade(const QString& idPropriedade, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade alterarPropriedade(const QString& idPropriedade, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo inserirVinculo(const QString& idVinculo, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo alterarVinculo(const QString& idVinculo, const QString& jsonEnvio, QString& jsonRetorno);
    TGTA inserirGTA(const QString& idGTA, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe inserirNFe(const QString& idNFe, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe alterarNFe(const QString& idNFe, const QString& jsonEnvio, QString& jsonRetorno);
    // The member "file" of jsonEnvio names a local file the caller chose; it travels as a file part.
    TArquivo inserirArquivoPecuarista(const QString& idArquivo, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPecuarista(const QString& idArquivo, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo inserirArquivoPropriedade(const QString& idArquivo, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPropriedade(const QString& idArquivo, const QString& jsonEnvio, QString& jsonRetorno);

    TPecuarista listarPecuarista(const QString& cpf, const QString& id_ordem_compra_gado);
    TPropriedade listarPropriedade(const QString& car, const QString& id_ordem_compra_gado,
                                   const QString& tokenMonitoramento);
    // From the database only.
    TPecuarista listarPecuaristaOffline(const QString& id_ordem_compra_gado, const QString& id_propriedade_rural);
    TPropriedade listarPropriedadeOffline(const QString& id_ordem_compra_gado,
                                          const QString& id_propriedade_rural);

    // The resource of the last lookup (0 before any).
    qint64 idRecurso() const { return m_idRecurso; }

    // One operation of the register and alter family.
    struct TOperacaoCadastro;

private:
    struct TRetornoCadastro
    {
        QString id;
        QString status;
        QString url;
    };
    TRetornoCadastro executaCadastro(const TOperacaoCadastro& operacao, const QString& id,
                                     const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade cadastroPropriedade(const TOperacaoCadastro& operacao, const QString& id, const QString& jsonEnvio,
                                     QString& jsonRetorno);

    void CarregaConfiguracao(const QVariant& idApi);
    void CarregaConfiguracaoPorNome(const QString& nome);
    void BuscaRecurso(const QString& nome);
    QString RequisicaoJson(const QString& url, const QString& body, net::HttpMethod metodo, const QString& token);
    QString RequisicaoMultipart(const QString& url, const QString& body, net::HttpMethod metodo,
                                const QString& token);
    void GravaLogIntegracao(const QString& identificador, const TResultado& resultado);
    // Password and token out of a text that goes to the log or to a message.
    QString Mascara(const QString& texto) const;

    QString m_dataBase;
    QString m_url;
    QString m_usuario;
    QString m_senha;
    QString m_dominio;
    qint64 m_idRecurso = 0;
    QString m_endereco;
    QString m_token; // the last token obtained, only to keep it out of logs and messages
    std::unique_ptr<db::Query> m_recurso;
    std::unique_ptr<TDMBrelvaneAPI> m_log;
};
