/*
 * Plays the part of a document server's web API for client tests: it parses requests under
 * "/ManagerAPIWeb/", keeps documents and lots in memory and service invoices in a small database,
 * and answers with delimited text. A request reaches responde() on the HTTP server's thread, which
 * records it, spends a scripted failure if one applies, and otherwise hands it to trata(), where
 * the path picks the operation. The methods a test calls script that state or read it back. They
 * take m_mutex themselves, whereas trata() and its helpers run with it held and must not call
 * them.
 */
#include "support/FakeManagerEDoc.h"

#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"

#include <QDateTime>
#include <QDir>

namespace {

// Plus signs become spaces before the percent codes are read, so an encoded plus survives:
// "a+b%2Bc" gives "a b+c".
QString decodifica(QByteArray texto)
{
    texto.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(texto));
}

// Splits before decoding, so an encoded "&" or "=" stays inside its value. A part without "="
// becomes a name with an empty value, and repeated names are kept in their order. An empty text
// gives no field at all, where split() would give one empty part.
QList<QPair<QString, QString>> camposDe(const QByteArray& texto)
{
    QList<QPair<QString, QString>> campos;
    if (texto.isEmpty())
        return campos;
    for (const QByteArray& par : texto.split('&')) {
        const qsizetype igual = par.indexOf('=');
        campos.append({decodifica(igual < 0 ? par : par.left(igual)), igual < 0 ? QString() : decodifica(par.mid(igual + 1))});
    }
    return campos;
}

// The e-mail's form: one encoded text of "name=value" lines.
QList<QPair<QString, QString>> camposDeTexto(const QByteArray& corpo)
{
    QList<QPair<QString, QString>> campos;
    // Decoded before it is split, the reverse of camposDe(), because the line breaks between the
    // fields may themselves be encoded.
    for (const QString& linha : decodifica(corpo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        campos.append({igual < 0 ? linha : linha.left(igual), igual < 0 ? QString() : linha.mid(igual + 1)});
    }
    return campos;
}

// Folds the spellings of a column into the one under which documents store it: "xMotivo" is kept
// as "motivo", "nNF" and "nCT" as "numero", and the rest in lower case. Code that writes or reads
// m_documentos must use the folded name, or a value lands where no query finds it.
QString nomeCampo(const QString& nome)
{
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("xmotivo"))
        return QStringLiteral("motivo");
    if (n == QLatin1String("nnf") || n == QLatin1String("nct"))
        return QStringLiteral("numero");
    return n;
}

// The kind as the server's exception names spell it: "EspdManNFeHandleNotFoundException".
QString nomeTipo(const QString& tipo)
{
    static const QHash<QString, QString> nomes{{QStringLiteral("nfe"), QStringLiteral("NFe")},
                                               {QStringLiteral("nfce"), QStringLiteral("NFCe")},
                                               {QStringLiteral("cte"), QStringLiteral("CTe")},
                                               {QStringLiteral("mdfe"), QStringLiteral("MDFe")},
                                               {QStringLiteral("nfse"), QStringLiteral("NFSe")}};
    // An unknown kind is returned as it came, so an exception name can still be formed from it.
    return nomes.value(tipo, tipo);
}

} // namespace

// The first field of that name wins. Absent and empty look the same here; tem() tells them apart.
QString FakeManagerEDoc::Pedido::valor(const QString& nome) const
{
    for (const auto& [n, v] : campos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool FakeManagerEDoc::Pedido::tem(const QString& nome) const
{
    for (const auto& campo : campos)
        if (campo.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList FakeManagerEDoc::Pedido::nomes() const
{
    QStringList lista;
    for (const auto& campo : campos)
        lista << campo.first;
    return lista;
}

// A received document starts as REGISTRADA unless defineAoReceber() or respondeAoReceber() says
// otherwise. The handler is set last, since from then on requests are answered on the server's
// thread.
FakeManagerEDoc::FakeManagerEDoc(const QString& delimitador) : m_delimitador(delimitador)
{
    m_aoReceber.insert(QStringLiteral("situacao"), QStringLiteral("REGISTRADA"));
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return responde(request); });
}

// Adds to a document already known under the key instead of replacing it: fields not named in
// campos keep their values. The names are folded by nomeCampo(), so "nNF" set here answers a later
// query for "numero".
void FakeManagerEDoc::defineDocumento(const QString& chave, const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    QMap<QString, QString>& documento = m_documentos[chave];
    documento.insert(QStringLiteral("chave"), chave);
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        documento.insert(nomeCampo(it.key()), it.value());
}

void FakeManagerEDoc::autoriza(const QString& chave, const QString& protocolo, const QString& xml)
{
    // Takes no lock here, as defineDocumento() locks m_mutex and one thread cannot lock a
    // std::mutex twice. Names in mixed case, such as "dtAutorizacao", are folded there.
    defineDocumento(chave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                            {QStringLiteral("cstat"), QStringLiteral("100")},
                            {QStringLiteral("motivo"), QStringLiteral("Autorizado o uso da NF-e")},
                            {QStringLiteral("nprotenvio"), protocolo},
                            {QStringLiteral("dtAutorizacao"), QStringLiteral("15/03/2024 10:21:05")},
                            {QStringLiteral("xmldestinatario"), xml}});
}

// Returns a copy, which later requests do not change. An unknown key gives an empty map.
QMap<QString, QString> FakeManagerEDoc::documento(const QString& chave) const
{
    std::lock_guard lock(m_mutex);
    return m_documentos.value(chave);
}

bool FakeManagerEDoc::existe(const QString& chave) const
{
    std::lock_guard lock(m_mutex);
    return m_documentos.contains(chave);
}

// Merges into the starting fields of documents received from now on; those already in m_documentos
// keep theirs. What respondeAoReceber() scripts for a key is laid over these.
void FakeManagerEDoc::defineAoReceber(const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        m_aoReceber.insert(nomeCampo(it.key()), it.value());
}

// Replaces the document's line in the answer to an MDF-e lot. An empty line leaves the document
// out of that answer, though it is still stored and filed under its lot.
void FakeManagerEDoc::linhaEnvioMDFe(const QString& chave, const QString& linha)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_linhasEnvioMDFe.insert(chave, linha);
}

QStringList FakeManagerEDoc::lote(const QString& numero) const
{
    std::lock_guard lock(m_mutex);
    return m_lotes.value(numero);
}

// Stays in force for the path, ahead of the other answers of trata(). The path is matched as sent,
// case included, without the "/ManagerAPIWeb/" prefix: "nfe/envia", for example.
void FakeManagerEDoc::excecao(const QString& caminho, const QString& nome, const QString& mensagem)
{
    std::lock_guard lock(m_mutex);
    m_excecoes.insert(caminho, {nome, mensagem});
}

// Sets a fixed text for a path. It is used by the e-mail, inutiliza, modo, cancela, encerra,
// inccond and imprime calls and by operations trata() has no branch for. Envia, consulta, resolve,
// descarta and xml are answered before m_respostas is looked at.
void FakeManagerEDoc::defineResposta(const QString& caminho, const QString& texto)
{
    std::lock_guard lock(m_mutex);
    m_respostas.insert(caminho, texto);
}

