// The DIFAL pages of a manual note's item on the demo's note 7002 (item 7002: beef sold from Mato
// Grosso to the São Paulo distributor, a taxpayer final consumer, CFOP 6101, ICMS 12 % on 1,845.00):
// the recipient's standing, the group item's form and the "Calcular" buttons.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;

// Answers are queued under this exact text and messages are compared whole, so a change of wording
// in the form must be repeated here.
const QString kPergunta = u"Deseja recalcular o DIFAL? Os valores da aba DIFAL serão atualizados."_s;
const QString kSemDifal = u"Não é possível realizar esta operação porque o Grupo de ICMS está configurado para não "
                          "calcular DIFAL para cliente Consumidor Final Contribuinte de ICMS!"_s;

class NotaAvulsaItemDifal : public NotaAvulsaItemDemo
{
protected:
    QString texto(const char* nome) { return itemCampo(nome)->AsString(); }
};

// Follows the "Calcular" button through its first run, a refused recalculation and an accepted
// one. The first click asks nothing because no value exists yet; from then on the question
// protects what was computed.
TEST_F(NotaAvulsaItemDifal, TheDemoInterstateSaleToAFinalConsumerComputesItsDifalPage)
{
    item(7002, 7002, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(i.tsDifal->TabVisible());
        EXPECT_TRUE(i.ConsumidorFinalContribuinte());
        EXPECT_EQ(i.BuscaFormaDifal(), u"U"_s);
        i.pcImpostos->SetActivePage(i.tsDifal);
        EXPECT_EQ(i.ActiveControl(), i.edtBaseDifal);
        // Nothing computed yet: no question.
        i.b_calcula_difal->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{});
        // 18 % of 1,845.00 is 332.10, less the 221.40 of ICMS; the fund 2 % of the base.
        EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_ICMS_UF_DESTINO"), 1845);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_INTER_UF_DESTINO"), 110.7);
        // The whole difference goes to the destination state, 110.70, and nothing to the sender's.
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_INTER_UF_REM"), 0);
        EXPECT_DOUBLE_EQ(numero("VALOR_COMBATE_POBREZA"), 36.9);
        EXPECT_DOUBLE_EQ(numero("ALIQUOTA_ICMS_INTER"), 12);
        EXPECT_EQ(texto("FORMA_CALCULO_DIFAL"), u"U"_s);
        // isVisibleTo asks whether the control would show if the form did, so the check does not
        // depend on the form being on screen.
        EXPECT_FALSE(i.edtAliquotaInter->isVisibleTo(&i));
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(QCoreApplication::applicationDirPath()).filePath(
                                              u"NotaAvulsaItemDifal.png"_s)));

        // Computed values are recalculated only when the user says so.
        itemCampo("ALIQ_ICMS_INTERNA_UF_DESTINO")->AsFloat = 20;
        // The answer is queued before the click, because the question comes up while the click is
        // being handled. After "no" the old 110.70 stays although the rate is already 20 %; after
        // "yes" it becomes 369.00 - 221.40 = 147.60.
        dialogs.Answer(ui::mrNo, kPergunta);
        i.b_calcula_difal->Click();
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_INTER_UF_DESTINO"), 110.7);
        dialogs.Answer(ui::mrYes, kPergunta);
        i.b_calcula_difal->Click();
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_INTER_UF_DESTINO"), 147.6);
        EXPECT_EQ(dialogs.Records().last().caption, QString());
        // No answer is left over, so both clicks did ask.
        EXPECT_EQ(dialogs.Pending(), 0);
    });
}

