/*
 * Registers bank slips with a web service over HTTP and brings back their PDFs, to be stored in
 * the database, saved, opened or printed. Each entry point builds its own Servico, which reads the
 * settings from the environment and holds one HTTP client for the whole operation. Registration
 * posts each title and stores the integration id it gets back; the PDF paths need that id, so they
 * skip titles without one. A PDF takes three steps: ask for the state, post a print request that
 * answers with a protocol, then poll with that protocol until the bytes arrive.
 */
#include "bank_slips/PlugBoleto.h"

#include "bank_slips/TDeDadosParaJSON.h"
#include "bank_slips/TFMXUtils.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/sys/Arquivos.h"
#include "platform/sys/Windows1252.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

namespace {

const QString kBoletos = QStringLiteral("/api/v1/boletos");
const QString kLote = QStringLiteral("/api/v1/boletos/lote");
// Used with two bases: the print request is posted to it under urlRegistro, and the finished PDF
// is fetched from it under urlImpressao with the protocol appended.
const QString kImpressao = QStringLiteral("/api/v1/boletos/impressao/lote");

// An unset variable and one holding only blanks both come back as an empty string, which lets Le()
// test for a missing setting with isEmpty() alone.
QString Ambiente(const char* nome)
{
    return qEnvironmentVariable(nome).trimmed();
}

// The path constants start with "/", so a configured base that ends in one or more slashes would
// otherwise give a doubled slash in the address.
QString SemBarraFinal(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// A transport failure (refused, timed out, not HTTP) ends the operation with its reason; the
// address is named, never the headers.
void VerificaTransporte(const net::HttpReply& resposta, const QString& url)
{
    if (resposta.failed())
        throw platform::Exception(
            QStringLiteral("Falha na comunicação com o serviço de registro de boletos (%1):\n%2")
                .arg(url, resposta.errorMessage()));
}

// A status the service answered with instead of its reply: what was asked, where, and the status.
QString Recusou(const QString& pedido, const QString& url, int status)
{
    return QStringLiteral("O serviço de registro de boletos recusou %1 (%2): HTTP %3.").arg(pedido, url).arg(status);
}

// Judges only the body. HTTP statuses are left to the callers, which need them to choose their own
// message.
QJsonDocument LeJson(const net::HttpReply& resposta, const QString& url)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(resposta.body, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw platform::Exception(
            QStringLiteral("O serviço de registro de boletos respondeu algo que não é JSON (%1): %2")
                .arg(url, erro.errorString()));
    return doc;
}

// The callers go on to read keys such as "_dados", so a reply that is valid JSON but an array at
// the top is refused here instead of being read as an object with no keys.
QJsonObject LeObjeto(const net::HttpReply& resposta, const QString& url)
{
    const QJsonDocument doc = LeJson(resposta, url);
    if (!doc.isObject())
        throw platform::Exception(
            QStringLiteral("O serviço de registro de boletos respondeu sem o objeto esperado (%1).").arg(url));
    return doc.object();
}

// Ids and protocols are accepted as JSON strings or as numbers. Fifteen significant digits keep a
// whole number such as 1234567 as "1234567", where the default precision of six would give
// "1.23457e+06". Null, booleans, arrays, objects and absent keys give an empty string, which the
// callers treat as not informed.
QString TextoJson(const QJsonValue& valor)
{
    if (valor.isString())
        return valor.toString();
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', 15);
    return QString();
}

// The ids in the query of an address: each encoded, the commas between them kept.
QString ListaIds(const QStringList& ids)
{
    QStringList codificados;
    for (const QString& id : ids)
        codificados << CodificaURL(id);
    return codificados.join(QLatin1Char(','));
}

// A column the query doesn't have reads as empty text instead of raising, so queries with
// different column sets can be passed in. The price is that a misspelt name goes unnoticed.
QString Campo(const db::Query& q, const char* nome)
{
    const db::Field* f = q.FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

// Same tolerance as Campo: an absent column counts as 0, which AplicaModeloObservacao takes as no
// abatement or no protest days.
double Valor(const db::Query& q, const char* nome)
{
    const db::Field* f = q.FindField(QLatin1String(nome));
    return f ? f->AsFloat() : 0;
}

// Looks at the signature in the first bytes rather than at the status, because the service can
// answer 200 with a body that is not the PDF yet.
bool EhPdf(const QByteArray& corpo)
{
    return corpo.startsWith("%PDF-");
}

// Every state asks for its PDF: a title in failure ("FALHA", "REJEITADO") is reported with
// its reason by the PDF request itself, and a saved one ("SALVO") is the service's to print.
bool EstadoImprimivel(const QString&)
{
    return true;
}

// One conversation with the service. Construction raises when a required setting is missing, so
// the entry points create it first, before they touch the queries or send anything.
class Servico
{
public:
    Servico() : configuracao(ConfiguracaoPlugBoleto::Le()), http(CriaClienteHttpPlugBoleto(configuracao)) {}

    // Raises only when there was no usable HTTP exchange. A reply with an error status is returned
    // like any other, and each caller has to check it.
    net::HttpReply Envia(net::HttpMethod metodo, const QString& url, const QByteArray& corpo = {})
    {
        net::HttpReply resposta = http->send(metodo, url, corpo);
        VerificaTransporte(resposta, url);
        return resposta;
    }

    QString Registro(const QString& caminho) const { return SemBarraFinal(configuracao.urlRegistro) + caminho; }
    QString UrlPdf(const QString& protocolo) const
    {
        return SemBarraFinal(configuracao.urlImpressao) + kImpressao + QLatin1Char('/') + CodificaURL(protocolo);
    }

    // Asks for the requested PDF until it is ready; the reply that is not yet a PDF is waited
    // out, anything else after the last try raises. A failure status is handed back.
    net::HttpReply BaixaPdf(const QString& protocolo, QTextEdit* log)
    {
        const QString url = UrlPdf(protocolo);
        net::HttpReply resposta;
        // At least one request is made whatever the setting says. With the defaults of 30 tries
        // and 1000 ms there are 29 pauses, so a PDF that never comes takes at least 29 seconds to
        // be given up.
        for (int tentativa = 1; tentativa <= std::max(1, configuracao.tentativas); ++tentativa) {
            resposta = Envia(net::HttpMethod::Get, url);
            if (resposta.status == 200 && EhPdf(resposta.body))
                return resposta;
            // A 404 means here that the PDF does not exist yet, so it is waited out like a reply
            // without a PDF. Other error statuses will not be cured by waiting and go straight
            // back to the caller.
            if (resposta.isHttpError() && resposta.status != 404)
                return resposta;
            if (log)
                AdicionaLog(log, QStringLiteral("Aguardando o PDF dos boletos (%1 de %2)...")
                                     .arg(tentativa)
                                     .arg(configuracao.tentativas),
                            Qt::black);
            // Lets the window repaint and show the new log line before the sleep below blocks this
            // thread. Events handled here may run other code of the program while the download is
            // still going on.
            QCoreApplication::processEvents();
            // No pause after the last try, since nothing would follow it.
            if (tentativa < configuracao.tentativas && configuracao.intervaloMs > 0)
                QThread::msleep(ulong(configuracao.intervaloMs));
        }
        // The only error status that can reach this point is a 404 on the last try; it is handed
        // back so that the caller reports it with its own wording. A last reply that was no error
        // but held no PDF raises below.
        if (resposta.isHttpError())
            return resposta;
        throw platform::Exception(
            QStringLiteral("O PDF dos boletos não ficou pronto no serviço de registro de boletos (protocolo %1).")
                .arg(protocolo));
    }

    // Must stay declared before http: members are initialised in declaration order, and the client
    // is created from these settings.
    ConfiguracaoPlugBoleto configuracao;
    std::unique_ptr<net::Http> http;
};

} // namespace

ConfiguracaoPlugBoleto ConfiguracaoPlugBoleto::Le()
{
    ConfiguracaoPlugBoleto c;
    c.urlRegistro = Ambiente("TARVO_PLUGBOLETO_URL");
    c.urlImpressao = Ambiente("TARVO_PLUGBOLETO_URL_IMPRESSAO");
    c.cnpjSh = Ambiente("TARVO_PLUGBOLETO_CNPJ_SH");
    c.tokenSh = Ambiente("TARVO_PLUGBOLETO_TOKEN_SH");
    c.cnpjCedente = Ambiente("TARVO_PLUGBOLETO_CNPJ_CEDENTE");
    bool ok = false;
    // Given in seconds with a decimal point, kept in milliseconds: "1.5" becomes 1500. "1,5", a
    // negative number or an unset variable leaves the default of 1000, while "0" is accepted and
    // means polling without a pause.
    const double intervalo = Ambiente("TARVO_PLUGBOLETO_INTERVALO").toDouble(&ok);
    if (ok && intervalo >= 0)
        c.intervaloMs = int(intervalo * 1000);
    // Zero, negative or unreadable values keep the default of 30 tries.
    const int tentativas = Ambiente("TARVO_PLUGBOLETO_TENTATIVAS").toInt(&ok);
    if (ok && tentativas > 0)
        c.tentativas = tentativas;

    // Gathers every missing name before raising, so that one message lists all that has to be
    // configured. The interval and the number of tries are not in the list because they have
    // defaults.
    QStringList faltam;
    const std::pair<const char*, const QString*> obrigatorias[] = {
        {"TARVO_PLUGBOLETO_URL", &c.urlRegistro},
        {"TARVO_PLUGBOLETO_URL_IMPRESSAO", &c.urlImpressao},
        {"TARVO_PLUGBOLETO_CNPJ_SH", &c.cnpjSh},
        {"TARVO_PLUGBOLETO_TOKEN_SH", &c.tokenSh},
        {"TARVO_PLUGBOLETO_CNPJ_CEDENTE", &c.cnpjCedente}};
    for (const auto& [nome, valor] : obrigatorias)
        if (valor->isEmpty())
            faltam << QLatin1String(nome);
    if (!faltam.isEmpty())
        throw platform::Exception(
            QStringLiteral("O serviço de registro de boletos não está configurado. Informe: %1.").arg(faltam.join(u", ")));
    return c;
}

std::unique_ptr<net::Http> CriaClienteHttpPlugBoleto(const ConfiguracaoPlugBoleto& configuracao)
{
    auto http = std::make_unique<net::Http>();
    http->applySettings();
    // Has to come before the setHeader calls, or it would drop the headers that identify the
    // installation to the service.
    http->clearHeaders();
    http->setHeader("Content-Type", "application/json");
    http->setHeader("cnpj-sh", configuracao.cnpjSh.toUtf8());
    http->setHeader("token-sh", configuracao.tokenSh.toUtf8());
    http->setHeader("cnpj-cedente", configuracao.cnpjCedente.toUtf8());
    // The service takes no user: an empty basic credential would only be noise, so none is sent.
    return http;
}

// Appends through a cursor of its own placed at the end, so text lands there even if the user has
// clicked elsewhere in the log. Without a log it does nothing, which lets callers pass their
// optional pointer unchecked.
void AdicionaLog(QTextEdit* log, const QString& texto, const QColor& cor)
{
    if (!log)
        return;
    QTextCharFormat formato;
    formato.setForeground(cor);
    // Black marks plain progress text; the other colours, used for failures and successes, are
    // also set in bold.
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is started only when there is text already, so the first message does not leave
    // a blank line above it. Line feeds inside the text start further blocks, which is how a
    // joined list of messages shows one per line.
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
    if (log->isVisible() && log->isEnabled())
        log->setFocus();
}

// Gives either no entries, for a blank observation, or exactly eight. The position of an entry
// matters, because MontaJsonBoletos turns it into the number of the message key.
QStringList MensagensObservacao(const QString& observacao)
{
    QStringList mensagens;
    if (observacao.trimmed().isEmpty())
        return mensagens;
    QString texto = observacao;
    texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (int i = 0; i < 8; ++i) {
        const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
        // Once no "." is left, the remaining positions are padded with empty strings and the
        // leftover text is not used.
        if (ponto < 0) {
            mensagens << QString();
            continue;
        }
        // The "." stays with its sentence and counts towards the 70 characters. Any "." ends a
        // sentence, even inside a number: "Juros de 2.50 ao dia." gives "Juros de 2." and then "50
        // ao dia.".
        mensagens << TFMXUtils::RemoveAcento(texto.left(ponto + 1).trimmed().left(70));
        texto.remove(0, ponto + 1);
    }
    return mensagens;
}

// Fills the placeholders in a fixed order: first those that need a database lookup, then those
// taken from the current row. The row is only read, never moved, so the caller's loop keeps its
// place.
QString AplicaModeloObservacao(const QString& modelo, const db::Query& titulos)
{
    QString texto = modelo;
    const QVariant titulo = Valor(titulos, "SEQUENCIAL_TITULO_RECEBER");
    const QLocale regiao;
    try {
        // A title can be related to several invoices; the one with the lowest relation id is used.
        // With none, the placeholder is replaced by nothing. The order lookup below follows the
        // same rule.
        auto nota = ConsultaComParametros(QStringLiteral(R"(SELECT NS.NOTA_SAIDA
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB
 FETCH FIRST 1 ROWS ONLY)"),
                                          {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo}});
        texto.replace(QStringLiteral("<numero nota>"), nota->IsEmpty() ? QString() : nota->Fields(0)->AsString());

        auto pedido = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB
 FETCH FIRST 1 ROWS ONLY)"),
                                            {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo}});
        texto.replace(QStringLiteral("<numero pedido>"),
                      pedido->IsEmpty() ? QString() : pedido->Fields(0)->AsString());

        auto partes = ConsultaComParametros(QStringLiteral(R"(SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"),
                                            {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo}});
        const bool tem = !partes->IsEmpty();
        texto.replace(QStringLiteral("<codigo cliente>"), tem ? partes->Fields(0)->AsString() : QString());
        texto.replace(QStringLiteral("<codigo agente>"), tem ? partes->Fields(1)->AsString() : QString());
    } catch (const std::exception&) {
        // A lookup that fails leaves the rest of the template as it is.
        return texto;
    }
    // The whole phrase comes from the placeholder, not from the template, so a zero or absent
    // amount leaves no words about an abatement behind.
    const double abatimento = Valor(titulos, "DESCONTO_ABATIMENTO");
    texto.replace(QStringLiteral("<valor abatimento>"),
                  abatimento > 0 ? QStringLiteral(" Conceder Abatimento de R$") + regiao.toString(abatimento, 'f', 2) +
                                       QStringLiteral(" sobre o Valor do Título")
                                 : QString());
    // Without group separators, a Brazilian locale writes 1234.5 as "1234,50", with no "." that
    // MensagensObservacao would take for the end of a sentence.
    QLocale semMilhar = regiao;
    semMilhar.setNumberOptions(QLocale::OmitGroupSeparator);
    texto.replace(QStringLiteral("<valor_multa>"), semMilhar.toString(Valor(titulos, "VALOR_MULTA"), 'f', 2));
    // For 5 days this gives "Sujeito a Protesto após 5 dias do Vencimento"; the 'g' format keeps a
    // whole number free of decimals. Zero or an absent column removes the phrase.
    const double dias = Valor(titulos, "DIAS_PROTESTO");
    texto.replace(QStringLiteral("<dias protesto>"),
                  dias > 0 ? QStringLiteral("Sujeito a Protesto após ") + semMilhar.toString(dias, 'g', 15) +
                                 QStringLiteral(" dias do Vencimento")
                           : QString());
    return texto;
}

