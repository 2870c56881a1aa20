// The items tab and the closing of the re-invoicing order on the demo database: the demo return's
// products added to a new order, priced against the agent's table, and the order either kept with
// its loading list or removed on closing.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The text serves both to script the answer and to check the question, so it must match the
// window's message to the letter.
const QString kZerado = QStringLiteral(
    "Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?");

// The fixture stands in for the wizard's earlier steps: it selects the return, fills the temporary
// items and creates the wizard. Gera then opens the order window, and the test's code runs inside
// it. Afterwards the database shows what closing the window kept or removed.
class ItensPedido : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_DevolucaoMercadoria);
        F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
        F_DevolucaoMercadoria->sequencial_pedido_devolvido = 7801;
        F_DevolucaoMercadoria->id_devolucao_pedido = 7951;
        // Index 0 makes the order take its table prices from the price table. The last test uses
        // index 1, where the price of the sale is kept.
        F_DevolucaoMercadoria->DezoveRadioGroup1->SetItemIndex(0);
        ui::CreateForm(F_DevolucaoMercadoriaAssistente);
        // The returned cuts: the steak sold by weight with its billing unit, the kit by units
        // without one.
        Retorna(7102, 10, 0, 31, 33.5, "P", "KG");
        // The kit has 20 units but 4 boxes, so the tests can tell which of the two becomes the
        // order's quantity.
        Retorna(7952, 20, 4, 40, 38.5, "U", nullptr);
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
    void TearDown() override
    {
        // Windows go in reverse order of creation. Each pointer is tested because the order window
        // is normally gone once the wizard's step ends, and SetUp may have stopped halfway.
        if (F_DevolucaoDigitacaoPedido)
            F_DevolucaoDigitacaoPedido->Free();
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_DevolucaoMercadoria)
            F_DevolucaoMercadoria->Free();
    }
    // Writes one returned product to the temporary table that the order window copies from. The
    // billing price and quantity repeat the normal ones, and a null billing unit is stored as
    // NULL, which is what makes the product come in unpriced.
    static void Retorna(int produto, double quantidade, int caixas, double unitario, double tabela, const char* unidade,
                        const char* unidadeFaturamento)
    {
        ExecutaComParametros(
            QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_CAIXAS, "
                           "VALOR_UNITARIO, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA, UNIDADE_MEDIDA_FATURAMENTO, "
                           "VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO) VALUES (:P, :Q, :C, :V, :T, :U, :F, :V, :Q)"),
            {{QStringLiteral("P"), produto},
             {QStringLiteral("Q"), quantidade},
             {QStringLiteral("C"), caixas},
             {QStringLiteral("V"), unitario},
             {QStringLiteral("T"), tabela},
             {QStringLiteral("U"), QLatin1String(unidade)},
             {QStringLiteral("F"), unidadeFaturamento ? QVariant(QLatin1String(unidadeFaturamento)) : QVariant()}});
    }
    TF_DevolucaoMercadoriaAssistente& a() { return *F_DevolucaoMercadoriaAssistente; }
    // Binds :P to the current order, so every statement passed here must use that parameter.
    // Before Gera has run, the order is 0.
    QVariant valor(const QString& sql) const { return db.value(sql, {{QStringLiteral("P"), pedido}}); }
    int itens() const { return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(); }
    // The wizard's step with a new order for the demo customer, its header typed; acao runs in the
    // window, which is then closed as a user closes it.
    void Gera(std::function<void(TF_DevolucaoDigitacaoPedido&)> acao)
    {
        // The handler is registered first, since the wizard's click further down blocks until the
        // order window has closed.
        modal.On<TF_DevolucaoDigitacaoPedido>([this, acao](TF_DevolucaoDigitacaoPedido& j) {
            for (const auto& [edit, texto] :
                 {std::pair{j.DBEdit_Representante, "7951"}, std::pair{j.DBEdit_Cliente, "7001"},
                  std::pair{j.DBEdit_Categoria, "701"}, std::pair{j.DBEdit_Tabela, "79"},
                  std::pair{j.DBEdit_Especie, "3001"}}) {
                edit->GetField()->Text = QLatin1String(texto);
                // Setting the text doesn't run the code tied to leaving a field. DoExit does, as
                // when a user tabs from one field to the next.
                edit->DoExit();
            }
            // The number is kept in the fixture before the action runs, so valor() works inside
            // the window and also after it has closed.
            pedido = a().pedido;
            acao(j);
            // An action that has already ended the window, for instance by saving, must not close
            // it a second time and trigger the closing questions again.
            if (j.ModalResult() == ui::mrNone)
                j.Close();
        });
        a().b_PedidoClick();
    }
    // Edits the item of the product in the grid and posts it; the refusal's text, empty when
    // it was written.
    QString Altera(TF_DevolucaoDigitacaoPedido& j, int produto, double unitario)
    {
        db::Query& q = *j.Q_Item_Pedido;
        EXPECT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        // After an addition or a write the row is usually in edit already, so Edit() is called
        // just when it isn't.
        if (q.State() == db::DataSetState::Browse)
            q.Edit();
        q.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat = unitario;
        // Older messages are dropped, so the text returned belongs to this write.
        dialogs.Clear();
        try {
            q.Post();
        } catch (const platform::Abort&) {
            // A refused write raises Abort after its message was shown. Cancelling discards the
            // typed price, otherwise the row would stay in edit with the refused value.
            q.Cancel();
            return dialogs.LastText();
        }
        return QString();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    double pedido = 0;
};

