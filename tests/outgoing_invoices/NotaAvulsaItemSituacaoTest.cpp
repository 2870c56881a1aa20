// The CFOP and the ICMS tax situation of a manual note's item on the demo's notes of company 2
// (in Mato Grosso): the CFOP check and search by the note's destination, and the fields the
// situation opens, locks and clears in the normal and the complement layout.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

#include <array>
#include <map>

namespace {

using namespace Qt::StringLiterals;

// The tests open an item of a demo note and act on it inside a callback, because the window, the
// header form and its item dataset are used there while they are open. Most of them leave an edit
// through sai() and then read the item's fields, the enabled state of the edits and the recorded
// dialogs. itemDe() lets one table of cases run against both layouts.
class NotaAvulsaItemSituacao : public NotaAvulsaItemDemo
{
protected:
    void TearDown() override
    {
        // The pointer is null in a test that never opened this search, hence the guard. The window
        // goes before the base class takes down its own part.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        NotaAvulsaItemDemo::TearDown();
    }
    // The item of the normal note 7001 or of the complement note 7007.
    void itemDe(bool complemento, const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        // Note and item share the key 7001 in the normal layout, but the complement note 7007 has
        // its item under 7009, so both keys are switched together.
        item(complemento ? 7007 : 7001, complemento ? 7009 : 7001, acao);
    }
};

// Nine cases run in both layouts. With valida at 1 the first digit of the code must suit the
// client: 5 inside the state, 6 outside it, 7 abroad. With 0 that comparison is skipped, so 7101
// passes for a client in the state, but the code must still exist among the outgoing ones, so 1101
// is refused.
TEST_F(NotaAvulsaItemSituacao, TheCfopMustFitTheNotesDestination)
{
    // The demo's 1101 is an incoming code of the settlements.
    const QString dentro = u"Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!"_s;
    // The space before the exclamation mark belongs to the text; messages are compared whole, so
    // it must stay.
    const QString exportacao = u"Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !"_s;
    const QString fora = u"Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!"_s;
    const struct
    {
        const char* caso;
        int valida, cliente, cfop;
        QString mensagem; // empty: accepted
    } casos[] = {
        {"in-state client, out-of-state code", 1, 7001, 6101, dentro},
        {"in-state client, in-state code", 1, 7001, 5101, {}},
        {"client abroad, in-state code", 1, 7003, 5101, exportacao},
        {"client abroad, out-of-state code", 1, 7003, 6101, exportacao},
        {"client abroad, export code", 1, 7003, 7101, {}},
        {"out-of-state client, in-state code", 1, 7002, 5949, fora},
        {"out-of-state client, out-of-state code", 1, 7002, 6101, {}},
        {"unchecked, any outgoing code", 0, 7001, 7101, {}},
        {"an incoming code", 0, 7001, 1101, u"Natureza de Operação inexistente !"_s},
    };
    for (bool complemento : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (complemento ? " (complement)" : ""));
            // The client is put on the note before its item is opened: 7001 is the one in the
            // state, 7002 the one in another state and 7003 the one abroad.
            cliente(complemento ? 7007 : 7001, c.cliente);
            // The records pile up across the cases and the comparison below is against the
            // complete list, so an earlier refusal would fail the next case.
            dialogs.Clear();
            itemDe(complemento, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
                cabecalho->valida_cfop = c.valida;
                ui::DBEdit* edit = complemento ? i.edtCfopComplemento : i.edtCfop;
                // The check works on the CFOP edit of the layout in use. If this returned the
                // other layout's edit, the focus after a refusal would go to a field the user
                // cannot see.
                EXPECT_EQ(i.EditCfopVisivel(), edit);
                // sai() types the code and leaves the edit; its result is true when the exit was
                // accepted.
                EXPECT_EQ(sai(edit, c.cfop), c.mensagem.isEmpty());
                EXPECT_EQ(dialogs.Texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
                if (c.mensagem.isEmpty()) {
                    // The expected name is read from the table and put in upper case, since the
                    // item shows it that way whatever case it is stored in.
                    const QString nome =
                        db.value(u"SELECT NOME FROM TARVO_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = %1"_s
                                     .arg(c.cfop))
                            .toString();
                    EXPECT_EQ(itemCampo("DESCRICAO_NATUREZA_OPERACAO")->AsString(), nome.toUpper());
                } else {
                    // A refusal keeps the user in the edit, so the code can be corrected at once.
                    EXPECT_EQ(i.ActiveControl(), edit);
                }
                // The DIFAL page follows the code typed, refused or not.
                const bool difal = c.cfop / 1000 == 6 || c.cfop / 1000 == 7;
                EXPECT_EQ(i.tsDifal->TabVisible(), difal);
            });
        }
    }
}

