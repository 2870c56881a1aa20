/*
 * Talks over HTTP to a Manager eDoc server and turns its delimited text replies into
 * TRetornoManager records. setarParametrosEDoc or configurar must succeed first, because they set
 * the ServerURL, delimitador and Cookie header that later calls depend on. Get and both Post
 * overloads reach RequisitaEndereco through Requisita, while Baixa calls it directly; there
 * m_ocupado admits one request at a time. Replies then go to validaException or to lerRetornoNFe,
 * which splits the line and maps its status word through LetraSituacao. Errors leave as
 * exceptions, except in setarParametrosEDoc, which shows a dialog and returns false.
 */
#include "edoc/TManagerEDoc.h"

#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QUrl>

namespace {

// Prefix of the errors raised while reading a document's reply; the closing \r separates it from
// the detail appended to it.
const QString kProblemasDocumento =
    QStringLiteral("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r");

// Fields of a consultation line up to the cancellation protocol; later ones are optional.
constexpr int kCamposLinha = 12;

// Strips the whole run of trailing CR and LF, in either order. Breaks inside the text and trailing
// blanks stay, so the last field of a line keeps its own spaces.
QString SemQuebraFinal(QString texto)
{
    while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    return texto;
}

// The settings' messages in the order they are checked: host, port, group, user, password, delimiter.
const char* const kObrigatorios[] = {
    "Atenção! Host não configurado!",     "Atenção! Porta não configurada!",
    "Atenção! Grupo não configurado!",    "Atenção! Usuario não configurado!",
    "Atenção! Senha não configurada!",    "Atenção! Delimitador não configurado!",
};

// A host written with its scheme is used as written (a server behind TLS); a bare host is
// reached over plain HTTP, as the servers are installed by default.
QString EnderecoServidor(QString host, const QString& porta)
{
    host = host.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (!host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) &&
        !host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        host.prepend(QLatin1String("http://"));
    return host + QLatin1Char(':') + porta;
}

} // namespace

// Prefers the QString message of a platform::Exception and falls back to what(), read as UTF-8,
// for other exceptions.
QString MensagemErro(const std::exception& e)
{
    const auto* erro = dynamic_cast<const platform::Exception*>(&e);
    return erro ? erro->message() : QString::fromUtf8(e.what());
}

// Runs the cancellation as one PL/SQL block, so the user is set in the same session just before
// CANCELAR_NFE. The block issues no COMMIT of its own, and whatever ExecSQL throws reaches the
// caller.
void ExecutaCancelarNFe(const QVariant& idNotaFiscal, const QVariant& reimprime, const QString& justificativa,
                        const QVariant& dataCancelamento, const QString& motivo, const QVariant& idRecepcao,
                        const QVariant& pedidoDestino)
{
    db::Query bloco;
    bloco.SQL = QStringLiteral(R"(BEGIN
  TARVO.PKG_TARVO.SET_USUARIO(USER);
  TARVO_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:id_nota_fiscal, :reimprime_nota, :justificativa, :data_cancelamento,
                                         :motivo_cancelamento, :id_recepcao_fisica, :sequencia_pedido_destino);
END;)");
    bloco.ParamByName(QStringLiteral("id_nota_fiscal"))->Value = idNotaFiscal;
    bloco.ParamByName(QStringLiteral("reimprime_nota"))->Value = reimprime;
    bloco.ParamByName(QStringLiteral("justificativa"))->AsString = justificativa;
    bloco.ParamByName(QStringLiteral("data_cancelamento"))->Value = dataCancelamento;
    bloco.ParamByName(QStringLiteral("motivo_cancelamento"))->AsString = motivo;
    bloco.ParamByName(QStringLiteral("id_recepcao_fisica"))->Value = idRecepcao;
    bloco.ParamByName(QStringLiteral("sequencia_pedido_destino"))->Value = pedidoDestino;
    bloco.ExecSQL();
}

// Appends text exactly as given, so the caller must pass it already fit for a URL or form,
// including any "&" and "=".
ParametrosManager& ParametrosManager::Texto(const QString& fixo)
{
    m_texto += fixo;
    return *this;
}

