// Reading of send and resolve replies under the emission mode, their log lines, the authority's
// paralysis check and the emission form stored with a note.
#include "edoc/RetornoContingencia.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

namespace {

// Turns the server's reply to a send or resolve request into a TRetornoManager and into log lines,
// and stores the emission form with a note. The two reading methods fill a copy and assign it to
// the caller's record as their last step, so an error leaves that record as it was. A reply comes
// either from the text passed in or from a fresh query through consultarFacade, which picks the
// document type by the active page. Failures in reading and in the database write are thrown again
// with a sentence for the user in front of the cause.
const QString kProblemasNFe = QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r");

} // namespace

void TF_eDoc::consultarFacade(const QString& chaveAcesso, TRetornoManager& retorno, double idDocumento)
{
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        consultarMDFe(chaveAcesso, retorno, idDocumento);
        return;
    }
    // The page on show decides: a window opened on notes may still hold a CT-e tab.
    if (PageControl1->ActivePage() == TabSheetCTe || PageControl1->ActivePage() == TabSheetViagem) {
        consultarCTe(chaveAcesso, retorno, idDocumento);
        return;
    }
    // Reached from any page other than the MDF-e, CT-e and trip ones, so the NF-e query is the
    // default.
    Manager->consultarNFe(chaveAcesso, retorno, idDocumento);
}

// With releitura true the document is queried again by its key and resposta is not parsed, though
// it still goes to AplicaRetornoContingencia; with false, resposta itself is parsed and no query
// is made.
void TF_eDoc::tratarRetornoContingencia(double idDocumento, const QString& chaveAcesso, TRetornoManager& resultado,
                                        bool releitura, const QString& modo, const QString& resposta)
{
    try {
        // Worked on a copy: a failed reading must not leave half a reply in the caller's record.
        TRetornoManager novo = resultado;
        novo.id_documento = idDocumento;
        // The reply is read into a record of its own, so that it can be applied to the earlier
        // state held in novo without the two mixing.
        TRetornoManager lido;
        if (releitura)
            consultarFacade(chaveAcesso, lido, idDocumento);
        else
            Manager->lerRetornoDocumento(resposta, lido, idDocumento, chaveAcesso);
        edoc::AplicaRetornoContingencia(novo, lido, modo, resposta);
        resultado = novo;
    } catch (const FalhaComunicacaoEDoc& e) {
        // Still no answer: whoever walks a selection needs to know it.
        throw FalhaComunicacaoEDoc(kProblemasNFe + e.message(), e.semResposta());
    } catch (const std::exception& e) {
        // This handler must stay after the one for FalhaComunicacaoEDoc: here the exception's type
        // is lost, and with it the semResposta flag.
        throw platform::Exception(kProblemasNFe + MensagemErro(e));
    }
}

// Unlike the NF-e reading, the parser writes straight into the copy that already holds the
// caller's values, so a field it leaves alone keeps its earlier value.
void TF_eDoc::tratarRetornoContingenciaNFCe(double idDocumento, TRetornoManager& resultado, const QString& modo,
                                            const QString& resposta, bool nfce,
                                            const std::function<void(const QString&, TRetornoManager&)>& parser)
{
    try {
        TRetornoManager novo = resultado;
        novo.id_documento = idDocumento;
        parser(resposta, novo);
        edoc::AplicaRetornoContingenciaNFCe(novo, modo, resposta, nfce);
        resultado = novo;
    } catch (const std::exception& e) {
        throw platform::Exception(
            QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \r") + MensagemErro(e));
    }
}

void TF_eDoc::exibirRetornoNFe(const TRetornoManager& retorno, const QString& rotulo)
{
    const edoc::LinhaLog linha = edoc::LinhaRetornoNFe(retorno, rotulo);
    exibirLog(linha.texto, linha.cor);
}

void TF_eDoc::exibirRetornoCTe(const TRetornoManager& retorno)
{
    const edoc::LinhaLog linha = edoc::LinhaRetornoCTe(retorno);
    exibirLog(linha.texto, linha.cor);
}

void TF_eDoc::exibirRetornoMDFe(const TRetornoManager& retorno)
{
    const edoc::LinhaLog linha = edoc::LinhaRetornoMDFe(retorno);
    exibirLog(linha.texto, linha.cor);
}

// An empty message means the service is running. Otherwise the message is already in the log on
// return, and a caller getting true need not show it again.
bool TF_eDoc::verificarServicoParalisado(const QString& resposta)
{
    const QString mensagem = edoc::ServicoParalisado(resposta);
    if (mensagem.isEmpty())
        return false;
    exibirLog(mensagem, Qt::red);
    return true;
}

void TF_eDoc::setarFormaEmissaoNFe(int idNota, int formaEmissao)
{
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            db::Query bloco;
            bloco.SQL = QStringLiteral("BEGIN TARVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(:p_id_nota, "
                                       ":p_forma_emissao, :p_justificativa); END;");
            bloco.ParamByName(QStringLiteral("p_id_nota"))->Value = idNota;
            bloco.ParamByName(QStringLiteral("p_forma_emissao"))->Value = formaEmissao;
            // The reason is whatever the combo shows at the time of the call, taken for every
            // emission form.
            bloco.ParamByName(QStringLiteral("p_justificativa"))->AsString = ComboBoxMotivoContingencia->Text();
            bloco.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw platform::Exception(QStringLiteral("Problemas ao setar a forma de Emissão para Contingência! ") +
                                  MensagemErro(e));
    }
}
