// The trip page of the manager: the CT-e of the trips the window was opened with (or of the trip of
// the shipping list on show), the page change onto it, the trip check of the shipping-list grid,
// the observations of a trip CT-e and the undo of the CT-e billing.
#include "edoc/ColunasGrade.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <memory>
#include <vector>

namespace {

// The trips are stored under this key before gerenciarViagem is called, and that method empties it
// at the end. The SQL in kDasViagens carries the same 14 as a literal, so the two must change
// together.
constexpr int kChaveViagens = 14;

// The columns of a trip's CT-e; %1 how the CT-e (C) meets the order line (VP), %2 the trips' own
// joins and conditions.
const char* const kColunasViagem =
    R"(SELECT CASE WHEN C.SITUACAO IN ('P', 'D') AND NVL(CAT.DOCUMENTO_MANUAL, 0) = 0 THEN 1 ELSE 0 END AS SEL,
       SUBSTR(C.CHAVE_ACESSO, 21, 2) AS MODELO_DOCUMENTO_FISCAL, C.ESPECIE, C.SERIE, C.NUMERO_CTE AS NUMERO_DOCUMENTO,
       SUBSTR(TARVO_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) AS SITUACAO, C.ID_CATEGORIA_CTE,
       C.DESTINATARIO_ID_ENTIDADE AS ID_ENTIDADE_DEST, NVL(C.DESTINATARIO_RAZAO_SOCIAL, DEST.NOME) AS NOME_DEST,
       C.DATA_EMISSAO, C.VALOR_CARGA AS VALOR_TOTAL_CARGA, NVL(C.VALOR_TOTAL_PRESTACAO, 0) AS VALOR_PRESTACAO_SERVICO_TOTAL,
       C.USUARIO_CRIACAO, C.FORMA_EMISSAO, E.CGC AS CNPJ, C.CODIGO_EMPRESA,
       TARVO_NFE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO) AS MODO, C.ID_CTE, VP.ID_CTE_VIAGEM,
       NVL(CAT.DOCUMENTO_MANUAL, 0) AS DOCUMENTO_MANUAL, SG.AVERBACAO AS NUMERO_AVERBACAO,
       DECODE(SG.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') AS SITUACAO_AVERBACAO, C.CHAVE_ACESSO
  FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
  JOIN TARVO_FIS.CTE C ON %1
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
  LEFT JOIN TARVO_FIS.V_CTE_PARTE DEST ON DEST.ID_ENTIDADE = C.DESTINATARIO_ID_ENTIDADE
  LEFT JOIN TARVO_FIS.CTE_SEGURO SG ON SG.ID_CTE_SEGURO = (SELECT MIN(S.ID_CTE_SEGURO) FROM TARVO_FIS.CTE_SEGURO S
                                                          WHERE S.ID_CTE = C.ID_CTE AND S.RESPONSAVEL = 4)
%2)";

// The CT-e an order line is the line of, and the CT-e it names directly that no line claims.
const char* const kPorLinha = "C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO";
// Leaves out a CT-e whose own ID_CTE_VIAGEM_PEDIDO points to an existing order line, since the
// other join already brings it. With that column null the subquery finds nothing and the direct
// link counts.
const char* const kDireto = "C.ID_CTE = VP.ID_CTE\n"
                            "   AND NOT EXISTS (SELECT 1 FROM TARVO_FIS.CTE_VIAGEM_PEDIDO R\n"
                            "                    WHERE R.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO)";

// Closed CT-e of the trips of key 14 whose emitter has the trip emitter's CNPJ.
const char* const kDasViagens = R"(  JOIN TARVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM
  JOIN TARVO_VEN.ENTIDADE EV ON EV.ID_ENTIDADE = V.ID_EMITENTE
 WHERE VP.ID_CTE_VIAGEM IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 14)
   AND C.FECHADO = 1
   AND E.CGC = EV.CPF_CNPJ)";

// Reaches the CT-e through the outgoing note of the order line. Unlike the trip conditions, it
// asks neither for a closed CT-e nor for a matching CNPJ, and it needs a parameter instead of a
// key.
const char* const kDoRomaneio =
    R"(  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA
 WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)";