// Appends an encoded value with no name or separator; it completes a preceding Texto that ends in
// "name=".
ParametrosManager& ParametrosManager::Valor(const QString& valor)
{
    m_texto += CodificaURL(valor);
    return *this;
}

// Adds the "&" only when something was already written: Campo("a", "1").Campo("b", "2") gives
// "a=1&b=2". Only the value is encoded, so the name must need no escaping.
ParametrosManager& ParametrosManager::Campo(const QString& nome, const QString& valor)
{
    if (!m_texto.isEmpty())
        m_texto += QLatin1Char('&');
    m_texto += nome + QLatin1Char('=') + CodificaURL(valor);
    return *this;
}

// Packs several name=value lines into a single form value. It writes neither a field name nor an
// "&", so the text before it must already end in "name=".
ParametrosManager& ParametrosManager::Linhas(const QList<QPair<QString, QString>>& campos)
{
    QString texto;
    for (const auto& [nome, valor] : campos) {
        QString linha = valor;
        // A break inside a value would start a new line and be read as another field. The CR LF
        // pair is replaced first so that it becomes one space instead of two: "x\r\ny" turns into
        // "x y".
        linha.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
        texto += nome + QLatin1Char('=') + linha + QStringLiteral("\r\n");
    }
    // The assembled block is encoded as a whole, so its "=" signs and line breaks travel as data
    // and not as form syntax.
    m_texto += CodificaURL(texto);
    return *this;
}

// Puts the whole login in one cookie. configurar stores it on IdHTTP1, where it accompanies the
// requests until Desconfigura removes it.
QByteArray CookieManagerEDoc(const QString& cnpj, const QString& grupo, const QString& usuario,
                             const QString& senha)
{
    return (QStringLiteral("ManagerAPIWeb=cnpj=") + cnpj + QStringLiteral("&grupo=") + grupo +
            QStringLiteral("&usuario=") + usuario + QStringLiteral("&senha=") + senha + QLatin1Char(';'))
        .toUtf8();
}

// Reduces the server's status word to a one-letter code, letting the reason text override it. For
// example, REJEITADA with "Duplicidade de NF-e" first becomes D and then leaves as P.
QString LetraSituacao(const QString& palavra, const QString& motivo, bool epec, bool paginaMDFe)
{
    const QString estado = palavra.toUpper();
    const QString razao = motivo.toUpper();
    // With this flag set, a rejection does not count as final: REJEITADA gives P instead of D. An
    // EPEC document sets it whatever the reason says.
    const bool pendente = razao.contains(QLatin1String("AUTORIZADO")) || epec;
    // A word not listed below is returned unchanged, in its original case, so callers may receive
    // more than a single letter.
    QString letra = palavra;
    if (estado == QLatin1String("ENCERRADA"))
        letra = QStringLiteral("E");
    else if (estado == QLatin1String("AUTORIZADA"))
        letra = QStringLiteral("A");
    else if (estado == QLatin1String("CANCELADA"))
        letra = QStringLiteral("C");
    else if (estado == QLatin1String("DENEGADA"))
        letra = QStringLiteral("G");
    else if (estado == QLatin1String("REJEITADA"))
        letra = pendente ? QStringLiteral("P") : QStringLiteral("D");
    else if (estado == QLatin1String("INUTILIZADA"))
        letra = pendente ? palavra : QStringLiteral("D");
    else if (estado == QLatin1String("RECEBIDA"))
        letra = pendente ? QStringLiteral("P") : palavra;

    // Answers that only say the document is still on its way, whatever the word.
    for (const char* emAndamento : {"INDEVIDO", "EXISTE CT-E JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE"})
        if (razao.contains(QLatin1String(emAndamento)))
            return QStringLiteral("P");
    // This reason counts as pending on the MDF-e page only; elsewhere the letter chosen from the
    // word stands.
    if (paginaMDFe && razao.contains(QLatin1String("POSTERIOR A DATA/HORA")))
        return QStringLiteral("P");
    return letra;
}

