// PIS and COFINS of a manual note's item on the demo's note 7001 (beef, classification 7002, CFOP
// 5101, client 7001): the automatic method's ranked rules, its messages and when it runs.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/DbControls.h"

namespace {

using namespace Qt::StringLiterals;

// Tests in this class start under METODO_B, the automatic method, and switch to METODO_A
// themselves where they need the manual one. A refusal in the window arrives as platform::Abort,
// which the helpers turn into a false result, so a test can go on and look at what the refusal
// left behind.
class NotaAvulsaItemPisCofins : public NotaAvulsaItemDemo
{
protected:
    // The method is set after the base SetUp has prepared the demo's data and before a test opens
    // a window, since the window loads it on opening.
    void SetUp() override
    {
        NotaAvulsaItemDemo::SetUp();
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_B'"_s);
    }
    // A null column reads as empty text here; the save check's case without a code relies on that.
    QString texto(const char* nome) { return itemCampo(nome)->AsString(); }
    // The rules and the client as the demo has them (the windows commit, so no savepoint holds).
    void restauraRegras()
    {
        // Deletes come before the inserts, so each CFOP row exists once whatever the last case
        // did. The rates of the classifications go back to null for the whole table, not just for
        // 7002. A new case that changes another table or column has to be undone here too, or it
        // leaks into the next case.
        for (const QString& sql :
             {u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE"_s, u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC"_s,
              u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA"_s,
              u"INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL_PC (ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, "
              "CODIGO_SITUACAO_PIS, CODIGO_SITUACAO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
              "VALUES (7002, 5101, '01', '01', 1.65, 7.6)"_s,
              u"INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA (ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, "
              "CODIGO_SITUACAO_PIS, CODIGO_SITUACAO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
              "VALUES (7002, 5101, '04', '04', 0, 0)"_s,
              u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL SET CODIGO_SITUACAO_PIS_COFINS = NULL, ALIQUOTA_PIS = NULL, "
              "ALIQUOTA_COFINS = NULL, CODIGO_SITUACAO_PC_FISICA = NULL, ALIQUOTA_PIS_FISICA = NULL"_s,
              u"UPDATE TARVO_FIN.CLIENTE SET CONSUMIDOR_FINAL = 0 WHERE CODIGO_CLIENTE = 7001"_s,
              u"UPDATE TARVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'J' WHERE ID_ENTIDADE = 7001"_s,
              u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_B'"_s})
            db.exec(sql);
    }
    // Runs the action; false when it stopped with its message.
    static bool semAbortar(const std::function<void()>& acao)
    {
        // Catches Abort alone: another exception isn't a refusal and must still fail the test.
        try {
            acao();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }
    // The lookup run directly; false when it stopped the action.
    bool consulta(TF_Nota_Avulsa_Detalhe_Item& i)
    {
        // Goes past the check for an unchanged product or CFOP that leaving those fields makes, so
        // the lookup's own rules are what is tested.
        return semAbortar([&i] { i.parametros_pis_cofins_metodo_b(); });
    }
    using NotaAvulsaItemDemo::sai;
    // Enters and leaves the field without typing, as when tabbing through it. The
    // using-declaration above is needed because this overload would otherwise hide the base's
    // versions that take a value.
    bool sai(ui::DBEdit* edit)
    {
        edit->OnEnter();
        return semAbortar([edit] { edit->OnExit(); });
    }
};

// Compared as a whole with the dialog's text, so spacing and quotes count. Both the rule test and
// the test of unchanged fields expect it.
const QString kRegra1 = u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro classificação "
                        "fiscal: 7002na Aba \"Clientes\" para o cliente: 7001"_s;

// The lookup tries four sources in order: the client's row, the CFOP row for natural persons and
// final consumers, the CFOP row for ordinary clients, and the classification's own columns. The
// first that has a row for the client decides, even when its code is empty: then the item is
// refused with that rule's message instead of falling to the next one.
TEST_F(NotaAvulsaItemPisCofins, TheLowestRuleOfTheClassificationGivesTheCodesAndRates)
{
    const struct
    {
        const char* caso;
        // Statements run on top of the demo's data before the window opens; the first case has
        // none, because the demo itself already leads to rule 3.
        QStringList ajustes;
        QString situacao; // empty: refused with the message
        // A null rate in the rule is expected as 0: rule 1 stores NULL for both, and the natural
        // person's case has a PIS rate of 0.5 but none for COFINS.
        double pis, cofins;
        // Empty means the lookup must succeed; the test derives the expected outcome from it.
        QString mensagem;
    } casos[] = {
        {"rule 3, an ordinary client by the CFOP", {}, u"01"_s, 1.65, 7.6, {}},
        {"rule 2, a natural person",
         {u"UPDATE TARVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 7001"_s},
         u"04"_s, 0, 0, {}},
        {"rule 2, a final consumer",
         {u"UPDATE TARVO_FIN.CLIENTE SET CONSUMIDOR_FINAL = 1 WHERE CODIGO_CLIENTE = 7001"_s},
         u"04"_s, 0, 0, {}},
        {"rule 1, the client's, over the CFOP's",
         {u"INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE (ID_CLASSIFICACAO_FISCAL, CODIGO_CLIENTE, "
          "CODIGO_SITUACAO_PIS, CODIGO_SITUACAO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, ID_NATUREZA_RECEITA_PIS_COFINS) "
          "VALUES (7002, 7001, '04', '04', NULL, NULL, 105)"_s},
         u"04"_s, 0, 0, {}},
        {"rule 1 with an empty code blocks the CFOP's",
         {u"INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE (ID_CLASSIFICACAO_FISCAL, CODIGO_CLIENTE) "
          "VALUES (7002, 7001)"_s},
         {}, 0, 0, kRegra1},
        {"rule 2 empty",
         {u"UPDATE TARVO_FIN.CLIENTE SET CONSUMIDOR_FINAL = 1 WHERE CODIGO_CLIENTE = 7001"_s,
          u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA SET CODIGO_SITUACAO_PIS = NULL"_s},
         {}, 0, 0,
         u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro classificação fiscal: "
         "7002na Aba (PIS/COFINS - Consumidor Final/Pessoa Física) para variação por cfop: 5101"_s},
        {"rule 3 empty",
         {u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL_PC SET CODIGO_SITUACAO_PIS = NULL"_s},
         {}, 0, 0,
         u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro de classificação fiscal: "
         "7002 para variação por cfop: 5101"_s},
        {"rule 4, an ordinary client's columns",
         {u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC"_s,
          u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL SET CODIGO_SITUACAO_PIS_COFINS = '01', ALIQUOTA_PIS = 0.65, "
          "ALIQUOTA_COFINS = 3, CODIGO_SITUACAO_PC_FISICA = '04' WHERE ID_CLASSIFICACAO_FISCAL = 7002"_s},
         u"01"_s, 0.65, 3, {}},
        {"rule 4, a natural person's columns",
         {u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA"_s,
          u"UPDATE TARVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 7001"_s,
          u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL SET CODIGO_SITUACAO_PIS_COFINS = '01', ALIQUOTA_PIS = 0.65, "
          "CODIGO_SITUACAO_PC_FISICA = '04', ALIQUOTA_PIS_FISICA = 0.5 WHERE ID_CLASSIFICACAO_FISCAL = 7002"_s},
         u"04"_s, 0.5, 0, {}},
        {"rule 4 empty, an ordinary client",
         {u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC"_s},
         {}, 0, 0,
         u"O Código da situação tributária para PIS/COFINS deve ser preenchido no cadastro de classificação fiscal: "
         "7002"_s},
        {"rule 4 empty, a final consumer",
         {u"DELETE FROM TARVO_FIS.CLASSIFICACAO_FISCAL_PC_FISICA"_s,
          u"UPDATE TARVO_FIN.CLIENTE SET CONSUMIDOR_FINAL = 1 WHERE CODIGO_CLIENTE = 7001"_s},
         {}, 0, 0,
         u"O Código da situação tributária para (PIS/COFINS - Consumidor Final/Pessoa Física) deve ser preenchido "
         "no cadastro de classificação fiscal: 7002"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const QString& a : c.ajustes)
            db.exec(a);
        // The whole list of messages is compared below, so one left from the case before would
        // count.
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // 99 and a revenue nature of 1 stand for values of an earlier lookup. Success must
            // replace the code, and a refusal must clear both.
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"99"_s;
            itemCampo("ID_NATUREZA_RECEITA_PIS_COFINS")->AsInteger = 1;
            // Any value other than "0" will do: it makes the reset after a refusal visible.
            i.old_produto = i.old_cfop = u"7102"_s;
            EXPECT_EQ(consulta(i), c.mensagem.isEmpty());
            EXPECT_EQ(dialogs.Texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), c.situacao);
                // The rules have a code for PIS and one for COFINS, and in these cases the two are
                // the same, so one expected value serves both.
                EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), c.situacao);
                EXPECT_DOUBLE_EQ(itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat(), c.pis);
                EXPECT_DOUBLE_EQ(itemCampo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat(), c.cofins);
                EXPECT_FALSE(texto("DESCRICAO_SITUACAO_PIS").isEmpty());
            } else {
                // A refusal may not leave half of an old result: codes, rates, description and
                // revenue nature all go to null.
                for (const char* col : {"SITUACAO_TRIBUTARIA_PIS", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS",
                                        "DESCRICAO_SITUACAO_PIS", "ID_NATUREZA_RECEITA_PIS_COFINS",
                                        "SITUACAO_TRIBUTARIA_COFINS"})
                    EXPECT_TRUE(itemCampo(col)->IsNull()) << col;
                // "0" matches no product or CFOP the user would leave, so the next exit from
                // either field runs the lookup again even though nothing was retyped.
                EXPECT_EQ(i.old_produto, u"0"_s);
                EXPECT_EQ(i.old_cfop, u"0"_s);
            }
        });
        // Undone after each case, so that rows of rule 1, for example, don't decide the cases
        // meant for rules 2 to 4.
        restauraRegras();
    }
}

// Without a classification there is no rule to look in. A product is stopped and its PIS code
// cleared; a service passes silently and keeps its code.
TEST_F(NotaAvulsaItemPisCofins, WithoutClassificationAProductIsRefusedAndAServiceLeftAlone)
{
    const QString mensagem = u"Classificação Fiscal não informada para o produto selecionado, deve ser informada no "
                             "Cadastro do produto! Verifique também se o almoxarifado padrão está preenchido!"_s;
    for (const char* tipo : {"P", "S"}) {
        SCOPED_TRACE(tipo);
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("TIPO")->AsString = QString::fromLatin1(tipo);
            itemCampo("ID_CLASSIFICACAO_FISCAL")->Clear();
            const QString antes = texto("SITUACAO_TRIBUTARIA_PIS");
            // Both start at the same value, so the checks below can tell which of the two the
            // refusal resets.
            i.old_produto = i.old_cfop = u"7102"_s;
            const bool produto = *tipo == 'P';
            EXPECT_EQ(consulta(i), !produto);
            EXPECT_EQ(dialogs.Texts(), produto ? QStringList{mensagem} : QStringList{});
            EXPECT_EQ(i.old_produto, produto ? u"0"_s : u"7102"_s);
            // Unlike the refusal for an empty rule, this one resets the product alone: the
            // classification comes from the product, so another CFOP wouldn't help.
            EXPECT_EQ(i.old_cfop, u"7102"_s);
            EXPECT_EQ(itemCampo("SITUACAO_TRIBUTARIA_PIS")->IsNull(), produto);
            // The old code is compared for the service alone; for the product the line above has
            // already seen it cleared.
            if (!produto) {
                EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), antes);
            }
        });
    }
}

