// The documents' e-mails sent again through the document server ("Reenvia Email"): the
// selection checks, the question of each page and one "email" request per billing address of
// each document's recipients.
#include "edoc/TF_eDoc.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "edoc/EmailTX2.h"
#include "edoc/SelecaoAutorizada.h"
#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <optional>

namespace {

// Colour of the success line written for each address that was accepted. Failures and missing
// addresses are written in Qt::red, so the colour alone tells the two apart in a long log.
const QColor kVerde(0, 128, 0);

// The rules differ only in column names and wording; the check itself is
// edoc::verificaSelecaoAutorizada. The numbers of the refused documents belong between the two
// middle texts, which is why the first ends and the second begins with a blank.
const edoc::RegraSelecaoAutorizada kRegraNFe{"SITUACAO", "NUMERO_DOCUMENTO", "Para a(s) nota(s) ",
                                             " selecionada(s) não é permitido envio de email! Somente é "
                                             "permitido enviar e-mail de notas fiscais Autorizadas "
                                             "ou Canceladas! ",
                                             "Atenção! Selecione uma nota para prosseguir! "};
const edoc::RegraSelecaoAutorizada kRegraCTe{"SITUACAO", "NUMERO_DOCUMENTO", "Para a(s) cte(s) ",
                                             " selecionada(s) não é permitido envio de email! Somente é "
                                             "permitido enviar e-mail de CTes Autorizadas ou "
                                             "Canceladas! ",
                                             "Atenção! Selecione uma CTe para prosseguir! "};
const edoc::RegraSelecaoAutorizada kRegraNFSe{"SITUACAO", "NUMERO_DOCUMENTO", "Para a(s) NFSe(s) ",
                                              " selecionada(s) não é permitido envio de email! Somente é "
                                              "permitido enviar e-mail de NFSes Autorizadas ou "
                                              "Canceladas! ",
                                              "Atenção! Selecione uma NFS-e para prosseguir! "};
// The manifest's selection names its columns SITUACAO_MDFE and NUMERO_MDFE, unlike the other three
// kinds, so a rule copied from above would ask for fields its query does not use here.
const edoc::RegraSelecaoAutorizada kRegraMDFe{"SITUACAO_MDFE", "NUMERO_MDFE", "Para a(s) mdfe(s) ",
                                              " selecionada(s) não é permitido envio de email! Somente é "
                                              "permitido enviar e-mail de MDFes Autorizadas ou "
                                              "Canceladas! ",
                                              "Atenção! Selecione uma MDFe para prosseguir! "};

// Shared by the CT-e and the service invoice. The NF-e builds its red line from a literal of its
// own, with two blanks after the first word, so a change made here does not reach it.
const QString kSemEmail = QStringLiteral("Não existe email cadastrado para destinatário: ");

using Campos = QList<QPair<QString, QString>>;

// Only an explicit Yes counts. Every other result of the dialog reads as a refusal and nothing is
// sent.
bool confirma(const QString& pergunta)
{
    return ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

QString campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->AsString();
}

// One document's e-mail: where it goes, the fields of each address's request and the log's words.
struct EmailDocumento
{
    // The members are filled by position in the enviaEmail calls below, so their order is part of
    // the contract: a new member belongs at the end, or every brace list has to change with it.
    QString caminho;
    QString numero;
    QString rotulo;                      // "! Nota: ", "! CTe: ", "! MDFe: "
    // An empty name is still a value: the green line then ends after the colon. Only std::nullopt,
    // as the manifest passes, makes value_or fall back to the address being served.
    std::optional<QString> destinatario; // the green line's name; none: the address itself
    QString semEndereco;                 // the red line of a recipient without address; empty: none
    // Called inside enviaEmail's try block, so a failing lookup becomes this document's red line
    // instead of stopping the batch. The callables capture their caller's locals by reference and
    // must not be kept after enviaEmail returns.
    std::function<QStringList()> enderecos;
    // Called once per address, just before its request. It may do work of its own and may throw:
    // the service invoice asks the server for the handle here.
    std::function<Campos(const QString& endereco)> campos;
};

// The fields every kind but the service invoice sends after its address.
Campos camposPadrao(const QString& endereco, const QString& chaveAcesso, const QString& assunto,
                    const QString& texto)
{
    // The copy fields are sent although they are empty, and AnexaPDF is always "1". Only the
    // address changes between two requests for the same document; key, subject and text stay the
    // same.
    return {{QStringLiteral("EmailDestinatario"), endereco},
            {QStringLiteral("ChaveNota"), chaveAcesso},
            {QStringLiteral("EmailCCo"), QString()},
            {QStringLiteral("EmailCC"), QString()},
            {QStringLiteral("Assunto"), assunto},
            {QStringLiteral("Texto"), texto},
            {QStringLiteral("AnexaPDF"), QStringLiteral("1")}};
}

// Whatever fails ends this document: its other addresses are not tried, the caller goes on.
void enviaEmail(TF_eDoc& janela, const EmailDocumento& email)
{
    // The block spans the address lookup, the building of the form, the request and the check of
    // the reply. With three addresses and a failure at the second, the first has already been sent
    // and the third is skipped.
    try {
        janela.exibirLog(QStringLiteral("Configurando envio de email..."));
        janela.exibirLog(QStringLiteral("Carregando parâmetros..."));
        const QStringList enderecos = email.enderecos();
        // With no address the loop below does not run at all, so this line is the document's only
        // result in the log. The manifest passes an empty text and therefore ends without one.
        if (enderecos.isEmpty() && !email.semEndereco.isEmpty())
            janela.exibirLog(email.semEndereco, Qt::red);
        for (const QString& endereco : enderecos) {
            // A new form for each address, so that the fields of the previous request cannot pile
            // up in the next one.
            ParametrosManager formulario;
            formulario.Linhas(email.campos(endereco));
            janela.exibirLog(QStringLiteral("Enviando email..."));
            const QString resposta = janela.Manager->Post(email.caminho, formulario);
            janela.exibirLog(QStringLiteral("Recuperando retorno..."));
            // A reply can arrive and still carry the server's error. The check throws in that
            // case, so it has to stand before the green line, which would otherwise report a
            // refused e-mail as sent.
            janela.Manager->validaException(resposta);
            // With the reply "OK", document 1500 and recipient "Loja A", an NF-e logs "OK! Nota:
            // 1500 ! Destinatário :Loja A". The trim drops the line ends around the server's text
            // so that it all stays on one line.
            janela.exibirLog(resposta.trimmed() + email.rotulo + email.numero +
                                 QStringLiteral(" ! Destinatário :") + email.destinatario.value_or(endereco),
                             kVerde);
        }
    } catch (const std::exception& e) {
        janela.habilitarBotoes(true, false);
        janela.exibirLog(MensagemErro(e), Qt::red);
    }
}

// Each selected document in turn, an empty line between two.
void paraCada(TF_eDoc& janela, db::Query& selecao, const std::function<void(db::Query&)>& envia)
{
    bool primeiro = true;
    // The walk uses the selection's own cursor and leaves it at the end. The callback reads the
    // current row and must not move the query, or documents would be skipped or repeated.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (!primeiro)
            janela.exibirLog(QString());
        // The empty line is written before each document but the first, so three documents give
        // two separators and none trails after the last.
        primeiro = false;
        envia(selecao);
    }
}

