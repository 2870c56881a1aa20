// The emission mode of the points of sale: whether the server's NFC-e service answers, its
// configured mode and service status, the switch of its NFC-e and NF-e modes, the emission type
// of a company's points of sale and its log, and the re-send of a receipt whose fate at the
// authority differs from the database. The point-of-sale front end decides when to call them.
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QTextEdit>

namespace {

const QString kErroModo = QStringLiteral("Problemas ao alterar Modo!\r");
const QString kAtualizado = QStringLiteral("Atualização realizada!");

// Picks the database for the two point-of-sale writers below: tcDBE gives the connection of the
// points of sale, any other type the one named Data_Base.
QString conexao(TTipoConexao tipo)
{
    return tipo == tcDBE ? edoc::conexaoPDV() : QStringLiteral("Data_Base");
}

// Looks for the word anywhere in the text, in any case, so a class name such as
// EspdManNFCeStandByException counts as well as a plain EXCEPTION.
bool temExcecao(const QString& texto)
{
    return texto.contains(QLatin1String("EXCEPTION"), Qt::CaseInsensitive);
}

// A status reply without its markers is not one: the reading would leave every field empty
// and the caller would take an unknown server for a normal one.
void exigeStatus(const TManagerEDoc& manager, const QString& resposta)
{
    // Both markers are required, in this exact case. The message quotes at most 200 characters of
    // the reply, enough to recognise a foreign page without flooding the dialog.
    if (!resposta.contains(QLatin1String("AMBIENTE=")) || !resposta.contains(QLatin1String("MODOATUAL=")))
        throw platform::Exception(QStringLiteral("A resposta do Manager eDoc (%1) à consulta de status não é legível: %2")
                                      .arg(manager.ServerURL, resposta.left(200)));
}

} // namespace

bool TF_eDoc::verificarManagerAtivoNFCe()
{
    try {
        // The mode request is used as a sign of life: a reply without an exception means the
        // service works. Just a communication failure is turned into false; errors of another type
        // go on to the caller.
        return !temExcecao(Manager->Get(QStringLiteral("nfce/modo")));
    } catch (const FalhaComunicacaoEDoc&) {
        // No answer: the service is not there to issue with.
        return false;
    }
}

// GetConfig=1 makes this a reading of the configured mode. The switches below use the same paths
// with a mode parameter instead. The reply is returned raw and unchecked, so the caller has to
// read it and look for an exception.
QString TF_eDoc::consultaFormaEmissao(const QString& caminho)
{
    return Manager->Get(caminho, ParametrosManager().Texto(QStringLiteral("GetConfig=1")));
}

QString TF_eDoc::ConsultaFormaEmissaoNFCE()
{
    return consultaFormaEmissao(QStringLiteral("nfce/modo"));
}

QString TF_eDoc::ConsultaFormaEmissaoNFE()
{
    return consultaFormaEmissao(QStringLiteral("nfe/modo"));
}

// Translates the emission type into the name the server uses before asking for the switch: 1 stays
// 1, 5 becomes FSDA and 9 becomes 10. A failure is shown here and returned as false, so the caller
// must test the result and need not catch it.
bool TF_eDoc::SetarModoManagerNFCe(const QString& modo)
{
    const QString texto = modo == QLatin1String("1")   ? QStringLiteral("1")
                          : modo == QLatin1String("5") ? QStringLiteral("FSDA")
                          : modo == QLatin1String("9") ? QStringLiteral("10")
                                                       : QString();
    try {
        // A refused switch must not pass for a done one: the points of sale would follow it.
        Manager->validaException(
            Manager->Get(QStringLiteral("nfce/modo"), ParametrosManager().Texto(QStringLiteral("modo=")).Valor(texto)));
        return true;
    } catch (const std::exception& e) {
        ui::MessageDlg(kErroModo + MensagemErro(e), ui::mtError, {ui::mbOK});
        return false;
    }
}