// Three reasons to skip the lookup: the manual method, no method at all, and a complement note. In
// each the call returns without refusing, and the marker 99 stays where a lookup would have
// written 01.
TEST_F(NotaAvulsaItemPisCofins, TheLookupRunsOnlyUnderTheAutomaticMethodOfAnOrdinaryNoteOfAKnownCompany)
{
    const struct
    {
        const char* caso;
        const char* ajuste;
    } casos[] = {
        {"the manual method", "UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"},
        {"no method", "UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = NULL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(QString::fromLatin1(c.ajuste));
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"99"_s;
            EXPECT_TRUE(consulta(i));
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"99"_s);
        });
        // Puts METODO_B back, which the complement note below needs: with the automatic method on,
        // its being a complement is the one thing left that can stop the lookup.
        restauraRegras();
    }
    // A complement note copies the referenced note's codes instead.
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Guards the premise: were 7007 opened as an ordinary note, the next checks would say
        // nothing about complements.
        ASSERT_EQ(i.v_nota_complementar, 1);
        itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"99"_s;
        EXPECT_TRUE(consulta(i));
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"99"_s);
    });
}

// The fields remember the product and CFOP last looked up. Leaving one with the same value does
// nothing, until a failed lookup resets the memory.
TEST_F(NotaAvulsaItemPisCofins, LeavingTheCfopOrProductUnchangedRunsNoLookupUnlessTheLastOneFailed)
{
    // Rule 1 with an empty code makes any lookup fail loudly, so silence on leaving the field
    // proves that none ran.
    db.exec(u"INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL_CLIENTE (ID_CLASSIFICACAO_FISCAL, CODIGO_CLIENTE) "
            "VALUES (7002, 7001)"_s);
    for (bool cfop : {true, false}) {
        SCOPED_TRACE(cfop ? "CFOP" : "product");
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            ui::DBEdit* edit = cfop ? i.edtCfop : i.edtCodigo;
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"99"_s;
            // No message and the untouched 99 together show that the exit neither refused nor
            // wrote anything.
            EXPECT_TRUE(sai(edit));
            EXPECT_EQ(dialogs.Texts(), QStringList{});
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"99"_s);
            // After a failure the same value looks again.
            EXPECT_FALSE(consulta(i));
            // The direct lookup has just shown its message; clearing it leaves the one from the
            // field's exit to be checked.
            dialogs.Clear();
            // The value is the same as before, but the memory now holds "0", so the exit looks
            // again and stops.
            EXPECT_THROW(edit->OnExit(), platform::Abort);
        });
        // (then the header's close question)
        EXPECT_EQ(dialogs.Texts().value(0), kRegra1);
    }
}

} // namespace

