// The export links of an outgoing item (entry invoices of an indirect export, remittance notes of
// a batch formation), the assets of an asset-control note and the stock location, driven through
// the item window on the demo's export note 7131 (1,000 kg linked 600 + 400) and on note 7001.
#include "NotaAvulsaDemo.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/items/TF_ItemExportacaoVinculo.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;

// %1 takes the linked total and %2 the item's quantity, both passed as text with a decimal comma.
// The tests compare the whole message, so its double space and final punctuation count too.
const QString kMenor = u"Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a "
                       "quantidade do item da Nota! Quantidade exportada:%1, Quantidade do item:%2.  Por Favor verifique!"_s;
const QString kMaior = u"Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a "
                       "quantidade do item da Nota! Quantidade exportada:%1, Quantidade do item:%2.  Por Favor verifique!"_s;
const QString kSemRE =
    u"Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!"_s;
const QString kSemQuantidade = u"Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"_s;
const QString kAcimaDoLote =
    u"Atenção! A quantidade exportada não poderá ser maior que a quantidade disponível no lote! Por favor verifique!"_s;
// One text answers two situations: a key that does not exist and an entry whose balance is already
// used up.
const QString kNotaNaoEncontrada =
    u"Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!"_s;

class ItemExportacao : public NotaAvulsaDemo
{
protected:
    // Runs before each test of this fixture and of those derived from it, so item() finds the
    // detail prepared.
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        preparaDetalhe();
    }
    // The export note is older than the list's default period.
    void item(int nota, int chave, const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        lista().ADTDataInicial->SetDate(QDate::currentDate().addDays(-90));
        // The date and the issued-notes box are filters of the list, so both are set before the
        // click that searches; abreItem then opens the item from the result.
        lista().CkbEmitidas->SetChecked(true);
        lista().B_Localiza->Click();
        abreItem(nota, chave, acao);
    }
    // A count query returns one row; an empty result would turn into 0 through QVariant::toInt.
    int contagem(const QString& sql) { return db.value(sql).toInt(); }
    // Returns the first field of each row as text, in the order the SQL gives. Callers that
    // compare it with a list from elsewhere sort both sides first.
    static QStringList coluna(const QString& sql)
    {
        QStringList r;
        auto q = ConsultaComParametros(sql);
        for (q->First(); !q->Eof(); q->Next())
            r << q->Fields(0)->AsString();
        return r;
    }
    // Runs a click or handler the way a user meets it: false when it stopped after a message.
    static bool passa(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const platform::Abort&) {
            // Only Abort counts as a refusal. Other exceptions go through and fail the test, so a
            // database error cannot pass for a validation message.
            return false;
        }
        return true;
    }
    // Asks the window shown modally to close, as its button does: false when it stays open.
    static bool fecha(TF_Nota_Avulsa_Detalhe_Item& i)
    {
        // The click only asks for the close; the step of the modal loop that follows tells whether
        // the window accepted it. The tests can go on using the window after a false.
        i.B_Sair->Click();
        return i.ModalLoopStep();
    }
    // The keys a search offers (first column), then the one chosen (none: cancelled).
    template <class Pesquisa> void escolhe(QStringList& oferecidas, const QVariant& escolhida)
    {
        modal.On<Pesquisa>([&oferecidas, escolhida](Pesquisa& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidas << p.Query->Fields(0)->AsString();
            // Reading the rows leaves the cursor at the end, so the chosen row has to be located
            // again before OK takes it. A key that was not offered cancels like a null one, and
            // the test's later expectations then fail instead of another row being taken.
            if (escolhida.isNull() || !p.Query->Locate(p.Query->Fields(0)->FieldName(), escolhida)) {
                p.B_Cancela->Click();
                return;
            }
            p.B_OK->Click();
        });
    }
    // Replaces the links of item 7131 with one per quantity, all to entry 7131 and with ids from
    // 7190 up. {4, 5.9} gives rows 7190 and 7191 adding up to 9.9; an empty list leaves the item
    // without links.
    void vinculos(std::initializer_list<double> quantidades)
    {
        db.exec(u"DELETE FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7131"_s);
        int k = 7190;
        for (double qt : quantidades)
            db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, "
                    "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) "
                    "VALUES (%1, 7131, 7131, 'M7102', %2, 'RE')"_s.arg(k++).arg(qt, 0, 'f', 4));
    }
    // Captions of the visible tabs only, in page order, so one comparison covers which pages show
    // and their sequence.
    static QStringList abas(ui::PageControl* pc)
    {
        QStringList r;
        for (int i = 0; i < pc->PageCount(); ++i)
            if (pc->Pages(i)->TabVisible())
                r << pc->Pages(i)->Caption();
        return r;
    }
};