// Walks the whole of `titulos` and leaves it at its end, so a caller that wants to go through the
// rows again has to call First().
json::Array MontaJsonBoletos(db::Query& titulos, db::Query& observacao)
{
    // Comes first because the field lists are reached through pointers that are dereferenced
    // below.
    CriaListasCamposPlugBoleto();
    json::Array boletos;
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        json::Object boleto = ObjetoRegistro(*ListaCamposBoleto, titulos);
        // The observation is queried again for each title, after `titulos` has moved to its row,
        // so that the text of the previous title is not carried over.
        observacao.Close();
        observacao.Open();
        const QString modelo = observacao.IsEmpty() ? QString() : Campo(observacao, "OBSERVACAO_BOLETO");
        const QStringList mensagens = MensagensObservacao(AplicaModeloObservacao(modelo, titulos));
        // The key keeps the sentence's position: the first is "TituloMensagem01", and an empty
        // third one is left out while the fourth still goes as "TituloMensagem04".
        for (qsizetype i = 0; i < mensagens.size(); ++i)
            if (!mensagens.at(i).isEmpty())
                boleto.add(QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')), mensagens.at(i));
        boletos.add(boleto);
    }
    return boletos;
}

// The print options come from the row where `titulos` stands, once for the whole request; the ids
// go together under "Boletos", even when there is only one.
json::Object MontaJsonImpressao(const db::Query& titulos, const QStringList& ids)
{
    CriaListasCamposPlugBoleto();
    json::Object pedido;
    for (int i = 0; i < ListaCamposImpressao->Count(); ++i)
        EscreveCampoImpressao(pedido, *ListaCamposImpressao->at(i).campo, titulos);
    json::Array boletos;
    for (const QString& id : ids)
        boletos.add(id);
    pedido.add(QStringLiteral("Boletos"), boletos);
    return pedido;
}

