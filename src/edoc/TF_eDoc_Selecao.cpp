// The manager's selection: the check-box buttons of the list pages, the selected documents every
// action starts from, the observations of the selected note and the slip checks of the selection.
#include "edoc/TF_eDoc.h"

#include "edoc/TF_eDocObservacao.h"
#include "framework/ClausulaIn.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace {

// The SQL of Q_NFeSelecionada has this key written into it as CI.CHAVE = 1. Changing the constant
// alone would fill one key and read another, and the selection would no longer match the marks.
constexpr int kChaveSelecao = 1;
// Filled only from the service invoice page, but cleared by each selecionarNFe, so that ids of an
// earlier selection do not linger when the user moves to another page.
constexpr int kChaveTitulos = 10;
// The question in btnSelecionarTodosClick has the number 50 in its text, so both must change
// together.
constexpr int kLimiteRomaneio = 50;

const QString kSel = QStringLiteral("SEL");

// Sets SEL of every shown row of the list (filter and order as shown); the row itself is set,
// so two notes with one number are both reached.
void marcaLinhas(db::Query& q, const std::function<int(int indice, int atual)>& valor)
{
    // A closed or empty list has no row to edit and no position to remember, so the walk ends
    // before touching the cursor.
    if (!q.Active() || q.IsEmpty())
        return;
    db::Field* sel = q.FieldByName(kSel);
    // An edit left open in the grid is settled first. The bookmark and the walk need the query in
    // browse state.
    q.CheckBrowseMode();
    const db::Bookmark atual = q.GetBookmark();
    // Keeps the grid from following the cursor through each row. Every path below must reach
    // EnableControls, which is why the catch block calls it before passing the exception on; the
    // cursor is brought back only when the walk succeeds.
    q.DisableControls();
    try {
        int indice = 0;
        // The index counts shown rows from 0 and also advances when the body skips a row with
        // continue, so it stays the row's position and not the number of changes made.
        for (q.First(); !q.Eof(); q.Next(), ++indice) {
            const int novo = valor(indice, sel->AsInteger());
            // A row that already has the wanted value is not edited, which spares a post for each
            // unchanged row when most of the list is marked already.
            if (novo == sel->AsInteger())
                continue;
            q.Edit();
            sel->AsInteger = novo;
            q.Post();
        }
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.GotoBookmark(atual);
    q.EnableControls();
}

} // namespace

