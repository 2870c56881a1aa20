// Sending and resolving NFS-e: the RPS batch and the walk of its reply, the server's
// consultations of an RPS, its discard, the reply reader, the situation it sets and the page's
// status.
#include "edoc/NFSeTX2.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocSetaChaveNFSe.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

namespace {

const QString kConsulta = QStringLiteral("nfse/consulta");
// The order of these names is the order in which lerRetornoNFSe picks the reply's fields:
// nprotocolo at 0, idintegracao at 1, motivo at 2, situacao at 3, and so on to nprotcanc at 10. A
// name added, dropped or moved here needs the same change there and in kCamposLinha. The closing
// "&" lets the callers append the view and the filter.
const QString kCamposConsulta = QStringLiteral("Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,"
                                               "dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc&");
// The eleven names of kCamposConsulta; a reply line therefore needs at least ten delimiters.
constexpr int kCamposLinha = 11;

// A note of the batch, as the reply lines name it.
struct NotaLote
{
    double id = 0;
    QString numero;
    QString serie;
};

// Goes through qint64 because QString::number on the double itself would round and use an
// exponent: 1234567 would come out as "1.23457e+06" and match no integration id.
QString textoId(double id)
{
    return QString::number(qint64(id));
}

// The text after `abre` up to the next ")", from `inicio`; `fim` gets where it ends.
QString entreParenteses(const QString& texto, const QString& abre, qsizetype inicio, qsizetype& fim)
{
    // With "RPS(123) série(1)", `abre` "rps(" and `inicio` 0, the match is at 0, the text starts
    // at 4 and the ")" is at 7: the result is "123" and `fim` is 7.
    const qsizetype a = texto.indexOf(abre, inicio, Qt::CaseInsensitive);
    if (a < 0) {
        // Putting `fim` at the end of the text makes a following search from there find nothing
        // either, so a line without its RPS gives an empty series too.
        fim = texto.size();
        return QString();
    }
    const qsizetype de = a + abre.size();
    const qsizetype ate = texto.indexOf(QLatin1Char(')'), de);
    // Without a closing parenthesis the rest of the text is taken.
    fim = ate < 0 ? texto.size() : ate;
    return texto.mid(de, fim - de);
}

} // namespace

// Gives back the raw reply. enviarLoteNFSe passes it through validaException and nfseLocalizada
// before lerRetornoNFSe cuts it into fields.
QString TF_eDoc::consultarNFSePorHandle(const QString& handle)
{
    return Manager->Get(kConsulta,
                        ParametrosManager().Texto(kCamposConsulta + QStringLiteral("visao=TspdNFSe&Filtro=handle=")).Valor(handle));
}

QString TF_eDoc::consultarNFSePorIntegracao(const QString& id)
{
    return Manager->Get(kConsulta, ParametrosManager()
                                       .Texto(kCamposConsulta + QStringLiteral("visao=TspdNFSe&Filtro=idintegracao="))
                                       .Valor(id));
}

QString TF_eDoc::consultarNFSePorRps(const QString& cnpj, const QString& rps, const QString& serie)
{
    return Manager->Get(kConsulta, ParametrosManager()
                                       .Texto(kCamposConsulta + QStringLiteral("Visao=TspdNFSe&Filtro=cnpj="))
                            .Valor(cnpj)
                            .Texto(QStringLiteral("+and+nrps="))
                            .Valor(rps)
                            .Texto(QStringLiteral("+and+serie="))
                            .Valor(serie));
}

// Rebuilds the consultation from the server's own refusal line, which carries the RPS number and
// series in parentheses. The CNPJ comes from the parameters, not from the line.
QString TF_eDoc::consultarNFSeExistente(const QString& linha)
{
    qsizetype fim = 0;
    const QString rps = entreParenteses(linha, QStringLiteral("rps("), 0, fim);
    // The series is sought from where the number ended. `fim` can be both arguments because the
    // start is taken by value before the reference is written.
    const QString serie = entreParenteses(linha, QStringLiteral("série("), fim, fim);
    return consultarNFSePorRps(Manager->Q_Parametros->FieldByName(QStringLiteral("CNPJ"))->AsString(), rps, serie);
}

// The word "NENHUM" anywhere in the reply, in any case, means nothing was found. An empty reply
// counts as located and is refused later by lerRetornoNFSe, for want of fields.
bool TF_eDoc::nfseLocalizada(const QString& resposta)
{
    return !resposta.toUpper().contains(QLatin1String("NENHUM"));
}