// Prepares the parameters query without opening it; setarParametrosEDoc binds the company and
// opens it.
TManagerEDoc::TManagerEDoc() : Q_Parametros(std::make_unique<db::Query>())
{
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    // The finance parameters are joined with LEFT JOIN, so a company without them still returns
    // its row, with ENVIAR_EMAIL_BOLETO as 0. A company missing from either of the other two
    // tables returns no row.
    Q_Parametros->SQL = QStringLiteral(R"(SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA,
       P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, TARVO.SO_NUMERO(E.CGC) AS CNPJ,
       P.IMPRESSORAS_EDOC, P.VERSAO_CTE_MODAL,
       CASE WHEN TRIM(E.UF) IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', 'RN', 'RO', 'RR', 'RS', 'SC', 'SE',
                                'SP', 'TO') THEN 'SVC-AN' ELSE 'SVC-RS' END AS SVC,
       NVL(P.QTD_DIAS_NOTIFICACAO, 50) AS QTD_DIAS_NOTIFICACAO, E.CIDADE,
       NVL(FP.ENVIAR_EMAIL_BOLETO, 0) AS ENVIAR_EMAIL_BOLETO, P.CODIGO_EMPRESA,
       NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) AS IDENTIFICACAO_AMBIENTE_NFE, P.ID_CSRT_RESP_TECNICO,
       NVL(P.ENVIA_HASH_RESP_TECNICO, 0) AS ENVIA_HASH_RESP_TECNICO,
       NVL(P.ATIVA_CONTROLE_EPEC, 0) AS ATIVA_CONTROLE_EPEC,
       NVL(P.CONTROLE_EPEC_INTERVALO, 0) AS CONTROLE_EPEC_INTERVALO
  FROM TARVO_NFE.PARAMETROS P
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.PARAMETROS FP ON FP.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = :codigo_empresa)");

    IdHTTP1.setHeader("Accept", "*/*");
    IdHTTP1.setHeader("Content-Language", "pt-br");
    IdHTTP1.setHeader("Content-Encoding", "UFT-8");
    IdHTTP1.setHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    IdHTTP1.applySettings();
}

// Defaulted here, where db::Query is a complete type, as the unique_ptr needs in order to delete
// it.
TManagerEDoc::~TManagerEDoc() = default;

// Drops address, delimiter and credentials together. An empty ServerURL is the mark of an
// unconfigured manager, and RequisitaEndereco refuses to send while it is empty.
void TManagerEDoc::Desconfigura()
{
    ServerURL.clear();
    delimitador.clear();
    IdHTTP1.removeHeader("Cookie");
}

// Sends one form with another content type by swapping m_tipoConteudo, which RequisitaEndereco
// reads when it sets the header.
QString TManagerEDoc::Post(const QString& caminho, const ParametrosManager& formulario, const QByteArray& tipoConteudo)
{
    const QByteArray padrao = m_tipoConteudo;
    m_tipoConteudo = tipoConteudo;
    // The destructor puts the default type back on return and on exception alike, so a failed send
    // cannot leave its type behind for the next Post.
    struct Restaura
    {
        QByteArray& tipo;
        QByteArray padrao;
        ~Restaura() { tipo = padrao; }
    } restaura{m_tipoConteudo, padrao};
    return Post(caminho, formulario);
}

// Loads a company's settings from the database and applies them through configurar. Errors are
// shown in a dialog and reported as false, leaving the manager unconfigured unless the refusal
// came from a request under way.
bool TManagerEDoc::setarParametrosEDoc(const QVariant& codigoEmpresa, const QVariant& cnpj)
{
    auto mostra = [this](const QString& erro) {
        ui::MessageBox(QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro "
                                      "retornado.\r") +
                           erro,
                       Legenda, ui::MB_OK | ui::MB_ICONERROR);
    };
    // The request under way keeps the connection it started with.
    if (m_ocupado) {
        mostra(QStringLiteral("Outra requisição ao Manager eDoc ainda aguarda retorno."));
        return false;
    }
    try {
        // Cleared before the query runs, so a failure while changing company cannot leave requests
        // going out with the previous company's address and login.
        Desconfigura();
        Q_Parametros->Close();
        Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->Value = codigoEmpresa;
        Q_Parametros->Open();
        auto valor = [&](const char* coluna) {
            return Q_Parametros->FieldByName(QLatin1String(coluna))->AsString();
        };
        // A null port becomes an empty string, so configurar reports it as missing; AsInteger
        // alone would give it a number and hide that.
        const db::Field* porta = Q_Parametros->FieldByName(QStringLiteral("EDOC_PORTA"));
        // The order follows the members of Configuracao. A non-null cnpj argument takes precedence
        // over the one registered for the company.
        configurar({valor("EDOC_HOST"), porta->IsNull() ? QString() : QString::number(porta->AsInteger()),
                    cnpj.isNull() ? valor("CNPJ") : cnpj.toString(), valor("EDOC_GRUPO"), valor("EDOC_USUARIO"),
                    valor("EDOC_SENHA"), valor("EDOC_DELIMITADOR")});
        return true;
    } catch (const std::exception& e) {
        Desconfigura();
        mostra(MensagemErro(e));
        return false;
    }
}

