// Sending a point-of-sale receipt as NFC-e (or as the NF-e of a receipt): the checks, the lot
// and its post, the consultation by key, the situation and the XML stored on the receipt, and
// the printing that follows an authorisation. Every statement runs on the point of sale's
// connection; every step is written into the receipt's running log.
#include "edoc/ConexaoPDV.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasArquivos.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString kSeparador = QString(40, QLatin1Char('-'));
const QColor kVerde(0, 128, 0);

void linhaLog(TF_eDoc& janela, const QString& texto, QTextEdit* fita, double idCupom, const QColor& cor = Qt::black)
{
    janela.linhaLogNFCe(texto, fita, idCupom, cor);
}

// Hands back the query it received, so the SQL can be assigned in the same expression. It has to
// be called before Open or ExecSQL, since it is what points the query at the point of sale's
// database.
db::Query& naConexaoPDV(db::Query& q)
{
    q.DatabaseName = edoc::conexaoPDV();
    return q;
}

// One statement on the receipt (":ID_CUPOM" bound) in a unit of work of the point of sale's
// connection; a failure raises as the text given followed by the database's.
void executaNoCupom(const QString& erro, const QString& sql, double idCupom,
                    const std::function<void(db::Query&)>& parametros = {})
{
    // The try stands outside the unit of work, so an exception leaves the lambda and reaches
    // UnidadeDeTrabalho before the message is put together here. Two calls in a row, as for a
    // denied receipt, are two units: the first can be done and the second fail. The number of rows
    // changed is not looked at, and the updates with extra conditions in their WHERE rely on that.
    try {
        UnidadeDeTrabalho(db::Database::Get(edoc::conexaoPDV()), [&] {
            db::Query q;
            naConexaoPDV(q).SQL = sql;
            q.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
            if (parametros)
                parametros(q);
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        // With an empty erro the message is the database's alone. Whatever type was thrown inside,
        // callers get a platform::Exception.
        throw platform::Exception(erro + MensagemErro(e));
    }
}

// The receipt's situation letter alone.
void situacaoCupom(const char* letra, const QString& erro, double idCupom)
{
    executaNoCupom(erro, QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = :SITUACAO WHERE ID_CUPOM = :ID_CUPOM"),
                   idCupom, [letra](db::Query& q) { q.ParamByName(QStringLiteral("SITUACAO"))->AsString = QLatin1String(letra); });
}

// Upper case of the letters a-z only, as the reply's phrases are compared.
QString maiusculasAscii(QString texto)
{
    // The two cases lie 32 apart in ASCII: 'a' is 97 and becomes 65, 'A'. Other characters,
    // accented letters included, pass through unchanged.
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return texto;
}

// The consultation's columns of each kind, in the order they are asked for; the NF-e's has no
// status code.
using CampoRetorno = QString TRetornoManager::*;
// Pointers to members let one loop fill the record for both kinds. The order has to stay that of
// the Campos list in camposConsultaNFCe, because the reply carries no column names. The
// xmldestinatario asked for last is left out of both lists: the reader takes it as whatever
// follows the last column.
const QList<CampoRetorno>& colunasConsulta(TTipoEnvioNFCe tipo)
{
    static const QList<CampoRetorno> nfce{
        &TRetornoManager::protocolo,          &TRetornoManager::chaveAcesso,      &TRetornoManager::codigoRetorno,
        &TRetornoManager::descricaoRetorno,   &TRetornoManager::situacao,         &TRetornoManager::eMailEnviado,
        &TRetornoManager::destinatariosEmail, &TRetornoManager::dataCancelamento, &TRetornoManager::dataAutorizacao,
        &TRetornoManager::numero_documento,   &TRetornoManager::serie_documento,  &TRetornoManager::protocoloCancelamento};
    static const QList<CampoRetorno> nfe{
        &TRetornoManager::protocolo,          &TRetornoManager::chaveAcesso,      &TRetornoManager::descricaoRetorno,
        &TRetornoManager::situacao,           &TRetornoManager::eMailEnviado,     &TRetornoManager::destinatariosEmail,
        &TRetornoManager::dataCancelamento,   &TRetornoManager::dataAutorizacao,  &TRetornoManager::numero_documento,
        &TRetornoManager::serie_documento,    &TRetornoManager::protocoloCancelamento};
    return tipo == teNFCE ? nfce : nfe;
}

QString semQuebraFinal(QString texto)
{
    // Breaks inside the text stay; an empty text ends the loop at once.
    while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    return texto;
}

// The reply is a line of the consultation, with every column asked for.
bool consultaLegivel(const QString& resposta, const QString& delimitador, TTipoEnvioNFCe tipo)
{
    // An empty delimiter is refused first, as nothing could be split by it. The lists hold 12
    // columns for NFC-e and 11 for NF-e, so at least 11 or 10 delimiters are needed. More are
    // accepted, because the XML comes after the last column and may contain the delimiter itself.
    return !delimitador.isEmpty() && !TManagerEDoc::validaExceptionSemRetornarExcecao(resposta.section(delimitador, 0, 0)) &&
           semQuebraFinal(resposta).count(delimitador) >= colunasConsulta(tipo).size() - 1;
}

QString rotulo(TTipoEnvioNFCe tipo)
{
    return tipo == teNFCE ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString tipoCaminho(TTipoEnvioNFCe tipo)
{
    return tipo == teNFCE ? QStringLiteral("nfce") : QStringLiteral("nfe");
}

void gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any of
    // the three steps leaves an earlier file of the same name as it was. A short write counts as a
    // failure too.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
}

// A receipt's file is named by the digits of its key alone: nothing of a key reaches the path.
QString nomeArquivoChave(const QString& chave)
{
    QString digitos;
    for (const QChar c : chave)
        if (c.isDigit())
            digitos += c;
    // Without this check a key with no digits would give the name ".pdf", the same for every such
    // key.
    if (digitos.isEmpty())
        throw platform::Exception(QStringLiteral("Chave de acesso sem dígitos: ") + chave);
    return digitos + QStringLiteral(".pdf");
}

} // namespace

// One line of the receipt's log, in colour and bold unless black (every piece of it, when the
// text breaks into several lines); the memo goes on in black regular.
void TF_eDoc::linhaLogNFCe(const QString& texto, QTextEdit* fita, double idCupom, const QColor& cor)
{
    const bool destaque = fita && cor != QColor(Qt::black);
    // Taken before the line is added, since it marks where the new text will begin. characterCount
    // includes the document's closing paragraph mark: an empty memo counts 1 and gives 0, one
    // holding "abc" counts 4 and gives 3.
    const int inicio = fita ? fita->document()->characterCount() - 1 : 0;
    // The line is registered with or without a memo; what follows is colouring and needs one.
    RegistrarLogNFCe(texto, fita, idCupom);
    if (!destaque)
        return;
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(QFont::Bold);
    QTextCursor cursor(fita->document());
    // Selecting from the old end to the new one catches every block the text broke into, which
    // formatting just the last block would miss.
    cursor.setPosition(inicio);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(formato);
    // The format at the cursor is what text typed or appended next would take on, so it is put
    // back to black and regular after the highlighted piece.
    fita->moveCursor(QTextCursor::End);
    fita->setTextColor(Qt::black);
    fita->setFontWeight(QFont::Normal);
}

// Both texts end in "chave=", so the key has to be the next thing appended. xmldestinatario must
// remain last, and the columns before it must match colunasConsulta one for one: a column added
// here alone would shift the fields that follow it.
QString TF_eDoc::camposConsultaNFCe(TTipoEnvioNFCe tipo)
{
    return tipo == teNFCE ? QStringLiteral("Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
                                           "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFCe&Filtro=chave=")
                          : QStringLiteral("Campos=nprotenvio,chave,xmotivo,situacao,envemail,email,dtCancelamento,"
                                           "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=chave=");
}

// One query, created at first use and kept by the form, serves all calls. Each call closes and
// reopens it, so a reference obtained earlier shows the receipt of the latest call, and values
// needed for longer have to be copied out.
db::Query& TF_eDoc::consultaCupomNFCe(double idCupom)
{
    if (!Q_NFCe) {
        Q_NFCe = new db::Query(this);
        Q_NFCe->setObjectName(QStringLiteral("Q_NFCe"));
        Q_NFCe->SQL = QStringLiteral("SELECT SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE, ID_CUPOM "
                                     "FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
    }
    Q_NFCe->Close();
    naConexaoPDV(*Q_NFCe);
    Q_NFCe->ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
    Q_NFCe->Open();
    return *Q_NFCe;
}

// Transmission failures do not arrive as exceptions: transmitirCupom leaves their text in
// retorno.descricaoRetorno. The result is therefore worked out from that text, then from the
// situation stored on the receipt, and last from the form of emission.
bool TF_eDoc::EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                         TTipoEnvioNFCe TipoEnvio)
{
    db::Query& cupom = consultaCupomNFCe(idCupom);
    if (cupom.FieldByName(QStringLiteral("TIPO_EMISSAO_NFCE"))->AsInteger() != FormaEmissaoSelecionada.codigo) {
        // Once transmitted the receipt keeps the form it went out in.
        executaNoCupom(QString(),
                       QStringLiteral("UPDATE TARVO_PDV.CUPOM SET TIPO_EMISSAO_NFCE = :FORMA WHERE ID_CUPOM = :ID_CUPOM "
                                      "AND NVL(ID_TRANSMITIDO, 0) = 0"),
                       idCupom, [&](db::Query& q) { q.ParamByName(QStringLiteral("FORMA"))->AsInteger = FormaEmissaoSelecionada.codigo; });
    }
    // cupom was opened before these updates and still shows the row as it was then. The check that
    // follows reads just SITUACAO from it, which neither update changes.
    atualizarDataEmissaoCupom(idCupom);
    if (!validarSituacaoEnvioNFCe(cupom, QStringLiteral("E"), FormaEmissaoSelecionada))
        return false;

    TRetornoManager retorno;
    if (TipoEnvio == TeNFE)
        transmitirNFeCupom(mmFita, FormaEmissaoSelecionada, retorno, idCupom);
    else if (TipoEnvio == teNFCE)
        transmitirNFCe(mmFita, FormaEmissaoSelecionada, retorno, idCupom);
    else
        return false; // the SAT device's road

    // An error text without the word "Exception" does not stop here and is judged by the stored
    // situation below.
    if (retorno.descricaoRetorno.contains(QLatin1String("Exception")))
        return false;
    // Read afresh with a query of its own, because Q_NFCe was last opened before the server's
    // answer was applied.
    db::Query situacao;
    naConexaoPDV(situacao).SQL = QStringLiteral("SELECT SITUACAO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
    situacao.ParamByName(QStringLiteral("ID_CUPOM"))->AsFloat = idCupom;
    situacao.Open();
    const QString letra = situacao.IsEmpty() ? QString() : situacao.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    // A denied receipt counts as answered just as an authorised one does, so 'G' returns true as
    // well.
    if (letra == QLatin1String("A") || letra == QLatin1String("G"))
        return true;
    // With the normal form, 1, a receipt still at 'P' or 'D' gives false; with a contingency form
    // such as 9 the same letters give true.
    return FormaEmissaoSelecionada.codigo != 1;
}

// The date moves to today only within the same month and while there is no authorisation date. A
// receipt of 2 May sent on 3 May takes the new date; one of 30 April sent on 2 May keeps its own.
// When the conditions do not hold no row changes, and that is not an error.
void TF_eDoc::atualizarDataEmissaoCupom(double idCupom)
{
    executaNoCupom(QString(),
                   QStringLiteral("UPDATE TARVO_PDV.CUPOM SET DATA_EMISSAO = SYSDATE WHERE ID_CUPOM = :ID_CUPOM "
                                  "AND TO_CHAR(DATA_EMISSAO, 'MM/YYYY') = TO_CHAR(SYSDATE, 'MM/YYYY') "
                                  "AND DATA_AUTORIZACAO IS NULL"),
                   idCupom);
}

// "E" asks for a receipt at 'D' and "R" for one at 'P'; other operations pass unchecked. The
// situation is tested before the contingency reason, so a receipt already at 'P' gets the advice
// to resolve it and not a request for a reason. At 'D' with form 9 and a blank reason, the last
// warning is shown.
bool TF_eDoc::validarSituacaoEnvioNFCe(db::Query& query, const QString& operacao, const TFormaEmissao& forma)
{
    const QString situacao = query.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    QString aviso;
    if (operacao == QLatin1String("E") && situacao != QLatin1String("D"))
        aviso = QStringLiteral("Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso "
                               "tenha NFCe em Processamento.");
    else if (operacao == QLatin1String("R") && situacao != QLatin1String("P"))
        aviso = QStringLiteral("Atenção! Somente é permitido resolver NFCe em Processamento!\rUtilize o botão enviar "
                               "caso tenha NFCe em Digitação.");
    else if (operacao == QLatin1String("E") && forma.codigo != 1 && forma.MotivoContingencia.trimmed().isEmpty())
        aviso = QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! ");
    if (aviso.isEmpty())
        return true;
    ui::MessageDlg(aviso, ui::mtWarning, {ui::mbOK});
    return false;
}

void TF_eDoc::gravarTX2Cupom(const QString& texto, double idCupom)
{
    // executaNoCupom works in a unit of its own, so a failure here undoes nothing done before it,
    // and the send goes on.
    try {
        executaNoCupom(QString(), QStringLiteral("UPDATE TARVO_PDV.CUPOM SET TXT2 = :TXT2 WHERE ID_CUPOM = :ID_CUPOM"),
                       idCupom, [&](db::Query& q) { q.ParamByName(QStringLiteral("TXT2"))->AsString = texto; });
    } catch (const std::exception&) {
        // Only a copy for reference.
    }
}

void TF_eDoc::transmitirNFCe(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom)
{
    transmitirCupom(mmFita, forma, retorno, idCupom, teNFCE);
}

void TF_eDoc::transmitirNFeCupom(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom)
{
    // The window's log is cleared for the NF-e alone; transmitirNFCe writes on after what is
    // already there.
    limparLog();
    transmitirCupom(mmFita, forma, retorno, idCupom, TeNFE);
}

// Marks the receipt as in process, builds and posts the lot, then asks the server about the key
// and lets that consultation decide the situation. A std::exception raised on the way is logged
// and left in retorno.descricaoRetorno, so callers have to look there. The situation it leaves is
// whichever was stored last before the failure.
void TF_eDoc::transmitirCupom(QTextEdit* fita, const TFormaEmissao& forma, TRetornoManager& retorno, double idCupom,
                              TTipoEnvioNFCe tipo)
{
    const bool nfce = tipo == teNFCE;
    const QString documento = rotulo(tipo);
    const QString caminho = tipoCaminho(tipo);
    auto log = [&](const QString& texto, const QColor& cor = Qt::black) { linhaLog(*this, texto, fita, idCupom, cor); };
    try {
        // Checked before the lot number is drawn and before the receipt is marked, so a refusal
        // here leaves its situation as it was.
        if (numeracaoAutomaticaManager(nfce ? QStringLiteral("NFCE") : QStringLiteral("NFE")) == QLatin1String("1"))
            throw platform::Exception(QStringLiteral("Atenção! Operação não permitida!\r    O ducumento ") +
                                      (nfce ? QStringLiteral("NFC-e") : QStringLiteral("NF-e")) +
                                      QStringLiteral(" está com numeração\r      automática ativa no ManagerEdoc."));
        // The lot is a list of lines: format and number come first, the document's text is added
        // after them. The cast makes the number print as a plain integer.
        QStringList lote{QStringLiteral("Formato=tx2"),
                         QStringLiteral("NumLote=") + QString::number(static_cast<qint64>(GerarNFCeNumeroLote(tipo)))};
        log(QString());
        log(kSeparador);
        log(QStringLiteral("Início do Envio da ") + documento + QStringLiteral(" a SEFAZ"));
        log(QStringLiteral(" "));

        // Stored before the text is built and posted. If the answer is lost, the receipt stays at
        // 'P', which validarSituacaoEnvioNFCe refuses to send again and accepts for resolving.
        setarSituacaoNFCeProcessamento(idCupom);
        TNFCe texto;
        texto.id_NFCe = idCupom;
        texto.TipoEnvio = tipo;
        // A generator set on the form takes the place of gerarTX2NFCe and has to fill texto.NFCe
        // in the same way, since that is what goes into the lot.
        if (GeradorTextoNFCe)
            GeradorTextoNFCe(texto, fita);
        else
            gerarTX2NFCe(texto, fita);
        lote << texto.NFCe;

        // Read again after the text is generated, so the key is the one now on the receipt. It
        // serves three times: for the emission type, as the filter of the consultation, and for
        // checking that the reply is about this receipt.
        const QString chave = consultaCupomNFCe(idCupom).FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString();
        // A key issued offline (type 9) goes out under the normal form whatever the server's mode.
        if (nfce && !chave.isEmpty()) {
            // In the 44-digit access key the 35th digit, index 34, is the emission type. A key
            // with 9 there and form 1 adds the line below; with form 9 it does not. A key under 35
            // characters counts as "0" and adds nothing.
            const QString tipoChave = chave.size() >= 35 ? chave.mid(34, 1) : QStringLiteral("0");
            if (tipoChave == QLatin1String("9") && QString::number(forma.codigo) != QLatin1String("9"))
                lote << QStringLiteral("ignorarmodo=true");
        }
        // Stored after the last line has been added, so the copy holds the same lines as the lot
        // posted below.
        gravarTX2Cupom(textoTX2(lote), idCupom);

        log(QStringLiteral("   Enviando arquivo..."));
        log(QStringLiteral("   Aguardando retorno da SEFAZ..."));
        // The reply to the post is kept and not checked at once: the receipt may have been
        // processed even if the post answered with an error, and the consultation tells which.
        const QString envio = Manager->Post(caminho + QStringLiteral("/envia"), formularioLoteTX2(lote));
        const QString campos = QStringLiteral("&") + camposConsultaNFCe(tipo);
        // The order puts the record with the highest handle first, and the reader takes its fields
        // from the beginning of the reply.
        const QString consulta = Manager->Get(
            caminho + QStringLiteral("/consulta"),
            ParametrosManager().Texto(campos).Valor(chave).Texto(QStringLiteral("&Ordem=")).Valor(QStringLiteral("handle desc")));
        // The server that refused the lot itself knows nothing of the receipt: its exception is
        // the answer, and the receipt may be sent again.
        if (!consultaLegivel(consulta, Manager->delimitador, tipo) && !Manager->mensagemExcecao(envio).isEmpty()) {
            // Has to come before validaException: once that raises, the catch below does not touch
            // the situation, and the receipt would stay at 'P'.
            setarSituacaoNFCeDigitacao(idCupom);
            Manager->validaException(envio);
        }

        log(QStringLiteral("   Processando retorno da SEFAZ..."));
        // The reader works on a copy, so retorno does not end up half filled if reading raises.
        TRetornoManager lido = retorno;
        // The reader is passed as a callback that already holds the receipt, kind and key, so any
        // reply handed to it is parsed and checked against this key in the same way.
        tratarRetornoContingenciaNFCe(idCupom, lido, forma.descricao, consulta, nfce,
                                      [&](const QString& resposta, TRetornoManager& registro) {
                                          registro = lerRetornoConsultaNFCe(resposta, idCupom, tipo, chave);
                                      });
        retorno = lido;
        // Stored before the situation is applied, so the server's reply is on the receipt even if
        // applying it fails, for example when the discard is refused.
        GravarXMLRetornoSefaz(retorno.xmlDestinatario, consulta, idCupom);
        aplicarSituacaoNFCe(retorno, fita, tipo);

        // These checks come after the situation is stored, so raising here changes the log and the
        // returned text but not the receipt. For an authorised one the post's reply is not
        // examined: the consultation outweighs it.
        if (retorno.situacao != QLatin1String("A")) {
            if (!nfce)
                Manager->validaException(retorno.descricaoRetorno);
            Manager->validaException(envio);
        }
        // Under a contingency form these three states are enough to print. "REGISTRADA" with form
        // 9 goes on to the printing below; with form 1 it ends in the red line. 'P' is not among
        // them, so an undecided answer does not print.
        const bool aceitoContingencia =
            retorno.situacao != QLatin1String("A") && forma.codigo != 1 &&
            (retorno.situacao == QLatin1String("R") || retorno.situacao == QLatin1String("ENVIADA") ||
             retorno.situacao == QLatin1String("REGISTRADA"));
        if (retorno.situacao == QLatin1String("A") || aceitoContingencia) {
            log(retorno.situacao == QLatin1String("A") ? QStringLiteral("   Autorizado o uso da ") + documento
                                                      : QStringLiteral("   ") + retorno.descricaoRetorno,
                kVerde);
            // The receipt is issued: a failed print is said, and the answer stays the server's.
            try {
                // The 'f' format with no decimals writes the id in full, where the default could
                // turn a large one into exponent notation. "I" asks for a first print, as opposed
                // to the "R" of a reprint.
                ImprimirNFe_NFCeManagerEdoc(QString::number(idCupom, 'f', 0), retorno.chaveAcesso, tipo,
                                            QStringLiteral("I"));
            } catch (const std::exception& e) {
                log(QStringLiteral("   ") + MensagemErro(e), Qt::red);
            }
        } else {
            log(QStringLiteral("   ") + retorno.descricaoRetorno, Qt::red);
        }
        if (retorno.eMailEnviado.trimmed() == QLatin1String("Sim"))
            log(QStringLiteral("   E-mail enviado para: ") + retorno.destinatariosEmail);
    } catch (const std::exception& e) {
        const QString erro = MensagemErro(e);
        // This is how EnviarNFCe learns of the failure, as the exception goes no further.
        retorno.descricaoRetorno = erro;
        if (nfce) {
            log(QStringLiteral("   ") + erro, Qt::red);
            // Set again at each NFC-e failure, so an ordinary error following a stand-by one turns
            // it back to false.
            exceptionStandBy = erro.contains(QLatin1String("EspdManNFCeStandByException"), Qt::CaseInsensitive);
        } else {
            // For the NF-e, a log that cannot be written does not replace the error already held
            // in retorno.
            try {
                log(QStringLiteral("   ") + erro, Qt::red);
            } catch (const std::exception&) {
            }
        }
    }
    log(QStringLiteral(" "));
    log(QStringLiteral("Término do Envio da ") + documento + QStringLiteral(" a SEFAZ"));
    log(kSeparador);
    // Each line stores the log as it stood before it: the closing lines are stored too.
    if (fita && fOrigemEnvioNota != oeGerenciadoreDOC)
        RegistrarLogNFCe(QStringLiteral("Gravar"), fita, idCupom);
}

// Turns the consultation's reply into a record and writes nothing to the receipt. It raises when
// the reply is not a full line of columns or is about another key, so the caller must store the
// result only after it returns. The state word is reduced to the receipt's letter, then corrected
// by what the description says.
TRetornoManager TF_eDoc::lerRetornoConsultaNFCe(const QString& resposta, double id, TTipoEnvioNFCe TipoEnvio,
                                                const QString& chave)
{
    TRetornoManager r;
    r.id_documento = id;
    const QString texto = semQuebraFinal(resposta);
    const QString& delimitador = Manager->delimitador;
    // The first 200 characters of the reply are enough to recognise it without flooding the log.
    if (!consultaLegivel(texto, delimitador, TipoEnvio))
        throw platform::Exception(QStringLiteral("A resposta do Manager eDoc (%1) não é a consulta da %2 de chave %3: %4")
                                      .arg(Manager->ServerURL, rotulo(TipoEnvio), chave, texto.left(200)));
    // pos is the start of the next field. With just 11 delimiters, the twelfth NFC-e column finds
    // no further one, takes the rest of the text and leaves pos at its end. With a twelfth
    // delimiter, pos stops right after it, at the start of the XML.
    qsizetype pos = 0;
    for (const CampoRetorno campo : colunasConsulta(TipoEnvio)) {
        const qsizetype fim = texto.indexOf(delimitador, pos);
        r.*campo = fim < 0 ? texto.mid(pos) : texto.mid(pos, fim - pos);
        pos = fim < 0 ? texto.size() : fim + delimitador.size();
    }
    // The remainder is taken whole and not split, so delimiters inside the XML survive. A blank
    // remainder leaves the field empty.
    if (const QString xml = texto.mid(pos); !xml.trimmed().isEmpty())
        r.xmlDestinatario = xml;
    r.digitoChaveAcesso = r.chaveAcesso.right(1);
    // A receipt without a key has nothing to compare with, and the reply is accepted as it comes.
    if (!chave.trimmed().isEmpty() && r.chaveAcesso.trimmed() != chave.trimmed())
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) respondeu sobre a chave %2 à consulta da chave %3: "
                                                 "nada foi gravado.")
                                      .arg(Manager->ServerURL, r.chaveAcesso, chave));

    // A rejected or voided document goes to 'D', which makes aplicarSituacaoNFCe discard it on the
    // server.
    static const QHash<QString, QString> letras{{QStringLiteral("AUTORIZADA"), QStringLiteral("A")},
                                                {QStringLiteral("CANCELADA"), QStringLiteral("C")},
                                                {QStringLiteral("DENEGADA"), QStringLiteral("G")},
                                                {QStringLiteral("REJEITADA"), QStringLiteral("D")},
                                                {QStringLiteral("INUTILIZADA"), QStringLiteral("D")}};
    // A word not in the table stays exactly as received, and "REGISTRADA" and "RECEBIDA" reach the
    // later comparisons that way. Those are case-sensitive.
    r.situacao = letras.value(r.situacao.toUpper(), r.situacao);
    // Answers that say the authority has not decided yet, whatever the state column holds.
    static const QStringList emProcessamento{
        QStringLiteral("INDEVIDO"), QStringLiteral("EXISTE NFE JA AUTORIZADO"), QStringLiteral("LOTE EM PROCESSAMENTO"),
        QStringLiteral("DUPLICIDADE"), QStringLiteral("INVALIDCONTENTTYPE"), QStringLiteral("OPERATION TIMED OUT"),
        QStringLiteral("NAO CONSTA NA BASE DE DADOS DA SEFAZ"), QStringLiteral("NÃO CONSTA NA BASE DE DADOS DA SEFAZ"),
        QStringLiteral("ENVIADA"), QStringLiteral("ENVIADO")};
    const QString descricao = maiusculasAscii(r.descricaoRetorno);
    const bool processando =
        std::any_of(emProcessamento.cbegin(), emProcessamento.cend(), [&](const QString& f) { return descricao.contains(f); });
    // 'P' here keeps a doubtful 'D' from being discarded: "REJEITADA" with a description
    // containing "DUPLICIDADE" ends as 'P', to be resolved later. A description with "NULL" has
    // the same effect unless the state begins with A, C or G, so "AUTORIZADA" with "null" remains
    // 'A'.
    if (processando ||
        (descricao.contains(QLatin1String("NULL")) && !r.situacao.startsWith(QLatin1Char('A')) &&
         !r.situacao.startsWith(QLatin1Char('C')) && !r.situacao.startsWith(QLatin1Char('G'))))
        r.situacao = QStringLiteral("P");
    if (!r.situacao.isEmpty())
        r.descricaoSituacao = descricaoSituacaoNFCe(r.situacao);
    return r;
}