// Asks for one record and for the handle alone, so the trimmed reply is the handle itself, with no
// fields to split. When nothing is found it throws, and descartarNFSe then posts no discard.
QString TF_eDoc::buscarHandleNFSe(double id)
{
    const QString cnpj = Manager->Q_Parametros->FieldByName(QStringLiteral("CNPJ"))->AsString();
    const QString resposta = Manager->Get(kConsulta,
                                          ParametrosManager()
                                              .Texto(QStringLiteral("limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj="))
                                              .Valor(cnpj)
                                              .Texto(QStringLiteral("+and+idintegracao="))
                                              .Valor(textoId(id)));
    if (resposta.toUpper().contains(QLatin1String("NENHUM")))
        throw platform::Exception(QStringLiteral("NFSe não encontrada no Manager e-Doc! CNPJ ") + cnpj +
                                  QStringLiteral("Código Integração: ") + textoId(id));
    return resposta.trimmed();
}

// Any standard exception, from the search as from the post, leaves as a new platform::Exception
// with the discard's prefix. The original type is lost on the way, so passoNFSe treats it as the
// failure of one note and goes on to the next.
void TF_eDoc::descartarNFSe(double id)
{
    try {
        const QString handle = buscarHandleNFSe(id);
        const QString cidade = Manager->Q_Parametros->FieldByName(QStringLiteral("CIDADE"))->AsString();
        // The discard names this city "Birigui", while the resolve in enviarLoteNFSe names it
        // "BiriguiSP" and the batch header sends the parameter's own text. The three spellings are
        // separate and are not interchangeable in this code.
        Manager->validaException(Manager->Post(
            QStringLiteral("nfse/descarta"),
            ParametrosManager()
                .Campo(QStringLiteral("NomeCidade"), edoc::municipioBirigui(cidade) ? QStringLiteral("Birigui") : cidade)
                .Campo(QStringLiteral("handle"), handle)));
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!") + MensagemErro(e));
    }
}