// A GetConfig call gets these lines back, one per row. A later Modo call changes the list,
// replacing its MODOOPERACAO line.
void FakeManagerEDoc::defineConfig(const QStringList& linhas)
{
    std::lock_guard lock(m_mutex);
    m_config = linhas;
}

void FakeManagerEDoc::defineVencimentoCertificado(const QString& dataHora)
{
    std::lock_guard lock(m_mutex);
    m_vencimento = dataHora;
}

// Applies to the answers responde() builds itself, files and the 404 included. A scripted failure
// replaces the whole reply, so there only its own delayMs counts.
void FakeManagerEDoc::defineAtraso(int ms)
{
    std::lock_guard lock(m_mutex);
    m_atraso = ms;
}

// Failures queue up, and each is spent on one request, in order and whatever its path.
void FakeManagerEDoc::falhaProxima(const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhas.push_back(resposta);
}

// Makes a query by lot also return a key that was not sent in that lot. The key needs a document
// of its own, or the query skips it.
void FakeManagerEDoc::listaEmTodoLote(const QString& chave)
{
    std::lock_guard lock(m_mutex);
    m_extrasLote << chave;
}

// Used up by a single request for the path, so a retry gets the normal answer. A failure queued by
// falhaProxima() goes first and leaves this one waiting.
void FakeManagerEDoc::falhaEm(const QString& caminho, const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhasEm.insert(caminho, resposta);
}

// Scripts successive receptions of one key. With two entries, the first lot that brings the key
// gets entry one, and the second and later lots get entry two, since recebeLote() does not remove
// the last one. A new call discards what was left of the old list.
void FakeManagerEDoc::respondeAoReceber(const QString& chave, const QList<QMap<QString, QString>>& recepcoes)
{
    std::lock_guard lock(m_mutex);
    QList<QMap<QString, QString>>& lista = m_recepcoes[chave];
    lista.clear();
    for (const auto& campos : recepcoes) {
        QMap<QString, QString> nomes;
        // Folded here because recebeLote() inserts these names as they stand.
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            nomes.insert(nomeCampo(it.key()), it.value());
        lista << nomes;
    }
}

std::vector<FakeManagerEDoc::Pedido> FakeManagerEDoc::pedidos() const
{
    std::lock_guard lock(m_mutex);
    return m_pedidos;
}

// Compares the whole path as sent, without prefix and query. Requests outside "/ManagerAPIWeb/"
// are found under an empty path.
std::vector<FakeManagerEDoc::Pedido> FakeManagerEDoc::pedidos(const QString& caminho) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Pedido> lista;
    for (const Pedido& p : m_pedidos)
        if (p.caminho == caminho)
            lista.push_back(p);
    return lista;
}

// Answers in a fixed order of precedence: queued failure, failure for the path, stored file,
// failure for the key, 404 outside the prefix, then trata(). It runs inside
// FakeHttpServer::replyFor(), whose own lock is held, so m_http may be used only for calls that
// take no lock, such as url().
FakeHttpServer::Reply FakeManagerEDoc::responde(const FakeHttpServer::Request& request)
{
    Pedido pedido;
    pedido.metodo = request.method;
    pedido.alvo = request.target;
    pedido.cookie = request.header("Cookie");
    pedido.corpo = request.body;
    pedido.tipoConteudo = request.header("Content-Type");
    const QByteArray prefixo = "/ManagerAPIWeb/";
    const QByteArray caminho = request.path();
    // "/ManagerAPIWeb/nfe/envia?x=1" gives "nfe/envia". A path outside the prefix leaves caminho
    // empty, which further down means a stored file or a 404.
    pedido.caminho = caminho.startsWith(prefixo) ? QString::fromUtf8(caminho.mid(prefixo.size())) : QString();
    const qsizetype interrogacao = request.target.indexOf('?');
    pedido.campos = camposDe(request.method == "GET" ? (interrogacao < 0 ? QByteArray() : request.target.mid(interrogacao + 1))
                                                     : request.body);
    if (pedido.caminho.endsWith(QLatin1String("/email")))
        pedido.campos = camposDeTexto(request.body);

    std::lock_guard lock(m_mutex);
    // Recorded before a failure can cut the answer short, so tests also see the requests that
    // failed.
    m_pedidos.push_back(pedido);
    FakeHttpServer::Reply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.delayMs = m_atraso;
    if (!m_falhas.empty()) {
        reply = m_falhas.front();
        m_falhas.erase(m_falhas.begin());
        return reply;
    }
    if (const auto falha = m_falhasEm.find(pedido.caminho); falha != m_falhasEm.end()) {
        reply = *falha;
        m_falhasEm.erase(falha);
        return reply;
    }
    if (const auto arquivo = m_arquivos.constFind(caminho); pedido.caminho.isEmpty() && arquivo != m_arquivos.cend()) {
        reply.contentType = "application/octet-stream";
        reply.body = *arquivo;
        return reply;
    }
    // Removed once it is used, so the next request for the same document is answered normally.
    // Requests for stored files have returned already and do not spend it.
    if (const auto falha = m_falhasNaChave.find(chaveDe(pedido)); falha != m_falhasNaChave.end()) {
        reply = *falha;
        m_falhasNaChave.erase(falha);
        return reply;
    }
    if (pedido.caminho.isEmpty()) {
        reply.status = 404;
        reply.body = "Not Found";
        return reply;
    }
    reply.body = trata(pedido).toUtf8();
    return reply;
}

// Server errors travel as text in an ordinary 200 reply: with "|" as the delimiter,
// EXCEPTION|name|message.
QString FakeManagerEDoc::excecaoTexto(const QString& nome, const QString& mensagem) const
{
    return QStringLiteral("EXCEPTION") + m_delimitador + nome + m_delimitador + mensagem;
}

QString FakeManagerEDoc::naoEncontrado(const QString& tipo) const
{
    return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("HandleNotFoundException"),
                        QStringLiteral("Documento não encontrado"));
}

// Builds one row of an answer, with the values in the order asked for. A column the document lacks
// still gives an empty value, so the columns after it keep their positions.
QString FakeManagerEDoc::linha(const QMap<QString, QString>& documento, const QStringList& campos) const
{
    QStringList valores;
    for (const QString& campo : campos) {
        const QString nome = nomeCampo(campo);
        QString valor = documento.value(nome);
        // XML fields travel inside a CDATA section, whose 9-character opening the client drops.
        if (nome.startsWith(QLatin1String("xml")) && !valor.isEmpty())
            valor = QStringLiteral("<![CDATA[") + valor + QStringLiteral("]]>");
        valores << valor;
    }
    return valores.join(m_delimitador);
}