// Sorts by column aliases because in sqlViagem it follows a UNION, where the order applies to the
// combined result and not to the tables of one branch.
const char* const kOrdemViagem = "\n ORDER BY ESPECIE, SERIE, NUMERO_DOCUMENTO";

// Both texts go in through a single arg call, which replaces %1 and %2 in one pass, so nothing
// inside an inserted text is taken for a place marker.
QString colunasViagem(const char* juncao, const char* condicoes)
{
    return QString::fromUtf8(kColunasViagem).arg(QLatin1String(juncao), QString::fromUtf8(condicoes));
}

// Joins the CT-e found through their order line with those named directly. UNION drops identical
// rows, so a CT-e named directly by three lines of the same trip appears once; on two different
// trips it appears twice, as ID_CTE_VIAGEM differs.
QString sqlViagem()
{
    return colunasViagem(kPorLinha, kDasViagens) + QStringLiteral("\nUNION\n") +
           colunasViagem(kDireto, kDasViagens) + QLatin1String(kOrdemViagem);
}

QVariant valorDe(db::Query& q, const char* campo)
{
    return QVariant(q.FieldByName(QLatin1String(campo))->Value);
}

// Shows the warning and then throws, so control does not come back and callers need no return
// after it.
[[noreturn]] void avisoEAborta(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

// Builds the trip page once. The grid stays bound to Q_Viagem, and what changes later is that
// query's SQL: the trips' text set here, or the shipping list's text that habilitaEdoc_Nfe_Cte
// copies from Q_ViagemCteNfe. Both come from the same column list, so the grid columns fit either.
void TF_eDoc::montaPaginaViagem()
{
    Q_Viagem = new db::Query(this);
    Q_Viagem->setObjectName(QStringLiteral("Q_Viagem"));
    Q_Viagem->SQL = sqlViagem();
    Q_Viagem->AfterOpen = [this](db::Query& q) { Q_ViagemAfterOpen(q); };
    Q_Viagem->AfterScroll = [this](db::Query& q) { Q_ViagemAfterScroll(q); };
    Q_ViagemCteNfe = new db::Query(this);
    Q_ViagemCteNfe->setObjectName(QStringLiteral("Q_ViagemCteNfe"));
    Q_ViagemCteNfe->SQL = colunasViagem(kPorLinha, kDoRomaneio) + QLatin1String(kOrdemViagem);
    Q_ViagemCteNfe->AfterOpen = [this](db::Query& q) { Q_ViagemAfterOpen(q); };
    DS_Viagem = new db::DataSource(this);
    DS_Viagem->setObjectName(QStringLiteral("DS_Viagem"));
    DS_Viagem->SetDataSet(Q_Viagem);
    cxGridDBTViagem->SetDataSource(DS_Viagem);
    edoc::criaColunasGrade(cxGridDBTViagem, {{"MODELO_DOCUMENTO_FISCAL", "Mod", 35},
                                             {"ESPECIE", "Esp", 40},
                                             {"SERIE", "Série", 40},
                                             {"NUMERO_DOCUMENTO", "Documento", 75},
                                             {"SITUACAO", "Situação", 110},
                                             {"MODO", "Modo", 70},
                                             {"ID_ENTIDADE_DEST", "Destinatário", 80},
                                             {"NOME_DEST", "Razão Social", 200},
                                             {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy"},
                                             {"VALOR_TOTAL_CARGA", "Vlr. Carga", 90},
                                             {"VALOR_PRESTACAO_SERVICO_TOTAL", "Vlr. Prestação", 90},
                                             {"USUARIO_CRIACAO", "Usuário Criação", 100},
                                             {"NUMERO_AVERBACAO", "Averbação", 110},
                                             {"SITUACAO_AVERBACAO", "Sit. Averb.", 70},
                                             {"ID_CTE_VIAGEM", "Viagem", 60},
                                             {"CHAVE_ACESSO", "Chave de Acesso", 300}});
    // From here on a move in the shipping-list grid triggers the trip check, which can show the
    // trip page and change the SQL of Q_Viagem.
    Q_Romaneio->AfterScroll = [this](db::Query& q) { Q_RomaneioAfterScroll(q); };
    btnObservacoesViagem->OnClick = [this] { btnObservacoesViagemClick(); };
    btnDesfazerManifestacao->OnClick = [this] { btnDesfazerFaturamentoCTeClick(); };
}

// Formats the two amounts with thousands separators and two decimals. It is done after each
// opening, so it holds for whichever of the two SQL texts the query carries.
void TF_eDoc::Q_ViagemAfterOpen(db::Query& viagem)
{
    for (const char* campo : {"VALOR_TOTAL_CARGA", "VALOR_PRESTACAO_SERVICO_TOTAL"})
        viagem.FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("#,0.00");
}

// Opens the window as a trip manager only, for the trips stored under key 14, and returns when the
// user closes it. With no CT-e found it just warns, and the window is not shown.
void TF_eDoc::gerenciarViagem()
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra,
                            TabSheetRomaneio, TabSheetNFe})
        p->SetTabVisible(false);
    TabSheetViagem->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetViagem);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{btnExportarExcel, btnCertificados,
                                                                      btnTermoCompromisso, btnComprovantes})
        b->SetVisible(false);
    btnDocumentos->SetVisible(true);
    Panel4->SetVisible(true);
    LblDanfeDacte->SetCaption(QStringLiteral("DACTE"));
    Manager->Pagina = PaginaEDoc::Viagem;
    try {
        Q_Viagem->Close();
        // Puts the trips' own text back, because a shipping list may have replaced it through
        // habilitaEdoc_Nfe_Cte.
        Q_Viagem->SQL = sqlViagem();
        Q_Viagem->Open();
        if (Q_Viagem->IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), ui::mtWarning,
                           {ui::mbOK});
        } else {
            // The company and CNPJ of the first row configure the whole window, including the
            // sales parameters and the certificate check.
            Q_Viagem->First();
            const QVariant empresa = valorDe(*Q_Viagem, "CODIGO_EMPRESA");
            abreParametrosVendas(empresa);
            // A missing setting was already shown by the set-up; the window opens without a server.
            if (Manager->setarParametrosEDoc(empresa, valorDe(*Q_Viagem, "CNPJ"))) {
                pnlVerificaCertificado->SetVisible(true);
                VerificaVencimentoCertificado(QStringLiteral("cte"));
                carregarMotivosContingencia(
                    Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))
                        ->AsString());
            }
            carregarModosCTe();
            // The check takes a shipping list or a trip, with 0 for the one that does not apply.
            // Here the trip of the first row counts; Q_RomaneioAfterScroll passes the list and 0
            // for the trip.
            verificarMDFeViagem(0, Q_Viagem->FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger());
            ShowModal();
        }
    } catch (...) {
        // The key is emptied on failure as well, so the trips of this call do not remain for a
        // later one.
        LimpaClausulaIn(kChaveViagens);
        throw;
    }
    // Emptied only after the modal window has closed, because Q_Viagem may be reopened while it is
    // on show and its SQL reads the trips from the key.
    LimpaClausulaIn(kChaveViagens);
}