// Each case stores the company's switch and the category's flags, opens the item anew and compares
// the tab, its pages and whether the window closes. The close is part of the check because the
// quantity rule applies only where the pages are shown.
TEST_F(ItemExportacao, TheCompanyAndTheExportCategoryDecideTheTabAndItsPages)
{
    const QString entrada = u"Nota Entrada Referênciada(Exportação Indireta)"_s;
    const QString remessa = u"Nota Saída Referênciada (Remessa Formação Lote)"_s;
    const struct
    {
        const char* caso;
        int utiliza, indireta, lote;
        const char* sub;
        // aba is the export tab itself, paginas the page control inside it: an export category
        // without either kind shows the tab but hides the control.
        bool aba, paginas;
        QStringList visiveis;
    } casos[] = {
        {"the company's switch at 2 hides it", 2, 1, 1, "EXP", false, false, {}},
        {"not an export category", 0, 1, 1, "", false, false, {}},
        {"export without either kind: drawback only", 0, 0, 0, "EXP", true, false, {}},
        {"indirect export", 0, 1, 0, "EXP", true, true, {entrada}},
        {"batch formation", 0, 0, 1, "EXP", true, true, {remessa}},
        {"both", 0, 1, 1, "EXP", true, true, {entrada, remessa}},
    };
    // The links (1,000) no longer match the item: only a tab with its pages checks them.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET PESO = 900 WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7131"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The switch and the category are stored before item() opens the window, so each case
        // starts from a window that has not seen the previous settings.
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET UTILIZA_EXPORTACAO = %1"_s.arg(c.utiliza));
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = %1, VENDA_EXPORTACAO_LOTE = %2, "
                "SUB_OPERACAO = '%3' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 705"_s.arg(c.indireta).arg(c.lote).arg(QLatin1String(c.sub)));
        // Drops the messages of the previous case, so that LastText below can only come from this
        // one.
        dialogs.Clear();
        item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_EQ(i.tsExportacao->TabVisible(), c.aba);
            if (c.aba) {
                // isHidden tells whether the control itself was hidden. isVisible would also be
                // false merely because another tab is in front.
                EXPECT_EQ(!i.pgExportacao->isHidden(), c.paginas);
            }
            if (c.paginas) {
                EXPECT_EQ(abas(i.pgExportacao), c.visiveis);
            }
            // The links add up to 1000 against a weight of 900, so the close is refused exactly
            // where the pages are shown and goes through in the other cases.
            EXPECT_EQ(fecha(i), !c.paginas);
            if (c.paginas) {
                EXPECT_EQ(dialogs.LastText(), kMaior.arg(u"1000"_s, u"900"_s));
                // Matches the weight to the links so that this window can close. The later cases
                // expect 900 in the message again, so they rely on the stored weight staying as it
                // was.
                itemCampo("PESO")->AsFloat = 1000;
            }
        });
    }
}

// The unit picks what the links are compared with: the weight for KG, the quantity for UN. The
// values are set in the open item without saving, so the check has to work on what is being
// edited.
TEST_F(ItemExportacao, TheLinksMustAddUpToTheItemsQuantityOrItsWeightInKilograms)
{
    const struct
    {
        const char* unidade;
        double quantidade, peso;
        std::initializer_list<double> links;
        QString recusa; // empty: accepted
    } casos[] = {
        {"UN", 10, 0, {4, 6.0004}, {}},
        {"UN", 10, 0, {4, 5.9}, kMenor.arg(u"9,9"_s, u"10"_s)},
        {"UN", 10, 0, {4, 6.5}, kMaior.arg(u"10,5"_s, u"10"_s)},
        {"KG", 50, 1250.5, {1000, 250.5}, {}},
        {"KG", 50, 1250.5, {50}, kMenor.arg(u"50"_s, u"1250,5"_s)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recusa.toStdString());
        // The links are replaced before the window opens, so it loads those of this case.
        vinculos(c.links);
        item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = QString::fromLatin1(c.unidade);
            itemCampo("QUANTIDADE")->AsFloat = c.quantidade;
            itemCampo("PESO")->AsFloat = c.peso;
            dialogs.Clear();
            EXPECT_EQ(passa([&] { i.ConfereQuantidadeExportada(); }), c.recusa.isEmpty());
            // After Clear, an accepted case leaves no message, and the empty text then equals its
            // empty recusa.
            EXPECT_EQ(dialogs.LastText(), c.recusa);
            if (!c.recusa.isEmpty()) {
                // Neither a new item nor the close goes past it.
                EXPECT_FALSE(passa([&] { i.B_Novo->Click(); }));
                EXPECT_FALSE(fecha(i));
                itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = u"UN"_s;
                itemCampo("QUANTIDADE")->AsFloat = 10;
                // Brings the item and its links back into agreement, 10 UN against one link of 10,
                // so that nothing holds the window open when the lambda ends.
                vinculos({10});
            }
        });
    }
}

