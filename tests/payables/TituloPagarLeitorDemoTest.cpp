// The bar-code reader on the demo database: at the payables clerk's workstation, whose reader is a
// pseudo-terminal here, a slip read into the approved freight's Itaú row and cut into its columns
// by Enter, then saved.
#include "ModalDriver.h"
#include "PseudoTerminal.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "payables/TF_ConfiguraPortaLeitor.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/sys/SerialPort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Modalidade = TF_Titulo_Pagar_Detalhe_Modalidade;

QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

} // namespace

TEST(TituloPagarLeitorDemo, ASlipReadAtTheClerksWorkstationFillsTheFreightsItauRow)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    db.exec(
        QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
    PseudoTerminal leitor;
    ASSERT_FALSE(leitor.slave().isEmpty());
    qputenv("ClientName", "FINANCEIRO-PAGAR");
    db.exec(
        QStringLiteral(
            "UPDATE TARVO_PCP.PARAMETRO_BALANCA SET PORTA_LEITOR = :P WHERE ESTACAO = 'FINANCEIRO-PAGAR'"),
        {{QStringLiteral("P"), leitor.slave()}});
    // The worked example of Banco do Brasil's slip manual, as the reader sends it.
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");

    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(8005);
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet4);
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 8002));
            modal.On<Modalidade>([&](Modalidade& m) {
                EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
                ASSERT_TRUE(m.ComPortLeitor->isOpen());
                m.Controle<ui::PageControl>(QStringLiteral("pgcItau"))
                    ->SetActivePage(m.Pagina(QStringLiteral("TabDupBancariaItau")));
                auto* edicao = m.Controle<ui::Edit>(QStringLiteral("edtCodBarItau"));
                leitor.send(" " + codigo.toLatin1() + "\r\n");
                ASSERT_TRUE(QTest::qWaitFor([&] { return edicao->text() == codigo; }, 3000));
                EXPECT_EQ(m.Controle<ui::Label>(QStringLiteral("lblCodBarraItau"))->Caption(),
                          QStringLiteral("Leitor CodBar ativado"));
                int enter = Qt::Key_Return;
                edicao->OnKeyDown(enter, {});
                EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("CAMPO_LIVRE"))->AsString(),
                          QStringLiteral("0500940144816060680935031"));
                EXPECT_TRUE(ui::SaveScreenshot(m, Artefato(QStringLiteral("TituloPagarLeitorDemo.png"))));
                // The port's set-up, from the reader's settings; cancelled, the port opens again as it was.
                modal.On<TF_ConfiguraPortaLeitor>([&](TF_ConfiguraPortaLeitor& p) {
                    EXPECT_EQ(p.ComboPorta->Text(), leitor.slave());
                    EXPECT_EQ(p.ComboFluxo->Text(), QStringLiteral("Hardware"));
                    EXPECT_TRUE(
                        ui::SaveScreenshot(p, Artefato(QStringLiteral("TituloPagarLeitorPortaDemo.png"))));
                    p.B_Cancela->Click();
                });
                m.B_Leitor->Click();
                EXPECT_TRUE(m.ComPortLeitor->isOpen());
                const auto coluna = [&m](const char* c) { return m.MainTable->FieldByName(QLatin1String(c))->AsString(); };
                EXPECT_EQ(coluna("FATOR_VENCIMENTO") + "/" + coluna("VALOR_DOCUMENTO") + "/" + coluna("CAMPO_LIVRE"),
                          QStringLiteral("3737/1/0500940144816060680935031"));
                // The manual's slip of 1.00 does not pay the freight of 2,000.00: the row stays as stored.
                dialogs.Clear();
                EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! O valor aberto do título é diferente do valor "
                                                             "contido na linha digitável do Boleto. Verifique!"));
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                m.B_Sair->Click();
            });
            d.DBGrid3->OnDblClick();
            d.B_Grava->Click();
        });
        lista.B_Altera->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    qunsetenv("ClientName");
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT FATOR_VENCIMENTO || '/' || VALOR_DOCUMENTO || '/' || CAMPO_LIVRE FROM "
                           "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 8002"))
                  .toString()
                  .toStdString(),
              "//");
}