// A failure is shown and gives an empty description. Letting it out would abort
// lerRetornoConsultaNFCe, and the server's answer would be lost before being stored, for the sake
// of a label.
QString TF_eDoc::descricaoSituacaoNFCe(const QString& situacao)
{
    try {
        db::Query q;
        naConexaoPDV(q).SQL = QStringLiteral("SELECT SUBSTR(TARVO_PDV.DESCRICAO_SITUACAO(:SITUACAO), 1, 100) AS DESCRICAO "
                                             "FROM DUAL");
        q.ParamByName(QStringLiteral("SITUACAO"))->AsString = situacao;
        q.Open();
        return q.Fields(0)->AsString();
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Ocorreu o seguinte erro ao buscar a situação da NFCe:") + MensagemErro(e),
                       ui::mtWarning, {ui::mbOK});
        return QString();
    }
}

// Translates the state read into updates of the receipt. States not listed, 'C' among them, leave
// it as it was. Errors go up to the caller, with what was stored before them kept.
void TF_eDoc::aplicarSituacaoNFCe(const TRetornoManager& retorno, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    const QString& s = retorno.situacao;
    if (s == QLatin1String("A")) {
        setarSituacaoNFCeAutorizada(retorno);
    } else if (s == QLatin1String("G")) {
        // A denial also has a protocol, date and key to store, and this call writes them together
        // with the letter 'A'. The next call must follow it, to put 'G' over that letter.
        setarSituacaoNFCeAutorizada(retorno);
        setarSituacaoNFCeDenegada(retorno.id_documento);
    } else if (s == QLatin1String("P")) {
        setarSituacaoNFCeProcessamento(retorno.id_documento);
    } else if (s == QLatin1String("D")) {
        // The discard comes first: if the server refuses it, the exception skips the next line and
        // the receipt is not opened for sending while the server still holds the document.
        DescartarNFCe(retorno.id_documento, retorno.chaveAcesso, mmFita, TipoEnvio);
        setarSituacaoNFCeDigitacao(retorno.id_documento);
    } else if (s.isEmpty() || s == QLatin1String("R") || s == QLatin1String("ENVIADA") ||
               s == QLatin1String("RECEBIDA") || s == QLatin1String("REGISTRADA")) {
        // Back to 'D' without a discard, as no rejection was given; the server keeps what it has.
        setarSituacaoNFCeDigitacao(retorno.id_documento);
    }
}

