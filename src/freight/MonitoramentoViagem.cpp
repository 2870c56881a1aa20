/*
 * Sends shipping lists to the trip-monitoring and traceability services, records monitoring
 * outcomes and writes coloured lines to a log widget. Each operation first reads the company's
 * settings and does nothing when that integration is off. The two SOAP operations share
 * chamaViagemSoap, which turns results and exceptions into a code and a message. The traceability
 * operation reports failure by raising instead, so its callers need a different kind of handling.
 */
#include "freight/MonitoramentoViagem.h"

#include "freight/EnviosMonitoramento.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Dynamic property on the log widget that tells whether a line has been written since it was last
// cleared.
const char* const kLinhaEscrita = "linhaEscrita";

const QString kSemUrl = QStringLiteral("URL do webservice não está parametrizado!");
const QString kSemUsuario = QStringLiteral("O Usuário do webservice não está parametrizado!");

// The company's trip-monitoring and traceability settings.
struct Parametros
{
    // Separates a company with no settings row from one whose row has the integrations switched
    // off.
    bool encontrado = false;
    int utilizaMonitoramento = 0;
    QString layout;
    freight::ParametrosViagemSoap soap;
    int integraSafeTrace = 0;
    freight::ParametrosSafeTrace safeTrace;
};

Parametros lerParametros(int codigoEmpresa)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT NVL(P.UTILIZA_MONITORAMENTO_VIAGEM, 0) AS UTILIZA_MONITORAMENTO_VIAGEM,
       P.LAYOUT_INTEGRACAO, P.WEB_SERVICE_URL, P.WEB_SERVICE_USUARIO, P.WEB_SERVICE_SENHA,
       P.CODIGO_CANCELAMENTO, NVL(P.INTEGRA_SAFE_TRACE, 0) AS INTEGRA_SAFE_TRACE, P.URL_SAFE_TRACE,
       P.USUARIO_SAFE_TRACE, P.SENHA_SAFE_TRACE, P.DESTINATARIO_SAFE_TRACE
  FROM TARVO_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = codigoEmpresa;
    q.Open();
    Parametros p;
    // Set before the empty check, so both settings blocks carry the company even without a row.
    p.soap.codigoEmpresa = p.safeTrace.codigoEmpresa = codigoEmpresa;
    if (q.IsEmpty())
        return p;
    // Trimming makes a column holding only spaces count as not configured in the later isEmpty
    // tests. The passwords are read without it, so spaces at their ends are kept.
    auto texto = [&q](const char* coluna) {
        return q.FieldByName(QLatin1String(coluna))->AsString().trimmed();
    };
    p.encontrado = true;
    p.utilizaMonitoramento = q.FieldByName(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM"))->AsInteger();
    p.layout = texto("LAYOUT_INTEGRACAO");
    p.soap.url = texto("WEB_SERVICE_URL");
    p.soap.usuario = texto("WEB_SERVICE_USUARIO");
    p.soap.senha = q.FieldByName(QStringLiteral("WEB_SERVICE_SENHA"))->AsString();
    p.soap.codigoCancelamento = texto("CODIGO_CANCELAMENTO");
    p.integraSafeTrace = q.FieldByName(QStringLiteral("INTEGRA_SAFE_TRACE"))->AsInteger();
    p.safeTrace.url = texto("URL_SAFE_TRACE");
    p.safeTrace.usuario = texto("USUARIO_SAFE_TRACE");
    p.safeTrace.senha = q.FieldByName(QStringLiteral("SENHA_SAFE_TRACE"))->AsString();
    p.safeTrace.destinatario = texto("DESTINATARIO_SAFE_TRACE");
    return p;
}

// The settings message that stops a SOAP call, empty when the call may go.
QString faltaParametroSoap(const freight::ParametrosViagemSoap& p)
{
    // The first missing setting wins, so the user is told about one at a time: address, user, then
    // password.
    if (p.url.isEmpty())
        return kSemUrl;
    if (p.usuario.isEmpty())
        return kSemUsuario;
    if (p.senha.isEmpty())
        return QStringLiteral("A Senha do webservice não está parametrizado!");
    return QString();
}

QString textoDoErro(const std::exception& e)
{
    // A platform exception keeps its text as a QString; taking it from there avoids a trip through
    // the local 8-bit encoding that what() needs.
    if (const auto* p = dynamic_cast<const platform::Exception*>(&e))
        return p->message();
    return QString::fromLocal8Bit(e.what());
}

