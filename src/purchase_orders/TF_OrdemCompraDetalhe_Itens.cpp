// The "Itens" page of the order: one item per cattle species, edited in the item dialog, the
// rules that run when an item is saved (mandatory fields, species, reference price, quota or
// origination price, discount-table links, justification, weighing class, commission) and the
// order's totals with the instalment values that follow them.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/RegrasItemOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_OrdemCompraItens.h"

using namespace ordem_compra_detalhe;

namespace {

// These texts are field names as well as captions: they must match the quoted aliases of the item
// query and the quoted parameters of its INSERT and UPDATE. Changing one here without the SQL
// breaks the field lookups.
const QString kCodigo = QStringLiteral("Código");
const QString kEspecie = QStringLiteral("Espécie do Gado");
const QString kQuantidade = QStringLiteral("Quantidade");
const QString kPesoMedio = QStringLiteral("Média de Peso");
const QString kValorPauta = QStringLiteral("Valor Pauta");
const QString kValorArroba = QStringLiteral("Valor Arroba");

// Keeps "no value" apart from zero: a missing or null field gives nullopt, a stored 0 gives 0.
// CalculaTotais passes these on, so the summing code can tell the two apart.
std::optional<double> numero(const db::Field* f)
{
    if (!f || f->IsNull())
        return std::nullopt;
    return f->AsFloat();
}

// Text made of blanks alone counts as empty too. Unlike numero, it reads the field without testing
// the pointer, so the field must exist in the query.
bool vazio(const db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

// Shows the message and then throws, so no line after a call to it runs. Inside BeforePost the
// exception is what keeps the item from being posted.
[[noreturn]] void recusa(const QString& texto)
{
    aviso(texto);
    throw platform::Abort();
}

// The audit line of an item about to change.
void RegistraAlteracaoItem(db::Query& itens)
{
    // The text is taken from the current row, so callers must run this before the dialog opens if
    // the log is to hold the values as they were before the change.
    GravaLogAuditoria(QStringLiteral("Espécie: ") + itens.FieldByName(kEspecie)->AsString() +
                          QStringLiteral(" - Quantidade: ") + itens.FieldByName(kQuantidade)->AsString() +
                          QStringLiteral(" - Peso: ") + itens.FieldByName(kPesoMedio)->AsString() +
                          QStringLiteral(" - Valor: ") + itens.FieldByName(kValorArroba)->AsString(),
                      QStringLiteral("update"), QStringLiteral("F_OrdemCompraItens"));
}

} // namespace

// Creates the item query with its write statements, events and data source, then the lookup
// queries for totals and prices. MontaPaginaItens binds its grid to the data source made here, so
// this has to run first.
void TF_OrdemCompraDetalhe::MontaConsultasItens()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };

    // The quoted aliases become the field names used across this code. A null SITUACAO is read as
    // 'O', and so described as 'Ok'; a code that DECODE does not list gives a null description.
    // The inner join on species drops an item without one, while the left join on breed keeps an
    // item that has none.
    Q_Item_Ordem_Compra_Gado = consulta("Q_Item_Ordem_Compra_Gado", QStringLiteral(R"(SELECT /*PRG# 3362*/
       I.ID_ESPECIE_GADO "Código",
       E.DESCRICAO "Espécie do Gado",
       I.QUANTIDADE "Quantidade",
       I.PESO_MEDIO "Média de Peso",
       I.VALOR_PAUTA "Valor Pauta",
       I.VALOR_ARROBA "Valor Arroba",
       I.ID_ITEM_ORDEM_COMPRA_GADO,
       I.ID_ORDEM_COMPRA_GADO,
       I.OBSERVACAO,
       I.FORMA_PAGAMENTO,
       I.ID_RACA,
       I.JUSTIFICATIVA,
       I.USUARIO_CRIACAO,
       I.DATA_CRIACAO,
       R.CODIGO_RACA,
       R.DESCRICAO DESCRICAO_RACA,
       NVL(I.SITUACAO, 'O') SITUACAO,
       DECODE(NVL(I.SITUACAO, 'O'), 'O', 'Ok', 'L', 'Liberado', 'A', 'Ag. Liberação', 'PO', 'Preço Ok',
              'DM', 'Preço Dentro da Margem', 'AM', 'Preço Acima da Margem') DESCRICAO_SITUACAO,
       I.ALIQUOTA_COMISSAO
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.RACA R ON R.ID_RACA = I.ID_RACA
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM DE ON DE.ID_CLASSIFICACAO_PESAGEM = I.DE_CLASSIFICACAO
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM PARA ON PARA.ID_CLASSIFICACAO_PESAGEM = I.PARA_CLASSIFICACAO
 WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO)"));
    // The formats are set after each open, when the fields of the result are there to be looked
    // up. Average weight and unit value show four decimals, the reference value and commission
    // rate two.
    Q_Item_Ordem_Compra_Gado->AfterOpen = [](db::Query& q) {
        for (const QString& c : {kPesoMedio, kValorArroba})
            q.FieldByName(c)->DisplayFormat = QStringLiteral("##,###,##0.0000");
        for (const QString& c : {kValorPauta, QStringLiteral("ALIQUOTA_COMISSAO")})
            q.FieldByName(c)->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    Upd_Item_Ordem_Compra = new db::UpdateSql(this);
    Upd_Item_Ordem_Compra->setObjectName(QStringLiteral("Upd_Item_Ordem_Compra"));
    // The parameters carry the names of the query's fields, accents and quotes included. Columns
    // that come from joins, such as the species and breed descriptions, are left out because they
    // belong to other tables.
    Upd_Item_Ordem_Compra->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO
  (ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO,
   OBSERVACAO, FORMA_PAGAMENTO, VALOR_PAUTA, ID_RACA, SITUACAO, ALIQUOTA_COMISSAO, JUSTIFICATIVA,
   USUARIO_CRIACAO, DATA_CRIACAO)
VALUES
  (:"Código", :"Quantidade", :"Média de Peso", :"Valor Arroba", :ID_ITEM_ORDEM_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO,
   :OBSERVACAO, :FORMA_PAGAMENTO, :"Valor Pauta", :ID_RACA, :SITUACAO, :ALIQUOTA_COMISSAO, :JUSTIFICATIVA,
   :USUARIO_CRIACAO, :DATA_CRIACAO))");
    // The row is found by the OLD_ value of its key, the one it had when loaded. The order id and
    // the creation user and date are not in the SET list, so an update leaves them as the insert
    // wrote them.
    Upd_Item_Ordem_Compra->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ITEM_ORDEM_COMPRA_GADO
   SET ID_ESPECIE_GADO = :"Código", QUANTIDADE = :"Quantidade", PESO_MEDIO = :"Média de Peso",
       VALOR_ARROBA = :"Valor Arroba", OBSERVACAO = :OBSERVACAO, FORMA_PAGAMENTO = :FORMA_PAGAMENTO,
       VALOR_PAUTA = :"Valor Pauta", ID_RACA = :ID_RACA, SITUACAO = :SITUACAO,
       ALIQUOTA_COMISSAO = :ALIQUOTA_COMISSAO, JUSTIFICATIVA = :JUSTIFICATIVA
 WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO)");
    Upd_Item_Ordem_Compra->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO");
    // The query joins several tables, so its changes are held in the cache and written through the
    // three statements above. A new editable column has to be added to the SELECT, the INSERT and
    // the UPDATE alike.
    Q_Item_Ordem_Compra_Gado->CachedUpdates = true;
    Q_Item_Ordem_Compra_Gado->UpdateObject = Upd_Item_Ordem_Compra;
    // The hooks put the item rules on the query itself, so they run whichever code inserts, posts
    // or deletes through it. CalculaTotais sums what the table holds, and the button handlers call
    // it once more after the dialog closes.
    Q_Item_Ordem_Compra_Gado->AfterInsert = [this](db::Query&) { Q_Item_Ordem_Compra_GadoAfterInsert(); };
    Q_Item_Ordem_Compra_Gado->BeforePost = [this](db::Query&) { Q_Item_Ordem_Compra_GadoBeforePost(); };
    Q_Item_Ordem_Compra_Gado->AfterPost = [this](db::Query&) { CalculaTotais(); };
    Q_Item_Ordem_Compra_Gado->BeforeDelete = [this](db::Query&) { Q_Item_Ordem_Compra_GadoBeforeDelete(); };
    Q_Item_Ordem_Compra_Gado->AfterDelete = [this](db::Query&) { CalculaTotais(); };
    DS_Item_Ordem_Compra_Gado = new db::DataSource(this);
    DS_Item_Ordem_Compra_Gado->setObjectName(QStringLiteral("DS_Item_Ordem_Compra_Gado"));
    DS_Item_Ordem_Compra_Gado->SetDataSet(Q_Item_Ordem_Compra_Gado);

    // One row per item; the left joins keep an item whose property has no postal code, city
    // or state in the value and head totals (its ICMS then counts nothing).
    Q_Totais = consulta("Q_Totais", QStringLiteral(R"(SELECT /*PRG# 3362*/ I.QUANTIDADE, I.PESO_MEDIO, I.VALOR_ARROBA,
       I.VALOR_PAUTA, P.VALOR VALOR_PAUTA_UF, P.DESCONTO_ICMS, ES.ALIQUOTA_ICMS_GADO, PR.ALIQUOTA_FUNRURAL
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP C ON C.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = C.ID_CIDADE
  LEFT JOIN TARVO_MAT.ESTADO ES ON ES.UF = CI.UF
  LEFT JOIN TARVO_PEC.PAUTA_COMPRA_GADO P ON P.UF = ES.UF AND P.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    // More than one quota may match the day, company, species and state; descending order puts the
    // highest id first, and RegraPrecoItem reads that row alone. TRUNC strips the time from the
    // parameter but not from C.DATA, so a quota stored with a time of day would not match.
    Q_ValorCota = consulta("Q_ValorCota", QStringLiteral(R"(SELECT /*PRG# 3362*/ C.ID_COTA_COMPRA_GADO, I.PRECO_AVISTA,
       I.PRECO_APRAZO
  FROM TARVO_PEC.COTA_COMPRA_GADO C
  JOIN TARVO_PEC.ITEM_COTA_COMPRA_GADO I ON I.ID_COTA_COMPRA_GADO = C.ID_COTA_COMPRA_GADO
 WHERE C.DATA = TRUNC(:DATA)
   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND I.UF = :UF
 ORDER BY C.ID_COTA_COMPRA_GADO DESC)"));
    // A release counts on the exact day of its DATA_VENCIMENTO, not on the days before it, and for
    // one payment form of one species in this order. As with the quota, the highest id comes first
    // and is the one used.
    Q_LiberacaoCota = consulta("Q_LiberacaoCota", QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LIBERACAO_COTA,
       L.FORMA_PAGAMENTO, L.VALOR_ARROBA_LIBERADO
  FROM TARVO_PEC.LIBERACAO_COTA L
 WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND L.FORMA_PAGAMENTO = :FORMA_PAGAMENTO
   AND L.DATA_VENCIMENTO = TRUNC(:DATA)
 ORDER BY L.ID_LIBERACAO_COTA DESC)"));
    // Gives the base price and negotiation margin of one species in the price table chosen on the
    // order. An empty result makes RegraPrecoItem refuse the item.
    QPrecoOriginacaoItem = consulta("QPrecoOriginacaoItem", QStringLiteral(R"(SELECT /*PRG# 3362*/ I.VALOR_BASE,
       I.VALOR_MARGEM_NEGOCIACAO
  FROM TARVO_PEC.PRECO_ORIGINACAO_ITEM I
 WHERE I.ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO
   AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"));
}

// Builds the toolbar, the footer and the grid of the page. The popup menu entries call the same
// handlers as the buttons, so both routes pass through the same checks.
void TF_OrdemCompraDetalhe::MontaPaginaItens()
{
    auto* barraItens = new ui::ToolBar(tabItens, QStringLiteral("ToolBarItens"));
    barraItens->SetAlign(ui::Align::alTop);
    SpeedButton6 = new ui::SpeedButton(barraItens, QStringLiteral("SpeedButton6"), QStringLiteral("Adicionar"),
                                       QStringLiteral("Inclui Item na Ordem de Compra"));
    SpeedButton11 = new ui::SpeedButton(barraItens, QStringLiteral("SpeedButton11"), QStringLiteral("Alterar"),
                                        QStringLiteral("Altera Item da Ordem de Compra"));
    SpeedButton13 = new ui::SpeedButton(barraItens, QStringLiteral("SpeedButton13"), QStringLiteral("Excluir"),
                                        QStringLiteral("Exclui Item da Ordem de Compra"));
    for (ui::SpeedButton* b : {SpeedButton6, SpeedButton11, SpeedButton13})
        barraItens->AddControl(b);
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton11->OnClick = [this] { SpeedButton11Click(); };
    SpeedButton13->OnClick = [this] { SpeedButton13Click(); };
    Adiciona1->OnClick = [this] { SpeedButton6Click(); };
    Modifica1->OnClick = [this] { SpeedButton11Click(); };
    Exclui1->OnClick = [this] { SpeedButton13Click(); };

    // The order's head count and total under the grid.
    auto* rodape = new ui::Panel(tabItens, QStringLiteral("PanelTotaisItens"));
    rodape->SetAlign(ui::Align::alBottom);
    rodape->setMinimumHeight(30);
    rodape->setMaximumHeight(30);
    auto* lCabeca = new ui::Label(rodape, QStringLiteral("LabelCabeca"), QStringLiteral("Cabeças"));
    lCabeca->SetBounds(6, 7, 50, 15);
    DBEditCabeca = new ui::DBEdit(rodape, QStringLiteral("DBEditCabeca"), DS_OrdemCompra, QStringLiteral("CABECA"));
    DBEditCabeca->SetBounds(58, 4, 70, 21);
    auto* lTotal = new ui::Label(rodape, QStringLiteral("LabelValorTotal"), QStringLiteral("Valor Total"));
    lTotal->SetBounds(140, 7, 62, 15);
    DBEditValorTotal =
        new ui::DBEdit(rodape, QStringLiteral("DBEditValorTotal"), DS_OrdemCompra, QStringLiteral("Valor Total"));
    DBEditValorTotal->SetBounds(204, 4, 120, 21);
    // CalculaTotais writes both values from the items, so they are shown but cannot be typed over,
    // and the Tab key passes them by.
    for (ui::DBEdit* e : {DBEditCabeca, DBEditValorTotal}) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
    }

    DBGrid13 = new ui::DbGrid(tabItens, QStringLiteral("DBGrid13"), DS_Item_Ordem_Compra_Gado);
    DBGrid13->SetAlign(ui::Align::alClient);
    DBGrid13->AddColumn(kCodigo, kCodigo, 50);
    DBGrid13->AddColumn(kEspecie, kEspecie, 160);
    DBGrid13->AddColumn(kQuantidade, kQuantidade, 80);
    DBGrid13->AddColumn(kPesoMedio, kPesoMedio, 90);
    DBGrid13->AddColumn(kValorPauta, kValorPauta, 90);
    // This column's caption differs from its field name: the data still comes from "Valor Arroba",
    // and that is the name to use when looking up the field.
    DBGrid13->AddColumn(kValorArroba, QStringLiteral("Valor Unitário"), 90);
    DBGrid13->AddColumn(QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Situação Preço"), 150);
    DBGrid13->AddColumn(QStringLiteral("ALIQUOTA_COMISSAO"), QStringLiteral("Comissão (%)"), 90)->ReadOnly = true;
    // Changes go through the item dialog, opened by the buttons or the menu, and not through the
    // cells.
    DBGrid13->SetReadOnly(true);
    // Runs for each cell. The yellow, bold style depends on the column, so it marks the quantity
    // alone; the red text depends on the row's SITUACAO, so an item awaiting release ('A') turns
    // red across all its columns.
    DBGrid13->OnDrawCell = [](const ui::GridRow& row, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == kQuantidade) {
            estilo.Background = QColor(Qt::yellow);
            estilo.Bold = true;
        }
        if (row.Value(QStringLiteral("SITUACAO")).toString() == QLatin1String("A"))
            estilo.Foreground = QColor(Qt::red);
    };
    DBGrid13->SetPopupMenu(PopupMenu2);
}

// --- add, change, delete -----------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton6Click()
{
    // The status check belongs to the F_OrdemCompra window and is skipped when that window does
    // not exist. Testing the pointer first keeps the call from going through null.
    if (F_OrdemCompra && !F_OrdemCompra->VerificaSituacao(true))
        return;
    // The button state is tested first, so a disabled button ends the handler before the
    // closed-lot query runs or its message shows. The menu entry comes through here as well.
    if (!SpeedButton6->Enabled() || !validarLoteEncerradoComNegociacaoOC())
        return;
    // A new order is saved too: its items are written at once and must not outlive it.
    if (editandoOuInserindo(MainTable)) {
        GravaEAltera();
        // The payment rows are loaded again under the order's id after the save, so that they
        // belong to the order just written.
        reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
    }
    UsaELibera(F_OrdemCompraItens, this, [this](TF_OrdemCompraItens& d) { d.NovoRegistro(*Q_Item_Ordem_Compra_Gado); });
    // The totals come first because the two calls after them work on the updated order. The
    // discount table is reloaded since saving the item may have added or removed its links.
    CalculaTotais();
    Ativa_Adiantamento();
    ReabreTabelaDesconto();
}

// Changes the focused item in the dialog; the query's BeforePost applies the item rules when the
// row is saved. As when adding, an order still being edited is saved before the dialog opens, and
// the totals are taken again afterwards.
void TF_OrdemCompraDetalhe::SpeedButton11Click()
{
    db::Query& itens = *Q_Item_Ordem_Compra_Gado;
    if (!itens.Active() || itens.IsEmpty())
        return;
    RegistraAlteracaoItem(itens);
    if (!SpeedButton11->Enabled() || !validarLoteEncerradoComNegociacaoOC())
        return;
    if (editandoOuInserindo(MainTable)) {
        GravaEAltera();
        reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
    }
    // ValidaAlteracaoValorPrazo runs before AlteraRegistro, so an exception thrown by it stops the
    // change before the item is handed to the dialog.
    UsaELibera(F_OrdemCompraItens, this, [this, &itens](TF_OrdemCompraItens& d) {
        if (!SpeedButton6->Enabled() || habilitaBotaoInclui())
            ValidaAlteracaoValorPrazo();
        d.AlteraRegistro(itens);
    });
    CalculaTotais();
    Ativa_Adiantamento();
    ReabreTabelaDesconto();
}

// Deletes the focused item through the dialog object. The delete goes through the item query,
// whose BeforeDelete hook removes the discount links first and whose AfterDelete hook refreshes
// the totals.
void TF_OrdemCompraDetalhe::SpeedButton13Click()
{
    db::Query& itens = *Q_Item_Ordem_Compra_Gado;
    if (!itens.Active() || itens.IsEmpty())
        return;
    if (F_OrdemCompra && !F_OrdemCompra->VerificaSituacao(true))
        return;
    RegistraAlteracaoItem(itens);
    if (!SpeedButton13->Enabled() || !validarLoteEncerradoComNegociacaoOC())
        return;
    if (editandoOuInserindo(MainTable))
        GravaEAltera();
    UsaELibera(F_OrdemCompraItens, this, [&itens](TF_OrdemCompraItens& d) { d.ExcluiRegistro(itens, true); });
    CalculaTotais();
    Ativa_Adiantamento();
    ReabreTabelaDesconto();
}

// Returns true when the items may be changed. With the parameter at any value other than 1 it
// answers without querying. When it returns false the user has already been told why, so callers
// simply leave.
bool TF_OrdemCompraDetalhe::validarLoteEncerradoComNegociacaoOC()
{
    if (Parametro(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")) != 1)
        return true;
    // max(1) with no GROUP BY gives one row in every case: 1 if some lot of the order has both a
    // closing date and a closing user, null if none has. Null becomes 0 in toInt, so a lot with
    // only one of the two does not block the change.
    const QVariant encerrado = primeiroValor(QStringLiteral(" SELECT max(1) encerrado \n"
                                                            "   FROM tarvo_pec.lote_abate \n"
                                                            "  WHERE data_encerramento IS NOT NULL \n"
                                                            "    AND usuario_encerramento IS NOT NULL \n"
                                                            "    AND id_ordem_compra_gado = :id_ordem_compra_gado "),
                                             {{QStringLiteral("id_ordem_compra_gado"), Campo(ordemSql())}});
    if (encerrado.toInt() == 1) {
        atencao(QStringLiteral("Atenção!! O Lote já foi encerrado."));
        return false;
    }
    return true;
}

// --- item events ---------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::Q_Item_Ordem_Compra_GadoAfterInsert()
{
    db::Query& q = *Q_Item_Ordem_Compra_Gado;
    // The id is drawn when the row is started, not when it is stored, because BeforePost already
    // needs it for the duplicate check and the discount links. Abandoning the new item leaves a
    // gap in the sequence.
    q.FieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ITEM_ORDEM_COMPRA_GADO"));
    q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    q.FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->AsString = QStringLiteral("VI");
    q.FieldByName(QStringLiteral("USUARIO_CRIACAO"))->AsString = RetornaUsuario();
    q.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime = RetornaDataHoraServidor();
    // The same code the item query shows for a null SITUACAO. It stays in place unless one of the
    // price rules in RegraPrecoItem replaces it.
    q.FieldByName(QStringLiteral("SITUACAO"))->AsString = QStringLiteral("O");
}

// Checks and completes an item before it is posted. A failed step throws, which stops the post, so
// later steps can rely on earlier ones: fields are present before they are looked up, species and
// breed exist before the price rule runs, and the discount links change only once the price has
// been accepted.
void TF_OrdemCompraDetalhe::Q_Item_Ordem_Compra_GadoBeforePost()
{
    db::Query& item = *Q_Item_Ordem_Compra_Gado;
    // Read once at the start, as both the duplicate check and the discount links treat a new item
    // differently from a changed one.
    const bool inserindo = item.State() == db::DataSetState::Insert;
    auto f = [&item](const QString& nome) { return item.FieldByName(nome); };
    const QVariant ordem = Campo(ordemSql());
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));

    // 1
    const TComissaoEspecie comissao = ComissaoEspecie(Campo(QStringLiteral("Código Assessor")).toString());

    // 2: an empty field is missing; a value that makes no sense is refused by its own message.
    if (vazio(f(QStringLiteral("CODIGO_RACA"))))
        recusa(QStringLiteral("ATENÇÃO: Raça não informada! "));
    if (vazio(f(kCodigo)))
        recusa(QStringLiteral("ATENÇÃO: Espécie não informada! "));
    if (f(kQuantidade)->IsNull())
        recusa(QStringLiteral("ATENÇÃO: Quantidade não informada! "));
    if (f(kPesoMedio)->IsNull())
        recusa(QStringLiteral("ATENÇÃO: Média de peso não informada! "));
    if (f(kValorArroba)->IsNull())
        recusa(QStringLiteral("ATENÇÃO: Valor unitário não informado! "));
    // RecusaValoresItem returns the text of the refusal, and an empty text means the values are
    // accepted. The null checks above must come first, because AsFloat gives a plain number and
    // can no longer show that a field was empty.
    const QString valoresInvalidos =
        RecusaValoresItem(f(kQuantidade)->AsFloat(), f(kPesoMedio)->AsFloat(), f(kValorArroba)->AsFloat());
    if (!valoresInvalidos.isEmpty())
        recusa(valoresInvalidos);

    // 3-4
    const QString raca = f(QStringLiteral("CODIGO_RACA"))->AsString().trimmed();
    // The user's breed is a code, but the item stores the id, so the code is looked up here and
    // the id assigned further down. No match gives null and refuses the item.
    const QVariant idRaca = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3362*/ ID_RACA FROM TARVO_PEC.RACA WHERE CODIGO_RACA = :CODIGO_RACA"),
        {{QStringLiteral("CODIGO_RACA"), raca}});
    if (idRaca.isNull())
        recusa(QStringLiteral("Atenção: Raça não cadastrada!"));
    const QVariant especie = f(kCodigo)->Value();
    // One lookup does two jobs: a null result shows that the species does not exist, and otherwise
    // the text refreshes the description column of the row.
    const QVariant descricaoEspecie = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3362*/ DESCRICAO FROM TARVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID"),
        {{QStringLiteral("ID"), especie}});
    if (descricaoEspecie.isNull())
        recusa(QStringLiteral("Atenção: Espécie não cadastrada!"));

    // 5
    const QVariant especieAnterior = f(kCodigo)->OldValue();
    // Both ids are compared as whole numbers, so a different numeric type in the two variants does
    // not look like a change. A new item has no earlier species, hence the test on inserindo.
    const bool mudouEspecie = !inserindo && especieAnterior.toLongLong() != especie.toLongLong();
    if (inserindo || mudouEspecie) {
        // Keeps to one item per species in an order, leaving the item's own row out of the count.
        // Changing an item from species 3 to 5 while another item already has 5 counts 1 and is
        // refused. An edit that keeps its species skips the query.
        const int repetidos =
            primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ COUNT(*) FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND ID_ITEM_ORDEM_COMPRA_GADO <> :ID_ITEM_ORDEM_COMPRA_GADO)"),
                          {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                           {QStringLiteral("ID_ESPECIE_GADO"), especie},
                           {QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"),
                            f(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value()}})
                .toInt();
        if (repetidos > 0) {
            erro(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
            throw platform::Abort();
        }
    }

    // 6-7
    atribui(f(QStringLiteral("ID_RACA")), idRaca);
    atribui(f(kEspecie), descricaoEspecie);
    // The reference price depends on the state and the species, so it is fetched again at each
    // post. When there is no price for the pair, the item keeps the value it had.
    Q_AtualizaPauta->Close();
    Q_AtualizaPauta->ParamByName(QStringLiteral("UF"))->Value = Campo(QStringLiteral("UF"));
    Q_AtualizaPauta->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
    Q_AtualizaPauta->Open();
    if (!Q_AtualizaPauta->IsEmpty())
        atribui(f(kValorPauta), Q_AtualizaPauta->Fields(0)->Value());

    // 8-9
    RegraPrecoItem(item);

    // 10: inside the item's save, so a refusal below leaves the links as they were.
    if (ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) == 1) {
        // A new item gets the links of its species. A changed species loses the old links before
        // the new ones go in, and an edit that keeps the species leaves them untouched.
        if (inserindo) {
            InsereTabelasDescontoEspecie(ordem, especie, empresa);
        } else if (mudouEspecie) {
            ExcluiTabelasDescontoEspecie(f(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value(), ordem,
                                         especieAnterior, empresa);
            InsereTabelasDescontoEspecie(ordem, especie, empresa);
        }
    }

    // 11
    if (F_OrdemCompraItens && !vLiberandoFaturamento && F_OrdemCompraItens->JustificativaVisivel() &&
        vazio(f(QStringLiteral("JUSTIFICATIVA"))))
        recusa(QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"));

    // 12
    if (primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.CLASSIFICACAO_PESAGEM
 WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND CODIGO_EMPRESA = :CODIGO_EMPRESA
 FETCH FIRST 1 ROWS ONLY)"),
                      {{QStringLiteral("ID_ESPECIE_GADO"), especie}, {QStringLiteral("CODIGO_EMPRESA"), empresa}})
            .isNull())
        recusa(QStringLiteral("Atenção! Não existe classificação pesagem para a Espécie Informada!"));

    // 13
    if (comissao.utiliza == 1 && f(QStringLiteral("ALIQUOTA_COMISSAO"))->IsNull())
        f(QStringLiteral("ALIQUOTA_COMISSAO"))->AsFloat =
            aliquotaComissaoEspecie(comissao.idEspecieComissao, especie.toInt());
}

