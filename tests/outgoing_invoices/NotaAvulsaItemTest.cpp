// The item window of a manual note on the demo's notes of company 2: the pages each company and
// category show, the fields' exits, a new item's values, the checks before an item is posted
// and what its update statements write.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// The tests change demo rows or open fields, act through the window's own exits and buttons, and
// then compare either the item's fields or the stored row. gravado() serves the second kind: it
// asks the database, so it shows what a post really wrote and not what the open dataset holds.
class NotaAvulsaItem : public NotaAvulsaItemDemo
{
protected:
    QVariant gravado(int chave, const char* coluna)
    {
        return db.value(u"SELECT %1 FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = %2"_s.arg(
            QLatin1String(coluna), QString::number(chave)));
    }
    // The visible captions of a page control's tabs.
    static QStringList abas(ui::PageControl* pc)
    {
        QStringList r;
        for (int i = 0; i < pc->PageCount(); ++i)
            if (pc->Pages(i)->TabVisible())
                r << pc->Pages(i)->Caption();
        return r;
    }
    // Saves the item as its button does; false when a check stopped it.
    static bool grava(TF_Nota_Avulsa_Detalhe_Item& i)
    {
        // A check that stops the save ends in Abort, which becomes false here. Another kind of
        // exception is not caught and fails the test, so an unexpected error cannot pass for a
        // refusal.
        try {
            i.B_Grava->Click();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }
};

// Each case sets the company and the category, opens an item and compares the visible tabs. The
// settings are changed before the window opens, because the pages are chosen from them.
TEST_F(NotaAvulsaItem, TheCompanyAndTheCategoryChooseTheTaxPages)
{
    const struct
    {
        const char* caso;
        int nota, item;
        const char* ajuste; // undone by the next case's
        QStringList paginas, subpaginas, patrimonio;
    } casos[] = {
        // A sale that is not an export has no export tab.
        {"normal", 7001, 7001, "", {u"Impostos"_s}, {}, {}},
        {"complement", 7007, 7009, "", {u"Impostos"_s}, {u"ICMS"_s, u"ICMS ST"_s, u"IPI"_s, u"PIS"_s, u"COFINS"_s, u"OUTROS"_s}, {}},
        {"IVA", 7001, 7001, "UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860", {u"Impostos"_s}, {u"IVA"_s}, {}},
        {"NFS-e", 7001, 7001, "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET NOTA_SERVICO_ELETRONICA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         {u"Impostos"_s}, {}, {}},
        {"write-off", 7001, 7001,
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'B' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         {u"Impostos"_s, u"Patrimônio"_s}, {}, {u"Bens"_s, u"Baixa"_s}},
        {"transfer", 7001, 7001,
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'T' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         {u"Impostos"_s, u"Patrimônio"_s}, {}, {u"Bens"_s, u"Baixa"_s, u"Localização"_s}},
        {"location", 7001, 7001,
         "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'L' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701",
         {u"Impostos"_s, u"Patrimônio"_s}, {}, {u"Bens"_s, u"Localização"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Country and category go back to their plain values before each case. Without this the
        // 5860 of the IVA case would still hold in the NFS-e case, and the asset operations would
        // add up.
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 55"_s);
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET NOTA_SERVICO_ELETRONICA = 0, CONTROLE_PATRIMONIAL = 0 "
                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
        if (*c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        item(c.nota, c.item, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_EQ(i.Caption(), u"Detalhes Serviços"_s);
            EXPECT_EQ(abas(i.pcItem), c.paginas);
            // The inner tabs are compared only while their page is showing, so an empty list in
            // the table does not itself require the page to be hidden.
            if (i.tsImpostosComplemento->TabVisible()) {
                EXPECT_EQ(abas(i.pcComplemento), c.subpaginas);
            }
            if (i.tsPatrimonio->TabVisible()) {
                EXPECT_EQ(abas(i.pcPatrimonio), c.patrimonio);
            }
            // The caption Impostos is expected in all the cases, so it cannot tell which tax sheet
            // is in front. The NFS-e sheet is therefore asked directly, and must show in that one
            // case only.
            const bool nfse = QLatin1String(c.caso) == QLatin1String("NFS-e");
            EXPECT_EQ(i.tsImpostosNfse->TabVisible(), nfse);
            // An electronic service note bills services only.
            EXPECT_EQ(i.rgTipo->Enabled(), !nfse);
            if (nfse) {
                // The same item opens as a product under the unchanged category; here it has
                // become a service without a click, and its code is bound to the material column.
                EXPECT_EQ(itemCampo("TIPO")->AsString(), u"S"_s);
                EXPECT_EQ(i.lblCodigo->text(), u"Serviço"_s);
                EXPECT_EQ(i.edtCodigo->DataLink.FieldName(), u"CODIGO_MATERIAL"_s);
            }
        });
    }
}

// Product and service keep their codes in different columns, so the one edit is bound to the other
// field when the kind changes. What was entered for the old kind no longer applies and is emptied.
TEST_F(NotaAvulsaItem, ChoosingTheKindRebindsTheCodeAndClearsTheItem)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_EQ(i.edtCodigo->DataLink.FieldName(), u"CODIGO_PRODUTO"_s);
        i.rgTipo->Buttons(1)->click();
        EXPECT_EQ(itemCampo("TIPO")->AsString(), u"S"_s);
        EXPECT_EQ(i.lblCodigo->text(), u"Serviço"_s);
        EXPECT_EQ(i.edtCodigo->DataLink.FieldName(), u"CODIGO_MATERIAL"_s);
        for (const char* c : {"CODIGO_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
                              "CODIGO_SITUACAO_TRIBUTARIA", "CODIGO_NATUREZA_OPERACAO"})
            EXPECT_TRUE(itemCampo(c)->IsNull()) << c;
        // Codes and texts become null, while amounts go to 0, so the two groups are checked apart.
        for (const char* c : {"QUANTIDADE", "PESO", "VALOR_UNITARIO", "DESCONTO_PERCENTUAL"})
            EXPECT_EQ(itemCampo(c)->AsFloat(), 0) << c;
    });
}

// Enter normally moves on to the next field, and the description is the exception because it can
// have several lines. Each control gets the focus before its key, otherwise the focus checks would
// say nothing.
TEST_F(NotaAvulsaItem, EnterInTheDescriptionBreaksTheLineWhereElsewhereItMovesOn)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        i.memDescricao->SetFocus();
        QTest::keyClick(i.memDescricao, Qt::Key_Return);
        EXPECT_TRUE(i.memDescricao->Focused());
        EXPECT_TRUE(i.memDescricao->toPlainText().contains(u'\n'));
        i.edtQuantidade->SetFocus();
        QTest::keyClick(i.edtQuantidade, Qt::Key_Return);
        EXPECT_FALSE(i.edtQuantidade->Focused());
    });
}