// The arg call inserts one of two fixed pieces of SQL; the values themselves are bound as
// parameters. A date such as "05/03/2024 14:07:09" goes through TO_DATE, day first, and a blank
// one is replaced by the database's current time.
void TF_eDoc::setarSituacaoNFCeAutorizada(const TRetornoManager& retorno)
{
    const QString data = retorno.dataAutorizacao.trimmed();
    executaNoCupom(QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "),
                   QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'A', NUMERO_PROTOCOLO = :PROTOCOLO, "
                                  "DATA_AUTORIZACAO = %1, CHAVE_ACESSO = :CHAVE WHERE ID_CUPOM = :ID_CUPOM")
                       .arg(data.isEmpty() ? QStringLiteral("SYSDATE")
                                           : QStringLiteral("TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS')")),
                   retorno.id_documento, [&](db::Query& q) {
                       q.ParamByName(QStringLiteral("PROTOCOLO"))->AsString = retorno.protocolo;
                       q.ParamByName(QStringLiteral("CHAVE"))->AsString = retorno.chaveAcesso;
                       // The DATA parameter exists only in the TO_DATE form of the statement, so
                       // it is bound under the same condition that chose that form.
                       if (!data.isEmpty())
                           q.ParamByName(QStringLiteral("DATA"))->AsString = data;
                   });
}

