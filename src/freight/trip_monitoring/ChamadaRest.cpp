#include "freight/trip_monitoring/ChamadaRest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QUrl>

namespace freight::monitoramento {
namespace {

const QString kMascara = QStringLiteral("********");

// A JSON value with its members in the text's order (QJsonObject sorts them).
struct No
{
    enum class Tipo { Escalar, Nulo, Objeto, Array } tipo = Tipo::Nulo;
    QString texto;
    QList<QPair<QString, No>> membros;
    QList<No> itens;
};

// Reads a text QJsonDocument already accepted, so it only has to keep the order.
class Leitor
{
public:
    explicit Leitor(const QByteArray& t) : m_t(t) {}

    No valor()
    {
        espacos();
        No n;
        const char c = atual();
        if (c == '{') {
            n.tipo = No::Tipo::Objeto;
            ++m_i;
            espacos();
            if (atual() == '}') {
                ++m_i;
                return n;
            }
            for (;;) {
                espacos();
                const QString nome = texto();
                espacos();
                ++m_i; // ':'
                n.membros.append({nome, valor()});
                espacos();
                if (atual() == ',') {
                    ++m_i;
                    continue;
                }
                ++m_i; // '}'
                return n;
            }
        }
        if (c == '[') {
            n.tipo = No::Tipo::Array;
            ++m_i;
            espacos();
            if (atual() == ']') {
                ++m_i;
                return n;
            }
            for (;;) {
                n.itens.append(valor());
                espacos();
                if (atual() == ',') {
                    ++m_i;
                    continue;
                }
                ++m_i; // ']'
                return n;
            }
        }
        if (c == '"') {
            n.tipo = No::Tipo::Escalar;
            n.texto = texto();
            return n;
        }
        const qsizetype inicio = m_i;
        while (m_i < m_t.size() && !QByteArray(",}] \t\r\n").contains(m_t.at(m_i)))
            ++m_i;
        const QByteArray literal = m_t.mid(inicio, m_i - inicio);
        if (literal != "null") {
            n.tipo = No::Tipo::Escalar;
            n.texto = QString::fromLatin1(literal);
        }
        return n;
    }

private:
    char atual() const { return m_i < m_t.size() ? m_t.at(m_i) : '\0'; }
    void espacos()
    {
        while (m_i < m_t.size() && QByteArray(" \t\r\n").contains(m_t.at(m_i)))
            ++m_i;
    }
    // A string literal decoded through the JSON reader itself.
    QString texto()
    {
        const qsizetype inicio = m_i++;
        while (m_i < m_t.size() && m_t.at(m_i) != '"')
            m_i += m_t.at(m_i) == '\\' ? 2 : 1;
        ++m_i;
        const QByteArray literal = '[' + m_t.mid(inicio, m_i - inicio) + ']';
        return QJsonDocument::fromJson(literal).array().first().toString();
    }

    const QByteArray& m_t;
    qsizetype m_i = 0;
};

struct Busca
{
    QString texto;
    bool falhou = false;
};

void buscaEm(const No& objeto, const QString& nome, Busca& b)
{
    for (const auto& [chave, v] : objeto.membros) {
        if (v.tipo == No::Tipo::Objeto || v.tipo == No::Tipo::Array) {
            if (v.tipo == No::Tipo::Objeto) {
                buscaEm(v, nome, b);
            } else if (!v.itens.isEmpty()) {
                // An array whose first element is not an object ends the search.
                if (v.itens.first().tipo != No::Tipo::Objeto)
                    b.falhou = true;
                else
                    buscaEm(v.itens.first(), nome, b);
            }
            if (b.falhou || !b.texto.isEmpty())
                return;
            continue;
        }
        if (chave.trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            b.texto = v.texto;
            return;
        }
    }
}

} // namespace

QString getCamposJsonString(const QString& json, const QString& value)
{
    // Characters outside US-ASCII do not survive the conversion.
    QByteArray ascii;
    ascii.reserve(json.size());
    for (const QChar c : json)
        ascii.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(ascii, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return QString();
    Busca b;
    buscaEm(Leitor(ascii).valor(), value, b);
    return b.falhou ? QString() : b.texto;
}

QString SituacaoIntegracao(int status)
{
    if (status >= 200 && status <= 299)
        return QStringLiteral("Integração Concluida");
    if (status >= 300 && status <= 414)
        return QStringLiteral("Integração Pendente (Cliente)");
    if (status >= 500 && status <= 511)
        return QStringLiteral("Integração Pendente (Servidor)");
    if (status == 999)
        return QStringLiteral("Integração Pendente (Falha)");
    return QStringLiteral("ERRO DESCONHECIDO");
}

QString MensagemStatusHttp(int status)
{
    if (status == 400 || status == 404)
        return QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (status == 401)
        return QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    if (status == 403)
        return QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    if (status == 402 || (status >= 405 && status <= 499))
        return QStringLiteral("Falha de Comunicação");
    return QString();
}

QString MascaraSegredos(const QString& texto, const QStringList& segredos)
{
    QString limpo = texto;
    for (const QString& s : segredos)
        if (s.size() >= 4)
            limpo.replace(s, kMascara);
    return limpo;
}

net::HttpReply EnviaSeguindoRedirecionamentos(net::Http& http, net::HttpMethod metodo, const QString& url,
                                              const QByteArray& corpo, int saltos)
{
    const QUrl origem(url);
    QUrl atual = origem;
    net::HttpMethod m = metodo;
    QByteArray b = corpo;
    for (int salto = 0;; ++salto) {
        const bool mesmoHost = atual.host() == origem.host() && atual.port() == origem.port() &&
                               atual.scheme() == origem.scheme();
        net::HttpReply r;
        if (mesmoHost) {
            r = http.send(m, atual.toString(QUrl::FullyEncoded), b);
        } else {
            net::Http semCredenciais;
            semCredenciais.setTimeout(http.timeout());
            semCredenciais.setConnectTimeout(http.connectTimeout());
            for (const auto& [nome, valor] : http.headers())
                if (nome.compare("Authorization", Qt::CaseInsensitive) != 0)
                    semCredenciais.setHeader(nome, valor);
            r = semCredenciais.send(m, atual.toString(QUrl::FullyEncoded), b);
        }
        const bool redireciona = !r.failed() &&
                                 (r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 ||
                                  r.status == 308) &&
                                 !r.header("Location").isEmpty();
        if (!redireciona)
            return r;
        const QUrl proximo = atual.resolved(QUrl::fromEncoded(r.header("Location")));
        if (salto >= saltos || (proximo.scheme() != QLatin1String("http") &&
                                proximo.scheme() != QLatin1String("https"))) {
            net::HttpReply falha;
            falha.error = net::HttpError::Protocol;
            falha.errorText = salto >= saltos
                                  ? QStringLiteral("Redirecionamentos demais (mais de %1)").arg(saltos)
                                  : QStringLiteral("Redirecionamento inválido: ") + proximo.toString();
            return falha;
        }
        if (r.status == 303 || ((r.status == 301 || r.status == 302) && m == net::HttpMethod::Post)) {
            m = net::HttpMethod::Get;
            b.clear();
        }
        atual = proximo;
    }
}

} // namespace freight::monitoramento