// No links count as a total of 0, not as a reason to skip the check: 0 against a weight of 1000 is
// too little, and 0 against 0 agrees.
TEST_F(ItemExportacao, WithoutAnyLinkTheItemNeitherSavesNorClosesUntilItsQuantityIsZero)
{
    vinculos({});
    item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_FALSE(passa([&] { i.B_Grava->Click(); }));
        EXPECT_EQ(dialogs.LastText(), kMenor.arg(u"0"_s, u"1000"_s));
        EXPECT_FALSE(fecha(i));
        // Changing the weight alone is enough to let the window close, so the comparison is made
        // again on each attempt.
        itemCampo("PESO")->AsFloat = 0;
        EXPECT_TRUE(fecha(i));
    });
}

// Goes through the link window's refusals in the order it raises them, first the entry, then the
// registration number, then the quantity, correcting one at a time until the link is saved.
TEST_F(ItemExportacao, AnEntryLinkOffersOnlyEntriesWithABalanceAndChecksItsRegistrationAndQuantity)
{
    // 7133 is taken whole by an order still open; 7134's order was cancelled: its balance stands.
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA, SITUACAO) SELECT K, 2, 1020, K, '1', 'NFe', SYSDATE, 'F' "
            "FROM (SELECT 7133 K FROM DUAL UNION ALL SELECT 7134 FROM DUAL)"_s);
    // Both entries receive 100 of the item's material, and the order rows below take 100 from
    // each. For 7133 that leaves 100 - 100 = 0; for 7134 the cancelled order does not count and
    // 100 remain.
    db.exec(u"INSERT INTO TARVO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
            "QUANTIDADE, CODIGO_NATUREZA_OPERACAO) SELECT K, K, 'M7102', 100, 1501 "
            "FROM (SELECT 7133 K FROM DUAL UNION ALL SELECT 7134 FROM DUAL)"_s);
    // The two orders differ only in their situation, A or C, so that alone decides which entry is
    // offered.
    db.exec(u"INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO) SELECT K, S FROM "
            "(SELECT 7133 K, 'A' S FROM DUAL UNION ALL SELECT 7134, 'C' FROM DUAL)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
            "SELECT K, K, 7102 FROM (SELECT 7133 K FROM DUAL UNION ALL SELECT 7134 FROM DUAL)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
            "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_EXPORTADA) SELECT K, K, K, 100 "
            "FROM (SELECT 7133 K FROM DUAL UNION ALL SELECT 7134 FROM DUAL)"_s);
    QStringList oferecidas;
    item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The demo's links, 600 + 400, as the grid's footer shows them: a point for thousands and
        // three decimals.
        EXPECT_EQ(i.grdItemExportacao->FooterText(i.grdItemExportacao->ColumnByField(u"QUANTIDADE_EXPORTADA"_s)->Index()),
                  u"1.000,000"_s);
        // The link refers to a stored item: the new weight is saved first.
        itemCampo("PESO")->AsFloat = 1100;
        modal.On<TF_Nota_Avulsa_Detalhe_item_exportacao>([&](TF_Nota_Avulsa_Detalhe_item_exportacao& w) {
            EXPECT_EQ(w.Caption(), u"Detalhes Serviços Exportação"_s);
            // A typed key with nothing left to export is refused.
            w.MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)->AsFloat = 7133;
            // Setting the field from code moves no focus, so the exit handler is called by hand to
            // run the lookup a typed key would trigger.
            EXPECT_FALSE(passa([&] { w.DBEditnotaExit(); }));
            EXPECT_EQ(dialogs.LastText(), kNotaNaoEncontrada);
            // The search opens inside the link window, so its handler is registered here, before
            // the button is clicked.
            escolhe<TF_PesquisaGlobal5>(oferecidas, 7134);
            w.btnNE->Click();
            // The inserted entries use their key as note number too, which is why 7134 is expected
            // in this field.
            EXPECT_EQ(w.MainTable->FieldByName(u"NOTA_ENTRADA"_s)->AsInteger(), 7134);
            EXPECT_FALSE(passa([&] { w.B_Grava->Click(); }));
            EXPECT_EQ(dialogs.LastText(), kSemRE);
            w.MainTable->FieldByName(u"NUMERO_RE"_s)->AsString = u"26/0007134-001"_s;
            EXPECT_FALSE(passa([&] { w.B_Grava->Click(); }));
            EXPECT_EQ(dialogs.LastText(), kSemQuantidade);
            w.MainTable->FieldByName(u"QUANTIDADE_EXPORTADA"_s)->AsFloat = 100;
            // Not wrapped in passa: a refusal at this point would leave the handler as an
            // exception and not be taken for an expected stop.
            w.B_Grava->Click();
        });
        i.btnincluiNEEXP->Click();
        // The two links of the demo plus the new one, seen in the item's own query without
        // reopening the window.
        EXPECT_EQ(i.Q_ItemExportacao->RecordCount(), 3);
    });
    // Compares the whole list, so an extra entry on offer fails the test as much as 7133 would.
    EXPECT_EQ(oferecidas, QStringList{u"7134"_s});
    EXPECT_EQ(db.value(u"SELECT PESO FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7131"_s).toDouble(), 1100);
    // The test never typed the material or the item's key; finding them in the row shows that the
    // link takes them from the item.
    EXPECT_EQ(contagem(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE SEQUENCIAL_NOTA_ENTRADA = 7134 "
                       "AND CODIGO_MATERIAL = 'M7102' AND QUANTIDADE_EXPORTADA = 100 AND SEQUENCIAL_ITEM_NOTA_SERVICO = 7131"_s),
              1);
}