void TManagerEDoc::configurar(const Configuracao& c)
{
    Desconfigura();
    if (m_ocupado)
        throw platform::Exception(QStringLiteral("Outra requisição ao Manager eDoc ainda aguarda retorno."));
    // Must keep the same order and length as kObrigatorios, since the loop pairs them by index and
    // takes its limit from the messages. The CNPJ is not among the required values. A delimiter
    // made only of whitespace counts as missing.
    const QString* valores[] = {&c.host, &c.porta, &c.grupo, &c.usuario, &c.senha, &c.delimitador};
    for (std::size_t i = 0; i < std::size(kObrigatorios); ++i)
        if (valores[i]->trimmed().isEmpty())
            throw platform::Exception(QString::fromUtf8(kObrigatorios[i]));
    // Nothing is stored until all the checks have passed, so a refused configuration leaves
    // ServerURL empty instead of half of the new settings.
    IdHTTP1.setHeader("Cookie", CookieManagerEDoc(c.cnpj, c.grupo, c.usuario, c.senha));
    delimitador = c.delimitador;
    ServerURL = EnderecoServidor(c.host, c.porta.trimmed());
}

QString TManagerEDoc::Get(const QString& caminho, const ParametrosManager& consulta)
{
    return Requisita(net::HttpMethod::Get, caminho, consulta.Montado());
}

QString TManagerEDoc::Post(const QString& caminho, const ParametrosManager& formulario)
{
    return Requisita(net::HttpMethod::Post, caminho, formulario.Montado());
}

// Builds the address under /ManagerAPIWeb/ and decodes the reply as UTF-8. For a GET the data
// becomes the query string, and RequisitaEndereco then ignores the copy passed as body.
QString TManagerEDoc::Requisita(net::HttpMethod metodo, const QString& caminho, const QByteArray& dados)
{
    QString endereco = ServerURL + QStringLiteral("/ManagerAPIWeb/") + caminho;
    if (metodo == net::HttpMethod::Get && !dados.isEmpty())
        endereco += QLatin1Char('?') + QString::fromLatin1(dados);
    return QString::fromUtf8(RequisitaEndereco(metodo, endereco, dados));
}