void TF_eDoc::setarSituacaoNFCeDenegada(double idCupom)
{
    situacaoCupom("G", QStringLiteral("Problemas ao setar a situação da NFCe para Denegada!\r"), idCupom);
}

// 'D' is the one situation from which validarSituacaoEnvioNFCe lets a receipt be sent.
void TF_eDoc::setarSituacaoNFCeDigitacao(double idCupom)
{
    situacaoCupom("D", QStringLiteral("Problemas ao setar a situação da NFCe para Digitação\r"), idCupom);
}

void TF_eDoc::setarSituacaoNFCeProcessamento(double idCupom)
{
    situacaoCupom("P", QStringLiteral("Problemas ao setar a situação da NFCe para Em Processamento!\r"), idCupom);
}

void TF_eDoc::setarSituacaoNFCeNaoTransmitida(double idCupom)
{
    situacaoCupom("B", QStringLiteral("Problemas ao setar a situação da NFCe para Não Transmitido\r"), idCupom);
}

// Asks the server to drop the document and leaves the receipt's own situation to the caller. It
// raises if the server does not agree, so returning normally means the discard was accepted.
void TF_eDoc::DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    auto log = [&](const QString& texto) { linhaLog(*this, texto, mmFita, id_cupom); };
    log(kSeparador);
    log(QStringLiteral("   Descartando ") + rotulo(TipoEnvio) + QStringLiteral("..."));
    QString resposta;
    try {
        // The post and the check of its reply share the try, so a failed connection and a refusal
        // by the server both carry the same opening text.
        resposta = Manager->Post(tipoCaminho(TipoEnvio) + QStringLiteral("/descarta"),
                                 ParametrosManager().Campo(QStringLiteral("chaveNota"), chave_Acesso));
        Manager->validaException(resposta);
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao descartar no Manager e-Doc! ") + MensagemErro(e));
    }
    log(QStringLiteral("   ") + resposta);
    Manager->validaException(resposta);
    log(kSeparador);
}