void RegistrarBoletoPlugBoleto(db::Query& titulos, db::Query& observacao, QTextEdit* log)
{
    Servico servico;
    // All the JSON is built before the first request, so an error while mapping any title stops
    // the operation with nothing registered.
    const json::Array boletos = MontaJsonBoletos(titulos, observacao);
    const QString url = servico.Registro(kLote);
    QStringList sucessos;
    QStringList falhas;
    // MontaJsonBoletos left the query at its end. From here the index and the row advance
    // together, so the object at `i` belongs to the current row; reordering or filtering either
    // side would store an id on the wrong title.
    titulos.First();
    for (int i = 0; i < boletos.count() && !titulos.Eof(); ++i, titulos.Next()) {
        // Written from the characters themselves: the service reads Windows-1252 bytes.
        const QByteArray corpo =
            sys::EncodeWindows1252(QLatin1Char('[') + boletos.at(i).ToString() + QLatin1Char(']'));
        // One title per request, wrapped in an array of its own, so each title gets its own status
        // and a refused one does not hold back the others.
        const net::HttpReply resposta = servico.Envia(net::HttpMethod::Post, url, corpo);
        const QString nossoNumero = Campo(titulos, "NUMERO_TITULO_BANCO");
        if (resposta.status == 200) {
            const QJsonObject dados = LeObjeto(resposta, url).value(QStringLiteral("_dados")).toObject();
            const QJsonArray sucesso = dados.value(QStringLiteral("_sucesso")).toArray();
            // A 200 only says that the request was processed. Whether the title was registered
            // depends on "_sucesso" having an entry, and as one title was sent, the first entry is
            // its result.
            if (!sucesso.isEmpty()) {
                const QString id = TextoJson(sucesso.at(0).toObject().value(QStringLiteral("idintegracao")));
                // Without the id the PDF could never be asked for, so this raises and ends the
                // loop instead of counting the title as registered.
                if (id.isEmpty())
                    throw platform::Exception(
                        QStringLiteral("O serviço de registro de boletos não informou a identificação do boleto %1.")
                            .arg(nossoNumero));
                sucessos << QStringLiteral("Boleto com título nosso número ") + nossoNumero +
                                QStringLiteral(" foi incluído.");
                // Stored right after the reply, before the next title is sent. The id is what
                // later tells the PDF functions that this title is registered. The remittance type
                // is copied from the account at the same moment.
                db::Query atualiza;
                atualiza.SQL = QStringLiteral(R"(UPDATE TARVO_FIN.TITULO_RECEBER
   SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO_PLUGBOLETO,
       TIPO_REMESSA = (SELECT CC.TIPO_REMESSA
                         FROM TARVO_FIN.CONTA_CORRENTE CC
                        WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRENTE_DEFAULT)
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)");
                atualiza.ParamByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"))->Value = id;
                const db::Field* conta = titulos.FindField(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"));
                atualiza.ParamByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value =
                    conta ? conta->Value() : QVariant();
                atualiza.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
                    Valor(titulos, "SEQUENCIAL_TITULO_RECEBER");
                atualiza.ExecSQL();
            } else {
                // A missing level in this chain gives an empty value rather than an error, so an
                // unexpected reply still ends as a failure message, only without details.
                const QJsonValue erros = dados.value(QStringLiteral("_falha"))
                                             .toArray()
                                             .at(0)
                                             .toObject()
                                             .value(QStringLiteral("_erro"))
                                             .toObject()
                                             .value(QStringLiteral("erros"));
                QString texto;
                // "erros" is accepted as an object, an array or plain text. An object such as
                // {"Campo":"vazio"} is shown as "Campo":"vazio" once the braces are removed below.
                if (erros.isObject())
                    texto = QString::fromUtf8(QJsonDocument(erros.toObject()).toJson(QJsonDocument::Compact));
                else if (erros.isArray())
                    texto = QString::fromUtf8(QJsonDocument(erros.toArray()).toJson(QJsonDocument::Compact));
                else
                    texto = TextoJson(erros);
                texto.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
                falhas << QStringLiteral("Ocorreu um erro:") + texto;
            }
            continue;
        }
        if (resposta.status == 400) {
            // With a log, the two texts become separate lines in it; without one, the service's
            // raw reply is shown. The warning dialog that follows appears in both cases, unlike
            // for a 403, where it replaces the log.
            if (log) {
                falhas << QStringLiteral("Boleto com o título nosso número ") + nossoNumero +
                              QStringLiteral(" não foi incluído. ")
                       << QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou "
                                         "Cedente Convenio Número. Campos Obrigatórios. ");
            } else {
                ui::ShowMessage(QString::fromUtf8(resposta.body));
            }
            ui::MessageDlg(QStringLiteral(" Boleto ") + nossoNumero +
                               QStringLiteral(" não Gerado, Verifique os campos Cedente Conta Número, ") +
                               QStringLiteral("Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."),
                           ui::mtWarning, {ui::mbOK});
        } else if (resposta.status == 403) {
            if (log) {
                falhas << QStringLiteral("Boleto com título nosso número ") + nossoNumero +
                              QStringLiteral(" não foi incluído.")
                       << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
            } else {
                ui::MessageDlg(QStringLiteral(" Boleto ") + nossoNumero +
                                   QStringLiteral(" não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "),
                               ui::mtWarning, {ui::mbOK});
            }
        } else {
            // Any other answer registered nothing: the title stays as it was, and the user is told.
            const QString texto =
                Recusou(QStringLiteral("o registro do boleto ") + nossoNumero, url, resposta.status);
            if (log)
                falhas << texto;
            else
                ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        }
    }
    // Messages are written only after the last title, failures first, so the log shows two blocks
    // instead of the order of sending.
    if (log) {
        if (!falhas.isEmpty())
            AdicionaLog(log, falhas.join(QLatin1Char('\n')), Qt::red);
        if (!sucessos.isEmpty())
            AdicionaLog(log, sucessos.join(QLatin1Char('\n')), Qt::darkGreen);
    }
}