namespace {

// Net value 900.00 (gross 1,000.00, discount 100.00) with ICMS 12 %: 108.00; PIS 1.65 %, COFINS 7.6 %.
TEST_F(NotaAvulsaItemPisCofins, TheRecalculationBuildsTheBasesAndDeductsTheIcmsAndPovertyFund)
{
    // Members default to 0, so a case lists the leading ones and stops at the last flag it needs.
    // Their order is therefore part of the table below: {0, 0, 1} is the company's poverty fund
    // flag for PIS.
    struct Flags
    {
        int empresaIcmsPis = 0, empresaIcmsCofins = 0, empresaFecpPis = 0, excecao = 0, grupoIcmsCofins = 0;
    };
    // With the ICMS off, a base is 900.00 - 108.00 = 792.00: PIS 13.068, COFINS 60.192. Without it
    // they are 14.85 and 68.40. The poverty fund alone gives 900.00 - 18.00 = 882.00 and PIS
    // 14.553. Deductions of 108.00 + 1,000.00 exceed the base, which stops at 0 instead of going
    // negative. A typed 500.00 isn't reduced, and 1.65 % of it is 8.25.
    const struct
    {
        const char* caso;
        Flags flags;
        double pobreza;
        QVariant basePisDigitada; // null: not typed
        double basePis, valorPis, baseCofins, valorCofins;
    } casos[] = {
        {"the ICMS off the PIS base", {1}, 0, {}, 792, 13.068, 900, 68.4},
        {"a typed base kept, its value recomputed", {1}, 0, 500.0, 500, 8.25, 900, 68.4},
        {"the poverty fund off the PIS base", {0, 0, 1}, 18, {}, 882, 14.553, 900, 68.4},
        {"deductions above the base leave it at 0", {1, 0, 1}, 1000, {}, 0, 0, 900, 68.4},
        {"the group's exception over the company's flags", {1, 0, 0, 1, 1}, 0, {}, 900, 14.85, 792, 60.192},
        {"the company's flags without the exception", {0, 1, 0, 0, 0}, 0, {}, 900, 14.85, 792, 60.192},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // The flags go straight into the open window in place of those it loaded. The ones no
            // case varies are set to 0 too, so the demo's own settings can't change the result.
            i.v_empresa_deduz_icms_pis = c.flags.empresaIcmsPis;
            i.v_empresa_deduz_icms_cofins = c.flags.empresaIcmsCofins;
            i.v_empresa_deduz_fecp_base_pis = c.flags.empresaFecpPis;
            i.v_empresa_deduz_fecp_base_cofins = 0;
            // With the exception on, the group's flags replace the company's instead of adding to
            // them: the company would take the ICMS off PIS, but the group's PIS flag is 0 and its
            // COFINS flag 1, so PIS stays at 900.00 and COFINS falls to 792.00.
            i.v_grupo_icms_possui_excecao_base_pis_cofins = c.flags.excecao;
            i.v_grupo_icms_deduz_icms_base_pis = 0;
            i.v_grupo_icms_deduz_icms_base_cofins = c.flags.grupoIcmsCofins;
            i.v_grupo_icms_deduz_fecp_base_pis = i.v_grupo_icms_deduz_fecp_base_cofins = 0;
            itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = u"UN"_s;
            itemCampo("QUANTIDADE")->AsFloat = 1000;
            itemCampo("VALOR_UNITARIO")->AsFloat = 1;
            itemCampo("DESCONTO_VALOR")->AsFloat = 100;
            i.campoDesconto = u"VALOR"_s;
            itemCampo("ICMS")->AsFloat = 12;
            // No reduction, no deferral and no typed ICMS base, so that the ICMS is exactly 12 %
            // of 900.00.
            itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 0;
            itemCampo("ICMS_DIFERIDO")->AsFloat = 0;
            itemCampo("BASE_ICMS_MANUAL")->AsFloat = 0;
            itemCampo("VALOR_COMBATE_POBREZA")->AsFloat = c.pobreza;
            itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = 1.65;
            itemCampo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat = 7.6;
            // Marks the PIS base as typed, which makes the recalculation keep it and compute the
            // value alone.
            itemCampo("BASE_PIS_MANUAL")->AsFloat = c.basePisDigitada.isNull() ? 0 : 1;
            itemCampo("BASE_COFINS_MANUAL")->AsFloat = 0;
            if (!c.basePisDigitada.isNull())
                itemCampo("BASE_CALCULO_PIS")->AsFloat = c.basePisDigitada.toDouble();
            i.Valor_Total();
            // The deductions are built on this ICMS. If it isn't 108.00 the figures below can't be
            // right, so the case ends here.
            ASSERT_DOUBLE_EQ(itemCampo("VALOR_ICMS_NFE")->AsFloat(), 108);
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_PIS")->AsFloat(), c.basePis);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_PIS_NFE")->AsFloat(), c.valorPis);
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_COFINS")->AsFloat(), c.baseCofins);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_COFINS_NFE")->AsFloat(), c.valorCofins);
        });
    }
}