// The server's handle of the note: a number, or the e-mail would go out naming something else.
QString handleNFSe(TF_eDoc& janela, double idNota)
{
    const QString handle = janela.buscarHandleNFSe(idNota);
    janela.Manager->validaException(handle);
    bool numero = false;
    // Only the success flag matters; the converted value is dropped and the handle travels on as
    // text. An empty reply, one with letters or a number too large for 64 bits clears the flag.
    handle.toLongLong(&numero);
    // The id is cast to an integer because QString::number on a double keeps six significant
    // digits: 1234567 would be shown as 1.23457e+06. The reply is cut to 200 characters so that a
    // whole error page does not fill the log.
    if (!numero)
        throw platform::Exception(
            QStringLiteral("O Manager eDoc (%1) não devolveu o handle da NFSe %2: %3")
                .arg(janela.Manager->ServerURL, QString::number(qint64(idNota)), handle.left(200)));
    return handle;
}

} // namespace

void TF_eDoc::btnReenviaEmailClick()
{
    // The facade handles its own exceptions, so the expedition step below also runs after a
    // refused question, a stopped selection check or a failed request.
    reenviarEmailFacade();
    // On the shipping-list page the carrier's e-mail and the customers' expedition files of the
    // selection follow here.
    expedicaoDoRomaneio();
}