// Turns the trip list into that of one shipping list. The new text has to be assigned before the
// parameter is set, since the trips' SQL has no SEQUENCIAL_ROMANEIO. The tab becomes visible, but
// the active page stays as it is.
void TF_eDoc::habilitaEdoc_Nfe_Cte(int sequencial_romaneio)
{
    Q_Viagem->Close();
    Q_Viagem->SQL = Q_ViagemCteNfe->SQL.Text();
    Q_Viagem->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger = sequencial_romaneio;
    Q_Viagem->Open();
    TabSheetViagem->SetTabVisible(true);
}

// Prepares the window when the user moves to the trip page: refreshes the list, sets the buttons,
// loads the parameters of the first CT-e's company and asks for the service status.
void TF_eDoc::PageControl1ChangeViagem()
{
    Manager->Pagina = PaginaEDoc::Viagem;
    // A value other than zero means verificaFaturamentoRomaneio has found a trip and Q_Viagem
    // carries the shipping list's text. With zero it still has the trips' text, which knows no
    // such parameter, so it is left as it was opened.
    if (v_sequencial_romaneio_viagem != 0) {
        Q_Viagem->Close();
        Q_Viagem->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger =
            v_sequencial_romaneio_viagem;
        Q_Viagem->Open();
    }
    // With nothing to list, the buttons and labels keep their state and no company can be read,
    // though the manager already counts this page as the current one.
    if (!Q_Viagem->Active() || Q_Viagem->IsEmpty())
        return;
    for (ui::ControlBase* b :
         std::initializer_list<ui::ControlBase*>{btnDocumentos, btnPreview, btnExportaXML, btnInutiliza})
        b->SetVisible(true);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{btnComprovantes, btnTermoCompromisso,
                                                                      btnEncerra, btnCertificados})
        b->SetVisible(false);
    LblDanfeDacte->SetCaption(QStringLiteral("DACTE"));
    LblDanfeDacte->move(273, LblDanfeDacte->y());
    btnImprime->move(274, btnImprime->y());
    // If the parameters cannot be set, only the contingency reasons are left out; the issue modes
    // and the status request still follow.
    if (Manager->setarParametrosEDoc(valorDe(*Q_Viagem, "CODIGO_EMPRESA"), valorDe(*Q_Viagem, "CNPJ")))
        carregarMotivosContingencia(
            Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
    carregarModosCTe();
    try {
        // A failed status request is written to the log, so the page opens even when the service
        // does not answer.
        consultarStatusCTe();
    } catch (const std::exception& e) {
        exibirLog(MensagemErro(e), Qt::red);
    }
}