// The flag is set before the window opens, which reads it into v_lancar_item_valor_total and opens
// the total instead of the unit price.
TEST_F(NotaAvulsaItem, ACategoryEnteringTotalsDerivesTheUnitPriceWhenTheQuantityIsLeft)
{
    db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET LANCAR_ITEM_VALOR_TOTAL = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_EQ(i.v_lancar_item_valor_total, 1);
        EXPECT_FALSE(i.edtValorUnitario->Enabled());
        EXPECT_TRUE(i.edtValorTotal->Enabled());
        itemCampo("VALOR_TOTAL")->AsFloat = 3000;
        i.edtQuantidade->OnExit();
        // The demo item has a quantity of 100, so a total of 3000 gives 3000 / 100 = 30.
        EXPECT_DOUBLE_EQ(itemCampo("VALOR_UNITARIO")->AsFloat(), 30);
    });
}

// The empty key opens a new item, whose quantity and weight are 0. Neither price can then be
// worked out from the other, so leaving one edit with a value opens the other one.
TEST_F(NotaAvulsaItem, WithoutQuantityAndWeightThePriceOpensTheTotalAndTheTotalThePrice)
{
    // Entered by unit price: the total edit starts closed.
    item(7001, QVariant(), [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_FALSE(i.edtValorTotal->Enabled());
        itemCampo("VALOR_UNITARIO")->AsFloat = 12.5;
        i.edtValorUnitario->OnExit();
        EXPECT_TRUE(i.edtValorTotal->Enabled());
    });
    db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET LANCAR_ITEM_VALOR_TOTAL = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
    // This is the same rule in the other direction: the category now enters totals, the unit price
    // starts closed, and leaving a total of 80 opens it.
    item(7001, QVariant(), [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_FALSE(i.edtValorUnitario->Enabled());
        itemCampo("VALOR_TOTAL")->AsFloat = 80;
        i.edtValorTotal->OnExit();
        EXPECT_TRUE(i.edtValorUnitario->Enabled());
    });
    // With a quantity the other edit stays as the category set it.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The category still enters totals, but this item has a quantity of 100, so the unit price
        // can be derived and stays closed.
        i.edtValorTotal->OnExit();
        EXPECT_FALSE(i.edtValorUnitario->Enabled());
        // Leaving the unit shows its description.
        itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = u"L"_s;
        i.edtUnidade->OnExit();
        EXPECT_EQ(itemCampo("UNIDADE_MEDIDA")->AsString(), u"Litro"_s);
    });
}

