// Sending and resolving NF-e: the button checks, the selection's checks, the lot and its
// consultation, the answers applied to each note, the single re-send of an EPEC note and the
// resolve of notes the server still holds.
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "freight/MonitoramentoViagem.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Applies to sending only, and to NFS-e as well, which shares validarSelecaoNFe. The warning there
// repeats the 50 in its text, so the two change together.
constexpr int kMaximoLote = 50;

// The fields of a lot's consultation, in the order the reply lines carry them.
const QString kCamposLote = QStringLiteral("Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
                                           "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario"
                                           "&Visao=TspdNFe&Filtro=lote=");

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

double idDe(db::Query& q)
{
    return q.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat();
}

} // namespace

// "a\r\n\r\nb" gives "a" and "b": blank lines go, order stays. Callers can take the first item as
// the first real line, or an empty list as no answer.
QStringList TF_eDoc::linhasDe(const QString& resposta)
{
    QStringList linhas;
    for (QString linha : resposta.split(QLatin1Char('\n'))) {
        while (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        // Trimmed for the test only; the line kept has its outer spaces, so its fields reach the
        // readers as sent.
        if (!linha.trimmed().isEmpty())
            linhas << linha;
    }
    return linhas;
}

void TF_eDoc::limparLog()
{
    LimpaLog(RichProgresso);
}

QString TF_eDoc::modoNFe() const
{
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    return forma.descricao;
}

// Collects what the text generator needs from the form. The Manager pointer stays owned by the
// form and the log callback captures the form itself, so the options must not outlive it.
edoc::OpcoesTX2NFe TF_eDoc::opcoesTX2NFe()
{
    edoc::OpcoesTX2NFe opcoes;
    opcoes.impressoraEdoc = impressoraEdoc();
    // "-" is the label's text until the server's status has been read.
    const QString rotulo = lblAmbiente->Caption().trimmed();
    opcoes.rotuloAmbiente = rotulo == QLatin1String("-") ? QString() : rotulo;
    opcoes.manager = Manager.get();
    opcoes.log = [this](const QString& texto, const QColor& cor) { exibirLog(texto, cor); };
    return opcoes;
}

// Wraps a button's work: the dates are validated, a process without control is refused, and the
// buttons are off while the action runs.
void TF_eDoc::acaoDoBotao(const QString& semControle, const std::function<void()>& acao)
{
    // Comes before the buttons are disabled, so an exception from the validation has nothing to
    // undo.
    validarDatasFaturamento();
    if (FSemControle) {
        aviso(semControle);
        return;
    }
    habilitarBotoes(false, false);
    try {
        acao();
    } catch (...) {
        // Catches everything, exceptions outside the standard hierarchy included, because a button
        // left disabled would block the form. The exception then goes on unchanged.
        habilitarBotoes(true, false);
        throw;
    }
    habilitarBotoes(true, false);
}

void TF_eDoc::btnEnviaClick()
{
    acaoDoBotao(
        QStringLiteral(
            "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."),
        [this] {
            enviarFacade();
            // enviarNFeFacade logs standard exceptions and returns normally, so this line is also
            // reached after an NF-e lot that failed.
            expedicaoDoRomaneio();
        });
}

void TF_eDoc::btnResolveClick()
{
    acaoDoBotao(
        QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."),
        [this] { resolverFacade(); });
}

void TF_eDoc::enviarFacade()
{
    // The MDF-e, CT-e and NFS-e pages send their own kinds; every other page sends NF-e.
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        enviarMDFeFacade(*selecionarMDFe());
        return;
    }
    if (paginaCTeAtiva()) {
        enviarCTeFacade(*selecionarCTe());
        return;
    }
    if (paginaNFSeAtiva()) {
        enviarNFSeFacade(*selecionarNFSe());
        return;
    }
    enviarNFeFacade(*selecionarNFe());
}

