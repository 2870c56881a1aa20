// The "&Produtos" tab of the re-invoicing order: the returned products copied into the order,
// a product replaced by its components, and each grid change checked against the order's price
// table before it is written.
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "outgoing_invoices/returns/ValidacaoPedido.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"


namespace devolucao {

namespace {

const char* const kSqlItemPedido = R"(SELECT /*PRG #5122*/ X.*, ROUND(SUM(X.VALOR_TOTAL) OVER (), 2) VALOR_TOTAL_GERAL
  FROM (SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PEDIDO, I.QUANTIDADE, I.VALOR_UNITARIO,
               I.VALOR_UNITARIO_TABELA, I.ACRESCIMO_FINANCEIRO, I.DESCONTO, I.DATA_VALIDADE, I.MODO_EMBARQUE,
               I.PRECO_CUSTO, I.EXPEDIDO EXPEDIDO_ITEM, I.ROTULO, I.QUANTIDADE_FATURAMENTO,
               I.UNIDADE_MEDIDA_FATURAMENTO, I.VALOR_UNITARIO_FATURAMENTO, I.PESO_MINIMO_NEGOCIADO,
               I.VALOR_UNITARIO_MINIMO,
               CASE I.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'UN' WHEN 'P' THEN 'KG' ELSE I.TIPO_UNIDADE_MEDIDA END
                 TIPO_UNIDADE_MEDIDA,
               CASE I.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'UNIDADE' WHEN 'P' THEN 'QUILOS' END DESC_UNIDADE,
               PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.SEQUENCIAL_LINHA, PR.PESO_BRUTO,
               ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                          THEN NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_LIQUIDO, 0) * NVL(I.VALOR_UNITARIO, 0)
                          ELSE NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0) END, 2) VALOR_TOTAL,
               NVL(I.VALOR_UNITARIO_US, 0) - NVL(I.ACRESCIMO_FINANCEIRO, 0) * NVL(I.QUANTIDADE, 0) VALOR_TOTAL_US,
               (SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO
          FROM TARVO_VEN.ITEM_PEDIDO I
          JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_ITEM_PEDIDO > 0) X
 ORDER BY X.SEQUENCIAL_ITEM_PEDIDO)";

// No insert: items come into the order only through the two buttons of the tab.
const char* const kModificaItem = R"(UPDATE TARVO_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE,
  VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, PRECO_CUSTO = :PRECO_CUSTO,
  TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,
  UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,
  PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO)";

// Adds up weight across both units: 10 units of 2.5 kg and an item of 30 kg give 55. The LEFT JOIN
// and the inner NVL keep an item with no product row or weight from turning its term into null,
// and the outer NVL yields 0 for an order without items.
const char* const kSqlPeso =
    R"(SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0)
                        ELSE I.QUANTIDADE END), 0) PESO_BRUTO
  FROM TARVO_VEN.ITEM_PEDIDO I
  LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// Only the shipping mode is fixed here. Every other column is a parameter, so each name must be
// present in the map; Insere fills in those a caller leaves out.
const char* const kInsereItem = R"(INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA,
  EXPEDIDO, UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_TABELA)
VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO,
  :TIPO_UNIDADE_MEDIDA, 'B', :PERMITE_CARREGAR_PRODUCAO_DIA, :EXPEDIDO, :UNIDADE_MEDIDA_FATURAMENTO,
  :VALOR_UNITARIO_FATURAMENTO, :QUANTIDADE_FATURAMENTO, :VALOR_UNITARIO_TABELA))";

// The function's arguments are positional, so the order of the placeholders matters more than
// their names. ConfereItem binds them and reads the first row only.
const char* const kPrecoTabela = R"(SELECT PRECO_MINIMO, TABELA_PRECO_BASE, SEQUENCIAL_PRODUTO_BASE, NUMERO_TABELA_BASE,
       PRECO_BASE, PRECO_LIBERADO, PRECO_PROMOCAO, PRECO_TABELA, PESO_MINIMO_NEGOCIADO
  FROM TABLE(TARVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:TABELA, :PRODUTO, :EMPRESA, :CLIENTE, :CONDICAO, :EMISSAO,
                                                         :LINHA, :REGIAO, :AGENTE, :ESPECIE, :SECAO, :PESO)))";

QVariant Campo(const db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->Value();
}

