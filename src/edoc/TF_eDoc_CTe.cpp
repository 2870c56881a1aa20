// The CT-e page of the manager: opening it on the CT-e of IN-list key 15, the list and the
// selection, the buttons by the kind of the checked CT-e, and what the server's answers write
// on a CT-e (situation, emission form, XML, discard).
#include "edoc/ColunasGrade.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// The same number is written out as CI.CHAVE = 1 in kCTeSelecionado, so the two must change
// together. The list keeps its own key, 15, and refilling the selection therefore never touches
// the rows the list was opened with.
constexpr int kChaveSelecao = 1;

// SEL is worked out by the query: a CT-e in 'P' or 'D' comes already checked unless its category
// is a manual one. A CT-e without a category counts as not manual, so 'D' with no category gives 1
// and 'A' gives 0. The taker's name saved on the CT-e wins over the entity's present name. The
// insurance join takes the smallest ID_CTE_SEGURO with RESPONSAVEL 4, so a CT-e with several such
// policies still fills one line. Only CT-e with FECHADO = 1 are listed.
const char* const kCTe = R"(SELECT CASE WHEN C.SITUACAO IN ('P', 'D') AND NVL(CAT.DOCUMENTO_MANUAL, 0) = 0 THEN 1 ELSE 0 END AS SEL,
       C.ESPECIE, C.SERIE, SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(C.SITUACAO, 'NF'), 1, 255) AS SITUACAO_CTE,
       C.NUMERO_CTE AS NUMERO_DOCUMENTO, TARVO_NFE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO) AS MODO,
       CASE C.TIPO_CTE WHEN 0 THEN 'Normal' WHEN 1 THEN 'Complemento de Valores'
                       WHEN 2 THEN 'Anulação de Valores' WHEN 3 THEN 'Substitutivo' END AS TIPO,
       C.DATA_EMISSAO, NVL(C.TOMADOR_RAZAO_SOCIAL, TOM.NOME) AS NOME_TOMADOR,
       C.VALOR_RECEBER AS VALOR_PREST_SERVICO_TOTAL, C.VALOR_TOTAL_PRESTACAO AS VALOR_PRESTACAO_SERVICO_TOTAL,
       C.VALOR_CARGA AS VALOR_TOTAL_CARGA,
       CASE WHEN C.NUMERO_PROTOCOLO IS NOT NULL
            THEN C.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(C.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') END AS PROTOCOLO_AUTORIZACAO,
       CASE WHEN C.NUMERO_PROTOCOLO_CANCELAMENTO IS NOT NULL
            THEN C.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(C.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS') END AS PROTOCOLO_CANCELAMENTO,
       SG.AVERBACAO, DECODE(SG.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') AS SITUACAO_AVERBACAO,
       C.CHAVE_ACESSO, C.SITUACAO, C.ID_CTE, C.CODIGO_EMPRESA, E.RAZAO_SOCIAL AS NOME_EMITENTE, E.CGC AS CNPJ
  FROM TARVO_FIS.CTE C
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
  LEFT JOIN TARVO_FIS.V_CTE_PARTE TOM ON TOM.ID_ENTIDADE = CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_ID_ENTIDADE
                                                                 WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE
                                                                 WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE
                                                                 WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE
                                                                 ELSE C.TOMADOR_ID_ENTIDADE END
  LEFT JOIN TARVO_FIS.CTE_SEGURO SG ON SG.ID_CTE_SEGURO = (SELECT MIN(S.ID_CTE_SEGURO) FROM TARVO_FIS.CTE_SEGURO S
                                                          WHERE S.ID_CTE = C.ID_CTE AND S.RESPONSAVEL = 4)
 WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 15)
   AND C.FECHADO = 1
 ORDER BY C.NUMERO_CTE)";

// The taker's entity follows its role: sender, shipper, receiver, addressee or another party.
const char* const kCTeSelecionado = R"(SELECT C.ID_CTE, C.NUMERO_CTE AS NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.CHAVE_ACESSO,
       C.SITUACAO, C.FECHADO, C.CODIGO_EMPRESA, E.RAZAO_SOCIAL, C.VERSAO_MODAL, C.TIPO_CTE,
       NVL(CAT.DOCUMENTO_MANUAL, 0) AS DOCUMENTO_MANUAL,
       NVL(CAT.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) AS DOCUMENTO_EMITIDO_FORA_SISTEMA,
       C.ID_NOTA_FISCAL, C.FORMA_EMISSAO, C.TOMADOR_PAPEL,
       C.REMETENTE_ID_ENTIDADE, C.REMETENTE_RAZAO_SOCIAL, C.EXPEDIDOR_ID_ENTIDADE, C.EXPEDIDOR_RAZAO_SOCIAL,
       C.RECEBEDOR_ID_ENTIDADE, C.RECEBEDOR_RAZAO_SOCIAL, C.DESTINATARIO_ID_ENTIDADE, C.DESTINATARIO_RAZAO_SOCIAL,
       C.TOMADOR_ID_ENTIDADE, C.TOMADOR_RAZAO_SOCIAL,
       CASE C.TOMADOR_PAPEL WHEN 0 THEN C.REMETENTE_ID_ENTIDADE WHEN 1 THEN C.EXPEDIDOR_ID_ENTIDADE
                            WHEN 2 THEN C.RECEBEDOR_ID_ENTIDADE WHEN 3 THEN C.DESTINATARIO_ID_ENTIDADE
                            ELSE C.TOMADOR_ID_ENTIDADE END AS ID_ENTIDADE_EMAIL,
       NVL(C.CTE_IMPORTADO_TERCEIRO, 0) AS CTE_IMPORTADO_TERCEIRO, CF.SEQUENCIAL_CARTA_FRETE,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO CE
                          WHERE CE.ID_CTE_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE) THEN 1 ELSE 0 END AS IMPRESSA
  FROM TARVO_FIS.CTE C
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
  LEFT JOIN TARVO_FIS.CTE_CARTA_FRETE CF ON CF.ID_CTE = C.ID_CTE
 WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
 ORDER BY C.NUMERO_CTE)";

