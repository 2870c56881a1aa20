#include "support/FakeManagerEDoc.h"

#include <QDateTime>

namespace {

QString decodifica(QByteArray texto)
{
    texto.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(texto));
}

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
    return nomes.value(tipo, tipo);
}

} // namespace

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

FakeManagerEDoc::FakeManagerEDoc(const QString& delimitador) : m_delimitador(delimitador)
{
    m_aoReceber.insert(QStringLiteral("situacao"), QStringLiteral("REGISTRADA"));
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return responde(request); });
}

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
    defineDocumento(chave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                            {QStringLiteral("cstat"), QStringLiteral("100")},
                            {QStringLiteral("motivo"), QStringLiteral("Autorizado o uso da NF-e")},
                            {QStringLiteral("nprotenvio"), protocolo},
                            {QStringLiteral("dtAutorizacao"), QStringLiteral("15/03/2024 10:21:05")},
                            {QStringLiteral("xmldestinatario"), xml}});
}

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

void FakeManagerEDoc::defineAoReceber(const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        m_aoReceber.insert(nomeCampo(it.key()), it.value());
}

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

void FakeManagerEDoc::excecao(const QString& caminho, const QString& nome, const QString& mensagem)
{
    std::lock_guard lock(m_mutex);
    m_excecoes.insert(caminho, {nome, mensagem});
}

void FakeManagerEDoc::defineResposta(const QString& caminho, const QString& texto)
{
    std::lock_guard lock(m_mutex);
    m_respostas.insert(caminho, texto);
}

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

void FakeManagerEDoc::defineAtraso(int ms)
{
    std::lock_guard lock(m_mutex);
    m_atraso = ms;
}

void FakeManagerEDoc::falhaProxima(const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhas.push_back(resposta);
}

void FakeManagerEDoc::listaEmTodoLote(const QString& chave)
{
    std::lock_guard lock(m_mutex);
    m_extrasLote << chave;
}

void FakeManagerEDoc::falhaEm(const QString& caminho, const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhasEm.insert(caminho, resposta);
}