// A TX2 lot: "NumLote=", then documents from "INCLUIR" to "SALVAR", each known by its key
// (after the letters of "ID_A03" or "id_3") or, for service invoices, by "idIntegracao".
QString FakeManagerEDoc::recebeLote(const QString& tipo, const QString& arquivo)
{
    QString numero;
    QString chave;
    bool dentro = false;
    for (QString texto : arquivo.split(QLatin1Char('\n'))) {
        texto = texto.trimmed();
        // A CT-e lot names its number "idLote" and its blocks "incluirCTe" ... "salvarCTe".
        if (texto.startsWith(QLatin1String("NumLote="), Qt::CaseInsensitive)) {
            // Looked for before the block tests, so it counts inside a block too. It has to come
            // before the first SALVAR, because a document is filed under the number read so far.
            numero = texto.mid(8);
        } else if (texto.startsWith(QLatin1String("idLote="), Qt::CaseInsensitive)) {
            numero = texto.mid(7);
        } else if (texto.compare(QLatin1String("INCLUIR"), Qt::CaseInsensitive) == 0 ||
                   texto.compare(QLatin1String("incluirCTe"), Qt::CaseInsensitive) == 0 ||
                   texto.compare(QLatin1String("incluirenviMDFe"), Qt::CaseInsensitive) == 0) {
            dentro = true;
            // Cleared for each block, so a document without a key is refused rather than stored
            // over the one before it.
            chave.clear();
        } else if (dentro && (texto.compare(QLatin1String("SALVAR"), Qt::CaseInsensitive) == 0 ||
                              texto.compare(QLatin1String("salvarCTe"), Qt::CaseInsensitive) == 0 ||
                              texto.compare(QLatin1String("salvarenviMDFe"), Qt::CaseInsensitive) == 0)) {
            dentro = false;
            // Ends the whole lot, but documents from earlier blocks are already stored and stay.
            if (chave.isEmpty())
                return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("Exception"),
                                    QStringLiteral("Documento sem chave de acesso"));
            QMap<QString, QString>& documento = m_documentos[chave];
            // Receiving a key again starts it afresh: the protocol, XML and other fields of the
            // earlier document are dropped. The scripted reception goes over the defaults, and the
            // key and lot come last so that no script can change them.
            documento = m_aoReceber;
            if (auto recepcoes = m_recepcoes.find(chave); recepcoes != m_recepcoes.end() && !recepcoes->isEmpty()) {
                const QMap<QString, QString> campos = recepcoes->size() > 1 ? recepcoes->takeFirst() : recepcoes->first();
                for (auto it = campos.cbegin(); it != campos.cend(); ++it)
                    documento.insert(it.key(), it.value());
            }
            documento.insert(QStringLiteral("chave"), chave);
            documento.insert(QStringLiteral("lote"), numero);
            // Entries are only added: a discarded document leaves its key here, and a key sent
            // twice under one number is listed twice.
            m_lotes[numero] << chave;
        } else if (dentro) {
            const qsizetype igual = texto.indexOf(QLatin1Char('='));
            const QString nome = texto.left(igual).toLower();
            const QString valor = texto.mid(igual + 1);
            if (nome == QLatin1String("id_a03") || nome == QLatin1String("id_3")) {
                // Drops the leading letters of the key: "NFe3524" becomes "3524". The access key
                // replaces an idIntegracao read earlier in the block, while idIntegracao counts
                // only when no key has been read yet.
                qsizetype letras = 0;
                while (letras < valor.size() && valor.at(letras).isLetter())
                    ++letras;
                chave = valor.mid(letras);
            } else if (nome == QLatin1String("idintegracao") && chave.isEmpty()) {
                chave = valor;
            }
        }
    }
    // A "4.00" CT-e goes alone, without a lot: the server answers for it by its key.
    if (numero.isEmpty() && tipo == QLatin1String("cte"))
        return QStringLiteral("OK");
    if (numero.isEmpty())
        return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("Exception"),
                            QStringLiteral("Lote sem número"));
    // Answers with one line for each document filed under the number, so a reused number lists the
    // earlier ones as well. With "|" as the delimiter, lot 12 gives "12|key|Lote recebido". The
    // other kinds just get the lot number back.
    if (tipo == QLatin1String("mdfe")) {
        QStringList linhas;
        for (const QString& chave : m_lotes.value(numero)) {
            const QString padrao = numero + m_delimitador + chave + m_delimitador + QStringLiteral("Lote recebido");
            const QString linha = m_linhasEnvioMDFe.value(chave, padrao);
            if (!linha.isEmpty())
                linhas << linha;
        }
        return linhas.join(QStringLiteral("\r\n"));
    }
    return numero;
}

// The first of these fields that is present decides, even when its value is empty. Names match in
// any case, so "ChaveNota" counts as "chaveNota".
QString FakeManagerEDoc::chaveDe(const Pedido& pedido) const
{
    for (const char* nome : {"chaveNota", "handle", "idIntegracao"})
        if (pedido.tem(QLatin1String(nome)))
            return pedido.valor(QLatin1String(nome));
    return {};
}

// Checks the required fields in the order of the list and names the first empty one in a 999
// rejection, whose protocol part is empty. The separators are fixed bars, not m_delimitador. The
// first accepted NF-e request gets "150260000000001|102|,Inutilização de número homologado".
QString FakeManagerEDoc::inutiliza(const QString& tipo, const Pedido& pedido)
{
    const bool cte = tipo == QLatin1String("cte");
    const QStringList campos = cte ? QStringList{QStringLiteral("Ano"), QStringLiteral("cnpj"), QStringLiteral("Serie"),
                                                 QStringLiteral("CTIni"), QStringLiteral("CTFin"),
                                                 QStringLiteral("Justificativa"), QStringLiteral("arquivo")}
                       : tipo == QLatin1String("nfce")
                           ? QStringList{QStringLiteral("CNPJ"), QStringLiteral("Ano"), QStringLiteral("Serie"),
                                         QStringLiteral("NFIni"), QStringLiteral("NFFin"), QStringLiteral("Justificativa")}
                                   : QStringList{QStringLiteral("Grupo"), QStringLiteral("CNPJ"), QStringLiteral("Ano"),
                                                 QStringLiteral("Serie"), QStringLiteral("NFIni"), QStringLiteral("NFFin"),
                                                 QStringLiteral("Justificativa")};
    for (const QString& campo : campos)
        if (pedido.valor(campo).isEmpty())
            return QStringLiteral("|999|,Rejeicao,Campo ") + campo + QStringLiteral(" nao informado");
    // Ten fixed digits and a counter padded to five make a 15-digit protocol. A rejected request
    // does not advance the counter.
    const QString protocolo = QStringLiteral("1502600000") + QString::number(++m_inutilizacoes).rightJustified(5, QLatin1Char('0'));
    // The CT-e service leaves out the comma the NF-e one puts before its message.
    return protocolo + QStringLiteral("|102|") + (cte ? QString() : QStringLiteral(",")) +
           QStringLiteral("Inutilização de número homologado");
}

