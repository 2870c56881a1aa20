// The hand-offs of the sent notes' shipping lists to trip monitoring and traceability, the
// fleet-monitoring cancellation and the "Monitoramento" button.
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "freight/MonitoramentoViagem.h"
#include "freight/TF_IntegracaoMonitoramentoViagens.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// Hands shipping lists over to three outside services after notes are sent: the fleet-monitoring
// XML, Safe Trace and the trip-monitoring form. Each hand-off reopens its own query, walks the
// rows and treats each list in its own try block, so one failing list does not stop the rest. The
// queries find their notes or lists through TARVO.CLAUSULA_IN, under key 1 or key 14, which must
// be filled beforehand. montaMonitoramento creates the queries and has to run before the other
// methods, which use the pointers unchecked.
const QColor kVerde(Qt::darkGreen);

// The shipping lists of the notes under key 1, each under its master when it is part of a
// transshipment; status and trip protocol are those of the list the trip goes under.
const char* const kRomaneioEnvioXMLMonitoramento =
    R"(SELECT NVL(T.UTILIZA_SISTEMA_MONITORAMENTO, 0) AS UTILIZA_SISTEMA_MONITORAMENTO,
       NVL(RM.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_ROMANEIO) AS SEQUENCIAL_ROMANEIO,
       R.POSSUI_ROMANEIO_TRANSBORDO,
       (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA NP
         WHERE NP.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NVL(NP.SITUACAO, 'G') = 'G') AS POSSUI_NOTA_PENDENTES,
       (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA NA
         WHERE NA.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NA.SITUACAO = 'I') AS POSSUI_NOTA_APROVADAS,
       NVL(NVL(RM.STATUS_MONITORAMENTO, R.STATUS_MONITORAMENTO), 'P') AS STATUS_MONITORAMENTO,
       NVL(RM.PROTOCOLO_ENVIO_MONI, R.PROTOCOLO_ENVIO_MONI) AS PROTOCOLO_ENVIO_MONI
  FROM TARVO_VEN.ROMANEIO R
  LEFT JOIN TARVO_VEN.ROMANEIO RM ON R.TRANSBORDO_CARGA = 1 AND RM.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
 WHERE EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA NS
                WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO
                  AND NS.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1))
 ORDER BY R.SEQUENCIAL_ROMANEIO)";

// The shipping lists under key 14 of companies whose trips go to the REST service 'T'.
const char* const kRomaneioEnvioMonitoramentoViagem =
    R"(SELECT NVL(PV.UTILIZA_MONITORAMENTO_VIAGEM, 0) AS UTILIZA_MONITORAMENTO_VIAGEM,
       NVL(RM.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_ROMANEIO) AS SEQUENCIAL_ROMANEIO,
       R.POSSUI_ROMANEIO_TRANSBORDO,
       (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA NP
         WHERE NP.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NVL(NP.SITUACAO, 'G') = 'G') AS POSSUI_NOTA_PENDENTES,
       (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA NA
         WHERE NA.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NA.SITUACAO = 'I') AS POSSUI_NOTA_APROVADAS,
       NVL(NVL(RM.STATUS_MONITORAMENTO, R.STATUS_MONITORAMENTO), 'P') AS STATUS_MONITORAMENTO
  FROM TARVO_VEN.ROMANEIO R
  JOIN TARVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.ROMANEIO RM ON R.TRANSBORDO_CARGA = 1 AND RM.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE
 WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 14)
   AND PV.UTILIZA_MONITORAMENTO_VIAGEM = 1
   AND PV.LAYOUT_INTEGRACAO = 'T'
 ORDER BY R.SEQUENCIAL_ROMANEIO)";

// DISTINCT makes a list with several qualifying notes go once. The note must have SITUACAO 'I' and
// its customer must be active for Safe Trace, so one such note is enough to bring its list in.
const char* const kRomaneioXMLSafeTrace = R"(SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
 WHERE NS.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND NS.SITUACAO = 'I'
   AND C.ATIVO_SAFE_TRACE = 1
 ORDER BY NS.SEQUENCIAL_ROMANEIO)";