// Common insert for both buttons of the tab. It writes straight to the table, past the grid's
// cached updates and its BeforePost checks, so callers must pass the unit as the stored code and
// reload the grid afterwards.
void Insere(const QVariantMap& valores)
{
    QVariantMap v{{QStringLiteral("EXPEDIDO"), 0}, {QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"), QVariant()},
                  {QStringLiteral("VALOR_UNITARIO_FATURAMENTO"), QVariant()},
                  {QStringLiteral("QUANTIDADE_FATURAMENTO"), QVariant()},
                  {QStringLiteral("VALOR_UNITARIO_TABELA"), QVariant()}};
    // The caller's values replace the defaults of the same name: b_adicionaClick passes EXPEDIDO
    // as 1, while a component keeps 0.
    v.insert(valores);
    // Set last, so the key comes from the sequence whatever the map holds.
    v.insert(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), ProximoSequencial(QStringLiteral("TARVO_VEN.SQ_ITEM_PEDIDO")));
    ExecutaComParametros(QString::fromUtf8(kInsereItem), v);
}

// Counts in the table rather than in the grid, so inside a step it also sees what that step has
// already written.
int ItensDoPedido(const QVariant& pedido)
{
    return ConsultaComParametros(QStringLiteral("SELECT /*PRG#4189*/ COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO "
                                                "WHERE SEQUENCIAL_PEDIDO = :P"),
                                 {{QStringLiteral("P"), pedido}})
        ->Fields(0)
        ->AsInteger();
}

} // namespace

// Prices are brought to two places before they are compared, so that a remainder beyond the cents
// cannot make two equal prices look different.
double Centavos(double valor)
{
    return ArredondaCasas(valor, 2);
}

// The placeholder in kPrecoMinimo is replaced as plain text, so the price goes through the same
// formatting routine as elsewhere and not through a printf call.
QString TextoPrecoMinimo(double preco)
{
    return QString(kPrecoMinimo).replace(QStringLiteral("%.2F"), db::FormatFloat(QStringLiteral("0.00"), Centavos(preco)));
}

// Takes the count the order would have after the change. A limit of 0 or less means no limit, and
// reaching it exactly is allowed: with a limit of 20, 20 items pass and 21 are refused. Callers
// test no result, so the refusal has to leave by exception to stop them.
void RecusaLimiteItens(int limite, int itens)
{
    if (limite > 0 && itens > limite)
        Recusa(kLimiteItens, ui::mtWarning);
}

// Accepts the letters of both labels as well as the stored codes P and U, in either case. Any
// other key gives an empty string, which TeclaUnidade takes as "leave the unit alone".
QString UnidadeDaTecla(QChar tecla)
{
    switch (tecla.toUpper().unicode()) {
    case 'G':
    case 'K':
    case 'P':
        return QStringLiteral("KG");
    case 'N':
    case 'U':
        return QStringLiteral("UN");
    default:
        return QString();
    }
}

} // namespace devolucao

// Builds the two queries of the tab and wires their events. A grid change passes through
// BeforePost, which checks it, and AfterPost, which writes it; nothing is opened here, as
// AbreItens does that once the order's key is known.
void TF_DevolucaoDigitacaoPedido::MontaItens()
{
    Q_Item_Pedido = CriaConsulta(this, QStringLiteral("Q_Item_Pedido"), QString::fromUtf8(devolucao::kSqlItemPedido));
    // With cached updates a Post only records the change; it reaches the table when ApplyUpdates
    // runs, through the statements given below.
    Q_Item_Pedido->CachedUpdates = true;
    UpdQ_Item_Pedido = new db::UpdateSql(this);
    UpdQ_Item_Pedido->ModifySQL = QString::fromUtf8(devolucao::kModificaItem);
    UpdQ_Item_Pedido->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    Q_Item_Pedido->UpdateObject = UpdQ_Item_Pedido;
    // Runs at each opening, so the formats and the quantity range are in place again after every
    // reload by AbreItens.
    Q_Item_Pedido->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_TOTAL", "DESCONTO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("#,###,###,##0.00");
        for (const char* nome : {"VALOR_UNITARIO", "VALOR_TOTAL_GERAL", "PRECO_CUSTO", "QUANTIDADE",
                                 "VALOR_UNITARIO_FATURAMENTO", "QUANTIDADE_FATURAMENTO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("###,##0.00");
        // An item sells something: a quantity of 0 or less would store a total of nothing or below.
        q.FieldByName(QStringLiteral("QUANTIDADE"))->DisplayLabel = QStringLiteral("Quantidade");
        // Components are inserted with quantity 0 by direct SQL, which this range does not touch;
        // it concerns the row once it is edited in the grid.
        db::DeclareRanges(q, {{QStringLiteral("QUANTIDADE"), db::Above(0)}});
    };
    // Rows come only from the tab's buttons.
    Q_Item_Pedido->AfterInsert = [](db::Query& q) { q.Cancel(); };
    // An exception in this check stops the post, so AfterPost never writes a refused row.
    Q_Item_Pedido->BeforePost = [this](db::Query& q) { Q_Item_PedidoBeforePost(q); };
    Q_Item_Pedido->AfterPost = [this](db::Query&) { Q_Item_PedidoAfterPost(); };
    DS_Item->SetDataSet(Q_Item_Pedido);
    Q_Peso = CriaConsulta(this, QStringLiteral("Q_Peso"), QString::fromUtf8(devolucao::kSqlPeso));
    Q_Peso->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("PESO_BRUTO"))->DisplayFormat = QStringLiteral("###,##0.00");
    };
}

