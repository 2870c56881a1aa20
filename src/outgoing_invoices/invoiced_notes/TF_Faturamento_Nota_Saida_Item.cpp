// The item window of an invoiced note: product, quantity, weight and price of one item, its
// total, and its batch weighings with the check that they match the item's quantity.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesCadastro.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <cmath>

// Edits one item row through MainTable and, beside it, the batch weighings held in Q_Item_Lote.
// FormShow binds the item and opens its weighings; leaving an edit or switching the unit
// recomputes the total in Valor_Total. A weighing is written as soon as it is posted or deleted:
// GravaLotes stores the row and moves the note's net weight by the same difference. Before a new
// item, and on closing unless the billing method is METODO_C, a pending weighing is posted and
// Verifica_Pesagens must accept the weighings against the item's quantity. MainTable has to be set
// before the window is shown.
QPointer<TF_Faturamento_Nota_Saida_Item> F_Faturamento_Nota_Saida_Item;

// The discount is a percentage taken off the unit price. Outside the meat plant quantity is the
// factor; in it, weight is, unless both the stored unit and the radio button say unit. Meat plant,
// 10 pieces weighing 152.5 at 8.00 less 5%: the net price is 7.60, so the total is 76.00 by unit
// and 1159.00 by weight.
double ValorTotalItem(bool frigorifico, const QString& tipo_unidade_medida, int indice_tipo, double quantidade,
                      double peso, double valor_unitario, double desconto)
{
    const double liquido = valor_unitario * (1 - desconto / 100);
    const bool porQuantidade =
        !frigorifico || (tipo_unidade_medida != QLatin1String("P") && indice_tipo != 0);
    // Rounding comes last, on the product. 100 x 0.99 less 5% is 100 x 0.9405 = 94.05; rounding
    // the net price to 0.94 first would give 94.00.
    return ArredondaCasas((porQuantidade ? quantidade : peso) * liquido, 2);
}

// Returns an empty string when the weighings match and the message to show when they don't. By
// unit the number of weighings is compared with the quantity; by weight it is their summed weight,
// again against the quantity and not the item's own weight.
QString ConferePesagens(bool unidade, int pesagens, double peso_pesagens, double quantidade)
{
    QString pesado;
    QString esperado;
    if (unidade) {
        pesado = db::FormatFloat(QStringLiteral(",0"), pesagens);
        // The fraction is cut, not rounded: a quantity of 3.9 expects 3 weighings.
        esperado = db::FormatFloat(QStringLiteral(",0"), std::trunc(quantidade));
    } else {
        pesado = db::FormatFloat(QStringLiteral(",0.000"), peso_pesagens);
        esperado = db::FormatFloat(QStringLiteral(",0.000"), quantidade);
    }
    // Comparing the formatted texts, not the doubles, keeps the noise of summing weights from
    // refusing an item: 12.3451 and 12.345 both read as 12.345 and match. It also means the
    // message never shows two equal figures.
    if (pesado == esperado)
        return {};
    return QStringLiteral("O total de pesagens ( ") + pesado + QStringLiteral(" ), não confere com a quantidade do item ( ") +
           esperado + QStringLiteral(" ) !");
}

namespace {

db::Database& Base()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// One row of the layout table from which the constructor builds the item's edits and their labels.
struct Campo
{
    // Address of the window's member that receives the created edit.
    ui::DBEdit** edit;
    const char* nome;
    // Empty for an edit that gets no label.
    const char* rotulo;
    const char* coluna;
    int x, y, largura;
};

// The weighings of one item. Ordering by key keeps the rows in a stable order whenever the query
// is reopened.
const char* const kLotes = R"(SELECT /*PRG#4494*/ L.ID_ITEM_SAIDA_PRODUTO_LOTE, L.SEQUENCIAL_ITEM_SAIDA_PRODUTO, L.ID_LOTE,
       L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
 WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = :item
 ORDER BY L.ID_ITEM_SAIDA_PRODUTO_LOTE)";

} // namespace