void TF_eDoc::GravarXMLRetornoSefaz(const QString& XMLEnvio_RetornadoSEFAZ, const QString& RetornoSEFAZ, double id_cupom)
{
    executaNoCupom(QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: "),
                   QStringLiteral("UPDATE TARVO_PDV.CUPOM SET XML_SEFAZ = :XML, RETORNO_SEFAZ = :RETORNO "
                                  "WHERE ID_CUPOM = :ID_CUPOM"),
                   id_cupom, [&](db::Query& q) {
                       // The XML is stored without its wrapper, while the reply beside it goes in
                       // whole, as evidence of what was answered.
                       q.ParamByName(QStringLiteral("XML"))->AsString = limparXMLRetorno(XMLEnvio_RetornadoSEFAZ);
                       q.ParamByName(QStringLiteral("RETORNO"))->AsString = RetornoSEFAZ;
                   });
}

QString TF_eDoc::limparXMLRetorno(const QString& texto)
{
    QString xml = texto;
    // The nine characters removed are the CDATA opening. The tenth one searched for is the bracket
    // that begins the XML itself, and it has to stay.
    if (xml.toUpper().contains(QLatin1String("<![CDATA[<")))
        xml.remove(0, 9);
    // The longer ending is tried first: taking the short one away beforehand would stop the longer
    // from matching and leave its "linedelimiter" part in the XML. A text with neither ending
    // comes out unchanged.
    for (const QLatin1String fim : {QLatin1String("\\\\linedelimiter]]>"), QLatin1String("]]>")})
        if (const qsizetype pos = xml.indexOf(fim); pos >= 0)
            xml.remove(pos, fim.size());
    return xml;
}