// Reloads items and weight for the order under the header's cursor. Direct inserts and deletes
// show up only through this call, and the database works out the totals again. Closing drops any
// edit in progress and loses the current row, so callers finish the edit first and find their row
// again afterwards.
void TF_DevolucaoDigitacaoPedido::AbreItens()
{
    const QVariant chave = Pedido().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    for (db::Query* q : {Q_Item_Pedido, Q_Peso}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = chave;
        q->Open();
    }
}

// Writes the header if it is being inserted or edited and does nothing otherwise. It leaves out
// CommitUpdates on purpose of its callers: both buttons call it inside a step that can still fail,
// and forget the cached change only after that step has succeeded.
void TF_DevolucaoDigitacaoPedido::PostaCabecalho()
{
    db::Query& p = Pedido();
    if (p.State() == db::DataSetState::Insert || p.State() == db::DataSetState::Edit) {
        p.Post();
        p.ApplyUpdates();
        if (OnCommit)
            OnCommit(false);
    }
}

// Copies the returned products into the order in two passes. The first collects the rows to add,
// the second inserts them once the item limit is known to hold. Afterwards the grid is reloaded
// and the first item is opened for editing.
void TF_DevolucaoDigitacaoPedido::b_adicionaClick()
{
    if (!b_adiciona->Enabled() || !b_adiciona->isVisible())
        return;
    TF_DevolucaoMercadoria& devolucao = *F_DevolucaoMercadoria;
    db::Query& retornados = *devolucao.Q_WorkItemPedido;
    db::Query& p = Pedido();
    // Read before the header is posted, so the key must already be assigned while the record is
    // still being inserted.
    const QVariant chave = p.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    // The header, its link to the return and the items are one unit: a failure leaves none of them.
    const bool novoCabecalho = p.State() == db::DataSetState::Insert || p.State() == db::DataSetState::Edit;
    db::Database& banco = db::Database::Get(p.DatabaseName);
    PassoDaUnidade(banco, QStringLiteral("ADICIONA_ITENS"), [&] {
        if (novoCabecalho) {
            PostaCabecalho();
            ExecutaComParametros(
                QStringLiteral("INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO_REFATURADO, "
                               "ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (:ID, :D, :P)"),
                {{QStringLiteral("ID"), ProximoSequencial(QStringLiteral("TARVO_VEN.SQ_DEVOLUCAO_PEDIDO_REFATURADO"))},
                 {QStringLiteral("D"), devolucao.id_devolucao_pedido},
                 {QStringLiteral("P"), chave}});
        }
        // Index 1 is the re-invoicing choice: only then is the table price of the original sale
        // carried over, and ConfereItem later keeps it.
        const bool refaturamento = devolucao.DezoveRadioGroup1->ItemIndex() == 1;
        // Reopened so that the rows reflect what is stored now, not what was loaded earlier.
        retornados.Close();
        retornados.Open();
        // The products not yet in the order, checked against the limit before any is added.
        QVector<QVariantMap> novos;
        for (retornados.First(); !retornados.Eof(); retornados.Next()) {
            const QVariant produto = devolucao::Campo(retornados, "SEQUENCIAL_PRODUTO");
            // A product already in the order is passed over, so after an item is deleted the
            // button adds just what is absent and leaves edited items as they are.
            const auto existente = ConsultaComParametros(
                QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = :PR AND "
                               "SEQUENCIAL_PEDIDO = :P"),
                {{QStringLiteral("PR"), produto}, {QStringLiteral("P"), chave}});
            if (existente->Fields(0)->AsInteger() > 0)
                continue;
            // Nothing is inserted until the loop ends, so the query above cannot notice a product
            // that comes in two returned rows. This search does, and the first of them is kept.
            bool jaListado = false;
            for (const QVariantMap& n : novos)
                jaListado = jaListado || n.value(QStringLiteral("SEQUENCIAL_PRODUTO")) == produto;
            if (jaListado)
                continue;
            const auto prod = ConsultaComParametros(
                QStringLiteral("SELECT NVL(PERMITE_CARREGAR_PRODUCAO_DIA, 0) FROM TARVO_VEN.PRODUTO "
                               "WHERE SEQUENCIAL_PRODUTO = :PR"),
                {{QStringLiteral("PR"), produto}});
            // The code is trimmed because it is compared with U below: a unit item takes its
            // quantity from QUANTIDADE_CAIXAS, any other from QUANTIDADE.
            const QString unidade = retornados.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString().trimmed();
            const QVariant unidadeFaturamento = devolucao::Campo(retornados, "UNIDADE_MEDIDA_FATURAMENTO");
            // Null and blank both count as no billing unit. Such an item enters with price 0, and
            // unless it is priced FormClose will ask about it.
            const bool temFaturamento = !unidadeFaturamento.isNull() && !unidadeFaturamento.toString().trimmed().isEmpty();
            novos.append(
                {{QStringLiteral("SEQUENCIAL_PEDIDO"), chave},
                 {QStringLiteral("SEQUENCIAL_PRODUTO"), produto},
                 {QStringLiteral("QUANTIDADE"), devolucao::Campo(retornados, unidade == QLatin1String("U")
                                                                                  ? "QUANTIDADE_CAIXAS"
                                                                                  : "QUANTIDADE")},
                 {QStringLiteral("VALOR_UNITARIO"), temFaturamento ? devolucao::Campo(retornados, "VALOR_UNITARIO") : 0},
                 {QStringLiteral("TIPO_UNIDADE_MEDIDA"), unidade},
                 {QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"), prod->IsEmpty() ? 0 : prod->Fields(0)->AsInteger()},
                 {QStringLiteral("EXPEDIDO"), 1},
                 {QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"), unidadeFaturamento},
                 {QStringLiteral("VALOR_UNITARIO_FATURAMENTO"), devolucao::Campo(retornados, "VALOR_UNITARIO_FATURAMENTO")},
                 {QStringLiteral("QUANTIDADE_FATURAMENTO"), devolucao::Campo(retornados, "QUANTIDADE_FATURAMENTO")},
                 {QStringLiteral("VALOR_UNITARIO_TABELA"),
                  refaturamento ? devolucao::Campo(retornados, "VALOR_UNITARIO_TABELA") : QVariant()}});
        }
        // Stored and new items count together: with a limit of 30, 28 stored and 3 new make 31 and
        // are refused before the first insert.
        devolucao::RecusaLimiteItens(LimiteItensPedido, devolucao::ItensDoPedido(chave) + int(novos.size()));
        for (const QVariantMap& n : novos)
            devolucao::Insere(n);
    });
    if (novoCabecalho) {
        // Only now is the header's cache forgotten: after a failure it is still to be saved.
        p.CommitUpdates();
        // The header goes back into edit so that the user can go on changing it; the next
        // PostaCabecalho will save those changes.
        p.Edit();
    }
    // Outside the step, so the grid is reloaded only when all the inserts have succeeded.
    AbreItens();
    DBGrid_Itens->SetFocus();
    if (auto* coluna = DBGrid_Itens->ColumnByField(QStringLiteral("QUANTIDADE")))
        DBGrid_Itens->SetSelectedIndex(coluna->Index());
    // The first item opens for editing at the quantity column, ready for typing. An order that
    // received no items has no row to edit.
    if (!Q_Item_Pedido->IsEmpty())
        Q_Item_Pedido->Edit();
    // Stays off until SpeedButton4Click deletes an item, since until then there is no product to
    // bring back.
    b_adiciona->SetEnabled(false);
    b_Composicao->SetEnabled(true);
}

// Replaces the current item with the components of its product. They enter with quantity and price
// 0 for the user to fill in, and the deletion and the inserts succeed or fail together.
void TF_DevolucaoDigitacaoPedido::b_ComposicaoClick()
{
    db::Query& itens = *Q_Item_Pedido;
    if (!itens.Active() || itens.IsEmpty() || itens.State() == db::DataSetState::Insert)
        return;
    // The row is about to be deleted, so a pending change is dropped instead of being posted and
    // checked.
    if (itens.State() == db::DataSetState::Edit)
        itens.Cancel();
    // Product and item key are taken while the cursor is still on the row; the reload at the end
    // moves it.
    const QVariant produto = devolucao::Campo(itens, "SEQUENCIAL_PRODUTO");
    const QVariant item = devolucao::Campo(itens, "SEQUENCIAL_ITEM_PEDIDO");
    const auto componentes = ConsultaComParametros(
        QStringLiteral("SELECT C.SEQUENCIAL_PRODUTO_FILHO, C.QUANTIDADE, NVL(P.PERMITE_CARREGAR_PRODUCAO_DIA, 0) "
                       "PERMITE_CARREGAR_PRODUCAO_DIA FROM TARVO_VEN.COMPOSICAO C LEFT JOIN TARVO_VEN.PRODUTO P ON "
                       "P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO WHERE C.SEQUENCIAL_PRODUTO = :PR "
                       "ORDER BY C.SEQUENCIAL_PRODUTO_FILHO"),
        {{QStringLiteral("PR"), produto}});
    // Leaves before the step starts, so a product without components keeps its item unchanged.
    if (componentes->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Este produto não possui composição!"), ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    db::Query& p = Pedido();
    const QVariant chave = p.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    const QString unidade = F_DevolucaoMercadoria->Q_WorkItemPedido->Active()
                                ? F_DevolucaoMercadoria->Q_WorkItemPedido->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))
                                      ->AsString()
                                      .trimmed()
                                : QString();
    // Remembered now because PostaCabecalho takes the header out of edit, and the code after the
    // step must know whether to commit and edit it again.
    const bool editando = p.State() == db::DataSetState::Edit;
    PassoDaUnidade(db::Database::Get(p.DatabaseName), QStringLiteral("COMPOSICAO"), [&] {
        if (editando)
            PostaCabecalho();
        // The item being replaced no longer counts: with 30 stored and 3 components the order
        // would have 30 - 1 + 3 = 32 items.
        devolucao::RecusaLimiteItens(LimiteItensPedido,
                                     devolucao::ItensDoPedido(chave) - 1 + componentes->RecordCount());
        // Deleted by direct SQL and not through the grid's cache, so that it belongs to the same
        // step as the inserts.
        ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :I"),
                             {{QStringLiteral("I"), item}});
        for (componentes->First(); !componentes->Eof(); componentes->Next())
            devolucao::Insere({{QStringLiteral("SEQUENCIAL_PEDIDO"), chave},
                               {QStringLiteral("SEQUENCIAL_PRODUTO"), devolucao::Campo(*componentes, "SEQUENCIAL_PRODUTO_FILHO")},
                               {QStringLiteral("QUANTIDADE"), 0},
                               {QStringLiteral("VALOR_UNITARIO"), 0},
                               {QStringLiteral("TIPO_UNIDADE_MEDIDA"), unidade},
                               {QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"),
                                devolucao::Campo(*componentes, "PERMITE_CARREGAR_PRODUCAO_DIA")}});
    });
    // Done after the step only: had it failed, the header's change would still be in the cache for
    // another try.
    if (editando) {
        p.CommitUpdates();
        p.Edit();
    }
    AbreItens();
    if (auto* coluna = DBGrid_Itens->ColumnByField(QStringLiteral("QUANTIDADE")))
        DBGrid_Itens->SetSelectedIndex(coluna->Index());
}

