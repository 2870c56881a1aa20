/*
 * Lets the user type the shipped quantity and weight of an order's items into a grid and writes
 * each row as soon as it is posted. An order number arrives from IN-list key 0 when the form is
 * shown, from the keyboard or from the search, and in each case EditPedidoExit loads the customer
 * and the items. Q_Item_Pedido carries the rules: its events check the quantity, turn away new
 * rows and send the change to the database. PostaEdicao has to run before the order changes or the
 * form closes, because a row still in edit has not been written.
 */
#include "outgoing_invoices/returns/TF_DevolucaoExportacaoProdutosManual.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_DevolucaoExportacaoProdutosManual> F_DevolucaoExportacaoProdutosManual;

namespace {

// Insert counts as editing too, so PostaEdicao covers both states in which a row holds unposted
// values.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

} // namespace

TF_DevolucaoExportacaoProdutosManual::TF_DevolucaoExportacaoProdutosManual(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoExportacaoProdutosManual"));
    SetCaption(QStringLiteral("Exportação dos Produtos Expedidos - Manual"));
    resize(640, 420);

    Q_Item_Pedido = new db::Query(this);
    Q_Item_Pedido->setObjectName(QStringLiteral("Q_Item_Pedido"));
    AddComponent(Q_Item_Pedido, ui::ComponentKind::Query);
    Q_Item_Pedido->SQL = QStringLiteral(R"(SELECT P.CODIGO_PRODUTO, P.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO, I.QUANTIDADE_EXPEDIDO,
       I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR, I.QUANTIDADE
  FROM TARVO_VEN.ITEM_PEDIDO I
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY P.CODIGO_PRODUTO)");
    Upd_Item = new db::UpdateSql(this);
    Upd_Item->setObjectName(QStringLiteral("Upd_Item"));
    // QUANTIDADE_FATURAR is bound to the same parameter as QUANTIDADE_EXPEDIDO, so a shipped
    // quantity of 7.5 also stores 7.5 to invoice. The row is found by the key value it had when it
    // was read (OLD_).
    Upd_Item->ModifySQL = QStringLiteral(R"(UPDATE TARVO_VEN.ITEM_PEDIDO
   SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO = :QUANTIDADE_PESO,
       QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO)");
    // With cached updates a Post stays in memory until ApplyUpdates runs the UPDATE of Upd_Item;
    // the AfterPost handler below does that for each row.
    Q_Item_Pedido->CachedUpdates = true;
    Q_Item_Pedido->UpdateObject = Upd_Item;
    Q_Item_Pedido->ParamByName(QStringLiteral("sequencial_pedido"))->AsInteger = 0;
    Q_Item_Pedido->AfterOpen = [](db::Query& q) {
        for (auto [campo, rotulo] : {std::pair{"QUANTIDADE_EXPEDIDO", "Quantidade"}, {"QUANTIDADE_PESO", "Peso"}}) {
            db::Field* f = q.FieldByName(QLatin1String(campo));
            f->DisplayFormat = QStringLiteral(",0.00");
            f->DisplayLabel = QLatin1String(rotulo);
        }
        // Both fields accept zero but nothing below it; the upper limit of the quantity depends on
        // the row and is checked in BeforePost.
        db::DeclareRanges(q, {{QStringLiteral("QUANTIDADE_EXPEDIDO"), db::AtLeast(0)},
                              {QStringLiteral("QUANTIDADE_PESO"), db::AtLeast(0)}});
    };
    // Nothing ships beyond what the order sold.
    Q_Item_Pedido->BeforePost = [](db::Query& q) {
        // Both sides are rounded to 3 places before they are compared, so binary noise does not
        // refuse a full shipment: with 10 sold, 10.0004 passes as 10.000 while 10.002 is refused.
        // An empty quantity is not checked. The exception stops the Post, and the row stays in
        // edit.
        const db::Field* expedido = q.FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO"));
        const double vendido = q.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
        if (!expedido->IsNull() && ArredondaCasas(expedido->AsFloat(), 3) > ArredondaCasas(vendido, 3))
            throw platform::Exception(QStringLiteral("O campo %1 aceita valores até %2, a quantidade do pedido.")
                                          .arg(expedido->DisplayLabel, db::FormatFloat(QStringLiteral(",0.00"), vendido)));
    };
    // The list takes no new rows.
    Q_Item_Pedido->AfterInsert = [](db::Query& q) { q.Cancel(); };
    // An edited row is written and its cached change forgotten at once.
    Q_Item_Pedido->AfterPost = [](db::Query& q) {
        // If the write fails, the exception skips CommitUpdates, so the change is still pending in
        // the cache and is not taken for saved.
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&q] { q.ApplyUpdates(); });
        q.CommitUpdates();
    };
    DS_Item_Pedido = new db::DataSource(this);
    DS_Item_Pedido->SetDataSet(Q_Item_Pedido);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 40);
    Panel1->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Pedido"));
    Label1->SetBounds(8, 12, 44, 16);
    EditPedido = new ui::NumericEdit(Panel1, QStringLiteral("EditPedido"));
    EditPedido->DisplayFormat = QStringLiteral("0");
    EditPedido->DecimalPlaces = 0;
    EditPedido->SetBounds(56, 8, 100, 22);
    EditPedido->OnExit = [this] { EditPedidoExit(); };
    b_pedido = new ui::SpeedButton(Panel1, QStringLiteral("b_pedido"), QStringLiteral("..."));
    b_pedido->SetBounds(158, 8, 23, 22);
    b_pedido->OnClick = [this] { b_pedidoClick(); };
    Label4 = new ui::Label(Panel1, QStringLiteral("Label4"), QStringLiteral("-"));
    Label4->SetBounds(190, 12, 440, 16);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Item_Pedido);
    DBGrid1->SetAlign(ui::Align::alClient);
    // Product code and name come from the joined PRODUTO table and are not part of the UPDATE, so
    // the grid keeps them read-only.
    DBGrid1->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 80)->ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 300)->ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("QUANTIDADE_EXPEDIDO"), QStringLiteral("Quantidade"), 100);
    DBGrid1->AddColumn(QStringLiteral("QUANTIDADE_PESO"), QStringLiteral("Peso"), 100);
}

