// Operations on a point-of-sale receipt after its send: the consultation by key, the resolve of a
// receipt stuck in processing, the cancellation, the voiding of a range, the printing, the PDF,
// the e-mail and the XML. Every statement runs on the point of sale's connection; every step is
// written into the receipt's running log.
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_SAT.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTime>

namespace {

// Carries out what can happen to a point-of-sale receipt once it has been sent, by asking the
// document server through Manager and recording the result on the point of sale's connection.
// Consulting, resolving and cancelling all go through consultarNFCePorChave, so the receipt's
// state comes from a consultation and not from the reply to the request. Voiding, cancelling and
// the settings they send rely on the query of parametrosNFCe, which is opened if closed and must
// already be bound to the right company and point of sale. Replies of three delimited columns are
// read by tresColunas.
const QString kSeparador = QString(40, QLatin1Char('-'));
const QColor kVerde(0, 128, 0);

// Any type other than teNFCE counts as NF-e, here and in caminhoNFCe, so the label in the log and
// the path of the request agree.
QString rotuloNFCe(TTipoEnvioNFCe tipo)
{
    return tipo == teNFCE ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// Builds the server path from the type and the operation: teNFCE with "cancela" gives
// "nfce/cancela", any other type "nfe/cancela".
QString caminhoNFCe(TTipoEnvioNFCe tipo, const char* operacao)
{
    return (tipo == teNFCE ? QStringLiteral("nfce/") : QStringLiteral("nfe/")) + QLatin1String(operacao);
}

// Names the connection on a query and hands the same query back, so that the call can be chained.
// A new query has to pass through here before it is opened or executed.
db::Query& noPDV(db::Query& q)
{
    q.DatabaseName = edoc::conexaoPDV();
    return q;
}

// A statement of the receipt (":ID_CUPOM" bound) on the point of sale's connection.
db::Query& doCupom(db::Query& q, const QString& sql, double idCupom)
{
    // The statement must contain :ID_CUPOM, since it is bound straight after the text is set.
    // Further parameters are left to the caller, who binds them before executing.
    noPDV(q).SQL = sql;
    q.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
    return q;
}

// The server did not confirm the cancellation: undone, and said in red with the cancel's reply.
struct CancelamentoNaoConfirmado
{
    // Holds the third column of the cancel reply. The type does not derive from std::exception, so
    // the general handler in CancelarNFCe cannot take it and the case keeps its own, quieter
    // ending.
    QString descricao;
};

// A reply "first|second|rest" split at the delimiter; fewer than two delimiters is not such a
// reply and is refused naming the server.
void tresColunas(const TManagerEDoc& manager, const QString& resposta, const char* pedido, QString& primeira,
                 QString& segunda, QString& resto)
{
    // The delimiter comes from the server settings. With "|", the reply "123|101|a|b" gives "123",
    // "101" and "a|b": further delimiters stay in the rest, so a description containing one is not
    // cut.
    const QString& d = manager.delimitador;
    // An empty delimiter is refused first, as nothing could be split by it. The message quotes at
    // most 200 characters of the reply, which keeps an unexpected page of text out of the dialog
    // and the log.
    if (d.isEmpty() || resposta.count(d) < 2)
        throw platform::Exception(QStringLiteral("A resposta do Manager eDoc (%1) ao pedido de %2 não é legível: %3")
                                      .arg(manager.ServerURL, QLatin1String(pedido), resposta.left(200)));
    primeira = resposta.section(d, 0, 0);
    segunda = resposta.section(d, 1, 1);
    resto = resposta.section(d, 2);
}

} // namespace

// Takes the date from the database, not from the till's own clock, so cancellations and the year
// of a voiding do not depend on how each machine is set.
QDateTime TF_eDoc::ServerDate()
{
    db::Query q;
    noPDV(q).SQL = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
    q.Open();
    return q.Fields(0)->AsDateTime();
}

// Same date as ServerDate, but any std::exception is replaced by one fixed message and its detail
// is dropped. CancelarNFCe uses this one because the message ends up in front of the user.
QDateTime TF_eDoc::fDataServidor()
{
    try {
        return ServerDate();
    } catch (const std::exception&) {
        throw platform::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

TRetornoManager TF_eDoc::consultarNFCePorChave(const QString& chave, TTipoEnvioNFCe TipoEnvio, double id)
{
    // A blank filter would list every receipt of the server.
    if (chave.trimmed().isEmpty())
        throw platform::Exception(QStringLiteral("Chave de acesso não informada."));
    // limite=1 asks for a single record, and the key is added as a value after the ready-made list
    // of fields.
    const QString resposta = Manager->Get(
        caminhoNFCe(TipoEnvio, "consulta"),
        ParametrosManager().Texto(QStringLiteral("limite=1&") + camposConsultaNFCe(TipoEnvio)).Valor(chave));
    Manager->validaException(resposta);
    TRetornoManager retorno = lerRetornoConsultaNFCe(resposta, id, TipoEnvio, chave);
    // The code 100 is looked for in both fields, because it may stand where the description
    // belongs. 150 is accepted in the code only.
    const bool autorizado = retorno.descricaoRetorno == QLatin1String("100") || retorno.codigoRetorno == QLatin1String("100") ||
                            retorno.codigoRetorno == QLatin1String("150");
    // Replaces the description with readable text for authorised receipts only: code 150 on an
    // NFC-e gives the "Fora Do Prazo" wording, while on an NF-e it gives the plain one. In other
    // cases the server's description is kept.
    if (autorizado)
        retorno.descricaoRetorno = TipoEnvio != teNFCE                           ? QStringLiteral("Autorizado o uso da NFe")
                                   : retorno.codigoRetorno == QLatin1String("150") ? QStringLiteral("Autorizado o uso da NFCe, Autorização Fora Do Prazo")
                                                                                   : QStringLiteral("Autorizado o uso da NFCe");
    return retorno;
}

// Wraps consultarNFCePorChave in log lines and changes nothing on the receipt. If the consultation
// throws, the error goes to the caller and the closing lines are not written.
TRetornoManager TF_eDoc::ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                       TTipoEnvioNFCe TipoEnvio)
{
    auto log = [&](const QString& texto) { linhaLogNFCe(texto, mmFita, 0); };
    log(kSeparador);
    log(QStringLiteral("Consultando NFCe..."));
    log(QStringLiteral("   Aguardando retorno da SEFAZ..."));
    const TRetornoManager retorno = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_Cupom);
    log(QStringLiteral("   ") + retorno.descricaoRetorno);
    log(QStringLiteral("Término da Consulta."));
    log(kSeparador);
    return retorno;
}

// Consults, asks the server to resolve, and consults again to apply the new state. A
// std::exception is logged instead of thrown, so the caller sees only the returned text, which
// stays empty when the receipt could not be resolved or no answer came.
QString TF_eDoc::ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    auto log = [&](const QString& texto) { linhaLogNFCe(texto, mmFita, 0); };
    QString resultado;
    log(kSeparador);
    try {
        log(QStringLiteral("Consultando a ") + rotuloNFCe(TipoEnvio) + QStringLiteral("..."));
        TRetornoManager retorno = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_cupom);
        // Compared as whole words against the state just consulted. A receipt already authorised
        // or cancelled is not in the list and leaves here without a request to resolve it.
        static const QStringList resolviveis{QStringLiteral("P"), QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA"),
                                             QStringLiteral("RECEBIDA"), QStringLiteral("REJEITADA")};
        if (!resolviveis.contains(retorno.situacao)) {
            log(QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido "
                               "podem ser resolvidos!"));
            log(kSeparador);
            return resultado;
        }
        try {
            log(QStringLiteral("Resolvendo..."));
            // Lets the log line above be painted before the request blocks the window.
            QCoreApplication::processEvents();
            QElapsedTimer tempo;
            tempo.start();
            const QString resposta = Manager->Post(caminhoNFCe(TipoEnvio, "resolve"),
                                                   ParametrosManager().Campo(QStringLiteral("chaveNota"), chave_Acesso));
            // Milliseconds are shown as a time of day: 65000 becomes 00:01:05. This form holds for
            // anything under 24 hours.
            log(QStringLiteral("Tempo de processamento Sefaz..: ") +
                QTime::fromMSecsSinceStartOfDay(static_cast<int>(tempo.elapsed())).toString(QStringLiteral("HH:mm:ss")));
            QCoreApplication::processEvents();
            // Stored before the reply is checked, so the caller gets the server's text even when
            // validaException refuses it.
            resultado = TF_SAT::ReplaceCaracteres(resposta);
            Manager->validaException(resposta);
            // The reply to the resolve request is not read for the state; a fresh consultation is,
            // and its result is what aplicarSituacaoNFCe puts on the receipt.
            retorno = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_cupom);
            aplicarSituacaoNFCe(retorno, mmFita, TipoEnvio);
            log(retorno.descricaoRetorno);
        } catch (const FalhaComunicacaoEDoc& e) {
            // No answer is no refusal: the authority may have decided, the receipt stays as it is.
            log(QStringLiteral("   ") + MensagemErro(e));
        } catch (const std::exception& e) {
            const QString erro = MensagemErro(e);
            log(QStringLiteral("   ") + erro);
            // Set on each failure that reaches this handler, to true or to false, so a stand-by
            // flagged by an earlier receipt does not linger.
            exceptionStandBy = erro.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
            try {
                // The receipt is discarded only when the error text names none of these three
                // conditions: handle not found, server in contingency mode, or stand-by. The match
                // is on the text, so a change in the server's wording changes which receipts are
                // discarded.
                if (!erro.contains(QLatin1String("EspdManNFCeHandleNotFoundException")) &&
                    !erro.contains(QStringLiteral("O ManagerEdoc está em modo de contingência")) &&
                    !erro.contains(QLatin1String("EspdManNFCeStandByException")))
                    DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
            } catch (const std::exception& d) {
                log(QStringLiteral("   ") + MensagemErro(d));
            }
            // A try block of its own, so this step still runs when the discard above failed, and
            // also when the discard was left out.
            try {
                setarSituacaoNFCeDigitacao(id_cupom);
            } catch (const std::exception& d) {
                log(QStringLiteral("   ") + MensagemErro(d));
            }
        }
    } catch (const std::exception& e) {
        // The first consultation failed: nothing was asked of the receipt.
        log(QStringLiteral("   ") + MensagemErro(e));
    }
    // Closes the block in the log after success and after a handled failure alike; the early
    // return above writes its own.
    log(kSeparador);
    return resultado;
}