// A complement's bases are typed, so Valor_Total must compute values from them without deducting
// anything. The deduction flags are on and the ICMS is 50.00 on purpose: taking it off would give
// 350.00 on the first pass and 300.00 on the second.
TEST_F(NotaAvulsaItemPisCofins, AComplementNotesBaseSurvivesRepeatedRecalculations)
{
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_EQ(i.v_nota_complementar, 1);
        i.v_empresa_deduz_icms_pis = i.v_empresa_deduz_icms_cofins = 1;
        i.v_grupo_icms_possui_excecao_base_pis_cofins = 0;
        itemCampo("VALOR_ICMS_NFE")->AsFloat = 50;
        itemCampo("BASE_CALCULO_PIS")->AsFloat = 400;
        itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = 1.65;
        itemCampo("BASE_CALCULO_COFINS")->AsFloat = 400;
        itemCampo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat = 7.6;
        // Twice, because an error that feeds its result back into the base shows best on
        // repetition. The values stay at 400.00 x 1.65 % = 6.60 and x 7.6 % = 30.40.
        for (int vez = 0; vez < 2; ++vez) {
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_PIS")->AsFloat(), 400);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_PIS_NFE")->AsFloat(), 6.6);
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_COFINS")->AsFloat(), 400);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_COFINS_NFE")->AsFloat(), 30.4);
        }
    });
}

} // namespace