// The recipient's standing is decided before the group's form. A non-contributor gets "U" even
// where the group says "N", and a recipient who is exempt, abroad or of another kind gets "N" even
// where the group says "U". The message appears only when the group itself refuses DIFAL to a
// taxpayer final consumer; the other "N" cases stay silent.
TEST_F(NotaAvulsaItemDifal, TheRecipientsStandingAndTheGroupsFormChooseTheCase)
{
    const struct
    {
        const char* caso;
        // Statements run on top of the reset at the start of each pass, so a row lists only what
        // differs from the plain taxpayer under "U".
        QStringList ajustes;
        int indicador;
        const char* forma;
        double destino;
        QString mensagem;
    } casos[] = {
        {"a taxpayer final consumer under the single base", {}, 1, "U", 110.7, {}},
        {"the group without DIFAL for a taxpayer final consumer",
         {u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET FORMA_DIFAL_CONSUMIDOR_FINAL = 'N' WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7104"_s},
         1, "N", 0, kSemDifal},
        // (1,845.00 - 221.40) / 0.8 = 2,029.50; 405.90 - 221.40 - 36.90.
        {"the double base",
         {u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET FORMA_DIFAL_CONSUMIDOR_FINAL = 'D' WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7104"_s},
         1, "D", 147.6, {}},
        {"a non-contributor takes the single base whatever the group says",
         {u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET FORMA_DIFAL_CONSUMIDOR_FINAL = 'N' WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7104"_s,
          u"UPDATE TARVO_VEN.ENTIDADE SET NAO_CONTRIBUINTE_ICMS = 1 WHERE ID_ENTIDADE = 7002"_s},
         9, "U", 110.7, {}},
        {"an exempt registration is no taxpayer",
         {u"UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = ' ISENTO ' WHERE ID_ENTIDADE = 7002"_s}, 2, "N", 0, {}},
        {"abroad", {u"UPDATE TARVO_VEN.ENTIDADE SET UF = 'EX' WHERE ID_ENTIDADE = 7002"_s}, 9, "N", 0, {}},
        {"another kind of entity", {u"UPDATE TARVO_VEN.ENTIDADE SET TIPO_ENTIDADE = 'O' WHERE ID_ENTIDADE = 7002"_s}, 9,
         "N", 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The cases share entity 7002 and group item 7104, and their updates stay in the database.
        // Both rows are therefore put back first, or the 'N' of one case would decide the next.
        db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = '110.042.490.114', UF = 'SP', TIPO_ENTIDADE = 'J', "
                "NAO_CONTRIBUINTE_ICMS = 0 WHERE ID_ENTIDADE = 7002"_s);
        db.exec(u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET FORMA_DIFAL_CONSUMIDOR_FINAL = 'U' WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7104"_s);
        for (const QString& a : c.ajustes)
            db.exec(a);
        // Drops the previous case's message, since the texts are compared as a complete list.
        dialogs.Clear();
        item(7002, 7002, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            i.CalculaDifal();
            EXPECT_EQ(i.Q_Entidade->FieldByName(u"INDICADOR"_s)->AsInteger(), c.indicador);
            EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_INTER_UF_DESTINO"), c.destino);
            EXPECT_EQ(texto("FORMA_CALCULO_DIFAL"), QString::fromLatin1(c.forma));
            EXPECT_EQ(dialogs.Texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        });
    }
}

TEST_F(NotaAvulsaItemDifal, TheRecipientIsTheNotesSupplierWhenItHasNoClient)
{
    // The supplier points to the same entity 7002 that the other tests reach through the client.
    // The indicator must therefore still be 1, and only the path to the entity differs.
    db.exec(u"INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (7091, 'Frigorífico Paulista', 7002)"_s);
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = NULL, CODIGO_FORNECEDOR = 7091 WHERE SEQUENCIAL_NOTA_SAIDA = 7002"_s);
    item(7002, 7002, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Closed and opened again so that the query runs afresh on the note as it now stands, with
        // a supplier and no client.
        i.Q_Entidade->Close();
        i.Q_Entidade->Open();
        ASSERT_EQ(i.Q_Entidade->RecordCount(), 1);
        EXPECT_EQ(i.Q_Entidade->FieldByName(u"INDICADOR"_s)->AsInteger(), 1);
        // A supplier is never a final consumer.
        EXPECT_FALSE(i.ConsumidorFinalContribuinte());
    });
}

// MostraAbaDifal decides the page from the item's current CFOP: 6101 shows it, an empty one hides
// it. The test calls it after each change because it writes the field directly and not through a
// control.
TEST_F(NotaAvulsaItemDifal, TheComplementLayoutHasItsOwnDifalPageAndButton)
{
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_EQ(i.v_nota_complementar, 1);
        itemCampo("CODIGO_NATUREZA_OPERACAO")->AsFloat = 6101;
        i.MostraAbaDifal();
        EXPECT_TRUE(i.tsDifalComplemento->TabVisible());
        itemCampo("CODIGO_NATUREZA_OPERACAO")->Clear();
        i.MostraAbaDifal();
        EXPECT_FALSE(i.tsDifalComplemento->TabVisible());
        // Compares the field objects themselves: the complement's control is bound to the same
        // field that the ordinary layout's calculation fills, so the two layouts share one stored
        // value.
        EXPECT_EQ(i.DB_BaseCalcUFTermino->DataLink.Field(), itemCampo("BASE_CALCULO_ICMS_UF_DESTINO"));
        EXPECT_EQ(i.btnCalculoDifal2->text(), u"Calcular"_s);
    });
}

} // namespace
