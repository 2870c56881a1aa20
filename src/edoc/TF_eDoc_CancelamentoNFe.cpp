// The cancellation of an NF-e in the database: the data the cancellation dialog hands over, the
// package's cancellation for the user, the cancelled note stored outside the replication, and
// the cancellation XML of each document kind.
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

namespace {

// The note's cancellation row: its stored justification and the moment it was cancelled (now
// when it has not been yet).
struct LinhaCancelamento
{
    double id = 0;
    // Kept as a variant so that a justification never stored (NULL) can be told from a text;
    // executarCancelamentoNFe chooses its default by that difference.
    QVariant justificativa;
    QDateTime data;
};

// A missing note raises an exception, so the callers can use the id and the date without testing
// them.
LinhaCancelamento linhaCancelamento(double idNota)
{
    db::Query q;
    q.SQL = QStringLiteral(
        "SELECT ID_NOTA_FISCAL, JUSTIFICATIVA_CANCELAMENTO, NVL(DATA_CANCELAMENTO, SYSDATE) AS "
        "DATA_CANCELAMENTO_NFE FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID");
    q.ParamByName(QStringLiteral("ID"))->AsFloat = idNota;
    q.Open();
    if (q.IsEmpty())
        throw platform::Exception(QStringLiteral("NFe %1 não encontrada.").arg(qint64(idNota)));
    return {q.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat(),
            QVariant(q.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"))->Value),
            q.FieldByName(QStringLiteral("DATA_CANCELAMENTO_NFE"))->AsDateTime()};
}

// The box-moving window of one call, released when the call ends.
struct JanelaCaixas
{
    // The window is held by a global pointer, which the operator below hands out. The object must
    // therefore live as long as the window is in use.
    JanelaCaixas() { ui::CreateForm(F_ExportacaoProdutosExpedidos); }
    ~JanelaCaixas()
    {
        if (F_ExportacaoProdutosExpedidos)
            F_ExportacaoProdutosExpedidos->Free();
    }
    TF_ExportacaoProdutosExpedidos* operator->() const { return F_ExportacaoProdutosExpedidos; }
};

} // namespace

bool TF_eDoc::transferirExpedicaoPedido(double pedidoOrigem, double pedidoDestino)
{
    JanelaCaixas janela;
    janela->SetarPedidoOrigemDestino(pedidoOrigem, pedidoDestino);
    // The result is read from the window before the local object is destroyed and the window
    // released.
    return janela->vFinalizadaTransferencia;
}

bool TF_eDoc::desfazerTransferenciaExpedicaoPedido(double pedidoOrigem, double pedidoDestino)
{
    JanelaCaixas janela;
    return janela->DesfazerTransferenciaPedidoOrigemDestino(pedidoOrigem, pedidoDestino);
}

// Works by side effect: the answers come back in vDadosCancelamento, the structure
// dadosCancelamento fills, and not from ShowModal, whose result is ignored.
bool TF_eDoc::perguntarCancelamento(const QString& tipoDocumento)
{
    // In a run of the Cancel button the form already exists; this serves callers that open the
    // question without one.
    if (!F_eDocCancelamento)
        ui::CreateForm(F_eDocCancelamento, this, this);
    // Cleared before the dialog opens, so that a dialog closed without handing over data can't
    // pass for a confirmation given earlier.
    vDadosCancelamento = {};
    F_eDocCancelamento->vNotaFaturamento = PageControl1->ActivePage() == TabSheetRomaneio;
    // One form can serve several questions, and the text typed for the previous one must not be
    // offered again.
    F_eDocCancelamento->MemoJustificativaCancelamento->SetText({});
    F_eDocCancelamento->validaReimpressao(tipoDocumento);
    F_eDocCancelamento->ShowModal();
    return vDadosCancelamento.cancelamento_nota;
}

void TF_eDoc::dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                                int id_recepcao_produto, int sequencial_pedido_destino,
                                bool cancelamento_nota)
{
    // Filled by position: the order of the values has to match the order of the fields in the
    // structure.
    vDadosCancelamento = {justificativa,    motivo, reimprime, id_recepcao_produto, sequencial_pedido_destino,
                          cancelamento_nota};
}