// Refuses by throwing when the receipt's point of sale has a closing at or after the receipt's
// creation. A receipt of 10:00 is blocked by a closing at 18:00 the same day, but not by one from
// the evening before.
void TF_eDoc::caixaFechadoCupom(double idCupom)
{
    db::Query q;
    doCupom(q,
            QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.FECHAMENTO F JOIN TARVO_PDV.CUPOM C "
                           "ON C.SEQUENCIAL_PDV = F.SEQUENCIAL_PDV "
                           "WHERE C.ID_CUPOM = :ID_CUPOM AND F.DATA_FECHAMENTO >= C.CRIACAO_DATA"),
            idCupom)
        .Open();
    if (q.Fields(0)->AsInteger() > 0)
        throw platform::Exception(QStringLiteral("Fechamento de caixa já realizado."));
}

// Writes the local side of a cancellation in two statements and opens no transaction itself. The
// caller has to supply one, or a failure of the second would leave the first in place.
void TF_eDoc::setarSituacaoNFCeCancelada(const QDateTime& data, const QString& justificativa, const QString& usuario,
                                         double idCupom)
{
    db::Query cupom;
    doCupom(cupom,
            QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'C', "
                           "CANCELAMENTO_DATA = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'), "
                           "CANCELAMENTO_MOTIVO = :MOTIVO, CANCELAMENTO_USER = :USUARIO, "
                           "SITUACAO_WS_OFFLINE = 'P' WHERE ID_CUPOM = :ID_CUPOM"),
            idCupom);
    // The date travels as text, so this Qt pattern and the TO_DATE mask in the statement describe
    // the same layout and must change together.
    cupom.ParamByName(QStringLiteral("DATA"))->AsString = data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    cupom.ParamByName(QStringLiteral("MOTIVO"))->AsString = justificativa;
    cupom.ParamByName(QStringLiteral("USUARIO"))->AsString = usuario;
    cupom.ExecSQL();
    // The card payments go to the card reconciliation again.
    db::Query recebimentos;
    doCupom(recebimentos,
            QStringLiteral("UPDATE TARVO_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 0 "
                           "WHERE ID_CUPOM = :ID_CUPOM AND EXISTS (SELECT 1 FROM TARVO_PDV.FORMA_PAGAMENTO "
                           "WHERE CODIGO_FORMA_PGTO_SEFAZ = '05' AND ATIVO = 1)"),
            idCupom)
        .ExecSQL();
}