// Builds the controls and connects the handlers. The item's data source is still without a dataset
// here; FormShow gives it one.
TF_Faturamento_Nota_Saida_Item::TF_Faturamento_Nota_Saida_Item(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Faturamento_Nota_Saida_Item"));
    SetCaption(QStringLiteral("Detalhes Item"));
    resize(760, 300);
    DS_Item = new db::DataSource(this);
    DS_Item->setObjectName(QStringLiteral("DS_Item"));

    Q_Item_Lote = CriaConsulta(this, QStringLiteral("Q_Item_Lote"), QString::fromUtf8(kLotes));
    Upd_Item_Lote = new db::UpdateSql(this);
    Upd_Item_Lote->setObjectName(QStringLiteral("Upd_Item_Lote"));
    Upd_Item_Lote->InsertSQL = QStringLiteral(
        "INSERT /*PRG#4494*/ INTO TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, "
        "SEQUENCIAL_ITEM_SAIDA_PRODUTO, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO) VALUES (:ID_ITEM_SAIDA_PRODUTO_LOTE, "
        ":SEQUENCIAL_ITEM_SAIDA_PRODUTO, :ID_LOTE, :PESO, :NUMERO_CAIXA, :DATA_PRODUCAO)");
    // The row is found by the key it had before the edit, hence the OLD_ parameter here and in the
    // delete.
    Upd_Item_Lote->ModifySQL = QStringLiteral(
        "UPDATE /*PRG#4494*/ TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE SET ID_ITEM_SAIDA_PRODUTO_LOTE = "
        ":ID_ITEM_SAIDA_PRODUTO_LOTE, SEQUENCIAL_ITEM_SAIDA_PRODUTO = :SEQUENCIAL_ITEM_SAIDA_PRODUTO, ID_LOTE = :ID_LOTE, "
        "PESO = :PESO, NUMERO_CAIXA = :NUMERO_CAIXA, DATA_PRODUCAO = :DATA_PRODUCAO "
        "WHERE ID_ITEM_SAIDA_PRODUTO_LOTE = :OLD_ID_ITEM_SAIDA_PRODUTO_LOTE");
    Upd_Item_Lote->DeleteSQL = QStringLiteral(
        "DELETE /*PRG#4494*/ FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE WHERE ID_ITEM_SAIDA_PRODUTO_LOTE = "
        ":OLD_ID_ITEM_SAIDA_PRODUTO_LOTE");
    // Posts and deletes stay in memory until GravaLotes applies them, so that they can share a
    // transaction with the note's weight and be cancelled if it fails.
    Q_Item_Lote->CachedUpdates = true;
    Q_Item_Lote->UpdateObject = Upd_Item_Lote;
    Q_Item_Lote->AfterOpen = [](db::Query& q) {
        db::Field* peso = q.FieldByName(QStringLiteral("PESO"));
        peso->DisplayFormat = QStringLiteral(",0.000");
        peso->DisplayLabel = QStringLiteral("Peso");
        // A weighing below zero would take its weight off the note's net weight.
        db::DeclareRanges(q, {{QStringLiteral("PESO"), db::AtLeast(0)}});
    };
    DS_Item_Lote = new db::DataSource(this);
    DS_Item_Lote->setObjectName(QStringLiteral("DS_Item_Lote"));
    DS_Item_Lote->SetDataSet(Q_Item_Lote);
    // Typing in the grid does not start an edit; changes begin with the buttons or the menu.
    DS_Item_Lote->AutoEdit = false;

    const int topo = 40; // below the tool bar
    const auto campos = {Campo{&DBEdit1, "DBEdit1", "Produto", "CODIGO_PRODUTO", 8, topo, 80},
                         Campo{&DBEdit2, "DBEdit2", "", "DESCRICAO_PRODUTO", 116, topo, 292},
                         Campo{&DBEdit3, "DBEdit3", "Quantidade", "QUANTIDADE", 8, topo + 44, 100},
                         Campo{&DBEdit4, "DBEdit4", "Valor Unitário", "VALOR_UNITARIO", 116, topo + 44, 100},
                         Campo{&DBEdit5, "DBEdit5", "Desconto", "DESCONTO", 224, topo + 44, 60},
                         Campo{&DBEdit6, "DBEdit6", "Valor Total", "VALOR_TOTAL", 304, topo + 44, 110},
                         Campo{&DBEdit7, "DBEdit7", "Peso", "PESO", 8, topo + 88, 100},
                         Campo{&DBEdit8, "DBEdit8", "Valor Unit. Pauta", "VALOR_UNITARIO_PAUTA", 116, topo + 88, 100}};
    for (const Campo& c : campos) {
        if (*c.rotulo) {
            auto* l = new ui::Label(this, QStringLiteral("lb_") + QLatin1String(c.nome), QString::fromUtf8(c.rotulo));
            // The label takes the edit's width or its own text's, whichever is larger, so a long
            // caption over a narrow edit is not cut.
            l->SetBounds(c.x, c.y, std::max(c.largura, l->sizeHint().width()), 16);
        }
        *c.edit = new ui::DBEdit(this, QString::fromLatin1(c.nome), DS_Item, QString::fromLatin1(c.coluna));
        (*c.edit)->SetBounds(c.x, c.y + 16, c.largura, 22);
    }
    // Found by the names the loop above composed, "lb_" plus the edit's name; renaming either edit
    // in the table would leave these pointers null.
    lb_produto = findChild<ui::Label*>(QStringLiteral("lb_DBEdit1"));
    lb_desconto = findChild<ui::Label*>(QStringLiteral("lb_DBEdit5"));
    lb_percentual = new ui::Label(this, QStringLiteral("lb_percentual"), QStringLiteral("%"));
    lb_percentual->SetBounds(288, topo + 64, 14, 16);
    b_produto = new ui::SpeedButton(this, QStringLiteral("b_produto"), QStringLiteral("..."), QStringLiteral("Pesquisa (F3)"));
    b_produto->SetBounds(90, topo + 16, 22, 22);
    // Description, total and weight start closed to typing: the first follows the product code,
    // the second is calculated, and FormShow opens the weight for the meat plant.
    AjustaControleEdicaoBool(DBEdit2, false);
    AjustaControleEdicaoBool(DBEdit6, false);
    AjustaControleEdicaoBool(DBEdit7, false);
    DBRadioGroup1 = new ui::DBRadioGroup(this, QStringLiteral("DBRadioGroup1"), QStringLiteral("Tipo"), DS_Item,
                                         QStringLiteral("TIPO_UNIDADE_MEDIDA"));
    DBRadioGroup1->SetItems({QStringLiteral("Peso"), QStringLiteral("Unidade")});
    // The order matters as much as the values: ValorTotalItem takes index 0 as weight and
    // Verifica_Pesagens takes index 1 as unit.
    DBRadioGroup1->SetValues({QStringLiteral("P"), QStringLiteral("U")});
    DBRadioGroup1->SetColumns(2);
    DBRadioGroup1->SetBounds(224, topo + 76, 184, 62);

    GroupBox_Pesagens = new ui::GroupBox(this, QStringLiteral("GroupBox_Pesagens"), QStringLiteral("Pesagens"));
    GroupBox_Pesagens->SetBounds(418, topo, 334, 170);
    b_adiciona = new ui::SpeedButton(GroupBox_Pesagens, QStringLiteral("b_adiciona"), QStringLiteral("Adiciona"));
    b_adiciona->SetBounds(8, 18, 90, 24);
    b_modifica = new ui::SpeedButton(GroupBox_Pesagens, QStringLiteral("b_modifica"), QStringLiteral("Modifica"));
    b_modifica->SetBounds(104, 18, 90, 24);
    b_exclui = new ui::SpeedButton(GroupBox_Pesagens, QStringLiteral("b_exclui"), QStringLiteral("Exclui"));
    b_exclui->SetBounds(200, 18, 90, 24);
    DBGrid1 = new ui::DbGrid(GroupBox_Pesagens, QStringLiteral("DBGrid1"), DS_Item_Lote);
    DBGrid1->SetBounds(8, 46, 318, 118);
    DBGrid1->AddColumn(QStringLiteral("ID_LOTE"), QStringLiteral("Lote"), 130);
    DBGrid1->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 110);
    // The batch menu: add and delete; modifying is the button's.
    Adiciona1->SetCaption(QStringLiteral("Adiciona"));
    Exclui1->SetCaption(QStringLiteral("Exclui"));
    DBGrid1->SetPopupMenu(PopupMenu2);

    for (ui::DBEdit* e : {DBEdit3, DBEdit4, DBEdit5})
        e->OnExit = [this] { Valor_Total(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    TeclaPesquisa(DBEdit1, b_produto, true);
    b_produto->OnClick = [this] { b_produtoClick(); };
    DBRadioGroup1->OnClick = [this] { Valor_Total(); };
    b_adiciona->OnClick = [this] { b_adicionaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    Adiciona1->OnClick = [this] { b_adiciona->Click(); };
    Exclui1->OnClick = [this] { b_exclui->Click(); };
    Q_Item_Lote->AfterInsert = [this](db::Query& q) { Q_Item_LoteAfterInsert(q); };
    Q_Item_Lote->BeforePost = [this](db::Query& q) {
        // Only what the post changes moves the note's net weight: a new batch its weight, a
        // modified one the difference.
        const db::Field* peso = q.FieldByName(QStringLiteral("PESO"));
        peso_lote_anterior = q.State() == db::DataSetState::Insert ? 0 : peso->OldValue().toDouble();
    };
    Q_Item_Lote->AfterPost = [this](db::Query& q) { Q_Item_LoteAfterPost(q); };
}

// The current item row; every handler that touches the item goes through it, so MainTable must
// already be set.
db::Query& TF_Faturamento_Nota_Saida_Item::Item() const
{
    return *MainTable;
}

// Decided by the company of the invoiced-notes window's list when that window exists and has a
// company above zero, otherwise by the one RetornaEmpresa gives.
bool TF_Faturamento_Nota_Saida_Item::Frigorifico() const
{
    double empresa = 0;
    if (F_Nota_Faturada && F_Nota_Faturada->Romaneio.codigo_empresa > 0)
        empresa = F_Nota_Faturada->Romaneio.codigo_empresa;
    else
        empresa = RetornaEmpresa().toDouble();
    return RetornaRamoAtividade(empresa) == QLatin1String("FRIG");
}

void TF_Faturamento_Nota_Saida_Item::FormShow()
{
    // Bound at each show, since MainTable is not known when the window is built.
    DS_Item->SetDataSet(MainTable);
    // Only the meat plant types the weight; its window is the short one.
    resize(width(), 300);
    if (Frigorifico()) {
        resize(width(), 218);
        AjustaControleEdicaoBool(DBEdit7, true);
    }
    const bool alterando = Item().State() == db::DataSetState::Edit;
    // An existing item keeps its product: code and search are locked and the first field becomes
    // the quantity. A new item starts at the product code.
    AjustaControleEdicaoBool(DBEdit1, !alterando);
    b_produto->SetEnabled(!alterando);
    FirstTabField = alterando ? static_cast<QWidget*>(DBEdit3) : DBEdit1;
    TF_DetailGrid2::FormShow();
    AbreLotes();
    // The discount is hidden but still counts: a row that carries one has it taken off in
    // Valor_Total.
    for (QWidget* w : std::initializer_list<QWidget*>{lb_desconto, lb_percentual, DBEdit5})
        w->setVisible(false);
    // The base's rights show its menu entries; this menu has no modify.
    Modifica1->SetVisible(false);
    Modifica1->SetEnabled(false);
}

// Reopens the weighings for the current item. The parameter is also what b_adicionaClick compares
// to learn which item the open rows belong to. With a null key the query returns no rows.
void TF_Faturamento_Nota_Saida_Item::AbreLotes()
{
    Q_Item_Lote->Close();
    Q_Item_Lote->ParamByName(QStringLiteral("item"))->Value =
        Item().FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value();
    Q_Item_Lote->Open();
}

// Works from the row's fields, except for the radio button's index, and writes the result back to
// the row.
void TF_Faturamento_Nota_Saida_Item::Valor_Total()
{
    db::Query& i = Item();
    const auto valor = [&i](const char* c) { return i.FieldByName(QLatin1String(c))->AsFloat(); };
    const double total = ValorTotalItem(Frigorifico(), i.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString(),
                                        DBRadioGroup1->ItemIndex(), valor("QUANTIDADE"), valor("PESO"),
                                        valor("VALOR_UNITARIO"), valor("DESCONTO"));
    // A row in browse has to enter edit before it can take the total, so merely leaving the
    // quantity, price or discount puts the item in edit.
    if (i.State() == db::DataSetState::Browse)
        i.Edit();
    i.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat = total;
}

void TF_Faturamento_Nota_Saida_Item::b_produtoClick()
{
    QString sql = QStringLiteral(R"(SELECT /*PRG#4494*/ P.DESCRICAO "Descrição", P.CODIGO_PRODUTO "Código"
  FROM TARVO_VEN.PRODUTO P
 WHERE P.DESCRICAO LIKE :wordsearch)");
    QVariantMap parametros;
    // The order is looked up through the item's note, as the item query is not asked for it.
    const QVariant nota = Item().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    const QVariant pedido = BuscaCampo(QStringLiteral("TARVO_MAT.NOTA_SAIDA"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                                       QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), {}, nota);
    // Under METODO_C, or when the note has no order, the search covers all products.
    if (BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString().trimmed() != QLatin1String("METODO_C") &&
        pedido.toDouble() > 0) {
        // Only the products of the note's order.
        sql += QStringLiteral(R"(
   AND P.SEQUENCIAL_PRODUTO IN (SELECT IP.SEQUENCIAL_PRODUTO FROM TARVO_VEN.ITEM_PEDIDO IP
                                 WHERE IP.SEQUENCIAL_PEDIDO = :pedido))");
        // Added only along with the clause that names it, so the parameters always match the SQL
        // text.
        parametros.insert(QStringLiteral("pedido"), pedido);
    }
    // Appended last because the optional order filter is still part of the WHERE clause.
    sql += QStringLiteral("\n ORDER BY P.DESCRICAO");
    const QVariant codigo = AbrePesquisaGlobal(sql, 2, true, parametros);
    if (codigo.isNull())
        return;
    db::Query& i = Item();
    if (i.State() == db::DataSetState::Browse)
        i.Edit();
    i.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value = codigo;
    // Setting the field from code does not leave the edit, so the exit handler is called by hand
    // to bring the description.
    DBEdit1Exit();
}

void TF_Faturamento_Nota_Saida_Item::DBEdit1Exit()
{
    db::Query& i = Item();
    const QVariant codigo = i.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value();
    if (codigo.isNull())
        return;
    const QVariant descricao = BuscaCampo(QStringLiteral("TARVO_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_PRODUTO"), {}, codigo);
    // Written only when different, so passing through the edit with an unchanged product does not
    // touch the row.
    if (i.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))->Value() != descricao)
        i.FieldByName(QStringLiteral("DESCRICAO_PRODUTO"))->Value = descricao;
}