// Gathers the arguments of the package call from three sources: the dialog's data, the note's row
// and the selected row. It opens no transaction itself; the callers in these files provide one, so
// that the call can be undone.
void TF_eDoc::executarCancelamentoNFe(int id_nota_fiscal, const QDateTime& data_cancelamento)
{
    const LinhaCancelamento linha = linhaCancelamento(id_nota_fiscal);
    QString justificativa =
        vDadosCancelamento.justificativa.trimmed().isEmpty() ? QString() : vDadosCancelamento.justificativa;
    // The order of preference is the dialog's text, the stored justification, then the fixed
    // sentence. A text of blanks only counts as empty, so "   " falls through to the stored one.
    if (justificativa.isEmpty())
        justificativa = linha.justificativa.isNull() ? QStringLiteral("Erro na Digitação da Nota Fiscal")
                                                     : linha.justificativa.toString();

    // The reception and destination order of a cancellation asked in the dialog: each row's own
    // when it lists several documents read by the shipping reader.
    auto daSelecao = [this](const char* campo, int pendente) -> QVariant {
        const int daLinha = Q_NFeSelecionada->Active() && !Q_NFeSelecionada->IsEmpty()
                                ? Q_NFeSelecionada->FieldByName(QLatin1String(campo))->AsInteger()
                                : 0;
        // An empty variant tells the package that there is no value. It is returned when the
        // dialog isn't marked as open, or when neither the dialog nor the row has a number of at
        // least 1.
        if (!vDialogoCancelamentoAberto || (pendente < 1 && daLinha < 1))
            return QVariant();
        // With 12 from the dialog and 15 in the row, the result is 15 when several documents were
        // read by the reader and 12 otherwise.
        return vVariosDocumentosComLeitor ? daLinha : pendente;
    };
    const QVariant recepcao = daSelecao("ID_RECEPCAO_PRODUTO", vDadosCancelamento.id_recepcao_produto);
    const QVariant destino =
        daSelecao("SEQUENCIAL_PEDIDO_DESTINO", vDadosCancelamento.sequencial_pedido_destino);

    try {
        ExecutaCancelarNFe(id_nota_fiscal, vDadosCancelamento.reimprime, justificativa, data_cancelamento,
                           vDadosCancelamento.motivo, recepcao, destino);
    } catch (const std::exception& e) {
        // The database error is turned into the package's message for the user before it goes up;
        // the callers see only this exception.
        throw platform::Exception(RetornaMensagemErroPkg(MensagemErro(e)));
    }
}

void TF_eDoc::setarSituacaoNFeCancelada(double id_nota_fiscal, const QString& chave_acesso,
                                        const QString& numero_protocolo_cancelamento,
                                        const QString& data_cancelamento)
{
    const LinhaCancelamento linha = linhaCancelamento(id_nota_fiscal);
    // Fetched before the unit of work begins, so the transaction isn't held open while the server
    // answers. A failed fetch gives an empty text and doesn't stop the update.
    const QString xml = retornaXmlCancelamentoNFe(chave_acesso);
    // The package's cancellation and the stored answer stand or fall together.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        executarCancelamentoNFe(int(linha.id), linha.data);
        // The date arrives as text and is converted by Oracle with the mask in the statement, so
        // it must come in day, month, year order.
        edoc::executarForaDaReplicacao(
            QStringLiteral("    UPDATE TARVO_NFE.NOTA_FISCAL SET XML_CANCELAMENTO = :xml, "
                           "NUMERO_PROTOCOLO_CANCELAMENTO = :protocolo, SITUACAO = 'C', "
                           "DATA_CANCELAMENTO = TO_DATE(:data_cancelamento, 'dd/MM/YYYY HH24:MI:ss') "
                           "WHERE ID_NOTA_FISCAL = :id_nota;"),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("xml"))->AsString = xml;
                q.ParamByName(QStringLiteral("protocolo"))->AsString = numero_protocolo_cancelamento;
                q.ParamByName(QStringLiteral("data_cancelamento"))->AsString = data_cancelamento.trimmed();
                q.ParamByName(QStringLiteral("id_nota"))->AsFloat = linha.id;
            });
    });
}

// Asks the server for a single field of a single document, found by its access key, and cuts the
// XML out of the answer. The three methods below differ only in the arguments. An empty result
// means either that the closing tag wasn't found or that the request failed; callers can't tell
// which.
QString TF_eDoc::xmlCancelamento(const char* tipo, const char* visao, const char* campo, const char* fecha,
                                 const QString& chaveAcesso)
{
    try {
        const QString resposta = Manager->Get(
            QLatin1String(tipo) + QStringLiteral("/consulta"),
            ParametrosManager()
                .Texto(QStringLiteral("limite=1&Campos=") + QLatin1String(campo) + QStringLiteral("&Visao=") +
                       QLatin1String(visao) + QStringLiteral("&Filtro=chave="))
                .Valor(chaveAcesso));
        Manager->validaException(resposta);
        const QString xml = resposta.mid(9);
        // Whatever follows the closing tag is cut off, while the tag itself is kept: in
        // "<a>x</a>rest" the tag "</a>" starts at 4 and is 4 long, so the first 8 characters
        // remain.
        const qsizetype fim = xml.indexOf(QLatin1String(fecha));
        return fim < 0 ? QString() : xml.left(fim + qsizetype(qstrlen(fecha)));
    } catch (const std::exception&) {
        // The cancellation stands without its XML.
        return QString();
    }
}

QString TF_eDoc::retornaXmlCancelamentoNFe(const QString& chaveAcesso)
{
    // The closing tag must be the one that ends the document in this field; with another tag the
    // search fails and the note is stored without its XML.
    return xmlCancelamento("nfe", "TspdNFe", "xmlcancdestinatario", "</procCancNFe>", chaveAcesso);
}

QString TF_eDoc::retornaXmlCancelamentoCTe(const QString& chaveAcesso)
{
    // For a CT-e the cancellation is an event, hence the event's closing tag and a field of its
    // own.
    return xmlCancelamento("cte", "TspdCTe", "xmlctecancelamento", "</procEventoCTe>", chaveAcesso);
}

QString TF_eDoc::retornaXmlCancelamentoMDFe(const QString& chaveAcesso)
{
    // The field has the same name as for the NF-e, but the document type, the view and the closing
    // tag are the manifest's.
    return xmlCancelamento("mdfe", "TspdMDFe", "xmlcancdestinatario", "</procCancMDFe>", chaveAcesso);
}