// The origin is worked out from `sistema` and the justification comes from the parameter; the
// fields of the same names in `dados` are not read.
void GravaBoletoTitulo(const TDadosBoleto& dados, const QString& sistema, const QString& justificativa)
{
    // A system other than the two below leaves the origin empty.
    QString origem;
    if (sistema == QLatin1String("FINANCEIRO"))
        origem = QStringLiteral("M");
    else if (sistema == QLatin1String("GESTAO_VENDAS"))
        origem = QStringLiteral("A");
    try {
        db::Query insere;
        insere.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER_BOLETO
  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO,
   DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)
VALUES (TARVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, :BOLETO_IMPRESSO,
        USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA))");
        insere.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = dados.sequencialTitulo;
        insere.ParamByName(QStringLiteral("NOME_ARQUIVO"))->Value = dados.nomeArquivo;
        insere.ParamByName(QStringLiteral("BOLETO_IMPRESSO"))->Value = dados.arquivoBoleto;
        insere.ParamByName(QStringLiteral("ORIGEM"))->Value = origem;
        insere.ParamByName(QStringLiteral("VALOR_BOLETO"))->Value = dados.valorBoleto;
        insere.ParamByName(QStringLiteral("JUSTIFICATIVA"))->Value = justificativa;
        insere.ExecSQL();
    } catch (const platform::Exception& e) {
        ui::ShowMessage(e.message());
    }
}