// --- weighings --------------------------------------------------------------------------------

void TF_Faturamento_Nota_Saida_Item::b_adicionaClick()
{
    // Moving the focus to the grid takes it out of the edit being typed in, so that edit's exit
    // handler runs before the item is saved.
    DBGrid1->setFocus();
    const db::DataSetState estado = Item().State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) {
        // A batch needs its item stored first.
        Grava();
        // Saving ends the edit; the item goes back into it so the user can carry on changing it.
        Item().Edit();
        // The open weighings may belong to another key than the item just stored; they are
        // reopened only in that case.
        if (Q_Item_Lote->ParamByName(QStringLiteral("item"))->Value !=
            Item().FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value())
            AbreLotes();
    }
    // Append runs Q_Item_LoteAfterInsert, which fills both keys; nothing reaches the database
    // until the row is posted.
    Q_Item_Lote->Append();
}

void TF_Faturamento_Nota_Saida_Item::b_modificaClick()
{
    DBGrid1->setFocus();
    if (Q_Item_Lote->Active() && !Q_Item_Lote->IsEmpty())
        Q_Item_Lote->Edit();
}

void TF_Faturamento_Nota_Saida_Item::b_excluiClick()
{
    db::Query& l = *Q_Item_Lote;
    if (!l.Active() || l.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Read before the delete, after which the current row is another one. Deleting a weighing of
    // 20.5 takes 20.5 off the note's net weight.
    const double peso = l.FieldByName(QStringLiteral("PESO"))->AsFloat();
    try {
        l.Delete();
        GravaLotes(-peso);
    } catch (...) {
        // Brings the deleted row back to the grid, since the database did not accept the delete,
        // and lets the error go on to the user.
        l.CancelUpdates();
        throw;
    }
}

// Gives a new weighing its own key from the sequence, by which later updates and deletes find it,
// and ties it to the current item.
void TF_Faturamento_Nota_Saida_Item::Q_Item_LoteAfterInsert(db::Query& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ID_ITEM_SAIDA_PRODUTO_LOTE"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_VEN.SQ_ITEM_SAIDA_PRODUTO_LOTE"));
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value =
        Item().FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value();
}