// Chooses the answer from the path: "nfe/Envia" gives the kind "nfe" and the operation "envia".
// Only the operation is lowered; scripted exceptions and answers are looked up by the path as
// sent. The order of the branches matters, since the first that matches returns.
QString FakeManagerEDoc::trata(const Pedido& pedido)
{
    if (const auto excecao = m_excecoes.constFind(pedido.caminho); excecao != m_excecoes.cend())
        return excecaoTexto(excecao->first, excecao->second);
    const QString tipo = pedido.caminho.section(QLatin1Char('/'), 0, 0);
    const QString operacao = pedido.caminho.section(QLatin1Char('/'), 1).toLower();
    // These four service-invoice operations work on the database table. The kind's other
    // operations, such as cancela and imprime, go on to the shared branches below.
    if (tipo == QLatin1String("nfse") && QStringList{QStringLiteral("envia"), QStringLiteral("consulta"), QStringLiteral("resolve"),
                                                     QStringLiteral("descarta")}
                                             .contains(operacao))
        return trataNFSe(pedido, operacao);
    if (operacao == QLatin1String("email") && !m_respostas.contains(pedido.caminho))
        return email(tipo, pedido);
    if (operacao == QLatin1String("envia"))
        return recebeLote(tipo, pedido.valor(QStringLiteral("arquivo")));

    if (operacao == QLatin1String("consulta")) {
        const QStringList campos = pedido.valor(QStringLiteral("Campos")).split(QLatin1Char(','));
        // "column=value", and further conditions after " and " (the receipts' XML asks for the
        // authorised one only).
        const QStringList condicoes = pedido.valor(QStringLiteral("Filtro")).split(QStringLiteral(" and "), Qt::KeepEmptyParts,
                                                                               Qt::CaseInsensitive);
        // The first condition chooses the rows and the rest filter them: for "lote=12 and
        // situacao=AUTORIZADA", coluna is "lote", procurado is "12", and atende() tests situacao.
        // With an empty filter the key is compared with an empty text.
        const QString filtro = condicoes.value(0);
        const QString coluna = filtro.section(QLatin1Char('='), 0, 0).toLower();
        const QString procurado = filtro.section(QLatin1Char('='), 1);
        auto atende = [&](const QMap<QString, QString>& documento) {
            for (qsizetype i = 1; i < condicoes.size(); ++i)
                if (documento.value(nomeCampo(condicoes[i].section(QLatin1Char('='), 0, 0).trimmed())) !=
                    condicoes[i].section(QLatin1Char('='), 1).trimmed())
                    return false;
            return true;
        };
        // -1 stands for no limit. A limit sent as 0, or as text that is not a number, gives no
        // row.
        const int limite = pedido.tem(QStringLiteral("limite")) ? pedido.valor(QStringLiteral("limite")).toInt() : -1;
        QStringList linhas;
        // A query by lot follows the order of sending and adds the keys of listaEmTodoLote(), but
        // only for a lot that exists. A query by another column goes through all the documents.
        const QStringList chaves =
            coluna == QLatin1String("lote") ? m_lotes.value(procurado) + (m_lotes.contains(procurado) ? m_extrasLote : QStringList())
                                            : m_documentos.keys();
        for (const QString& chave : chaves) {
            const auto documento = m_documentos.constFind(chave);
            // A lot keeps the keys of discarded documents, and an extra key may have no document,
            // so a missing one is skipped.
            if (documento == m_documentos.cend())
                continue;
            if (coluna != QLatin1String("lote") && documento->value(coluna.isEmpty() ? QStringLiteral("chave") : coluna) != procurado)
                continue;
            if (!atende(*documento))
                continue;
            if (limite >= 0 && linhas.size() >= limite)
                break;
            linhas << linha(*documento, campos);
        }
        return linhas.join(QStringLiteral("\r\n"));
    }

    if (operacao == QLatin1String("resolve") || operacao == QLatin1String("descarta") ||
        operacao == QLatin1String("xml")) {
        const QString chave = chaveDe(pedido);
        const auto documento = m_documentos.find(chave);
        if (documento == m_documentos.end())
            return naoEncontrado(tipo);
        // Returned bare, without the CDATA wrapping that linha() adds. The recipient's XML is used
        // when no "xml" field was set.
        if (operacao == QLatin1String("xml"))
            return documento->value(QStringLiteral("xml"), documento->value(QStringLiteral("xmldestinatario")));
        if (operacao == QLatin1String("descarta")) {
            m_documentos.erase(documento);
            return QStringLiteral("OK");
        }
        // The script stays in place and is laid over the document on each resolve, which lets a
        // document go from REGISTRADA to AUTORIZADA. The answer is built afterwards, so it shows
        // the new values, in this fixed order of columns.
        const QMap<QString, QString> resolvido = m_aoResolver.value(chave);
        for (auto it = resolvido.cbegin(); it != resolvido.cend(); ++it)
            documento->insert(nomeCampo(it.key()), it.value());
        return linha(*documento, {QStringLiteral("nprotenvio"), QStringLiteral("chave"), QStringLiteral("cstat"),
                                  QStringLiteral("motivo"), QStringLiteral("situacao"), QStringLiteral("envemail"),
                                  QStringLiteral("email"), QStringLiteral("dtCancelamento"),
                                  QStringLiteral("dtAutorizacao"), QStringLiteral("numero"), QStringLiteral("serie"),
                                  QStringLiteral("nprotcanc")});
    }

    if (operacao == QLatin1String("inutiliza") && !m_respostas.contains(pedido.caminho))
        return inutiliza(tipo, pedido);

    if (operacao == QLatin1String("modo") && !m_respostas.contains(pedido.caminho)) {
        if (pedido.tem(QStringLiteral("GetConfig")) || pedido.tem(QStringLiteral("getconfig")))
            return m_config.join(QStringLiteral("\r\n"));
        if (pedido.tem(QStringLiteral("GETVENCIMENTOCERTIFICADO")))
            return m_vencimento;
        if (pedido.tem(QStringLiteral("Modo"))) {
            // The old line is removed first, so that the next GetConfig shows one MODOOPERACAO
            // line, with the latest mode.
            m_config.removeIf([](const QString& l) { return l.startsWith(QLatin1String("MODOOPERACAO=")); });
            m_config << QStringLiteral("MODOOPERACAO=") + pedido.valor(QStringLiteral("Modo"));
        }
        return QStringLiteral("OK");
    }
    // CT-e and MDF-e events have their own field checks and protocols in evento(). This test must
    // stay ahead of the plain "cancela" one, which serves the remaining kinds.
    if ((tipo == QLatin1String("cte") || tipo == QLatin1String("mdfe")) && !m_respostas.contains(pedido.caminho) &&
        (operacao == QLatin1String("cancela") || operacao == QLatin1String("encerra") ||
         operacao == QLatin1String("inccond")))
        return evento(tipo, operacao, pedido);
    if (operacao == QLatin1String("cancela") && !m_respostas.contains(pedido.caminho))
        return cancela(tipo, pedido);
    if (operacao == QLatin1String("imprime") && !m_respostas.contains(pedido.caminho))
        return imprime(tipo, pedido);
    // An operation without a branch succeeds with a plain "OK" unless defineResposta() gave its
    // path a text.
    return m_respostas.value(pedido.caminho, QStringLiteral("OK"));
}