void FakeManagerEDoc::respondeAoReceber(const QString& chave, const QList<QMap<QString, QString>>& recepcoes)
{
    std::lock_guard lock(m_mutex);
    QList<QMap<QString, QString>>& lista = m_recepcoes[chave];
    lista.clear();
    for (const auto& campos : recepcoes) {
        QMap<QString, QString> nomes;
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
    pedido.caminho = caminho.startsWith(prefixo) ? QString::fromUtf8(caminho.mid(prefixo.size())) : QString();
    const qsizetype interrogacao = request.target.indexOf('?');
    pedido.campos = camposDe(request.method == "GET" ? (interrogacao < 0 ? QByteArray() : request.target.mid(interrogacao + 1))
                                                     : request.body);

    std::lock_guard lock(m_mutex);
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

QString FakeManagerEDoc::excecaoTexto(const QString& nome, const QString& mensagem) const
{
    return QStringLiteral("EXCEPTION") + m_delimitador + nome + m_delimitador + mensagem;
}

QString FakeManagerEDoc::naoEncontrado(const QString& tipo) const
{
    return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("HandleNotFoundException"),
                        QStringLiteral("Documento não encontrado"));
}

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
            numero = texto.mid(8);
        } else if (texto.startsWith(QLatin1String("idLote="), Qt::CaseInsensitive)) {
            numero = texto.mid(7);
        } else if (texto.compare(QLatin1String("INCLUIR"), Qt::CaseInsensitive) == 0 ||
                   texto.compare(QLatin1String("incluirCTe"), Qt::CaseInsensitive) == 0 ||
                   texto.compare(QLatin1String("incluirenviMDFe"), Qt::CaseInsensitive) == 0) {
            dentro = true;
            chave.clear();
        } else if (dentro && (texto.compare(QLatin1String("SALVAR"), Qt::CaseInsensitive) == 0 ||
                              texto.compare(QLatin1String("salvarCTe"), Qt::CaseInsensitive) == 0 ||
                              texto.compare(QLatin1String("salvarenviMDFe"), Qt::CaseInsensitive) == 0)) {
            dentro = false;
            if (chave.isEmpty())
                return excecaoTexto(QStringLiteral("EspdMan") + nomeTipo(tipo) + QStringLiteral("Exception"),
                                    QStringLiteral("Documento sem chave de acesso"));
            QMap<QString, QString>& documento = m_documentos[chave];
            documento = m_aoReceber;
            if (auto recepcoes = m_recepcoes.find(chave); recepcoes != m_recepcoes.end() && !recepcoes->isEmpty()) {
                const QMap<QString, QString> campos = recepcoes->size() > 1 ? recepcoes->takeFirst() : recepcoes->first();
                for (auto it = campos.cbegin(); it != campos.cend(); ++it)
                    documento.insert(it.key(), it.value());
            }
            documento.insert(QStringLiteral("chave"), chave);
            documento.insert(QStringLiteral("lote"), numero);
            m_lotes[numero] << chave;
        } else if (dentro) {
            const qsizetype igual = texto.indexOf(QLatin1Char('='));
            const QString nome = texto.left(igual).toLower();
            const QString valor = texto.mid(igual + 1);
            if (nome == QLatin1String("id_a03") || nome == QLatin1String("id_3")) {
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

QString FakeManagerEDoc::chaveDe(const Pedido& pedido) const
{
    for (const char* nome : {"chaveNota", "handle", "idIntegracao"})
        if (pedido.tem(QLatin1String(nome)))
            return pedido.valor(QLatin1String(nome));
    return {};
}

QString FakeManagerEDoc::inutiliza(const QString& tipo, const Pedido& pedido)
{
    const bool cte = tipo == QLatin1String("cte");
    const QStringList campos = cte ? QStringList{QStringLiteral("Ano"), QStringLiteral("cnpj"), QStringLiteral("Serie"),
                                                 QStringLiteral("CTIni"), QStringLiteral("CTFin"),
                                                 QStringLiteral("Justificativa"), QStringLiteral("arquivo")}
                                   : QStringList{QStringLiteral("Grupo"), QStringLiteral("CNPJ"), QStringLiteral("Ano"),
                                                 QStringLiteral("Serie"), QStringLiteral("NFIni"), QStringLiteral("NFFin"),
                                                 QStringLiteral("Justificativa")};
    for (const QString& campo : campos)
        if (pedido.valor(campo).isEmpty())
            return QStringLiteral("|999|,Rejeicao,Campo ") + campo + QStringLiteral(" nao informado");
    const QString protocolo = QStringLiteral("1502600000") + QString::number(++m_inutilizacoes).rightJustified(5, QLatin1Char('0'));
    // The CT-e service leaves out the comma the NF-e one puts before its message.
    return protocolo + QStringLiteral("|102|") + (cte ? QString() : QStringLiteral(",")) +
           QStringLiteral("Inutilização de número homologado");
}

QString FakeManagerEDoc::trata(const Pedido& pedido)
{
    if (const auto excecao = m_excecoes.constFind(pedido.caminho); excecao != m_excecoes.cend())
        return excecaoTexto(excecao->first, excecao->second);
    const QString tipo = pedido.caminho.section(QLatin1Char('/'), 0, 0);
    const QString operacao = pedido.caminho.section(QLatin1Char('/'), 1).toLower();
    if (operacao == QLatin1String("envia"))
        return recebeLote(tipo, pedido.valor(QStringLiteral("arquivo")));

    if (operacao == QLatin1String("consulta")) {
        const QStringList campos = pedido.valor(QStringLiteral("Campos")).split(QLatin1Char(','));
        const QString filtro = pedido.valor(QStringLiteral("Filtro"));
        const QString coluna = filtro.section(QLatin1Char('='), 0, 0).toLower();
        const QString procurado = filtro.section(QLatin1Char('='), 1);
        const int limite = pedido.tem(QStringLiteral("limite")) ? pedido.valor(QStringLiteral("limite")).toInt() : -1;
        QStringList linhas;
        const QStringList chaves =
            coluna == QLatin1String("lote") ? m_lotes.value(procurado) + (m_lotes.contains(procurado) ? m_extrasLote : QStringList())
                                            : m_documentos.keys();
        for (const QString& chave : chaves) {
            const auto documento = m_documentos.constFind(chave);
            if (documento == m_documentos.cend())
                continue;
            if (coluna != QLatin1String("lote") && documento->value(coluna.isEmpty() ? QStringLiteral("chave") : coluna) != procurado)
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
        if (operacao == QLatin1String("xml"))
            return documento->value(QStringLiteral("xml"), documento->value(QStringLiteral("xmldestinatario")));
        if (operacao == QLatin1String("descarta")) {
            m_documentos.erase(documento);
            return QStringLiteral("OK");
        }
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
            m_config.removeIf([](const QString& l) { return l.startsWith(QLatin1String("MODOOPERACAO=")); });
            m_config << QStringLiteral("MODOOPERACAO=") + pedido.valor(QStringLiteral("Modo"));
        }
        return QStringLiteral("OK");
    }
    if (operacao == QLatin1String("cancela") && !m_respostas.contains(pedido.caminho))
        return cancela(tipo, pedido);
    if (operacao == QLatin1String("imprime") && !m_respostas.contains(pedido.caminho))
        return imprime(tipo, pedido);
    return m_respostas.value(pedido.caminho, QStringLiteral("OK"));
}

QString FakeManagerEDoc::defineArquivo(const QString& caminho, const QByteArray& conteudo)
{
    std::lock_guard lock(m_mutex);
    m_arquivos.insert(caminho.toUtf8(), conteudo);
    return m_http.url(caminho);
}

void FakeManagerEDoc::respondeAoCancelar(const QString& chave, const QMap<QString, QString>& campos)
{
    std::lock_guard lock(m_mutex);
    m_aoCancelar.insert(chave, campos);
}

void FakeManagerEDoc::falhaNaChave(const QString& chave, const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhasNaChave.insert(chave, resposta);
}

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
    return QStringLiteral("135") + m_delimitador + chave + m_delimitador +
           QStringLiteral("Cancelamento de NF-e homologado");
}

void FakeManagerEDoc::definePdf(const QString& chave, const QByteArray& conteudo)
{
    std::lock_guard lock(m_mutex);
    m_pdfs.insert(chave, conteudo);
}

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
    m_arquivos.insert(caminho.toUtf8(),
                      m_pdfs.value(chave, Pdf(documentos.value(tipo, tipo) + QLatin1Char(' ') + chave)));
    return m_http.url(caminho);
}

QByteArray FakeManagerEDoc::Pdf(const QString& texto)
{
    QByteArray literal = texto.toLatin1();
    literal.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray conteudo = "BT /F1 12 Tf 40 760 Td (" + literal + ") Tj ET";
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
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype posicao : posicoes)
        pdf += QByteArray::number(posicao).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