void TF_eDoc::reenviarEmailFacade()
{
    try {
        // The order of the tests matters: paginaCTe is true as soon as the CT-e tab is visible,
        // even when another page is active. Asked first, it would take over the manifest page
        // whenever both tabs are shown.
        if (paginaMDFe(*this)) {
            db::Query& selecao = *selecionarMDFe();
            // The check gives back no result, so throwing is its only way to stop the course. It
            // runs before the question, and the user is not asked about a selection that cannot be
            // sent.
            verificaSelecaoReenviarEmailMDFe(selecao);
            if (confirma(QStringLiteral("Deseja reenviar o email da MDFe?"))) {
                limparLog();
                habilitarBotoes(false, false);
                gerenciaReenvioEmailsMDFe(selecao);
            }
        } else if (paginaCTe(*this)) {
            db::Query& selecao = *selecionarCTe();
            verificaSelecaoReenviarEmailCTe(selecao);
            if (confirma(QStringLiteral("Deseja reenviar o email da CTe?"))) {
                limparLog();
                habilitarBotoes(false, false);
                gerenciaReenvioEmailsCte(selecao);
            }
        } else if (paginaNFSeAtiva()) {
            // This kind makes its check, its question and its button handling inside the called
            // method, so nothing is repeated here.
            gerenciaReenvioemailsNFSe(*selecionarNFSe());
        } else {
            db::Query& selecao = *selecionarNFe();
            verificaSelecaoReenviarEmail(selecao);
            if (confirma(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"))) {
                limparLog();
                habilitarBotoes(false, false);
                gerenciaReenvioemails(selecao);
            }
            // The slips are offered whatever the answer to the first question was. The order of
            // the conditions counts: the field is read only from an open query with a row, and the
            // dialog appears only when the parameter is 1.
            db::Query& parametros = *Manager->Q_Parametros;
            if (parametros.Active() && !parametros.IsEmpty() &&
                parametros.FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1 &&
                confirma(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"))) {
                limparLog();
                habilitarBotoes(false, false);
                reenviarEmailBoletos(selecao);
            }
        }
    } catch (const platform::Abort&) {
    } catch (const std::exception& e) {
        // An Abort is caught before this handler and leaves no line in the log: it means the
        // course was stopped on purpose, not that something failed.
        exibirLog(MensagemErro(e), Qt::red);
    }
    // Outside the try block, so the buttons come back on every way through: after sending, after a
    // No, after an Abort and after a logged failure.
    habilitarBotoes(true, false);
}

// The rule reads its columns by name, so any query handed in must carry SITUACAO and
// NUMERO_DOCUMENTO. The selection opened by selecionarNFe supplies both.
void TF_eDoc::verificaSelecaoReenviarEmail(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraNFe);
}

void TF_eDoc::verificaSelecaoReenviarEmailCTe(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraCTe);
}

void TF_eDoc::verificaSelecaoReenviarEmailNFSe(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraNFSe);
}

void TF_eDoc::verificaSelecaoReenviarEmailMDFe(db::Query& selecao)
{
    edoc::verificaSelecaoAutorizada(selecao, kRegraMDFe);
}

void TF_eDoc::gerenciaReenvioemails(db::Query& selecao)
{
    paraCada(*this, selecao, [this](db::Query& nota) {
        // In the selection's SQL, ID_ENTIDADE_DEST and NOME_DEST are the customer's for an
        // outgoing note and the supplier's for an incoming one. The same call therefore serves
        // both directions.
        enviaEmailNFe(campo(nota, "CHAVE_ACESSO"), campo(nota, "NOME_DEST"), campo(nota, "NUMERO_DOCUMENTO"),
                      QVariant(nota.FieldByName(QStringLiteral("ID_ENTIDADE_DEST"))->Value));
    });
}

