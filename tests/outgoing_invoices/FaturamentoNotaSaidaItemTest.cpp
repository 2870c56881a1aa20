// The items of an invoiced note and their weighings, on the demo's shipping list 13301 of the meat
// plant company 2: note 3 (13321) with a weighed beef item (13361, three weighings of 100 kg) and a
// counted one (13362, quantity 4).
#include "FaturamentoNotaSaidaDemo.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>


using namespace Qt::StringLiterals;

// Covers the items of an invoiced note from the bare arithmetic up to the stored rows. The first
// two tests call the calculation functions with plain values and need no database; the rest use a
// fixture that adds the tax data for product 15322 and then either work on the item query with no
// window shown or go through the detail and item windows. Item changes reach the note as well, so
// several tests compare the stored weights with those on the list's current row. Dialog answers
// and window handlers are queued before the click that needs them.
TEST(FaturamentoNotaSaidaItemCalculo, TheItemTotalFollowsTheActivityAndTheUnitType)
{
    struct Case
    {
        const char* nome;
        bool frigorifico;
        const char* tipo;
        int indice;
        double quantidade, peso, unitario, desconto, total;
    };
    // The first row takes the weight: 12.5 x 10 = 125, less 10 % gives 112.50. The second takes
    // the quantity: 3 x 10 = 30, less 10 % gives 27.00. The values 0.125 and 0.375 are exact in
    // binary, so they are true ties: one goes down to 0.12, the other up to 0.38.
    const Case cases[] = {
        {"a plant's weight item", true, "P", 0, 3, 12.5, 10, 10, 112.50},
        {"a plant's unit item", true, "U", 1, 3, 12.5, 10, 10, 27.00},
        {"a unit type with the weight chosen", true, "U", 0, 3, 12.5, 10, 0, 125.00},
        {"another activity counts the quantity", false, "P", 0, 3, 12.5, 10, 0, 30.00},
        {"half a cent goes to the even cent", false, "U", 1, 1, 0, 0.125, 0, 0.12},
        {"and up to the even cent", false, "U", 1, 1, 0, 0.375, 0, 0.38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_DOUBLE_EQ(ValorTotalItem(c.frigorifico, QString::fromLatin1(c.tipo), c.indice, c.quantidade, c.peso,
                                        c.unitario, c.desconto),
                         c.total);
    }
}

// ConferePesagens returns the refusal text, or an empty string when the weighings agree. For a
// unit item it compares the number of weighings with the quantity, otherwise their summed weight.
TEST(FaturamentoNotaSaidaItemCalculo, TheWeighingsMustMatchTheItemsQuantity)
{
    struct Case
    {
        const char* nome;
        bool unidade;
        int pesagens;
        double peso, quantidade;
        QString recusa;
    };
    // A quantity of 4.7 counts as 4 and so agrees with four weighings, while the weight of 0 plays
    // no part. Weights are compared to three decimals, so 10.0004 equals 10.000 but 9.5 against 10
    // is refused.
    const Case cases[] = {
        {"three weighings of a unit item of 4", true, 3, 30, 4,
         u"O total de pesagens ( 3 ), não confere com a quantidade do item ( 4 ) !"_s},
        {"a unit item's quantity is taken whole", true, 4, 0, 4.7, {}},
        {"weights equal to the gram", false, 2, 10.000, 10.0004, {}},
        {"weights short of the quantity", false, 2, 9.5, 10,
         u"O total de pesagens ( 9,500 ), não confere com a quantidade do item ( 10,000 ) !"_s},
        {"thousands shown grouped", false, 3, 1500, 1250.5,
         u"O total de pesagens ( 1.500,000 ), não confere com a quantidade do item ( 1.250,500 ) !"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ConferePesagens(c.unidade, c.pesagens, c.peso, c.quantidade), c.recusa);
    }
}

namespace {

// Adds to the demo what saving an item needs, an ICMS group row that fits the note, and gives the
// tests short access to the item query, the stored net weight and the audit texts.
class FaturamentoNotaSaidaItem : public NotaFaturadaDemo
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it loads the rows that the statements below change.
        NotaFaturadaDemo::SetUp();
        // The counted product's ICMS group for the note's category and its client's region.
        db.exec(u"UPDATE TARVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 9901 WHERE SEQUENCIAL_PRODUTO = 15322"_s);
        // NVL keeps a region that is already there and fills a missing one with CO, so that the
        // group row inserted next has a destination to match.
        db.exec(u"UPDATE TARVO_MAT.ESTADO SET CODIGO_REGIAO_UF = NVL(CODIGO_REGIAO_UF, 'CO') WHERE UF = "
                "(SELECT C.UF FROM TARVO_FIN.CLIENTE C JOIN TARVO_MAT.NOTA_SAIDA N ON N.CODIGO_CLIENTE = "
                "C.CODIGO_CLIENTE WHERE N.SEQUENCIAL_NOTA_SAIDA = 13321)"_s);
        // The row is built from the note's own category and its client's region, the values by
        // which a save looks up the group. Its rate of 12, nature 5102 and null reduction are what
        // the tests later expect on the item.
        db.exec(u"INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, "
                "CODIGO_NATUREZA_OPERACAO, DESTINO, ALIQUOTA, REDUCAO) "
                "SELECT 9901, N.SEQUENCIAL_CATEGORIA_PEDIDO, 5102, E.CODIGO_REGIAO_UF, 12, NULL "
                "FROM TARVO_MAT.NOTA_SAIDA N JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                "JOIN TARVO_MAT.ESTADO E ON E.UF = C.UF WHERE N.SEQUENCIAL_NOTA_SAIDA = 13321"_s);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0, CALCULO_FATURAMENTO = 'METODO_A'"_s);
        // Called after the configuration row is written. The audit tests below expect texts in
        // LOG_TARVO with the setting at 0.
        MarcaLogAuditoria();
    }

    TF_Faturamento_Nota_Saida& detalhe() { return *F_Faturamento_Nota_Saida; }
    db::Query& itens() { return *detalhe().Q_Item_Saida; }
    db::Field* item(const char* nome) { return itens().FieldByName(QLatin1String(nome)); }
    // The note current and in edit, its items open, as the detail has them, without showing it.
    void edita(int nota)
    {
        ASSERT_TRUE(notas().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota));
        notas().Edit();
        // The query is closed before its parameter changes and then opened again, so the items
        // read are those of the given note.
        itens().Close();
        itens().ParamByName(u"sequencial_nota_saida"_s)->Value = nota;
        itens().Open();
    }
    // Changes the method while the forms are already open; the tests expect the next action to
    // follow it without a new form.
    void metodo(const char* calculo)
    {
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"_s, {{u"C"_s, QString::fromLatin1(calculo)}});
    }
    // Reads the stored row and not the list's query, so a weight changed only on screen would not
    // pass. A null weight counts as 0, which lets the tests add to it.
    double pesoLiquido()
    {
        return db.value(u"SELECT NVL(PESO_LIQUIDO, 0) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s)
            .toDouble();
    }
    // Keeps the texts written under the detail's form name and returns them in ROWID order, which
    // the audit test compares one by one.
    QStringList auditoria()
    {
        QStringList textos;
        const auto linhas = db.exec(u"SELECT ACTION || ' ' || OBSERVACAO FROM TARVO.LOG_TARVO "
                                    "WHERE FORM = 'F_Faturamento_Nota_Saida' ORDER BY ROWID"_s);
        for (int i = 0; i < linhas.rowCount(); ++i)
            textos << linhas.at(i, 0).toString();
        return textos;
    }
};

} // namespace