// Turns the first line of a consultation's reply into a record and refuses what it can't place, so
// that no situation is written from a malformed answer. Later lines are ignored. The id it sets is
// the server's; the callers compare it with their own note before they apply anything.
TRetornoManager TF_eDoc::lerRetornoNFSe(const QString& linha)
{
    QString texto = linha.section(QLatin1Char('\n'), 0, 0);
    while (texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    const QString& d = Manager->delimitador;
    // The empty delimiter is tested first, since there would be nothing to cut at. A line with
    // nine delimiters has ten fields and is refused; fields beyond the eleventh are accepted and
    // ignored.
    if (d.isEmpty() || texto.count(d) < kCamposLinha - 1)
        throw platform::Exception(
            QStringLiteral("A resposta do Manager eDoc (%1) não tem os %2 campos de uma NFSe: %3")
                .arg(Manager->ServerURL)
                .arg(kCamposLinha)
                .arg(texto.left(200)));
    // Empty fields are kept by the split, so a missing date or protocol doesn't shift the
    // positions after it.
    const QStringList campos = texto.split(d);
    TRetornoManager r;
    r.protocolo = campos.at(0).trimmed();
    r.chaveAcesso = campos.at(1).trimmed();
    r.descricaoRetorno = campos.at(2).trimmed();
    r.eMailEnviado = campos.at(4);
    r.destinatariosEmail = campos.at(5);
    r.dataCancelamento = campos.at(6).trimmed();
    r.dataAutorizacao = campos.at(7).trimmed();
    r.numero_documento = campos.at(8).trimmed();
    r.serie_documento = campos.at(9).trimmed();
    r.protocoloCancelamento = campos.at(10).trimmed();
    r.retorno_completo = texto;
    // The integration id must be a whole number: "501" becomes 501.0, "50A" throws. An empty one
    // is allowed and leaves id_documento unset by this method, which is why both callers overwrite
    // it with the id of the note they hold.
    if (!r.chaveAcesso.isEmpty()) {
        bool numero = false;
        r.id_documento = double(r.chaveAcesso.toLongLong(&numero));
        if (!numero)
            throw platform::Exception(QStringLiteral("O Manager eDoc (%1) respondeu com o código de integração "
                                                     "\"%2\", que não é o de uma nota.")
                                          .arg(Manager->ServerURL, r.chaveAcesso.left(40)));
    }
    r.situacao = LetraSituacao(campos.at(3).trimmed(), r.descricaoRetorno, false, false);
    // Should LetraSituacao give one of these words, the note counts as "D". That letter has a
    // heavy effect in aplicarSituacaoNFSe: the note is discarded at the server and goes back to
    // typing.
    const QString palavra = r.situacao.toUpper();
    if (palavra == QLatin1String("REGISTRADA") || palavra == QLatin1String("PENDENTE"))
        r.situacao = QStringLiteral("D");
    r.descricaoSituacao = r.situacao;
    // Without a reason from the server the log still has something to show: the situation.
    if (r.descricaoRetorno.isEmpty())
        r.descricaoRetorno = r.descricaoSituacao;
    return r;
}

// Writes the situation for retorno.id_documento, so the caller must have put the id of its own
// note there. A letter not tested below changes nothing.
void TF_eDoc::aplicarSituacaoNFSe(const TRetornoManager& retorno)
{
    const double id = retorno.id_documento;
    const QString& situacao = retorno.situacao;
    if (situacao == QLatin1String("A")) {
        edoc::setarSituacaoNFeAutorizada(retorno);
    } else if (situacao == QLatin1String("G")) {
        edoc::setarSituacaoNFeDenegada(id);
    } else if (situacao == QLatin1String("C")) {
        setarSituacaoNFeCancelada(id, retorno.chaveAcesso, retorno.protocoloCancelamento, retorno.dataCancelamento);
    } else if (situacao == QLatin1String("P")) {
        edoc::setarSituacaoNFeProcessamento(id);
    } else if (situacao == QLatin1String("D")) {
        // The discard comes first: if it throws, the note keeps its situation instead of becoming
        // editable while the server still holds it.
        descartarNFSe(id);
        edoc::setarSituacaoNFeDigitacao(id);
    }
}

void TF_eDoc::atualizarStatusNFSe()
{
    // This method disables the button itself, so a second call returns at once until something
    // enables it again.
    if (!btnAtualizaStatus->Enabled())
        return;
    verificaCertificadoVencido(QString());
    // After the failure panel's check, which enables the buttons again.
    btnAtualizaStatus->SetEnabled(false);
    // The server is not asked for this page: its environment is as unknown as the services'.
    lblAmbiente->SetCaption(QStringLiteral("-"));
    comboModo->SetItemIndex(0);
    comboModo->SetEnabled(false);
    GroupBoxMotivoContingencia->SetVisible(false);
    lblSefaz->SetCaption(QStringLiteral("-"));
    lblScan->SetCaption(QStringLiteral("-"));
    TimerAtualizaStatus->SetEnabled(false);
}

void TF_eDoc::gerarBoletosNFSe(db::Query& selecao)
{
    GeraBoletosNotas(selecao);
}

// The dialog is modal: the walk of the batch's reply waits here until it is closed. Nothing comes
// back to the caller, which goes on to the resolve in either case.
void TF_eDoc::informarChaveNFSe(const QString& rps)
{
    TF_eDocSetaChaveNFSe dialogo(this);
    dialogo.edNFSe->SetText(rps);
    dialogo.ShowModal();
}

// The frame shared by sending and resolving: the selection's check, the page's status, a clean
// log, the action, then the list marked again. The check stands outside the try, so a refused
// selection leaves log and marks as they were.
void TF_eDoc::operacaoNFSe(db::Query& selecao, const QString& operacao, const std::function<void()>& acao)
{
    if (!validarSelecaoNFe(selecao, operacao))
        return;
    try {
        if (!selecao.IsEmpty())
            atualizarStatusNFSe();
        limparLog();
        acao();
        remarcarNFe(selecao);
    } catch (const platform::Abort&) {
        // An Abort carries no message for the log; only the marks are put back.
        remarcarNFe(selecao);
    } catch (const std::exception& e) {
        remarcarNFe(selecao);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Runs one note's or one reply line's work and keeps its failure from ending the loop. True tells
// the caller to go on, false to stop, which happens only when the server gave no reply.
// `aposFalha` is appended to communication failures alone.
bool TF_eDoc::passoNFSe(db::Query& selecao, const QString& aposFalha, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const FalhaComunicacaoEDoc& e) {
        exibirLog(e.message() + aposFalha, Qt::red);
        remarcarNFe(selecao);
        // Every further step would wait as long for the same server.
        return !e.semResposta();
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
        remarcarNFe(selecao);
    }
    return true;
}

// Failures inside a reply line are absorbed by passoNFSe, so the boletos are still generated after
// them. A failure while the batch is built or posted goes up to operacaoNFSe and skips them.
void TF_eDoc::enviarNFSeFacade(db::Query& selecao)
{
    operacaoNFSe(selecao, QStringLiteral("E"), [&] {
        enviarLoteNFSe(selecao);
        exibirLog(QString());
        gerarBoletosNFSe(selecao);
    });
}

// Works in two halves. The first turns each selected note into TX2 text and remembers its id,
// number and series; the second walks the reply line by line, finds the note each line is about
// among those remembered, and writes its situation.
void TF_eDoc::enviarLoteNFSe(db::Query& selecao)
{
    exibirLog(QStringLiteral("Montando lote de envio NFSe..."));
    const QString cidade = Manager->Q_Parametros->FieldByName(QStringLiteral("CIDADE"))->AsString();
    const bool birigui = edoc::municipioBirigui(cidade);
    QStringList lote{QStringLiteral("formato=tx2")};
    if (!birigui)
        lote << QStringLiteral("padrao=TecnoNFSe");
    lote << QStringLiteral("nomecidade=") + cidade;

    QList<NotaLote> notas;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat();
        // Set before the text is generated and posted. If either fails, the notes already walked
        // stay in processing, the situation that resolverNFSeFacade's check asks for.
        edoc::setarSituacaoNFeProcessamento(id);
        // Must come before NUMERO_DOCUMENTO and SERIE are read below: it rewrites those fields
        // from the database.
        atualizarNumeracaoNota(selecao);
        edoc::TNFe nota;
        nota.id_nota = id;
        gerarNFSe(nota);
        lote << nota.NFe;
        const QString numero = selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
        notas.append({id, numero, selecao.FieldByName(QStringLiteral("SERIE"))->AsString().trimmed()});
        exibirLog(QStringLiteral("NFSe ") + numero + QStringLiteral(" adicionada ao lote."));
    }

    exibirLog(QStringLiteral("Enviando Lote...aguardando retorno..."));
    // Posted outside passoNFSe, since without a reply there is nothing to walk. The reply isn't
    // checked as a whole; each line is checked in its own step, so one refused RPS doesn't hide
    // the others.
    const QString resposta = Manager->Post(QStringLiteral("nfse/envia"), formularioLoteTX2(lote));

    // The note a reply names, by its integration id, else by its number and series: a reply
    // about an RPS outside the batch writes nothing.
    auto notaDe = [&](const TRetornoManager& r, const QString& numero, const QString& serie) -> const NotaLote& {
        // The integration id wins when present: a reply with id 501 matches only the note 501,
        // whatever its number. Without it, number and series must both be equal as text. The
        // reference returned stays valid because `notas` no longer changes.
        for (const NotaLote& n : notas)
            if (r.chaveAcesso.isEmpty() ? (n.numero == numero && n.serie == serie) : n.id == r.id_documento)
                return n;
        throw platform::Exception(QStringLiteral("O Manager eDoc (%1) respondeu sobre a RPS %2 série %3 (integração "
                                                 "%4), que não está no lote: nada foi gravado.")
                                      .arg(Manager->ServerURL, numero, serie, r.chaveAcesso));
    };
    const QString resolve = birigui ? QStringLiteral("BiriguiSP") : cidade;
    const QString& d = Manager->delimitador;
    const QStringList linhas = resposta.split(QLatin1Char('\n'));
    const qsizetype total = linhas.size();
    for (qsizetype i = 0; i < total; ++i) {
        QString linha = linhas.at(i);
        while (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        // The step is a lambda and can't return from the method, so it reports the end of the
        // reply through this flag. A reply ending in a line break yields a last empty item, which
        // sets it.
        bool fim = false;
        const bool segue = passoNFSe(selecao, QString(), [&] {
            QString consulta;
            // An RPS the server already has needs no key and no resolve: its present state is
            // consulted and applied.
            if (linha.contains(QLatin1String("EspdManNFSeJaExiste"), Qt::CaseInsensitive)) {
                consulta = consultarNFSeExistente(linha);
            } else {
                const QString handle = d.isEmpty() ? linha : linha.section(d, 0, 0);
                if (handle.trimmed().isEmpty()) {
                    fim = true;
                    return;
                }
                Manager->validaException(linha);
                // The RPS the handle stands for: the key typed lands on that note alone.
                const QString rps = consultarNFSePorHandle(handle);
                Manager->validaException(rps);
                if (!nfseLocalizada(rps))
                    throw platform::Exception(
                        QStringLiteral("O Manager eDoc (%1) não localizou a NFSe do handle %2.").arg(Manager->ServerURL, handle));
                const TRetornoManager lida = lerRetornoNFSe(rps);
                // notaDe runs before the dialog opens, so nobody is asked for the key of an RPS
                // outside the batch.
                informarChaveNFSe(notaDe(lida, lida.numero_documento, lida.serie_documento).numero);
                Manager->Post(QStringLiteral("nfse/resolve"), ParametrosManager()
                                                                  .Texto(QStringLiteral("NomeCidade="))
                                                                  .Valor(resolve)
                                                                  .Texto(QStringLiteral("\r\nHandle="))
                                                                  .Valor(handle));
                // Consulted again because the first reply was read before the resolve and may no
                // longer hold.
                consulta = consultarNFSePorHandle(handle);
            }
            Manager->validaException(consulta);
            if (!nfseLocalizada(consulta))
                throw platform::Exception(QStringLiteral("O Manager eDoc (%1) não localizou a NFSe: %2")
                                              .arg(Manager->ServerURL, linha.left(200)));
            TRetornoManager retorno = lerRetornoNFSe(consulta);
            const NotaLote& nota = notaDe(retorno, retorno.numero_documento, retorno.serie_documento);
            // Replaces the id only after notaDe has matched the note, as the reply may have come
            // without one.
            retorno.id_documento = nota.id;
            aplicarSituacaoNFSe(retorno);
            exibirRetornoNFe(retorno, QStringLiteral("NFS-e"));
        });
        if (fim || !segue)
            return;
    }
}

void TF_eDoc::resolverNFSeFacade(db::Query& selecao)
{
    operacaoNFSe(selecao, QStringLiteral("R"), [&] {
        resolverNFSe(selecao);
        exibirLog(QString());
    });
}

// Looks for each note by integration id, then by CNPJ, number and series. What is found gets the
// server's situation; what neither search finds goes back to typing, to be sent again.
void TF_eDoc::resolverNFSe(db::Query& selecao)
{
    exibirLog(QStringLiteral("Resolvendo..."));
    // Read first: marking the list again after a failure moves the selection.
    QList<NotaLote> notas;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        notas.append({selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat(),
                      selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString(),
                      selecao.FieldByName(QStringLiteral("SERIE"))->AsString().trimmed()});
    const QString cnpj = Manager->Q_Parametros->FieldByName(QStringLiteral("CNPJ"))->AsString();
    for (const NotaLote& nota : notas) {
        const bool segue = passoNFSe(selecao, QStringLiteral("\rNFSe continua em Processamento."), [&] {
            exibirLog(QStringLiteral("NFSe ") + nota.numero);
            exibirLog(QStringLiteral("Consultando primeira tentativa..."));
            QString resposta = consultarNFSePorIntegracao(textoId(nota.id));
            Manager->validaException(resposta);
            if (!nfseLocalizada(resposta)) {
                exibirLog(QStringLiteral("  NFSe não localizada..."));
                exibirLog(QStringLiteral("Consultando segunda tentativa......"));
                resposta = consultarNFSePorRps(cnpj, nota.numero, nota.serie);
                Manager->validaException(resposta);
            }
            if (nfseLocalizada(resposta)) {
                exibirLog(QStringLiteral("Resolvendo NFSe..."));
                TRetornoManager retorno = lerRetornoNFSe(resposta);
                // Matters above all for the search by number, which could bring a record of
                // another integration: for note 501, a reply with id 900 throws before anything is
                // written. A reply without an id is accepted.
                if (!retorno.chaveAcesso.isEmpty() && retorno.id_documento != nota.id)
                    throw platform::Exception(QStringLiteral("O Manager eDoc (%1) respondeu sobre a integração %2 à "
                                                             "consulta da NFSe %3: nada foi gravado.")
                                                  .arg(Manager->ServerURL, retorno.chaveAcesso, nota.numero));
                retorno.id_documento = nota.id;
                aplicarSituacaoNFSe(retorno);
                exibirRetornoNFe(retorno, QStringLiteral("NFS-e"));
            } else {
                // Reached only when both replies say nothing was found. A communication failure
                // leaves by exception and the note stays in processing.
                edoc::setarSituacaoNFeDigitacao(nota.id);
                exibirLog(QStringLiteral("  NFSe não localizada, envie-a novamente..."));
            }
        });
        if (!segue)
            return;
    }
}