// An XML field of a consultation comes inside a CDATA section: the document keeps the XML itself.
QString semCData(const QString& texto)
{
    // Only a text that both starts and ends with the marks is unwrapped; anything else goes back
    // exactly as it came, outer blanks included. The check is made on the trimmed copy because
    // blanks or line ends around the section would hide the marks.
    static const QString abre = QStringLiteral("<![CDATA[");
    static const QString fecha = QStringLiteral("]]>");
    const QString t = texto.trimmed();
    if (!t.startsWith(abre) || !t.endsWith(fecha))
        return texto;
    // The opening mark has 9 characters and the closing one 3: "<![CDATA[<a/>]]>" has 16, so
    // mid(9, 4) gives "<a/>". One mark ends in "[" and the other begins with "]", so they cannot
    // overlap and the length is never negative. An empty section gives an empty text, which
    // gravarXMLDocumento takes as nothing to store.
    return t.mid(abre.size(), t.size() - abre.size() - fecha.size());
}

// Shared by the blocks below that name their key :id_cte. gravarXMLDocumento does not use it,
// because its block calls the parameter :id.
void porCTe(db::Query& q, double id)
{
    q.ParamByName(QStringLiteral("id_cte"))->AsFloat = id;
}

} // namespace

// Creates the queries, ties the list to its grid and hooks the clicks, but opens nothing:
// gerenciarCTe opens the list and selecionarCTe the selection. It must run before either of them,
// since both use the queries made here.
void TF_eDoc::montaPaginaCTe()
{
    Q_Cte = new db::Query(this);
    Q_Cte->setObjectName(QStringLiteral("Q_Cte"));
    Q_Cte->SQL = QString::fromUtf8(kCTe);
    // The formats belong to the fields of the opened query, so they are set again after each open,
    // not once here. A money column renamed in kCTe must be renamed in this list too, because the
    // fields are looked up by name.
    Q_Cte->AfterOpen = [](db::Query& q) {
        for (const char* campo : {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"})
            q.FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("#,0.00");
    };
    DS_Cte = new db::DataSource(this);
    DS_Cte->setObjectName(QStringLiteral("DS_Cte"));
    DS_Cte->SetDataSet(Q_Cte);
    cxGridDBTCTeAvulso->SetDataSource(DS_Cte);
    // The document number stays the fifth column: the single send walks the grid by it.
    edoc::criaColunasGrade(cxGridDBTCTeAvulso, {{"ESPECIE", "Esp", 40},
                                                {"SERIE", "Série", 40},
                                                {"SITUACAO_CTE", "Situação", 110},
                                                {"NUMERO_DOCUMENTO", "Documento", 75},
                                                {"MODO", "Modo", 70},
                                                {"TIPO", "Tipo", 120},
                                                {"DATA_EMISSAO", "Emissão", 80, "dd/mm/yyyy"},
                                                {"NOME_TOMADOR", "Tomador", 200},
                                                {"VALOR_PREST_SERVICO_TOTAL", "Vlr. Receber", 90},
                                                {"VALOR_TOTAL_CARGA", "Vlr. Carga", 90},
                                                {"PROTOCOLO_AUTORIZACAO", "Autorização", 190},
                                                {"PROTOCOLO_CANCELAMENTO", "Cancelamento", 190},
                                                {"AVERBACAO", "Averbação", 110},
                                                {"SITUACAO_AVERBACAO", "Sit. Averb.", 70},
                                                {"CHAVE_ACESSO", "Chave de Acesso", 300}});
    // The endorsement button sits in a bar under the list, not over its titles.
    auto* barra = new ui::Panel(TabSheetCTe, QStringLiteral("pnlBotoesCTe"));
    barra->SetAlign(ui::Align::alBottom);
    barra->setFixedHeight(32);
    // The button already exists elsewhere in the window and is only moved into the bar. Its bounds
    // are set after the move because they count from the new parent's corner.
    btnAverbarSeguroCTe->setParent(barra);
    btnAverbarSeguroCTe->SetBounds(4, 4, 120, 24);
    // setParent hides a widget even when it was visible before, so without this call the button
    // would vanish from the window.
    btnAverbarSeguroCTe->show();
    // A click in another column leaves the selection alone. Only the check column rebuilds it,
    // since that costs a refill of the IN-list and a new run of the selection query.
    cxGridDBTCTeAvulso->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("SEL"))
            cxGridDBTCTeAvulsoSelPropertiesEditValueChanged();
    };
    cxGridDBTViagem->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("SEL"))
            cxGridDBTViagemSelPropertiesEditValueChanged();
    };

    // Edits of the selection stay in memory: nothing ever writes them back.
    Q_CTeSelecionado = new db::Query(this);
    Q_CTeSelecionado->setObjectName(QStringLiteral("Q_CTeSelecionado"));
    Q_CTeSelecionado->SQL = QString::fromUtf8(kCTeSelecionado);

    // Only prepared here; whoever opens it must first fill :SEQUENCIAL_ROMANEIO. DISTINCT gives
    // one row for each trip even when several of the romaneio's outgoing invoices travel on it.
    Q_VerificaFat_NFe_CTe = new db::Query(this);
    Q_VerificaFat_NFe_CTe->setObjectName(QStringLiteral("Q_VerificaFat_NFe_CTe"));
    Q_VerificaFat_NFe_CTe->SQL = QStringLiteral(R"(SELECT DISTINCT VP.ID_CTE_VIAGEM
  FROM TARVO_FIS.CTE_VIAGEM_PEDIDO VP
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA
 WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
    montaPaginaViagem();
}