// The percentage and the value are two ways to give one discount. Leaving either edit records it
// in campoDesconto as the one that counts, and a 0 there also removes what the other field holds.
TEST_F(NotaAvulsaItem, AZeroDiscountClearsTheOtherDiscountField)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("DESCONTO_VALOR")->AsFloat = 50;
        itemCampo("DESCONTO_PERCENTUAL")->AsFloat = 0;
        i.edtDescontoPercentual->OnExit();
        EXPECT_EQ(i.campoDesconto, u"PERC"_s);
        EXPECT_EQ(itemCampo("DESCONTO_VALOR")->AsFloat(), 0);
        // With both discounts at 0 the total is the item's full 2460; the 50 stored above must no
        // longer be taken off.
        EXPECT_DOUBLE_EQ(itemCampo("VALOR_TOTAL")->AsFloat(), 2460);

        // The roles are exchanged: the value is the edit left at 0, so the 10 percent has to go.
        itemCampo("DESCONTO_PERCENTUAL")->AsFloat = 10;
        itemCampo("DESCONTO_VALOR")->AsFloat = 0;
        i.edtDescontoValor->OnExit();
        EXPECT_EQ(i.campoDesconto, u"VALOR"_s);
        EXPECT_EQ(itemCampo("DESCONTO_PERCENTUAL")->AsFloat(), 0);
        // A negative percentage is refused by its range: the value and the choice stay.
        EXPECT_THROW(itemCampo("DESCONTO_PERCENTUAL")->AsFloat = -1, platform::Exception);
        EXPECT_EQ(itemCampo("DESCONTO_PERCENTUAL")->AsFloat(), 0);
        EXPECT_EQ(i.campoDesconto, u"VALOR"_s);
    });
}

// The base is the total less the reduction: 1000 less 33.333 percent is 666.67. With the manual
// flag at 1 the exit must not recalculate; a reduction of 10 would otherwise give 900.
TEST_F(NotaAvulsaItem, TheComplementsReductionTakesItsShareOffTheTotalForTheBase)
{
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("VALOR_TOTAL")->AsFloat = 1000;
        itemCampo("BASE_ICMS_MANUAL")->AsFloat = 0;
        itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 33.333;
        i.edtReducaoComplemento->OnExit();
        EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_ICMS")->AsFloat(), 666.67);
        // A base typed by hand stays.
        itemCampo("BASE_ICMS_MANUAL")->AsFloat = 1;
        itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 10;
        i.edtReducaoComplemento->OnExit();
        EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_ICMS")->AsFloat(), 666.67);
    });
}

