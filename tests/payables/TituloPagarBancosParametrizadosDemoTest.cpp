// The Banrisul, Safra, Sofisa and SICOOB tabs on the demo database: the week's freight gets a
// Banrisul PIX row, a Safra collection row and a SICOOB DARF row through their tabs, and each of
// the four tabs is photographed on its page.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Modalidade = TF_Titulo_Pagar_Detalhe_Modalidade;

QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class TituloPagarBancosParametrizadosDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
    }

    // The paying bank typed and left, then the launch form chosen from the tab's list.
    static void BancoEForma(Modalidade& m, const char* banco, const char* forma)
    {
        m.DBEdit2->SetFocus();
        m.DBEdit2->selectAll();
        QTest::keyClicks(m.DBEdit2, QLatin1String(banco));
        m.DBEdit2->DoExit();
        ASSERT_TRUE(m.Q_ModalidadePagFor->Locate(QStringLiteral("MODALIDADE_PAGAMENTO"), QLatin1String(forma)))
            << banco << " " << forma;
        m.MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->Value = QLatin1String(forma);
        m.MostraCamposModalidade();
    }

    static db::Field* Campo(Modalidade& m, const char* coluna) { return m.MainTable->FieldByName(QLatin1String(coluna)); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarBancosParametrizadosDemo, TheFreightIsPaidByBanrisulPixSafraCollectionAndASicoobDarf)
{
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8001);
        ASSERT_EQ(lista.Q_TituloPagar->RecordCount(), 1);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            modal.On<Modalidade>([&](Modalidade& m) {
                BancoEForma(m, "41", "45");
                m.Controle<ui::RadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"))->Buttons(2)->click();
                Campo(m, "CHAVE_PIX")->Value = QStringLiteral("11144477735");
                Campo(m, "VALOR")->Value = 800;
                EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("009"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeBanrisulDemo.png"))));
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            modal.On<Modalidade>([&](Modalidade& m) {
                BancoEForma(m, "422", "COB");
                // A Banco do Brasil slip of the whole freight, of which Safra pays 900.00.
                auto* bancoBoleto = m.Controle<ui::DBEdit>(QStringLiteral("edtSafraBancoFornecedorTT"));
                bancoBoleto->SetFocus();
                QTest::keyClicks(bancoBoleto, QStringLiteral("1"));
                bancoBoleto->DoExit();
                auto* codigo = m.Controle<ui::Edit>(QStringLiteral("edtSafraCodBarraTT"));
                codigo->setText(QStringLiteral("00197167500002450000000001234567890000000017"));
                codigo->OnExit();
                int enter = Qt::Key_Return;
                codigo->OnKeyDown(enter, {});
                EXPECT_EQ(Campo(m, "VALOR_DOCUMENTO")->AsFloat(), 2450.0);
                EXPECT_GT(m.Q_Grid->RecordCount(), 0) << "the slip's fields are listed";
                Campo(m, "VALOR")->Value = 900;
                EXPECT_EQ(Campo(m, "TIPO_DOCUMENTO")->AsString(), QStringLiteral("OUT"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeSafraDemo.png"))));
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            modal.On<Modalidade>([&](Modalidade& m) {
                // Sofisa's TED and PIX pages, looked at before the row becomes a SICOOB DARF.
                BancoEForma(m, "637", "41");
                EXPECT_EQ(Campo(m, "CODIGO_COMPENSACAO")->AsString(), QStringLiteral("018"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeSofisaTedDemo.png"))));
                BancoEForma(m, "637", "45");
                m.Controle<ui::RadioGroup>(QStringLiteral("ckb_Sofisa_tipo_chave_pix"))->Buttons(1)->click();
                Campo(m, "CHAVE_PIX")->Value = QStringLiteral("FINANCEIRO@PANTANAL.COM.BR");
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeSofisaDemo.png"))));
                // SICOOB's bill page with its FGTS box ticked, then the row becomes its DARF.
                BancoEForma(m, "756", "11");
                auto* fgts = m.Controle<ui::DBCheckBox>(QStringLiteral("CkBPgtoFGTSSicoob"));
                fgts->setChecked(true);
                Q_EMIT fgts->clicked(true);
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeSicoobFgtsDemo.png"))));
                fgts->setChecked(false);
                Q_EMIT fgts->clicked(false);
                BancoEForma(m, "756", "16");
                Campo(m, "VALOR")->Value = 750;
                Campo(m, "CODIGO_RECEITA_TRIBUTO")->Value = QStringLiteral("0561");
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("ModalidadeSicoobDemo.png"))));
                m.B_Grava->Click();
            });
            d.SpeedButton1->Click();
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(CODIGO_BANCO_MODALIDADE || ':' || MODALIDADE_PAGAMENTO || ':' || "
                                      "NVL(CODIGO_COMPENSACAO, '-') || ':' || VALOR, ' ') WITHIN GROUP (ORDER BY "
                                      "ID_TITULO_PAGAR_MODALIDADE) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                                      "SEQUENCIAL_TITULO_PAGAR = 8001"))
                  .toString(),
              QStringLiteral("41:45:009:800 422:COB:-:900 756:16:-:750"));
}