void TF_Faturamento_Nota_Saida_Item::Q_Item_LoteAfterPost(db::Query& DataSet)
{
    try {
        // Relies on the weight BeforePost kept. A weighing changed from 20.5 to 21 adds 0.5 to the
        // note; a new one of 21 adds all 21.
        GravaLotes(DataSet.FieldByName(QStringLiteral("PESO"))->AsFloat() - peso_lote_anterior);
    } catch (...) {
        DataSet.CancelUpdates();
        throw;
    }
}

// Applies the cached weighings and adds diferenca, negative on a delete, to the note's net weight.
// Errors leave through the callers, which cancel the cached changes.
void TF_Faturamento_Nota_Saida_Item::GravaLotes(double diferenca)
{
    const QVariant nota = Item().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value();
    // Both statements belong to one unit of work, so a weighing is not stored without its effect
    // on the note. NVL is needed because in Oracle null plus a number stays null.
    UnidadeDeTrabalho(Base(), [&] {
        Q_Item_Lote->ApplyUpdates();
        ExecutaComParametros(QStringLiteral("UPDATE /*PRG#4494*/ TARVO_MAT.NOTA_SAIDA SET PESO_LIQUIDO = "
                                            "NVL(PESO_LIQUIDO, 0) + :diferenca WHERE SEQUENCIAL_NOTA_SAIDA = :nota"),
                             {{QStringLiteral("diferenca"), diferenca}, {QStringLiteral("nota"), nota}});
    });
    // The cache is cleared only after the work has succeeded; before that the callers still need
    // it to undo the change on screen.
    Q_Item_Lote->CommitUpdates();
    // The list's note shows the stored weight, whatever else it has in edit.
    if (F_Nota_Faturada && F_Nota_Faturada->Q_Nota_Fiscal->Active() &&
        F_Nota_Faturada->Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value() == nota) {
        auto peso = ConsultaComParametros(QStringLiteral("SELECT /*PRG#4494*/ PESO_LIQUIDO FROM TARVO_MAT.NOTA_SAIDA "
                                                         "WHERE SEQUENCIAL_NOTA_SAIDA = :nota"),
                                          {{QStringLiteral("nota"), nota}});
        F_Nota_Faturada->Q_Nota_Fiscal->RefreshRecord(*peso);
    }
}