// Common exit for all requests: returns the raw body of a successful reply and throws otherwise.
// The address must be complete, as nothing is added to it here.
QByteArray TManagerEDoc::RequisitaEndereco(net::HttpMethod metodo, const QString& endereco, const QByteArray& dados)
{
    const QString falha = QStringLiteral("Falha de comunicação com o Manager eDoc");
    if (ServerURL.isEmpty())
        throw platform::Exception(falha + QStringLiteral(": endereço do servidor não configurado."));
    // The window keeps painting between steps, so a click could start a second request on the
    // one connection while the first waits.
    if (m_ocupado)
        throw platform::Exception(falha + QStringLiteral(" (%1): outra requisição ainda aguarda retorno.").arg(ServerURL));
    // Set only after the busy check, so a refused second request never reaches the guard below and
    // cannot clear the flag of the one still waiting.
    m_ocupado = true;
    // Releases the connection on every way out, including the exceptions thrown for failed
    // replies; otherwise one failure would block all later requests.
    struct Libera
    {
        bool& ocupado;
        ~Libera() { ocupado = false; }
    } libera{m_ocupado};

    net::HttpReply resposta;
    if (metodo == net::HttpMethod::Get) {
        // The headers persist on IdHTTP1 between calls, so a type left from an earlier send is
        // removed before a GET.
        IdHTTP1.removeHeader("Content-Type");
        resposta = IdHTTP1.get(endereco);
    } else {
        IdHTTP1.setHeader("Content-Type", m_tipoConteudo);
        resposta = IdHTTP1.send(metodo, endereco, dados);
        IdHTTP1.removeHeader("Content-Type");
    }
    // The second argument of FalhaComunicacaoEDoc tells the two cases apart: true when the
    // exchange itself failed, false when the server answered with an HTTP error status.
    if (resposta.failed())
        throw FalhaComunicacaoEDoc(falha + QStringLiteral(" (%1): %2").arg(ServerURL, resposta.errorMessage()), true);
    if (resposta.isHttpError()) {
        // The error body is quoted up to 500 characters, which keeps a long error page from
        // filling the message; a blank body adds nothing.
        const QString texto = QString::fromUtf8(resposta.body);
        throw FalhaComunicacaoEDoc(QStringLiteral("O Manager eDoc (%1) respondeu %2 %3")
                                           .arg(ServerURL)
                                           .arg(resposta.status)
                                           .arg(QString::fromLatin1(resposta.reason)) +
                                       (texto.trimmed().isEmpty() ? QString() : QStringLiteral("\r") + texto.left(500)),
                                   false);
    }
    return resposta.body;
}

// Downloads a file from an address given by the server, accepting it only when scheme, host and
// port match ServerURL. inicio holds the bytes the file must start with, and an empty one accepts
// any content.
QByteArray TManagerEDoc::Baixa(const QString& endereco, const QByteArray& inicio)
{
    // The address comes from a reply: followed anywhere else, it would carry the credentials
    // cookie to another host.
    const QUrl servidor(ServerURL);
    const QUrl url(endereco.trimmed(), QUrl::StrictMode);
    const auto porta = [](const QUrl& u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    if (ServerURL.isEmpty() || !url.isValid() || url.scheme().compare(servidor.scheme(), Qt::CaseInsensitive) != 0 ||
        url.host().compare(servidor.host(), Qt::CaseInsensitive) != 0 || porta(url) != porta(servidor) ||
        !url.userInfo().isEmpty())
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) indicou um endereço de download fora do "
                                                 "servidor: %2")
                                      .arg(ServerURL, endereco.trimmed().left(200)));
    const QByteArray arquivo = RequisitaEndereco(net::HttpMethod::Get, url.toString(QUrl::FullyEncoded), {});
    // A success status does not prove that the file came: an error page can arrive the same way.
    // With inicio "%PDF", for instance, an HTML reply is refused here.
    if (!arquivo.startsWith(inicio))
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não devolveu o arquivo esperado em %2.")
                                      .arg(ServerURL, url.toString(QUrl::RemoveQuery)));
    return arquivo;
}

// Plain case-insensitive search over the whole reply, so the word counts wherever it appears, even
// inside a field's text.
bool TManagerEDoc::validaExceptionSemRetornarExcecao(const QString& resposta)
{
    return resposta.toUpper().contains(QLatin1String("EXCEPTION"));
}

// Returns an empty string when the reply holds no exception. Otherwise it drops the part before
// the first delimiter and joins the next two with a space: with "|", "EXCEPTION|Erro|Detalhe"
// gives "Erro Detalhe".
QString TManagerEDoc::mensagemExcecao(const QString& resposta) const
{
    if (!validaExceptionSemRetornarExcecao(resposta))
        return QString();
    const QString texto = SemQuebraFinal(resposta);
    if (delimitador.isEmpty())
        return texto;
    const qsizetype primeiro = texto.indexOf(delimitador);
    const QString resto = primeiro < 0 ? texto : texto.mid(primeiro + delimitador.size());
    const qsizetype segundo = resto.indexOf(delimitador);
    // The added space also keeps the result non-empty when nothing follows the first delimiter;
    // validaException throws only on a non-empty message.
    if (segundo < 0)
        return resto + QLatin1Char(' ');
    return resto.left(segundo) + QLatin1Char(' ') + resto.mid(segundo + delimitador.size());
}