// First adds a remittance link up to the batch's limit, then reopens and reduces it. The item's
// weight follows both times: 1000 + 300 = 1300, then 1000 + 250 = 1250.
TEST_F(ItemExportacao, ARemittanceLinkStaysWithinItsBatchAndIsNotCheckedAgainWhileUnchanged)
{
    QStringList oferecidas;
    item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("PESO")->AsFloat = 1300;
        modal.On<TF_NotaAvulsaDetalheItemExportacaoRemessa>([&](TF_NotaAvulsaDetalheItemExportacaoRemessa& w) {
            escolhe<TF_PesquisaGlobal5>(oferecidas, 7132);
            w.btnNE->Click();
            EXPECT_EQ(w.MainTable->FieldByName(u"QUANTIDADE_LOTE"_s)->AsFloat(), 300);
            EXPECT_EQ(w.MainTable->FieldByName(u"NOTA_SAIDA"_s)->AsInteger(), 32);
            w.MainTable->FieldByName(u"NUMERO_RE"_s)->AsString = u"26/0007132-001"_s;
            // Half a unit over the 300 in the batch is refused, while exactly 300 is accepted
            // below: the limit itself belongs to the range.
            w.MainTable->FieldByName(u"QUANTIDADE_EXPORTADA"_s)->AsFloat = 300.5;
            EXPECT_FALSE(passa([&] { w.B_Grava->Click(); }));
            EXPECT_EQ(dialogs.LastText(), kAcimaDoLote);
            w.MainTable->FieldByName(u"QUANTIDADE_EXPORTADA"_s)->AsFloat = 300;
            w.B_Grava->Click();
        });
        i.btnAddNFRemessaLote->Click();
        // An ASSERT inside the lambda leaves only the lambda; the expectations after item() still
        // run.
        ASSERT_EQ(i.Q_ItemExportacaoSaida->RecordCount(), 1);
        // Still 300 although the saved link uses all of it. Had the link been deducted from its
        // own batch, 0 would be left and the change to 250 could not be saved.
        EXPECT_EQ(i.Q_ItemExportacaoSaida->FieldByName(u"QUANTIDADE_LOTE"_s)->AsFloat(), 300);
        // Used by its own link now, the note would fail the search's conditions: unchanged, it is
        // not checked; the batch balance leaves this link out.
        modal.On<TF_NotaAvulsaDetalheItemExportacaoRemessa>([&](TF_NotaAvulsaDetalheItemExportacaoRemessa& w) {
            // The refusal for 300.5 is still on record from the first window and would spoil the
            // count of 0 below.
            dialogs.Clear();
            EXPECT_TRUE(passa([&] { w.DBEditnotaExit(); }));
            EXPECT_EQ(dialogs.Count(), 0);
            w.MainTable->FieldByName(u"QUANTIDADE_EXPORTADA"_s)->AsFloat = 250;
            w.B_Grava->Click();
        });
        i.btnAlterarSaidaRef->Click();
        // The reduced link brings the total down to 1250; with the weight left at 1300 the item
        // would be refused on closing.
        itemCampo("PESO")->AsFloat = 1250;
    });
    EXPECT_EQ(oferecidas, QStringList{u"7132"_s});
    EXPECT_EQ(db.value(u"SELECT QUANTIDADE_EXPORTADA FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE SEQUENCIAL_NOTA_SAIDA = 7132"_s)
                  .toDouble(),
              250);
}