// The search must offer what the exit of the edit would accept. The test records the codes in the
// order shown, chooses the last one and checks that it reaches the item.
TEST_F(NotaAvulsaItemSituacao, TheCfopSearchListsTheOutgoingCodesOfTheDestination)
{
    // The order inside codigos matters, and its last entry is also the code chosen. The unchecked
    // list holds the codes of the three destinations plus 5201 and 6201, which no checked list
    // offers; the incoming 1101 is in none. The title of the second column differs for the search
    // in the state.
    const struct
    {
        const char* caso;
        int valida, cliente;
        QList<int> codigos;
        QString titulo;
    } casos[] = {
        {"in the state", 1, 7001, {5949, 5933, 5504, 5551, 5656, 5101}, u"Nome"_s},
        {"abroad", 1, 7003, {7101}, u"Descrição"_s},
        {"out of the state", 1, 7002, {6656, 6101}, u"Descrição"_s},
        {"unchecked", 0, 7001, {5949, 5933, 5504, 5551, 5656, 6656, 5101, 7101, 6101, 5201, 6201}, u"Descrição"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        cliente(7001, c.cliente);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            cabecalho->valida_cfop = c.valida;
            QList<int> vistos;
            // The handler is registered before the click, because the click opens the search and
            // comes back only when it is closed. vistos lives outside the handler so that it can
            // be compared afterwards.
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                EXPECT_EQ(p.Query->FieldNames(), (QStringList{u"Código"_s, c.titulo}));
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) {
                    vistos << p.Query->Fields(0)->AsInteger();
                    EXPECT_EQ(p.Query->Fields(1)->AsString(), p.Query->Fields(1)->AsString().toUpper());
                }
                // A failed ASSERT inside a lambda leaves only the lambda, so the button would not
                // be pressed and the checks after the click would still run.
                ASSERT_TRUE(p.Query->Locate(u"Código"_s, c.codigos.last()));
                p.B_OK->Click();
            });
            i.b_cfop->Click();
            EXPECT_EQ(vistos, c.codigos); // by name
            EXPECT_EQ(numero("CODIGO_NATUREZA_OPERACAO"), c.codigos.last());
            EXPECT_EQ(i.ActiveControl(), i.edtCfop);
        });
    }
}

// Choosing a CST in the search must have the same effects as typing it and leaving the edit. The
// reduction of 10 is stored first so that its removal shows that the change was handled and the
// code was not merely copied.
TEST_F(NotaAvulsaItemSituacao, TheCstSearchOffersTheCatalogueAndItsChoiceIsHandledAsAChange)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 10;
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.Query->FieldNames(), (QStringList{u"Situação Tributária"_s, u"Descrição"_s}));
            ASSERT_TRUE(p.Query->Locate(u"Situação Tributária"_s, u"040"_s));
            p.B_OK->Click();
        });
        i.b_cst->Click();
        EXPECT_EQ(itemCampo("CODIGO_SITUACAO_TRIBUTARIA")->AsString(), u"040"_s);
        EXPECT_EQ(itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString(), u"Isenta"_s);
        // 040 is not taxed, so the 10 stored above falls to 0 and the rate edit closes.
        EXPECT_EQ(numero("REDUCAO_BASE_ICMS"), 0);
        EXPECT_FALSE(i.edtIcms->Enabled());
        // A cancelled search changes nothing.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) { p.B_Cancela->Click(); });
        i.b_cst->Click();
        EXPECT_EQ(itemCampo("CODIGO_SITUACAO_TRIBUTARIA")->AsString(), u"040"_s);
    });
}