void ConsultarBoletoPlugBoleto(db::Query& titulos, const QString& sistema, const QString& tipoChamada,
                               const QString& justificativa)
{
    Servico servico;
    const QString impressao = servico.Registro(kImpressao);
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        // A null id means the title was never registered, so there is nothing to ask the service
        // for.
        const db::Field* campoId = titulos.FindField(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        if (!campoId || campoId->IsNull())
            continue;
        const QString id = campoId->AsString();
        const QString urlEstado = servico.Registro(kBoletos) + QStringLiteral("?IdIntegracao=") + CodificaURL(id);
        const net::HttpReply estado = servico.Envia(net::HttpMethod::Get, urlEstado);
        if (estado.isHttpError())
            throw platform::Exception(QStringLiteral("O serviço de registro de boletos recusou a consulta do boleto "
                                                     "%1: HTTP %2.")
                                          .arg(id)
                                          .arg(estado.status));
        const QJsonArray situacoes = LeObjeto(estado, urlEstado).value(QStringLiteral("_dados")).toArray();
        // The service knows nothing of this id, so the title is passed over without a message.
        if (situacoes.isEmpty())
            continue;
        if (!EstadoImprimivel(situacoes.at(0).toObject().value(QStringLiteral("situacao")).toString()))
            continue;

        const QByteArray corpo = sys::EncodeWindows1252(MontaJsonImpressao(titulos, {id}).ToString());
        const net::HttpReply pedido = servico.Envia(net::HttpMethod::Post, impressao, corpo);
        // Tested before the HTTP status, so that a title in failure is explained with the
        // service's own reason even when the reply carries an error status.
        if (pedido.body.contains("FALHA")) {
            const QString urlMotivo = servico.Registro(kBoletos) + QStringLiteral("?idIntegracao=") + CodificaURL(id);
            const net::HttpReply motivo = servico.Envia(net::HttpMethod::Get, urlMotivo);
            const QString texto = LeObjeto(motivo, urlMotivo)
                                      .value(QStringLiteral("_dados"))
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value(QStringLiteral("motivo"))
                                      .toString();
            ui::MessageDlg(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."),
                           ui::mtWarning, {ui::mbOK});
            ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
            // The user has already seen both messages. Raising ends the whole run, so the titles
            // after this one are not fetched.
            throw platform::Abort();
        }
        if (pedido.isHttpError())
            throw platform::Exception(QStringLiteral("O serviço de registro de boletos recusou o pedido do PDF do "
                                                     "boleto %1: HTTP %2.")
                                          .arg(id)
                                          .arg(pedido.status));
        const QString protocolo =
            TextoJson(LeObjeto(pedido, impressao).value(QStringLiteral("_dados")).toObject().value(QStringLiteral("protocolo")));
        if (protocolo.isEmpty())
            throw platform::Exception(
                QStringLiteral("O serviço de registro de boletos não informou o protocolo do PDF do boleto %1.").arg(id));
        // No log here, so the wait for the PDF goes by without progress lines.
        const net::HttpReply pdf = servico.BaixaPdf(protocolo, nullptr);
        // BaixaPdf hands back error replies instead of raising, so the body has to be checked
        // before it is stored as a slip.
        if (!EhPdf(pdf.body))
            throw platform::Exception(QStringLiteral("O serviço de registro de boletos não entregou o PDF do boleto "
                                                     "%1: HTTP %2.")
                                          .arg(id)
                                          .arg(pdf.status));

        // Call types other than "TITULOS_RECEBER" and "E-DOC" go through the whole exchange with
        // the service but store nothing.
        bool grava = tipoChamada == QLatin1String("TITULOS_RECEBER");
        if (tipoChamada == QLatin1String("E-DOC")) {
            auto existente = ConsultaComParametros(
                QStringLiteral("SELECT COUNT(*) QTDE FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                               "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), Valor(titulos, "SEQUENCIAL_TITULO_RECEBER")}});
            // A count of 0 means the title has no slip yet. With one or more, the PDF just fetched
            // is dropped and the stored one stays.
            grava = existente->Fields(0)->AsInteger() == 0;
        }
        if (!grava)
            continue;
        TDadosBoleto dados;
        dados.sequencialTitulo = Valor(titulos, "SEQUENCIAL_TITULO_RECEBER");
        dados.valorBoleto = Valor(titulos, "VALOR");
        dados.arquivoBoleto = pdf.body;
        dados.nomeArquivo = QStringLiteral("pb_%1_%2.pdf")
                                .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), NomeArquivoValido(id));
        GravaBoletoTitulo(dados, sistema, justificativa);
    }
}