// A new item must start with its numeric fields filled, so that calculations and checks do not
// meet nulls before the user has typed anything.
TEST_F(NotaAvulsaItem, ANewItemStartsAsAProductOnTheNoteWithTheSequencesKey)
{
    // The count is taken before the new item is opened, and the item's CONTADOR must be one more:
    // with two items on the note it would be 3.
    const int antes = db.value(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s).toInt();
    item(7001, QVariant(), [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_EQ(itemCampo("SEQUENCIAL_NOTA_SAIDA")->AsInteger(), 7001);
        EXPECT_GT(itemCampo("SEQUENCIAL_ITEM_NOTA_SERVICO")->AsFloat(), 0);
        EXPECT_EQ(itemCampo("TIPO")->AsString(), u"P"_s);
        EXPECT_EQ(itemCampo("MODALIDADE_ICMS")->AsInteger(), 3);
        EXPECT_EQ(itemCampo("MOTREDADREM")->AsInteger(), 9);
        EXPECT_EQ(itemCampo("CONTADOR")->AsInteger(), antes + 1);
        for (const char* c : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL", "PESO", "INSS", "IRRF", "ISS", "IPI", "ICMS",
                              "REDUCAO_BASE_ICMS", "DESCONTO_PERCENTUAL", "DESCONTO_VALOR", "IPI_VALOR",
                              "DESPESAS_ACESSORIAS", "ICMS_DIFERIDO", "PERCENTUAL_INDICE_MISTURA", "BASE_ICMS_MANUAL",
                              "BASE_ICMS_ST_MANUAL", "BASE_PIS_MANUAL", "BASE_COFINS_MANUAL"}) {
            // Null is tested separately, since a null field read as a number could look like the 0
            // that is wanted.
            EXPECT_FALSE(itemCampo(c)->IsNull()) << c;
            EXPECT_EQ(itemCampo(c)->AsFloat(), 0) << c;
        }
        EXPECT_EQ(i.lblCodigo->text(), u"Produto"_s);
    });
}

// Both limits are allowed: 100 and 0 are posted, 100.01 and -1 are refused. The field itself takes
// the bad values, and it is the save that stops them.
TEST_F(NotaAvulsaItem, TheDeferralMustLieBetweenZeroAndAHundredPercent)
{
    // The refused cases come first and must stay there. They expect the stored deferral to be 0
    // and the reference price to be null, which is no longer so once the case of 100 has been
    // posted.
    const struct
    {
        double diferido;
        const char* mensagem; // empty: posted
    } casos[] = {
        {100.01, "Atenção! Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"},
        {-1, "Atenção! Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"},
        {100, ""},
        {0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.diferido);
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("ICMS_DIFERIDO")->AsFloat = c.diferido;
            const bool gravou = grava(i);
            EXPECT_EQ(gravou, !*c.mensagem);
            if (*c.mensagem) {
                // ASSERT guards the reads of front() below, which need at least one record; when
                // it fails it leaves just this callback.
                ASSERT_EQ(dialogs.Count(), 1);
                EXPECT_EQ(dialogs.Records().front().text, QString::fromUtf8(c.mensagem));
                EXPECT_EQ(dialogs.Records().front().caption, u"Atenção"_s);
                EXPECT_EQ(dialogs.Records().front().type, ui::mtError);
                // The dataset is still in edit after the refusal, so the user can correct the
                // value and save again without losing the rest.
                EXPECT_EQ(cabecalho->Q_Item_Servico->State(), db::DataSetState::Edit);
            } else {
                EXPECT_EQ(dialogs.Texts(), QStringList{});
            }
        });
        EXPECT_DOUBLE_EQ(gravado(7001, "ICMS_DIFERIDO").toDouble(), *c.mensagem ? 0 : c.diferido);
        // Without a reference price list the posted item's reference price is 0.
        EXPECT_EQ(gravado(7001, "VALOR_UNITARIO_PAUTA").isNull(), bool(*c.mensagem));
    }
}

