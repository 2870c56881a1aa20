// The shipping-list page's billing: the billing-date control of the send, resolve and cancel
// buttons, the undo of a list's billing (one unit of work per row, the retained ICMS-ST control
// given back) and the reclassification web hook that tells the stock integration of the undo.
#include "edoc/TF_eDoc.h"
#include "edoc/TReclassificacao.h"
#include "framework/IntegracaoProtheus.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <vector>

namespace {

// The carriage return at the end puts the server's answer or the exception text that callers
// append on a line of its own.
const QString kErroWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");
// Day-first format used both to write a note's exit date as text and to parse it back, so the two
// directions have to stay in step.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Shows the message, then throws, so control does not come back to the caller. The date checks
// rely on this: they follow one another with no return or else between them.
[[noreturn]] void erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

// Same contract as erro, shown as a warning: it is used when the selection does not allow the
// undo.
[[noreturn]] void avisoEAborta(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
    throw platform::Abort();
}

db::Session& sessao()
{
    return db::Database::Get(QStringLiteral("Data_Base")).session();
}

// The sales order a note's billing invoiced; 0 when none or when the lookup fails.
double pedidoFaturado(const QVariant& idNotaFiscal)
{
    try {
        db::Query q;
        // MAX without GROUP BY returns one row even when no note matches, and NVL turns its null
        // into 0, so the field can be read without an IsEmpty test.
        q.SQL = QStringLiteral("SELECT NVL(MAX(NS.SEQUENCIAL_PEDIDO_FATURADO), 0) AS PEDIDO FROM TARVO_MAT.NOTA_SAIDA NS "
                               "WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value = idNotaFiscal;
        q.Open();
        return q.FieldByName(QStringLiteral("PEDIDO"))->AsFloat();
    } catch (const std::exception&) {
        // A failed lookup reads as no billed order, so verificaSelecaoFaturamento goes on to judge
        // the row by its remaining conditions instead of stopping on the error.
        return 0;
    }
}

// Tells the undo whether the note holds any retained ICMS-ST control row; without one, both the
// recalculation and the delete are skipped.
bool temControleICMSST(double notaSaida)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT COUNT(*) AS QTDE FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA");
    q.ParamByName(QStringLiteral("P_NOTA_SAIDA"))->AsFloat = notaSaida;
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

// What the undo needs of a checked row, read before any row changes the list.
struct LinhaFaturada
{
    double romaneio = 0;
    double pedido = 0;
    double notaSaida = 0;
    // Rows marked as re-delivery skip the ICMS-ST step of the undo.
    bool reentrega = false;
};

} // namespace

// --- billing-date control -----------------------------------------------------------------------

void TF_eDoc::validarDataFaturamento(const QString& dataFaturamento, const QString& dataMovimento, double empresa)
{
    const QDate faturamento = QDate::fromString(dataFaturamento.trimmed(), kFormatoData);
    db::Query controle;
    // A date with no control record gives a null MAX, which NVL turns into P, so it is refused as
    // not opened. With several records the alphabetically last code wins, so P outranks F.
    controle.SQL = QStringLiteral(R"(SELECT NVL(MAX(SITUACAO), 'P') AS SITUACAO
  FROM TARVO_FIS.CONTROLE_DATA_FATURAMENTO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND TRUNC(DATA_FATURAMENTO) = :DATA_FATURAMENTO)");
    controle.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = empresa;
    // An unreadable date is sent as null. Comparing with null matches no row, so the result is
    // again P and the call ends below as not opened; the later comparisons therefore run with a
    // valid billing date.
    if (faturamento.isValid())
        controle.ParamByName(QStringLiteral("DATA_FATURAMENTO"))->AsDateTime = QDateTime(faturamento, QTime(0, 0));
    else
        controle.ParamByName(QStringLiteral("DATA_FATURAMENTO"))->Clear();
    controle.Open();
    const QString situacao = controle.FieldByName(QStringLiteral("SITUACAO"))->AsString().trimmed();
    if (situacao.isEmpty() || situacao == QLatin1String("P"))
        erro(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! "));
    if (situacao == QLatin1String("F"))
        erro(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! "));
    const QDate movimento = QDate::fromString(dataMovimento.trimmed(), kFormatoData);
    // An empty or unreadable movement date is refused together with an earlier one, and the
    // message quotes the texts as they were received.
    if (!movimento.isValid() || movimento < faturamento)
        erro(QStringLiteral("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento "
                            "escolhida na tela principal! (Data Saída Nota: ") +
             dataMovimento + QStringLiteral(" Data de Faturamento: ") + dataFaturamento + QStringLiteral(")"));
    if (movimento > faturamento)
        erro(QStringLiteral("A Data Movimento ") + dataMovimento + QStringLiteral(" maior que a Data do Faturamento ") +
             dataFaturamento);
}

// Checks the whole shipping list, not just the checked rows, and stops at the first row refused,
// because the refusal arrives as an exception.
void TF_eDoc::validarDatasFaturamento()
{
    // The control applies when the parameter is 1 and the shipping-list page is visible with an
    // open, non-empty list; otherwise the call returns without checking anything.
    if (vParametroDataFaturamento != 1 || !TabSheetRomaneio->TabVisible() || !Q_Romaneio->Active() ||
        Q_Romaneio->IsEmpty())
        return;
    Q_Romaneio->CheckBrowseMode();
    // The loop moves the cursor of the dataset on screen, so the position is kept here and put
    // back on both the normal and the failing way out.
    const db::Bookmark atual = Q_Romaneio->GetBookmark();
    Q_Romaneio->DisableControls();
    try {
        for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
            // Rows issued in a form other than 1 are exempt from the date control.
            if (Q_Romaneio->FieldByName(QStringLiteral("FORMA_EMISSAO"))->AsInteger() != 1)
                continue;
            const QDateTime saida = Q_Romaneio->FieldByName(QStringLiteral("DATA_SAIDA_ENTRADA"))->AsDateTime();
            // A row without an exit date goes in as empty text, which the movement test refuses,
            // so a missing date blocks the action rather than slipping through.
            validarDataFaturamento(vDataFaturamento, saida.isValid() ? saida.toString(kFormatoData) : QString(),
                                   vCodigoEmpresa);
        }
    } catch (...) {
        Q_Romaneio->GotoBookmark(atual);
        Q_Romaneio->EnableControls();
        // Rethrown after the cursor and controls are restored, so that the caller's action stops
        // too.
        throw;
    }
    Q_Romaneio->GotoBookmark(atual);
    Q_Romaneio->EnableControls();
}

// --- undoing a shipping list's billing ---------------------------------------------------------

void TF_eDoc::verificaSelecaoFaturamento(db::Query& selecao)
{
    // The active page affects just the wording of the messages; the conditions tested on the rows
    // are the same for all pages.
    const bool mdfe = PageControl1->ActivePage() == TabSheetMDFe;
    const bool cte = PageControl1->ActivePage() == TabSheetCTe || PageControl1->ActivePage() == TabSheetViagem;
    // A CT-e selection has no re-delivery: its lookup counts as no.
    db::Field* reentrega = selecao.FindField(QStringLiteral("REENTREGA"));
    if (selecao.IsEmpty())
        avisoEAborta(mdfe  ? QStringLiteral("Selecione um MDFe para processeguir!")
                     : cte ? QStringLiteral("Selecione um CTe para prosseguir!")
                           : QStringLiteral("Selecione uma nota para prosseguir!"));
    bool passam = true;
    const db::Bookmark atual = selecao.GetBookmark();
    // Ends at the first row that fails, since one such row refuses the whole selection.
    for (selecao.First(); passam && !selecao.Eof(); selecao.Next()) {
        // One condition is enough for a row to pass: situation D, a billed sales order, a CT-e
        // imported from a third party, or a re-delivery. The order matters for cost, as the order
        // lookup runs a query and is skipped for rows already in situation D.
        passam = selecao.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("D") ||
                 pedidoFaturado(QVariant(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value)) > 0 ||
                 selecao.FieldByName(QStringLiteral("CTE_IMPORTADO_TERCEIRO"))->AsInteger() == 1 ||
                 (reentrega && reentrega->AsString() == QLatin1String("Sim"));
    }
    selecao.GotoBookmark(atual);
    if (!passam)
        avisoEAborta(mdfe  ? QStringLiteral("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!")
                     : cte ? QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!")
                           : QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"));
}

// Checks and confirms first, then copies the checked rows, then undoes them one at a time. The
// check runs on the query returned by selecionarNFe, while the rows undone are those of Q_Romaneio
// with SEL equal to 1. Rows committed before a failure stay undone, and the rows after it are not
// attempted.
void TF_eDoc::btnDesfazerClick()
{
    db::Query* selecao = selecionarNFe();
    verificaSelecaoFaturamento(*selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();
    Q_Romaneio->CheckBrowseMode();
    const int reentregas = Q_Romaneio->IsEmpty() ? 0 : Q_Romaneio->FieldByName(QStringLiteral("QTDE_REENTREGA"))->AsInteger();
    // Asks when the list has re-deliveries and their number differs from the number selected: 3 in
    // the list with 2 selected asks, while 3 with 3, or none in the list, goes straight on.
    if (reentregas > 0 && reentregas != V_QtdeReentradaSelecionado &&
        ui::MessageDlg(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. "
                                      "Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();

    std::vector<LinhaFaturada> linhas;
    for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
        if (Q_Romaneio->FieldByName(QStringLiteral("SEL"))->AsInteger() != 1)
            continue;
        // Any text other than "Não" counts as a re-delivery here, a blank one included.
        linhas.push_back({Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsFloat(),
                          Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat(),
                          Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat(),
                          Q_Romaneio->FieldByName(QStringLiteral("REENTREGA"))->AsString() != QStringLiteral("Não")});
    }

    habilitarBotoes(false, false);
    db::Session& s = sessao();
    for (const LinhaFaturada& linha : linhas) {
        // Goes through qint64 because QString::number on a double keeps six significant digits:
        // 1234567 would become 1.23457e+06 and no longer name the list.
        const QString romaneio = QString::number(qint64(linha.romaneio));
        std::optional<json::Object> documento;
        // One unit of work per row: the web hook's document, the package's undo and the ICMS-ST
        // control commit together or not at all.
        try {
            // A transaction already open is joined instead of nested, so the commit below also
            // closes that one.
            if (!s.InTransaction())
                s.StartTransaction();
            // Built before the package runs, so the document is drawn from the list while its
            // billing still stands. An empty result means there is nothing to post for this row.
            documento = documentoReclassificacao(romaneio, QStringLiteral("D"));
            db::Query desfaz;
            desfaz.SQL = QStringLiteral(
                "BEGIN TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido); END;");
            desfaz.ParamByName(QStringLiteral("seq_romaneio"))->AsFloat = linha.romaneio;
            desfaz.ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = linha.pedido;
            desfaz.ExecSQL();
            // The recalculation must come before the delete: it reads this note's control rows to
            // learn which entries and materials to give back, and would find none afterwards.
            if (!linha.reentrega && temControleICMSST(linha.notaSaida)) {
                recalcularControleICMSST(QString::number(qint64(linha.notaSaida)));
                excluirControleICMSST(linha.notaSaida);
            }
            s.Commit();
        } catch (...) {
            // The failure may have come before a transaction was open, so the rollback is
            // conditional.
            if (s.InTransaction())
                s.Rollback();
            habilitarBotoes(true, true);
            remarcarNFe(*selecao);
            throw;
        }
        // Told once the undo is committed; a failed post keeps it, stays pending in the call log
        // and warns, and the next row goes on.
        if (documento) {
            // Any answer other than "OK" is treated as the failure text and shown to the user.
            const QString resultado = postarReclassificacao(*documento, romaneio, QStringLiteral("D"));
            if (resultado != QLatin1String("OK"))
                ui::MessageDlg(kErroWebhook + resultado, ui::mtWarning, {ui::mbOK});
        }
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, {ui::mbOK});
    remarcarNFe(*selecao);
    habilitarBotoes(true, false);
}

void TF_eDoc::recalcularControleICMSST(const QString& notaSaida)
{
    const double nota = TextoParaValor(notaSaida, 0);
    db::Query controles;
    // The EXISTS drops control rows whose entry has no item of that material, including those with
    // a null entry, since there is no entry quantity to work from.
    controles.SQL = QStringLiteral(R"(SELECT NVL(C.SEQUENCIAL_NOTA_ENTRADA, 0) AS SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL
  FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO C
 WHERE C.SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA
   AND EXISTS (SELECT 1 FROM TARVO_MAT.ITEM_ENTRADA I
                WHERE I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA AND I.CODIGO_MATERIAL = C.CODIGO_MATERIAL)
 ORDER BY C.ID_CONTROLE_ICMSST_RETIDO)");
    controles.ParamByName(QStringLiteral("P_NOTA_SAIDA"))->AsFloat = nota;
    controles.Open();
    if (controles.IsEmpty() || controles.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat() <= 0)
        return;
    // The units this note used go back to the first control row of the same entry and material
    // still held by another note. No commit here: the row's unit of work holds it.
    db::Query outras;
    // The new balance is the entry's quantity less the units used by the other notes. With 100
    // units entered, 30 used by the note being undone and 20 and 10 by two others, it is 100 - 30
    // = 70. NVL makes control rows without a note count among the others; a plain comparison with
    // null would leave them out.
    outras.SQL = QStringLiteral(R"(SELECT O.ID_CONTROLE_ICMSST_RETIDO,
       (SELECT NVL(SUM(I.QUANTIDADE), 0) FROM TARVO_MAT.ITEM_ENTRADA I
         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA AND I.CODIGO_MATERIAL = :MATERIAL)
       - (SELECT NVL(SUM(O2.UNIDADES_UTILIZADAS), 0) FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO O2
           WHERE O2.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA AND O2.CODIGO_MATERIAL = :MATERIAL
             AND NVL(O2.SEQUENCIAL_NOTA_SAIDA, 0) <> :P_NOTA_SAIDA) AS QUANTIDADE
  FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO O
 WHERE O.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA AND O.CODIGO_MATERIAL = :MATERIAL
   AND NVL(O.SEQUENCIAL_NOTA_SAIDA, 0) <> :P_NOTA_SAIDA
 ORDER BY O.ID_CONTROLE_ICMSST_RETIDO)");
    for (controles.First(); !controles.Eof(); controles.Next()) {
        // One query object serves all the pairs, so it is closed before the next entry and
        // material are bound and then reopened.
        outras.Close();
        outras.ParamByName(QStringLiteral("ENTRADA"))->AsFloat =
            controles.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat();
        outras.ParamByName(QStringLiteral("MATERIAL"))->AsString =
            controles.FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsString();
        outras.ParamByName(QStringLiteral("P_NOTA_SAIDA"))->AsFloat = nota;
        outras.Open();
        // With no other control row for the pair there is nowhere to store the balance, and a
        // balance of zero or less leaves the stored figure as it is.
        if (outras.IsEmpty() || outras.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat() <= 0)
            continue;
        db::Query atualiza;
        atualiza.SQL = QStringLiteral("UPDATE TARVO_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = :QUANTIDADE "
                                      "WHERE ID_CONTROLE_ICMSST_RETIDO = :ID");
        // The balance replaces the stored value rather than adding to it, so a note with two
        // control rows for the same entry and material writes 70 twice, not 140.
        atualiza.ParamByName(QStringLiteral("QUANTIDADE"))->AsFloat = outras.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
        atualiza.ParamByName(QStringLiteral("ID"))->AsFloat =
            outras.FieldByName(QStringLiteral("ID_CONTROLE_ICMSST_RETIDO"))->AsFloat();
        atualiza.ExecSQL();
    }
}

// Removes all the note's control rows without committing; the caller's transaction decides whether
// the delete stands.
void TF_eDoc::excluirControleICMSST(double notaSaida)
{
    db::Query exclui;
    exclui.SQL = QStringLiteral("DELETE FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA");
    exclui.ParamByName(QStringLiteral("P_NOTA_SAIDA"))->AsFloat = notaSaida;
    exclui.ExecSQL();
}

// --- reclassification web hook -------------------------------------------------------------------

std::optional<json::Object> TF_eDoc::documentoReclassificacao(const QString& AId_Reclassificacao,
                                                              const QString& AOperacao)
{
    // Both conditions must hold: the list passes the current-account test and the integration
    // resource is enabled. Otherwise the empty result tells callers to send nothing, which they do
    // not treat as an error.
    if (!TReclassificacao::RomaneioComContaCorrente(TextoParaValor(AId_Reclassificacao, 0)) ||
        !RecursoIntegracaoHabilitado(TReclassificacao::NomeApi, TReclassificacao::NomeRecurso))
        return std::nullopt;
    // The builder lives in a member while the document is made and is released on success as well
    // as in both handlers below.
    DM_Reclassificacao = std::make_unique<TReclassificacao>();
    try {
        std::optional<json::Object> documento =
            DM_Reclassificacao->Documento(AId_Reclassificacao, AOperacao, QStringLiteral("FAT"));
        DM_Reclassificacao.reset();
        return documento;
    } catch (const platform::Abort&) {
        // An abort is passed on unchanged, without the web hook text that other platform
        // exceptions receive.
        DM_Reclassificacao.reset();
        throw;
    } catch (const platform::Exception& e) {
        DM_Reclassificacao.reset();
        throw platform::Exception(kErroWebhook + e.message());
    }
}

QString TF_eDoc::postarReclassificacao(const json::Object& documento, const QString& AId_Reclassificacao,
                                       const QString& AOperacao)
{
    // Returns the answer as text and leaves the reaction to the caller: the undo warns and carries
    // on, while EnviaReclassificacao throws.
    return TReclassificacao::Envia(documento, AId_Reclassificacao, AOperacao, QStringLiteral("N"));
}

// Builds and posts in one call, for use where a failed post should stop the caller. A list with
// nothing to send returns quietly.
void TF_eDoc::EnviaReclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao)
{
    const std::optional<json::Object> documento = documentoReclassificacao(AId_Reclassificacao, AOperacao);
    if (!documento)
        return;
    const QString resultado = postarReclassificacao(*documento, AId_Reclassificacao, AOperacao);
    if (resultado != QLatin1String("OK"))
        throw platform::Exception(kErroWebhook + resultado);
}