TEST_F(ItensPedido, AddingCopiesTheReturnedItemsOnceAndAnUnpricedOrderIsRemovedWhenTheUserAgrees)
{
    // The demo already has loading lists, so the end of the test compares with this count and not
    // with 0.
    const int romaneios = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ROMANEIO")).toInt();
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        j.b_adiciona->Click();
        // The header is saved and linked to the return; the steak keeps its returned price, the
        // kit without billing unit comes at 0 with its box count.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT ID_DEVOLUCAO_PEDIDO FROM TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO "
                                       "WHERE SEQUENCIAL_PEDIDO = :P"))
                      .toInt(),
                  7951);
        // One string holds both items, which also proves that no other was added. The kit's
        // quantity is its 4 boxes, not the 20 units, its price is 0, and neither item has a table
        // price yet although the return had one.
        EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || VALOR_UNITARIO || "
                                       "':' || TIPO_UNIDADE_MEDIDA || ':' || MODO_EMBARQUE || ':' || EXPEDIDO || ':' || "
                                       "NVL(UNIDADE_MEDIDA_FATURAMENTO, '-') || ':' || NVL(TO_CHAR(VALOR_UNITARIO_TABELA), '-'), ' ') "
                                       "WITHIN GROUP (ORDER BY SEQUENCIAL_PRODUTO) FROM TARVO_VEN.ITEM_PEDIDO "
                                       "WHERE SEQUENCIAL_PEDIDO = :P"))
                      .toString(),
                  QStringLiteral("7102:10:31:P:B:1:KG:- 7952:4:0:U:B:1:-:-"));
        EXPECT_EQ(j.Q_Item_Pedido->RecordCount(), 2);
        // The table holds 'P' but the grid's query shows the billing unit. The steak is the
        // current row, already open for editing.
        EXPECT_EQ(j.Q_Item_Pedido->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString(), QStringLiteral("KG"));
        EXPECT_EQ(j.Q_Item_Pedido->State(), db::DataSetState::Edit);
        EXPECT_FALSE(j.b_adiciona->isEnabled());
        EXPECT_TRUE(j.b_Composicao->isEnabled());
        // 10 x 31 = 310; the unpriced kit adds nothing.
        EXPECT_EQ(j.DBText_ValorTotal->text(), QStringLiteral("310,00"));

        // Adding again adds nothing for products already in the order.
        j.b_adiciona->SetEnabled(true);
        j.b_adiciona->Click();
        EXPECT_EQ(itens(), 2);

        // "Grava" with the kit unpriced: No keeps the window and the order.
        dialogs.AnswerWhenAsked(ui::mrNo, kZerado);
        j.B_Grava->Click();
        // The step tells whether the modal loop would end. After No it goes on and the user can
        // still enter the price.
        EXPECT_FALSE(j.ModalLoopStep());
        EXPECT_EQ(dialogs.LastText(), kZerado);
        EXPECT_EQ(itens(), 2);
        // Yes removes the items, the link and the order: no loading list for an order gone.
        dialogs.AnswerWhenAsked(ui::mrYes, kZerado);
        j.B_Grava->Click();
        EXPECT_TRUE(j.ModalLoopStep());
    });
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ROMANEIO")).toInt(), romaneios);
}