namespace {

// Under METODO_A, verifica_situacao opens or locks the rates by the codes. A locked tax gets rate
// and value 0, and whether its base goes as well depends on the kind of code: 04 clears it, 06 of
// type 2 leaves the 900.00.
TEST_F(NotaAvulsaItemPisCofins, TheManualMethodOpensTheRatesOfATaxedCodeAndClearsTheOthers)
{
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    // Inserted for the case of type 2; its zero-rate flag is 0, so the type alone is what locks
    // the rate.
    db.exec(u"INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('06', 'Alíquota Zero', 'S', 2, 0)"_s);
    // The COFINS result isn't a matter of its own code alone. COFINS 01 stays open beside PIS 04
    // or 06, yet is locked and zeroed beside the unknown PIS code 99.
    const struct
    {
        const char *caso, *pis, *cofins;
        bool pisAberto, cofinsAberto;
        double aliquotaPis, valorPis, basePis, aliquotaCofins, valorCofins, baseCofins;
    } casos[] = {
        {"both taxed", "01", "01", true, true, 1.65, 10, 900, 7.6, 20, 900},
        {"PIS taxed at rate zero: COFINS follows its type 1", "04", "01", false, true, 0, 0, 0, 7.6, 20, 900},
        {"both at rate zero", "04", "04", false, false, 0, 0, 0, 0, 0, 0},
        {"PIS of type 2 keeps its base", "06", "01", false, true, 0, 0, 900, 7.6, 20, 900},
        {"an unknown PIS code decides COFINS too", "99", "01", false, false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // The window takes the method over when it opens; under another one the codes would be
            // locked and the cases would test something else.
            ASSERT_EQ(i.metodo_pis_cofins, u"METODO_A"_s);
            // Rates, values and bases start filled, so the table can tell kept from cleared. The
            // first element spells out std::pair and so fixes the type for the braces after it,
            // which is why whole amounts are written as 10.0.
            for (const auto& [col, v] : {std::pair{"ALIQUOTA_PERCENTUAL_PIS", 1.65}, {"VALOR_PIS_NFE", 10.0},
                                         {"BASE_CALCULO_PIS", 900.0}, {"ALIQUOTA_PERCENTUAL_COFINS", 7.6},
                                         {"VALOR_COFINS_NFE", 20.0}, {"BASE_CALCULO_COFINS", 900.0}})
                itemCampo(col)->AsFloat = v;
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = QString::fromLatin1(c.pis);
            itemCampo("SITUACAO_TRIBUTARIA_COFINS")->AsString = QString::fromLatin1(c.cofins);
            i.verifica_situacao();
            EXPECT_EQ(i.edtAliquotaPis->Enabled(), c.pisAberto);
            // The complement tab's rate edit is kept in the same state, even though this note
            // doesn't use that tab.
            EXPECT_EQ(i.edtAliquotaPisComplemento->Enabled(), c.pisAberto);
            EXPECT_EQ(i.edtAliquotaCofins->Enabled(), c.cofinsAberto);
            EXPECT_DOUBLE_EQ(itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat(), c.aliquotaPis);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_PIS_NFE")->AsFloat(), c.valorPis);
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_PIS")->AsFloat(), c.basePis);
            EXPECT_DOUBLE_EQ(itemCampo("ALIQUOTA_PERCENTUAL_COFINS")->AsFloat(), c.aliquotaCofins);
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_COFINS_NFE")->AsFloat(), c.valorCofins);
            EXPECT_DOUBLE_EQ(itemCampo("BASE_CALCULO_COFINS")->AsFloat(), c.baseCofins);
        });
    }
}