// --- assets and stock location ----------------------------------------------------------------

class ItemPatrimonio : public ItemExportacao
{
protected:
    // Turns asset control on for category 701 and sets its operation letter. It writes straight to
    // the table, so call it before item() opens note 7001.
    void operacao(const char* op)
    {
        db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = '%1' "
                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s.arg(QLatin1String(op)));
    }
};

// The limit is the item's quantity as it stands in the window: with 2 assets for a quantity of 2 a
// third is refused, and raising the quantity to 3 lets it in.
TEST_F(ItemPatrimonio, AssetsAreAddedUpToTheItemsQuantityAndStoredAtOnce)
{
    operacao("T");
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET QUANTIDADE = 2 WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
    db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_BEM (ID_ITEM_NOTA_SERVICO_BEM, SEQUENCIAL_ITEM_NOTA_SERVICO, ID_BEM) "
            "SELECT K, 7001, K FROM (SELECT 7101 K FROM DUAL UNION ALL SELECT 7102 FROM DUAL)"_s);
    db.exec(u"INSERT INTO TARVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, SITUACAO, DATA_BAIXA) "
            "VALUES (7199, 2, 'BEM-7199', 'Serra de carcaça (baixada)', 'B', SYSDATE - 30)"_s);
    const QString bens = u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO_BEM WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s;
    QStringList oferecidos;
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_EQ(i.pcPatrimonio->ActivePage(), i.tsBens);
        EXPECT_EQ(i.Q_Bens->RecordCount(), 2);
        EXPECT_FALSE(passa([&] { i.B_AdicionaAdiantamento->Click(); }));
        EXPECT_EQ(dialogs.LastText(), u"A quantidade de bens não pode ser maior que a quantidade total de itens!"_s);
        itemCampo("QUANTIDADE")->AsFloat = 3;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(u"Código"_s)->AsString();
            // No row is located, so OK takes whichever one the loop left current. The test
            // therefore counts assets and does not name the one added.
            p.B_OK->Click();
        });
        i.B_AdicionaAdiantamento->Click();
        EXPECT_EQ(i.Q_Bens->RecordCount(), 3);
        // Read from the table while the item is still open and unsaved: the asset is stored by its
        // own button, not by the item's save.
        EXPECT_EQ(contagem(bens), 3);
        // The answer is prepared before the click, because the delete button asks its question
        // while the click is still running.
        dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        i.B_ExcluiAdiantamento->Click();
        EXPECT_EQ(contagem(bens), 2);
    });
    // Neither an asset written off nor those the item already has are offered.
    EXPECT_TRUE(oferecidos.contains(u"BEM-7103"_s));
    for (const QString& fora : {u"BEM-7101"_s, u"BEM-7102"_s, u"BEM-7199"_s})
        EXPECT_FALSE(oferecidos.contains(fora)) << fora.toStdString();
}