// Starts with the lowest order number listed under IN-list key 0: with 120 and 95 in the list, 95
// is loaded. With none, the field gets 0, which EditPedidoExit takes as no order.
void TF_DevolucaoExportacaoProdutosManual::FormShow()
{
    TF_Single_Form::FormShow();
    auto q = std::make_unique<db::Query>();
    q->SQL = QStringLiteral(R"(SELECT SEQUENCIAL_PEDIDO FROM TARVO_VEN.PEDIDO
 WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY SEQUENCIAL_PEDIDO FETCH FIRST 1 ROWS ONLY)");
    q->Open();
    if (q->IsEmpty()) {
        EditPedido->SetValue(0);
        return;
    }
    EditPedido->SetValue(q->Fields(0)->AsFloat());
    EditPedidoExit();
}

// Posting here runs the whole chain of BeforePost, AfterPost and the UPDATE. A quantity above the
// one sold therefore throws out of this method and also stops the caller.
void TF_DevolucaoExportacaoProdutosManual::PostaEdicao()
{
    if (Q_Item_Pedido->Active() && editando(*Q_Item_Pedido))
        Q_Item_Pedido->Post();
}

void TF_DevolucaoExportacaoProdutosManual::EditPedidoExit()
{
    // Comes first because closing the query below would drop a row still being edited. If the Post
    // is refused, the order on screen does not change.
    PostaEdicao();
    const double pedido = EditPedido->Value();
    if (pedido == 0)
        return;
    db::Query cliente;
    cliente.SQL = QStringLiteral(R"(SELECT C.RAZAO_SOCIAL FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO)");
    cliente.ParamByName(QStringLiteral("PEDIDO"))->AsFloat = pedido;
    cliente.Open();
    if (cliente.IsEmpty())
        return;
    // Reached only when the order and its customer were found, so the caption and the item list
    // change together.
    Label4->SetCaption(cliente.Fields(0)->AsString());
    // The query is closed so that Open runs it again with the new order number.
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = pedido;
    Q_Item_Pedido->Open();
}

void TF_DevolucaoExportacaoProdutosManual::b_pedidoClick()
{
    if (EditPedido->CanFocus())
        EditPedido->SetFocus();
    // The search form is created on first use and shared through its global pointer.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant escolhido = F_PesquisaGlobal2->Open(QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO "Pedido",
       P.DATA_EMISSAO "Data Emissão", C.RAZAO_SOCIAL "Cliente"
  FROM TARVO_VEN.PEDIDO P
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
/* Clausula WHERE */)"),
                                                        1, 1, 4, pgWordSearch);
    if (escolhido.isNull())
        return;
    // A picked order takes the same path as a typed one, including the posting of a row in edit.
    EditPedido->SetValue(escolhido.toDouble());
    EditPedidoExit();
}

void TF_DevolucaoExportacaoProdutosManual::FormClose(ui::CloseAction& Action)
{
    // Must run before the base class closes the form. A refused quantity throws here, so the base
    // FormClose is not reached and the typed value is not silently lost.
    PostaEdicao();
    TF_Single_Form::FormClose(Action);
}