// The caller must have put the ids of the CT-e under IN-list key 15 beforehand, since the list
// reads nothing else. The page and the buttons are arranged first, then the list is opened, and
// the server's settings come last because they need the company of a listed CT-e.
void TF_eDoc::gerenciarCTe()
{
    for (ui::TabSheet* p : {TabSheetDFe, TabSheetMDFe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio,
                            TabSheetNFe, TabSheetViagem})
        p->SetTabVisible(false);
    // This visibility is more than looks: selecionarCTe and remarcarSelecao test it to choose
    // between the CT-e list and the trip list. Hiding the page while it is in use would make both
    // work on the trips.
    TabSheetCTe->SetTabVisible(true);
    PageControl1->SetActivePage(TabSheetCTe);
    for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{btnExportarExcel, btnCertificados,
                                                                      btnTermoCompromisso, btnComprovantes})
        b->SetVisible(false);
    btnDocumentos->SetVisible(true);
    Panel4->SetVisible(true);
    LblDanfeDacte->SetCaption(QStringLiteral("DACTE"));
    Manager->Pagina = PaginaEDoc::CTe;
    // An already open query would keep its old rows, so it is closed first and reads the IN-list
    // as it stands now.
    Q_Cte->Close();
    Q_Cte->Open();
    // Leaving here skips ShowModal, so with no CT-e the user sees the warning and the window does
    // not open. It also keeps the lines below from reading fields of an empty query.
    if (Q_Cte->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"), ui::mtWarning,
                       {ui::mbOK});
        return;
    }
    // Company and tax number are read from the row the query stands on after opening, the first by
    // NUMERO_CTE. That one company's settings then serve the whole list.
    abreParametrosVendas(QVariant(Q_Cte->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value));
    // A missing setting was already shown by the set-up; the window opens without a server.
    if (Manager->setarParametrosEDoc(QVariant(Q_Cte->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value),
                                     QVariant(Q_Cte->FieldByName(QStringLiteral("CNPJ"))->Value))) {
        // The certificate check and the contingency reasons are loaded only when
        // setarParametrosEDoc returns true. The emission modes further down are loaded either way.
        pnlVerificaCertificado->SetVisible(true);
        VerificaVencimentoCertificado(QStringLiteral("cte"));
        carregarMotivosContingencia(
            Manager->Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA"))->AsString());
    }
    carregarModosCTe();
    ShowModal();
}