// Outside METODO_A the user may not type codes or rates, and verifica_situacao must not clear them
// either.
TEST_F(NotaAvulsaItemPisCofins, AnotherMethodLocksTheCodesAndRatesOfAnOrdinaryNote)
{
    for (const char* metodo : {"METODO_B", ""}) {
        SCOPED_TRACE(metodo);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = '%1'"_s.arg(QString::fromLatin1(metodo)));
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = 1.65;
            // 04 would zero the rate under the manual method; here the 1.65 has to stay, since the
            // rates aren't the user's to correct.
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"04"_s;
            i.verifica_situacao();
            for (ui::DBEdit* e : {i.edtSituacaoPis, i.edtAliquotaPis, i.edtAliquotaCofins})
                EXPECT_FALSE(e->Enabled()) << e->objectName().toStdString();
            EXPECT_DOUBLE_EQ(itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat(), 1.65);
        });
    }
}

} // namespace

namespace {

// 1,000.00 at the new rate of 2 % gives 20.00. When items are entered by total, the exit leaves
// the old 16.50, which was 1.65 % of the same base.
TEST_F(NotaAvulsaItemPisCofins, LeavingARateRecomputesThePisValueUnlessItemsAreEnteredByTotal)
{
    for (int porTotal : {0, 1}) {
        SCOPED_TRACE(porTotal);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // Set on the open window directly, so the order category needs no change in the
            // database.
            i.v_lancar_item_valor_total = porTotal;
            // Marked as typed, so that the base of 1,000.00 isn't rebuilt from the item's quantity
            // and price.
            itemCampo("BASE_PIS_MANUAL")->AsFloat = 1;
            itemCampo("BASE_CALCULO_PIS")->AsFloat = 1000;
            itemCampo("VALOR_PIS_NFE")->AsFloat = 16.5;
            itemCampo("ALIQUOTA_PERCENTUAL_PIS")->AsFloat = 2;
            i.edtAliquotaPis->OnExit();
            EXPECT_DOUBLE_EQ(itemCampo("VALOR_PIS_NFE")->AsFloat(), porTotal ? 16.5 : 20);
        });
    }
}