void TManagerEDoc::validaException(const QString& resposta) const
{
    const QString mensagem = mensagemExcecao(resposta);
    if (!mensagem.isEmpty())
        throw platform::Exception(mensagem);
}

// Splits one consultation line into a record. A blank line yields a record with just the id, and a
// line with too few fields throws without touching retorno.
void TManagerEDoc::lerRetornoNFe(const QString& linha, TRetornoManager& retorno, double idDocumento) const
{
    const QString texto = SemQuebraFinal(linha);
    TRetornoManager r;
    r.id_documento = idDocumento;
    if (texto.trimmed().isEmpty()) {
        // The server does not know the document: nothing but the id.
        retorno = r;
        return;
    }
    // A line cut short or an error reply would fill the record with pieces of something else.
    if (delimitador.isEmpty() || texto.count(delimitador) < kCamposLinha - 1) {
        if (validaExceptionSemRetornarExcecao(texto)) {
            try {
                validaException(texto);
            } catch (const platform::Exception& e) {
                throw platform::Exception(kProblemasDocumento + e.message());
            }
        }
        throw platform::Exception(
            kProblemasDocumento +
            QStringLiteral("A resposta do Manager eDoc (%1) não tem os %2 campos de um documento: %3")
                .arg(ServerURL)
                .arg(kCamposLinha)
                .arg(texto.left(200)));
    }

    try {
        // Provisional: the mention is searched in the whole line here, then confirmed below once
        // the access key has given the model.
        r.EPEC = texto.contains(QLatin1String(" EPEC "));
        qsizetype pos = 0;
        // The next field; the last ones take the rest of the line when no delimiter follows.
        auto proximo = [&]() {
            const qsizetype fim = texto.indexOf(delimitador, pos);
            QString campo = texto.mid(pos, fim < 0 ? -1 : fim - pos);
            // With no delimiter left, pos goes one past the end, which marks the line as used up.
            // A delimiter at the very end leaves pos equal to the size, meaning one more, empty
            // field.
            pos = fim < 0 ? texto.size() + 1 : fim + delimitador.size();
            return campo;
        };
        r.protocolo = proximo();
        r.chaveAcesso = proximo();
        // The key is cut by fixed zero-based positions: characters 20 and 21 are the model, 34 is
        // the emission form and the last is the check digit. A key too short for a position leaves
        // that field empty.
        r.digitoChaveAcesso = r.chaveAcesso.right(1);
        r.formaEmissao = r.chaveAcesso.mid(34, 1);
        r.modeloDocumento = r.chaveAcesso.mid(20, 2);
        // Only model 55 can be EPEC, through either the mention in the line or emission form 4.
        // LetraSituacao depends on this result, so it must be settled before the call below.
        r.EPEC = r.modeloDocumento == QLatin1String("55") && (r.EPEC || r.formaEmissao == QLatin1String("4"));
        // This order is the column order requested by consultarNFe, after protocol and key.
        // Changing one list without the other would put values in the wrong fields without any
        // error.
        for (QString* campo : {&r.codigoRetorno, &r.descricaoRetorno, &r.situacao, &r.eMailEnviado,
                               &r.destinatariosEmail, &r.dataCancelamento, &r.dataAutorizacao, &r.numero_documento,
                               &r.serie_documento, &r.protocoloCancelamento})
            *campo = proximo();
        const bool paginaMDFe = Pagina == PaginaEDoc::MDFe;
        // True only when a delimiter followed the twelfth field. The optional remainder holds the
        // closing date and protocol on the MDF-e page and the document's XML on the others.
        if (pos <= texto.size()) {
            if (paginaMDFe) {
                r.dataEncerramento = proximo();
                r.protocoloEncerramento = proximo();
            } else if (const QString resto = texto.mid(pos); !resto.trimmed().isEmpty()) {
                r.xmlDestinatario = extraiXmlDocumento(resto);
            }
        }

        r.situacao = LetraSituacao(r.situacao, r.descricaoRetorno, r.EPEC, paginaMDFe);
        if (!r.situacao.isEmpty()) {
            // NFS-e uses the status itself as description; the other pages ask the database, so
            // reading a reply there needs a working connection.
            if (Pagina == PaginaEDoc::NFSe) {
                r.descricaoSituacao = r.situacao;
            } else {
                db::Query descricao;
                descricao.SQL =
                    QStringLiteral("SELECT SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(:SITUACAO), 1, 100) AS DESCRICAO FROM DUAL");
                descricao.ParamByName(QStringLiteral("SITUACAO"))->AsString = r.situacao;
                descricao.Open();
                r.descricaoSituacao = descricao.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            }
        }
        retorno = r;
    } catch (const std::exception& e) {
        // What was read before the failure is handed over even though the exception follows, for
        // example the whole line when only the description query failed.
        retorno = r;
        throw platform::Exception(kProblemasDocumento + MensagemErro(e));
    }
}