// Append alone must fill the defaults, so they are checked before any Post.
TEST_F(FaturamentoNotaSaidaItem, ANewItemStartsAsAWeightItemOrUnderMetodoBAsAUnitItemWithoutWeight)
{
    for (const char* calculo : {"METODO_A", "METODO_B"}) {
        SCOPED_TRACE(calculo);
        metodo(calculo);
        edita(13321);
        itens().Append();
        const bool b = QLatin1String(calculo) == QLatin1String("METODO_B");
        // The key is already there on the unsaved row.
        EXPECT_GT(item("SEQUENCIAL_ITEM_SAIDA_PRODUTO")->AsFloat(), 0);
        EXPECT_EQ(item("SEQUENCIAL_NOTA_SAIDA")->AsInteger(), 13321);
        EXPECT_EQ(item("TIPO_UNIDADE_MEDIDA")->AsString(), b ? u"U"_s : u"P"_s);
        EXPECT_EQ(item("DESCRICAO_TIPO_UNIDADE")->AsString(), b ? u"Unidade"_s : u"Peso"_s);
        // Under METODO_A the weight starts null, so it still has to be given; under METODO_B it
        // starts with a value.
        EXPECT_EQ(item("PESO")->IsNull(), !b);
        for (const char* c : {"VALOR_UNITARIO", "QUANTIDADE", "DESCONTO"})
            EXPECT_EQ(item(c)->AsFloat(), 0) << c;
        // The item row is dropped before the note's edit, leaving nothing pending when the next
        // method starts.
        itens().Cancel();
        notas().Cancel();
    }
}