// Reads the columns as protocol, code and description. The split works on the trimmed reply, while
// retorno_completo keeps the reply exactly as received.
TRetornoManager TF_eDoc::lerRetornoCancelamentoNFCe(const QString& resposta)
{
    TRetornoManager r;
    tresColunas(*Manager, resposta.trimmed(), "cancelamento", r.protocoloCancelamento, r.codigoRetorno,
                r.descricaoRetorno);
    r.retorno_completo = resposta;
    return r;
}

// Cancels only a receipt in state 'A', using the key stored in its row. The local update comes
// first and the server is asked afterwards inside the same unit, so a closed till or a database
// error stops the work before any request goes out. There are three endings: a warning for a wrong
// state and a red line for an unconfirmed cancellation, both returning normally, and a dialog
// followed by Abort for errors.
void TF_eDoc::CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                           QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    (void)chave_Acesso; // the receipt's own key is the one cancelled
    auto log = [&](const QString& texto, const QColor& cor = Qt::black) { linhaLogNFCe(texto, mmFita, id_Cupom, cor); };
    const QString documento = rotuloNFCe(TipoEnvio);
    // Remembers the failure so that the closing separator is still logged before Abort is thrown.
    bool abortar = false;
    log(kSeparador);
    log(QStringLiteral("Cancelando ") + documento + QStringLiteral("..."));

    db::Query Q_Cancelamento_NFCe;
    noPDV(Q_Cancelamento_NFCe).SQL =
        QStringLiteral("SELECT CANCELAMENTO_DATA, SITUACAO, CANCELAMENTO_MOTIVO, NUMERO_CUPOM, DATA_EMISSAO, "
                       "CHAVE_ACESSO, ID_CUPOM FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM");
    Q_Cancelamento_NFCe.ParamByName(QStringLiteral("P_ID_CUPOM"))->AsFloat = id_Cupom;
    Q_Cancelamento_NFCe.Open();
    // A receipt that does not exist gets the same warning as one in another state.
    if (Q_Cancelamento_NFCe.IsEmpty() || Q_Cancelamento_NFCe.FieldByName(QStringLiteral("SITUACAO"))->AsString() != QLatin1String("A")) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica "
                                      "na situação \"Autorizada\"!"),
                       ui::mtWarning, {ui::mbOK});
    } else {
        const QString chave = Q_Cancelamento_NFCe.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
        try {
            // Joins the caller's transaction (which commits it) or runs in one of its own: the
            // receipt is cancelled with its protocol, or not at all.
            PassoDaUnidade(db::Database::Get(edoc::conexaoPDV()), QStringLiteral("CANCELA_NFCE"), [&] {
                // First in the unit, so nothing has been written or asked when the till is already
                // closed.
                caixaFechadoCupom(id_Cupom);
                setarSituacaoNFCeCancelada(fDataServidor(), Justificativa, UserName, id_Cupom);
                db::Query& pdv = parametrosNFCe();
                // An open query is used as it stands; a closed one is opened again with the
                // parameters it was last given.
                if (!pdv.Active())
                    pdv.Open();
                const QString resposta =
                    Manager->Post(caminhoNFCe(TipoEnvio, "cancela"),
                                  ParametrosManager()
                                      .Campo(QStringLiteral("ChaveNota"), chave)
                                      .Campo(QStringLiteral("Justificativa"), Justificativa)
                                      .Campo(QStringLiteral("CNPJ"), pdv.FieldByName(QStringLiteral("CNPJ"))->AsString())
                                      .Campo(QStringLiteral("Grupo"), pdv.FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString()));
                Manager->validaException(resposta);
                // Kept for the unconfirmed case, where it is the only explanation the user gets.
                // Reading it also refuses a reply that lacks its three columns.
                const QString descricao = lerRetornoCancelamentoNFCe(resposta).descricaoRetorno;
                // The reply to the request is not taken as proof: only a consultation that returns
                // state "C" lets the unit finish. Throwing is what makes it undo the local update.
                const TRetornoManager lido = consultarNFCePorChave(chave, TipoEnvio, id_Cupom);
                if (lido.situacao != QLatin1String("C"))
                    throw CancelamentoNaoConfirmado{descricao};
                db::Query protocolo;
                doCupom(protocolo,
                        QStringLiteral("UPDATE TARVO_PDV.CUPOM SET CANCELAMENTO_PROTOCOLO = :PROTOCOLO WHERE ID_CUPOM = :ID_CUPOM"),
                        id_Cupom);
                // The protocol comes from the consultation, not from the first column of the
                // cancel reply.
                protocolo.ParamByName(QStringLiteral("PROTOCOLO"))->AsString = lido.protocoloCancelamento;
                try {
                    protocolo.ExecSQL();
                } catch (const std::exception& e) {
                    throw platform::Exception(
                        QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: ") +
                        MensagemErro(e));
                }
            });
            log(QStringLiteral("   Evento Registrado e Vinculado a ") + documento + QStringLiteral("!"), kVerde);
        } catch (const CancelamentoNaoConfirmado& n) {
            // No dialog and no Abort here: the caller gets a normal return and has to read the
            // receipt's state to know that it was not cancelled.
            log(QStringLiteral("   ") + n.descricao, Qt::red);
        } catch (const std::exception& e) {
            const QString erro = MensagemErro(e);
            ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + erro, ui::mtError,
                           {ui::mbOK});
            log(QStringLiteral("   ") + erro, Qt::red);
            abortar = true;
        }
    }
    log(kSeparador);
    // The user has already seen the error in the dialog; Abort only stops the caller from going on
    // as if the receipt were cancelled.
    if (abortar)
        throw platform::Abort();
}