TEST_F(ItensPedido, TheDemoReturnSavedWithGravaGetsItsLoadingListWithThePlateAndTheHandedOverOrders)
{
    // The plate and seal are typed in the main window and have to reach the loading list created
    // on saving, so they are set before the order window opens.
    F_DevolucaoMercadoria->placa_veiculo = QStringLiteral("QBX4F21");
    F_DevolucaoMercadoria->numero_lacre = QStringLiteral("L-009517");
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        j.b_adiciona->Click();
        // Pricing the kit leaves no item at 0, so the save below isn't interrupted by the question
        // about unpriced items.
        EXPECT_EQ(Altera(j, 7952, 36), QString());
        // Written at once, the row back in edit on the same item, the totals read again:
        // 10 kg at 31 and 4 kits of 5 kg at 36.
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_UNITARIO FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P "
                                       "AND SEQUENCIAL_PRODUTO = 7952"))
                      .toDouble(),
                  36.0);
        EXPECT_EQ(j.Q_Item_Pedido->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsInteger(), 7952);
        EXPECT_EQ(j.Q_Item_Pedido->State(), db::DataSetState::Edit);
        EXPECT_EQ(j.DBText_ValorTotal->text(), QStringLiteral("1.030,00"));
        EXPECT_EQ(j.DBText_PesoTotal->text(), QStringLiteral("30,00"));
        j.Memo_ObsRomaneio->SetText(QStringLiteral("Refaturamento da devolução 7951"));
        // The list of handed-over orders gets an existing order and the new one. Both have to end
        // up on the same loading list, hence the count of 2 further down.
        InsereClausulaIn(0, 7802);
        InsereClausulaIn(0, pedido);
        EXPECT_TRUE(ui::SaveScreenshot(j, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("DevolucaoDigitacaoPedidoItens.png"))));
        j.B_Grava->Click();
        EXPECT_TRUE(j.ModalLoopStep());
    });
    const QVariant romaneio = valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"));
    // Without a loading list the queries below would have nothing to look at, so the test stops
    // here.
    ASSERT_FALSE(romaneio.isNull());
    // The fields are joined so one comparison covers the whole row. The last part is empty unless
    // the departure date is today, which would make the comparison fail.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_EMPRESA || '/' || SEQUENCIAL_REGIAO_VENDA || '/' || PLACA_VEICULO || '/' || "
                                      "NUMERO_LACRE || '/' || LIBERADO || '/' || OBSERVACOES || '/' || "
                                      "CASE WHEN TRUNC(DATA_SAIDA) = TRUNC(SYSDATE) THEN 'hoje' END "
                                      "FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R"),
                       {{QStringLiteral("R"), romaneio}})
                  .toString(),
              QStringLiteral("2/7951/QBX4F21/L-009517/1/Refaturamento da devolução 7951/hoje"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO = 0"),
                       {{QStringLiteral("R"), romaneio}})
                  .toInt(),
              2);
    // Saving must finish its own transaction; an open one would leave the order and its list
    // uncommitted.
    EXPECT_FALSE(db.session().InTransaction());
}

// A price is first looked up in the agent's table, then compared with the minimum, and then with
// the base table if there is one. The last case shows the order: the kit is also missing from the
// base table, yet the message is about the agent's table.
TEST_F(ItensPedido, EachItemIsCheckedAgainstTheTableInCentsBeforeItIsWritten)
{
    struct Caso
    {
        const char* nome;
        // A statement run before the case, or null when the tables stay as the earlier cases left
        // them.
        const char* prepara;
        int produto;
        double unitario;
        QString texto;
    };
    // Gives the agent's table a base table, which the later cases keep. From then on a product
    // needs a price there as well, and that price is a lower limit.
    const char* const kBase =
        "UPDATE TARVO_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_BASE = 7950 WHERE SEQUENCIAL_TABELA_PRECO = 7951";
    // In this order: each case keeps what the earlier ones changed in the tables.
    const Caso casos[] = {
        // 29.895 is 29.90 in cents (halves to even): the minimum itself.
        {"minimum after rounding", nullptr, 7102, 29.895, QString()},
        {"a cent below", nullptr, 7102, 29.89, QStringLiteral("Valor unitário não pode ser menor que 29,90 !")},
        {"below the base price", kBase, 7951, 57.99, QStringLiteral("Valor unitário não pode ser menor que 58,00 !")},
        {"missing in the base table", nullptr, 7952, 50,
         QStringLiteral("O Produto 7952 não está informado na Tabela Base 78 .Verifique!")},
        {"not in the table", "DELETE FROM TARVO_VEN.ITEM_PRECO WHERE ID_ITEM_PRECO = 795103", 7952, 50,
         QStringLiteral("Este produto não pertence à esta tabela! ")},
    };
    // A third returned product is needed for the base price case, as its limit of 58.00 comes from
    // the base table.
    Retorna(7951, 2, 0, 60, 64.9, "P", "KG");
    // The kit stays at 0 in these orders, so closing each window asks the question. Yes removes
    // the order and lets the next case start with a new one.
    dialogs.AnswerWhenAsked(ui::mrYes, kZerado);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.prepara)
            ExecutaComParametros(QLatin1String(c.prepara));
        Gera([&](TF_DevolucaoDigitacaoPedido& j) {
            j.b_adiciona->Click();
            EXPECT_EQ(Altera(j, c.produto, c.unitario), c.texto);
            if (c.texto.isEmpty()) {
                // An accepted price also stores the table price it was compared with, 29.90, and
                // not the 33.5 of the return.
                EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_UNITARIO_TABELA FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                                      "SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_PRODUTO = 7102"))
                                     .toDouble(),
                                 29.90);
            }
        });
    }
}