// The SOAP call of a company that monitors trips with that layout, or nothing; its outcome in
// the routine's convention.
template <class Chamada>
void chamaViagemSoap(int codigoEmpresa, int& codigo, QString& mensagem, Chamada&& chamada)
{
    // Reset first, so a company that does not use this service gets 0 and an empty message, which
    // differs from the -1 of a failure.
    codigo = 0;
    mensagem.clear();
    try {
        const Parametros p = lerParametros(codigoEmpresa);
        if (!p.encontrado || p.utilizaMonitoramento != 1 || p.layout != QLatin1String("R"))
            return;
        if (const QString falta = faltaParametroSoap(p.soap); !falta.isEmpty()) {
            codigo = -1;
            mensagem = falta;
            return;
        }
        // The callable also does the database recording, so an error raised there is caught below
        // and reported as -1 too.
        const freight::RespostaViagem resposta = chamada(p.soap);
        codigo = resposta.codigo;
        // A service code of 123 with the text "OK" gives the message "123 - OK".
        mensagem = QString::number(resposta.codigo) + QStringLiteral(" - ") + resposta.texto;
    } catch (const std::exception& e) {
        codigo = -1;
        mensagem = QStringLiteral("Falha no envio do XML. Erro: ") + textoDoErro(e);
    }
}

// An import's outcome on the shipping list: both copies, and "A" with date, user and protocol
// when the service took the trip, else "P" with none.
void gravaImportacao(qint64 romaneio, const freight::RespostaViagem& r)
{
    // The CASE expressions without ELSE yield null, so a refused import also wipes the date, user
    // and protocol of an earlier accepted one. Code 123 stores 'A' and protocol "123"; code 0
    // stores 'P' and nulls.
    db::Query q;
    q.SQL = QStringLiteral(R"(UPDATE TARVO_VEN.ROMANEIO
   SET XML_ENVIO_MONITORAMENTO = :ENVIADO,
       XML_RETORNO_MONITORAMENTO = :RECEBIDO,
       STATUS_MONITORAMENTO = CASE WHEN :CODIGO > 0 THEN 'A' ELSE 'P' END,
       DATA_ENVIO_MONITORAMENTO = CASE WHEN :CODIGO > 0 THEN SYSDATE END,
       USUARIO_ENVIO_MONITORAMENTO = CASE WHEN :CODIGO > 0 THEN USER END,
       PROTOCOLO_ENVIO_MONI = CASE WHEN :CODIGO > 0 THEN :PROTOCOLO END
 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO)");
    q.ParamByName(QStringLiteral("ENVIADO"))->AsString = r.enviado;
    q.ParamByName(QStringLiteral("RECEBIDO"))->AsString = r.recebido;
    q.ParamByName(QStringLiteral("CODIGO"))->AsInteger = r.codigo;
    q.ParamByName(QStringLiteral("PROTOCOLO"))->AsString = QString::number(r.codigo);
    // The key travels as a double, which holds integers exactly up to 2^53.
    q.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(romaneio);
    q.ExecSQL();
}

// An accepted cancellation marks the list "C" with date and user; a refused one changes nothing.
void gravaCancelamento(qint64 romaneio)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(UPDATE TARVO_VEN.ROMANEIO
   SET STATUS_MONITORAMENTO = 'C',
       DATA_CANCELAMENTO_MONI = SYSDATE,
       USUARIO_CANCELAMENTO_MONI = USER
 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO)");
    q.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(romaneio);
    q.ExecSQL();
}

} // namespace

void EscreveLinhaLog(QTextEdit* log, const QString& texto, const QColor& cor)
{
    QTextCharFormat formato;
    formato.setForeground(cor);
    // Black is ordinary text; a line in another colour is also made bold.
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    // The document starts with one empty block: the first line goes into it.
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is opened before each line except the first, so no blank line is left at the top
    // or the bottom.
    if (log->property(kLinhaEscrita).toBool())
        cursor.insertBlock();
    log->setProperty(kLinhaEscrita, true);
    cursor.setBlockCharFormat(formato);
    cursor.insertText(texto, formato);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
    if (log->isVisible() && log->isEnabled())
        log->setFocus();
    // Lets the widget repaint while a long operation is still running. Other pending events run
    // here as well, so callers must cope with user actions arriving before this returns.
    QCoreApplication::processEvents();
}

