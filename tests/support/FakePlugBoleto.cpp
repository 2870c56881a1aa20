/*
 * Plays a slip service on two local HTTP ports and points the process environment at them, so code
 * that reads its settings there talks to the fake. A request first passes the shared header check,
 * then the handler of its port answers from scripts the test filled in beforehand. The two
 * handlers meet in one table: a batch PDF request on the first port issues a protocol with its
 * ids, and a download on the second port turns that protocol into a PDF. A mutex guards the
 * scripts and that table, because tests write them while the servers answer.
 */
#include "FakePlugBoleto.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUrlQuery>
#include <algorithm>

namespace {

// Has to name each variable the constructor sets: one set there but left out here would keep the
// fake's value after the test.
const char* const kVariaveis[] = {"TARVO_PLUGBOLETO_URL",          "TARVO_PLUGBOLETO_URL_IMPRESSAO",
                                  "TARVO_PLUGBOLETO_CNPJ_SH",      "TARVO_PLUGBOLETO_TOKEN_SH",
                                  "TARVO_PLUGBOLETO_CNPJ_CEDENTE", "TARVO_PLUGBOLETO_INTERVALO",
                                  "TARVO_PLUGBOLETO_TENTATIVAS"};

// Sets only the status and body; the content type stays the default of Reply.
FakeHttpServer::Reply Json(int status, const QJsonObject& objeto)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
    return r;
}

// The ids of a query ("?IdIntegracao=a,b"), decoded.
QStringList Ids(const QByteArray& valor)
{
    QStringList ids;
    // Splits before decoding, so an encoded comma (%2C) stays inside its id, and "a,,b" gives just
    // a and b. The plus sign becomes a space before the percent decoding, which lets "x+y%2Bz"
    // come out as "x y+z".
    for (const QByteArray& parte : valor.split(','))
        if (!parte.isEmpty())
            ids << QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(parte).replace('+', ' ')));
    return ids;
}

} // namespace

FakePlugBoleto::FakePlugBoleto()
{
    // The old values are all saved before the first one is overwritten; the destructor puts them
    // back from this map.
    for (const char* nome : kVariaveis)
        m_ambiente.insert(nome, qgetenv(nome));
    qputenv("TARVO_PLUGBOLETO_URL", servico.url().toUtf8());
    qputenv("TARVO_PLUGBOLETO_URL_IMPRESSAO", downloads.url().toUtf8());
    qputenv("TARVO_PLUGBOLETO_CNPJ_SH", kCnpjSh);
    qputenv("TARVO_PLUGBOLETO_TOKEN_SH", kToken);
    qputenv("TARVO_PLUGBOLETO_CNPJ_CEDENTE", kCnpjCedente);
    qputenv("TARVO_PLUGBOLETO_INTERVALO", "0");
    qputenv("TARVO_PLUGBOLETO_TENTATIVAS", "3");
    servico.setHandler([this](const FakeHttpServer::Request& r) { return Servico(r); });
    downloads.setHandler([this](const FakeHttpServer::Request& r) { return Download(r); });
}

// The environment belongs to the whole process, so of two nested instances the later one must go
// first, or the earlier values are not what remains.
FakePlugBoleto::~FakePlugBoleto()
{
    for (auto it = m_ambiente.cbegin(); it != m_ambiente.cend(); ++it) {
        // A null value marks a variable that was not set, which is removed again; one that was set
        // but empty is put back as empty.
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

// A second script for the same number replaces the first.
void FakePlugBoleto::Registra(const QString& nossoNumero, Registro resposta, const QString& texto)
{
    std::lock_guard l(m_mutex);
    m_registro.insert(nossoNumero, {resposta, texto});
}

// Registering a slip does not give it a state: until this is called for its id, the state query
// leaves that id out.
void FakePlugBoleto::Situacao(const QString& id, const QString& situacao, const QString& motivo)
{
    std::lock_guard l(m_mutex);
    m_situacao.insert(id, {situacao, motivo});
}

QByteArray FakePlugBoleto::Pdf(const QStringList& ids)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and then the writer, which completes the PDF;
        // reading the buffer before that would give a truncated document.
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        // QFont needs a running QGuiApplication, so tests that fetch a PDF must have one.
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        // The point is in device units: at QPdfWriter's default of 1200 per inch it lies about
        // 0.42 inch across and 1.25 inches down.
        p.drawText(QPointF(500, 1500), QStringLiteral("Boletos ") + ids.join(QStringLiteral(", ")));
    }
    return buffer.data();
}