void TF_eDoc::montaSelecao()
{
    // Edits of the selection stay in memory: nothing ever writes them back.
    Q_NFeSelecionada = new db::Query(this);
    Q_NFeSelecionada->setObjectName(QStringLiteral("Q_NFeSelecionada"));
    // The selection is a join of several tables, used as a working copy for the actions that
    // follow.
    Q_NFeSelecionada->CachedUpdates = true;
    // Number, series and kind come from the outgoing note, then the incoming one, then the
    // document itself: 120 in NOTA_SAIDA wins over 9 in NUMERO_DOCUMENTO. The incoming note is
    // joined only when there is no outgoing one, so the two sides never mix in a row. Other
    // methods read these columns by alias, so the aliases must stay.
    Q_NFeSelecionada->SQL = QStringLiteral(R"(SELECT NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO,
       NVL(NS.NOTA_SAIDA, NVL(NE.NOTA_ENTRADA, NF.NUMERO_DOCUMENTO)) AS NUMERO_DOCUMENTO,
       NVL(NS.SERIE, NVL(NE.SERIE, NF.SERIE)) AS SERIE, NVL(NS.ESPECIE, NVL(NE.ESPECIE, NF.ESPECIE)) AS ESPECIE,
       NF.SITUACAO, SUBSTR(TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 255) AS DESCRICAO_SITUACAO,
       TARVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO) AS MODO,
       NVL(NS.CODIGO_CLIENTE, NE.CODIGO_FORNECEDOR) AS ID_ENTIDADE_DEST,
       NVL(C.NOME, F.RAZAO_SOCIAL) AS NOME_DEST, NF.SEQUENCIAL_NOTA,
       CASE WHEN NS.SEQUENCIAL_NOTA_SAIDA IS NOT NULL THEN 1 ELSE 0 END AS TIPO_DOCUMENTO, NF.FORMA_EMISSAO,
       E.RAZAO_SOCIAL AS NOME_EMPRESA, E.CIDADE || ' - ' || E.UF AS CIDADE_EMPRESA, NF.CODIGO_EMPRESA,
       NVL(P.NFE_TARJA_CANCELADA, 0) AS NFE_TARJA_CANCELADA, P.IMPRIME_DOCUMENTO_PDF,
       TARVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.ID_NOTA_FISCAL) AS LINHA_DIGITAVEL,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_PEDIDO IPL
                          WHERE IPL.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IPL.MODO_EMBARQUE = 'L')
            THEN 1 ELSE 0 END AS QTD_ITENS_LEITOR,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                          WHERE CE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND CE.SITUACAO = 'F')
            THEN 'Sim' ELSE 'Não' END AS REENTREGA, NS.SEQUENCIAL_PEDIDO,
       0 AS CTE_IMPORTADO_TERCEIRO, 0 AS ID_RECEPCAO_PRODUTO, 0 AS SEQUENCIAL_PEDIDO_DESTINO,
       0 AS FINALIZADA_TRANFERENCIA_PEDIDO, 0 AS BOTAO_TRANFERENCIA_PEDIDO
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NS.SEQUENCIAL_NOTA_SAIDA IS NULL
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA
 WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
 ORDER BY NF.DATA_CRIACAO, SERIE, ESPECIE, NUMERO_DOCUMENTO)");

    // The union works by leaving parameters null: in SQL a comparison with null is never true, so
    // the branches of the other kinds return nothing. The note's id feeds two branches, incoming
    // and outgoing, and TIPO tells which of them answered.
    Q_Observacoes = new db::Query(this);
    Q_Observacoes->setObjectName(QStringLiteral("Q_Observacoes"));
    // One row, by the parameter of the document's kind; the others stay null.
    Q_Observacoes->SQL = QStringLiteral(R"(SELECT 'ne' AS TIPO, NE.OBSERVACOES_ADICIONAIS AS OBSERVACOES, NE.ID_NOTA_FISCAL AS ID
  FROM TARVO_MAT.NOTA_ENTRADA NE WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
UNION ALL
SELECT 'ns', NS.OBSERVACOES_CORPO, NS.ID_NOTA_FISCAL
  FROM TARVO_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
UNION ALL
SELECT 'ct', CT.OBSERVACOES_GERAIS, CT.ID_CTE FROM TARVO_FIS.CTE CT WHERE CT.ID_CTE = :ID_CTE
UNION ALL
SELECT 'mdf', M.INFORMACAO_COMPLEMENTAR, M.ID_MDFE FROM TARVO_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE)");
    DS_Observacoes = new db::DataSource(this);
    DS_Observacoes->setObjectName(QStringLiteral("DS_Observacoes"));
    DS_Observacoes->SetDataSet(Q_Observacoes);

    btnSelecionarTodos->OnClick = [this] { btnSelecionarTodosClick(); };
    btnDesmarcarTodos->OnClick = [this] { btnDesmarcarTodosClick(); };
    btnInverterSelecao->OnClick = [this] { btnInverterSelecaoClick(); };
    // Both pages share one handler. It needs no argument because selecionarNFe finds the active
    // page by itself.
    btnObservacoesOrdemCompra->OnClick = [this] { observacoes(); };
    btnObservacoesRomaneio->OnClick = [this] { observacoes(); };
}

// Gives back null for a page without a list of this kind, such as the NF-e page, where the current
// row is the selection. Callers have to test the result before using it.
db::Query* TF_eDoc::listaSelecionavel() const
{
    // The MDF-e page has its own walks.
    ui::TabSheet* pagina = PageControl1->ActivePage();
    if (pagina == TabSheetOrdemCompra)
        return Q_OrdemCompra;
    if (pagina == TabSheetRomaneio)
        return Q_Romaneio;
    if (pagina == TabSheetCTe)
        return Q_Cte;
    if (pagina == TabSheetViagem)
        return Q_Viagem;
    if (pagina == TabSheetNFSe)
        return Q_NFSe;
    return nullptr;
}

void TF_eDoc::marcaTodos(int valor)
{
    db::Query* q = listaSelecionavel();
    if (!q)
        return;
    // Reopening reads the rows again, so the marks go to what the database holds now and not to an
    // older picture of the list.
    q->Close();
    q->Open();
    marcaLinhas(*q, [valor](int, int) { return valor; });
}

void TF_eDoc::marcarTodosMDFe(int valor)
{
    Q_MDFe->Close();
    Q_MDFe->Open();
    marcaLinhas(*Q_MDFe, [valor](int, int) { return valor; });
}

void TF_eDoc::inverterSelecaoMDFe()
{
    // Not reopened, since the inversion needs the marks as they stand. Only 1 turns into 0; any
    // other value turns into 1, so the result is always one of the two.
    marcaLinhas(*Q_MDFe, [](int, int atual) { return atual == 1 ? 0 : 1; });
}