// Each run starts from a fully filled item, applies the case's differences, brings in the CST and
// compares the listed columns and the state of the edits. Starting from filled fields is what
// makes a cleared one visible.
TEST_F(NotaAvulsaItemSituacao, TheSituationOpensTheFieldsItAllowsAndClearsTheRest)
{
    // A deferred situation that is taxed, as an outgoing 51 is.
    db.exec(u"UPDATE TARVO_FIS.SITUACAO_TRIBUTARIA SET CODIGO_TIPO_TRIBUTACAO = 1 WHERE CODIGO_SITUACAO_TRIBUTARIA = '051'"_s);
    using Valores = std::map<std::string, double>;
    // The ST rate and the deferral start at 0 on purpose: the first gives the case of ST without a
    // rate, the second lets the 40 taken from the group stand out.
    const Valores cheio = {{"ICMS", 12},
                           {"VALOR_ICMS_NFE", 14.4},
                           {"REDUCAO_BASE_ICMS", 10},
                           {"ALIQUOTA_ICMS_NFE", 12},
                           {"ICMS_DIFERIDO", 0},
                           {"BASE_CALCULO_ICMS_ST", 150},
                           {"ALIQUOTA_ICMS_ST", 0},
                           {"REDUCAO_BASE_ICMS_ST", 5},
                           {"VALOR_ICMS_ST", 9},
                           {"BASE_CALCULO_ICMS_ST_RETIDO", 80},
                           {"ALIQUOTA_RED_ICMS_ST_RETIDO", 3},
                           {"ALIQUOTA_ICMS_ST_RETIDO", 17},
                           {"VALOR_ICMS_ST_RETIDO", 13.6}};
    enum Regra { Mudanca, Verificacao }; // the CST edit left, or the check run by another exit
    // Columns absent from depois are not compared. For 010 the ST rate decides: at 0 the ST base
    // of 150 stays while the reduction, the value and the four retained columns fall to 0; at 18
    // the value 9 and the retained 13.6 stay. For 000 the four ST columns are cleared even with a
    // rate of 18, but the retained ones are kept.
    const struct
    {
        const char* caso;
        const char* cst;
        bool transferencia;
        Regra regra;
        Valores antes, depois; // antes: changes to cheio; depois: the values expected after it
        bool taxaAberta, reducaoAberta, stAberto;
    } casos[] = {
        {"taxed, no reduction type", "000", false, Mudanca, {}, {{"REDUCAO_BASE_ICMS", 0}, {"ICMS", 12}}, true, false,
         false},
        {"taxed with reduction", "020", false, Mudanca, {}, {{"REDUCAO_BASE_ICMS", 10}, {"ICMS", 12}}, true, true, false},
        {"not taxed, ordinary note", "040", false, Verificacao, {},
         {{"ICMS", 0}, {"VALOR_ICMS_NFE", 0}, {"REDUCAO_BASE_ICMS", 0}, {"ALIQUOTA_ICMS_NFE", 0}}, false, false, false},
        {"not taxed, transfer note with a rate", "040", true, Verificacao, {},
         {{"ICMS", 12}, {"VALOR_ICMS_NFE", 14.4}, {"REDUCAO_BASE_ICMS", 10}}, false, false, false},
        {"ST without a rate", "010", false, Mudanca, {},
         {{"BASE_CALCULO_ICMS_ST", 150}, {"ALIQUOTA_ICMS_ST", 0}, {"REDUCAO_BASE_ICMS_ST", 0}, {"VALOR_ICMS_ST", 0},
          {"BASE_CALCULO_ICMS_ST_RETIDO", 0}, {"ALIQUOTA_RED_ICMS_ST_RETIDO", 0}, {"ALIQUOTA_ICMS_ST_RETIDO", 0},
          {"VALOR_ICMS_ST_RETIDO", 0}},
         true, false, true},
        {"ST with a rate", "010", false, Mudanca, {{"ALIQUOTA_ICMS_ST", 18}},
         {{"BASE_CALCULO_ICMS_ST", 150}, {"ALIQUOTA_ICMS_ST", 18}, {"VALOR_ICMS_ST", 9}, {"VALOR_ICMS_ST_RETIDO", 13.6}},
         true, false, true},
        {"no ST", "000", false, Mudanca, {{"ALIQUOTA_ICMS_ST", 18}},
         {{"BASE_CALCULO_ICMS_ST", 0}, {"ALIQUOTA_ICMS_ST", 0}, {"REDUCAO_BASE_ICMS_ST", 0}, {"VALOR_ICMS_ST", 0},
          {"BASE_CALCULO_ICMS_ST_RETIDO", 80}, {"ALIQUOTA_RED_ICMS_ST_RETIDO", 3}, {"ALIQUOTA_ICMS_ST_RETIDO", 17},
          {"VALOR_ICMS_ST_RETIDO", 13.6}},
         true, false, false},
        {"deferral from the group", "051", false, Mudanca, {{"ICMS", 0}}, {{"ICMS_DIFERIDO", 40}, {"ICMS", 7}}, true,
         false, false},
        {"unknown situation", "999", false, Mudanca, {}, {{"ICMS", 0}, {"REDUCAO_BASE_ICMS", 0}}, false, false, false},
    };
    for (bool complemento : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (complemento ? " (complement)" : ""));
            dialogs.Clear();
            itemDe(complemento, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
                cabecalho->NFE_transferencia_icms = c.transferencia ? 1 : 0;
                // Only 051 takes these two: its ICMS starts at 0 and ends at 7, with a deferral of
                // 40. The taxed 000 must keep its own 12, so a group value leaking into other
                // situations would be noticed.
                i.vicmsDiferidoGrupoICMS = 40;
                i.V_aliquota_ICMS = 7;
                Valores antes = cheio;
                for (const auto& [coluna, valor] : c.antes)
                    antes[coluna] = valor;
                // A map runs through its keys in alphabetical order, so the fields are filled by
                // column name and not in the order written in the table.
                for (const auto& [coluna, valor] : antes)
                    itemCampo(coluna.c_str())->AsFloat = valor;
                ui::DBEdit* cst = complemento ? i.edtCstComplemento : i.edtCst;
                if (c.regra == Mudanca) {
                    EXPECT_TRUE(sai(cst, QString::fromLatin1(c.cst)));
                } else {
                    // Writing the field directly skips the exit of the CST edit. The rule then has
                    // to be applied by the exit of the IPI situation, which is the path these
                    // cases are about.
                    itemCampo("CODIGO_SITUACAO_TRIBUTARIA")->AsString = QString::fromLatin1(c.cst);
                    i.edtSituacaoIpi->OnExit();
                }
                for (const auto& [coluna, valor] : c.depois) {
                    SCOPED_TRACE(coluna);
                    EXPECT_DOUBLE_EQ(numero(coluna.c_str()), valor);
                }
                // The description is filled in when the CST edit is left, so the runs through the
                // IPI exit are not checked for it.
                if (c.regra == Mudanca) {
                    EXPECT_EQ(itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString(),
                              db.value(u"SELECT DESCRICAO FROM TARVO_FIS.SITUACAO_TRIBUTARIA "
                                       "WHERE CODIGO_SITUACAO_TRIBUTARIA = '%1'"_s.arg(QLatin1String(c.cst)))
                                  .toString());
                }
                EXPECT_EQ((complemento ? i.edtIcmsComplemento : i.edtIcms)->Enabled(), c.taxaAberta);
                // Both reduction edits must agree in either layout, not just the visible one,
                // because later steps look at the two together.
                for (ui::DBEdit* reducao : {i.edtReducaoBaseIcms, i.edtReducaoComplemento})
                    EXPECT_EQ(reducao->Enabled(), c.reducaoAberta);
                for (QWidget* st : std::initializer_list<QWidget*>{i.edtAliquotaIcmsSt, i.edtValorIcmsSt, i.cxFormato,
                                                                   i.edtValorIcmsStRetido, i.cxBaseICMS, i.cxDBRadioGroup1})
                    EXPECT_EQ(st->isEnabled(), c.stAberto) << st->objectName().toStdString();
                EXPECT_EQ(i.edtAliquotaIcmsStComplemento->Enabled(), c.stAberto && c.taxaAberta);
                // Building a std::string makes this a comparison of text; two const char pointers
                // would be compared by address.
                EXPECT_EQ(i.edtIcmsDiferido->Enabled(), c.cst == std::string("051"));
                EXPECT_EQ(dialogs.Texts(), QStringList{});
            });
        }
    }
}

