#include "edoc/AverbacaoSeguro.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Soap.h"

#include <QXmlStreamReader>

#include <vector>

const QString ATMWebSvrPortType::Namespace = QStringLiteral("urn:ATMWebSvr");

const QStringList ATMWebSvrPortType::CamposAverbaATM = {
    QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("UFOrigem"), QStringLiteral("UFDestino"),
    QStringLiteral("Urbano"), QStringLiteral("TipoMercadoria"), QStringLiteral("ValorMercadoria"),
    QStringLiteral("Placa"), QStringLiteral("CodigoLiberacao"), QStringLiteral("CPFMotorista"),
    QStringLiteral("CNPJEmissor"), QStringLiteral("OCD"), QStringLiteral("IC"), QStringLiteral("RI"),
    QStringLiteral("TranspProprio"), QStringLiteral("DataEmissao"), QStringLiteral("TipoDocto"),
    QStringLiteral("TipoTransporte"), QStringLiteral("TipoMovimento"), QStringLiteral("TaxaRCFDC"),
    QStringLiteral("PercursoComplementar"), QStringLiteral("PercursoComplementarTransporte"),
    QStringLiteral("PercursoComplementarUFOrigem"), QStringLiteral("PercursoComplementarUFDestino"),
    QStringLiteral("RGMotorista"), QStringLiteral("Ramo"), QStringLiteral("Filial"), QStringLiteral("Rastreado"),
    QStringLiteral("Escolta"), QStringLiteral("Observacoes"), QStringLiteral("ValorContainer"),
    QStringLiteral("ValorAcessorios"), QStringLiteral("MeiosProprios"), QStringLiteral("DataEmbarque"),
    QStringLiteral("ValorFrete"), QStringLiteral("ValorDespesas"), QStringLiteral("ValorImpostos"),
    QStringLiteral("ValorLucrosEsperados"), QStringLiteral("ValorAvarias"), QStringLiteral("CodigoDaMercadoria"),
    QStringLiteral("HoraEmbarque"), QStringLiteral("CEPOrigem"), QStringLiteral("CEPDestino"),
    QStringLiteral("CNPJDDR"), QStringLiteral("MercadoriaNova"), QStringLiteral("TipoDeViagem")};

namespace {

const QString kServico = QStringLiteral("Serviço de averbação: ");

using Parametros = QList<QPair<QString, QVariant>>;

Parametros Login(const QString& usuario, const QString& senha, const QString& codatm)
{
    return {{QStringLiteral("usuario"), usuario}, {QStringLiteral("senha"), senha}, {QStringLiteral("codatm"), codatm}};
}

// A small element tree of the insurer's answer.
struct No
{
    QString nome;
    QString texto;
    std::vector<No> filhos;