// Both ways of entering a type follow the same restriction: the search lists only classification T
// for a transfer, and a typed key outside it gets no description.
TEST_F(ItemPatrimonio, ATransferOffersAndDescribesOnlyTransferWriteOffTypes)
{
    const struct
    {
        const char* op;
        bool todos; // every type offered, else those of classification 'T'
        const char* descricao7101;
    } casos[] = {
        {"T", false, ""},
        {"B", true, "Venda de bem"},
    };
    const QStringList transferencias =
        coluna(u"SELECT ID_TIPO_BAIXA_BEM FROM TARVO_FIS.TIPO_BAIXA_BEM WHERE CLASSIFICACAO = 'T' ORDER BY 1"_s);
    const QStringList todos = coluna(u"SELECT ID_TIPO_BAIXA_BEM FROM TARVO_FIS.TIPO_BAIXA_BEM ORDER BY 1"_s);
    // Makes sure the demo has a transfer type, so the T case does not compare two empty lists.
    ASSERT_TRUE(transferencias.contains(u"7102"_s));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.op);
        operacao(c.op);
        QStringList tipos;
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    tipos << p.Query->FieldByName(u"Código"_s)->AsString();
                p.B_Cancela->Click();
            });
            i.SpeedButton1->Click();
            // 7101 is typed under both operations. It is no transfer type, so T leaves the
            // description empty while B finds it.
            itemCampo("ID_TIPO_BAIXA_BEM")->AsFloat = 7101;
            i.DBEdit26Exit();
            EXPECT_EQ(itemCampo("DESC_TIPO_BAIXA")->AsString(), QString::fromUtf8(c.descricao7101));
        });
        tipos.sort();
        QStringList esperados = c.todos ? todos : transferencias;
        // Both lists are sorted as text, since the order in which the search shows its rows is not
        // what is being tested.
        esperados.sort();
        EXPECT_EQ(tipos, esperados);
    }
}

// The cost object is entered first because it decides which locations the second search offers:
// its own, 7131, and 7133, which belongs to none, but not 7132, which belongs to another.
TEST_F(ItemPatrimonio, AnAssetLocationIsOneOfTheCostObjectOrOfNone)
{
    operacao("L");
    QStringList locais, objetos;
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        escolhe<TF_PesquisaGlobal>(objetos, QVariant());
        i.SpeedButton5->Click();
        itemCampo("CODIGO_OBJETO_CUSTO_BEM")->AsFloat = 7131;
        i.DBEdit27Exit();
        EXPECT_EQ(itemCampo("DESC_OBJETO_CUSTO")->AsString(), u"Expedição"_s);
        // The same search window serves cost objects and locations, so a new handler is registered
        // between the two clicks.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                locais << p.Query->FieldByName(u"Código"_s)->AsString();
            // The loop has left the cursor at the end; without this, OK would take another
            // location and the description below would differ.
            p.Query->Locate(u"Código"_s, 7131);
            p.B_OK->Click();
        });
        i.SpeedButton3->Click();
        EXPECT_EQ(itemCampo("DESC_LOCAL")->AsString(), u"Doca de expedição"_s);
    });
    // The search's first column is the description; the retired cost object is not among them.
    EXPECT_FALSE(objetos.contains(u"Desossa (desativado)"_s));
    EXPECT_TRUE(objetos.contains(u"Expedição"_s));
    // Another cost object's location is left out; one of none is offered with the item's own.
    EXPECT_TRUE(locais.contains(u"7131"_s) && locais.contains(u"7133"_s));
    EXPECT_FALSE(locais.contains(u"7132"_s));
}