bool TF_eDoc::paginaCTeAtiva() const
{
    return paginaCTe(*this);
}

// Turns the check marks of the grid in use into rows: the IN-list is emptied, the checked ID_CTE
// go in, and the query that reads them is run again. The result is one query shared by the whole
// window, so the next call replaces its rows; a caller walking through it must not cause another
// call.
db::Query* TF_eDoc::selecionarCTe()
{
    // Without this the ids of the former selection would stay in the IN-list, and CT-e already
    // unchecked would still come back from the query.
    LimpaClausulaIn(kChaveSelecao);
    ui::DbGrid* grade = TabSheetCTe->TabVisible() ? cxGridDBTCTeAvulso : cxGridDBTViagem;
    insereMarcados(grade->DataSet(), QStringLiteral("ID_CTE"));
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    return Q_CTeSelecionado;
}

namespace {

// The action buttons by the species of the last checked CT-e: "CTe" all, a paper "CT" printing
// only, anything else (an empty selection too) none; a CT-e issued outside the system may still
// be cancelled.
void habilitaPorEspecie(TF_eDoc& j, db::Query& selecao)
{
    // The selection is ordered by NUMERO_CTE, so the row that decides is the one with the highest
    // number, whatever the order of the clicks. With 10 as "CTe" and 12 as "CT" both checked, the
    // rules of "CT" apply. The cursor stays there, and the test at the end reads the same row.
    selecao.Last();
    // The empty case is tested before any field is read; the blank species then falls through to
    // the last branch.
    const QString especie = selecao.IsEmpty() ? QString() : selecao.FieldByName(QStringLiteral("ESPECIE"))->AsString();
    if (especie == QLatin1String("CTe")) {
        j.habilitarBotoes(true, false);
    } else if (especie == QLatin1String("CT")) {
        // habilitarBotoes comes first and the exceptions after it. In the other order the general
        // call could undo the two buttons that printing needs.
        j.habilitarBotoes(false, false);
        j.btnImprime->SetEnabled(true);
        j.btnPreview->SetEnabled(true);
        for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{j.btnDocumentos, j.btnCertificados})
            b->SetEnabled(false);
        j.btnTermoCompromisso->SetVisible(false);
    } else {
        j.habilitarBotoes(false, false);
        for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{j.btnDocumentos, j.btnCertificados})
            b->SetEnabled(false);
    }
    // Placed after the branches so that it overrides what they decided about the Cancel button. It
    // looks only at the last row, as the species does.
    if (!selecao.IsEmpty() && selecao.FieldByName(QStringLiteral("DOCUMENTO_EMITIDO_FORA_SISTEMA"))->AsInteger() == 1)
        j.btnCancela->SetEnabled(true);
}

} // namespace