// The ICMS modality is set to 1 and the ST one is emptied, so a 1 in the ST field can only have
// been taken over from the ICMS.
TEST_F(NotaAvulsaItemSituacao, AnStSituationListsTheRetainedFormatsAndTakesTheIcmsModalityWhenItHasNone)
{
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("MODALIDADE_ICMS")->AsInteger = 1;
        itemCampo("MODALIDADE_ICMS_ST")->Clear();
        // F3 in the complement's CST edit searches too.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(u"Situação Tributária"_s, u"010"_s));
            p.B_OK->Click();
        });
        int tecla = Qt::Key_F3;
        i.edtCstComplemento->OnKeyDown(tecla, Qt::NoModifier);
        // Nothing left pending means that the key did open the search and the handler was used up.
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(itemCampo("MODALIDADE_ICMS_ST")->AsInteger(), 1);
        EXPECT_TRUE(i.cxDBRadioGroup1->isEnabled());
        QStringList formatos;
        for (i.Q_ICMSST->First(); !i.Q_ICMSST->Eof(); i.Q_ICMSST->Next())
            formatos << i.Q_ICMSST->FieldByName(u"CODIGO"_s)->AsString();
        // The first row has an empty code, so the list also offers a blank choice ahead of 1 and
        // 2.
        EXPECT_EQ(formatos, (QStringList{QString(), u"1"_s, u"2"_s}));
        // A stored modality stays.
        itemCampo("MODALIDADE_ICMS_ST")->AsInteger = 3;
        // The check is run directly with the ICMS modality still at 1; the 3 must survive, since
        // only an empty ST modality is filled.
        i.verifica_situacao();
        EXPECT_EQ(itemCampo("MODALIDADE_ICMS_ST")->AsInteger(), 3);
    });
}