int inteiro(db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsInteger();
}

// Trimmed so that a padded column value still equals a one-letter status such as "P".
QString texto(db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// Read through a double and then cast, so a number wider than 32 bits is kept; a double holds
// whole numbers exactly up to 2^53.
qint64 romaneioDe(db::Query& q)
{
    return static_cast<qint64>(q.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsFloat());
}

// Closing first makes the statement run again, so the rows show the key table and the statuses as
// they are now, not as at the last opening.
void reabre(db::Query* q)
{
    q->Close();
    q->Open();
}

// The fleet-monitoring call of each list the query gives whose carrier is monitored, whose notes
// are none pending and which the filter takes; what escapes a call names the list, and the next
// one follows.
template <class Filtro, class Chamada>
void percorreMonitoramento(db::Query& q, QTextEdit* log, Filtro&& filtro, Chamada&& chamada)
{
    // Outside the try block below: a query that fails to open goes to the caller, and no list is
    // handled.
    reabre(&q);
    for (q.First(); !q.Eof(); q.Next()) {
        // A list passes only when its carrier uses the monitoring system, none of its notes is
        // still pending (SITUACAO 'G' or null) and the caller's filter agrees. With one pending
        // note out of five the list is passed over without a log line.
        if (inteiro(q, "UTILIZA_SISTEMA_MONITORAMENTO") != 1 || inteiro(q, "POSSUI_NOTA_PENDENTES") > 0 ||
            !filtro(q))
            continue;
        // Taken before the try block so that the handler can still name the list.
        const qint64 romaneio = romaneioDe(q);
        try {
            chamada(q, romaneio);
        } catch (const std::exception& e) {
            RegistraLogMonitoramento(
                log,
                QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") +
                    QString::number(romaneio) + QStringLiteral(". Erro: ") + MensagemErro(e),
                Qt::red);
        }
    }
}

// A code above 0: the first line and the message in green; else "Erro: " and the message in red.
void registraResultado(QTextEdit* log, int codigo, const QString& primeira, const QString& mensagem)
{
    // Zero counts as failure, so a call that leaves the callers' starting value of 0 untouched is
    // logged as an error.
    if (codigo > 0) {
        RegistraLogMonitoramento(log, primeira, kVerde);
        RegistraLogMonitoramento(log, mensagem, kVerde);
    } else {
        RegistraLogMonitoramento(log, QStringLiteral("Erro: ") + mensagem, Qt::red);
    }
}

} // namespace

// The window is passed as parent of each query, so the queries live as long as it does and need no
// delete here.
void TF_eDoc::montaMonitoramento()
{
    auto consulta = [this](const char* nome, const char* sql) {
        // The object name repeats the member's name, and the statement is read as UTF-8 from the
        // constants above.
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        q->SQL = QString::fromUtf8(sql);
        return q;
    };
    Q_RomaneioEnvioXMLMonitoramento =
        consulta("Q_RomaneioEnvioXMLMonitoramento", kRomaneioEnvioXMLMonitoramento);
    Q_RomaneioEnvioMonitoramentoViagem =
        consulta("Q_RomaneioEnvioMonitoramentoViagem", kRomaneioEnvioMonitoramentoViagem);
    Q_RomaneioXMLSafeTrace = consulta("Q_RomaneioXMLSafeTrace", kRomaneioXMLSafeTrace);
    btnMonitoramento->OnClick = [this] { BtnMonitoramentoClick(); };
}

// The first two hand-offs depend on the window's flags. The third is called regardless, because
// its own statement already limits the rows to companies that use trip monitoring with layout 'T'.
void TF_eDoc::monitoramentoAposEnvio()
{
    if (utilizaSistemaMonitoramento)
        enviarXMLMonitoramento();
    if (utilizaIntegracaoSafeTrace)
        enviarXMLSafeTrace();
    enviarMonitoramentoViagem();
}