    // Names are compared ignoring case, as the kind of the answer is.
    const No* filho(const QString& n) const
    {
        for (const No& f : filhos)
            if (f.nome.compare(n, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
    QString textoDe(const QString& n) const
    {
        const No* f = filho(n);
        return f ? f->texto.trimmed() : QString();
    }
};

No LeArvore(const QString& xml)
{
    QXmlStreamReader r(xml);
    No raiz;
    std::vector<No*> pilha;
    bool achou = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (pilha.empty()) {
                if (achou)
                    break;
                achou = true;
                raiz.nome = r.name().toString();
                pilha.push_back(&raiz);
            } else {
                pilha.back()->filhos.push_back(No{r.name().toString(), QString(), {}});
                pilha.push_back(&pilha.back()->filhos.back());
            }
        } else if (r.isEndElement()) {
            pilha.pop_back();
        } else if (r.isCharacters() && !pilha.empty()) {
            pilha.back()->texto += r.text();
        }
    }
    if (r.hasError() || !achou)
        throw platform::Exception(kServico + QStringLiteral("resposta ilegível (%1).")
                                                 .arg(achou ? r.errorString() : QStringLiteral("sem XML")));
    return raiz;
}

void LeDocumento(const No& no, TXMLAverbacao& r)
{
    r.NumDoc = no.textoDe(QStringLiteral("NUMDOC"));
    r.SerieDoc = no.textoDe(QStringLiteral("SERIEDOC"));
    r.FilialDoc = no.textoDe(QStringLiteral("FILIALDOC"));
    r.CNPJEmissor = no.textoDe(QStringLiteral("CNPJEMISSOR"));
}

void LeProtocolo(const No* protocolo, TXMLAverbacao& r)
{
    if (!protocolo)
        return;
    r.DataAverbacao = protocolo->textoDe(QStringLiteral("DATA"));
    r.HoraAverbacao = protocolo->textoDe(QStringLiteral("HORA"));
    r.ProtocoloAverbacao = protocolo->textoDe(QStringLiteral("PROTOCOLONUMERO"));
}

} // namespace

ATMWebSvrPortType::ATMWebSvrPortType(const QString& endereco, net::Http* transporte) : m_endereco(endereco)
{
    if (!transporte) {
        m_proprio = std::make_unique<net::Http>();
        m_proprio->applySettings();
        transporte = m_proprio.get();
    }
    m_http = transporte;
}

ATMWebSvrPortType::~ATMWebSvrPortType() = default;

QString ATMWebSvrPortType::chama(const QString& operacao, const Parametros& parametros)
{
    const net::SoapReply r = net::SoapCall(
        *m_http, m_endereco, Namespace + QLatin1Char('#') + operacao,
        net::SoapRpcEnvelope(Namespace, operacao, parametros, net::SoapEncoding::Latin1), net::SoapEncoding::Latin1);
    if (!r.error.isEmpty())
        throw platform::Exception(kServico + r.error);
    if (r.fault)
        throw platform::Exception(kServico + QStringLiteral("falha SOAP ") + r.faultCode + QStringLiteral(" - ") +
                                  r.faultString);
    if (r.body.name != operacao + QStringLiteral("Response"))
        throw platform::Exception(kServico + QStringLiteral("resposta inesperada (%1).").arg(r.body.name));
    return r.returnText();
}

QString ATMWebSvrPortType::averbaCTe(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QString& xmlCTe)
{
    return chama(QStringLiteral("averbaCTe"), Login(usuario, senha, codatm) << qMakePair(QStringLiteral("xmlCTe"), QVariant(xmlCTe)));
}

QString ATMWebSvrPortType::averbaCTe20(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& xmlCTe)
{
    return chama(QStringLiteral("averbaCTe20"), Login(usuario, senha, codatm) << qMakePair(QStringLiteral("xmlCTe"), QVariant(xmlCTe)));
}

QString ATMWebSvrPortType::averbaNFe(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QString& xmlNFe)
{
    return chama(QStringLiteral("averbaNFe"), Login(usuario, senha, codatm) << qMakePair(QStringLiteral("xmlNFe"), QVariant(xmlNFe)));
}

QString ATMWebSvrPortType::averbaNFe20(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& xmlNFe)
{
    return chama(QStringLiteral("averbaNFe20"), Login(usuario, senha, codatm) << qMakePair(QStringLiteral("xmlNFe"), QVariant(xmlNFe)));
}

QString ATMWebSvrPortType::averbaATM(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QStringList& campos)
{
    Parametros p = Login(usuario, senha, codatm);
    for (int i = 0; i < CamposAverbaATM.size(); ++i)
        p << qMakePair(CamposAverbaATM.at(i), QVariant(campos.value(i)));
    return chama(QStringLiteral("averbaATM"), p);
}

QString ATMWebSvrPortType::listaErros(const QString& usuario, const QString& senha, const QString& codatm)
{
    return chama(QStringLiteral("listaErros"), Login(usuario, senha, codatm));
}

QString ATMWebSvrPortType::AddBackMail(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& aplicacao, const QString& assunto, const QString& remetentes,
                                       const QString& destinatarios, const QString& corpo, const QString& chave,
                                       const QString& chaveresp)
{
    Parametros p = Login(usuario, senha, codatm);
    p << qMakePair(QStringLiteral("aplicacao"), QVariant(aplicacao))
      << qMakePair(QStringLiteral("assunto"), QVariant(assunto))
      << qMakePair(QStringLiteral("remetentes"), QVariant(remetentes))
      << qMakePair(QStringLiteral("destinatarios"), QVariant(destinatarios))
      << qMakePair(QStringLiteral("corpo"), QVariant(corpo)) << qMakePair(QStringLiteral("chave"), QVariant(chave))
      << qMakePair(QStringLiteral("chaveresp"), QVariant(chaveresp));
    return chama(QStringLiteral("AddBackMail"), p);
}

std::unique_ptr<ATMWebSvrPortType> RetornaServicoAverbacao(bool wsdl, const QString& endereco, net::Http* transporte)
{
    if (wsdl)
        throw platform::Exception(kServico + QStringLiteral("a leitura do WSDL não está disponível; use o endereço SOAP."));
    QString url = endereco.trimmed();
    if (url.isEmpty()) {
        const QString host = qEnvironmentVariable("TARVO_AVERBACAO_HOST").trimmed();
        if (host.isEmpty())
            throw platform::Exception(
                QStringLiteral("O endereço do serviço de averbação não está configurado nesta instalação "
                               "(TARVO_AVERBACAO_HOST)."));
        url = host + QStringLiteral("/index.soap");
        if (host.endsWith(QLatin1Char('/')))
            url = host.chopped(1) + QStringLiteral("/index.soap");
    }
    return std::make_unique<ATMWebSvrPortType>(url, transporte);
}

TEnvioAverbacao BuscaDadosAverbacao(double idCte)
{
    // The first insurance row to report; a row never endorsed counts as pending.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT C.ARQUIVO_CTE, C.XML_CANCELAMENTO, SG.UTILIZA_WEB_SERVICE,
       SG.CODIGO_ATM, SG.USUARIO_WEB_SERVICE, SG.SENHA_WEB_SERVICE
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.CTE_SEGURO S ON S.ID_CTE = C.ID_CTE
  JOIN TARVO_FIS.SEGURADORA SG ON SG.ID_SEGURADORA = S.ID_SEGURADORA
 WHERE C.ID_CTE = :ID_CTE
   AND C.TIPO_CTE = 0
   AND S.RESPONSAVEL = 4
   AND NVL(S.SITUACAO_AVERBACAO, 'P') <> 'C'
 ORDER BY S.ID_CTE_SEGURO)"),
                                   {{QStringLiteral("ID_CTE"), idCte}});
    TEnvioAverbacao envio;
    if (q->IsEmpty())
        return envio;
    auto texto = [&](const char* campo) { return q->FieldByName(QLatin1String(campo))->AsString(); };
    envio.utilizaWebService = q->FieldByName(QStringLiteral("UTILIZA_WEB_SERVICE"))->AsInteger == 1;
    envio.usuario = texto("USUARIO_WEB_SERVICE");
    envio.senha = texto("SENHA_WEB_SERVICE");
    envio.codAtm = texto("CODIGO_ATM");
    envio.xmlCte = texto("ARQUIVO_CTE");
    envio.xmlCteCancel = texto("XML_CANCELAMENTO");
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