// Sets the unit from a single key while the row is in edit. It writes the label the grid shows, KG
// or UN, and Q_Item_PedidoBeforePost turns it into the stored code.
void TF_DevolucaoDigitacaoPedido::TeclaUnidade(QChar tecla)
{
    db::Query& itens = *Q_Item_Pedido;
    if (itens.State() != db::DataSetState::Edit)
        return;
    const QString unidade = devolucao::UnidadeDaTecla(tecla);
    if (!unidade.isEmpty())
        itens.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString = unidade;
}

// Refreshes the row's total while it is being typed. VALOR_TOTAL is not in the update statement,
// so this is for display only, and the reload after the post replaces it with the figure from the
// query.
void TF_DevolucaoDigitacaoPedido::RecalculaTotal()
{
    db::Query& itens = *Q_Item_Pedido;
    if (itens.State() != db::DataSetState::Edit)
        return;
    const double quantidade = itens.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
    const double unitario = itens.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat();
    // Compares with the label, not the code U, because during editing the field holds what the
    // user sees.
    const bool unidade = itens.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString() == QLatin1String("UN");
    // A quantity in KG is already a weight, so its factor is 1: 12 kg at 3.50 give 42.00.
    const double peso = unidade ? itens.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat() : 1.0;
    itens.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat = devolucao::Centavos(quantidade * peso * unitario);
}