// The row number in the table is the value of TOMADOR_PAPEL, so the rows must keep their order.
// Role 3, for example, reads DESTINATARIO_ID_ENTIDADE for the addresses and
// DESTINATARIO_RAZAO_SOCIAL for the name.
void TF_eDoc::gerenciaReenvioEmailsCte(db::Query& selecao)
{
    // The party that pays the freight gets it; a role outside the five reaches nobody.
    static const char* const partes[][2] = {{"REMETENTE_ID_ENTIDADE", "REMETENTE_RAZAO_SOCIAL"},
                                            {"EXPEDIDOR_ID_ENTIDADE", "EXPEDIDOR_RAZAO_SOCIAL"},
                                            {"RECEBEDOR_ID_ENTIDADE", "RECEBEDOR_RAZAO_SOCIAL"},
                                            {"DESTINATARIO_ID_ENTIDADE", "DESTINATARIO_RAZAO_SOCIAL"},
                                            {"TOMADOR_ID_ENTIDADE", "TOMADOR_RAZAO_SOCIAL"}};
    paraCada(*this, selecao, [this](db::Query& cte) {
        db::Field* papel = cte.FieldByName(QStringLiteral("TOMADOR_PAPEL"));
        // A missing role becomes -1 so that it falls outside the table and cannot be taken for
        // role 0, the sender.
        const int indice = papel->IsNull() ? -1 : papel->AsInteger();
        // These defaults stay when the role is not one of the five. The document still goes
        // through enviaEmailCTe with entity 0 and an empty name, so it keeps its place in the log.
        QVariant entidade = 0;
        QString nome;
        if (indice >= 0 && indice < 5) {
            entidade = QVariant(cte.FieldByName(QLatin1String(partes[indice][0]))->Value);
            nome = campo(cte, partes[indice][1]);
        }
        enviaEmailCTe(campo(cte, "CHAVE_ACESSO"), nome, campo(cte, "NUMERO_DOCUMENTO"), entidade);
    });
}

void TF_eDoc::gerenciaReenvioEmailsMDFe(db::Query& selecao)
{
    paraCada(*this, selecao, [this](db::Query& mdfe) {
        // The manifest has no single recipient to name: its id is handed over instead, and the
        // addresses are looked up from it. A double holds whole ids exactly up to
        // 9007199254740992.
        enviaEmailMDFe(campo(mdfe, "CHAVE_ACESSO"), mdfe.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat(),
                       campo(mdfe, "NUMERO_MDFE"));
    });
}

void TF_eDoc::gerenciaReenvioemailsNFSe(db::Query& selecao)
{
    // The destructor turns the buttons on again when the check throws, when the user says No and
    // when the sending ends. It must be declared before the check, or an exception there would
    // pass it by.
    struct Habilita
    {
        TF_eDoc& janela;
        ~Habilita() { janela.habilitarBotoes(true, false); }
    } habilita{*this};
    verificaSelecaoReenviarEmailNFSe(selecao);
    if (!confirma(QStringLiteral("Deseja reenviar o email da NFS-e?")))
        return;
    limparLog();
    habilitarBotoes(false, false);
    gerenciaEnvioemailsNFSe(selecao);
}

// Sends at once, with neither check nor question. A caller has to settle both first, as
// gerenciaReenvioemailsNFSe does.
void TF_eDoc::gerenciaEnvioemailsNFSe(db::Query& selecao)
{
    paraCada(*this, selecao, [this](db::Query& nota) {
        enviaEmailNFSe(nota.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat(),
                       campo(nota, "NOME_DEST"), campo(nota, "NUMERO_DOCUMENTO"),
                       QVariant(nota.FieldByName(QStringLiteral("ID_ENTIDADE_DEST"))->Value));
    });
}