// Switches the NF-e mode by name. An empty mode returns false without a request or a message; a
// refusal is shown and also gives false.
bool TF_eDoc::AlterarModoNFeParametros(const QString& modo)
{
    if (modo.isEmpty())
        return false;
    // The server's spelling has no hyphen. The message to the user still shows modo as it came in.
    const QString texto = modo == QLatin1String("FS-DA") ? QStringLiteral("FSDA") : modo;
    try {
        Manager->validaException(
            Manager->Get(QStringLiteral("nfe/modo"), ParametrosManager().Texto(QStringLiteral("Modo=")).Valor(texto)));
    } catch (const std::exception& e) {
        ui::MessageDlg(kErroModo + MensagemErro(e), ui::mtError, {ui::mbOK});
        return false;
    }
    // Any mode but NORMAL, compared without regard to case, is announced as a contingency: FS-DA
    // reads "para Contingência FS-DA", while Normal is named alone.
    const QString sucesso = QStringLiteral("Modo de Emissão alterado com sucesso para ");
    ui::MessageDlg(modo.toUpper() != QLatin1String("NORMAL") ? sucesso + QStringLiteral("Contingência ") + modo + QLatin1Char('\r')
                                                             : sucesso + modo,
                   ui::mtInformation, {ui::mbOK});
    return true;
}

// Writes the emission type, contingency date and reason on the active points of sale of one
// company. It does not contact the server, so the mode there has to be switched separately through
// the methods above.
void TF_eDoc::AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                       const QString& Motivo_Contingencia, const QDateTime& Data_Contingencia)
{
    // One statement: every active point of sale changes, or none does.
    db::Query q;
    q.DatabaseName = conexao(TipoConexao);
    q.SQL = QStringLiteral("UPDATE TARVO_PDV.PDV SET TIPO_EMISSAO = :TIPO, CONTINGENCIA_DATA = TARVO_PDV.FORMAT_DATE_PDV(:DATA), "
                           "CONTINGENCIA_MOTIVO = :MOTIVO WHERE CODIGO_EMPRESA = :EMPRESA AND ATIVO = 1");
    q.ParamByName(QStringLiteral("TIPO"))->AsString = TipoEmissao;
    // A date at or before the calendar's zero clears the contingency date.
    const bool semData = !Data_Contingencia.isValid() || Data_Contingencia <= QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // The date goes as text in day/month/year order with seconds, because FORMAT_DATE_PDV in the
    // statement does the conversion; without a date an empty text is sent.
    q.ParamByName(QStringLiteral("DATA"))->AsString =
        semData ? QString() : Data_Contingencia.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    q.ParamByName(QStringLiteral("MOTIVO"))->AsString = Motivo_Contingencia;
    q.ParamByName(QStringLiteral("EMPRESA"))->AsFloat = Codigo_Empresa;
    q.ExecSQL();
}

// Logs a change of emission type with one row for each active point of sale of the company whose
// integration mode is ONLINE, not just for the one that made the change. The row's date is that
// point of sale's contingency date, or the database time when it has none, so
// AtualizarTipoEmissaoPDVs should run first if the new date is to be logged.
void TF_eDoc::InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa,
                                    const QString& Motivo, const QString& Usuario, const QString& ContingenciaForma,
                                    TTipoConexao TipoConexao)
{
    db::Query q;
    q.DatabaseName = conexao(TipoConexao);
    q.SQL = QStringLiteral(
        "INSERT INTO TARVO_PDV.PDV_LOG_TIPO_EMISSAO (ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, DATA, MOTIVO, TIPO_EMISSAO, "
        "USUARIO, ID_USUARIO, CONTINGENCIA_FORMA) "
        "SELECT TARVO_PDV.SQ_PDV_LOG_TIPO_EMISSAO, P.SEQUENCIAL_PDV, NVL(P.CONTINGENCIA_DATA, SYSDATE), "
        "CASE WHEN P.SEQUENCIAL_PDV = :PDV THEN :MOTIVO ELSE SUBSTR(:OUTROS, 1, 256) END, "
        ":TIPO, :USUARIO, :ID_USUARIO, :FORMA FROM TARVO_PDV.PDV P "
        "WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.ATIVO = 1 AND P.MODO_INTEGRACAO = 'ONLINE'");
    q.ParamByName(QStringLiteral("PDV"))->AsFloat = SequencialPDV;
    q.ParamByName(QStringLiteral("MOTIVO"))->AsString = Motivo;
    // The point of sale that made the change gets the plain reason. The others get this text
    // naming it: changed by 12, they read "Tipo Emissão Alterado pelo PDV:  12 Motivo: ..." The
    // SQL cuts it at 256 characters, as the prefix makes it longer than the reason alone.
    q.ParamByName(QStringLiteral("OUTROS"))->AsString = QStringLiteral("Tipo Emissão Alterado pelo PDV:  ") +
                                                       QString::number(SequencialPDV, 'f', 0) +
                                                       QStringLiteral(" Motivo: ") + Motivo;
    q.ParamByName(QStringLiteral("TIPO"))->AsFloat = TipoEmissao;
    q.ParamByName(QStringLiteral("USUARIO"))->AsString = Usuario;
    q.ParamByName(QStringLiteral("ID_USUARIO"))->AsFloat = IdUsuario;
    q.ParamByName(QStringLiteral("FORMA"))->AsString = ContingenciaForma;
    q.ParamByName(QStringLiteral("EMPRESA"))->AsFloat = CodigoEmpresa;
    q.ExecSQL();
}