void TF_eDoc::btnSelecionarTodosClick()
{
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        marcarTodosMDFe(1);
        return;
    }
    db::Query* q = listaSelecionavel();
    if (!q)
        return;
    // The shipping list alone has a limit. It is reopened before counting so that the question
    // rests on current rows; exactly 50 rows bring no question.
    if (q == Q_Romaneio) {
        q->Close();
        q->Open();
        if (q->RecordCount() > kLimiteRomaneio &&
            ui::MessageBox(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"), QStringLiteral("Atenção"),
                           ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
            // Rows 0 to 49 get 1 and the rest get 0, so older marks further down are cleared too.
            // With 120 rows, 50 end up marked and 70 unmarked, counted in the order shown.
            marcaLinhas(*q, [](int indice, int) { return indice < kLimiteRomaneio ? 1 : 0; });
            return;
        }
        // Reached with 50 rows or fewer, or when the user declines the limit. The list was
        // reopened above, so marcaTodos, which would do it again, is not used.
        marcaLinhas(*q, [](int, int) { return 1; });
        return;
    }
    marcaTodos(1);
}

void TF_eDoc::btnDesmarcarTodosClick()
{
    if (PageControl1->ActivePage() == TabSheetMDFe)
        marcarTodosMDFe(0);
    else
        marcaTodos(0);
}

void TF_eDoc::btnInverterSelecaoClick()
{
    if (PageControl1->ActivePage() == TabSheetMDFe)
        inverterSelecaoMDFe();
    else if (db::Query* q = listaSelecionavel())
        marcaLinhas(*q, [](int, int atual) { return atual == 1 ? 0 : 1; });
}

// Adds the id of each marked row to the selection key without clearing it first: the caller must
// empty the key, or ids of the previous selection would stay in.
void TF_eDoc::insereMarcados(db::Query* lista, const QString& campoId, const std::function<void(db::Query&)>& aCada)
{
    if (!lista || !lista->Active() || lista->IsEmpty())
        return;
    lista->CheckBrowseMode();
    // The user's row is remembered and restored at the end, so that gathering the marks does not
    // move the grid's position.
    const db::Bookmark atual = lista->GetBookmark();
    lista->DisableControls();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        if (lista->FieldByName(kSel)->AsString() != QLatin1String("1"))
            continue;
        InsereClausulaIn(kChaveSelecao, QVariant(lista->FieldByName(campoId)->Value));
        // Runs while the marked row is still current, so the callback can read its other fields.
        // It is optional, and like any callback of a walk it must leave the cursor where it is.
        if (aCada)
            aCada(*lista);
    }
    lista->GotoBookmark(atual);
    lista->EnableControls();
}

