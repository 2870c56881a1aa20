// On the demo database: the freight title gets two instalments with its cost rows in one commit,
// and an occurrence is added to it and deleted again; the dialog and the page are photographed.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "payables/TF_GerarParcelasContasPagar.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class ParcelasOcorrenciasDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    void TearDown() override
    {
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(ParcelasOcorrenciasDemo, FreightTitleGetsTwoInstalmentsAndAnOccurrence)
{
    ui::CreateForm(F_Titulo_Pagar);
    F_Titulo_Pagar->AbreNaChave(8001);
    ASSERT_EQ(F_Titulo_Pagar->Q_TituloPagar->RecordCount(), 1);
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        // The instalments, from the detail's button.
        modal.On<TF_GerarParcelasContasPagar>([&](TF_GerarParcelasContasPagar& p) {
            EXPECT_EQ(p.Edit1->Text(), QStringLiteral("1"));
            p.Edit1->SetText(QStringLiteral("2"));
            p.DezoveRadioGroup1->SetItemIndex(payables::DiaFixo);
            EXPECT_TRUE(ui::SaveScreenshot(p, Artefato(QStringLiteral("GerarParcelasContasPagarDemo.png"))));
            dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
            p.B_OK->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Parcelas geradas com sucesso !"));
            EXPECT_FALSE(db.database().InTransaction());
            p.Close();
        });
        d.b_parcela->Click();

        // The detail stands on the last instalment; back to the source title for its occurrences.
        F_Titulo_Pagar->AbreNaChave(8001);
        d.MainTable->Edit();
        d.PageControl1->SetActivePage(d.TabSheet5);
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 2);
        modal.On<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& o) {
            o.MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value = 3;
            o.DBEdit1Exit();
            o.DezoveMaskEdit1->SetFocus();
            o.DezoveMaskEdit1->SetText(QStringLiteral("23700451"));
            o.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value =
                QStringLiteral("Banco informou o novo número do boleto.");
            EXPECT_TRUE(ui::SaveScreenshot(o, Artefato(QStringLiteral("TituloPagarOcorrenciaDemo.png"))));
            o.B_Grava->Click();
        });
        d.b_add_ocorrencia->Click();
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 3);
        d.Q_HistoricoOcorrencia->Last();
        EXPECT_EQ(d.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
                  QStringLiteral("23700451"));
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarOcorrenciasDemo.png"))));
        d.Q_HistoricoOcorrencia->Last();
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.b_del_ocorrencia->Click();
        EXPECT_EQ(d.Q_HistoricoOcorrencia->RecordCount(), 2);
        d.MainTable->Cancel();
        d.B_Sair->Click();
    });
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->AlteraRegistro(*F_Titulo_Pagar->Q_TituloPagar);
    EXPECT_EQ(modal.Pending(), 0);

    // FRT-2201 of 2,450.00 with rows 1,470.00 + 980.00: each instalment copies them.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT LISTAGG(T.NUMERO_TITULO || '|' || TO_CHAR(T.VALOR) || '|' || (SELECT "
                     "TO_CHAR(SUM(C.VALOR)) || '/' || COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR C WHERE "
                     "C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), ' ') WITHIN GROUP (ORDER BY "
                     "T.NUMERO_TITULO) FROM TARVO_FIN.TITULO_PAGAR T WHERE T.NUMERO_TITULO IN ('FRT-2202', "
                     "'FRT-2203')"))
            .toString(),
        QStringLiteral("FRT-2202|2450|2450/2 FRT-2203|2450|2450/2"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.HISTORICO_OCORRENCIA WHERE "
                                      "SEQUENCIAL_TITULO_PAGAR = 8001"))
                  .toInt(),
              2);
}