// Applies the price rule chosen by VALIDAR_COTA_OC: 2 compares with the origination table, 1 with
// the daily quota and its releases, and any other value checks no price and just refreshes the
// description. It either refuses by throwing or leaves the result in SITUACAO, so BeforePost must
// already have checked that species and price are filled in.
void TF_OrdemCompraDetalhe::RegraPrecoItem(db::Query& item)
{
    auto f = [&item](const QString& nome) { return item.FieldByName(nome); };
    const int regra = ParametroCompra(QStringLiteral("VALIDAR_COTA_OC"));
    const QVariant especie = f(kCodigo)->Value();
    const double preco = f(kValorArroba)->AsFloat();
    if (regra == 2) {
        const QVariant tabela = Campo(QStringLiteral("ID_PRECO_ORIGINACAO"));
        QPrecoOriginacaoItem->Close();
        QPrecoOriginacaoItem->ParamByName(QStringLiteral("ID_PRECO_ORIGINACAO"))->Value = tabela;
        QPrecoOriginacaoItem->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
        QPrecoOriginacaoItem->Open();
        // The description of the price table is fetched only on this failing path, to name the
        // table in the message. The code after this block may therefore count on a row being
        // there.
        if (QPrecoOriginacaoItem->IsEmpty()) {
            const QString descricao =
                primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ DESCRICAO FROM TARVO_PEC.PRECO_ORIGINACAO "
                                             "WHERE ID_PRECO_ORIGINACAO = :ID"),
                              {{QStringLiteral("ID"), tabela}})
                    .toString();
            recusa(QStringLiteral("Atenção! Espécie ") + especie.toString() + QLatin1Char('-') +
                   f(kEspecie)->AsString() + QStringLiteral(" não localizada na Tabela de Preço Originação ") +
                   tabela.toString() + QStringLiteral(" - ") + descricao);
        }
        // RegraOriginacao judges the price against the base value and the margin and returns both
        // the code and its text. Unlike a missing species, its outcome is recorded on the item and
        // not refused here.
        const TSituacaoPreco s =
            RegraOriginacao(QPrecoOriginacaoItem->FieldByName(QStringLiteral("VALOR_BASE"))->AsFloat(),
                            QPrecoOriginacaoItem->FieldByName(QStringLiteral("VALOR_MARGEM_NEGOCIACAO"))->AsFloat(),
                            preco);
        f(QStringLiteral("SITUACAO"))->AsString = s.codigo;
        f(QStringLiteral("DESCRICAO_SITUACAO"))->AsString = s.descricao;
        // Returning here keeps the description just set; the last statement of the method would
        // otherwise replace it with the quota wording for the same code.
        return;
    }
    if (regra == 1) {
        const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
        // A nonzero parameter takes the purchase date, zero takes the slaughter date. The same
        // date is used for the quota and for the release, so both are judged on one day.
        const QVariant data = ParametroCompra(QStringLiteral("COTA_ABATE_DATA_DIGITACAO")) != 0
                                  ? Campo(QStringLiteral("Data|DATA_COMPRA"))
                                  : Campo(QStringLiteral("Data Abate|DATA_ABATE"));
        Q_ValorCota->Close();
        Q_ValorCota->ParamByName(QStringLiteral("DATA"))->Value = data;
        Q_ValorCota->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        Q_ValorCota->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
        Q_ValorCota->ParamByName(QStringLiteral("UF"))->Value = Campo(QStringLiteral("UF"));
        Q_ValorCota->Open();
        // A missing quota is not refused here. The prices keep their initial values, and
        // existeCota tells RegraCota that they are not to be taken as real prices.
        TCotaItem cota;
        cota.existeCota = !Q_ValorCota->IsEmpty();
        if (cota.existeCota) {
            cota.precoAVista = Q_ValorCota->FieldByName(QStringLiteral("PRECO_AVISTA"))->AsFloat();
            cota.precoAPrazo = Q_ValorCota->FieldByName(QStringLiteral("PRECO_APRAZO"))->AsFloat();
        }
        const QString forma = f(QStringLiteral("FORMA_PAGAMENTO"))->AsString();
        Q_LiberacaoCota->Close();
        Q_LiberacaoCota->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        Q_LiberacaoCota->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
        Q_LiberacaoCota->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
        Q_LiberacaoCota->ParamByName(QStringLiteral("FORMA_PAGAMENTO"))->Value = forma;
        Q_LiberacaoCota->ParamByName(QStringLiteral("DATA"))->Value = data;
        Q_LiberacaoCota->Open();
        // The released price is filled in only when a release was found; otherwise the member
        // stays as it was created.
        if (!Q_LiberacaoCota->IsEmpty())
            cota.liberado = Q_LiberacaoCota->FieldByName(QStringLiteral("VALOR_ARROBA_LIBERADO"))->AsFloat();
        // The method comes from the parameter query of the F_OrdemCompra window, so without that
        // window an empty text is passed and RegraCota decides on that.
        const TResultadoCota r =
            RegraCota(F_OrdemCompra ? valorDe(F_OrdemCompra->Q_Parametro_Compra, QStringLiteral("VALIDAR_COTA_METODO"))
                                          .toString()
                                    : QString(),
                      forma, preco, cota);
        // The refusal comes before SITUACAO is written, so a refused price does not change the
        // item's status.
        if (!r.recusa.isEmpty())
            recusa(r.recusa);
        f(QStringLiteral("SITUACAO"))->AsString = r.situacao;
    }
    // Reached under the quota rule and also when no price rule applies. The text is worked out
    // from whatever SITUACAO holds now, which keeps code and description in step on the grid.
    f(QStringLiteral("DESCRICAO_SITUACAO"))->AsString =
        DescricaoSituacaoCota(f(QStringLiteral("SITUACAO"))->AsString());
}