// Tests the pages in the same order as enviarFacade; a new kind of page needs its branch in both,
// or it would fall through to NF-e.
void TF_eDoc::resolverFacade()
{
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        resolverMDFeFacade(*selecionarMDFe());
        return;
    }
    if (paginaCTeAtiva()) {
        resolverCTeFacade(*selecionarCTe());
        return;
    }
    if (paginaNFSeAtiva()) {
        resolverNFSeFacade(*selecionarNFSe());
        return;
    }
    resolverNFeFacade(*selecionarNFe());
}

// Checks the selection in two places: the record count in `selecao`, and the situations through
// the ids held in CLAUSULA_IN under key 1. That table must already hold the same notes when this
// is called. Most refusals don't stop the method, so the user sees them together; too many notes
// returns at once.
bool TF_eDoc::validarSelecaoNFe(db::Query& selecao, const QString& operacao)
{
    // "E" is sending; any other value is checked as a resolve.
    const bool envio = operacao == QLatin1String("E");
    bool resultado = true;
    if (selecao.IsEmpty()) {
        aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        resultado = false;
    }
    if (envio && selecao.RecordCount() > kMaximoLote) {
        aviso(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
        return false;
    }
    db::Query outras;
    // Counts the notes that are not in the required situation. NVL matters: a null compared with
    // <> would not be counted, whereas here it becomes a space and is. With situations D, D and
    // null, a send finds 1 and is refused.
    outras.SQL = QStringLiteral(
        "SELECT COUNT(*) AS QTDE FROM TARVO_NFE.NOTA_FISCAL NF "
        "WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1) "
        "AND NVL(NF.SITUACAO, ' ') <> :SITUACAO");
    outras.ParamByName(QStringLiteral("SITUACAO"))->AsString =
        envio ? QStringLiteral("D") : QStringLiteral("P");
    outras.Open();
    if (outras.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
        aviso(envio ? QStringLiteral(
                          "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver "
                          "caso tenha NFe em Processamento.")
                    : QStringLiteral(
                          "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão "
                          "enviar caso tenha NFe em Digitação."));
        resultado = false;
    }
    if (envio) {
        TFormaEmissao forma;
        retornaFormaEmissaoNFe(forma);
        // Every form of emission other than 1 needs a reason for the contingency.
        if (forma.codigo != 1 && ComboBoxMotivoContingencia->Text().trimmed().isEmpty()) {
            aviso(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
            resultado = false;
        }
    }
    return resultado;
}

// The order is fixed: pre-authorisation before the lot, capture and boletos after it, then the
// marks and the monitoring. A failure at any stage skips the later ones, so nothing is captured
// for a lot that threw.
void TF_eDoc::enviarNFeFacade(db::Query& selecao)
{
    if (!validarSelecaoNFe(selecao, QStringLiteral("E")))
        return;
    try {
        limparLog();
        // The card check of the shipping-list page joins the pre-authorisation here.
        if (TabSheetRomaneio->TabVisible())
            ValidaPreAutorizacaoSupplierPay();
        TRetornoManager retorno;
        enviarLoteNFe(selecao, retorno);
        // Then the card capture.
        if (TabSheetRomaneio->TabVisible()) {
            EnviaFaturamentoSupplierPay();
            SolicitaBoletosSupplierPay();
        }
        exibirLog(QString());
        GeraBoletosNotas(selecao);
        remarcarNFe(selecao);
        monitoramentoAposEnvio();
    } catch (const platform::Abort&) {
        // enviarLoteNFe has already shown its message when it aborts over mixed notes, so nothing
        // is logged.
        remarcarNFe(selecao);
    } catch (const std::exception& e) {
        remarcarNFe(selecao);
        exibirLog(QString(), Qt::red);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Reads one setting from the server's "name=value" reply. An unknown type gives an empty text
// without any request, the same result as a reply without the setting, so callers should compare
// with the value they want.
QString TF_eDoc::numeracaoAutomaticaManager(const QString& tipo)
{
    static const QHash<QString, QString> caminhos{{QStringLiteral("NFCE"), QStringLiteral("nfce/modo")},
                                                  {QStringLiteral("NFE"), QStringLiteral("nfe/modo")},
                                                  {QStringLiteral("MDFE"), QStringLiteral("mdfe/modo")},
                                                  {QStringLiteral("CTE"), QStringLiteral("cte/modo")}};
    const QString caminho = caminhos.value(tipo.toUpper());
    if (caminho.isEmpty())
        return QString();
    const QString resposta = Manager->Get(caminho, ParametrosManager().Texto(QStringLiteral("GetConfig=1")));
    for (const QString& linha : linhasDe(resposta)) {
        // In "NumeroAutomatico = 1" the sign is at 17: the left part, trimmed, matches the name
        // and the rest gives "1". Lines without the sign, or starting with it, are passed over.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0 &&
            linha.left(igual).trimmed().compare(QLatin1String("NumeroAutomatico"), Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return QString();
}

void TF_eDoc::aplicarFormaEmissaoNFe(edoc::TNFe& nota)
{
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    nota.descricaoFormaEmissao = forma.descricao;
    setarFormaEmissaoNFe(nota.id_nota.toInt(), forma.codigo);
}

// Reads number, series and key from the database and copies them to the selection and to the
// page's list, so that what is sent, logged and shown is the same. Callers that need the number
// read it after this call.
void TF_eDoc::atualizarNumeracaoNota(db::Query& selecao)
{
    const double id = idDe(selecao);
    db::Query nota;
    nota.SQL = QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL "
                              "WHERE ID_NOTA_FISCAL = :ID");
    nota.ParamByName(QStringLiteral("ID"))->AsFloat = id;
    nota.Open();
    auto copia = [&nota](db::Query& destino) {
        destino.Edit();
        // FindField gives null for a column the dataset lacks, and that column is skipped; the
        // selection and the page's list needn't have the same fields.
        for (const char* campo : {"NUMERO_DOCUMENTO", "SERIE", "CHAVE_ACESSO"})
            if (db::Field* f = destino.FindField(QLatin1String(campo)))
                f->Value = QVariant(nota.FieldByName(QLatin1String(campo))->Value);
        destino.Post();
    };
    // When the list is the selection itself, the copy below is enough and its cursor must not be
    // moved.
    if (db::Query* lista = dataSetAtivo(); lista && lista != &selecao) {
        const db::Bookmark atual = lista->GetBookmark();
        if (lista->Locate(QStringLiteral("ID_NOTA_FISCAL"), id))
            copia(*lista);
        // Puts the list back on the row it had, whether or not the note was found.
        lista->GotoBookmark(atual);
    }
    copia(selecao);
    // Lets the form repaint between notes. Other pending events run here too, which is one reason
    // acaoDoBotao keeps the buttons disabled.
    QCoreApplication::processEvents();
}

// Refuses first what must not be sent, then builds the lot, posts it and applies each answer to
// the note with that key. The notes pass to processing while the lot is being built, so a later
// failure leaves them for the resolve.
void TF_eDoc::enviarLoteNFe(db::Query& selecao, TRetornoManager& retorno)
{
    // Tested before any note is touched, so a refusal leaves all situations as they were.
    if (numeracaoAutomaticaManager(QStringLiteral("NFE")) == QLatin1String("1"))
        throw platform::Exception(
            QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NF-e está com "
                           "numeração\r      automática ativa no ManagerEdoc."));
    if (PageControl1->ActivePage() == TabSheetOrdemCompra) {
        bool entrada = false;
        bool saida = false;
        // The whole selection is read before deciding: type 0 and type 1 may each be sent alone,
        // but not together. The cursor ends at the end, and the loop below starts again from
        // First.
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const int tipo = selecao.FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsInteger();
            entrada = entrada || tipo == 0;
            saida = saida || tipo == 1;
        }
        if (entrada && saida) {
            ui::MessageDlg(
                QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de "
                               "Devolução!"),
                ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
    }

    exibirLog(QStringLiteral("Montando lote de envio NFe..."));
    QStringList lote;
    // The number returned is what postarLote filters by when it asks for the answers.
    const qint64 numero = gerarLoteNFe(lote);
    QList<QStringList> documentos;
    QHash<QString, double> notasDoLote;
    const edoc::OpcoesTX2NFe opcoes = opcoesTX2NFe();
    edoc::GeradorTX2NFe gerador;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        edoc::TNFe nota;
        nota.id_nota = QVariant(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value);
        const double id = idDe(selecao);
        // Only a note still under form 1 takes the form chosen on screen; one with another form
        // keeps it.
        if (selecao.FieldByName(QStringLiteral("FORMA_EMISSAO"))->AsInteger() == 1)
            aplicarFormaEmissaoNFe(nota);
        edoc::setarSituacaoNFeProcessamento(id);
        edoc::validarRegraTransportadora(id);
        atualizarNumeracaoNota(selecao);
        // A generator set from outside replaces the standard one. Either must fill both NFe and
        // chave_acesso: the first goes into the lot, the second is how the answer finds its note.
        if (GeradorTextoNFe)
            GeradorTextoNFe(nota, opcoes);
        else
            gerador.gerar(nota, opcoes);
        documentos << nota.NFe;
        notasDoLote.insert(nota.chave_acesso, id);
        exibirLog(QStringLiteral("NFe ") +
                  selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
                  QStringLiteral(" adicionado ao lote."));
    }
    completarLoteTX2(lote, documentos, false);

    bool respondida = false;
    for (const QString& linha :
         postarLote(lote, numero, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"))) {
        // The key is the line's second field, cut at the server's configured delimiter.
        const QString chave = linha.section(Manager->delimitador, 1, 1);
        const auto nota = notasDoLote.constFind(chave);
        // Lines without a key, or with one that isn't in this lot, are skipped without an error.
        if (chave.isEmpty() || nota == notasDoLote.cend())
            continue;
        // One matching line is enough. When only some of the notes are answered there is no
        // exception, and the others simply remain in processing.
        respondida = true;
        lerLinhaRetorno(*nota, chave, linha, retorno);
        // May discard and send the note again under EPEC; `retorno` then comes back with the
        // answer to the second sending.
        atualizarSituacaoNFe(retorno, true);
        exibirRetornoNFe(retorno, QStringLiteral("NFe"));
    }
    // A consultation that names none of the lot's notes leaves them all to the resolve: said, not
    // passed over as if the lot had gone through.
    if (!respondida)
        throw platform::Exception(
            QStringLiteral("O Manager eDoc (%1) não devolveu o retorno das notas do lote %2. "
                           "Utilize o botão resolver para as NFe em Processamento.")
                .arg(Manager->ServerURL)
                .arg(numero));
}

// Posts the lot and then asks for its answers in a second request, by lot number. Both replies are
// validated, and an exception from either leaves the notes in the processing state the callers set
// before.
QStringList TF_eDoc::postarLote(const QStringList& lote, qint64 numero, const QString& mensagem)
{
    exibirLog(mensagem);
    Manager->validaException(Manager->Post(QStringLiteral("nfe/envia"), formularioLoteTX2(lote)));
    exibirLog(QStringLiteral("Processando retorno..."));
    const QString resposta =
        Manager->Get(QStringLiteral("nfe/consulta"),
                     ParametrosManager().Texto(kCamposLote).Valor(QString::number(numero)));
    Manager->validaException(resposta);
    return linhasDe(resposta);
}

// Sends one note in a lot of its own, with a new number. atualizarSituacaoNFe discards the note at
// the server before calling this.
void TF_eDoc::reenviarNFe(double idNota, const QString& chaveAcesso, TRetornoManager& retorno)
{
    exibirLog(QStringLiteral("Envio NFe..."));
    QStringList lote;
    const qint64 numero = gerarLoteNFe(lote);
    edoc::setarSituacaoNFeProcessamento(idNota);
    edoc::TNFe nota;
    nota.id_nota = idNota;
    if (GeradorTextoNFe)
        GeradorTextoNFe(nota, opcoesTX2NFe());
    else
        edoc::gerarTX2NFe(nota, opcoesTX2NFe());
    completarLoteTX2(lote, {nota.NFe}, true);
    const QStringList linhas =
        postarLote(lote, numero, QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
    if (linhas.isEmpty())
        throw platform::Exception(
            QStringLiteral("O Manager eDoc (%1) não devolveu o retorno da NFe reenviada no lote "
                           "%2. Utilize o botão resolver.")
                .arg(Manager->ServerURL)
                .arg(numero));
    // The lot has one note, so its first line is taken as that note's answer.
    lerLinhaRetorno(idNota, chaveAcesso, linhas.first(), retorno);
    // False keeps this from looping: a second answer still in EPEC sets the situation but doesn't
    // send the note again.
    atualizarSituacaoNFe(retorno, false);
    exibirRetornoNFe(retorno, QStringLiteral("NFe"));
}

void TF_eDoc::lerLinhaRetorno(double idNota, const QString& chaveAcesso, const QString& linha,
                              TRetornoManager& retorno)
{
    // Each answer on its own record: nothing of the lot's earlier notes is carried over.
    TRetornoManager lido;
    tratarRetornoContingencia(idNota, chaveAcesso, lido, false, modoNFe(), linha);
    // The reading under the mode leaves the cancellation's protocol out; a cancelled note needs it.
    lido.protocoloCancelamento = linha.section(Manager->delimitador, 11, 11);
    retorno = lido;
}

// Uses the XML that came with the answer and asks the server for it, by key, only when there is
// none.
void TF_eDoc::gravarXMLNFe(const TRetornoManager& retorno)
{
    QString xml = retorno.xmlDestinatario;
    if (xml.isEmpty()) {
        xml =
            Manager->Get(QStringLiteral("nfe/xml"),
                         ParametrosManager().Texto(QStringLiteral("ChaveNota=")).Valor(retorno.chaveAcesso));
        // An exception text must not be stored as the note's XML, so two spaces take its place and
        // the note stays authorised.
        if (TManagerEDoc::validaExceptionSemRetornarExcecao(xml))
            xml = QStringLiteral("  ");
    }
    edoc::gravarArquivoNFe(retorno.id_documento, xml);
}

// Writes the situation the server gave and does what follows from it. `reenviar` allows a single
// new sending of an EPEC note. A letter not tested here changes nothing.
void TF_eDoc::atualizarSituacaoNFe(TRetornoManager& retorno, bool reenviar)
{
    const double id = retorno.id_documento;
    const QString& situacao = retorno.situacao;
    if (situacao == QLatin1String("A")) {
        // Recorded before the XML is fetched: if that request fails, the note is already
        // authorised in the database.
        edoc::setarSituacaoNFeAutorizada(retorno);
        gravarXMLNFe(retorno);
    } else if (situacao == QLatin1String("G")) {
        edoc::setarSituacaoNFeDenegada(id);
    } else if (situacao == QLatin1String("C")) {
        setarSituacaoNFeCancelada(id, retorno.chaveAcesso, retorno.protocoloCancelamento,
                                  retorno.dataCancelamento);
    } else if (situacao == QLatin1String("P")) {
        edoc::setarSituacaoNFeProcessamento(id);
        edoc::validarRegraTransportadora(id);
        if (retorno.EPEC && reenviar) {
            // A copy, not a reference: reenviarNFe takes the key by reference and overwrites
            // `retorno`, whose key would otherwise change beneath it.
            const QString chave = retorno.chaveAcesso;
            Manager->descartarNFe(chave);
            reenviarNFe(id, chave, retorno);
        }
    } else if (situacao == QLatin1String("D")) {
        // As for NFS-e, the server goes first; if the discard throws, neither the situation nor
        // the form of emission is changed.
        Manager->descartarNFe(retorno.chaveAcesso);
        edoc::setarSituacaoNFeDigitacao(id);
        setarFormaEmissaoNFe(int(id), 1);
    }
}

// Reloads the page's list and marks again the rows of the selection. It leaves `selecao` at its
// end, so a caller in the middle of a loop over it loses its place.
void TF_eDoc::remarcaLista(db::Query& selecao, const QString& campoId, const std::function<void(db::Query&)>& aCada,
                           db::Query* daPagina)
{
    try {
        db::Query* lista = daPagina ? daPagina : dataSetAtivo();
        if (!lista)
            return;
        lista->Close();
        lista->Open();
        // Looked up after the list is reopened; null means a list without the mark, where only
        // `aCada` runs.
        db::Field* sel = lista->FindField(QStringLiteral("SEL"));
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            // A note may have left the list with the reload, for instance by its new situation; it
            // is then passed over.
            if (!lista->Locate(campoId, QVariant(selecao.FieldByName(campoId)->Value)))
                continue;
            if (sel) {
                lista->Edit();
                sel->AsInteger = 1;
                lista->Post();
            }
            if (aCada)
                aCada(*lista);
        }
        lista->First();
    } catch (const std::exception& e) {
        // Only logged, since the callers use this inside their own error handling and their
        // message must still be shown.
        exibirLog(MensagemErro(e));
    }
}

// Shows the cancellation box when a marked note of the NF-e list is cancelled. It never hides it.
void TF_eDoc::remarcarNFe(db::Query& selecao)
{
    remarcaLista(selecao, QStringLiteral("ID_NOTA_FISCAL"), [this](db::Query& lista) {
        if (&lista == Q_NFe && Q_NFe->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("C"))
            GroupBoxCancelamento->SetVisible(true);
    });
}

void TF_eDoc::resolverNFeFacade(db::Query& notas)
{
    limparLog();
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    // Only forms 1 and 3 may resolve. This comes after the log is cleared and before the selection
    // is checked.
    if (forma.codigo != 1 && forma.codigo != 3) {
        aviso(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        return;
    }
    if (!validarSelecaoNFe(notas, QStringLiteral("R")))
        return;
    try {
        resolverCada(notas, QStringLiteral("NFe"), [&] {
            const double id = idDe(notas);
            const QString chave = notas.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString().trimmed();
            if (!chave.isEmpty()) {
                TRetornoManager retorno;
                resolverNFe(id, chave, retorno);
            } else {
                exibirLog(QStringLiteral("Resolvendo NFe..."));
                // Without a key there is nothing to ask the server about, so the note goes
                // straight back to typing.
                edoc::setarSituacaoNFeDigitacao(id);
                exibirLog(QStringLiteral("NFe Resolvida!!"));
            }
        });
        remarcarNFe(notas);
        // Reached even when some notes failed, because resolverDocumento and resolverCada log
        // those failures instead of passing them on.
        EnviaFaturamentoSupplierPay();
        SolicitaBoletosSupplierPay();
        // The card capture joins here.
        for (notas.First(); !notas.Eof(); notas.Next())
            CancelaFaturamentoSupplierPay(idDe(notas));
    } catch (const std::exception& e) {
        remarcarNFe(notas);
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Walks from the selection's current row, without going to the first. Only communication failures
// are absorbed; another exception ends the walk and goes to the caller.
void TF_eDoc::resolverCada(db::Query& selecao, const QString& rotulo, const std::function<void()>& resolverAtual)
{
    for (; !selecao.Eof(); selecao.Next()) {
        try {
            resolverAtual();
        } catch (const FalhaComunicacaoEDoc& e) {
            exibirLog(e.message() + QStringLiteral("\r") + rotulo + QStringLiteral(" continua em Processamento."),
                      Qt::red);
            if (e.semResposta()) {
                // Moves on just to learn whether notes remain: the second message would be wrong
                // after the last one.
                selecao.Next();
                if (!selecao.Eof())
                    exibirLog(QStringLiteral("O Manager eDoc (%1) não respondeu: os demais %2 selecionados "
                                             "continuam em Processamento.")
                                  .arg(Manager->ServerURL, rotulo),
                              Qt::red);
                return;
            }
        }
        exibirLog(QString());
    }
}

// Separates asking from applying. A communication failure while asking goes up, so that
// resolverCada can say the note is still in processing and stop if the server is silent. Other
// errors are logged here and end this document alone. When `consulta` returns false nothing is
// applied.
void TF_eDoc::resolverDocumento(const std::function<bool()>& consulta, const std::function<void()>& aplica)
{
    try {
        if (!consulta())
            return;
    } catch (const FalhaComunicacaoEDoc&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
        return;
    }
    try {
        exibirLog(QStringLiteral("Processando retorno..."));
        aplica();
    } catch (const std::exception& e) {
        // Stays here, so a failure while applying doesn't stop the remaining documents.
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Consults the note and posts a resolve only if the server hasn't settled it. Either way `retorno`
// then holds the answer that the second step applies.
void TF_eDoc::resolverNFe(double idNota, const QString& chaveAcesso, TRetornoManager& retorno)
{
    resolverDocumento(
        [&] {
            exibirLog(QStringLiteral("Consultando NFe ..."));
            Manager->consultarNFe(chaveAcesso, retorno, idNota);
            const QString& letra = retorno.situacao;
            // An empty situation, "P" and the three words mean the note is still on its way. Any
            // other situation is final enough to be applied without a resolve.
            if (letra.isEmpty() || letra == QLatin1String("P") || letra == QLatin1String("REGISTRADA") ||
                letra == QLatin1String("ENVIADA") || letra == QLatin1String("RECEBIDA")) {
                exibirLog(QStringLiteral("Setando parâmetros ..."));
                exibirLog(QStringLiteral("Resolvendo NFe..."));
                // A request without a reply goes up as it is: the authority may have authorised the
                // note meanwhile, so it stays in processing and nothing is discarded.
                const QString resposta = Manager->Post(QStringLiteral("nfe/resolve"),
                                                       ParametrosManager().Campo(QStringLiteral("chaveNota"), chaveAcesso));
                const QString excecao = Manager->mensagemExcecao(resposta);
                if (!excecao.isEmpty()) {
                    // Without a handle or a valid certificate the server has nothing to throw away.
                    if (!excecao.contains(QLatin1String("EspdManNFeHandleNotFoundException")) &&
                        !excecao.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO"))) {
                        Manager->descartarNFe(chaveAcesso);
                        setarFormaEmissaoNFe(int(idNota), 1);
                    }
                    // Done whether or not the note was discarded. With an expired certificate, for
                    // example, there is no discard and the form of emission stays, but the note
                    // still goes back to typing. The throw keeps the second step from applying the
                    // older answer.
                    edoc::setarSituacaoNFeDigitacao(idNota);
                    throw platform::Exception(excecao);
                }
                // value(0) gives an empty line when the reply has none, where first() would need
                // one to exist.
                lerLinhaRetorno(idNota, chaveAcesso, linhasDe(resposta).value(0), retorno);
            }
            return true;
        },
        [&] {
            // True here as well: a note found in EPEC by the resolve may be discarded and sent
            // again.
            atualizarSituacaoNFe(retorno, true);
            exibirRetornoNFe(retorno, QStringLiteral("NFe"));
        });
}