void LimpaLog(QTextEdit* log)
{
    log->clear();
    // Without this reset the next line would open a second block and leave a blank one above it.
    log->setProperty(kLinhaEscrita, false);
}

void RegistraLogMonitoramento(QTextEdit* log, const QString& texto, const QColor& cor)
{
    EscreveLinhaLog(log, texto, cor);
}

void RegistraLogSafeTrace(QTextEdit* log, const QString& texto, const QColor& cor)
{
    EscreveLinhaLog(log, texto, cor);
}

void EnviarViagemMonitoramento(QString& enviado, QString& recebido, int& codigo, QString& mensagem,
                               bool grava, qint64 sequencialRomaneio, int codigoEmpresa)
{
    // The callable may never run, when the integration is off or a setting is missing, so the
    // output texts are emptied here.
    enviado.clear();
    recebido.clear();
    chamaViagemSoap(codigoEmpresa, codigo, mensagem, [&](const freight::ParametrosViagemSoap& p) {
        freight::RespostaViagem r = freight::envioViagemSoap().ImportarViagem(p, sequencialRomaneio);
        // Copied out before recording, so the caller still has both texts if the update raises.
        enviado = r.enviado;
        recebido = r.recebido;
        if (grava)
            gravaImportacao(sequencialRomaneio, r);
        return r;
    });
}

void CancelarViagemMonitoramento(const QString& idViagem, const QString& identificador, const QString& cnpj,
                                 QString& mensagem, bool grava, int& codigo, QString& recebido,
                                 int codigoEmpresa)
{
    recebido.clear();
    chamaViagemSoap(codigoEmpresa, codigo, mensagem, [&](const freight::ParametrosViagemSoap& p) {
        freight::RespostaViagem r =
            freight::envioViagemSoap().CancelarViagem(p, idViagem, identificador, cnpj);
        recebido = r.recebido;
        bool numero = false;
        // The identifier doubles as the shipping list's key. If it is not a number, the
        // cancellation is still sent but no list is marked.
        const qint64 romaneio = identificador.toLongLong(&numero);
        if (grava && numero && r.codigo > 0)
            gravaCancelamento(romaneio);
        return r;
    });
}

void EnviarRomaneioSafeTrace(QString& texto, bool, qint64 sequencialRomaneio, int codigoEmpresa)
{
    texto.clear();
    // Outside the try below, so an error reading the settings reaches the caller with its own
    // text.
    const Parametros p = lerParametros(codigoEmpresa);
    if (!p.encontrado || p.integraSafeTrace != 1)
        return;
    if (p.safeTrace.url.isEmpty())
        throw platform::Exception(kSemUrl);
    if (p.safeTrace.usuario.isEmpty())
        throw platform::Exception(kSemUsuario);
    if (p.safeTrace.destinatario.isEmpty())
        throw platform::Exception(QStringLiteral("O email do destinatário de Notificação em caso de falha de "
                                                 "envio/estrutura não está parametrizado!"));
    // Only orders whose client has the traceability flag set are sent; with none, the routine ends
    // quietly and texto stays empty.
    db::Query pedidos;
    pedidos.SQL = QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO
   AND NVL(C.ATIVO_SAFE_TRACE, 0) = 1
 ORDER BY P.SEQUENCIAL_PEDIDO)");
    pedidos.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = static_cast<double>(sequencialRomaneio);
    pedidos.Open();
    for (; !pedidos.Eof(); pedidos.Next()) {
        const auto pedido =
            static_cast<qint64>(pedidos.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
        QString resposta;
        try {
            resposta = freight::envioSafeTrace().envioXML(p.safeTrace, sequencialRomaneio, pedido);
        } catch (const std::exception& e) {
            throw platform::Exception(QStringLiteral("Falha no envio do XML. Erro: ") + textoDoErro(e));
        }
        // Assigned before the test, so the caller also has the answer when it is a failure. After
        // a full run, texto holds the last order's answer.
        texto = resposta;
        // The service reports refusal inside its text, matched in capitals. Raising stops at the
        // first refused order: if the second of three fails, the first stays sent and the third is
        // not tried. Standing outside the try, this keeps the answer without the sending-failure
        // prefix.
        if (resposta.contains(QLatin1String("FALHA")))
            throw platform::Exception(resposta);
    }
}