// Each case spoils one thing on an item that would otherwise be accepted, saves it and expects
// exactly one message. The exact list also shows the order of the checks: an unknown or empty PIS
// situation differs from the COFINS one too, yet only the PIS message appears.
TEST_F(NotaAvulsaItem, EachCheckBeforeThePostStopsItWithItsMessage)
{
    // Both asset cases need operation T: the write-off type 7101 belongs to sales and is refused
    // because the category asks for a transfer.
    const char* categoria = "UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1, "
                            "OPERACAO_CONTROLE_PATRIMONIAL = 'T' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701";
    const struct
    {
        const char* caso;
        int nota;
        const char* ajuste;
        // altera is called with the window open, just before the save. It gets the window as well
        // as the dataset, because one case enables an edit instead of changing a field.
        std::function<void(TF_Nota_Avulsa_Detalhe_Item&, db::Query&)> altera;
        const char* mensagem;
        std::function<QWidget*(TF_Nota_Avulsa_Detalhe_Item&)> foco = {}; // the field the user is taken to
    } casos[] = {
        {"no CST", 7001, "", [](auto&, db::Query& q) { q.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s)->Clear(); },
         "Situação tributária do ICMS não informada ou inválida!", [](auto& i) { return i.edtCst; }},
        {"no rubro", 7001, "UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860",
         [](auto&, db::Query& q) { q.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s)->Clear(); },
         "Rubro não informado ou inválido!", [](auto& i) { return i.edtRubro; }},
        {"unknown IPI situation", 7001, "", [](auto&, db::Query& q) { q.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s)->AsString = u"98"_s; },
         "Situação tributária do IPI não informada ou inválida!"},
        {"unknown CFOP", 7001, "", [](auto&, db::Query& q) { q.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s)->AsFloat = 9999; },
         "Natureza de Operação inexistente !", [](auto& i) { return i.edtCfop; }},
        {"out-of-state CFOP for a client in the state", 7001, "",
         [](auto&, db::Query& q) {
             // The flag belongs to the note's form and is set here, while the form is open;
             // without it 6101 would not be compared with the client's state.
             F_Nota_Avulsa_Detalhe->valida_cfop = 1;
             q.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s)->AsFloat = 6101;
         },
         "Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!"},
        // (the manual method: without one the PIS code is locked and cannot take the focus)
        {"unknown PIS situation", 7001, "UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'", [](auto&, db::Query& q) { q.FieldByName(u"SITUACAO_TRIBUTARIA_PIS"_s)->AsString = u"98"_s; },
         "Situação Tributária do PIS/COFINS não cadastrada!", [](auto& i) { return i.edtSituacaoPis; }},
        {"no PIS situation", 7001, "", [](auto&, db::Query& q) { q.FieldByName(u"SITUACAO_TRIBUTARIA_PIS"_s)->Clear(); },
         "É necessário informar a situação tributária de PIS/COFINS!"},
        {"COFINS apart from PIS", 7007, "",
         [](auto&, db::Query& q) { q.FieldByName(u"SITUACAO_TRIBUTARIA_COFINS"_s)->AsString = u"04"_s; },
         "Situação Tributário da COFINS deve ser igual a Situação Tributária do PIS!"},
        {"no stock at the location", 7001, "", [](auto&, db::Query& q) { q.FieldByName(u"CODIGO_ALMOXARIFADO"_s)->AsInteger = 7002; },
         "Almoxarifado não cadastrado para este material, verifique o cadastro de Materiais na Aba Estoque."},
        {"inactive cost object", 7001, categoria,
         [](auto&, db::Query& q) { q.FieldByName(u"CODIGO_OBJETO_CUSTO_BEM"_s)->AsInteger = 7199; },
         "Objeto de Custo não está ativo! "},
        {"write-off type of a sale", 7001, categoria,
         [](auto&, db::Query& q) { q.FieldByName(u"ID_TIPO_BAIXA_BEM"_s)->AsInteger = 7101; },
         "É necessário informar um Tipo de Baixa de Transferência! "},
        {"three assets on two items", 7001, "",
         [](auto&, db::Query& q) { q.FieldByName(u"QUANTIDADE"_s)->AsFloat = 2; },
         "A quantidade de bens não pode ser maior que a quantidade total de itens!",
         [](auto& i) { return i.edtQuantidade; }},
        {"complement ST without reduction", 7007, "",
         [](TF_Nota_Avulsa_Detalhe_Item& i, db::Query&) { i.edtReducaoIcmsStComplemento->SetEnabled(true); },
         "Os Valores do ICMS ST Devem ser Preenchidos Para a Situação Tributária ICMS Selecionada."},
    };
    // The cost object is inserted as inactive so that the code exists: the case has to fail for
    // its state and not for an unknown code.
    db.exec(u"INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7199, 'Encerrado', 0)"_s);
    // Three assets are linked to item 7001. Its quantity of 100 covers them, so the other cases
    // are not disturbed; the case that lowers it to 2 fails because 3 is more than 2.
    for (int bem : {7101, 7102, 7103})
        db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_BEM (ID_ITEM_NOTA_SERVICO_BEM, SEQUENCIAL_ITEM_NOTA_SERVICO, "
                "ID_BEM) VALUES (%1, 7001, %1)"_s.arg(bem));
    // COFINS is made equal to PIS on all the items, so the comparison between them stops only the
    // case that sets them apart.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET SITUACAO_TRIBUTARIA_COFINS = SITUACAO_TRIBUTARIA_PIS"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Country and asset control are put back for each case. The PIS/COFINS method is not, so
        // the METODO_A set by one case also holds for those after it.
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 55"_s);
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
        if (*c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        dialogs.Clear();
        const int chave = c.nota == 7007 ? 7009 : c.nota; // the complement's one item
        const QVariant alterado = gravado(chave, "ALIQUOTA_ICMS_NFE");
        item(c.nota, chave, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // A post copies ICMS to ALIQUOTA_ICMS_NFE. Finding that column as it was before
            // therefore proves that nothing was written.
            itemCampo("ICMS")->AsFloat = 11; // would be written by a post
            c.altera(i, *cabecalho->Q_Item_Servico);
            // The result is not used: the message, the dataset's state and the stored rate show
            // whether the save was stopped.
            grava(i);
            EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
            if (c.foco) {
                EXPECT_TRUE(c.foco(i)->isVisible());
                // The focus is compared only where the case names a field. Being visible matters
                // as well, since the field can lie on a tab that has to be brought to the front
                // first.
                EXPECT_EQ(i.ActiveControl(), c.foco(i));
            }
            EXPECT_TRUE(i.isVisible());
            // Any state but Browse means that the item is still being edited and the change is
            // neither posted nor dropped.
            EXPECT_NE(cabecalho->Q_Item_Servico->State(), db::DataSetState::Browse);
        });
        EXPECT_EQ(gravado(chave, "ALIQUOTA_ICMS_NFE"), alterado);
    }
}