// Runs the trip checks when the grid moves to another shipping list. The event can come again for
// the same row, for instance after a reopening; comparing with the last list seen avoids repeating
// the queries. Going from 10 to 11 checks, staying on 11 does not.
void TF_eDoc::Q_RomaneioAfterScroll(db::Query& romaneio)
{
    if (!romaneio.Active() || romaneio.IsEmpty())
        return;
    const int sequencial = romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger();
    if (sequencial == v_sequencial_romaneio_selecionado)
        return;
    // Stored before the checks run, so an event raised again for the same list meanwhile stops at
    // the comparison above.
    v_sequencial_romaneio_selecionado = sequencial;
    verificaFaturamentoRomaneio(sequencial);
    verificarMDFeViagem(sequencial, 0);
}

// Looks for trip CT-e behind a shipping list and, if there are any, remembers the trip and the
// list and loads the trip page with them. The first row supplies the trip.
void TF_eDoc::verificaFaturamentoRomaneio(int sequencial_romaneio)
{
    Q_VerificaFat_NFe_CTe->Close();
    Q_VerificaFat_NFe_CTe->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsInteger =
        sequencial_romaneio;
    Q_VerificaFat_NFe_CTe->Open();
    if (Q_VerificaFat_NFe_CTe->IsEmpty())
        return;
    v_id_viagem_romaneio = Q_VerificaFat_NFe_CTe->FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger();
    // This is the value PageControl1ChangeViagem later reopens the page with, so it must be the
    // same list that is passed on in the next call.
    v_sequencial_romaneio_viagem = sequencial_romaneio;
    habilitaEdoc_Nfe_Cte(sequencial_romaneio);
}

// --- observations --------------------------------------------------------------------------------