// Sends only lists still at status "P"; the statement turns a null status into 'P', so a list with
// no status yet is included. A list that is part of a transshipment is sent under its master's
// number and judged by its master's status.
void TF_eDoc::enviarXMLMonitoramento()
{
    const int empresa = empresaAtual().toInt();
    percorreMonitoramento(
        *Q_RomaneioEnvioXMLMonitoramento, RichProgresso,
        [](db::Query& q) { return texto(q, "STATUS_MONITORAMENTO") == QLatin1String("P"); },
        [&](db::Query&, qint64 romaneio) {
            RegistraLogMonitoramento(RichProgresso, QStringLiteral(" "), Qt::black);
            RegistraLogMonitoramento(RichProgresso,
                                     QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: ") +
                                         QString::number(romaneio),
                                     Qt::black);
            // Declared inside the callback so that each list starts with empty texts and a code of
            // 0, and nothing of the previous list's result can be logged for this one.
            QString enviado, recebido, mensagem;
            int codigo = 0;
            EnviarViagemMonitoramento(enviado, recebido, codigo, mensagem, true, romaneio, empresa);
            registraResultado(RichProgresso, codigo, QStringLiteral("Envio do XML Concluído!"), mensagem);
        });
}

// Walks the same query as the sending but picks the opposite end: lists whose status is "A" or "M"
// and which have no note left in SITUACAO 'I'. A list with three notes, one of them still 'I',
// counts 1 and is not cancelled.
void TF_eDoc::cancelarXMLMonitoramento(db::Query&)
{
    const int empresa = empresaAtual().toInt();
    percorreMonitoramento(
        *Q_RomaneioEnvioXMLMonitoramento, RichProgresso,
        [](db::Query& q) {
            const QString status = texto(q, "STATUS_MONITORAMENTO");
            return (status == QLatin1String("A") || status == QLatin1String("M")) &&
                   inteiro(q, "POSSUI_NOTA_APROVADAS") <= 0;
        },
        [&](db::Query& q, qint64 romaneio) {
            RegistraLogMonitoramento(RichProgresso, QString(), Qt::black);
            RegistraLogMonitoramento(RichProgresso,
                                     QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."),
                                     Qt::black);
            QString mensagem, recebido;
            int codigo = 0;
            // The trip is identified by the protocol stored on the list it went under, together
            // with that list's number; both come from the current row.
            CancelarViagemMonitoramento(texto(q, "PROTOCOLO_ENVIO_MONI"), QString::number(romaneio),
                                        QString(), mensagem, true, codigo, recebido, empresa);
            registraResultado(RichProgresso, codigo,
                              QStringLiteral("Integração Viagem Cancelada! ") + mensagem, mensagem);
        });
}