// Same layout as the cancel reply, except that the first column goes into protocolo and not into
// protocoloCancelamento.
TRetornoManager TF_eDoc::lerRetornoInutilizacaoNFCe(const QString& resposta)
{
    TRetornoManager r;
    tresColunas(*Manager, resposta.trimmed(), "inutilização", r.protocolo, r.codigoRetorno, r.descricaoRetorno);
    r.retorno_completo = resposta;
    return r;
}

// Returns quietly when none of the markers is found, otherwise throws the readable part of the
// reply.
void TF_eDoc::validarRejeicaoInutilizacao(const QString& resposta)
{
    // Upper case catches the spelling without accents however it is written. The accented
    // "Rejeição" needs its own test, because upper-casing keeps the accents and would not match
    // REJEICAO.
    const QString maiusculas = resposta.toUpper();
    if (!resposta.contains(QLatin1String("EXCEPTION")) && !maiusculas.contains(QLatin1String("REJEICAO")) &&
        !resposta.contains(QStringLiteral("Rejeição"), Qt::CaseInsensitive) && !maiusculas.contains(QLatin1String("|102|")))
        return;
    const QString& d = Manager->delimitador;
    QString texto = resposta;
    // Cuts the first two columns so that only the description is shown: "0|999|Rejeição: x"
    // becomes "Rejeição: x". A reply with fewer delimiters loses only as many columns as it has,
    // and one with none is thrown whole.
    for (int i = 0; i < 2 && !d.isEmpty(); ++i)
        if (const qsizetype pos = texto.indexOf(d); pos >= 0)
            texto.remove(0, pos + d.size());
    throw platform::Exception(texto);
}

