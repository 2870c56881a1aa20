// The return vouchers of an entry NF-e: the unused credit vouchers of its return occurrences.
#include "DemoNFe.h"
#include "DesktopDeTeste.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"
#include "edoc/ConferenciaEDoc.h"
#include "edoc/TF_eDoc.h"
#include "framework/TF_Preview.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace Qt::StringLiterals;

// The demo return: NF-e 18301 of entry invoice 7301 with voucher 18311 unused, 18312 used and
// 18313 paid back otherwise.
constexpr int kNFeDevolucao = 18301;

// Works on the demo database, whose return has one unused credit voucher. The tests open an
// edoc::Voucher for an NF-e and compare the text its report prints, or check that it refuses and
// prints nothing.
class VoucherDevolucao : public ::testing::Test
{
protected:
    VoucherDevolucao() : db(demoNFe()) {}

    // Uses a new voucher on each call, so a change to the tables between two calls is read again.
    // An empty string means that Abre refused, and it would satisfy any check that a number is
    // absent; callers therefore first check that an expected number is present.
    QString texto(const QVariant& idNotaFiscal, const char* arquivo)
    {
        edoc::Voucher voucher;
        if (!voucher.Abre(idNotaFiscal))
            return {};
        return TextoImpresso(voucher.ppVoucher, QString::fromLatin1(arquivo));
    }

    DesktopDeTeste desktop;
    std::unique_ptr<TestDb> db;
};

} // namespace

TEST_F(VoucherDevolucao, TheUnusedCreditVoucherOfTheDemoReturnPrintsOnItsStrip)
{
    edoc::Voucher voucher;
    ASSERT_TRUE(voucher.Abre(kNFeDevolucao));
    EXPECT_EQ(voucher.QVoucher.RecordCount(), 1);
    const QSizeF papel = voucher.ppVoucher.PaperSize();
    EXPECT_DOUBLE_EQ(papel.width(), 127);
    EXPECT_DOUBLE_EQ(papel.height(), 297);

    QString impresso = TextoImpresso(voucher.ppVoucher, u"voucher_devolucao.txt"_s);
    // The occurrence date is read from the demo data and replaced by {DIA} in the printed text, so
    // the stored golden file does not depend on the day the data carries.
    const QDate dia = db->value(u"SELECT DATA_OCORRENCIA FROM TARVO_VEN.BOLETIM_OCORRENCIA_DEV "
                                u"WHERE ID_BOLETIM_OCORRENCIA_DEV = 18311"_s)
                          .toDateTime()
                          .date();
    impresso.replace(dia.toString(u"dd/MM/yyyy"_s), u"{DIA}"_s);
    EXPECT_EQ(impresso, GOLDEN("voucher_devolucao.txt"));
}

TEST_F(VoucherDevolucao, OnlyUnusedCreditVouchersOfTheEntryNFeItselfPrint)
{
    // The used one (18312) and the discount (18313) are left out until the first is unused again.
    QString impresso = texto(kNFeDevolucao, "voucher_um.txt");
    EXPECT_TRUE(impresso.contains(u"18311"_s)) << impresso.toStdString();
    EXPECT_FALSE(impresso.contains(u"18312"_s));
    EXPECT_FALSE(impresso.contains(u"18313"_s));
    // Only the used flag of 18312 changes, so its appearance in the next print is due to that flag
    // alone. 18313 stays out because it is not a credit voucher.
    db->exec(u"UPDATE TARVO_VEN.BOLETIM_OCORRENCIA_DEV SET VOUCHER_UTILIZADO = 0 WHERE ID_BOLETIM_OCORRENCIA_DEV = 18312"_s);
    impresso = texto(kNFeDevolucao, "voucher_dois.txt");
    EXPECT_TRUE(impresso.contains(u"18311"_s) && impresso.contains(u"18312"_s)) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(u"300,00"_s));
    EXPECT_FALSE(impresso.contains(u"18313"_s));

    // No report: an entry NF-e without occurrences, an outgoing NF-e whose invoice key is the
    // entry invoice's number, an unknown NF-e, and the return once its vouchers are used.
    db->exec(u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, TIPO_NOTA, CODIGO_EMPRESA) "
             u"VALUES (18302, 'A', 18301, 'NS', 1)"_s);
    // Picks whichever other entry NF-e the demo has. MIN gives null when there is none, and the
    // assertion stops the test before a null could pass as a valid case.
    const QVariant semOcorrencia =
        db->value(u"SELECT MIN(ID_NOTA_FISCAL) FROM TARVO_NFE.NOTA_FISCAL WHERE TIPO_NOTA = 'NE' AND ID_NOTA_FISCAL <> 18301"_s);
    ASSERT_FALSE(semOcorrencia.isNull());
    db->exec(u"UPDATE TARVO_VEN.BOLETIM_OCORRENCIA_DEV SET VOUCHER_UTILIZADO = 1"_s);
    const struct
    {
        const char* caso;
        QVariant nota;
    } Casos[] = {{"entry NF-e without occurrences", semOcorrencia},
                 {"outgoing NF-e of the same key", 18302},
                 {"unknown NF-e", 999999},
                 {"all vouchers used", kNFeDevolucao}};
    for (const auto& c : Casos) {
        edoc::Voucher voucher;
        EXPECT_FALSE(voucher.Abre(c.nota)) << c.caso;
        // Preparing the report after a refusal must still work and give no pages, so nothing is
        // printed even if a caller goes on.
        voucher.ppVoucher.Prepare();
        EXPECT_EQ(voucher.ppVoucher.PageCount(), 0) << c.caso;
    }
}

TEST_F(VoucherDevolucao, TheWindowsVoucherPreviewsWithTheLogoOnTheDemo)
{
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
    edoc::Voucher& voucher = janela.voucher();
    // The window hands out the same voucher object on each call, so what is opened through one
    // reference is what the window itself uses.
    EXPECT_EQ(&voucher, &janela.voucher());
    ASSERT_TRUE(voucher.Abre(kNFeDevolucao));
    QString impresso;
    // Runs while Execute is showing the preview. It takes the text from the viewer's own report,
    // and the click on B_Sair ends the preview so that Execute returns.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        impresso = TextoImpresso(*p.ppViewer1->Report(), u"voucher_preview.txt"_s);
        EXPECT_TRUE(ui::SaveScreenshot(p, u"VoucherDevolucao.png"_s));
        p.B_Sair->Click();
    });
    TF_Preview preview;
    preview.Execute(voucher.ppVoucher);
    EXPECT_TRUE(impresso.contains(u"VOUCHER DE DEVOLUÇÃO"_s)) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(u"1.250,40"_s));
    // The image is visible exactly when the window has a logo, so the check holds with or without
    // one.
    EXPECT_EQ(voucher.ppVoucher.Find(u"ppImage7"_s)->visible, !janela.logoConferencia().isNull());
    voucher.Fecha();
}