void TF_eDoc::enviaEmailNFe(const QString& chaveAcesso, const QString& nome, const QString& numero,
                            const QVariant& entidade)
{
    // The two lambdas refer to this method's parameters. That holds because enviaEmail runs them
    // and returns before the parameters go out of scope.
    enviaEmail(*this, {QStringLiteral("nfe/email"), numero, QStringLiteral("! Nota: "), nome,
                       QStringLiteral("Não  existe email cadastrado para destinatário: ") + nome +
                           QStringLiteral(", nota :") + numero,
                       [&] { return edoc::emailsFaturamento(entidade); },
                       [&](const QString& endereco) {
                           return camposPadrao(
                               endereco, chaveAcesso, QStringLiteral("NOTA FISCAL ELETRÔNICA : ") + numero,
                               QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"));
                       }});
}

void TF_eDoc::enviaEmailCTe(const QString& chaveAcesso, const QString& nome, const QString& numero,
                            const QVariant& entidade)
{
    // Entity and name can be the defaults 0 and empty. If no address is found then, the red line
    // for document 77 ends in "destinatário: , cte :77", with nothing between colon and comma.
    enviaEmail(*this,
               {QStringLiteral("cte/email"), numero, QStringLiteral("! CTe: "), nome,
                kSemEmail + nome + QStringLiteral(", cte :") + numero,
                [&] { return edoc::emailsFaturamento(entidade); },
                [&](const QString& endereco) {
                    return camposPadrao(
                        endereco, chaveAcesso,
                        QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: ") + numero,
                        QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"));
                }});
}

void TF_eDoc::enviaEmailNFSe(double idNota, const QString& nome, const QString& numero,
                             const QVariant& entidade)
{
    // Declared outside the lambda so that it outlives one call. As the fields are built only
    // inside the address loop, a document without addresses never asks the server for its handle,
    // and a failed request for it ends in enviaEmail's red line.
    QString handle;
    enviaEmail(
        *this,
        {QStringLiteral("nfse/email"), numero, QStringLiteral("! Nota: "), nome,
         kSemEmail + nome + QStringLiteral(", nota :") + numero,
         [&] { return edoc::emailsFaturamento(entidade); },
         [&](const QString& endereco) {
             db::Query& parametros = *Manager->Q_Parametros;
             // Asked once, for the first address; the others go with the same handle.
             if (handle.isEmpty())
                 handle = handleNFSe(*this, idNota);
             // This request has field names of its own: the address goes as EmailTomador and the
             // document is named by Handle, CNPJ and NomeCidade instead of the access key. That is
             // why camposPadrao cannot be used.
             return Campos{
                 {QStringLiteral("EmailTomador"), endereco},
                 {QStringLiteral("Handle"), handle},
                 {QStringLiteral("CNPJ"), parametros.FieldByName(QStringLiteral("CNPJ"))->AsString()},
                 {QStringLiteral("NomeCidade"), parametros.FieldByName(QStringLiteral("CIDADE"))->AsString()},
                 {QStringLiteral("EmailCCo"), QString()},
                 {QStringLiteral("EmailCC"), QString()},
                 {QStringLiteral("Assunto"),
                  QStringLiteral("Envio de Nota de Serviço Eletronica - ") + numero},
                 {QStringLiteral("Texto"),
                  QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero "
                                 "documento: ") +
                      numero}};
         }});
}

void TF_eDoc::enviaEmailMDFe(const QString& chaveAcesso, double idMdfe, const QString& numero)
{
    enviaEmail(*this,
               {QStringLiteral("mdfe/email"), numero, QStringLiteral("! MDFe: "), std::nullopt, QString(),
                [&] { return edoc::emailsManifesto(idMdfe); },
                [&](const QString& endereco) {
                    return camposPadrao(
                        endereco, chaveAcesso,
                        QStringLiteral("Envio de Manifesto Eletrônico de Documentos Fiscais"),
                        QStringLiteral(
                            "Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais"));
                }});
}

void TF_eDoc::reenviarEmailBoletos(db::Query& selecao)
{
    // The whole selection is handed over in one call, not row by row through paraCada; opReenviar
    // tells the slip routine that this is a resend.
    gerarBoletosAutorizadas(selecao, opReenviar);
}