// The selection is taken again at each click, so the buttons follow the marks as they are now. The
// trip handler below has the same body because selecionarCTe finds the right grid by itself.
void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged()
{
    habilitaPorEspecie(*this, *selecionarCTe());
}

void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged()
{
    habilitaPorEspecie(*this, *selecionarCTe());
}

// The TabVisible test here must stay the same as the one in selecionarCTe; otherwise the marks
// would be put back on a list they were not taken from.
void TF_eDoc::remarcarSelecao(db::Query& selecao)
{
    // The list of the grid the selection was taken from, whichever list the window opened with.
    remarcaLista(selecao, QStringLiteral("ID_CTE"), {}, TabSheetCTe->TabVisible() ? Q_Cte : Q_Viagem);
}

// Asks for at most one document, found by its access key, and lets lerRetornoDocumento fill
// retorno from the reply. Nothing is caught here, so a failure reaches the caller;
// setarSituacaoCTeCancelado counts on that to stop before its update.
void TF_eDoc::consultarCTe(const QString& chave, TRetornoManager& retorno, double id_cte)
{
    const QString resposta =
        Manager->Get(QStringLiteral("cte/consulta"),
                     ParametrosManager()
                         // The reply reader takes twelve fields: the cancellation's protocol closes the line.
                         .Texto(QStringLiteral("limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
                                               "emailtomador,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc"
                                               "&Filtro=chave="))
                         .Valor(chave));
    Manager->lerRetornoDocumento(resposta, retorno, id_cte, chave);
}

// Stores a document's XML, preferring the copy that came with the answer and asking the server
// only when there is none. The block passed in must have the parameters :id and :xml, and prefixo
// is the opening of its error message. Only the download is inside the try: failing to fetch a
// copy is ignored, while an error raised by the update goes on to the caller.
void TF_eDoc::gravarXMLDocumento(const TRetornoManager& retorno, const QString& caminho, const QString& consulta,
                                 const QString& prefixo, const QString& bloco)
{
    QString xml = retorno.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            xml = Manager->Get(caminho, ParametrosManager().Texto(consulta).Valor(retorno.chaveAcesso));
            // The two blanks are not an empty text, so this case passes the test below and is
            // written to the document, unlike a failed download.
            if (TManagerEDoc::validaExceptionSemRetornarExcecao(xml))
                xml = QStringLiteral("  ");
            else
                xml = semCData(xml);
        } catch (const std::exception&) {
            // No copy from the server: the document keeps what it has.
            xml.clear();
        }
    }
    // Reached with nothing after a failed download or an empty section. Returning here keeps an
    // empty text from replacing the XML already stored.
    if (xml.isEmpty())
        return;
    edoc::executaBloco(prefixo, bloco, [&](db::Query& q) {
        q.ParamByName(QStringLiteral("id"))->AsFloat = retorno.id_documento;
        q.ParamByName(QStringLiteral("xml"))->AsString = xml;
    });
}

void TF_eDoc::gravarXMLCTe(const TRetornoManager& retorno)
{
    gravarXMLDocumento(retorno, QStringLiteral("cte/xml"), QStringLiteral("ChaveNota="),
                       QStringLiteral("Problemas ao setar o XML no CTe!\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.CTE SET ARQUIVO_CTE = :xml WHERE ID_CTE = :id; END;"));
}