// The country is changed before the item is opened, so that the window comes up in the IVA layout.
// 000 goes first: the rate is then seen open, and 040 has something to close and to clear.
TEST_F(NotaAvulsaItemSituacao, TheIvaLayoutOpensItsRateOnlyForATaxedRubro)
{
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_TRUE(sai(i.edtRubro, u"000"_s));
        EXPECT_TRUE(i.edtAliquotaIva->Enabled());
        EXPECT_TRUE(sai(i.edtRubro, u"040"_s));
        EXPECT_FALSE(i.edtAliquotaIva->Enabled());
        EXPECT_FALSE(i.edtValorIva->Enabled());
        EXPECT_DOUBLE_EQ(numero("ICMS"), 0);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_NFE"), 0);
    });
}

// The transfer flag is read when the CST changes, not just when the window opens, so one open item
// can show both outcomes.
TEST_F(NotaAvulsaItemSituacao, OnATransferNoteTheOtherSituationOpensBaseRateAndValue)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        cabecalho->NFE_transferencia_icms = 1;
        EXPECT_TRUE(sai(i.edtCst, u"090"_s));
        for (ui::DBEdit* e : {i.edtBaseIcms, i.edtIcms, i.edtValorIcms}) {
            EXPECT_TRUE(e->Enabled()) << e->objectName().toStdString();
            // Enabled and read-only are separate properties; an enabled edit that is read-only
            // would still refuse typing.
            EXPECT_FALSE(e->ReadOnly()) << e->objectName().toStdString();
        }
        EXPECT_TRUE(i.chkLiberadaBaseICMS->isEnabled());
        // Not on an ordinary note.
        cabecalho->NFE_transferencia_icms = 0;
        // The edit already holds 090, and leaving it on an unchanged code is not handled as a
        // change. Passing through 040 makes the next 090 a new one.
        EXPECT_TRUE(sai(i.edtCst, u"040"_s));
        EXPECT_TRUE(sai(i.edtCst, u"090"_s));
        EXPECT_FALSE(i.edtIcms->Enabled());
    });
}