// Runs the same sending as after a send, on the notes under key 1, so lists that are no longer at
// "P" are passed over here too.
void TF_eDoc::BtnMonitoramentoClick()
{
    // The handler can also be called directly, and then the widget's own disabled state would not
    // stop it.
    if (!btnMonitoramento->isEnabled())
        return;
    // Any answer other than Yes, closing the dialog included, sends nothing.
    if (ui::MessageDlg(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"),
                       ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return;
    enviarXMLMonitoramento();
}

// Works on its own loop because there is no status to filter by and no result code to judge: a
// list counts as sent when the call returns without throwing.
void TF_eDoc::enviarXMLSafeTrace()
{
    reabre(Q_RomaneioXMLSafeTrace);
    db::Query& q = *Q_RomaneioXMLSafeTrace;
    const int empresa = empresaAtual().toInt();
    // An empty result simply skips the loop, and nothing is logged.
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 romaneio = romaneioDe(q);
        try {
            RegistraLogSafeTrace(RichProgresso, QStringLiteral(" "), Qt::black);
            RegistraLogSafeTrace(RichProgresso,
                                 QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: ") +
                                     QString::number(romaneio),
                                 Qt::black);
            QString resposta;
            EnviarRomaneioSafeTrace(resposta, true, romaneio, empresa);
            RegistraLogSafeTrace(RichProgresso, QStringLiteral("Envio do XML Concluído!"), kVerde);
        } catch (const std::exception& e) {
            // A failure said nowhere would pass for a send; the next list still goes.
            RegistraLogSafeTrace(RichProgresso,
                                 QStringLiteral("Falha ao enviar o XML da Safe Trace do Romaneio: ") +
                                     QString::number(romaneio) + QStringLiteral(". Erro: ") + MensagemErro(e),
                                 Qt::red);
        }
    }
}

// Drives the integration form from code for each list not yet sent, and copies the form's outcome
// into this window's log. The query already leaves out companies without trip monitoring; lists
// with pending notes are left out in the loop.
void TF_eDoc::enviarMonitoramentoViagem()
{
    reabre(Q_RomaneioEnvioMonitoramentoViagem);
    db::Query& q = *Q_RomaneioEnvioMonitoramentoViagem;
    // The heading is logged only when there is at least one row, though that row may still be
    // passed over below.
    if (!q.IsEmpty())
        exibirLog(QStringLiteral("Iniciando Integração Trafegus"));
    const int empresa = empresaAtual().toInt();
    for (q.First(); !q.Eof(); q.Next()) {
        if (inteiro(q, "UTILIZA_MONITORAMENTO_VIAGEM") != 1 || inteiro(q, "POSSUI_NOTA_PENDENTES") > 0)
            continue;
        const qint64 romaneio = romaneioDe(q);
        // 'P' or 0 is a trip not yet sent; another number is the service's own state. Anything else
        // is no status at all: said, and the other lists still go.
        const QString status = texto(q, "STATUS_MONITORAMENTO");
        // toInt yields 0 and leaves this flag false for "P" as well as for nonsense, so the letter
        // is compared on its own. "P" and "0" go on to the sending, "3" is passed over silently,
        // and "X" is logged in red.
        bool numero = false;
        const int valor = status.toInt(&numero);
        if (status != QLatin1String("P") && !numero) {
            exibirLog(QStringLiteral("Status de monitoramento inválido (") + status +
                          QStringLiteral(") do Romaneio: ") + QString::number(romaneio),
                      Qt::red);
            continue;
        }
        // A nonzero number means the service already has a state for this trip, so it is not sent
        // again.
        if (status != QLatin1String("P") && valor != 0)
            continue;
        try {
            exibirLog(QStringLiteral(" "));
            // The form is created with this window as owner, and its steps are called by hand in
            // the order the form needs: log callback, company and list first, then FormShow, then
            // the send button's handler.
            auto* integracao = ui::CreateForm(F_IntegracaoMonitoramentoViagens, this);
            integracao->logDoGerenciador = [this](const QString& texto, const QColor& cor) {
                // False tells the form that its line was not taken, which happens while this
                // window is not visible.
                if (!isVisible())
                    return false;
                exibirLog(texto, cor);
                return true;
            };
            integracao->vCodigoEmpresa = empresa;
            // The form keeps the list number as a double, hence the cast back from the 64-bit
            // value.
            integracao->vSequencialRomaneio = static_cast<double>(romaneio);
            integracao->FormShow();
            integracao->btn_EnviaClick();
            // Read after the click handler has returned; the flag vViagemFaturada decides between
            // success and error, and the memo's text is what gets logged either way.
            const QString retorno = integracao->memoRetorno->Text();
            if (integracao->vViagemFaturada) {
                exibirLog(QStringLiteral("Envio da Integração da Viagem Concluída!"), kVerde);
                exibirLog(retorno, kVerde);
            } else {
                exibirLog(QStringLiteral("Erro: ") + retorno, Qt::red);
            }
        } catch (const std::exception& e) {
            exibirLog(QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: ") +
                          QString::number(romaneio) + QStringLiteral(". Erro: ") + MensagemErro(e),
                      Qt::red);
        }
    }
}