// The path needs its leading slash and must lie outside "/ManagerAPIWeb/", as responde() serves
// files only there. url() takes no lock. A call here that did would lock in the reverse order of
// the server's thread, which already holds FakeHttpServer's mutex when it waits for m_mutex, and
// could deadlock.
QString FakeManagerEDoc::defineArquivo(const QString& caminho, const QByteArray& conteudo)
{
    std::lock_guard lock(m_mutex);
    m_arquivos.insert(caminho.toUtf8(), conteudo);
    return m_http.url(caminho);
}

// Read by cancela() for NF-e and NFC-e, which folds the names, and by evento() for CT-e and MDF-e,
// which looks only at "cstat" and "motivo" and needs them spelled so. The entry stays for later
// attempts.
void FakeManagerEDoc::respondeAoCancelar(const QString& chave, const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    m_aoCancelar.insert(chave, campos);
}

void FakeManagerEDoc::respondeAoResolver(const QString& chave, const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    m_aoResolver.insert(chave, campos);
}

// Spent by one request that carries the key in its chaveNota, handle or idIntegracao field,
// whatever the operation.
void FakeManagerEDoc::falhaNaChave(const QString& chave, const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhasNaChave.insert(chave, resposta);
}

// Writes the default outcome, overlaid with the script, into the document. A script for a refusal
// has to set situacao too, since otherwise the document still becomes CANCELADA. The
// service-invoice branch only echoes the id and leaves the table alone.
QString FakeManagerEDoc::cancela(const QString& tipo, const Pedido& pedido)
{
    if (tipo == QLatin1String("nfse"))
        return QStringLiteral("100") + m_delimitador + pedido.valor(QStringLiteral("IDIntegracao")) + m_delimitador +
               QStringLiteral("Pedido de cancelamento recebido");
    const QString chave = pedido.valor(QStringLiteral("ChaveNota"));
    const auto documento = m_documentos.find(chave);
    if (documento == m_documentos.end())
        return naoEncontrado(tipo);
    QMap<QString, QString> campos{
        {QStringLiteral("situacao"), QStringLiteral("CANCELADA")},
        {QStringLiteral("cstat"), QStringLiteral("135")},
        {QStringLiteral("nprotcanc"), QStringLiteral("135249999999999")},
        {QStringLiteral("dtcancelamento"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))}};
    const QMap<QString, QString> scripted = m_aoCancelar.value(chave);
    for (auto it = scripted.cbegin(); it != scripted.cend(); ++it)
        campos.insert(nomeCampo(it.key()), it.value());
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        documento->insert(it.key(), it.value());
    // The NFC-e answer carries the scripted protocol, status and reason. The NF-e answer below
    // reads 135 whatever the script says, so there a scripted outcome shows only in the document,
    // through a later query or resolve.
    if (tipo == QLatin1String("nfce"))
        return campos.value(QStringLiteral("nprotcanc")) + m_delimitador + campos.value(QStringLiteral("cstat")) +
               m_delimitador + campos.value(QStringLiteral("motivo"), QStringLiteral("Cancelamento de NFC-e homologado"));
    return QStringLiteral("135") + m_delimitador + chave + m_delimitador +
           QStringLiteral("Cancelamento de NF-e homologado");
}

// --- NFS-e ------------------------------------------------------------------------------

namespace {

// The columns of the server's RPS table; dates are read as "dd/mm/yyyy hh24:mi:ss".
const QStringList kColunasNFSe{QStringLiteral("handle"),       QStringLiteral("cnpj"),         QStringLiteral("idintegracao"),
                               QStringLiteral("nrps"),         QStringLiteral("serie"),        QStringLiteral("situacao"),
                               QStringLiteral("motivo"),       QStringLiteral("nprotocolo"),   QStringLiteral("dtautorizacao"),
                               QStringLiteral("dtcancelamento"), QStringLiteral("nprotcanc"),  QStringLiteral("nnota"),
                               QStringLiteral("codverificacao"), QStringLiteral("envemail"),   QStringLiteral("email"),
                               QStringLiteral("nomecidade"),   QStringLiteral("padrao")};

// The prefix alone decides the type in the table's definition, the inserts and the selects, so a
// new column whose name starts with "dt" has to be a date.
bool colunaData(const QString& coluna)
{
    return coluna.startsWith(QLatin1String("dt"));
}

// Takes the text after "cnpj=" up to the next "&" or the end: "cnpj=123&x=1" gives "123". A cookie
// without it gives an empty text.
QString cnpjDoCookie(const QByteArray& cookie)
{
    const qsizetype inicio = cookie.indexOf("cnpj=");
    if (inicio < 0)
        return {};
    const qsizetype fim = cookie.indexOf('&', inicio);
    return QString::fromUtf8(cookie.mid(inicio + 5, fim < 0 ? -1 : fim - inicio - 5));
}

// The resolve's body: "name=value" lines.
QString campoDeLinhas(const QByteArray& corpo, const QString& nome)
{
    for (QByteArray linha : corpo.split('\n')) {
        linha = linha.trimmed();
        const qsizetype igual = linha.indexOf('=');
        // Name and value are decoded after the line is cut at its first "=", so the value may hold
        // further ones. The first matching line wins.
        if (igual > 0 && decodifica(linha.left(igual)).compare(nome, Qt::CaseInsensitive) == 0)
            return decodifica(linha.mid(igual + 1));
    }
    return {};
}

} // namespace

// Opens the database if needed, so the caller gets a file whose table exists even before the first
// request.
QString FakeManagerEDoc::arquivoNFSe()
{
    std::lock_guard lock(m_mutex);
    abreBancoNFSe();
    return m_arquivoNFSe;
}