// AntesDeGravar is the last check before the item is stored. Under the automatic method it fills
// in the rule's codes; under the manual one a missing code is refused. An unknown code is refused
// under both.
TEST_F(NotaAvulsaItemPisCofins, TheSaveCheckRunsTheAutomaticLookupAndRefusesUnknownOrDifferentCodes)
{
    const QString naoCadastrada = u"Situação Tributária do PIS/COFINS não cadastrada!"_s;
    const QString informar = u"É necessário informar a situação tributária de PIS/COFINS!"_s;
    const QString igual = u"Situação Tributário da COFINS deve ser igual a Situação Tributária do PIS!"_s;
    const struct
    {
        const char* caso;
        const char* metodo;
        // A null QVariant stands for no code at all, which has a different message from an unknown
        // one.
        QVariant pis;
        bool passa;
        QString mensagem;
        const char* depois; // the PIS code after the check
    } casos[] = {
        // The lookup runs again before the refusal, so the next save finds the rule's code.
        {"an unknown code under the automatic method", "METODO_B", u"77"_s, false, naoCadastrada, "01"},
        {"no code under the automatic method: the lookup", "METODO_B", QVariant(), true, {}, "01"},
        {"an unknown code under the manual method", "METODO_A", u"77"_s, false, naoCadastrada, "77"},
        {"no code under the manual method", "METODO_A", QVariant(), false, informar, ""},
        {"a known code", "METODO_A", u"04"_s, true, {}, "04"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = '%1'"_s.arg(QLatin1String(c.metodo)));
        // Cleared before the window opens, because the check below compares the complete list of
        // messages.
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // Goes through Value and not AsString, so that the cases without a code store a real
            // null.
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->Value = c.pis;
            // A COFINS code that matches none of the PIS codes used here: if the save check
            // passes, it must have been replaced by the PIS code.
            itemCampo("SITUACAO_TRIBUTARIA_COFINS")->AsString = u"99"_s;
            EXPECT_EQ(semAbortar([&] { i.AntesDeGravar(); }), c.passa);
            EXPECT_EQ(dialogs.Texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), QString::fromLatin1(c.depois));
            // On the main tab the COFINS code is the PIS code.
            if (c.passa) {
                EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), QString::fromLatin1(c.depois));
            }
        });
    }
    // The complement tab has both codes, which must be the same.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    // PIS stays at 04, so COFINS 01 is refused and 04 passes. Nothing is copied from one to the
    // other here, unlike on the main tab.
    for (const char* cofins : {"01", "04"}) {
        SCOPED_TRACE(cofins);
        dialogs.Clear();
        item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("SITUACAO_TRIBUTARIA_PIS")->AsString = u"04"_s;
            itemCampo("SITUACAO_TRIBUTARIA_COFINS")->AsString = QString::fromLatin1(cofins);
            const bool mesmo = QLatin1String(cofins) == QLatin1String("04");
            EXPECT_EQ(semAbortar([&] { i.AntesDeGravar(); }), mesmo);
            EXPECT_EQ(dialogs.Texts(), mesmo ? QStringList{} : QStringList{igual});
        });
    }
}

// On the main tab one field serves both taxes: an accepted PIS code is copied to COFINS, a refused
// one leaves the COFINS code as it was.
TEST_F(NotaAvulsaItemPisCofins, TheMainTabsCodeMustExistAndServesCofinsToo)
{
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_FALSE(sai(i.edtSituacaoPis, u"77"_s));
        EXPECT_EQ(dialogs.Texts().last(), u"Situação Tributária não cadastrada!"_s);
        // Still the item's original 01: the copy happens after the code has been found, not
        // before.
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), u"01"_s);
        dialogs.Clear();
        EXPECT_TRUE(sai(i.edtSituacaoPis, u"04"_s));
        EXPECT_EQ(dialogs.Texts(), QStringList{});
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), u"04"_s);
        EXPECT_FALSE(texto("DESCRICAO_SITUACAO_PIS").isEmpty());
        // 04 is a zero-rate code, so leaving the code field also refreshed the locks of the rate.
        EXPECT_FALSE(i.edtAliquotaPis->Enabled());

        // The search offers the outgoing codes; the chosen one is left as if typed.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            EXPECT_EQ(p.Query->FieldNames(), (QStringList{u"Código"_s, u"Descrição"_s}));
            ASSERT_TRUE(p.Query->Locate(u"Código"_s, u"01"_s));
            p.B_OK->Click();
        });
        // Going from 04 to 01 through the search proves more than the code: the rate, locked a
        // moment ago, must open again and receive the focus.
        i.SpeedButton7->Click();
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), u"01"_s);
        EXPECT_TRUE(i.edtAliquotaPis->Enabled());
        EXPECT_EQ(i.ActiveControl(), i.edtAliquotaPis);
    });
    // The search window outlives its closing through this global pointer, so it is released here
    // and not left for the next test. The pointer is tested first, as it stays null if the search
    // never opened.
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}