db::Query* TF_eDoc::selecionarNFe()
{
    // The steps depend on their order: empty the keys, write the ids of the active page, then
    // reopen the query that reads key 1. Skipping the clearing would mix in the previous
    // selection.
    LimpaClausulaIn(kChaveSelecao);
    LimpaClausulaIn(kChaveTitulos);
    ui::TabSheet* pagina = PageControl1->ActivePage();
    // This page has no check boxes: the row under the cursor is the selection, at most one note.
    if (pagina == TabSheetNFe) {
        if (Q_NFe->Active() && !Q_NFe->IsEmpty())
            InsereClausulaIn(kChaveSelecao, QVariant(Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value));
    } else if (pagina == TabSheetOrdemCompra || pagina == TabSheetRomaneio) {
        db::Query* q = pagina == TabSheetOrdemCompra ? Q_OrdemCompra : Q_Romaneio;
        const bool romaneio = q == Q_Romaneio;
        // Reset only on the shipping-list page, then raised for each marked row whose REENTREGA is
        // "Sim". A selection made on another page leaves the last count as it was.
        if (romaneio)
            V_QtdeReentradaSelecionado = 0;
        insereMarcados(q, QStringLiteral("ID_NOTA_FISCAL"), [&](db::Query& linha) {
            if (romaneio && linha.FieldByName(QStringLiteral("REENTREGA"))->AsString() == QLatin1String("Sim"))
                ++V_QtdeReentradaSelecionado;
        });
    } else if (pagina == TabSheetNFSe) {
        // The service invoices' titles follow the selection under key 10.
        insereMarcados(Q_NFSe, QStringLiteral("ID_NOTA_FISCAL"), [](db::Query& linha) {
            InsereClausulaIn(kChaveTitulos, QVariant(linha.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value));
        });
    }
    // The rows are those found under key 1 at the moment of opening, hence the close and open.
    // With nothing marked the result is an empty query, never null. The form owns this one object,
    // and the next call replaces its rows.
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

// Stops the caller by throwing Abort after its own message, so code that follows the call can rely
// on at least one selected note.
void TF_eDoc::verificaSelecaoObservacoes(db::Query& query)
{
    if (query.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione uma nota para prosseguir!"), ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // A selection holding a cancelled note passes: its dialog opens read-only.
    bool cancelada = false;
    // Two flags are gathered over the whole selection before deciding. Situations "D" and "A" are
    // refused because one is not "D" and none is "C"; "D" alone passes.
    bool foraDigitacao = false;
    const db::Bookmark atual = query.GetBookmark();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString situacao = query.FieldByName(QStringLiteral("SITUACAO"))->AsString();
        cancelada = cancelada || situacao == QLatin1String("C");
        foraDigitacao = foraDigitacao || situacao != QLatin1String("D");
    }
    // The position is restored before any message, so a refusal leaves the query as it was
    // received.
    query.GotoBookmark(atual);
    if (foraDigitacao && !cancelada) {
        ui::MessageDlg(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"),
                       ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
}

void TF_eDoc::gerenciaObservacoes(db::Query&)
{
}

void TF_eDoc::observacoes()
{
    db::Query* selecao = selecionarNFe();
    verificaSelecaoObservacoes(*selecao);
    // Only the first note, in the query's order, has its observations opened, even when several
    // were marked.
    selecao->First();
    Q_Observacoes->Close();
    Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
        QVariant(selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value);
    // Null in both parameters silences the CT-e and MDF-e branches, leaving only the note's row.
    // They are set each time because the query keeps its values between openings.
    Q_Observacoes->ParamByName(QStringLiteral("ID_CTE"))->Value = QVariant();
    Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE"))->Value = QVariant();
    Q_Observacoes->Open();
    F_eDocObservacao = new TF_eDocObservacao(this);
    std::unique_ptr<TF_eDocObservacao> dialogo(F_eDocObservacao);
    dialogo->ShowModal();
}

// Reads the notes under key 7, not the key filled by selecionarNFe, so the caller has to fill it
// first. With no titles there the loop does not run and the answer is true.
bool TF_eDoc::boletosHomologados()
{
    db::Query grupos;
    // Grouping makes one row per billing kind, account and authorisation, so many slips of one
    // account are checked once. The account is the title's corresponding one, then its own, then
    // its bank's. Within a group it is the same, so MIN merely picks its number and digit.
    grupos.SQL = QStringLiteral(R"(SELECT T.ID_ESPECIE_COBRANCA,
       NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)) AS CONTA,
       T.SUPPLIER_CODIGO_AUTORIZACAO, MIN(CC.NUMERO_CONTA) AS NUMERO_CONTA, MIN(CC.DIGITO) AS DIGITO
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC
    ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE))
 WHERE NS.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 7)
 GROUP BY T.ID_ESPECIE_COBRANCA,
          NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)),
          T.SUPPLIER_CODIGO_AUTORIZACAO
 ORDER BY 1, 2, 3)");
    grupos.Open();
    for (grupos.First(); !grupos.Eof(); grupos.Next()) {
        // Slips of an authorised collection agreement are printed by the agreement itself.
        if (!grupos.FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO"))->AsString().isEmpty())
            continue;
        // Number and digit are joined as the account is written: 12345 and 6 give "12345-6".
        const QString conta = grupos.FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString() + QStringLiteral("-") +
                              grupos.FieldByName(QStringLiteral("DIGITO"))->AsString();
        // The first account refused ends the check; the groups after it are not looked at.
        if (!VerificaHomologacaoBoleto(conta, true, grupos.FieldByName(QStringLiteral("CONTA"))->AsFloat(),
                                       grupos.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()))
            return false;
    }
    return true;
}

bool TF_eDoc::geraDocumentoSemValidadeFiscal(const QVariant& idNotaFiscal)
{
    // MAX without GROUP BY gives exactly one row even when no note matches, and NVL turns its null
    // into 0. That is why the field can be read without testing for an empty result, and an
    // unknown id answers false.
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT NVL(MAX(CP.GERA_DOC_SEM_VALIDADE_FISCAL), 0) AS GERA
  FROM TARVO_MAT.NOTA_SAIDA NS
  JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)");
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value = idNotaFiscal;
    q.Open();
    return q.FieldByName(QStringLiteral("GERA"))->AsInteger() == 1;
}