// Creates the database on first use; later calls return at once. Callers must hold m_mutex. The
// file sits in a temporary folder owned by m_pastaNFSe, which deletes it when destroyed, so the
// path from arquivoNFSe() is good only while this object lives.
void FakeManagerEDoc::abreBancoNFSe()
{
    if (m_bancoNFSe)
        return;
    m_pastaNFSe = std::make_unique<QTemporaryDir>();
    m_arquivoNFSe = QDir(m_pastaNFSe->path()).filePath(QStringLiteral("edoc_nfse.db"));
    m_bancoNFSe = db::Session::Embedded(m_arquivoNFSe);
    m_bancoNFSe->engine()->createUser(usuarioBancoNFSe(), senhaBancoNFSe());
    QStringList colunas;
    for (const QString& c : kColunasNFSe)
        colunas << c + (c == QLatin1String("handle") ? QStringLiteral(" NUMBER(12)")
                        : colunaData(c)              ? QStringLiteral(" DATE")
                                                     : QStringLiteral(" VARCHAR2(200)"));
    m_bancoNFSe->Execute(QStringLiteral("CREATE TABLE TspdNFSe (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// Laid over the new row when the RPS with this id arrives. A situacao other than ENVIADA also
// keeps a later resolve from authorising it. Names that are not columns of the table are dropped
// by insereNFSe().
void FakeManagerEDoc::respondeAoReceberNFSe(const QString& idIntegracao, const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    m_aoReceberNFSe.insert(idIntegracao, campos);
}

// Sets the exception name used in the answer's line for an RPS whose CNPJ, number and series are
// already in the table.
void FakeManagerEDoc::defineNomeJaExiste(const QString& nome)
{
    std::lock_guard lock(m_mutex);
    m_nomeJaExiste = nome;
}

// Puts a row in the table without a request and returns its handle. It locks and opens the
// database itself because insereNFSe() does neither.
qint64 FakeManagerEDoc::registraNFSe(const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    abreBancoNFSe();
    return insereNFSe(campos);
}

qint64 FakeManagerEDoc::insereNFSe(const QMap<QString, QString>& campos)
{
    // Handles come from this counter alone; a handle given in campos is skipped below.
    const qint64 handle = m_proximoHandle++;
    QStringList nomes{QStringLiteral("handle")};
    QStringList valores{QStringLiteral(":handle")};
    db::Binds binds;
    binds.set(QStringLiteral("handle"), handle);
    for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
        const QString coluna = it.key().toLower();
        // Column names go into the SQL text, so only those of kColunasNFSe pass, while the values
        // travel as binds. With nrps and dtautorizacao given, the columns become
        // "handle,dtautorizacao,nrps" and the values ":handle", a TO_DATE around ":dtautorizacao",
        // and ":nrps".
        if (coluna == QLatin1String("handle") || !kColunasNFSe.contains(coluna))
            continue;
        nomes << coluna;
        valores << (colunaData(coluna) ? QStringLiteral("TO_DATE(:%1, 'dd/mm/yyyy hh24:mi:ss')").arg(coluna)
                                       : QLatin1Char(':') + coluna);
        binds.set(coluna, it.value());
    }
    m_bancoNFSe->Execute(QStringLiteral("INSERT INTO TspdNFSe (%1) VALUES (%2)").arg(nomes.join(u','), valores.join(u',')),
                         binds);
    return handle;
}

// The rows of a filter "column=value and column=value ..." on the known columns.
QList<QMap<QString, QString>> FakeManagerEDoc::linhasNFSe(const QString& filtro) const
{
    // Each column is read as text, with dates in the same format insereNFSe() takes, so the values
    // can go straight into an answer.
    QStringList selecao;
    for (const QString& c : kColunasNFSe)
        selecao << (colunaData(c) ? QStringLiteral("TO_CHAR(%1, 'dd/mm/yyyy hh24:mi:ss') AS %1").arg(c)
                                  : QStringLiteral("TO_CHAR(%1) AS %1").arg(c));
    QStringList condicoes;
    db::Binds binds;
    int n = 0;
    for (const QString& parte : filtro.split(QStringLiteral(" and "), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const QString coluna = parte.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        // An unknown column gives no rows, as its name would otherwise enter the SQL text. An
        // empty filter, in contrast, has no conditions and returns the whole table.
        if (!kColunasNFSe.contains(coluna))
            return {};
        const QString nome = QStringLiteral("F%1").arg(++n);
        // Compared as text, so handle 7 matches "7" but not "07". The numbered binds F1, F2 and so
        // on let one column appear in two conditions.
        condicoes << QStringLiteral("TO_CHAR(%1) = :%2").arg(coluna, nome);
        binds.set(nome, parte.section(QLatin1Char('='), 1).trimmed());
    }
    // Handles grow with each insert, so this is the order of arrival.
    const db::Result r = m_bancoNFSe->Execute(QStringLiteral("SELECT %1 FROM TspdNFSe%2 ORDER BY handle")
                                                  .arg(selecao.join(u','), condicoes.isEmpty() ? QString()
                                                                                               : QStringLiteral(" WHERE ") +
                                                                                                     condicoes.join(QStringLiteral(" AND "))),
                                              binds);
    QList<QMap<QString, QString>> linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        QMap<QString, QString> linha;
        for (int c = 0; c < kColunasNFSe.size(); ++c)
            linha.insert(kColunasNFSe.at(c), r.at(i, c).toString());
        linhas << linha;
    }
    return linhas;
}

QMap<QString, QString> FakeManagerEDoc::nfse(qint64 handle) const
{
    std::lock_guard lock(m_mutex);
    // A const method cannot open the database, and before its first use there is no row to find.
    if (!m_bancoNFSe)
        return {};
    return linhasNFSe(QStringLiteral("handle=") + QString::number(handle)).value(0);
}

// Several rows may share an id. The one with the lowest handle is returned, or an empty map when
// there is none.
QMap<QString, QString> FakeManagerEDoc::nfsePorIntegracao(const QString& idIntegracao) const
{
    std::lock_guard lock(m_mutex);
    if (!m_bancoNFSe)
        return {};
    return linhasNFSe(QStringLiteral("idintegracao=") + idIntegracao).value(0);
}

QString FakeManagerEDoc::trataNFSe(const Pedido& pedido, const QString& operacao)
{
    abreBancoNFSe();
    if (operacao == QLatin1String("envia"))
        return recebeLoteNFSe(pedido);
    if (operacao == QLatin1String("consulta")) {
        QStringList linhas;
        const int limite = pedido.tem(QStringLiteral("limite")) ? pedido.valor(QStringLiteral("limite")).toInt() : -1;
        for (const auto& rps : linhasNFSe(pedido.valor(QStringLiteral("Filtro")))) {
            if (limite >= 0 && linhas.size() >= limite)
                break;
            QStringList valores;
            for (const QString& campo : pedido.valor(QStringLiteral("Campos")).split(QLatin1Char(',')))
                valores << rps.value(campo.trimmed().toLower());
            linhas << valores.join(m_delimitador);
        }
        // An empty result is answered with a sentence here, whereas the document query in trata()
        // returns an empty text.
        return linhas.isEmpty() ? QStringLiteral("Nenhum registro encontrado") : linhas.join(QStringLiteral("\r\n"));
    }
    // Resolve sends its handle in the lines of the body, descarta as a form field. An empty or
    // unknown handle ends in the not-found exception.
    const QString handle = operacao == QLatin1String("resolve") ? campoDeLinhas(pedido.corpo, QStringLiteral("Handle"))
                                                                : pedido.valor(QStringLiteral("handle"));
    const QMap<QString, QString> rps = linhasNFSe(QStringLiteral("handle=") + handle).value(0);
    if (rps.isEmpty() || handle.isEmpty())
        return naoEncontrado(QStringLiteral("nfse"));
    db::Binds binds;
    binds.set(QStringLiteral("handle"), handle);
    if (operacao == QLatin1String("descarta")) {
        m_bancoNFSe->Execute(QStringLiteral("DELETE FROM TspdNFSe WHERE TO_CHAR(handle) = :handle"), binds);
        return QStringLiteral("OK");
    }
    // A sent RPS comes back authorised; the key a user typed into its protocol becomes its
    // verification code.
    if (rps.value(QStringLiteral("situacao")) == QLatin1String("ENVIADA")) {
        const QString protocolo = rps.value(QStringLiteral("nprotocolo"));
        // The handle padded to eight digits completes a 15-digit protocol: handle 7 gives
        // "270510100000007".
        binds.set(QStringLiteral("protocolo"), QStringLiteral("2705101") + handle.rightJustified(8, QLatin1Char('0')));
        // An old protocol of "ABC_1" gives the code "ABC"; without an underscore the code stays as
        // it was. NVL likewise keeps an authorisation date already set. A second resolve finds the
        // row AUTORIZADA and changes nothing.
        binds.set(QStringLiteral("codigo"), protocolo.contains(QLatin1Char('_')) ? protocolo.section(QLatin1Char('_'), 0, 0)
                                                                                 : rps.value(QStringLiteral("codverificacao")));
        m_bancoNFSe->Execute(QStringLiteral("UPDATE TspdNFSe SET situacao = 'AUTORIZADA', motivo = 'Autorizada', "
                                            "nprotocolo = :protocolo, codverificacao = :codigo, "
                                            "dtautorizacao = NVL(dtautorizacao, SYSDATE) WHERE TO_CHAR(handle) = :handle"),
                             binds);
    }
    return QStringLiteral("OK");
}

// Reads the whole lot first, then stores the RPSs one by one and answers with a line for each. The
// sender's CNPJ comes from the cookie, not from the lot. A duplicate gets an exception line in its
// place while the others are still stored.
QString FakeManagerEDoc::recebeLoteNFSe(const Pedido& pedido)
{
    const QString cnpj = cnpjDoCookie(pedido.cookie);
    QMap<QString, QString> cabecalho;
    QList<QMap<QString, QString>> rpss;
    QMap<QString, QString>* atual = nullptr;
    for (QString texto : pedido.valor(QStringLiteral("arquivo")).split(QLatin1Char('\n'))) {
        texto = texto.trimmed();
        if (texto.compare(QLatin1String("INCLUIRRPS"), Qt::CaseInsensitive) == 0) {
            rpss.append(QMap<QString, QString>());
            // append() may move the list's elements, so the pointer is taken anew after each one.
            atual = &rpss.last();
        } else if (texto.compare(QLatin1String("SALVARRPS"), Qt::CaseInsensitive) == 0) {
            atual = nullptr; // the invoices and services after it are the RPS's own
        } else if (const qsizetype igual = texto.indexOf(QLatin1Char('=')); igual > 0) {
            // Lines before the first INCLUIRRPS form the lot's header; later ones belong to the
            // current RPS or, after its SALVARRPS, to the latest one.
            QMap<QString, QString>& destino = atual ? *atual : (rpss.isEmpty() ? cabecalho : rpss.last());
            // The first value of a name stays, so a field repeated in a later invoice or service
            // does not overwrite the RPS's own.
            if (!destino.contains(texto.left(igual).toLower()))
                destino.insert(texto.left(igual).toLower(), texto.mid(igual + 1));
        }
    }
    if (cabecalho.value(QStringLiteral("formato")) != QLatin1String("tx2") || rpss.isEmpty())
        return excecaoTexto(QStringLiteral("EspdManNFSeException"), QStringLiteral("Lote sem RPS no formato tx2"));
    QStringList linhas;
    for (const auto& campos : rpss) {
        const QString id = campos.value(QStringLiteral("idintegracao"));
        // The number may come as numerorps or numerort, and the series as serierps or
        // codigoseriert. The first name is preferred when both are there.
        const QString numero = campos.value(QStringLiteral("numerorps"), campos.value(QStringLiteral("numerort")));
        const QString serie = campos.value(QStringLiteral("serierps"), campos.value(QStringLiteral("codigoseriert")));
        // Asked after the earlier RPSs of the lot were inserted, so a repeat within one lot is
        // caught too.
        if (!linhasNFSe(QStringLiteral("cnpj=%1 and nrps=%2 and serie=%3").arg(cnpj, numero, serie)).isEmpty()) {
            linhas << excecaoTexto(m_nomeJaExiste,
                                   QStringLiteral("A RPS rps(%1) série(%2) já existe no Manager eDoc").arg(numero, serie));
            continue;
        }
        QMap<QString, QString> rps{{QStringLiteral("cnpj"), cnpj},
                                   {QStringLiteral("idintegracao"), id},
                                   {QStringLiteral("nrps"), numero},
                                   {QStringLiteral("serie"), serie},
                                   {QStringLiteral("situacao"), QStringLiteral("ENVIADA")},
                                   {QStringLiteral("motivo"), QStringLiteral("RPS enviada à prefeitura")},
                                   {QStringLiteral("nomecidade"), cabecalho.value(QStringLiteral("nomecidade"))},
                                   {QStringLiteral("padrao"), cabecalho.value(QStringLiteral("padrao"))}};
        // Laid over the finished row, so a script can change each of the values above, the number
        // and situation included.
        const QMap<QString, QString> scripted = m_aoReceberNFSe.value(id);
        for (auto it = scripted.cbegin(); it != scripted.cend(); ++it)
            rps.insert(it.key().toLower(), it.value());
        const qint64 handle = insereNFSe(rps);
        linhas << QString::number(handle) + m_delimitador + id + m_delimitador + QStringLiteral("RPS incluída no lote");
    }
    return linhas.join(QStringLiteral("\r\n"));
}

// Checks the required fields, then the document, so a missing field is reported even for an
// unknown key. A rejection starts with the delimiter because its protocol is empty; a registered
// event answers with protocol, status and message.
QString FakeManagerEDoc::evento(const QString& tipo, const QString& operacao, const Pedido& pedido)
{
    const bool cancela = operacao == QLatin1String("cancela");
    // The order matters, as the first empty field is the one reported. To cancel, an MDF-e needs
    // Justificativa and DHEvento, and a CT-e needs Justificativa and CNPJ. The other operations
    // need date, protocol and sequence, plus the fields added below for each.
    QStringList exigidos{QStringLiteral("ChaveNota")};
    if (cancela)
        exigidos << QStringLiteral("Justificativa") << (tipo == QLatin1String("mdfe") ? QStringLiteral("DHEvento")
                                                                                      : QStringLiteral("CNPJ"));
    else
        exigidos << QStringLiteral("DHEvento") << QStringLiteral("NumProtocolo") << QStringLiteral("SequenciaEvento");
    if (operacao == QLatin1String("encerra"))
        exigidos << QStringLiteral("DataEncerramento") << QStringLiteral("CodUfEncerramento")
                 << QStringLiteral("CodMunicipioEncerramento");
    if (operacao == QLatin1String("inccond"))
        exigidos << QStringLiteral("Documento") << QStringLiteral("NomeCondutor") << QStringLiteral("CPFCondutor");
    for (const QString& campo : exigidos)
        if (pedido.valor(campo).isEmpty())
            return m_delimitador + QStringLiteral("999") + m_delimitador + QStringLiteral("Rejeicao: Campo ") + campo +
                   QStringLiteral(" nao informado");
    const QString chave = pedido.valor(QStringLiteral("ChaveNota"));
    const auto documento = m_documentos.find(chave);
    if (documento == m_documentos.end())
        return naoEncontrado(tipo);

    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The number is drawn before a scripted refusal is known, so a refused cancellation uses one
    // up: if the first event is refused, the next one gets "135260000000002".
    const QString protocolo = QStringLiteral("1352600000") + QString::number(++m_eventos).rightJustified(5, QLatin1Char('0'));
    auto resposta = [&](const QString& status, const QString& mensagem) {
        return protocolo + m_delimitador + status + m_delimitador + mensagem;
    };
    if (operacao == QLatin1String("encerra")) {
        documento->insert(QStringLiteral("situacao"), QStringLiteral("ENCERRADA"));
        documento->insert(QStringLiteral("dtencerramento"), agora);
        documento->insert(QStringLiteral("nprotenc"), protocolo);
        return resposta(QStringLiteral("135"), QStringLiteral("Evento registrado e vinculado a MDF-e"));
    }
    if (operacao == QLatin1String("inccond")) {
        // Names add up in one field, separated by commas: "A" and then "B" gives "A,B". The field
        // is created when the document has none.
        QString& condutores = (*documento)[QStringLiteral("condutores")];
        condutores += (condutores.isEmpty() ? QString() : QStringLiteral(",")) + pedido.valor(QStringLiteral("NomeCondutor"));
        return resposta(QStringLiteral("135"), QStringLiteral("Evento registrado e vinculado a MDF-e"));
    }
    const QMap<QString, QString> scripted = m_aoCancelar.value(chave);
    const QString status = scripted.value(QStringLiteral("cstat"), QStringLiteral("135"));
    // Status 135 accepts the cancellation, and for a CT-e 101 does too. Another status is a
    // refusal, which returns before the document is changed.
    if (status != QLatin1String("135") && !(status == QLatin1String("101") && tipo == QLatin1String("cte")))
        return m_delimitador + status + m_delimitador + scripted.value(QStringLiteral("motivo"), QStringLiteral("Rejeicao"));
    documento->insert(QStringLiteral("situacao"), QStringLiteral("CANCELADA"));
    documento->insert(QStringLiteral("cstat"), status);
    documento->insert(QStringLiteral("nprotcanc"), protocolo);
    documento->insert(QStringLiteral("dtcancelamento"), agora);
    return resposta(status, tipo == QLatin1String("cte") ? QStringLiteral("Cancelamento de CT-e homologado")
                                                         : QStringLiteral("Cancelamento de MDF-e homologado"));
}

// Gives imprime() the content to serve instead of a generated page. It also makes a key printable
// that has no document.
void FakeManagerEDoc::definePdf(const QString& chave, const QByteArray& conteudo)
{
    std::lock_guard lock(m_mutex);
    m_pdfs.insert(chave, conteudo);
}

// Answers with an address rather than the PDF: the file goes into m_arquivos under a path outside
// the API prefix, and responde() serves it when the client fetches it. Without Url=1 the answer is
// a bare "OK". Service-invoice rows are not searched here, so such a key needs definePdf() or
// defineDocumento().
QString FakeManagerEDoc::imprime(const QString& tipo, const Pedido& pedido)
{
    const QString chave = pedido.valor(QStringLiteral("ChaveNota"));
    if (chave.isEmpty() || (!m_documentos.contains(chave) && !m_pdfs.contains(chave)))
        return naoEncontrado(tipo);
    if (pedido.valor(QStringLiteral("Url")) != QLatin1String("1"))
        return QStringLiteral("OK");
    static const QHash<QString, QString> documentos{{QStringLiteral("nfe"), QStringLiteral("DANFE")},
                                                    {QStringLiteral("cte"), QStringLiteral("DACTE")},
                                                    {QStringLiteral("mdfe"), QStringLiteral("DAMDFE")},
                                                    {QStringLiteral("nfse"), QStringLiteral("NFSE")}};
    const QString caminho = QStringLiteral("/pdf/%1/%2.pdf").arg(tipo, chave);
    // Stored again on each call, so a PDF defined after an earlier print is served from the next
    // one on.
    m_arquivos.insert(caminho.toUtf8(),
                      m_pdfs.value(chave, Pdf(documentos.value(tipo, tipo) + QLatin1Char(' ') + chave)));
    return m_http.url(caminho);
}

// Builds a one-page PDF by hand: the objects, a cross-reference table with their byte offsets, and
// the trailer. The text is written in Latin-1, so characters outside it are lost.
QByteArray FakeManagerEDoc::Pdf(const QString& texto)
{
    QByteArray literal = texto.toLatin1();
    // The backslash goes first; otherwise the ones added before the parentheses would be doubled.
    literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray conteudo = "BT /F1 12 Tf 40 760 Td (" + literal + ") Tj ET";
    // Objects are numbered from 1 by their place in this list, and references such as "4 0 R" rely
    // on that order. Length counts just the bytes between the line breaks around the stream.
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // Taken before the object is added: the first one starts at offset 9, just after
        // "%PDF-1.4" and its line break.
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, for the free entry 0, so five objects
    // give a size of 6 here and in the trailer.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    // An entry must be exactly 20 bytes: ten digits of offset and ten more characters, the
    // trailing space and line break included.
    for (qsizetype posicao : posicoes)
        pdf += QByteArray::number(posicao).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// --- e-mail -----------------------------------------------------------------------------

QString FakeManagerEDoc::email(const QString& tipo, const Pedido& pedido)
{
    // Service invoices are addressed by EmailTomador and found by Handle in the table, the other
    // kinds by EmailDestinatario and by ChaveNota in m_documentos. The address is checked first,
    // so its absence is reported even for an unknown document.
    const bool nfse = tipo == QLatin1String("nfse");
    const QString endereco = pedido.valor(nfse ? QStringLiteral("EmailTomador") : QStringLiteral("EmailDestinatario"));
    if (endereco.isEmpty())
        return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("Exception"),
                            QStringLiteral("Destinatário do email não informado"));
    if (nfse) {
        abreBancoNFSe();
        const QString handle = pedido.valor(QStringLiteral("Handle"));
        if (handle.isEmpty() || linhasNFSe(QStringLiteral("handle=") + handle).isEmpty())
            return naoEncontrado(tipo);
    } else if (!m_documentos.contains(pedido.valor(QStringLiteral("ChaveNota")))) {
        return naoEncontrado(tipo);
    }
    return QStringLiteral("Email enviado para ") + endereco;
}

// Picks the recorded requests whose path ends in "/email", including those answered with a failure
// or an exception.
std::vector<FakeManagerEDoc::Pedido> FakeManagerEDoc::emails() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Pedido> emails;
    for (const Pedido& p : m_pedidos)
        if (p.caminho.endsWith(QLatin1String("/email")))
            emails.push_back(p);
    return emails;
}