void TF_eDoc::validarSelecaoObservacaoCTe(db::Query& query)
{
    // Checks the whole selection: no row at all, or a single CT-e whose SITUACAO is not "D", ends
    // the action with a warning. A passed check leaves the cursor at the end.
    query.First();
    if (query.IsEmpty())
        avisoEAborta(QStringLiteral("Selecione um conhecimento para prosseguir!"));
    for (; !query.Eof(); query.Next())
        if (query.FieldByName(QStringLiteral("SITUACAO"))->AsString() != QLatin1String("D"))
            avisoEAborta(QStringLiteral(
                "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
}

// Opens the observations of the first selected CT-e, although every selected one has to pass the
// check.
void TF_eDoc::btnObservacoesViagemClick()
{
    // The check runs through the rows to the end, so the selection is fetched again and put on its
    // first row before ID_CTE is read.
    validarSelecaoObservacaoCTe(*selecionarCTe());
    db::Query* selecao = selecionarCTe();
    selecao->First();
    Q_Observacoes->Close();
    // The query is shared by three kinds of document. Exactly one id is given here and the other
    // two are set to null, so a value from an earlier use does not remain.
    Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value = QVariant();
    Q_Observacoes->ParamByName(QStringLiteral("ID_CTE"))->Value = valorDe(*selecao, "ID_CTE");
    Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE"))->Value = QVariant();
    Q_Observacoes->Open();
    F_eDocObservacao = new TF_eDocObservacao(this);
    // The pointer deletes the dialog at the end of this method, also when ShowModal throws,
    // instead of leaving it to live as long as its parent window.
    std::unique_ptr<TF_eDocObservacao> dialogo(F_eDocObservacao);
    dialogo->ShowModal();
}

// --- undoing the CT-e billing ----------------------------------------------------------------------

void TF_eDoc::btnDesfazerFaturamentoCTeClick()
{
    // Permission, selection and confirmation come before the buttons are disabled, so an abort in
    // one of these steps leaves the window as it was.
    VerificaPermissaoManifestarCTe();
    db::Query* selecao = selecionarCTe();
    verificaSelecaoFaturamento(*selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();
    habilitarBotoes(false, false);
    // The checked rows of the trip list, each with its own trip: on a shipping list the window's
    // first list is the notes', whose rows carry no CT-e.
    struct Linha
    {
        double viagem;
        double cte;
    };
    // The ids are copied before the first undo, so the processing does not depend on the cursor or
    // a reopening of Q_Viagem.
    std::vector<Linha> linhas;
    // Settles a row still being edited, so that a tick just made in the grid is counted when SEL
    // is read.
    Q_Viagem->CheckBrowseMode();
    // SEL comes from the SQL as 1 for a CT-e in situation 'P' or 'D' whose category is not manual,
    // and 0 otherwise. Such rows are therefore included unless their mark was changed after the
    // opening.
    for (Q_Viagem->First(); !Q_Viagem->Eof(); Q_Viagem->Next())
        if (Q_Viagem->FieldByName(QStringLiteral("SEL"))->AsInteger() == 1)
            linhas.push_back({Q_Viagem->FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsFloat(),
                              Q_Viagem->FieldByName(QStringLiteral("ID_CTE"))->AsFloat()});
    // The CT-e are undone one by one and the first error ends the run. If the second of three
    // fails, the first has already been processed and the third is not attempted.
    for (const Linha& linha : linhas) {
        try {
            desfazerFaturamentoCTe(linha.viagem, linha.cte);
        } catch (...) {
            // The buttons and the selection are restored before the error is passed on, because
            // the lines after the loop are then skipped.
            habilitarBotoes(true, false);
            remarcarSelecao(*selecionarCTe());
            throw;
        }
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, {ui::mbOK});
    if (Q_NFeSelecionada->Active())
        remarcarNFe(*Q_NFeSelecionada);
    // The selection is rebuilt after the undo, and only then do the buttons come back.
    remarcarSelecao(*selecao);
    habilitarBotoes(true, false);
}

// Undoes the billing of one CT-e. An open Q_VerificaFat_NFe_CTe with rows means the window stands
// on a shipping list, and another procedure is called. For trip 7 and CT-e 42 that is
// DESFATURAR_CTE_ROMANEIO(0, 42); otherwise it is DESFATURAR_CTE(7, 42).
void TF_eDoc::desfazerFaturamentoCTe(double id_cte_viagem, double id_cte)
{
    // The trip CT-e of a shipping list leave its billing whatever their trip.
    const bool romaneio = Q_VerificaFat_NFe_CTe->Active() && !Q_VerificaFat_NFe_CTe->IsEmpty();
    edoc::executaBloco(
        QString(),
        romaneio ? QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO(0, :p_id_cte); END;")
                 : QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.DESFATURAR_CTE(:p_id_viagem, :p_id_cte); END;"),
        [&](db::Query& q) {
            // The shipping-list block has no :p_id_viagem, so that parameter may be set only for
            // the other text.
            q.ParamByName(QStringLiteral("p_id_cte"))->AsFloat = id_cte;
            if (!romaneio)
                q.ParamByName(QStringLiteral("p_id_viagem"))->AsFloat = id_cte_viagem;
        });
}