// Checks the same rule three ways: what the search offers, a typed location that does not stock
// the material, and a search without a material.
TEST_F(ItemPatrimonio, TheStockLocationMustStockTheMaterial)
{
    QStringList oferecidos;
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        escolhe<TF_PesquisaGlobal5>(oferecidos, QVariant());
        i.btnAlmoxarifadoEstoque->Click();
        // The fuel tank holds no contrafilé.
        itemCampo("CODIGO_ALMOXARIFADO")->AsFloat = 7002;
        dialogs.Clear();
        i.edtAlmoxarifadoExit();
        // An ASSERT, because Records()[0] below needs at least one message to exist.
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records()[0].caption, u" Atenção "_s);
        EXPECT_EQ(dialogs.Records()[0].type, ui::mtWarning);
        EXPECT_EQ(dialogs.LastText(),
                  u"Almoxarifado não localizado ou inativo!\nVerifique se o código foi digitado corretamente."_s);
        // A refused code is cleared together with its description, so no location is left that the
        // material is not stocked in.
        EXPECT_TRUE(itemCampo("CODIGO_ALMOXARIFADO")->IsNull());
        EXPECT_TRUE(itemCampo("DESCRICAO_ALMOXARIFADO")->IsNull());
        itemCampo("CODIGO_ALMOXARIFADO")->AsFloat = 7001;
        i.edtAlmoxarifadoExit();
        EXPECT_EQ(itemCampo("DESCRICAO_ALMOXARIFADO")->AsString(), u"Câmara Fria Expedição"_s);
        itemCampo("CODIGO_MATERIAL")->Clear();
        EXPECT_FALSE(passa([&] { i.btnAlmoxarifadoEstoque->Click(); }));
        EXPECT_EQ(dialogs.LastText(), u"É Necessário Informar o Produtos!"_s);
        // Gives the item its material back before the window closes.
        itemCampo("CODIGO_MATERIAL")->AsString = u"M7102"_s;
    });
    EXPECT_EQ(oferecidos, QStringList{u"7001"_s});
}

// --- the windows on the demo ------------------------------------------------------------------

TEST_F(ItemPatrimonio, TheExportPagesTheirLinkWindowsAndTheAssetTabOnTheDemo)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    // A picture that cannot be written fails the test, but the remaining ones are still taken.
    const auto foto = [&](QWidget& w, const char* nome) {
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(pasta).filePath(QString::fromLatin1(nome))));
    };
    item(7131, 7131, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        i.pcItem->SetActivePage(i.tsExportacao);
        // Compares the footer's raw value, not its formatted text, with the weight in the open
        // item.
        EXPECT_EQ(i.grdItemExportacao->FooterValue(i.grdItemExportacao->ColumnByField(u"QUANTIDADE_EXPORTADA"_s)->Index())
                      .toDouble(),
                  itemCampo("PESO")->AsFloat());
        foto(i, "NotaAvulsaItemExportacao.png");
        modal.On<TF_Nota_Avulsa_Detalhe_item_exportacao>([&](TF_Nota_Avulsa_Detalhe_item_exportacao& w) {
            foto(w, "NotaAvulsaItemExportacaoEntrada.png");
            w.B_Sair->Click();
        });
        i.btnAlteraItemExp->Click();
        i.pgExportacao->SetActivePage(i.tsNotaSaidaRemessa);
        modal.On<TF_NotaAvulsaDetalheItemExportacaoRemessa>([&](TF_NotaAvulsaDetalheItemExportacaoRemessa& w) {
            w.MainTable->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsFloat = 7132;
            // Looks up the note just as leaving the field would, so the picture shows the data
            // that goes with the key.
            w.DBEditnotaExit();
            w.MainTable->FieldByName(u"NUMERO_RE"_s)->AsString = u"26/0007132-001"_s;
            foto(w, "NotaAvulsaItemExportacaoRemessa.png");
            w.B_Sair->Click();
        });
        i.btnAddNFRemessaLote->Click();
    });
    // Set only now, before note 7001 is opened, so the asset tab is built for a transfer.
    operacao("T");
    db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_BEM (ID_ITEM_NOTA_SERVICO_BEM, SEQUENCIAL_ITEM_NOTA_SERVICO, ID_BEM) "
            "SELECT K, 7001, K FROM (SELECT 7101 K FROM DUAL UNION ALL SELECT 7102 FROM DUAL)"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        i.pcItem->SetActivePage(i.tsPatrimonio);
        foto(i, "NotaAvulsaItemPatrimonio.png");
        itemCampo("CODIGO_OBJETO_CUSTO_BEM")->AsFloat = 7131;
        // Each exit handler runs right after its key is set, the cost object before the location,
        // since the locations depend on it.
        i.DBEdit27Exit();
        itemCampo("ID_LOCAL_BEM")->AsFloat = 7131;
        i.DBEdit28Exit();
        itemCampo("RESPONSAVEL_BEM")->AsString = u"Marcos Antônio Ribeiro"_s;
        i.pcPatrimonio->SetActivePage(i.tsLocalizacao);
        foto(i, "NotaAvulsaItemPatrimonioLocalizacao.png");
    });
}

} // namespace