// The kind of document, FORMA_IMPRESSAO and first print or reprint decide the road. The server's
// reply is returned when the printing was handed over to it; the other roads give an empty text,
// which therefore does not mean failure. Failures raise.
QString TF_eDoc::ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso,
                                             TTipoEnvioNFCe TipoEnvio, const QString& TipoImpressao)
{
    (void)ID_CUPOM;
    if (chave_acesso.trimmed().isEmpty())
        return QString();
    const bool reimpressao = TipoImpressao == QLatin1String("R");
    // The PDF the server prepared, from its own address only, into the window's folder.
    auto baixaPdf = [&](const QString& caminho, const ParametrosManager& consulta) {
        // Two requests: the first answers with the address of the PDF, and the second fetches it.
        // The address is checked before use because an error message could arrive in its place.
        const QString endereco = Manager->Get(caminho, consulta);
        Manager->validaException(endereco);
        // The name is built before the download, so a key without digits stops here. Printing the
        // same key again overwrites its file.
        const QString arquivo = pastaTemporariaEDoc() + nomeArquivoChave(chave_acesso);
        gravaArquivo(arquivo, Manager->Baixa(endereco, "%PDF-"));
        return arquivo;
    };
    // An NF-e is opened for the user on a first print and on a reprint alike, without consulting
    // the point of sale's parameters.
    if (TipoEnvio != teNFCE) {
        AbreArquivo(baixaPdf(QStringLiteral("nfe/imprime"), ParametrosManager()
                                                                .Campo(QStringLiteral("chavenota"), chave_acesso)
                                                                .Campo(QStringLiteral("url"), QStringLiteral("1"))
                                                                .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("PDF"))),
                    this);
        return QString();
    }

    // The parameters' query is opened if it is closed and left open, so later prints reuse the row
    // already loaded.
    db::Query& pdv = parametrosNFCe();
    if (!pdv.Active())
        pdv.Open();
    auto valor = [&](const char* coluna) { return pdv.FieldByName(QLatin1String(coluna))->AsString(); };
    const QString forma = valor("FORMA_IMPRESSAO");
    // The server prints by itself here: with Url at 0 and the printer mode there is no file to
    // fetch, and its reply is the result.
    if (forma == QLatin1String("E") && reimpressao) {
        ParametrosManager consulta;
        consulta.Campo(QStringLiteral("ChaveNota"), chave_acesso)
            .Campo(QStringLiteral("Url"), QStringLiteral("0"))
            .Campo(QStringLiteral("ModoImpressao"), QStringLiteral("impressora"));
        // Without a configured printer the field is left out altogether instead of being sent
        // empty.
        if (!valor("NFCE_IMPRESSORA").isEmpty())
            consulta.Campo(QStringLiteral("Impressora"), valor("NFCE_IMPRESSORA"));
        consulta.Campo(QStringLiteral("quantidade"), QStringLiteral("1")).Texto(QStringLiteral("&TextoLivre=SEGUNDA%20VIA"));
        const QString resposta = Manager->Get(QStringLiteral("nfce/imprime"), consulta);
        Manager->validaException(resposta);
        return resposta;
    }
    // This form prints from the workstation on both first print and reprint; the second-copy text
    // is what tells them apart.
    if (forma == QLatin1String("L")) {
        ParametrosManager consulta;
        consulta.Campo(QStringLiteral("chavenota"), chave_acesso).Campo(QStringLiteral("url"), QStringLiteral("1"));
        if (reimpressao)
            consulta.Texto(QStringLiteral("&TextoLivre=SEGUNDA%20VIA"));
        ImprimeArquivo(baixaPdf(QStringLiteral("nfce/imprime"), consulta), this);
        return QString();
    }
    // A first print with "P" does not enter here and falls through to the empty result at the end.
    if (forma == QLatin1String("P") && reimpressao) {
        const QString resposta = Manager->Post(QStringLiteral("printmanager"),
                                               ParametrosManager()
                                                   .Campo(QStringLiteral("chave"), chave_acesso)
                                                   .Campo(QStringLiteral("Visao"), QStringLiteral("TspdNFCe"))
                                                   .Campo(QStringLiteral("sincronizadopm"), QStringLiteral("0"))
                                                   .Campo(QStringLiteral("cnpj"), valor("CNPJ"))
                                                   .Campo(QStringLiteral("grupo"), valor("EDOC_GRUPO")));
        Manager->validaException(resposta);
        return resposta;
    }
    return QString(); // with "E" the text already named the printer
}