// Post itself looks up the product, the price and the ICMS group; the test types just the product
// code and, in one case, the price.
TEST_F(FaturamentoNotaSaidaItem, SavingAnItemTakesItsReferencePriceAndItsIcmsGroup)
{
    // When the configuration names no price table, the price goes to table 9901, and the next
    // statement writes the same fallback to the configuration, so both agree either way.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_PRODUTO, PRECO, SEQUENCIAL_TABELA_PRECO) "
            "SELECT 9901, 15322, 31.5, NVL(TABELA_PAUTA, 9901) FROM TARVO.CONFIG_TARVO"_s);
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET TABELA_PAUTA = NVL(TABELA_PAUTA, 9901)"_s);
    struct Case
    {
        const char* nome;
        QVariant pauta; // typed before saving
        bool tabela;    // the tax list prices the product
        double esperado;
    };
    // With 31.5 in the list, a typed 7 stays 7 and an empty price becomes 31.5. The last case sets
    // the listed price to 0 and leaves the row in place, so the result is 0.
    const Case cases[] = {
        {"a reference price typed is kept", 7.0, true, 7},
        {"none typed: the tax list's", QVariant(), true, 31.5},
        {"none typed nor listed: 0", QVariant(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        db.exec(u"UPDATE TARVO_VEN.ITEM_PRECO SET PRECO = :P WHERE ID_ITEM_PRECO = 9901"_s,
                {{u"P"_s, c.tabela ? 31.5 : 0.0}});
        edita(13321);
        itens().Append();
        item("CODIGO_PRODUTO")->Value = db.value(u"SELECT CODIGO_PRODUTO FROM TARVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 15322"_s);
        item("VALOR_UNITARIO_PAUTA")->Value = c.pauta;
        itens().Post();
        EXPECT_EQ(item("SEQUENCIAL_PRODUTO")->AsInteger(), 15322);
        EXPECT_DOUBLE_EQ(item("VALOR_UNITARIO_PAUTA")->AsFloat(), c.esperado);
        EXPECT_DOUBLE_EQ(item("ALIQUOTA_ICMS")->AsFloat(), 12);
        EXPECT_DOUBLE_EQ(item("ALIQUOTA_REDUCAO")->AsFloat(), 0); // null in the group
        EXPECT_DOUBLE_EQ(item("CODIGO_NATUREZA_OPERACAO")->AsFloat(), 5102);
        // The posted row is still held by the query as a cached change; discarding it lets each
        // case start from the demo's items.
        itens().CancelUpdates();
        notas().Cancel();
    }
    // A product without a group row for the note's category and region is not saved.
    db.exec(u"DELETE FROM TARVO_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 9901"_s);
    edita(13321);
    itens().Append();
    item("CODIGO_PRODUTO")->Value = db.value(u"SELECT CODIGO_PRODUTO FROM TARVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 15322"_s);
    // The refusal shows its message and throws Abort, and the row stays in insert with what was
    // typed, which is why the test has to cancel it afterwards.
    EXPECT_THROW(itens().Post(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), u"Grupo Icms não encontrado para o produto!"_s);
    EXPECT_EQ(itens().State(), db::DataSetState::Insert);
    itens().Cancel();
}

// Follows one weighing through insert, change and delete. The note must move by the difference
// each time, both in the database and on the list's row.
TEST_F(FaturamentoNotaSaidaItem, EachWeighingMovesTheNetWeightByWhatItChanges)
{
    const double antes = pesoLiquido();
    modificaItem(13362, [&](TF_Faturamento_Nota_Saida&, TF_Faturamento_Nota_Saida_Item& w) {
        EXPECT_EQ(w.Caption(), u"Detalhes Item"_s);
        EXPECT_TRUE(w.DBEdit1->ReadOnly()); // the product of an item being modified is locked
        EXPECT_FALSE(w.DBEdit5->isVisibleTo(&w));
        db::Query& l = *w.Q_Item_Lote;
        EXPECT_EQ(l.RecordCount(), 0);
        // The grid does not start editing a weighing by itself.
        EXPECT_FALSE(w.DS_Item_Lote->AutoEdit);
        w.b_adicionaClick();
        l.FieldByName(u"PESO"_s)->AsFloat = 5;
        l.Post();
        EXPECT_DOUBLE_EQ(pesoLiquido(), antes + 5);
        EXPECT_DOUBLE_EQ(notas().FieldByName(u"PESO_LIQUIDO"_s)->AsFloat(), antes + 5);
        w.b_modificaClick();
        l.FieldByName(u"PESO"_s)->AsFloat = 7;
        l.Post();
        EXPECT_DOUBLE_EQ(pesoLiquido(), antes + 7); // 5 to 7 adds 2
        // The answer is queued first because the question is asked while the click is still
        // running.
        dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        w.b_excluiClick();
        // The deletion takes off the full 7, the weight last stored. The item is then left with no
        // weighings, and the window still closes, although 0 would not match its quantity of 4.
        EXPECT_DOUBLE_EQ(pesoLiquido(), antes);
        EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE "
                           "WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = 13362"_s)
                      .toInt(),
                  0);
    });
}