// Brings the CT-e in line with the server's answer: the XML first, whatever the situation, then
// the step that fits its letter. A letter not listed here changes nothing beyond the XML, and so
// does 'D' when the caller did not ask for a discard.
void TF_eDoc::atualizarSituacaoCTe(TRetornoManager& retorno, bool descartar)
{
    gravarXMLCTe(retorno);
    const QString& situacao = retorno.situacao;
    const double id = retorno.id_documento;
    if (situacao == QLatin1String("A")) {
        setarSituacaoCTeAutorizado(retorno);
    } else if (situacao == QLatin1String("G")) {
        setarSituacaoCTeDenegado(id);
    } else if (situacao == QLatin1String("C")) {
        // "R" makes the routine run the package's cancellation too. Here the news comes from the
        // server, and nothing on this path has cancelled the CT-e in the database yet.
        setarSituacaoCTeCancelado(retorno.chaveAcesso, QStringLiteral("R"), id);
    } else if (situacao == QLatin1String("P")) {
        setarSituacaoCTeProcessamento(id);
    } else if (situacao == QLatin1String("D") && descartar) {
        // The server goes first: if the discard fails, the exception leaves before the CT-e is put
        // back to 'D', so it does not become editable while the server still holds it.
        descartarCTe(retorno.chaveAcesso);
        setarSituacaoCTeDigitacao(id);
    }
}

// Can be repeated: discarding a document the server does not have ends quietly, as if it had just
// been discarded. Other failures are raised again with a heading.
void TF_eDoc::descartarCTe(const QString& chave)
{
    try {
        // validaException stays inside the try so that an error it raises from the reply's text
        // passes through the same test as a failed request.
        Manager->validaException(
            Manager->Post(QStringLiteral("cte/descarta"), ParametrosManager().Campo(QStringLiteral("chaveNota"), chave)));
    } catch (const std::exception& e) {
        // The search text stops before the last letter so that it fits both "encontrado" and
        // "encontrada". It depends on the server's wording: if that changes, a document already
        // gone is reported as an error.
        const QString mensagem = MensagemErro(e);
        // The server no longer holds the document: nothing left to discard.
        if (mensagem.contains(QStringLiteral("não foi encontrad")))
            return;
        throw platform::Exception(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!") + mensagem);
    }
}

// Used both for a CT-e the server reports as still in process and by cancelarCTe just before it
// starts cancelling. It records the database user as the one who transmitted.
void TF_eDoc::setarSituacaoCTeProcessamento(double id_cte)
{
    edoc::executaBloco(QStringLiteral("Problemas ao setar a CTe em processamento\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) "
                                      "WHERE ID_CTE = :id_cte; END;"),
                       [&](db::Query& q) { porCTe(q, id_cte); });
}

// Besides the situation, the emission form goes back to 1, so a form set for an earlier sending
// does not remain on a CT-e that is being typed again.
void TF_eDoc::setarSituacaoCTeDigitacao(double id_cte)
{
    edoc::executaBloco(
        QStringLiteral("Problemas ao setar a CTe em digitação\r"),
        QStringLiteral("BEGIN UPDATE TARVO_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_CTE = :id_cte; END;"),
        [&](db::Query& q) { porCTe(q, id_cte); });
}

// An answer with another situation is left out without an error, so a caller may pass what it
// received without testing it first.
void TF_eDoc::setarSituacaoCTeAutorizado(const TRetornoManager& retorno)
{
    if (retorno.situacao != QLatin1String("A"))
        return;
    edoc::executaBloco(QStringLiteral("Problemas ao setar a CTe para Autorizada\r"),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.CTE SET SITUACAO = 'A', "
                                      "DATA_AUTORIZACAO = TO_DATE(:data_autorizacao, 'dd/MM/YYYY HH24:MI:ss'), "
                                      "NUMERO_PROTOCOLO = :protocolo WHERE ID_CTE = :id_cte; END;"),
                       [&](db::Query& q) {
                           porCTe(q, retorno.id_documento);
                           // The moment travels as text and is converted by the database, so it
                           // must come day first, with a 24-hour clock and seconds, as the mask in
                           // the statement says.
                           q.ParamByName(QStringLiteral("data_autorizacao"))->AsString = retorno.dataAutorizacao.trimmed();
                           q.ParamByName(QStringLiteral("protocolo"))->AsString = retorno.protocolo;
                       });
}