// Posts a weighing left in edit or insert. The post runs AfterPost, so the row is also stored in
// the database, and the check that follows counts it.
void TF_Faturamento_Nota_Saida_Item::PostaLote()
{
    const db::DataSetState estado = Q_Item_Lote->State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert)
        Q_Item_Lote->Post();
}

void TF_Faturamento_Nota_Saida_Item::Verifica_Pesagens()
{
    // An item without weighings passes unchecked; the match is required only once there is at
    // least one.
    if (!Q_Item_Lote->Active() || Q_Item_Lote->IsEmpty())
        return;
    // The product edit is locked while an existing item is changed, so it gets the focus only when
    // it can take it.
    if (DBEdit1->Enabled() && !DBEdit1->ReadOnly())
        FocaSePuder(DBEdit1);
    int pesagens = 0;
    double peso = 0;
    for (Q_Item_Lote->First(); !Q_Item_Lote->Eof(); Q_Item_Lote->Next()) {
        ++pesagens;
        peso += Q_Item_Lote->FieldByName(QStringLiteral("PESO"))->AsFloat();
    }
    // The count is used only when the unit option is selected; any other state of the radio
    // button, including none selected, compares by weight.
    const QString recusa = ConferePesagens(DBRadioGroup1->ItemIndex() == 1, pesagens, peso,
                                           Item().FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat());
    if (recusa.isEmpty())
        return;
    ui::MessageDlg(recusa, ui::mtError, {ui::mbOK});
    // Leaves the item in edit so the quantity can be corrected right away.
    if (Item().State() == db::DataSetState::Browse)
        Item().Edit();
    // The message has already been shown; Abort just stops the caller, be it a new item or the
    // closing of the window.
    throw platform::Abort();
}