// 002 comes first and 020 second, so the captions are seen changing to the single-phase wording
// and back again.
TEST_F(NotaAvulsaItemSituacao, ASingleSituationChangeSetsTheCaptionsAndTheSefazReduction)
{
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The label is found by object name, lbl_ followed by the edit's name. An edit passed here
        // needs such a label, as findChild returns null when there is none.
        const auto rotulo = [&](const char* edit) {
            return i.findChild<ui::Label*>(u"lbl_"_s + QLatin1String(edit))->Caption();
        };
        EXPECT_TRUE(sai(i.edtCst, u"002"_s));
        EXPECT_TRUE(i.V_CSTTributacaoMonofasica);
        EXPECT_EQ(rotulo("edtIcms"), u"Valor ad rem"_s);
        // An ad rem rate is an amount per unit and not a percentage, so the sign beside the edit
        // is emptied.
        EXPECT_EQ(i.lblPercentualIcms->Caption(), QString());
        EXPECT_EQ(rotulo("edtBaseIcms"), u"Base ICMS Monofásico"_s);
        EXPECT_EQ(rotulo("edtValorIcms"), u"Valor ICMS"_s);
        // A reduction CST takes the benefit's reduction only while both reduction edits are open.
        i.V_PossuiResolucaoSefaz_33 = 1;
        i.V_ReducaoBeneficioFiscal = 25;
        // Starting from 0 makes sure that the 25 read below comes from the benefit and was not
        // there before.
        itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 0;
        EXPECT_TRUE(sai(i.edtCst, u"020"_s));
        EXPECT_FALSE(i.V_CSTTributacaoMonofasica);
        EXPECT_EQ(rotulo("edtIcms"), u"Alíquota"_s);
        EXPECT_EQ(i.lblPercentualIcms->Caption(), u"%"_s);
        EXPECT_EQ(rotulo("edtBaseIcms"), u"Base Cálculo"_s);
        EXPECT_EQ(rotulo("edtValorIcms"), u"Valor Imposto"_s);
        EXPECT_DOUBLE_EQ(numero("REDUCAO_BASE_ICMS"), 25);
        // Leaving the edit on the same code does not take it again.
        itemCampo("REDUCAO_BASE_ICMS")->AsFloat = 0;
        EXPECT_TRUE(sai(i.edtCst, u"020"_s));
        EXPECT_DOUBLE_EQ(numero("REDUCAO_BASE_ICMS"), 0);
    });
}

// Three situations cover the combinations in use: rate alone, neither, and rate with ST. Two tabs
// for each in two layouts give twelve pictures, saved beside the test program.
TEST_F(NotaAvulsaItemSituacao, TheTaxFieldsOfThreeDemoSituationsInBothLayouts)
{
    const QString pasta = QCoreApplication::applicationDirPath();
    const struct
    {
        const char* cst;
        bool taxa, st;
    } casos[] = {{"000", true, false}, {"040", false, false}, {"010", true, true}};
    for (bool complemento : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.cst) + (complemento ? " (complement)" : ""));
            itemDe(complemento, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
                EXPECT_TRUE(sai(complemento ? i.edtCstComplemento : i.edtCst, QString::fromLatin1(c.cst)));
                EXPECT_EQ((complemento ? i.edtIcmsComplemento : i.edtIcms)->Enabled(), c.taxa);
                EXPECT_EQ((complemento ? i.edtAliquotaIcmsStComplemento : i.edtAliquotaIcmsSt)->Enabled(), c.st);
                ui::PageControl* pc = complemento ? i.pcComplemento : i.pcImpostos;
                const std::array<ui::TabSheet*, 2> paginas =
                    complemento ? std::array{i.tsIcmsComplemento, i.tsIcmsStComplemento}
                                : std::array{i.tsIcms, i.tsIcmsSt};
                for (ui::TabSheet* t : paginas) {
                    // The tab is brought to the front before the picture is taken, as only the
                    // active page is drawn. Layout, CST and sheet name make up the file name, so
                    // no picture overwrites another.
                    pc->SetActivePage(t);
                    EXPECT_TRUE(ui::SaveScreenshot(
                        i, QDir(pasta).filePath(u"NotaAvulsaItemSituacao_%1_%2_%3.png"_s.arg(
                               complemento ? u"complemento"_s : u"normal"_s, QString::fromLatin1(c.cst),
                               t->objectName()))));
                }
            });
        }
    }
}

} // namespace