// Asks the server to void the numbers from NotaIni to NotaFin of one series; no local row is
// changed here. With MostrarExcecao false, a rejection comes back to the caller in the returned
// code and description, provided the reply has its three columns.
TRetornoManager TF_eDoc::InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin,
                                        const QString& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio)
{
    db::Query& pdv = parametrosNFCe();
    if (!pdv.Active())
        pdv.Open();
    // The year is sent with two digits, 2031 as "31", and is taken from the database date.
    const QString resposta =
        Manager->Post(caminhoNFCe(TipoEnvio, "inutiliza"),
                      ParametrosManager()
                          .Campo(QStringLiteral("Ano"), ServerDate().toString(QStringLiteral("yy")))
                          .Campo(QStringLiteral("Serie"), Serie)
                          .Campo(QStringLiteral("NFIni"), NotaIni)
                          .Campo(QStringLiteral("NFFin"), NotaFin)
                          .Campo(QStringLiteral("CNPJ"), pdv.FieldByName(QStringLiteral("CNPJ"))->AsString())
                          .Campo(QStringLiteral("Justificativa"), motivo));
    // Checked before the columns are read, so that a rejection in another layout is reported with
    // its own text and not as an unreadable reply.
    if (MostrarExcecao)
        validarRejeicaoInutilizacao(resposta);
    return lerRetornoInutilizacaoNFCe(resposta);
}