TStatusNFCe TF_eDoc::ConsultarStatusNFCe(QTextEdit* mmFita)
{
    linhaLogNFCe(QStringLiteral("Consultando Status do Serviço..."), mmFita, 0);
    const QString resposta = Manager->Get(QStringLiteral("nfce/status"));
    // Exceptions are ruled out first and the markers checked next, so ValidarStatusNFCe is given a
    // reply it can read. A reply that fails either step raises an exception and does not reach the
    // log.
    Manager->validaException(resposta);
    exigeStatus(*Manager, resposta);
    const TStatusNFCe status = ValidarStatusNFCe(resposta);
    linhaLogNFCe(QStringLiteral("   ") + resposta, mmFita, 0);
    return status;
}

TStatusNFCe TF_eDoc::ConsultarStatusNFe(QTextEdit* mmFita)
{
    const QString resposta = Manager->Get(QStringLiteral("nfe/status"));
    // With an expired certificate the checks and the reading are skipped, so the caller gets this
    // status with its default values, and the raw reply still goes to the log.
    TStatusNFCe status;
    if (!verificaCertificadoVencido(resposta)) {
        Manager->validaException(resposta);
        exigeStatus(*Manager, resposta);
        status = ValidarStatusNFeParametros(resposta);
    }
    linhaLogNFCe(QStringLiteral("   ") + resposta, mmFita, 0);
    return status;
}

// Same request as ConsultarStatusNFe but without the reading: the caller gets the raw text. A
// reply about an expired certificate is returned instead of raised, so the caller must be ready to
// find one.
QString TF_eDoc::ConsultarStatusNFeParametros()
{
    const QString resposta = Manager->Get(QStringLiteral("nfe/status"));
    if (!verificaCertificadoVencido(resposta))
        Manager->validaException(resposta);
    return resposta;
}

// Takes the receipt out of the offline contingency resolve when the server says its emission time
// is late or answers with the stand-by exception. Other replies change nothing, and neither does a
// receipt whose flag is not 1.
void TF_eDoc::TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom)
{
    if (!retorno.toUpper().contains(QLatin1String("DATA-HORA DE EMISSAO ATRASADA")) &&
        !retorno.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive))
        return;
    db::Query q;
    q.DatabaseName = edoc::conexaoPDV();
    q.SQL = QStringLiteral("UPDATE TARVO_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 0 "
                           "WHERE ID_CUPOM = :ID_CUPOM AND RESOLVER_CONTINGENCIA_OFFLINE = 1");
    q.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
    q.ExecSQL();
}

// Asks once just to see whether there is a line, and if so lets consultarNFCePorChave ask again
// and read it. For an unknown key the answer carries the receipt id and an empty situation, which
// is what sends ReenviarNFCe on to its sending part.
TRetornoManager TF_eDoc::consultaReenvioNFCe(const QString& chave, TTipoEnvioNFCe TipoEnvio, double idCupom)
{
    // The server answers a key it does not know with no line at all: a state of its own, not garbage.
    const QString resposta = Manager->Get(
        QLatin1String(TipoEnvio == teNFCE ? "nfce/consulta" : "nfe/consulta"),
        ParametrosManager().Texto(QStringLiteral("limite=1&") + camposConsultaNFCe(TipoEnvio)).Valor(chave));
    if (resposta.trimmed().isEmpty()) {
        TRetornoManager desconhecido;
        desconhecido.id_documento = idCupom;
        return desconhecido;
    }
    return consultarNFCePorChave(chave, TipoEnvio, idCupom);
}