// Calls FormClose directly to see the close action it decides on, once with three weighings and
// once with four.
TEST_F(FaturamentoNotaSaidaItem, WeighingsThatDoNotMatchKeepTheItemWindowOpenWithTheItemInEdit)
{
    modificaItem(13362, [&](TF_Faturamento_Nota_Saida& d, TF_Faturamento_Nota_Saida_Item& w) {
        const auto pesa = [&w](double peso) {
            w.b_adicionaClick();
            w.Q_Item_Lote->FieldByName(u"PESO"_s)->AsFloat = peso;
            w.Q_Item_Lote->Post();
        };
        // Three weighings on the unit item of quantity 4.
        EXPECT_EQ(w.DBRadioGroup1->ItemIndex(), 1);
        for (int i = 0; i < 3; ++i)
            pesa(3);
        ui::CloseAction fecha = ui::CloseAction::caHide;
        w.FormClose(fecha);
        // FormClose receives the action by reference and sets caNone to keep the window open. The
        // item goes back to edit so that its quantity can be corrected.
        EXPECT_EQ(fecha, ui::CloseAction::caNone);
        EXPECT_EQ(dialogs.LastText().toStdString(),
                  "O total de pesagens ( 3 ), não confere com a quantidade do item ( 4 ) !");
        EXPECT_EQ(d.Q_Item_Saida->State(), db::DataSetState::Edit);
        // A fourth one agrees, and the window closes.
        pesa(3);
        // The variable still holds caNone from the refused attempt, so it is reset; otherwise the
        // second result would prove nothing.
        fecha = ui::CloseAction::caHide;
        w.FormClose(fecha);
        EXPECT_EQ(fecha, ui::CloseAction::caHide);
    });
}