// Always prints as NFC-e, since the type is fixed in the call and cannot be chosen by the caller.
void TF_eDoc::ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    linhaLogNFCe(kSeparador, mmFita, 0);
    linhaLogNFCe(QStringLiteral("  Imprimindo..."), mmFita, 0);
    ImprimirNFe_NFCeManagerEdoc(QString(), chave_acesso, teNFCE, QStringLiteral("R"));
}

// Fetches the PDF of the receipt and opens it. With a blank key nothing is requested and only the
// log lines appear; errors from the server or the download go to the caller.
void TF_eDoc::PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    linhaLogNFCe(kSeparador, mmFita, 0);
    linhaLogNFCe(QStringLiteral("  Gerando PDF..."), mmFita, 0);
    if (!chave_acesso.trimmed().isEmpty()) {
        // The receipt's own PDF: the NF-e path knows nothing of an NFC-e key.
        const QString endereco = Manager->Get(caminhoNFCe(teNFCE, "imprime"), ParametrosManager()
                                                                                  .Campo(QStringLiteral("chavenota"), chave_acesso)
                                                                                  .Campo(QStringLiteral("url"), QStringLiteral("1")));
        // The reply is used as the address of the PDF, so an error text has to be stopped here
        // before the download tries to follow it.
        Manager->validaException(endereco);
        AbreArquivo(baixaPdfEDoc(endereco.trimmed(), chave_acesso), this);
    }
    linhaLogNFCe(kSeparador, mmFita, 0);
}