// The operation is taken from the CFOP at the save, under two conditions: the code differs from
// the stored one and the user has not changed the operation. So 5949 gives 20, a typed 99 stays,
// and 5101 entered again leaves it null.
TEST_F(NotaAvulsaItem, TheDiefOperationFollowsANewCfopOnlyWhenTheUserLeftIt)
{
    const struct
    {
        const char* caso;
        QVariant cfop, dief;
        QVariant esperado;
    } casos[] = {
        {"new CFOP, operation untouched", 5949, QVariant(), u"20"_s},
        {"new CFOP, operation typed", 5949, u"99"_s, u"99"_s},
        {"same CFOP", 5101, QVariant(), QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The successful cases post the item, so the CFOP and the operation are put back each
        // time; otherwise 5949 would no longer be a new code in the second case.
        db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_NATUREZA_OPERACAO = 5101, OPERACAO_ST_DIEF = NULL "
                "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("CODIGO_NATUREZA_OPERACAO")->Value = c.cfop;
            // The field is left alone when the case gives no operation, because writing to it
            // would count as the user's own change.
            if (!c.dief.isNull())
                itemCampo("OPERACAO_ST_DIEF")->Value = c.dief;
            grava(i);
            EXPECT_EQ(dialogs.Texts(), QStringList{});
        });
        // Both sides are compared as text, which makes a null operation equal to the empty one
        // expected.
        EXPECT_EQ(gravado(7001, "OPERACAO_ST_DIEF").toString(), c.esperado.toString());
    }
}