TXMLAverbacao LeRetornoAverbacao(const QString& resposta)
{
    TXMLAverbacao r;
    r.XML = resposta;
    const QString maiusculas = resposta.toUpper();
    QString tipo = QStringLiteral("ERRO");
    r.tipoRetorno = TTipoRetorno::trErroAverbacao;
    if (maiusculas.contains(QLatin1String("<AVERBADO>"))) {
        tipo = QStringLiteral("AVERBADO");
        r.tipoRetorno = TTipoRetorno::trAverbado;
    } else if (maiusculas.contains(QLatin1String("<TESTE>"))) {
        tipo = QStringLiteral("TESTE");
        r.tipoRetorno = TTipoRetorno::trTeste;
    }
    const No raiz = LeArvore(resposta);
    const No* no = raiz.filho(tipo);
    if (!no)
        throw platform::Exception(kServico + QStringLiteral("resposta sem o elemento %1.").arg(tipo));
    LeDocumento(*no, r);
    if (r.tipoRetorno != TTipoRetorno::trErroAverbacao) {
        LeProtocolo(no->filho(QStringLiteral("PROTOCOLO")), r);
        return r;
    }
    const No* detalhe = no->filho(QStringLiteral("ERRODETALHE"));
    if (!detalhe)
        return r;
    r.CodigoErro = detalhe->textoDe(QStringLiteral("CODIGO"));
    r.ValorEnviado = detalhe->textoDe(QStringLiteral("VALORENVIADO"));
    r.ValorEsperado = detalhe->textoDe(QStringLiteral("VALORESPERADO"));
    r.Limite = detalhe->textoDe(QStringLiteral("LIMITE"));
    r.DescCompletaErro = detalhe->textoDe(QStringLiteral("DESCCOMPLETA"));
    // "001": the document was endorsed already; its protocol comes with the error.
    if (r.CodigoErro == QLatin1String("001")) {
        LeProtocolo(detalhe->filho(QStringLiteral("PROTOCOLO")), r);
        r.tipoRetorno = TTipoRetorno::trAverbado;
    }
    return r;
}

QString MascaraSegredos(QString texto, const TEnvioAverbacao& envio)
{
    // Short values would mask ordinary digits of the text; the login is never that short.
    for (const QString& s : {envio.senha, envio.usuario, envio.codAtm})
        if (s.size() >= 4)
            texto.replace(s, QStringLiteral("***"));
    return texto;
}

TXMLAverbacao AverbaCTe(int modo, double idCte)
{
    const TEnvioAverbacao envio = BuscaDadosAverbacao(idCte);
    TXMLAverbacao r;
    if (!envio.utilizaWebService) {
        r.tipoRetorno = envio.retorno == -1 ? TTipoRetorno::trNaoPossuiSeguradora : TTipoRetorno::trNaoUtilizaWebService;
        return r;
    }
    try {
        auto servico = RetornaServicoAverbacao(false);
        r = LeRetornoAverbacao(
            servico->averbaCTe20(envio.usuario, envio.senha, envio.codAtm, modo == 1 ? envio.xmlCteCancel : envio.xmlCte));
    } catch (const platform::Exception& e) {
        throw platform::Exception(MascaraSegredos(e.message(), envio));
    }
    r.XML = MascaraSegredos(r.XML, envio);
    r.DescCompletaErro = MascaraSegredos(r.DescCompletaErro, envio);
    return r;
}