QString ImprimirLotePlugBoleto(db::Query& titulos, const QString& acao, QTextEdit* log, const QString& pasta)
{
    Servico servico;
    // Runs the query again, so that ids stored after it was first opened are picked up.
    titulos.Close();
    titulos.Open();
    QStringList ids;
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        const db::Field* campoId = titulos.FindField(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        if (campoId && !campoId->IsNull())
            ids << campoId->AsString();
    }
    // A refusal ends the batch; whatever the status, the user learns which request and which one.
    auto recusado = [log](const net::HttpReply& resposta, const QString& pedido, const QString& url) {
        if (!resposta.isHttpError())
            return;
        if (resposta.status == 400 || resposta.status == 401 || resposta.status == 403 || resposta.status == 404)
            ui::MessageDlg(QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "),
                           ui::mtWarning, {ui::mbOK});
        const QString texto = Recusou(pedido, url, resposta.status);
        if (log)
            AdicionaLog(log, texto, Qt::red);
        else
            ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        throw platform::Abort();
    };

    const QString urlEstado = servico.Registro(kBoletos) + QStringLiteral("?IdIntegracao=") + ListaIds(ids);
    const net::HttpReply estado = servico.Envia(net::HttpMethod::Get, urlEstado);
    recusado(estado, QStringLiteral("a consulta dos boletos"), urlEstado);
    const QJsonArray situacoes = LeObjeto(estado, urlEstado).value(QStringLiteral("_dados")).toArray();
    if (situacoes.isEmpty())
        AdicionaLog(log, QStringLiteral("Não foi possível solicitar os Boletos"), Qt::red);
    QStringList imprimir;
    for (const QJsonValue& s : situacoes) {
        const QJsonObject situacao = s.toObject();
        // The ids to print are taken from the service's answer, not from the table, so one it did
        // not return is left out of the PDF.
        if (EstadoImprimivel(situacao.value(QStringLiteral("situacao")).toString()))
            imprimir << TextoJson(situacao.value(QStringLiteral("idintegracao")));
    }

    const QString impressao = servico.Registro(kImpressao);
    const net::HttpReply pedido = servico.Envia(net::HttpMethod::Post, impressao,
                                                sys::EncodeWindows1252(MontaJsonImpressao(titulos, imprimir).ToString()));
    recusado(pedido, QStringLiteral("o pedido do PDF dos boletos"), impressao);
    const QString protocolo =
        TextoJson(LeObjeto(pedido, impressao).value(QStringLiteral("_dados")).toObject().value(QStringLiteral("protocolo")));
    if (protocolo.isEmpty())
        throw platform::Exception(QStringLiteral("O serviço de registro de boletos não informou o protocolo do PDF."));
    const net::HttpReply pdf = servico.BaixaPdf(protocolo, log);
    // Covers the error statuses BaixaPdf returns, including a 404 that lasted until the final try.
    recusado(pdf, QStringLiteral("o PDF dos boletos"), servico.UrlPdf(protocolo));
    if (!EhPdf(pdf.body))
        throw platform::Exception(QStringLiteral("O serviço de registro de boletos não entregou o PDF dos boletos."));

    // The file's place is made only now that there is a PDF to put in it.
    QString destino;
    // Stays empty when the caller chose the folder. That is how the error path below knows whether
    // the folder was created here and may be deleted.
    QString privada;
    if (!pasta.isEmpty()) {
        destino = pasta + QStringLiteral("BRELVANEPlugBoleto.pdf");
    } else {
        // Never the program's folder: a private folder of this user's temporary files.
        QTemporaryDir temporaria(sys::TempFolder() + QStringLiteral("plugboleto-XXXXXX"));
        if (!temporaria.isValid())
            throw platform::Exception(QStringLiteral("Não foi possível criar a pasta temporária dos boletos."));
        // The object goes out of scope at the end of this block and would delete the folder before
        // the PDF is written. The folder also has to outlive this function, because the program
        // that opens or prints the file reads it later.
        temporaria.setAutoRemove(false);
        privada = temporaria.path();
        destino = QDir(privada).filePath(QStringLiteral("BRELVANEPlugBoleto.pdf"));
    }
    // Clears the PDF of an earlier batch, so that it can't be taken for the new one if the write
    // below fails.
    if (QFile::exists(destino))
        QFile::remove(destino);
    QSaveFile arquivo(destino);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a full disk or
    // a short write does not leave half a PDF under the final name.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(pdf.body) != pdf.body.size() || !arquivo.commit()) {
        // Removes only the private folder; one passed in by the caller is left alone.
        if (!privada.isEmpty())
            QDir(privada).removeRecursively();
        throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(destino));
    }
    // Another value of `acao` just saves the file and leaves its use to the caller, through the
    // returned path.
    if (acao == QLatin1String("Print"))
        sys::PrintFile(destino);
    else if (acao == QLatin1String("Open"))
        sys::OpenFile(destino);
    return destino;
}