// Expects one text on opening the item, one on saving it and one before the deletion question, in
// this order.
TEST_F(FaturamentoNotaSaidaItem, TheItemActionsWriteTheirAuditTexts)
{
    const QString usuario = RetornaUsuario();
    const QString data = RetornaDataHoraServidor().toString(u"dd/MM/yyyy"_s);
    abre([&](TF_Faturamento_Nota_Saida& d) {
        ASSERT_TRUE(d.Q_Item_Saida->Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 13362));
        // B_Grava is the only click made here: saving also ends the item window.
        modal.On<TF_Faturamento_Nota_Saida_Item>([&](TF_Faturamento_Nota_Saida_Item& w) { w.B_Grava->Click(); });
        d.b_modificaClick();
        // The answer is No, yet the deletion text marked [Antes] is expected, because it is
        // written before the question.
        dialogs.Answer(ui::mrNo, u"Deseja excluir registro?"_s);
        d.b_excluiClick();
    });
    const QString campos = u"13362 - Quantidade: 4 - Peso: 12 - Total: 400 - Usuário: "_s + usuario + u" - Data: "_s + data;
    EXPECT_EQ(auditoria().join(u'\n').toStdString(),
              QStringList({u"update (Alteração - Itens NF) - ID Item Saida Produto: "_s + campos,
                           u"update (Alteração - Itens NF [Gravação]) - ID Item Saida Produto: "_s + campos,
                           u"delete (Exclusão - Itens NF [Antes]) - ID Item Saida Produto: "_s + campos})
                  .join(u'\n')
                  .toStdString());
}

// Types a new item as a user would and checks the stored row, including the nature and the rate
// that come from the ICMS group.
TEST_F(FaturamentoNotaSaidaItem, AnItemAddedInTheItemWindowIsStoredWithItsDefaultsAndTotal)
{
    const QString codigo =
        db.value(u"SELECT CODIGO_PRODUTO FROM TARVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 15322"_s).toString();
    abre([&](TF_Faturamento_Nota_Saida& d) {
        modal.On<TF_Faturamento_Nota_Saida_Item>([&](TF_Faturamento_Nota_Saida_Item& w) {
            EXPECT_FALSE(w.DBEdit1->ReadOnly()); // a new item's product is typed
            db::Query& i = *d.Q_Item_Saida;
            i.FieldByName(u"CODIGO_PRODUTO"_s)->AsString = codigo;
            // Writing the field does not leave the edit box, so its exit handler is called by
            // hand; it looks up the product's description.
            w.DBEdit1Exit();
            EXPECT_EQ(i.FieldByName(u"DESCRICAO_PRODUTO"_s)->AsString(), u"Picanha bovina"_s);
            // With the unit choice the total is 3 x 50.005 = 150.015. The weight of 40 would have
            // given 2000.20.
            w.DBRadioGroup1->Buttons(1)->click(); // a unit item: the quantity counts
            i.FieldByName(u"QUANTIDADE"_s)->AsFloat = 3;
            i.FieldByName(u"PESO"_s)->AsFloat = 40;
            i.FieldByName(u"VALOR_UNITARIO"_s)->AsFloat = 50.005;
            w.Valor_Total();
            EXPECT_DOUBLE_EQ(i.FieldByName(u"VALOR_TOTAL"_s)->AsFloat(), 150.02); // 150.015 to the even cent
            w.B_Grava->Click();
        });
        d.b_adicionaClick();
    });
    // The new key is not known to the test, so the row is found as the one item of the note that
    // is not in the demo.
    const auto gravado = db.exec(u"SELECT TIPO, QUANTIDADE, PESO, VALOR_UNITARIO, CODIGO_NATUREZA_OPERACAO, ALIQUOTA_ICMS "
                                 "FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 13321 "
                                 "AND SEQUENCIAL_ITEM_SAIDA_PRODUTO NOT IN (13361, 13362)"_s);
    ASSERT_EQ(gravado.rowCount(), 1);
    EXPECT_EQ(gravado.at(0, 0).toString(), u"U"_s);
    EXPECT_DOUBLE_EQ(gravado.at(0, 1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(gravado.at(0, 2).toDouble(), 40);
    EXPECT_DOUBLE_EQ(gravado.at(0, 4).toDouble(), 5102);
    EXPECT_DOUBLE_EQ(gravado.at(0, 5).toDouble(), 12);
    const QStringList textos = auditoria();
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_TRUE(textos.first().startsWith(u"insert (Inclusão - Itens NF) - Nota Saída: 3 - Valor Total: "_s))
        << textos.first().toStdString();
}

// The deletion must free the boxes of the deleted item and leave those of other items as they are.
TEST_F(FaturamentoNotaSaidaItem, DeletingAnItemOfADistributedListFreesItsDistributedBoxes)
{
    F_Nota_Faturada->Romaneio.distribuir = u"C"_s;
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (91, 13311)"_s);
    // Box 91 hangs on the item to be deleted; box 92 hangs on item 13361 and shows that the update
    // is limited to the deleted one.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, DISTRIBUIDO, "
            "ID_ITEM_SAIDA_PRODUTO) SELECT 91, 91, 1, 13362 FROM DUAL UNION ALL SELECT 92, 91, 1, 13361 FROM DUAL"_s);
    edita(13321);
    ASSERT_TRUE(itens().Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 13362));
    dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
    detalhe().b_excluiClick();
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = 13362"_s)
                  .toInt(),
              0);
    // NVL turns the cleared link into 0, so a freed box reads 0/0.
    EXPECT_EQ(db.value(u"SELECT DISTRIBUIDO || '/' || NVL(ID_ITEM_SAIDA_PRODUTO, 0) FROM TARVO_VEN.ITEM_PEDIDO_LOTE "
                       "WHERE ID_ITEM_PEDIDO_LOTE = 91"_s)
                  .toString(),
              u"0/0"_s);
    EXPECT_EQ(db.value(u"SELECT DISTRIBUIDO || '/' || ID_ITEM_SAIDA_PRODUTO FROM TARVO_VEN.ITEM_PEDIDO_LOTE "
                       "WHERE ID_ITEM_PEDIDO_LOTE = 92"_s)
                  .toString(),
              u"1/13361"_s);
}