// Reads a reply to a query for a known key and checks that it concerns that key. The local record
// keeps retorno unchanged on any error, unlike a direct call to lerRetornoNFe.
void TManagerEDoc::lerRetornoDocumento(const QString& linha, TRetornoManager& retorno, double idDocumento,
                                       const QString& chaveAcesso) const
{
    TRetornoManager lido;
    lerRetornoNFe(linha, lido, idDocumento);
    const QString pedida = chaveAcesso.trimmed();
    const QString respondida = lido.chaveAcesso.trimmed();
    // An empty key in the reply is accepted, since that is what an unknown document gives. A
    // different one throws, so another document's status is not taken for the requested one.
    if (!respondida.isEmpty() && respondida != pedida)
        throw platform::Exception(kProblemasDocumento +
                                  QStringLiteral("O Manager eDoc (%1) respondeu sobre a chave %2 à consulta da chave "
                                                 "%3: nada foi gravado.")
                                      .arg(ServerURL, respondida, pedida));
    // Fills in the key when the server did not know the document, so the record still identifies
    // what was asked.
    if (!pedida.isEmpty())
        lido.chaveAcesso = pedida;
    retorno = lido;
}

// Asks for a single line with the twelve columns in the order lerRetornoNFe reads them. The fixed
// part goes in unencoded through Texto, and only the key is encoded.
void TManagerEDoc::consultarNFe(const QString& chaveAcesso, TRetornoManager& retorno, double idDocumento)
{
    const QString resposta = Get(QStringLiteral("nfe/consulta"),
                                 ParametrosManager()
                                     .Texto(QStringLiteral("limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,"
                                                           "envemail,email,dtCancelamento,dtAutorizacao,numero,"
                                                           "serie,nprotcanc&Filtro=chave="))
                                     .Valor(chaveAcesso));
    lerRetornoDocumento(resposta, retorno, idDocumento, chaveAcesso);
}

void TManagerEDoc::descartarNFe(const QString& chaveAcesso)
{
    try {
        // A successful HTTP status is not enough: the server can report a refusal in the body,
        // which validaException turns into an exception.
        validaException(Post(QStringLiteral("nfe/descarta"), ParametrosManager().Campo(QStringLiteral("chaveNota"),
                                                                                        chaveAcesso)));
    } catch (const std::exception& e) {
        // Communication failures and server refusals both leave as platform::Exception, so callers
        // cannot tell them apart by type, only by the message.
        throw platform::Exception(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") + MensagemErro(e));
    }
}

QString TManagerEDoc::extraiXmlDocumento(const QString& resposta) const
{
    // The closing tag depends on the page being served: CTe and Viagem look for cteProc, the
    // remaining pages for nfeProc.
    const QString fecha = Pagina == PaginaEDoc::CTe || Pagina == PaginaEDoc::Viagem ? QStringLiteral("</cteProc>")
                                                                                   : QStringLiteral("</nfeProc>");
    // Skips the first nine characters of the remainder, then cuts just after the closing tag so
    // that whatever follows the XML is dropped. Without that tag the result is a null string,
    // never a truncated document.
    const QString xml = resposta.mid(9);
    const qsizetype fim = xml.indexOf(fecha);
    return fim < 0 ? QString() : xml.left(fim + fecha.size());
}