// Two steps in this order: the column is set to 'G' outside the replication, then the package does
// its part of the cancellation with the same letter. The two helpers take different forms of SQL:
// executarForaDaReplicacao gets a bare statement with its semicolon, executaBloco a whole BEGIN
// and END block.
void TF_eDoc::setarSituacaoCTeDenegado(double id_cte)
{
    edoc::executarForaDaReplicacao(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :id_cte;"),
                                   [&](db::Query& q) { porCTe(q, id_cte); });
    edoc::executaBloco(QString(), QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.CANCELAR_CTE(:id_cte, SYSDATE, 'G'); END;"),
                       [&](db::Query& q) { porCTe(q, id_cte); });
}

// Writes the cancellation the server already holds. Its moment comes from a new consultation and
// its XML from a second request, and the update waits for both.
void TF_eDoc::setarSituacaoCTeCancelado(const QString& chave, const QString& tipo, double id_cte)
{
    const QString prefixo = QStringLiteral("Problemas ao setar a CTe Cancelado\r");
    try {
        // A local answer, so the one the caller is still working with is not overwritten by this
        // consultation.
        TRetornoManager consulta;
        consultarCTe(chave, consulta, id_cte);
        // Fetched before the update begins: if either request fails, the exception leaves with the
        // CT-e's row unchanged by this routine.
        const QString xml = retornaXmlCancelamentoCTe(chave);
        edoc::executarForaDaReplicacao(
            QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = :xml, "
                           "DATA_CANCELAMENTO = TO_DATE(:data_cancelamento, 'dd/MM/YYYY HH24:MI:ss') "
                           "WHERE ID_CTE = :id_cte;"),
            [&](db::Query& q) {
                porCTe(q, id_cte);
                q.ParamByName(QStringLiteral("xml"))->AsString = xml;
                q.ParamByName(QStringLiteral("data_cancelamento"))->AsString = consulta.dataCancelamento.trimmed();
            });
    } catch (const std::exception& e) {
        throw platform::Exception(prefixo + MensagemErro(e));
    }
    // Only "R" runs the package. cancelarCTe passes "N" because executarCancelamentoCTe has
    // already called it for the same CT-e, and a second call would repeat the cancellation.
    if (tipo == QLatin1String("R"))
        edoc::executaBloco(prefixo, QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.CANCELAR_CTE(:id_cte, SYSDATE, 'C'); END;"),
                           [&](db::Query& q) { porCTe(q, id_cte); });
}

// Copies the form now chosen in the window to one CT-e. The three columns are written together, so
// the moment and the reason always agree with the form.
void TF_eDoc::setarFormaEmissaoCTe(const edoc::TCTe& cte)
{
    TFormaEmissao forma;
    retornaFormaEmissaoCTe(forma);
    // Only FS-DA keeps the moment and the reason of the contingency.
    const bool fsda = forma.codigo == 5;
    edoc::executaBloco(QStringLiteral("Problemas ao setar a forma de Emissão do CTe! "),
                       QStringLiteral("BEGIN UPDATE TARVO_FIS.CTE SET FORMA_EMISSAO = :forma, "
                                      "DATA_CONTINGENCIA = :data, JUSTIFICATIVA_CONTINGENCIA = :motivo "
                                      "WHERE ID_CTE = :id_cte; END;"),
                       [&](db::Query& q) {
                           porCTe(q, cte.id_cte);
                           q.ParamByName(QStringLiteral("forma"))->AsInteger = forma.codigo;
                           // An empty QVariant clears the column. Code 5 writes the moment and the
                           // reason; code 1 empties both, so nothing of an earlier contingency
                           // stays on the CT-e.
                           q.ParamByName(QStringLiteral("data"))->Value =
                               fsda ? QVariant(RetornaDataHoraServidor()) : QVariant();
                           q.ParamByName(QStringLiteral("motivo"))->Value =
                               fsda ? QVariant(ComboBoxMotivoContingencia->Text()) : QVariant();
                       });
}