// The limit looks at the number of items the order would have afterwards, and refuses a whole
// addition instead of cutting it short. Changing an item adds none and passes even at the limit.
TEST_F(ItensPedido, TheItemLimitStopsAddingBeyondItButNeverAnEdit)
{
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        // One item allowed: the two returned products are refused together.
        j.LimiteItensPedido = 1;
        dialogs.Clear();
        j.b_adiciona->Click();
        EXPECT_EQ(dialogs.LastText(), devolucao::kLimiteItens);
        EXPECT_EQ(itens(), 0);
        // The button stays usable after a refusal, which the next step relies on.
        EXPECT_TRUE(j.b_adiciona->isEnabled());
        // Two allowed: both come in, and with the order exactly at the limit an item is changed.
        j.LimiteItensPedido = 2;
        j.b_adiciona->Click();
        EXPECT_EQ(itens(), 2);
        EXPECT_EQ(Altera(j, 7102, 31.5), QString());
        // The kit's two cuts would make three.
        ASSERT_TRUE(j.Q_Item_Pedido->Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 7952));
        dialogs.Clear();
        j.b_Composicao->Click();
        EXPECT_EQ(dialogs.LastText(), devolucao::kLimiteItens);
        // The kit must still be there: the limit is checked before it is removed, as the order
        // would go from 2 to 2 - 1 + 2 = 3 items.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P "
                                       "AND SEQUENCIAL_PRODUTO = 7952"))
                      .toInt(),
                  1);
        // With room for them the kit is replaced by its cuts, unpriced.
        j.LimiteItensPedido = 3;
        ASSERT_TRUE(j.Q_Item_Pedido->Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 7952));
        j.b_Composicao->Click();
        // Sorted by item number, so the new cuts follow the existing steak. Product 7102 appears
        // twice on purpose: the cut from the kit is a row of its own and isn't merged with the one
        // priced at 31.5.
        EXPECT_EQ(valor(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || VALOR_UNITARIO, ' ') "
                                       "WITHIN GROUP (ORDER BY SEQUENCIAL_ITEM_PEDIDO) FROM TARVO_VEN.ITEM_PEDIDO "
                                       "WHERE SEQUENCIAL_PEDIDO = :P"))
                      .toString(),
                  QStringLiteral("7102:10:31.5 7102:0:0 7951:0:0"));
        EXPECT_EQ(j.Q_Item_Pedido->RecordCount(), 3);
        // A product without components stays.
        ASSERT_TRUE(j.Q_Item_Pedido->Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 7951));
        dialogs.Clear();
        j.b_Composicao->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Este produto não possui composição!"));
        EXPECT_EQ(itens(), 3);
        // The cuts came in at 0, so closing the window asks about unpriced items.
        dialogs.AnswerWhenAsked(ui::mrYes, kZerado);
    });
}

TEST_F(ItensPedido, AFailureWhileAddingLeavesNoItemNoLinkAndNoOrder)
{
    // The kit's billing unit does not fit the item's column: the second insert fails.
    F_DevolucaoMercadoria->Q_WorkItemPedido->SQL = QStringLiteral(
        "SELECT SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO, QUANTIDADE_CAIXAS, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, "
        "TIPO_UNIDADE_MEDIDA, CASE WHEN SEQUENCIAL_PRODUTO = 7952 THEN 'UNIDADES' ELSE UNIDADE_MEDIDA_FATURAMENTO END "
        "UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO FROM TARVO_VEN.TEMP_ITEM_PEDIDO "
        "ORDER BY SEQUENCIAL_PRODUTO");
    // The replaced query sorts by product, so the steak is inserted before the kit fails. The test
    // thus shows that work already done is undone, including the order saved at the start of the
    // addition.
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        // The method is called directly, so the error reaches the test here.
        EXPECT_ANY_THROW(j.b_adicionaClick());
        EXPECT_EQ(itens(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P")).toInt(), 0);
        // The user can try again after the failure.
        EXPECT_TRUE(j.b_adiciona->isEnabled());
    });
}

// With index 1 the table price stored is the one from the sale, 33.5. The same product gets the
// table's current 29.90 in the price check test, which runs with index 0.
TEST_F(ItensPedido, AReinvoicingKeepsTheTablePriceItWasSoldAt)
{
    F_DevolucaoMercadoria->DezoveRadioGroup1->SetItemIndex(1);
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        j.b_adiciona->Click();
        // The price itself doesn't change; the write is what makes the order window fill in the
        // table price.
        EXPECT_EQ(Altera(j, 7102, 31), QString());
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_UNITARIO_TABELA FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                              "SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_PRODUTO = 7102"))
                             .toDouble(),
                         33.5);
        // The kit was left unpriced, so the closing question needs an answer.
        dialogs.AnswerWhenAsked(ui::mrYes, kZerado);
    });
}

} // namespace