// Three groups of columns are followed from the open item to the table: flags left null, credit
// and retention values that the update must leave out, and values that the post itself fills or
// corrects.
TEST_F(NotaAvulsaItem, TheUpdateWritesNullFlagsAsDefaultsAndNeverTheCreditColumns)
{
    // These values are put in the table directly. The item then sets the same columns to 0, so
    // finding 12.5, 100 and 3 afterwards shows that the update did not include them.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET VALOR_CREDITO_PRESUMIDO = 12.5, BASE_CREDITO_PRESUMIDO = 100, "
            "VALOR_RETENCAO = 3 WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET TABELA_PAUTA = 7101"_s);
    // The price list named in the settings needs a price for the item's product, otherwise the
    // reference price would be posted as 0 and not as 25.9.
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_PRODUTO, PRECO, SEQUENCIAL_TABELA_PRECO) "
            "VALUES (7101, 7102, 25.9, 7101)"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        for (const char* c : {"BASE_ICMS_MANUAL", "BASE_ICMS_ST_MANUAL", "BASE_PIS_MANUAL", "BASE_COFINS_MANUAL",
                              "POSSUI_RESOLUCAO_ICMS_SEFAZ", "MOTREDADREM"})
            itemCampo(c)->Clear();
        for (const char* c : {"VALOR_CREDITO_PRESUMIDO", "BASE_CREDITO_PRESUMIDO", "VALOR_RETENCAO"})
            itemCampo(c)->AsFloat = 0;
        itemCampo("ICMS")->AsFloat = 17;
        // The two negative values, -5 and the small -0.01, must both be stored as 0, so the
        // correction depends on the sign and not on the size.
        itemCampo("VALOR_COMBATE_POBREZA")->AsFloat = -5;
        itemCampo("VALOR_ICMS_INTER_UF_REM")->AsFloat = -0.01;
        EXPECT_TRUE(grava(i));
        EXPECT_EQ(dialogs.Texts(), QStringList{});
    });
    for (const char* c : {"BASE_ICMS_MANUAL", "BASE_ICMS_ST_MANUAL", "BASE_PIS_MANUAL", "BASE_COFINS_MANUAL",
                          "POSSUI_RESOLUCAO_ICMS_SEFAZ"})
        EXPECT_EQ(gravado(7001, c), QVariant(0)) << c;
    // The null flags become 0, but this column has a default of its own, the same 9 that a new
    // item starts with.
    EXPECT_EQ(gravado(7001, "MOTREDADREM").toInt(), 9);
    // The post copies the rate for the NF-e, takes the reference price and clears negative DIFAL values.
    EXPECT_DOUBLE_EQ(gravado(7001, "ALIQUOTA_ICMS_NFE").toDouble(), 17);
    EXPECT_DOUBLE_EQ(gravado(7001, "VALOR_UNITARIO_PAUTA").toDouble(), 25.9);
    EXPECT_DOUBLE_EQ(gravado(7001, "VALOR_COMBATE_POBREZA").toDouble(), 0);
    EXPECT_DOUBLE_EQ(gravado(7001, "VALOR_ICMS_INTER_UF_REM").toDouble(), 0);
    EXPECT_DOUBLE_EQ(gravado(7001, "VALOR_CREDITO_PRESUMIDO").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(gravado(7001, "BASE_CREDITO_PRESUMIDO").toDouble(), 100);
    EXPECT_DOUBLE_EQ(gravado(7001, "VALOR_RETENCAO").toDouble(), 3);
}

// The deletion works on the note's item dataset and not from an open item window, so the test goes
// through the list and the note itself instead of using item().
TEST_F(NotaAvulsaItem, DeletingAnItemRemovesItsExportLinksFirst)
{
    // The link points to item 7001. It has to go before the item, as a link left behind would
    // refer to a row that no longer exists.
    db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, "
            "CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (7101, 7001, 'M7102', 40)"_s);
    // The answer is prepared before the question comes up; the deletion goes on only after a yes.
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja excluir registro?"_s);
    lista().CkbEmitidas->SetChecked(true);
    lista().B_Localiza->Click();
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
    // The handler is registered before the click on B_Altera below, which opens the note and waits
    // until it is closed.
    modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& d) {
        ASSERT_TRUE(d.Q_Item_Servico->Locate(u"SEQUENCIAL_ITEM_NOTA_SERVICO"_s, 7001));
        // ExcluiRegistro receives the dataset and no key, so the row to delete is the current one;
        // that is why the item is located first.
        F_Nota_Avulsa_Detalhe_Item->ExcluiRegistro(*d.Q_Item_Servico);
        // Closing the note lets the click on B_Altera return. The counts are read after that,
        // directly from the tables.
        d.B_Sair->Click();
    });
    lista().B_Altera->Click();
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s).toInt(), 0);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s).toInt(), 0);
}

// The pictures are saved beside the test program under fixed names, so a new run replaces the
// earlier ones.
TEST_F(NotaAvulsaItem, TheItemWindowOnADemoItemInTheNormalAndTheComplementLayout)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The quantity is shown with a decimal comma and two places, so a stored 100 reads 100,00.
        EXPECT_EQ(i.edtQuantidade->text(), u"100,00"_s);
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItem.png"_s)));
    });
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItemComplemento.png"_s)));
    });
}

} // namespace