std::vector<FakeHttpServer::Request> FakePlugBoleto::Requisicoes() const
{
    // Joins two separate logs, the first port's and then the second's, so a position in the result
    // does not tell the time order between ports.
    std::vector<FakeHttpServer::Request> todas = servico.requests();
    for (const auto& r : downloads.requests())
        todas.push_back(r);
    return todas;
}

// Selects by path alone and looks neither at the method nor at the answer that was given.
QList<QByteArray> FakePlugBoleto::Registros() const
{
    QList<QByteArray> corpos;
    for (const auto& r : servico.requests())
        if (r.path() == "/api/v1/boletos/lote")
            corpos << r.body;
    return corpos;
}

// Both ports call this before anything else; an empty result lets the request through. It reads
// only constants and the request, so it needs no lock.
std::optional<FakeHttpServer::Reply> FakePlugBoleto::Cabecalhos(const FakeHttpServer::Request& r)
{
    // The token is checked first: a request with both a wrong token and a wrong CNPJ gets 401, not
    // 403.
    if (r.header("token-sh") != kToken)
        return Json(401, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")},
                                     {QStringLiteral("_mensagem"), QStringLiteral("Token inválido")}});
    // The content type is required on GET requests as well, and a suffix such as "; charset=utf-8"
    // is accepted. An Authorization header is refused whatever it holds.
    if (r.header("cnpj-sh") != kCnpjSh || r.header("cnpj-cedente") != kCnpjCedente ||
        !r.header("content-type").startsWith("application/json") || !r.header("authorization").isEmpty())
        return Json(403, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
    return std::nullopt;
}