// The recomputed weights must join a transaction the caller has opened, and commit by themselves
// when there is none.
TEST_F(FaturamentoNotaSaidaItem, TheWeightsOfMetodoBGoWithACallersRollbackAndStayAlone)
{
    db::Database& base = db::Database::Get(u"Data_Base"_s);
    metodo("METODO_B");
    // Values of 1 cannot come from the items, so a recomputation is seen at once, and so is its
    // undoing.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET PESO_LIQUIDO = 1, PESO_BRUTO = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s);
    const auto pesos = [this] {
        return db.value(u"SELECT PESO_LIQUIDO || '/' || PESO_BRUTO FROM TARVO_MAT.NOTA_SAIDA "
                        "WHERE SEQUENCIAL_NOTA_SAIDA = 13321"_s)
            .toString();
    };
    edita(13321);
    ASSERT_TRUE(itens().Locate(u"SEQUENCIAL_ITEM_SAIDA_PRODUTO"_s, 13362));
    base.StartTransaction();
    dialogs.Answer(ui::mrNo, u"Deseja excluir registro?"_s);
    detalhe().b_excluiClick(); // the weights are recomputed after the question, whatever the answer
    // The handler must leave the caller's transaction open; a commit inside it would make the
    // rollback below useless.
    EXPECT_TRUE(base.InTransaction());
    // The weighed item weighs its three weighings, the counted one its own weight; the gross
    // weight counts the counted product by its unit's gross weight.
    EXPECT_NE(pesos(), u"1/1"_s);
    base.Rollback();
    EXPECT_EQ(pesos(), u"1/1"_s);
    dialogs.Answer(ui::mrNo, u"Deseja excluir registro?"_s);
    detalhe().b_excluiClick();
    EXPECT_FALSE(base.InTransaction());
    // The net weight is 100 kg from the weighed item plus 12 kg, the counted item's own weight.
    EXPECT_EQ(pesos().section(u'/', 0, 0).toDouble(), 112);
    // The note shows the stored weight.
    EXPECT_DOUBLE_EQ(notas().FieldByName(u"PESO_LIQUIDO"_s)->AsFloat(), 112);
}