// Removes the item's discount links before the item itself goes, under the same parameter that
// lets BeforePost create them. An exception here stops the delete. The current species is the
// right one to use, as the row is not being edited.
void TF_OrdemCompraDetalhe::Q_Item_Ordem_Compra_GadoBeforeDelete()
{
    if (ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) != 1)
        return;
    db::Query& item = *Q_Item_Ordem_Compra_Gado;
    ExcluiTabelasDescontoEspecie(item.FieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"))->Value(),
                                 Campo(ordemSql()), item.FieldByName(kCodigo)->Value(),
                                 Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
}

// --- totals --------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::CalculaTotais()
{
    // The item events can fire while the order table is not there or not open, and then there is
    // no record to write the totals to.
    if (!MainTable || !MainTable->Active())
        return;
    // The sums come from the stored items, read through a query of their own, so the cursor of the
    // item grid does not move.
    reabre(Q_Totais, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
    QList<TItemTotal> itens;
    for (Q_Totais->First(); !Q_Totais->Eof(); Q_Totais->Next()) {
        // numero hands null columns over as "no value" instead of 0. An item whose property leads
        // to no state thus reaches SomaTotaisItens with an empty ICMS rate.
        auto n = [this](const char* c) { return numero(Q_Totais->FieldByName(QLatin1String(c))); };
        itens.append({n("QUANTIDADE"), n("PESO_MEDIO"), n("VALOR_ARROBA"), n("VALOR_PAUTA"), n("VALOR_PAUTA_UF"),
                      n("DESCONTO_ICMS"), n("ALIQUOTA_ICMS_GADO"), n("ALIQUOTA_FUNRURAL")});
    }
    const TTotaisOrdem t = SomaTotaisItens(itens);
    // The order has to be in edit state before its fields are assigned. The new totals then sit in
    // the record being edited; this method does not post them.
    EditaOrdem();
    auto f = [this](const QString& nome) { return MainTable->FieldByName(nome); };
    // The rates come with each item, so a single rate on the order would not describe the sum: the
    // order's rate fields are set to 0 and the amounts carry the result.
    atribui(f(QStringLiteral("ALIQUOTA_FUNRURAL")), 0);
    atribui(f(QStringLiteral("VALOR_FUNRURAL")), t.valorFunrural);
    atribui(f(QStringLiteral("ALIQUOTA_ICMS")), 0);
    atribui(f(QStringLiteral("REDUCAO_ICMS")), 0);
    atribui(f(QStringLiteral("VALOR_ICMS")), t.valorIcms);
    atribui(f(QStringLiteral("Valor Total")), t.valorTotal);
    atribui(f(QStringLiteral("CABECA")), t.cabecas);
    atribui(f(QStringLiteral("TOTAL_PAUTA")), t.valorPauta);
    // Must come after "Valor Total" is assigned, because the instalments are worked out from that
    // field.
    GravaParcelasCaixa();
}

// Recalculates each instalment of the order from its percentage of the new total, and the cash
// available on its day, straight in the table. The ids are read first and the rows then updated
// one at a time; an order with no instalments makes no update.
void TF_OrdemCompraDetalhe::GravaParcelasCaixa()
{
    const QVariant ordem = Campo(ordemSql());
    // The stored rows, so a payment row still being typed is neither lost nor written here.
    auto parcelas = abre(QStringLiteral("SELECT /*PRG# 3362*/ ID_FORMA_PAGAMEN_ORDEM_COMPRA "
                                        "FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                                        "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
                                        "ORDER BY DATA, ID_FORMA_PAGAMEN_ORDEM_COMPRA"),
                         {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    db::Query atualiza;
    // With a total of 20000, an instalment of 30 percent becomes 30 * 20000 / 100 = 6000. The cash
    // is looked up by company and by the day of the instalment, and a day with no entry gives 0.
    // The inner SELECT must find at most one row per company and day, or Oracle rejects the
    // update.
    atualiza.SQL = QStringLiteral(R"(UPDATE /*PRG# 3362*/ TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
   SET F.VALOR_PARCELA = F.PORCENTAGEM * :VALOR_TOTAL / 100,
       F.CAIXA_DISPONIVEL = NVL((SELECT A.CAIXA_DISPONIVEL FROM TARVO_PEC.ALCADA_COMPRA_DIARIA A
                                  WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                    AND A.DATA = TRUNC(F.DATA)), 0)
 WHERE F.ID_FORMA_PAGAMEN_ORDEM_COMPRA = :ID_FORMA_PAGAMEN_ORDEM_COMPRA
   AND F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
    // One statement object serves all rows, so each pass sets its parameters again before
    // executing. The total is read from the order's record in memory, where CalculaTotais has just
    // put it, and not from the stored order.
    for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
        atualiza.ParamByName(QStringLiteral("VALOR_TOTAL"))->AsFloat = Campo(QStringLiteral("Valor Total")).toDouble();
        atualiza.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
        atualiza.ParamByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"))->Value = parcelas->Fields(0)->Value();
        atualiza.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
        atualiza.ExecSQL();
    }
    // Shows the new amounts by loading the rows again, but not while a row is being edited or
    // inserted, as reopening would drop what the user has typed. In that case the grid keeps the
    // old amounts until the next reload.
    if (!editandoOuInserindo(Q_Forma_Pagamento))
        reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
}