FakeHttpServer::Reply FakePlugBoleto::Servico(const FakeHttpServer::Request& r)
{
    if (auto recusa = Cabecalhos(r))
        return *recusa;
    // Held until the reply is built, so a script call from the test takes effect before or after a
    // request, not halfway through it.
    std::lock_guard l(m_mutex);
    const QByteArray caminho = r.path();
    if (r.method == "POST" && caminho == "/api/v1/boletos/lote") {
        // The service reads Windows-1252; the test texts stay within Latin-1.
        const QJsonDocument doc = QJsonDocument::fromJson(QString::fromLatin1(r.body).toUtf8());
        // Only the first title of the array is looked at. A body that is not a JSON array leaves
        // the number empty instead of failing.
        const QString nosso = doc.array().at(0).toObject().value(QStringLiteral("TituloNossoNumero")).toString();
        // A status set by RecusaRegistro wins over whatever Registra scripted for the same number.
        if (m_status.contains(nosso))
            return Json(m_status.value(nosso), QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
        // An unscripted number succeeds. The text changes meaning with the type: the id for
        // Sucesso, the error message for Falha, the raw body for Erro400; the other two ignore it.
        const auto [tipo, texto] = m_registro.value(nosso, {Registro::Sucesso, QString()});
        switch (tipo) {
        case Registro::Sucesso: {
            // Without a text the id derives from the number, so "123" is registered as "pb-123"
            // and a test can predict it.
            const QString id = texto.isEmpty() ? QStringLiteral("pb-") + nosso : texto;
            return Json(200, QJsonObject{{QStringLiteral("_dados"),
                                          QJsonObject{{QStringLiteral("_sucesso"),
                                                       QJsonArray{QJsonObject{{QStringLiteral("idintegracao"), id}}}},
                                                      {QStringLiteral("_falha"), QJsonArray{}}}}});
        }
        // A rejected title still travels with HTTP 200; the caller can see the failure only in the
        // _falha list.
        case Registro::Falha:
            return Json(200, QJsonObject{
                                 {QStringLiteral("_dados"),
                                  QJsonObject{{QStringLiteral("_sucesso"), QJsonArray{}},
                                              {QStringLiteral("_falha"),
                                               QJsonArray{QJsonObject{
                                                   {QStringLiteral("_erro"),
                                                    QJsonObject{{QStringLiteral("erros"),
                                                                 QJsonObject{{QStringLiteral("TituloNossoNumero"),
                                                                              texto}}}}}}}}}}});
        // This error is plain text, not JSON, unlike the other error replies here.
        case Registro::Erro400: {
            FakeHttpServer::Reply e;
            e.status = 400;
            e.contentType = "text/plain";
            e.body = texto.toUtf8();
            return e;
        }
        case Registro::Erro403:
            return Json(403, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
        case Registro::Erro500:
            return Json(500, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
        }
    }
    if (r.method == "GET" && caminho == "/api/v1/boletos") {
        // Without a '?' indexOf gives -1 and the whole target is kept; it then passes for a single
        // id, which is normally unknown, so the list comes back empty.
        const QByteArray consulta = r.target.mid(r.target.indexOf('?') + 1);
        QJsonArray dados;
        for (const QByteArray& par : consulta.split('&')) {
            const qsizetype igual = par.indexOf('=');
            const QByteArray nome = par.left(igual);
            // The values of every parameter are taken as ids, whatever its name; the name matters
            // only for the reason below.
            for (const QString& id : Ids(par.mid(igual + 1))) {
                if (!m_situacao.contains(id))
                    continue;
                // value() returns a copy, which the const reference keeps alive for this pass.
                const auto& [situacao, motivo] = m_situacao.value(id);
                QJsonObject o{{QStringLiteral("idintegracao"), id}, {QStringLiteral("situacao"), situacao}};
                // The comparison is case-sensitive: "idIntegracao=a" brings the reason along,
                // "IdIntegracao=a" gives the state alone.
                if (nome == "idIntegracao")
                    o.insert(QStringLiteral("motivo"), motivo);
                dados.append(o);
            }
        }
        return Json(200, QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                     {QStringLiteral("_dados"), dados}});
    }
    if (r.method == "POST" && caminho == "/api/v1/boletos/impressao/lote") {
        // A forced status comes before the ids are read, so no protocol is issued and the counter
        // does not move.
        if (StatusPedidoPdf != 0)
            return Json(StatusPedidoPdf, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
        const QJsonObject pedido = QJsonDocument::fromJson(QString::fromLatin1(r.body).toUtf8()).object();
        QStringList ids;
        for (const QJsonValue& v : pedido.value(QStringLiteral("Boletos")).toArray())
            ids << v.toString();
        // One failing id refuses the whole batch, with HTTP 200 and the error in _status.
        for (const QString& id : ids)
            if (m_pdfFalha.contains(id))
                return Json(200, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")},
                                             {QStringLiteral("_mensagem"), QStringLiteral("Boleto em FALHA")}});
        // Numbers start at PRT1 and advance only for accepted batches. The id list is stored under
        // the protocol for Download to find.
        const QString protocolo = QStringLiteral("PRT%1").arg(++m_proximo);
        m_protocolos.insert(protocolo, ids);
        return Json(200, QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                     {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("protocolo"), protocolo}}}});
    }
    return Json(404, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
}

FakeHttpServer::Reply FakePlugBoleto::Download(const FakeHttpServer::Request& r)
{
    if (auto recusa = Cabecalhos(r))
        return *recusa;
    std::lock_guard l(m_mutex);
    const QByteArray prefixo = "/api/v1/boletos/impressao/lote/";
    const QString protocolo = QString::fromUtf8(r.path().mid(prefixo.size()));
    // An unknown protocol gets 404 even while a download status is forced.
    if (!r.path().startsWith(prefixo) || !m_protocolos.contains(protocolo))
        return Json(404, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
    if (StatusDownloadPdf != 0)
        return Json(StatusDownloadPdf, QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")}});
    // The counter starts at 0 for a new protocol, so its first download answers "processando" and
    // the second delivers the PDF. Downloads refused above are not counted.
    if (PdfAtrasado && m_baixados[protocolo]++ == 0)
        return Json(200, QJsonObject{{QStringLiteral("_status"), QStringLiteral("processando")}});
    FakeHttpServer::Reply pdf;
    pdf.contentType = "application/pdf";
    // Called with the mutex held, which works because Pdf is static and does not lock.
    pdf.body = Pdf(m_protocolos.value(protocolo));
    return pdf;
}