void TF_eDoc::EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso, QTextEdit* mmFita,
                              TTipoEnvioNFCe TipoEnvio)
{
    // Without a recipient or a key there is nothing to ask for, so it leaves before the log is
    // touched.
    if (Emails.isEmpty() || Chave_Acesso.trimmed().isEmpty())
        return;
    auto log = [&](const QString& texto) { linhaLogNFCe(texto, mmFita, idCupom); };
    log(kSeparador);
    log(QStringLiteral("Enviando e-mail..."));
    // Declared outside the try block because the closing lines read it by reference; it stays
    // empty when the request itself throws.
    QString resposta;
    auto fecha = [&] {
        log(QStringLiteral("   ") + resposta);
        log(QStringLiteral("   E-mail enviado para: ") + Emails);
        log(kSeparador);
    };
    try {
        resposta = Manager->Post(caminhoNFCe(TipoEnvio, "email"),
                                 ParametrosManager().Linhas({{QStringLiteral("EmailDestinatario"), Emails},
                                                             {QStringLiteral("ChaveNota"), Chave_Acesso}}));
        Manager->validaException(resposta);
    } catch (...) {
        fecha();
        // Passes the same exception on, whatever its type, once the log block has been closed.
        throw;
    }
    fecha();
}

// Fetches the XML of an authorised receipt, saves it in the window's temporary folder and offers
// to open it. An XML that comes back empty is only logged, whereas a refused reply or a failed
// write throws.
void TF_eDoc::RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio)
{
    auto log = [&](const QString& texto) { linhaLogNFCe(texto, mmFita, id_Cupom); };
    if (chave_acesso.trimmed().isEmpty()) {
        linhaLogNFCe(QStringLiteral("Não existe chave gerada para recuperar o xml."), mmFita, 0);
        return;
    }
    log(kSeparador);
    log(QStringLiteral("Recuperando o xml..."));
    // The filter takes only records in state AUTORIZADA with this key, ordered by handle from the
    // highest down. The fixed query syntax goes in through Texto, the key and the ordering through
    // Valor.
    const QString resposta = Manager->Get(
        caminhoNFCe(TipoEnvio, "consulta"),
        ParametrosManager()
            .Texto(TipoEnvio == teNFCE ? QStringLiteral("&Campos=xmldestinatario&Visao=TspdNFCe&Filtro=chave=")
                                       : QStringLiteral("&Campos=xmldestinatario&Visao=TspdNFe&Filtro=chave="))
            .Valor(chave_acesso)
            .Texto(QStringLiteral("+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem="))
            .Valor(QStringLiteral("handle desc")));
    Manager->validaException(resposta);
    const QString xml = limparXMLRetorno(resposta);
    if (xml.trimmed().isEmpty()) {
        log(QStringLiteral("  Não foi possível recuperar o xml."));
    } else {
        // Named by the key's digits only: nothing of a key leads outside the window's folder.
        QString nome;
        for (const QChar c : chave_acesso)
            if (c.isDigit())
                nome += c;
        // A key without a single digit would leave the name empty, so "cupom" stands in for it.
        // The same key gives the same name, so a repeated recovery replaces the earlier file.
        const QString caminho = pastaTemporariaEDoc() + (nome.isEmpty() ? QStringLiteral("cupom") : nome) + QStringLiteral(".xml");
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves an earlier copy as it was.
        QSaveFile arquivo(caminho);
        const QByteArray conteudo = xml.toUtf8();
        // The three steps run in this order and stop at the first failure; a write shorter than
        // the content counts as one, so a truncated XML is not committed.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
            throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                          .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
        log(QStringLiteral("   Arquivo xml gerado em: ") + QDir::toNativeSeparators(caminho));
        // The file is already saved and stays there whatever the answer. The number is formatted
        // with 'f' and no decimals so that a large id is not shown with an exponent: 12345678, not
        // 1.23457e+07.
        if (ui::MessageDlg(QStringLiteral("Deseja visualizar o arquivo XML referente ao cupom nº ") +
                               QString::number(id_Cupom, 'f', 0) + QStringLiteral("?"),
                           ui::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes)
            AbreArquivo(caminho, this);
    }
    log(kSeparador);
}