// Compares the receipt in the database with what the server knows and brings them together. An
// authorised one is recorded, a cancelled one is recorded and gives false, one in process is
// resolved, and an unknown one is sent. A receipt without an access key gives false before any
// request.
bool TF_eDoc::ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                           const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente)
{
    auto log = [&](const QString& texto) { linhaLogNFCe(texto, mmFita, idCupom); };
    db::Query& cupom = consultaCupomNFCe(idCupom);
    const QString chave = cupom.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString().trimmed();
    if (chave.isEmpty())
        return false;
    const QString situacaoCupom = cupom.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    TRetornoManager retorno = consultaReenvioNFCe(chave, TipoEnvio, idCupom);
    // A reference, not a copy: once retorno is assigned again below, it shows the new situation.
    // The branches are chosen before that happens, and the order must stay so.
    const QString& situacao = retorno.situacao;

    if (situacao == QLatin1String("A")) {
        // If the database already has A there is nothing to write or log, and the receipt still
        // counts as sent.
        if (situacaoCupom != QLatin1String("A")) {
            log(QStringLiteral("O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."));
            setarSituacaoNFCeAutorizada(retorno);
            log(kAtualizado);
            log(retorno.descricaoRetorno);
        }
        return true;
    }
    if (situacao == QLatin1String("C")) {
        log(QStringLiteral("O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema."));
        if (situacaoCupom != QLatin1String("C")) {
            QDateTime data = QDateTime::fromString(retorno.dataCancelamento, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            // An unreadable cancellation date does not stop the update; the server's current time
            // is used in its place.
            if (!data.isValid())
                data = fDataServidor();
            setarSituacaoNFCeCancelada(data, QStringLiteral("Cancelamento da NFCe"), UserName, idCupom);
            log(kAtualizado);
            log(retorno.descricaoRetorno);
        }
        return false;
    }
    static const QStringList emProcesso{QStringLiteral("RECEBIDA"), QStringLiteral("ENVIADA"), QStringLiteral("REGISTRADA"),
                                        QStringLiteral("P")};
    // Still in process at the server: it is resolved first and then queried again, because the
    // situation read above is out of date by now. True comes back just when the new reading is A.
    if (emProcesso.contains(situacao)) {
        const QString resolvido = ResolverNFCe(idCupom, chave, mmFita, TipoEnvio);
        // The reply of the resolve can lift the offline flag, but just for receipts the caller
        // marks as pending with docPendente 1.
        if (docPendente == 1)
            TratarRejeicaoManagerNFCe(resolvido, idCupom);
        retorno = consultarNFCePorChave(chave, TipoEnvio, idCupom);
        aplicarSituacaoNFCe(retorno, mmFita, TipoEnvio);
        return retorno.situacao == QLatin1String("A");
    }
    // Any other known situation, a rejection for instance, is not sent again. Its description is
    // logged, and the result is true unless that description mentions an exception.
    if (!situacao.isEmpty()) {
        retorno = consultarNFCePorChave(chave, TipoEnvio, idCupom);
        log(retorno.descricaoRetorno);
        return !temExcecao(retorno.descricaoRetorno);
    }
    // The server does not know the receipt: typed again and sent, unless it was annulled.
    if (situacaoCupom == QLatin1String("P"))
        setarSituacaoNFCeDigitacao(idCupom);
    db::Query ignorado;
    ignorado.DatabaseName = edoc::conexaoPDV();
    ignorado.SQL = QStringLiteral("SELECT SITUACAO_CUPOM_IGNORADO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
    ignorado.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
    ignorado.Open();
    if (ignorado.Fields(0)->AsString() == QLatin1String("N") && situacaoCupom == QLatin1String("I")) {
        setarSituacaoNFCeNaoTransmitida(idCupom);
        log(QStringLiteral("Documento Não encontrado. Cupom foi ANULADA"));
        return false;
    }
    // Reached just when the server has no record of the key, so sending cannot repeat a document
    // it already holds. A receipt that was in P has been put back to typing by now.
    return EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
}