// On the complement tab each tax has its own code and search button, and leaving a base or a rate
// computes that tax's value as base x rate / 100.
TEST_F(NotaAvulsaItemPisCofins, TheComplementsCodesAreSearchedApartAndItsValuesAreRateTimesBase)
{
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // This search is a TF_PesquisaGlobal, not the TF_PesquisaGlobal5 of the main tab's button,
        // so the handler must be registered for that type.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.Query->FieldNames(), (QStringList{u"Situação Tributária"_s, u"Descrição"_s}));
            ASSERT_TRUE(p.Query->Locate(u"Situação Tributária"_s, u"04"_s));
            p.B_OK->Click();
        });
        i.b_situacao_cofins->Click();
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), u"04"_s);
        EXPECT_FALSE(texto("DESCRICAO_SITUACAO_COFINS").isEmpty());
        // The PIS code keeps its 01: on this tab a chosen COFINS code isn't carried over, and the
        // save check is what compares the two.
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"01"_s);

        // Built inside the action because it holds pointers to the open window's edits. 400.00 x
        // 1.65 % = 6.60, and 333.33 x 7.6 % = 25.33308, kept unrounded. In the two middle cases
        // one factor is null and the value is 0.
        const struct
        {
            ui::DBEdit* edit;
            const char *base, *aliquota, *valor;
            QVariant b, a;
            double esperado;
        } casos[] = {
            {i.edtBasePisComplemento, "BASE_CALCULO_PIS", "ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", 400.0, 1.65, 6.6},
            {i.edtAliquotaPisComplemento, "BASE_CALCULO_PIS", "ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", QVariant(),
             1.65, 0},
            {i.edtBaseCofinsComplemento, "BASE_CALCULO_COFINS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE", 400.0,
             QVariant(), 0},
            {i.edtAliquotaCofinsComplemento, "BASE_CALCULO_COFINS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_COFINS_NFE",
             333.33, 7.6, 25.33308},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.edit->objectName().toStdString());
            // Both inputs are written for each case, so the result of the case before, on the same
            // item, has no part in it.
            itemCampo(c.base)->Value = c.b;
            itemCampo(c.aliquota)->Value = c.a;
            c.edit->OnExit();
            // An input that was null must have been filled in by the exit, so that base and rate
            // are stored with a number beside the computed value.
            EXPECT_FALSE(itemCampo(c.base)->IsNull());
            EXPECT_FALSE(itemCampo(c.aliquota)->IsNull());
            EXPECT_NEAR(numero(c.valor), c.esperado, 1e-9);
        }
    });
}

// Covers the normal way through the window under METODO_B, from leaving the product code to the
// state of the PIS/COFINS page.
TEST_F(NotaAvulsaItemPisCofins, ThePisCofinsPageOfTheDemoItemUnderTheAutomaticMethod)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Resets the memory of the last product, so that leaving the unchanged code runs the
        // lookup, which then finds the demo's CFOP rule with 01.
        i.old_produto = u"0"_s;
        ASSERT_TRUE(sai(i.edtCodigo));
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"01"_s);
        // The page is brought to the front for the picture taken at the end.
        i.pcImpostos->SetActivePage(i.tsPisCofins);
        EXPECT_FALSE(i.edtValorPis->Enabled() && !i.edtValorPis->ReadOnly());
        EXPECT_FALSE(i.edtSituacaoPis->Enabled());
        // The automatic method locks the code but not this box: the base can still be released by
        // hand.
        EXPECT_TRUE(i.chkLiberadaBasePIS->Enabled());
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(QCoreApplication::applicationDirPath()).filePath(
                                              u"NotaAvulsaItemPisCofins.png"_s)));
    });
}

// Choosing a page of the complement tab must put the cursor in its first field, so the user can
// type at once.
TEST_F(NotaAvulsaItemPisCofins, AComplementsTaxPageHandsTheFocusToItsFirstField)
{
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The outer tab comes first, because a field on a page that isn't on show can't take the
        // focus.
        i.pcItem->SetActivePage(i.tsImpostosComplemento);
        // Going to the page that is already current signals no change, so a page that is open at
        // the start shouldn't be put first in this list.
        const std::pair<ui::TabSheet*, ui::DBEdit*> paginas[] = {{i.tsPisComplemento, i.edtSituacaoPisComplemento},
                                                                 {i.tsCofinsComplemento, i.edtSituacaoCofinsComplemento},
                                                                 {i.tsIpiComplemento, i.edtSituacaoIpiComplemento},
                                                                 {i.tsIcmsComplemento, i.edtCstComplemento}};
        for (const auto& [pagina, campo] : paginas) {
            SCOPED_TRACE(pagina->objectName().toStdString());
            // As the user's click on the page's tab does.
            i.pcComplemento->setCurrentIndex(i.pcComplemento->indexOf(pagina));
            EXPECT_EQ(i.ActiveControl(), campo);
        }
    });
}

} // namespace