void TF_Faturamento_Nota_Saida_Item::B_NovoClick()
{
    // The pending weighing goes first so that it is counted. If the check fails, its Abort skips
    // the base call and the window stays on the current item.
    PostaLote();
    Verifica_Pesagens();
    TF_DetailGrid2::B_NovoClick();
}

void TF_Faturamento_Nota_Saida_Item::FormClose(ui::CloseAction& Action)
{
    // The base goes first and may refuse the close; then nothing here runs.
    TF_DetailGrid2::FormClose(Action);
    if (Action == ui::CloseAction::caNone)
        return;
    // Under METODO_C the window closes without posting a pending weighing, checking the weighings
    // or reloading the list.
    if (BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString().trimmed() == QLatin1String("METODO_C"))
        return;
    PostaLote();
    try {
        Verifica_Pesagens();
    } catch (const platform::Abort&) {
        // A mismatch becomes a refused close, which keeps the window open on the item.
        Action = ui::CloseAction::caNone;
        return;
    }
    // Reloads only the note window's Q_Item_Saida; an item of another query is left as it is.
    if (F_Faturamento_Nota_Saida && MainTable == F_Faturamento_Nota_Saida->Q_Item_Saida) {
        // The list shows the item as stored, and stays on it.
        const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value();
        MainTable->Close();
        MainTable->Open();
        if (!chave.isNull())
            MainTable->Locate(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"), chave);
    }
}
