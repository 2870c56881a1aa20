// The manager's "Comprovantes" and "Comprovante" buttons: which selected NF-e may have their
// delivery receipts and stubs printed, the options dialog, and the two printouts.
#include "edoc/ComprovantesEntrega.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDoc_Impressao_Comprovantes.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <memory>

const QString kComprovanteSemSelecao = QStringLiteral("Nenhum Documento Selecionado para Impressão do Comprovante!");

ComprovantesEntrega& TF_eDoc::comprovantes()
{
    if (!Comprovantes)
        Comprovantes = new ComprovantesEntrega(this);
    return *Comprovantes;
}

void TF_eDoc::btnComprovanteClick()
{
    db::Query* selecao = selecionarNFe();
    if (selecao->IsEmpty()) {
        ui::MessageDlg(kComprovanteSemSelecao, ui::mtWarning, {ui::mbOK});
        return;
    }
    // Authorised, cancelled, contingency-emitted and no-fiscal-validity notes have a receipt.
    QStringList recusadas;
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const QString situacao = selecao->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        if (situacao == QLatin1String("A") || situacao == QLatin1String("C"))
            continue;
        if (selecao->FieldByName(QStringLiteral("FORMA_EMISSAO"))->AsInteger() != 1)
            continue;
        if (geraDocumentoSemValidadeFiscal(QVariant(selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value)))
            continue;
        recusadas << selecao->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
    }
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Os Documentos ") + recusadas.join(QStringLiteral(", ")) +
                           QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou "
                                          "Denegados!"),
                       ui::mtWarning, {ui::mbOK});
        return;
    }

    // A failure reaches the error dialog with its message, and leaves no orders under key 13.
    try {
        LimpaClausulaIn(kChaveComprovantes);
        F_eDoc_Impressao_Comprovantes = new TF_eDoc_Impressao_Comprovantes(this);
        std::unique_ptr<TF_eDoc_Impressao_Comprovantes> dialogo(F_eDoc_Impressao_Comprovantes);
        if (dialogo->ShowModal() != ui::mrOk)
            return;
        const bool tela = dialogo->vVisualiza;
        if (dialogo->cbxComprovanteEntrega->Checked())
            imprimeComprovante(13, tela);
        if (dialogo->cbxRelacaoCanhotos->Checked())
            imprimeRelacaoCanhotos(tela);
    } catch (const platform::Abort&) {
        throw;
    } catch (...) {
        LimpaClausulaIn(kChaveComprovantes);
        throw;
    }
}

void TF_eDoc::imprimeComprovante(int linhas, bool tela)
{
    comprovantes().imprimeComprovante(linhas, tela);
}

void TF_eDoc::imprimeRelacaoCanhotos(bool tela)
{
    comprovantes().imprimeRelacaoCanhotos(tela);
}
