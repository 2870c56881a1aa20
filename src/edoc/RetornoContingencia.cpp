#include "edoc/RetornoContingencia.h"

namespace edoc {

namespace {

bool contemTodos(const QString& texto, std::initializer_list<const char*> palavras)
{
    for (const char* p : palavras)
        if (!texto.contains(QLatin1String(p)))
            return false;
    return true;
}

const QColor kVerde(Qt::darkGreen);
const QColor kVermelho(Qt::red);
const QColor kPreto(Qt::black);

bool erro(const QString& situacao)
{
    return situacao == QLatin1String("P") || situacao == QLatin1String("D") || situacao == QLatin1String("G");
}

} // namespace

QString CodigoAceiteContingencia(const QString& modo, const QString& resposta)
{
    const QString r = resposta.toUpper();
    if (modo == QLatin1String("FS-DA") && contemTodos(r, {"REGISTRADA", "999"}))
        return QStringLiteral("999");
    if (modo == QLatin1String("CONTINGENCIA") && r.contains(QLatin1String("REGISTRADA")))
        return QStringLiteral("999");
    if (modo == QLatin1String("DPEC") && contemTodos(r, {"DPEC", "124", "RECEBIDO"}))
        return QStringLiteral("124");
    if (modo == QLatin1String("EPEC") && contemTodos(r, {"EPEC", "124"}) &&
        (r.contains(QLatin1String("RECEBIDO")) || r.contains(QLatin1String("ENVIAD"))))
        return QStringLiteral("124");
    return {};
}

void AplicaRetornoContingencia(TRetornoManager& resultado, const TRetornoManager& lido, const QString& modo,
                               const QString& resposta)
{
    const QString codigo = CodigoAceiteContingencia(modo, resposta);
    resultado.protocolo = lido.protocolo;
    resultado.chaveAcesso = lido.chaveAcesso;
    resultado.digitoChaveAcesso = lido.digitoChaveAcesso;
    resultado.codigoRetorno = lido.codigoRetorno;
    resultado.descricaoRetorno = lido.descricaoRetorno;
    resultado.situacao = lido.situacao;
    resultado.descricaoSituacao = lido.descricaoSituacao;
    resultado.eMailEnviado = lido.eMailEnviado;
    resultado.destinatariosEmail = lido.destinatariosEmail;
    resultado.descricaoFormaEmissao = lido.descricaoFormaEmissao;
    resultado.dataCancelamento = lido.dataCancelamento;
    resultado.dataAutorizacao = lido.dataAutorizacao;
    resultado.serie_documento = lido.serie_documento;
    resultado.numero_documento = lido.numero_documento;
    resultado.xmlDestinatario = lido.xmlDestinatario;
    resultado.EPEC = lido.EPEC;

    if (resultado.EPEC && resultado.codigoRetorno == QLatin1String("468"))
        resultado.descricaoRetorno +=
            QStringLiteral("\r") + QStringLiteral("Por Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz "
                                                  "Nacional e Realize a Trasmissão da NFe Novamente.");

    if (!codigo.isEmpty()) {
        resultado.codigoRetorno = codigo;
        resultado.situacao = QStringLiteral("P");
        resultado.descricaoSituacao = QStringLiteral("Processamento");
        resultado.descricaoRetorno = modo == QLatin1String("CONTINGENCIA")
                                         ? QStringLiteral("MDFe emitido em Contingência")
                                         : QStringLiteral("NFe emitida em Contingência ") + modo;
        resultado.descricaoFormaEmissao = modo;
    }
}

void AplicaRetornoContingenciaNFCe(TRetornoManager& resultado, const QString& modo, const QString& resposta,
                                   bool nfce)
{
    const QString r = resposta.toUpper();
    bool aceito = false;
    if (modo == QLatin1String("FS-DA"))
        aceito = contemTodos(r, {"REGISTRADA", "999"});
    else if (modo == QLatin1String("DPEC"))
        aceito = contemTodos(r, {"DPEC", "124", "RECEBIDO"});
    else if (modo == QLatin1String("OFFLINE"))
        aceito = r.contains(QLatin1String("REGISTRADA"));
    else if (modo == QLatin1String("FSDA") || modo == QLatin1String("Contingencia Offline"))
        aceito = true;
    if (!aceito)
        return;

    if (modo == QLatin1String("FS-DA"))
        resultado.codigoRetorno = QStringLiteral("999");
    else if (modo == QLatin1String("DPEC"))
        resultado.codigoRetorno = QStringLiteral("124");

    if (modo == QLatin1String("OFFLINE")) {
        resultado.situacao = QStringLiteral("R");
        resultado.descricaoSituacao = QStringLiteral("Em Digitação");
    } else if (resultado.situacao != QLatin1String("REGISTRADA")) {
        resultado.situacao = QStringLiteral("P");
        resultado.descricaoSituacao = QStringLiteral("Processamento");
    }
    resultado.descricaoRetorno =
        (nfce ? QStringLiteral("NFCe emitida em Contingência ") : QStringLiteral("NFe emitida em Contingência ")) + modo;
    resultado.descricaoFormaEmissao = modo;
}

LinhaLog LinhaRetornoNFe(const TRetornoManager& r, const QString& rotulo)
{
    const QString curta = rotulo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : ") + r.descricaoRetorno;
    const QString& forma = r.descricaoFormaEmissao;
    const bool contingencia = forma == QLatin1String("FS-DA") || forma == QLatin1String("DPEC") ||
                              forma == QLatin1String("SCAN") || forma == QLatin1String("EPEC");
    if ((r.situacao == QLatin1String("P") && contingencia) || r.situacao == QLatin1String("C"))
        return {curta, kVerde};
    if (r.situacao == QLatin1String("A"))
        return {curta, kVerde};
    const QString longa = rotulo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : Código ") +
                          r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    return {longa, erro(r.situacao) ? kVermelho : kPreto};
}

LinhaLog LinhaRetornoCTe(const TRetornoManager& r)
{
    const QString inicio = QStringLiteral("CTe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    if ((r.situacao == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("FS-DA")) ||
        r.situacao == QLatin1String("C"))
        return {inicio + r.descricaoRetorno, kVerde};
    const QString longa = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (erro(r.situacao))
        return {longa, kVermelho};
    return {longa, r.situacao == QLatin1String("A") ? kVerde : kPreto};
}

LinhaLog LinhaRetornoMDFe(const TRetornoManager& r)
{
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    if ((r.situacao == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("CONTINGENCIA")) ||
        r.situacao == QLatin1String("C"))
        return {inicio + r.descricaoRetorno, kVerde};
    const QString longa = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (erro(r.situacao))
        return {longa, kVermelho};
    const bool verde = r.situacao == QLatin1String("A") || r.situacao == QLatin1String("E");
    return {longa, verde ? kVerde : kPreto};
}

QString ServicoParalisado(const QString& resposta)
{
    if (!resposta.toUpper().contains(QLatin1String("PARALISADO")))
        return {};
    if (resposta.contains(QLatin1String("108")))
        return QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente");
    if (resposta.contains(QLatin1String("109")))
        return QStringLiteral("SEFAZ: Serviço paralizado sem Previsão");
    return {};
}

} // namespace edoc