// Turns the unit label into the stored code before the check, since ConfereItem and the update
// statement both work with U and P. A value that is neither label passes unchanged.
void TF_DevolucaoDigitacaoPedido::Q_Item_PedidoBeforePost(db::Query& item)
{
    db::Field* unidade = item.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"));
    if (unidade->AsString() == QLatin1String("KG"))
        unidade->AsString = QStringLiteral("P");
    else if (unidade->AsString() == QLatin1String("UN"))
        unidade->AsString = QStringLiteral("U");
    try {
        ConfereItem(item);
    } catch (...) {
        // The row stays in edit with the unit as the user sees it.
        if (unidade->AsString() == QLatin1String("P"))
            unidade->AsString = QStringLiteral("KG");
        else if (unidade->AsString() == QLatin1String("U"))
            unidade->AsString = QStringLiteral("UN");
        throw;
    }
}

// Checks the item against the order's price table and then settles its table price. A refusal
// leaves by exception and keeps the row in edit. The unit must already be in stored form, so this
// runs from Q_Item_PedidoBeforePost after the conversion.
void TF_DevolucaoDigitacaoPedido::ConfereItem(db::Query& item)
{
    db::Query& p = Pedido();
    const QVariant produto = devolucao::Campo(item, "SEQUENCIAL_PRODUTO");
    const QVariant tabela = p.FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value();
    const auto naTabela = ConsultaComParametros(
        QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PR AND "
                       "SEQUENCIAL_TABELA_PRECO = :T"),
        {{QStringLiteral("PR"), produto}, {QStringLiteral("T"), tabela}});
    // Applies whatever the configuration says: a product outside the order's table is refused even
    // when the minimum prices below are not checked.
    if (naTabela->Fields(0)->AsInteger() == 0)
        devolucao::Recusa(QStringLiteral("Este produto não pertence à esta tabela! "), ui::mtError);

    // Kept before the price lookup overwrites the field, because a re-invoicing puts it back.
    const QVariant tabelaAntes = devolucao::Campo(item, "VALOR_UNITARIO_TABELA");
    // Rounded for the comparisons only; the price in the row stays as typed.
    const double unitario = devolucao::Centavos(item.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat());
    const bool porUnidade = item.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString() == QLatin1String("U");
    const double quantidade = item.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
    // Starts as the order's own payment condition and may be replaced below. Both price lookups,
    // here and at the end, use the final value.
    QVariant condicao = p.FieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value();
    // Stays 0 when the price table is not in use or returns no row, and that 0 can then become the
    // item's table price further down.
    QVariant precoMinimo = 0;
    QVariant usaTabela;
    // If the setting cannot be read because of a database error, usaTabela stays null and the
    // minimum price check is skipped. Other exceptions still go up.
    try {
        usaTabela = BuscaValorConfig(QStringLiteral("UTILIZA_TABELA_PRECO"));
    } catch (const platform::DatabaseError&) {
    }
    if (!usaTabela.isNull() && usaTabela.toInt() == 1) {
        const auto tipo = ConsultaComParametros(
            QStringLiteral("SELECT T.TIPO_PRECO, (SELECT NVL(MAX(C.CONDICAO_PAGAMENTO_VISTA), 0) FROM TARVO.CONFIG_TARVO C) "
                           "VISTA FROM TARVO_VEN.TABELA_PRECO T WHERE T.SEQUENCIAL_TABELA_PRECO = :T"),
            {{QStringLiteral("T"), tabela}});
        if (!tipo->IsEmpty()) {
            const QString tipoPreco = tipo->Fields(0)->AsString().trimmed();
            const double vista = tipo->Fields(1)->AsFloat();
            // For these two price types the configured condition takes the place of the order's,
            // unless it is 0, which means none is configured.
            if ((tipoPreco == QLatin1String("CA") || tipoPreco == QLatin1String("CO")) && vista != 0)
                condicao = vista;
        }
        // The function is asked for this very sale: customer, region, date and weight all go in.
        // The weight of a unit item is its quantity times the product's weight, while an item in
        // kilos passes its quantity as it is.
        const auto preco = ConsultaComParametros(
            QString::fromUtf8(devolucao::kPrecoTabela),
            {{QStringLiteral("TABELA"), tabela},
             {QStringLiteral("PRODUTO"), produto},
             {QStringLiteral("EMPRESA"), p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
             {QStringLiteral("CLIENTE"), p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()},
             {QStringLiteral("CONDICAO"), condicao},
             {QStringLiteral("EMISSAO"), p.FieldByName(QStringLiteral("DATA_EMISSAO"))->Value()},
             // The item's own product line: the window's field for it is never set.
             {QStringLiteral("LINHA"), devolucao::Campo(item, "SEQUENCIAL_LINHA")},
             {QStringLiteral("REGIAO"), p.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value()},
             {QStringLiteral("AGENTE"), p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value()},
             {QStringLiteral("ESPECIE"), p.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value()},
             {QStringLiteral("SECAO"), p.FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->Value()},
             {QStringLiteral("PESO"),
              porUnidade ? quantidade * item.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat() : quantidade}});
        // Without a row there is no price to hold the item to, and its price fields are left as
        // they were.
        if (!preco->IsEmpty()) {
            const auto valor = [&preco](const char* nome) { return preco->FieldByName(QLatin1String(nome))->AsFloat(); };
            // A table built on a base table is judged by base, released and promotional prices;
            // without one, PRECO_MINIMO alone decides.
            if (valor("TABELA_PRECO_BASE") != 0) {
                if (preco->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_BASE"))->IsNull())
                    devolucao::Recusa(QStringLiteral("O Produto ") + item.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString() +
                                          QStringLiteral(" não está informado na Tabela Base ") +
                                          preco->FieldByName(QStringLiteral("NUMERO_TABELA_BASE"))->AsString() +
                                          QStringLiteral(" .Verifique!"),
                                      ui::mtWarning);
                const double base = devolucao::Centavos(valor("PRECO_BASE"));
                // A price at or above the base passes at once. Below it, a released price above 0
                // decides alone, and the promotional one counts only without it. With base 10.00
                // and price 9.00: released 8.50 passes, released 9.50 is refused; with none
                // released, promotion 8.00 passes and promotion 0 is refused at 10.00.
                if (base > unitario) {
                    const double liberado = devolucao::Centavos(valor("PRECO_LIBERADO"));
                    const double promocao = devolucao::Centavos(valor("PRECO_PROMOCAO"));
                    if (liberado <= 0) {
                        // The message names the price that would be accepted: the base here, the
                        // promotional or released price in the cases below.
                        if (promocao <= 0)
                            devolucao::Recusa(devolucao::TextoPrecoMinimo(base), ui::mtWarning);
                        if (promocao > unitario)
                            devolucao::Recusa(devolucao::TextoPrecoMinimo(promocao), ui::mtWarning);
                    } else if (liberado > unitario) {
                        devolucao::Recusa(devolucao::TextoPrecoMinimo(liberado), ui::mtWarning);
                    }
                }
            } else if (devolucao::Centavos(valor("PRECO_MINIMO")) > unitario) {
                devolucao::Recusa(devolucao::TextoPrecoMinimo(valor("PRECO_MINIMO")), ui::mtWarning);
            }
            // Reached only when no refusal left the method, so the row receives the table figures
            // for an accepted price alone.
            precoMinimo = preco->FieldByName(QStringLiteral("PRECO_MINIMO"))->Value();
            item.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA"))->Value = precoMinimo;
            item.FieldByName(QStringLiteral("VALOR_UNITARIO_MINIMO"))->Value = precoMinimo;
            item.FieldByName(QStringLiteral("PESO_MINIMO_NEGOCIADO"))->Value =
                preco->FieldByName(QStringLiteral("PESO_MINIMO_NEGOCIADO"))->Value();
        }
    }
    // A re-invoicing keeps the price it was sold at.
    if (F_DevolucaoMercadoria->DezoveRadioGroup1->ItemIndex() == 1) {
        // Only the table price goes back to its earlier value; the minimum price and minimum
        // weight just looked up stay in the row.
        item.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA"))->Value = tabelaAntes;
        return;
    }
    // The remaining rules concern only representatives whose commission type has COMPOSICAO "O".
    // For the others, or for one without a commission type, the table price set above stands.
    const auto comissao = ConsultaComParametros(
        QStringLiteral("SELECT T.COMPOSICAO FROM TARVO_FIN.REPRESENTANTE R JOIN TARVO_FIN.TIPO_COMISSAO T ON "
                       "T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO WHERE R.CODIGO_REPRESENTANTE = :R"),
        {{QStringLiteral("R"), p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value()}});
    if (comissao->IsEmpty() || comissao->Fields(0)->AsString().trimmed() != QLatin1String("O"))
        return;
    // Unless the setting is "T", the minimum price serves as table price. This read has no
    // handler, unlike the one above, so a database error here stops the post.
    if (BuscaValorConfig(QStringLiteral("VALOR_UNITARIO_TABELA_PRECO")).toString().trimmed() != QLatin1String("T")) {
        item.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA"))->Value = precoMinimo;
        return;
    }
    // With "T" the package works out the table price itself, and its result replaces the minimum
    // price written earlier.
    const auto valorTabela = ConsultaComParametros(
        QStringLiteral("SELECT TARVO_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:T, :PR, :L, :C, :CL, :R) FROM DUAL"),
        {{QStringLiteral("T"), tabela},
         {QStringLiteral("PR"), produto},
         {QStringLiteral("L"), devolucao::Campo(item, "SEQUENCIAL_LINHA")},
         {QStringLiteral("C"), condicao},
         {QStringLiteral("CL"), p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()},
         {QStringLiteral("R"), p.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value()}});
    item.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA"))->Value = valorTabela->Fields(0)->Value();
}

// Sends the posted row to the database and reloads the tab, so that total and weight include the
// change, then puts the same item back into edit.
void TF_DevolucaoDigitacaoPedido::Q_Item_PedidoAfterPost()
{
    db::Query& itens = *Q_Item_Pedido;
    // Taken before the reload, which would otherwise lose track of the item.
    const QVariant chave = devolucao::Campo(itens, "SEQUENCIAL_ITEM_PEDIDO");
    try {
        itens.ApplyUpdates();
    } catch (...) {
        // The change stays in the row for another try.
        itens.Edit();
        throw;
    }
    // Forgets the cached change only once it has been written; the other order would lose it on a
    // failure.
    itens.CommitUpdates();
    AbreItens();
    // The reload does not keep the user's place, so the item is looked up again by its key.
    itens.Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), chave);
    if (auto* coluna = DBGrid_Itens->ColumnByField(QStringLiteral("QUANTIDADE")))
        DBGrid_Itens->SetSelectedIndex(coluna->Index());
    itens.Edit();
}

// Deletes the current item for good at once. With cached updates Delete alone would leave the row
// in the table, so the change is applied and then cleared from the cache.
void TF_DevolucaoDigitacaoPedido::SpeedButton4Click()
{
    db::Query& itens = *Q_Item_Pedido;
    if (!itens.Active() || itens.IsEmpty())
        return;
    // After a post the row goes straight back into edit, so a pending edit is common here and is
    // given up before the deletion.
    if (itens.State() != db::DataSetState::Browse)
        itens.Cancel();
    itens.Delete();
    itens.ApplyUpdates();
    itens.CommitUpdates();
    // The weight comes from its own query and is read again; its order parameter is still set from
    // AbreItens.
    Q_Peso->Close();
    Q_Peso->Open();
    // The deleted product may be wanted again, and b_adicionaClick brings back only products the
    // order does not contain.
    b_adiciona->SetEnabled(true);
}
